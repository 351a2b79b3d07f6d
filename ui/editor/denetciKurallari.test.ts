import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import { orientationSuggestion, sheetCapacity } from '../imposition/sigdirma';
import { spinePosition } from '../imposition/sirtIsaretleri';
import {
  brosurPanelMetni,
  ciftTarafDegeri,
  ciftTarafYamasi,
  desenYamasi,
  gorunenBolumler,
  hizliDugmeler,
  isiCevirYamasi,
  kaynakKutuYamasi,
  kunyeAcmaYamasi,
  kunyeAlaniEkle,
  kutuIpucu,
  mevcutTasmaYamasi,
  OLCEKLENECEK_SAYFA_YOK,
  olcekYamasi,
  sabitYuzListeMi,
  sabitYuzOzeti,
  saskinYamasi,
  sayfaTasmasiDegisikligi,
  seciliSayfaOlcusu,
  seciliSayfaYamasi,
  sekmeler,
  seritTarafAdlari,
  seritTarafYamasi,
  sirtKonumuYamasi,
  tekOlcekSonucu,
  tekOlcuIpucu,
  tekOlcuYamasi,
  ucMmKesYamasi,
} from './denetciKurallari';

const ayar = (w: number, h: number, ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({
  ...defaultLayoutConfig(1, w, h),
  sourceSize: false,
  ...ek,
});

const cok = (w: number, h: number, ek: Partial<DuzenAyarlari> = {}) => ayar(w, h, { mode: 'multi', pattern: 'repeat', ...ek });

const geo = (width: number, height: number, bleed = 0): SayfaGeometrisi => ({ width, height, bleed });

// A fixed "now" and a text width of 1 mm per character and point, so the slug box is predictable.
const ortam = { metinGenisligi: (m: string, p: number) => (m.length * p) / 10, zaman: Date.UTC(2026, 11, 17, 10, 0), renkProfili: 'ISO Coated v2' };

describe('quick layout buttons', () => {
  it('a fitting 5 × 4 with a turned 6 × 4: two buttons in the two-line form', () => {
    const c = cok(60, 50, { sw: 320, sh: 245, cols: 5, rows: 4 });
    const o = orientationSuggestion(c);
    const r = hizliDugmeler(c, o, null);
    expect(r.ikili).toBe(true);
    expect(r.dugmeler.map((d) => [d.tur, d.ust, d.alt])).toEqual([
      ['keep', 'Montajlı', '5×4 = 20'],
      ['turn', 'Çevirerek sığan', '6×4 = 24'],
    ]);
    expect(r.dugmeler[0].sinif).toBe('optimize');
    expect(r.dugmeler[0].ipucu).toBe('Montajlı: 5 × 4 = 20 adet. Mevcut yerleşimi yeniden uygula.');
    expect(r.dugmeler[1].sinif).toBe('optimize optimize-turn');
    expect(r.dugmeler[1].yama).toEqual({ cols: 6, rows: 4, rotation: 90 });
  });

  it('the typed count: 3 columns fit 2 rows upright but 4 turned → "3×4 = 12" marked " (çevirerek)"', () => {
    const c = cok(60, 100, { sw: 420, sh: 250, cols: 3, rows: 2 });
    const r = hizliDugmeler(c, orientationSuggestion(c), { anahtar: 'cols', deger: 3 });
    const koru = r.dugmeler.find((d) => d.tur === 'koru');
    expect(koru?.metin).toBe('3 sütunda (çevirerek): 3×4 = 12 sığar');
    expect(koru?.sinif).toBe('optimize optimize-koru');
    expect(koru?.ipucu).toBe('3 sütunda (çevirerek): 3×4 = 12 sığar. Yazdığın sayı korunur, öbürü sığan kadar kurulur.');
    expect(koru?.yama).toEqual({ cols: 3, rows: 4, rotation: 90 });
  });

  it('a page larger than the sheet: one disabled warning button', () => {
    const c = cok(500, 500, { sw: 320, sh: 450 });
    const r = hizliDugmeler(c, orientationSuggestion(c), null);
    expect(r.dugmeler).toHaveLength(1);
    expect(r.dugmeler[0]).toMatchObject({ tur: 'sigmiyor', sinif: 'optimize optimize-warn', metin: 'Montajla · Sayfa tabakaya sığmıyor' });
    expect(r.dugmeler[0].yama).toBeUndefined();
  });
});

describe('layout section patches', () => {
  it.each([
    ['mixed', { pattern: 'mixed', duplex: false }],
    ['unique', { pattern: 'unique' }],
    ['cut-row', { pattern: 'cut-row' }],
  ] as const)('pattern %s → %o', (p, yama) => expect(desenYamasi(p)).toEqual(yama));

  it('the stagger refits a full grid to the staggered capacity, and leaves a reduced grid alone', () => {
    const taban = cok(40, 40, { sw: 180, sh: 220, etiketIsi: true });
    const tam = sheetCapacity(taban, 0);
    const dolu = { ...taban, cols: tam.cols, rows: tam.rows };
    const saskin = sheetCapacity({ ...dolu, saskin: 'satir' }, 0);
    expect(saskinYamasi(dolu, 'satir')).toEqual({ saskin: 'satir', cols: saskin.cols, rows: saskin.rows });
    expect(saskinYamasi({ ...dolu, cols: 2, rows: 2 }, 'satir')).toEqual({ saskin: 'satir' });
    expect(saskinYamasi({ ...dolu, saskin: 'satir', cols: saskin.cols, rows: saskin.rows }, 'duz')).toEqual({ saskin: undefined, cols: tam.cols, rows: tam.rows });
  });

  it('"İşi çevir" from 270 goes to 0 and turns every per-cell rotation by 90', () => {
    const c = cok(90, 50, { rotation: 270, rotations: { 'cell:0:0:1': 90, 'slot:2': 270, 'page:0': 0 } });
    const y = isiCevirYamasi(c);
    expect(y.rotation).toBe(0);
    expect(y.rotations).toEqual({ 'cell:0:0:1': 180, 'slot:2': 0, 'page:0': 90 });
    expect(y.sw).toBe(c.sw);
  });
});

describe('sheet, size and scale patches', () => {
  const kutular = { trim: geo(90, 50), crop: geo(96, 56), media: geo(110, 70), bleed: geo(96, 56), art: geo(80, 40) };

  it('BleedBox with the box sets the trim from it, without the box only the choice', () => {
    expect(kaynakKutuYamasi('bleed', kutular)).toEqual({ crop: 'bleed', w: 96, h: 56, artW: 96, artH: 56 });
    expect(kaynakKutuYamasi('bleed', undefined)).toEqual({ crop: 'bleed' });
    expect(kaynakKutuYamasi('custom', kutular)).toEqual({ crop: 'custom' });
  });

  it('the box hint shows when the chosen box is over 1 mm smaller than the document format', () => {
    expect(kutuIpucu({ crop: 'trim' }, kutular, 'mm')).toBe(
      'Bu PDF’in belge formatı 110 × 70 mm, seçili kutu ise 90 × 50 mm. Belgeye hazır konulmuş kros ve kesim işaretleri bu farkın içindedir; şu an kırpılıyor.',
    );
    expect(kutuIpucu({ crop: 'media' }, kutular, 'mm')).toBeUndefined();
    expect(kutuIpucu({ crop: 'trim' }, undefined, 'mm')).toBeUndefined();
  });

  it.each([
    [{ w: 90, h: 50, artW: 0, artH: 0 }, { w: 84, h: 44, artW: 90, artH: 50, marks: true }],
    [{ w: 6, h: 40, artW: 0, artH: 0 }, undefined],
    [{ w: 80, h: 40, artW: 90, artH: 50 }, { w: 84, h: 44, artW: 90, artH: 50, marks: true }],
  ])('cutting 3 mm from every edge of %o → %o', (c, yama) => expect(ucMmKesYamasi(c)).toEqual(yama));

  it('the scale choice: off takes the first page, fit and fill the trim', () => {
    const P = { width: 100, height: 60 };
    const c = { w: 90, h: 50 };
    expect(olcekYamasi('off', c, P)).toEqual({ scale: 'off', artW: 100, artH: 60 });
    expect(olcekYamasi('fit', c, P)).toEqual({ scale: 'fit', artW: 90, artH: 50 });
    expect(olcekYamasi('fill', c, P)).toEqual({ scale: 'fill', artW: 90, artH: 50 });
    expect(olcekYamasi('manual', c, P)).toEqual({ scale: 'manual' });
  });

  it('duplex: off, the flip edges and in-place', () => {
    expect(ciftTarafYamasi('off')).toEqual({ duplex: false });
    expect(ciftTarafYamasi('vertical')).toEqual({ duplex: true, backFlip: 'vertical' });
    expect(ciftTarafDegeri({ duplex: false, backFlip: 'vertical' })).toBe('off');
    expect(ciftTarafDegeri({ duplex: true, backFlip: 'inplace' })).toBe('inplace');
    expect(ciftTarafDegeri({ duplex: true, backFlip: 'vertical' })).toBe('vertical');
  });

  it('120 distinct pages give number fields for the fixed faces; 100 still a list', () => {
    const sira = (n: number) => Array.from({ length: n }, (_, i) => i + 1);
    expect(sabitYuzListeMi({ order: sira(120) })).toBe(false);
    expect(sabitYuzListeMi({ order: [...sira(100), 1, 2] })).toBe(true);
  });

  it('the fixed-face summary counts the slots that are not the fixed page', () => {
    expect(sabitYuzOzeti({ order: [1, 2, 3, 1], fixedFront: 1 })).toBe('Ön yüz hep 1. sayfa; kalan 2 sayfa arka yüzlerde sırayla basılır.');
    expect(sabitYuzOzeti({ order: [1, 2], fixedFront: 1, fixedBack: 2 })).toBe('Ön hep 1. sayfa, arka hep 2. sayfa: tek tabaka basılır.');
    expect(sabitYuzOzeti({ order: [1, 2], fixedBack: 0 })).toBeUndefined();
  });

  it('this page’s bleed 0 → 3 on 90 × 50 keeps the outer size; in a frozen layout the others are held at the job size', () => {
    const c = cok(90, 50, { order: [1, 2, 3], pageGeometries: [geo(90, 50), geo(90, 50, 2), geo(90, 50)] });
    const o = seciliSayfaOlcusu(c, 0, true)!;
    expect(o).toEqual({ width: 90, height: 50, bleed: 0 });
    const d = sayfaTasmasiDegisikligi(o, 3);
    expect(d).toEqual({ bleed: 3, width: 84, height: 44 });
    expect(seciliSayfaYamasi(c, 0, d, true)).toEqual({
      copyOverrides: { '0': { bleed: 3, width: 84, height: 44 }, '1': { width: 90, height: 50, bleed: 0 } },
    });
    expect(seciliSayfaYamasi(c, 0, d, false)).toEqual({ copyOverrides: { '0': { bleed: 3, width: 84, height: 44 } } });
  });

  it('fitting all-blank pages reports "Ölçeklenecek sayfa bulunamadı."', () => {
    expect(tekOlcekSonucu(null, { w: 90, h: 50, artW: 0, artH: 0 }, undefined, 3, 'mm')).toEqual({ rapor: { ok: false, text: OLCEKLENECEK_SAYFA_YOK } });
  });

  it('a fit by ink: the manual scale and the report, with the edge-to-edge warning and blank pages', () => {
    const r = { scale: 0.8, page: 2, pageMm: { width: 90, height: 50 }, boxMm: { width: 72, height: 40 }, measured: 'ink' as const };
    const s = tekOlcekSonucu(r, { w: 90, h: 50, artW: 0, artH: 0 }, { width: 89.8, height: 50 }, 1, 'mm');
    expect(s.yama).toEqual({ scale: 'manual', scalePercent: 80 });
    expect(s.rapor.ok).toBe(false);
    expect(s.rapor.text).toBe(
      'Bütün sayfalar %80,00 ölçeğinde, oran bozulmadan. Ölçeği sayfa 2 belirledi: basılı alanı 90,0 × 50,0 mm → 72,0 × 40,0 mm’lik kutuya oturdu.' +
        ' DİKKAT: 2. sayfada mürekkep kenardan kenara gidiyor (zemin, çerçeve ya da kenara yakın bir öğe), bu yüzden ölçek küçük çıktı. O sayfaya bak; kenardaki öğe kalkarsa ölçek büyür.' +
        ' 1 sayfa boş göründü, ölçüme katılmadı.',
    );
    expect(tekOlcekSonucu(r, { w: 120, h: 80, artW: 0, artH: 0 }, { width: 90, height: 50 }, 0, 'mm').rapor.ok).toBe(true);
  });

  it('"Bütün sayfaları tek ölçüye getir" keeps an inset or takes 20; off gives the source sizes back', () => {
    const c = { sw: 210, sh: 297 };
    expect(tekOlcuYamasi(true, { ...c, contentInset: 7 })).toMatchObject({ sourceSize: false, w: 210, h: 297, artW: 210, artH: 297, contentInset: 7, scale: 'fit' });
    expect(tekOlcuYamasi(true, { ...c, contentInset: 0 }).contentInset).toBe(20);
    expect(tekOlcuYamasi(false, { ...c, contentInset: 0 })).toEqual({ sourceSize: true });
    expect(tekOlcuIpucu({ ...c, contentInset: 20, scale: 'fit' }, 'mm')).toBe(
      'Her sayfa 210 × 297 mm olur; içerik her kenardan 20 mm boşluk bırakan 170 × 257 mm’lik alana oranı bozulmadan sığdırılıp ortalanır.',
    );
  });
});

describe('marks and slug patches', () => {
  it.each([
    [true, 2, { bleed: 2, autoBleed: true }],
    [true, 0, { bleed: 3, autoBleed: false }],
    [false, 2, { bleed: 0, autoBleed: false }],
  ])('the existing-bleed switch %s with a detected %s mm → %o', (ac, algilanan, yama) => expect(mevcutTasmaYamasi(ac, algilanan)).toEqual(yama));

  it('switching the slug on at y 0 moves it to the bottom-left corner 5 mm in; at y 12 it stays', () => {
    const c = cok(90, 50, { sw: 320, sh: 450 });
    const y0 = kunyeAcmaYamasi({ ...c, slug: { ...c.slug, y: 0, x: 40 } }, true, ortam).slug!;
    expect(y0.enabled).toBe(true);
    expect(y0.x).toBe(5);
    const h = (8 * 25.4) / 72 * 1.25;
    expect(y0.y).toBeCloseTo(Math.round((450 - 5 - h) * 10) / 10, 5);
    const y12 = kunyeAcmaYamasi({ ...c, slug: { ...c.slug, y: 12, x: 40 } }, true, ortam).slug!;
    expect([y12.enabled, y12.x, y12.y]).toEqual([true, 40, 12]);
    expect(kunyeAcmaYamasi({ ...c, slug: { ...c.slug, enabled: true } }, false, ortam).slug!.enabled).toBe(false);
  });

  it.each([
    ['{Müşteri}', '{Müşteri} · {Dosya}'],
    ['', '{Dosya}'],
    ['Tabaka ', 'Tabaka {Dosya}'],
  ])('the "Dosya" token on %j → %j', (kalip, sonuc) => expect(kunyeAlaniEkle(kalip, 'Dosya')).toBe(sonuc));

  it('anchoring the spine left on a 310 mm cover with a 10 mm spine stores backWidth 150 and keeps the spine in place', () => {
    const c = { w: 310, spine: { enabled: true, anchor: 'center' as const, centered: true, width: 10, backWidth: 100, shift: 0 } };
    const y = sirtKonumuYamasi(c, 'left');
    expect(y.spine).toMatchObject({ anchor: 'left', centered: false, backWidth: 150 });
    expect(spinePosition({ w: 310, spine: y.spine })).toBe(spinePosition(c));
    const sag = sirtKonumuYamasi(c, 'right');
    expect(sag.spine).toMatchObject({ anchor: 'right', frontWidth: 150 });
  });

  it('"sargi" on 286 mm with kisa 2 lists 94,0 · 96,0 · 96,0 and the inner side reversed; too large a kisa gives the failure', () => {
    const c = { w: 286, h: 100 };
    expect(brosurPanelMetni({ tur: 'sargi', yon: 'dikey', kisa: 2 }, c, 'mm').metin).toBe(
      'Paneller (mm) · dış yüz: 94,0 · 96,0 · 96,0 · iç yüz: 96,0 · 96,0 · 94,0. Ekrandaki pembe kesikli çizgiler tasarımdaki panel sınırlarına oturmalı.',
    );
    expect(brosurPanelMetni({ tur: 'sargi', yon: 'dikey', kisa: 200 }, c, 'mm')).toEqual({ hata: 'Katlama panelleri sığmıyor: kısa panel payını küçült.' });
  });

  it('the strip side "Sağ" on a vertical strip writes stripEdge "bottom"', () => {
    const dikey = { stripLength: 'short' as const, sw: 700, sh: 500 };
    expect(seritTarafAdlari(dikey)).toEqual({ near: 'Sol', far: 'Sağ' });
    expect(seritTarafYamasi('far')).toEqual({ stripEdge: 'bottom' });
    expect(seritTarafYamasi('near')).toEqual({ stripEdge: 'top' });
    expect(seritTarafAdlari({ sw: 700, sh: 500 })).toEqual({ near: 'Üst', far: 'Alt' });
  });
});

describe('which sections show', () => {
  it.each([
    ['sticker job', { isTipi: 'sticker', mode: 'none' }, ['Etiket', 'İşaretler'], ['Dosyalar', 'Dizim', 'Kesim çizgisi (bıçak izi)'], ['Künye (iş bilgileri)', 'Etiket kesimi (eye mark)']],
    [
      'mode none',
      { mode: 'none', sourceSize: true },
      [],
      ['Sayfa düzeni', 'Sayfa içeriği', 'Seçili sayfanın ebadı', 'Sayfa ölçüsünü eşitle', 'Künye (iş bilgileri)'],
      [],
    ],
    ['mode none, one size', { mode: 'none', sourceSize: false }, [], ['Sayfa düzeni', 'Sayfa içeriği', 'Sayfa ölçüsünü eşitle', 'Künye (iş bilgileri)'], []],
    [
      'label job in mode none',
      { mode: 'none', etiketIsi: true, sourceSize: false },
      [],
      ['Dosyalar', 'Dizim', 'Sayfa içeriği', 'Sayfa ölçüsünü eşitle', 'Künye (iş bilgileri)', 'Kesim çizgisi (bıçak izi)'],
      [],
    ],
    [
      'several-up',
      { mode: 'multi' },
      ['Düzen', 'İşaretler', 'Veri'],
      ['Sayfa düzeni', 'Tabaka', 'Kesim ve ölçek', 'Gelişmiş ayarlar'],
      ['Taşma ve işaretler', 'Künye (iş bilgileri)', 'Broşür katlama', 'Kapak / sırt işaretleri', 'CMYK ölçüm şeridi', 'Etiket kesimi (eye mark)'],
    ],
    [
      'booklet',
      { mode: 'booklet' },
      ['Düzen', 'İşaretler', 'Veri'],
      ['Sayfa düzeni', 'Tabaka', 'Kesim ve ölçek', 'Gelişmiş ayarlar'],
      ['Taşma ve işaretler', 'Künye (iş bilgileri)', 'Kapak / sırt işaretleri', 'CMYK ölçüm şeridi', 'Etiket kesimi (eye mark)'],
    ],
    [
      'label job several-up',
      { mode: 'multi', etiketIsi: true },
      ['Etiket', 'İşaretler', 'Veri'],
      ['Dosyalar', 'Dizim', 'Izgara', 'Tabaka', 'Kesim ve ölçek', 'Gelişmiş ayarlar', 'Kesim çizgisi (bıçak izi)'],
      ['Taşma ve işaretler', 'Künye (iş bilgileri)', 'Broşür katlama', 'Kapak / sırt işaretleri', 'CMYK ölçüm şeridi', 'Etiket kesimi (eye mark)'],
    ],
  ] as const)('%s', (_ad, ek, sekme, duzen, isaret) => {
    const c = ayar(90, 50, ek as Partial<DuzenAyarlari>);
    expect(sekmeler(c).map((s) => s.ad)).toEqual(sekme);
    const b = gorunenBolumler(c);
    expect(b.layout).toEqual(duzen);
    expect(b.marks).toEqual(isaret);
  });
});
