// Where one source page lands in its cell: rotation, scale, the placement matrix, the clip
// rectangle with each side's bleed limited by the neighbours, and the two checks of the
// placement. Pure: numbers in, numbers out; the assembly draws what this computes.

import { MM_BASINA_NOKTA as K } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { layoutBlock, matrisCarp, positionOffset, type Kutu, type Matris, type TabakaGozu, type TabakaYuzu } from '../imposition/tabaka';
import { mod360 } from '../imposition/tabakaTurleri';
import { pdfDikdortgen, type Dortlu } from './kutular';

export interface HucreYerlesimGirdisi {
  c: DuzenAyarlari;
  yuz: Pick<TabakaYuzu, 'width' | 'height' | 'cells'>;
  g: TabakaGozu;
  /** The chosen box of the page (already within its MediaBox), points of the page's space. */
  kutu: Dortlu;
  /** The page's own /Rotate, degrees. */
  sayfaDonusu: number;
  hucreBasina: boolean;
  yariBosluk: boolean;
  oval: boolean;
}

export interface HucreYerlesimi {
  /** Counter-clockwise rotation of the page, degrees 0..359. */
  r: number;
  k: number;
  /** Page space → face points. */
  M: Matris;
  /** The cell and the clip rectangle, face points. */
  hucre: Dortlu;
  kirp: Dortlu;
  /** The bleed the cell wants, mm. */
  tasmaMm: number;
  /** The cell leaves the sheet's margin (mode other than "none"). */
  tabakaDisinda: boolean;
  /** Bleeds of neighbouring cells overlap (the note of a several-up layout). */
  tasmaCakisiyor: boolean;
}

