import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { adetDegistir, HEPSI_SIFIR_OLAMAZ, sayfalariSil, sayfayiTasi } from './sayfaIslemleri';

const geo = (width: number, height: number) => ({ width, height, bleed: 0 });

function is(n: number, ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return { ...defaultLayoutConfig(n, 90, 50), ...ek };
}

describe('page operations', () => {
  it('follow each entry with its values, and refuse what cannot be', () => {
    const tablo: { ad: string; sonuc: unknown; beklenen: unknown }[] = [
      {
        ad: 'moving entry 0 to 2 takes its quantity and rotation along',
        sonuc: sayfayiTasi(is(3, { quantities: { '0': 4 }, rotations: { 'page:0': 90, 'cell:1': 180 } }), 0, 2),
        beklenen: { secili: 2, yama: expect.objectContaining({ order: [2, 3, 1], quantities: { '2': 4 }, rotations: { 'page:2': 90, 'cell:1': 180 } }) },
      },
      { ad: 'moving outside the list', sonuc: sayfayiTasi(is(3), 0, 3), beklenen: null },
      {
        ad: 'deleting takes values and fixed pages along, selects the entry before',
        sonuc: sayfalariSil(is(4, { quantities: { '3': 2 }, fixedBack: 2 }), [1, 2]),
        beklenen: { secili: 0, yama: expect.objectContaining({ order: [1, 4], quantities: { '1': 2 }, fixedBack: 0 }) },
      },
      { ad: 'deleting every entry', sonuc: sayfalariSil(is(2), [0, 1]), beklenen: null },
      {
        ad: 'deleting the only pages of the trim size adopts the size the rest share',
        sonuc: sayfalariSil(is(3, { w: 90, h: 50, artW: 90, artH: 50, pageGeometries: [geo(90, 50), geo(85, 55), geo(85.02, 55)] }), [0])?.yama,
        beklenen: expect.objectContaining({ w: 85, h: 55, artW: 85, artH: 55 }),
      },
      {
        ad: 'mixed sizes left over keep the trim size',
        sonuc: sayfalariSil(is(3, { pageGeometries: [geo(90, 50), geo(85, 55), geo(80, 55)] }), [0])?.yama.w,
        beklenen: undefined,
      },
      { ad: 'quantity 1 removes the entry', sonuc: adetDegistir(is(2, { quantities: { '0': 5 } }), 0, 1), beklenen: { yama: { quantities: {} } } },
      { ad: 'quantity above the cap', sonuc: adetDegistir(is(2), 1, 250000.7), beklenen: { yama: { quantities: { '1': 100000 } } } },
      {
        ad: 'quantity 3 on a one-design repeat job turns the pattern to unique in the same step',
        sonuc: adetDegistir(is(1, { mode: 'multi', pattern: 'repeat' }), 0, 3),
        beklenen: { yama: { quantities: { '0': 3 }, pattern: 'unique' } },
      },
      { ad: 'the last printed entry at 0', sonuc: adetDegistir(is(2, { quantities: { '1': 0 } }), 0, 0), beklenen: { hata: HEPSI_SIFIR_OLAMAZ } },
      { ad: 'an entry at 0 while another prints', sonuc: adetDegistir(is(2), 0, 0), beklenen: { yama: { quantities: { '0': 0 } } } },
    ];
    for (const { ad, sonuc, beklenen } of tablo) expect(sonuc, ad).toEqual(beklenen);
  });
});
