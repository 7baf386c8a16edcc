import { launchBrowser, sleep, startService, walkToTheFight } from '../../tests/web/harness.mjs';
import { startCpuMeasure } from './processCpu.mjs';
import { execSync, spawn } from 'node:child_process';
function gpuPid(browser) {
  const out = execSync(`ps -eo pid,ppid,args`).toString().split('\n');
  const bp = browser.process().pid;
  for (const l of out) { const m = /^\s*(\d+)\s+(\d+)\s+(.*)$/.exec(l); if (m && m[3].includes('--type=gpu-process')) return Number(m[1]); }
  return null;
}
const configs = JSON.parse(process.argv[2]);
const secs = Number(process.env.S || 5);
const service = await startService();
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 1 });
  page.problems = [];
  page.on('pageerror', (e) => console.log('pageerror', e.message));
  page.on('console', (m) => console.log('console', m.text()));
  await page.goto(`${service.url}/?seed=1`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.rallybrawl && window.rallybrawl.firstFrameMs !== null, { timeout: 60000 });
  await walkToTheFight(page, (p) => page.mouse.click(p.x, p.y));
  await page.keyboard.down('KeyD');
  let stop = false;
  const punching = (async () => {})();
  for (const [rung, mask, label] of configs) {
    const again = await page.evaluate(() => { const b = window.rallybrawl.buttons().find((x) => x.name === 'FightAgainButton'); return b ? { x: b.x + b.width / 2, y: b.y + b.height / 2 } : null; });
    if (again) { console.log('(fight again)'); await page.mouse.click(again.x, again.y); await sleep(5000); }
    await page.evaluate((r, m) => { window.rallybrawl.holdQualityRung(r); if (Module._rb_debug_skip) Module._rb_debug_skip(m); }, rung, mask);
    await sleep(1500);
    const a = await page.evaluate(() => window.rallybrawl.stats().drawnFrames);
    const cpu = startCpuMeasure(browser);
    let perf = null;
    let stat = null, statOut = '';
    if (process.env.STAT) { stat = spawn('perf', ['stat', '-x', ',', '-e', 'instructions:u,cycles:u', '-p', String(gpuPid(browser)), '--', 'sleep', String(secs)]); stat.stderr.on('data', (d) => { statOut += d; }); }
    if (process.env.PERF && label.startsWith(process.env.PERF)) perf = spawn('perf', ['record', '-F', '499', '-g', '-o', `/tmp/perf-${label.replace(/ /g,'_')}.data`, '-p', String(gpuPid(browser)), '--', 'sleep', String(secs)], { stdio: 'ignore' });
    await sleep(secs * 1000);
    if (perf) await new Promise((r) => perf.on('exit', r));
    if (stat) { await new Promise((r) => stat.on('exit', r)); }
    const b = await page.evaluate(() => window.rallybrawl.stats().drawnFrames);
    const used = cpu.stop();
    const f = b - a;
    const ins = /^(\d+),,instructions/m.exec(statOut); const cyc = /^(\d+),,cycles/m.exec(statOut);
    const extra = ins ? ` ${(Number(ins[1]) / f / 1e6).toFixed(1)} M instr/frame ${cyc ? (Number(cyc[1]) / f / 1e6).toFixed(1) + ' Mcyc/frame' : ''}` : '';
    console.log(`${String(label).padEnd(24)}${extra} rung ${rung} mask ${mask}: ${(f / secs).toFixed(1)} fps, ${(used.total * 1000 / f).toFixed(1)} ms CPU/frame (renderer ${(used.renderer * 1000 / f).toFixed(1)}, gpu ${(used.gpu * 1000 / f).toFixed(1)})`);
  }
  stop = true; await punching;
} finally { await browser.close(); service.stop(); }
