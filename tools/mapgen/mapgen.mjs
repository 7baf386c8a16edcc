// Builds the campaign map model (assets/map/usmap.json) from the Census Bureau's state outlines
// in the us-atlas package (already projected: Albers USA, Alaska and Hawaii inset, a 975 x 610
// viewport with y pointing down). Each state piece becomes a flat extruded slab in the x-z plane
// with a dark rim band along its outline; the sea "blue" lies beneath. Output is deterministic.
//
// Usage: node tools/mapgen/mapgen.mjs [output path]   (dependencies: see package.json)
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import * as topojson from 'topojson-client';
import { presimplify, simplify } from 'topojson-simplify';
import earcut from 'earcut';
import polylabel from 'polylabel';
import { CENSUS_TO_STATE } from './states.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const REPO = join(HERE, '..', '..');
const require = createRequire(import.meta.url);

// World rectangle that the map must fill (the state picker zooms only inside it), world units.
const RECT = { xMin: -4.5, xMax: 5.5, zMin: -3.0, zMax: 3.5 };
const MARGIN = 0.12;                  // kept free inside the rectangle on every side
// Simplification threshold: Visvalingam weight in source pixels squared (topology-preserving, so
// neighbouring states keep one shared border).
const SIMPLIFY_MIN_WEIGHT = 0.4;
const MIN_PIECE_AREA_PX2 = 3.5;       // islands smaller than this are dropped (never a state's largest)
const HEIGHT_MIN = 0.08;              // slab heights vary per state between these, world units
const HEIGHT_SPAN = 0.04;
const RIM_WIDTH = 0.012;              // width of the dark outline band on the top face
const RIM_LIFT = 0.002;               // the band lies this far above the top face (no z-fighting)
const RIM_MITER_LIMIT = 2.5;          // longest corner offset, in band widths
const SEA_Y = -0.02;
const SEA_HALF_X = 12, SEA_HALF_Z = 9; // the sea reaches well past what the camera sees
const LABEL_LIFT = 0.01;
const LABEL_PRECISION = 0.001;       // world units
const DECIMALS = 4;

const TOP_COLOR = [0.86, 0.86, 0.86]; // neutral: the game tints each state through "_Color"
const RIM_COLOR = [0.3, 0.3, 0.3];
const WALL_COLOR = [0.55, 0.55, 0.55];
const SEA_COLOR = [0.16, 0.3, 0.52];

const round = (v) => {
    const r = Math.round(v * 10 ** DECIMALS) / 10 ** DECIMALS;
    return Object.is(r, -0) ? 0 : r;
};

// Signed area in the x-z plane with x right and z up (counter-clockwise positive).
function signedArea(ring) {
    let a = 0;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++)
        a += (ring[j][0] - ring[i][0]) * (ring[j][1] + ring[i][1]);
    return a / 2;
}

// FNV-1a: a stable per-state number for the height variation.
function hash01(text) {
    let h = 0x811c9dc5;
    for (const ch of text) h = Math.imul(h ^ ch.charCodeAt(0), 0x01000193) >>> 0;
    return h / 0xffffffff;
}

function loadStates() {
    const file = require.resolve('us-atlas/states-albers-10m.json');
    const topology = JSON.parse(readFileSync(file, 'utf8'));
    const simplified = simplify(presimplify(topology), SIMPLIFY_MIN_WEIGHT);
    const { geometries } = simplified.objects.states;
    // Features sharing a border share an arc of the topology (a corner alone, as at the Four
    // Corners, is no border).
    const bordering = topojson.neighbors(geometries).map((list) => list.map((i) => geometries[i].properties.name));
    const features = topojson.feature(simplified, simplified.objects.states).features;
    return features.map((f, i) => ({ ...f, bordering: bordering[i] }));
}

// Groups the Census features' polygons by table state; unknown features (territories) are left out.
function groupByState(features) {
    const byState = new Map();
    const skipped = [];
    for (const f of features) {
        const entry = CENSUS_TO_STATE[f.properties.name];
        if (!entry) { skipped.push(f.properties.name); continue; }
        const g = f.geometry;
        const polygons = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
        if (!byState.has(entry.state))
            byState.set(entry.state, { state: entry.state, short: entry.short, title: entry.title, sources: [], polygons: [], bordering: [] });
        const s = byState.get(entry.state);
        s.sources.push(f.properties.name);
        s.bordering.push(...f.bordering);
        // The state's own outline comes before an annexed district, so its largest piece wins.
        for (const p of polygons) s.polygons.push({ rings: p, own: !entry.joins });
    }
    return { byState, skipped };
}

