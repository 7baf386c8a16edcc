// A bout shared as a link and watched in the browser. A bout fought in the page goes up to the
// service as it ends; its Share links the bout's page once the service has it (the site's front
// page while the replay cannot go up, and it goes up once the network is back). The link opened on
// a phone plays the same bout step for step: the watcher pauses and resumes it by touch, nothing of
// the bout moves meanwhile, and its end offers "Fight for" the state, which leads to the map with
// that state picked. A link that names no replay says so over the game, which starts behind it.
// Pictures go to docs/screens-web/.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  centre, control, cutNetwork, fail, fightByKeyboard, Fingers, framesDrawn, kDesktop, kPhone, kPhoneAgent,
  launchBrowser, openGame, repo, runTests, startService, until, waitFor, waitForScene, walkToTheFight,
} from './harness.mjs';

const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');
mkdirSync(shots, { recursive: true });
const kHeldFrames = 20;  // drawn frames a held replay must stand still for
const kUploaded = /^The bout's replay is at (\/r\/[0-9A-Za-z]{20})$/;

// What the page hands the share sheet, kept for the test (headless Chromium has none of its own).
const keepShares = (page) => page.evaluateOnNewDocument(() => {
  window.rbShared = [];
  Object.defineProperty(Navigator.prototype, 'share', {
    value: (data) => {
      window.rbShared.push(data);
      return Promise.resolve();
    },
    configurable: true,
  });
  Object.defineProperty(Navigator.prototype, 'canShare', { value: () => true, configurable: true });
});

// The page's replay uploads: 'cut' fails them as a dead connection would, 'open' lets them through.
class UploadLine {
  constructor(page) {
    this.mode = 'open';
    this.cut = 0;
    page.on('request', (request) => {
      if (request.isInterceptResolutionHandled()) return;
      if (request.method() !== 'POST' || !request.url().endsWith('/webapps/games/rallybrawl/replays')) return request.continue();
      if (this.mode === 'open') return request.continue();
      this.cut++;
      return request.abort('connectionrefused');
    });
  }
  static async between(page) {
    await page.setRequestInterception(true);
    return new UploadLine(page);
  }
}

const pageLog = (page) => page.evaluate(() => window.rallybrawl.log());
const shared = (page) => page.evaluate(() => window.rallybrawl && window.rbShared);
const steps = async (page) => (await page.evaluate(() => window.rallybrawl.stats())).steps;

async function share(page) {
  const before = (await shared(page)).length;
  const button = centre(await control(page, 'ShareButton'));
  await page.mouse.click(button.x, button.y);
  await waitFor(page, (n) => window.rbShared.length > n, 10000, 'the share sheet', before);
  return (await shared(page))[before];
}

// The bout fought on a desktop, its replay cut off at first; returns its page's path, its trace
// and the state it was fought for.
async function fightAndShare(browser, service) {
  const page = await openGame(browser, service.url, { viewport: kDesktop, beforeLoad: keepShares });
  const line = await UploadLine.between(page);
  line.mode = 'cut';
  await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y));
  await fightByKeyboard(page);
  await until(() => line.cut > 0, 10000, 'the replay sent into the cut');
  const offline = await share(page);
  if (offline.url !== service.url + '/') fail(`shared while cut: ${JSON.stringify(offline)}`);
  if (!offline.text.endsWith('now! ')) fail(`the share's text: ${JSON.stringify(offline.text)}`);

  line.mode = 'open';
  const uploaded = await until(async () => (await pageLog(page)).map((l) => kUploaded.exec(l)).find(Boolean), 30000,
    'the replay sent again once the network is back');
  const path = uploaded[1];
  const online = await share(page);
  if (online.url !== service.url + path) fail(`shared once it went up: ${online.url}, not ${service.url + path}`);
  if (online.text !== offline.text) fail('the share\'s text changed with its link');
  await page.screenshot({ path: join(shots, 'desktop-7-shared-result.png') });
  const trace = await page.evaluate(() => window.rallybrawl.trace());
  if ((await service.metric('rallybrawl_replays_stored_total')) !== 1) fail('the service did not store the replay once');
  await page.close();
  return { path, trace };
}

