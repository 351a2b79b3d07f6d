// Crop marks ("Kesim işaretleri"): short hairlines outside the trim of the placed pages, so the
// sheet can be cut. A face and the layout record become a list of lines in millimetres; the output
// assembly strokes them 0.25 pt wide in K 100, and the strip, the feed arrow, the overflow check
// and the editor's snapping read the same lines. Nothing is drawn here.

import type { DuzenAyarlari } from './duzenAyarlari';
import {
  benzersizKonumlar,
  BolgeDizini,
  cizgilerTabakaDisinda,
  tekrarlananCizgileriAt,
  type Bolge,
  type IsaretCizgisi,
  type IsaretGozu,
  type IsaretYuzu,
} from './isaretTurleri';
import { activeStagger } from './saskin';

export const KESIM_ISARETLERI_DISARIDA =
  'Kesim işaretleri tabakanın dışında kalıyor. İşaret uzaklığını/boyunu azalt veya kenarlarda daha fazla alan bırak.';

/** What the crop marks read of the layout record. */
export type KesimIsaretiAyari = Pick<
  DuzenAyarlari,
  | 'marks'
  | 'markLength'
  | 'markOffset'
  | 'innerMarks'
  | 'bleed'
  | 'w'
  | 'h'
  | 'rotation'
  | 'mode'
  | 'saskin'
  | 'order'
  | 'pageGeometries'
  | 'copyOverrides'
  | 'ownSizes'
>;

// ---------------------------------------------------------------------------------------------
// Staggered grids drop the outer marks. Whether a grid is staggered depends on the page sizes,
// which takes a walk over the whole order; a job of many thousand sheets asks once per face, so
// the answer is kept per record (and recomputed when any field it depends on is replaced).

type SaskinGirdisi = Pick<KesimIsaretiAyari, 'mode' | 'saskin' | 'order' | 'pageGeometries' | 'copyOverrides' | 'ownSizes'>;

interface SaskinKaydi {
  girdi: SaskinGirdisi;
  sonuc: boolean;
}

const saskinBellegi = new WeakMap<object, SaskinKaydi>();

function ayniGirdi(a: SaskinGirdisi, b: SaskinGirdisi): boolean {
  return (
    a.mode === b.mode &&
    a.saskin === b.saskin &&
    a.order === b.order &&
    a.pageGeometries === b.pageGeometries &&
    a.copyOverrides === b.copyOverrides &&
    a.ownSizes === b.ownSizes
  );
}

