// Helpers for the sheet builder's tests: a complete record from a few fields, and short views of
// the faces that read like the examples they check.

import { defaultLayoutConfig, type DuzenAyarlari } from './duzenAyarlari';
import type { SayfaGeometrisi } from './sayfaGeometrisi';
import type { TabakaYuzu } from './tabakaTurleri';

/** A default record of `sayfa` pages of w × h mm with the given fields laid over it. */
export function duzen(sayfa: number, w: number, h: number, yama: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return { ...defaultLayoutConfig(sayfa, w, h), ...yama };
}

/** Page geometries of the given sizes (bleed 0). */
export function geometriler(...olculer: [number, number][]): SayfaGeometrisi[] {
  return olculer.map(([width, height]) => ({ width, height, bleed: 0 }));
}

/** The pages of a face in cell order, null for blanks. */
export function sayfalar(yuz: TabakaYuzu): (number | null)[] {
  return yuz.cells.map((g) => g.page);
}

/** Each face as "sheet:f|b" followed by its pages. */
export function ozet(yuzler: readonly TabakaYuzu[]): string[] {
  return yuzler.map(
    (y) => `${y.sheet}${y.back ? 'b' : 'f'} ` + y.cells.map((g) => (g.page === null ? '-' : g.page)).join(','),
  );
}
