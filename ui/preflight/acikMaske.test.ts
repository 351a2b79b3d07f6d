import { PDFDocument, PDFRawStream } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { acikMaskeyeCevir, maskeCarpani, yumusakMaskeyiOku } from './acikMaske';
import { akisEkle, maskeEkle } from './sinama/pdfKurucu';

/** A placement of the image at the ppi: its width in points for its pixel width. */
const ppide = (g: number, y: number, ppi: number) => ({ genPt: (g / ppi) * 72, yukPt: (y / ppi) * 72 });

const birler = (b: Uint8Array, g: number, y: number) => {
  let n = 0;
  const satir = Math.ceil(g / 8);
  for (let r = 0; r < y; r++) for (let x = 0; x < g; x++) n += (b[r * satir + (x >> 3)] >> (7 - (x & 7))) & 1;
  return n;
};

describe('maskeCarpani', () => {
  it.each([
    ['150 ppi', 150, 150, ppide(150, 150, 150), 4],
    ['600 ppi', 600, 600, ppide(600, 600, 600), 1],
    ['1200 ppi', 600, 600, ppide(600, 600, 1200), 1],
    ['70 ppi, capped at 8', 70, 70, ppide(70, 70, 70), 8],
    ['no placement: 300 ppi', 100, 100, undefined, 2],
    ['4000 × 3000 at 100 ppi: 6 would give 432 million pixels', 4000, 3000, ppide(4000, 3000, 100), 1],
    ['3000 × 2000 at 300 ppi: 6000 × 4000 is exactly the limit', 3000, 2000, ppide(3000, 2000, 300), 2],
  ])('%s', (_, g, y, yer, f) => {
    expect(maskeCarpani(g, y, yer)).toBe(f);
  });
});

describe('acikMaskeyeCevir', () => {
  it('masks nothing for 255, everything for 0 and about half for 128', () => {
    const g = 13;
    const y = 7;
    const tam = acikMaskeyeCevir(new Uint8Array(g * y).fill(255), g, y, 1);
    expect(tam.bitler.every((b) => b === 0)).toBe(true);
    const bos = acikMaskeyeCevir(new Uint8Array(g * y).fill(0), g, y, 2);
    expect([bos.g, bos.y, bos.bitler.length]).toEqual([26, 14, 4 * 14]);
    expect(birler(bos.bitler, 26, 14)).toBe(26 * 14);
    // The spare low bits of each row's last byte stay 0.
    expect(bos.bitler[3]).toBe(0b11000000);
    const yari = acikMaskeyeCevir(new Uint8Array(40 * 40).fill(128), 40, 40, 1);
    expect(Math.abs(birler(yari.bitler, 40, 40) - 800)).toBeLessThan(40);
  });

  it('diffuses the error serpentine at factor 1 and samples bilinearly when enlarging', () => {
    // 100 → masked (error 100); 100 + 43.75 → painted (error −111.25); 100 − 48.67 → masked;
    // 100 + 22.45 → masked.
    expect(Array.from(acikMaskeyeCevir(Uint8Array.of(100, 100, 100, 100), 4, 1, 1).bitler)).toEqual([0b10110000]);
    // A hard edge 0 | 255 enlarged by 4 blends across the middle but keeps the outer columns.
    const k = acikMaskeyeCevir(Uint8Array.of(0, 255), 2, 1, 4);
    expect(k.bitler[0] >> 7).toBe(1);
    expect(k.bitler[0] & 1).toBe(0);
  });
});

describe('yumusakMaskeyiOku', () => {
  it('reads 1-, 8- and 16-bit masks, applies /Decode and refuses what does not fit', async () => {
    const doc = await PDFDocument.create();
    const oku = (r: ReturnType<typeof akisEkle>) => yumusakMaskeyiOku(doc.context.lookup(r) as PDFRawStream);
    const sekiz = oku(maskeEkle(doc, 2, 2, Uint8Array.of(0, 64, 128, 255)));
    expect(Array.from(sekiz?.alfa ?? [])).toEqual([0, 64, 128, 255]);
    const ters = oku(maskeEkle(doc, 2, 2, Uint8Array.of(0, 64, 128, 255), { Decode: [1, 0] }));
    expect(Array.from(ters?.alfa ?? [])).toEqual([255, 191, 127, 0]);
    const bir = oku(maskeEkle(doc, 3, 1, Uint8Array.of(0b10100000), { BitsPerComponent: 1 }));
    expect(Array.from(bir?.alfa ?? [])).toEqual([255, 0, 255]);
    const onalti = oku(maskeEkle(doc, 2, 1, Uint8Array.of(0x12, 0x34, 0xfe, 0xff), { BitsPerComponent: 16 }));
    expect(Array.from(onalti?.alfa ?? [])).toEqual([0x12, 0xfe]);
    expect(oku(maskeEkle(doc, 2, 2, Uint8Array.of(1, 2, 3)))).toBeNull();
    expect(oku(maskeEkle(doc, 2, 2, 9, { BitsPerComponent: 3 }))).toBeNull();
    expect(oku(maskeEkle(doc, 2, 2, 9, { Width: 0 }))).toBeNull();
    // Data that inflate far past the rows the size needs are refused without inflating them all.
    const buyuk = akisEkle(doc, new Uint8Array(200_000), {
      sozluk: { Subtype: 'Image', Width: 10, Height: 10, BitsPerComponent: 8 },
    });
    expect(oku(buyuk)).toBeNull();
  });
});
