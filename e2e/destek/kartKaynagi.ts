// The business card the export browser tests add: 85 × 55 mm with 3 mm bleed (TrimBox and
// BleedBox), the front an uncompressed cyan CMYK image of 160 KB (large enough that the host's
// skeleton keeps it as a placeholder), the back a magenta fill.

import {
  PDFDocument,
  PDFName,
  concatTransformationMatrix,
  drawObject,
  fill,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  setFillingCmykColor,
} from 'pdf-lib';

import { MM_BASINA_NOKTA as K } from '../../ui/imposition/birimler';

export async function kartKaynagi(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const W = 91 * K;
  const H = 61 * K;
  const n = 200;
  const veri = new Uint8Array(n * n * 4);
  for (let i = 0; i < veri.length; i += 4) veri[i] = 255;
  const resim = d.context.register(
    d.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: n, Height: n, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8 }),
  );
  for (const on of [true, false]) {
    const p = d.addPage([W, H]);
    p.node.set(PDFName.of('TrimBox'), d.context.obj([3 * K, 3 * K, W - 3 * K, H - 3 * K]));
    p.node.set(PDFName.of('BleedBox'), d.context.obj([0, 0, W, H]));
    if (on) {
      p.node.setXObject(PDFName.of('Im1'), resim);
      p.pushOperators(pushGraphicsState(), concatTransformationMatrix(W, 0, 0, H, 0, 0), drawObject('Im1'), popGraphicsState());
    } else {
      p.pushOperators(pushGraphicsState(), setFillingCmykColor(0, 1, 0, 0), rectangle(0, 0, W, H), fill(), popGraphicsState());
    }
  }
  return d.save({ useObjectStreams: false });
}

/** The card's layout: 2 × 5 both sides on SRA3 with 8 mm gaps and crop marks. */
export const KART_DUZENI = {
  mode: 'multi',
  pattern: 'repeat',
  duplex: true,
  backFlip: 'horizontal',
  cols: 2,
  rows: 5,
  sw: 320,
  sh: 450,
  gx: 8,
  gy: 8,
  bleed: 3,
  crop: 'trim',
  margin: 10,
  marks: true,
  markOffset: 3,
  markLength: 5,
  sourceSize: false,
} as const;
