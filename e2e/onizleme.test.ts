// Thumbnails of added jobs drawn by the page's renderer against the loopback test host: every
// dropped PDF gets one, it matches what poppler draws of the same page, a CCITT G4 scan is not
// blank (the JBIG2/CCITT decoder is served under the content policy), nothing leaves the host, and
// a window that gets no animation frames (hidden) still gets its thumbnails.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, politikaIhlalleri, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-onizleme-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const PDF = 'application/pdf';

/** A coloured page with text in a standard font (drawn from the served standard fonts). */
async function renkliPdf(etiket: string, w: number, h: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const yazi = await belge.embedFont(StandardFonts.HelveticaBold);
  const s = belge.addPage([w, h]);
  s.drawRectangle({ x: 0, y: 0, width: w, height: h, color: rgb(1, 0.95, 0.8) });
  s.drawRectangle({ x: w * 0.1, y: h * 0.1, width: w * 0.4, height: h * 0.5, color: rgb(0.05, 0.45, 0.7) });
  s.drawCircle({ x: w * 0.72, y: h * 0.6, size: Math.min(w, h) * 0.18, color: rgb(0.85, 0.15, 0.1) });
  s.drawText(etiket, { x: w * 0.1, y: h * 0.75, size: Math.min(w, h) * 0.12, font: yazi, color: rgb(0, 0, 0) });
  return belge.save();
}

/** A black-and-white scan: ImageMagick Group4 TIFF wrapped by img2pdf. */
function ccittPdf(): Uint8Array {
  const tif = join(klasor, 'tarama.tif');
  const pdf = join(klasor, 'tarama.pdf');
  execFileSync('convert', [
    '-size', '600x400', 'xc:white', '-fill', 'black',
    '-draw', 'rectangle 60,60 540,160', '-draw', 'circle 300,280 300,340',
    '-monochrome', '-compress', 'Group4', tif,
  ]);
  execFileSync('img2pdf', [tif, '-o', pdf]);
  expect(execFileSync('pdfimages', ['-list', pdf]).toString()).toMatch(/ccitt/);
  return readFileSync(pdf);
}

function pdftoppmPng(icerik: Uint8Array, ad: string): string {
  const yol = join(klasor, `${ad}.pdf`);
  writeFileSync(yol, icerik);
  execFileSync('pdftoppm', ['-png', '-singlefile', '-scale-to', '220', '-f', '1', '-l', '1', yol, join(klasor, ad)]);
  return `data:image/png;base64,${readFileSync(join(klasor, `${ad}.png`)).toString('base64')}`;
}

/** Size of an image and the mean absolute channel difference to another, both laid on white. */
async function karsilastir(sayfa: Page, a: string, b: string): Promise<{ boyutA: number[]; boyutB: number[]; fark: number }> {
  return sayfa.evaluate(
    async ([x, y]) => {
      const yukle = async (src: string) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        return img;
      };
      const [ia, ib] = await Promise.all([yukle(x), yukle(y)]);
      const w = Math.min(ia.naturalWidth, ib.naturalWidth);
      const h = Math.min(ia.naturalHeight, ib.naturalHeight);
      const piksel = (img: HTMLImageElement) => {
        const c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        const ctx = c.getContext('2d')!;
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, w, h);
        ctx.drawImage(img, 0, 0, w, h);
        return ctx.getImageData(0, 0, w, h).data;
      };
      const pa = piksel(ia);
      const pb = piksel(ib);
      let toplam = 0;
      for (let i = 0; i < pa.length; i += 4) {
        for (let k = 0; k < 3; k++) toplam += Math.abs(pa[i + k] - pb[i + k]);
      }
      return {
        boyutA: [ia.naturalWidth, ia.naturalHeight],
        boyutB: [ib.naturalWidth, ib.naturalHeight],
        fark: toplam / ((pa.length / 4) * 3),
      };
    },
    [a, b] as const,
  );
}

async function koyuOrani(sayfa: Page, src: string): Promise<number> {
  return sayfa.evaluate(async (s) => {
    const img = new Image();
    img.src = s;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d')!;
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, c.width, c.height);
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    let koyu = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 128) koyu++;
    return koyu / (d.length / 4);
  }, src);
}

