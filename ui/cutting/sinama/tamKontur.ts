// The tracer done the plain way, as it first was: breadth-first labelling, distance transforms of
// every cell, bridges and closing over the whole raster, the resampling and the zero-level walk
// cell by cell, the simplification with a hypotenuse for every point. Slow, and kept only so that
// the tests can hold the tracer's faster steps (bands around the shape, runs of cells, shared
// buffers) to the same fields and the same outlines.

import { isaretliAlan, kendiniKesiyorMu, taubinYumusat } from '../konturCizgisi';
import type { Nokta } from '../konturSecenekleri';
import type { BaskiOlcusu, RasterOlcegi } from '../konturCikar';
import type { Cokgen, KaynakKarari, KonturResmi, KonturSecenekleri } from '../konturSecenekleri';
import { kalinCizgiCiz } from '../uzaklik';

function noktaDogruUzakligi(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const dx = bx - ax;
  const dy = by - ay;
  const l2 = dx * dx + dy * dy;
  if (l2 === 0) return Math.hypot(px - ax, py - ay);
  let t = ((px - ax) * dx + (py - ay) * dy) / l2;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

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
    let en = -1;
    let enUz = 0;
    for (let i = a + 1; i < b; i++) {
      const k = i % n;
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

/** Douglas-Peucker on a closed loop, split at point 0 and the point farthest from it: a hypotenuse a point. */
export function douglasPeucker(d: Float64Array, tolerans: number): Float64Array {
  const n = d.length / 2;
  if (tolerans <= 0 || n < 8) return d;
  let uzak = 0;
  let enUz = -1;
  for (let i = 1; i < n; i++) {
    const u = Math.hypot(d[2 * i] - d[0], d[2 * i + 1] - d[1]);
    if (u > enUz) {
      enUz = u;
      uzak = i;
    }
  }
  const tut = new Uint8Array(n);
  tut[0] = 1;
  tut[uzak] = 1;
  araligiSadelestir(d, n, 0, uzak, tolerans, tut);
  araligiSadelestir(d, n, uzak, n, tolerans, tut);
  const c: number[] = [];
  for (let i = 0; i < n; i++) if (tut[i]) c.push(d[2 * i], d[2 * i + 1]);
  return Float64Array.from(c);
}

/** Polygon simplification on open spans between kept points, a hypotenuse a point. */
export function cokgenSadelestir(noktalar: readonly Nokta[], tolerans: number): Nokta[] {
  const n = noktalar.length;
  if (n <= 4) return noktalar.slice();
  const d = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) {
    d[2 * i] = noktalar[i].x;
    d[2 * i + 1] = noktalar[i].y;
  }
  let uzak = 0;
  let enUz = -1;
  for (let i = 1; i < n; i++) {
    const u = Math.hypot(d[2 * i] - d[0], d[2 * i + 1] - d[1]);
    if (u > enUz) {
      enUz = u;
      uzak = i;
    }
  }
  const tut = new Uint8Array(n);
  tut[0] = 1;
  tut[uzak] = 1;
  araligiSadelestir(d, n, 0, uzak, tolerans, tut);
  araligiSadelestir(d, n, uzak, n, tolerans, tut);
  const c: Nokta[] = [];
  for (let i = 0; i < n; i++) if (tut[i]) c.push(noktalar[i]);
  return c.length < 3 ? noktalar.slice() : c;
}

/** Crossing of the zero level on the edge between two cell values, as a fraction from the first. */
function kesisme(a: number, b: number): number {
  return a / (a - b);
}

/**
 * The segments of the zero level inside the 2 × 2 block whose top-left cell is (i, j), as
 * [x1, y1, x2, y2, …] in cell-centre coordinates (the centre of cell i lies at i + 0.5).
 */
function blokParcalari(alan: ArrayLike<number>, w: number, i: number, j: number, cikti: number[]): void {
  const a = alan[j * w + i];
  const b = alan[j * w + i + 1];
  const c = alan[(j + 1) * w + i + 1];
  const d = alan[(j + 1) * w + i];
  const durum = (a < 0 ? 1 : 0) | (b < 0 ? 2 : 0) | (c < 0 ? 4 : 0) | (d < 0 ? 8 : 0);
  if (durum === 0 || durum === 15) return;
  const x = i + 0.5;
  const y = j + 0.5;
  const ust = () => [x + kesisme(a, b), y];
  const sag = () => [x + 1, y + kesisme(b, c)];
  const alt = () => [x + kesisme(d, c), y + 1];
  const sol = () => [x, y + kesisme(a, d)];
  const ekle = (p: number[], q: number[]) => cikti.push(p[0], p[1], q[0], q[1]);
  switch (durum) {
    case 1: case 14: ekle(sol(), ust()); break;
    case 2: case 13: ekle(ust(), sag()); break;
    case 4: case 11: ekle(sag(), alt()); break;
    case 8: case 7: ekle(alt(), sol()); break;
    case 3: case 12: ekle(sol(), sag()); break;
    case 6: case 9: ekle(ust(), alt()); break;
    case 5: case 10: {
      const orta = (a + b + c + d) / 4 < 0;
      const koseIceride = durum === 5;
      if (orta === koseIceride) {
        ekle(sol(), alt());
        ekle(ust(), sag());
      } else {
        ekle(sol(), ust());
        ekle(sag(), alt());
      }
      break;
    }
  }
}

const SONSUZ = 1e20;

interface UzaklikSonucu {
  /** Squared distance to the nearest seed cell (SONSUZ when there is none). */
  kare: Float32Array;
  /** Index of the nearest seed cell, −1 when there is none. */
  en: Int32Array;
}

/** One line of the lower-envelope transform: d[q] = min_p (f[p] + (q − p)²), with its argmin. */
function satirDonusumu(f: Float64Array, n: number, d: Float64Array, arg: Int32Array, v: Int32Array, z: Float64Array): void {
  let k = 0;
  let ilk = -1;
  for (let q = 0; q < n; q++) {
    if (f[q] < SONSUZ) {
      ilk = q;
      break;
    }
  }
  if (ilk < 0) {
    for (let q = 0; q < n; q++) {
      d[q] = SONSUZ;
      arg[q] = -1;
    }
    return;
  }
  v[0] = ilk;
  z[0] = -Infinity;
  z[1] = Infinity;
  for (let q = ilk + 1; q < n; q++) {
    if (f[q] >= SONSUZ) continue;
    let s = (f[q] + q * q - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k]);
    while (s <= z[k]) {
      k--;
      s = (f[q] + q * q - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k]);
    }
    k++;
    v[k] = q;
    z[k] = s;
    z[k + 1] = Infinity;
  }
  k = 0;
  for (let q = 0; q < n; q++) {
    while (z[k + 1] < q) k++;
    const p = v[k];
    d[q] = (q - p) * (q - p) + f[p];
    arg[q] = p;
  }
}

