import { PDFArray, PDFDocument, PDFName, PDFRawStream, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { flateAc } from '../sources/sikistirma';
import { acikMaskeleriUygula } from './acikMaskeDonusumu';
import { akisEkle, maskeEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';

const akis = (doc: PDFDocument, r: PDFRef) => doc.context.lookup(r) as PDFRawStream;
const ppide = (g: number, y: number, ppi: number) => ({ genPt: (g / ppi) * 72, yukPt: (y / ppi) * 72 });

describe('acikMaskeleriUygula', () => {
  it('gives images sharing a soft mask one 1-bit mask at the factor of their largest placement', async () => {
    const doc = await PDFDocument.create();
    const maske = maskeEkle(doc, 10, 10, Uint8Array.from({ length: 100 }, (_, i) => (i % 10 < 5 ? 0 : 255)));
    const a = resimEkle(doc, { g: 10, y: 10, smask: maske });
    const b = resimEkle(doc, { g: 10, y: 10, smask: maske });
    const maskeli = resimEkle(doc, { g: 10, y: 10, smask: maske, sozluk: { Mask: [0, 10] } });
    const opak = resimEkle(doc, { g: 10, y: 10, smask: maskeEkle(doc, 10, 10, 255) });
    const jpx = resimEkle(doc, { g: 10, y: 10, sozluk: { SMaskInData: 1 } });
    // a at 300 ppi (factor 2), b at 150 ppi (factor 4): the larger factor wins.
    const yerler = new Map([
      [a, ppide(10, 10, 300)],
      [b, ppide(10, 10, 150)],
    ]);
    const s = acikMaskeleriUygula(doc, { yerlesim: (r) => yerler.get(r) });
    expect(s).toMatchObject({ uyarlanan: 2, atlanan: 1, okunamayan: 0, masaustu: 0 });
    expect(s.maskeler).toHaveLength(1);
    expect(akis(doc, a).dict.get(PDFName.of('Mask'))).toBe(s.maskeler[0]);
    expect(akis(doc, b).dict.get(PDFName.of('Mask'))).toBe(s.maskeler[0]);
    expect(akis(doc, maskeli).dict.lookup(PDFName.of('Mask'))).toBeInstanceOf(PDFArray);
    expect(akis(doc, opak).dict.has(PDFName.of('Mask'))).toBe(false);
    expect(akis(doc, jpx).dict.has(PDFName.of('Mask'))).toBe(false);
    // The soft masks stay.
    expect(akis(doc, a).dict.has(PDFName.of('SMask'))).toBe(true);
    const m = akis(doc, s.maskeler[0]);
    expect(m.dict.toString()).toContain('/Width 40');
    expect(m.dict.toString()).toContain('/ImageMask true');
    const bitler = flateAc(m.contents) as Uint8Array;
    // Each of the 40 rows: 20 masked columns, then 20 painted.
    expect(bitler.length).toBe(5 * 40);
    expect(Array.from(bitler.subarray(0, 5))).toEqual([255, 255, 0xf0, 0, 0]);
  });

  it('measures placements itself when none are given', async () => {
    const doc = await PDFDocument.create();
    const r = resimEkle(doc, { g: 10, y: 10, smask: maskeEkle(doc, 10, 10, 0) });
    // 10 pixels over 72 points: 10 ppi, factor 8.
    sayfaEkle(doc, 'q 72 0 0 72 0 0 cm /R Do Q', { XObject: { R: r } });
    const s = acikMaskeleriUygula(doc);
    expect(akis(doc, s.maskeler[0]).dict.toString()).toContain('/Width 80');
  });

  it('writes a mask placeholder for a soft mask the host keeps', async () => {
    const doc = await PDFDocument.create();
    const iskelet = akisEkle(doc, new TextEncoder().encode('%VQISKELET 2 17\n'), {
      ham: true,
      sozluk: { Subtype: 'Image', Width: 3000, Height: 2000, BitsPerComponent: 8, Filter: 'FlateDecode', VQIskelet: [2, 17, 5000] },
    });
    const r = resimEkle(doc, { g: 3000, y: 2000, gri: new Uint8Array(1), smask: iskelet });
    const buyuk = akisEkle(doc, new Uint8Array(1), {
      ham: true,
      sozluk: { Subtype: 'Image', Width: 6000, Height: 5000, VQIskelet: [2, 18, 5000] },
    });
    const r2 = resimEkle(doc, { g: 6000, y: 5000, gri: new Uint8Array(1), smask: buyuk });
    const s = acikMaskeleriUygula(doc, { yerlesim: (x) => (x === r ? ppide(3000, 2000, 300) : undefined) });
    expect(s).toMatchObject({ uyarlanan: 1, masaustu: 1, atlanan: 1 });
    const y = akis(doc, s.maskeler[0]);
    expect(new TextDecoder().decode(y.contents)).toBe('%VQMASKE');
    const metin = y.dict.toString();
    for (const parca of ['/Width 6000', '/Height 4000', '/ImageMask true', '/BitsPerComponent 1', '/Filter /FlateDecode', '/VQAcikMaske [ 2 17 2 ]'])
      expect(metin).toContain(parca);
    expect(akis(doc, r2).dict.has(PDFName.of('Mask'))).toBe(false);
  });

  it('leaves an in-memory soft mask above 24 million pixels alone and counts it', async () => {
    const doc = await PDFDocument.create();
    const g = 5000;
    const y = 4801;
    const maske = akisEkle(doc, new Uint8Array(g * y).fill(128), {
      ham: true,
      sozluk: { Subtype: 'Image', Width: g, Height: y, BitsPerComponent: 8, ColorSpace: 'DeviceGray' },
    });
    resimEkle(doc, { g, y, gri: new Uint8Array(1), smask: maske });
    expect(acikMaskeleriUygula(doc, { yerlesim: () => undefined })).toMatchObject({ uyarlanan: 0, atlanan: 1 });
  }, 30_000);
});
