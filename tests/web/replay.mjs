// The cross-build test: bouts fought by scripted input on the desktop build, written as replays,
// play in headless Chromium step for step as they play natively: the browser's trace() and the
// desktop's --trace agree on every line, and the browser finds the replay's final state. With the
// shared math switched off (RB_SHARED_MATH=OFF in both builds) the traces part within the bout's
// first seconds and this test fails.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { fail, launchBrowser, openGame, repo, runTests, startService, waitFor } from './harness.mjs';

const game = process.env.RB_GAME_BINARY || join(repo, 'build', 'rallybrawl');
const script = join(repo, 'tests', 'fixtures', 'replay-bout.script');

// Two bouts of the same input: other fighters, states, difficulties and seeds make other bouts.
const bouts = [
  { p1: 'osgood', p2: 'marisol', state: 'ohio', difficulty: 'classic', seed: 5 },
  { p1: 'vorhaus', p2: 'dunmere', state: 'texas', difficulty: 'champion', seed: 77 },
];

function native(args) {
  return execFileSync(game, ['--headless', '--server', 'http://127.0.0.1:9', ...args], { encoding: 'utf8' });
}

// The bout fought natively as a replay, and its trace watched natively.
function fightNatively(bout, dir) {
  const file = join(dir, 'bout.rbr');
  native(['--data-dir', join(dir, 'fought'), '--scene', 'fightScene', '--p1', bout.p1, '--p2', bout.p2,
    '--state', bout.state, '--difficulty', bout.difficulty, '--seed', String(bout.seed), '--script', script,
    '--replay-out', file]);
  native(['--data-dir', join(dir, 'watched'), '--replay', file, '--trace', join(dir, 'native.trace')]);
  return { bytes: readFileSync(file), trace: readFileSync(join(dir, 'native.trace'), 'utf8').trim().split('\n') };
}

async function watchInBrowser(browser, url, bytes, steps) {
  const page = await openGame(browser, url, {
    beforeLoad: (p) => p.evaluateOnNewDocument((b64) => {
      window.RALLYBRAWL_REPLAY = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    }, bytes.toString('base64')),
  });
  // The browser plays at real time: the bout's game time, and room for a slow machine.
  await waitFor(page, () => { const r = window.rallybrawl.replay(); return r && (r.verdict !== null || r.problem); },
    60000 + Math.ceil(steps / 60) * 3000, 'the replay to reach its last step');
  const result = await page.evaluate(() => ({ replay: window.rallybrawl.replay(), trace: window.rallybrawl.trace() }));
  await page.close();
  return result;
}

function firstDifference(nativeLines, browserLines) {
  for (let i = 0; i < nativeLines.length; i++)
    if (browserLines[i] !== nativeLines[i]) return `line ${i + 1}: desktop "${nativeLines[i]}", browser "${browserLines[i]}"`;
  return null;
}

async function browserPlaysTheDesktopsBoutsStepForStep() {
  const service = await startService();
  const browser = await launchBrowser();
  const dir = mkdtempSync(join(tmpdir(), 'rb-replay-web-'));
  try {
    for (const [i, bout] of bouts.entries()) {
      const boutDir = join(dir, String(i));
      const fought = fightNatively(bout, boutDir);
      const watched = await watchInBrowser(browser, service.url, fought.bytes, fought.trace.length);
      const name = `${bout.p1} against ${bout.p2} for ${bout.state}`;
      if (watched.replay.problem) fail(`${name}: the browser refused the replay: ${watched.replay.problem}`);
      const diff = firstDifference(fought.trace, watched.trace);
      if (diff) fail(`${name}: the browser's bout parts from the desktop's at ${diff}`);
      if (watched.replay.verdict !== true) fail(`${name}: the browser's bout did not end in the replay's state`);
    }
  } finally {
    await browser.close();
    service.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}

await runTests([
  ['the browser plays the desktop\'s bouts step for step', browserPlaysTheDesktopsBoutsStepForStep],
]);
