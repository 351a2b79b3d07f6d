// Damaged and hostile content never throws out of a check scan: every scan answers a report,
// counting what it could not read.
import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { kilCizgiTara, zenginSiyahTara } from './icerikYorumlayicisi';
import { karisimAlaniTara } from './karisimAlani';
import { beyazOverprintiKapat, overprintTara } from './overprint';
import { resimleriTara } from './resimTaramasi';
import { gsEkle, sayfaEkle } from './sinama/pdfKurucu';

function rastgele(n: number, tohum: number): Uint8Array {
  const v = new Uint8Array(n);
  let x = tohum;
  for (let i = 0; i < n; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    v[i] = x >>> 24;
  }
  return v;
}

const icerikler: [string, string | Uint8Array][] = [
  ['operators without operands', 'cm Tf Tj TJ Do gs cs scn sh re m l S f k K BI ID EI Q Q Q'],
  ['unbalanced arrays and dictionaries', '[ (a) << /A [1 2 >> ] ] TJ << /X 1 gs'],
  ['huge and odd numbers', `${'9'.repeat(400)} 0 0 1e5 -.5 +-3 cm 1.2.3 w 0 0 m 1 1 l S`],
  ['an unterminated inline image', 'q BI /W 10 /H 10 /BPC 8 /CS /G ID \x00\x01\x02'],
  ['random bytes', rastgele(4000, 7)],
  ['random bytes 2', rastgele(4000, 99)],
];

describe('check scans on damaged content', () => {
  it.each(icerikler)('%s', async (_, icerik) => {
    const doc = await PDFDocument.create();
    sayfaEkle(doc, icerik, { ExtGState: { GS: gsEkle(doc, { OP: true, ca: 0.5 }) } });
    await expect(overprintTara(doc)).resolves.toBeDefined();
    await expect(resimleriTara(doc)).resolves.toBeDefined();
    await expect(zenginSiyahTara(doc)).resolves.toBeDefined();
    await expect(kilCizgiTara(doc)).resolves.toBeDefined();
    await expect(karisimAlaniTara(doc)).resolves.toBeDefined();
    const s = await beyazOverprintiKapat(await doc.save());
    await expect(PDFDocument.load(s.bytes)).resolves.toBeDefined();
  });
});
