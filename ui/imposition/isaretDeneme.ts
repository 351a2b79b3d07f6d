// Small builders for the mark modules' tests: a complete layout record with a few fields changed,
// and faces laid out by hand (the marks read only the face's size and its cells' rectangles).

import { defaultLayoutConfig, type DuzenAyarlari } from './duzenAyarlari';
import type { IsaretGozu, IsaretYuzu } from './isaretTurleri';

export function ayar(alanlar: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return { ...defaultLayoutConfig(1, 100, 100), ...alanlar };
}

export function goz(x: number, y: number, w: number, h: number, ek: Partial<IsaretGozu> = {}): IsaretGozu {
  return { page: 1, x, y, w, h, rotation: 0, creep: 0, orderIndex: 0, ...ek };
}

/** A face with a cols × rows grid of w × h cells from (x0, y0), gaps gx and gy. */
export function izgaraYuzu(
  width: number,
  height: number,
  x0: number,
  y0: number,
  cols: number,
  rows: number,
  w: number,
  h: number,
  gx = 0,
  gy = 0,
  ek: Partial<IsaretGozu> = {},
): IsaretYuzu {
  const cells: IsaretGozu[] = [];
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      cells.push(goz(x0 + c * (w + gx), y0 + r * (h + gy), w, h, { orderIndex: r * cols + c, ...ek }));
    }
  }
  return { width, height, back: false, cells };
}

/** Lines with every coordinate rounded to 0.0001 mm, for exact comparisons. */
export function yuvarla<T extends { x1: number; y1: number; x2: number; y2: number }>(cizgiler: readonly T[]): T[] {
  const r = (v: number) => Math.round(v * 10000) / 10000 + 0;
  return cizgiler.map((c) => ({ ...c, x1: r(c.x1), y1: r(c.y1), x2: r(c.x2), y2: r(c.y2) }));
}
