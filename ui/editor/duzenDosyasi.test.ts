import { describe, expect, it } from 'vitest';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import {
  AYNI_PDF_BILDIRIMI,
  BASKA_PDF_BILDIRIMI,
  DUZEN_OKUNAMADI,
  duzenDosyasiAdi,
  duzenDosyasiMetni,
  duzenDosyasiniCoz,
  GECERLI_DUZEN_DOSYASI_SEC,
} from './duzenDosyasi';

const geo = (...olculer: [number, number][]): SayfaGeometrisi[] => olculer.map(([width, height]) => ({ width, height, bleed: 0 }));

/** The job the file is opened on: three pages of 90 × 50, its own order and quantities. */
const bu = (): DuzenAyarlari => ({
  ...defaultLayoutConfig(3, 90, 50),
  order: [1, 2, 3],
  quantities: { '0': 5 },
  pageGeometries: geo([90, 50], [90, 50], [90, 50]),
});

/** The layout the file carries: several-up, another order and quantities. */
const dosyaAyari = (ek: Record<string, unknown> = {}): Record<string, unknown> => ({
  ...defaultLayoutConfig(3, 90, 50),
  mode: 'multi',
  sw: 320,
  sh: 450,
  sourceSize: false,
  cols: 3,
  rows: 8,
  gx: 2,
  gy: 2,
  order: [3, 2, 1],
  quantities: { '1': 7 },
  pageGeometries: geo([90, 50], [90, 50], [90, 50]),
  ...ek,
});

const metin = (o: unknown) => JSON.stringify(o);
const dosya = (ek: Record<string, unknown> = {}, ust: Record<string, unknown> = {}) =>
  metin({ app: 'VelmarQuin', version: 2, config: dosyaAyari(ek), ...ust });

const olculen = geo([90, 50], [90, 50], [90, 50]);

describe('writing a layout file', () => {
  it('holds app, version 2 and the effective layout, two-space indented, named after the job', () => {
    const m = duzenDosyasiMetni(bu());
    expect(JSON.parse(m)).toMatchObject({ app: 'VelmarQuin', version: 2, config: { order: [1, 2, 3] } });
    expect(m.split('\n')[1]).toBe('  "app": "VelmarQuin",');
    expect(duzenDosyasiAdi('Kart.pdf')).toBe('Kart.pdf_duzen.json');
  });

  it('reads back on the same job unchanged', () => {
    const r = duzenDosyasiniCoz(duzenDosyasiMetni({ ...bu(), mode: 'multi', sw: 320, sh: 450, cols: 3, rows: 8 }), bu(), olculen, 'mm');
    expect(r).toMatchObject({ ayniPdf: true, ayar: { mode: 'multi', order: [1, 2, 3], quantities: { '0': 5 } } });
  });
});

