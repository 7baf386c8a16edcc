// The game's service worker: keeps one version of the site (the page, the program, its packed
// assets, the icons and the manifest) in the browser's cache, so the game starts and plays with no
// network after one visit. web/pack-site.mjs fills in the version and the file list.
//
// The site is served from the cache first: a start never waits on a slow network. The browser
// looks for a new sw.js at each start; a new version is cached whole while the old one plays, then
// takes over, and the start after that runs it. The web service's own requests (results, standings,
// the live stream) are left to the network: the game keeps what it could not send.
'use strict';

const kVersion = '@version@';
const kFiles = @files@;
const kCache = 'rallybrawl-' + kVersion;
const kPrefix = 'rallybrawl-';
const kPage = 'index.html';

// The site's files by path from the worker's folder ('' and 'index.html' are the page).
const scope = new URL('./', self.location).pathname;
// A replay's page (r/ID) is the same page: it reads the replay's id from its address, and names
// its files from the site's root. Offline it says the replay cannot come, over the game.
const kReplayPages = scope + 'r/';
const isReplayPage = (path) => path.startsWith(kReplayPages) && path.length > kReplayPages.length &&
  !path.slice(kReplayPages.length).includes('/');
const sitePaths = new Set(kFiles.map((f) => scope + f));
sitePaths.add(scope);

self.addEventListener('install', (event) => {
  // All or nothing: a version missing a file is never installed. Through the browser's HTTP cache,
  // which holds what the page has just downloaded (the hashed files are immutable; the page and the
  // manifest are asked again), so a first visit does not fetch the game twice.
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // A page that is running has its program in memory: older versions can go, and the running
  // pages are this worker's from now on (it answers only the site's own files).
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(kPrefix) && k !== kCache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page's address may carry options (?seed=7): it is the same page.
  const isPage = request.mode === 'navigate' &&
    (url.pathname === scope || url.pathname === scope + kPage || isReplayPage(url.pathname));
  if (!isPage && !sitePaths.has(url.pathname)) return;
  const key = isPage ? scope + kPage : url.pathname;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(key)).then((hit) => hit || fetch(request)));
});
