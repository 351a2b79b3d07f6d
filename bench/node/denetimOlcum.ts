// The four paged scans of the PDF check over one document. Run through bench/node/denetim.mjs, which
// bundles this file; see bench/README.md.
//   node denetimOlcum.mjs yaz <file> <pages>   writes the document
//   node denetimOlcum.mjs tara <file>          loads it and runs images, rich black, hairlines
//                                              and overprint over every page

import { readFileSync, writeFileSync } from 'node:fs';
import { PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';
import pako from 'pako';

import { kilCizgiTara, zenginSiyahTara } from '../../ui/preflight/icerikYorumlayicisi';
import { overprintTara } from '../../ui/preflight/overprint';
import { resimleriTara } from '../../ui/preflight/resimTaramasi';
import { flateSikistir } from '../../ui/sources/sikistirma';

/** About 60 KB of content per page: filled and stroked paths, text in CMYK, image and form draws. */
function sayfaIcerigi(n: number): string {
  const s: string[] = ['/GS gs'];
  for (let i = 0; i < 400; i++) {
    s.push(`q 0.${i % 10} 0.2 0.3 0.${n % 10} k ${i} ${i * 1.5} m ${i + 10} ${i * 2.25} l 0.${i % 9} w S ${i} 5 ${i * 0.5} 7 re f Q`);
    s.push(`BT /F1 ${8 + (i % 5)} Tf 0.6 0.5 0.4 1 k 1 0 0 1 ${i} ${700 - i} Tm [(Sat\\(${i}\\)) -120 (ir)] TJ ET`);
    if (i % 40 === 0) s.push(`q 50 0 0 50 ${i} ${i} cm /Im${i % 3} Do Q /Fm Do`);
  }
  return s.join('\n');
}

const [, , kip, dosya, sayfaSayisi] = process.argv;
if (kip === 'yaz') {
  const doc = await PDFDocument.create();
  const c = doc.context;
  const resim = c.register(
    PDFRawStream.of(
      c.obj({ Type: 'XObject', Subtype: 'Image', Width: 8, Height: 8, ColorSpace: 'DeviceGray', BitsPerComponent: 8, Filter: 'FlateDecode' }) as never,
      flateSikistir(new Uint8Array(64).fill(9)),
    ),
  );
  const font = c.register(c.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica' }));
  const form = c.register(
    PDFRawStream.of(
      c.obj({ Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 50, 50], Filter: 'FlateDecode', Resources: { Font: { F1: font } } }) as never,
      flateSikistir(new TextEncoder().encode('1 g 0 0 10 10 re f BT /F1 6 Tf (form) Tj ET')),
    ),
  );
  const gs = c.register(c.obj({ Type: 'ExtGState', OP: true, op: true, OPM: 1 }));
  for (let n = 0; n < Number(sayfaSayisi); n++) {
    const sayfa = doc.addPage([600, 800]);
    const veri = pako.deflate(new TextEncoder().encode(sayfaIcerigi(n)), { level: 1 });
    sayfa.node.set(PDFName.of('Contents'), c.register(PDFRawStream.of(c.obj({ Filter: 'FlateDecode' }) as never, veri)));
    sayfa.node.set(
      PDFName.of('Resources'),
      c.obj({ XObject: { Im0: resim, Im1: resim, Im2: resim, Fm: form }, Font: { F1: font }, ExtGState: { GS: gs } }),
    );
  }
  writeFileSync(dosya, await doc.save({ useObjectStreams: false }));
} else {
  const bas = performance.now();
  const doc = await PDFDocument.load(readFileSync(dosya), { updateMetadata: false });
  const yuklendi = performance.now();
  const t = [performance.now()];
  const r = await resimleriTara(doc);
  t.push(performance.now());
  const z = await zenginSiyahTara(doc);
  t.push(performance.now());
  const k = await kilCizgiTara(doc);
  t.push(performance.now());
  const o = await overprintTara(doc);
  t.push(performance.now());
  const bitti = performance.now();
  console.log(
    JSON.stringify({
      yukleme: yuklendi - bas,
      is: bitti - yuklendi,
      toplam: bitti - bas,
      adimlar: t.slice(1).map((v, i) => Math.round(v - t[i])),
      bulgu: [r.resimSayisi, z.adet, k.adaylar.length, o.beyaz, r.okunamayan + z.okunamayan + k.okunamayan + o.okunamayan],
    }),
  );
}
