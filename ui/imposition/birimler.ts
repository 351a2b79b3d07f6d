// Lengths live in millimetres everywhere in the model. This module is the boundary to the screen:
// it converts to the display unit and back, writes numbers the Turkish way ("1.234,5") and reads
// what the user types. The unit is always an argument; nothing here reads the preferences.

export type Birim = 'mm' | 'cm' | 'in';

/** The units in the order the settings page lists them. */
export const UNITS: readonly Birim[] = ['mm', 'cm', 'in'];

export const UNIT_LABELS: Readonly<Record<Birim, string>> = { mm: 'mm', cm: 'cm', in: 'inç' };

export const UNIT_LONG_LABELS: Readonly<Record<Birim, string>> = {
  mm: 'Milimetre (mm)',
  cm: 'Santimetre (cm)',
  in: 'İnç',
};

/** Millimetres per unit. */
export const UNIT_FACTORS: Readonly<Record<Birim, number>> = { mm: 1, cm: 10, in: 25.4 };

/** Fraction digits shown for each unit. */
export const UNIT_DECIMALS: Readonly<Record<Birim, number>> = { mm: 1, cm: 2, in: 3 };

/** PDF points per millimetre. */
export const MM_BASINA_NOKTA = 72 / 25.4;

/** Formats a length given in millimetres (without the unit). */
export type MmBicimleyici = (mm: number) => string;

export function isUnit(value: unknown): value is Birim {
  return value === 'mm' || value === 'cm' || value === 'in';
}

/** round(x · 10^d) / 10^d, halves towards positive infinity. */
export function roundTo(x: number, decimals: number): number {
  const k = 10 ** decimals;
  return Math.round(x * k) / k;
}

/** Digits of a non-negative number without an exponent (JS switches to "1e-7" below 1e-6). */
function ustsuzRakamlar(n: number): string {
  const s = String(n);
  if (!/e/i.test(s)) return s;
  if (n >= 1) return BigInt(Math.round(n)).toString();
  return n.toFixed(20).replace(/0+$/, '').replace(/\.$/, '');
}

/**
 * The shortest text that reads back as the same number, with a decimal point and never an
 * exponent: the plain number writer used for millimetres in messages and edit boxes.
 */
export function duzSayiMetni(n: number): string {
  if (!Number.isFinite(n)) return String(n);
  if (n === 0) return '0';
  return (n < 0 ? '-' : '') + ustsuzRakamlar(Math.abs(n));
}

/**
 * Turkish number format: optional "-", the integer digits grouped by "." from 1.000 upward, and
 * when there is a fraction "," with at most `enCokHane` digits (rounded half away from zero,
 * trailing zeros dropped). A value that rounds to zero is written "0", never "-0".
 */
export function turkceSayi(n: number, enCokHane: number): string {
  if (!Number.isFinite(n)) return String(n);
  const k = 10 ** enCokHane;
  const mutlak = Math.round(Math.abs(n) * k) / k;
  if (mutlak === 0) return '0';
  const [tam, kesir = ''] = mutlak.toFixed(enCokHane).split('.');
  const gruplu = tam.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  const kesirKisa = kesir.replace(/0+$/, '');
  return (n < 0 ? '-' : '') + gruplu + (kesirKisa ? ',' + kesirKisa : '');
}

/** 3 for "mm" and "in"; for "cm" 2 when the length is a whole number of tenths of a millimetre. */
export function conversionDecimals(mm: number, unit: Birim): number {
  if (unit !== 'cm') return 3;
  return Math.round(mm * 100) % 10 === 0 ? 2 : 3;
}

export function mmToUnit(mm: number, unit: Birim): number {
  if (unit === 'mm') return mm;
  return roundTo(mm / UNIT_FACTORS[unit], conversionDecimals(mm, unit));
}

export function unitToMm(value: number, unit: Birim): number {
  if (unit === 'mm') return value;
  return roundTo(value * UNIT_FACTORS[unit], 4);
}

