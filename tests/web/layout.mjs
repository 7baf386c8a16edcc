// Every screen fits every shape and size: a table of viewports from a small phone's 640 x 360 to
// 3440 x 1440, from 4:3 to 32:9, with a phone's notch among them (the safe area narrowed through
// the DevTools protocol). On each screen of the road (the main screen, settings, credits, privacy,
// the map and a state picked, the selection with its card and ready, the bout, the pause screen
// and the result) at each size, every control window.rallybrawl.buttons() lists is a finger's size
// (44 CSS pixels a side at least), 8 pixels clear of every other, inside the viewport's safe area,
// off the banner and off every card but its own; so is the page's full-screen button while it
// shows; the texts stay inside the viewport. Pictures of some go to docs/screens-web/.
import { join } from 'node:path';
import {
  Fingers, centre, control, fail, fightByKeyboard, gameSeconds, kMapSettleSeconds, launchBrowser, middleOfTheMap,
  openGame, repo, runTests, startService, waitFor, waitForScene, walkToTheFight, framesDrawn,
} from './harness.mjs';

const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');
const kMinTarget = 44;  // CSS pixels
const kGap = 8;
const kSlack = 0.5;     // CSS pixels of rounding
const kSettleFrames = 20;  // drawn frames for the canvas to follow a new size and safe area (page.js reads it every 15)
const kNotch = { top: 0, left: 48, right: 48, bottom: 21 };  // a phone held landscape, CSS pixels

const kPhones = [
  { width: 640, height: 360 }, { width: 915, height: 412 }, { width: 640, height: 480 }, { width: 1280, height: 360 },
  { width: 844, height: 390, notch: kNotch },
];
const kDesktops = [
  { width: 1024, height: 768 }, { width: 1280, height: 720 }, { width: 2560, height: 1080 }, { width: 3440, height: 1000 },
  { width: 3440, height: 1440 }, { width: 3840, height: 1080 }, { width: 1440, height: 1080 },
];
// Sizes whose screens are pictured, and which screens.
const kPictured = ['640x360', '915x412', '1024x768', '3440x1000'];
const kPicturedScreens = ['settings', 'select', 'result'];

const sizeName = (v) => `${v.width}x${v.height}${v.notch ? ' with a notch' : ''}`;

function gap(a, b) {
  return Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height), a.y - (b.y + b.height));
}
const overlaps = (a, b) => gap(a, b) < -kSlack;

// Every rule at the size the page has now; `screen` and `size` name the failure.
async function checkScreen(page, screen, viewport) {
  const seen = await page.evaluate(() => {
    const full = document.getElementById('fullscreen');
    const r = full.getBoundingClientRect();
    return {
      buttons: window.rallybrawl.buttons(), cards: window.rallybrawl.cards(), overlays: window.rallybrawl.overlays(),
      texts: window.rallybrawl.texts(), scene: window.rallybrawl.stats().scene,
      fullscreen: !full.hidden && getComputedStyle(full).visibility === 'visible'
        ? { name: 'FullscreenPage', x: r.x, y: r.y, width: r.width, height: r.height, card: null } : null,
    };
  });
  const where = `${screen} at ${sizeName(viewport)}`;
  const notch = viewport.notch || { top: 0, left: 0, right: 0, bottom: 0 };
  const safe = { x: notch.left, y: notch.top, right: viewport.width - notch.right, bottom: viewport.height - notch.bottom };
  const inside = (r) => r.x >= safe.x - kSlack && r.y >= safe.y - kSlack && r.x + r.width <= safe.right + kSlack &&
    r.y + r.height <= safe.bottom + kSlack;
  // A dialog's cover takes the taps beside it: it is no control to keep clear of.
  const covers = (b) => b.x <= 0 && b.y <= 0 && b.x + b.width >= viewport.width && b.y + b.height >= viewport.height;
  const interstitial = seen.overlays.some((o) => o.name === 'Interstitial');
  const controls = seen.buttons.filter((b) => !covers(b));
  if (seen.fullscreen) controls.push(seen.fullscreen);
  const problems = [];
  for (const [i, c] of controls.entries()) {
    if (c.width < kMinTarget - kSlack || c.height < kMinTarget - kSlack) problems.push(`${c.name} is ${c.width}x${c.height}`);
    if (!inside(c) || (c.drawn && !inside(c.drawn))) problems.push(`${c.name} leaves the safe area`);
    for (const o of controls.slice(i + 1)) if (gap(c, o) < kGap - kSlack) problems.push(`${c.name} is ${gap(c, o).toFixed(1)} px from ${o.name}`);
    for (const card of seen.cards) if (c.card !== card.name && overlaps(c, card)) problems.push(`${c.name} lies on the card ${card.name}`);
    if (!interstitial)
      for (const o of seen.overlays) if (overlaps(c, o)) problems.push(`${c.name} lies under the ${o.name}`);
  }
  // The map's state names go where their states are, off the screen with them.
  const placed = seen.texts.filter((t) => !(seen.scene === 'map' && (t.name === 'Text' || t.name === 'Shadow')));
  for (const t of placed)
    if (t.x < -kSlack || t.y < -kSlack || t.x + t.width > viewport.width + kSlack || t.y + t.height > viewport.height + kSlack)
      problems.push(`the text ${t.name} ("${t.text}") leaves the screen`);
  if (problems.length) fail(`${where}: ${problems.join('; ')}`);
}

