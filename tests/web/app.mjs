// The game as an app: its manifest and icons; after one visit it starts and plays by touch with no
// network (DevTools offline for the page and its service worker), the map saying since when its
// standings are, the result waiting in the outbox until the network is back; a new version of the site is
// taken at the start after the one that found it. Downloads that fail or stall are told with their
// reason and a Retry that goes on; page-address values out of range are left out with a warning.
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  centre, control, cutNetwork, deadlineMs, fail, fightByTouch, Fingers, gameSeconds, kMapSettleSeconds,
  launchBrowser, openGame, repo, runTests, site, startService, until, waitFor, waitForScene, walkToTheFight,
} from './harness.mjs';

const kPhone = { width: 915, height: 412, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const kStallMs = 15000;  // the page's: a download that brings nothing this long has failed
const shots = process.env.RB_WEB_SCREENS || join(repo, 'docs', 'screens-web');

const text = (page, name) => page.evaluate((n) => (window.rallybrawl.texts().find((t) => t.name === n) || {}).text, name);

// The service worker of the page's origin once it controls the page and has the site cached.
async function offlineCopy(page) {
  await waitFor(page, () => navigator.serviceWorker && navigator.serviceWorker.controller, 60000, 'a controlling worker');
  return page.evaluate(async () => {
    const keys = (await caches.keys()).filter((k) => k.startsWith('rallybrawl-'));
    const cache = await caches.open(keys[0]);
    return { caches: keys, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
}

async function appAndOffline() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser, service.url, { viewport: kPhone });
    // The manifest, as a browser installs it: what the game is called, how it opens, its icons.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const reply = await fetch(link.href);
      const json = await reply.json();
      const icons = [];
      for (const icon of json.icons) {
        const r = await fetch(new URL(icon.src, reply.url));
        const bitmap = await createImageBitmap(await r.blob());
        icons.push({ ...icon, type: r.headers.get('content-type'), width: bitmap.width, height: bitmap.height });
      }
      return { type: reply.headers.get('content-type'), json, icons };
    });
    const m = manifest.json;
    if (manifest.type !== 'application/manifest+json') fail(`manifest served as ${manifest.type}`);
    if (m.name !== 'Rallybrawl' || m.short_name !== 'Rallybrawl' || m.display !== 'fullscreen' ||
        m.orientation !== 'landscape' || !m.theme_color || !m.background_color || !m.start_url)
      fail('manifest: ' + JSON.stringify(m));
    for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']])
      if (!manifest.icons.some((i) => i.width === size && i.height === size && i.purpose === purpose && i.type === 'image/png'))
        fail(`no ${purpose} icon of ${size} px: ${JSON.stringify(manifest.icons)}`);
    // The worker keeps the whole site: every file the site has, but the worker itself.
    const copy = await offlineCopy(page);
    const siteFiles = readdirSync(site).filter((f) => !f.endsWith('.gz') && f !== 'sw.js');
    const missing = siteFiles.filter((f) => !copy.files.includes('/' + f));
    if (copy.caches.length !== 1 || missing.length) fail(`offline copy ${JSON.stringify(copy)} lacks ${missing}`);

    // No network: the page comes from the worker's copy and the game plays.
    await cutNetwork(browser, page, true);
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the first frame offline');
    const fingers = await Fingers.of(page);
    const tap = (p) => fingers.tap(p);
    await walkToTheFight(page, tap, {
      at: async (stop) => {
        if (stop !== 'map') return;
        await waitFor(page, () => window.rallybrawl.texts().some((t) => t.name === 'StandingsAgeText'), 30000,
          'the line that the standings are old');
        const line = await text(page, 'StandingsAgeText');
        if (!/^Standings (from [0-9]{2}:[0-9]{2}|kept on this device); the campaign service can't be reached$/.test(line))
          fail(`the map says "${line}"`);
        await page.screenshot({ path: join(shots, 'phone-15-map-offline.png') });
      },
    });
    const before = await service.standings();
    await fightByTouch(page, fingers, async (n) => {
      if (n === 6) await page.screenshot({ path: join(shots, 'phone-17-bout-offline.png') });
    });
    await gameSeconds(page, 1);
    await page.screenshot({ path: join(shots, 'phone-18-result-offline.png') });
    await tap(centre(await control(page, 'HomeButton', 60000)));
    await waitForScene(page, 'map');
    await gameSeconds(page, kMapSettleSeconds);
    // Leaving the arena may show the full-screen advertisement: its close button puts it away.
    const close = (await page.evaluate(() => window.rallybrawl.buttons())).find((b) => b.name === 'InterstitialClose');
    if (close) await tap(centre(close));
    await waitFor(page, () => window.rallybrawl.texts().some((t) => t.text === '1 result waiting to be sent'), 30000,
      'the result waiting');
    await page.screenshot({ path: join(shots, 'phone-16-map-offline-waiting.png') });
    // The network is back: the result goes, the map takes the service's standings, the line goes.
    await cutNetwork(browser, page, false);
    const state = await until(async () => {
      const now = await service.standings();
      return Object.keys(now).find((k) => now[k] !== (before[k] || 0));
    }, 120000, 'the point in the standings');
    await waitFor(page, () => !window.rallybrawl.texts().some((t) => t.name === 'StandingsAgeText' ||
      t.text === '1 result waiting to be sent'), 120000, 'both lines gone');
    console.log(`     the point went to ${state} once the network was back`);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  } finally {
    await browser.close();
    service.stop();
  }
}

