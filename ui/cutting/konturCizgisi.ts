// From a signed field (negative = inside) to clean closed loops: marching squares with linked
// crossings, Taubin smoothing, Douglas-Peucker simplification (with an explicit stack: a boundary
// can hold hundreds of thousands of points) and a bucketed self-intersection test.

import type { Nokta } from './konturSecenekleri';
import type { Kosular } from './uzaklik';

/** Crossing of the zero level on the edge between two cell values, as a fraction from the first. */
function kesisme(a: number, b: number): number {
  return a / (a - b);
}

/** One segment (x1, y1) – (x2, y2) into `cikti` at `t`. */
function yaz(cikti: Float64Array, t: number, x1: number, y1: number, x2: number, y2: number): void {
  cikti[t] = x1;
  cikti[t + 1] = y1;
  cikti[t + 2] = x2;
  cikti[t + 3] = y2;
}

/**
 * The segments of the zero level inside the 2 × 2 block whose top-left cell is (i, j), as
 * [x1, y1, x2, y2, …] in cell-centre coordinates (the centre of cell i lies at i + 0.5), written
 * into `cikti` from `yer` on (room for 8 values needed). Answers how many values were written.
 */
export function blokParcalari(alan: ArrayLike<number>, w: number, i: number, j: number, cikti: Float64Array, yer: number): number {
  const a = alan[j * w + i];
  const b = alan[j * w + i + 1];
  const c = alan[(j + 1) * w + i + 1];
  const d = alan[(j + 1) * w + i];
  const durum = (a < 0 ? 1 : 0) | (b < 0 ? 2 : 0) | (c < 0 ? 4 : 0) | (d < 0 ? 8 : 0);
  if (durum === 0 || durum === 15) return 0;
  const x = i + 0.5;
  const y = j + 0.5;
  // The crossings on the four sides (only those the case needs are read).
  switch (durum) {
    case 1: case 14: yaz(cikti, yer, x, y + kesisme(a, d), x + kesisme(a, b), y); return 4; // left, top
    case 2: case 13: yaz(cikti, yer, x + kesisme(a, b), y, x + 1, y + kesisme(b, c)); return 4; // top, right
    case 4: case 11: yaz(cikti, yer, x + 1, y + kesisme(b, c), x + kesisme(d, c), y + 1); return 4; // right, bottom
    case 8: case 7: yaz(cikti, yer, x + kesisme(d, c), y + 1, x, y + kesisme(a, d)); return 4; // bottom, left
    case 3: case 12: yaz(cikti, yer, x, y + kesisme(a, d), x + 1, y + kesisme(b, c)); return 4; // left, right
    case 6: case 9: yaz(cikti, yer, x + kesisme(a, b), y, x + kesisme(d, c), y + 1); return 4; // top, bottom
    default: {
      // 5 and 10, the saddles.
      const orta = (a + b + c + d) / 4 < 0;
      const koseIceride = durum === 5;
      if (orta === koseIceride) {
        yaz(cikti, yer, x, y + kesisme(a, d), x + kesisme(d, c), y + 1); // left, bottom
        yaz(cikti, yer + 4, x + kesisme(a, b), y, x + 1, y + kesisme(b, c)); // top, right
      } else {
        yaz(cikti, yer, x, y + kesisme(a, d), x + kesisme(a, b), y); // left, top
        yaz(cikti, yer + 4, x + 1, y + kesisme(b, c), x + kesisme(d, c), y + 1); // right, bottom
      }
      return 8;
    }
  }
}

/**
 * Closed loops of the zero level of a field whose border cells are all positive. Each crossing
 * lies on one cell edge; every block links the crossing where the boundary enters to the one
 * where it leaves, so the loops come out consistently oriented (inside on the left on screen).
 * Loops are walked from their lowest edge id, in the order of those ids. `tampon`, when given, is
 * scratch for the 2 × w × h edge links. `negatif`, when given, holds the runs of the cells below
 * zero (exactly those): the blocks of one kind are then passed over without reading them.
 */