// One session of a kind (phones by touch, desktops by mouse): the road once, each screen checked at
// every size of the table.
async function session(kind, sizes, touch) {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const base = { deviceScaleFactor: touch ? 2 : 1, isMobile: touch, hasTouch: touch, isLandscape: true };
    const page = await openGame(browser, service.url, { viewport: { ...base, ...sizes[0], notch: undefined } });
    const cdp = await page.createCDPSession();
    const fingers = await Fingers.of(page);
    const press = touch ? (p) => fingers.tap(p) : (p) => page.mouse.click(p.x, p.y);
    const pressName = async (name) => press(centre(await control(page, name)));
    const everySize = async (screen) => {
      for (const v of sizes) {
        await page.setViewport({ ...base, width: v.width, height: v.height });
        const insets = v.notch || { top: 0, left: 0, right: 0, bottom: 0 };
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
        await framesDrawn(page, kSettleFrames);
        await checkScreen(page, screen, v);
        if (kPictured.includes(`${v.width}x${v.height}`) && kPicturedScreens.includes(screen))
          await page.screenshot({ path: join(shots, `fit-${v.width}x${v.height}-${screen}.png`) });
      }
      await page.setViewport({ ...base, ...sizes[0] });
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, left: 0, right: 0, bottom: 0 } });
      await framesDrawn(page, kSettleFrames);
    };
    await walkToTheFight(page, press, {
      at: async (stop) => {
        if (stop === 'main') {
          await everySize('main');
          await pressName('SettingsButton');
          await everySize('settings');
          await pressName('SettingsCredits');
          await everySize('credits');
          await pressName('CreditsDone');
          await pressName('SettingsDone');
          await pressName('PrivacyButton');
          await waitForScene(page, 'privacyScene');
          await everySize('privacy');
          await pressName('BackButton');
          await waitForScene(page, 'mainMenu');
          await control(page, 'PlayButton');
        }
        if (stop === 'map') await everySize('map');
        if (stop === 'state') await everySize('map, a state picked');
        if (stop === 'select') await everySize('select');
        if (stop === 'fight') {
          await gameSeconds(page, 4);
          await everySize('fight');
          await pressName('PauseButton');
          await everySize('paused');
          await pressName('ResumeButton');
        }
      },
      putAwayCard: async () => {
        await everySize('the controls card');
        await press({ x: page.viewport().width * 0.5, y: page.viewport().height * 0.12 });
      },
    });
    await fightByKeyboard(page);
    await control(page, 'HomeButton', 60000);
    await gameSeconds(page, 2);
    await everySize('result');
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
    console.log(`     ${kind}: ${sizes.map(sizeName).join(', ')}`);
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([
  ['layout: on phones by touch every screen fits, its targets a finger\'s size and clear', () => session('phones', kPhones, true)],
  ['layout: on desktops every screen fits from 4:3 to 32:9, up to 3440 x 1440', () => session('desktops', kDesktops, false)],
]);
