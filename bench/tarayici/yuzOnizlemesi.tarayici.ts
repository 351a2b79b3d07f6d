// The first face preview of a skeleton source in Chromium against the test host: the one-face PDF
// assembled by the output assembly over the skeleton, filled by the host (`iskelet_doldur`) and
// rasterised at 1,400 px by the page's renderer, against `pdftoppm` rendering the same filled face
// PDF at the same pixel size. Source: 40 MiB, 300 pages, laid out 2 × 2 on SRA3.
// Target: at most 3 × pdftoppm.
//
//     npm run build && cmake --build build && npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/yuzOnizlemesi.tarayici.ts

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, PDFName, StandardFonts, rgb } from 'pdf-lib';
import { build } from 'vite';
import { afterAll, beforeAll, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from '../../e2e/destek/tarayici';

const SAYFA = 300;
const TEKRAR = 3;
const PARCA = 8 * 1048576;
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-yuz-'));
let sunucu: SinamaSunucusu;
let tarayici: Awaited<ReturnType<typeof tarayiciBaslat>>;
let s: AcikSayfa;

async function paket(): Promise<string> {
  writeFileSync(
    join(gecici, 'giris.ts'),
    [
      `export { tabakaPdfiOlustur } from '${join(KOK, 'ui/export/tabakaPdfi')}';`,
      `export { iskeletDoldur } from '${join(KOK, 'ui/shell/hizmetler')}';`,
      `export { renderPdfFaceWithSize } from '${join(KOK, 'ui/onizleme/onizlemeModulu')}';`,
      `export { kaynakIskeleti, iskeletBilgisiKaydet } from '${join(KOK, 'ui/sources/sayfaDeposu')}';`,
      `export { defaultLayoutConfig } from '${join(KOK, 'ui/imposition/duzenAyarlari')}';`,
    ].join('\n'),
  );
  await build({
    configFile: false,
    root: KOK,
    logLevel: 'warn',
    build: {
      outDir: join(gecici, 'paket'),
      emptyOutDir: true,
      target: 'es2022',
      lib: { entry: join(gecici, 'giris.ts'), formats: ['iife'], name: '__yuz', fileName: () => 'paket.js' },
      rollupOptions: { output: { inlineDynamicImports: true } },
    },
  });
  return readFileSync(join(gecici, 'paket', 'paket.js'), 'utf8');
}

/** A5 pages, each with a photo of incompressible pixels (about 135 KB), a heading and text. */
async function kaynak(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const yazi = await belge.embedFont(StandardFonts.Helvetica);
  const en = 272;
  const boy = 172;
  let x = 987654321;
  for (let i = 0; i < SAYFA; i++) {
    const veri = new Uint8Array(en * boy * 3);
    for (let j = 0; j < veri.length; j++) {
      x = (x * 1103515245 + 12345) >>> 0;
      veri[j] = (x >>> 24) & 0xff;
    }
    const resim = belge.context.register(
      belge.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: en, Height: boy, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }),
    );
    const p = belge.addPage([419.53, 595.28]);
    const ad = p.node.newXObject('Im', resim).asString();
    p.drawRectangle({ x: 0, y: 0, width: 419.53, height: 595.28, color: rgb(0.97, 0.96, 0.92) });
    p.drawText(`Sayfa ${i + 1}`, { x: 30, y: 540, size: 24, font: yazi });
    for (let l = 0; l < 20; l++) p.drawText(`Satir ${l + 1}: aciklama ve fiyat ${i * 20 + l}`, { x: 30, y: 250 - l * 11, size: 9, font: yazi });
    const eski = p.node.get(PDFName.of('Contents'));
    const ek = belge.context.register(belge.context.stream(`q 360 0 0 238 30 280 cm ${ad} Do Q`));
    p.node.set(PDFName.of('Contents'), belge.context.obj([eski, ek].flatMap((v) => (v ? [v] : []))));
  }
  return belge.save({ useObjectStreams: false });
}

