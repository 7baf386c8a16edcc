// The map, live, in the browser: a bout won on one page repaints the map another page shows (the
// service's standings stream through EventSource), and a service without the stream leaves the
// map as it was while the page tries again quietly. Writes the pulse to docs/screens-web/.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  centre, control, deadlineMs, fail, framesDrawn, gameSeconds, kDesktop, kMapSettleSeconds, kStepsPerSecond,
  launchBrowser, openGame, repo, runTests, startService, until, waitFor, waitForScene, walkToTheFight,
} from './harness.mjs';

const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');
const kRepaintMs = 1000;     // a win shows on another page's map within this (stretched on a busy machine)
const kBoutSeconds = 240;    // of game time, far longer than a bout takes
const kHoldFrames = 5;
const kReportSeconds = 10;
const kPulsePictures = 4;    // taken one after another as the line appears: one shows the pulse
const kPulseLighter = 0.1;   // how much lighter the state is near the pulse's height than after it
const kStreamPath = '/webapps/games/rallybrawl/standings/events';

const click = async (page, name) => {
  const p = centre(await control(page, name));
  await page.mouse.click(p.x, p.y);
};

async function openTheMap(page) {
  await click(page, 'PlayButton');
  await waitForScene(page, 'map');
  await gameSeconds(page, kMapSettleSeconds);
}

// Plays a bout by keyboard until its result screen shows.
async function winOrLoseABout(page) {
  await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y), { own: 'VorhausButton', opponent: 'MarisolButton' });
  const steps = () => page.evaluate(() => window.rallybrawl.stats().steps);
  const end = (await steps()) + kBoutSeconds * kStepsPerSecond;
  await page.keyboard.down('ArrowRight');
  for (let n = 0; !(await page.evaluate(() => window.rallybrawl.buttons().some((b) => b.name === 'HomeButton'))); n++) {
    if ((await steps()) > end) fail(`the bout did not end within ${kBoutSeconds} s of game time`);
    const key = n % 3 === 2 ? 'KeyS' : 'KeyA';
    await page.keyboard.down(key);
    await framesDrawn(page, kHoldFrames);
    await page.keyboard.up(key);
    await framesDrawn(page, kHoldFrames);
  }
  await page.keyboard.up('ArrowRight');
}

const newsLine = (page) =>
  page.evaluate(() => (window.rallybrawl.texts().find((t) => t.name === 'LiveNews') || {}).text || '');

// A picture of the whole page, and the shares of a rectangle's pixels in the map's Republican red
// and Democratic blue, and its mean brightness (0 black to 1 white).
async function pictureAndPixels(page, clip) {
  const png = await page.screenshot({ encoding: 'base64' });
  const pixels = await page.evaluate(async (data, c) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = c.width;
    canvas.height = c.height;
    const g = canvas.getContext('2d');
    g.drawImage(img, c.x, c.y, c.width, c.height, 0, 0, c.width, c.height);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let red = 0, blue = 0, light = 0;
    for (let i = 0; i < px.length; i += 4) {
      blue += px[i + 2] > 150 && px[i] < 120 && px[i + 1] < 90 ? 1 : 0;
      red += px[i] > 150 && px[i + 1] < 90 && px[i + 2] < 90 ? 1 : 0;
      light += (px[i] + px[i + 1] + px[i + 2]) / (3 * 255);
    }
    const n = px.length / 4;
    return { red: red / n, blue: blue / n, brightness: light / n };
  }, png, clip);
  return { png, pixels };
}

// Just under the state's label on the map (its short name while the map shows the whole country).
const mapLabels = JSON.parse(readFileSync(join(repo, 'assets', 'map', 'usmap.json'), 'utf8')).labels;
async function aroundTheLabel(page, properName) {
  const names = mapLabels.filter((l) => l.title === properName).flatMap((l) => [l.title, l.short]);
  const label = (await page.evaluate(() => window.rallybrawl.texts())).find((t) => t.name === 'Text' && names.includes(t.text));
  if (!label) return null;
  const c = centre(label);
  return { x: Math.max(0, c.x - 30), y: c.y + 10, width: 60, height: 14 };
}

