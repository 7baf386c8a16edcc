// Shared pieces of the browser tests: the web service serving the built site on 127.0.0.1,
// Debian's headless Chromium (SwiftShader for WebGL2) through puppeteer-core, and helpers that find
// the game's controls by name through window.rallybrawl.buttons().
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

export const repo = resolve(new URL('../..', import.meta.url).pathname);
export const site = process.env.RB_WEB_SITE || join(repo, 'build-web', 'site');
const serverBinary = process.env.RB_SERVER_BINARY || join(repo, 'build', 'rallybrawl-server');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every deadline is a quiet machine's generous limit stretched by how busy this machine is now
// (the load per core, at least kMinStretch times): a deadline only ever catches a condition that
// never comes, never a slow machine. RB_TEST_STRETCH sets the factor outright.
const kMinStretch = 3;
export function deadlineMs(ms) {
  const set = Number(process.env.RB_TEST_STRETCH);
  const load = loadavg()[0] / availableParallelism();
  return Math.round(ms * (set > 0 ? set : Math.max(kMinStretch, kMinStretch * load)));
}

// Asks `fn` (in node) until it gives a true value, then returns that value; fails after the
// deadline. For conditions outside the page, such as the service's answers.
export async function until(fn, timeoutMs, what, pollMs = 200) {
  const limit = deadlineMs(timeoutMs);
  const end = Date.now() + limit;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) fail(`waited ${limit} ms for ${what}`);
    await sleep(pollMs);
  }
}

export function fail(message) {
  throw new Error(message);
}

