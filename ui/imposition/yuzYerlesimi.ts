// Placing one face: every layout branch decides which slot of the order goes into which cell and
// hands the list here. This routine knows where the block stands on the front and the back, which
// front slot a back cell backs, where a cell stands inside the block (straight or staggered), and
// how the rotation keys, the alternating turns and the half turn of a "vertical" back combine.

import { blokKonumu, alternateRotation } from './blok';
import { effectiveBackFlip, type CevirmeKenari, type DuzenAyarlari } from './duzenAyarlari';
import { pageGeometryAt } from './sayfaGeometrisi';
import {
  donusDegeri,
  donusVarMi,
  mod360,
  sayiYoksa,
  type TabakaGozu,
  type TabakaYuzu,
  type YerlesimBlogu,
} from './tabakaTurleri';

/** What every face of one build shares. */
export interface YerlesimBaglami {
  readonly config: DuzenAyarlari;
  readonly blok: YerlesimBlogu;
  /** Origin of the front block. */
  readonly x0: number;
  readonly y0: number;
  /** Origin of the back block (mirrored across the turning edge when asked). */
  readonly arkaX0: number;
  readonly arkaY0: number;
  readonly flip: CevirmeKenari;
  /** Backs of a "vertical" duplex in the grid modes turn a further half turn. */
  readonly arkaDoner: boolean;
  /** Length of the order. */
  readonly n: number;
  /** Front slot backed by each back cell. */
  readonly ayna: readonly number[];
  /** Position of each cell inside the block, front and back. */
  readonly onKonum: readonly { x: number; y: number }[];
  readonly arkaKonum: readonly { x: number; y: number }[];
  readonly donusVar: boolean;
  readonly geometriVar: boolean;
}

/** The front slot that back cell c backs: the column mirrors on "horizontal", the row on "vertical". */
export function aynaHucre(flip: string, c: number, cols: number, rows: number): number {
  const satir = Math.floor(c / cols);
  const sutun = c % cols;
  if (flip === 'horizontal') return satir * cols + (cols - 1 - sutun);
  if (flip === 'vertical') return (rows - 1 - satir) * cols + sutun;
  return c;
}

export function yerlesimBaglami(config: DuzenAyarlari, blok: YerlesimBlogu): YerlesimBaglami {
  const konum = blokKonumu(config, blok);
  const flip = effectiveBackFlip(config);
  const arkaX0 =
    config.mirrorBackPosition && flip === 'horizontal' ? config.sw - blok.width - konum.x : konum.x;
  const arkaY0 =
    config.mirrorBackPosition && flip === 'vertical' ? config.sh - blok.height - konum.y : konum.y;
  const { cols, rows, w, h, saskin } = blok;
  const hucre = cols * rows;
  const ayna: number[] = new Array(hucre);
  const onKonum: { x: number; y: number }[] = new Array(hucre);
  const arkaKonum: { x: number; y: number }[] = new Array(hucre);
  const izgara = (r: number, k: number) =>
    saskin
      ? {
          x: k * saskin.px + (saskin.saskin === 'satir' && r % 2 === 1 ? saskin.kayma : 0),
          y: r * saskin.py + (saskin.saskin === 'sutun' && k % 2 === 1 ? saskin.kayma : 0),
        }
      : { x: k * (w + config.gx), y: r * (h + config.gy) };
  for (let c = 0; c < hucre; c++) {
    const r = Math.floor(c / cols);
    const k = c % cols;
    ayna[c] = aynaHucre(flip, c, cols, rows);
    onKonum[c] = izgara(r, k);
    // Without staggering a back cell stands where the front cell does: the content is mirrored,
    // not the position. A staggered back mirrors the slot it backs, so its rows shift the other way.
    if (!saskin || (config.backFlip !== 'horizontal' && config.backFlip !== 'vertical')) {
      arkaKonum[c] = onKonum[c];
    } else {
      const m = ayna[c];
      const g = izgara(Math.floor(m / cols), m % cols);
      arkaKonum[c] =
        flip === 'horizontal'
          ? { x: blok.width - g.x - w, y: g.y }
          : { x: g.x, y: blok.height - g.y - h };
    }
  }
  return {
    config,
    blok,
    x0: konum.x,
    y0: konum.y,
    arkaX0,
    arkaY0,
    flip,
    arkaDoner: config.duplex && flip === 'vertical' && config.mode !== 'booklet' && config.mode !== 'crossfold',
    n: config.order.length,
    ayna,
    onKonum,
    arkaKonum,
    donusVar: donusVarMi(config.rotations),
    geometriVar: Array.isArray(config.pageGeometries) && config.pageGeometries.length > 0,
  };
}

function sayfaNo(v: unknown): number | null {
  return typeof v === 'number' ? v : null;
}

/**
 * Places one face. `dizin[c]` is the order index for cell c (-1, or an index at or beyond the
 * order's length, = blank); `creep` moves the left column right and the other columns left by
 * that much.
 */
export function yuzYerlestir(
  b: YerlesimBaglami,
  dizin: ArrayLike<number>,
  sheet: number,
  back: boolean,
  creep: number,
): TabakaYuzu {
  const { config, blok, n } = b;
  const cols = blok.cols;
  const ox = back ? b.arkaX0 + sayiYoksa(config.backOffsetX, 0) : b.x0;
  const oy = back ? b.arkaY0 + sayiYoksa(config.backOffsetY, 0) : b.y0;
  const konumlar = back ? b.arkaKonum : b.onKonum;
  const temelDonus = config.rotation;
  const cells: TabakaGozu[] = new Array(dizin.length);
  for (let c = 0; c < dizin.length; c++) {
    const i = dizin[c];
    const icinde = i >= 0 && i < n;
    const m = back ? b.ayna[c] : c;
    const s = creep === 0 ? 0 : c % cols === 0 ? creep : -creep;
    const p = konumlar[c];

    let rotation: number;
    const a = config.alternateRows || config.alternateColumns ? alternateRotation(config, m, cols) : 0;
    if (b.donusVar) {
      const r = config.rotations;
      const hucreDegeri = donusDegeri(r, 'cell:' + sheet + ':' + (back ? 1 : 0) + ':' + c);
      const genel = donusDegeri(r, 'slot:' + m) ?? donusDegeri(r, 'page:' + i) ?? temelDonus;
      if (b.arkaDoner) {
        rotation = mod360((hucreDegeri ?? genel + (back ? 180 : 0)) + a);
      } else {
        rotation = (hucreDegeri ?? genel) + a;
      }
    } else {
      rotation = b.arkaDoner ? mod360(temelDonus + (back ? 180 : 0) + a) : temelDonus + a;
    }

    const gozu: TabakaGozu = {
      page: icinde ? sayfaNo(config.order[i]) : null,
      orderIndex: i,
      cell: c,
      x: ox + p.x + s,
      y: oy + p.y,
      w: blok.w,
      h: blok.h,
      rotation,
      creep: s,
    };
    if (icinde && b.geometriVar) {
      const crop = pageGeometryAt(config, i)?.crop;
      if (crop) gozu.crop = { l: crop.l, t: crop.t, r: crop.r, b: crop.b };
    }
    cells[c] = gozu;
  }
  return { sheet, back, width: config.sw, height: config.sh, cells };
}
