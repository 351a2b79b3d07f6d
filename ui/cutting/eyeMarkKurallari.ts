// The small rules of a placed registration ("eye") mark that the output and the panel share: the
// sheet list that limits a mark to some sheets, its layer, and whether it is vector or picture.
// Light on purpose: every export worker loads it.

import type { EyeMark } from '../imposition/duzenAyarlari';

/** The widest range one part of a sheet list may name. */
const EN_GENIS_ARALIK = 100_000;

/**
 * The sheet numbers of a list such as "1-3, 5;7": parts split at runs of commas, semicolons and
 * white space, each a number or a range "a-b" (blanks around the hyphen allowed). A malformed
 * part, a number below 1, a range that runs backwards or spans more than 100,000 is skipped.
 * Nothing (null) for a blank text or when no part is valid; a value that is no text counts as blank.
 */
export function tabakaListesiniCoz(metin: unknown): Set<number> | null {
  if (typeof metin !== 'string' || metin.trim() === '') return null;
  const sayilar = new Set<number>();
  // Blanks around a hyphen belong to the range, not between parts.
  const parcalar = metin.replace(/\s*-\s*/g, '-').split(/[,;\s]+/);
  for (const parca of parcalar) {
    const m = /^(\d+)(?:-(\d+))?$/.exec(parca);
    if (!m) continue;
    const a = Number(m[1]);
    const b = m[2] === undefined ? a : Number(m[2]);
    if (!Number.isSafeInteger(a) || !Number.isSafeInteger(b) || a < 1 || b < a || b - a > EN_GENIS_ARALIK) continue;
    for (let n = a; n <= b; n++) sayilar.add(n);
  }
  return sayilar.size > 0 ? sayilar : null;
}

/** "under" only for a mark placed under the design; every other mark prints over it. */
export function eyeMarkKatmani(mark: Pick<EyeMark, 'layer'>): 'under' | 'over' {
  return mark.layer === 'under' ? 'under' : 'over';
}

/** "pdf" for a vector mark, "png" for a picture. */
export function eyeMarkBicimi(mark: Pick<EyeMark, 'pdf'>): 'pdf' | 'png' {
  return mark.pdf ? 'pdf' : 'png';
}


/**
 * Whether a mark prints on a face: front-only marks stay off backs and back-only marks off fronts;
 * a mark with a sheet list prints only on those sheets (1-based).
 */
export function eyeMarkBuYuzdeMi(mark: Pick<EyeMark, 'faces'> & { sheets?: unknown }, tabakaNo: number, arka: boolean): boolean {
  if (mark.faces === 'front' && arka) return false;
  if (mark.faces === 'back' && !arka) return false;
  const liste = tabakaListesiniCoz(mark.sheets);
  return liste === null ? true : liste.has(tabakaNo);
}
