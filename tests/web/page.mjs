// The page around the game: it fills the viewport at the device's pixel ratio and follows
// rotation, asks for landscape on a phone held upright, and says plainly when WebGL2 is missing.
import {
  Fingers, brightness, centre, control, deadlineMs, fail, framesDrawn, gameSeconds, launchBrowser, openGame, runTests,
  startService, waitFor, waitForScene,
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

const kStillSeconds = 2.5;  // game time on the map before its still view is looked at
const kStillFrames = 30;    // and at least as many frames drawn, each showing the kept view again

const visible = (page, id) => page.$eval(id, (e) => getComputedStyle(e).display !== 'none');
const canvasSize = (page) => page.$eval('#canvas', (c) => ({ w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight }));

// The canvas once it has the given size in CSS and drawing pixels (it follows the viewport on the
// game's next frames); fails naming the size it kept.
async function canvasBecomes(page, cssW, cssH, w, h) {
  try {
    await page.waitForFunction((a) => {
      const c = document.getElementById('canvas');
      return c.clientWidth === a[0] && c.clientHeight === a[1] && c.width === a[2] && c.height === a[3];
    }, { timeout: deadlineMs(5000), polling: 100 }, [cssW, cssH, w, h]);
  } catch (e) {
    fail(`canvas ${JSON.stringify(await canvasSize(page))}, expected ${cssW}x${cssH} CSS at ${w}x${h} pixels`);
  }
}

async function fillsAndFollowsRotation() {
  await withGame(async (browser, url) => {
    const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
    const page = await openGame(browser, url, { viewport: phone });
    await canvasBecomes(page, 844, 390, 1688, 780);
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
    // At ratio 3 the canvas still draws two pixels a CSS pixel.
    await canvasBecomes(page, 844, 390, 1688, 780);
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
    // Long enough on the game's clock for the view to stand still and be shown again many times.
    await gameSeconds(page, kStillSeconds);
    await framesDrawn(page, kStillFrames);
    const light = await brightness(page, { x: 380, y: 180, width: 200, height: 160 });
    if (light < 0.15) fail(`the still map is dark under the interface: brightness ${light.toFixed(3)}`);
  });
}

async function saysWhenWebGL2IsMissing() {
  await withGame(async (browser, url) => {
    const page = await browser.newPage();
    page.problems = [];
    page.on('pageerror', (e) => page.problems.push(e.message));
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    await page.goto(url, { waitUntil: 'load', timeout: deadlineMs(30000) });
    await waitFor(page, () => getComputedStyle(document.getElementById('problem')).display !== 'none', 5000,
      'the message without WebGL2');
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
