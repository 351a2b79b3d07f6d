// Raster tools of the contour tracer: the exact Euclidean distance transform (with the nearest seed
// of every cell), optionally only within a band around the seeds, connected parts found on runs of
// cells, the shortest bridges between parts and thick segments. Every loop here is iterative: the
// rasters reach 4,000,000 cells.

/** The squared distance of a cell with no seed (or none within the band). */
export const SONSUZ = 1e20;

/** Side of the square tiles a band's transform uses to pass over the cells far from every seed. */
const KARO_BITI = 5;
const KARO = 1 << KARO_BITI;

export interface UzaklikSonucu {
  /** Squared distance to the nearest seed cell (SONSUZ when there is none, or none within the band). */
  kare: Float32Array;
  /** Index of the nearest seed cell, −1 when there is none (or none within the band). */
  en: Int32Array;
}

/**
 * Scratch memory kept from one trace to the next in this thread (a sticker worker traces image
 * after image): a fresh array of millions of cells costs a trace more than several
 * passes over one already in use. Views of the needed length are handed out; every step writes its
 * cells before it reads them, so nothing of an earlier trace shows through. At most about
 * 30 bytes per cell of the largest raster traced so far (4,000,000 cells at most): the fields a
 * trace needs anyway, kept instead of faulted in afresh on every trace; and the bridges' stretches
 * of nearest seeds, 8 bytes a stretch (some 160 stretches a row on a page of two dozen motifs).
 */
const havuz: {
  satir: Int32Array | null;
  tamsayi: Int32Array | null;
  kare: (Float32Array | null)[];
  bayt: (Uint8Array | null)[];
  parcalar: EnYakinParcalari | null;
} = {
  satir: null,
  tamsayi: null,
  kare: [],
  bayt: [],
  parcalar: null,
};

/** Lets the thread's scratch go (a sticker worker that has been idle a while). */
export function izTaslaklariniBirak(): void {
  havuz.satir = null;
  havuz.tamsayi = null;
  havuz.kare = [];
  havuz.bayt = [];
  havuz.parcalar = null;
}

/** Bytes the thread's scratch holds now. */
export function izTaslakBaytlari(): number {
  let n = (havuz.satir?.buffer.byteLength ?? 0) + (havuz.tamsayi?.buffer.byteLength ?? 0);
  for (const k of havuz.kare) n += k?.buffer.byteLength ?? 0;
  for (const b of havuz.bayt) n += b?.buffer.byteLength ?? 0;
  const p = havuz.parcalar;
  if (p) n += p.satirBasi.byteLength + p.bas.byteLength + p.en.byteLength;
  return n;
}

function havuzdanInt32(eski: Int32Array | null, n: number): Int32Array {
  return eski && eski.length >= n ? eski.subarray(0, n) : new Int32Array(n);
}

/**
 * The nearest seeds of a transform row by row as stretches of cells that share one: stretch i of
 * row y starts at column bas[i] (the row's stretches are satirBasi[y] .. satirBasi[y + 1] − 1, and
 * each ends where the next starts, the last at the row's end); en[i] is the index of their nearest
 * seed, −1 when there is none within the band, −2 for a run of seeds (each cell its own).
 */
export class EnYakinParcalari {
  satirBasi: Int32Array;
  bas: Int32Array;
  en: Int32Array;
  sayi = 0;
  constructor(h: number) {
    this.satirBasi = new Int32Array(h + 1);
    this.bas = new Int32Array(Math.max(1024, h * 16));
    this.en = new Int32Array(this.bas.length);
  }
  /** Ready for a raster of h rows (the stretches grown for an earlier one are kept). */
  hazirla(h: number): void {
    if (this.satirBasi.length < h + 1) this.satirBasi = new Int32Array(h + 1);
    this.sayi = 0;
  }
  ekle(x: number, e: number): void {
    if (this.sayi === this.bas.length) {
      const bas = new Int32Array(this.sayi * 2);
      bas.set(this.bas);
      this.bas = bas;
      const en = new Int32Array(this.sayi * 2);
      en.set(this.en);
      this.en = en;
    }
    this.bas[this.sayi] = x;
    this.en[this.sayi++] = e;
  }
}

/**
 * Buffers of one raster size that the transforms, labellings and the zero-level walk of one trace
 * share, so that a trace allocates each large array once instead of once a step. With `havuzdan`
 * they come from the thread's scratch pool (only one such set may be in use at a time: the tracer
 * runs one trace at a time on a thread).
 */
