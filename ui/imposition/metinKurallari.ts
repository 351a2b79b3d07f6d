// Small rules that stored settings share: what counts as a record and as a number when a stored
// value is read, how a stored number is read (a decimal comma is accepted, the value is rounded
// to hundredths and held to its range) and how a stored name is cleaned before it can reach a
// sheet, a ticket or a dialog.

import { roundTo } from './birimler';

/** A plain object (not null, not an array): a stored record whose fields can be read. */
export function nesneMi(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** A number that is neither NaN nor infinite. */
export function sonluMu(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

/**
 * The number rule of stored settings. A number is taken as it is; a text has its first comma
 * replaced by a point and is read as a numeric string (surrounding white space ignored, a blank
 * text reads as 0); anything else, or a result that is not finite, gives `varsayilan`. Otherwise
 * the value is rounded to two decimals and held to `min` … `max`.
 */
export function sayiKurali(deger: unknown, min: number, max: number, varsayilan: number): number {
  let sayi: number;
  if (typeof deger === 'number') sayi = deger;
  else if (typeof deger === 'string') sayi = Number(deger.replace(',', '.'));
  else return varsayilan;
  if (!Number.isFinite(sayi)) return varsayilan;
  return Math.min(max, Math.max(min, roundTo(sayi, 2)));
}

// Control characters and the bidirectional embedding, override and isolate controls: a name with
// them could reorder or hide what is printed next to it.
const DENETIM_KARAKTERLERI = /[\u0000-\u001f\u007f\u202a-\u202e\u2066-\u2069]/g;

/**
 * Cleans a stored text: a value that is not a string becomes ""; control and bidirectional
 * control characters become blanks; every run of white space becomes one blank; the text is
 * trimmed and then cut to `sinir` UTF-16 code units.
 */
export function metniTemizle(deger: unknown, sinir: number): string {
  if (typeof deger !== 'string') return '';
  return deger.replace(DENETIM_KARAKTERLERI, ' ').replace(/\s+/g, ' ').trim().slice(0, sinir);
}
