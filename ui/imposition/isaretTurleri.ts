// Shared geometry of the printer's marks: mark lines and inked rectangles in millimetres on the
// sheet (from its top-left corner, y downward), the rectangle tests the placements use, and the
// small helpers every mark module needs (distinct positions, duplicate lines, the sheet-edge test).
// The mark modules read faces and cells as the sheet builder makes them; they never change them.

import { roundTo } from './birimler';
import type { TabakaGozu, TabakaYuzu } from './tabakaTurleri';

/** Kinds of the spine marks; crop and fold marks carry none. */
export type SirtIsaretTuru = 'spine' | 'center' | 'hinge';

/** One mark line in millimetres on the sheet. */
export interface IsaretCizgisi {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  kind?: SirtIsaretTuru;
}

/** A rectangle in millimetres, top-left corner and size. */
export interface Dikdortgen {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A sheet (or a face) by its size. */
export interface TabakaOlcusu {
  width: number;
  height: number;
}

/** An ink as fractions 0..1 of cyan, magenta, yellow and black. */
export type Murekkep = readonly [number, number, number, number];

/** One filled rectangle of the colour strip. */
export interface MurekkepDikdortgeni extends Dikdortgen {
  ink: Murekkep;
}

// ---------------------------------------------------------------------------------------------
// Rectangles

/** Strict overlap: rectangles that only touch do not overlap. */
export function rectsOverlap(a: Dikdortgen, b: Dikdortgen): boolean {
  return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

/** The rectangle leaves the sheet by more than 0.01 mm. */
export function rectOutsideSheet(rect: Dikdortgen, sheet: TabakaOlcusu): boolean {
  return (
    rect.x < -0.01 ||
    rect.y < -0.01 ||
    rect.x + rect.w > sheet.width + 0.01 ||
    rect.y + rect.h > sheet.height + 0.01
  );
}

/** The bounding box of the rectangles; undefined for none. */
export function boundingRect(rects: readonly Dikdortgen[]): Dikdortgen | undefined {
  if (rects.length === 0) return undefined;
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const r of rects) {
    if (r.x < x0) x0 = r.x;
    if (r.y < y0) y0 = r.y;
    if (r.x + r.w > x1) x1 = r.x + r.w;
    if (r.y + r.h > y1) y1 = r.y + r.h;
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

/** The bounding box of one line. */
export function cizgiKutusu(c: IsaretCizgisi): Dikdortgen {
  const x = Math.min(c.x1, c.x2);
  const y = Math.min(c.y1, c.y2);
  return { x, y, w: Math.max(c.x1, c.x2) - x, h: Math.max(c.y1, c.y2) - y };
}

// ---------------------------------------------------------------------------------------------
// Positions and lines

/**
 * The distinct values after rounding each to 0.0001 mm (halves upward), in the order first met;
 * the rounded values are answered.
 */
export function benzersizKonumlar(values: readonly number[]): number[] {
  const gorulen = new Set<number>();
  const sonuc: number[] = [];
  for (const v of values) {
    const r = roundTo(v, 4) + 0; // + 0 folds -0 into 0
    if (gorulen.has(r)) continue;
    gorulen.add(r);
    sonuc.push(r);
  }
  return sonuc;
}

/** How far the lines reach: smallest and largest x and y over both ends; undefined for none. */
export function cizgiKapsami(
  cizgiler: readonly IsaretCizgisi[],
): { minX: number; minY: number; maxX: number; maxY: number } | undefined {
  if (cizgiler.length === 0) return undefined;
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const c of cizgiler) {
    minX = Math.min(minX, c.x1, c.x2);
    maxX = Math.max(maxX, c.x1, c.x2);
    minY = Math.min(minY, c.y1, c.y2);
    maxY = Math.max(maxY, c.y1, c.y2);
  }
  return { minX, minY, maxX, maxY };
}

/** Some line reaches more than 0.01 mm beyond the sheet. */
export function cizgilerTabakaDisinda(cizgiler: readonly IsaretCizgisi[], sheet: TabakaOlcusu): boolean {
  const k = cizgiKapsami(cizgiler);
  if (!k) return false;
  return k.minX < -0.01 || k.minY < -0.01 || k.maxX > sheet.width + 0.01 || k.maxY > sheet.height + 0.01;
}

const AYNI_CIZGI = 0.001;
// Bucket keys pack the first end's position, in steps of twice the tolerance, into one number. Two
// far-apart positions may share a key (only beyond metres); that costs a comparison, never a wrong
// answer, since lines in a bucket are compared coordinate by coordinate.
const KOVA_CARPANI = 8_388_608;

function kovaAnahtari(kx: number, ky: number): number {
  return kx + ky * KOVA_CARPANI;
}

/**
 * Drops every line whose four coordinates each differ by less than 0.001 mm from those of an
 * earlier line; the rest keep their order. Lines are bucketed by their first end so that a face
 * with thousands of cells is not compared pair by pair.
 */
export function tekrarlananCizgileriAt<T extends IsaretCizgisi>(cizgiler: readonly T[]): T[] {
  const kovalar = new Map<number, T[]>();
  const sonuc: T[] = [];
  for (const c of cizgiler) {
    // Buckets are twice the tolerance wide, so a near line lies in this bucket or in the
    // neighbour on the side of the bucket the point is nearer to.
    const fx = c.x1 / (2 * AYNI_CIZGI);
    const fy = c.y1 / (2 * AYNI_CIZGI);
    const kx = Math.floor(fx);
    const ky = Math.floor(fy);
    const yx = fx - kx < 0.5 ? -1 : 1;
    const yy = fy - ky < 0.5 ? -1 : 1;
    let tekrar = false;
    for (let i = 0; i < 4 && !tekrar; i++) {
      const kova = kovalar.get(kovaAnahtari(kx + (i & 1 ? yx : 0), ky + (i & 2 ? yy : 0)));
      if (!kova) continue;
      for (const o of kova) {
        if (
          Math.abs(o.x1 - c.x1) < AYNI_CIZGI &&
          Math.abs(o.y1 - c.y1) < AYNI_CIZGI &&
          Math.abs(o.x2 - c.x2) < AYNI_CIZGI &&
          Math.abs(o.y2 - c.y2) < AYNI_CIZGI
        ) {
          tekrar = true;
          break;
        }
      }
    }
    if (tekrar) continue;
    const anahtar = kovaAnahtari(kx, ky);
    const kova = kovalar.get(anahtar);
    if (kova) kova.push(c);
    else kovalar.set(anahtar, [c]);
    sonuc.push(c);
  }
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// A grid index of rectangles, for "does this line enter any of these regions" on large faces.

/** Axis-aligned region with its edges. */
export interface Bolge {
  sol: number;
  ust: number;
  sag: number;
  alt: number;
}

/**
 * Answers which regions a box may meet. Regions go into square buckets about the size of an
 * average region; a query looks only into the buckets its box covers. Exact answers are left to
 * the caller's own test, so the index never changes a result, only how many regions are tried.
 */
export class BolgeDizini {
  private readonly kova: number;
  private readonly kovalar = new Map<string, number[]>();
  private readonly hepsi: number[] = [];
  private readonly kucuk: boolean;

  constructor(private readonly bolgeler: readonly Bolge[]) {
    // A handful of regions is quicker to try one by one.
    this.kucuk = bolgeler.length <= 32;
    let toplam = 0;
    for (const b of bolgeler) toplam += Math.max(0, b.sag - b.sol) + Math.max(0, b.alt - b.ust);
    const ortalama = bolgeler.length > 0 ? toplam / (2 * bolgeler.length) : 1;
    this.kova = Number.isFinite(ortalama) && ortalama > 0.001 ? ortalama : 1;
    if (this.kucuk) {
      for (let i = 0; i < bolgeler.length; i++) this.hepsi.push(i);
      return;
    }
    for (let i = 0; i < bolgeler.length; i++) {
      const b = bolgeler[i];
      const x0 = Math.floor(b.sol / this.kova);
      const x1 = Math.floor(b.sag / this.kova);
      const y0 = Math.floor(b.ust / this.kova);
      const y1 = Math.floor(b.alt / this.kova);
      // A region that is not finite, or spans a huge number of buckets, is tried every time.
      if (![x0, x1, y0, y1].every(Number.isFinite) || (x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
        this.hepsi.push(i);
        continue;
      }
      for (let x = x0; x <= x1; x++) {
        for (let y = y0; y <= y1; y++) {
          const k = x + ',' + y;
          const liste = this.kovalar.get(k);
          if (liste) liste.push(i);
          else this.kovalar.set(k, [i]);
        }
      }
    }
  }

  /** Calls `f` with the index of every region that may meet the box (some more than once). */
  adaylar(sol: number, ust: number, sag: number, alt: number, f: (i: number) => boolean): boolean {
    for (const i of this.hepsi) if (f(i)) return true;
    if (this.kucuk) return false;
    const x0 = Math.floor(sol / this.kova) - 1;
    const x1 = Math.floor(sag / this.kova) + 1;
    const y0 = Math.floor(ust / this.kova) - 1;
    const y1 = Math.floor(alt / this.kova) + 1;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096 || ![x0, x1, y0, y1].every(Number.isFinite)) {
      for (let i = 0; i < this.bolgeler.length; i++) if (f(i)) return true;
      return false;
    }
    for (let x = x0; x <= x1; x++) {
      for (let y = y0; y <= y1; y++) {
        const liste = this.kovalar.get(x + ',' + y);
        if (!liste) continue;
        for (const i of liste) if (f(i)) return true;
      }
    }
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// What the marks read of a face and its cells: the sheet builder's faces, or faces laid out by
// hand with the same fields (tests, previews of a single cell).

/** A cell as the marks read it: placed page (null for a blank), rectangle, turn, creep, bleed. */
export type IsaretGozu = Pick<
  TabakaGozu,
  'page' | 'orderIndex' | 'x' | 'y' | 'w' | 'h' | 'rotation' | 'creep' | 'bleed' | 'listIndex'
>;

/** A face as the marks read it. */
export type IsaretYuzu = Pick<TabakaYuzu, 'width' | 'height'> &
  Partial<Pick<TabakaYuzu, 'back'>> & { readonly cells: readonly IsaretGozu[] };