export class RasterTamponu {
  readonly N: number;
  private satirlar: Int32Array | null = null;
  private tamsayilar: Int32Array | null = null;
  private kareler: Float32Array[] = [];
  private baytlar: Uint8Array[] = [];
  /** Per column of a row: the nearest seed row above, and below (in 16 bits) while sweeping up. */
  readonly sutun: Int32Array;
  readonly sutun16: Int16Array;
  /** Per column of the row being solved that has a parabola: the row of its nearest seed in that column. */
  readonly satirNo: Int32Array;
  /** The lower envelope of a row: positions, column distances, crossings. */
  readonly zarfYeri: Int32Array;
  readonly zarfDegeri: Int32Array;
  readonly zarfTabani: Float64Array;
  readonly z: Float64Array;
  /** The seed runs of the row being solved. */
  readonly tohumBas: Int32Array;
  readonly tohumSon: Int32Array;
  /** The stretches of a row near enough to a seed to be solved (a band's tiles). */
  readonly aralikBas: Int32Array;
  readonly aralikSon: Int32Array;
  /** Per tile: holds a seed, then whether a seed lies within the band's reach. */
  readonly karo: Uint8Array;
  /** Counts of seed tiles over the rectangles from the tile grid's corner. */
  readonly karoSayisi: Int32Array;
  private parcalar: EnYakinParcalari | null = null;

  constructor(
    readonly w: number,
    readonly h: number,
    private readonly havuzdan = false,
  ) {
    this.N = w * h;
    this.sutun = new Int32Array(w);
    this.sutun16 = new Int16Array(w);
    this.satirNo = new Int32Array(w);
    this.zarfYeri = new Int32Array(w);
    this.zarfDegeri = new Int32Array(w);
    this.zarfTabani = new Float64Array(w);
    this.z = new Float64Array(w + 1);
    this.tohumBas = new Int32Array((w >> 1) + 1);
    this.tohumSon = new Int32Array((w >> 1) + 1);
    const kw = Math.ceil(w / KARO);
    const kh = Math.ceil(h / KARO);
    this.aralikBas = new Int32Array(kw + 1);
    this.aralikSon = new Int32Array(kw + 1);
    this.karo = new Uint8Array(kw * kh);
    this.karoSayisi = new Int32Array((kw + 1) * (kh + 1));
  }

  /** A per-cell scratch row of integers (the column pass's nearest rows; free between steps). */
  satir(): Int32Array {
    if (!this.satirlar) {
      this.satirlar = this.havuzdan ? havuzdanInt32(havuz.satir, this.N) : new Int32Array(this.N);
      if (this.havuzdan && this.satirlar.buffer !== havuz.satir?.buffer) havuz.satir = this.satirlar;
    }
    return this.satirlar;
  }

  /** Two cells' worth of integers: the nearest seeds of slots 0 and 1, or the walk's edge links. */
  tamsayi(): Int32Array {
    if (!this.tamsayilar) {
      this.tamsayilar = this.havuzdan ? havuzdanInt32(havuz.tamsayi, 2 * this.N) : new Int32Array(2 * this.N);
      if (this.havuzdan && this.tamsayilar.buffer !== havuz.tamsayi?.buffer) havuz.tamsayi = this.tamsayilar;
    }
    return this.tamsayilar;
  }

  /** A per-cell mask of the given slot (0: the tracer's shape, 1: its cells not below zero, 2: the closing's dilation). */
  bayt(yuva: number): Uint8Array {
    if (!this.baytlar[yuva]) {
      const eski = this.havuzdan ? havuz.bayt[yuva] : null;
      const b = eski && eski.length >= this.N ? eski.subarray(0, this.N) : new Uint8Array(this.N);
      if (this.havuzdan && b.buffer !== eski?.buffer) havuz.bayt[yuva] = b;
      this.baytlar[yuva] = b;
    }
    return this.baytlar[yuva];
  }

  /**
   * A per-cell field of the given slot: 0 and 1 hold the squared distances of a transform (1 also
   * the closing's field), 2 the resampled content, 3 the offset field.
   */
  kare(yuva: number): Float32Array {
    if (!this.kareler[yuva]) {
      const eski = this.havuzdan ? havuz.kare[yuva] : null;
      const k = eski && eski.length >= this.N ? eski.subarray(0, this.N) : new Float32Array(this.N);
      if (this.havuzdan && k.buffer !== eski?.buffer) havuz.kare[yuva] = k;
      this.kareler[yuva] = k;
    }
    return this.kareler[yuva];
  }

  /** The nearest seeds as stretches of cells (a transform asked for them, `yaz` 4). */
  enYakinParcalari(): EnYakinParcalari {
    if (!this.parcalar) {
      let p = this.havuzdan ? havuz.parcalar : null;
      if (!p) {
        p = new EnYakinParcalari(this.h);
        if (this.havuzdan) havuz.parcalar = p;
      }
      p.hazirla(this.h);
      this.parcalar = p;
    }
    return this.parcalar;
  }

  /** Result arrays for the transform in slot `yuva` (0 or 1; a later transform in the slot reuses them). */
  sonuc(yuva: number): UzaklikSonucu {
    return { kare: this.kare(yuva), en: this.tamsayi().subarray(yuva * this.N, (yuva + 1) * this.N) };
  }
}