/**
 * Exact squared Euclidean distances to the seed cells (cells where `maske` is set, or where it is
 * not when `tohum` is 0), with the index of the nearest seed. Columns are solved by two sweeps over
 * whole rows (the mask is binary), rows by the lower envelope; every pass reads memory in order.
 */
export function uzaklikDonusumu(maske: Uint8Array, w: number, h: number, tohum: 0 | 1 = 1): UzaklikSonucu {
  const N = w * h;
  const satir = new Int32Array(N);
  const son = new Int32Array(w).fill(-1);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    for (let x = 0; x < w; x++) {
      if ((maske[o + x] !== 0 ? 1 : 0) === tohum) son[x] = y;
      satir[o + x] = son[x];
    }
  }
  son.fill(-1);
  for (let y = h - 1; y >= 0; y--) {
    const o = y * w;
    for (let x = 0; x < w; x++) {
      if ((maske[o + x] !== 0 ? 1 : 0) === tohum) son[x] = y;
      const s = son[x];
      const u = satir[o + x];
      if (s >= 0 && (u < 0 || s - y < y - u)) satir[o + x] = s;
    }
  }
  const f = new Float64Array(w);
  const d = new Float64Array(w);
  const arg = new Int32Array(w);
  const v = new Int32Array(w);
  const z = new Float64Array(w + 1);
  const kare = new Float32Array(N);
  const en = new Int32Array(N);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    for (let x = 0; x < w; x++) {
      const r = satir[o + x];
      f[x] = r < 0 ? SONSUZ : (y - r) * (y - r);
    }
    satirDonusumu(f, w, d, arg, v, z);
    for (let x = 0; x < w; x++) {
      const nx = arg[x];
      if (nx < 0 || d[x] >= SONSUZ) {
        kare[o + x] = SONSUZ;
        en[o + x] = -1;
      } else {
        kare[o + x] = d[x];
        en[o + x] = satir[o + nx] * w + nx;
      }
    }
  }
  return { kare, en };
}

