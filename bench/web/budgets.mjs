// The browser build's budgets, measured in Debian's headless Chromium on SwiftShader (software
// WebGL2) against the web service serving build-web/site:
//   the whole download, gzipped, at most 4 MiB;
//   the first drawn frame at most 3 s after navigation (cold cache);
//   the menus at 60 frames a second and the fight at 960x540 at least 45;
//   the wasm heap at most 128 MiB.
// Beside each frame rate it reports the processor time Chromium's renderer and GPU processes spent
// per drawn frame (from /proc), the figure that tells how hard software drawing works the machine.
// RB_WEB_SITE serves another build's site (an A/B comparison against the same bench); RB_BENCH_SECONDS
// sets the length of each sample (8 s); RB_BENCH_RUNG holds the fight on that rung of the quality
// ladder (0: full quality; a build without a ladder always draws everything).
// Usage (after scripts/build and scripts/web): node bench/web/budgets.mjs   (exit status 1 if a
// budget is missed). The tests' node modules are used: tests/web/run installs them.
import { launchBrowser, sleep, startService, walkToTheFight } from '../../tests/web/harness.mjs';
import { startCpuMeasure } from './processCpu.mjs';

const MiB = 1024 * 1024;
const kViewport = { width: 960, height: 540, deviceScaleFactor: 1 };
const kSampleSeconds = Number(process.env.RB_BENCH_SECONDS || 8);
const kHeldRung = process.env.RB_BENCH_RUNG === undefined || process.env.RB_BENCH_RUNG === ''
  ? null : Number(process.env.RB_BENCH_RUNG);

// Drawn frames per second over a while, from the game's own frame count, with the processor time of
// the renderer and GPU processes per drawn frame. Also reports the game's own work per drawn frame
// (steps and render calls, in the page's thread), the scale the 3D scene was drawn at (it shrinks
// while frames run late) and the quality level it was drawn with (it steps down first).
async function framesPerSecond(page, seconds, what) {
  const at = () => page.evaluate(() => {
    const s = window.rallybrawl.stats();
    return { frames: s.drawnFrames, work: s.workMs, t: performance.now(), scale: s.sceneScale ?? 1,
      quality: s.quality ?? '-' };
  });
  const a = await at();
  const cpu = startCpuMeasure(page.browser());
  await sleep(seconds * 1000);
  const b = await at();
  const used = cpu.stop();
  const frames = b.frames - a.frames;
  const perFrame = (s) => ((s * 1000) / Math.max(frames, 1)).toFixed(1);
  const fps = (frames * 1000) / (b.t - a.t);
  console.log(`  ${what}: ${frames} frames, ${fps.toFixed(1)} fps, ${perFrame(used.total)} ms of CPU each ` +
    `(renderer ${perFrame(used.renderer)}, GPU ${perFrame(used.gpu)}), ` +
    `${((b.work - a.work) / Math.max(frames, 1)).toFixed(1)} ms of game work, ` +
    `the 3D scene at ${a.scale.toFixed(1)} to ${b.scale.toFixed(1)} of the canvas a side, quality ${a.quality} to ${b.quality}`);
  return { fps, cpuMs: (used.total * 1000) / Math.max(frames, 1) };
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
  // A seeded run: the computer's fighter does the same each time, so builds meet the same bout.
  await page.goto(`${service.url}/?seed=1`, { waitUntil: 'load' });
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
  if (kHeldRung !== null) await page.evaluate((r) => window.rallybrawl.holdQualityRung && window.rallybrawl.holdQualityRung(r), kHeldRung);
  // The bout under way: walk in and trade blows while the frames are counted.
  await page.keyboard.down('ArrowRight');
  const punching = (async () => {
    for (let i = 0; i < kSampleSeconds * 4; i++) {
      await page.keyboard.press('KeyA');
      await sleep(250);
    }
  })();
  const fight = await framesPerSecond(page, kSampleSeconds, 'fight');
  await punching;
  await page.keyboard.up('ArrowRight');
  const heapMiB = (await page.evaluate(() => window.rallybrawl.stats().heapBytes)) / MiB;

  figures.push(
    ['download (gzipped, on the wire)', downloadMiB, 'MiB', (v) => v <= 4],
    ['first frame after navigation', firstFrameMs / 1000, 's', (v) => v <= 3],
    ['main menu', fps.main.fps, 'fps', (v) => v >= 59],
    ['campaign map', fps.map.fps, 'fps', (v) => v >= 59],
    ['fight at 960x540', fight.fps, 'fps', (v) => v >= 45],
    ['fight: CPU per drawn frame', fight.cpuMs, 'ms', null],
    ['main menu: CPU per drawn frame', fps.main.cpuMs, 'ms', null],
    ['campaign map: CPU per drawn frame', fps.map.cpuMs, 'ms', null],
    ['wasm heap', heapMiB, 'MiB', (v) => v <= 128],
  );
  if (problems.length) console.log('page errors: ' + problems.join('; '));
} finally {
  await browser.close();
  service.stop();
}

let missed = 0;
for (const [name, value, unit, ok] of figures) {
  // Figures without a budget (null) are reported only.
  const pass = ok ? ok(value) : true;
  if (!pass) missed++;
  console.log(`${!ok ? '      ' : pass ? 'within' : 'MISSED'}  ${name.padEnd(36)} ${value.toFixed(2).padStart(8)} ${unit}`);
}
if (missed || figures.length === 0) process.exitCode = 1;
