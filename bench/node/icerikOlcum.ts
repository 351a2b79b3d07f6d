// The content scanner and the Flate recompression pass over a content-heavy document. Run through
// bench/node/icerik.mjs, which bundles this file; see bench/README.md.
//   node icerikOlcum.mjs yaz <file> <pages>   writes the document
//   node icerikOlcum.mjs tara <file>          loads it, decodes and scans every page's content
//   node icerikOlcum.mjs sikistir <file>      loads it and recompresses every Flate stream

import { readFileSync, writeFileSync } from 'node:fs';
import { PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';

import { bosBoyutRaporu } from '../../ui/preflight/boyutRaporu';
import { flateAkislariniYenidenSikistir } from '../../ui/preflight/boyutKucultme';
import { icerikKaynaklariniTara } from '../../ui/preflight/kaynakTaramasi';
import { akisiCoz } from '../../ui/skeleton/pdfNesneleri';
import { flateSikistir } from '../../ui/sources/sikistirma';
import pako from 'pako';

/** About 60 KB of content per page: paths, text, colours, a few images and forms drawn. */
function sayfaIcerigi(n: number): string {
  const satirlar: string[] = [];
  for (let i = 0; i < 400; i++) {
    satirlar.push(`q 0.${i % 10} 0.2 0.3 0.${n % 10} k ${i} ${i * 1.5} m ${i + 10} ${i * 2.25} l ${i} 5 ${i * 0.5} 7 re f Q`);
    satirlar.push(`BT /F1 ${8 + (i % 5)} Tf 1 0 0 1 ${i} ${700 - i} Tm [(Sat\\(${i}\\)) -120 (ir)] TJ ET`);
    if (i % 40 === 0) satirlar.push(`q 50 0 0 50 ${i} ${i} cm /Im${i % 3} Do Q /GS0 gs`);
  }
  return satirlar.join('\n');
}

const [, , kip, dosya, sayfaSayisi] = process.argv;
if (kip === 'yaz') {
  const doc = await PDFDocument.create();
  const resim = doc.context.register(
    PDFRawStream.of(
      doc.context.obj({ Type: 'XObject', Subtype: 'Image', Width: 8, Height: 8, ColorSpace: 'DeviceGray', BitsPerComponent: 8, Filter: 'FlateDecode' }) as never,
      flateSikistir(new Uint8Array(64).fill(9)),
    ),
  );
  for (let n = 0; n < Number(sayfaSayisi); n++) {
    const sayfa = doc.addPage([600, 800]);
    // Fast deflate as a typical producer writes it, so that level 9 has something to win.
    const veri = pako.deflate(new TextEncoder().encode(sayfaIcerigi(n)), { level: 1 });
    const icerik = doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as never, veri));
    sayfa.node.set(PDFName.of('Contents'), icerik);
    sayfa.node.set(PDFName.of('Resources'), doc.context.obj({ XObject: { Im0: resim, Im1: resim, Im2: resim } }));
  }
  writeFileSync(dosya, await doc.save({ useObjectStreams: false }));
} else {
  const bas = performance.now();
  const doc = await PDFDocument.load(readFileSync(dosya), { updateMetadata: false });
  const yuklendi = performance.now();
  let islem = 0;
  if (kip === 'tara') {
    for (const sayfa of doc.getPages()) {
      const c = sayfa.node.Contents();
      const v = c instanceof PDFRawStream ? akisiCoz(c) : undefined;
      if (!v) throw new Error('okunamadı');
      islem += icerikKaynaklariniTara(v).cizimler.length;
    }
  } else {
    const rapor = bosBoyutRaporu();
    flateAkislariniYenidenSikistir(doc, rapor, new Set());
    islem = rapor.yenidenSikistirilan;
  }
  const bitti = performance.now();
  console.log(JSON.stringify({ yukleme: yuklendi - bas, is: bitti - yuklendi, toplam: bitti - bas, islem }));
}
