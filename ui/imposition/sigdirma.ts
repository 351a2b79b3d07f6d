// The questions an operator asks of a layout: does the block fit inside the margins, how many cells
// of this size fit on this sheet, which orientation holds more, what switching to several-up on a
// sheet should set, and how finished sheets are cut into separate output files. Nothing here
// changes the record; the editor and the overflow check turn the answers into suggestions.

import { layoutBlock } from './blok';
import type { DuzenAyarlari } from './duzenAyarlari';
import { buildSheetFaces } from './miktar';
import { hasMixedPageSizes } from './sayfaGeometrisi';
import { TabakaHatasi, type TabakaSecenekleri, type TabakaYuzu } from './tabakaTurleri';

export const SAYFA_SIGMIYOR_MESAJI = 'Bu sayfa ölçüsü tabakaya sığmıyor.';

const EN_COK = 100;

function sinirla(v: number): number {
  if (!(v > 0)) return 0;
  return Math.min(EN_COK, v);
}

/** Whether the layout keeps inside the sheet's margins; only several-up layouts can fail. */
export function layoutFitsSheet(config: DuzenAyarlari, secenek?: TabakaSecenekleri): boolean {
  if (config.mode !== 'multi') return true;
  if (hasMixedPageSizes(config)) {
    let yuzler: TabakaYuzu[];
    try {
      yuzler = buildSheetFaces(config, secenek);
    } catch {
      return false;
    }
    const m = config.margin;
    return yuzler.every((y) =>
      y.cells.every(
        (g) =>
          g.x >= m - 0.001 &&
          g.y >= m - 0.001 &&
          g.x + g.w <= y.width - m + 0.001 &&
          g.y + g.h <= y.height - m + 0.001,
      ),
    );
  }
  const blok = layoutBlock(config, false);
  return (
    blok.width <= config.sw - 2 * config.margin + 1e-6 && blok.height <= config.sh - 2 * config.margin + 1e-6
  );
}

export interface Kapasite {
  rows: number;
  cols: number;
  cells: number;
}

/** How many cells fit inside the margins at that rotation, each axis 0 … 100. */
export function sheetCapacity(config: DuzenAyarlari, rotation: number): Kapasite {
  const donmus: DuzenAyarlari = { ...config, rotation };
  const karisik = hasMixedPageSizes(config);
  const blok = layoutBlock(donmus, karisik);
  const { w, h } = blok;
  const W = config.sw - 2 * config.margin;
  const H = config.sh - 2 * config.margin;
  const s = blok.saskin;
  if (!s) {
    const cols = sinirla(Math.floor((W + config.gx) / (w + config.gx)));
    const rows = sinirla(Math.floor((H + config.gy) / (h + config.gy)));
    return { rows, cols, cells: rows * cols };
  }
  const say = (bos: number, boy: number, adim: number, ek = 0) => {
    const kalan = bos - boy - ek;
    return kalan >= -1e-9 ? sinirla(Math.floor(kalan / adim + 1e-9) + 1) : 0;
  };
  const aday = (rows: number, cols: number): Kapasite => ({ rows, cols, cells: rows * cols });
  if (s.saskin === 'satir') {
    const tekSira = aday(say(H, h, s.py) >= 1 ? 1 : 0, say(W, w, s.px));
    const izgara = aday(say(H, h, s.py), say(W, w, s.px, s.kayma));
    return izgara.rows >= 2 && izgara.cells > tekSira.cells ? izgara : tekSira;
  }
  const tekSutun = aday(say(H, h, s.py), say(W, w, s.px) >= 1 ? 1 : 0);
  const izgara = aday(say(H, h, s.py, s.kayma), say(W, w, s.px));
  return izgara.cols >= 2 && izgara.cells > tekSutun.cells ? izgara : tekSutun;
}

/** The orientation (0 or 90) that holds more cells; a tie keeps 0. */
export function bestGridRotation(config: DuzenAyarlari): { rows: number; cols: number; rotation: number } {
  let enIyi = { rows: 1, cols: 1, rotation: config.rotation };
  let enIyiAdet = 0;
  for (const r of [0, 90]) {
    const k = sheetCapacity(config, r);
    if (k.cells > enIyiAdet) {
      enIyi = { rows: k.rows, cols: k.cols, rotation: r };
      enIyiAdet = k.cells;
    }
  }
  if (enIyiAdet === 0) throw new TabakaHatasi(SAYFA_SIGMIYOR_MESAJI);
  return enIyi;
}

