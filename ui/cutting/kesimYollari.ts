// Measured cut paths and their polylines: the geometry of the cut lines of a customer PDF in
// page points, flattened into closed and open polylines for the DXF and HPGL cut files.

const MM = 72 / 25.4;

/** One segment of a measured path: move, line, cubic (three points) or close, in page points. */
export type YolParcasi =
  | { tur: 'M' | 'L'; x: number; y: number }
  | { tur: 'C'; x1: number; y1: number; x2: number; y2: number; x: number; y: number }
  | { tur: 'Z' };

export interface OlculenYol {
  /** Page number from 1. */
  sayfa: number;
  /** The cut spot or layer the path was drawn in; empty when none is known. */
  ad: string;
  parcalar: YolParcasi[];
  /** [x0, y0, x1, y1] of every point. */
  kutu: [number, number, number, number];
}

export interface CizgiNoktasi {
  x: number;
  y: number;
}

export interface KesimCizgileriSonucu {
  /** Closed polylines, each at least 3 points, no repeated end point. */
  kapali: CizgiNoktasi[][];
  /** Number of open polylines. */
  acik: number;
  aciklar: CizgiNoktasi[][];
}

/** Ends closer than this (0.01 mm, in points) close a polyline. */
const KAPANIS = 0.01 * MM;
const CEYREK_MM = 0.25 * MM;

function uzunluk(ax: number, ay: number, bx: number, by: number): number {
  return Math.hypot(bx - ax, by - ay);
}

/**
 * The polylines of the segments. A cubic is cut into equal parameter steps: with a chord
 * tolerance (points) by its second differences, else one step per quarter millimetre of its
 * control polygon. An unclosed polyline whose ends meet within 0.01 mm counts as closed.
 */
export function kesimYollariniCizgiyeCevir(parcalar: readonly YolParcasi[], tolerans?: number): KesimCizgileriSonucu {
  const sonuc: KesimCizgileriSonucu = { kapali: [], acik: 0, aciklar: [] };
  let simdiki: CizgiNoktasi[] = [];
  let kapandi = false;
  let altYolBasi: CizgiNoktasi | undefined;
  const bitir = (kapali: boolean) => {
    const n = simdiki;
    simdiki = [];
    if (n.length === 0) return;
    let k = kapali;
    if (!k && n.length > 2 && uzunluk(n[0].x, n[0].y, n[n.length - 1].x, n[n.length - 1].y) <= KAPANIS) k = true;
    if (k && n.length > 1) {
      const ilk = n[0];
      const son = n[n.length - 1];
      if (Math.abs(ilk.x - son.x) <= 1e-6 && Math.abs(ilk.y - son.y) <= 1e-6) n.pop();
    }
    if (k && n.length >= 3) sonuc.kapali.push(n);
    else if (n.length >= 2) {
      sonuc.aciklar.push(n);
      sonuc.acik++;
    }
  };
  const devam = () => {
    // A line or curve after a close starts again at the last subpath start.
    if (kapandi || simdiki.length === 0) {
      kapandi = false;
      if (altYolBasi) simdiki = [{ ...altYolBasi }];
    }
  };
  for (const p of parcalar) {
    if (p.tur === 'M') {
      bitir(false);
      kapandi = false;
      altYolBasi = { x: p.x, y: p.y };
      simdiki = [{ x: p.x, y: p.y }];
    } else if (p.tur === 'L') {
      devam();
      simdiki.push({ x: p.x, y: p.y });
    } else if (p.tur === 'C') {
      devam();
      const b = simdiki[simdiki.length - 1] ?? { x: p.x1, y: p.y1 };
      if (simdiki.length === 0) simdiki.push(b);
      let n: number;
      if (tolerans !== undefined && tolerans > 0) {
        const d = Math.max(
          uzunluk(0, 0, b.x - 2 * p.x1 + p.x2, b.y - 2 * p.y1 + p.y2),
          uzunluk(0, 0, p.x1 - 2 * p.x2 + p.x, p.y1 - 2 * p.y2 + p.y),
        );
        n = Math.min(1000, Math.max(1, Math.ceil(Math.sqrt((0.75 * d) / tolerans))));
      } else {
        const poligon = uzunluk(b.x, b.y, p.x1, p.y1) + uzunluk(p.x1, p.y1, p.x2, p.y2) + uzunluk(p.x2, p.y2, p.x, p.y);
        n = Math.min(256, Math.max(2, Math.ceil(poligon / CEYREK_MM)));
      }
      if (!Number.isFinite(n)) n = 1;
      for (let i = 1; i <= n; i++) {
        const t = i / n;
        const u = 1 - t;
        const a0 = u * u * u;
        const a1 = 3 * u * u * t;
        const a2 = 3 * u * t * t;
        const a3 = t * t * t;
        simdiki.push(
          i === n
            ? { x: p.x, y: p.y }
            : { x: a0 * b.x + a1 * p.x1 + a2 * p.x2 + a3 * p.x, y: a0 * b.y + a1 * p.y1 + a2 * p.y2 + a3 * p.y },
        );
      }
    } else {
      bitir(true);
      kapandi = true;
    }
  }
  bitir(false);
  return sonuc;
}