function sourceBounds(states) {
    const b = { xMin: Infinity, yMin: Infinity, xMax: -Infinity, yMax: -Infinity };
    for (const s of states) for (const p of s.polygons) for (const [x, y] of p.rings[0]) {
        b.xMin = Math.min(b.xMin, x); b.xMax = Math.max(b.xMax, x);
        b.yMin = Math.min(b.yMin, y); b.yMax = Math.max(b.yMax, y);
    }
    return b;
}

// Source pixels (y down) to world x-z (z north), scaled to fit the rectangle less the margin.
function makeProjection(b) {
    const scale = Math.min((RECT.xMax - RECT.xMin - 2 * MARGIN) / (b.xMax - b.xMin),
        (RECT.zMax - RECT.zMin - 2 * MARGIN) / (b.yMax - b.yMin));
    const cx = (RECT.xMin + RECT.xMax) / 2, cz = (RECT.zMin + RECT.zMax) / 2;
    const sx = (b.xMin + b.xMax) / 2, sy = (b.yMin + b.yMax) / 2;
    return ([x, y]) => [round(cx + (x - sx) * scale), round(cz - (y - sy) * scale)];
}

// Rounded world ring, closing point and repeated points removed, oriented as asked.
function worldRing(ring, project, counterClockwise) {
    const out = [];
    for (const p of ring) {
        const q = project(p);
        const last = out[out.length - 1];
        if (!last || last[0] !== q[0] || last[1] !== q[1]) out.push(q);
    }
    while (out.length > 1 && out[0][0] === out[out.length - 1][0] && out[0][1] === out[out.length - 1][1]) out.pop();
    if ((signedArea(out) > 0) !== counterClockwise) out.reverse();
    return out;
}

class MeshBuilder {
    constructor() { this.positions = []; this.normals = []; this.colors = []; this.indices = []; this.count = 0; }
    vertex(p, n, c) {
        this.positions.push(round(p[0]), round(p[1]), round(p[2]));
        this.normals.push(round(n[0]), round(n[1]), round(n[2]));
        this.colors.push(...c);
        return this.count++;
    }
    // Adds triangle (a, b, c), flipped if needed so that (b - a) x (c - a) points along `out`;
    // drops triangles that rounding has made degenerate.
    triangle(a, b, c, out) {
        const P = (i) => this.positions.slice(3 * i, 3 * i + 3);
        const [pa, pb, pc] = [P(a), P(b), P(c)];
        const u = [pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]];
        const v = [pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]];
        const n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
        const d = n[0] * out[0] + n[1] * out[1] + n[2] * out[2];
        if (Math.abs(d) < 1e-12) return;
        if (d > 0) this.indices.push(a, b, c); else this.indices.push(a, c, b);
    }
    get triangleCount() { return this.indices.length / 3; }
    toJSON() { return { positions: this.positions, normals: this.normals, colors: this.colors, indices: this.indices }; }
}

const UP = [0, 1, 0];

function addTop(mesh, rings, y) {
    const flat = [], holes = [];
    for (const r of rings) {
        if (flat.length) holes.push(flat.length / 2);
        for (const [x, z] of r) flat.push(x, z);
    }
    const base = mesh.count;
    for (let i = 0; i < flat.length; i += 2) mesh.vertex([flat[i], y, flat[i + 1]], UP, TOP_COLOR);
    const tris = earcut(flat, holes, 2);
    for (let i = 0; i < tris.length; i += 3) mesh.triangle(base + tris[i], base + tris[i + 1], base + tris[i + 2], UP);
}

// Outer rings run counter-clockwise and holes clockwise, so the solid is always left of an edge.
function addWalls(mesh, ring, height) {
    for (let i = 0; i < ring.length; i++) {
        const p = ring[i], q = ring[(i + 1) % ring.length];
        const dx = q[0] - p[0], dz = q[1] - p[1], len = Math.hypot(dx, dz);
        if (len === 0) continue;
        const out = [dz / len, 0, -dx / len];
        const a = mesh.vertex([p[0], 0, p[1]], out, WALL_COLOR);
        const b = mesh.vertex([q[0], 0, q[1]], out, WALL_COLOR);
        const c = mesh.vertex([q[0], height, q[1]], out, WALL_COLOR);
        const d = mesh.vertex([p[0], height, p[1]], out, WALL_COLOR);
        mesh.triangle(a, b, c, out);
        mesh.triangle(a, c, d, out);
    }
}

