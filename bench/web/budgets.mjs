// The browser build's budgets, measured in Debian's headless Chromium on SwiftShader (software
// WebGL2) against the web service serving build-web/site:
//   the whole download, gzipped, at most 4 MiB;
//   the first drawn frame at most 3 s after navigation (cold cache);
//   the menus at 60 frames a second and the fight at 960x540 at least 45;
//   the wasm heap at most 128 MiB.
// Usage (after scripts/build and scripts/web): node bench/web/budgets.mjs   (exit status 1 if a
// budget is missed). The tests' node modules are used: tests/web/run installs them.
import { launchBrowser, sleep, startService, walkToTheFight } from '../../tests/web/harness.mjs';

const MiB = 1024 * 1024;
const kViewport = { width: 960, height: 540, deviceScaleFactor: 1 };
const kSampleSeconds = Number(process.env.RB_BENCH_SECONDS || 8);

// Drawn frames per second over a while, from the game's own frame count.
// Also reports the game's own work per drawn frame (steps and render calls, in the page's thread)
// and the scale the 3D scene was drawn at (it shrinks while frames run late).
async function framesPerSecond(page, seconds, what) {
  const at = () => page.evaluate(() => {
    const s = window.rallybrawl.stats();
    return { frames: s.drawnFrames, work: s.workMs, t: performance.now(), scale: s.sceneScale ?? 1 };
  });
  const a = await at();
  await sleep(seconds * 1000);
  const b = await at();
  const frames = b.frames - a.frames;
  console.log(`  ${what}: ${frames} frames, ${((b.work - a.work) / Math.max(frames, 1)).toFixed(1)} ms of game work ` +
    `each, the 3D scene at ${a.scale.toFixed(1)} to ${b.scale.toFixed(1)} of the canvas a side`);
  return (frames * 1000) / (b.t - a.t);
}

const service = await startService();
const browser = await launchBrowser();
const figures = [];
try {
  // Bytes on the wire: what the network layer received for every response of the visit.
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let wireBytes = 0;
  cdp.on('Network.loadingFinished', (e) => { wireBytes += e.encodedDataLength; });
  await page.setViewport(kViewport);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(service.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, { timeout: 60000 });
  page.problems = problems;
  const firstFrameMs = await page.evaluate(() => window.rallybrawl.firstFrameMs);
  await sleep(2000);
  const downloadMiB = wireBytes / MiB;

  const fps = {};
  await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y), {
    at: async (stop) => {
      if (stop === 'main' || stop === 'map') fps[stop] = await framesPerSecond(page, kSampleSeconds, stop);
    },
  });
  // The bout under way: walk in and trade blows while the frames are counted.
  await page.keyboard.down('ArrowRight');
  const punching = (async () => {
    for (let i = 0; i < kSampleSeconds * 4; i++) {
      await page.keyboard.press('KeyA');
      await sleep(250);
    }
  })();
  const fightFps = await framesPerSecond(page, kSampleSeconds, 'fight');
  await punching;
  await page.keyboard.up('ArrowRight');
  const heapMiB = (await page.evaluate(() => window.rallybrawl.stats().heapBytes)) / MiB;

  figures.push(
    ['download (gzipped, on the wire)', downloadMiB, 'MiB', (v) => v <= 4],
    ['first frame after navigation', firstFrameMs / 1000, 's', (v) => v <= 3],
    ['main menu', fps.main, 'fps', (v) => v >= 59],
    ['campaign map', fps.map, 'fps', (v) => v >= 59],
    ['fight at 960x540', fightFps, 'fps', (v) => v >= 45],
    ['wasm heap', heapMiB, 'MiB', (v) => v <= 128],
  );
  if (problems.length) console.log('page errors: ' + problems.join('; '));
} finally {
  await browser.close();
  service.stop();
}

let missed = 0;
for (const [name, value, unit, ok] of figures) {
  const pass = ok(value);
  if (!pass) missed++;
  console.log(`${pass ? 'within' : 'MISSED'}  ${name.padEnd(34)} ${value.toFixed(2).padStart(8)} ${unit}`);
}
if (missed || figures.length === 0) process.exitCode = 1;