/** −0.5 on set cells, else the distance to the nearest set cell minus 0.5. */
export function ikiliUzaklik(maske: Uint8Array, w: number, h: number): Float32Array {
  const { kare } = uzaklikDonusumu(maske, w, h);
  const s = new Float32Array(w * h);
  for (let i = 0; i < w * h; i++) s[i] = maske[i] ? -0.5 : kare[i] >= SONSUZ ? SONSUZ : Math.sqrt(kare[i]) - 0.5;
  return s;
}

interface Bilesenler {
  /** 0 for cells outside, else the part number from 1. */
  etiket: Int32Array;
  sayi: number;
  /** Cells per part, indexed by part number (index 0 unused). */
  alan: number[];
  /** Whether the part touches the raster edge. */
  kenarda: boolean[];
}

/** Parts of the set cells, with 4- or 8-connectivity. */
export function bilesenleriEtiketle(maske: Uint8Array, w: number, h: number, komsuluk: 4 | 8): Bilesenler {
  const etiket = new Int32Array(w * h);
  const kuyruk = new Int32Array(w * h);
  const alan = [0];
  const kenarda = [false];
  let sayi = 0;
  for (let bas = 0; bas < w * h; bas++) {
    if (!maske[bas] || etiket[bas]) continue;
    sayi++;
    let okuma = 0;
    let yazma = 0;
    kuyruk[yazma++] = bas;
    etiket[bas] = sayi;
    let kenar = false;
    const bak = (j: number) => {
      if (maske[j] && !etiket[j]) {
        etiket[j] = sayi;
        kuyruk[yazma++] = j;
      }
    };
    while (okuma < yazma) {
      const i = kuyruk[okuma++];
      const x = i % w;
      const y = (i - x) / w;
      const sol = x > 0;
      const sag = x < w - 1;
      const ust = y > 0;
      const alt = y < h - 1;
      if (!sol || !sag || !ust || !alt) kenar = true;
      if (sol) bak(i - 1);
      if (sag) bak(i + 1);
      if (ust) bak(i - w);
      if (alt) bak(i + w);
      if (komsuluk === 8) {
        if (ust && sol) bak(i - w - 1);
        if (ust && sag) bak(i - w + 1);
        if (alt && sol) bak(i + w - 1);
        if (alt && sag) bak(i + w + 1);
      }
    }
    alan.push(yazma);
    kenarda.push(kenar);
  }
  return { etiket, sayi, alan, kenarda };
}

type Kopru = [number, number, number, number];

/**
 * The shortest links that join the parts (8-connected) into one: candidates come from neighbouring
 * cells whose nearest set cells lie in different parts; a minimum spanning tree keeps the shortest.
 */
export function kopruleriBul(maske: Uint8Array, w: number, h: number): Kopru[] {
  const b = bilesenleriEtiketle(maske, w, h, 8);
  if (b.sayi < 2) return [];
  const { en } = uzaklikDonusumu(maske, w, h);
  const enIyi = new Map<number, { uz: number; a: number; c: number }>();
  const aday = (i: number, j: number) => {
    const a = en[i];
    const c = en[j];
    if (a < 0 || c < 0) return;
    const pa = b.etiket[a];
    const pc = b.etiket[c];
    if (pa === pc) return;
    const ax = a % w;
    const ay = (a - ax) / w;
    const cx = c % w;
    const cy = (c - cx) / w;
    const uz = (ax - cx) * (ax - cx) + (ay - cy) * (ay - cy);
    const anahtar = Math.min(pa, pc) * (b.sayi + 1) + Math.max(pa, pc);
    const eski = enIyi.get(anahtar);
    if (!eski || uz < eski.uz) enIyi.set(anahtar, { uz, a, c });
  };
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = y * w + x;
      if (x + 1 < w) aday(i, i + 1);
      if (y + 1 < h) aday(i, i + w);
    }
  }
  const baglar = [...enIyi.values()].sort((p, q) => p.uz - q.uz);
  const ata = Array.from({ length: b.sayi + 1 }, (_, i) => i);
  const kok = (i: number) => {
    while (ata[i] !== i) {
      ata[i] = ata[ata[i]];
      i = ata[i];
    }
    return i;
  };
  const kopruler: Kopru[] = [];
  for (const bag of baglar) {
    const ra = kok(b.etiket[bag.a]);
    const rc = kok(b.etiket[bag.c]);
    if (ra === rc) continue;
    ata[Math.max(ra, rc)] = Math.min(ra, rc);
    kopruler.push([bag.a % w, Math.floor(bag.a / w), bag.c % w, Math.floor(bag.c / w)]);
  }
  return kopruler;
}

