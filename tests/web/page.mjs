// The page around the game: it fills the viewport at the device's pixel ratio and follows
// rotation, asks for landscape on a phone held upright, and says plainly when WebGL2 is missing.
import {
  Fingers, brightness, centre, control, fail, launchBrowser, openGame, runTests, sleep, startService, waitFor,
  waitForScene,
} from './harness.mjs';

async function withGame(fn) {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    await fn(browser, service.url);
  } finally {
    await browser.close();
    service.stop();
  }
}

const visible = (page, id) => page.$eval(id, (e) => getComputedStyle(e).display !== 'none');
const canvasSize = (page) => page.$eval('#canvas', (c) => ({ w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight }));

async function fillsAndFollowsRotation() {
  await withGame(async (browser, url) => {
    const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
    const page = await openGame(browser, url, { viewport: phone });
    await sleep(500);
    const land = await canvasSize(page);
    if (land.cssW !== 844 || land.cssH !== 390 || land.w !== 1688 || land.h !== 780)
      fail(`landscape canvas ${JSON.stringify(land)}, expected 844x390 CSS at 1688x780 pixels`);
    if (await visible(page, '#turn')) fail('the turn-your-phone card shows in landscape');
    // The game's sound goes through Web Audio (a mixer that failed to open would leave none).
    const audio = await page.evaluate(() => typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none');
    if (audio !== 'running') fail(`no running Web Audio context for the game's sound: ${audio}`);
    const scrolls = await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight ||
      document.scrollingElement.scrollWidth > innerWidth);
    if (scrolls) fail('the page scrolls');

    await page.setViewport({ ...phone, width: 390, height: 844, isLandscape: false });
    await waitFor(page, () => getComputedStyle(document.getElementById('turn')).display !== 'none', 5000,
      'the turn-your-phone card in portrait');

    await page.setViewport({ ...phone, width: 740, height: 360 });
    await waitFor(page, () => document.getElementById('canvas').width === 1480, 5000, 'the canvas to follow the rotation');
    const after = await canvasSize(page);
    if (after.h !== 720) fail(`rotated canvas ${JSON.stringify(after)}`);
    // The game's layout follows: its buttons lie inside the new viewport.
    const outside = (await page.evaluate(() => window.rallybrawl.buttons()))
      .filter((b) => b.x < 0 || b.y < 0 || b.x + b.width > 740.5 || b.y + b.height > 360.5);
    if (outside.length) fail('controls outside the viewport: ' + JSON.stringify(outside));
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  });
}

// A phone of pixel ratio 3 draws two pixels a CSS pixel, not three, and taps still land.
async function capsThePixelRatio() {
  await withGame(async (browser, url) => {
    const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
    const page = await openGame(browser, url, { viewport: phone });
    await sleep(500);
    const size = await canvasSize(page);
    if (size.cssW !== 844 || size.cssH !== 390 || size.w !== 1688 || size.h !== 780)
      fail(`canvas ${JSON.stringify(size)} at ratio 3, expected 844x390 CSS at 1688x780 pixels`);
    const fingers = await Fingers.of(page);
    await fingers.tap(centre(await control(page, 'PlayButton')));
    await waitForScene(page, 'map');
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  });
}

// The map stands still until a state is picked, and its view, shown again rather than drawn
// again, stays on the screen (not a black picture under the interface).
async function aStillViewStaysOnTheScreen() {
  await withGame(async (browser, url) => {
    const page = await openGame(browser, url, { viewport: { width: 960, height: 540 } });
    const play = centre(await control(page, 'PlayButton'));
    await page.mouse.click(play.x, play.y);
    await waitForScene(page, 'map');
    await sleep(2500);
    const light = await brightness(page, { x: 380, y: 180, width: 200, height: 160 });
    if (light < 0.15) fail(`the still map is dark under the interface: brightness ${light.toFixed(3)}`);
  });
}

async function saysWhenWebGL2IsMissing() {
  await withGame(async (browser, url) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    await page.goto(url, { waitUntil: 'load' });
    await sleep(500);
    if (!(await visible(page, '#problem'))) fail('no message without WebGL2');
    const text = await page.$eval('#problem-text', (e) => e.textContent);
    if (!/WebGL2/.test(text)) fail(`the message does not name WebGL2: ${text}`);
    const loaded = await page.evaluate(() => typeof Module !== 'undefined');
    if (loaded) fail('the game was loaded although it cannot draw');
  });
}

await runTests([
  ['page: fills the viewport, follows rotation, asks for landscape', fillsAndFollowsRotation],
  ['page: a phone of pixel ratio 3 draws at ratio 2, and taps land', capsThePixelRatio],
  ['page: a still view (the map) stays on the screen', aStillViewStaysOnTheScreen],
  ['page: a clear message without WebGL2', saysWhenWebGL2IsMissing],
]);