// A new site while a page runs: the start that finds it still runs the old one, which keeps
// playing; the start after that runs the new one.
async function newVersionAtTheNextStart() {
  const folder = mkdtempSync(join(tmpdir(), 'rb-site-'));
  cpSync(site, folder, { recursive: true });
  const service = await startService(folder);
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser, service.url, { viewport: kPhone });
    const first = await offlineCopy(page);
    // The next version: another page (a marker in it) and so another worker.
    const marker = '<meta name="rb-version" content="next">';
    for (const name of ['index.html', 'sw.js']) rmSync(join(folder, name + '.gz'), { force: true });
    writeFileSync(join(folder, 'index.html'), readFileSync(join(folder, 'index.html'), 'utf8').replace('<head>', '<head>' + marker));
    writeFileSync(join(folder, 'sw.js'), readFileSync(join(folder, 'sw.js'), 'utf8').replace(/const kVersion = '([^']*)'/, "const kVersion = '$1-next'"));
    const isNext = () => page.evaluate(() => !!document.querySelector('meta[name=rb-version]'));
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the first frame');
    if (await isNext()) fail('the start that found the new version already runs it');
    await waitFor(page, async (old) => (await caches.keys()).some((k) => k.startsWith('rallybrawl-') && !old.includes(k)) &&
      (await caches.keys()).filter((k) => k.startsWith('rallybrawl-')).length === 1, 60000, 'the new version kept',
    first.caches);
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, 'the first frame');
    if (!(await isNext())) fail('the next start still runs the old version');
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  } finally {
    await browser.close();
    service.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

// Each of the three downloads cut, then stalled: the card names the file and why, Retry goes on.
async function failedDownloadsAreTold() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    for (const [file, how] of [['rallybrawl.js', 'fail'], ['rallybrawl.wasm', 'fail'], ['rallybrawl.data', 'fail'],
      ['rallybrawl.wasm', 'missing'], ['rallybrawl.data', 'stall']]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.problems = [];
      page.on('pageerror', (e) => page.problems.push(e.message));
      await page.setViewport(kPhone);
      await page.setRequestInterception(true);
      let blocking = true;
      const held = [];
      const [base, ext] = file.split('.');
      page.on('request', (r) => {
        const name = new URL(r.url()).pathname.slice(1);  // the hashed name: rallybrawl.0123456789ab.wasm
        if (!blocking || !name.startsWith(base + '.') || !name.endsWith('.' + ext)) return r.continue();
        if (how === 'fail') return r.abort('connectionfailed');
        if (how === 'missing') return r.respond({ status: 404, contentType: 'text/plain', body: 'gone' });
        held.push(r);  // stall: never answered
      });
      await page.goto(service.url, { waitUntil: 'domcontentloaded' });
      const wanted = how === 'fail' ? 'the connection failed' : how === 'missing' ? 'the server answered 404'
        : `nothing arrived for ${kStallMs / 1000} s`;
      await waitFor(page, () => !document.getElementById('problem').hidden, kStallMs + 30000, `the card for ${file}`);
      const card = await page.evaluate(() => ({ text: document.getElementById('problem-text').textContent,
        retry: !document.getElementById('retry').hidden }));
      if (!card.text.includes(file) || !card.text.includes(wanted) || !card.retry)
        fail(`${file} (${how}): the card says "${card.text}", retry ${card.retry}`);
      blocking = false;
      await page.click('#retry');
      await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 60000, `the game after Retry (${file})`);
      for (const r of held) r.abort().catch(() => {});
      if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
      await context.close();
    }
  } finally {
    await browser.close();
    service.stop();
  }
}

// ?seed above 32 bits, or not a number, or a ?mute with a value it cannot read: the game starts
// without it and the page's console says what was left out.
async function badPageAddressValues() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    for (const [query, warned] of [['seed=4294967296', 'seed'], ['seed=12abc', 'seed'], ['mute=maybe', 'mute'],
      ['seed=4294967295', null]]) {
      const page = await browser.newPage();
      const warnings = [];
      page.on('console', (m) => m.type() === 'warn' && warnings.push(m.text()));
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      page.problems = problems;
      await page.setViewport(kPhone);
      await page.goto(`${service.url}/?${query}`, { waitUntil: 'load' });
      await waitFor(page, () => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, 30000, `the game with ?${query}`);
      const told = warnings.filter((w) => w.startsWith(`rallybrawl: ignored ?${warned}=`));
      if (warned ? told.length !== 1 : warnings.some((w) => w.includes('ignored'))) fail(`?${query}: ${JSON.stringify(warnings)}`);
      if (problems.length) fail('page errors: ' + problems.join('; '));
      await page.close();
    }
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([
  ['app: installable; after one visit it starts and plays offline, the result sent once the network is back', appAndOffline],
  ['app: a new version is taken at the start after the one that found it', newVersionAtTheNextStart],
  ['app: a download that fails or stalls is told with its reason, and Retry goes on', failedDownloadsAreTold],
  ['app: page-address values out of range or malformed are left out with a warning', badPageAddressValues],
]);
