// The overflow check: a valid layout can still leave its sheet (the block is larger than the free
// area, a shift pushes the work past the margin, or the crop marks around a fitting block run off
// the paper). The check reads the built faces and the crop marks, names the kind of overflow and
// the amount missing, words it, and offers one-click fixes: small patches of the layout, each
// offered only when the patched layout is built and fits completely. It changes nothing itself.
//
// A job of many thousand sheets repeats the same few face geometries; every distinct geometry is
// measured once.

import { formatInUnit, formatWithUnit, UNIT_LABELS, type Birim } from './birimler';
import type { DuzenAyarlari } from './duzenAyarlari';
import { cizgiKapsami, type IsaretYuzu } from './isaretTurleri';
import { cropMarks, yerlesikKesimOlcusu } from './kesimIsaretleri';
import { hasMixedPageSizes } from './sayfaGeometrisi';
import { bestGridRotation, buildSheetFaces, tasmaOtomatikMi } from './tabaka';
import { birimTercihi } from './tercihler';

export type TasmaTuru = 'back' | 'artwork' | 'offset' | 'marks';

/** An overflow: its kind and the millimetres missing across and along the sheet (≥ 0). */
export interface TasmaDurumu {
  kind: TasmaTuru;
  shortX: number;
  shortY: number;
}

/** One fix: the button's text, the line under it, the fields it sets, and whether it lays fewer cells. */
export interface DuzeltmeOnerisi {
  label: string;
  detail: string;
  patch: Partial<DuzenAyarlari>;
  reducesCount: boolean;
}

const PAY = 0.01;

// ---------------------------------------------------------------------------------------------
// The check over built faces

interface YuzOlcumu {
  blokEn: number;
  blokBoy: number;
  blokAcigiX: number;
  blokAcigiY: number;
  tasmaX: number;
  tasmaY: number;
  /** Marks beyond the sheet: the amounts, or undefined when the marks stay on it. */
  isaret?: { x: number; y: number };
}

// Everything the measurement of a face depends on: its size, side, and each cell's rectangle,
// bleed, creep and whether it holds a page. Page numbers and records do not change the geometry.
function geometriAnahtari(face: IsaretYuzu): string {
  let k = (face.back ? 'A' : 'O') + face.width + 'x' + face.height;
  for (const c of face.cells) {
    k += '|' + (c.page === null ? '-' : '+') + c.x + ',' + c.y + ',' + c.w + ',' + c.h + ',' + (c.bleed ?? '') + ',' + (c.creep ?? 0);
  }
  return k;
}

function ayniGeometri(a: IsaretYuzu, b: IsaretYuzu): boolean {
  if (!!a.back !== !!b.back || a.width !== b.width || a.height !== b.height || a.cells.length !== b.cells.length) return false;
  for (let i = 0; i < a.cells.length; i++) {
    const p = a.cells[i];
    const q = b.cells[i];
    if (
      (p.page === null) !== (q.page === null) ||
      p.x !== q.x ||
      p.y !== q.y ||
      p.w !== q.w ||
      p.h !== q.h ||
      p.bleed !== q.bleed ||
      (p.creep ?? 0) !== (q.creep ?? 0)
    ) {
      return false;
    }
  }
  return true;
}

/**
 * Tells whether a face repeats the geometry of one seen before. Consecutive faces of a long job
 * mostly repeat the last few, which are compared number by number; only a face that matches none
 * of those is looked up by its written-out key.
 */
class GeometriDefteri {
  private readonly son: IsaretYuzu[] = [];
  private readonly anahtarlar = new Set<string>();

  /** True for a geometry seen before; otherwise records it and answers false. */
  gorulduMu(face: IsaretYuzu): boolean {
    for (let i = 0; i < this.son.length; i++) {
      if (ayniGeometri(this.son[i], face)) return true;
    }
    const anahtar = geometriAnahtari(face);
    const gorulmus = this.anahtarlar.has(anahtar);
    this.anahtarlar.add(anahtar);
    this.son.unshift(face);
    if (this.son.length > 4) this.son.pop();
    return gorulmus;
  }
}

