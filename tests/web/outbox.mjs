// A win report that survives a cut connection, in the browser. The page's reports are cut off from
// the service (each fails as if the network were down) from the middle of a bout until after a
// reload; the map says the result waits, on a desktop and on a phone. Then the service is back, but
// the answer to the first report that reaches it is lost on its way to the page, so the game sends
// it once more. The point reaches the standings exactly once, and a reload after that sends nothing.
// Pictures of the map with the waiting line go to docs/screens-web/.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  buttons, centre, control, fail, fightByKeyboard, Fingers, gameSeconds, kDesktop, kMapSettleSeconds, kPhone,
  kPhoneAgent, launchBrowser, openGame, repo, runTests, startService, until, waitFor, waitForScene,
  walkToTheFight,
} from './harness.mjs';

const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');
mkdirSync(shots, { recursive: true });
const kWaitingLine = '1 result waiting to be sent';
const kWaitingText = 'WaitingResultsText';
const kMostWaitSeconds = 120;  // the game's waits between attempts, doubling while the service is cut
const kReloadSettleSeconds = 3;  // of game time after a reload: a kept report would have gone by then

// Between the page and the service, for the page's win reports only: 'open' lets them through,
// 'cut' fails them as a dead connection would, and 'loseAnswer' hands the next one to the service
// and then fails it in the page, as if its answer had been lost on the way back.
class ReportLine {
  constructor(page) {
    this.mode = 'open';
    this.sent = [];  // every report the page tried: [{reportid, mode}]
    this.refusals = [];  // the statuses of reports the service refused when handed them here
    page.on('request', (request) => this.route(request));
  }
  static async between(page) {
    await page.setRequestInterception(true);
    return new ReportLine(page);
  }
  async route(request) {
    if (request.isInterceptResolutionHandled()) return;
    if (!request.url().includes('/savewin.php')) return request.continue();
    const mode = this.mode;
    this.sent.push({ reportid: new URL(request.url()).searchParams.get('reportid'), mode });
    if (mode === 'open') return request.continue();
    if (mode === 'loseAnswer') {
      this.mode = 'open';
      const reply = await fetch(request.url());
      if (!reply.ok) this.refusals.push(reply.status);
    }
    return request.abort('connectionrefused');
  }
  tried(mode) {
    return this.sent.filter((s) => s.mode === mode).length;
  }
}

const texts = (page) => page.evaluate(() => window.rallybrawl.texts());
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// The map's waiting line, once shown with `line`: it covers no control and no banner.
async function waitingLineShown(page, line) {
  await waitFor(page, ([n, l]) => window.rallybrawl.texts().some((t) => t.name === n && t.text === l), 15000,
    `"${line}" on the map`, [kWaitingText, line]);
  const shown = (await texts(page)).find((t) => t.name === kWaitingText);
  const covers = [...(await buttons(page)), ...(await page.evaluate(() => window.rallybrawl.overlays()))]
    .filter((b) => overlap(shown, b)).map((b) => b.name);
  if (covers.length) fail(`the waiting line covers ${covers.join(', ')}`);
}

async function waitingLineGone(page, timeoutMs) {
  await waitFor(page, (n) => !window.rallybrawl.texts().some((t) => t.name === n), timeoutMs,
    'the waiting line to go', kWaitingText);
}

// The game's kept reports as the page's persistent storage holds them (IndexedDB, where the data
// folder is written back), or null before the file is there.
function keptInStorage(page) {
  return page.evaluate(() => new Promise((done, failed) => {
    const open = indexedDB.open('/data');
    open.onerror = () => failed(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return done(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/outbox.json');
      get.onerror = () => failed(get.error);
      get.onsuccess = () => {
        db.close();
        done(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)).reports : null);
      };
    };
  }));
}

async function reload(page, viewport, userAgent) {
  await page.setUserAgent(userAgent);
  await page.setViewport(viewport);
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the reload');
}

const logged = (page, start) => page.evaluate((s) => window.rallybrawl.log().some((l) => l.startsWith(s)), start);

