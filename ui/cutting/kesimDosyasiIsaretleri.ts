// The registration marks a cut file repeats: every eye mark that prints on the face, as the four
// corners of its rectangle, mirrored on the back of a duplex sheet the way the back is turned. The
// Duplo program barcode and print-only marks stay out: the cutter has nothing to cut there.

import { effectiveBackFlip, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { eyeMarkBuYuzdeMi } from './eyeMarkKurallari';
import { DUPLO_BARKOD_KIMLIGI } from './makineIsareti';

export type IsaretCokgeni = [[number, number], [number, number], [number, number], [number, number]];

/** Corners top-left, top-right, bottom-right, bottom-left of each mark, mm from the face's top-left. */
export function kesimDosyasiIsaretleri(c: DuzenAyarlari, yuz: Pick<TabakaYuzu, 'sheet' | 'back' | 'width' | 'height'>): IsaretCokgeni[] {
  if (c.mode === 'none') return [];
  const sonuc: IsaretCokgeni[] = [];
  const cevirme = yuz.back && c.duplex ? effectiveBackFlip(c) : undefined;
  for (const m of Array.isArray(c.eyeMarks) ? c.eyeMarks : []) {
    if (!m || m.id === DUPLO_BARKOD_KIMLIGI || m.yalnizBaski === true) continue;
    if (![m.x, m.y, m.width, m.height].every((v) => typeof v === 'number' && Number.isFinite(v))) continue;
    if (!eyeMarkBuYuzdeMi(m, yuz.sheet + 1, yuz.back)) continue;
    let { x, y } = m;
    const faces = m.faces ?? 'all';
    if (cevirme && faces === 'all') {
      if (cevirme === 'horizontal') x = yuz.width - x - m.width;
      else if (cevirme === 'vertical') y = yuz.height - y - m.height;
    }
    sonuc.push([
      [x, y],
      [x + m.width, y],
      [x + m.width, y + m.height],
      [x, y + m.height],
    ]);
  }
  return sonuc;
}