/** Whether the layout is a staggered grid: several-up, `saskin` set and pages of one size. */
export function saskinDizilimMi(config: SaskinGirdisi): boolean {
  const kayit = saskinBellegi.get(config);
  if (kayit && ayniGirdi(kayit.girdi, config)) return kayit.sonuc;
  const girdi: SaskinGirdisi = {
    mode: config.mode,
    saskin: config.saskin,
    order: config.order,
    pageGeometries: config.pageGeometries,
    copyOverrides: config.copyOverrides,
    ownSizes: config.ownSizes,
  };
  const sonuc = activeStagger(config) !== undefined;
  saskinBellegi.set(config, { girdi, sonuc });
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// Trim boxes

/** The trim size as laid: `w` × `h`, swapped when the layout is turned a quarter. */
export function yerlesikKesimOlcusu(config: Pick<DuzenAyarlari, 'w' | 'h' | 'rotation'>): { tw: number; th: number } {
  return config.rotation % 180 !== 0 ? { tw: config.h, th: config.w } : { tw: config.w, th: config.h };
}

function bleedVar(c: IsaretGozu): boolean {
  return typeof c.bleed === 'number';
}

/**
 * One trim box per placed cell, in cell order: a copy of the cell whose `x`, `y`, `w`, `h` are
 * the trimmed page. A cell with its own bleed is its own trim; any other is the laid trim size
 * centred in the cell. Booklet creep is taken back out, so the marks sit on the trim before creep.
 */
export function trimBoxes<C extends IsaretGozu>(face: { readonly cells: readonly C[] }, config: Pick<DuzenAyarlari, 'w' | 'h' | 'rotation'>): C[] {
  const { tw, th } = yerlesikKesimOlcusu(config);
  const sonuc: C[] = [];
  for (const c of face.cells) {
    if (c.page === null) continue;
    const creep = c.creep ?? 0;
    if (bleedVar(c)) sonuc.push({ ...c, x: c.x - creep });
    else sonuc.push({ ...c, x: c.x + (c.w - tw) / 2 - creep, y: c.y + (c.h - th) / 2, w: tw, h: th });
  }
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// Crop marks

const AYNI = 0.001;
const KENAR = 0.01;

/**
 * The crop-mark lines of one face. Fails with `KESIM_ISARETLERI_DISARIDA` when a line reaches
 * more than 0.01 mm beyond the sheet, unless `allowOutside`; staggered layouts drop such lines
 * instead. Empty when the marks are off or no cell is placed.
 */
export function cropMarks(face: IsaretYuzu, config: KesimIsaretiAyari, allowOutside = false): IsaretCizgisi[] {
  if (!config.marks) return [];
  const B = trimBoxes(face, config);
  if (B.length === 0) return [];

  let sol = Infinity;
  let sag = -Infinity;
  let ust = Infinity;
  let alt = -Infinity;
  for (const b of B) {
    if (b.x < sol) sol = b.x;
    if (b.x + b.w > sag) sag = b.x + b.w;
    if (b.y < ust) ust = b.y;
    if (b.y + b.h > alt) alt = b.y + b.h;
  }

  const hucreBasina = face.cells.some((c) => c.page !== null && bleedVar(c));
  const saskin = saskinDizilimMi(config);

  // The gap of the outer marks: an art box larger than the trim pushes them out of the slot.
  const { tw, th } = yerlesikKesimOlcusu(config);
  let gx = Math.max(config.markOffset, config.bleed, 0);
  let gy = gx;
  for (const c of face.cells) {
    if (c.page === null) continue;
    gx = Math.max(gx, (c.w - tw) / 2);
    gy = Math.max(gy, (c.h - th) / 2);
  }

  const L = config.markLength;
  const cizgiler: IsaretCizgisi[] = [];

  if (!hucreBasina && !saskin) {
    const xs = benzersizKonumlar(B.flatMap((b) => [b.x, b.x + b.w]));
    for (const X of xs) {
      cizgiler.push({ x1: X, y1: ust - gy - L, x2: X, y2: ust - gy });
      cizgiler.push({ x1: X, y1: alt + gy, x2: X, y2: alt + gy + L });
    }
    const ys = benzersizKonumlar(B.flatMap((b) => [b.y, b.y + b.h]));
    for (const Y of ys) {
      cizgiler.push({ x1: sol - gx - L, y1: Y, x2: sol - gx, y2: Y });
      cizgiler.push({ x1: sag + gx, y1: Y, x2: sag + gx + L, y2: Y });
    }
  }

  if (config.innerMarks !== false || hucreBasina || saskin) {
    const n = B.length;
    // Keep-out regions: each box grown by its own gaps.
    const bolgeler: Bolge[] = new Array(n);
    const dxs = new Float64Array(n);
    const dys = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      const b = B[i];
      const ozel = hucreBasina ? Math.max(config.markOffset, b.bleed ?? 0) : undefined;
      dxs[i] = ozel ?? gx;
      dys[i] = ozel ?? gy;
      bolgeler[i] = { sol: b.x - dxs[i], sag: b.x + b.w + dxs[i], ust: b.y - dys[i], alt: b.y + b.h + dys[i] };
    }
    const dizin = new BolgeDizini(bolgeler);
    const W = face.width;
    const H = face.height;
    let kendi = -1;
    let minX = 0;
    let maxX = 0;
    let minY = 0;
    let maxY = 0;
    const girer = (j: number) => {
      if (j === kendi) return false;
      const r = bolgeler[j];
      return maxX > r.sol + AYNI && minX < r.sag - AYNI && maxY > r.ust + AYNI && minY < r.alt - AYNI;
    };
    const ekle = (x1: number, y1: number, x2: number, y2: number) => {
      minX = Math.min(x1, x2);
      maxX = Math.max(x1, x2);
      minY = Math.min(y1, y2);
      maxY = Math.max(y1, y2);
      if (dizin.adaylar(minX, minY, maxX, maxY, girer)) return;
      if (saskin && (minX < 0 || maxX > W || minY < 0 || maxY > H)) return;
      cizgiler.push({ x1, y1, x2, y2 });
    };

    for (let i = 0; i < n; i++) {
      const b = B[i];
      const dx = dxs[i];
      const dy = dys[i];
      kendi = i;
      for (const X of [b.x, b.x + b.w]) {
        ekle(X, b.y - dy - L, X, b.y - dy);
        ekle(X, b.y + b.h + dy, X, b.y + b.h + dy + L);
      }
      for (const Y of [b.y, b.y + b.h]) {
        ekle(b.x - dx - L, Y, b.x - dx, Y);
        ekle(b.x + b.w + dx, Y, b.x + b.w + dx + L, Y);
      }
    }
  }

  let sonuc = tekrarlananCizgileriAt(cizgiler);

  if (config.mode === 'booklet' || config.mode === 'crossfold') {
    sonuc = sonuc.filter((c) => {
      if (Math.abs(c.x1 - c.x2) < AYNI) return !(c.x1 > sol + KENAR && c.x1 < sag - KENAR);
      if (Math.abs(c.y1 - c.y2) < AYNI) return !(c.y1 > ust + KENAR && c.y1 < alt - KENAR);
      return true;
    });
  }

  if (!allowOutside && cizgilerTabakaDisinda(sonuc, face)) throw new Error(KESIM_ISARETLERI_DISARIDA);
  return sonuc;
}
