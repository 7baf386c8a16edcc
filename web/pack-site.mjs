// Makes the site from the browser build: copies the program, its packed assets and the page into
// the site folder under content-hashed names (so that browsers may keep them for long), fills the
// names into index.html, and writes a gzip copy beside every file.
// Usage: node web/pack-site.mjs BUILD_DIR SITE_DIR
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const [buildDir, siteDir] = process.argv.slice(2);
if (!buildDir || !siteDir) {
  console.error('usage: node web/pack-site.mjs BUILD_DIR SITE_DIR');
  process.exit(2);
}
const pageDir = dirname(fileURLToPath(import.meta.url));

function hashedName(name, bytes) {
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const dot = name.indexOf('.');
  return `${name.slice(0, dot)}.${hash}${name.slice(dot)}`;
}

rmSync(siteDir, { recursive: true, force: true });
mkdirSync(siteDir, { recursive: true });
const written = [];
function write(name, bytes) {
  writeFileSync(join(siteDir, name), bytes);
  writeFileSync(join(siteDir, name + '.gz'), gzipSync(bytes, { level: 9 }));
  written.push(name);
}

const files = {};
for (const name of ['rallybrawl.js', 'rallybrawl.wasm', 'rallybrawl.data']) {
  const bytes = readFileSync(join(buildDir, name));
  files[name] = hashedName(name, bytes);
  write(files[name], bytes);
}
const page = {};
for (const name of ['page.js', 'watch.js', 'page.css']) {
  const bytes = readFileSync(join(pageDir, name));
  page[name] = hashedName(name, bytes);
  write(page[name], bytes);
}
const html = readFileSync(join(pageDir, 'index.html'), 'utf8')
  .replace('@files@', JSON.stringify(files))
  .replace('@page.js@', page['page.js'])
  .replace('@watch.js@', page['watch.js'])
  .replace('@page.css@', page['page.css']);
write('index.html', Buffer.from(html));

let total = 0;
let gzipped = 0;
for (const name of readdirSync(siteDir)) {
  const size = readFileSync(join(siteDir, name)).length;
  if (name.endsWith('.gz')) gzipped += size;
  else total += size;
}
console.log(`site: ${written.length} files in ${siteDir}, ${(total / 1048576).toFixed(2)} MiB, ` +
  `${(gzipped / 1048576).toFixed(2)} MiB gzipped`);
