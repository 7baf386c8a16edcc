// Watching a shared replay: the page's address names it (/r/ID, or ?replay=ID on the front page).
// The file comes from the web service beside the page and goes to the game (window.RALLYBRAWL_REPLAY,
// which page.js writes into the game's file system before it starts). When there is nothing to
// watch (no such replay, no network, a file the game refuses) the page says why over the game,
// which starts on its own road behind the card, and the card's button leads into it.
(function () {
  'use strict';
  const kFiles = 'webapps/games/rallybrawl/replays/';  // from the site's root (the page's <base>)
  const kId = /^[0-9A-Za-z]{16,64}$/;
  const kCheckMs = 250;  // how often the game is asked whether it refused the replay
  const $ = (id) => document.getElementById(id);

  // The id the address names; '' for an address that means a replay but names none, null for the
  // front page.
  function replayId() {
    const page = /^\/r\/([^/]*)$/.exec(window.location.pathname);
    const given = page ? page[1] : new URLSearchParams(window.location.search).get('replay');
    if (given === null) return null;
    return kId.test(given) ? given : '';
  }

  function showProblem(text, retry) {
    $('replay-problem-text').textContent = text;
    $('replay-retry').hidden = !retry;
    $('replay-problem').hidden = false;
  }

  class Missing extends Error {}

  async function fetchReplay(id) {
    let reply;
    try {
      reply = await fetch(kFiles + id, { credentials: 'same-origin' });
    } catch (e) {
      throw new Error(navigator.onLine ? 'The replay could not be downloaded: the web service did not answer.'
        : 'The replay could not be downloaded: this device is offline.');
    }
    if (reply.status === 404) {
      throw new Missing('This replay is not there: its link is mistyped, or the replay is older than the ' +
        'web service keeps them.');
    }
    if (!reply.ok) throw new Error(`The replay could not be downloaded: the web service answered ${reply.status}.`);
    return new Uint8Array(await reply.arrayBuffer());
  }

  // What the game thought of the file: refused ones are told on the card.
  function followTheGame() {
    const timer = setInterval(() => {
      const r = window.rallybrawl && window.rallybrawl.replay && window.rallybrawl.replay();
      if (!r) return;
      clearInterval(timer);
      if (r.problem) showProblem(r.problem, false);
    }, kCheckMs);
  }

  const id = replayId();
  if (id === null) return;
  $('replay-play').addEventListener('click', () => {
    $('replay-problem').hidden = true;
    const canvas = $('canvas');
    if (canvas) canvas.focus();
  });
  $('replay-retry').addEventListener('click', () => window.location.reload());
  if (id === '') {
    showProblem('This link names no replay: a replay\'s link ends in /r/ and the replay\'s id.', false);
    return;
  }
  const bytes = fetchReplay(id);
  bytes.catch((e) => showProblem(e.message, !(e instanceof Missing)));
  bytes.then(followTheGame, () => {});
  window.RALLYBRAWL_REPLAY = bytes;
})();
