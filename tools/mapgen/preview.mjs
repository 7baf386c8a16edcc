// Renders the campaign map (assets/map/usmap.json) as seen from straight above, to a PNG: each
// state in one of a few alternating colours (neighbours differ), the outline band darker, the sea
// blue, the world rectangle of the zoom as a white frame, and every label position as a cross with
// the state's postal code. Pure Node: a small triangle rasteriser with a depth test and zlib.
//
// Usage: node tools/mapgen/preview.mjs [map.json] [out.png] [--window=xMin,zMin,xMax,zMax] [--scale=px]
// (--window shows only that part of the world, for a close look; --scale is pixels per world unit)
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { parseArgs as parseArgsStrict } from 'node:util';

const HERE = dirname(fileURLToPath(import.meta.url));
const REPO = join(HERE, '..', '..');
const RECT = { xMin: -4.5, xMax: 5.5, zMin: -3.0, zMax: 3.5 };
const BORDER = 0.25;                 // world units shown around the rectangle
const DEFAULT_WINDOW = { xMin: RECT.xMin - BORDER, zMin: RECT.zMin - BORDER, xMax: RECT.xMax + BORDER, zMax: RECT.zMax + BORDER };
const DEFAULT_PIXELS_PER_UNIT = 120;
const PALETTE = [[0.95, 0.55, 0.45], [0.55, 0.8, 0.5], [0.95, 0.85, 0.45], [0.6, 0.65, 0.95],
    [0.85, 0.6, 0.9], [0.5, 0.85, 0.85]];
const BACKGROUND = [0.1, 0.1, 0.1];

// A 3 x 5 pixel font for the postal codes.
const FONT = {
    A: ['010', '101', '111', '101', '101'], C: ['011', '100', '100', '100', '011'], D: ['110', '101', '101', '101', '110'],
    E: ['111', '100', '110', '100', '111'], F: ['111', '100', '110', '100', '100'], G: ['011', '100', '101', '101', '011'],
    H: ['101', '101', '111', '101', '101'], I: ['111', '010', '010', '010', '111'], J: ['001', '001', '001', '101', '010'],
    K: ['101', '110', '100', '110', '101'], L: ['100', '100', '100', '100', '111'], M: ['10001', '11011', '10101', '10001', '10001'],
    N: ['1001', '1101', '1011', '1001', '1001'], O: ['010', '101', '101', '101', '010'], P: ['110', '101', '110', '100', '100'],
    R: ['110', '101', '110', '101', '101'], S: ['011', '100', '010', '001', '110'], T: ['111', '010', '010', '010', '010'],
    U: ['101', '101', '101', '101', '111'], V: ['101', '101', '101', '101', '010'], W: ['10001', '10001', '10101', '11011', '10001'],
    X: ['101', '101', '010', '101', '101'], Y: ['101', '101', '010', '010', '010'], Z: ['111', '001', '010', '100', '111'],
};

