// The one entry through which the rest of the program gets a job's sheet faces. Before the sheet
// builder runs, the page order is expanded by the requested quantities and by the variable-data
// records; afterwards every cell learns which slot of the job's own order it shows (`listIndex`)
// and which record it prints (`copy`). Every expansion stops at 100,000 entries.

import { layoutBlock } from './blok';
import {
  effectiveBackFlip,
  MAX_QUANTITY,
  type DegiskenVeriAyarlari,
  type DuzenAyarlari,
} from './duzenAyarlari';
import type { Kunye } from './isaretAyarlari';
import { repeatCount } from './karisikEbat';
import {
  hasMixedPageSizes,
  pageGeometryAt,
  remapIndexedValues,
  remapPageRotations,
} from './sayfaGeometrisi';
import { sourceSizedFaces } from './tabakaDizici';
import { TabakaHatasi, type TabakaGozu, type TabakaSecenekleri, type TabakaYuzu } from './tabakaTurleri';
import { aynaHucre } from './yuzYerlesimi';

export const ADETLER_SIFIR_MESAJI =
  'Bütün sayfaların adedi 0 olduğu için basılacak bir şey yok; en az bir sayfanın adedini artırın.';

/** Records of variable data to print: the copies rounded down, not below 0. */
export function vdpKayitSayisi(_tablo: unknown, copies: unknown): number {
  const c = typeof copies === 'number' ? Math.floor(copies) : NaN;
  return c > 0 ? c : 0;
}

function duzCiftMi(config: DuzenAyarlari): boolean {
  return config.mode === 'booklet' || config.mode === 'crossfold';
}

function sabitSayfaMi(v: unknown, order: readonly (number | null)[]): v is number {
  return Number.isInteger(v) && (v as number) >= 1 && order.includes(v as number);
}

/** Copies of one slot: exactly 0 leaves it out; otherwise rounded down into 1 … 100000. */
export function pageQuantity(config: Pick<DuzenAyarlari, 'quantities'>, i: number): number {
  const v = config.quantities?.[String(i)];
  if (v === 0) return 0;
  if (typeof v !== 'number' || Number.isNaN(v)) return 1;
  return Math.min(MAX_QUANTITY, Math.max(1, Math.floor(v)));
}

/** How many cells one design fills on a sheet (only the repeating patterns fill several). */
export function copiesPerDesign(config: DuzenAyarlari): (i: number) => number {
  const p = config.pattern;
  if (config.mode !== 'multi' || (p !== 'repeat' && p !== 'rows' && p !== 'columns') || config.vdp?.enabled) {
    return () => 1;
  }
  if (hasMixedPageSizes(config)) return (i) => repeatCount(config, i);
  const blok = layoutBlock(config, false);
  const adet = Math.max(1, p === 'repeat' ? blok.cols * blok.rows : p === 'rows' ? blok.cols : blok.rows);
  return () => adet;
}

/** Both sides read as cards of two slots (front, back). */
export function isPairedDuplex(config: DuzenAyarlari): boolean {
  return (
    config.duplex === true &&
    !duzCiftMi(config) &&
    !sabitSayfaMi(config.fixedFront, config.order) &&
    !sabitSayfaMi(config.fixedBack, config.order)
  );
}

/** The fixed front and back pages that occur in the order. */
export function fixedFacePages(config: DuzenAyarlari): number[] {
  if (!config.duplex || duzCiftMi(config) || config.mode === 'none') return [];
  const sonuc: number[] = [];
  for (const v of [config.fixedFront, config.fixedBack]) if (sabitSayfaMi(v, config.order)) sonuc.push(v);
  return sonuc;
}

function siraliMi(liste: readonly number[], n: number): boolean {
  if (liste.length !== n) return false;
  for (let i = 0; i < n; i++) if (liste[i] !== i) return false;
  return true;
}

/**
 * The order expanded by the quantities as a list of order indices (-1 a blank), or null when it
 * is the order itself. When every quantity is 0 the list is empty: nothing is to be printed.
 */