/**
 * Adds the parabola of column x (column distance fx) to the lower envelope of a row held in
 * yv (positions), yf (column distances), yg (fx + x², for the crossings) and z (crossings), of m
 * parabolas so far; answers the new count. The caller puts −∞ in z[0].
 */
function zarfaEkle(yv: Int32Array, yf: Int32Array, yg: Float64Array, z: Float64Array, m: number, x: number, fx: number): number {
  const gx = fx + x * x;
  let t = m - 1;
  if (t < 0) {
    yv[0] = x;
    yf[0] = fx;
    yg[0] = gx;
    return 1;
  }
  let kes = (gx - yg[t]) / (2 * (x - yv[t]));
  while (kes <= z[t]) {
    t--;
    kes = (gx - yg[t]) / (2 * (x - yv[t]));
  }
  t++;
  yv[t] = x;
  yf[t] = fx;
  yg[t] = gx;
  z[t] = kes;
  return t + 1;
}

/**
 * Exact squared Euclidean distances to the seed cells (cells where `maske` is set, or where it is
 * not when `tohum` is 0), with the index of the nearest seed: the least squared distance, on a tie
 * the seed of the leftmost column, and within a column the upper one. Columns first: a sweep up
 * keeps the nearest seed row below every cell (whole rows copied; the seeds are marked from the
 * mask's runs); the rows are then solved top down, each taking its column's nearest row above from
 * a row-sized sweep down and building the lower envelope of its parabolas in the same scan; the
 * cells are then answered parabola by parabola (the cells between two crossings share their
 * nearest seed). A run of seeds adds only its two ends to the envelope (a seed inside it is nearer
 * to nothing but itself) and answers its own cells.
 *
 * With a finite `bant`, only cells within that distance of a seed are solved: a parabola whose
 * column distance already exceeds the band cannot be the nearest seed of such a cell, so it is
 * left out of the envelope, rows with none left are skipped, and every cell farther than the band
 * reads as having no seed (SONSUZ, −1). Tiles of KARO × KARO cells with no seed within the band's
 * reach of tiles are not looked at cell by cell. Within the band the distances and nearest seeds
 * are those of the whole transform. `kosu`, when given, holds the runs of set cells of `maske`;
 * `yaz` says which results are written: 1 the squared distances of the cells that are not seeds
 * (the seeds' cells are left as they were), 2 the nearest seeds, 3 both for every cell, except
 * that with a band the distance of a cell with no seed within it (nearest seed −1) is left as it
 * was; 4 neither, but the nearest seeds as stretches of cells (`tampon.enYakinParcalari()`); an
 * array not asked for is left as it was.
 */
