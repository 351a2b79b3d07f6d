// Cut lines and cut files. Run through bench/node/kesim.mjs, which bundles this file; see bench/README.md.
//   node kesimOlcum.mjs yaz <file> <pages>      writes a label PDF with CutContour die lines (48
//                                               labels a sheet, half in shared forms)
//   node kesimOlcum.mjs cikar|yalniz <file>     takes the cut lines out / keeps them alone
//   node kesimOlcum.mjs dosya <polylines>       DXF and PLT of that many polylines, with the time
//                                               the cutting order takes of it

import { readFileSync, writeFileSync } from 'node:fs';
import { PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';

import { kesimCizgileriniAyikla } from '../../ui/cutting/kesimCizgisiMotoru';
import { kesimSirasi, makineBaslangici, type KesimCizgisi, type KesimCizimiVerisi } from '../../ui/cutting/kesimCizimi';
import { dxfYaz, hpglYaz } from '../../ui/cutting/kesimDosyalari';
import { flateSikistir } from '../../ui/sources/sikistirma';

const MM = 72 / 25.4;

/** One label's artwork: a few hundred operators of paths and text, and its die line in CutContour. */
function etiketIcerigi(n: number): string {
  const s: string[] = [];
  for (let i = 0; i < 60; i++) {
    s.push(`q 0.${(i + n) % 10} 0.3 0.1 0 k ${i % 40} ${i % 25} m ${(i * 7) % 45} ${(i * 3) % 30} l ${i % 9} 4 6 ${i % 5} re f Q`);
    if (i % 6 === 0) s.push(`BT /F1 7 Tf ${i % 30} ${i % 20} Td (Etiket ${n}-${i}) Tj ET`);
  }
  // A rounded die line of 45 × 30 mm: four lines and four quarter arcs.
  const w = 45 * MM;
  const h = 30 * MM;
  const r = 3 * MM;
  const k = r * 0.5523;
  s.push(
    `/CS0 CS 1 SCN 0.25 w ${r} 0 m ${w - r} 0 l ${w - r + k} 0 ${w} ${r - k} ${w} ${r} c ${w} ${h - r} l ` +
      `${w} ${h - r + k} ${w - r + k} ${h} ${w - r} ${h} c ${r} ${h} l ${r - k} ${h} 0 ${h - r + k} 0 ${h - r} c ` +
      `0 ${r} l 0 ${r - k} ${r - k} 0 ${r} 0 c h S`,
  );
  return s.join('\n');
}

const [, , kip, dosya, sayi] = process.argv;
if (kip === 'yaz') {
  const doc = await PDFDocument.create();
  const islev = doc.context.register(doc.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: [0, 1, 0, 0], N: 1 }));
  const cs = doc.context.register(doc.context.obj([PDFName.of('Separation'), PDFName.of('CutContour'), PDFName.of('DeviceCMYK'), islev]));
  const font = doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica' }));
  const formlar = Array.from({ length: 10 }, (_, n) =>
    doc.context.register(
      PDFRawStream.of(
        doc.context.obj({
          Type: 'XObject',
          Subtype: 'Form',
          BBox: [0, 0, 45 * MM, 30 * MM],
          Filter: 'FlateDecode',
          Resources: { ColorSpace: { CS0: cs }, Font: { F1: font } },
        }) as never,
        flateSikistir(new TextEncoder().encode(etiketIcerigi(n))),
      ),
    ),
  );
  for (let p = 0; p < Number(sayi); p++) {
    const sayfa = doc.addPage([320 * MM, 450 * MM]);
    const satirlar: string[] = [];
    for (let i = 0; i < 48; i++) {
      const x = (10 + (i % 6) * 50) * MM;
      const y = (10 + Math.floor(i / 6) * 54) * MM;
      // Half the labels through shared forms, half drawn in the page itself (numbered labels).
      if (i % 2 === 0) satirlar.push(`q 1 0 0 1 ${x.toFixed(3)} ${y.toFixed(3)} cm /E${(i + p) % 10} Do Q`);
      else satirlar.push(`q 1 0 0 1 ${x.toFixed(3)} ${y.toFixed(3)} cm\n${etiketIcerigi(p * 48 + i)}\nQ`);
    }
    // Every page has its own sheet text and a register line in the cut spot.
    satirlar.push(`BT /F1 8 Tf 20 10 Td (Tabaka ${p + 1}) Tj ET /CS0 CS 1 SCN 5 5 m 30 5 l S`);
    sayfa.node.set(PDFName.of('Contents'), doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as never, flateSikistir(new TextEncoder().encode(satirlar.join('\n'))))));
    const x: Record<string, unknown> = {};
    formlar.forEach((f, n) => (x[`E${n}`] = f));
    sayfa.node.set(PDFName.of('Resources'), doc.context.obj({ XObject: x, ColorSpace: { CS0: cs }, Font: { F1: font } } as never));
  }
  writeFileSync(dosya, await doc.save({ useObjectStreams: false }));
} else if (kip === 'cikar' || kip === 'yalniz') {
  const bas = performance.now();
  const s = await kesimCizgileriniAyikla(readFileSync(dosya), { spot: ['CutContour'], katman: [] }, kip);
  console.log(JSON.stringify({ toplam: performance.now() - bas, kesim: s.kesim, diger: s.diger, okunamayan: s.okunamayan, boyut: s.bytes.length }));
} else if (kip === 'dosya') {
  const n = Number(dosya);
  // Labels scattered over a 2 × 1.5 m sheet in a fixed pseudo-random order, as nesting leaves them.
  let tohum = 12345;
  const rastgele = () => ((tohum = (Math.imul(tohum, 1103515245) + 12345) >>> 0) / 2 ** 32);
  const cizgiler: KesimCizgisi[] = Array.from({ length: n }, () => {
    const x = rastgele() * 1950;
    const y = rastgele() * 1450;
    return { tur: 'CutContour', kapali: true, noktalar: [{ x, y }, { x: x + 40, y }, { x: x + 40, y: y + 30 }, { x, y: y + 30 }] };
  });
  const cizim: KesimCizimiVerisi = { genislik: 2000, yukseklik: 1500, cizgiler };
  // Interleaved rounds, medians: the three figures meet the same collector and the same JIT.
  const olcum = { sira: [] as number[], dxf: [] as number[], plt: [] as number[] };
  const bir = (f: () => unknown) => {
    const b = performance.now();
    f();
    return performance.now() - b;
  };
  for (let i = 0; i < 9; i++) {
    olcum.sira.push(bir(() => kesimSirasi(cizgiler, makineBaslangici(cizim))));
    olcum.dxf.push(bir(() => dxfYaz(cizim)));
    olcum.plt.push(bir(() => hpglYaz(cizim)));
  }
  const orta = (v: number[]) => [...v].sort((a, b) => a - b)[v.length >> 1];
  const [sira, dxf, plt] = [orta(olcum.sira), orta(olcum.dxf), orta(olcum.plt)];
  console.log(JSON.stringify({ sira, dxf, plt }));
}