describe('reading a layout file', () => {
  it.each<[string, string, string]>([
    ['broken JSON', '{"app": "VelmarQuin", ', DUZEN_OKUNAMADI],
    ['version 1', dosya({}, { version: 1 }), GECERLI_DUZEN_DOSYASI_SEC],
    ['version "2" as text', dosya({}, { version: '2' }), GECERLI_DUZEN_DOSYASI_SEC],
    ['no app', metin({ version: 2, config: dosyaAyari() }), GECERLI_DUZEN_DOSYASI_SEC],
    ['another program', dosya({}, { app: 'Baska' }), GECERLI_DUZEN_DOSYASI_SEC],
    ['a JSON array', '[1, 2]', GECERLI_DUZEN_DOSYASI_SEC],
    ['config a text', dosya({}, { config: 'abc' }), GECERLI_DUZEN_DOSYASI_SEC],
    ['config a list', dosya({}, { config: [1] }), GECERLI_DUZEN_DOSYASI_SEC],
    ['config missing', dosya({}, { config: null }), GECERLI_DUZEN_DOSYASI_SEC],
  ])('%s is refused', (_ad, m, hata) => {
    expect(duzenDosyasiniCoz(m, bu(), olculen, 'mm')).toEqual({ hata });
  });

  it('the earlier program name "Vesmarin" with version 2 is accepted', () => {
    expect(duzenDosyasiniCoz(dosya({}, { app: 'Vesmarin' }), bu(), olculen, 'mm')).toMatchObject({ ayniPdf: true, bildirim: AYNI_PDF_BILDIRIMI });
  });

  it.each<[string, Record<string, unknown>, boolean]>([
    ['a page 0.04 mm off is the same PDF', { pageGeometries: geo([90.04, 50], [90, 50], [90, 50]) }, true],
    ['a page 0.06 mm off is another PDF', { pageGeometries: geo([90.06, 50], [90, 50], [90, 50]) }, false],
    ['0.06 mm off with an override for that page is the same PDF', { pageGeometries: geo([90.06, 50], [90, 50], [90, 50]), pageOverrides: { '1': { width: 90.06 } } }, true],
    ['another page count is another PDF', { pageGeometries: geo([90, 50], [90, 50]) }, false],
    ['no page list is another PDF', { pageGeometries: undefined }, false],
    ['a page list of the wrong kind is another PDF', { pageGeometries: 'abc' }, false],
    ['a page list with a broken entry is another PDF', { pageGeometries: [null, { width: 90, height: 50 }, { width: 90, height: 50 }] }, false],
    ['overrides of the wrong kind are another PDF', { pageGeometries: geo([90.06, 50], [90, 50], [90, 50]), pageOverrides: 'abc' }, false],
    ['overrides as a list are another PDF', { pageGeometries: geo([90.06, 50], [90, 50], [90, 50]), pageOverrides: [1, 2] }, false],
  ])('%s', (_ad, ek, ayni) => {
    const r = duzenDosyasiniCoz(dosya(ek), bu(), olculen, 'mm');
    expect(r).toMatchObject({ ayniPdf: ayni, bildirim: ayni ? AYNI_PDF_BILDIRIMI : BASKA_PDF_BILDIRIMI });
  });

  it('the same PDF restores the file’s order and quantities, keeps this job’s geometries', () => {
    const r = duzenDosyasiniCoz(dosya(), bu(), olculen, 'mm');
    if (!('ayar' in r)) throw new Error(r.hata);
    expect(r.ayar).toMatchObject({ mode: 'multi', cols: 3, rows: 8, order: [3, 2, 1], quantities: { '1': 7 } });
    expect(r.ayar.pageGeometries).toEqual(bu().pageGeometries);
  });

  it('another PDF keeps this job’s order and quantities and takes the layout as a template', () => {
    const r = duzenDosyasiniCoz(dosya({ pageGeometries: geo([100, 50], [90, 50], [90, 50]), sablonAdi: 'X' }), bu(), olculen, 'mm');
    if (!('ayar' in r)) throw new Error(r.hata);
    expect(r.ayar).toMatchObject({ mode: 'multi', cols: 3, rows: 8, order: [1, 2, 3], quantities: { '0': 5 } });
    expect(r.ayar.sablonAdi).toBeUndefined();
  });

  it.each<[string | undefined, string]>([
    ['cut-row', 'cut-row'],
    ['cut-column', 'cut-column'],
    ['repeat', 'repeat'],
    [undefined, 'unique'],
    ['nonsense', 'unique'],
  ])('a stored pattern %s comes back as %s', (pattern, beklenen) => {
    const r = duzenDosyasiniCoz(dosya({ pattern }), bu(), olculen, 'mm');
    expect(r).toMatchObject({ ayar: { pattern: beklenen } });
  });

  it('a backFlip is normalised, a missing one keeps the job’s', () => {
    expect(duzenDosyasiniCoz(dosya({ backFlip: 'diagonal' }), { ...bu(), backFlip: 'vertical' }, olculen, 'mm')).toMatchObject({ ayar: { backFlip: 'horizontal' } });
    expect(duzenDosyasiniCoz(dosya({ backFlip: undefined }), { ...bu(), backFlip: 'vertical' }, olculen, 'mm')).toMatchObject({ ayar: { backFlip: 'vertical' } });
  });

  it.each<[string, Record<string, unknown>]>([
    ['a layout the builder refuses (every quantity 0)', { quantities: { '0': 0, '1': 0, '2': 0 } }],
    ['a grid of the wrong kind', { cols: 'drei' }],
    ['a sheet of the wrong kind', { sw: { a: 1 } }],
  ])('%s is refused with a sentence', (_ad, ek) => {
    const r = duzenDosyasiniCoz(dosya(ek), bu(), olculen, 'mm');
    expect('hata' in r).toBe(true);
    if ('hata' in r) {
      expect(r.hata).toMatch(/[.!]$/);
      expect(r.hata).not.toMatch(/undefined|TypeError|Cannot read/);
    }
  });
});