export function konturlariIzle(alan: Float32Array, w: number, h: number, tampon?: Int32Array, negatif?: Kosular): Float64Array[] {
  const N = w * h;
  // Edge ids: the horizontal edge from cell k to k + 1 is k, the vertical one to k + w is N + k.
  // sonraki holds the next edge + 1 (0: none yet), −1 once the edge has been walked.
  // Scratch links are not cleared as a whole: the walk reads only the edges the zero level
  // crosses, and every such edge inside the raster is the entry of one of its two blocks (the
  // block on the other side sees it the other way round), so it is written before the walk reads
  // it. Only the raster's border edges have no second block: those are cleared.
  let sonraki: Int32Array;
  if (tampon && tampon.length >= 2 * N) {
    sonraki = tampon.subarray(0, 2 * N);
    sonraki.fill(0, 0, w);
    sonraki.fill(0, N - w, N);
    for (let j = 0; j < h; j++) {
      sonraki[N + j * w] = 0;
      sonraki[N + j * w + w - 1] = 0;
    }
  } else sonraki = new Int32Array(2 * N);
  let girisler = new Int32Array(1024);
  let girisSayisi = 0;
  const bagla = (giris: number, cikis: number) => {
    sonraki[giris] = cikis + 1;
    if (girisSayisi === girisler.length) {
      const y = new Int32Array(girisler.length * 2);
      y.set(girisler);
      girisler = y;
    }
    girisler[girisSayisi++] = giris;
  };
  const kenarlar = new Int32Array(4);
  const tur = new Int8Array(4);
  // Links the crossings of the block whose top-left cell is o + i (corners as below), unless the
  // block is of one kind.
  const blok = (o: number, i: number): void => {
    // Corners clockwise on screen: top-left k0, top-right k1, bottom-right k2, bottom-left k3.
    const k0 = alan[o + i] < 0 ? 1 : 0;
    const k1 = alan[o + i + 1] < 0 ? 1 : 0;
    const k2 = alan[o + w + i + 1] < 0 ? 1 : 0;
    const k3 = alan[o + w + i] < 0 ? 1 : 0;
    if (k0 === k1 && k1 === k2 && k2 === k3) return;
    baglaBlok(o, i, k0, k1, k2, k3);
  };
  const baglaBlok = (o: number, i: number, k0: number, k1: number, k2: number, k3: number): void => {
    // Edges clockwise: top, right, bottom, left; kind 1 = inside→outside, 2 = outside→inside.
    let n = 0;
    if (k0 !== k1) {
      kenarlar[n] = o + i;
      tur[n++] = k0 ? 1 : 2;
    }
    if (k1 !== k2) {
      kenarlar[n] = N + o + i + 1;
      tur[n++] = k1 ? 1 : 2;
    }
    if (k2 !== k3) {
      kenarlar[n] = o + w + i;
      tur[n++] = k2 ? 1 : 2;
    }
    if (k3 !== k0) {
      kenarlar[n] = N + o + i;
      tur[n++] = k3 ? 1 : 2;
    }
    if (n === 2) {
      const g = tur[0] === 2 ? 0 : 1;
      bagla(kenarlar[g], kenarlar[1 - g]);
    } else {
      const ort = (alan[o + i] + alan[o + i + 1] + alan[o + w + i + 1] + alan[o + w + i]) / 4;
      const bagli = ort < 0;
      for (let m = 0; m < 4; m++) {
        if (tur[m] !== 2) continue;
        bagla(kenarlar[m], bagli ? kenarlar[(m + 3) % 4] : kenarlar[(m + 1) % 4]);
      }
    }
  };
  if (negatif) {
    // Only the blocks that can hold a crossing, from the runs of inside cells of the two rows, in
    // the order the scan below meets them: between two neighbouring breaks of either row both rows
    // keep their kind, so a block there holds a crossing only when the rows differ; a block
    // across a break always does.
    const { satirBasi, bas, son } = negatif;
    for (let j = 0; j + 1 < h; j++) {
      const o = j * w;
      let a = satirBasi[j];
      const aSon = satirBasi[j + 1];
      let b = satirBasi[j + 1];
      const bSon = satirBasi[j + 2];
      let x = 0;
      while (x < w) {
        while (a < aSon && son[a] <= x) a++;
        while (b < bSon && son[b] <= x) b++;
        const icA = a < aSon && bas[a] <= x;
        const icB = b < bSon && bas[b] <= x;
        const sonrakiA = a < aSon ? (icA ? son[a] : bas[a]) : w;
        const sonrakiB = b < bSon ? (icB ? son[b] : bas[b]) : w;
        const x1 = sonrakiA < sonrakiB ? sonrakiA : sonrakiB;
        if (icA !== icB) for (let i = x; i + 1 < x1; i++) blok(o, i);
        if (x1 < w) blok(o, x1 - 1);
        x = x1;
      }
    }
  } else
    for (let j = 0; j + 1 < h; j++) {
      const o = j * w;
      let k0 = alan[o] < 0 ? 1 : 0;
      let k3 = alan[o + w] < 0 ? 1 : 0;
      for (let i = 0; i + 1 < w; i++) {
        const k1 = alan[o + i + 1] < 0 ? 1 : 0;
        const k2 = alan[o + w + i + 1] < 0 ? 1 : 0;
        if (k0 !== k1 || k1 !== k2 || k2 !== k3) baglaBlok(o, i, k0, k1, k2, k3);
        k0 = k1;
        k3 = k2;
      }
    }
  const baslar = girisler.subarray(0, girisSayisi).sort();
  const donguler: Float64Array[] = [];
  // The loop's points, two numbers each: a loop has at most one point per linked edge.
  const yol = new Float64Array(2 * girisSayisi + 2);
  for (let t = 0; t < baslar.length; t++) {
    const bas = baslar[t];
    if (sonraki[bas] <= 0) continue;
    let n = 0;
    let e = bas;
    for (;;) {
      const s = sonraki[e];
      if (s < 0) break; // walked already
      sonraki[e] = -1;
      // The crossing on the edge, computed when the loop is walked (no per-edge point arrays).
      if (e < N) {
        const i = e % w;
        yol[n++] = i + 0.5 + kesisme(alan[e], alan[e + 1]);
        yol[n++] = (e - i) / w + 0.5;
      } else {
        const k = e - N;
        const i = k % w;
        yol[n++] = i + 0.5;
        yol[n++] = (k - i) / w + 0.5 + kesisme(alan[k], alan[k + w]);
      }
      if (s === 0) {
        e = -1;
        break;
      }
      e = s - 1;
    }
    if (e === bas && n >= 6) donguler.push(yol.slice(0, n));
  }
  return donguler;
}

