import { describe, expect, it, vi } from 'vitest';
import { formatWithUnit } from '../imposition/birimler';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import {
  aralikUyarisi,
  ayarOzetiSatirlari,
  bosPikselOrani,
  bosTasmaKenarlari,
  dejavuSansVarligi,
  donmeCipi,
  eksenKilidi,
  enYakinaYapistir,
  etiketKenarPayi,
  gramajdanKalinlik,
  icTabakaSayisi,
  isinYonu,
  isinYonunuDegistir,
  KAGIT_CINSLERI,
  kaymaHesabi,
  MASAUSTU_GEREKIR,
  metinGenisligi,
  noktayiYapistir,
  olcuFarki,
  olcuHedefleri,
  olcuSec,
  pdfEbadiNotu,
  pencereyleKaydet,
  yapismaToleransi,
  yazilanSayiyiKoruOnerisi,
  yonOnerisiMetinleri,
  type Resim,
} from './yardimcilar';

const cok = (ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({
  ...defaultLayoutConfig(1, 90, 50),
  mode: 'multi',
  sw: 320,
  sh: 450,
  sourceSize: false,
  cols: 3,
  rows: 8,
  ...ek,
});

describe('booklet creep', () => {
  it('32 pages of 80 g/m² "1. hamur": 0.1 mm, 8 sheets, 0.2 per sheet, 1.4 in total', () => {
    const t = gramajdanKalinlik(80, KAGIT_CINSLERI[1].hacim);
    expect(t).toBe(0.1);
    expect(kaymaHesabi(32, t)).toEqual({ sheets: 8, perSheet: 0.2, total: 1.4 });
  });

  it.each([
    [0, 1],
    [5, 2],
    [16, 4],
    [-3, 1],
  ])('icTabakaSayisi(%i) = %i', (sayfa, tabaka) => expect(icTabakaSayisi(sayfa)).toBe(tabaka));

  it('4 pages of 0.1 mm: one sheet, 0.2 per sheet, total 0; nothing for bad input', () => {
    expect(kaymaHesabi(4, 0.1)).toEqual({ sheets: 1, perSheet: 0.2, total: 0 });
    expect(kaymaHesabi(8, Number.NaN).perSheet).toBe(0);
    expect(gramajdanKalinlik(-80, 1.25)).toBe(0);
  });

  it('the label margin is the preference above 0, else 5 mm', () => {
    expect([etiketKenarPayi(0), etiketKenarPayi(3)]).toEqual([5, 3]);
  });
});

describe('orientation texts', () => {
  const g = (cols: number, rows: number, cells: number, rotation?: number) => ({ patch: { cols, rows, ...(rotation === undefined ? {} : { rotation }) }, cells });
  it.each<[string, Parameters<typeof yonOnerisiMetinleri>[0], ReturnType<typeof yonOnerisiMetinleri>]>([
    [
      'ready',
      { keep: g(3, 8, 24), turn: null, fits: true, ready: true },
      { keep: { ust: 'Montajlı', alt: '3×8 = 24', tam: 'Montajlı: 3 × 8 = 24 adet' } },
    ],
    [
      'fits, not the best grid',
      { keep: g(3, 8, 24), turn: g(5, 6, 30, 90), fits: true, ready: false },
      {
        keep: { ust: 'Bu yönde sığan', alt: '3×8 = 24', tam: 'Montajla: 3 × 8 = 24 adet' },
        turn: { ust: 'Çevirerek sığan', alt: '5×6 = 30', tam: 'Çevirerek montajla: 5 × 6 = 30 adet' },
      },
    ],
    [
      'does not fit',
      { keep: g(3, 8, 24), turn: null, fits: false, ready: false },
      { keep: { ust: 'Bu yönde sığan', alt: '3×8 = 24', tam: 'Bu ayar sığmıyor · bu yönde sığan: 3 × 8 = 24 adet' } },
    ],
  ])('%s', (_ad, o, beklenen) => expect(yonOnerisiMetinleri(o)).toEqual(beklenen));

  it.each<[number, string | undefined, string | undefined]>([
    [0, 'tasarim', undefined],
    [90, 'cevrik', '↻ 90°'],
    [270, 'cevrik', '↻ 270°'],
    [180, undefined, '↻ 180°'],
    [-90, 'cevrik', '↻ 270°'],
    [360, 'tasarim', undefined],
  ])('rotation %i: %s, chip %s', (rotation, yon, cip) => {
    expect(isinYonu({ rotation })).toBe(yon);
    expect(donmeCipi({ rotation })).toBe(cip);
  });

  it('turning the job: none when equal, the rotation alone when it fits, a new grid when not', () => {
    expect(isinYonunuDegistir(cok({ rotation: 0 }), 'tasarim')).toBeUndefined();
    expect(isinYonunuDegistir(cok({ rotation: 270 }), 'cevrik')).toBeUndefined();
    expect(isinYonunuDegistir(cok({ cols: 1, rows: 1 }), 'cevrik')).toEqual({ rotation: 90 });
    const yama = isinYonunuDegistir(cok({ cols: 3, rows: 8 }), 'cevrik');
    expect(yama).toMatchObject({ rotation: 90 });
    expect(yama?.cols).toBeGreaterThan(3);
  });

  it('keeping a typed count: a better grid with that many columns, or nothing', () => {
    const c = cok({ cols: 2, rows: 2 });
    const o = yazilanSayiyiKoruOnerisi(c, { anahtar: 'cols', deger: 2 }, null);
    expect(o?.patch.cols).toBe(2);
    expect(o?.cells).toBeGreaterThan(4);
    expect(o?.text).toMatch(/^2 sütunda(?: \(çevirerek\))?: 2×\d+ = \d+ sığar$/);
    expect(yazilanSayiyiKoruOnerisi(c, null, null)).toBeNull();
    expect(yazilanSayiyiKoruOnerisi(c, { anahtar: 'cols', deger: 3 }, null)).toBeNull(); // the layout no longer holds it
    expect(yazilanSayiyiKoruOnerisi({ ...c, mode: 'single' }, { anahtar: 'cols', deger: 2 }, null)).toBeNull();
  });
});

describe('the gap warning', () => {
  const mm = (v: number) => formatWithUnit(v, 'mm');
  it.each<[string, Partial<DuzenAyarlari>, string | undefined]>([
    ['4 mm gaps, 3 mm bleed', { gx: 4, gy: 4, bleed: 3 }, 'Aralık taşmanın iki katından (6 mm) az: taşmalar üst üste biner.'],
    ['wide gaps', { gx: 6, gy: 6, bleed: 3 }, 'Aralık taşmanın iki katından (6 mm) azsa taşmalar üst üste biner.'],
    ['automatic bleed, wide gaps', { gx: 6, gy: 6, bleed: 3, autoBleed: true }, 'Aralık taşmanın iki katından (6 mm) azsa taşma iki gözün ortasından kırpılır.'],
    [
      'automatic bleed, 4 mm gaps',
      { gx: 4, gy: 4, bleed: 3, autoBleed: true },
      'Aralık taşmanın iki katından (6 mm) az: taşma iki gözün ortasından kırpılır, her kenarda 2 mm kalır.',
    ],
    [
      'automatic bleed, 4 and 2 mm gaps',
      { gx: 4, gy: 2, bleed: 3, autoBleed: true },
      'Aralık taşmanın iki katından (6 mm) az: taşma iki gözün ortasından kırpılır, yanlarda 2 mm, alt–üstte 1 mm kalır.',
    ],
    ['no bleed', { gx: 0, gy: 0, bleed: 0 }, undefined],
    ['not several-up', { mode: 'single', gx: 0, bleed: 3 }, undefined],
  ])('%s', (_ad, ek, beklenen) => expect(aralikUyarisi(cok(ek), mm)).toBe(beklenen));
});

describe('the trim-size note', () => {
  it.each<[number, number, ReturnType<typeof pdfEbadiNotu>]>([
    [90, 50, { baslik: 'PDF orijinal ebadı: 90,00 × 50,00 mm', satir: 'Girilen ölçü PDF ile aynı.' }],
    [
      86,
      54,
      {
        baslik: 'PDF orijinal ebadı: 90,00 × 50,00 mm',
        satir: 'Her kenardan: sağ/sol 2,00 mm içeride · üst/alt 2,00 mm dışarıda',
        esitle: 'PDF ebadına eşitle (90,00 × 50,00)',
      },
    ],
    [90, 46.5, { baslik: 'PDF orijinal ebadı: 90,00 × 50,00 mm', satir: 'Her kenardan: sağ/sol değişmedi · üst/alt 1,75 mm içeride', esitle: 'PDF ebadına eşitle (90,00 × 50,00)' }],
  ])('w %d, h %d', (w, h, beklenen) => expect(pdfEbadiNotu({ width: 90, height: 50 }, w, h, 'mm')).toEqual(beklenen));

  it('in centimetres', () => expect(pdfEbadiNotu({ width: 90, height: 50 }, 90, 50, 'cm').baslik).toBe('PDF orijinal ebadı: 9,00 × 5,00 cm'));
});

describe('the settings summary', () => {
  it('a duplex business card with automatic bleed, marks, a cut line and an overprint badge', () => {
    const c = cok({ w: 90, h: 50, gx: 2, gy: 3, duplex: true, bleed: 2, autoBleed: true, marks: true, crop: 'trim' });
    const satirlar = ayarOzetiSatirlari(c, 'mm', ['CutContour', 'KissCut'], { metin: 'OP 3', uyari: true });
    expect(satirlar.map((s) => [s.kategori, s.etiket, s.deger])).toEqual([
      ['size', 'Tabaka eni', '320×450'],
      ['size', 'Sayfa eni', '90×50'],
      ['layout', 'Sütun', '3×8'],
      ['layout', 'Yatay bıçak boşluğu', '↔2 ↕3'],
      ['layout', 'Çift taraflı baskı', 'çift yüz'],
      ['layout', 'Kaynak kutu', 'kaynak: kesim kutusu'],
      ['marks', 'Taşma', 'taşma 2 · aynalı'],
      ['marks', 'Kesim işaretleri', 'kros ✓'],
      ['layout', 'Ayrı kesim dosyası da kaydet', 'bıçak CutContour +1'],
      ['marks', 'Önizlemede üst üste baskılı nesneleri göster', 'OP 3'],
    ]);
    expect(satirlar.at(-1)?.uyari).toBe(true);
  });

  it('a new job without a layout: the page equals the sheet, no marks rows; centimetres carry the unit', () => {
    const c = defaultLayoutConfig(1, 90, 50);
    expect(ayarOzetiSatirlari(c, 'cm').map((s) => s.deger)).toEqual(['9×5 cm', 'kaynak: PDF sayfası']);
  });

  it('fixed faces, content inset and a bleed without automatic bleed', () => {
    const c = cok({ duplex: true, fixedBack: 2, contentInset: 1.5, bleed: 3, marks: false });
    const degerler = ayarOzetiSatirlari(c, 'mm').map((s) => s.deger);
    expect(degerler).toContain('içerik boşluğu 1,5');
    expect(degerler).toContain('arka hep 2');
    expect(degerler).toContain('taşma 3');
    expect(degerler).toContain('kros ✗');
  });
});

describe('measuring', () => {
  it('from (10, 10) to (40, 50): 50, Δx 30 · Δy 40; Shift makes the second point (10, 50)', () => {
    expect(olcuFarki({ x: 10, y: 10 }, { x: 40, y: 50 })).toEqual({ dx: 30, dy: 40, distance: 50 });
    expect(eksenKilidi({ x: 10, y: 10 }, { x: 40, y: 50 }, true)).toEqual({ x: 10, y: 50 });
    expect(eksenKilidi({ x: 10, y: 10 }, { x: 50, y: 20 }, true)).toEqual({ x: 50, y: 10 });
    expect(eksenKilidi({ x: 10, y: 10 }, { x: 40, y: 50 }, false)).toEqual({ x: 40, y: 50 });
  });

  it.each<[string, number, boolean, boolean]>([
    ['50 px per mm (0.16 mm): 0.4 mm off does not snap', 50, false, false],
    ['10 px per mm (0.8 mm): it snaps', 10, false, true],
    ['with Alt it never snaps', 10, true, false],
  ])('%s', (_ad, pikselMm, alt, yapisir) => {
    const hedef = { x: [0, 12.5, 100], y: [0, 100] };
    const n = { x: 12.9, y: 50 };
    const r = alt ? { ...n, snappedX: false, snappedY: false } : noktayiYapistir(n, hedef, yapismaToleransi(pikselMm));
    expect(r.snappedX).toBe(yapisir);
    expect(r.x).toBe(yapisir ? 12.5 : 12.9);
  });

  it('on equal distance the larger target wins', () => {
    expect(enYakinaYapistir(5, [4, 6], 1)).toEqual({ value: 6, snapped: true });
    expect(enYakinaYapistir(5, [5], 1)).toEqual({ value: 5, snapped: false });
  });

  it('picks: the second point is locked with Shift; another face starts again', () => {
    let d = olcuSec({ acik: true, noktalar: [], yuz: 0 }, { x: 10, y: 10 }, 0, false);
    d = olcuSec(d, { x: 40, y: 50 }, 0, true);
    expect(d.noktalar).toEqual([{ x: 10, y: 10 }, { x: 10, y: 50 }]);
    expect(olcuSec(d, { x: 1, y: 1 }, 0, false).noktalar).toEqual([{ x: 1, y: 1 }]);
    expect(olcuSec({ ...d, noktalar: [{ x: 1, y: 1 }] }, { x: 2, y: 2 }, 1, false)).toMatchObject({ noktalar: [{ x: 2, y: 2 }], yuz: 1 });
  });

  it('targets: face edges, cell and trim edges, bleed and crop marks, sorted and distinct', () => {
    const c = cok({ cols: 1, rows: 1, w: 90, h: 50, bleed: 2, marks: true, markLength: 3, markOffset: 1 });
    const yuz: TabakaYuzu = { sheet: 0, back: false, width: 200, height: 100, cells: [{ page: 1, orderIndex: 0, cell: 0, x: 50, y: 20, w: 94, h: 54, rotation: 0, creep: 0 }] };
    const h = olcuHedefleri(yuz, c);
    for (const v of [0, 200, 50, 52, 142, 144]) expect(h.x).toContain(v);
    for (const v of [0, 100, 20, 22, 72, 74]) expect(h.y).toContain(v);
    expect(h.x).toEqual([...h.x].sort((a, b) => a - b));
    expect(new Set(h.x).size).toBe(h.x.length);
    for (const v of [47, 147]) expect(h.x).toContain(v); // the crop-mark ends
    for (const v of [17, 77]) expect(h.y).toContain(v);
  });
});

describe('empty bleed', () => {
  /** A face of 20 × 20 mm at 10 px per mm, white, with a coloured square painted on. */
  function resim(boya: (x: number, y: number) => boolean): Resim {
    const width = 200;
    const height = 200;
    const data = new Uint8ClampedArray(width * height * 4).fill(255);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++)
        if (boya(x / 10, y / 10)) data.set([200, 30, 30, 255], (y * width + x) * 4);
    return { width, height, data };
  }
  const yuz = (cells: TabakaYuzu['cells']): TabakaYuzu => ({ sheet: 0, back: false, width: 20, height: 20, cells });
  const hucre = (x: number, y: number, cell = 0) => ({ page: 1, orderIndex: 0, cell, x, y, w: 6, h: 6, rotation: 0, creep: 0 });
  const c = (ek: Partial<DuzenAyarlari> = {}) => cok({ w: 6, h: 6, cols: 1, rows: 1, bleed: 2, sw: 20, sh: 20, ...ek });
  // The artwork fills the trim (7..13 mm) exactly: its bleed is empty on every side.
  const kesimDolu = resim((x, y) => x >= 7 && x < 13 && y >= 7 && y < 13);

  it('bosPikselOrani: white and transparent count, too small a box gives none', () => {
    const yari = resim((x) => x < 10);
    expect(bosPikselOrani(yari, yuz([]), 0, 0, 20, 20)).toBeCloseTo(0.5, 1);
    expect(bosPikselOrani(yari, yuz([]), 0, 0, 0.1, 20)).toBeUndefined();
    const saydam = { width: 4, height: 4, data: new Uint8ClampedArray(64) };
    expect(bosPikselOrani(saydam, { width: 4, height: 4 }, 0, 0, 4, 4)).toBe(1);
  });

  it('artwork that stops at the trim line reports all four sides as full bleed strips', () => {
    const r = bosTasmaKenarlari(kesimDolu, yuz([hucre(7, 7)]), c());
    expect(r.map((k) => k.side)).toEqual(['left', 'right', 'top', 'bottom']);
    expect(r[0]).toEqual({ cell: 0, page: 1, side: 'left', x: 5, y: 7, w: 2, h: 6, kirpik: false });
  });

  it.each<[string, Resim, Partial<DuzenAyarlari>]>([
    ['a bleed of 0.5 mm leaves no band', kesimDolu, { bleed: 0.5 }],
    ['a white cell in white bleed is not reported', resim(() => false), {}],
    ['artwork that runs into the bleed is not reported', resim((x, y) => x >= 5 && x < 15 && y >= 5 && y < 15), {}],
    ['mode "none" is never checked', kesimDolu, { mode: 'none' }],
  ])('%s', (_ad, r, ek) => expect(bosTasmaKenarlari(r, yuz([hucre(7, 7)]), c(ek))).toEqual([]));

  it('kirpik: automatic bleed clipped by a narrow gap towards a neighbour', () => {
    // Two cells 3 mm apart: with a 2 mm automatic bleed only 1.5 mm of it stays between them.
    const r = resim((x, y) => ((x >= 3 && x < 9) || (x >= 12 && x < 18)) && y >= 7 && y < 13);
    const hucreler = [hucre(3, 7, 0), hucre(12, 7, 1)];
    const kenarlar = bosTasmaKenarlari(r, yuz(hucreler), c({ gx: 3, gy: 3, autoBleed: true, cols: 2 }));
    const sag = kenarlar.find((k) => k.cell === 0 && k.side === 'right');
    const sol = kenarlar.find((k) => k.cell === 0 && k.side === 'left');
    expect(sag?.kirpik).toBe(true);
    expect(sol?.kirpik).toBe(false);
    const elle = bosTasmaKenarlari(r, yuz(hucreler), c({ gx: 3, gy: 3, autoBleed: false, cols: 2 }));
    expect(elle.length).toBeGreaterThan(0);
    expect(elle.every((k) => !k.kirpik)).toBe(true);
  });
});