// The service on a free port with a fresh database, serving the site in `webRoot`; stop() ends it
// and removes its folder.
export async function startService(webRoot = site) {
  if (!existsSync(join(webRoot, 'index.html'))) fail(`no site at ${webRoot}: run scripts/web first`);
  if (!existsSync(serverBinary)) fail(`no service at ${serverBinary}: run scripts/build first`);
  const dir = mkdtempSync(join(tmpdir(), 'rb-web-test-'));
  const child = spawn(serverBinary, ['--listen', '127.0.0.1', '--port', '0', '--threads', '2', '--data-dir', dir,
    '--web-root', webRoot, '--access-log', 'off'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const port = await new Promise((done, failed) => {
    const timer = setTimeout(() => failed(new Error('the service did not start:\n' + log)), deadlineMs(10000));
    const read = (chunk) => {
      log += chunk;
      const m = /listening on [^ ]+:(\d+)/.exec(log);
      if (m) {
        clearTimeout(timer);
        done(Number(m[1]));
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => failed(new Error(`the service exited (${code}):\n${log}`)));
  });
  const url = `http://127.0.0.1:${port}`;
  return {
    url,
    // A counter of the service's /metrics (open to loopback clients).
    async metric(name) {
      const text = await (await fetch(`${url}/metrics`)).text();
      const m = new RegExp(`^${name} (\\d+)$`, 'm').exec(text);
      if (!m) fail(`no metric ${name}`);
      return Number(m[1]);
    },
    async standings() {
      const reply = await fetch(`${url}/webapps/games/rallybrawl/getstatestandings.php`);
      if (!reply.ok) fail(`standings: HTTP ${reply.status}`);
      const table = {};
      for (const line of (await reply.text()).trim().split('\n')) {
        const [name, first, second] = line.split(',');
        table[name] = Number(first) + Number(second);
      }
      return table;
    },
    stop() {
      child.kill('SIGTERM');
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The shapes the tests open the game in: a desktop window and a landscape phone, with a phone's
// user agent (the page takes touch-first choices from it).
export const kDesktop = { width: 1280, height: 720, deviceScaleFactor: 1 };
export const kPhone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
export const kPhoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/124.0 Mobile Safari/537.36';

// DevTools offline for the page and every service worker of the browser.
export async function cutNetwork(browser, page, offline) {
  const conditions = { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  await page.setOfflineMode(offline);
  for (const target of browser.targets().filter((t) => t.type() === 'service_worker')) {
    const cdp = await target.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', conditions);
  }
}

// Headless Chromium drawing WebGL2 in software. A missing browser is an error, never a skip.
export async function launchBrowser() {
  if (!existsSync(chromium)) fail(`no Chromium at ${chromium} (scripts/deps --web installs it)`);
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    timeout: deadlineMs(30000),
    protocolTimeout: deadlineMs(180000),
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
}

// Opens the game and waits for its first drawn frame; page errors fail the test at once.
// `beforeLoad(page)` runs before the page loads (init scripts).
export async function openGame(browser, url, { viewport, userAgent, beforeLoad } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(deadlineMs(30000));
  if (beforeLoad) await beforeLoad(page);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => {
    if (process.env.RB_WEB_TEST_VERBOSE) console.log('  [page]', m.text());
  });
  if (viewport) await page.setViewport(viewport);
  if (userAgent) await page.setUserAgent(userAgent);
  page.problems = problems;
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the first frame');
  return page;
}

// Waits until `fn(arg)` is true in the page, asked every `polling` ms or on every animation frame
// ('raf'); fails with the game's counters after the (stretched) deadline.
export async function waitFor(page, fn, timeoutMs, what, arg, polling = 100) {
  const limit = deadlineMs(timeoutMs);
  try {
    await page.waitForFunction(fn, { timeout: limit, polling }, arg);
  } catch (e) {
    const state = await page.evaluate(() => window.rallybrawl && window.rallybrawl.stats()).catch(() => null);
    fail(`waited ${limit} ms for ${what}; game: ${JSON.stringify(state)}; page errors: ${page.problems.join('; ')}`);
  }
}

const counters = (page) => page.evaluate(() => window.rallybrawl.stats());

// Waits until the game has drawn `count` more frames: it reads its pads, keys and touches once a
// frame, so a press held over frames is seen however slowly they come.
export async function framesDrawn(page, count, since) {
  const target = (since ?? (await counters(page)).drawnFrames) + count;
  await waitFor(page, (t) => window.rallybrawl.stats().drawnFrames >= t, 5000 + 100 * count,
    `${count} drawn frames`, target, 'raf');
}

// Waits until the game's own clock has run `seconds` on (its fixed steps), for pacing that is
// about what the game shows: a camera flight, a picture taken once something has settled.
export const kStepsPerSecond = 60;
export async function gameSeconds(page, seconds) {
  const target = (await counters(page)).steps + Math.ceil(seconds * kStepsPerSecond);
  await waitFor(page, (t) => window.rallybrawl.stats().steps >= t, 5000 + 1000 * seconds,
    `${seconds} s of game time`, target, 'raf');
}

// Plays until the result screen, striking by `strike(n)` for the n-th time. The bout's length is
// measured on the game's clock, so a slow machine plays it out however long that takes.
const kBoutSeconds = 240;  // of game time, far longer than a bout takes
export async function fightToTheEnd(page, strike) {
  const steps = async () => (await counters(page)).steps;
  const end = (await steps()) + kBoutSeconds * kStepsPerSecond;
  for (let n = 0; (await steps()) < end; n++) {
    if (await page.evaluate(() => window.rallybrawl.buttons().some((b) => b.name === 'HomeButton'))) return;
    await strike(n);
  }
  fail(`the bout did not end within ${kBoutSeconds} s of game time`);
}

// The bout by keyboard: walk right with the arrow key, punch with A and kick with S; `each(n)`
// runs after the n-th blow.
const kKeyHoldFrames = 5;  // a key down, and up again, in drawn frames
export async function fightByKeyboard(page, each = async () => {}) {
  await page.keyboard.down('ArrowRight');
  await fightToTheEnd(page, async (n) => {
    const key = n % 3 === 2 ? 'KeyS' : 'KeyA';
    await page.keyboard.down(key);
    await framesDrawn(page, kKeyHoldFrames);
    await page.keyboard.up(key);
    await framesDrawn(page, kKeyHoldFrames);
    await each(n);
  });
  await page.keyboard.up('ArrowRight');
}

// The bout by touch: the left thumb on the stick, pushed towards the opponent, the right thumb on
// fist and kick in turn (two fingers at once); `each(n)` runs after the n-th blow.
const kTouchHoldFrames = 5;  // a finger on a fight button, and off it again, in drawn frames
export async function fightByTouch(page, fingers, each = async () => {}) {
  const stick = await control(page, 'Joystick', 30000);
  const fist = centre(await control(page, 'FistButton', 30000));
  const kick = centre(await control(page, 'KickButton'));
  const from = centre(stick);
  await fingers.press(1, from);
  await fingers.move(1, { x: from.x + stick.width * 0.4, y: from.y });
  await fightToTheEnd(page, async (n) => {
    await fingers.press(2, n % 3 === 2 ? kick : fist);
    await framesDrawn(page, kTouchHoldFrames);
    await fingers.release(2);
    await framesDrawn(page, kTouchHoldFrames);
    await each(n);
  });
  await fingers.release(1);
}

export async function buttons(page) {
  return page.evaluate(() => window.rallybrawl.buttons());
}

// The named control once it is shown (its rectangle in CSS pixels).
export async function control(page, name, timeoutMs = 15000) {
  await waitFor(page, (n) => window.rallybrawl.buttons().some((b) => b.name === n), timeoutMs, `control ${name}`, name);
  return (await buttons(page)).find((b) => b.name === name);
}

export const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });

// The mean brightness (0 black to 1 white) of a rectangle of the page as shown, in CSS pixels.
export async function brightness(page, clip) {
  const png = await page.screenshot({ encoding: 'base64', clip });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.width;
    canvas.height = img.height;
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (px.length / 4) / (3 * 255);
  }, png);
}

export async function scene(page) {
  return page.evaluate(() => window.rallybrawl.stats().scene);
}

export async function waitForScene(page, name, timeoutMs = 15000) {
  await waitFor(page, (n) => window.rallybrawl.stats().scene === n, timeoutMs, `scene ${name}`, name);
}

// A state near the middle of the map: the map is framed on the country at any aspect ratio.
export function middleOfTheMap(page) {
  const vp = page.viewport();
  return { x: vp.width * 0.53, y: vp.height * 0.47 };
}

// Pacing of the walk, in the game's own seconds: the map's first moments, the camera's flight to a
// pressed state, and a candidate's pick landing (0.1 s after its press) with its model placed.
export const kMapSettleSeconds = 1.5;
const kCameraFlightSeconds = 1.5;
const kPickSeconds = 0.5;

// Walks from the main screen into the bout, pressing (tap or click) the controls by name and a
// state on the map. `at(stop)` runs at each stop: "main", "map", "state", "select", "fight".
// `putAwayCard` dismisses the controls card a new player's first selection screen shows (by
// default a press on the dimmed screen).
export async function walkToTheFight(page, press, {
  own = 'MarisolButton', opponent = 'VorhausButton', at = async () => {},
  putAwayCard = () => press({ x: page.viewport().width * 0.5, y: page.viewport().height * 0.12 }),
} = {}) {
  const pressControl = async (name) => press(centre(await control(page, name)));
  await control(page, 'PlayButton');
  await at('main');
  await pressControl('PlayButton');
  await waitForScene(page, 'map');
  await gameSeconds(page, kMapSettleSeconds);
  await at('map');
  // A press on a state zooms in on it (the zoom-out button shows); the camera flies there.
  await press(middleOfTheMap(page));
  await control(page, 'ZoomButton');
  await gameSeconds(page, kCameraFlightSeconds);
  await at('state');
  await pressControl('FightButton');
  await waitForScene(page, 'charSelect');
  // A new player's first selection screen shows the controls card; a tap anywhere puts it away.
  await control(page, 'ControlsCardDim');
  await putAwayCard();
  // A pick lands a moment after its press, behind a loading panel: the next press waits that out
  // on the game's clock (the candidates are not listed while the card or the panel covers them).
  await pressControl(own);
  await gameSeconds(page, kPickSeconds);
  await pressControl(opponent);
  await control(page, 'PlayButton');
  await gameSeconds(page, kPickSeconds);
  await at('select');
  await pressControl('PlayButton');
  await waitForScene(page, 'fightScene');
  await control(page, 'FistButton', 30000);
  await at('fight');
}

// A standard-mapping gamepad the page finds through navigator.getGamepads(), which headless
// Chromium has none for: install() before the page loads, then press buttons and push the stick.
// Buttons by the standard mapping's index (0 south, 1 east, 9 start).
export class FakeGamepad {
  static kSouth = 0;
  static kEast = 1;
  static kStart = 9;
  static kHoldFrames = 5;
  static kSettleFrames = 5;
  constructor(page) {
    this.page = page;
  }
  static async install(page) {
    await page.evaluateOnNewDocument(() => {
      const pad = {
        id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      window.rbTestPad = pad;
      Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
    });
    return new FakeGamepad(page);
  }
  // The game reads a pad again when its timestamp moves, as a browser's does on every change.
  // Returns the frames drawn so far, so that a hold can be counted from the change.
  async button(index, down) {
    return this.page.evaluate((i, d) => {
      Object.assign(window.rbTestPad.buttons[i], { pressed: d, touched: d, value: d ? 1 : 0 });
      window.rbTestPad.timestamp += 1;
      return window.rallybrawl.stats().drawnFrames;
    }, index, down);
  }
  // Held for `frames` drawn frames, then left up as long (a release and the next press inside one
  // frame would read as one long press), whatever the frame rate.
  async press(index, frames = FakeGamepad.kHoldFrames) {
    await framesDrawn(this.page, frames, await this.button(index, true));
    await framesDrawn(this.page, FakeGamepad.kSettleFrames, await this.button(index, false));
  }
  async stickX(x) {
    await this.page.evaluate((v) => {
      window.rbTestPad.axes[0] = v;
      window.rbTestPad.timestamp += 1;
    }, x);
  }
}

// Touches through the DevTools protocol, so that several fingers can be down at once.
export class Fingers {
  constructor(page, session) {
    this.page = page;
    this.session = session;
    this.down = new Map();
  }
  static async of(page) {
    return new Fingers(page, await page.createCDPSession());
  }
  async send(type) {
    const touchPoints = [...this.down.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 }));
    await this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, p) {
    this.down.set(id, p);
    await this.send('touchStart');
  }
  async move(id, p) {
    this.down.set(id, p);
    await this.send('touchMove');
  }
  // The protocol releases the fingers missing from the next event; touchEnd carries none.
  async release(id) {
    this.down.delete(id);
    if (this.down.size === 0) await this.session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    else await this.send('touchMove');
  }
  // Down for a drawn frame, then up.
  async tap(p, id = 9) {
    await this.press(id, p);
    await framesDrawn(this.page, 1);
    await this.release(id);
  }
}

// Runs the named tests in order and reports each; the process fails if any fails.
export async function runTests(tests) {
  let failed = 0;
  for (const [name, fn] of tests) {
    const start = Date.now();
    try {
      await fn();
      console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}: ${e.stack || e}`);
    }
  }
  if (failed) process.exitCode = 1;
}