// The outline: a band from the ring inwards by RIM_WIDTH, mitred at the corners.
function addRim(mesh, ring, y) {
    const n = ring.length;
    const inward = (i) => {
        const p = ring[i], q = ring[(i + 1) % n];
        const len = Math.hypot(q[0] - p[0], q[1] - p[1]) || 1;
        return [-(q[1] - p[1]) / len, (q[0] - p[0]) / len];
    };
    const inner = ring.map((p, i) => {
        const n1 = inward((i - 1 + n) % n), n2 = inward(i);
        let m = [n1[0] + n2[0], n1[1] + n2[1]];
        const ml = Math.hypot(m[0], m[1]);
        if (ml < 1e-9) m = n1; else m = [m[0] / ml, m[1] / ml];
        const cos = m[0] * n1[0] + m[1] * n1[1];
        const reach = Math.min(RIM_WIDTH / Math.max(cos, 1e-9), RIM_WIDTH * RIM_MITER_LIMIT);
        return [p[0] + m[0] * reach, p[1] + m[1] * reach];
    });
    const outerIdx = ring.map((p) => mesh.vertex([p[0], y, p[1]], UP, RIM_COLOR));
    const innerIdx = inner.map((p) => mesh.vertex([p[0], y, p[1]], UP, RIM_COLOR));
    for (let i = 0; i < n; i++) {
        const j = (i + 1) % n;
        mesh.triangle(outerIdx[i], outerIdx[j], innerIdx[j], UP);
        mesh.triangle(outerIdx[i], innerIdx[j], innerIdx[i], UP);
    }
}

function pieceMesh(rings, height) {
    const mesh = new MeshBuilder();
    addTop(mesh, rings, height);
    for (const r of rings) addWalls(mesh, r, height);
    for (const r of rings) addRim(mesh, r, height + RIM_LIFT);
    return mesh;
}

function node(name, mesh, children = []) {
    const n = { name, position: [0, 0, 0], rotation: [0, 0, 0, 1], scale: [1, 1, 1], mesh: mesh.toJSON(),
        colliders: [{ shape: 'mesh', trigger: false }] };
    if (children.length) n.children = children;
    return n;
}

function seaMesh() {
    const mesh = new MeshBuilder();
    const cx = (RECT.xMin + RECT.xMax) / 2, cz = (RECT.zMin + RECT.zMax) / 2;
    const corners = [[-1, -1], [1, -1], [1, 1], [-1, 1]]
        .map(([sx, sz]) => mesh.vertex([cx + sx * SEA_HALF_X, SEA_Y, cz + sz * SEA_HALF_Z], UP, SEA_COLOR));
    mesh.triangle(corners[0], corners[1], corners[2], UP);
    mesh.triangle(corners[0], corners[2], corners[3], UP);
    return mesh;
}

// The state's pieces, largest own piece first, then the rest by size (ties keep source order,
// since sort is stable); islets too small to see or touch are dropped.
function selectPieces(s) {
    const pieces = s.polygons.map((p) => ({ rings: p.rings, own: p.own, area: Math.abs(signedArea(p.rings[0])) }));
    pieces.sort((a, b) => (b.own - a.own) || (b.area - a.area));
    const [main, ...rest] = pieces;
    const kept = rest.filter((p) => p.area >= MIN_PIECE_AREA_PX2);
    return { ...s, polygons: [main, ...kept], dropped: rest.length - kept.length };
}

