// The page around the game: checks for WebGL2, shows loading progress, mounts IndexedDB as the
// game's data folder and writes it back when the game saves or the page is hidden, offers full
// screen, and exposes window.rallybrawl for tests and tools (read-only views of the game).
(function () {
  'use strict';
  const files = window.RALLYBRAWL_FILES || {};
  const $ = (id) => document.getElementById(id);
  const kDataDir = '/data';
  // Page address options the game takes (?seed=7&mute): a repeatable run, a silent one.
  const kQueryOptions = { seed: true, mute: false };

  function showProblem(text) {
    $('loading').hidden = true;
    $('problem-text').textContent = text;
    $('problem').hidden = false;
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

  function argumentsFromQuery() {
    const args = [];
    const query = new URLSearchParams(window.location.search);
    for (const [name, takesValue] of Object.entries(kQueryOptions)) {
      if (!query.has(name)) continue;
      const value = query.get(name);
      if (takesValue && !/^[0-9]{1,10}$/.test(value)) continue;
      args.push('--' + name);
      if (takesValue) args.push(value);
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
    // The shown, active controls: [{name, kind, x, y, width, height}] in CSS pixels from the page's
    // top-left; kind is "button", "hold" or "stick".
    buttons: () => ask('_rb_buttons_json'),
    // The texts drawn now: [{name, text, x, y, width, height}], rectangles as buttons() gives them.
    texts: () => ask('_rb_texts_json'),
    // What is drawn over the whole interface and takes every tap on it: [{name, x, y, width,
    // height}], name "Banner" or "Interstitial".
    overlays: () => ask('_rb_overlays_json'),
    // The game's last log lines, oldest first (the console does not get them).
    log: () => ask('_rb_log_json', { placed: false }),
    // {drawnFrames, steps, workMs, scene, sceneScale, quality, camera, logLines, heapBytes}; camera: the
    // scene's main camera, {x, y, z} where it stands and {fx, fy, fz} where it looks, or null;
    // logLines: the game's log lines since the page opened.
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

  function showProgress(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) $('loading-bar').style.width = Math.round((100 * Number(m[1])) / Number(m[2])) + '%';
  }

  // The full-screen button sits in a corner and steps aside whenever a control of the game is
  // shown under it (the interstitial's close button shares that corner).
  const kFullscreenCheckMs = 250;
  function placeFullscreenButton() {
    const button = $('fullscreen');
    if (!document.fullscreenEnabled || document.fullscreenElement) {
      button.hidden = true;
      return;
    }
    const r = button.getBoundingClientRect();
    const covered = button.hidden === false && r.width > 0
      ? rallybrawl.buttons().some((b) => b.x < r.right && b.x + b.width > r.left && b.y < r.bottom && b.y + b.height > r.top)
      : false;
    button.hidden = false;
    button.style.visibility = covered ? 'hidden' : 'visible';
  }

  function firstFrame() {
    rallybrawl.firstFrameMs = performance.now();
    $('loading').hidden = true;
    Module.canvas.focus();
    placeFullscreenButton();
    setInterval(placeFullscreenButton, kFullscreenCheckMs);
  }

  window.Module = {
    canvas: $('canvas'),
    arguments: argumentsFromQuery(),
    locateFile: (path) => files[path] || path,
    preRun: [mountData, handOverReplay],
    setStatus: showProgress,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => showProblem('The game stopped: ' + what),
    rbSyncData: writeData,
    rbUpright: () => upright.matches,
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

  const script = document.createElement('script');
  script.src = files['rallybrawl.js'] || 'rallybrawl.js';
  script.onerror = () => showProblem('The game could not be downloaded. Check the connection and reload.');
  document.body.appendChild(script);
})();