beforeAll(async () => {
  const [kod, sn, tr] = await Promise.all([paket(), SinamaSunucusu.baslat(), tarayiciBaslat()]);
  sunucu = sn;
  tarayici = tr;
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kod);
}, 300_000);

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

test(`first face preview of a ${SAYFA}-page skeleton source against pdftoppm`, { timeout: 600_000 }, async () => {
  const pdf = await kaynak();
  const kimlik = 'bench-yuz-onizleme';
  for (let i = 0; i < pdf.length; i += PARCA) {
    const parca = pdf.subarray(i, i + PARCA);
    await sunucu.komut('kaynak_yaz', parca, { 'x-kimlik': kimlik, 'x-yukleme': 'bench', 'x-konum': String(i), 'x-toplam': String(pdf.length) });
  }
  await sunucu.komut('kaynak_bitir', { kimlik, yukleme: 'bench', boyut: pdf.length });
  const sayfa: number[] = [];
  const poppler: number[] = [];
  for (let t = 0; t < TEKRAR; t++) {
    // A fresh skeleton each round: the renderer's documents are keyed by the byte array.
    const r = await s.sayfa.evaluate(
      async ([k, boyut, sayfaSayisi]) => {
        const H = (window as never as { __yuz: Record<string, (...a: never[]) => Promise<unknown> | unknown> }).__yuz as never as {
          kaynakIskeleti(k: string): Promise<Uint8Array>;
          iskeletBilgisiKaydet(b: Uint8Array, bilgi: { kimlik: string; boyut: number }): Uint8Array;
          defaultLayoutConfig(n: number, w: number, h: number): Record<string, unknown>;
          tabakaPdfiOlustur(b: Uint8Array, c: unknown, yuz: number, uyarilar: string[]): Promise<Uint8Array>;
          iskeletDoldur(pdf: Uint8Array, kaynaklar: string[]): Promise<Uint8Array>;
          renderPdfFaceWithSize(b: Uint8Array, sayfa: number, detay: number, blob: boolean): Promise<{ image: string; pixels: number }>;
        };
        const iskelet = H.iskeletBilgisiKaydet(await H.kaynakIskeleti(k), { kimlik: k, boyut });
        const c = { ...H.defaultLayoutConfig(sayfaSayisi, 148, 210), mode: 'multi', pattern: 'unique', cols: 2, rows: 2, sw: 320, sh: 450 };
        const bas = performance.now();
        const yuz = await H.tabakaPdfiOlustur(iskelet, c, 0, []);
        const dolu = await H.iskeletDoldur(yuz, [k]);
        const g = await H.renderPdfFaceWithSize(dolu, 1, 1400, true);
        const img = new Image();
        img.src = g.image;
        await img.decode();
        const ms = performance.now() - bas;
        URL.revokeObjectURL(g.image);
        return { ms, dolu: Array.from(dolu), en: img.naturalWidth, boy: img.naturalHeight };
      },
      [kimlik, pdf.length, SAYFA] as const,
    );
    sayfa.push(r.ms);
    const yol = join(gecici, `yuz-${t}.pdf`);
    writeFileSync(yol, Uint8Array.from(r.dolu));
    const bas = performance.now();
    execFileSync('pdftoppm', ['-png', '-singlefile', '-scale-to', String(Math.max(r.en, r.boy)), yol, join(gecici, `p${t}`)]);
    poppler.push(performance.now() - bas);
  }
  const enIyi = (a: number[]) => Math.min(...a);
  console.log(
    `${(pdf.length / 1048576).toFixed(1)} MiB, ${SAYFA} sayfa iskelet, ilk yüz 1400 px: sayfa ${enIyi(sayfa).toFixed(0)} ms (${sayfa.map((x) => x.toFixed(0)).join(', ')}), ` +
      `pdftoppm ${enIyi(poppler).toFixed(0)} ms (${poppler.map((x) => x.toFixed(0)).join(', ')}), oran ${(enIyi(sayfa) / enIyi(poppler)).toFixed(2)} (hedef ≤ 3)`,
  );
});