describe('slug text and fonts', () => {
  it('without a canvas the width is length × size × 0.21', () => {
    expect(metinGenisligi('abcd', 10)).toBeCloseTo(8.4);
  });
  it('the DejaVu Sans file is the one the program serves', () => {
    expect(dejavuSansVarligi()).toBe('vdp/DejaVuSans.ttf');
  });
});

describe('saving through the dialog', () => {
  it('outside the desktop program it fails with its notice and saves nothing', async () => {
    const saveExport = vi.fn();
    await expect(pencereyleKaydet('{}', 'a_duzen.json', 'application/json', { masaustu: false, saveExport })).rejects.toThrow(MASAUSTU_GEREKIR);
    expect(saveExport).not.toHaveBeenCalled();
  });

  it('inside, a text goes as UTF-8 with the JSON kind, a PDF with the PDF kind', async () => {
    const saveExport = vi.fn(async () => ({ saved: true }));
    expect(await pencereyleKaydet('ş', 'a_duzen.json', 'application/json', { masaustu: true, saveExport })).toEqual({ saved: true });
    expect(saveExport).toHaveBeenCalledWith(new Uint8Array([0xc5, 0x9f]), 'a_duzen.json', 'json');
    await pencereyleKaydet(new Uint8Array([1]), 'a.pdf', 'application/pdf', { masaustu: true, saveExport });
    expect(saveExport).toHaveBeenLastCalledWith(new Uint8Array([1]), 'a.pdf', 'pdf');
  });
});
