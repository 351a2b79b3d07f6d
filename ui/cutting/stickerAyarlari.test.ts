import { describe, expect, it } from 'vitest';

import { kare } from './dizimSinama';
import type { DizimSonucu } from './dizimGeometri';
import {
  dizimGirdisiAnahtari,
  dizimGirdisiHazirla,
  dizimKarsilastirmaNotu,
  konturSecenekleriniKur,
  ortakStickerAdedi,
  stickerAdediniAyarla,
  stickerAyariniNormallestir,
  stickerOfsetleri,
  stickerOgeleriniOku,
  stickerOzeti,
  yerlesenAdetleri,
  zeminSecimleriniKaldir,
  zeminSeciminiUygula,
} from './stickerAyarlari';
import type { BicakIzi } from './stickerIzi';

const varsayilan = stickerAyariniNormallestir(undefined);

describe('sticker settings', () => {
  it('gives every default, centred, to a job without settings', () => {
    expect(varsayilan).toEqual({
      enBuyuk: null,
      beyazKenar: 2,
      bicakIceri: 0,
      aralik: 2,
      dizimSekli: 'siki',
      donmeKipi: 'serbest',
      tabakayiDoldur: true,
      kenarBoslugu: 5,
      yumusatma: 0.5,
      resimIcinden: 0.3,
      kesimBicagi: 'kesim',
      tamPay: 2,
      hizala: { yatay: 'orta', dikey: 'orta' },
      parca: 'tek',
      icBosluklariKes: false,
      kaynak: 'otomatik',
      saydamlikEsigi: 128,
      beyazEsigi: 240,
      zeminRengi: null,
      zeminToleransi: null,
      aciAdimi: 15,
    });
  });

  it.each([
    [{}, {}, ['hizala']],
    [{ hizala: { yatay: 'sag', dikey: 'yan' } }, { hizala: { yatay: 'sag' } }, []],
    [{ hizala: { yatay: 'toString', dikey: 'constructor' } }, {}, ['hizala']],
    [{ enBuyuk: { w: 0.5, h: 3000 } }, { enBuyuk: { w: 1, h: 2000 } }, []],
    [{ enBuyuk: { w: 0, h: 10 } }, { enBuyuk: null }, []],
    [{ beyazKenar: 3, bicakIceri: 7 }, { beyazKenar: 3, bicakIceri: 3 }, []],
    [{ aralik: -1, kenarBoslugu: 500, aciAdimi: Number.NaN }, { aralik: 0, kenarBoslugu: 100, aciAdimi: 15 }, []],
    [{ dizimSekli: 'x', donmeKipi: 'dik', tabakayiDoldur: 0 }, { dizimSekli: 'siki', donmeKipi: 'dik', tabakayiDoldur: true }, []],
    [{ tabakayiDoldur: false, icBosluklariKes: 1 }, { tabakayiDoldur: false, icBosluklariKes: false }, []],
    [{ kesimBicagi: 'yarimTam', tamPay: 40 }, { kesimBicagi: 'yarimTam', tamPay: 10 }, []],
    [{ kesimBicagi: 'testere', tamPay: 'x' }, { kesimBicagi: 'kesim', tamPay: 2 }, []],
    [{ saydamlikEsigi: 12.6, beyazEsigi: 999 }, { saydamlikEsigi: 13, beyazEsigi: 255 }, []],
    [{ zeminRengi: [1.4, 300, -2], zeminToleransi: 'x' }, { zeminRengi: [1, 255, 0], zeminToleransi: 12 }, []],
    [{ zeminToleransi: 90 }, { zeminToleransi: 60 }, []],
    [{ kaynak: 'zemin', parca: 'ayri' }, { kaynak: 'zemin', parca: 'ayri' }, []],
  ])('normalises %j', (girdi, beklenen, eksik) => {
    const s = stickerAyariniNormallestir(girdi);
    expect(s).toMatchObject(beklenen);
    for (const k of eksik) expect(s).not.toHaveProperty(k);
  });
});