export function quantityOrderIndices(config: DuzenAyarlari): number[] | null {
  const q = config.quantities;
  if (!q || Object.keys(q).length === 0) return null;
  const n = config.order.length;
  if (n === 0) return null;
  const per = copiesPerDesign(config);
  const kez = (i: number) => Math.ceil(pageQuantity(config, i) / per(i));
  const liste: number[] = [];
  if (isPairedDuplex(config)) {
    for (let l = 0; l < n && liste.length < MAX_QUANTITY; l += 2) {
      const arka = l + 1 < n ? l + 1 : -1;
      const t = kez(l);
      for (let k = 0; k < t && liste.length < MAX_QUANTITY; k++) liste.push(l, arka);
    }
    if (liste.length === 0) return [];
    // A -1 that only paired an odd last slot does not count as a change.
    const son = liste[liste.length - 1] === -1 && n % 2 === 1 ? liste.slice(0, -1) : liste;
    return siraliMi(son, n) ? null : liste;
  }
  for (let s = 0; s < n && liste.length < MAX_QUANTITY; s++) {
    const t = kez(s);
    for (let k = 0; k < t && liste.length < MAX_QUANTITY; k++) liste.push(s);
  }
  if (liste.length === 0) return [];
  return siraliMi(liste, n) ? null : liste;
}

function indekstenSayfa(order: readonly (number | null)[], q: readonly number[]): (number | null)[] {
  const sonuc: (number | null)[] = new Array(q.length);
  for (let j = 0; j < q.length; j++) sonuc[j] = q[j] < 0 ? null : order[q[j]];
  return sonuc;
}

/** The order with every slot repeated by its print count, or the order itself without quantities. */
export function expandedOrder(config: DuzenAyarlari): (number | null)[] {
  const q = quantityOrderIndices(config);
  return q ? indekstenSayfa(config.order, q) : config.order;
}

/**
 * Moves one card (a front/back pair) of a duplex order. Answers the index list of the new order
 * (-1 = a blank partner for a lone card moved inward), or null for an invalid move.
 */
export function movePagePair(n: number, from: number, to: number): number[] | null {
  const kartlar: number[][] = [];
  for (let l = 0; l < n; l += 2) kartlar.push(l + 1 < n ? [l, l + 1] : [l]);
  const gecerli = (k: number) => Number.isInteger(k) && k >= 0 && k < kartlar.length;
  if (from === to || !gecerli(from) || !gecerli(to)) return null;
  const [kart] = kartlar.splice(from, 1);
  kartlar.splice(to, 0, kart);
  const sonuc: number[] = [];
  kartlar.forEach((k, j) => {
    sonuc.push(...k);
    if (k.length === 1 && j < kartlar.length - 1) sonuc.push(-1);
  });
  while (sonuc.length > 1 && sonuc[sonuc.length - 1] === -1) sonuc.pop();
  return sonuc;
}

/** Copies asked for and cells printed. */
export function quantityTotals(
  config: DuzenAyarlari,
  faces: readonly TabakaYuzu[],
): { istenen: number; basilan: number } {
  const sabit = fixedFacePages(config);
  let istenen = 0;
  if (isPairedDuplex(config)) {
    for (let i = 0; i < config.order.length; i += 2) istenen += pageQuantity(config, i);
  } else {
    config.order.forEach((p, i) => {
      if (p !== null && p !== undefined && !sabit.includes(p)) istenen += pageQuantity(config, i);
    });
  }
  const hepsi = !config.duplex || sabit.length > 0;
  let basilan = 0;
  for (const yuz of faces) {
    if (!hepsi && yuz.back) continue;
    for (const g of yuz.cells) if (g.page !== null && !sabit.includes(g.page)) basilan++;
  }
  return { istenen, basilan };
}

export interface VdpSirasi {
  order: (number | null)[];
  records: number;
}

