import { describe, expect, it } from 'vitest';
import {
  arrowKeyStep,
  conversionDecimals,
  duzSayiMetni,
  editTextInUnit,
  formatInUnit,
  formatMmDefault,
  formatSizeInUnit,
  formatWithUnit,
  isUnit,
  mmToUnit,
  parseInUnit,
  roundTo,
  turkceSayi,
  UNIT_LABELS,
  UNIT_LONG_LABELS,
  UNITS,
  unitRange,
  unitStep,
  unitToMm,
  type Birim,
} from './birimler';

describe('unit tables', () => {
  it('lists the units in settings order with their labels', () => {
    expect(UNITS).toEqual(['mm', 'cm', 'in']);
    expect(UNITS.map((u) => UNIT_LABELS[u])).toEqual(['mm', 'cm', 'inç']);
    expect(UNITS.map((u) => UNIT_LONG_LABELS[u])).toEqual(['Milimetre (mm)', 'Santimetre (cm)', 'İnç']);
  });

  it.each([
    ['mm', true],
    ['cm', true],
    ['in', true],
    ['MM', false],
    ['inch', false],
    [undefined, false],
    [1, false],
  ])('isUnit(%j) is %s', (v, beklenen) => {
    expect(isUnit(v)).toBe(beklenen);
  });
});

describe('roundTo', () => {
  it.each([
    [210.0004, 3, 210],
    [297.0006, 3, 297.001],
    [2.5, 0, 3],
    [-2.5, 0, -2], // halves go towards positive infinity
    [1.25, 1, 1.3],
    [-1.25, 1, -1.2],
  ])('roundTo(%d, %d) = %d', (x, d, beklenen) => {
    expect(roundTo(x, d)).toBe(beklenen);
  });
});

describe('Turkish number format', () => {
  it.each([
    [0, 1, '0'],
    [-0.00001, 3, '0'],
    [999, 1, '999'],
    [1000, 1, '1.000'],
    [1234567.25, 2, '1.234.567,25'],
    [-1234.5, 1, '-1.234,5'],
    [1.125, 2, '1,13'],
    [-1.125, 2, '-1,13'], // half away from zero, unlike roundTo
    [12.5, 3, '12,5'],
  ])('turkceSayi(%d, %d) = %s', (n, hane, beklenen) => {
    expect(turkceSayi(n, hane)).toBe(beklenen);
  });
});

describe('formatting', () => {
  it.each<[number, Birim, boolean, string]>([
    [12.5, 'mm', false, '12,5'],
    [1234.56, 'mm', false, '1.234,6'],
    [12.5, 'cm', false, '1,25'],
    [12345, 'cm', false, '1.234,5'],
    [10, 'in', false, '0,394'],
    [10, 'in', true, '0,3937'],
    [-0.0001, 'cm', false, '0'],
    [2000, 'in', false, '78,74'],
    [2000, 'cm', false, '200'],
  ])('formatInUnit(%d, %s, extra %s) = %s', (mm, unit, extra, beklenen) => {
    expect(formatInUnit(mm, unit, undefined, extra)).toBe(beklenen);
  });

  it('uses the caller’s millimetre formatter only for millimetres', () => {
    expect(formatInUnit(2000, 'mm', duzSayiMetni)).toBe('2000');
    expect(formatInUnit(2000, 'cm', duzSayiMetni)).toBe('200');
  });

  it('writes lengths and sizes with the unit label', () => {
    expect(formatWithUnit(12.5, 'in')).toBe('0,492 inç');
    expect(formatWithUnit(12.5, 'mm')).toBe('12,5 mm');
    expect(formatSizeInUnit(210, 297, 'cm')).toBe('21 × 29,7 cm');
    expect(formatSizeInUnit(210, 297, 'mm')).toBe('210 × 297 mm');
  });

  it('writes the default millimetre text with one decimal', () => {
    expect(formatMmDefault(3.14159)).toBe('3,1');
    expect(formatMmDefault(-0.04)).toBe('0');
  });
});

