// Makes the site from the browser build: copies the program, its packed assets, the page and its
// icons into the site folder under content-hashed names (so that browsers may keep them for long),
// fills the names into index.html and the web app manifest, writes the service worker with the
// site's version and file list, and writes a gzip copy beside every file. The page, the manifest
// and the worker keep their names: they are what a browser asks for again.
// Usage: node web/pack-site.mjs BUILD_DIR SITE_DIR
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const [buildDir, siteDir] = process.argv.slice(2);
if (!buildDir || !siteDir) {
  console.error('usage: node web/pack-site.mjs BUILD_DIR SITE_DIR');
  process.exit(2);
}
const pageDir = dirname(fileURLToPath(import.meta.url));
const kCompressed = /\.(js|wasm|data|css|html|webmanifest)$/;  // PNGs are compressed already

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
function hashedName(name, bytes) {
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${sha(bytes).slice(0, 12)}${name.slice(dot)}`;
}

rmSync(siteDir, { recursive: true, force: true });
mkdirSync(siteDir, { recursive: true });
const written = [];
function write(name, bytes) {
  writeFileSync(join(siteDir, name), bytes);
  if (kCompressed.test(name)) writeFileSync(join(siteDir, name + '.gz'), gzipSync(bytes, { level: 9 }));
  written.push(name);
}
// Copies `from` under its hashed name; returns that name.
function writeHashed(name, from) {
  const bytes = readFileSync(from);
  const hashed = hashedName(name, bytes);
  write(hashed, bytes);
  return { hashed, bytes: bytes.length };
}

// The program's three files, with their sizes: the page counts its download against them.
const files = {};
const sizes = {};
for (const name of ['rallybrawl.js', 'rallybrawl.wasm', 'rallybrawl.data']) {
  const { hashed, bytes } = writeHashed(name, join(buildDir, name));
  files[name] = hashed;
  sizes[name] = bytes;
}
const page = {};
for (const name of ['page.js', 'watch.js', 'page.css']) page[name] = writeHashed(name, join(pageDir, name)).hashed;
const icons = {};
for (const name of readdirSync(join(pageDir, 'icons')).filter((n) => n.endsWith('.png')).sort())
  icons[name] = writeHashed(name, join(pageDir, 'icons', name)).hashed;

const fill = (text, names) => Object.entries(names).reduce((t, [name, hashed]) => t.replaceAll(`@${name}@`, hashed), text);
const manifest = fill(readFileSync(join(pageDir, 'manifest.webmanifest'), 'utf8'), icons);
JSON.parse(manifest);  // a broken template fails the build, not the install
write('manifest.webmanifest', Buffer.from(manifest));
const html = fill(readFileSync(join(pageDir, 'index.html'), 'utf8'), { ...page, ...icons })
  .replace('@files@', JSON.stringify(files))
  .replace('@sizes@', JSON.stringify(sizes));
write('index.html', Buffer.from(html));

// The worker caches everything above; its version is the site's content and its own, so any change
// to any file makes a new worker that the browser installs.
const cached = [...written].sort();
const template = readFileSync(join(pageDir, 'sw.js'), 'utf8');
const version = sha(cached.map((n) => n + ':' + sha(readFileSync(join(siteDir, n)))).join('\n') + sha(template)).slice(0, 16);
const worker = template
  .replace('@version@', version)
  .replace('@files@', JSON.stringify(cached));
write('sw.js', Buffer.from(worker));

let total = 0;
let gzipped = 0;
for (const name of readdirSync(siteDir)) {
  const size = readFileSync(join(siteDir, name)).length;
  if (name.endsWith('.gz')) gzipped += size;
  else total += size;
}
console.log(`site: ${written.length} files in ${siteDir} (version ${version}), ${(total / 1048576).toFixed(2)} MiB, ` +
  `${(gzipped / 1048576).toFixed(2)} MiB gzipped`);