/** The order grown to hold every variable-data record, or null without variable data. */
export function expandVdpOrder(config: DuzenAyarlari, least = 0): VdpSirasi | null {
  const vdp = config.vdp;
  if (!vdp || !vdp.enabled) return null;
  const records = Math.min(MAX_QUANTITY, Math.max(vdpKayitSayisi(vdp.data, vdp.copies), least));
  const order = config.order;
  const n = order.length;
  const cift = isPairedDuplex(config);
  if (n === 1 && records > 1) {
    return { order: new Array(cift ? 2 * records : records).fill(order[0]), records };
  }
  if (n === 2 && records > 1 && cift) {
    const yeni: (number | null)[] = new Array(2 * records);
    for (let k = 0; k < records; k++) {
      yeni[2 * k] = order[0];
      yeni[2 * k + 1] = order[1];
    }
    return { order: yeni, records };
  }
  const sabit = fixedFacePages(config);
  if (sabit.length > 0 && records > 1) {
    const akan = order.filter((p) => !(p !== null && sabit.includes(p)));
    if (akan.length === 1 && akan[0] !== null && akan[0] !== undefined) {
      const yeni = order.slice();
      for (let k = 1; k < records; k++) yeni.push(akan[0]);
      return { order: yeni, records };
    }
  }
  return { order, records };
}

/** Variable data on a booklet or cross fold repeats the whole job once per record. */
export function vdpRepeatsWholeJob(config: DuzenAyarlari): boolean {
  return config.vdp?.enabled === true && duzCiftMi(config);
}

/**
 * A copy of a cell that prints the given record. Written out field by field: a million copies of
 * a booklet run stay small and quick this way, where a spread copy is not.
 */
function gozKopyasi(g: TabakaGozu, copy: number | null): TabakaGozu {
  const k: TabakaGozu = {
    page: g.page,
    orderIndex: g.orderIndex,
    cell: g.cell,
    x: g.x,
    y: g.y,
    w: g.w,
    h: g.h,
    rotation: g.rotation,
    creep: g.creep,
  };
  if (g.crop !== undefined) k.crop = { l: g.crop.l, t: g.crop.t, r: g.crop.r, b: g.crop.b };
  if (g.bleed !== undefined) k.bleed = g.bleed;
  if (g.kaynakTasma !== undefined) k.kaynakTasma = g.kaynakTasma;
  if (g.fit !== undefined) k.fit = g.fit;
  if (g.medya !== undefined) k.medya = g.medya;
  if (g.layoutRow !== undefined) k.layoutRow = g.layoutRow;
  if (g.layoutCol !== undefined) k.layoutCol = g.layoutCol;
  k.copy = copy;
  return k;
}

/**
 * The sheet faces of a job: quantities and variable-data records expanded, the sheet builder
 * run, every cell told its `listIndex` and `copy`. Throws a `TabakaHatasi` with the sentence the
 * caller shows unchanged.
 */
