// A phone in the hand: the map under a finger (a tap picks, a drag turns the view, a pinch zooms),
// cards and banners that take every tap on them, a bout that pauses when the phone is turned
// upright, sharing through the share sheet, the first pick marked on the selection, and a quiet
// console. Screenshots go to docs/screens-web/.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  buttons, centre, control, fail, Fingers, kPhoneAgent, launchBrowser, middleOfTheMap, openGame, repo,
  runTests, sleep, startService, waitFor, waitForScene, walkToTheFight,
} from './harness.mjs';

const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');
mkdirSync(shots, { recursive: true });
const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const kUpright = { ...kPhone, width: 390, height: 844, isLandscape: false };
const kZoomedInHeight = 3.0;  // the map camera's height over a picked state
const kOverviewHeight = 7.7;  // and over the whole country
const kHeightSlack = 0.01;
const kSettleFrames = 30;     // drawn frames in which a tap that was let through would show
const kBoutSeconds = 240;

async function withPhone(fn, { beforeLoad } = {}) {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser, service.url, { viewport: kPhone, userAgent: kPhoneAgent, beforeLoad });
    await fn(page, await Fingers.of(page), service);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  } finally {
    await browser.close();
    service.stop();
  }
}

const shot = (page, name) => page.screenshot({ path: join(shots, name) });
const stats = (page) => page.evaluate(() => window.rallybrawl.stats());
const camera = async (page) => (await stats(page)).camera;
const textOf = (page, name) => page.evaluate((n) => (window.rallybrawl.texts().find((t) => t.name === n) || {}).text, name);
const shown = async (page, name) => (await buttons(page)).some((b) => b.name === name);

// Lets `n` more frames be drawn: long enough for a tap that got through to show.
async function afterFrames(page, n = kSettleFrames) {
  const start = (await stats(page)).drawnFrames;
  await waitFor(page, (s) => window.rallybrawl.stats().drawnFrames >= s, 30000, `${n} drawn frames`, start + n);
}

// The map camera once it has stopped gliding.
async function stillCamera(page) {
  let before = await camera(page);
  for (;;) {
    await afterFrames(page, 5);
    const now = await camera(page);
    if (Math.abs(now.x - before.x) + Math.abs(now.y - before.y) + Math.abs(now.z - before.z) < 1e-4) return now;
    before = now;
  }
}

async function toTheMap(page, fingers) {
  await fingers.tap(centre(await control(page, 'PlayButton')));
  await waitForScene(page, 'map');
  await control(page, 'FightButton');
  return stillCamera(page);
}

