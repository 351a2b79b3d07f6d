// The sticker worker's message handler: one knife trace per request, no state between messages.

import { bicakIziHesapla, type BicakIzi, type BicakIziIstegi } from './stickerIzi';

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
}

