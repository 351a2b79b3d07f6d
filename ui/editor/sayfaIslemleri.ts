// The page list's operations as patches of the layout: moving entries and cards, deleting, blank
// pages and copies, quantities one by one or for every design, the list expanded by quantities
// and repeated for variable data. Each answers the patch for one undo step (or a refusal) and the
// selection after it; quantities, copy overrides and "page:" rotations follow their entries.

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { fixedFacePages, isPairedDuplex, movePagePair, pageQuantity, quantityOrderIndices } from '../imposition/miktar';
import { remapIndexedValues, remapPageRotations } from '../imposition/sayfaGeometrisi';
import { MAX_QUANTITY } from '../imposition/duzenAyarlari';

export const HEPSI_SIFIR_OLAMAZ = 'En az bir sayfa basılmalı; hepsinin adedi 0 olamaz.';

export interface SayfaIslemi {
  yama: Partial<DuzenAyarlari>;
  secili: number;
}

/** The list rebuilt from old indices (-1 a new blank); quantities may follow their own map (copies print once). */
function siraYamasi(c: DuzenAyarlari, indeksler: readonly number[], adetIndeksleri: readonly number[] = indeksler): Partial<DuzenAyarlari> {
  const yama: Partial<DuzenAyarlari> = {
    order: indeksler.map((i) => (i >= 0 ? c.order[i] : null)),
    quantities: remapIndexedValues(c.quantities, adetIndeksleri),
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

/** Deletes the entries (whole cards in card-pair mode); null when none or all would go (one entry always stays). */
export function sayfalariSil(c: DuzenAyarlari, silinecek: readonly number[]): SayfaIslemi | null {
  const n = c.order.length;
  const istenen = silinecek.filter((i) => Number.isInteger(i) && i >= 0 && i < n);
  const kume = new Set(isPairedDuplex(c) ? istenen.flatMap((i) => kartGirdileri(n, i)) : istenen);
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
  return { yama, secili: Math.max(0, Math.min(...istenen) - 1) };
}

/** Sets entry `i`'s quantity to `v`; a refusal carries the sentence to show. */
export function adetDegistir(c: DuzenAyarlari, i: number, v: number): { yama: Partial<DuzenAyarlari> } | { hata: string } | null {
  if (!Number.isFinite(v) || i < 0 || i >= c.order.length) return null;
  const adetler = { ...c.quantities };
  const kart = isPairedDuplex(c);
  if (v < 1) {
    const sabit = new Set(fixedFacePages(c));
    const adaylar = kart
      ? c.order.map((s, j) => ({ s, j })).filter(({ j }) => j % 2 === 0)
      : c.order.map((s, j) => ({ s, j })).filter(({ s }) => s === null || !sabit.has(s));
    if (adaylar.every(({ j }) => j === i || adetler[String(j)] === 0)) return { hata: HEPSI_SIFIR_OLAMAZ };
    adetler[String(i)] = 0;
  } else if (Math.floor(v) === 1) {
    delete adetler[String(i)];
  } else {
    adetler[String(i)] = Math.min(MAX_QUANTITY, Math.floor(v));
  }
  const yama: Partial<DuzenAyarlari> = { quantities: adetler };
  const tekTasarim = c.order.length === 1 || (kart && c.order.length <= 2);
  if (tekTasarim && c.mode === 'multi' && c.pattern === 'repeat' && v > 1) yama.pattern = 'unique';
  return { yama };
}

// ---------------------------------------------------------------------------------------------
// Card pairs: in two-sided work without a fixed face, entries 2k and 2k+1 are one card.

/** The entries of the card that holds entry `i`. */
export function kartGirdileri(n: number, i: number): number[] {
  const on = i - (i % 2);
  return on + 1 < n ? [on, on + 1] : [on];
}

/** The entries an operation works on: the marked ones (or the selected one), widened to whole cards in card-pair mode. */
export function calisilanGirdiler(c: DuzenAyarlari, isaretli: readonly number[], secili: number): number[] {
  const n = c.order.length;
  const temel = (isaretli.length ? isaretli : [secili]).filter((i) => Number.isInteger(i) && i >= 0 && i < n);
  if (!isPairedDuplex(c)) return [...new Set(temel)].sort((a, b) => a - b);
  return [...new Set(temel.flatMap((i) => kartGirdileri(n, i)))].sort((a, b) => a - b);
}

/** Moves card `a` to card position `b`; the selected entry follows to its new place. */
export function kartlariTasi(c: DuzenAyarlari, a: number, b: number, secili: number): SayfaIslemi | null {
  const indeksler = movePagePair(c.order.length, a, b);
  if (!indeksler) return null;
  const yeni = indeksler.indexOf(secili);
  return { yama: siraYamasi(c, indeksler), secili: yeni >= 0 ? yeni : Math.min(secili, indeksler.length - 1) };
}

// ---------------------------------------------------------------------------------------------
// Blank pages and copies

const sirali = (n: number) => Array.from({ length: n }, (_, i) => i);

/** Inserts a blank page (a blank card in card-pair mode) above or below entry `i`. */
export function bosSayfaEkle(c: DuzenAyarlari, i: number, ust: boolean, secili: number): SayfaIslemi | null {
  const n = c.order.length;
  if (!Number.isInteger(i) || i < 0 || i >= n) return null;
  const indeksler = sirali(n);
  if (!isPairedDuplex(c)) {
    indeksler.splice(ust ? i : i + 1, 0, -1);
    return { yama: siraYamasi(c, indeksler), secili: ust && secili >= i ? secili + 1 : secili };
  }
  const kart = kartGirdileri(n, i);
  if (ust) {
    indeksler.splice(kart[0], 0, -1, -1);
    return { yama: siraYamasi(c, indeksler), secili: secili >= kart[0] ? secili + 2 : secili };
  }
  // A card without a back gets its blank back first, so the new card starts on a front.
  const ekler = kart.length === 1 ? [-1, -1, -1] : [-1, -1];
  indeksler.splice(kart[kart.length - 1] + 1, 0, ...ekler);
  return { yama: siraYamasi(c, indeksler), secili };
}

export interface CogaltmaSonucu extends SayfaIslemi {
  bildirim: string;
  /** The copy is one entry: the inspector sizes the selected page on its own. */
  tekSayfa: boolean;
}

/** A copy of entry `i` (its whole card in card-pair mode) right after it; copies print once. */
export function sayfayiCogalt(c: DuzenAyarlari, i: number): CogaltmaSonucu | null {
  const n = c.order.length;
  if (!Number.isInteger(i) || i < 0 || i >= n) return null;
  if (!isPairedDuplex(c)) {
    if (c.order[i] === null) return null;
    const indeksler = sirali(n);
    indeksler.splice(i + 1, 0, i);
    const adetler = sirali(n);
    adetler.splice(i + 1, 0, -1);
    return {
      yama: siraYamasi(c, indeksler, adetler),
      secili: i + 1,
      tekSayfa: true,
      bildirim: `Sayfa ${i + 1} çoğaltıldı; kopya hemen altında (sayfa ${i + 2}). Ebadını sağdan ayrı ayarlayabilirsin.`,
    };
  }
  const kart = kartGirdileri(n, i);
  const kopya = kart.length === 2 ? kart : [kart[0], -1];
  const son = kart[kart.length - 1];
  const bas = [...sirali(son + 1), ...(kart.length === 1 ? [-1] : [])];
  const kuyruk = sirali(n).slice(son + 1);
  const indeksler = [...bas, ...kopya, ...kuyruk];
  const adetler = [...bas, ...kopya.map(() => -1), ...kuyruk];
  while (indeksler.length > 1 && indeksler[indeksler.length - 1] === -1) {
    indeksler.pop();
    adetler.pop();
  }
  return {
    yama: siraYamasi(c, indeksler, adetler),
    secili: bas.length,
    tekSayfa: false,
    bildirim: `Kart ${kart[0] / 2 + 1} (ön + arka) çoğaltıldı; kopya hemen altında.`,
  };
}

/** New source pages `ilk`..`son` appended to the list, after one blank when a card would lack its back. */
export function sayfalariSonaEkle(c: DuzenAyarlari, ilk: number, son: number): Partial<DuzenAyarlari> {
  const yeni: (number | null)[] = [];
  for (let s = ilk; s <= son; s++) yeni.push(s);
  const bosluk = isPairedDuplex(c) && c.order.length % 2 === 1 ? [null] : [];
  return { order: [...c.order, ...bosluk, ...yeni] };
}

// ---------------------------------------------------------------------------------------------
// One quantity for every design

/** The designs that carry a quantity: card fronts in card-pair mode, else every entry but a fixed face page. */
export function adetliSiralar(c: DuzenAyarlari): number[] {
  if (isPairedDuplex(c)) return sirali(c.order.length).filter((i) => i % 2 === 0);
  const sabit = new Set(fixedFacePages(c));
  return sirali(c.order.length).filter((i) => {
    const s = c.order[i];
    return s === null || !sabit.has(s);
  });
}

/** An entry's effective quantity: absent 1, 0 stays 0, else rounded down and capped. */
export function siraAdedi(c: DuzenAyarlari, i: number): number {
  return pageQuantity(c, i);
}

/** The quantity every design shares, or null when they differ. */
export function ortakAdet(c: DuzenAyarlari): number | null {
  const s = adetliSiralar(c);
  if (s.length === 0) return null;
  const ilk = siraAdedi(c, s[0]);
  return s.every((i) => siraAdedi(c, i) === ilk) ? ilk : null;
}

export function hepsineAdetGosterilsinMi(c: DuzenAyarlari): boolean {
  return !c.vdp?.enabled && c.mode !== 'booklet' && c.mode !== 'crossfold' && adetliSiralar(c).length >= 2;
}

/** Reads the "Hepsine" box: "." groups thousands, "," is the decimal sign; NaN when not a number. */
export function hepsineMetniOku(metin: string): number {
  const t = metin.trim().replace(/\./g, '').replace(',', '.');
  return t === '' ? NaN : Number(t);
}

/** One quantity for every design; null when it is not a number or changes nothing. */
export function hepsineAdetUygula(c: DuzenAyarlari, v: number): { yama: Partial<DuzenAyarlari> } | { hata: string } | null {
  if (!Number.isFinite(v)) return null;
  if (v < 1) return { hata: HEPSI_SIFIR_OLAMAZ };
  const adet = Math.min(MAX_QUANTITY, Math.floor(v));
  if (adet === ortakAdet(c)) return null;
  const quantities = { ...c.quantities };
  for (const i of adetliSiralar(c)) {
    if (adet === 1) delete quantities[String(i)];
    else quantities[String(i)] = adet;
  }
  return { yama: { quantities } };
}

// ---------------------------------------------------------------------------------------------
// Quantities into the list, and copies for variable data

export const LISTEYE_ACMA_SINIRI = 2000;

/** The list as it prints, when that differs from the list and stays within 2,000 entries. */
export function listeyeAcilacak(c: DuzenAyarlari): number[] | null {
  if (!c.quantities || Object.keys(c.quantities).length === 0) return null;
  const q = quantityOrderIndices(c);
  if (!q || q.length === 0 || q.length > LISTEYE_ACMA_SINIRI) return null;
  return q;
}

/** "Adedi listeye aç": every entry repeated as often as it prints; the quantities go. */
export function adediListeyeAc(c: DuzenAyarlari): { yama: Partial<DuzenAyarlari>; bildirim: string } | null {
  const q = listeyeAcilacak(c);
  if (!q) return null;
  const yama = siraYamasi(c, q, q.map(() => -1));
  return { yama, bildirim: `${q.length} sayfa listeye açıldı. Shift ile aralık seç.` };
}

export type AdetKadarCogaltma =
  | { tur: 'yok' }
  | { tur: 'ipucu'; kayit: number }
  | { tur: 'tek'; metin: string }
  | { tur: 'dugme'; adet: number; ipucu: string; kart: boolean };

/** What the pages panel offers for variable data with `adet` record copies over `satir` rows. */
export function adetKadarCogaltmaDurumu(c: DuzenAyarlari, secili: number, adet: number, satir: number): AdetKadarCogaltma {
  if (adet < 2) return satir > 1 ? { tur: 'ipucu', kayit: satir } : { tur: 'yok' };
  const n = c.order.length;
  const kart = isPairedDuplex(c);
  if (n === 1 || (kart && n <= 2)) {
    return { tur: 'tek', metin: `${kart ? 'Tek kart (ön + arka): listede bir kart' : 'Tek tasarım: listede bir sayfa'} görünür, montajda ${adet} kopya için kendiliğinden çoğaltılır.` };
  }
  if (tasarimSayisi(c, secili) >= adet) return { tur: 'yok' };
  return {
    tur: 'dugme',
    adet,
    kart,
    ipucu: kart ? `Seçili kart (ön + arka) işte ${adet} kez bulunsun; her kart ayrı kaydı alır` : `Seçili sayfa işte ${adet} kez bulunsun; her kopya ayrı kaydı alır`,
  };
}

function tasarimSayisi(c: DuzenAyarlari, secili: number): number {
  const n = c.order.length;
  if (!isPairedDuplex(c)) return c.order.filter((s) => s === c.order[secili]).length;
  const [on, arka] = kartGirdileri(n, secili).map((i) => c.order[i]);
  let say = 0;
  for (let k = 0; k < n; k += 2) if (c.order[k] === on && (k + 1 < n ? c.order[k + 1] : undefined) === arka) say++;
  return say;
}

/** "Adet kadar çoğalt": the selected design `adet` times in all; copies follow it, without quantity. */
export function adetKadarCogalt(c: DuzenAyarlari, secili: number, adet: number): { yama: Partial<DuzenAyarlari>; bildirim: string } | null {
  const n = c.order.length;
  if (secili < 0 || secili >= n) return null;
  const eksik = adet - tasarimSayisi(c, secili);
  if (eksik <= 0) return null;
  const kart = isPairedDuplex(c);
  const indeksler = sirali(n);
  const adetler = sirali(n);
  if (!kart) {
    const kopyalar = new Array<number>(eksik).fill(secili);
    indeksler.splice(secili + 1, 0, ...kopyalar);
    adetler.splice(secili + 1, 0, ...kopyalar.map(() => -1));
    return { yama: siraYamasi(c, indeksler, adetler), bildirim: `Seçili sayfa adede karşılık ${adet} kez çoğaltıldı.` };
  }
  const girdiler = kartGirdileri(n, secili);
  const parca = girdiler.length === 2 ? girdiler : [girdiler[0], -1];
  const ekler: number[] = [...(girdiler.length === 1 ? [-1] : [])];
  for (let k = 0; k < eksik; k++) ekler.push(...parca);
  const yer = girdiler[girdiler.length - 1] + 1;
  indeksler.splice(yer, 0, ...ekler);
  adetler.splice(yer, 0, ...ekler.map(() => -1));
  while (indeksler.length > 1 && indeksler[indeksler.length - 1] === -1) {
    indeksler.pop();
    adetler.pop();
  }
  return { yama: siraYamasi(c, indeksler, adetler), bildirim: `Seçili kart (ön + arka) adede karşılık ${adet} kez çoğaltıldı.` };
}