function yuzuOlc(face: IsaretYuzu, config: DuzenAyarlari, karisik: boolean): YuzOlcumu | undefined {
  if (!face.cells.some((c) => c.page !== null)) return undefined;
  const m = config.margin;
  const W = face.width;
  const H = face.height;
  let x0 = Infinity;
  let x1 = -Infinity;
  let y0 = Infinity;
  let y1 = -Infinity;
  let tasmaX = -Infinity;
  let tasmaY = -Infinity;
  for (const c of face.cells) {
    x0 = Math.min(x0, c.x);
    x1 = Math.max(x1, c.x + c.w);
    y0 = Math.min(y0, c.y);
    y1 = Math.max(y1, c.y + c.h);
    if (c.page === null) continue;
    tasmaX = Math.max(tasmaX, m - c.x, c.x + c.w - (W - m));
    tasmaY = Math.max(tasmaY, m - c.y, c.y + c.h - (H - m));
  }
  const olcum: YuzOlcumu = {
    blokEn: x1 - x0,
    blokBoy: y1 - y0,
    blokAcigiX: x1 - x0 - (W - 2 * m),
    blokAcigiY: y1 - y0 - (H - 2 * m),
    tasmaX,
    tasmaY,
  };
  if (!config.marks) return olcum;
  const k = cizgiKapsami(cropMarks(face, config, true));
  if (!k) return olcum;
  const disX = Math.max(0, -k.minX, k.maxX - W);
  const disY = Math.max(0, -k.minY, k.maxY - H);
  if (!(disX > PAY || disY > PAY)) return olcum;
  if (karisik) {
    olcum.isaret = { x: disX, y: disY };
    return olcum;
  }
  const { tw, th } = yerlesikKesimOlcusu(config);
  let fazlaX = 0;
  let fazlaY = 0;
  for (const c of face.cells) {
    fazlaX = Math.max(fazlaX, (c.w - tw) / 2);
    fazlaY = Math.max(fazlaY, (c.h - th) / 2);
  }
  const uzanimX = Math.max(config.markOffset, config.bleed, fazlaX) + config.markLength - fazlaX;
  const uzanimY = Math.max(config.markOffset, config.bleed, fazlaY) + config.markLength - fazlaY;
  olcum.isaret = {
    x: disX > PAY ? Math.max(olcum.blokEn + 2 * uzanimX - W, disX) : 0,
    y: disY > PAY ? Math.max(olcum.blokBoy + 2 * uzanimY - H, disY) : 0,
  };
  return olcum;
}

/**
 * The overflow of a layout whose faces are already built (the editor has them at hand). The faces
 * must be those of `config`; `sheetOverflow` builds them itself.
 */
export function tasmaDurumuYuzlerden(config: DuzenAyarlari, faces: readonly IsaretYuzu[]): TasmaDurumu | null {
  if (config.mode === 'none') return null;
  const karisik = config.marks ? hasMixedPageSizes(config) : false;
  const defter = new GeometriDefteri();

  let acikX = -Infinity;
  let acikY = -Infinity;
  let tasmaX = -Infinity;
  let tasmaY = -Infinity;
  let onTasma = -Infinity;
  let isaretVar = false;
  let isaretX = 0;
  let isaretY = 0;

  for (const face of faces) {
    if (defter.gorulduMu(face)) continue;
    const o = yuzuOlc(face, config, karisik);
    if (!o) continue;
    acikX = Math.max(acikX, o.blokAcigiX);
    acikY = Math.max(acikY, o.blokAcigiY);
    tasmaX = Math.max(tasmaX, o.tasmaX);
    tasmaY = Math.max(tasmaY, o.tasmaY);
    if (!face.back) onTasma = Math.max(onTasma, o.tasmaX, o.tasmaY);
    if (o.isaret) {
      isaretVar = true;
      isaretX = Math.max(isaretX, o.isaret.x);
      isaretY = Math.max(isaretY, o.isaret.y);
    }
  }

  const sifir = (v: number) => Math.max(0, v);
  if (tasmaX > PAY || tasmaY > PAY) {
    if (!(onTasma > PAY) && (config.backOffsetX !== 0 || config.backOffsetY !== 0)) {
      return { kind: 'back', shortX: sifir(tasmaX), shortY: sifir(tasmaY) };
    }
    if (acikX > PAY || acikY > PAY) return { kind: 'artwork', shortX: sifir(acikX), shortY: sifir(acikY) };
    if (config.offsetX !== 0 || config.offsetY !== 0) return { kind: 'offset', shortX: 0, shortY: 0 };
    return { kind: 'artwork', shortX: sifir(tasmaX), shortY: sifir(tasmaY) };
  }
  if (isaretVar) return { kind: 'marks', shortX: sifir(isaretX), shortY: sifir(isaretY) };
  return null;
}

