// The occupancy of one sheet on the nesting raster, and the rasters of shapes laid onto it. A sheet
// is rows of 32-bit words; a shape at one angle is rows of [start, end) spans of filled cells,
// already grown by half the gap, so two shapes may never share a cell.

import { cokgenleriDondur, kutusu } from './dizimGeometri';
import type { Kutu, Nokta } from './konturSecenekleri';

export interface SekilRasteri {
  w: number;
  h: number;
  /** Spans of row r are spans[2 i], spans[2 i + 1] for i in [basla[r], basla[r + 1]). */
  basla: Int32Array;
  spans: Int32Array;
  enGenis: Int32Array;
  sira: Int32Array;
  ornek: number[];
  hucreSayisi: number;
  /** The rotated shape's bounding-box size in mm. */
  bw: number;
  bh: number;
}

const KOK_YARIM = Math.SQRT1_2;

/** The interval of the line y = Y inside the capsule of radius r around the segment ab, or null. */
function kapsulAraligi(ax: number, ay: number, bx: number, by: number, r: number, Y: number): [number, number] | null {
  let lo = Infinity;
  let hi = -Infinity;
  for (const [px, py] of [
    [ax, ay],
    [bx, by],
  ]) {
    const dy = Y - py;
    if (Math.abs(dy) <= r) {
      const s = Math.sqrt(r * r - dy * dy);
      lo = Math.min(lo, px - s);
      hi = Math.max(hi, px + s);
    }
  }
  const dx = bx - ax;
  const dy = by - ay;
  const L2 = dx * dx + dy * dy;
  if (L2 > 0) {
    const L = Math.sqrt(L2);
    let a = -Infinity;
    let b = Infinity;
    // Projection along the segment in [0, 1] and the signed distance across it in [−r, r].
    const kisit = (alfa: number, beta: number, m: number, M: number) => {
      if (alfa === 0) {
        if (beta < m || beta > M) {
          a = Infinity;
          b = -Infinity;
        }
        return;
      }
      let x1 = (m - beta) / alfa;
      let x2 = (M - beta) / alfa;
      if (x1 > x2) [x1, x2] = [x2, x1];
      a = Math.max(a, x1);
      b = Math.min(b, x2);
    };
    kisit(dx / L2, (-ax * dx + (Y - ay) * dy) / L2, 0, 1);
    kisit(-dy / L, (ax * dy + (Y - ay) * dx) / L, -r, r);
    if (a <= b) {
      lo = Math.min(lo, a);
      hi = Math.max(hi, b);
    }
  }
  return lo <= hi ? [lo, hi] : null;
}

/**
 * Rasterises a shape already rotated and scaled: a cell is filled when its centre is inside (nonzero
 * winding, each polygon by itself) or within r of the outline.
 */