export function hucreYerlesimi(a: HucreYerlesimGirdisi): HucreYerlesimi {
  const { c, yuz, g, kutu, hucreBasina, yariBosluk, oval } = a;
  const H = yuz.height;
  const bw = kutu[2] - kutu[0];
  const bh = kutu[3] - kutu[1];
  const donmus = (aci: number) => {
    const t = (aci * Math.PI) / 180;
    const cs = Math.abs(Math.cos(t));
    const sn = Math.abs(Math.sin(t));
    return { w: bw * cs + bh * sn, h: bw * sn + bh * cs };
  };
  // Inset, then the rotation (with the automatic quarter turn when it fits larger).
  const s = Math.min(Math.max(c.contentInset || 0, 0), Math.max(0, Math.min(g.w, g.h) / 2 - 0.01));
  const ic = { x: g.x + s, y: g.y + s, w: g.w - 2 * s, h: g.h - 2 * s };
  const sigdir = (rw: number, rh: number) => Math.min((ic.w * K) / rw, (ic.h * K) / rh);
  let r = mod360(-(g.rotation ?? 0) - (c.contentRotation || 0) - a.sayfaDonusu);
  if (c.autoRotate && !hucreBasina) {
    const d0 = donmus(r);
    const d1 = donmus(r + 90);
    if (sigdir(d1.w, d1.h) > sigdir(d0.w, d0.h)) r = mod360(r + 90);
  }
  const d = donmus(r);
  // Scale: uniform always ("stretch" like "fill").
  let k = 1;
  if (hucreBasina) {
    const tb = g.kaynakTasma ?? g.bleed ?? c.bleed ?? 0;
    const ox = ((g.w + 2 * tb) * K) / d.w;
    const oy = ((g.h + 2 * tb) * K) / d.h;
    if (g.fit === 'doldur') k = Math.max(ox, oy);
    else if (g.fit === true) k = Math.min(ox, oy);
  } else {
    const ox = (ic.w * K) / d.w;
    const oy = (ic.h * K) / d.h;
    if (c.scale === 'fit') k = Math.min(ox, oy);
    else if (c.scale === 'fill' || c.scale === 'stretch') k = Math.max(ox, oy);
    else if (c.scale === 'manual') k = (c.scalePercent || 100) / 100;
  }
  // The placement point: the rotated box's centre, mm, then points.
  const off = positionOffset(c.contentPosition, ic.w - (d.w * k) / K, ic.h - (d.h * k) / K);
  const pxMm = ic.x + off.x + (d.w * k) / K / 2 + (c.contentX || 0);
  const pyMm = ic.y + off.y + (d.h * k) / K / 2 + (c.contentY || 0);
  const P: [number, number] = [pxMm * K, (H - pyMm) * K];

  const tasmaMm = g.bleed ?? c.bleed ?? 0;
  const kenarPayi = c.margin || 0;
  const tabakaDisinda =
    c.mode !== 'none' &&
    (g.x < kenarPayi - 0.01 || g.y < kenarPayi - 0.01 || g.x + g.w > yuz.width - kenarPayi + 0.01 || g.y + g.h > H - kenarPayi + 0.01);
  const blok = !hucreBasina ? layoutBlock(c) : undefined;
  const tasmaCakisiyor =
    !hucreBasina &&
    !yariBosluk &&
    c.mode === 'multi' &&
    !!blok &&
    !oval &&
    ((blok.cols > 1 && (c.gx || 0) + 0.001 < 2 * tasmaMm) || (blok.rows > 1 && (c.gy || 0) + 0.001 < 2 * tasmaMm));

  // The bleed of each side, limited to half the gap towards a neighbour.
  const b = Math.max(0, tasmaMm) * K;
  const kirpma = { sol: b, sag: b, alt: b, ust: b };
  if (yariBosluk && blok && c.mode !== 'booklet' && c.mode !== 'crossfold') {
    const sutun = g.cell % blok.cols;
    const satir = Math.floor(g.cell / blok.cols);
    const gx = ((c.gx || 0) / 2) * K;
    const gy = ((c.gy || 0) / 2) * K;
    if (sutun > 0) kirpma.sol = Math.min(kirpma.sol, gx);
    if (sutun < blok.cols - 1) kirpma.sag = Math.min(kirpma.sag, gx);
    if (satir > 0) kirpma.ust = Math.min(kirpma.ust, gy);
    if (satir < blok.rows - 1) kirpma.alt = Math.min(kirpma.alt, gy);
  }
  if (hucreBasina || c.mode === 'booklet' || c.mode === 'crossfold') {
    // Booklet pages that overlap (creep) are cut in the middle of their overlap.
    const kitapcik = c.mode === 'booklet';
    const bm = b / K;
    for (const o of yuz.cells) {
      if (o === g || o.page === null) continue;
      const ySira = Math.min(o.y + o.h, g.y + g.h) - Math.max(o.y, g.y) > -bm;
      const xSira = Math.min(o.x + o.w, g.x + g.w) - Math.max(o.x, g.x) > -bm;
      const sinir = (bosluk: number) => ((kitapcik ? bosluk : Math.max(0, bosluk)) / 2) * K;
      const ocx = o.x + o.w / 2;
      const gcx = g.x + g.w / 2;
      const ocy = o.y + o.h / 2;
      const gcy = g.y + g.h / 2;
      if (ySira && ocx < gcx - 0.001) kirpma.sol = Math.min(kirpma.sol, sinir(g.x - (o.x + o.w)));
      if (ySira && ocx > gcx + 0.001) kirpma.sag = Math.min(kirpma.sag, sinir(o.x - (g.x + g.w)));
      if (xSira && ocy < gcy - 0.001) kirpma.ust = Math.min(kirpma.ust, sinir(g.y - (o.y + o.h)));
      if (xSira && ocy > gcy + 0.001) kirpma.alt = Math.min(kirpma.alt, sinir(o.y - (g.y + g.h)));
    }
  }
  const hucre = pdfDikdortgen(g, H);
  const kirp: Dortlu = [hucre[0] - kirpma.sol, hucre[1] - kirpma.alt, hucre[2] + kirpma.sag, hucre[3] + kirpma.ust];

  // Scale, turn and mirror about the placement point so that the box's centre lands on it.
  const cos = Math.cos((r * Math.PI) / 180);
  const sin = Math.sin((r * Math.PI) / 180);
  const temiz = (v: number) => (Math.abs(v) < 1e-12 ? 0 : v);
  const donus: Matris = [temiz(cos), temiz(sin), temiz(-sin), temiz(cos), 0, 0];
  const ayna: Matris = c.mirror === 'horizontal' ? [-1, 0, 0, 1, 0, 0] : c.mirror === 'vertical' ? [1, 0, 0, -1, 0, 0] : [1, 0, 0, 1, 0, 0];
  const merkez = [(kutu[0] + kutu[2]) / 2, (kutu[1] + kutu[3]) / 2];
  const M = matrisCarp(
    [1, 0, 0, 1, P[0], P[1]],
    matrisCarp(ayna, matrisCarp(donus, matrisCarp([k, 0, 0, k, 0, 0], [1, 0, 0, 1, -merkez[0], -merkez[1]]))),
  );
  return { r, k, M, hucre, kirp, tasmaMm, tabakaDisinda, tasmaCakisiyor };
}

/** Where the embedded region lands on the face (for automatic bleed), points. */
export function icerikDikdortgeni(M: Matris, bolge: Dortlu): Kutu {
  const koseler = [
    [bolge[0], bolge[1]],
    [bolge[2], bolge[1]],
    [bolge[0], bolge[3]],
    [bolge[2], bolge[3]],
  ].map(([x, y]) => [M[0] * x + M[2] * y + M[4], M[1] * x + M[3] * y + M[5]]);
  return {
    x0: Math.min(...koseler.map((p) => p[0])),
    y0: Math.min(...koseler.map((p) => p[1])),
    x1: Math.max(...koseler.map((p) => p[0])),
    y1: Math.max(...koseler.map((p) => p[1])),
  };
}