interface Sonuc {
  kuruldu: boolean;
  tasma: TasmaDurumu | null;
}

function denetle(config: DuzenAyarlari): Sonuc {
  if (config.mode === 'none') return { kuruldu: true, tasma: null };
  let faces: IsaretYuzu[];
  try {
    faces = buildSheetFaces(config);
  } catch {
    return { kuruldu: false, tasma: null };
  }
  return { kuruldu: true, tasma: tasmaDurumuYuzlerden(config, faces) };
}

/**
 * Whether the layout leaves its sheet, and how. Null for mode "none", when the faces cannot be
 * built (the validation reports that) and when everything fits.
 */
export function sheetOverflow(config: DuzenAyarlari): TasmaDurumu | null {
  return denetle(config).tasma;
}

// ---------------------------------------------------------------------------------------------
// Wording

function uzunluk(mm: number, birim: Birim): string {
  return formatWithUnit(mm, birim);
}

// The sheet is written with one decimal and a decimal point, as the sheet fields show it.
function tabakaOlcusu(sw: number, sh: number, birim: Birim): string {
  const bir = (v: number) => v.toFixed(1);
  return formatInUnit(sw, birim, bir) + ' × ' + formatInUnit(sh, birim, bir) + ' ' + UNIT_LABELS[birim];
}

function miktarMetni(t: TasmaDurumu, birim: Birim): string {
  const parcalar: string[] = [];
  if (t.shortX > PAY) parcalar.push('enine ' + uzunluk(t.shortX, birim));
  if (t.shortY > PAY) parcalar.push('boyuna ' + uzunluk(t.shortY, birim));
  return parcalar.join(' ve ');
}

/** The one sentence the editor shows for an overflow, lengths in the display unit. */
export function sheetOverflowMessage(
  config: Pick<DuzenAyarlari, 'sw' | 'sh'>,
  overflow: TasmaDurumu,
  birim: Birim = birimTercihi(),
): string {
  switch (overflow.kind) {
    case 'offset':
      return 'Konum kaydırması işi tabaka dışına itiyor.';
    case 'back':
      return 'Ön yüz sığıyor, arka yüz taşıyor: arka yüz kaydırması işi ' + miktarMetni(overflow, birim) + ' tabaka dışına itiyor.';
    case 'artwork':
      return 'Yerleşim ' + tabakaOlcusu(config.sw, config.sh, birim) + ' tabakaya sığmıyor: ' + miktarMetni(overflow, birim) + ' eksik.';
    case 'marks':
      return (
        'İş sığıyor; kesim işaretleri ' +
        tabakaOlcusu(config.sw, config.sh, birim) +
        ' tabakaya tam sığmıyor: ' +
        miktarMetni(overflow, birim) +
        ' taşıyor, taşan kısım kenardan kırpılır.'
      );
  }
}

// ---------------------------------------------------------------------------------------------
// Fixes