const kucukResim = (sayfa: Page, ad: string) =>
  sayfa.locator('.isler-satir', { hasText: ad }).locator('.job-thumb img').getAttribute('src');

describe('thumbnails', () => {
  test('three dropped PDFs get three thumbnails that match poppler; a CCITT scan is not blank', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      const dosyalar = [
        { ad: 'afis.pdf', tur: PDF, icerik: await renkliPdf('AFIS', 595, 842) },
        { ad: 'kart.pdf', tur: PDF, icerik: await renkliPdf('KART', 255, 142) },
        { ad: 'tarama.pdf', tur: PDF, icerik: ccittPdf() },
      ];
      await s.sayfa.locator('.isler').waitFor();
      await dosyaBirak(s.sayfa, '.workspace', dosyalar);
      await s.sayfa.getByRole('button', { name: 'Ayrı işler ekle' }).click();
      for (const d of dosyalar) await s.sayfa.locator('.isler-satir', { hasText: d.ad }).locator('.job-thumb img').waitFor();
      expect(await s.sayfa.locator('.isler-satir .job-thumb img').count()).toBe(3);
      await s.sayfa.screenshot({ path: join(klasor, '..', 'vq-onizleme-liste.png') });

      for (const d of dosyalar.slice(0, 2)) {
        const bizim = (await kucukResim(s.sayfa, d.ad))!;
        expect(bizim).toMatch(/^data:image\/png;base64,/);
        const k = await karsilastir(s.sayfa, bizim, pdftoppmPng(d.icerik, d.ad.replace('.pdf', '')));
        // Same size within the rounding of the two programs, and the same picture: anti-aliasing
        // differs along edges only, far below one level in eight on average.
        expect(Math.max(...k.boyutA)).toBe(220);
        expect(Math.abs(k.boyutA[0] - k.boyutB[0]) + Math.abs(k.boyutA[1] - k.boyutB[1])).toBeLessThanOrEqual(2);
        expect(k.fark).toBeLessThan(12);
      }

      const tarama = (await kucukResim(s.sayfa, 'tarama.pdf'))!;
      const oran = await koyuOrani(s.sayfa, tarama);
      expect(oran).toBeGreaterThan(0.1);
      const ccitt = await karsilastir(s.sayfa, tarama, pdftoppmPng(dosyalar[2].icerik, 'tarama'));
      expect(ccitt.fark).toBeLessThan(12);

      // The thumbnails survive a reload (they are part of the stored record).
      await s.sayfa.reload();
      await s.sayfa.locator('.isler-satir .job-thumb img').nth(2).waitFor();

      expect(politikaIhlalleri(s.konsol)).toEqual([]);
      expect(s.hatalar).toEqual([]);
      const koken = new URL(sunucu.koken).origin;
      const disari = s.istekler.map((r) => r.url()).filter((u) => !u.startsWith(koken) && !/^(data|blob):/.test(u));
      expect(disari).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a window that gets no animation frames (hidden) still draws the thumbnails', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      // A hidden or minimised window gets no animation frames at all.
      await s.sayfa.evaluate(() => {
        window.requestAnimationFrame = () => 0;
      });
      const dosyalar = [
        { ad: 'gizli-bir.pdf', tur: PDF, icerik: await renkliPdf('BIR', 595, 842) },
        { ad: 'gizli-iki.pdf', tur: PDF, icerik: await renkliPdf('IKI', 842, 595) },
      ];
      await dosyaBirak(s.sayfa, '.workspace', dosyalar);
      await s.sayfa.getByRole('button', { name: 'Ayrı işler ekle' }).click();
      for (const d of dosyalar) {
        const img = s.sayfa.locator('.isler-satir', { hasText: d.ad }).locator('.job-thumb img');
        await img.waitFor({ timeout: 60_000 });
        const k = await karsilastir(s.sayfa, (await img.getAttribute('src'))!, pdftoppmPng(d.icerik, d.ad.replace('.pdf', '')));
        expect(k.fark).toBeLessThan(12);
      }
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