export function uzaklikDonusumu(
  maske: Uint8Array,
  w: number,
  h: number,
  tohum: 0 | 1 = 1,
  bant = Infinity,
  tampon: RasterTamponu = new RasterTamponu(w, h),
  yuva = 0,
  kosu?: Kosular,
  yaz: 1 | 2 | 3 | 4 = 3,
): UzaklikSonucu {
  const kareYaz = (yaz & 1) !== 0;
  const enYaz = (yaz & 2) !== 0;
  const parcaYaz = yaz === 4;
  // Distances alone are read off the seeds only: their cells are left as they were.
  const tohumlariYaz = yaz !== 1;
  const bantli = Number.isFinite(bant);
  // Both asked for in a band: a cell with no seed within the band says so by its nearest seed, and
  // its distance is not read.
  const uzakKareYaz = kareYaz && !(bantli && enYaz);
  // The seed runs of each row, from the runs of set cells (seeds are the gaps when `tohum` is 0).
  const k = kosu ?? kosulariBul(maske, w, h, 1);
  const { satirBasi, bas: kBas, son: kSon } = k;
  const { tohumBas: tb, tohumSon: ts } = tampon;
  /** Puts the seed runs of row y into tb / ts; answers their count. */
  const tohumKosulari = (y: number): number => {
    const t0 = satirBasi[y];
    const t1 = satirBasi[y + 1];
    let n = 0;
    if (tohum === 1) {
      for (let t = t0; t < t1; t++) {
        tb[n] = kBas[t];
        ts[n++] = kSon[t];
      }
      return n;
    }
    let onceki = 0;
    for (let t = t0; t < t1; t++) {
      if (kBas[t] > onceki) {
        tb[n] = onceki;
        ts[n++] = kBas[t];
      }
      onceki = kSon[t];
    }
    if (onceki < w) {
      tb[n] = onceki;
      ts[n++] = w;
    }
    return n;
  };
  // The nearest seed row at or below every cell, in 16 bits while the rows allow (half the memory
  // to write and read back), in the scratch row's bytes.
  const satirlar = tampon.satir();
  const alt: Int16Array | Int32Array = h <= 32767 ? new Int16Array(satirlar.buffer, satirlar.byteOffset, w * h) : satirlar;
  const ust = tampon.sutun;
  const asagi: Int16Array | Int32Array = h <= 32767 ? tampon.sutun16 : ust;
  asagi.fill(-1);
  for (let y = h - 1; y >= 0; y--) {
    const n = tohumKosulari(y);
    for (let r = 0; r < n; r++) asagi.fill(y, tb[r], ts[r]);
    alt.set(asagi, y * w);
  }
  // Largest squared distance within the band.
  const esik = bantli ? bant * bant : SONSUZ;
  // With a band: the tiles with a seed within the band's reach (a tile's cells are at most KARO − 1
  // apart, so R tiles around a seed's tile hold every cell within the band of it).
  const kw = Math.ceil(w / KARO);
  const kh = Math.ceil(h / KARO);
  const { karo, karoSayisi: say, aralikBas: ab, aralikSon: as } = tampon;
  if (bantli) {
    karo.fill(0);
    for (let y = 0; y < h; y++) {
      const n = tohumKosulari(y);
      const o = (y >> KARO_BITI) * kw;
      for (let r = 0; r < n; r++) for (let kx = tb[r] >> KARO_BITI; kx <= (ts[r] - 1) >> KARO_BITI; kx++) karo[o + kx] = 1;
    }
    const R = Math.floor(bant / KARO) + 1;
    // Counts of seed tiles over rectangles from the tile grid's corner, then the window of
    // (2R + 1) × (2R + 1) tiles around every tile.
    const sw = kw + 1;
    say.fill(0, 0, sw);
    for (let ky = 0; ky < kh; ky++) {
      say[(ky + 1) * sw] = 0;
      let satirToplami = 0;
      for (let kx = 0; kx < kw; kx++) {
        satirToplami += karo[ky * kw + kx];
        say[(ky + 1) * sw + kx + 1] = say[ky * sw + kx + 1] + satirToplami;
      }
    }
    for (let ky = 0; ky < kh; ky++) {
      const y0 = Math.max(0, ky - R);
      const y1 = Math.min(kh, ky + R + 1);
      for (let kx = 0; kx < kw; kx++) {
        const x0 = Math.max(0, kx - R);
        const x1 = Math.min(kw, kx + R + 1);
        karo[ky * kw + kx] = say[y1 * sw + x1] - say[y0 * sw + x1] - say[y1 * sw + x0] + say[y0 * sw + x0] > 0 ? 1 : 0;
      }
    }
  }
  // From here on: the nearest seed row at or above, row by row.
  ust.fill(-1);
  const { satirNo, zarfYeri: yv, zarfDegeri: yf, zarfTabani: yg, z } = tampon;
  z[0] = -Infinity;
  const { kare, en } = tampon.sonuc(yuva);
  const parcalar = parcaYaz ? tampon.enYakinParcalari() : null;
  parcalar?.hazirla(h);
  // The stretches of the row to solve: the whole row, or the near tiles of its band.
  let na = 1;
  ab[0] = 0;
  as[0] = w;
  for (let y = 0; y < h; y++) {
    const o = y * w;
    if (bantli && (y & (KARO - 1)) === 0) {
      const ko = (y >> KARO_BITI) * kw;
      na = 0;
      for (let kx = 0; kx < kw; kx++) {
        if (!karo[ko + kx]) continue;
        const x0 = kx * KARO;
        if (na > 0 && as[na - 1] === x0) as[na - 1] = Math.min(w, x0 + KARO);
        else {
          ab[na] = x0;
          as[na++] = Math.min(w, x0 + KARO);
        }
      }
    }
    const nr = tohumKosulari(y);
    for (let r = 0; r < nr; r++) ust.fill(y, tb[r], ts[r]);
    if (parcalar) parcalar.satirBasi[y] = parcalar.sayi;
    // The lower envelope of the row's parabolas, built as the columns are met: m parabolas, the
    // t-th at yv[t] with column distance yf[t], least from its crossing z[t] with the one before.
    // Every seed run lies in a near tile, so within one stretch.
    let m = 0;
    let ri = 0;
    // The top of the envelope kept at hand (position, fx + x², crossing): most parabolas are
    // compared with the top only.
    let ustV = 0;
    let ustG = 0;
    let ustZ = -Infinity;
    for (let ai = 0; ai < na; ai++) {
      const xb = as[ai];
      let x = ab[ai];
      while (x < xb) {
        const a = ri < nr && tb[ri] < xb ? tb[ri] : xb;
        for (; x < a; x++) {
          const u = ust[x];
          const s = alt[o + x];
          // The nearer of the two in the column; on a tie the upper.
          const r = s >= 0 && (u < 0 || s - y < y - u) ? s : u;
          if (r < 0) continue;
          const fx = (y - r) * (y - r);
          if (fx > esik) continue;
          satirNo[x] = r;
          const gx = fx + x * x;
          if (m > 0) {
            const kes = (gx - ustG) / (2 * (x - ustV));
            if (kes > ustZ) {
              yv[m] = x;
              yf[m] = fx;
              yg[m] = gx;
              z[m] = kes;
              m++;
              ustV = x;
              ustG = gx;
              ustZ = kes;
              continue;
            }
            // The top is least nowhere now: from the one below it on, as in zarfaEkle.
            m = zarfaEkle(yv, yf, yg, z, m - 1, x, fx);
          } else m = zarfaEkle(yv, yf, yg, z, 0, x, fx);
          ustV = x;
          ustG = gx;
          ustZ = m === 1 ? -Infinity : z[m - 1];
        }
        if (a < xb) {
          const b = ts[ri++];
          satirNo[a] = y;
          m = zarfaEkle(yv, yf, yg, z, m, a, 0);
          if (b - 1 > a) {
            satirNo[b - 1] = y;
            m = zarfaEkle(yv, yf, yg, z, m, b - 1, 0);
          }
          ustV = yv[m - 1];
          ustG = yg[m - 1];
          ustZ = m === 1 ? -Infinity : z[m - 1];
          x = b;
        }
      }
    }
    if (m === 0) {
      if (uzakKareYaz) kare.fill(SONSUZ, o, o + w);
      if (enYaz) en.fill(-1, o, o + w);
      parcalar?.ekle(0, -1);
      continue;
    }
    // Each parabola answers the cells between its crossings (from just after the one with the
    // parabola before it, up to and with the one with the next), within the band of its seed.
    // The cells are walked gap by gap between the seed runs, which answer their own cells.
    let t = 0;
    let hiT = m === 1 ? w - 1 : Math.min(w - 1, Math.floor(z[1]));
    let ga = 0;
    for (let ri = 0; ; ri++) {
      const gb = ri < nr ? tb[ri] : w;
      let x = ga;
      while (x < gb) {
        while (hiT < x) {
          t++;
          hiT = t === m - 1 ? w - 1 : Math.min(w - 1, Math.floor(z[t + 1]));
        }
        const son = hiT < gb - 1 ? hiT : gb - 1;
        const p = yv[t];
        const f = yf[t];
        let a = x;
        let b = son;
        if (bantli) {
          // The cells within the band: (q − p)² + f ≤ esik, so |q − p| ≤ e (f ≤ esik).
          let e = Math.floor(Math.sqrt(esik - f));
          while ((e + 1) * (e + 1) + f <= esik) e++;
          while (e > 0 && e * e + f > esik) e--;
          if (p - e > a) a = p - e;
          if (p + e < b) b = p + e;
          if (a > b) {
            if (uzakKareYaz) kare.fill(SONSUZ, o + x, o + son + 1);
            if (enYaz) en.fill(-1, o + x, o + son + 1);
            parcalar?.ekle(x, -1);
            x = son + 1;
            continue;
          }
          if (a > x) {
            if (uzakKareYaz) kare.fill(SONSUZ, o + x, o + a);
            if (enYaz) en.fill(-1, o + x, o + a);
            parcalar?.ekle(x, -1);
          }
          if (b < son) {
            if (uzakKareYaz) kare.fill(SONSUZ, o + b + 1, o + son + 1);
            if (enYaz) en.fill(-1, o + b + 1, o + son + 1);
          }
        }
        if (kareYaz) for (let q = a; q <= b; q++) kare[o + q] = (q - p) * (q - p) + f;
        if (enYaz) {
          const n = satirNo[p] * w + p;
          for (let q = a; q <= b; q++) en[o + q] = n;
        }
        if (parcalar) {
          parcalar.ekle(a, satirNo[p] * w + p);
          if (b < son) parcalar.ekle(b + 1, -1);
        }
        x = son + 1;
      }
      if (ri >= nr) break;
      parcalar?.ekle(tb[ri], -2);
      if (tohumlariYaz) {
        const a = tb[ri];
        const b = ts[ri];
        if (kareYaz) kare.fill(0, o + a, o + b);
        if (enYaz) for (let q = a; q < b; q++) en[o + q] = o + q;
      }
      ga = ts[ri];
    }
  }
  if (parcalar) parcalar.satirBasi[h] = parcalar.sayi;
  return { kare, en };
}

