// Eye marks read from files and placed by the user end up in the print PDF where they were put, on
// the sheets their list names: the reader, the sheet list and the output assembly together,
// checked on pdftoppm renders.

import { readFileSync } from 'node:fs';
import { PDFDocument, rgb } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';

import { dejavuOkuyucusunuAyarla } from '../export/dejavu';
import { sinamaKaynagi } from '../export/sinama/kaynakPdf';
import { sayfaGoruntusu, type Goruntu } from '../export/sinama/pdfxDenetimi';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import { duzen } from '../imposition/tabakaSinama';
import { eyeMarkDosyasiOku, rgbaPng } from './eyeMarkDosyasi';

beforeAll(() => {
  dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
});

const dosya = (name: string, bytes: Uint8Array) => ({ name, size: bytes.length, arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer });
/** Renders at 2 px per mm: the pixel at a point given in mm. */
const siyahMi = (g: Goruntu, xMm: number, yMm: number) => g.piksel(Math.round(xMm * 2), Math.round(yMm * 2)).every((v) => v < 80);

describe('eye marks in the print PDF', { timeout: 60_000 }, () => {
  it('prints a PNG mark on every sheet and a PDF mark only on the sheets of its list, where they were placed', async () => {
    const png = await eyeMarkDosyasiOku(dosya('nokta.png', rgbaPng(new Uint8Array([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]), 2, 2)));
    const isaretPdf = await PDFDocument.create();
    isaretPdf.addPage([14.1732, 14.1732]).drawRectangle({ x: 0, y: 0, width: 14.1732, height: 14.1732, color: rgb(0, 0, 0) });
    const pdf = await eyeMarkDosyasiOku(dosya('kose.pdf', await isaretPdf.save()));
    expect([pdf.width, pdf.height]).toEqual([5, 5]);

    const kaynak = await sinamaKaynagi(Array.from({ length: 4 }, () => ({ w: 85, h: 55 })));
    const c = duzen(4, 85, 55, {
      mode: 'multi',
      cols: 2,
      rows: 1,
      sw: 220,
      sh: 120,
      sourceSize: false,
      eyeMarks: [
        { ...png, x: 4, y: 6, width: 6, height: 6 },
        { ...pdf, x: 200, y: 104, sheets: '2' },
      ],
    });
    const cikti = await tabakaPdfiOlustur(kaynak, c, null, null, null, [], null, { an: Date.UTC(2026, 0, 1) });
    const [bir, iki] = [sayfaGoruntusu(cikti, 1), sayfaGoruntusu(cikti, 2)];
    for (const g of [bir, iki]) {
      expect(siyahMi(g, 7, 9)).toBe(true);
      expect(siyahMi(g, 2, 9)).toBe(false);
      expect(siyahMi(g, 7, 14)).toBe(false);
    }
    expect(siyahMi(iki, 202.5, 106.5)).toBe(true);
    expect(siyahMi(bir, 202.5, 106.5)).toBe(false);
  });
});