// A finger that lands at `from` and slides to `to` in small steps, then lifts.
async function slide(fingers, id, from, to, steps = 12) {
  await fingers.press(id, from);
  for (let i = 1; i <= steps; i++) {
    await fingers.move(id, { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
    await sleep(30);
  }
  await fingers.release(id);
}

// Two fingers either side of `at`, `fromGap` apart, spread (or drawn together) to `toGap`.
async function pinch(fingers, at, fromGap, toGap, steps = 10) {
  const place = (gap) => [{ x: at.x - gap / 2, y: at.y }, { x: at.x + gap / 2, y: at.y }];
  const [a, b] = place(fromGap);
  await fingers.press(1, a);
  await fingers.press(2, b);
  for (let i = 1; i <= steps; i++) {
    const [p, q] = place(fromGap + ((toGap - fromGap) * i) / steps);
    fingers.down.set(1, p);
    await fingers.move(2, q);
    await sleep(30);
  }
  await fingers.release(2);
  await fingers.release(1);
}

async function noStatePicked(page, what) {
  if ((await textOf(page, 'StateTitleShown')) !== 'Select a state!') fail(`${what} picked ${await textOf(page, 'StateTitleShown')}`);
  if (await shown(page, 'ZoomButton')) fail(`${what} zoomed in on a state`);
}

async function aDragTurnsTheMapAndPicksNothing() {
  await withPhone(async (page, fingers) => {
    const before = await toTheMap(page, fingers);
    const middle = middleOfTheMap(page);
    await slide(fingers, 1, middle, { x: middle.x + 150, y: middle.y - 90 });
    await afterFrames(page);
    await noStatePicked(page, 'a drag from a state');
    const after = await camera(page);
    if (Math.abs(after.fy - before.fy) < 0.02) fail(`the drag did not turn the map: ${JSON.stringify(after)}`);
    await shot(page, 'phone-7-map-turned.png');
    // A finger that wobbles a little on its way up is still a tap, and picks the state under it.
    await slide(fingers, 1, middle, { x: middle.x + 4, y: middle.y + 3 }, 2);
    await control(page, 'ZoomButton');
    // The shown title follows the picked state's key on the map's next step.
    await waitFor(page, () => (window.rallybrawl.texts().find((t) => t.name === 'StateTitleShown') || {}).text !== 'Select a state!',
      5000, 'the title of the state a tap with a small wobble picked');
  });
}

async function aPinchZoomsWithinTheZoomButtonsRange() {
  await withPhone(async (page, fingers) => {
    const overview = await toTheMap(page, fingers);
    const middle = middleOfTheMap(page);
    await pinch(fingers, middle, 60, 420);
    const closer = await stillCamera(page);
    await noStatePicked(page, 'a pinch');
    if (closer.y > overview.y - 1 || closer.y < kZoomedInHeight - kHeightSlack)
      fail(`spreading two fingers took the camera from ${overview.y} to ${closer.y}`);
    await shot(page, 'phone-8-map-pinched.png');
    // Far beyond what the zoom button reaches, in and then out: it stops at the button's range.
    await pinch(fingers, middle, 40, 700);
    const nearest = await stillCamera(page);
    if (nearest.y < kZoomedInHeight - kHeightSlack) fail(`a wide pinch went below the zoomed-in height: ${nearest.y}`);
    await pinch(fingers, middle, 700, 40);
    await pinch(fingers, middle, 700, 40);
    const farthest = await stillCamera(page);
    if (farthest.y < nearest.y + 1 || farthest.y > kOverviewHeight + kHeightSlack)
      fail(`drawing two fingers together took the camera from ${nearest.y} to ${farthest.y}`);
    await noStatePicked(page, 'a pinch');
  });
}

// The banner at the bottom takes a tap on it: the state under it stays unpicked, even zoomed in,
// where states lie beneath the banner.
async function theBannerTakesTapsOnIt() {
  await withPhone(async (page, fingers) => {
    await toTheMap(page, fingers);
    await fingers.tap(middleOfTheMap(page));
    await control(page, 'ZoomButton');
    const zoomed = await stillCamera(page);
    const title = await textOf(page, 'StateTitleShown');
    await waitFor(page, () => window.rallybrawl.overlays().some((o) => o.name === 'Banner'), 10000, 'the banner');
    const banner = (await page.evaluate(() => window.rallybrawl.overlays())).find((o) => o.name === 'Banner');
    for (const x of [0.3, 0.5, 0.7]) await fingers.tap({ x: banner.x + banner.width * x, y: banner.y + banner.height / 2 });
    await afterFrames(page);
    const after = await stillCamera(page);
    if ((await textOf(page, 'StateTitleShown')) !== title) fail(`a tap on the banner picked ${await textOf(page, 'StateTitleShown')}`);
    if (Math.hypot(after.x - zoomed.x, after.z - zoomed.z) > 1e-3) fail('a tap on the banner moved the map camera');
  });
}

// The interstitial card on the way back to the map covers it whole: neither the FIGHT! button nor
// a state under it reacts, and the press that closes it picks nothing either.
async function theInterstitialTakesEveryTap() {
  await withPhone(async (page, fingers) => {
    const tap = (p) => fingers.tap(p);
    let fight;
    await walkToTheFight(page, tap, { at: async (stop) => { if (stop === 'map') fight = centre(await control(page, 'FightButton')); } });
    await tap(centre(await control(page, 'PauseButton', 30000)));
    await tap(centre(await control(page, 'QuitToMapButton')));
    await waitForScene(page, 'map');
    await control(page, 'InterstitialClose');
    if (await shown(page, 'FightButton')) fail('the FIGHT! button is listed under the interstitial');
    await shot(page, 'phone-9-interstitial.png');
    await tap(fight);
    await tap(middleOfTheMap(page));
    await afterFrames(page);
    if ((await stats(page)).scene !== 'map') fail(`a tap on the interstitial opened ${(await stats(page)).scene}`);
    await noStatePicked(page, 'a tap on the interstitial');
    await tap(centre(await control(page, 'InterstitialClose')));
    await control(page, 'FightButton');
    await afterFrames(page);
    await noStatePicked(page, 'the tap that closed the interstitial');
  });
}

// On the first selection screen the controls card shows the touch controls, and a tap on it puts
// it away without picking the candidate under it.
async function theControlsCardShowsTouchAndTakesTaps() {
  await withPhone(async (page, fingers) => {
    await toTheMap(page, fingers);
    await fingers.tap(centre(await control(page, 'FightButton')));
    await waitForScene(page, 'charSelect');
    await control(page, 'ControlsCardDim');
    await afterFrames(page, 5);
    const texts = (await page.evaluate(() => window.rallybrawl.texts())).map((t) => t.text);
    if (texts.includes('Keyboard') || !texts.includes('Pause')) fail(`the card by touch reads ${texts.join(' | ')}`);
    await shot(page, 'phone-10-touch-controls.png');
    const marisol = (await page.evaluate(() => window.rallybrawl.texts())).find((t) => t.text === 'Marisol');
    await fingers.tap(centre(marisol));
    await control(page, 'MarisolButton');
    await afterFrames(page);
    if ((await textOf(page, 'title')) !== 'Select Your Fighter') fail('the tap that put the card away picked a candidate');
    // The first pick is marked on its button while the opponent is chosen.
    await fingers.tap(centre(await control(page, 'MarisolButton')));
    await waitFor(page, () => window.rallybrawl.texts().some((t) => t.text === 'Select Your Opponent'), 10000, 'the second pick');
    const mark = (await page.evaluate(() => window.rallybrawl.texts())).find((t) => t.name === 'FirstPickMark');
    const plate = await control(page, 'MarisolButton');
    if (!mark) fail('the first pick is not marked');
    const inside = mark.x >= plate.x - 1 && mark.x + mark.width <= plate.x + plate.width + 1 &&
      mark.y >= plate.y - 1 && mark.y + mark.height <= plate.y + plate.height + 1;
    if (!inside) fail(`the mark ${JSON.stringify(mark)} is not on Marisol's plate ${JSON.stringify(plate)}`);
    await shot(page, 'phone-11-first-pick.png');
  });
}

// The page cannot end the program: the main screen offers no Quit, and Escape asks nothing.
async function noQuitInTheBrowser() {
  await withPhone(async (page) => {
    await control(page, 'PlayButton');
    if (await shown(page, 'QuitButton')) fail('the main screen offers Quit');
    await page.keyboard.press('Escape');
    await afterFrames(page, 10);
    if (await textOf(page, 'QuitQuestion')) fail('Escape asks to quit');
  });
}

// A share sheet the test answers: navigator.share records what it was given and then resolves,
// or rejects as a cancel ("AbortError") or as a failure, as window.rbShareAnswer says.
function fakeShareSheet(page) {
  return page.evaluateOnNewDocument(() => {
    window.rbShares = [];
    window.rbShareAnswer = 'share';
    navigator.share = (data) => {
      window.rbShares.push(data);
      if (window.rbShareAnswer === 'share') return Promise.resolve();
      const name = window.rbShareAnswer === 'cancel' ? 'AbortError' : 'NotAllowedError';
      return Promise.reject(new DOMException(window.rbShareAnswer, name));
    };
    navigator.canShare = () => true;
  });
}

// Hidden for a moment, or turned upright mid-bout, the bout pauses, and stays paused when the phone
// is turned back until Resume; played to its end by touch, its result goes to the share sheet (the clipboard only when
// the sheet fails, not when it is cancelled). The game's log stays off the console all along.
async function anUprightPhonePausesTheBoutThenShares() {
  let consoleLines = 0;
  await withPhone(async (page, fingers, service) => {
    page.on('console', (m) => { if (m.type() === 'log') consoleLines++; });
    const tap = (p) => fingers.tap(p);
    await walkToTheFight(page, tap);
    await control(page, 'PauseButton', 30000);
    // A page hidden and shown again before it draws another frame (the browser draws none while it
    // is hidden) still pauses the bout.
    await page.evaluate(() => {
      for (const hidden of [true, false]) {
        Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }
    });
    await control(page, 'ResumeButton', 10000);
    await tap(centre(await control(page, 'ResumeButton')));
    await control(page, 'PauseButton');
    await page.setViewport(kUpright);
    await waitFor(page, () => window.rallybrawl.buttons().some((b) => b.name === 'ResumeButton'), 10000,
      'the bout to pause when the phone is turned upright');
    await shot(page, 'phone-12-upright.png');
    await page.setViewport(kPhone);
    await afterFrames(page, 60);
    if (!(await shown(page, 'ResumeButton')) || (await shown(page, 'FistButton')))
      fail('the bout went on by itself when the phone was turned back');
    await shot(page, 'phone-13-paused-after-turning.png');
    await tap(centre(await control(page, 'ResumeButton')));
    await control(page, 'FistButton');

    const stick = centre(await control(page, 'Joystick'));
    const reach = (await control(page, 'Joystick')).width * 0.4;
    await fingers.press(1, stick);
    await fingers.move(1, { x: stick.x + reach, y: stick.y });
    const fist = centre(await control(page, 'FistButton'));
    const deadline = Date.now() + kBoutSeconds * 1000;
    while (!(await shown(page, 'ShareButton'))) {
      if (Date.now() > deadline) fail(`the bout did not end within ${kBoutSeconds} s`);
      await fingers.press(2, fist);
      await sleep(90);
      await fingers.release(2);
      await sleep(120);
    }
    await fingers.release(1);

    await page.browserContext().overridePermissions(service.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
    const share = centre(await control(page, 'ShareButton'));
    const shares = () => page.evaluate(() => window.rbShares.length);
    await tap(share);
    await waitFor(page, () => window.rbShares.length === 1, 10000, 'the share sheet');
    const sent = await page.evaluate(() => window.rbShares[0]);
    if (sent.title !== 'Osgood vs Vorhaus -- Game' || !/^I( lost a fight against|'ve just beaten) /.test(sent.text) ||
        !/^https?:\/\//.test(sent.url || ''))
      fail(`the share sheet got ${JSON.stringify(sent)}`);
    await page.evaluate(() => { window.rbShareAnswer = 'cancel'; });
    await tap(share);
    await waitFor(page, () => window.rbShares.length === 2, 10000, 'the share sheet again');
    await afterFrames(page);
    if (await clipboard()) fail('a shared or cancelled result went to the clipboard');
    await page.evaluate(() => { window.rbShareAnswer = 'fail'; });
    await tap(share);
    await waitFor(page, () => navigator.clipboard.readText().then((t) => (window.rbCopied = t)) && window.rbCopied,
      10000, 'the result on the clipboard when the share sheet fails');
    const copied = await page.evaluate(() => window.rbCopied);
    if (!copied.startsWith(sent.text) || !copied.endsWith(sent.url)) fail(`the clipboard holds ${JSON.stringify(copied)}`);
    if ((await shares()) !== 3) fail('the third share did not go to the share sheet first');

    const kept = await page.evaluate(() => window.rallybrawl.log());
    if (!kept.includes('New player')) fail(`the game's log is not kept for the page: ${kept.slice(0, 5).join(' | ')}`);
  }, { beforeLoad: fakeShareSheet });
  // A line or two of the page's own is fine; the game's, a line a step, are not.
  if (consoleLines > 5) fail(`the game logged ${consoleLines} lines to the console`);
}

await runTests([
  ['phone: a drag from a state turns the map and picks nothing; a tap picks', aDragTurnsTheMapAndPicksNothing],
  ['phone: a pinch zooms the map within the zoom button\'s range', aPinchZoomsWithinTheZoomButtonsRange],
  ['phone: a tap on the banner reaches nothing under it', theBannerTakesTapsOnIt],
  ['phone: a tap on the interstitial card reaches nothing under it', theInterstitialTakesEveryTap],
  ['phone: the controls card shows the touch controls and takes taps; the first pick is marked', theControlsCardShowsTouchAndTakesTaps],
  ['phone: no Quit where the page cannot end the program', noQuitInTheBrowser],
  ['phone: hidden or turned upright the bout pauses until Resume; the result goes to the share sheet', anUprightPhonePausesTheBoutThenShares],
]);