class Canvas {
    constructor(window, pixelsPerUnit) {
        this.window = window; this.ppu = pixelsPerUnit;
        const width = Math.round((window.xMax - window.xMin) * pixelsPerUnit);
        const height = Math.round((window.zMax - window.zMin) * pixelsPerUnit);
        this.width = width; this.height = height;
        this.rgb = new Float32Array(width * height * 3);
        this.depth = new Float32Array(width * height).fill(-Infinity);
        for (let i = 0; i < width * height; i++) this.rgb.set(BACKGROUND, i * 3);
    }
    toPixel(x, z) {
        return [(x - this.window.xMin) * this.ppu, (this.window.zMax - z) * this.ppu];
    }
    plot(px, py, color) {
        if (px < 0 || py < 0 || px >= this.width || py >= this.height) return;
        this.rgb.set(color, (py * this.width + px) * 3);
    }
    // Fills the top-down footprint of a triangle (pixel centres inside), keeping the highest y.
    triangle(a, b, c, y, color) {
        const [p, q, r] = [a, b, c].map(([x, z]) => this.toPixel(x, z));
        const area = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        if (area === 0) return;
        const x0 = Math.max(0, Math.floor(Math.min(p[0], q[0], r[0])));
        const x1 = Math.min(this.width - 1, Math.ceil(Math.max(p[0], q[0], r[0])));
        const y0 = Math.max(0, Math.floor(Math.min(p[1], q[1], r[1])));
        const y1 = Math.min(this.height - 1, Math.ceil(Math.max(p[1], q[1], r[1])));
        const edge = (s, t, x, yy) => ((t[0] - s[0]) * (yy - s[1]) - (t[1] - s[1]) * (x - s[0])) * Math.sign(area);
        for (let py = y0; py <= y1; py++) for (let px = x0; px <= x1; px++) {
            const cx = px + 0.5, cy = py + 0.5;
            if (edge(p, q, cx, cy) < 0 || edge(q, r, cx, cy) < 0 || edge(r, p, cx, cy) < 0) continue;
            const i = py * this.width + px;
            if (y < this.depth[i]) continue;
            this.depth[i] = y;
            this.rgb.set(color, i * 3);
        }
    }
    text(label, px, py, color, size) {
        let x = px;
        for (const ch of label) {
            const g = FONT[ch];
            if (!g) { x += 4 * size; continue; }
            g.forEach((row, gy) => [...row].forEach((bit, gx) => {
                if (bit !== '1') return;
                for (let dy = 0; dy < size; dy++) for (let dx = 0; dx < size; dx++) this.plot(x + gx * size + dx, py + gy * size + dy, color);
            }));
            x += (g[0].length + 1) * size;
        }
    }
    textWidth(label, size) {
        return [...label].reduce((w, ch) => w + ((FONT[ch]?.[0].length ?? 3) + 1) * size, -size);
    }
    png() {
        const raw = Buffer.alloc((this.width * 3 + 1) * this.height);
        for (let y = 0; y < this.height; y++) {
            raw[y * (this.width * 3 + 1)] = 0;
            for (let x = 0; x < this.width * 3; x++)
                raw[y * (this.width * 3 + 1) + 1 + x] = Math.round(Math.min(1, Math.max(0, this.rgb[y * this.width * 3 + x])) * 255);
        }
        const header = Buffer.alloc(13);
        header.writeUInt32BE(this.width, 0); header.writeUInt32BE(this.height, 4);
        header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
        return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
            chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
    }
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function crc32(buf) {
    let c = 0xffffffff;
    for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
    const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
}

const stateOf = (name) => name.replace(/[0-9]/g, '');

function pieces(root) {
    const out = [];
    const walk = (n) => { if (n.mesh) out.push(n); (n.children ?? []).forEach(walk); };
    (root.children ?? []).forEach(walk);
    return out;
}

// Neighbouring states share border vertices; colour greedily in table order so neighbours differ.
function stateColours(all) {
    const owners = new Map();
    for (const p of all) {
        if (p.name === 'blue') continue;
        const pos = p.mesh.positions;
        for (let i = 0; i < pos.length; i += 3) {
            const key = `${pos[i]},${pos[i + 2]}`;
            if (!owners.has(key)) owners.set(key, new Set());
            owners.get(key).add(stateOf(p.name));
        }
    }
    const neighbours = new Map();
    for (const set of owners.values()) for (const a of set) for (const b of set) if (a !== b) {
        if (!neighbours.has(a)) neighbours.set(a, new Set());
        neighbours.get(a).add(b);
    }
    const colour = new Map();
    for (const p of all) {
        const s = stateOf(p.name);
        if (s === 'blue' || colour.has(s)) continue;
        const used = new Set([...(neighbours.get(s) ?? [])].map((n) => colour.get(n)));
        colour.set(s, PALETTE.find((c) => !used.has(c)) ?? PALETTE[0]);
    }
    return colour;
}

function drawPiece(canvas, piece, tint) {
    const { positions: pos, colors: col, indices: idx, normals: nor } = piece.mesh;
    for (let t = 0; t < idx.length; t += 3) {
        const [a, b, c] = [idx[t], idx[t + 1], idx[t + 2]];
        if (nor[3 * a + 1] < 0.5) continue; // walls are edge-on from above
        const color = [0, 1, 2].map((k) => col[3 * a + k] * tint[k]);
        canvas.triangle([pos[3 * a], pos[3 * a + 2]], [pos[3 * b], pos[3 * b + 2]], [pos[3 * c], pos[3 * c + 2]], pos[3 * a + 1], color);
    }
}

function drawFrame(canvas) {
    const [x0, y0] = canvas.toPixel(RECT.xMin, RECT.zMax).map(Math.round);
    const [x1, y1] = canvas.toPixel(RECT.xMax, RECT.zMin).map(Math.round);
    for (let x = x0; x <= x1; x++) { canvas.plot(x, y0, [1, 1, 1]); canvas.plot(x, y1, [1, 1, 1]); }
    for (let y = y0; y <= y1; y++) { canvas.plot(x0, y, [1, 1, 1]); canvas.plot(x1, y, [1, 1, 1]); }
}

function drawLabel(canvas, label) {
    const [px, py] = canvas.toPixel(label.position[0], label.position[2]).map(Math.round);
    for (let d = -3; d <= 3; d++) { canvas.plot(px + d, py, [0, 0, 0]); canvas.plot(px, py + d, [0, 0, 0]); }
    const text = label.short ?? label.state;
    canvas.text(text, px - Math.round(canvas.textWidth(text, 2) / 2), py + 5, [0, 0, 0], 2);
}

function render(model, window, pixelsPerUnit) {
    const canvas = new Canvas(window, pixelsPerUnit);
    const all = pieces(model.root);
    const colours = stateColours(all);
    for (const p of all) drawPiece(canvas, p, p.name === 'blue' ? [1, 1, 1] : colours.get(stateOf(p.name)));
    drawFrame(canvas);
    for (const l of model.labels ?? []) drawLabel(canvas, l);
    return canvas.png();
}

function parseArgs(argv) {
    const { values, positionals } = parseArgsStrict({ args: argv, allowPositionals: true,
        options: { window: { type: 'string' }, scale: { type: 'string' } } });
    let window = DEFAULT_WINDOW;
    if (values.window) {
        const [xMin, zMin, xMax, zMax] = values.window.split(',').map(Number);
        if (![xMin, zMin, xMax, zMax].every(Number.isFinite) || xMax <= xMin || zMax <= zMin)
            throw new Error('--window wants xMin,zMin,xMax,zMax');
        window = { xMin, zMin, xMax, zMax };
    }
    const scale = values.scale ? Number(values.scale) : DEFAULT_PIXELS_PER_UNIT;
    if (!(scale > 0) || (window.xMax - window.xMin) * scale > 8000 || (window.zMax - window.zMin) * scale > 8000)
        throw new Error('--scale must be positive and keep the image under 8000 pixels a side');
    return { input: positionals[0] ?? join(REPO, 'assets', 'map', 'usmap.json'),
        output: positionals[1] ?? join(REPO, 'docs', 'map-preview.png'), window, scale };
}

const args = parseArgs(process.argv.slice(2));
mkdirSync(dirname(args.output), { recursive: true });
writeFileSync(args.output, render(JSON.parse(readFileSync(args.input, 'utf8')), args.window, args.scale));
const output = args.output;
console.log(`wrote ${output}`);
