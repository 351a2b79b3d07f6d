// Source PDFs for the output tests, made with pdf-lib: each page a trim size with its own bleed,
// the whole MediaBox filled with one CMYK ink so that a render shows where the page landed, and
// optional TrimBox/BleedBox, rotation or blank content.

import { PDFDocument, PDFName, degrees, rectangle, setFillingCmykColor, fill, pushGraphicsState, popGraphicsState } from 'pdf-lib';
import { MM_BASINA_NOKTA as K } from '../../imposition/birimler';

export type Cmyk = [number, number, number, number];

export const MUREKKEPLER: Cmyk[] = [
  [1, 0, 0, 0],
  [0, 1, 0, 0],
  [0, 0, 1, 0],
  [1, 1, 0, 0],
  [0, 1, 1, 0],
  [1, 0, 1, 0],
  [0, 0, 0, 1],
  [0.5, 0, 0, 0],
  [0, 0.5, 0, 0],
  [0, 0, 0.5, 0],
];

export interface SinamaSayfasi {
  w: number;
  h: number;
  /** Bleed of the file on every side, mm (MediaBox = trim grown by it). */
  tasma?: number;
  murekkep?: Cmyk;
  /** Trim area in another ink, so bleed and trim tell apart in a render. */
  kesimMurekkebi?: Cmyk;
  /** The upper half of the page (as written, before any /Rotate) in this ink. */
  ustMurekkep?: Cmyk;
  bos?: boolean;
  donus?: number;
  /** Write TrimBox/BleedBox (default: when there is bleed). */
  kutular?: boolean;
}

export async function sinamaKaynagi(sayfalar: SinamaSayfasi[]): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  sayfalar.forEach((s, i) => {
    const t = (s.tasma ?? 0) * K;
    const W = s.w * K + 2 * t;
    const H = s.h * K + 2 * t;
    const p = belge.addPage([W, H]);
    if (s.donus) p.setRotation(degrees(s.donus));
    if (s.kutular ?? t > 0) {
      p.node.set(PDFName.of('TrimBox'), belge.context.obj([t, t, W - t, H - t]));
      p.node.set(PDFName.of('BleedBox'), belge.context.obj([0, 0, W, H]));
    }
    if (s.bos) return;
    const m = s.murekkep ?? MUREKKEPLER[i % MUREKKEPLER.length];
    p.pushOperators(pushGraphicsState(), setFillingCmykColor(...m), rectangle(0, 0, W, H), fill(), popGraphicsState());
    if (s.ustMurekkep) {
      p.pushOperators(pushGraphicsState(), setFillingCmykColor(...s.ustMurekkep), rectangle(0, H / 2, W, H / 2), fill(), popGraphicsState());
    }
    if (s.kesimMurekkebi) {
      p.pushOperators(pushGraphicsState(), setFillingCmykColor(...s.kesimMurekkebi), rectangle(t, t, W - 2 * t, H - 2 * t), fill(), popGraphicsState());
    }
  });
  return belge.save({ useObjectStreams: false });
}

/** A page of swatches, one per ink of `MUREKKEPLER`, 10 mm each in a row, to learn how a render shows them. */
export async function paletKaynagi(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const p = belge.addPage([MUREKKEPLER.length * 10 * K, 10 * K]);
  MUREKKEPLER.forEach((m, i) => {
    p.pushOperators(pushGraphicsState(), setFillingCmykColor(...m), rectangle(i * 10 * K, 0, 10 * K, 10 * K), fill(), popGraphicsState());
  });
  return belge.save({ useObjectStreams: false });
}