/** Taubin smoothing of a closed loop [x0, y0, x1, y1, …]: shrink and inflate steps, 4 rounds. */
export function taubinYumusat(d: Float64Array, tur = 4, lambda = 0.5, mu = -0.53): Float64Array {
  const n = d.length / 2;
  if (n < 5) return d;
  let a = Float64Array.from(d);
  let b = new Float64Array(d.length);
  const adim = (k: number) => {
    for (let i = 0; i < n; i++) {
      const o = (i + n - 1) % n;
      const s = (i + 1) % n;
      b[2 * i] = a[2 * i] + k * ((a[2 * o] + a[2 * s]) / 2 - a[2 * i]);
      b[2 * i + 1] = a[2 * i + 1] + k * ((a[2 * o + 1] + a[2 * s + 1]) / 2 - a[2 * i + 1]);
    }
    [a, b] = [b, a];
  };
  for (let r = 0; r < tur; r++) {
    adim(lambda);
    adim(mu);
  }
  return a;
}

function noktaDogruUzakligi(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const dx = bx - ax;
  const dy = by - ay;
  const l2 = dx * dx + dy * dy;
  if (l2 === 0) return Math.hypot(px - ax, py - ay);
  let t = ((px - ax) * dx + (py - ay) * dy) / l2;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

/** The square of `noktaDogruUzakligi`'s distance, from the same offsets (no root). */
function noktaDogruUzakligiKare(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const dx = bx - ax;
  const dy = by - ay;
  const l2 = dx * dx + dy * dy;
  let ex: number;
  let ey: number;
  if (l2 === 0) {
    ex = px - ax;
    ey = py - ay;
  } else {
    let t = ((px - ax) * dx + (py - ay) * dy) / l2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    ex = px - (ax + t * dx);
    ey = py - (ay + t * dy);
  }
  return ex * ex + ey * ey;
}

/**
 * The farthest point is chosen by hypotenuses (the first of the largest), but a hypotenuse is
 * taken only for the points whose square lies within this relative margin of the largest square:
 * a square and a hypotenuse of the same offsets agree to a few units in the last place, so no
 * other point can hold the largest hypotenuse. Below `KARE_ALT_SINIRI` the squares lose their
 * precision and every point is measured.
 */
const KARE_PAYI = 1e-9;
const KARE_ALT_SINIRI = 1e-200;

/** Keeps, between two kept points, the farthest point from their chord while it exceeds the tolerance. */
function araligiSadelestir(d: ArrayLike<number>, n: number, bas: number, son: number, tol: number, tut: Uint8Array): void {
  const yigin: number[] = [bas, son];
  while (yigin.length) {
    const b = yigin.pop()!;
    const a = yigin.pop()!;
    if (b - a < 2) continue;
    const ax = d[2 * (a % n)];
    const ay = d[2 * (a % n) + 1];
    const bx = d[2 * (b % n)];
    const by = d[2 * (b % n) + 1];
    let enKare = 0;
    for (let i = a + 1; i < b; i++) {
      const k = i % n;
      const q = noktaDogruUzakligiKare(d[2 * k], d[2 * k + 1], ax, ay, bx, by);
      if (q > enKare) enKare = q;
    }
    const sinir = enKare < KARE_ALT_SINIRI ? 0 : enKare * (1 - KARE_PAYI);
    let en = -1;
    let enUz = 0;
    for (let i = a + 1; i < b; i++) {
      const k = i % n;
      if (sinir > 0 && noktaDogruUzakligiKare(d[2 * k], d[2 * k + 1], ax, ay, bx, by) < sinir) continue;
      const u = noktaDogruUzakligi(d[2 * k], d[2 * k + 1], ax, ay, bx, by);
      if (u > enUz) {
        enUz = u;
        en = i;
      }
    }
    if (en >= 0 && enUz > tol) {
      tut[en % n] = 1;
      yigin.push(a, en, en, b);
    }
  }
}

/** Douglas-Peucker on a closed loop, split at point 0 and the point farthest from it. */
export function douglasPeucker(d: Float64Array, tolerans: number): Float64Array {
  const n = d.length / 2;
  if (tolerans <= 0 || n < 8) return d;
  const uzak = enUzakNokta(d, n);
  const tut = new Uint8Array(n);
  tut[0] = 1;
  tut[uzak] = 1;
  araligiSadelestir(d, n, 0, uzak, tolerans, tut);
  araligiSadelestir(d, n, uzak, n, tolerans, tut);
  const c: number[] = [];
  for (let i = 0; i < n; i++) if (tut[i]) c.push(d[2 * i], d[2 * i + 1]);
  return Float64Array.from(c);
}

/** The first of the points 1 … n − 1 farthest from point 0. */
function enUzakNokta(d: ArrayLike<number>, n: number): number {
  let enKare = 0;
  for (let i = 1; i < n; i++) {
    const ex = d[2 * i] - d[0];
    const ey = d[2 * i + 1] - d[1];
    const q = ex * ex + ey * ey;
    if (q > enKare) enKare = q;
  }
  const sinir = enKare < KARE_ALT_SINIRI ? 0 : enKare * (1 - KARE_PAYI);
  let uzak = 0;
  let enUz = -1;
  for (let i = 1; i < n; i++) {
    const ex = d[2 * i] - d[0];
    const ey = d[2 * i + 1] - d[1];
    if (sinir > 0 && ex * ex + ey * ey < sinir) continue;
    const u = Math.hypot(ex, ey);
    if (u > enUz) {
      enUz = u;
      uzak = i;
    }
  }
  return uzak;
}

/** Polygon simplification on open spans between kept points (for open polyline point lists). */
export function cokgenSadelestir(noktalar: readonly Nokta[], tolerans: number): Nokta[] {
  const n = noktalar.length;
  if (n <= 4) return noktalar.slice();
  const d = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) {
    d[2 * i] = noktalar[i].x;
    d[2 * i + 1] = noktalar[i].y;
  }
  const uzak = enUzakNokta(d, n);
  const tut = new Uint8Array(n);
  tut[0] = 1;
  tut[uzak] = 1;
  araligiSadelestir(d, n, 0, uzak, tolerans, tut);
  // The closing span from the far point back round to the first.
  araligiSadelestir(d, n, uzak, n, tolerans, tut);
  const c: Nokta[] = [];
  for (let i = 0; i < n; i++) if (tut[i]) c.push(noktalar[i]);
  return c.length < 3 ? noktalar.slice() : c;
}

