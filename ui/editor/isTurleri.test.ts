import { describe, expect, it, vi } from 'vitest';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { tercihleriDuzelt, type Tercihler } from '../imposition/tercihler';
import { adimiDogrudanEkle, ayariDegistirAdimi, geriAl, guncelAdim, yeniGecmis } from './duzenCekirdegi';
import {
  ARKA_YUZ_YOK,
  etiketDizimiYamasi,
  IS_TURU_KARTLARI,
  isTuruKartDurumu,
  isTuruYamasi,
  katlamaTabakasi,
  SABLON_KAYDEDILDI,
  sablonDurumu,
  sablonGuncellendiBildirimi,
  sablonIcerigi,
  sablonOlarakKaydet,
  temizAyarAdimi,
  temizAyarOlcusu,
  type TurBaglami,
} from './isTurleri';
import { YEDEK_HIZMETLER } from './komsuHizmetler';

const geometriler = (n: number, w: number, h: number) => Array.from({ length: n }, () => ({ width: w, height: h, bleed: 0 }));

function baglam(c: DuzenAyarlari, tercih: Partial<Tercihler> = {}): TurBaglami {
  return {
    etkin: c,
    ilkSayfa: { width: c.w, height: c.h },
    tercihler: { ...tercihleriDuzelt({}), ...tercih },
    hizmetler: YEDEK_HIZMETLER,
  };
}

/** Applies a patch through the change function, as the editor does. */
function uygula(c: DuzenAyarlari, yama: Partial<DuzenAyarlari>): DuzenAyarlari {
  const d = yeniGecmis(c);
  const r = ayariDegistirAdimi(d, yama, { taban: c, etkin: c, yazma: null, simdi: 0, birim: 'mm', hizmetler: YEDEK_HIZMETLER });
  expect(r.bildirimler).toEqual([]);
  expect(r.kabul).toBe(true);
  return guncelAdim(r.durum);
}

describe('booklet and cross-fold sheets', () => {
  const a5 = (ek: Partial<DuzenAyarlari>): DuzenAyarlari => ({
    ...defaultLayoutConfig(8, 148, 210),
    markOffset: 3,
    bleed: 3,
    markLength: 3,
    ...ek,
  });
  it.each<[string, Partial<DuzenAyarlari>, Partial<DuzenAyarlari>]>([
    ['a new job (sheet follows the source) gets 312 × 226', { sourceSize: true }, { sw: 312, sh: 226, sourceSize: false }],
    ['a 320 × 450 sheet is kept', { sourceSize: false, sw: 320, sh: 450 }, {}],
    ['a 230 × 320 sheet is turned', { sourceSize: false, sw: 230, sh: 320 }, { sw: 320, sh: 230 }],
    ['a 300 × 300 sheet becomes 312 × 226', { sourceSize: false, sw: 300, sh: 300 }, { sw: 312, sh: 226, sourceSize: false }],
  ])('%s', (_ad, ek, beklenen) => {
    expect(katlamaTabakasi('booklet', a5(ek), { width: 148, height: 210 })).toEqual(beklenen);
  });

  it('a cross fold needs twice the height, other modes nothing', () => {
    expect(katlamaTabakasi('crossfold', a5({}), { width: 148, height: 210 })).toEqual({ sw: 312, sh: 436, sourceSize: false });
    expect(katlamaTabakasi('multi', a5({}), { width: 148, height: 210 })).toEqual({});
  });

  it('"Kitapçık / dergi" from mode "none" builds a booklet that lays out', () => {
    const c = { ...defaultLayoutConfig(8, 148, 210), pageGeometries: geometriler(8, 148, 210) };
    const yeni = uygula(c, isTuruYamasi('kitapcik', baglam(c)));
    expect(yeni).toMatchObject({ mode: 'booklet', isTipi: 'kitapcik', duplex: true, cols: 2, rows: 1 });
    expect(buildSheetFaces(yeni).length).toBeGreaterThan(0);
  });
});