function parcaUzakligi(px: number, py: number, p: number[]): number {
  let en = Infinity;
  for (let k = 0; k < p.length; k += 4) {
    const ax = p[k];
    const ay = p[k + 1];
    const dx = p[k + 2] - ax;
    const dy = p[k + 3] - ay;
    const l2 = dx * dx + dy * dy;
    let t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const u = Math.hypot(px - ax - t * dx, py - ay - t * dy);
    if (u < en) en = u;
  }
  return en;
}

/**
 * Signed distance in cells (negative inside) to the shape: the distance transform everywhere, and
 * near the target offset the exact distance to the traced zero level of the field around the
 * nearest cell of the other kind.
 */
function kesinUzaklik(alan: Float32Array, sekil: Uint8Array, gw: number, gh: number, hedef: number): Float32Array {
  // With the target well outside the shape, no cell of the shape lies near the zero level of
  // d − target, so only the sign of the inside matters (and the same the other way round).
  const dis = hedef <= 4 ? uzaklikDonusumu(sekil, gw, gh, 0) : null;
  const ic = hedef >= -4 ? uzaklikDonusumu(sekil, gw, gh, 1) : null;
  const s = new Float32Array(gw * gh);
  const parcalar: number[] = [];
  for (let k = 0; k < gw * gh; k++) {
    const icerde = sekil[k] !== 0;
    const u = icerde ? dis : ic;
    if (!u) {
      s[k] = icerde ? -0.5 : 0.5;
      continue;
    }
    const kare = u.kare[k];
    const en = u.en[k];
    const deger = en < 0 ? 1e9 : Math.sqrt(kare) - 0.5;
    let d = icerde ? -deger : deger;
    if (en >= 0 && Math.abs(d - hedef) <= 3) {
      const nx = en % gw;
      const ny = (en - nx) / gw;
      parcalar.length = 0;
      for (let by = Math.max(0, ny - 2); by <= Math.min(gh - 2, ny + 1); by++)
        for (let bx = Math.max(0, nx - 2); bx <= Math.min(gw - 2, nx + 1); bx++) blokParcalari(alan, gw, bx, by, parcalar);
      if (parcalar.length) {
        const x = k % gw;
        const u = parcaUzakligi(x + 0.5, (k - x) / gw + 0.5, parcalar);
        d = icerde ? -u : u;
      }
    }
    s[k] = d;
  }
  return s;
}

/** Fills (sets to −0.5) the holes of the shape d < 0 that hold no cell of a kept hole. */
function yeniDelikleriDoldur(d: Float32Array, gw: number, gh: number, tutulan: Uint8Array): void {
  const bos = new Uint8Array(gw * gh);
  for (let k = 0; k < gw * gh; k++) bos[k] = d[k] < 0 ? 0 : 1;
  const b = bilesenleriEtiketle(bos, gw, gh, 4);
  const tut = new Uint8Array(b.sayi + 1);
  for (let k = 0; k < gw * gh; k++) if (b.etiket[k] && tutulan[k]) tut[b.etiket[k]] = 1;
  for (let k = 0; k < gw * gh; k++) {
    const e = b.etiket[k];
    if (e && !b.kenarda[e] && !tut[e] && d[k] >= 0) d[k] = -0.5;
  }
}

/**
 * From the resampled field to the field whose zero level is traced: specks, holes, the exact
 * offset, bridges and closing, the closed border. Null when the raster holds no shape.
 */