export function sekliRasterle(cokgenler: readonly (readonly Nokta[])[], B: Kutu, g: number, c: number): SekilRasteri {
  const r = g + c * KOK_YARIM + 0.02 + 1e-7;
  const o = r + c;
  const ox = B.x - o;
  const oy = B.y - o;
  const w = Math.ceil((B.w + 2 * o) / c);
  const h = Math.ceil((B.h + 2 * o) / c);
  const araliklar: number[][] = Array.from({ length: h }, () => []);
  const ekle = (j: number, lo: number, hi: number) => {
    const i0 = Math.max(0, Math.ceil((lo - ox) / c - 0.5));
    const i1 = Math.min(w - 1, Math.floor((hi - ox) / c - 0.5));
    if (i1 >= i0) araliklar[j].push(i0, i1 + 1);
  };
  const satirY = (j: number) => oy + (j + 0.5) * c;
  for (const p of cokgenler) {
    const kesisimler: Map<number, number[]> = new Map();
    for (let i = 0; i < p.length; i++) {
      const a = p[i];
      const b = p[(i + 1) % p.length];
      if (a.y === b.y) continue;
      const yon = b.y > a.y ? 1 : -1;
      const ylo = Math.min(a.y, b.y);
      const yhi = Math.max(a.y, b.y);
      const j0 = Math.max(0, Math.ceil((ylo - oy) / c - 0.5));
      const j1 = Math.min(h - 1, Math.ceil((yhi - oy) / c - 0.5) - 1);
      for (let j = j0; j <= j1; j++) {
        const Y = satirY(j);
        const x = a.x + ((Y - a.y) / (b.y - a.y)) * (b.x - a.x);
        let l = kesisimler.get(j);
        if (!l) kesisimler.set(j, (l = []));
        l.push(x, yon);
      }
    }
    for (const [j, l] of kesisimler) {
      const sirali: [number, number][] = [];
      for (let k = 0; k < l.length; k += 2) sirali.push([l[k], l[k + 1]]);
      sirali.sort((u, v) => u[0] - v[0]);
      let sarma = 0;
      for (let k = 0; k < sirali.length; k++) {
        const once = sarma;
        sarma += sirali[k][1];
        if (once !== 0 && k > 0) ekle(j, sirali[k - 1][0], sirali[k][0]);
      }
    }
    for (let i = 0; i < p.length; i++) {
      const a = p[i];
      const b = p[(i + 1) % p.length];
      const j0 = Math.max(0, Math.ceil((Math.min(a.y, b.y) - r - oy) / c - 0.5));
      const j1 = Math.min(h - 1, Math.floor((Math.max(a.y, b.y) + r - oy) / c - 0.5));
      for (let j = j0; j <= j1; j++) {
        const ar = kapsulAraligi(a.x, a.y, b.x, b.y, r, satirY(j));
        if (ar) ekle(j, ar[0], ar[1]);
      }
    }
  }
  const basla = new Int32Array(h + 1);
  const spans: number[] = [];
  const enGenis = new Int32Array(h);
  let hucreSayisi = 0;
  for (let j = 0; j < h; j++) {
    basla[j] = spans.length / 2;
    const l = araliklar[j];
    const ciftler: [number, number][] = [];
    for (let k = 0; k < l.length; k += 2) ciftler.push([l[k], l[k + 1]]);
    ciftler.sort((u, v) => u[0] - v[0]);
    let a = -1;
    let b = -1;
    const kapat = () => {
      if (a < 0) return;
      spans.push(a, b);
      enGenis[j] = Math.max(enGenis[j], b - a);
      hucreSayisi += b - a;
    };
    for (const [s, e] of ciftler) {
      if (a >= 0 && s <= b) b = Math.max(b, e);
      else {
        kapat();
        a = s;
        b = e;
      }
    }
    kapat();
  }
  basla[h] = spans.length / 2;
  const dolu = (j: number) => basla[j + 1] > basla[j];
  const sira: number[] = [];
  const goruldu = new Uint8Array(h);
  const aday = (j: number) => {
    if (j < 0 || j >= h || goruldu[j]) return;
    goruldu[j] = 1;
    if (dolu(j)) sira.push(j);
  };
  aday(0);
  aday(h - 1);
  let adim = 1;
  while (adim < Math.max(2, h)) adim *= 2;
  for (; adim >= 1; adim >>= 1) for (let j = 0; j < h; j += adim) aday(j);
  const genisler = [...Array(h).keys()].filter(dolu).sort((u, v) => enGenis[v] - enGenis[u] || u - v);
  const ornek = genisler.slice(0, 2);
  for (const oran of [0.25, 0.5, 0.75]) {
    for (let j = Math.ceil(oran * h); j < h; j++)
      if (dolu(j)) {
        if (!ornek.includes(j)) ornek.push(j);
        break;
      }
  }
  return { w, h, basla, spans: Int32Array.from(spans), enGenis, sira: Int32Array.from(sira), ornek, hucreSayisi, bw: B.w, bh: B.h };
}

/** The raster of polygons turned by an angle and scaled, with the box of the turned shape. */
export function donukRaster(cokgenler: readonly (readonly Nokta[])[], aci: number, olcek: number, g: number, c: number): SekilRasteri {
  const d = cokgenleriDondur(cokgenler, aci, olcek);
  return sekliRasterle(d, kutusu(d)!, g, c);
}

export function rasterlerAyniMi(a: SekilRasteri, b: SekilRasteri): boolean {
  if (a.w !== b.w || a.h !== b.h || a.bh !== b.bh || a.spans.length !== b.spans.length) return false;
  for (let i = 0; i <= a.h; i++) if (a.basla[i] !== b.basla[i]) return false;
  for (let i = 0; i < a.spans.length; i++) if (a.spans[i] !== b.spans[i]) return false;
  return true;
}

function sondakiSifirlar(m: number): number {
  return 31 - Math.clz32(m & -m);
}

export class DolulukHaritasi {
  readonly kelime: number;
  readonly bit: Uint32Array;
  readonly enBos: Int32Array;
  constructor(
    readonly W: number,
    readonly H: number,
  ) {
    this.kelime = Math.ceil(W / 32);
    this.bit = new Uint32Array(this.kelime * H);
    this.enBos = new Int32Array(H).fill(W);
    const fazla = W % 32;
    if (fazla)
      for (let r = 0; r < H; r++) this.bit[r * this.kelime + this.kelime - 1] = ~((1 << fazla) - 1) >>> 0;
  }

