// The block of cells of a layout and where it stands on the sheet: cell size, grid, the size of the
// whole block (straight or staggered), the insets that keep the margin and make room for crop
// marks, and the position of the block in the free area of the sheet.

import type { DuzenAyarlari } from './duzenAyarlari';
import { hasMixedPageSizes } from './sayfaGeometrisi';
import { staggerLayout } from './saskin';
import { sayiYoksa, type YerlesimBlogu } from './tabakaTurleri';

/** The cell before any turn: the trim size for trimmed slots, else the art size (0 = trim size). */
function tabanHucre(config: DuzenAyarlari): { w: number; h: number } {
  if (config.scale === 'off' && config.trimSlots === true) return { w: config.w, h: config.h };
  // An art size of 0 means the trim size; a negative or broken one cannot be meant otherwise.
  const w = config.artW > 0 ? config.artW : config.w;
  const h = config.artH > 0 ? config.artH : config.h;
  return { w, h };
}

function izgara(config: DuzenAyarlari): { cols: number; rows: number } {
  switch (config.mode) {
    case 'booklet':
      return { cols: 2, rows: 1 };
    case 'crossfold':
      return { cols: 2, rows: 2 };
    case 'multi':
      return { cols: config.cols, rows: config.rows };
    default:
      return { cols: 1, rows: 1 };
  }
}

/**
 * The block of a layout. `karisik` is the mixed-size answer when the caller has it already (it
 * walks the whole order, which the builder does once).
 */
export function layoutBlock(config: DuzenAyarlari, karisik?: boolean): YerlesimBlogu {
  const donuk = config.rotation === 90 || config.rotation === 270;
  const taban = tabanHucre(config);
  const w = donuk ? taban.h : taban.w;
  const h = donuk ? taban.w : taban.h;
  const { cols, rows } = izgara(config);
  const saskin =
    config.mode === 'multi' && config.saskin !== undefined
      ? staggerLayout(config, w, h, karisik ?? hasMixedPageSizes(config))
      : undefined;
  if (saskin) {
    const width = (cols - 1) * saskin.px + w + (saskin.saskin === 'satir' && rows >= 2 ? saskin.kayma : 0);
    const height = (rows - 1) * saskin.py + h + (saskin.saskin === 'sutun' && cols >= 2 ? saskin.kayma : 0);
    return { w, h, cols, rows, width, height, saskin };
  }
  return {
    w,
    h,
    cols,
    rows,
    width: cols * w + (cols - 1) * config.gx,
    height: rows * h + (rows - 1) * config.gy,
  };
}

/**
 * Where a block stands in the free space: only the words "left", "right", "top" and "bottom" of
 * the position name count; without them the block is centred on that axis. Negative free space
 * moves the block beyond the sheet edge in the same proportion.
 */
export function positionOffset(position: unknown, freeW: number, freeH: number): { x: number; y: number } {
  const ad = typeof position === 'string' ? position : '';
  const x = ad.includes('left') ? 0 : ad.includes('right') ? freeW : freeW / 2;
  const y = ad.includes('top') ? 0 : ad.includes('bottom') ? freeH : freeH / 2;
  return { x, y };
}

/** The half turn alternating rows and columns give a slot (work-and-tumble rows, checkerboards). */
export function alternateRotation(
  config: Pick<DuzenAyarlari, 'alternateRows' | 'alternateColumns'>,
  slot: number,
  cols: number,
): 0 | 180 {
  const satir = Math.floor(slot / cols);
  const sutun = slot % cols;
  let a = 0;
  if (config.alternateRows && satir % 2 === 1) a += 180;
  if (config.alternateColumns && sutun % 2 === 1) a += 180;
  return (a % 360) as 0 | 180;
}

/** Room for crop marks around the block: the marks sit beyond the bleed and their offset. */
export function isaretPayi(config: DuzenAyarlari, tasma: number = config.bleed): number {
  return config.marks ? Math.max(config.markOffset, tasma) + config.markLength : 0;
}

/**
 * The inset of a block on one axis: the margin is a hard minimum; the marks take only space that
 * is there.
 */
export function kenarIcPayi(kenarPayi: number, isaret: number, tabaka: number, blok: number): number {
  return Math.max(kenarPayi, Math.min(isaret, Math.max(0, (tabaka - blok) / 2)));
}

/** Origin of the front block on the sheet, with the insets it keeps. */
export interface BlokKonumu {
  x: number;
  y: number;
  icX: number;
  icY: number;
}

export function blokKonumu(config: DuzenAyarlari, blok: YerlesimBlogu): BlokKonumu {
  const a = isaretPayi(config);
  const icX = kenarIcPayi(config.margin, a, config.sw, blok.width);
  const icY = kenarIcPayi(config.margin, a, config.sh, blok.height);
  const bosW = config.sw - blok.width - 2 * icX;
  const bosH = config.sh - blok.height - 2 * icY;
  const o = positionOffset(config.position, bosW, bosH);
  return {
    x: icX + o.x + sayiYoksa(config.offsetX, 0),
    y: icY + o.y + sayiYoksa(config.offsetY, 0),
    icX,
    icY,
  };
}