/**
 * −0.5 on set cells, else the distance to the nearest set cell minus 0.5 (SONSUZ beyond the band,
 * when one is given). `cikti`, when given, receives the values.
 */
export function ikiliUzaklik(
  maske: Uint8Array,
  w: number,
  h: number,
  bant = Infinity,
  tampon?: RasterTamponu,
  cikti: Float32Array = new Float32Array(w * h),
): Float32Array {
  const { kare } = uzaklikDonusumu(maske, w, h, 1, bant, tampon, 0, undefined, 1);
  const s = cikti;
  for (let i = 0; i < w * h; i++) s[i] = maske[i] ? -0.5 : kare[i] >= SONSUZ ? SONSUZ : Math.sqrt(kare[i]) - 0.5;
  return s;
}

/** Runs of cells of one kind, row by row: run t covers cells [bas[t], son[t]) of its row. */
export interface Kosular {
  /** Index of each row's first run; the runs of row y are satirBasi[y] .. satirBasi[y + 1] − 1. */
  satirBasi: Int32Array;
  bas: Int32Array;
  son: Int32Array;
  sayi: number;
}

/** The runs of cells where (maske ≠ 0) equals `tur`. */
/**
 * The first x from `x` (below `w`) of the row at `o` whose cell is not 0. Four cells are looked at
 * in one word where the mask's words are at hand (`dortlu`, the same bytes as 32-bit words).
 */
