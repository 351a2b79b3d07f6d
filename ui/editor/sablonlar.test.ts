import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  kopyaDuzeniCikar,
  SABLON_ADI_BOS,
  SABLON_ADI_VAR,
  sablonAdiniDegistir,
  sablondanFarkliMi,
  sablonIcinAyikla,
  sablonuDuzenleHesapla,
  sablonuUygula,
  sayfaGeometrileriUyuyor,
  temizAyar,
  type Sablon,
} from './sablonlar';

const geo = (width: number, height: number) => ({ width, height, bleed: 0 }) as never;

function is(order: (number | null)[], fazla: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return { ...defaultLayoutConfig(3, 90, 50), order, ...fazla };
}

describe('stripping a layout for a template', () => {
  it('drops the job-specific fields and keeps mixedLimit only when exactly true', () => {
    const c = is([1, 2], {
      quantities: { '0': 5 },
      rotations: { 'page:0': 90 },
      sablonAdi: 'Eski',
      mixedLimit: false,
      otoTasma: 'kapali',
      kesim: { secim: ['a'] },
      backFlip: 'bogus' as never,
      vdp: { enabled: true, data: { columns: ['ad'], rows: [{ ad: 'x' }], numbering: { column: 'No', start: 5, step: 1, pad: 0, prefix: '', suffix: '', perCopies: 1 } }, fields: [], copies: 1, order: 'sheet' },
    });
    const t = sablonIcinAyikla(c);
    for (const k of ['order', 'quantities', 'rotations', 'sablonAdi', 'mixedLimit', 'otoTasma', 'kesim', 'frontPage']) {
      expect(t).not.toHaveProperty(k);
    }
    expect(t.backFlip).toBe('horizontal');
    expect(t.vdp?.data).toEqual({ columns: [], rows: [], numbering: { column: 'No', start: 5, step: 1, pad: 0, prefix: '', suffix: '', perCopies: 1 } });
    expect(sablonIcinAyikla({ ...c, mixedLimit: true }).mixedLimit).toBe(true);
    expect(sablonIcinAyikla({ ...c, kesim: { secim: [], makine: 'm1' } }).kesim).toEqual({ makine: 'm1' });
  });

  it('saves a mixed-size job without its sizes and, without mixedLimit, without its grid', () => {
    const c = is([1, 2], { pageGeometries: [geo(90, 50), geo(85, 55)], mode: 'multi', cols: 3, rows: 4, artW: 90, artH: 50 });
    const t = sablonIcinAyikla(c);
    for (const k of ['w', 'h', 'artW', 'artH', 'cols', 'rows']) expect(t).not.toHaveProperty(k);
    expect(t.kalipGozu).toEqual({ w: 90, h: 50 });
    const sinirli = sablonIcinAyikla({ ...c, mixedLimit: true });
    expect([sinirli.cols, sinirli.rows]).toEqual([3, 4]);
  });

  it('drops an artwork size equal to the first page within 0.05 mm', () => {
    const c = is([2, 1], { pageGeometries: [geo(90, 50), geo(85, 55)], ownSizes: false, artW: 85.04, artH: 54.96 });
    expect(sablonIcinAyikla(c)).not.toHaveProperty('artW');
    expect(sablonIcinAyikla({ ...c, artW: 85.1 }).artW).toBe(85.1);
  });
});

describe('applying a template with a copy layout', () => {
  const ust = { '0': { width: 90 }, '1': { width: 91 }, '2': { width: 92 }, '3': { width: 90 }, '4': { width: 91 }, '5': { width: 92 } };
  const kaynak = is([1, 1, 1, 2, 2, 2], { copyOverrides: ust });
  const sablon: Sablon = { ...sablonIcinAyikla(kaynak), kopyaDuzeni: kopyaDuzeniCikar(kaynak) };

  it('takes the layout as it is on a job with the same pages (order [2, 1])', () => {
    const y = sablonuUygula(sablon, is([2, 1], { quantities: { '0': 7, '1': 9 } }));
    expect(y.order).toEqual([1, 1, 1, 2, 2, 2]);
    expect(y.quantities).toEqual({ '0': 9, '3': 7 });
    expect(y.copyOverrides).toEqual(ust);
    expect(y.ownSizes).toBe(true);
  });

  it('repeats the per-page pattern for every page (order [1, 2, 3])', () => {
    const y = sablonuUygula(sablon, is([1, 2, 3], { quantities: { '0': 4, '1': 5, '2': 6 } }));
    expect(y.order).toEqual([1, 1, 1, 2, 2, 2, 3, 3, 3]);
    expect(y.quantities).toEqual({ '0': 4, '3': 5, '6': 6 });
    expect(Object.keys(y.copyOverrides ?? {})).toHaveLength(9);
    expect(y.copyOverrides?.['7']).toEqual({ width: 91 });
  });

  it('leaves a job with a blank slot or a repeated page alone', () => {
    expect(sablonuUygula(sablon, is([1, null, 2])).order).toEqual([1, null, 2]);
    expect(sablonuUygula(sablon, is([1, 1, 2])).copyOverrides).toBeUndefined();
  });

  it('keeps the order of a job without a copy layout and clears the template name', () => {
    const y = sablonuUygula({ mode: 'multi', cols: 2, rows: 3 }, is([3, 1, 2], { sablonAdi: 'x' }));
    expect(y.order).toEqual([3, 1, 2]);
    expect(y.mixedLimit).toBe(true);
    expect('sablonAdi' in y && y.sablonAdi === undefined).toBe(true);
  });
});