async function aWinOnOnePageRepaintsTheOther() {
  const service = await startService();
  // Two browsers: each page is shown in a window of its own, so neither is a background tab whose
  // frames the browser holds back.
  const watching = await launchBrowser();
  const playing = await launchBrowser();
  try {
    const watcher = await openGame(watching, service.url, {
      viewport: kDesktop,
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        // When each event reaches the page, beside when the game shows it.
        window.rbEventTimes = [];
        const Original = window.EventSource;
        window.EventSource = function (url) {
          const source = new Original(url);
          source.addEventListener('message', () => window.rbEventTimes.push(Date.now()));
          return source;
        };
        Object.assign(window.EventSource, { CONNECTING: 0, OPEN: 1, CLOSED: 2 });
      }),
    });
    await openTheMap(watcher);
    const player = await openGame(playing, service.url, { viewport: kDesktop });
    let reportedAt = null;
    player.on('requestfinished', (r) => {
      if (r.url().includes('/savewin.php') && r.response() && r.response().ok()) reportedAt = Date.now();
    });
    await winOrLoseABout(player);
    await until(() => reportedAt, kReportSeconds * 1000, 'the win report to be stored', 20);

    await waitFor(watcher, () => {
      const line = window.rallybrawl.texts().find((t) => t.name === 'LiveNews');
      return line && / just turned (blue|red)$/.test(line.text);
    }, 10000, 'the line about the win on the other page', undefined, 'raf');
    const delay = Date.now() - reportedAt;
    const line = await newsLine(watcher);
    const arrived = (await watcher.evaluate(() => window.rbEventTimes)).filter((t) => t >= reportedAt - 5000);
    console.log(`     "${line}" on the other page ${delay} ms after the report was stored (events at ${arrived.map((t) => t - reportedAt).join(', ')} ms)`);
    if (delay > deadlineMs(kRepaintMs)) fail(`the other page's map took ${delay} ms`);

    // The state pulses (its fill goes lighter and back), then shows the party's colour.
    const [, properName, colour] = /^(.*) just turned (blue|red)$/.exec(line);
    const clip = await aroundTheLabel(watcher, properName);
    if (!clip) fail(`no label ${properName} on the map`);
    const pictures = [];
    for (let i = 0; i < kPulsePictures; i++) pictures.push(await pictureAndPixels(watcher, clip));
    await gameSeconds(watcher, 1);
    const after = await pictureAndPixels(watcher, clip);
    if (after.pixels[colour] < 0.5) fail(`${properName} is not ${colour} around its label: ${JSON.stringify(after.pixels)}`);
    // The pulse is the map's own to test (tests/menus_live_test.cpp); here its picture is kept for
    // the docs when one was taken at it (a very busy machine may draw too few frames for that).
    const palest = pictures.reduce((a, b) => (b.pixels.brightness > a.pixels.brightness ? b : a));
    if (palest.pixels.brightness >= after.pixels.brightness + kPulseLighter)
      writeFileSync(join(shots, 'desktop-6-live-pulse.png'), Buffer.from(palest.png, 'base64'));
    else
      console.log(`     no picture at the pulse: ${pictures.map((p) => p.pixels.brightness.toFixed(2)).join(', ')} then ${after.pixels.brightness.toFixed(2)}`);
    for (const page of [watcher, player]) if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  } finally {
    await playing.close();
    await watching.close();
    service.stop();
  }
}

async function withoutAStreamTheMapIsAsBefore() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    // An older service: no such path. The page's tries are counted as they come.
    let tries = 0;
    const page = await openGame(browser, service.url, {
      viewport: kDesktop,
      beforeLoad: async (p) => {
        await p.setRequestInterception(true);
        p.on('request', (r) => {
          if (r.isInterceptResolutionHandled()) return;
          if (new URL(r.url()).pathname === kStreamPath) {
            tries++;
            r.respond({ status: 404, contentType: 'text/plain', body: 'Not found' });
          } else {
            r.continue();
          }
        });
      },
    });
    await openTheMap(page);
    await until(() => tries >= 2, 15000, 'the stream to be tried again', 50);
    const log = await page.evaluate(() => window.rallybrawl.log());
    const told = log.filter((l) => l.startsWith('Standings stream'));
    if (told.length !== 1 || !/unavailable/.test(told[0])) fail(`the stream's lines: ${JSON.stringify(told)}`);
    if (await newsLine(page)) fail('a line about live news without a stream');
    const title = (await page.evaluate(() => window.rallybrawl.texts())).find((t) => t.name === 'StateTitleShown');
    if (!title || title.text !== 'Select a state!') fail(`the map's title: ${JSON.stringify(title)}`);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([
  ['live: a bout won on one page repaints the map another page shows', aWinOnOnePageRepaintsTheOther],
  ['live: a service without the stream leaves the map as it was, tried again quietly', withoutAStreamTheMapIsAsBefore],
]);
