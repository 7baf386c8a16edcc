// Two builds of the site side by side: runs budgets.mjs on each in turn, several pairs (the order
// swapped every pair, so a machine growing busier weighs on both alike), and reports the fight's
// frame rate and processor time per drawn frame of every run with the load average it met and what
// the fight was drawn at (the scene's scale and quality, where the first and last frames counted
// stood), then the medians and the second build's CPU figure as a fraction of the first's.
// Usage: node bench/web/compare.mjs SITE_A SITE_B [PAIRS]   (PAIRS 4; the service of this
// checkout's build/ serves both; RB_BENCH_SECONDS as for budgets.mjs)
import { spawnSync } from 'node:child_process';
import { loadavg } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [siteA, siteB, pairsArg] = process.argv.slice(2);
if (!siteA || !siteB) {
  console.error('usage: node bench/web/compare.mjs SITE_A SITE_B [PAIRS]');
  process.exit(2);
}
const pairs = Number(pairsArg || 4);
const budgets = join(dirname(fileURLToPath(import.meta.url)), 'budgets.mjs');

// The figure `name` from budgets.mjs's closing table, or NaN when the run did not reach it.
function figure(output, name) {
  const line = output.split('\n').find((l) => l.slice(8).startsWith(name));
  return line ? Number(line.slice(8 + 36).trim().split(/\s+/)[0]) : NaN;
}

function run(site) {
  const load = loadavg()[0];
  const r = spawnSync(process.execPath, [budgets], { env: { ...process.env, RB_WEB_SITE: resolve(site) },
    encoding: 'utf8' });
  const out = r.stdout + r.stderr;
  const drawn = /fight: .*the 3D scene at ([\d.]+) to ([\d.]+) of the canvas a side, quality (\S+) to (\S+)/.exec(out);
  const result = { load, fps: figure(out, 'fight at 960x540'), cpuMs: figure(out, 'fight: CPU per drawn frame'),
    drawn: drawn ? `scene ${drawn[1]} to ${drawn[2]} a side, quality ${drawn[3]} to ${drawn[4]}` : '' };
  if (Number.isNaN(result.cpuMs)) console.log(out);
  return result;
}

const median = (values) => {
  const v = values.filter((x) => !Number.isNaN(x)).sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const runs = { A: [], B: [] };
const sites = { A: siteA, B: siteB };
for (let p = 0; p < pairs; p++) {
  for (const which of p % 2 ? ['B', 'A'] : ['A', 'B']) {
    const r = run(sites[which]);
    runs[which].push(r);
    console.log(`pair ${p + 1} ${which}: fight ${r.fps.toFixed(1)} fps, ${r.cpuMs.toFixed(1)} ms of CPU a drawn frame ` +
      `(load average ${r.load.toFixed(1)}; ${r.drawn})`);
  }
}
const summary = {};
for (const which of ['A', 'B']) {
  summary[which] = { fps: median(runs[which].map((r) => r.fps)), cpuMs: median(runs[which].map((r) => r.cpuMs)) };
  console.log(`${which} ${sites[which]}: median fight ${summary[which].fps.toFixed(1)} fps, ` +
    `${summary[which].cpuMs.toFixed(1)} ms of CPU a drawn frame`);
}
console.log(`B's CPU a drawn frame in the fight: ${((100 * summary.B.cpuMs) / summary.A.cpuMs).toFixed(0)}% of A's`);