export function tamIzAlani(alan: Float32Array, r: RasterOlcegi, s: KonturSecenekleri): Float32Array | null {
  const { p, gw, gh } = r;
  const N = gw * gh;
  // Specks: keep the largest part and every part of at least the smallest area.
  const sekil = new Uint8Array(N);
  for (let k = 0; k < N; k++) sekil[k] = alan[k] > 0 ? 1 : 0;
  const parcalar = bilesenleriEtiketle(sekil, gw, gh, 8);
  if (parcalar.sayi === 0) return null;
  let enBuyuk = 1;
  for (let e = 2; e <= parcalar.sayi; e++) if (parcalar.alan[e] > parcalar.alan[enBuyuk]) enBuyuk = e;
  const enAzParca = s.enKucukParcaMm2 * p * p;
  for (let k = 0; k < N; k++) {
    const e = parcalar.etiket[k];
    if (e && e !== enBuyuk && parcalar.alan[e] < enAzParca) {
      alan[k] = -alan[k];
      sekil[k] = 0;
    }
  }

  // Holes: filled, or kept when asked and large enough.
  const bos = new Uint8Array(N);
  for (let k = 0; k < N; k++) bos[k] = sekil[k] ? 0 : 1;
  const arka = bilesenleriEtiketle(bos, gw, gh, 4);
  const tutulanDelik = new Uint8Array(N);
  const enAzDelik = s.enKucukDelikMm2 * p * p;
  for (let k = 0; k < N; k++) {
    const e = arka.etiket[k];
    if (!e || arka.kenarda[e]) continue;
    if (s.icBosluklariDoldur || arka.alan[e] < enAzDelik) {
      alan[k] = -alan[k];
      sekil[k] = 1;
    } else tutulanDelik[k] = 1;
  }

  // Exact offset.
  const hedef = s.kenarPayi * p;
  const d = kesinUzaklik(alan, sekil, gw, gh, hedef);
  for (let k = 0; k < N; k++) d[k] -= hedef;
  yeniDelikleriDoldur(d, gw, gh, tutulanDelik);

  // Bridges between parts, then closing of small gaps.
  const ofset = new Uint8Array(N);
  for (let k = 0; k < N; k++) ofset[k] = d[k] < 0 ? 1 : 0;
  const kopruler = s.parca === 'tek' ? kopruleriBul(ofset, gw, gh) : [];
  const g = Math.max(s.yumusatma, kopruler.length ? r.b : 0) * p;
  if (g >= 0.5 || kopruler.length) {
    const M = Uint8Array.from(ofset);
    for (const [x1, y1, x2, y2] of kopruler) kalinCizgiCiz(M, gw, gh, x1, y1, x2, y2, r.b * p);
    const D1 = ikiliUzaklik(M, gw, gh);
    const disari = new Uint8Array(N);
    for (let k = 0; k < N; k++) disari[k] = D1[k] <= g ? 0 : 1;
    const D2 = ikiliUzaklik(disari, gw, gh);
    const kapali = new Float32Array(N);
    for (let k = 0; k < N; k++) kapali[k] = M[k] ? -0.5 : disari[k] ? g + 0.5 : g - D2[k];
    yeniDelikleriDoldur(kapali, gw, gh, tutulanDelik);
    const degisti = new Uint8Array(N);
    let herhangi = false;
    for (let k = 0; k < N; k++)
      if (kapali[k] < 0 !== d[k] < 0) {
        degisti[k] = 1;
        herhangi = true;
      }
    if (herhangi) {
      // Within 2 cells of a changed cell (a 5 × 5 square): rows, then columns.
      const satir = new Uint8Array(N);
      for (let y = 0; y < gh; y++)
        for (let x = 0; x < gw; x++) {
          const k = y * gw + x;
          if (!degisti[k]) continue;
          for (let dx = Math.max(0, x - 2); dx <= Math.min(gw - 1, x + 2); dx++) satir[y * gw + dx] = 1;
        }
      for (let y = 0; y < gh; y++)
        for (let x = 0; x < gw; x++) {
          if (!satir[y * gw + x]) continue;
          for (let dy = Math.max(0, y - 2); dy <= Math.min(gh - 1, y + 2); dy++) d[dy * gw + x] = kapali[dy * gw + x];
        }
    }
  }

  for (let x = 0; x < gw; x++) {
    d[x] = Math.max(d[x], 1);
    d[(gh - 1) * gw + x] = Math.max(d[(gh - 1) * gw + x], 1);
  }
  for (let y = 0; y < gh; y++) {
    d[y * gw] = Math.max(d[y * gw], 1);
    d[y * gw + gw - 1] = Math.max(d[y * gw + gw - 1], 1);
  }
  for (let k = 0; k < N; k++) if (d[k] === 0) d[k] = 0.000001;

  return d;
}

