// Raster tools of the contour tracer: the exact Euclidean distance transform (with the nearest seed
// of every cell), connected parts, the shortest bridges between parts and thick segments. Every
// loop here is iterative: the rasters reach 4,000,000 cells.

const SONSUZ = 1e20;

export interface UzaklikSonucu {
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

export interface Bilesenler {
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

export type Kopru = [number, number, number, number];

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

/** Sets every cell whose centre lies within r of the segment (a segment swept by a disc). */
export function kalinCizgiCiz(maske: Uint8Array, w: number, h: number, x1: number, y1: number, x2: number, y2: number, r: number): void {
  const x0 = Math.max(0, Math.floor(Math.min(x1, x2) - r));
  const xs = Math.min(w - 1, Math.ceil(Math.max(x1, x2) + r));
  const y0 = Math.max(0, Math.floor(Math.min(y1, y2) - r));
  const ys = Math.min(h - 1, Math.ceil(Math.max(y1, y2) + r));
  const dx = x2 - x1;
  const dy = y2 - y1;
  const l2 = dx * dx + dy * dy;
  const r2 = r * r;
  for (let y = y0; y <= ys; y++) {
    for (let x = x0; x <= xs; x++) {
      let t = l2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / l2 : 0;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const px = x1 + t * dx - x;
      const py = y1 + t * dy - y;
      if (px * px + py * py <= r2) maske[y * w + x] = 1;
    }
  }
}
