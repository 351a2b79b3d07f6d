// The printer's marks of one face as PDF operators: the mark geometry comes from the imposition
// engine (millimetres, top-left); this module adds the fallbacks when marks do not fit (noted, then
// clipped to the sheet, or left out) and the inks and line widths of the print file.

import {
  fill,
  lineTo,
  moveTo,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  setDashPattern,
  setFillingCmykColor,
  setLineWidth,
  setStrokingCmykColor,
  stroke,
  type PDFOperator,
} from 'pdf-lib';
import { MM_BASINA_NOKTA as K } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  colorStripPatches,
  cropMarks,
  katlamaIsaretleri,
  spineMarkInk,
  spineMarks,
  type IsaretCizgisi,
  type MurekkepDikdortgeni,
} from '../imposition/isaretler';
import type { TabakaYuzu } from '../imposition/tabaka';
import { pdfDikdortgen } from './kutular';
import type { SorunToplayici } from './sorunlar';

/** Clips an axis-aligned line to the sheet; nothing when it lies outside. */
export function tabakayaKirp(c: IsaretCizgisi, W: number, H: number): IsaretCizgisi | undefined {
  const x1 = Math.min(Math.max(c.x1, 0), W);
  const x2 = Math.min(Math.max(c.x2, 0), W);
  const y1 = Math.min(Math.max(c.y1, 0), H);
  const y2 = Math.min(Math.max(c.y2, 0), H);
  const disarida = (Math.abs(c.x1 - c.x2) < 1e-9 && (c.x1 < 0 || c.x1 > W)) || (Math.abs(c.y1 - c.y2) < 1e-9 && (c.y1 < 0 || c.y1 > H));
  if (disarida || (Math.abs(x1 - x2) < 1e-9 && Math.abs(y1 - y2) < 1e-9)) return undefined;
  return { ...c, x1, y1, x2, y2 };
}

function cizgi(c: IsaretCizgisi, H: number): PDFOperator[] {
  return [moveTo(c.x1 * K, (H - c.y1) * K), lineTo(c.x2 * K, (H - c.y2) * K), stroke()];
}

const K100 = [0, 0, 0, 1] as const;
const murekkep = (m: readonly number[]) => setStrokingCmykColor(m[0], m[1], m[2], m[3]);

export interface YuzIsaretleri {
  /** Spine and fold lines, drawn before die lines and eye marks. */
  alt: PDFOperator[];
  /** Crop marks and the colour strip, drawn last. */
  ust: PDFOperator[];
  serit: MurekkepDikdortgeni[];
}

export function isaretleriHazirla(yuz: TabakaYuzu, c: DuzenAyarlari, sorun: SorunToplayici): YuzIsaretleri {
  const W = yuz.width;
  const H = yuz.height;
  const kirpilmis = (l: IsaretCizgisi[]) => l.map((x) => tabakayaKirp(x, W, H)).filter((x): x is IsaretCizgisi => !!x);
  let kros: IsaretCizgisi[];
  try {
    kros = cropMarks(yuz, c);
  } catch (e) {
    sorun.not(`${(e as Error).message} İşaretler tabakaya sığacak şekilde kırpıldı.`);
    kros = kirpilmis(cropMarks(yuz, c, true));
  }
  let sirt: IsaretCizgisi[] = [];
  try {
    sirt = spineMarks(yuz, c);
  } catch (e) {
    sorun.not(`${(e as Error).message} İşaretler tabakaya sığacak şekilde kırpıldı.`);
    try {
      sirt = kirpilmis(spineMarks(yuz, c, true));
    } catch {
      sirt = [];
    }
  }
  let katlama: IsaretCizgisi[] = [];
  try {
    katlama = katlamaIsaretleri(yuz, c);
  } catch (e) {
    sorun.not(`${(e as Error).message} Katlama işaretleri basılmadı.`);
  }
  let serit: MurekkepDikdortgeni[] = [];
  try {
    serit = colorStripPatches(yuz, c);
  } catch (e) {
    sorun.not(`${(e as Error).message} Şerit basılmadı.`);
  }

  const alt: PDFOperator[] = [];
  const kalinlik = typeof c.spine?.thickness === 'number' && c.spine.thickness > 0 ? c.spine.thickness : 0.2;
  for (const l of sirt) {
    alt.push(pushGraphicsState(), setLineWidth(kalinlik * K), murekkep(spineMarkInk(l.kind, c) ?? K100), ...cizgi(l, H), popGraphicsState());
  }
  if (katlama.length) {
    alt.push(pushGraphicsState(), setLineWidth(0.25), murekkep(K100), setDashPattern([2, 1.5], 0));
    for (const l of katlama) alt.push(...cizgi(l, H));
    alt.push(popGraphicsState());
  }
  const ust: PDFOperator[] = [];
  if (kros.length) {
    ust.push(pushGraphicsState(), setLineWidth(0.25), murekkep(K100));
    for (const l of kros) ust.push(...cizgi(l, H));
    ust.push(popGraphicsState());
  }
  for (const p of serit) {
    const r = pdfDikdortgen(p, H);
    ust.push(
      pushGraphicsState(),
      setFillingCmykColor(p.ink[0], p.ink[1], p.ink[2], p.ink[3]),
      rectangle(r[0], r[1], r[2] - r[0], r[3] - r[1]),
      fill(),
      popGraphicsState(),
    );
  }
  return { alt, ust, serit };
}
