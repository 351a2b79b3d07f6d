import { PDFArray, PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { sayfaEkle } from '../preflight/sinama/pdfKurucu';
import { flateAc } from '../sources/sikistirma';
import { kaynakKesimAdaylari, kesimCizgisizBelge } from './kaynakKesimTaramasi';

async function kaynak(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const islev = doc.context.register(doc.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: [0, 1, 0, 0], N: 1 }));
  const cs = doc.context.register(doc.context.obj([PDFName.of('Separation'), PDFName.of('CutContour'), PDFName.of('DeviceCMYK'), islev]));
  sayfaEkle(doc, '0 g 10 10 50 50 re f /CS0 CS 1 SCN 5 5 60 60 re S', { ColorSpace: { CS0: cs } });
  return doc.save();
}

function icerik(doc: PDFDocument): string {
  const c = doc.getPage(0).node.Contents();
  const akislar = c instanceof PDFArray ? c.asArray().map((r) => doc.context.lookup(r)) : [c];
  return akislar.map((a) => new TextDecoder('latin1').decode(flateAc((a as PDFRawStream).contents))).join('\n');
}

describe('cut-line scans of a source', () => {
  it('finds the candidates once per source and a prepared copy without the chosen cut lines', async () => {
    const bytes = await kaynak();
    const adaylar = await kaynakKesimAdaylari(bytes);
    expect(adaylar).toEqual([{ ad: 'CutContour', tur: 'spot', sayfalar: [1], taninan: 'kesim' }]);
    expect(await kaynakKesimAdaylari(bytes)).toBe(adaylar);
    expect(await kaynakKesimAdaylari(new Uint8Array([1, 2, 3]))).toEqual([]);

    const kesimsiz = await kesimCizgisizBelge(bytes, undefined, {});
    expect(kesimsiz?.okunamayan).toBe(0);
    const metin = icerik(kesimsiz!.doc);
    expect(metin).toContain('re\nf');
    expect(metin).not.toMatch(/^S$/m);
    expect(metin).not.toContain('5 5 60 60 re');
    expect(await kesimCizgisizBelge(bytes, undefined, {})).toBe(kesimsiz);
    expect(await kesimCizgisizBelge(bytes, undefined, { secim: 'yok' })).toBeNull();
  });
});

describe('printed-mark scan of a source', () => {
  it('scans once per source; unreadable bytes give one unreadable and no sets', async () => {
    const { kaynakEyeMarkTaramasi } = await import('./kaynakKesimTaramasi');
    const b = await PDFDocument.create();
    const p = b.addPage([425, 425]);
    const k = (x: number, y: number) => `${x} ${y} 8.5 8.5 re f\n`;
    p.node.set(
      PDFName.of('Contents'),
      b.context.register(b.context.stream('0 0 0 1 k\n' + k(28, 28) + k(388, 28) + k(28, 388) + k(388, 388) + '1 0 0 0 k 70 70 285 285 re f\n')),
    );
    const bytes = await b.save();
    const ilk = await kaynakEyeMarkTaramasi(bytes);
    expect(ilk.takimlar).toHaveLength(1);
    expect(await kaynakEyeMarkTaramasi(bytes)).toBe(ilk);
    expect(await kaynakEyeMarkTaramasi(new TextEncoder().encode('PDF değil'))).toEqual({ takimlar: [], taranan: 0, okunamayan: 1, buyuk: 0 });
  });
});