/** A new length cut down to 0.1 mm, never below 0. */
function kisalt(v: number): number {
  return Math.max(0, Math.floor(v * 10 + 1e-6) / 10);
}

/**
 * The one-click fixes of an overflowing layout, in the order they are tried; empty when nothing
 * overflows and for a job whose pages differ in size. A fix is offered only when the layout with
 * its patch is built and fits completely, and only once for the same patch.
 */
export function overflowFixes(config: DuzenAyarlari, birim: Birim = birimTercihi()): DuzeltmeOnerisi[] {
  if (hasMixedPageSizes(config)) return [];
  const tasma = sheetOverflow(config);
  if (!tasma) return [];

  const sonuc: DuzeltmeOnerisi[] = [];
  const gorulen = new Set<string>();
  const L = (mm: number) => uzunluk(mm, birim);

  const sigarMi = (patch: Partial<DuzenAyarlari>): Sonuc => denetle({ ...config, ...patch });
  const ekle = (oneri: DuzeltmeOnerisi) => {
    const anahtar = JSON.stringify(oneri.patch);
    if (gorulen.has(anahtar)) return;
    gorulen.add(anahtar);
    sonuc.push(oneri);
  };
  const dene = (oneri: DuzeltmeOnerisi) => {
    const s = sigarMi(oneri.patch);
    if (s.kuruldu && s.tasma === null) ekle(oneri);
  };

  // The step search along one axis: when a candidate still lacks room on the same axis, the rest
  // is added to the amount and the candidate is made again, at most four times.
  // A candidate equal to the one just tried (a value already cut down to its floor) would give
  // the same answer again, so the search ends there.
  const adimla = (eksen: 'x' | 'y', miktar: number, aday: (miktar: number) => DuzeltmeOnerisi | undefined) => {
    let onceki = '';
    for (let i = 0; i < 4; i++) {
      const oneri = aday(miktar);
      if (!oneri) return;
      const anahtar = JSON.stringify(oneri.patch);
      if (anahtar === onceki) return;
      onceki = anahtar;
      const s = sigarMi(oneri.patch);
      if (s.kuruldu && s.tasma === null) {
        ekle(oneri);
        return;
      }
      if (!s.kuruldu || !s.tasma) return;
      const kalan = eksen === 'x' ? s.tasma.shortX : s.tasma.shortY;
      if (!(kalan > PAY)) return;
      miktar += kalan;
    }
  };

  const cols = config.mode === 'multi' ? config.cols : 1;
  const rows = config.mode === 'multi' ? config.rows : 1;
  const boslukOlur = (g: number) => tasmaOtomatikMi(config) || g + 0.001 >= 2 * config.bleed;
  const { kind, shortX, shortY } = tasma;
  const yerlesim = kind === 'artwork';
  const bicakAdayi = kind === 'artwork' || kind === 'marks';

  if (config.offsetX !== 0 || config.offsetY !== 0) {
    dene({
      label: 'Konum kaydırmasını sıfırla',
      detail: 'X ' + L(config.offsetX) + ', Y ' + L(config.offsetY) + ' → 0',
      patch: { offsetX: 0, offsetY: 0 },
      reducesCount: false,
    });
  }
  if (config.backOffsetX !== 0 || config.backOffsetY !== 0) {
    dene({
      label: 'Arka yüz kaydırmasını sıfırla',
      detail: 'X ' + L(config.backOffsetX) + ', Y ' + L(config.backOffsetY) + ' → 0',
      patch: { backOffsetX: 0, backOffsetY: 0 },
      reducesCount: false,
    });
  }

  const yeniBosluk = (eski: number, miktar: number, adet: number): number | undefined => {
    const tam = eski - miktar / (adet - 1);
    if (tam < -1e-9) return undefined;
    const g = kisalt(tam);
    return boslukOlur(g) ? g : undefined;
  };

  if (bicakAdayi && shortX > PAY && cols > 1) {
    adimla('x', shortX, (miktar) => {
      const g = yeniBosluk(config.gx, miktar, cols);
      if (g === undefined) return undefined;
      return { label: 'Yatay bıçak boşluğu ' + L(g), detail: 'şu an ' + L(config.gx), patch: { gx: g }, reducesCount: false };
    });
  }
  if (bicakAdayi && shortY > PAY && rows > 1) {
    adimla('y', shortY, (miktar) => {
      const g = yeniBosluk(config.gy, miktar, rows);
      if (g === undefined) return undefined;
      return { label: 'Dikey bıçak boşluğu ' + L(g), detail: 'şu an ' + L(config.gy), patch: { gy: g }, reducesCount: false };
    });
  }
  if (yerlesim && shortX > PAY && shortY > PAY && cols > 1 && rows > 1) {
    const gx = yeniBosluk(config.gx, shortX, cols);
    const gy = yeniBosluk(config.gy, shortY, rows);
    if (gx !== undefined && gy !== undefined) {
      dene({
        label: 'Bıçak boşlukları ' + L(gx) + ' / ' + L(gy),
        detail: 'şu an ' + L(config.gx) + ' / ' + L(config.gy),
        patch: { gx, gy },
        reducesCount: false,
      });
    }
  }
  if (yerlesim && config.margin > 0) {
    const eksen = shortX >= shortY ? 'x' : 'y';
    adimla(eksen, eksen === 'x' ? shortX : shortY, (miktar) => {
      const m = kisalt(config.margin - miktar / 2);
      return { label: 'Tabaka kenar boşluğu ' + L(m), detail: 'şu an ' + L(config.margin), patch: { margin: m }, reducesCount: false };
    });
  }
  if (yerlesim) {
    const yeni = (((config.rotation + 90) % 360) + 360) % 360;
    dene({
      label: 'İşi 90° çevir',
      detail: config.rotation + '° → ' + yeni + '°',
      patch: { rotation: yeni },
      reducesCount: false,
    });
    dene({
      label: 'Tabakayı çevir',
      detail: tabakaOlcusu(config.sw, config.sh, birim) + ' → ' + tabakaOlcusu(config.sh, config.sw, birim),
      patch: { sw: config.sh, sh: config.sw },
      reducesCount: false,
    });
  }
  if (kind === 'marks') {
    const d = Math.max(shortX, shortY) / 2;
    if (config.markLength - d >= 1) {
      const v = kisalt(config.markLength - d);
      dene({ label: 'İşaret boyu ' + L(v), detail: 'şu an ' + L(config.markLength), patch: { markLength: v }, reducesCount: false });
    }
    if (config.markOffset > config.bleed && config.markOffset - d >= config.bleed) {
      const v = kisalt(config.markOffset - d);
      dene({ label: 'İşaret uzaklığı ' + L(v), detail: 'şu an ' + L(config.markOffset), patch: { markOffset: v }, reducesCount: false });
    }
    if (config.margin > 0) {
      const v = kisalt(config.margin - d);
      dene({ label: 'Tabaka kenar boşluğu ' + L(v), detail: 'şu an ' + L(config.margin), patch: { margin: v }, reducesCount: false });
    }
  }
  if (config.mode === 'multi' && kind !== 'marks') {
    let enIyi: { rows: number; cols: number; rotation: number } | undefined;
    try {
      enIyi = bestGridRotation(config);
    } catch {
      enIyi = undefined;
    }
    const simdi = config.rows * config.cols;
    if (enIyi && enIyi.rows * enIyi.cols >= 1 && enIyi.rows * enIyi.cols < simdi) {
      const adet = enIyi.rows * enIyi.cols;
      dene({
        label: enIyi.cols + ' × ' + enIyi.rows + ' = ' + adet + ' adet diz',
        detail: 'şu an ' + config.cols + ' × ' + config.rows + ' = ' + simdi + ' adet · adet azalır',
        patch: { rows: enIyi.rows, cols: enIyi.cols, rotation: enIyi.rotation },
        reducesCount: true,
      });
    }
  }
  return sonuc;
}
