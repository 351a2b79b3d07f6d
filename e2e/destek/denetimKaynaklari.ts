// PDFs for the editor's check browser tests, written with raw content streams so that every
// operator the check reads is exactly there.

import { PDFDocument, PDFName, type PDFPage } from 'pdf-lib';

import { MM_BASINA_NOKTA as K } from '../../ui/imposition/birimler';

function icerik(d: PDFDocument, p: PDFPage, metin: string): void {
  p.node.set(PDFName.of('Contents'), d.context.register(d.context.stream(metin)));
}

function kaynaklar(d: PDFDocument, p: PDFPage, yama: Record<string, unknown>): void {
  p.node.set(PDFName.of('Resources'), d.context.obj(yama as never));
}

/**
 * Three A5 pages; the third carries a cyan area with a CMYK-white box set to overprint, an 8 × 8 px
 * RGB image drawn 60 mm wide (about 3 ppi) and text in "Frutiger-Bold", which the PDF does not embed.
 */
export async function denetimKaynagi(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const W = 148 * K;
  const H = 210 * K;
  const n = 8;
  const veri = new Uint8Array(n * n * 3);
  for (let i = 0; i < veri.length; i += 3) veri[i] = 200 + (i % 50);
  const resim = d.context.register(
    d.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: n, Height: n, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }),
  );
  const op = d.context.register(d.context.obj({ Type: 'ExtGState', OP: true, op: true, OPM: 1 }));
  const yazi = d.context.register(
    d.context.obj({ Type: 'Font', Subtype: 'TrueType', BaseFont: 'Frutiger-Bold', FirstChar: 32, LastChar: 126, Widths: new Array(95).fill(556), Encoding: 'WinAnsiEncoding' }),
  );
  for (let i = 1; i <= 3; i++) {
    const p = d.addPage([W, H]);
    p.node.set(PDFName.of('TrimBox'), d.context.obj([0, 0, W, H]));
    if (i < 3) {
      icerik(d, p, `q 0 0 0 0.2 k 20 20 ${W - 40} ${H - 40} re f Q`);
      continue;
    }
    kaynaklar(d, p, { XObject: { Im1: resim }, ExtGState: { GS1: op }, Font: { F1: yazi } });
    const x = 30 * K;
    const y = 120 * K;
    icerik(
      d,
      p,
      [
        `q 1 0 0 0 k 0 0 ${W} ${H} re f Q`,
        `q /GS1 gs 0 0 0 0 k ${x} ${y} ${60 * K} ${30 * K} re f Q`,
        `q ${60 * K} 0 0 ${60 * K} ${x} ${30 * K} cm /Im1 Do Q`,
        `BT /F1 14 Tf 0 0 0 1 k ${x} ${100 * K} Td (Frutiger yazi) Tj ET`,
      ].join('\n'),
    );
  }
  return d.save({ useObjectStreams: false });
}

/** One page filled with K 100 only. */
export async function siyahKaynak(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const p = d.addPage([100 * K, 100 * K]);
  icerik(d, p, `0 0 0 1 k 0 0 ${100 * K} ${100 * K} re f`);
  return d.save({ useObjectStreams: false });
}

/** One page painting a rectangle in the spot colour "PANTONE 185 C". */
export async function spotKaynak(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const p = d.addPage([100 * K, 100 * K]);
  const fn = d.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: [0, 0.91, 0.76, 0], N: 1 });
  const cs = d.context.obj([PDFName.of('Separation'), PDFName.of('PANTONE 185 C'), PDFName.of('DeviceCMYK'), fn]);
  kaynaklar(d, p, { ColorSpace: { CS1: cs } });
  icerik(d, p, `/CS1 cs 1 scn 20 20 ${60 * K} ${60 * K} re f`);
  return d.save({ useObjectStreams: false });
}

/** Many pages with some drawing each, so that the checks take a good many slices. */
export async function uzunKaynak(sayfa: number): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const parca: string[] = [];
  for (let j = 0; j < 150; j++) parca.push(`q 0 0 0 0.${j % 10} k ${j} ${j} 40 40 re f Q`);
  const akis = d.context.register(d.context.stream(parca.join('\n')));
  for (let i = 0; i < sayfa; i++) {
    const p = d.addPage([100 * K, 100 * K]);
    p.node.set(PDFName.of('TrimBox'), d.context.obj([0, 0, 100 * K, 100 * K]));
    p.node.set(PDFName.of('Contents'), akis);
  }
  return d.save({ useObjectStreams: false });
}
