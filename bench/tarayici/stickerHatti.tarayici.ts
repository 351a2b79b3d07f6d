// The whole sticker pipeline in Chromium: 50 image pages rendered at 2000 px on the main thread,
// traced in the sticker worker pool and nested, against the two totals it overlaps: the renders
// one after another, and the traces one after another divided by the pool size. Target: the wall
// time within 1.5 × the larger of the two. Renders overlap inside the run, so their in-run sum
// counts shared time more than once: the bound takes the renders done one after another, and the
// run's own figure is the time at least one render was in flight.
//
//     npm run build && cmake --build build && npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/stickerHatti.tarayici.ts

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, rgb } from 'pdf-lib';
import { build } from 'vite';
import { afterAll, beforeAll, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from '../../e2e/destek/tarayici';

const RESIM = 50;
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-sticker-'));
let sunucu: SinamaSunucusu;
let tarayici: Awaited<ReturnType<typeof tarayiciBaslat>>;
let s: AcikSayfa;

/** One IIFE bundle of `giris` (its exports under `ad`, or none for a worker script). */
async function paketle(giris: string, ad: string, klasor: string): Promise<string> {
  await build({
    configFile: false,
    root: KOK,
    logLevel: 'warn',
    build: {
      outDir: join(gecici, klasor),
      emptyOutDir: true,
      target: 'es2022',
      lib: { entry: giris, formats: ['iife'], name: ad, fileName: () => 'paket.js' },
      rollupOptions: { output: { inlineDynamicImports: true } },
    },
  });
  return readFileSync(join(gecici, klasor, 'paket.js'), 'utf8');
}

/**
 * The pipeline and its two workers as scripts the test page runs: a bundle has no page address to
 * start module workers from, so the workers are bundled on their own and started from blobs.
 */
async function paket(): Promise<{ ana: string; iz: string; dizim: string }> {
  writeFileSync(
    join(gecici, 'giris.ts'),
    [
      `export { stickerDiziminiCalistir } from '${join(KOK, 'ui/cutting/stickerHatti')}';`,
      `export { stickerHattiHizmetleri } from '${join(KOK, 'ui/cutting/stickerCizimi')}';`,
      `export { stickerAyariniNormallestir } from '${join(KOK, 'ui/cutting/stickerAyarlari')}';`,
      `export { bicakIziHesapla } from '${join(KOK, 'ui/cutting/stickerIzi')}';`,
      `export { stickerIscisiAdedi, stickerHavuzOrtaminiKur } from '${join(KOK, 'ui/cutting/stickerHavuzu')}';`,
      `export { isciyleDiz, isciyleDizimOzeti } from '${join(KOK, 'ui/cutting/dizimIscisi')}';`,
      `export { stickerOnbellekleri } from '${join(KOK, 'ui/cutting/stickerOnbellekleri')}';`,
    ].join('\n'),
  );
  const ana = await paketle(join(gecici, 'giris.ts'), '__sticker', 'ana');
  const iz = await paketle(join(KOK, 'ui/workers/stickerIscisi.ts'), '__iz', 'iz');
  const dizim = await paketle(join(KOK, 'ui/workers/dizimIscisi.ts'), '__dizim', 'dizim');
  return { ana, iz, dizim };
}

/** 50 pages, each one image of 2000 × 1600 px: a coloured blob on transparency, different per page. */
async function resimler(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < RESIM; i++) {
    const p = belge.addPage([170, 136]);
    const r = 40 + (i % 7) * 4;
    p.drawEllipse({ x: 85, y: 68, xScale: r + 20, yScale: r, color: rgb(((i * 37) % 255) / 255, ((i * 71) % 255) / 255, 0.6) });
    p.drawRectangle({ x: 20 + (i % 5) * 4, y: 10, width: 40, height: 30, color: rgb(0.1, 0.4, ((i * 13) % 100) / 100) });
  }
  return belge.save();
}

beforeAll(async () => {
  const [kod, sn, tr] = await Promise.all([paket(), SinamaSunucusu.baslat(), tarayiciBaslat()]);
  sunucu = sn;
  tarayici = tr;
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kod.ana);
  await s.sayfa.evaluate(
    ([iz, dizim]) => {
      const w = window as never as { __izAdresi: string; __dizimAdresi: string };
      w.__izAdresi = URL.createObjectURL(new Blob([iz], { type: 'text/javascript' }));
      w.__dizimAdresi = URL.createObjectURL(new Blob([dizim], { type: 'text/javascript' }));
    },
    [kod.iz, kod.dizim] as const,
  );
});

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