export function buildSheetFaces(config: DuzenAyarlari, secenek?: TabakaSecenekleri): TabakaYuzu[] {
  const q = quantityOrderIndices(config);
  if (q && q.length === 0) throw new TabakaHatasi(ADETLER_SIFIR_MESAJI);
  const calisma: DuzenAyarlari = q
    ? {
        ...config,
        order: indekstenSayfa(config.order, q),
        copyOverrides: config.copyOverrides ? remapIndexedValues(config.copyOverrides, q) : config.copyOverrides,
        rotations: remapPageRotations(config.rotations, q),
      }
    : config;

  const cift = isPairedDuplex(calisma);
  const least = q ? (cift ? Math.ceil(calisma.order.length / 2) : calisma.order.length) : 0;
  const v = expandVdpOrder(calisma, least);
  const degisti = v !== null && v.order !== calisma.order;
  const sabit = v ? fixedFacePages(calisma) : [];

  let yuzler: TabakaYuzu[];
  // Length of the order the faces are built from: a cross fold's cell at or beyond it is a blank
  // position, not a slot.
  let kurulan = calisma.order.length;
  if (!v) {
    yuzler = sourceSizedFaces(calisma, secenek);
  } else if (vdpRepeatsWholeJob(calisma)) {
    const taban = sourceSizedFaces(calisma, secenek);
    let enBuyukTabaka = 0;
    let enBuyukForma = -1;
    for (const y of taban) {
      enBuyukTabaka = Math.max(enBuyukTabaka, y.sheet);
      if (y.signature !== undefined) enBuyukForma = Math.max(enBuyukForma, y.signature);
    }
    const isBasinaTabaka = enBuyukTabaka + 1;
    const isBasinaForma = enBuyukForma + 1;
    const kayit = Math.max(1, v.records);
    yuzler = [];
    for (let w = 0; w < kayit; w++) {
      for (const y of taban) {
        const yeni: TabakaYuzu = {
          sheet: y.sheet + w * isBasinaTabaka,
          back: y.back,
          width: y.width,
          height: y.height,
          cells: new Array(y.cells.length),
        };
        if (y.signature !== undefined) yeni.signature = y.signature + w * isBasinaForma;
        for (let c = 0; c < y.cells.length; c++) {
          const g = y.cells[c];
          yeni.cells[c] = gozKopyasi(g, g.page !== null ? w : null);
        }
        yuzler.push(yeni);
      }
    }
  } else {
    yuzler = sourceSizedFaces(degisti ? { ...calisma, order: v.order } : calisma, secenek);
    if (degisti) kurulan = v.order.length;
    const records = v.records;
    if (sabit.length > 0) {
      kayitlariSabitYuzleIsle(calisma, v, sabit, yuzler);
    } else {
      for (const y of yuzler) {
        for (const g of y.cells) {
          const p = cift ? Math.floor(g.orderIndex / 2) : g.orderIndex;
          g.copy = g.page !== null && g.orderIndex >= 0 && p < records ? p : null;
        }
      }
    }
  }

  if (q || degisti) listeSirasiEkle(yuzler, calisma, q, degisti ? v : null, sabit.length > 0, kurulan);
  return yuzler;
}

/**
 * With a fixed face every non-fixed position of the grown order takes the next record number; a
 * cell of the fixed page prints the record of the cell it backs, so a common back prints, behind
 * every front, that front's record.
 */
function kayitlariSabitYuzleIsle(
  calisma: DuzenAyarlari,
  v: VdpSirasi,
  sabit: readonly number[],
  yuzler: TabakaYuzu[],
): void {
  const numara = new Int32Array(v.order.length).fill(-1);
  let sayac = 0;
  for (let k = 0; k < v.order.length; k++) {
    const p = v.order[k];
    if (!(p !== null && sabit.includes(p))) numara[k] = sayac++;
  }
  const records = v.records;
  const kendiKaydi = (g: TabakaGozu): number | null => {
    if (g.page === null || g.orderIndex < 0 || g.orderIndex >= numara.length) return null;
    const no = numara[g.orderIndex];
    return no >= 0 && no < records ? no : null;
  };
  const sabitMi = (g: TabakaGozu) => g.page !== null && sabit.includes(g.page);
  // The grid the mirror runs over is the face's own: a single-up face has one cell whatever
  // columns and rows the record still holds from an earlier several-up layout.
  const blok = layoutBlock(calisma, false);
  const flip = effectiveBackFlip(calisma);
  const yuzBul = new Map<string, TabakaYuzu>();
  for (const y of yuzler) yuzBul.set(y.sheet + (y.back ? ':1' : ':0'), y);
  const hucreBul = (y: TabakaYuzu, c: number) => (y.cells[c]?.cell === c ? y.cells[c] : y.cells.find((g) => g.cell === c));
  for (const y of yuzler) {
    const diger = yuzBul.get(y.sheet + (y.back ? ':0' : ':1'));
    for (const g of y.cells) {
      if (!sabitMi(g)) {
        g.copy = kendiKaydi(g);
        continue;
      }
      const karsi = diger ? hucreBul(diger, aynaHucre(flip, g.cell, blok.cols, blok.rows)) : undefined;
      g.copy = karsi && !sabitMi(karsi) ? kendiKaydi(karsi) : null;
    }
  }
}