function sifirlariAtla(maske: Uint8Array, dortlu: Uint32Array | null, o: number, x: number, w: number): number {
  if (dortlu) {
    while (x < w && (o + x) & 3) {
      if (maske[o + x] !== 0) return x;
      x++;
    }
    while (x + 4 <= w && dortlu[(o + x) >> 2] === 0) x += 4;
  }
  while (x < w && maske[o + x] === 0) x++;
  return x;
}

/** The first x from `x` (below `w`) of the row at `o` whose cell is 0; words as above. */
function doluylariAtla(maske: Uint8Array, dortlu: Uint32Array | null, o: number, x: number, w: number): number {
  if (dortlu) {
    while (x < w && (o + x) & 3) {
      if (maske[o + x] === 0) return x;
      x++;
    }
    // A word holds no zero byte exactly when (v − 0x01010101) & ~v & 0x80808080 is 0.
    for (; x + 4 <= w; x += 4) {
      const v = dortlu[(o + x) >> 2];
      if (((v - 0x01010101) & ~v & 0x80808080) !== 0) break;
    }
  }
  while (x < w && maske[o + x] !== 0) x++;
  return x;
}

export function kosulariBul(maske: Uint8Array, w: number, h: number, tur: 0 | 1 = 1): Kosular {
  const dortlu = maske.byteOffset % 4 === 0 ? new Uint32Array(maske.buffer, maske.byteOffset, maske.length >> 2) : null;
  const satirBasi = new Int32Array(h + 1);
  let kap = Math.max(16, h * 4);
  let bas = new Int32Array(kap);
  let son = new Int32Array(kap);
  let sayi = 0;
  for (let y = 0; y < h; y++) {
    satirBasi[y] = sayi;
    const o = y * w;
    let x = 0;
    while (x < w) {
      // Skip the other kind, then take a run of this kind.
      x = tur ? sifirlariAtla(maske, dortlu, o, x, w) : doluylariAtla(maske, dortlu, o, x, w);
      if (x >= w) break;
      const b = x;
      x = tur ? doluylariAtla(maske, dortlu, o, x, w) : sifirlariAtla(maske, dortlu, o, x, w);
      if (sayi === kap) {
        kap *= 2;
        const yb = new Int32Array(kap);
        yb.set(bas);
        bas = yb;
        const ys = new Int32Array(kap);
        ys.set(son);
        son = ys;
      }
      bas[sayi] = b;
      son[sayi] = x;
      sayi++;
    }
  }
  satirBasi[h] = sayi;
  return { satirBasi, bas, son, sayi };
}

/**
 * Marks in `cikti` with 0 every cell within squared distance K (a whole number) of a cell of the
 * runs, and with 1 every other cell: the dilation by a disc, row by row from the runs of the rows
 * around (each widened by the largest whole e with e² ≤ K − dy²), without a distance transform.
 */
export function yakinHucreleriIsaretle(kosu: Kosular, w: number, h: number, K: number, cikti: Uint8Array): void {
  cikti.fill(1, 0, w * h);
  if (K < 0) return;
  const R = Math.floor(Math.sqrt(K));
  const genislik = new Int32Array(R + 1);
  for (let dy = 0; dy <= R; dy++) {
    const kalan = K - dy * dy;
    let e = Math.floor(Math.sqrt(kalan));
    while ((e + 1) * (e + 1) <= kalan) e++;
    while (e * e > kalan) e--;
    genislik[dy] = e;
  }
  const { satirBasi, bas, son } = kosu;
  // Start and end of a widened run packed into one sortable number (both at most w).
  const taban = w + 1;
  let anahtar = new Float64Array(256);
  for (let y = 0; y < h; y++) {
    let n = 0;
    for (let yy = Math.max(0, y - R); yy <= Math.min(h - 1, y + R); yy++) {
      const e = genislik[Math.abs(yy - y)];
      if (e < 0) continue;
      for (let t = satirBasi[yy]; t < satirBasi[yy + 1]; t++) {
        if (n === anahtar.length) {
          const yeni = new Float64Array(n * 2);
          yeni.set(anahtar);
          anahtar = yeni;
        }
        anahtar[n++] = Math.max(0, bas[t] - e) * taban + Math.min(w, son[t] + e);
      }
    }
    if (n === 0) continue;
    const sirali = anahtar.subarray(0, n).sort();
    const o = y * w;
    let a = Math.floor(sirali[0] / taban);
    let b = sirali[0] % taban;
    for (let i = 1; i < n; i++) {
      const a2 = Math.floor(sirali[i] / taban);
      const b2 = sirali[i] % taban;
      if (a2 > b) {
        cikti.fill(0, o + a, o + b);
        a = a2;
        b = b2;
      } else if (b2 > b) b = b2;
    }
    cikti.fill(0, o + a, o + b);
  }
}

