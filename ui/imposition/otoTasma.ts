// Automatic bleed: many customer files end exactly at the trim line, and a knife that runs a
// fraction off leaves a white hairline. At output a copy of the page's own edge is drawn beyond
// each side that stops short of the bleed area, mirrored ("aynala") or stretched from a 0.1 mm
// strip ("uzat"), clipped to the bleed area. This module holds the decisions around the mode and
// the geometry of the patches; the output assembly measures each placed page and draws them.

import { MM_BASINA_NOKTA } from './birimler';
import type { DuzenAyarlari, OtoTasmaKipi } from './duzenAyarlari';
import type { TabakaGozu } from './tabakaTurleri';

export const OTO_TASMA_KIPLERI: readonly { kip: OtoTasmaKipi; ad: string }[] = [
  { kip: 'kapali', ad: 'Kapalı' },
  { kip: 'aynala', ad: 'Aynala' },
  { kip: 'uzat', ad: 'Kenarı uzat' },
];

/** Bleed set when the mode is switched on while the layout has none, mm. */
export const OTO_TASMA_PAYI = 2;
/** Width of the edge strip that "uzat" stretches, mm. */
export const OTO_TASMA_SERIDI = 0.1;
/** How far inside the trim line the placed page may end and still count as reaching it, mm. */
export const OTO_TASMA_TOLERANSI = 0.25;
/** Overlap and distance that make two cells of a booklet or cross-fold face neighbours, mm. */
export const BITISIK_ESIGI = 0.5;
// The smallest gap that needs a patch and the smallest patch drawn, in the units of the call.
const EN_KUCUK = 0.01;

// ---------------------------------------------------------------------------------------------
// Decisions

export function otoTasmaAcikMi(kip: unknown): kip is 'aynala' | 'uzat' {
  return kip === 'aynala' || kip === 'uzat';
}

/**
 * Whether the layout's bleed is automatic: between neighbouring cells the bleed is then cut in
 * the middle of the gap instead of overlapping, and no overlap warning is given.
 */
export function tasmaOtomatikMi(config: Pick<DuzenAyarlari, 'autoBleed' | 'otoTasma'>): boolean {
  return config.autoBleed === true || otoTasmaAcikMi(config.otoTasma);
}

/** Whether the label settings show the automatic-bleed choice. */
export function otoTasmaGerekirMi(
  config: Pick<DuzenAyarlari, 'mode' | 'otoTasma' | 'bleed'>,
  pdfBleedMm = 0,
): boolean {
  if (config.mode === 'none') return false;
  if (otoTasmaAcikMi(config.otoTasma)) return true;
  const gereken = config.bleed > 0 ? config.bleed : OTO_TASMA_PAYI;
  return pdfBleedMm + 0.01 < gereken;
}

/** Whether the editor proposes automatic bleed (once: any answer, "kapali" too, ends it). */
export function otoTasmaOnerilsinMi(
  config: Pick<DuzenAyarlari, 'isTipi' | 'mode' | 'otoTasma'>,
  pdfBleedMm = 0,
): boolean {
  return config.isTipi === 'etiket' && config.mode !== 'none' && config.otoTasma === undefined && pdfBleedMm < 0.01;
}

/** The patch that sets the mode; switching on without a bleed also sets the default bleed. */
export function otoTasmaDegisikligi(
  config: Pick<DuzenAyarlari, 'bleed'>,
  kip: OtoTasmaKipi,
): Partial<DuzenAyarlari> {
  const yama: Partial<DuzenAyarlari> = { otoTasma: kip };
  if (otoTasmaAcikMi(kip) && !(config.bleed > 0)) yama.bleed = OTO_TASMA_PAYI;
  return yama;
}

/** The mode for a sticker: only without a white border. */
export function stickerOtoTasmasi(kip: unknown, beyazKenarMm: number): 'aynala' | 'uzat' | undefined {
  return otoTasmaAcikMi(kip) && !(beyazKenarMm > 0) ? kip : undefined;
}

// ---------------------------------------------------------------------------------------------
// Geometry. Boxes have y upward (points of the output page at output).