function yon(ax: number, ay: number, bx: number, by: number, cx: number, cy: number): number {
  const v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

/** Whether two non-adjacent edges of the closed loop cross properly. */
export function kendiniKesiyorMu(d: Float64Array): boolean {
  const n = d.length / 2;
  if (n < 4) return false;
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (let i = 0; i < n; i++) {
    x0 = Math.min(x0, d[2 * i]);
    x1 = Math.max(x1, d[2 * i]);
    y0 = Math.min(y0, d[2 * i + 1]);
    y1 = Math.max(y1, d[2 * i + 1]);
  }
  const k = Math.ceil(Math.sqrt(n));
  const gx = (x1 - x0) / k || 1;
  const gy = (y1 - y0) / k || 1;
  const kovalar: number[][] = Array.from({ length: k * k }, () => []);
  const hucre = (v: number, o: number, g: number) => Math.min(k - 1, Math.max(0, Math.floor((v - o) / g)));
  for (let i = 0; i < n; i++) {
    const s = (i + 1) % n;
    const ax = hucre(Math.min(d[2 * i], d[2 * s]), x0, gx);
    const bx = hucre(Math.max(d[2 * i], d[2 * s]), x0, gx);
    const ay = hucre(Math.min(d[2 * i + 1], d[2 * s + 1]), y0, gy);
    const by = hucre(Math.max(d[2 * i + 1], d[2 * s + 1]), y0, gy);
    for (let y = ay; y <= by; y++) for (let x = ax; x <= bx; x++) kovalar[y * k + x].push(i);
  }
  for (const kova of kovalar) {
    for (let p = 0; p < kova.length; p++) {
      const i = kova[p];
      const i2 = (i + 1) % n;
      for (let q = p + 1; q < kova.length; q++) {
        const j = kova[q];
        const j2 = (j + 1) % n;
        if (j === i2 || i === j2 || j === i) continue;
        const o1 = yon(d[2 * i], d[2 * i + 1], d[2 * i2], d[2 * i2 + 1], d[2 * j], d[2 * j + 1]);
        const o2 = yon(d[2 * i], d[2 * i + 1], d[2 * i2], d[2 * i2 + 1], d[2 * j2], d[2 * j2 + 1]);
        const o3 = yon(d[2 * j], d[2 * j + 1], d[2 * j2], d[2 * j2 + 1], d[2 * i], d[2 * i + 1]);
        const o4 = yon(d[2 * j], d[2 * j + 1], d[2 * j2], d[2 * j2 + 1], d[2 * i2], d[2 * i2 + 1]);
        if (o1 * o2 < 0 && o3 * o4 < 0) return true;
      }
    }
  }
  return false;
}

/** Shoelace area (positive when the loop turns clockwise on screen, y downwards). */
export function isaretliAlan(d: ArrayLike<number>): number {
  const n = d.length / 2;
  let s = 0;
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    s += d[2 * i] * d[2 * j + 1] - d[2 * j] * d[2 * i + 1];
  }
  return s / 2;
}
