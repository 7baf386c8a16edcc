// Processor time of Chromium's renderer and GPU processes, read from /proc: the page's own work
// (the game's wasm, its GL calls) and the drawing (SwiftShader's threads, the compositor), which
// together are what a drawn frame costs the machine in software.
import { readdirSync, readFileSync } from 'node:fs';

// Clock ticks a second of /proc/PID/stat's utime and stime (USER_HZ, 100 on Linux).
const kTicksPerSecond = 100;
const kKinds = ['renderer', 'gpu-process'];

function readStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The command name may hold spaces and brackets: the fields start after the last ')'.
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;  // gone
  }
}

function processType(pid) {
  try {
    // Children forked from the zygote rewrite their command line as one string with spaces.
    const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
    const type = args.find((a) => a.startsWith('--type='));
    return type ? type.slice('--type='.length) : null;
  } catch {
    return null;
  }
}

// The browser's descendants of the kinds measured, with their processor seconds so far.
function sample(browserPid) {
  const stats = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const s = readStat(name);
    if (s) stats.set(Number(name), s);
  }
  const descends = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 16; p = stats.get(p)?.ppid ?? 0, hops++)
      if (p === browserPid) return true;
    return false;
  };
  const seconds = { renderer: 0, 'gpu-process': 0 };
  for (const [pid, s] of stats) {
    if (pid === browserPid || !descends(pid)) continue;
    const type = processType(pid);
    if (kKinds.includes(type)) seconds[type] += s.ticks / kTicksPerSecond;
  }
  return seconds;
}

// Starts a measurement of the browser `browser` (puppeteer's); stop() gives the processor
// seconds each kind spent since, { renderer, gpu, total }.
export function startCpuMeasure(browser) {
  const pid = browser.process().pid;
  const before = sample(pid);
  return {
    stop() {
      const after = sample(pid);
      const renderer = after.renderer - before.renderer;
      const gpu = after['gpu-process'] - before['gpu-process'];
      return { renderer, gpu, total: renderer + gpu };
    },
  };
}