export interface Kutu {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** x′ = a·x + c·y + e, y′ = b·x + d·y + f. */
export type Matris = [number, number, number, number, number, number];

export type TasmaKenari = 'sol' | 'sag' | 'alt' | 'ust';

export type TasmaYamasiAdi = TasmaKenari | 'sol-alt' | 'sol-ust' | 'sag-alt' | 'sag-ust';

export interface TasmaYamasi {
  ad: TasmaYamasiAdi;
  kirp: Kutu;
  matris: Matris;
}

export type KenarBayraklari = Record<TasmaKenari, boolean>;

/**
 * The mirror (or stretch) about the lines x = mx and y = my: what lies at distance d inside a
 * line is drawn at distance f·d outside it.
 */
export function tasmaMatrisi(mx: number | undefined, my: number | undefined, fx = 1, fy = 1): Matris {
  return [
    mx !== undefined ? -fx : 1,
    0,
    0,
    my !== undefined ? -fy : 1,
    mx !== undefined ? mx * (1 + fx) : 0,
    my !== undefined ? my * (1 + fy) : 0,
  ];
}

/** m2 applied first, then m1. */
export function matrisCarp(m1: Matris, m2: Matris): Matris {
  const [a1, b1, c1, d1, e1, f1] = m1;
  const [a2, b2, c2, d2, e2, f2] = m2;
  return [
    a1 * a2 + c1 * b2,
    b1 * a2 + d1 * b2,
    a1 * c2 + c1 * d2,
    b1 * c2 + d1 * d2,
    a1 * e2 + c1 * f2 + e1,
    b1 * e2 + d1 * f2 + f1,
  ];
}

export interface IcerikYerlesimi {
  x: number;
  y: number;
  w: number;
  h: number;
  sx: number;
  sy: number;
  /** Counter-clockwise turn about (x, y), degrees. */
  aci: number;
  aynaX?: number;
  aynaY?: number;
}

/**
 * Where a placed page lands: the bounding box of a w × h form drawn at (x, y), scaled, turned
 * counter-clockwise about its origin and mirrored. A page not turned by a right angle gets none.
 */
export function icerikKutusu(p: IcerikYerlesimi): Kutu | undefined {
  const a = ((p.aci % 360) + 360) % 360;
  const kalan = a % 90;
  if (Math.abs(kalan) > 1e-6 && Math.abs(kalan - 90) > 1e-6) return undefined;
  const teta = (Math.round(a / 90) * 90 * Math.PI) / 180;
  const c = Math.round(Math.cos(teta));
  const s = Math.round(Math.sin(teta));
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const [kx, ky] of [
    [0, 0],
    [p.w, 0],
    [0, p.h],
    [p.w, p.h],
  ]) {
    const u = kx * p.sx;
    const v = ky * p.sy;
    let X = p.x + u * c - v * s;
    let Y = p.y + u * s + v * c;
    if (p.aynaX !== undefined) X = 2 * p.aynaX - X;
    if (p.aynaY !== undefined) Y = 2 * p.aynaY - Y;
    x0 = Math.min(x0, X);
    y0 = Math.min(y0, Y);
    x1 = Math.max(x1, X);
    y1 = Math.max(y1, Y);
  }
  return { x0, y0, x1, y1 };
}

export interface TasmaSeritIstegi {
  /** Where the page's content lands. */
  icerik: Kutu;
  /** The trim (cut) box. */
  kesim: Kutu;
  /** The bleed box the cell may fill. */
  tasmali: Kutu;
  kip: 'aynala' | 'uzat';
  /** Defaults to 0.25 mm in points. */
  tolerans?: number;
  /** Defaults to 0.1 mm in points. */
  serit?: number;
  /** Sides that get no patch (pages meeting at a fold). */
  haric?: Partial<KenarBayraklari>;
}

/**
 * The patches of one placed page: a side gets one when the content stops short of the bleed edge
 * but reaches the trim edge within the tolerance. Content that stops further inside (a page scaled
 * down with white around it) gets none on that side.
 */
export function tasmaSeritleri(istek: TasmaSeritIstegi): TasmaYamasi[] {
  const { icerik: e, kesim: k, tasmali: b, kip } = istek;
  const tol = istek.tolerans ?? OTO_TASMA_TOLERANSI * MM_BASINA_NOKTA;
  const serit = istek.serit ?? OTO_TASMA_SERIDI * MM_BASINA_NOKTA;
  const haric = istek.haric ?? {};
  if (!(e.x1 - e.x0 > EN_KUCUK && e.y1 - e.y0 > EN_KUCUK)) return [];
  const sol = !haric.sol && e.x0 > b.x0 + EN_KUCUK && e.x0 <= k.x0 + tol;
  const sag = !haric.sag && e.x1 < b.x1 - EN_KUCUK && e.x1 >= k.x1 - tol;
  const alt = !haric.alt && e.y0 > b.y0 + EN_KUCUK && e.y0 <= k.y0 + tol;
  const ust = !haric.ust && e.y1 < b.y1 - EN_KUCUK && e.y1 >= k.y1 - tol;
  const X0 = sol ? e.x0 : b.x0;
  const X1 = sag ? e.x1 : b.x1;
  const Y0 = alt ? e.y0 : b.y0;
  const Y1 = ust ? e.y1 : b.y1;
  const vx = Math.min(serit, (e.x1 - e.x0) / 2);
  const vy = Math.min(serit, (e.y1 - e.y0) / 2);
  const uzat = kip === 'uzat';
  const fSol = uzat ? (X0 - b.x0) / vx : 1;
  const fSag = uzat ? (b.x1 - X1) / vx : 1;
  const fAlt = uzat ? (Y0 - b.y0) / vy : 1;
  const fUst = uzat ? (b.y1 - Y1) / vy : 1;

  const adaylar: [TasmaYamasiAdi, boolean, Kutu, number | undefined, number, number | undefined, number][] = [
    ['sol', sol, { x0: b.x0, y0: Y0, x1: X0, y1: Y1 }, X0, fSol, undefined, 1],
    ['sag', sag, { x0: X1, y0: Y0, x1: b.x1, y1: Y1 }, X1, fSag, undefined, 1],
    ['alt', alt, { x0: X0, y0: b.y0, x1: X1, y1: Y0 }, undefined, 1, Y0, fAlt],
    ['ust', ust, { x0: X0, y0: Y1, x1: X1, y1: b.y1 }, undefined, 1, Y1, fUst],
    ['sol-alt', sol && alt, { x0: b.x0, y0: b.y0, x1: X0, y1: Y0 }, X0, fSol, Y0, fAlt],
    ['sol-ust', sol && ust, { x0: b.x0, y0: Y1, x1: X0, y1: b.y1 }, X0, fSol, Y1, fUst],
    ['sag-alt', sag && alt, { x0: X1, y0: b.y0, x1: b.x1, y1: Y0 }, X1, fSag, Y0, fAlt],
    ['sag-ust', sag && ust, { x0: X1, y0: Y1, x1: b.x1, y1: b.y1 }, X1, fSag, Y1, fUst],
  ];
  const yamalar: TasmaYamasi[] = [];
  for (const [ad, gerek, kirp, mx, fx, my, fy] of adaylar) {
    if (!gerek) continue;
    if (kirp.x1 - kirp.x0 < EN_KUCUK || kirp.y1 - kirp.y0 < EN_KUCUK) continue;
    yamalar.push({ ad, kirp, matris: tasmaMatrisi(mx, my, fx, fy) });
  }
  return yamalar;
}

