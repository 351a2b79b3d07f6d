// The printed-mark scan over a label PDF against tokenizing the same content alone. Run through
// bench/node/hazir-isaretler.mjs, which bundles this file; see bench/README.md.
//   node hazirIsaretlerOlcum.mjs yaz <file> <pages>   writes the document
//   node hazirIsaretlerOlcum.mjs tara <file>          the scan of every page
//   node hazirIsaretlerOlcum.mjs sozcuk <file>        decoding and tokenizing every page alone

import { readFileSync, writeFileSync } from 'node:fs';
import pako from 'pako';
import { PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';

import { hazirIsaretleriTara } from '../../ui/cutting/hazirIsaretler';
import { icerikKomutlari } from '../../ui/preflight/icerikKomutlari';
import { akisiCoz } from '../../ui/skeleton/pdfNesneleri';

const MM = 72 / 25.4;

/** A 100 × 70 mm label: artwork paths and text, framed by four 3 mm registration squares. */
function etiket(n: number): string {
  const s: string[] = ['q 0 0 0 1 k'];
  for (const [x, y] of [
    [5, 5],
    [92, 5],
    [5, 62],
    [92, 62],
  ]) s.push(`${(x * MM).toFixed(2)} ${(y * MM).toFixed(2)} ${(3 * MM).toFixed(2)} ${(3 * MM).toFixed(2)} re f`);
  s.push('Q');
  for (let i = 0; i < 300; i++) {
    s.push(`q 0.${i % 10} 0.3 0.${n % 10} 0 k ${40 + (i % 50) * 4} ${40 + i * 0.4} m ${60 + (i % 30) * 3} ${50 + i * 0.3} l 70 ${60 + i * 0.2} 80 90 ${100 + i * 0.1} 120 c h f Q`);
    if (i % 10 === 0) s.push(`BT /F1 ${7 + (i % 4)} Tf 1 0 0 1 ${50 + i * 0.5} ${150 - i * 0.3} Tm [(Etiket ${n}) -80 (no ${i})] TJ ET`);
  }
  return s.join('\n');
}

const [, , kip, dosya, sayfaSayisi] = process.argv;
if (kip === 'yaz') {
  const doc = await PDFDocument.create();
  for (let n = 0; n < Number(sayfaSayisi); n++) {
    const sayfa = doc.addPage([100 * MM, 70 * MM]);
    const veri = pako.deflate(new TextEncoder().encode(etiket(n)));
    sayfa.node.set(PDFName.of('Contents'), doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as never, veri)));
  }
  writeFileSync(dosya, await doc.save({ useObjectStreams: false }));
} else {
  const doc = await PDFDocument.load(readFileSync(dosya), { updateMetadata: false });
  const bas = performance.now();
  let sonuc = 0;
  if (kip === 'tara') {
    sonuc = (await hazirIsaretleriTara(doc)).takimlar.length;
  } else {
    for (const sayfa of doc.getPages()) {
      const c = sayfa.node.Contents();
      const v = c instanceof PDFRawStream ? akisiCoz(c) : undefined;
      if (v) sonuc += icerikKomutlari(v).length;
    }
  }
  console.log(JSON.stringify({ sure: performance.now() - bas, sonuc }));
}