describe('knife offsets', () => {
  const ofset = (d: object) => stickerOfsetleri(stickerAyariniNormallestir(d));
  it.each([
    [{}, { bicakMesafesi: 2, kenarPayi: 2, tasma: 1, tamKesim: 0 }],
    [{ beyazKenar: 0 }, { bicakMesafesi: 0, kenarPayi: -0.3 }],
    [{ beyazKenar: 2, bicakIceri: 5 }, { bicakMesafesi: 0, kenarPayi: -0.3, beyaz: 2 }],
    [{ beyazKenar: 3, bicakIceri: 1 }, { kenarPayi: 2, beyaz: 3 }],
    [{ beyazKenar: 9, kesimBicagi: 'yarimTam', tamPay: 2 }, { kenarPayi: 9, tamKesim: 1 }],
    [{ kesimBicagi: 'yarimTam' }, { tamKesim: 2 }],
    [{ aralik: 0.5 }, { tasma: 0.25 }],
    [{ aralik: 5 }, { tasma: 1 }],
  ])('%j', (d, beklenen) => {
    expect(ofset(d)).toMatchObject(beklenen);
  });

  it('hands the tracer its options and applies an image\'s background choice', () => {
    const k = konturSecenekleriniKur(stickerAyariniNormallestir({ icBosluklariKes: true, beyazKenar: 1 }));
    expect(k).toMatchObject({ kenarPayi: 1, icBosluklariDoldur: false, parca: 'tek', kaynak: 'otomatik' });
    expect(zeminSeciminiUygula(k, { yok: true }).kaynak).toBe('yok');
    expect(zeminSeciminiUygula(k, { renk: [1, 2, 3], tolerans: 90 })).toMatchObject({ kaynak: 'zemin', zeminRengi: [1, 2, 3], zeminNoktasi: null, zeminToleransi: 60 });
  });
});

const iz = (bos = false): BicakIzi => ({
  bos,
  olcek: 1,
  resimMm: { w: 10, h: 10 },
  sekil: bos ? { yollar: [], kutu: { x: 0, y: 0, w: 10, h: 10 } } : (kare(10) as BicakIzi['sekil']),
  delikler: [],
  tasmaYollari: [],
  kaynak: 'saydam',
});

describe('nesting input', () => {
  const izler = new Map([
    [1, iz()],
    [2, iz()],
    [3, iz(true)],
    [4, iz()],
  ]);
  it('leaves out empty traces and quantity 0, fills once without a quantity', () => {
    const g = dizimGirdisiHazirla(izler, varsayilan, { '2': { adet: 0 }, '4': { adet: 3, aci: 45 } }, { w: 320, h: 450 }, [
      { x: 0, y: 0, w: 10, h: 0 },
      { x: 1, y: 1, w: 5, h: 5 },
    ]);
    expect(g.ogeler.map((o) => [o.id, o.adet, o.sabitAci])).toEqual([
      ['s1', 1, undefined],
      ['s4', 3, 45],
    ]);
    expect(g.tabaka).toEqual({ w: 320, h: 450, kenarBosluklari: { ust: 5, alt: 5, sol: 5, sag: 5 }, yasakAlanlar: [{ x: 1, y: 1, w: 5, h: 5 }] });
    expect(g).toMatchObject({ aralik: 2, donmeKipi: 'serbest', aciAdimi: 15, tabakayiDoldur: true, tabakaSayisiSiniri: 200 });
    expect(g).not.toHaveProperty('dizimSekli');
    const dolmaz = dizimGirdisiHazirla(izler, stickerAyariniNormallestir({ tabakayiDoldur: false, dizimSekli: 'izgara' }), {}, { w: 100, h: 100 });
    expect(dolmaz.ogeler.every((o) => o.adet === undefined)).toBe(true);
    expect(dolmaz.dizimSekli).toBe('izgara');
  });

  it('keys a layout by every input that changes it', () => {
    const g = dizimGirdisiHazirla(izler, varsayilan, {}, { w: 320, h: 450 });
    const anahtarlar = { s1: 'a', s2: 'b', s4: 'c' };
    const a = dizimGirdisiAnahtari(g, anahtarlar);
    const farkli = [
      dizimGirdisiAnahtari(g, { ...anahtarlar, s2: 'x' }),
      dizimGirdisiAnahtari({ ...g, aralik: 3 }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, dizimSekli: 'izgara' }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, donmeKipi: 'yok' }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, aciAdimi: 30 }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, tabakayiDoldur: false }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, tabaka: { ...g.tabaka, w: 321 } }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, ogeler: g.ogeler.map((o) => ({ ...o, adet: 2 })) }, anahtarlar),
      dizimGirdisiAnahtari({ ...g, ogeler: g.ogeler.map((o) => ({ ...o, sabitAci: 10 })) }, anahtarlar),
    ];
    expect(new Set([a, ...farkli]).size).toBe(farkli.length + 1);
    expect(dizimGirdisiAnahtari({ ...g, dizimSekli: 'siki' }, anahtarlar)).toBe(a);
  });
});