describe('job types', () => {
  it('"Kartvizit ön + arka" is disabled for a one-page PDF', () => {
    const kart = IS_TURU_KARTLARI[0];
    expect(isTuruKartDurumu(kart, { order: [1] })).toEqual({ ipucu: ARKA_YUZ_YOK, kapali: true });
    expect(isTuruKartDurumu(kart, { order: [1, 2] })).toEqual({ ipucu: 'Çift taraflı, tabakayı doldurur', kapali: false });
  });

  it('"Kartvizit ön + arka" lays a 2-page card out double-sided, repeated, on the preference sheet', () => {
    const c = { ...defaultLayoutConfig(2, 90, 50), pageGeometries: geometriler(2, 90, 50) };
    const yeni = uygula(c, isTuruYamasi('kartvizit', baglam(c)));
    expect(yeni).toMatchObject({
      mode: 'multi',
      duplex: true,
      backFlip: 'horizontal',
      pattern: 'repeat',
      isTipi: 'kartvizit',
      sw: 320,
      sh: 450,
      sourceSize: false,
      w: 90,
      h: 50,
      marks: true,
    });
    expect(yeni.cols * yeni.rows).toBeGreaterThan(1);
  });

  it.each([
    [0, 5],
    [7, 7],
  ])('"Etiket" with the margin preference %i sets margin %i', (tercih, kenar) => {
    const c = { ...defaultLayoutConfig(1, 50, 30), pageGeometries: geometriler(1, 50, 30) };
    const yeni = uygula(c, isTuruYamasi('etiket', baglam(c, { kenarPayi: tercih })));
    expect(yeni).toMatchObject({ mode: 'multi', duplex: false, isTipi: 'etiket', margin: kenar });
  });

  it('"Montajsız bas" sets only the type; a sticker takes the preference sheet', () => {
    const c = defaultLayoutConfig(1, 50, 30);
    expect(isTuruYamasi('montajsiz', baglam(c))).toEqual({ isTipi: 'montajsiz' });
    expect(isTuruYamasi('sticker', baglam(c))).toMatchObject({ isTipi: 'sticker', sw: 320, sh: 450 });
  });
});

describe('label layouts', () => {
  const etiket = () => ({ ...defaultLayoutConfig(1, 50, 30), etiketIsi: true, pageGeometries: geometriler(1, 50, 30) });
  it.each<[string, { taninan: string | null }[], boolean]>([
    ['a recognised cut spot keeps the cut settings', [{ taninan: 'CutContour' }], false],
    ['without one a square-cornered automatic die line is added', [{ taninan: null }], true],
    ['no candidates at all: the same', [], true],
  ])('"Izgara dizim": %s', (_ad, adaylar, otomatik) => {
    const c = etiket();
    const yama = etiketDizimiYamasi('izgara', baglam(c), adaylar.map((a) => ({ ad: 'X', tur: 'spot' as const, sayfalar: [1], ...a })));
    expect(yama).toMatchObject({ mode: 'multi', isTipi: 'etiket', margin: 5 });
    expect(yama.kesim).toEqual(otomatik ? { otomatik: { kose: 0 } } : undefined);
  });

  it('an automatic die line already set is kept', () => {
    const c = { ...etiket(), kesim: { otomatik: { kose: 2 } } };
    expect(etiketDizimiYamasi('izgara', baglam(c), []).kesim).toBeUndefined();
  });

  it('"Sticker dizimi" from another mode goes back to "none" on the current sheet', () => {
    const c = { ...etiket(), mode: 'multi' as const, sw: 330, sh: 480 };
    expect(etiketDizimiYamasi('sticker', baglam(c), [])).toMatchObject({ mode: 'none', isTipi: 'sticker', sw: 330, sh: 480, sourceSize: false });
  });
});

