// Checks the committed campaign map against what the game relies on: state names as the table
// writes them, the zoom rectangle, colliders for the state picker's ray, outward winding.
// Run: node --test tools/mapgen/
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
const REPO = join(HERE, '..', '..');
const MAP_PATH = join(REPO, 'assets', 'map', 'usmap.json');
const RECT = { xMin: -4.5, xMax: 5.5, zMin: -3.0, zMax: 3.5 };

const header = readFileSync(join(REPO, 'src', 'data', 'StateNames.h'), 'utf8');
const tableBody = header.slice(header.indexOf('kStateNames'));
const TABLE = [...tableBody.slice(0, tableBody.indexOf('};')).matchAll(/"([^"]+)"/g)].map((m) => m[1]);
const model = JSON.parse(readFileSync(MAP_PATH, 'utf8'));
const stateNodes = model.root.children.filter((n) => n.name !== 'blue');
const sea = model.root.children.find((n) => n.name === 'blue');
const alphaOnly = (name) => name.replace(/[0-9]/g, '');

function piecesOf(n) {
    return [n, ...(n.children ?? []).flatMap(piecesOf)];
}
const pieces = stateNodes.flatMap(piecesOf);

function triangles(mesh) {
    const p = (i) => mesh.positions.slice(3 * i, 3 * i + 3);
    const out = [];
    for (let t = 0; t < mesh.indices.length; t += 3) {
        const [ia, ib, ic] = mesh.indices.slice(t, t + 3);
        const [a, b, c] = [p(ia), p(ib), p(ic)];
        const u = [b[0] - a[0], b[1] - a[1], b[2] - a[2]], v = [c[0] - a[0], c[1] - a[1], c[2] - a[2]];
        const cross = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
        out.push({ a, b, c, cross, stored: mesh.normals.slice(3 * ia, 3 * ia + 3) });
    }
    return out;
}

// Point (x, z) inside the top-down footprint of some of the given triangles.
function inside(tris, x, z) {
    return tris.some(({ a, b, c }) => {
        const s = (p, q) => (q[0] - p[0]) * (z - p[2]) - (q[2] - p[2]) * (x - p[0]);
        const d1 = s(a, b), d2 = s(b, c), d3 = s(c, a);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    });
}

// The top face: the lowest of the upward triangles (the outline band lies just above it).
function topFace(tris) {
    const up = tris.filter((t) => t.cross[1] > 0);
    const y = Math.min(...up.map((t) => t.a[1]));
    return up.filter((t) => Math.abs(t.a[1] - y) < 1e-6);
}

test('map: the root holds exactly the 50 states of the table, once each, and the sea', () => {
    assert.equal(TABLE.length, 50);
    assert.deepEqual(stateNodes.map((n) => n.name).sort(), [...TABLE].sort());
    assert.ok(sea, 'the sea "blue" is missing');
    assert.equal(model.root.children.filter((n) => n.name === 'blue').length, 1);
});

test('map: every piece, named without its digits, is its own state', () => {
    for (const s of stateNodes) for (const p of piecesOf(s)) {
        assert.ok(TABLE.includes(alphaOnly(p.name)), `${p.name} names no state`);
        assert.equal(alphaOnly(p.name), s.name, `${p.name} sits under ${s.name}`);
    }
    const names = pieces.map((p) => p.name);
    assert.equal(new Set(names).size, names.length, 'piece names repeat');
    // Hawaii's islands and Michigan's peninsulas survive as pieces of their own.
    assert.ok(piecesOf(stateNodes.find((n) => n.name === 'HAWAII')).length >= 7);
    assert.ok(piecesOf(stateNodes.find((n) => n.name === 'MICHIGAN')).length >= 2);
});

test('map: every state vertex lies strictly inside the zoom rectangle, above the sea', () => {
    for (const p of pieces) {
        const pos = p.mesh.positions;
        for (let i = 0; i < pos.length; i += 3) {
            const [x, y, z] = [pos[i], pos[i + 1], pos[i + 2]];
            assert.ok(x > RECT.xMin && x < RECT.xMax && z > RECT.zMin && z < RECT.zMax, `${p.name} vertex (${x}, ${z}) outside`);
            assert.ok(y >= 0 && y < 0.2, `${p.name} vertex height ${y}`);
        }
    }
    for (let i = 1; i < sea.mesh.positions.length; i += 3) assert.ok(sea.mesh.positions[i] < 0);
});

