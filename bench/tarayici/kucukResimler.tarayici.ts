// Thumbnails of a 100-page PDF drawn by the page's renderer in Chromium (the jobs home's and the
// pages panel's path: `pageThumbnail`, one page after another through the shared worker) against
// `pdftoppm -scale-to 220` of the same pages. Target: at most 3 × pdftoppm.
//
//     npm run build && cmake --build build && npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/kucukResimler.tarayici.ts

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import { build } from 'vite';
import { afterAll, beforeAll, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from '../../e2e/destek/tarayici';

const SAYFA = 100;
/** Rounds, each: the page's thumbnails, then pdftoppm (KUCUK_TEKRAR=N for more). */
const TEKRAR = Math.max(1, Number(process.env.KUCUK_TEKRAR ?? 3) || 3);
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-kucuk-'));
let sunucu: SinamaSunucusu;
let tarayici: Awaited<ReturnType<typeof tarayiciBaslat>>;
let s: AcikSayfa;

async function paket(): Promise<string> {
  writeFileSync(join(gecici, 'giris.ts'), `export { pageThumbnail, sharedDocument, medyaGorunumu } from '${join(KOK, 'ui/onizleme/onizlemeModulu')}'; export { kucukResimOlcegi, tuvalBoyutu, karelerisizCiz } from '${join(KOK, 'ui/onizleme/onizlemeKurallari')}';\n`);
  await build({
    configFile: false,
    root: KOK,
    logLevel: 'warn',
    build: {
      outDir: join(gecici, 'paket'),
      emptyOutDir: true,
      target: 'es2022',
      lib: { entry: join(gecici, 'giris.ts'), formats: ['iife'], name: '__kucuk', fileName: () => 'paket.js' },
      rollupOptions: { output: { inlineDynamicImports: true } },
    },
  });
  return readFileSync(join(gecici, 'paket', 'paket.js'), 'utf8');
}

/** A catalogue page: a tint, a photo-like gradient of boxes, a heading and body text. */
async function katalog(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const yazi = await belge.embedFont(StandardFonts.Helvetica);
  const kalin = await belge.embedFont(StandardFonts.HelveticaBold);
  for (let i = 0; i < SAYFA; i++) {
    const p = belge.addPage([595.28, 841.89]);
    p.drawRectangle({ x: 0, y: 0, width: 595.28, height: 841.89, color: rgb(0.98, 0.97, 0.93) });
    for (let k = 0; k < 24; k++) {
      p.drawRectangle({ x: 40 + (k % 6) * 86, y: 480 + Math.floor(k / 6) * 80, width: 80, height: 74, color: rgb((k * 37 + i) % 255 / 255, (k * 11) / 264, ((i * 7) % 100) / 100) });
    }
    p.drawText(`Sayfa ${i + 1}: Katalog`, { x: 40, y: 420, size: 28, font: kalin });
    for (let l = 0; l < 30; l++) p.drawText(`Satır ${l + 1} — ürün açıklaması, fiyat ve stok bilgisi ${i * 30 + l}`.replace(/[ıışğüöçİŞĞÜÖÇ—]/g, '-'), { x: 40, y: 390 - l * 12, size: 9, font: yazi });
  }
  return belge.save();
}

beforeAll(async () => {
  const [kod, sn, tr] = await Promise.all([paket(), SinamaSunucusu.baslat(), tarayiciBaslat()]);
  sunucu = sn;
  tarayici = tr;
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kod);
});

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

