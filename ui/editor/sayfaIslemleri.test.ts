import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  adediListeyeAc,
  adetDegistir,
  adetKadarCogalt,
  adetKadarCogaltmaDurumu,
  bosSayfaEkle,
  calisilanGirdiler,
  hepsineAdetGosterilsinMi,
  hepsineAdetUygula,
  hepsineMetniOku,
  HEPSI_SIFIR_OLAMAZ,
  kartlariTasi,
  ortakAdet,
  sayfalariSil,
  sayfalariSonaEkle,
  sayfayiCogalt,
  sayfayiTasi,
} from './sayfaIslemleri';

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

/** A two-sided card job: entries 2k and 2k+1 are one card. */
const kartIsi = (n: number, ek: Partial<DuzenAyarlari> = {}) => is(n, { mode: 'multi', pattern: 'unique', duplex: true, ...ek });

describe('card pairs, blank pages and copies', () => {
  it('work on whole cards and let values follow their entries', () => {
    const tablo: { ad: string; sonuc: unknown; beklenen: unknown }[] = [
      {
        ad: 'duplicating entry 2 with its own 90° gives the copy 90° and shifts later rotations',
        sonuc: sayfayiCogalt(is(4, { rotations: { 'page:1': 90, 'page:2': 180 }, quantities: { '1': 3 } }), 1),
        beklenen: expect.objectContaining({
          secili: 2,
          tekSayfa: true,
          yama: expect.objectContaining({ order: [1, 2, 2, 3, 4], rotations: { 'page:1': 90, 'page:2': 90, 'page:3': 180 }, quantities: { '1': 3 } }),
          bildirim: 'Sayfa 2 çoğaltıldı; kopya hemen altında (sayfa 3). Ebadını sağdan ayrı ayarlayabilirsin.',
        }),
      },
      {
        ad: 'duplicating the lone card 3 of 5 gives it a blank back and its copy follows without one',
        sonuc: sayfayiCogalt(kartIsi(5), 4),
        beklenen: expect.objectContaining({ secili: 6, yama: expect.objectContaining({ order: [1, 2, 3, 4, 5, null, 5] }), bildirim: 'Kart 3 (ön + arka) çoğaltıldı; kopya hemen altında.' }),
      },
      {
        ad: 'a duplicated card takes overrides and rotations, not the quantity',
        sonuc: sayfayiCogalt(kartIsi(4, { quantities: { '0': 5 }, rotations: { 'page:1': 180 } }), 1)?.yama,
        beklenen: expect.objectContaining({ order: [1, 2, 1, 2, 3, 4], quantities: { '0': 5 }, rotations: { 'page:1': 180, 'page:3': 180 } }),
      },
      { ad: 'a blank entry is not duplicated', sonuc: sayfayiCogalt(is(2, { order: [1, null] }), 1), beklenen: null },
      {
        ad: 'a blank page above moves the selection down by one',
        sonuc: bosSayfaEkle(is(3), 1, true, 1),
        beklenen: { secili: 2, yama: expect.objectContaining({ order: [1, null, 2, 3] }) },
      },
      { ad: 'a blank page below', sonuc: bosSayfaEkle(is(3), 1, false, 1)?.yama.order, beklenen: [1, 2, null, 3] },
      { ad: 'a blank card above moves the selection by two', sonuc: bosSayfaEkle(kartIsi(4), 3, true, 3), beklenen: { secili: 5, yama: expect.objectContaining({ order: [1, 2, null, null, 3, 4] }) } },
      { ad: 'a blank card below a card without back: three blanks', sonuc: bosSayfaEkle(kartIsi(3), 2, false, 2)?.yama.order, beklenen: [1, 2, 3, null, null, null] },
      {
        ad: 'dragging a back page moves its card; the selection follows',
        sonuc: kartlariTasi(kartIsi(6, { quantities: { '4': 2 } }), 2, 0, 5),
        beklenen: { secili: 1, yama: expect.objectContaining({ order: [5, 6, 1, 2, 3, 4], quantities: { '0': 2 } }) },
      },
      { ad: 'deleting a back page deletes its card, the selection goes before the asked entry', sonuc: sayfalariSil(kartIsi(6), [3]), beklenen: { secili: 2, yama: expect.objectContaining({ order: [1, 2, 5, 6] }) } },
      { ad: 'deleting the only card is refused', sonuc: sayfalariSil(kartIsi(2), [1]), beklenen: null },
      { ad: 'marked entries widen to whole cards', sonuc: calisilanGirdiler(kartIsi(5), [1, 4], 0), beklenen: [0, 1, 4] },
      { ad: 'appending to an odd card list inserts one blank', sonuc: sayfalariSonaEkle(kartIsi(3), 4, 5), beklenen: { order: [1, 2, 3, null, 4, 5] } },
      { ad: 'appending to single entries', sonuc: sayfalariSonaEkle(is(3), 4, 4), beklenen: { order: [1, 2, 3, 4] } },
      {
        ad: 'a card quantity 0 while another card prints',
        sonuc: adetDegistir(kartIsi(4), 0, 0),
        beklenen: { yama: { quantities: { '0': 0 } } },
      },
      { ad: 'the last printing card at 0', sonuc: adetDegistir(kartIsi(4, { quantities: { '2': 0 } }), 0, 0), beklenen: { hata: HEPSI_SIFIR_OLAMAZ } },
      {
        ad: 'one card of two entries on repeat is one design',
        sonuc: adetDegistir(kartIsi(2, { pattern: 'repeat' }), 0, 4),
        beklenen: { yama: { quantities: { '0': 4 }, pattern: 'unique' } },
      },
    ];
    for (const { ad, sonuc, beklenen } of tablo) expect(sonuc, ad).toEqual(beklenen);
  });
});

