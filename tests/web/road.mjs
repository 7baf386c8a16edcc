// The whole road in the browser, as players go it: on a phone by touch, and at desktop size with
// the mouse and keyboard. Each run writes its screenshots to docs/screens-web/.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  buttons, centre, control, fail, FakeGamepad, fightByKeyboard, fightToTheEnd, Fingers, framesDrawn,
  gameSeconds, kDesktop, kMapSettleSeconds, kPhone, kPhoneAgent, launchBrowser, openGame, repo, runTests,
  startService, until, waitFor, waitForScene, walkToTheFight,
} from './harness.mjs';

const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');
mkdirSync(shots, { recursive: true });
const kReportSeconds = 5;  // a win report reaches the local service well within this
const kHoldFrames = 5;     // a finger on a fight button, and off it again, in drawn frames
const kResultSeconds = 0.8;  // the result screen's entrance, in game time, before its picture

async function shot(page, name) {
  await page.screenshot({ path: join(shots, name) });
}

// The point of a bout: the one state whose standing rose by exactly one.
function pointedState(before, after) {
  const risen = Object.keys(after).filter((s) => after[s] !== (before[s] || 0));
  if (risen.length !== 1 || after[risen[0]] - (before[risen[0]] || 0) !== 1)
    fail(`expected one point in one state, standings changed in ${JSON.stringify(risen)}`);
  return risen[0];
}

// The state that gained the bout's point: the report reaches the service a moment after the result
// shows, so the standings are asked again until they change.
async function pointedStateOnService(service, before) {
  const after = await until(async () => {
    const now = await service.standings();
    return JSON.stringify(now) !== JSON.stringify(before) && now;
  }, kReportSeconds * 1000, 'the bout\'s report in the standings');
  return pointedState(before, after);
}