function buildState(s, project) {
    const height = HEIGHT_MIN + HEIGHT_SPAN * hash01(s.state);
    const [main, ...kept] = s.polygons.map((p) => ({
        rings: p.rings.map((r, k) => worldRing(r, project, k === 0)).filter((r) => r.length >= 3),
    }));
    if ([main, ...kept].some((p) => p.rings.length === 0)) throw new Error(`a piece of ${s.state} vanished when rounded`);
    const meshes = [main, ...kept].map((p) => pieceMesh(p.rings, height));
    const children = kept.map((_, i) => node(`${s.state}${i + 1}`, meshes[i + 1]));
    const [lx, lz] = polylabel(main.rings, LABEL_PRECISION);
    return {
        node: node(s.state, meshes[0], children),
        triangles: meshes.reduce((t, m) => t + m.triangleCount, 0),
        pieces: meshes.length,
        dropped: s.dropped,
        label: { state: s.state, position: [round(lx), round(height + RIM_LIFT + LABEL_LIFT), round(lz)],
            short: s.short, title: s.title },
    };
}

// Minimum distance between two states' outlines (their kept pieces' outer rings), source pixels.
function outlineGap(a, b) {
    let best = Infinity;
    for (const p of a.polygons) for (const q of b.polygons)
        for (const [x1, y1] of p.rings[0]) for (const [x2, y2] of q.rings[0]) best = Math.min(best, Math.hypot(x1 - x2, y1 - y2));
    return best;
}

// Each state's neighbours in table order: the states it shares a border with (annexed districts
// lend theirs to the state they join). A state that borders none (Alaska, Hawaii) takes the
// ACROSS_WATER states whose outlines come nearest to it on the map, and they take it back, so keys
// can step onto it.
const ACROSS_WATER = 3;
function neighbourTable(states) {
    const table = new Map(states.map((s) => [s.state, new Set()]));
    for (const s of states)
        for (const census of s.bordering) {
            const other = CENSUS_TO_STATE[census]?.state;
            if (other && other !== s.state) { table.get(s.state).add(other); table.get(other).add(s.state); }
        }
    for (const s of states) {
        if (s.bordering.some((c) => CENSUS_TO_STATE[c] && CENSUS_TO_STATE[c].state !== s.state)) continue;
        const nearest = states.filter((o) => o !== s).map((o) => ({ o, gap: outlineGap(s, o) }))
            .sort((a, b) => a.gap - b.gap).slice(0, ACROSS_WATER);
        for (const { o } of nearest) { table.get(s.state).add(o.state); table.get(o.state).add(s.state); }
    }
    const order = new Map(states.map((s, i) => [s.state, i]));
    return new Map([...table].map(([k, v]) => [k, [...v].sort((a, b) => order.get(a) - order.get(b))]));
}

function main() {
    const outPath = process.argv[2] ?? join(REPO, 'assets', 'map', 'usmap.json');
    const stateNames = readStateTable();
    const { byState, skipped } = groupByState(loadStates());
    const missing = stateNames.filter((n) => !byState.has(n));
    if (missing.length || byState.size !== stateNames.length)
        throw new Error(`state outlines missing for: ${missing.join(', ')}`);
    // Table order, so the map root's children follow the state table.
    const states = stateNames.map((n) => selectPieces(byState.get(n)));
    const project = makeProjection(sourceBounds(states));
    const built = states.map((s) => buildState(s, project));
    const neighbours = neighbourTable(states);
    for (const b of built) b.label.neighbours = neighbours.get(b.label.state);
    const model = {
        format: 'rallybrawl-model', version: 1, name: 'USMap',
        root: { name: 'USMap', position: [0, 0, 0], rotation: [0, 0, 0, 1], scale: [1, 1, 1],
            children: [...built.map((b) => b.node), node('blue', seaMesh())] },
        labels: built.map((b) => b.label),
    };
    mkdirSync(dirname(outPath), { recursive: true });
    const text = JSON.stringify(model);
    writeFileSync(outPath, text + '\n');
    const triangles = built.reduce((t, b) => t + b.triangles, 0);
    console.log(`wrote ${outPath}: ${states.length} states, ${built.reduce((t, b) => t + b.pieces, 0)} pieces ` +
        `(${built.reduce((t, b) => t + b.dropped, 0)} islets dropped), ${triangles} state triangles, ` +
        `${text.length + 1} bytes; left out: ${skipped.join(', ') || 'nothing'}`);
}

// The state names as the game's table writes them, from the game's own header.
function readStateTable() {
    const header = readFileSync(join(REPO, 'src', 'data', 'StateNames.h'), 'utf8');
    const body = header.slice(header.indexOf('kStateNames'));
    return [...body.slice(0, body.indexOf('};')).matchAll(/"([^"]+)"/g)].map((m) => m[1]);
}

main();
