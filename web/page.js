// The page around the game: checks for WebGL2, downloads the game with its progress shown (and any
// failure told, with a Retry), mounts IndexedDB as the game's data folder and writes it back when
// the game saves or the page is hidden, offers full screen, registers the service worker that keeps
// the site for offline starts, and exposes window.rallybrawl for tests and tools (read-only views
// of the game).
(function () {
  'use strict';
  const files = window.RALLYBRAWL_FILES || {};
  const sizes = window.RALLYBRAWL_SIZES || {};
  const $ = (id) => document.getElementById(id);
  const kDataDir = '/data';

  // `retry`: a function that goes on from where the start stopped (a Retry button shows).
  function showProblem(text, retry) {
    $('loading').hidden = true;
    $('problem-text').textContent = text;
    $('problem').hidden = false;
    $('retry').hidden = !retry;
    $('retry').onclick = retry ? () => {
      $('problem').hidden = true;
      $('loading').hidden = false;
      retry();
    } : null;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    showProblem('This browser cannot draw WebGL2, which the game needs. Open the page in a current ' +
      'browser with hardware acceleration turned on.');
    return;
  }

  // Page address options the game takes (?seed=7&mute): a repeatable run, a silent one. Each
  // returns the program's arguments for a value, or a reason it is refused; a refused value is
  // left out with a warning, and the game starts without it.
  const kMaxSeed = 4294967295;  // the seed is 32 bits
  const kQueryOptions = {
    seed: (v) => (/^[0-9]{1,10}$/.test(v) && Number(v) <= kMaxSeed ? ['--seed', v]
      : `not a whole number from 0 to ${kMaxSeed}`),
    mute: (v) => (/^(|1|true|yes|on)$/i.test(v) ? ['--mute'] : /^(0|false|no|off)$/i.test(v) ? []
      : 'takes no value (or 1 / 0)'),
  };
  function argumentsFromQuery() {
    const args = [];
    const query = new URLSearchParams(window.location.search);
    for (const [name, parse] of Object.entries(kQueryOptions)) {
      if (!query.has(name)) continue;
      const value = query.get(name);
      const taken = parse(value);
      if (typeof taken === 'string') console.warn(`rallybrawl: ignored ?${name}=${value}: ${taken}`);
      else args.push(...taken);
    }
    return args;
  }

  // The game's answer of the exported function `name`, parsed; rectangles in it move from the
  // canvas's top-left to the page's.
  function ask(name, { placed = true, none = [] } = {}) {
    if (!Module[name]) return none;
    const answer = JSON.parse(Module.UTF8ToString(Module[name]()));
    if (!placed) return answer;
    const box = Module.canvas.getBoundingClientRect();
    return answer.map((r) => Object.assign(r, { x: r.x + box.left, y: r.y + box.top }));
  }

  const rallybrawl = {
    firstFrameMs: null,  // ms after navigation when the game drew its first frame
    dataWrites: 0,       // finished writes of the data folder to IndexedDB
    // The shown, active controls: [{name, kind, x, y, width, height, drawn, card}] in CSS pixels from
    // the page's top-left: the touch target, the rectangle drawn ({x, y, width, height}) and the
    // card it lies on (or null); kind is "button", "hold" or "stick".
    buttons: () => ask('_rb_buttons_json').map((b) => {
      const box = Module.canvas.getBoundingClientRect();
      if (b.drawn) Object.assign(b.drawn, { x: b.drawn.x + box.left, y: b.drawn.y + box.top });
      return b;
    }),
    // The texts drawn now: [{name, text, x, y, width, height}], rectangles as buttons() gives them.
    texts: () => ask('_rb_texts_json'),
    // The cards shown now (dialogs, the result): [{name, x, y, width, height}].
    cards: () => ask('_rb_cards_json'),
    // What is drawn over the whole interface and takes every tap on it: [{name, x, y, width,
    // height}], name "Banner" or "Interstitial".
    overlays: () => ask('_rb_overlays_json'),
    // The game's last log lines, oldest first (the console does not get them).
    log: () => ask('_rb_log_json', { placed: false }),
    // {drawnFrames, steps, workMs, scene, sceneScale, quality, triangles, camera, logLines, heapBytes};
    // triangles: drawn in the last frame (view, interface, particles; 0 when a still view was shown
    // again); camera: the scene's main camera, {x, y, z} where it stands and {fx, fy, fz} where it
    // looks, or null; logLines: the game's log lines since the page opened.
    stats() {
      const s = ask('_rb_stats_json', { placed: false, none: null });
      if (!s) return null;
      s.heapBytes = Module.HEAP8 ? Module.HEAP8.length : 0;
      return s;
    },
    // For screenshots and measurements: the renderer stays on this rung of its quality ladder
    // (0 the best); a negative rung lets late frames choose again.
    holdQualityRung(rung) {
      if (Module._rb_hold_quality_rung) Module._rb_hold_quality_rung(rung);
    },
    // The trace of the scene being played or watched: one "STEP HASH" line a game step, the hash
    // of the whole simulation after it in 16 hex digits (as --trace writes it on the desktop).
    trace: () => ask('_rb_trace_json', { placed: false }),
    // {watching, boutSteps, verdict, problem}: whether a replay is watched, the bout's steps so
    // far, null until its last step ran and then whether it played as it was fought, and why the
    // replay handed over could not be watched ("" when it could).
    replay: () => ask('_rb_replay_json', { placed: false, none: null }),
  };
  window.rallybrawl = rallybrawl;

  let writing = false;
  let writeAgain = false;
  function writeData() {
    if (!Module.FS) return;
    if (writing) {
      writeAgain = true;
      return;
    }
    writing = true;
    Module.FS.syncfs(false, (err) => {
      writing = false;
      if (err) console.warn('rallybrawl: cannot keep the progress in IndexedDB: ' + err);
      else rallybrawl.dataWrites++;
      if (writeAgain) {
        writeAgain = false;
        writeData();
      }
    });
  }

  // A replay to watch instead of the game's road: window.RALLYBRAWL_REPLAY, set before this
  // script runs, holds its bytes (an ArrayBuffer or Uint8Array, or a promise of one). They are
  // written into the game's file system before the game starts, which then plays them.
  const kReplayFile = '/replay.rbr';
  function handOverReplay() {
    const given = window.RALLYBRAWL_REPLAY;
    if (!given) return;
    Module.addRunDependency('rallybrawl-replay');
    Promise.resolve(given).then((bytes) => {
      Module.FS.writeFile(kReplayFile, new Uint8Array(bytes));
      Module.arguments.push('--replay', kReplayFile);
    }).catch((err) => {
      console.warn('rallybrawl: no replay to watch: ' + err);
    }).finally(() => Module.removeRunDependency('rallybrawl-replay'));
  }

  function mountData() {
    const FS = Module.FS;
    FS.mkdir(kDataDir);
    FS.mount(FS.filesystems.IDBFS, {}, kDataDir);
    Module.addRunDependency('rallybrawl-data');
    FS.syncfs(true, (err) => {
      if (err) console.warn('rallybrawl: no saved progress from IndexedDB: ' + err);
      Module.removeRunDependency('rallybrawl-data');
    });
  }

  // The drawing buffer's pixels per CSS pixel: the device's, but at most 2 (a phone of ratio 3
  // would draw 2.25 times the pixels for a sharpness few eyes see at arm's length) and at most
  // kMaxCanvasPixels in all, though never fewer than one a CSS pixel.
  const kMaxPixelRatio = 2;
  const kMaxCanvasPixels = 2560 * 1440;
  function pixelRatio() {
    const device = window.devicePixelRatio || 1;
    const box = $('canvas').getBoundingClientRect();
    const byArea = Math.sqrt(kMaxCanvasPixels / Math.max(1, box.width * box.height));
    return Math.min(device, Math.max(1, Math.min(kMaxPixelRatio, byArea)));
  }

  // A touch screen held upright: the turn card covers the game (page.css), which pauses a bout.
  const upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  // A finger is the main pointer (the game leaves out what needs a keyboard until a key is pressed).
  const coarse = window.matchMedia('(pointer: coarse)');

  // The safe area's insets (env(safe-area-inset-*): rounded corners, notches, system bars) as
  // fractions of the page's size, [left, right, top, bottom], read from a probe (page.css).
  // Read again every kSafeAreaFrames frames and after every resize: a browser may change the
  // insets without resizing the page (a system bar shown or hidden).
  const kSafeAreaFrames = 15;
  let safeInsets = null;
  let safeInsetsAge = 0;
  function readSafeInsets() {
    const style = getComputedStyle($('safe-area'));
    const px = ['paddingLeft', 'paddingRight', 'paddingTop', 'paddingBottom'].map((k) => parseFloat(style[k]) || 0);
    const w = Math.max(1, window.innerWidth);
    const h = Math.max(1, window.innerHeight);
    safeInsets = [px[0] / w, px[1] / w, px[2] / h, px[3] / h];
  }
  window.addEventListener('resize', () => { safeInsets = null; });

  // The full-screen button sits by the right edge inside the safe area (page.css) and steps aside
  // whenever a control of the game, its touch target or a card would be under it or within
  // kControlGap of it (the interstitial's close button shares that corner; the result stands there).
  const kFullscreenCheckFrames = 4;  // displayed frames between checks
  const kControlGap = 8;  // CSS pixels between controls
  function placeFullscreenButton() {
    const button = $('fullscreen');
    if (!document.fullscreenEnabled || document.fullscreenElement) {
      button.hidden = true;
      return;
    }
    button.hidden = false;
    const r = button.getBoundingClientRect();
    const near = (b) => b.x < r.right + kControlGap && b.x + b.width > r.left - kControlGap &&
      b.y < r.bottom + kControlGap && b.y + b.height > r.top - kControlGap;
    const covered = r.width > 0 && (rallybrawl.buttons().some(near) || rallybrawl.cards().some(near) ||
      rallybrawl.overlays().some(near));
    button.style.visibility = covered ? 'hidden' : 'visible';
  }

  function firstFrame() {
    rallybrawl.firstFrameMs = performance.now();
    $('loading').hidden = true;
    Module.canvas.focus();
    let frames = 0;
    const check = () => {
      if (++frames % kFullscreenCheckFrames === 0) placeFullscreenButton();
      requestAnimationFrame(check);
    };
    placeFullscreenButton();
    requestAnimationFrame(check);
    keepForOffline();
  }

  // The service worker (sw.js) keeps this version of the site for starts without a network. It is
  // registered once the game runs, so its copy never slows the first download.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('rallybrawl: no offline copy: ' + e.message));
  }

  window.Module = {
    canvas: $('canvas'),
    arguments: argumentsFromQuery(),
    locateFile: (path) => files[path] || path,
    preRun: [mountData, handOverReplay],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => showProblem('The game stopped: ' + what),
    // The program ends only when it cannot start (it prints why to the console).
    quit: (status, toThrow) => {
      if (status) showProblem(`The game could not start (status ${status}).`);
      throw toThrow;
    },
    rbSyncData: writeData,
    rbUpright: () => upright.matches,
    rbTouchFirst: () => coarse.matches,
    rbSafeInsets: () => {
      if (!safeInsets || ++safeInsetsAge >= kSafeAreaFrames) {
        readSafeInsets();
        safeInsetsAge = 0;
      }
      return safeInsets;
    },
    rbFirstFrame: firstFrame,
    rbPixelRatio: pixelRatio,
  };

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') writeData();
  });
  window.addEventListener('pagehide', writeData);

  $('fullscreen').addEventListener('click', () => {
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    }).catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    placeFullscreenButton();
    Module.canvas.focus();
  });
  // A pinch or a double tap must not zoom the page (iOS ignores user-scalable=no).
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());

  // The downloads: the program (js), its code (wasm) and its packed assets (data), all at once.
  // One that fails, or brings nothing for kStallMs, shows the error card with its reason; Retry
  // goes on with those not yet whole. The bar counts bytes against the sizes the site was packed
  // with (a gzipped transfer's length says nothing of the bytes it brings).
  const kStallMs = 15000;
  const kProgram = ['rallybrawl.js', 'rallybrawl.wasm', 'rallybrawl.data'];
  const downloaded = {};
  const received = {};

  function showBytes() {
    let got = 0;
    let all = 0;
    for (const name of kProgram) {
      all += sizes[name] || 0;
      got += Math.min(received[name] || 0, sizes[name] || 0);
    }
    if (all > 0) $('loading-bar').style.width = Math.round((100 * got) / all) + '%';
  }

  class DownloadError extends Error {}

  async function download(name) {
    const url = files[name] || name;
    const abort = new AbortController();
    let stalled = false;
    let timer = 0;
    const waitForBytes = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        stalled = true;
        abort.abort();
      }, kStallMs);
    };
    received[name] = 0;
    waitForBytes();
    try {
      const response = await fetch(url, { signal: abort.signal, credentials: 'same-origin' });
      if (!response.ok) throw new DownloadError(`${name}: the server answered ${response.status} ${response.statusText}`.trim());
      const reader = response.body.getReader();
      const chunks = [];
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received[name] += value.length;
        showBytes();
        waitForBytes();
      }
      const bytes = new Uint8Array(received[name]);
      let at = 0;
      for (const c of chunks) {
        bytes.set(c, at);
        at += c.length;
      }
      return bytes;
    } catch (e) {
      if (e instanceof DownloadError) throw e;
      throw new DownloadError(stalled ? `${name}: nothing arrived for ${kStallMs / 1000} s`
        : `${name}: the connection failed (${navigator.onLine ? 'no answer' : 'offline'})`);
    } finally {
      clearTimeout(timer);
    }
  }

  // Downloads what is missing; the program starts once all three are here.
  async function startGame() {
    const missing = kProgram.filter((name) => !downloaded[name]);
    const results = await Promise.allSettled(missing.map(async (name) => {
      downloaded[name] = await download(name);
    }));
    const failed = results.filter((r) => r.status === 'rejected').map((r) => r.reason.message);
    if (failed.length) {
      showProblem('The game could not be downloaded: ' + failed.join('; ') + '. Check the connection and retry.', startGame);
      return;
    }
    Module.wasmBinary = downloaded['rallybrawl.wasm'].buffer;
    const data = downloaded['rallybrawl.data'].buffer;
    Module.getPreloadedPackage = () => data;
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([downloaded['rallybrawl.js']], { type: 'text/javascript' }));
    script.onerror = () => showProblem('The game could not be started. Reload the page.');
    document.body.appendChild(script);
  }
  startGame();
})();