describe('"Temiz ayar"', () => {
  it('keeps page order and data rows, and one undo brings the layout back', () => {
    const eski: DuzenAyarlari = {
      ...defaultLayoutConfig(3, 90, 50),
      mode: 'multi',
      cols: 3,
      rows: 8,
      sw: 320,
      sh: 450,
      sourceSize: false,
      order: [3, 1, 2],
      vdp: { ...defaultLayoutConfig(1, 1, 1).vdp, data: { columns: ['ad'], rows: [{ ad: 'Ayşe' }], numbering: null } },
    };
    const olcu = temizAyarOlcusu(eski, { firstPageMm: { width: 92, height: 52 }, boxesMm: { media: { width: 96, height: 56 } } }, { width: 90, height: 50 });
    expect(olcu).toEqual({ width: 90, height: 50 }); // the order does not start with page 1
    const { ayar } = temizAyarAdimi(eski, olcu, 2, undefined, YEDEK_HIZMETLER);
    expect(ayar).toMatchObject({ mode: 'none', order: [3, 1, 2], bleed: 2, autoBleed: true, sw: 90, sh: 50 });
    expect(ayar.vdp.data.rows).toEqual([{ ad: 'Ayşe' }]);
    const d = adimiDogrudanEkle(yeniGecmis(eski), ayar);
    expect(guncelAdim(d).mode).toBe('none');
    expect(guncelAdim(geriAl(d))).toBe(eski);
  });

  it('an order that starts with page 1 takes the MediaBox of page 1', () => {
    expect(temizAyarOlcusu({ order: [1, 2] }, { firstPageMm: { width: 92, height: 52 }, boxesMm: { media: { width: 96, height: 56 } } }, { width: 90, height: 50 })).toEqual({
      width: 96,
      height: 56,
    });
  });
});

describe('templates in the editor', () => {
  const c = (): DuzenAyarlari => ({ ...defaultLayoutConfig(2, 90, 50), mode: 'multi', cols: 3, rows: 8, gx: 2, gy: 2, sw: 320, sh: 450, pageGeometries: geometriler(2, 90, 50) });

  it.each<[string, (x: DuzenAyarlari) => DuzenAyarlari, string | null]>([
    ['no template name: no state', (x) => x, null],
    ['the same as saved: "ayni"', (x) => ({ ...x, sablonAdi: 'Kart' }), 'ayni'],
    ['a gap changed after: "degisti"', (x) => ({ ...x, sablonAdi: 'Kart', gx: 5 }), 'degisti'],
    ['deleted from the library: "yok"', (x) => ({ ...x, sablonAdi: 'Silinen' }), 'yok'],
  ])('%s', (_ad, degistir, durum) => {
    const kayitli = { Kart: sablonIcerigi(c()) };
    const s = sablonDurumu(degistir(c()), kayitli);
    expect(s?.durum ?? null).toBe(durum);
  });

  it('saving under a new name names the job’s template; under an existing name it overwrites and says so', async () => {
    const kaydet = vi.fn(async () => '');
    const yeni = await sablonOlarakKaydet('  Kart  ', c(), {}, kaydet);
    expect(yeni).toEqual({ tur: 'tamam', bildirim: SABLON_KAYDEDILDI, yama: { sablonAdi: 'Kart' } });
    expect(kaydet).toHaveBeenCalledWith('Kart', expect.objectContaining({ mode: 'multi', cols: 3 }));
    const ustune = await sablonOlarakKaydet('Kart', { ...c(), sablonAdi: 'Kart' }, { Kart: {} }, kaydet);
    expect(ustune).toEqual({ tur: 'tamam', bildirim: sablonGuncellendiBildirimi('Kart'), yama: null });
    expect(sablonGuncellendiBildirimi('Kart')).toBe('"Kart" şablonu bu işin ayarlarıyla güncellendi.');
  });

  it('a blank name does nothing; a full store keeps the dialog open with its sentence', async () => {
    const kaydet = vi.fn(async () => 'dolu');
    expect(await sablonOlarakKaydet('  ', c(), {}, kaydet)).toEqual({ tur: 'bos' });
    expect(kaydet).not.toHaveBeenCalled();
    expect(await sablonOlarakKaydet('A', c(), {}, kaydet)).toEqual({ tur: 'hata', bildirim: 'dolu' });
  });
});