test('map: every piece and the sea carry a solid mesh collider over a well-formed mesh', () => {
    for (const p of [...pieces, sea]) {
        assert.ok(p.colliders?.some((c) => c.shape === 'mesh' && !c.trigger), `${p.name} has no mesh collider`);
        const { positions, normals, colors, indices } = p.mesh;
        const vertices = positions.length / 3;
        assert.ok(indices.length > 0 && indices.length % 3 === 0, p.name);
        assert.equal(normals.length, positions.length, p.name);
        assert.equal(colors.length, positions.length, p.name);
        assert.ok(indices.every((i) => Number.isInteger(i) && i >= 0 && i < vertices), `${p.name} index out of range`);
    }
});

test('map: triangles face outwards (tops up, walls away from the piece)', () => {
    const EPS = 1e-5;
    for (const p of [...pieces, sea]) {
        const tris = triangles(p.mesh);
        const top = topFace(tris);
        for (const t of tris) {
            const len = Math.hypot(...t.cross);
            assert.ok(len > 0, `${p.name} has a degenerate triangle`);
            const n = t.cross.map((v) => v / len);
            assert.ok(n[0] * t.stored[0] + n[1] * t.stored[1] + n[2] * t.stored[2] > 0.99, `${p.name} normal disagrees with winding`);
            if (Math.abs(n[1]) > 1e-6) { assert.ok(n[1] > 0.999, `${p.name} has a triangle facing down or tilted`); continue; }
            const cx = (t.a[0] + t.b[0] + t.c[0]) / 3, cz = (t.a[2] + t.b[2] + t.c[2]) / 3;
            assert.ok(inside(top, cx - EPS * n[0], cz - EPS * n[2]) && !inside(top, cx + EPS * n[0], cz + EPS * n[2]),
                `${p.name} has a wall facing inwards near (${cx}, ${cz})`);
        }
    }
});

test('map: one label per state, inside its largest piece, above its top', () => {
    assert.deepEqual(model.labels.map((l) => l.state).sort(), [...TABLE].sort());
    for (const l of model.labels) {
        const s = stateNodes.find((n) => n.name === l.state);
        const top = topFace(triangles(s.mesh));
        assert.ok(inside(top, l.position[0], l.position[2]), `label of ${l.state} lies off the state`);
        assert.ok(l.position[1] > top[0].a[1], `label of ${l.state} is below the top face`);
    }
});

test('map: neighbours share a border, both ways; the two that border no state reach across the water', () => {
    const of = new Map(model.labels.map((l) => [l.state, l.neighbours]));
    for (const [state, list] of of) {
        assert.ok(list.length > 0, `${state} has no neighbour`);
        for (const n of list) assert.ok(of.get(n)?.includes(state), `${state} -> ${n} but not back`);
        assert.deepEqual(list, TABLE.filter((t) => list.includes(t)), `${state}: neighbours in table order`);
    }
    assert.deepEqual(of.get('ILLINOIS'), ['INDIANA', 'IOWA', 'KENTUCKY', 'MISSOURI', 'WISCONSIN']);
    assert.ok(of.get('MICHIGAN').includes('WISCONSIN') && !of.get('MICHIGAN').includes('ILLINOIS'), 'a lake is no border');
    assert.ok(!of.get('UTAH').includes('NEW-MEXICO') && !of.get('ARIZONA').includes('COLORADO'), 'a corner is no border');
    assert.ok(of.get('MARYLAND').includes('VIRGINIA'));
    assert.deepEqual(of.get('ALASKA'), ['ARIZONA', 'CALIFORNIA', 'HAWAII']);
    assert.deepEqual(of.get('HAWAII'), ['ALASKA', 'ARIZONA', 'TEXAS']);
});

const modules = join(HERE, 'node_modules');
test('map: the tool rebuilds the committed file byte for byte', { skip: !existsSync(modules) && 'run scripts/map first' }, () => {
    const dir = mkdtempSync(join(tmpdir(), 'mapgen-'));
    try {
        const out = join(dir, 'usmap.json');
        execFileSync(process.execPath, [join(HERE, 'mapgen.mjs'), out], { stdio: 'ignore' });
        assert.ok(readFileSync(out).equals(readFileSync(MAP_PATH)), 'assets/map/usmap.json is stale or the tool is not deterministic');
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});