function kareEnBuyuk(alan: Float32Array, w: number, h: number, k: number): Float32Array {
  const ara = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    for (let x = 0; x < w; x++) {
      let m = 0;
      for (let d = Math.max(0, x - k); d <= Math.min(w - 1, x + k); d++) if (alan[o + d] > m) m = alan[o + d];
      ara[o + x] = m;
    }
  }
  const s = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      let m = 0;
      for (let d = Math.max(0, y - k); d <= Math.min(h - 1, y + k); d++) if (ara[d * w + x] > m) m = ara[d * w + x];
      s[y * w + x] = m;
    }
  }
  return s;
}

export function yerelTepeHaritasi(alan: Float32Array, w: number, h: number): { tepe: Float32Array; bw: number; bh: number } {
  const bw = Math.ceil(w / 4);
  const bh = Math.ceil(h / 4);
  const blok = new Float32Array(bw * bh);
  for (let y = 0; y < h; y++) {
    const by = y >> 2;
    for (let x = 0; x < w; x++) {
      const v = alan[y * w + x];
      const b = by * bw + (x >> 2);
      if (v > blok[b]) blok[b] = v;
    }
  }
  return { tepe: kareEnBuyuk(blok, bw, bh, 2), bw, bh };
}

/** Content = value − max(half the 5 × 5 maximum, threshold, ratio × local peak); positive is content. */
export function yerelEsikUygula(alan: Float32Array, w: number, h: number, esik: number, oran = 0): Float32Array {
  const yarim = kareEnBuyuk(alan, w, h, 2);
  const tepe = oran > 0 ? yerelTepeHaritasi(alan, w, h) : null;
  const s = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = y * w + x;
      let e = Math.max(yarim[i] / 2, esik);
      if (tepe) e = Math.max(e, oran * tepe.tepe[(y >> 2) * tepe.bw + (x >> 2)]);
      s[i] = alan[i] - e;
    }
  }
  return s;
}

/** The content field of the image under the decision (positive = content); null means "all of it". */
export function icerikAlani(resim: KonturResmi, karar: KaynakKarari, s: KonturSecenekleri): Float32Array | null {
  const { rgba, genislik: w, yukseklik: h } = resim;
  if (karar.kaynak === 'dikdortgen') return null;
  if (karar.kaynak === 'zemin') return karar.zemin?.fark ?? null;
  const a = new Float32Array(w * h);
  if (karar.kaynak === 'saydam') {
    for (let i = 0; i < w * h; i++) a[i] = rgba[i * 4 + 3] - s.saydamlikEsigi + 0.5;
    return a;
  }
  for (let i = 0; i < w * h; i++) {
    const o = i * 4;
    a[i] = ((255 - Math.min(rgba[o], rgba[o + 1], rgba[o + 2])) * rgba[o + 3]) / 255;
  }
  return yerelEsikUygula(a, w, h, 255 - s.beyazEsigi);
}