describe('conversions', () => {
  it.each<[number, Birim, number]>([
    [12.3, 'cm', 1.23],
    [12.34, 'cm', 1.234],
    [10, 'in', 0.394],
    [12.345678, 'mm', 12.345678],
  ])('mmToUnit(%d, %s) = %d', (mm, unit, beklenen) => {
    expect(mmToUnit(mm, unit)).toBe(beklenen);
  });

  it('picks two centimetre decimals only for whole tenths of a millimetre', () => {
    expect(conversionDecimals(12.3, 'cm')).toBe(2);
    expect(conversionDecimals(12.34, 'cm')).toBe(3);
    expect(conversionDecimals(12.3, 'in')).toBe(3);
    expect(conversionDecimals(12.3, 'mm')).toBe(3);
  });

  it('converts back to millimetres with four decimals', () => {
    expect(unitToMm(0.394, 'in')).toBe(10.0076);
    expect(unitToMm(1.5, 'cm')).toBe(15);
    expect(unitToMm(1.23456789, 'mm')).toBe(1.23456789);
  });

  it.each<[number, Birim, number]>([
    [1, 'cm', 0.1],
    [1, 'in', 0.039],
    [0.001, 'cm', 0.001],
    [0.001, 'in', 0.001],
    [0.5, 'mm', 0.5],
  ])('unitStep(%d, %s) = %d', (adim, unit, beklenen) => {
    expect(unitStep(adim, unit)).toBe(beklenen);
  });

  it.each<[number, number, Birim, { min: number; max: number }]>([
    [0.1, 2000, 'in', { min: 0.004, max: 78.74 }],
    [1, 2000, 'cm', { min: 0.1, max: 200 }],
    [0, 2000, 'mm', { min: 0, max: 2000 }],
  ])('unitRange(%d, %d, %s)', (min, max, unit, beklenen) => {
    expect(unitRange(min, max, unit)).toEqual(beklenen);
  });
});

describe('arrowKeyStep', () => {
  it('steps in millimetres, ten times with Shift, from a typed value, clamped', () => {
    expect(arrowKeyStep(10, null, 1, 1, false, 0, 2000, 'cm')).toBe(11);
    expect(arrowKeyStep(10, 1, 1, 1, true, 0, 2000, 'cm')).toBe(20);
    expect(arrowKeyStep(10, 1.5, 1, 1, false, 0, 2000, 'cm')).toBe(16);
    expect(arrowKeyStep(1999.5, null, 1, 1, false, 0, 2000, 'cm')).toBe(2000);
    expect(arrowKeyStep(0.5, undefined, 1, -1, false, 0, 2000, 'in')).toBe(0);
  });
});

describe('parseInUnit', () => {
  it.each<[string, Birim, number]>([
    ['1,5', 'cm', 15],
    ['  12,5  ', 'mm', 12.5],
    ['12.5', 'mm', 12.5],
    ['-3', 'mm', -3],
    ['.5', 'cm', 5],
    ['1', 'in', 25.4],
  ])('reads %j in %s as %d mm', (metin, unit, beklenen) => {
    expect(parseInUnit(metin, unit)).toBe(beklenen);
  });

  it.each(['1.234,5', '', '   ', '0x10', 'Infinity', '-Infinity', '1e3', '2E-1', 'abc', '1,2,3', '12 mm', 'NaN'])(
    'refuses %j',
    (metin) => {
      expect(parseInUnit(metin, 'mm')).toBeNaN();
    },
  );

  it('answers the exact stored value for an untouched field', () => {
    expect(parseInUnit(' 1,234 ', 'cm', '1,234', 12.3456)).toBe(12.3456);
    expect(parseInUnit('1,235', 'cm', '1,234', 12.3456)).toBe(12.35);
  });
});

describe('editTextInUnit', () => {
  it.each<[number, Birim, string]>([
    [12.5, 'mm', '12.5'],
    [12.34, 'cm', '1,234'],
    [210, 'cm', '21'],
    [10, 'in', '0,394'],
    [1e-7, 'mm', '0.0000001'],
  ])('editTextInUnit(%d, %s) = %s', (mm, unit, beklenen) => {
    expect(editTextInUnit(mm, unit)).toBe(beklenen);
  });

  it('reads its own text back', () => {
    for (const mm of [0.1, 12.5, 210.0004, 1e-7, 1999.9999]) {
      expect(parseInUnit(editTextInUnit(mm, 'mm'), 'mm')).toBe(mm);
    }
  });
});
