// The sticker worker's message handler: one knife trace per request, no state between messages
// but the tracer's scratch memory, which it lets go once the worker has been idle a while.

import { izTamponlariniBirak } from './konturCikar';
import { bicakIziHesapla, type BicakIzi, type BicakIziIstegi } from './stickerIzi';

/**
 * How long a worker keeps the tracer's scratch after its last trace: long enough to carry it
 * from one image of a run to the next, short enough that a pool of idle workers does not hold
 * a hundred megabytes or more each while the operator works on something else.
 */
export const IZ_TAMPONU_BEKLEME_MS = 10_000;

let birakma: ReturnType<typeof setTimeout> | undefined;

export interface IzIstekIletisi {
  no: number;
  istek: BicakIziIstegi;
}

export type IzSonucIletisi = { no: number; tur: 'bitti'; iz: BicakIzi } | { no: number; tur: 'hata'; ileti: string };

export function stickerIscisiGirisi(ileti: IzIstekIletisi, gonder: (yanit: IzSonucIletisi) => void): void {
  const no = ileti?.no;
  try {
    gonder({ no, tur: 'bitti', iz: bicakIziHesapla(ileti.istek) });
  } catch (e) {
    gonder({ no, tur: 'hata', ileti: e instanceof Error ? e.message : String(e) });
  }
  if (birakma !== undefined) clearTimeout(birakma);
  birakma = setTimeout(() => {
    birakma = undefined;
    izTamponlariniBirak();
  }, IZ_TAMPONU_BEKLEME_MS);
}

