// The distance transform and the bridges' search as they were before the transform's row and
// column passes were reworked: kept so that the tests can hold the faster forms to the same
// distances, nearest seeds and bridges (ties included), and so that the bench can time both side
// by side.

import { kosulariBul, kosulariEtiketle, SONSUZ, type Kopru, type Kosular, type UzaklikSonucu } from '../uzaklik';

/** The scratch this form needs of a raster's size (kept between calls by the bench). */
export class OncekiTampon {
  readonly f: Float64Array;
  readonly d: Float64Array;
  readonly arg: Int32Array;
  readonly v: Int32Array;
  readonly z: Float64Array;
  readonly konum: Int32Array;
  readonly satirlar: Int32Array;
  readonly kareler: Float32Array[];
  readonly enler: Int32Array[];
  constructor(
    readonly w: number,
    readonly h: number,
  ) {
    this.f = new Float64Array(w);
    this.d = new Float64Array(w);
    this.arg = new Int32Array(w);
    this.v = new Int32Array(w);
    this.z = new Float64Array(w + 1);
    this.konum = new Int32Array(w);
    this.satirlar = new Int32Array(w * h);
    this.kareler = [new Float32Array(w * h), new Float32Array(w * h)];
    this.enler = [new Int32Array(w * h), new Int32Array(w * h)];
  }
  satir(): Int32Array {
    return this.satirlar;
  }
  sonuc(yuva: number): UzaklikSonucu {
    return { kare: this.kareler[yuva], en: this.enler[yuva] };
  }
}

/**
 * One line of the lower-envelope transform over the parabolas at the listed positions (in
 * increasing order, f finite there): d[q] = min_p (f[p] + (q − p)²) with its argmin, for q in
 * [q0, q1] (seed cells of the row, when `satir` is given, are skipped). Positions not listed take no
 * part.
 */
function zarfDonusumu(
  f: Float64Array,
  konum: Int32Array,
  m: number,
  q0: number,
  q1: number,
  d: Float64Array,
  arg: Int32Array,
  v: Int32Array,
  z: Float64Array,
  satir: Int32Array | null,
  o: number,
  y: number,
): void {
  let k = 0;
  v[0] = konum[0];
  z[0] = -Infinity;
  z[1] = Infinity;
  for (let t = 1; t < m; t++) {
    const q = konum[t];
    const fq = f[q] + q * q;
    let s = (fq - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k]);
    while (s <= z[k]) {
      k--;
      s = (fq - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k]);
    }
    k++;
    v[k] = q;
    z[k] = s;
    z[k + 1] = Infinity;
  }
  k = 0;
  for (let q = q0; q <= q1; q++) {
    // Seed cells (satir[o + q] === y) are answered by the caller.
    if (satir !== null && satir[o + q] === y) continue;
    while (z[k + 1] < q) k++;
    const p = v[k];
    d[q] = (q - p) * (q - p) + f[p];
    arg[q] = p;
  }
}

/**
 * Exact squared Euclidean distances to the seed cells (cells where `maske` is set, or where it is
 * not when `tohum` is 0), with the index of the nearest seed. Columns are solved by two sweeps over
 * whole rows (the mask is binary: seeds are marked from its runs), rows by the lower envelope;
 * every pass reads memory in order.
 *
 * With a finite `bant`, only cells within that distance of a seed are solved: a parabola whose
 * column distance already exceeds the band cannot be the nearest seed of such a cell, so it is
 * left out of the envelope, rows with none left are skipped, and every cell farther than the band
 * reads as having no seed (SONSUZ, −1). Within the band the distances and nearest seeds are those
 * of the whole transform. `kosu`, when given, holds the runs of set cells of `maske`; `yaz` says
 * which results are written (1 the squared distances, 2 the nearest seeds, 3 both); the other
 * array of the slot is left as it was.
 */