async function reportThroughACut() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const before = await service.standings();
    const page = await openGame(browser, service.url, { viewport: kDesktop });
    const desktopAgent = await browser.userAgent();
    const line = await ReportLine.between(page);
    await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y));

    // The bout is under way: the service goes away, and the bout ends without it.
    line.mode = 'cut';
    await fightByKeyboard(page);
    await until(() => line.tried('cut') > 0, 10000, 'the report sent into the cut');
    const home = centre(await control(page, 'HomeButton'));
    await page.mouse.click(home.x, home.y);
    await waitForScene(page, 'map');
    // The interstitial on the way back from a bout covers the map until it is closed.
    await waitFor(page, () => window.rallybrawl.buttons().some((b) => /^(InterstitialClose|FightButton)$/.test(b.name)),
      15000, 'the map or the interstitial over it');
    const close = (await buttons(page)).find((b) => b.name === 'InterstitialClose');
    if (close) await page.mouse.click(centre(close).x, centre(close).y);
    await control(page, 'FightButton');
    await gameSeconds(page, kMapSettleSeconds);
    await waitingLineShown(page, kWaitingLine);
    await page.screenshot({ path: join(shots, 'desktop-5-map-waiting.png') });
    const kept = await until(async () => {
      const reports = await keptInStorage(page);
      return reports && reports.length === 1 && reports;
    }, 15000, 'the kept report in IndexedDB');
    if (!kept[0].url.includes(`&reportid=${line.sent[0].reportid}`)) fail(`kept: ${JSON.stringify(kept)}`);

    // A reload on a phone, still cut: the report is read back and waits on.
    await reload(page, kPhone, kPhoneAgent);
    await waitFor(page, () => window.rallybrawl.log().includes('1 report kept from an earlier run'), 15000,
      'the kept report read back');
    const fingers = await Fingers.of(page);
    await fingers.tap(centre(await control(page, 'PlayButton')));
    await waitForScene(page, 'map');
    await gameSeconds(page, kMapSettleSeconds);
    await waitingLineShown(page, kWaitingLine);
    await page.screenshot({ path: join(shots, 'phone-14-map-waiting.png') });
    if (JSON.stringify(await service.standings()) !== JSON.stringify(before)) fail('a report got through the cut');

    // The service is back; its first answer is lost, the next attempt is answered.
    const cutTries = line.tried('cut');
    line.mode = 'loseAnswer';
    await waitingLineGone(page, kMostWaitSeconds * 1000);
    if (line.refusals.length) fail(`the service refused the report: HTTP ${line.refusals.join(', ')}`);
    if (line.tried('loseAnswer') !== 1 || line.tried('open') !== 1) fail(`tries: ${JSON.stringify(line.sent)}`);
    const ids = new Set(line.sent.map((s) => s.reportid));
    if (ids.size !== 1 || !/^[0-9a-f]{32}$/.test([...ids][0])) fail(`report ids: ${[...ids].join(', ')}`);
    const after = await service.standings();
    const risen = Object.keys(after).filter((s) => after[s] !== (before[s] || 0));
    if (risen.length !== 1 || after[risen[0]] - (before[risen[0]] || 0) !== 1)
      fail(`expected one point in one state, standings changed in ${JSON.stringify(risen)}`);
    if ((await service.metric('rallybrawl_repeated_reports_total')) !== 1) fail('the repeated report was not recognised');

    // Delivered, and gone from the storage: a reload sends nothing more.
    await until(async () => {
      const reports = await keptInStorage(page);
      return reports && reports.length === 0;
    }, 15000, 'no kept report in IndexedDB');
    const triesBefore = line.sent.length;
    await reload(page, kDesktop, desktopAgent);
    await gameSeconds(page, kReloadSettleSeconds);
    if (line.sent.length !== triesBefore || (await logged(page, '1 report kept')))
      fail(`sent again after the reload: ${JSON.stringify(line.sent.slice(triesBefore))}`);
    if (JSON.stringify(await service.standings()) !== JSON.stringify(after)) fail('the standings moved after the reload');
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
    console.log(`     the point went to ${risen[0]} once, after ${cutTries} tries into the cut and one lost answer`);
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([
  ['a report sent into a cut connection, kept across a reload, reaches the standings exactly once', reportThroughACut],
]);
