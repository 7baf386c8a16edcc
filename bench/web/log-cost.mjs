// What the game's log costs a bout in the browser: the log lines written a second and the game's
// own work per drawn frame and per game step (its steps and render calls, in the page's thread; a
// slow frame runs several steps), over a stretch of a bout at 960x540 in Debian's headless
// Chromium on SwiftShader. The lines are counted on the page's console where the build prints them
// there, else as the game keeps them (stats().logLines).
// Usage (after scripts/build and scripts/web): node bench/web/log-cost.mjs; RB_WEB_SITE=DIR
// measures another build's site (an older one, to compare). RB_BENCH_SECONDS sets the stretch
// (default 8).
import { launchBrowser, sleep, startService, walkToTheFight } from '../../tests/web/harness.mjs';

const kViewport = { width: 960, height: 540, deviceScaleFactor: 1 };
const kSampleSeconds = Number(process.env.RB_BENCH_SECONDS || 8);

const service = await startService();
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  let consoleLines = 0;
  page.on('console', (m) => { if (m.type() === 'log') consoleLines++; });
  await page.setViewport(kViewport);
  await page.goto(service.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, { timeout: 60000 });
  await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y));
  const at = () => page.evaluate(() => {
    const s = window.rallybrawl.stats();
    return { frames: s.drawnFrames, steps: s.steps, work: s.workMs, kept: s.logLines || 0, t: performance.now() };
  });
  await page.keyboard.down('ArrowRight');
  const a = await at();
  const console0 = consoleLines;
  for (let i = 0; i < kSampleSeconds * 4; i++) {
    await page.keyboard.press('KeyA');
    await sleep(250);
  }
  const b = await at();
  await page.keyboard.up('ArrowRight');
  const seconds = (b.t - a.t) / 1000;
  const frames = Math.max(b.frames - a.frames, 1);
  const printed = consoleLines - console0;
  const lines = printed > 0 ? printed : b.kept - a.kept;
  console.log(`log lines: ${(lines / seconds).toFixed(1)} a second, ${printed > 0 ? 'on the console' : 'kept in memory'}`);
  const steps = Math.max(b.steps - a.steps, 1);
  console.log(`game work: ${((b.work - a.work) / frames).toFixed(2)} ms per drawn frame over ${frames} frames ` +
    `(${(frames / seconds).toFixed(1)} fps), ${((b.work - a.work) / steps).toFixed(2)} ms per game step`);
} finally {
  await browser.close();
  service.stop();
}