describe('the difference test', () => {
  it('is false right after applying and true after a change, ignoring the slug info', () => {
    const sablon: Sablon = { mode: 'multi', cols: 2, rows: 2, sw: 320, sh: 450 };
    const j = is([1, 2, 3]);
    const uygulanmis = { ...j, ...sablonuUygula(sablon, j) } as DuzenAyarlari;
    expect(sablondanFarkliMi(sablon, uygulanmis)).toBe(false);
    expect(sablondanFarkliMi(sablon, { ...uygulanmis, slug: { ...uygulanmis.slug, info: 'başka' } as never })).toBe(false);
    expect(sablondanFarkliMi(sablon, { ...uygulanmis, cols: 3 })).toBe(true);
  });
});

describe('temizAyar', () => {
  it('starts fresh from the page size, keeping the order and the slug info', () => {
    const j = is([2, 1], { mode: 'multi', cols: 4, slug: { ...defaultLayoutConfig(1, 1, 1).slug, info: 'Müşteri' } as never });
    const c = temizAyar(j, { width: 85, height: 55 }, 3);
    expect([c.mode, c.cols, c.w, c.h, c.bleed, c.autoBleed]).toEqual(['none', 1, 85, 55, 3, true]);
    expect(c.order).toEqual([2, 1]);
    expect((c.slug as unknown as { info: string }).info).toBe('Müşteri');
    expect(temizAyar(j, { width: 85, height: 55 }).autoBleed).toBe(false);
  });
});

describe('renaming and editing', () => {
  const hepsi = { Kartvizit: { mode: 'multi' }, İnce: { mode: 'single' }, Iğdır: {} } as Record<string, Sablon>;

  it.each([
    [' Kartvizit ', '', ['Kartvizit', 'İnce', 'Iğdır']],
    ['kartvizit', '', ['kartvizit', 'İnce', 'Iğdır']],
    ['  ', SABLON_ADI_BOS, null],
    ['ince', SABLON_ADI_VAR, null],
    ['ığdır', SABLON_ADI_VAR, null],
    ['INCE', '', ['INCE', 'İnce', 'Iğdır']],
  ])('%j', (yeni, hata, adlar) => {
    const r = sablonAdiniDegistir(hepsi, 'Kartvizit', yeni);
    expect(r.error).toBe(hata);
    if (adlar) expect(Object.keys(r.result)).toEqual(adlar);
  });

  it('turns the own bleed off on a bleed edit and drops the artwork size on a new trim size', () => {
    const r = sablonuDuzenleHesapla({ A: { w: 90, h: 50, artW: 88, artH: 48, autoBleed: true } }, 'A', 'B', { bleed: 2, w: 85 });
    expect(r.result).toEqual({ B: { w: 85, h: 50, bleed: 2, autoBleed: false } });
    const ayni = sablonuDuzenleHesapla({ A: { w: 90, artW: 88 } }, 'A', 'A', { w: 90 });
    expect(ayni.result.A.artW).toBe(88);
  });
});

describe('layout file page sizes', () => {
  it.each([
    [[geo(90, 50)], [geo(90.04, 49.97)], undefined, true],
    [[geo(90, 50)], [geo(90.1, 50)], undefined, false],
    [[geo(90, 50)], [geo(100, 50)], { '1': {} }, true],
    [[geo(90, 50)], [geo(90, 50), geo(90, 50)], undefined, false],
    [[], [], undefined, false],
    [null, [geo(90, 50)], undefined, false],
  ])('%#', (dosya, pdf, ust, beklenen) => {
    expect(sayfaGeometrileriUyuyor(dosya, pdf, ust as never)).toBe(beklenen);
  });
});