export function oncekiUzaklikDonusumu(
  maske: Uint8Array,
  w: number,
  h: number,
  tohum: 0 | 1 = 1,
  bant = Infinity,
  tampon: OncekiTampon = new OncekiTampon(w, h),
  yuva = 0,
  kosu?: Kosular,
  yaz: 1 | 2 | 3 = 3,
): UzaklikSonucu {
  const kareYaz = (yaz & 1) !== 0;
  const enYaz = (yaz & 2) !== 0;
  // The seed cells of each row, from the runs of set cells (seeds are the gaps when `tohum` is 0):
  // the column sweeps mark them run by run and copy whole rows.
  const k = kosu ?? kosulariBul(maske, w, h, 1);
  const { satirBasi, bas: kBas, son: kSon } = k;
  const tohumlariIsaretle = (son: Int32Array, y: number) => {
    const t0 = satirBasi[y];
    const t1 = satirBasi[y + 1];
    if (tohum === 1) {
      for (let t = t0; t < t1; t++) son.fill(y, kBas[t], kSon[t]);
      return;
    }
    let onceki = 0;
    for (let t = t0; t < t1; t++) {
      if (kBas[t] > onceki) son.fill(y, onceki, kBas[t]);
      onceki = kSon[t];
    }
    if (onceki < w) son.fill(y, onceki, w);
  };
  const satir = tampon.satir();
  const son = tampon.arg;
  son.fill(-1);
  for (let y = 0; y < h; y++) {
    tohumlariIsaretle(son, y);
    satir.set(son, y * w);
  }
  son.fill(-1);
  for (let y = h - 1; y >= 0; y--) {
    const o = y * w;
    tohumlariIsaretle(son, y);
    for (let x = 0; x < w; x++) {
      const s = son[x];
      if (s < 0) continue;
      const u = satir[o + x];
      if (u < 0 || s - y < y - u) satir[o + x] = s;
    }
  }
  const { f, d, arg, v, z, konum } = tampon;
  const { kare, en } = tampon.sonuc(yuva);
  const bantli = Number.isFinite(bant);
  // Largest column distance a parabola may have, and the reach of the band along a row.
  const esik = bantli ? bant * bant : SONSUZ;
  const uzanim = bantli ? Math.ceil(bant) : w;
  for (let y = 0; y < h; y++) {
    const o = y * w;
    let m = 0;
    let tohumVar = false;
    for (let x = 0; x < w; x++) {
      const r = satir[o + x];
      if (r < 0) continue;
      if (r === y) {
        tohumVar = true;
        // A seed between two seeds of its row is nearest only to itself (its neighbours are
        // nearer to every other cell of the row), and seeds are answered directly below.
        if (x > 0 && x < w - 1 && satir[o + x - 1] === y && satir[o + x + 1] === y) continue;
      }
      const fx = (y - r) * (y - r);
      if (bantli ? fx > esik : fx >= SONSUZ) continue;
      f[x] = fx;
      konum[m++] = x;
    }
    if (m === 0) {
      if (kareYaz) kare.fill(SONSUZ, o, o + w);
      if (enYaz) en.fill(-1, o, o + w);
      continue;
    }
    const q0 = Math.max(0, konum[0] - uzanim);
    const q1 = Math.min(w - 1, konum[m - 1] + uzanim);
    zarfDonusumu(f, konum, m, q0, q1, d, arg, v, z, tohumVar ? satir : null, o, y);
    if (q0 > 0) {
      if (kareYaz) kare.fill(SONSUZ, o, o + q0);
      if (enYaz) en.fill(-1, o, o + q0);
    }
    if (q1 < w - 1) {
      if (kareYaz) kare.fill(SONSUZ, o + q1 + 1, o + w);
      if (enYaz) en.fill(-1, o + q1 + 1, o + w);
    }
    if (kareYaz)
      for (let x = q0; x <= q1; x++) {
        if (satir[o + x] === y) kare[o + x] = 0;
        else {
          const u = d[x];
          kare[o + x] = u >= SONSUZ || (bantli && u > esik) ? SONSUZ : u;
        }
      }
    if (enYaz)
      for (let x = q0; x <= q1; x++) {
        if (satir[o + x] === y) en[o + x] = o + x;
        else {
          const u = d[x];
          if (u >= SONSUZ || (bantli && u > esik)) en[o + x] = -1;
          else {
            const nx = arg[x];
            en[o + x] = satir[o + nx] * w + nx;
          }
        }
      }
  }
  return { kare, en };
}

/**
 * The shortest links that join the parts (8-connected) into one: candidates come from neighbouring
 * cells whose nearest set cells lie in different parts; a minimum spanning tree keeps the shortest.
 */
export function oncekiKopruleriBul(maske: Uint8Array, w: number, h: number, tampon: OncekiTampon = new OncekiTampon(w, h)): Kopru[] {
  const kosu = kosulariBul(maske, w, h, 1);
  const parca = kosulariEtiketle(kosu, w, h, 8);
  if (parca.sayi < 2) return [];
  const { en } = oncekiUzaklikDonusumu(maske, w, h, 1, Infinity, tampon, 0, kosu, 2);
  // The part of every set cell (the transform is done with its scratch row).
  const etiket = tampon.satir();
  for (let y = 0; y < h; y++)
    for (let t = kosu.satirBasi[y]; t < kosu.satirBasi[y + 1]; t++) etiket.fill(parca.etiket[t], y * w + kosu.bas[t], y * w + kosu.son[t]);
  const b = { etiket, sayi: parca.sayi };
  const enIyi = new Map<number, { uz: number; a: number; c: number }>();
  const aday = (a: number, c: number, pa: number, pc: number) => {
    const ax = a % w;
    const ay = (a - ax) / w;
    const cx = c % w;
    const cy = (c - cx) / w;
    const uz = (ax - cx) * (ax - cx) + (ay - cy) * (ay - cy);
    const anahtar = Math.min(pa, pc) * (b.sayi + 1) + Math.max(pa, pc);
    const eski = enIyi.get(anahtar);
    if (!eski || uz < eski.uz) enIyi.set(anahtar, { uz, a, c });
  };
  // The part of each cell's nearest set cell, for this row and the next (0 when there is none).
  let bu = new Int32Array(w);
  let alt = new Int32Array(w);
  const parcaSatiri = (y: number, hedef: Int32Array) => {
    const o = y * w;
    for (let x = 0; x < w; x++) {
      const a = en[o + x];
      hedef[x] = a < 0 ? 0 : b.etiket[a];
    }
  };
  parcaSatiri(0, bu);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    const altVar = y + 1 < h;
    if (altVar) parcaSatiri(y + 1, alt);
    for (let x = 0; x < w; x++) {
      const pa = bu[x];
      if (pa === 0) continue;
      if (x + 1 < w) {
        const pc = bu[x + 1];
        if (pc !== 0 && pc !== pa) aday(en[o + x], en[o + x + 1], pa, pc);
      }
      if (altVar) {
        const pc = alt[x];
        if (pc !== 0 && pc !== pa) aday(en[o + x], en[o + x + w], pa, pc);
      }
    }
    const t = bu;
    bu = alt;
    alt = t;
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
