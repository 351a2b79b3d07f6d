// The renderer module's face renders and ink measures in Chromium, on PDFs whose printed areas and
// colours are known: sizes in mm, the pixel cap, an aborted render, the ink box of a placed
// rectangle, blank pages and the weighted cyan coverage.

import { PDFDocument, cmyk } from 'pdf-lib';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let kosumKodu = '';
let s: AcikSayfa;

const MM = 72 / 25.4;

/** Page 1: 100 × 100 mm, its left half cyan. Page 2: 210 × 297 mm, a black 20 × 10 mm box 10 mm from the top-left. Page 3: blank. */
async function olcuPdfi(): Promise<number[]> {
  const belge = await PDFDocument.create();
  const p1 = belge.addPage([100 * MM, 100 * MM]);
  p1.drawRectangle({ x: 0, y: 0, width: 50 * MM, height: 100 * MM, color: cmyk(1, 0, 0, 0) });
  const p2 = belge.addPage([210 * MM, 297 * MM]);
  p2.drawRectangle({ x: 10 * MM, y: (297 - 20) * MM, width: 20 * MM, height: 10 * MM, color: cmyk(0, 0, 0, 1) });
  belge.addPage([50 * MM, 50 * MM]);
  return [...(await belge.save())];
}

beforeAll(async () => {
  [sunucu, tarayici, kosumKodu] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle({ giris: 'e2e/destek/onizlemeKosumu.ts', bicim: 'iife', ad: '__onizleme' }),
  ]);
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kosumKodu);
});

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
});

test('a face render gives the page size in mm, keeps to the pixel cap and can be aborted', async () => {
  const sonuc = await s.sayfa.evaluate(async (pdf) => {
    const H = (window as never as { __onizleme: any }).__onizleme;
    const bayt = new Uint8Array(pdf);
    const png = await H.renderPdfFaceWithSize(bayt, 2, 1400);
    const blob = await H.renderPdfFaceWithSize(bayt, 1, 5000, true);
    const tur = (await (await fetch(blob.image)).blob()).type;
    let iptal = '';
    const ac = new AbortController();
    ac.abort();
    try {
      await H.renderPdfFaceWithSize(bayt, 1, 1400, false, ac.signal);
    } catch (e) {
      iptal = `${(e as Error).name}: ${(e as Error).message}`;
    }
    return { png: { ...png, image: png.image.slice(0, 22) }, blob: { ...blob, image: blob.image.slice(0, 5) }, tur, iptal };
  }, await olcuPdfi());
  expect(sonuc.png.image).toBe('data:image/png;base64,');
  expect(sonuc.png.width).toBeCloseTo(210, 3);
  expect(sonuc.png.height).toBeCloseTo(297, 3);
  expect(sonuc.png.pixels).toBe(Math.ceil((210 / 297) * 1400 - 1e-6) * 1400);
  // 5000 px asked of a 100 × 100 mm page: the 16 MP cap gives 4000 × 4000.
  expect(sonuc.blob).toEqual({ image: 'blob:', width: expect.closeTo(100, 3), height: expect.closeTo(100, 3), pixels: 16_000_000 });
  expect(sonuc.tur).toMatch(/^image\//);
  expect(sonuc.iptal).toBe('AbortError: Önizleme çizimi iptal edildi.');
  expect(s.hatalar).toEqual([]);
});

test('ink boxes and sizes find the printed rectangle; blank and missing pages are null', async () => {
  const sonuc = await s.sayfa.evaluate(async (pdf) => {
    const H = (window as never as { __onizleme: any }).__onizleme;
    const bayt = new Uint8Array(pdf);
    const kutular: Map<number, unknown> = await H.pageInkBoxesMm(bayt, [2, 3, 2]);
    const ilerleme: number[][] = [];
    const olculer: Map<number, unknown> = await H.pageInkSizesMm(bayt, [9, 2, 3], (a: number, b: number) => ilerleme.push([a, b]));
    return { kutular: [...kutular], olculer: [...olculer], ilerleme };
  }, await olcuPdfi());
  const kutu = new Map(sonuc.kutular as [number, { x: number; y: number; width: number; height: number } | null][]);
  expect([...kutu.keys()]).toEqual([2, 3]);
  const k2 = kutu.get(2)!;
  // 10 px per mm: the box is found to within a pixel or two of anti-aliasing.
  for (const [deger, beklenen] of [[k2.x, 10], [k2.y, 10], [k2.width, 20], [k2.height, 10]]) expect(Math.abs(deger - beklenen)).toBeLessThan(0.25);
  expect(kutu.get(3)).toBeNull();
  const olcu = new Map(sonuc.olculer as [number, { width: number; height: number } | null][]);
  // 560 px over 297 mm: a pixel is 0.53 mm, and anti-aliasing may add one on each side.
  const piksel = 297 / 560;
  expect(Math.abs(olcu.get(2)!.width - 20)).toBeLessThanOrEqual(2 * piksel);
  expect(Math.abs(olcu.get(2)!.height - 10)).toBeLessThanOrEqual(2 * piksel);
  expect(olcu.get(3)).toBeNull();
  expect(olcu.get(9)).toBeNull();
  expect(sonuc.ilerleme).toEqual([[1, 3], [2, 3]]);
});

test('coverage weighs pages: a half-cyan page twice and a blank page once give a third cyan', async () => {
  const sonuc = await s.sayfa.evaluate(async (pdf) => {
    const H = (window as never as { __onizleme: any }).__onizleme;
    const bayt = new Uint8Array(pdf);
    return {
      tek: await H.inkCoverageOf(bayt, [[1, 1]]),
      agirlikli: await H.inkCoverageOf(bayt, [[1, 2], [3, 1], [7, 1]]),
      bos: await H.inkCoverageOf(bayt, [[1, 0]]),
    };
  }, await olcuPdfi());
  expect(sonuc.tek.c).toBeGreaterThan(49);
  expect(sonuc.tek.c).toBeLessThan(51);
  expect(sonuc.tek.m + sonuc.tek.y + sonuc.tek.k).toBeLessThan(1);
  expect(sonuc.agirlikli.c).toBeCloseTo((sonuc.tek.c * 2) / 3, 0);
  expect(sonuc.bos).toEqual({ c: 0, m: 0, y: 0, k: 0, total: 0, pixels: 0 });
});
