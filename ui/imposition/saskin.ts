// Staggered grids: every second row (or column) of a several-up grid is shifted by half a step,
// like bricks in a wall, so that round and oval labels sink into the hollows of the row before.
// This module decides when a grid is staggered and computes the steps and the shift; the builder
// places the cells with them and the capacity count fits them into the sheet.

import type { DuzenAyarlari, SaskinTuru } from './duzenAyarlari';
import { hasMixedPageSizes } from './sayfaGeometrisi';
import type { SaskinDizilim } from './tabakaTurleri';

export const SASKIN_ADLARI: Readonly<Record<SaskinTuru, string>> = {
  satir: 'Şaşırtmalı satırlar',
  sutun: 'Şaşırtmalı sütunlar',
};

type SaskinBilgisi = Pick<
  DuzenAyarlari,
  'mode' | 'saskin' | 'order' | 'pageGeometries' | 'copyOverrides' | 'ownSizes'
>;

/**
 * The active arrangement: only the several-up mode with pages of one size is staggered.
 * `karisik` lets a caller that already knows the mixed-size answer skip the walk over the order.
 */
export function activeStagger(config: SaskinBilgisi, karisik?: boolean): SaskinTuru | undefined {
  if (config.mode !== 'multi') return undefined;
  if (config.saskin !== 'satir' && config.saskin !== 'sutun') return undefined;
  const mixed = karisik ?? hasMixedPageSizes(config);
  return mixed ? undefined : config.saskin;
}

/**
 * The smallest distance between the centres of neighbouring rows of ellipses (semi-axis `a`
 * along the rows, `b` across) that keeps the clearance `t` when the rows are offset by `d` along
 * the rows. The forbidden region of centre offsets is the ellipse of semi-axes 2a, 2b pushed
 * outward by t along its normal; the answer is where its boundary crosses the offset d.
 */
export function ovalStaggerPitch(a: number, b: number, t: number, d: number): number {
  const A = 2 * a;
  const B = 2 * b;
  const n = (f: number) => Math.sqrt((B * Math.cos(f)) ** 2 + (A * Math.sin(f)) ** 2);
  const X = (f: number) => (A + (t * B) / n(f)) * Math.cos(f);
  const Y = (f: number) => (B + (t * A) / n(f)) * Math.sin(f);
  // Rows two apart stand straight above each other and must keep one ellipse plus the clearance.
  const ikiSiraAra = (2 * b + t) / 2;
  if (d >= X(0)) return Math.max(0, ikiSiraAra);
  let alt = 0;
  let ust = Math.PI / 2;
  for (let i = 0; i < 60; i++) {
    const m = (alt + ust) / 2;
    if (X(m) > d) alt = m;
    else ust = m;
  }
  return Math.max(Y((alt + ust) / 2), ikiSiraAra);
}

/**
 * Steps of a staggered grid. The clearance kept between the ovals of neighbouring rows is the
 * space between two ovals of one row, so that every neighbour keeps the same clearance.
 */
export function staggerPitch(
  saskin: SaskinTuru,
  cellW: number,
  cellH: number,
  ovalW: number,
  ovalH: number,
  gx: number,
  gy: number,
  oval: boolean,
): { px: number; py: number; kayma: number } {
  if (saskin === 'satir') {
    const px = cellW + gx;
    const py = oval ? ovalStaggerPitch(ovalW / 2, ovalH / 2, Math.max(0, px - ovalW), px / 2) : cellH + gy;
    return { px, py, kayma: px / 2 };
  }
  const py = cellH + gy;
  const px = oval ? ovalStaggerPitch(ovalH / 2, ovalW / 2, Math.max(0, py - ovalH), py / 2) : cellW + gx;
  return { px, py, kayma: py / 2 };
}

type DizilimBilgisi = SaskinBilgisi &
  Pick<DuzenAyarlari, 'rotation' | 'w' | 'h' | 'gx' | 'gy' | 'kesim'>;

/**
 * The staggered grid of a layout whose cell (already turned by the layout rotation) measures
 * cellW × cellH, or undefined for a straight grid. The die of an oval label is its trim size.
 */
export function staggerLayout(
  config: DizilimBilgisi,
  cellW: number,
  cellH: number,
  karisik?: boolean,
): SaskinDizilim | undefined {
  const s = activeStagger(config, karisik);
  if (!s) return undefined;
  const ceyrek = config.rotation % 180 !== 0;
  const ovalW = ceyrek ? config.h : config.w;
  const ovalH = ceyrek ? config.w : config.h;
  const oval = config.kesim?.otomatik?.sekil === 'oval';
  return { saskin: s, ...staggerPitch(s, cellW, cellH, ovalW, ovalH, config.gx, config.gy, oval) };
}
