import { describe, expect, it } from 'vitest';
import {
  applyPageOverrides,
  hasMixedPageSizes,
  hasMixedSourceSizes,
  pageGeometryAt,
  remapIndexedValues,
  remapPageRotations,
  type KopyaEbadiAyari,
  type SayfaGeometrisi,
} from './sayfaGeometrisi';

const g = (width: number, height: number, ek: Partial<SayfaGeometrisi> = {}): SayfaGeometrisi => ({
  width,
  height,
  bleed: 0,
  ...ek,
});

const duzen = (
  geometriler: SayfaGeometrisi[],
  ek: { order?: (number | null)[]; copyOverrides?: Record<string, KopyaEbadiAyari>; ownSizes?: boolean } = {},
) => ({
  order: ek.order ?? geometriler.map((_, i) => i + 1),
  pageGeometries: geometriler,
  copyOverrides: ek.copyOverrides,
  ownSizes: ek.ownSizes,
});

describe('applyPageOverrides', () => {
  const liste = [g(90, 50, { bleed: 2, medya: { l: 3, t: 3, r: 3, b: 3 } }), g(90, 50, { bos: true })];

  it('returns the list itself without overrides', () => {
    expect(applyPageOverrides(liste)).toBe(liste);
    expect(applyPageOverrides(liste, null)).toBe(liste);
  });

  it('takes the given sizes, keeps the rest, drops media margins and sets fit as given', () => {
    const sonuc = applyPageOverrides(liste, { '1': { width: 85 }, '2': { height: 55, fit: 'doldur' } });
    expect(sonuc[0]).toEqual({ width: 85, height: 50, bleed: 2 });
    expect(sonuc[1]).toEqual({ width: 90, height: 55, bleed: 0, fit: 'doldur', bos: true });
    expect(liste[0].medya).toBeDefined();
  });

  it('keeps a page without an override whole', () => {
    const sonuc = applyPageOverrides(liste, { '2': { bleed: 1 } });
    expect(sonuc[0]).toBe(liste[0]);
  });
});

describe('pageGeometryAt', () => {
  const config = duzen([g(90, 50, { bleed: 1, medya: { l: 1, t: 1, r: 1, b: 1 } }), g(85, 55, { bos: true })], {
    order: [1, null, 2, 7],
    copyOverrides: { '0': { width: 100, height: null, crop: { l: 1, t: 2, r: 3, b: 4 } }, '2': { fit: true } },
  });

  it('gives nothing for a blank slot or a page without a geometry', () => {
    expect(pageGeometryAt(config, 1)).toBeUndefined();
    expect(pageGeometryAt(config, 3)).toBeUndefined();
    expect(pageGeometryAt(config, 9)).toBeUndefined();
  });

  it('lays the copy override over the page, without media margins', () => {
    expect(pageGeometryAt(config, 0)).toEqual({ width: 100, height: 50, bleed: 1, crop: { l: 1, t: 2, r: 3, b: 4 } });
    expect(pageGeometryAt(config, 2)).toEqual({ width: 85, height: 55, bleed: 0, fit: true, bos: true });
  });

  it('answers the page geometry itself without a copy override', () => {
    expect(pageGeometryAt({ ...config, copyOverrides: undefined }, 0)).toBe(config.pageGeometries[0]);
  });
});

describe('hasMixedPageSizes', () => {
  it.each<[string, SayfaGeometrisi[], boolean]>([
    ['90 × 50 and 90.4 × 50.3', [g(90, 50), g(90.4, 50.3)], false],
    ['90 × 50 and 90.6 × 50', [g(90, 50), g(90.6, 50)], true],
    ['90.4, 90 and 90.8 wide, each within 0.5 of the first', [g(90.4, 50), g(90, 50), g(90.8, 50)], false],
    ['90, 90.4 and 90.8 wide', [g(90, 50), g(90.4, 50), g(90.8, 50)], true],
    ['a different blank page', [g(90, 50), g(210, 297, { bos: true })], false],
    ['only blank pages of different sizes', [g(90, 50, { bos: true }), g(210, 297, { bos: true })], true],
    ['no geometries', [], false],
  ])('%s', (_ad, liste, beklenen) => {
    expect(hasMixedPageSizes(duzen(liste))).toBe(beklenen);
  });

  it('ignores slots without geometries and follows the order', () => {
    expect(hasMixedPageSizes(duzen([g(90, 50), g(200, 50)], { order: [1, null, 1, 5] }))).toBe(false);
    expect(hasMixedPageSizes(duzen([g(90, 50), g(200, 50)], { order: [2, 1] }))).toBe(true);
  });

  it('counts copies with their own crop or size', () => {
    const liste = [g(90, 50), g(90, 50)];
    expect(hasMixedPageSizes(duzen(liste, { copyOverrides: { '0': { fit: true } } }))).toBe(false);
    expect(hasMixedPageSizes(duzen(liste, { copyOverrides: { '0': { crop: { l: 0, t: 0, r: 0, b: 0 } } } }))).toBe(true);
    expect(hasMixedPageSizes(duzen(liste, { copyOverrides: { '1': { width: 90.6 } } }))).toBe(true);
    expect(hasMixedPageSizes(duzen([g(90, 50)], { copyOverrides: { '0': { width: 95 } } }))).toBe(true);
  });

  it('is never mixed with ownSizes off, but the source test still sees it', () => {
    const config = duzen([g(90, 50), g(200, 50)], { ownSizes: false });
    expect(hasMixedPageSizes(config)).toBe(false);
    expect(hasMixedSourceSizes(config)).toBe(true);
  });
});

describe('remapping', () => {
  it('moves order-indexed values with their slots', () => {
    expect(remapIndexedValues({ '0': 5, '2': 7 }, [2, -1, 0])).toEqual({ '0': 7, '2': 5 });
    expect(remapIndexedValues(undefined, [0, 1])).toEqual({});
    expect(remapIndexedValues({ '0': 5 }, [0, 0, 0])).toEqual({ '0': 5, '1': 5, '2': 5 });
  });

  it('moves page rotations, keeps slot and cell keys where they are', () => {
    const donusler = { 'page:0': 90, 'page:2': 180, 'slot:1': 270, 'cell:0:1:2': 90, 'page:x': 1 };
    expect(remapPageRotations(donusler, [2, -1, 0])).toEqual({
      'page:0': 180,
      'page:2': 90,
      'slot:1': 270,
      'cell:0:1:2': 90,
      'page:x': 1,
    });
    expect(remapPageRotations(null, [0])).toEqual({});
  });
});
