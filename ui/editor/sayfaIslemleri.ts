// The page list's operations as patches of the layout: moving an entry, deleting entries, and
// setting an entry's quantity. Each answers the patch for one undo step (or a refusal) and the
// selection after it; quantities, copy overrides and "page:" rotations follow their entries.

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { fixedFacePages } from '../imposition/miktar';
import { remapIndexedValues, remapPageRotations } from '../imposition/sayfaGeometrisi';
import { MAX_QUANTITY } from '../imposition/duzenAyarlari';

export const HEPSI_SIFIR_OLAMAZ = 'En az bir sayfa basılmalı; hepsinin adedi 0 olamaz.';

export interface SayfaIslemi {
  yama: Partial<DuzenAyarlari>;
  secili: number;
}

function siraYamasi(c: DuzenAyarlari, indeksler: number[]): Partial<DuzenAyarlari> {
  const yama: Partial<DuzenAyarlari> = {
    order: indeksler.map((i) => (i >= 0 ? c.order[i] : null)),
    quantities: remapIndexedValues(c.quantities, indeksler),
    rotations: remapPageRotations(c.rotations, indeksler),
  };
  if (c.copyOverrides) yama.copyOverrides = remapIndexedValues(c.copyOverrides, indeksler);
  return yama;
}

/** Moves entry `a` to position `b`; null when `b` lies outside the list or nothing moves. */
export function sayfayiTasi(c: DuzenAyarlari, a: number, b: number): SayfaIslemi | null {
  const n = c.order.length;
  if (!Number.isInteger(a) || !Number.isInteger(b) || a < 0 || a >= n || b < 0 || b >= n || a === b) return null;
  const indeksler = c.order.map((_, i) => i);
  const [tasinan] = indeksler.splice(a, 1);
  indeksler.splice(b, 0, tasinan);
  return { yama: siraYamasi(c, indeksler), secili: b };
}

const AYNI_OLCU = 0.05;

/** Deletes the entries; null when none or all would go (one entry always stays). */
export function sayfalariSil(c: DuzenAyarlari, silinecek: readonly number[]): SayfaIslemi | null {
  const n = c.order.length;
  const kume = new Set(silinecek.filter((i) => Number.isInteger(i) && i >= 0 && i < n));
  if (kume.size === 0 || kume.size >= n) return null;
  const indeksler = c.order.map((_, i) => i).filter((i) => !kume.has(i));
  const yama = siraYamasi(c, indeksler);
  const kalan = yama.order ?? [];
  if (c.fixedFront && !kalan.includes(c.fixedFront)) yama.fixedFront = 0;
  if (c.fixedBack && !kalan.includes(c.fixedBack)) yama.fixedBack = 0;
  if (c.frontPage > kalan.length) yama.frontPage = Math.max(1, kalan.length);

  // A trim size taken from pages that are gone follows the pages that stay when they share one size.
  const geo = c.pageGeometries;
  if (geo) {
    const olcu = (s: number | null) => (s === null ? null : geo[s - 1] ?? null);
    const isW = c.artW || c.w;
    const isH = c.artH || c.h;
    const ayni = (k: { width: number; height: number } | null, w: number, h: number) =>
      !!k && Math.abs(k.width - w) <= AYNI_OLCU && Math.abs(k.height - h) <= AYNI_OLCU;
    const gidenlerde = [...kume].some((i) => ayni(olcu(c.order[i]), isW, isH));
    const kalanOlculer = kalan.map(olcu).filter((k) => k !== null);
    const kalandaVar = kalanOlculer.some((k) => ayni(k, isW, isH));
    const ilk = kalanOlculer[0];
    if (gidenlerde && !kalandaVar && ilk && kalanOlculer.every((k) => ayni(k, ilk.width, ilk.height))) {
      Object.assign(yama, { w: ilk.width, h: ilk.height, artW: ilk.width, artH: ilk.height });
    }
  }
  return { yama, secili: Math.max(0, Math.min(...kume) - 1) };
}

/** Sets entry `i`'s quantity to `v`; a refusal carries the sentence to show. */
export function adetDegistir(c: DuzenAyarlari, i: number, v: number): { yama: Partial<DuzenAyarlari> } | { hata: string } | null {
  if (!Number.isFinite(v) || i < 0 || i >= c.order.length) return null;
  const adetler = { ...c.quantities };
  if (v < 1) {
    const sabit = new Set(fixedFacePages(c));
    const adaylar = c.order.map((s, j) => ({ s, j })).filter(({ s }) => s === null || !sabit.has(s));
    if (adaylar.every(({ j }) => j === i || adetler[String(j)] === 0)) return { hata: HEPSI_SIFIR_OLAMAZ };
    adetler[String(i)] = 0;
  } else if (Math.floor(v) === 1) {
    delete adetler[String(i)];
  } else {
    adetler[String(i)] = Math.min(MAX_QUANTITY, Math.floor(v));
  }
  const yama: Partial<DuzenAyarlari> = { quantities: adetler };
  if (c.order.length === 1 && c.mode === 'multi' && c.pattern === 'repeat' && v > 1) yama.pattern = 'unique';
  return { yama };
}