/** The arrow-key step of a length field, in the unit. */
export function unitStep(stepMm: number, unit: Birim): number {
  if (unit === 'mm') return stepMm;
  if (unit === 'cm') {
    const adim = roundTo(stepMm / 10, 3);
    return adim === 0 ? 0.001 : adim;
  }
  return Math.max(0.001, roundTo(stepMm / 25.4, 3));
}

/** A millimetre range in the unit, shrunk inward to whole thousandths of the unit. */
export function unitRange(minMm: number, maxMm: number, unit: Birim): { min: number; max: number } {
  if (unit === 'mm') return { min: minMm, max: maxMm };
  const f = UNIT_FACTORS[unit];
  return {
    min: Math.ceil(roundTo((minMm / f) * 1000, 6)) / 1000,
    max: Math.floor(roundTo((maxMm / f) * 1000, 6)) / 1000,
  };
}

/**
 * One arrow-key step of a length field shown in centimetres or inches. The step is taken in
 * millimetres so that repeated steps do not drift; a number typed but not yet committed is the
 * base of the step.
 */
export function arrowKeyStep(
  valueMm: number,
  typed: number | null | undefined,
  stepMm: number,
  direction: 1 | -1,
  shift: boolean,
  minMm: number,
  maxMm: number,
  unit: Birim,
): number {
  const taban =
    typed !== null && typed !== undefined && typed !== mmToUnit(valueMm, unit)
      ? unitToMm(typed, unit)
      : valueMm;
  const sonraki = taban + direction * stepMm * (shift ? 10 : 1);
  return roundTo(Math.min(maxMm, Math.max(minMm, sonraki)), 4);
}

export function formatMmDefault(mm: number): string {
  return turkceSayi(roundTo(mm, 1), 1);
}

/** A length in the unit, in Turkish number format, without the unit label. */
export function formatInUnit(
  mm: number,
  unit: Birim,
  mmFormatter: MmBicimleyici = formatMmDefault,
  extraDigits = false,
): string {
  if (unit === 'mm') return mmFormatter(mm);
  const hane = UNIT_DECIMALS[unit] + (extraDigits ? 2 : 0);
  let v = roundTo(mm / UNIT_FACTORS[unit], hane);
  if (Object.is(v, -0)) v = 0;
  return turkceSayi(v, hane);
}

export function formatWithUnit(
  mm: number,
  unit: Birim,
  mmFormatter?: MmBicimleyici,
  extraDigits = false,
): string {
  return formatInUnit(mm, unit, mmFormatter, extraDigits) + ' ' + UNIT_LABELS[unit];
}

export function formatSizeInUnit(
  widthMm: number,
  heightMm: number,
  unit: Birim,
  mmFormatter?: MmBicimleyici,
): string {
  return (
    formatInUnit(widthMm, unit, mmFormatter) +
    ' × ' +
    formatInUnit(heightMm, unit, mmFormatter) +
    ' ' +
    UNIT_LABELS[unit]
  );
}

// A plain decimal: optional sign, digits with at most one point. No exponent, no hexadecimal, no
// "Infinity", no group separators: what a user types into a length box and nothing else.
const ONDALIK = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;

/**
 * Reads a typed length in the unit and answers millimetres, or NaN. When the field still shows
 * the text it was given, the exact stored value is answered instead of the rounded one shown.
 */
export function parseInUnit(
  text: string,
  unit: Birim,
  shownText?: string,
  shownMm?: number,
): number {
  const metin = typeof text === 'string' ? text.trim() : '';
  if (
    shownText !== undefined &&
    shownMm !== undefined &&
    metin === String(shownText).trim()
  ) {
    return shownMm;
  }
  const t = metin.replace(',', '.');
  if (t === '' || !ONDALIK.test(t)) return Number.NaN;
  const sayi = Number(t);
  if (!Number.isFinite(sayi)) return Number.NaN;
  return unitToMm(sayi, unit);
}

/** The text of an edit box: millimetres with a decimal point, other units with a decimal comma. */
export function editTextInUnit(mm: number, unit: Birim): string {
  if (unit === 'mm') return duzSayiMetni(mm);
  return duzSayiMetni(mmToUnit(mm, unit)).replace('.', ',');
}
