import { PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import {
  ORNEK_ADIM,
  ORNEK_SAYFA_PT,
  ekranRengi,
  griBilesenliMurekkep,
  ornekIzgarasi,
  ornekMurekkepleri,
  ornekSayfasiIcerigi,
  orneklerdenCevirici,
  orneklerdenCozucu,
} from './murekkepCevirici';
import { murekkepKaplamasi, rgbdenCmyk } from './onizlemeKurallari';

// Node 20 lacks Promise.withResolvers, which the renderer's document loading uses.
const vaatler = Promise as unknown as { withResolvers?: () => unknown };
vaatler.withResolvers ??= () => {
  let resolve!: (v: unknown) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise((a, b) => ((resolve = a), (reject = b)));
  return { promise, resolve, reject };
};
const { getDocument, OPS } = await import('pdfjs-dist/legacy/build/pdf.mjs');

/** The renderer's screen colours of every fill in a one-page PDF with the given content. */
async function ekranRenkleri(icerik: string): Promise<unknown[]> {
  const d = await PDFDocument.create();
  const p = d.addPage([ORNEK_SAYFA_PT, ORNEK_SAYFA_PT]);
  p.node.set(PDFName.of('Contents'), d.context.register(d.context.stream(icerik)));
  const gorev = getDocument({ data: await d.save(), useWorkerFetch: false });
  const belge = await gorev.promise;
  try {
    const liste = await (await belge.getPage(1)).getOperatorList();
    return liste.fnArray.flatMap((fn, i) => (fn === OPS.setFillRGBColor ? [liste.argsArray[i][0]] : []));
  } finally {
    await gorev.destroy();
  }
}

const ekranda = async (c: number, m: number, y: number, k: number) =>
  ekranRengi((await ekranRenkleri(`${c} ${m} ${y} ${k} k 0 0 1 1 re f`))[0])!;

describe('ink read back through the renderer\'s own model', async () => {
  const izgara = ornekIzgarasi(await ekranRenkleri(ornekSayfasiIcerigi()))!;
  const okuyucu = orneklerdenCevirici(izgara);
  const cevir = orneklerdenCozucu(izgara);
  /** A raster of the given screen colours (0..1), each repeated. */
  const raster = (...renkler: [number[], number][]) =>
    Uint8ClampedArray.from(renkler.flatMap(([rgb, n]) => Array.from({ length: n }, () => [...rgb.map((v) => Math.round(v * 255)), 255]).flat()));
  const yuvarla = (v: number[]) => v.map((x) => Math.round(x * 1000) / 1000);

  it('samples one swatch per point of the cube, grey in K', () => {
    expect(ornekMurekkepleri()).toHaveLength(ORNEK_ADIM ** 3);
    expect(izgara).not.toBeNull();
    expect(griBilesenliMurekkep(1, 1, 1)).toEqual([0, 0, 0, 1]);
    expect(yuvarla(griBilesenliMurekkep(1, 0.5, 0.5))).toEqual([1, 0, 0, 0.5]);
  });

  it('reads K 100 as K 100 where the plain rule reads it as a CMY grey', async () => {
    const [r, g, b] = await ekranda(0, 0, 0, 1);
    expect(Math.max(...rgbdenCmyk(r, g, b).slice(0, 3))).toBeGreaterThan(0.1);
    expect(yuvarla(cevir(r, g, b))).toEqual([0, 0, 0, 1]);
  });

  it.each([
    [0, 0, 0, 0],
    [0, 0, 0, 0.4],
    [0, 1, 1, 0],
    [1, 0, 0, 0],
    [0.5, 0, 0.3, 0.2],
    [0, 0.2, 0.9, 0.6],
    [0.35, 0.8, 0, 0.05],
  ])('reads C %f M %f Y %f K %f back within 2 %%', async (c, m, y, k) => {
    const [r, g, b] = await ekranda(c, m, y, k);
    const geri = cevir(r, g, b);
    for (const [i, v] of [c, m, y, k].entries()) expect(Math.abs(geri[i] - v)).toBeLessThan(0.02);
  });

  it('measures a K 100 page as K 100 and nothing else, where the plain rule finds cyan and magenta', async () => {
    const siyah = await ekranda(0, 0, 0, 1);
    const veri = raster([siyah, 300], [[1, 1, 1], 100]);
    expect(murekkepKaplamasi(veri, okuyucu)).toEqual({ c: 0, m: 0, y: 0, k: 75, total: 75, pixels: 400 });
    const duz = murekkepKaplamasi(veri);
    expect(duz.k).toBeLessThan(70);
    expect(duz.c + duz.m).toBeGreaterThan(10);
  });

  it('reads the rare colours of a raster through the table close to the exact inverse', async () => {
    // 1,100 distinct greys-with-a-tint: the most frequent 1,024 are solved, the rest interpolated.
    const renkler: [number[], number][] = [];
    for (let i = 0; i < 1100; i++) renkler.push([[(i % 200) / 255 + 0.1, ((i * 7) % 180) / 255 + 0.2, 0.5], i < 1024 ? 2 : 1]);
    const oku = okuyucu(raster(...renkler));
    for (const [[r, g, b]] of renkler.slice(1024)) {
      const [rr, gg, bb] = [r, g, b].map((v) => Math.round(v * 255) / 255);
      const tablo = oku(rr, gg, bb);
      const tam = cevir(rr, gg, bb);
      for (let k = 0; k < 4; k++) expect(Math.abs(tablo[k] - tam[k])).toBeLessThan(0.03);
    }
  });

  it('reads white as no ink, and an RGB colour outside the model as some ink in range', () => {
    expect(cevir(1, 1, 1)).toEqual([0, 0, 0, 0]);
    for (const v of cevir(0, 0, 1)) expect(v >= 0 && v <= 1).toBe(true);
    expect(cevir(0, 0, 1)[0]).toBeGreaterThan(0.5);
  });

  it('takes only a full set of readable screen colours', () => {
    expect(ornekIzgarasi([])).toBeNull();
    expect(ornekIzgarasi(new Array(ORNEK_ADIM ** 3).fill('#zzzzzz'))).toBeNull();
    expect(ekranRengi([255, 0, 51])).toEqual([1, 0, 0.2]);
    expect(ekranRengi('#ff0033')).toEqual([1, 0, 0.2]);
    expect(ekranRengi([1, 2])).toBeNull();
  });
});