describe('per-image entries and texts', () => {
  it('sets, shares and clears quantities and background choices', () => {
    const o = stickerOgeleriniOku({ '1': { adet: 4.7, zemin: { yok: true } }, '2': { adet: 4 }, '3': { x: 1 } });
    expect(o).toEqual({ '1': { adet: 4, zemin: { yok: true } }, '2': { adet: 4 } });
    expect(ortakStickerAdedi([1, 2], o)).toBe(4);
    expect(ortakStickerAdedi([1, 2, 3], o)).toBeNull();
    expect(stickerAdediniAyarla([1, 3], o, 250000)).toEqual({ '1': { adet: 100000, zemin: { yok: true } }, '2': { adet: 4 }, '3': { adet: 100000 } });
    expect(stickerAdediniAyarla([2], o, null)).toEqual({ '1': { adet: 4, zemin: { yok: true } } });
    expect(zeminSecimleriniKaldir([1, 2], o)).toEqual({ '1': { adet: 4 }, '2': { adet: 4 } });
  });

  const sonuc: DizimSonucu = {
    yerlesimler: [
      { id: 's1', tabaka: 0, x: 0, y: 0, donme: 0, olcek: 1 },
      { id: 's1', tabaka: 0, x: 0, y: 0, donme: 0, olcek: 1 },
      { id: 's12', tabaka: 1, x: 0, y: 0, donme: 0, olcek: 1 },
    ],
    tabakalar: [
      { no: 1, adet: 2, doluluk: 0.1 },
      { no: 2, adet: 1, doluluk: 0.1 },
    ],
    sigmayanlar: [],
    hucre: 0.25,
    sureMs: 1,
  };

  it('summarises a layout', () => {
    expect(stickerOzeti(sonuc)).toBe('3 sticker · 2 tabaka');
    expect(stickerOzeti(sonuc, 2.04)).toBe('3 sticker · 2 tabaka · en kısa aralık 2 mm');
    expect(stickerOzeti(sonuc, 2.25)).toBe('3 sticker · 2 tabaka · en kısa aralık 2,3 mm');
    expect(yerlesenAdetleri(sonuc)).toEqual({ 1: 2, 12: 1 });
  });

  it.each([
    [{ siki: { adet: 10, tabaka: 1 }, izgara: { adet: 10, tabaka: 1 } }, ''],
    [{ siki: { adet: 10, tabaka: 1 } }, ''],
    [{ siki: { adet: 12, tabaka: 1 }, izgara: { adet: 10, tabaka: 1 } }, 'Bu işte Sıkı dizimde 12 sticker, Düzenli ızgarada 10 sticker sığıyor.'],
    [{ siki: { adet: 1200, tabaka: 2 }, izgara: { adet: 1200, tabaka: 3 } }, 'Bu işte Sıkı dizimde 1.200 sticker, 2 tabaka, Düzenli ızgarada 1.200 sticker, 3 tabaka sığıyor.'],
  ])('compares %j', (k, metin) => {
    expect(dizimKarsilastirmaNotu(k)).toBe(metin);
  });
});
