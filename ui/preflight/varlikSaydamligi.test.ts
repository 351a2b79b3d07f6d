import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { flateSikistir } from '../sources/sikistirma';
import { maskeEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';
import { eyeMarkSaydamMi, pngSaydamMi, varlikSaydamMi } from './varlikSaydamligi';

function crc32(v: Uint8Array): number {
  let c = ~0;
  for (const b of v) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  }
  return ~c >>> 0;
}

function parca(tur: string, veri: Uint8Array): Uint8Array {
  const p = new Uint8Array(12 + veri.length);
  const g = new DataView(p.buffer);
  g.setUint32(0, veri.length);
  p.set(Uint8Array.from(tur, (c) => c.charCodeAt(0)), 4);
  p.set(veri, 8);
  g.setUint32(8 + veri.length, crc32(p.subarray(4, 8 + veri.length)));
  return p;
}

/** A 2 × 1 PNG of the colour type with the given row data (filter byte included). */
function png(renkTuru: number, satir: number[], ekParcalar: Uint8Array[] = []): Uint8Array {
  const ihdr = new Uint8Array(13);
  new DataView(ihdr.buffer).setUint32(0, 2);
  new DataView(ihdr.buffer).setUint32(4, 1);
  ihdr.set([8, renkTuru, 0, 0, 0], 8);
  const parcalar = [
    Uint8Array.of(137, 80, 78, 71, 13, 10, 26, 10),
    parca('IHDR', ihdr),
    ...ekParcalar,
    parca('IDAT', flateSikistir(Uint8Array.from(satir))),
    parca('IEND', new Uint8Array(0)),
  ];
  const sonuc = new Uint8Array(parcalar.reduce((t, p) => t + p.length, 0));
  let k = 0;
  for (const p of parcalar) {
    sonuc.set(p, k);
    k += p.length;
  }
  return sonuc;
}

describe('asset transparency', () => {
  it('tells PNGs with transparent pixels from opaque ones and stops at a chunk running past the data', async () => {
    expect(await pngSaydamMi(png(6, [0, 255, 0, 0, 128, 0, 255, 0, 255]))).toBe(true);
    expect(await pngSaydamMi(png(6, [0, 255, 0, 0, 255, 0, 255, 0, 255]))).toBe(false);
    expect(await pngSaydamMi(png(2, [0, 1, 2, 3, 4, 5, 6]))).toBe(false);
    expect(await pngSaydamMi(png(0, [0, 7, 9], [parca('tRNS', Uint8Array.of(0, 7))]))).toBe(true);
    // A chunk before IDAT whose length runs far past the data: no alpha, no walk out of bounds.
    const bozuk = png(2, [0, 1, 2, 3, 4, 5, 6], [parca('teXt', new Uint8Array(4))]);
    new DataView(bozuk.buffer).setUint32(33, 0xfffffff0);
    expect(await pngSaydamMi(bozuk)).toBe(false);
    expect(await pngSaydamMi(new Uint8Array(10))).toBe(false);
  });

  it('finds a transparent image on the first page of a PDF and caches per byte array and URI', async () => {
    const doc = await PDFDocument.create();
    const r = resimEkle(doc, { g: 2, y: 2, smask: maskeEkle(doc, 2, 2, 0) });
    sayfaEkle(doc, '/R Do', { XObject: { R: r } });
    const baytlar = await doc.save();
    const ilk = varlikSaydamMi('pdf', baytlar);
    expect(varlikSaydamMi('pdf', baytlar)).toBe(ilk);
    expect(await ilk).toBe(true);
    expect(await varlikSaydamMi('jpeg', baytlar)).toBe(false);
    expect(await varlikSaydamMi('pdf', new Uint8Array(5))).toBe(false);
    const adres = 'data:application/pdf;base64,' + Buffer.from(baytlar).toString('base64');
    expect(await eyeMarkSaydamMi({ pdf: adres, png: 'data:image/png;base64,AAAA' })).toBe(true);
    expect(await eyeMarkSaydamMi({ png: 'data:image/png;base64,@@@' })).toBe(false);
    expect(await eyeMarkSaydamMi({})).toBe(false);
  });
});