test(`${RESIM} images at 2000 px through the sticker pipeline`, async () => {
  const pdf = await resimler();
  const r = await s.sayfa.evaluate(
    async ([b, n]) => {
      const S = (window as never as { __sticker: Record<string, never> }).__sticker as unknown as {
        stickerDiziminiCalistir: (g: unknown, h: unknown, i: AbortSignal, geri: unknown) => Promise<void>;
        stickerHattiHizmetleri: {
          sayfayiCiz: (b: Uint8Array, s: number, boy: number, i: { raster: boolean; onizleme: boolean }) => Promise<{ raster?: { rgba: Uint8ClampedArray; genislik: number; yukseklik: number }; onizleme?: { adres: string } }>;
          [k: string]: unknown;
        };
        stickerAyariniNormallestir: (v: unknown) => unknown;
        bicakIziHesapla: (i: unknown) => unknown;
        stickerIscisiAdedi: () => number;
        stickerHavuzOrtaminiKur: (o: unknown) => void;
        isciyleDiz: (g: unknown, s: unknown) => Promise<unknown>;
        isciyleDizimOzeti: (g: unknown, s: unknown) => Promise<unknown>;
        stickerOnbellekleri: Record<string, { temizle(): void }>;
      };
      const sayfalar = Array.from({ length: n }, (_, i) => i + 1);
      const kaynaklar = Object.fromEntries(sayfalar.map((p) => [String(p), { px: [2000, 1600] }]));
      const ayar = S.stickerAyariniNormallestir({ enBuyuk: { w: 60, h: 60 } });
      const temizle = () => Object.values(S.stickerOnbellekleri).forEach((o) => o.temizle());
      const adres = window as never as { __izAdresi: string; __dizimAdresi: string };
      S.stickerHavuzOrtaminiKur({ isciYap: () => new Worker(adres.__izAdresi), islemci: navigator.hardwareConcurrency, bellekGb: 8 });
      const dizimIscisi = () => new Worker(adres.__dizimAdresi);

      // The pipeline, with the renders and the nesting timed as they happen.
      temizle();
      let cizim = 0;
      let cizimde = 0;
      let cizimBasi = 0;
      let cizimSuresi = 0;
      let dizim = 0;
      const h = {
        ...S.stickerHattiHizmetleri,
        diz: async (g: unknown, o: object) => {
          const t = performance.now();
          try {
            return await S.isciyleDiz(g, { ...o, isciYap: dizimIscisi });
          } finally {
            dizim += performance.now() - t;
          }
        },
        ozet: (g: unknown, o: object) => S.isciyleDizimOzeti(g, { ...o, isciYap: dizimIscisi }),
        sayfayiCiz: async (...a: Parameters<typeof S.stickerHattiHizmetleri.sayfayiCiz>) => {
          const t = performance.now();
          if (cizimde++ === 0) cizimBasi = t;
          try {
            return await S.stickerHattiHizmetleri.sayfayiCiz(...a);
          } finally {
            const son = performance.now();
            cizim += son - t;
            if (--cizimde === 0) cizimSuresi += son - cizimBasi;
          }
        },
      };
      const kutu: { son: { asama: string; hata: string; gosterim: { sonuc: { yerlesimler: unknown[]; tabakalar: unknown[] } } | null } | null } = { son: null };
      const bas = performance.now();
      await S.stickerDiziminiCalistir(
        { etkin: true, isId: 'bench', kaynak: new Uint8Array(b), sayfalar, ayar, ogeler: {}, kaynaklar, tabaka: { w: 320, h: 450 }, yasakAlanlar: [] },
        h,
        new AbortController().signal,
        { yaz: (d: (typeof kutu)['son']) => (kutu.son = d) },
      );
      const duvar = performance.now() - bas;

      // The same renders (raster and preview, as in the run) and traces one after another here.
      temizle();
      const kaynak = new Uint8Array(b);
      let iz = 0;
      let sirayla = 0;
      for (const p of sayfalar) {
        const t0 = performance.now();
        const c = await S.stickerHattiHizmetleri.sayfayiCiz(kaynak, p, 2000, { raster: true, onizleme: true });
        sirayla += performance.now() - t0;
        if (c.onizleme) URL.revokeObjectURL(c.onizleme.adres);
        const t = performance.now();
        S.bicakIziHesapla({
          resim: c.raster,
          dogal: { w: 60, h: 48 },
          kontur: { kenarPayi: 2, yumusatma: 0.5 },
          enBuyuk: { w: 60, h: 60 },
          donmeIzni: true,
          tasma: 1,
        });
        iz += performance.now() - t;
      }
      return { duvar, cizim, cizimSuresi, dizim, sirayla, iz, havuz: S.stickerIscisiAdedi(), son: kutu.son };
    },
    [[...pdf], RESIM] as const,
  );
  const alt = Math.max(r.sirayla, r.iz / r.havuz);
  console.log(
    `${RESIM} resim, 2000 px: duvar ${r.duvar.toFixed(0)} ms (içinde çizim ${r.cizimSuresi.toFixed(0)} ms, çizimlerin toplamı ${r.cizim.toFixed(0)} ms, dizim ${r.dizim.toFixed(0)} ms); ` +
      `sırayla çizim toplamı ${r.sirayla.toFixed(0)} ms; iz toplamı ${r.iz.toFixed(0)} ms / ${r.havuz} worker = ${(r.iz / r.havuz).toFixed(0)} ms; ` +
      `oran ${(r.duvar / alt).toFixed(2)} (hedef ≤ 1,5); sonuç: ${r.son?.asama} ${r.son?.gosterim ? `${r.son.gosterim.sonuc.yerlesimler.length} sticker, ${r.son.gosterim.sonuc.tabakalar.length} tabaka` : r.son?.hata}`,
  );
});
