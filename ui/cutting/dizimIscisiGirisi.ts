// The nesting worker's message handler: lays out (and checks, or only counts) one input, with
// progress at most every 100 ms.

import { dizimSekliyleDiz, dizVeDenetle } from './dizim';
import type { DizimDenetimi, DizimGirdisi, DizimSonucu } from './dizimGeometri';

export interface DizimIstegi {
  girdi: DizimGirdisi;
  yalnizOzet?: boolean;
}

export type DizimYaniti =
  | { tur: 'ilerleme'; oran: number }
  | { tur: 'ozet'; adet: number; tabaka: number }
  | { tur: 'bitti'; sonuc: DizimSonucu; denetim: DizimDenetimi }
  | { tur: 'hata'; ileti: string };

export const ILERLEME_ARALIGI_MS = 100;

const simdi = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());

export function dizimIscisiGirisi(istek: DizimIstegi, gonder: (y: DizimYaniti) => void, saat: () => number = simdi): void {
  let son = saat();
  const ilerleme = (oran: number) => {
    const t = saat();
    if (t - son < ILERLEME_ARALIGI_MS) return;
    son = t;
    gonder({ tur: 'ilerleme', oran });
  };
  try {
    if (istek.yalnizOzet) {
      const s = dizimSekliyleDiz(istek.girdi, ilerleme);
      gonder({ tur: 'ozet', adet: s.yerlesimler.length, tabaka: s.tabakalar.length });
    } else {
      const { sonuc, denetim } = dizVeDenetle(istek.girdi, ilerleme);
      gonder({ tur: 'bitti', sonuc, denetim });
    }
  } catch (e) {
    gonder({ tur: 'hata', ileti: e instanceof Error ? e.message : String(e) });
  }
}