// The bout's page on a phone: paused and resumed by touch, played to its end as it was fought.
async function watchOnAPhone(browser, service, bout) {
  const page = await openGame(browser, service.url + bout.path, { viewport: kPhone, userAgent: kPhoneAgent });
  await waitFor(page, () => { const r = window.rallybrawl.replay(); return r && r.watching && r.boutSteps > 120; },
    30000, 'the replay playing');
  const fingers = await Fingers.of(page);
  const middle = { x: kPhone.width / 2, y: kPhone.height / 2 };
  await fingers.tap(middle);
  await waitFor(page, () => window.rallybrawl.texts().some((t) => t.text === 'Paused'), 10000, 'the replay paused');
  const held = await steps(page);
  await framesDrawn(page, kHeldFrames);
  if ((await steps(page)) !== held) fail('the bout went on while held');
  await page.screenshot({ path: join(shots, 'phone-19-replay-paused.png') });
  await fingers.tap(middle);
  await waitFor(page, (s) => window.rallybrawl.stats().steps > s, 10000, 'the replay resumed', held);
  const lines = bout.trace.length;
  await waitFor(page, () => { const r = window.rallybrawl.replay(); return r.verdict !== null || r.problem; },
    60000 + Math.ceil(lines / 60) * 3000, 'the replay to reach its last step');
  const watched = await page.evaluate(() => ({ replay: window.rallybrawl.replay(), trace: window.rallybrawl.trace() }));
  if (watched.replay.problem) fail(`the replay was refused: ${watched.replay.problem}`);
  // The run's step numbers differ (the fought bout came after the menus): the hashes agree. The
  // fought scene's first line is the step in whose end the arena loaded, before the bout's first
  // step; the watched page starts in the arena.
  const boutSteps = watched.replay.boutSteps;
  const hash = (line) => (line || '').split(' ')[1];
  const fought = bout.trace.slice(1);
  for (let i = 0; i < boutSteps; i++)
    if (hash(watched.trace[i]) !== hash(fought[i]))
      fail(`bout step ${i + 1} of ${boutSteps} (held at ${held}): fought "${fought[i]}", watched "${watched.trace[i]}"`);
  if (watched.replay.verdict !== true) fail('the watched bout did not end in the replay\'s state');

  const fightFor = await control(page, 'FightForStateButton');
  const label = await page.evaluate(() => window.rallybrawl.texts().find((t) => t.name === 'FightForStateButtonLabel'));
  if (!label || !/^Fight for [A-Z][a-z]/.test(label.text)) fail(`the result's way on: ${JSON.stringify(label)}`);
  if ((await page.evaluate(() => window.rallybrawl.buttons())).some((b) => b.name === 'ShareButton'))
    fail('a watched bout offers Share');
  await page.screenshot({ path: join(shots, 'phone-20-replay-watched.png') });
  await fingers.tap(centre(fightFor));
  await waitForScene(page, 'map');
  // The map's title names the state, by its key or its proper name.
  const state = label.text.slice('Fight for '.length);
  await waitFor(page, (s) => {
    const plain = (t) => t.toLowerCase().replace(/[-\s]+/g, ' ');
    return window.rallybrawl.texts().some((t) => /^StateTitle/.test(t.name) && plain(t.text) === plain(s));
  }, 15000, `${state} picked on the map`, state);
  await control(page, 'ZoomButton');
  await page.close();
  return boutSteps;
}

async function aBoutSharedAsALinkPlaysOnAPhoneStepForStep() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const bout = await fightAndShare(browser, service);
    const watchedSteps = await watchOnAPhone(browser, service, bout);
    console.log(`     ${bout.path}: ${watchedSteps} steps, the same trace in the phone's page`);
  } finally {
    await browser.close();
    service.stop();
  }
}

const cardText = (page) => page.evaluate(() => !document.getElementById('replay-problem').hidden &&
  document.getElementById('replay-problem-text').textContent);

// An address with no replay to watch: the card says why, the game is behind it on its own road.
// Offline after one visit, a replay's page still comes (from the worker's copy), and says the
// replay cannot.
async function aLinkWithoutAReplaySaysSoAndOffersTheGame() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const cases = [
      ['/r/AAAAAAAAAAAAAAAAAAAA', 'This replay is not there'],
      ['/?replay=AAAAAAAAAAAAAAAAAAAA', 'This replay is not there'],
      ['/r/not-an-id', 'This link names no replay'],
    ];
    for (const [address, says] of cases) {
      const page = await openGame(browser, service.url + address, { viewport: kPhone, userAgent: kPhoneAgent });
      const card = await cardText(page);
      if (!card || !card.startsWith(says)) fail(`${address}: the card says ${JSON.stringify(card)}`);
      if (address.startsWith('/r/A')) await page.screenshot({ path: join(shots, 'phone-21-replay-missing.png') });
      await page.tap('#replay-play');
      await waitFor(page, () => document.getElementById('replay-problem').hidden, 5000, 'the card put away');
      await control(page, 'PlayButton');
      if (page.problems.length) fail(`${address}: page errors: ${page.problems.join('; ')}`);
      await page.close();
    }
    const page = await openGame(browser, service.url, { viewport: kPhone, userAgent: kPhoneAgent });
    await waitFor(page, () => navigator.serviceWorker && navigator.serviceWorker.controller, 60000, 'a controlling worker');
    await cutNetwork(browser, page, true);
    await page.goto(service.url + '/r/BBBBBBBBBBBBBBBBBBBB', { waitUntil: 'load' });
    await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the first frame offline');
    const offline = await cardText(page);
    if (!offline || !offline.startsWith('The replay could not be downloaded'))
      fail(`offline, the card says ${JSON.stringify(offline)}`);
    if (await page.evaluate(() => document.getElementById('replay-retry').hidden)) fail('offline, no Try again');
    await page.tap('#replay-play');
    await control(page, 'PlayButton');
    await cutNetwork(browser, page, false);
    await page.close();
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([
  ['a bout shared as a link plays on a phone step for step, paused by touch, and leads into the game',
    aBoutSharedAsALinkPlaysOnAPhoneStepForStep],
  ['a link without a replay says so and offers the game', aLinkWithoutAReplaySaysSoAndOffersTheGame],
]);