  /** The first occupied cell in [a, b), or −1. */
  ilkDolu(r: number, a: number, b: number): number {
    if (a >= b) return -1;
    const o = r * this.kelime;
    const w0 = a >>> 5;
    const w1 = (b - 1) >>> 5;
    for (let k = w0; k <= w1; k++) {
      let m = this.bit[o + k];
      if (k === w0) m &= ~0 << (a & 31);
      if (k === w1 && (b & 31) !== 0) m &= (1 << (b & 31)) - 1;
      if (m !== 0) return k * 32 + sondakiSifirlar(m);
    }
    return -1;
  }

  /** The first free cell at or after a, or W. */
  ilkBos(r: number, a: number): number {
    if (a >= this.W) return this.W;
    const o = r * this.kelime;
    for (let k = a >>> 5; k < this.kelime; k++) {
      let m = ~this.bit[o + k];
      if (k === a >>> 5) m &= ~0 << (a & 31);
      if (m !== 0) return Math.min(this.W, k * 32 + sondakiSifirlar(m));
    }
    return this.W;
  }

  /** The start of the first free run of at least n cells at or after a, or −1. */
  bosAralik(r: number, n: number, a: number): number {
    let s = this.ilkBos(r, a);
    while (s + n <= this.W) {
      const d = this.ilkDolu(r, s, s + n);
      if (d < 0) return s;
      s = this.ilkBos(r, d + 1);
    }
    return -1;
  }

  doldur(r: number, a: number, b: number): void {
    const o = r * this.kelime;
    for (let x = a; x < b; ) {
      const k = x >>> 5;
      const bas = x & 31;
      const son = Math.min(32, bas + (b - x));
      const m = son === 32 ? ~0 << bas : ((1 << son) - 1) & (~0 << bas);
      this.bit[o + k] |= m;
      x += son - bas;
    }
  }

  enBosHesapla(r: number): void {
    let en = 0;
    let s = this.ilkBos(r, 0);
    while (s < this.W) {
      let e = this.ilkDolu(r, s, this.W);
      if (e < 0) e = this.W;
      en = Math.max(en, e - s);
      s = this.ilkBos(r, e);
    }
    this.enBos[r] = en;
  }

  /** Fills every cell a rectangle touches (cells from the map's origin, side c). */
  dikdortgenDoldur(x0: number, y0: number, x1: number, y1: number): void {
    const a = Math.max(0, Math.floor(x0));
    const b = Math.min(this.W, Math.ceil(x1));
    const ra = Math.max(0, Math.floor(y0));
    const rb = Math.min(this.H, Math.ceil(y1));
    if (b <= a) return;
    for (let r = ra; r < rb; r++) {
      this.doldur(r, a, b);
      this.enBosHesapla(r);
    }
  }

  yerlestir(R: SekilRasteri, px: number, py: number): void {
    for (let j = 0; j < R.h; j++) {
      if (R.basla[j + 1] === R.basla[j]) continue;
      for (let k = R.basla[j]; k < R.basla[j + 1]; k++) this.doldur(py + j, px + R.spans[2 * k], px + R.spans[2 * k + 1]);
      this.enBosHesapla(py + j);
    }
  }

  /** −1 when the raster fits at (px, py), else the next column worth trying (MAX_SAFE_INTEGER: none). */
  carpisma(R: SekilRasteri, px: number, py: number): number {
    for (let t = 0; t < R.sira.length; t++) {
      const j = R.sira[t];
      const r = py + j;
      for (let k = R.basla[j]; k < R.basla[j + 1]; k++) {
        const a = R.spans[2 * k];
        const b = R.spans[2 * k + 1];
        const q = this.ilkDolu(r, px + a, px + b);
        if (q >= 0) {
          const s = this.bosAralik(r, b - a, q + 1);
          return s < 0 ? Number.MAX_SAFE_INTEGER : s - a;
        }
      }
    }
    return -1;
  }

  /** −1 when the sample rows may fit at row py, else a later py worth trying. */
  onKontrol(R: SekilRasteri, py: number): number {
    for (const j of R.ornek) {
      if (this.enBos[py + j] >= R.enGenis[j]) continue;
      for (let r = py + j + 1; r < this.H; r++) if (this.enBos[r] >= R.enGenis[j]) return r - j;
      return Number.MAX_SAFE_INTEGER;
    }
    return -1;
  }

  /** The first column in [from, to] at which the raster fits in row py, or −1. */
  satirTara(R: SekilRasteri, py: number, from: number, to: number): number {
    let x = from;
    while (x <= to) {
      const s = this.carpisma(R, x, py);
      if (s < 0) return x;
      x = s;
    }
    return -1;
  }
}