async function phoneRoad() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const before = await service.standings();
    const page = await openGame(browser, service.url, { viewport: kPhone, userAgent: kPhoneAgent });
    const fingers = await Fingers.of(page);
    const tap = (p) => fingers.tap(p);
    const tapControl = async (name) => tap(centre(await control(page, name)));
    const shots = { main: 'phone-1-main.png', state: 'phone-2-map.png', select: 'phone-3-select.png' };
    await walkToTheFight(page, tap, { at: async (stop) => shots[stop] && shot(page, shots[stop]) });

    // Left thumb on the stick, pushed towards the opponent; right thumb on fist and kick.
    const stick = centre(await control(page, 'Joystick', 30000));
    const fist = centre(await control(page, 'FistButton', 30000));
    const kick = centre(await control(page, 'KickButton'));
    const reach = (await control(page, 'Joystick')).width * 0.4;
    await fingers.press(1, stick);
    await fingers.move(1, { x: stick.x + reach, y: stick.y });
    await fightToTheEnd(page, async (n) => {
      await fingers.press(2, n % 3 === 2 ? kick : fist);
      await framesDrawn(page, kHoldFrames);
      await fingers.release(2);
      await framesDrawn(page, kHoldFrames);
      if (n === 6) await shot(page, 'phone-4-bout.png');
    });
    await fingers.release(1);
    await gameSeconds(page, kResultSeconds);
    await shot(page, 'phone-5-result.png');
    // Sharing puts the result on the page's clipboard.
    await page.browserContext().overridePermissions(service.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await tapControl('ShareButton');
    await waitFor(page, () => navigator.clipboard.readText().then((t) => (window.rbShared = t)) && window.rbShared,
      10000, 'the shared result on the clipboard');
    const shared = await page.evaluate(() => window.rbShared);
    if (!/rallybrawl/i.test(shared)) fail(`the clipboard holds ${JSON.stringify(shared)}`);
    await tapControl('HomeButton');
    await waitForScene(page, 'map');
    await gameSeconds(page, kMapSettleSeconds);
    await shot(page, 'phone-6-map-after.png');

    const state = await pointedStateOnService(service, before);
    // The progress was written through to IndexedDB: a fresh visit reads the same counters back.
    await waitFor(page, () => window.rallybrawl.dataWrites > 0, 10000, 'the progress in IndexedDB');
    const saved = await page.evaluate(() => Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the reload');
    const reloaded = await page.evaluate(() => Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
    const points = (text) => Object.values(JSON.parse(text)).filter((v) => v === 1).length;
    if (points(saved) < 1) fail(`the bout's point is not in the saved progress: ${saved}`);
    if (points(reloaded) < points(saved)) fail(`the reloaded page lost the progress: ${saved} -> ${reloaded}`);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
    console.log(`     phone: the point went to ${state}`);
  } finally {
    await browser.close();
    service.stop();
  }
}

// The fight drawn on rungs of the quality ladder, each held for a picture: every one draws with
// its own shaders in WebGL, reports its quality level and scale, and draws every piece (the whole
// crowd) whatever it leaves out of the shadows. Then the frames choose again.
const kRungs = [[0, 0, 1], [2, 2, 1], [3, 3, 1], [7, 3, 0.5]];  // rung, quality, scale
async function rungsOfTheFight(page) {
  let everything = 0;
  for (const [rung, quality, scale] of kRungs) {
    await page.evaluate((r) => window.rallybrawl.holdQualityRung(r), rung);
    await framesDrawn(page, 3);
    const s = await page.evaluate(() => window.rallybrawl.stats());
    if (s.quality !== quality || Math.abs(s.sceneScale - scale) > 1e-3)
      fail(`rung ${rung}: quality ${s.quality}, scale ${s.sceneScale}; wanted ${quality}, ${scale}`);
    if (rung === 0) everything = s.triangles;
    if (!(s.triangles >= everything)) fail(`rung ${rung} draws ${s.triangles} triangles, rung 0 ${everything}`);
    await shot(page, `fight-rung-${rung}.png`);
  }
  await page.evaluate(() => window.rallybrawl.holdQualityRung(-1));
  if (page.problems.length) fail('page errors on the rungs: ' + page.problems.join('; '));
}

async function desktopKeyboardRoad() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const before = await service.standings();
    const page = await openGame(browser, service.url, { viewport: kDesktop });
    const click = async (name) => {
      const p = centre(await control(page, name));
      await page.mouse.click(p.x, p.y);
    };
    await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y), {
      own: 'VorhausButton', opponent: 'MarisolButton',
      at: async (stop) => stop === 'fight' && shot(page, 'desktop-1-fight.png'),
    });
    await rungsOfTheFight(page);
    await fightByKeyboard(page, async (n) => {
      if (n === 6) await shot(page, 'desktop-4-bout.png');
    });
    await gameSeconds(page, kResultSeconds);
    await shot(page, 'desktop-2-result.png');
    await click('HomeButton');
    await waitForScene(page, 'map');
    const state = await pointedStateOnService(service, before);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
    // The tab closed at once, the next visit still has the point.
    await page.close({ runBeforeUnload: true });
    const again = await openGame(browser, service.url, { viewport: kDesktop });
    const saved = JSON.parse(await again.evaluate(() => Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' })));
    if (!Object.values(saved).includes(1)) fail(`the point was lost with the closed tab: ${JSON.stringify(saved)}`);
    console.log(`     desktop: the point went to ${state}`);
  } finally {
    await browser.close();
    service.stop();
  }
}

async function desktopGamepadRoad() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const before = await service.standings();
    let pad;
    const page = await openGame(browser, service.url, {
      viewport: kDesktop,
      beforeLoad: async (p) => { pad = await FakeGamepad.install(p); },
    });
    await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y), {
      putAwayCard: async () => {
        // Nothing under the card can be pressed, so none of it is listed.
        const shown = (await buttons(page)).map((b) => b.name);
        if (shown.join() !== 'ControlsCardDim') fail(`listed under the controls card: ${shown.join(', ')}`);
        await pad.press(FakeGamepad.kStart);
      },
    });
    // Start pauses the bout and resumes it.
    await pad.press(FakeGamepad.kStart);
    await control(page, 'ResumeButton');
    if ((await buttons(page)).some((b) => b.name === 'FistButton')) fail('the fist button is listed under the pause panel');
    await pad.press(FakeGamepad.kStart);
    await control(page, 'FistButton');
    // The stick walks in; south punches and east kicks until the result.
    await pad.stickX(1);
    await fightToTheEnd(page, (n) => pad.press(n % 3 === 2 ? FakeGamepad.kEast : FakeGamepad.kSouth));
    await pad.stickX(0);
    const state = await pointedStateOnService(service, before);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
    console.log(`     gamepad: the point went to ${state}`);
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([
  ['phone: the whole road by touch, progress kept across a reload', phoneRoad],
  ['desktop: the bout by keyboard; the point kept when the tab closes at once', desktopKeyboardRoad],
  ['desktop: a gamepad puts the controls card away, pauses, resumes and plays a bout to its end', desktopGamepadRoad],
]);