export interface YonOnerisi {
  keep: { patch: Partial<DuzenAyarlari>; cells: number } | null;
  turn: { patch: Partial<DuzenAyarlari>; cells: number } | null;
  fits: boolean;
  ready: boolean;
}

/** Whether keeping or turning the cells fills the sheet better (several-up, one page size). */
export function orientationSuggestion(config: DuzenAyarlari, secenek?: TabakaSecenekleri): YonOnerisi | null {
  if (config.mode !== 'multi' || hasMixedPageSizes(config)) return null;
  const fits = layoutFitsSheet(config, secenek);
  const simdiki = config.rows * config.cols;
  const a = sheetCapacity(config, config.rotation);
  const t = (Math.round(config.rotation) + 90) % 180;
  const b = sheetCapacity(config, t);
  const keep = a.cells >= 1 ? { patch: { rows: a.rows, cols: a.cols }, cells: a.cells } : null;
  const esik = keep ? keep.cells : fits ? simdiki : 0;
  const turn = b.cells > esik ? { patch: { rows: b.rows, cols: b.cols, rotation: t }, cells: b.cells } : null;
  return { keep, turn, fits, ready: fits && a.rows === config.rows && a.cols === config.cols };
}

/** The patch that switches a job to several-up on the given sheet. */
export function multiLayoutForSheet(
  config: DuzenAyarlari,
  sheet: { w: number; h: number },
  secenek?: TabakaSecenekleri,
): Partial<DuzenAyarlari> {
  const temel: Partial<DuzenAyarlari> = { mode: 'multi', sw: sheet.w, sh: sheet.h };
  const kayit: DuzenAyarlari = { ...config, mode: 'multi', sw: sheet.w, sh: sheet.h };
  let yama: Partial<DuzenAyarlari>;
  if (hasMixedPageSizes(kayit)) {
    yama = { ...temel, pattern: 'unique', rotation: 0 };
  } else {
    let izgara: { rows: number; cols: number; rotation: number } | undefined;
    try {
      izgara = bestGridRotation(kayit);
    } catch {
      izgara = undefined;
    }
    yama = { ...temel, ...(izgara ?? {}), pattern: config.order.length > 1 ? 'unique' : 'repeat' };
  }
  try {
    buildSheetFaces({ ...config, ...yama } as DuzenAyarlari, secenek);
  } catch {
    return temel;
  }
  return yama;
}

/**
 * Cuts the output into parts of n sheets: groups of face indices, front and back of a sheet kept
 * together; null when n is not a whole count of at least 1 or there are no more sheets than n.
 */
export function splitSheetGroups(faces: readonly TabakaYuzu[], n: number): number[][] | null {
  const k = Math.floor(n);
  if (!Number.isFinite(k) || k < 1) return null;
  const sira = new Map<number, number>();
  for (const y of faces) if (!sira.has(y.sheet)) sira.set(y.sheet, sira.size);
  if (sira.size <= k) return null;
  const gruplar: number[][] = [];
  faces.forEach((y, i) => {
    const g = Math.floor(sira.get(y.sheet)! / k);
    (gruplar[g] ??= []).push(i);
  });
  return gruplar.filter((g) => g !== undefined);
}

/** Face indices per signature, ascending; one group of all faces when no face has a signature. */
export function signatureGroups(config: DuzenAyarlari, secenek?: TabakaSecenekleri): number[][] {
  const yuzler = buildSheetFaces(config, secenek);
  if (!yuzler.some((y) => y.signature !== undefined)) return [yuzler.map((_, i) => i)];
  const gruplar = new Map<number, number[]>();
  yuzler.forEach((y, i) => {
    const s = y.signature ?? 0;
    let g = gruplar.get(s);
    if (!g) gruplar.set(s, (g = []));
    g.push(i);
  });
  return [...gruplar.keys()].sort((a, b) => a - b).map((s) => gruplar.get(s)!);
}