describe('one quantity for every design', () => {
  it('is offered, shown and applied by the rules of the "Hepsine" box', () => {
    const iki = is(3, { quantities: { '0': 2, '1': 2, '2': 2 } });
    const tablo: { ad: string; sonuc: unknown; beklenen: unknown }[] = [
      { ad: 'common value shown', sonuc: ortakAdet(iki), beklenen: 2 },
      { ad: 'mixed values show none', sonuc: ortakAdet(is(2, { quantities: { '0': 3 } })), beklenen: null },
      { ad: 'the common value again: no step', sonuc: hepsineAdetUygula(iki, hepsineMetniOku('2')), beklenen: null },
      { ad: 'below 1 refused', sonuc: hepsineAdetUygula(iki, 0), beklenen: { hata: HEPSI_SIFIR_OLAMAZ } },
      { ad: 'not a number does nothing', sonuc: hepsineAdetUygula(iki, hepsineMetniOku('abc')), beklenen: null },
      { ad: '"1.500" reads as 1500', sonuc: hepsineAdetUygula(iki, hepsineMetniOku('1.500')), beklenen: { yama: { quantities: { '0': 1500, '1': 1500, '2': 1500 } } } },
      { ad: '1 removes the entries', sonuc: hepsineAdetUygula(iki, hepsineMetniOku('1,9')), beklenen: { yama: { quantities: {} } } },
      { ad: 'card pairs: only the fronts', sonuc: hepsineAdetUygula(kartIsi(4), 3), beklenen: { yama: { quantities: { '0': 3, '2': 3 } } } },
      { ad: 'one design: not offered', sonuc: hepsineAdetGosterilsinMi(is(1)), beklenen: false },
      { ad: 'booklet: not offered', sonuc: hepsineAdetGosterilsinMi(is(4, { mode: 'booklet' })), beklenen: false },
      { ad: 'two designs: offered', sonuc: hepsineAdetGosterilsinMi(is(2)), beklenen: true },
    ];
    for (const { ad, sonuc, beklenen } of tablo) expect(sonuc, ad).toEqual(beklenen);
  });

  it('expands quantities into the list and repeats a design for variable data', () => {
    const r = adediListeyeAc(is(2, { quantities: { '0': 3 }, rotations: { 'page:0': 90 } }));
    expect(r?.yama).toEqual(expect.objectContaining({ order: [1, 1, 1, 2], quantities: {}, rotations: { 'page:0': 90, 'page:1': 90, 'page:2': 90 } }));
    expect(r?.bildirim).toBe('4 sayfa listeye açıldı. Shift ile aralık seç.');
    expect(adediListeyeAc(is(2))).toBeNull();

    expect(adetKadarCogaltmaDurumu(is(2), 0, 1, 5)).toEqual({ tur: 'ipucu', kayit: 5 });
    expect(adetKadarCogaltmaDurumu(is(1), 0, 4, 4)).toEqual({ tur: 'tek', metin: 'Tek tasarım: listede bir sayfa görünür, montajda 4 kopya için kendiliğinden çoğaltılır.' });
    expect(adetKadarCogaltmaDurumu(is(2), 0, 3, 3)).toEqual(expect.objectContaining({ tur: 'dugme', adet: 3 }));
    expect(adetKadarCogalt(is(2, { quantities: { '0': 2 } }), 0, 3)?.yama).toEqual(expect.objectContaining({ order: [1, 1, 1, 2], quantities: { '0': 2 } }));
    expect(adetKadarCogalt(kartIsi(4), 2, 2)?.yama.order).toEqual([1, 2, 3, 4, 3, 4]);
  });
});