// Where a thumbnail's time goes (KUCUK_EVRELER=1): the steps of the thumbnail render timed one by
// one over the same 100 pages: opening the document, fetching the page, the operator list made by
// the worker (asked for first, so that the render reuses it), drawing on the main thread, and the
// PNG data URL. Run twice, with the data URL ("png") and without it ("yok"); figures in ms.
test.runIf(process.env.KUCUK_EVRELER === '1')('where a thumbnail\'s time goes', async () => {
  const pdf = await katalog();
  for (const kip of ['png', 'yok', 'png', 'yok']) {
    const r = await s.sayfa.evaluate(
      async ([b, n, kip]) => {
        const H = (window as never as { __kucuk: Record<string, (...a: never[]) => unknown> }).__kucuk as never as {
          sharedDocument: (b: Uint8Array) => Promise<{ getPage: (n: number) => Promise<never> }>;
          medyaGorunumu: (s: unknown, k: undefined, o: number) => { width: number; height: number };
          kucukResimOlcegi: (w: number, h: number) => number;
          tuvalBoyutu: (w: number, h: number) => { width: number; height: number };
          karelerisizCiz: (g: unknown) => void;
        };
        const bayt = new Uint8Array(b);
        const t: Record<string, number> = { ac: 0, sayfa: 0, liste: 0, ciz: 0, kod: 0 };
        let z = performance.now();
        const doc = await H.sharedDocument(bayt);
        t.ac = performance.now() - z;
        const bas = performance.now();
        for (let i = 1; i <= n; i++) {
          z = performance.now();
          const sayfa = (await doc.getPage(i)) as {
            getOperatorList: () => Promise<unknown>;
            render: (p: object) => { promise: Promise<void> };
            cleanup: () => void;
          };
          t.sayfa += performance.now() - z;
          z = performance.now();
          await sayfa.getOperatorList();
          t.liste += performance.now() - z;
          z = performance.now();
          const tuval = document.createElement('canvas');
          const bir = H.medyaGorunumu(sayfa, undefined, 1);
          const g = H.medyaGorunumu(sayfa, undefined, H.kucukResimOlcegi(bir.width, bir.height));
          Object.assign(tuval, H.tuvalBoyutu(g.width, g.height));
          const gorev = sayfa.render({ canvas: tuval, canvasContext: tuval.getContext('2d'), viewport: g, background: 'rgba(0,0,0,0)' });
          H.karelerisizCiz(gorev);
          await gorev.promise;
          t.ciz += performance.now() - z;
          z = performance.now();
          if (kip === 'png') tuval.toDataURL('image/png');
          t.kod += performance.now() - z;
          tuval.width = 0;
          tuval.height = 0;
          sayfa.cleanup();
        }
        t.toplam = performance.now() - bas;
        return t;
      },
      [[...pdf], SAYFA, kip] as const,
    );
    console.log(`${kip}: ${Object.entries(r).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ')}; yük ${readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`);
  }
});

test(`${SAYFA}-page thumbnails: page renderer against pdftoppm`, async () => {
  const pdf = await katalog();
  const yol = join(gecici, 'katalog.pdf');
  writeFileSync(yol, pdf);
  const sayfa: number[] = [];
  const poppler: number[] = [];
  for (let t = 0; t < TEKRAR; t++) {
    // A fresh byte array each time: the caches are keyed by the array, so nothing is reused.
    sayfa.push(
      await s.sayfa.evaluate(async ([b, n]) => {
        const H = (window as never as { __kucuk: { pageThumbnail: (b: Uint8Array, p: number) => Promise<string> } }).__kucuk;
        const bayt = new Uint8Array(b);
        const bas = performance.now();
        await Promise.all(Array.from({ length: n }, (_, i) => H.pageThumbnail(bayt, i + 1)));
        return performance.now() - bas;
      }, [[...pdf], SAYFA] as const),
    );
    const bas = performance.now();
    execFileSync('pdftoppm', ['-png', '-scale-to', '220', yol, join(gecici, `p${t}`)]);
    poppler.push(performance.now() - bas);
  }
  const enIyi = (a: number[]) => Math.min(...a);
  const orta = (a: number[]) => {
    const d = [...a].sort((x, y) => x - y);
    const k = d.length >> 1;
    return d.length % 2 ? d[k] : (d[k - 1] + d[k]) / 2;
  };
  const oranlar = sayfa.map((x, i) => x / poppler[i]);
  console.log(
    `${SAYFA} sayfa küçük resim: sayfa ${enIyi(sayfa).toFixed(0)} ms (${sayfa.map((x) => x.toFixed(0)).join(', ')}), ` +
      `pdftoppm ${enIyi(poppler).toFixed(0)} ms (${poppler.map((x) => x.toFixed(0)).join(', ')}), ` +
      `oran ${(enIyi(sayfa) / enIyi(poppler)).toFixed(2)} (hedef ≤ 3); ortancalar ${orta(sayfa).toFixed(0)} / ${orta(poppler).toFixed(0)} ms, ` +
      `oran ${(orta(sayfa) / orta(poppler)).toFixed(2)}; tur tur oranların ortancası ${orta(oranlar).toFixed(2)}; yük ${readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`,
  );
});
