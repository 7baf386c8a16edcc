// The quality ladder on the slowest phones: the fight with the page's processor throttled through
// the DevTools protocol until it draws a few frames a second. Let go of rung 0 there, the ladder
// steps down within ten drawn frames (three seconds at three a second) and reaches its lowest
// rung, and every rung it passes draws every piece (the whole crowd).
import {
  deadlineMs, fail, launchBrowser, openGame, runTests, startService, waitFor, walkToTheFight,
} from './harness.mjs';

const kDesktop = { width: 960, height: 540, deviceScaleFactor: 1 };
const kSlowFps = 5;            // "a few frames a second"
const kStepFrames = 10;        // drawn frames within which the first step down must come
const kBottomFrames = 40;      // and the lowest rung
const kLowestRung = { quality: 3, sceneScale: 0.5 };
const kRates = [30, 60, 120, 240, 480];  // CPU slow-down factors tried, until frames are slow enough

const stats = (page) => page.evaluate(() => window.rallybrawl.stats());

// Drawn frames a second over `frames` frames, timed by the page's clock.
async function framesPerSecond(page, frames) {
  const start = await page.evaluate(() => ({ f: window.rallybrawl.stats().drawnFrames, t: performance.now() }));
  await waitFor(page, (s) => window.rallybrawl.stats().drawnFrames >= s, 20000 + 2000 * frames, `${frames} drawn frames`,
    start.f + frames, 'raf');
  const end = await page.evaluate(() => ({ f: window.rallybrawl.stats().drawnFrames, t: performance.now() }));
  return ((end.f - start.f) * 1000) / Math.max(1, end.t - start.t);
}

async function slowestPhone() {
  const service = await startService();
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser, `${service.url}/?seed=1`, { viewport: kDesktop });
    await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y));
    await page.evaluate(() => window.rallybrawl.holdQualityRung(0));
    const cdp = await page.createCDPSession();
    let fps = Infinity;
    for (const rate of kRates) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      fps = await framesPerSecond(page, 4);
      if (fps <= kSlowFps) break;
    }
    if (fps > kSlowFps) fail(`the page would not slow down to ${kSlowFps} frames a second (${fps.toFixed(1)})`);
    // Let go: the frames choose the rung.
    const from = (await stats(page)).drawnFrames;
    await page.evaluate(() => window.rallybrawl.holdQualityRung(-1));
    const seen = [];
    let firstStep = null;
    let bottom = null;
    for (let frame = from; bottom === null && frame < from + kBottomFrames + 5;) {
      await waitFor(page, (f) => window.rallybrawl.stats().drawnFrames > f, deadlineMs(20000), 'a drawn frame', frame, 'raf');
      const s = await stats(page);
      frame = s.drawnFrames;
      seen.push([s.quality, s.sceneScale, s.triangles]);
      if (firstStep === null && (s.quality > 0 || s.sceneScale < 1)) firstStep = frame - from;
      if (s.quality === kLowestRung.quality && Math.abs(s.sceneScale - kLowestRung.sceneScale) < 1e-3) bottom = frame - from;
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    if (firstStep === null || firstStep > kStepFrames) fail(`at ${fps.toFixed(1)} fps the first step came after ${firstStep} frames`);
    if (bottom === null || bottom > kBottomFrames) fail(`the lowest rung came after ${bottom} frames: ${JSON.stringify(seen)}`);
    const drawn = seen.map(([, , t]) => t).filter((t) => t > 0);
    if (Math.min(...drawn) < Math.max(...drawn) * 0.9) fail(`a rung left pieces out: ${JSON.stringify(seen)}`);
    console.log(`     at ${fps.toFixed(1)} fps: the first step after ${firstStep} drawn frames, the lowest rung after ${bottom}`);
    if (page.problems.length) fail('page errors: ' + page.problems.join('; '));
  } finally {
    await browser.close();
    service.stop();
  }
}

await runTests([['ladder: at a few frames a second it steps down within ten frames, to its lowest rung', slowestPhone]]);
