// The page image codec behind the size optimiser, checked by tools that share no code with ours:
// qpdf for the structure, pdfimages for the new sizes and filters, djpeg for the written JPEG and
// pdftoppm for what the page looks like before and after.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, PDFName, PDFRawStream, type PDFRef } from 'pdf-lib';
import { afterAll, expect, it } from 'vitest';

import { dosyaBoyutunuKucult } from './boyutKucultme';
import { jpegYaz } from './jpegYaz';
import { resimIsleriniCalistir } from './resimIsleri';
import { akisEkle, maskeEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';

function varMi(komut: string, arguman: string): boolean {
  try {
    execFileSync(komut, [arguman], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const araclarVar = varMi('qpdf', '--version') && varMi('pdftoppm', '-v') && varMi('pdfimages', '-v');
const djpegVar = (() => {
  try {
    execFileSync('sh', ['-c', 'command -v djpeg'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

const klasor = mkdtempSync(join(tmpdir(), 'vq-resim-kodlayici-'));
afterAll(() => rmSync(klasor, { recursive: true, force: true }));

function yaz(ad: string, v: Uint8Array): string {
  const yol = join(klasor, ad);
  writeFileSync(yol, v);
  return yol;
}

/** Greys of a pdftoppm render at 36 dpi (binary PGM without comments). */
function render(pdf: string, ad: string): Uint8Array {
  execFileSync('pdftoppm', ['-r', '36', '-gray', '-singlefile', pdf, join(klasor, ad)]);
  const b = readFileSync(join(klasor, ad + '.pgm'));
  let satir = 0;
  let i = 0;
  while (satir < 3) if (b[i++] === 10) satir++;
  return new Uint8Array(b.subarray(i));
}

/** A photograph stand-in: shading, edges and a little texture. */
function fotograf(en: number, boy: number, c: number): Uint8Array {
  const v = new Uint8Array(en * boy * c);
  for (let y = 0, i = 0; y < boy; y++)
    for (let x = 0; x < en; x++) {
      const d = Math.sin(x * 0.03) * 60 + Math.cos(y * 0.02) * 50 + (((x >> 6) + (y >> 6)) % 2) * 30 + Math.sin((x + y) * 0.3) * 6;
      for (let k = 0; k < c; k++) v[i++] = Math.max(0, Math.min(255, Math.round(110 + d + k * 20)));
    }
  return v;
}

it.runIf(araclarVar)(
  'an export with the optimiser downsamples a JPEG and a Flate image with its soft mask on the page',
  async () => {
    const doc = await PDFDocument.create();
    // 600 × 600 pixels on one inch each: 600 ppi, above the 450 ppi threshold, to 350 ppi.
    const jpeg = jpegYaz(fotograf(600, 600, 3), 600, 600, 3, 95, true);
    const dct = akisEkle(doc, jpeg, {
      ham: true,
      sozluk: { Type: 'XObject', Subtype: 'Image', Width: 600, Height: 600, ColorSpace: 'DeviceRGB', BitsPerComponent: 8, Filter: 'DCTDecode' },
    });
    const alfa = Uint8Array.from({ length: 600 * 600 }, (_, i) => ((i % 600) < 300 ? 255 : 128));
    const maske = maskeEkle(doc, 600, 600, alfa);
    const gri = resimEkle(doc, { g: 600, y: 600, gri: fotograf(600, 600, 1), smask: maske });
    sayfaEkle(doc, 'q 72 0 0 72 10 10 cm /J Do Q q 72 0 0 72 110 110 cm /G Do Q', { XObject: { J: dct, G: gri } });
    const once = yaz('once.pdf', await doc.save());

    const rapor = await dosyaBoyutunuKucult(doc, { kucult: true, resimIsleriniCalistir });
    expect(rapor.kucultulen).toBe(2);
    expect(rapor.atlanan).toEqual({});
    const sonra = yaz('sonra.pdf', await doc.save());

    expect(execFileSync('qpdf', ['--check', sonra], { encoding: 'utf8' })).toContain('No syntax or stream encoding errors found');
    const liste = execFileSync('pdfimages', ['-list', sonra], { encoding: 'utf8' });
    expect(liste).toMatch(/image\s+350\s+350\s+rgb\s+3\s+8\s+jpeg/);
    expect(liste).toMatch(/image\s+350\s+350\s+gray\s+1\s+8\s+image/);
    expect(liste).toMatch(/smask\s+350\s+350\s+gray\s+1\s+8\s+image/);

    const a = render(once, 'once');
    const b = render(sonra, 'sonra');
    expect(b.length).toBe(a.length);
    let toplam = 0;
    let enBuyuk = 0;
    for (let i = 0; i < a.length; i++) {
      const f = Math.abs(a[i] - b[i]);
      toplam += f;
      enBuyuk = Math.max(enBuyuk, f);
    }
    // At 36 dpi both resolutions are far above the render's: a mean of 1 grey step and no
    // sample off by more than 12 is the shrinking, not a change of the picture.
    expect(toplam / a.length).toBeLessThanOrEqual(1);
    expect(enBuyuk).toBeLessThanOrEqual(12);

    if (djpegVar) {
      const yeni = (await PDFDocument.load(readFileSync(sonra))).context.lookup(dct as PDFRef) as PDFRawStream;
      expect(yeni.dict.get(PDFName.of('Width'))?.toString()).toBe('350');
      execFileSync('djpeg', ['-outfile', join(klasor, 'yeni.ppm'), yaz('yeni.jpg', yeni.contents)]);
    }
  },
  120_000,
);