/** Resamples the content onto the raster: box filter when the image is denser, else bilinear. */
export function milimetreIzgarasi(icerik: Float32Array | null, resim: KonturResmi, olcu: BaskiOlcusu, r: RasterOlcegi): Float32Array {
  const { genislik: w, yukseklik: h } = resim;
  const { p, v, gw, gh } = r;
  const Wc = olcu.genislikMm * p;
  const Hc = olcu.yukseklikMm * p;
  const pxX = w / Wc;
  const pxY = h / Hc;
  const alanKipi = Math.min(pxX, pxY) >= 1.5;
  const carpan = alanKipi ? 1 : 255;
  const alan = new Float32Array(gw * gh);
  // Columns and rows of cells whose centre lies over the image.
  const i0 = Math.max(0, Math.ceil(v - 0.5));
  const i1 = Math.min(gw - 1, Math.floor(Wc + v - 0.5));
  const j0 = Math.max(0, Math.ceil(v - 0.5));
  const j1 = Math.min(gh - 1, Math.floor(Hc + v - 0.5));
  for (let j = 0; j < gh; j++) {
    const cy = j + 0.5 - v;
    for (let i = 0; i < gw; i++) {
      const cx = i + 0.5 - v;
      let d: number;
      if (cx >= 0 && cx <= Wc && cy >= 0 && cy <= Hc) d = Math.min(cx, Wc - cx, cy, Hc - cy);
      else d = -Math.hypot(Math.max(0, -cx, cx - Wc), Math.max(0, -cy, cy - Hc));
      alan[j * gw + i] = d * carpan;
    }
  }
  if (i1 >= i0 && j1 >= j0) {
    const sutun = i1 - i0 + 1;
    if (alanKipi) {
      // Rows first: per pixel row, the content-weighted overlap of each cell column.
      const satirlar = new Float32Array(h * sutun);
      const onek = new Float64Array(w + 1);
      const F = (t: number, y: number) => {
        const k = Math.floor(t);
        if (k >= w) return onek[w];
        const dolu = icerik === null || icerik[y * w + k] > 0 ? 1 : 0;
        return onek[k] + (t - k) * dolu;
      };
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) onek[x + 1] = onek[x] + (icerik === null || icerik[y * w + x] > 0 ? 1 : 0);
        for (let i = i0; i <= i1; i++) {
          const a = Math.max(0, (i - v) * pxX);
          const b = Math.min(w, (i + 1 - v) * pxX);
          satirlar[y * sutun + (i - i0)] = b > a ? F(b, y) - F(a, y) : 0;
        }
      }
      const kolon = new Float64Array(h + 1);
      const hucreAlani = pxX * pxY;
      for (let i = i0; i <= i1; i++) {
        for (let y = 0; y < h; y++) kolon[y + 1] = kolon[y] + satirlar[y * sutun + (i - i0)];
        const G = (t: number) => {
          const k = Math.floor(t);
          if (k >= h) return kolon[h];
          return kolon[k] + (t - k) * (kolon[k + 1] - kolon[k]);
        };
        for (let j = j0; j <= j1; j++) {
          const a = Math.max(0, (j - v) * pxY);
          const b = Math.min(h, (j + 1 - v) * pxY);
          const deger = (b > a ? G(b) - G(a) : 0) / hucreAlani - 0.5;
          const k = j * gw + i;
          if (deger < alan[k]) alan[k] = deger;
        }
      }
    } else {
      for (let j = j0; j <= j1; j++) {
        const py = Math.min(h - 1, Math.max(0, ((j + 0.5 - v) / Hc) * h - 0.5));
        const y0 = Math.floor(py);
        const y1 = Math.min(h - 1, y0 + 1);
        const ty = py - y0;
        for (let i = i0; i <= i1; i++) {
          let deger: number;
          if (icerik === null) deger = 1;
          else {
            const px = Math.min(w - 1, Math.max(0, ((i + 0.5 - v) / Wc) * w - 0.5));
            const x0 = Math.floor(px);
            const x1 = Math.min(w - 1, x0 + 1);
            const tx = px - x0;
            const ust = icerik[y0 * w + x0] * (1 - tx) + icerik[y0 * w + x1] * tx;
            const alt = icerik[y1 * w + x0] * (1 - tx) + icerik[y1 * w + x1] * tx;
            deger = ust * (1 - ty) + alt * ty;
          }
          const k = j * gw + i;
          if (deger < alan[k]) alan[k] = deger;
        }
      }
    }
  }
  for (let k = 0; k < alan.length; k++) if (alan[k] === 0) alan[k] = -0.000001;
  return alan;
}

/**
 * Closed loops of the zero level of a field whose border cells are all positive. Each crossing
 * lies on one cell edge; every block links the crossing where the boundary enters to the one
 * where it leaves, so the loops come out consistently oriented (inside on the left on screen).
 */
