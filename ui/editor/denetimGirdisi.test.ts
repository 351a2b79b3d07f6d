import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { DenetimSatiri } from '../preflight/denetimListesi';
import type { OverprintRaporu } from '../preflight/overprint';
import type { ResimRaporu } from '../preflight/resimTaramasi';
import type { KilCizgiRaporu } from '../preflight/icerikYorumlayicisi';
import {
  bulguHedefi,
  bulguyuGosterAdimi,
  denetimGirdisiOlustur,
  denetimOlcegi,
  denetimRozeti,
  denetimSirasi,
  gerekliTasma,
  olcekSonucuGecerli,
  olcekSonucuPanelMetni,
  olcekSonucuPencereMetni,
  olcekYamasi,
  panelDurumu,
  resimOzeti,
  sayfaAdi,
  STICKER_DENETIM_YOK,
} from './denetimGirdisi';
import type { TaramaDurumu, ZincirAnligi } from './denetimZinciri';

const A = new Uint8Array([1]);
const B = new Uint8Array([2]);
const c = (y: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({ ...defaultLayoutConfig(4, 210, 297), ...y });
const hazir = <T,>(rapor: T, bytes = A): TaramaDurumu<T> => ({ durum: 'hazir', bytes, biten: 0, toplam: 0, rapor });
const calisiyor = <T,>(bytes = A, biten = 0, toplam = 0): TaramaDurumu<T> => ({ durum: 'taraniyor', bytes, biten, toplam });

const op = (beyaz: number): OverprintRaporu => ({
  sayfaSayisi: 4,
  beyaz,
  renkli: 0,
  siyah: 0,
  okunamayan: 0,
  sayfalar: beyaz ? [{ sayfa: 3, beyaz, renkli: 0, siyah: 0, nesneler: [], medya: [0, 0, 100, 100] }] : [],
});

const resim: ResimRaporu = {
  sayfaSayisi: 4,
  resimSayisi: 2,
  okunamayan: 0,
  olculen: [
    { ref: '5 0 R', genislik: 300, yukseklik: 300, birBit: false, jpx: false, bit16: false, kullanimlar: [{ sayfa: 2, ppi: 200, ppiKaynak: 200, kutu: [0, 0, 108, 108] }] },
    { ref: '6 0 R', genislik: 100, yukseklik: 100, birBit: false, jpx: false, bit16: false, kullanimlar: [{ sayfa: 4, ppi: 100, ppiKaynak: 100, kutu: [0, 0, 72, 72] }] },
  ],
  dusuk: [],
  gomulmemis: [{ ref: '6 0 R', neden: 'harici', dosya: 'logo.tif', kullanimlar: [{ sayfa: 4, kutu: [0, 0, 72, 72] }] }],
};

describe('the check page order', () => {
  it('keeps the list, or a sticker nesting\'s placed images only (unplaced ones blank)', () => {
    const order = [1, 2, null, 3, 2];
    expect(denetimSirasi(order, null)).toBe(order);
    expect(denetimSirasi(order, { 2: 4, 3: 0 })).toEqual([null, 2, null, null, 2]);
    expect(denetimSirasi(order, {})).toEqual([null, null, null, null, null]);
  });

  it('narrows and renumbers a report by it: an overprint on an unplaced image is not a finding', () => {
    const a: ZincirAnligi = { overprint: hazir(op(2)) };
    const sira = denetimSirasi([1, 3, 2, 4], { 1: 1, 2: 5, 4: 1 });
    expect(denetimGirdisiOlustur(a, { bytes: A, c: c(), sira, tercihler: {} }).girdi.overprint?.beyaz ?? 0).toBe(0);
    const yerlesti = denetimSirasi([1, 3, 2, 4], { 1: 1, 3: 2 });
    expect(denetimGirdisiOlustur(a, { bytes: A, c: c(), sira: yerlesti, tercihler: {} }).girdi.overprint?.sayfalar.map((s) => s.sayfa)).toEqual([2]);
  });
});

describe('the check input', () => {
  it.each([
    ['manual 50 %', { scale: 'manual', scalePercent: 50 }, 0.5],
    ['manual 150 %', { scale: 'manual', scalePercent: 150 }, 1.5],
    ['fit', { scale: 'fit', scalePercent: 50 }, 1],
    ['off', { scale: 'off', scalePercent: 100 }, 1],
  ] as const)('judges images and hairlines at %s', (_ad, y, olcek) => {
    const cc = c(y as Partial<DuzenAyarlari>);
    expect(denetimOlcegi(cc)).toBe(olcek);
    const kil: KilCizgiRaporu = { adaylar: [{ sayfa: 1, kalinlik: 0.4, kutu: [0, 0, 1, 1] }], sinirli: [], haric: 0, okunamayan: 0 } as unknown as KilCizgiRaporu;
    const a: ZincirAnligi = { denetim: hazir({ resim, kutu: null, zenginSiyah: null, kilCizgi: kil, rgb: null }) };
    const { girdi } = denetimGirdisiOlustur(a, { bytes: A, c: cc, sira: cc.order, tercihler: {} });
    expect(girdi.resim?.olcek).toBe(olcek);
    // A 0.4 pt line printed at 50 % is a hairline; at full size it is not.
    expect(girdi.kilCizgi?.adaylar.length).toBe(0.4 * olcek < 0.25 ? 1 : 0);
  });

  it.each([
    ['no layout', { mode: 'none', bleed: 3 }, 0],
    ['layout, bleed by hand', { mode: 'single', bleed: 3 }, 3],
    ['layout, automatic bleed', { mode: 'single', bleed: 3, autoBleed: true }, 0],
    ['layout, mirrored bleed', { mode: 'single', bleed: 3, otoTasma: 'aynala' }, 0],
  ] as const)('asks the PDF for its own bleed only with a layout and automatic bleed off: %s', (_ad, y, mm) => {
    expect(gerekliTasma(c(y as Partial<DuzenAyarlari>))).toBe(mm);
  });

  it('lists as scanned only the checks whose result is there, for these bytes, adapted to the list', () => {
    const cc = c({ order: [3, null, 1, 3], beyazOverprintKapat: true });
    const a: ZincirAnligi = {
      overprint: hazir(op(2)),
      saydamlik: calisiyor(),
      karisimVeYazi: hazir({ karisim: null, yazi: { bulunamayan: [{ ad: 'Frutiger', sebep: 'kitaplıkta yok', secilebilir: true, sayfalar: [1, 2] }], bulunan: [], okunamayan: 0, yedekli: [] } }),
      denetim: hazir({ resim, kutu: null, zenginSiyah: null, kilCizgi: null, rgb: null }, B),
    };
    const { girdi, taranan } = denetimGirdisiOlustur(a, { bytes: A, c: cc, sira: cc.order, tercihler: { karisimCmyk: true } });
    expect([...taranan].sort()).toEqual(['overprint', 'yazi']);
    // Page 3 of the PDF is the first list position; page 2 is not in the list.
    expect(girdi.overprint?.sayfalar.map((s) => s.sayfa)).toEqual([1]);
    expect(girdi.yazi?.bulunamayan[0].sayfalar).toEqual([3]);
    expect(girdi.acik).toEqual({ beyazOverprint: true, saydamUyum: false, karisimCmyk: true, yaziTipiGom: false });
    expect(girdi.resim).toBeUndefined();

    const tam = denetimGirdisiOlustur(
      { ...a, saydamlik: hazir({ sayfaSayisi: 4, resim: 0, efekt: 0, okunamayan: 0, sayfalar: [] } as never), denetim: hazir({ resim, kutu: { sayfaSayisi: 4, sayfalar: [] }, zenginSiyah: null, kilCizgi: null, rgb: null }) },
      { bytes: A, c: cc, sira: cc.order, tercihler: {} },
    );
    expect([...tam.taranan].sort()).toEqual(['efekt', 'gomulmemisResim', 'kutu', 'overprint', 'resim', 'resimBicim', 'saydam', 'yazi']);
  });

  it('takes the user-file font scan only when it belongs to the current chosen files', () => {
    const secilen = ['a.ttf'];
    const duz = { bulunamayan: [{ ad: 'Frutiger', sebep: 'kitaplıkta yok', secilebilir: true, sayfalar: [1] }], bulunan: [], okunamayan: 0, yedekli: [] };
    const dosyali = { bulunamayan: [], bulunan: [{ ad: 'Frutiger', dosya: 'secilen:1', bilgisayar: false, secilen: true as const, sayfalar: [1] }], okunamayan: 0, yedekli: [] };
    const a: ZincirAnligi<string[]> = { karisimVeYazi: hazir({ karisim: null, yazi: duz }), yaziDosyasi: { ...hazir(dosyali), dosyalar: secilen } };
    const cc = c();
    expect(denetimGirdisiOlustur(a, { bytes: A, c: cc, sira: cc.order, tercihler: {}, secilenDosyalar: secilen }).girdi.yazi?.bulunan).toHaveLength(1);
    expect(denetimGirdisiOlustur(a, { bytes: A, c: cc, sira: cc.order, tercihler: {}, secilenDosyalar: ['b.ttf'] }).girdi.yazi?.bulunamayan).toHaveLength(1);
  });
});

describe('the panel state and badge', () => {
  it.each([
    ['sticker job, transparency still running', { saydamlik: calisiyor() }, true, { durum: 'yok', neden: STICKER_DENETIM_YOK }],
    ['nothing started', {}, false, { durum: 'taraniyor', biten: 0, toplam: 0 }],
    ['checks running', { denetim: calisiyor(A, 4, 30) }, false, { durum: 'taraniyor', biten: 4, toplam: 30 }],
    ['checks done, overprint running', { denetim: hazir({}), overprint: calisiyor() }, false, { durum: 'taraniyor', biten: 0, toplam: 0 }],
    ['checks done, overprint of old bytes running', { denetim: hazir({}), overprint: calisiyor(B) }, false, { durum: 'hazir' }],
    ['checks failed', { denetim: { durum: 'hata', bytes: A, biten: 0, toplam: 0 } }, false, { durum: 'hazir' }],
  ] as const)('%s', (_ad, a, sticker, beklenen) => {
    expect(panelDurumu(a as ZincirAnligi, A, sticker)).toEqual(beklenen);
  });

  it('counts errors and warnings, not fixed rows', () => {
    const s = (durum: DenetimSatiri['durum']) => ({ durum }) as DenetimSatiri;
    expect(denetimRozeti([s('iyi'), s('uyari'), s('uyari')])).toEqual({ sayi: 2, hata: false });
    expect(denetimRozeti([s('hata'), s('iyi')])).toEqual({ sayi: 1, hata: true });
  });
});

describe('the scale proposal', () => {
  it('applies only to a manual scale with positive percents and holds until the percent changes by hand', () => {
    expect(olcekYamasi(c({ scale: 'manual', scalePercent: 150 }), 133)).toEqual({ scalePercent: 133 });
    expect(olcekYamasi(c({ scale: 'fit', scalePercent: 150 }), 133)).toBeNull();
    expect(olcekYamasi(c({ scale: 'manual', scalePercent: 150 }), 0)).toBeNull();
    const s = { eski: 150, yeni: 133, resim: 2 };
    expect(olcekSonucuGecerli(s, c({ scale: 'manual', scalePercent: 133 }))).toBe(true);
    expect(olcekSonucuGecerli(s, c({ scale: 'manual', scalePercent: 120 }))).toBe(false);
    expect(olcekSonucuGecerli(s, c({ scale: 'fit', scalePercent: 133 }))).toBe(false);
    expect(olcekSonucuPanelMetni(s)).toBe('Ölçek %150 → %133 yapıldı; ölçek yüzünden düşen 2 resim artık uyarı sınırının altında değil. Geri almak için Ctrl+Z.');
    expect(olcekSonucuPanelMetni({ eski: 150.555, yeni: 133.3333, resim: 0 })).toBe('Ölçek %150,56 → %133,33 yapıldı. Geri almak için Ctrl+Z.');
    expect(olcekSonucuPencereMetni(s)).toBe('Montaj ölçeği %150 → %133 yapıldı.');
  });

  it('the image summary takes unembedded images out of the low-resolution list', () => {
    const r = { ...resim, olcek: 1, dusuk: [{ ...resim.olculen[1], ppi: 100, sinif: 'belirgin' as const }, { ...resim.olculen[0], ref: '7 0 R', ppi: 120, ppiKaynak: 120, sinif: 'belirgin' as const }] };
    const o = resimOzeti(r as unknown as ResimRaporu, false);
    expect(o.gomulmemis).toContain('logo.tif');
    expect(o.dusuk).toMatch(/^1 resim düşük çözünürlüklü \(en düşük 120 ppi/);
    expect(resimOzeti({ ...resim, dusuk: [] }, false)).toMatchObject({ dusuk: '', oneri: null, bicim: '' });
  });
});

describe('showing a finding', () => {
  const satir = {
    kimlik: 'overprint',
    baslik: 'Beyaz üst üste baskı',
    sayfalar: [2, 3],
    kutular: [
      { sayfa: 2, kutu: [0, 0, 10, 10] },
      { sayfa: 3, kutu: [5, 5, 6, 6] },
    ],
    overprintCercevesi: true,
  } as unknown as DenetimSatiri;
  const sira = [4, null, 2];

  it('toggles: the second click without a page clears the highlight, a page click keeps it', () => {
    const ilk = bulguyuGosterAdimi(null, satir, undefined, sira);
    expect(ilk.konum).toBe(2);
    // Position 2 is a blank: its box is dropped; position 3 is page 2 of the PDF.
    expect(ilk.gosterilen).toEqual({ anahtar: 'overprint:Beyaz üst üste baskı', kutular: [{ sayfa: 2, kutu: [5, 5, 6, 6] }], overprintCercevesi: true });
    expect(bulguyuGosterAdimi(ilk.gosterilen, satir, undefined, sira)).toEqual({ gosterilen: null, konum: undefined });
    expect(bulguyuGosterAdimi(ilk.gosterilen, satir, 3, sira).gosterilen).not.toBeNull();
  });

  it('selects the first list entry of the page and the first face placing it', () => {
    const yuzler = [{ cells: [{ page: 4 }] }, { cells: [{ page: null }, { page: 2 }] }] as never;
    expect(bulguHedefi(3, sira, [4, 2, 2], yuzler)).toEqual({ secili: 1, yuz: 1 });
    expect(bulguHedefi(2, sira, [4, 2, 2], yuzler)).toEqual({});
  });

  it('names a page by its first list position and how often it stands again', () => {
    expect(sayfaAdi([4, 2, 4, 4], 4)).toBe('Sayfa 1 (+2)');
    expect(sayfaAdi([4, 2], 2)).toBe('Sayfa 2');
  });
});

