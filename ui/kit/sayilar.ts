// Number texts of every settings box: a comma as the decimal separator, no grouping, and the
// clamping and stepping rules the number boxes share; plus the byte-size text of the job list.

import { turkceSayi } from '../imposition/birimler';

const SAYI_DESENI = /^-?(?:\d+(?:\.\d*)?|\.\d+)$/;

/** The number a typed text stands for, or null. Only the first comma is a decimal point. */
export function sayiMetniniCoz(metin: string): number | null {
  const t = String(metin).trim().replace(',', '.');
  if (!SAYI_DESENI.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** The edit text of a number: at most 3 decimals, trailing zeros dropped, a decimal comma. */
export function sayiMetni(n: number): string {
  const yuvarlak = Math.round(n * 1000) / 1000;
  if (yuvarlak === 0) return '0';
  const [tam, kesir = ''] = Math.abs(yuvarlak).toFixed(3).split('.');
  const kisa = kesir.replace(/0+$/, '');
  return (yuvarlak < 0 ? '-' : '') + tam + (kisa ? ',' + kisa : '');
}

/** The parsed value when it lies in [min, max], else null. */
export function aralikliSayi(metin: string, min: number, max: number): number | null {
  const n = sayiMetniniCoz(metin);
  return n !== null && n >= min && n <= max ? n : null;
}

function sinirla(n: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, n));
}

/** The parsed value clamped to [min, max], or null. */
export function sinirliSayi(metin: string, min: number, max: number): number | null {
  const n = sayiMetniniCoz(metin);
  return n === null ? null : sinirla(n, min, max);
}

/**
 * The value to commit when a box is left: null when the text is unchanged (unless forced), does
 * not parse, or clamps to the current value.
 */
export function degisenSayi(metin: string, simdiki: number, min: number, max: number, zorla: boolean): number | null {
  if (!zorla && metin === sayiMetni(simdiki)) return null;
  const n = sinirliSayi(metin, min, max);
  if (n === null || n === simdiki) return null;
  return n;
}

/** One arrow-key step from the typed text (else the current value); Shift steps ten times. */
export function adimlaSayi(
  metin: string,
  simdiki: number,
  adim: number,
  yon: 1 | -1,
  shift: boolean,
  min: number,
  max: number,
): number {
  const taban = sayiMetniniCoz(metin) ?? simdiki;
  const sonraki = sinirla(taban + yon * adim * (shift ? 10 : 1), min, max);
  return Math.round(sonraki * 1000) / 1000;
}

const MB = 1024 * 1024;

/** "0 KB", "1 KB" … below a mebibyte, else megabytes with at most one decimal: "1,5 MB". */
export function boyutMetni(bayt: number): string {
  if (bayt < MB) {
    const kb = bayt <= 0 ? 0 : Math.max(1, Math.round(bayt / 1024));
    return `${kb} KB`;
  }
  return `${turkceSayi(bayt / MB, 1)} MB`;
}