export type KenarMiktarlari = Record<TasmaKenari, number>;

type HucreKutusu = Pick<TabakaGozu, 'x' | 'y' | 'w' | 'h'>;

/**
 * Sides of a cell that touch another cell of its face (sheet millimetres, y downward; blank cells
 * count, and overlapping cells touch). Pages meeting at a fold get no patch there.
 */
export function bitisikKenarlar(
  n: HucreKutusu,
  hucreler: readonly HucreKutusu[],
  esik: number = BITISIK_ESIGI,
): KenarBayraklari {
  const sonuc: KenarBayraklari = { sol: false, sag: false, alt: false, ust: false };
  const nx = n.x + n.w / 2;
  const ny = n.y + n.h / 2;
  for (const s of hucreler) {
    if (s === n) continue;
    const satirlarOrtusur = Math.min(s.y + s.h, n.y + n.h) - Math.max(s.y, n.y) > esik;
    const sutunlarOrtusur = Math.min(s.x + s.w, n.x + n.w) - Math.max(s.x, n.x) > esik;
    const sx = s.x + s.w / 2;
    const sy = s.y + s.h / 2;
    if (satirlarOrtusur) {
      if (sx < nx - 0.001 && n.x - (s.x + s.w) < esik) sonuc.sol = true;
      if (sx > nx + 0.001 && s.x - (n.x + n.w) < esik) sonuc.sag = true;
    }
    if (sutunlarOrtusur) {
      if (sy < ny - 0.001 && n.y - (s.y + s.h) < esik) sonuc.ust = true;
      if (sy > ny + 0.001 && s.y - (n.y + n.h) < esik) sonuc.alt = true;
    }
  }
  return sonuc;
}

/**
 * The copies that give a sticker image its bleed: the edges beyond which the bleed outline's box
 * reaches, then the corners, in the image's own millimetres. The caller clips them all to the
 * bleed outline together.
 */
export function resimTasmaMatrisleri(
  resim: { w: number; h: number },
  kutu: { x: number; y: number; w: number; h: number },
  kip: 'aynala' | 'uzat',
): Matris[] {
  const vx = Math.min(0.1, resim.w / 2);
  const vy = Math.min(0.1, resim.h / 2);
  const uzat = kip === 'uzat';
  const xKenarlari: { kenar: number; f: number }[] = [];
  const yKenarlari: { kenar: number; f: number }[] = [];
  for (const [kenar, uzanti] of [
    [0, -kutu.x],
    [resim.w, kutu.x + kutu.w - resim.w],
  ]) {
    if (uzanti > 0.001) xKenarlari.push({ kenar, f: uzat ? uzanti / vx : 1 });
  }
  for (const [kenar, uzanti] of [
    [0, -kutu.y],
    [resim.h, kutu.y + kutu.h - resim.h],
  ]) {
    if (uzanti > 0.001) yKenarlari.push({ kenar, f: uzat ? uzanti / vy : 1 });
  }
  const sonuc: Matris[] = [];
  for (const x of xKenarlari) sonuc.push(tasmaMatrisi(x.kenar, undefined, x.f, 1));
  for (const y of yKenarlari) sonuc.push(tasmaMatrisi(undefined, y.kenar, 1, y.f));
  for (const x of xKenarlari) for (const y of yKenarlari) sonuc.push(tasmaMatrisi(x.kenar, y.kenar, x.f, y.f));
  return sonuc;
}
