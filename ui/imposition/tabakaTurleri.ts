// The faces and cells the sheet builder hands to everyone else, in millimetres from the top-left
// corner of the sheet, y downward. Nothing here is stored: a layout is rebuilt from its
// `DuzenAyarlari` record whenever it is needed, and every build answers fresh objects, so a caller
// may change what it gets (the output assembly enlarges an own-size face by its bleed).

import type { Birim } from './birimler';
import type { KenarPaylari, SayfaSigdirma } from './sayfaGeometrisi';
import { birimTercihi } from './tercihler';

/** One placed page (or blank) on a face. */
export interface TabakaGozu {
  /** Source page number (1-based); null is a blank cell. */
  page: number | null;
  /**
   * Index of the slot in the order the builder was given; -1 for a filler beyond the slots. A
   * blank slot of the order keeps its index with `page` null, and so does a cross fold's position
   * beyond the order (an index at or beyond the order's length, `page` null).
   */
  orderIndex: number;
  /** Index of the cell on its face, row by row from the top-left. */
  cell: number;
  /** Top-left corner of the cell on the face. */
  x: number;
  y: number;
  /** Size of the cell, already swapped for a quarter turn. */
  w: number;
  h: number;
  /** Clockwise turn of the content, a multiple of 90; consumers take it modulo 360. */
  rotation: number;
  /** Booklet creep already included in `x`; 0 elsewhere. */
  creep: number;
  /** The slot's own crop, measured inward from the MediaBox edges. */
  crop?: KenarPaylari;
  /** The cell's own bleed, replacing the record's `bleed`. */
  bleed?: number;
  /** The source's own bleed when automatic bleed raised `bleed` above it. */
  kaynakTasma?: number;
  /** How an own-size page fits its cell. */
  fit?: SayfaSigdirma;
  /** The cell shows the page's whole MediaBox. */
  medya?: true;
  /** Row and column of a cell of a mixed-size flow. */
  layoutRow?: number;
  layoutCol?: number;
  /** Index in the job's own order, -1 for blanks; only when the order was expanded. */
  listIndex?: number;
  /** Variable-data record printed in the cell; only when variable data is on. */
  copy?: number | null;
}

/** One printed side of one press sheet. */
export interface TabakaYuzu {
  /** Sheet number from 0; front and back of one sheet share it. */
  sheet: number;
  back: boolean;
  width: number;
  height: number;
  /** Signature number of booklet and cross-fold faces. */
  signature?: number;
  /** The cells, in cell-index order. */
  cells: TabakaGozu[];
}

/** Pitches of a staggered grid: column step, row step and the shift of every odd row or column. */
export interface SaskinDizilim {
  saskin: 'satir' | 'sutun';
  px: number;
  py: number;
  kayma: number;
}

/** The block of cells of a layout. */
export interface YerlesimBlogu {
  /** Cell width and height. */
  w: number;
  h: number;
  cols: number;
  rows: number;
  /** Size of the whole block. */
  width: number;
  height: number;
  /** The staggered grid, when one is active. */
  saskin?: SaskinDizilim;
}

/**
 * A layout that cannot be built. The message is one complete Turkish sentence that callers show
 * unchanged.
 */
export class TabakaHatasi extends Error {
  constructor(cumle: string) {
    super(cumle);
    this.name = 'TabakaHatasi';
  }
}

/** Options of a build. */
export interface TabakaSecenekleri {
  /**
   * Display unit of the lengths named in messages; the user's preference when absent. Export
   * workers cannot read the preferences and pass the unit of their set-up message.
   */
  birim?: Birim;
}

/** The display unit a build writes its messages in. */
export function mesajBirimi(secenek?: TabakaSecenekleri): Birim {
  return secenek?.birim ?? birimTercihi();
}

// ---------------------------------------------------------------------------------------------
// Small readers shared by the builder's modules. The record has passed validation before any
// layout is made, but the fields validation leaves alone (offsets, rotations, quantities) may
// still hold odd values in an old or hand-edited record.

/** A finite number, else the fallback. */
export function sayiYoksa(v: unknown, yedek: number): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : yedek;
}

/** The value of a rotation key when it holds a number. */
export function donusDegeri(
  rotations: Readonly<Record<string, number>> | null | undefined,
  anahtar: string,
): number | undefined {
  if (!rotations) return undefined;
  const v = rotations[anahtar];
  return typeof v === 'number' && Number.isFinite(v) && Object.prototype.hasOwnProperty.call(rotations, anahtar)
    ? v
    : undefined;
}

/** Whether a rotation map holds any key (lets the builder skip the key lookups per cell). */
export function donusVarMi(rotations: Readonly<Record<string, number>> | null | undefined): boolean {
  if (!rotations) return false;
  for (const _ in rotations) return true;
  return false;
}

/** x modulo 360 in 0..359. */
export function mod360(x: number): number {
  const r = x % 360;
  return r < 0 ? r + 360 : r === 0 ? 0 : r;
}