export interface KosuParcalari {
  /** The part number (from 1) of every run. */
  etiket: Int32Array;
  sayi: number;
  /** Cells per part, indexed by part number (index 0 unused). */
  alan: Float64Array;
  /** Whether the part touches the raster edge (1) or not (0), by part number. */
  kenarda: Uint8Array;
}

/**
 * Parts of the runs with 4- or 8-connectivity, numbered in the order of their first cell in
 * raster order (the numbering a cell-by-cell flood fill in raster order gives).
 */
export function kosulariEtiketle(k: Kosular, w: number, h: number, komsuluk: 4 | 8): KosuParcalari {
  const { satirBasi, bas, son, sayi: n } = k;
  // Union-find over runs; a root is always the earliest run of its set.
  const ata = new Int32Array(n);
  for (let t = 0; t < n; t++) ata[t] = t;
  const kok = (t: number) => {
    let r = t;
    while (ata[r] !== r) r = ata[r];
    while (ata[t] !== r) {
      const s = ata[t];
      ata[t] = r;
      t = s;
    }
    return r;
  };
  const ek = komsuluk === 8 ? 1 : 0;
  for (let y = 1; y < h; y++) {
    let p = satirBasi[y - 1];
    const pSon = satirBasi[y];
    for (let t = satirBasi[y]; t < satirBasi[y + 1]; t++) {
      const b = bas[t];
      const e = son[t];
      while (p < pSon && son[p] + ek <= b) p++;
      for (let q = p; q < pSon && bas[q] < e + ek; q++) {
        const a = kok(q);
        const c = kok(t);
        if (a < c) ata[c] = a;
        else if (c < a) ata[a] = c;
      }
    }
  }
  const etiket = new Int32Array(n);
  let sayi = 0;
  for (let t = 0; t < n; t++) {
    const r = kok(t);
    etiket[t] = r === t ? ++sayi : etiket[r];
  }
  const alan = new Float64Array(sayi + 1);
  const kenarda = new Uint8Array(sayi + 1);
  for (let y = 0; y < h; y++) {
    const kenarSatiri = y === 0 || y === h - 1;
    for (let t = satirBasi[y]; t < satirBasi[y + 1]; t++) {
      const e = etiket[t];
      alan[e] += son[t] - bas[t];
      if (kenarSatiri || bas[t] === 0 || son[t] === w) kenarda[e] = 1;
    }
  }
  return { etiket, sayi, alan, kenarda };
}

export interface Bilesenler {
  /** 0 for cells outside, else the part number from 1. */
  etiket: Int32Array;
  sayi: number;
  /** Cells per part, indexed by part number (index 0 unused). */
  alan: ArrayLike<number>;
  /** Whether the part touches the raster edge. */
  kenarda: ArrayLike<number | boolean>;
}

/** Parts of the set cells, with 4- or 8-connectivity, with the part number of every cell. */
export function bilesenleriEtiketle(maske: Uint8Array, w: number, h: number, komsuluk: 4 | 8): Bilesenler {
  const k = kosulariBul(maske, w, h, 1);
  const p = kosulariEtiketle(k, w, h, komsuluk);
  const etiket = new Int32Array(w * h);
  for (let y = 0; y < h; y++)
    for (let t = k.satirBasi[y]; t < k.satirBasi[y + 1]; t++) etiket.fill(p.etiket[t], y * w + k.bas[t], y * w + k.son[t]);
  return { etiket, sayi: p.sayi, alan: p.alan, kenarda: p.kenarda };
}

export type Kopru = [number, number, number, number];

/**
 * The shortest links that join the parts (8-connected) into one: candidates come from neighbouring
 * cells whose nearest set cells lie in different parts; a minimum spanning tree keeps the shortest.
 * Of equally short candidates of two parts the one met first in raster order (a cell's right
 * neighbour before the one below) is kept, and equally short links of different pairs of parts
 * are tried in the order their pairs were first met.
 *
 * The transform answers the nearest seeds as stretches of cells that share one, so the candidates
 * are looked for only where a stretch meets another: along a row between two stretches, and
 * between the rows where a stretch of one lies over a stretch of the other. A set cell is its own
 * nearest, so where a run of set cells meets a stretch, the cell of the run nearest to the
 * stretch's seed gives the shortest candidate of that meeting.
 */