/**
 * `listIndex`: the slot of the job's own (quantity-expanded) order each cell shows; -1 for a filler
 * and for a cross fold's position beyond the order.
 */
function listeSirasiEkle(
  yuzler: TabakaYuzu[],
  calisma: DuzenAyarlari,
  q: readonly number[] | null,
  v: VdpSirasi | null,
  sabitVar: boolean,
  kurulan: number,
): void {
  const uzunluk = calisma.order.length;
  let ilkKonum: Map<number | null, number> | null = null;
  if (v && sabitVar) {
    ilkKonum = new Map();
    calisma.order.forEach((p, k) => {
      if (!ilkKonum!.has(p)) ilkKonum!.set(p, k);
    });
  }
  for (const y of yuzler) {
    for (const g of y.cells) {
      const oi = g.orderIndex;
      if (oi < 0 || oi >= kurulan) g.listIndex = -1;
      else if (v) {
        if (sabitVar) g.listIndex = oi < uzunluk ? oi : ilkKonum!.get(v.order[oi] ?? null) ?? -1;
        else g.listIndex = oi % uzunluk;
      } else g.listIndex = q && oi < q.length ? q[oi] : -1;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Variable-data counts

export function vdpCardTotals(config: DuzenAyarlari): { records: number; cards: number } | null {
  if (!config.vdp?.enabled) return null;
  const e = expandedOrder(config);
  const cift = isPairedDuplex(config);
  const least = e === config.order ? 0 : cift ? Math.ceil(e.length / 2) : e.length;
  const genis = { ...config, order: e };
  const i = expandVdpOrder(genis, least)!;
  if (vdpRepeatsWholeJob(config)) return { records: i.records, cards: Math.max(1, i.records) };
  if (cift) return { records: i.records, cards: Math.ceil(i.order.length / 2) };
  const sabit = fixedFacePages(genis);
  let cards = 0;
  for (const p of i.order) if (!(p !== null && sabit.includes(p))) cards++;
  return { records: i.records, cards };
}

export function vdpPrintCounts(config: DuzenAyarlari): { records: number; printed: number } | null {
  const t = vdpCardTotals(config);
  return t ? { records: t.records, printed: Math.min(t.records, t.cards) } : null;
}

export function vdpRowsAndCards(config: DuzenAyarlari): { satir: number; kart: number } | null {
  const t = vdpCardTotals(config);
  if (!t) return null;
  const satirlar = config.vdp.data?.rows;
  return { satir: Array.isArray(satirlar) ? satirlar.length : 0, kart: t.cards };
}

/**
 * The record of a one-card view of variable data: one page on a sheet of the art size, nothing
 * around it. With mixed sizes the card takes the size of the slot shown.
 */
export function vdpCardConfig(
  config: DuzenAyarlari,
  vdp: DegiskenVeriAyarlari,
  imagesRev: unknown,
  slug: Kunye,
  index = 0,
): DuzenAyarlari {
  let taban: DuzenAyarlari = config;
  if (hasMixedPageSizes(config)) {
    const g = pageGeometryAt(config, index);
    if (g) {
      taban = {
        ...config,
        w: g.width,
        h: g.height,
        artW: g.width,
        artH: g.height,
        crop: 'trim',
        scale: 'off',
        autoRotate: false,
        contentInset: 0,
      };
    }
  }
  return {
    ...taban,
    mode: 'none',
    pattern: 'unique',
    rotation: 0,
    rotations: {},
    sourceSize: false,
    sw: taban.artW || taban.w,
    sh: taban.artH || taban.h,
    margin: 0,
    position: 'center',
    offsetX: 0,
    offsetY: 0,
    duplex: false,
    gx: 0,
    gy: 0,
    bleed: 0,
    autoBleed: false,
    marks: false,
    pageNumbers: false,
    strip: false,
    eyeMarks: [],
    mirror: 'none',
    slug: { ...slug, enabled: false },
    vdp: { ...vdp, enabled: true, imagesRev },
  };
}