export function konturlariIzle(alan: Float32Array, w: number, h: number): Float64Array[] {
  const yatayBas = 0;
  const dikeyBas = w * h;
  const sonraki = new Int32Array(2 * w * h).fill(-1);
  const icMi = (i: number, j: number) => alan[j * w + i] < 0;
  // Edge ids: the horizontal edge from cell (i, j) to (i + 1, j), the vertical one to (i, j + 1).
  const yatay = (i: number, j: number) => yatayBas + j * w + i;
  const dikey = (i: number, j: number) => dikeyBas + j * w + i;
  // The crossing on an edge, computed when the loop is walked (no per-edge point arrays).
  const nokta = (e: number, cikti: number[]) => {
    if (e < dikeyBas) {
      const k = e - yatayBas;
      const i = k % w;
      const j = (k - i) / w;
      cikti.push(i + 0.5 + kesisme(alan[k], alan[k + 1]), j + 0.5);
    } else {
      const k = e - dikeyBas;
      const i = k % w;
      const j = (k - i) / w;
      cikti.push(i + 0.5, j + 0.5 + kesisme(alan[k], alan[k + w]));
    }
  };
  const kenarlar = new Int32Array(4);
  const tur = new Int8Array(4);
  for (let j = 0; j + 1 < h; j++) {
    for (let i = 0; i + 1 < w; i++) {
      // Corners clockwise on screen: top-left, top-right, bottom-right, bottom-left.
      const k0 = icMi(i, j);
      const k1 = icMi(i + 1, j);
      const k2 = icMi(i + 1, j + 1);
      const k3 = icMi(i, j + 1);
      if (k0 === k1 && k1 === k2 && k2 === k3) continue;
      // Edges clockwise: top, right, bottom, left; kind 1 = inside→outside, 2 = outside→inside.
      let n = 0;
      const kaydet = (a: boolean, b: boolean, id: () => number) => {
        if (a === b) return;
        kenarlar[n] = id();
        tur[n] = a ? 1 : 2;
        n++;
      };
      kaydet(k0, k1, () => yatay(i, j));
      kaydet(k1, k2, () => dikey(i + 1, j));
      kaydet(k2, k3, () => yatay(i, j + 1));
      kaydet(k3, k0, () => dikey(i, j));
      if (n === 2) {
        const g = tur[0] === 2 ? 0 : 1;
        sonraki[kenarlar[g]] = kenarlar[1 - g];
      } else {
        const ort = (alan[j * w + i] + alan[j * w + i + 1] + alan[(j + 1) * w + i + 1] + alan[(j + 1) * w + i]) / 4;
        const bagli = ort < 0;
        for (let m = 0; m < 4; m++) {
          if (tur[m] !== 2) continue;
          sonraki[kenarlar[m]] = bagli ? kenarlar[(m + 3) % 4] : kenarlar[(m + 1) % 4];
        }
      }
    }
  }
  const donguler: Float64Array[] = [];
  const gezildi = new Uint8Array(2 * w * h);
  const yol: number[] = [];
  for (let bas = 0; bas < 2 * w * h; bas++) {
    if (sonraki[bas] < 0 || gezildi[bas]) continue;
    yol.length = 0;
    let e = bas;
    while (e >= 0 && !gezildi[e]) {
      gezildi[e] = 1;
      nokta(e, yol);
      e = sonraki[e];
    }
    if (e === bas && yol.length >= 6) donguler.push(Float64Array.from(yol));
  }
  return donguler;
}

/** The outer paths and holes of the old tracer (null when nothing was found), in millimetres. */
export function tamKonturCikar(
  resim: KonturResmi,
  olcu: BaskiOlcusu,
  r: RasterOlcegi,
  s: KonturSecenekleri,
  karar: KaynakKarari,
): { yollar: Cokgen[]; delikler: Cokgen[] } | null {
  const { p, v, gw, gh } = r;
  const icerik = icerikAlani(resim, karar, s);
  const alan = milimetreIzgarasi(icerik, resim, olcu, r);
  const d = tamIzAlani(alan, r, s);
  if (!d) return null;
  // Trace, smooth, simplify.
  const t = Math.min(s.sadelestirme, Math.max(0.005, 0.002 * Math.max(olcu.genislikMm, olcu.yukseklikMm))) * p;
  const enAzAlan = Math.min(s.enKucukParcaMm2, 0.05);
  const yollar: Cokgen[] = [];
  const delikler: Cokgen[] = [];
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const dongu of konturlariIzle(d, gw, gh)) {
    const yumusak = taubinYumusat(dongu);
    let sade = douglasPeucker(yumusak, t);
    if (kendiniKesiyorMu(sade)) {
      sade = douglasPeucker(yumusak, t / 4);
      if (kendiniKesiyorMu(sade)) sade = yumusak;
    }
    // The tracer walks with the inside on the left on screen: outer loops already turn
    // counter-clockwise (negative area with y downwards), which is the order the callers expect.
    const n = sade.length / 2;
    if (n < 3) continue;
    const mm = new Float64Array(sade.length);
    for (let i = 0; i < sade.length; i++) mm[i] = (sade[i] - v) / p;
    const a = isaretliAlan(mm);
    if (Math.abs(a) < enAzAlan) continue;
    const cokgen: Cokgen = [];
    for (let i = 0; i < n; i++) cokgen.push({ x: mm[2 * i], y: mm[2 * i + 1] });
    if (a < 0) {
      yollar.push(cokgen);
      for (const q of cokgen) {
        x0 = Math.min(x0, q.x);
        y0 = Math.min(y0, q.y);
        x1 = Math.max(x1, q.x);
        y1 = Math.max(y1, q.y);
      }
    } else delikler.push(cokgen);
  }
  return yollar.length ? { yollar, delikler } : null;
}