export function kopruleriBul(maske: Uint8Array, w: number, h: number, tampon: RasterTamponu = new RasterTamponu(w, h)): Kopru[] {
  const kosu = kosulariBul(maske, w, h, 1);
  const parca = kosulariEtiketle(kosu, w, h, 8);
  if (parca.sayi < 2) return [];
  uzaklikDonusumu(maske, w, h, 1, Infinity, tampon, 0, kosu, 4);
  const { satirBasi: pSatir, bas: pBas, en: pEn } = tampon.enYakinParcalari();
  // The part of every set cell (the transform is done with its scratch row).
  const etiket = tampon.satir();
  for (let y = 0; y < h; y++)
    for (let t = kosu.satirBasi[y]; t < kosu.satirBasi[y + 1]; t++) etiket.fill(parca.etiket[t], y * w + kosu.bas[t], y * w + kosu.son[t]);
  const sayi = parca.sayi;
  // Per pair of parts: the shortest candidate (the first met of the shortest) and where the pair
  // was first met; the order is the raster order of cells, a right neighbour before the one below.
  const enIyi = new Map<number, { uz: number; sira: number; ilk: number; a: number; c: number }>();
  const aday = (a: number, c: number, sira: number, ilk: number) => {
    const pa = etiket[a];
    const pc = etiket[c];
    if (pa === pc) return;
    const ax = a % w;
    const ay = (a - ax) / w;
    const cx = c % w;
    const cy = (c - cx) / w;
    const uz = (ax - cx) * (ax - cx) + (ay - cy) * (ay - cy);
    const anahtar = pa < pc ? pa * (sayi + 1) + pc : pc * (sayi + 1) + pa;
    const eski = enIyi.get(anahtar);
    if (!eski) enIyi.set(anahtar, { uz, sira, ilk, a, c });
    else {
      if (ilk < eski.ilk) eski.ilk = ilk;
      if (uz < eski.uz || (uz === eski.uz && sira < eski.sira)) {
        eski.uz = uz;
        eski.sira = sira;
        eski.a = a;
        eski.c = c;
      }
    }
  };
  const sonu = (i: number, i1: number) => (i + 1 < i1 ? pBas[i + 1] : w);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    const i0 = pSatir[y];
    const i1 = pSatir[y + 1];
    // Along the row: where one stretch ends and the next begins (within a run of set cells, or
    // within a stretch of one nearest seed, the parts are the same).
    for (let i = i0; i + 1 < i1; i++) {
      const x = pBas[i + 1] - 1;
      const ea = pEn[i];
      const ec = pEn[i + 1];
      if (ea === -1 || ec === -1) continue;
      const a = ea === -2 ? o + x : ea;
      const c = ec === -2 ? o + x + 1 : ec;
      aday(a, c, 2 * (o + x), 2 * (o + x));
    }
    if (y + 1 >= h) break;
    // Between this row and the next: every overlap of a stretch above with one below.
    const j1 = pSatir[y + 2];
    let i = i0;
    let j = i1;
    while (i < i1 && j < j1) {
      const xa = Math.max(pBas[i], pBas[j]);
      const sa = sonu(i, i1);
      const sb = sonu(j, j1);
      const xb = Math.min(sa, sb);
      const ea = pEn[i];
      const ec = pEn[j];
      if (xa < xb && ea !== -1 && ec !== -1 && !(ea === -2 && ec === -2)) {
        const ilk = 2 * (o + xa) + 1;
        if (ea >= 0 && ec >= 0) aday(ea, ec, ilk, ilk);
        else if (ea === -2) {
          // Set cells above, each its own nearest: the one nearest to the seed below.
          const cx = ec % w;
          const x = cx < xa ? xa : cx > xb - 1 ? xb - 1 : cx;
          aday(o + x, ec, 2 * (o + x) + 1, ilk);
        } else {
          const ax = ea % w;
          const x = ax < xa ? xa : ax > xb - 1 ? xb - 1 : ax;
          aday(ea, o + w + x, 2 * (o + x) + 1, ilk);
        }
      }
      if (sa <= sb) i++;
      if (sb <= sa) j++;
    }
  }
  const baglar = [...enIyi.values()].sort((p, q) => p.uz - q.uz || p.ilk - q.ilk);
  const ata = Array.from({ length: sayi + 1 }, (_, i) => i);
  const kok = (i: number) => {
    while (ata[i] !== i) {
      ata[i] = ata[ata[i]];
      i = ata[i];
    }
    return i;
  };
  const kopruler: Kopru[] = [];
  for (const bag of baglar) {
    const ra = kok(etiket[bag.a]);
    const rc = kok(etiket[bag.c]);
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
