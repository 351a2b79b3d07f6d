// The page image codec's batch in Chromium: 8 JPEG jobs of 3000 × 2000 RGB halved and re-encoded
// at 95, on the calling thread (one worker allowed: none is started) and on 4 module image workers
// (the page's own worker script, bundled here and run from a blob address under the page's
// policy). Prints figures, asserts nothing about time.
//
//     npm run build && cmake --build build && npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/resimIsleri.tarayici.ts

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { build } from 'vite';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from '../../e2e/destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Awaited<ReturnType<typeof tarayiciBaslat>>;
let s: AcikSayfa;

async function paketle(giris: string, bicim: 'es' | 'iife'): Promise<string> {
  const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-resim-'));
  try {
    await build({
      configFile: false,
      root: KOK,
      logLevel: 'warn',
      build: {
        outDir: gecici,
        emptyOutDir: true,
        target: 'es2022',
        lib: { entry: join(KOK, giris), formats: [bicim], name: '__resim', fileName: () => 'paket.js' },
        rollupOptions: { output: { inlineDynamicImports: true } },
      },
    });
    return readFileSync(join(gecici, 'paket.js'), 'utf8');
  } finally {
    rmSync(gecici, { recursive: true, force: true });
  }
}

beforeAll(async () => {
  let isci: string;
  let kosum: string;
  [sunucu, tarayici, isci, kosum] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle('ui/workers/resimIscisi.ts', 'es'),
    paketle('e2e/destek/resimKosumu.ts', 'iife'),
  ]);
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kosum);
  await s.sayfa.evaluate((kod) => {
    (window as unknown as { __isciAdresi: string }).__isciAdresi = URL.createObjectURL(new Blob([kod], { type: 'text/javascript' }));
  }, isci);
});

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
});

test('8 × 6 MP halved: calling thread against 4 image workers', async () => {
  const yuk = loadavg();
  const r = await s.sayfa.evaluate(async () => {
    const R = (window as never as { __resim: any }).__resim;
    const adres = (window as never as { __isciAdresi: string }).__isciAdresi;
    const EN = 3000;
    const BOY = 2000;
    const isler: unknown[] = [];
    for (let n = 0; n < 8; n++) {
      const v = new Uint8Array(EN * BOY * 3);
      let t = n + 1;
      for (let y = 0, i = 0; y < BOY; y++)
        for (let x = 0; x < EN; x++) {
          t = (Math.imul(t, 1103515245) + 12345) >>> 0;
          const d = Math.sin(x * 0.004 + n) * 70 + Math.cos(y * 0.006) * 50 + ((((x / 300) | 0) + ((y / 200) | 0)) % 2) * 30 + ((t >>> 16) % 13) - 6;
          for (let k = 0; k < 3; k++) v[i++] = Math.max(0, Math.min(255, 110 + d + k * 15));
        }
      isler.push({ tur: 'dct', veri: R.jpegYaz(v, EN, BOY, 3, 92, false), en: EN, boy: BOY, bilesen: 3, yeniEn: EN / 2, yeniBoy: BOY / 2 });
    }
    const olc = async (islemci: number) => {
      R.resimIsciOrtaminiAyarla({ islemci, isciYap: () => new Worker(adres, { type: 'module', name: 'resimIscisi' }) });
      const a = performance.now();
      const sonuc = await R.resimIsleriniCalistir(isler);
      return { ms: performance.now() - a, bayt: sonuc.reduce((t: number, x: any) => t + ('veri' in x ? x.veri.length : 0), 0) };
    };
    const tek = await olc(2);
    const dort = await olc(5);
    return { tek, dort, islemci: navigator.hardwareConcurrency };
  });
  console.log(
    `Chromium, ${r.islemci} logical processors, load before ${yuk.map((y) => y.toFixed(1)).join(' ')}, after ${loadavg()
      .map((y) => y.toFixed(1))
      .join(' ')}\n` +
      `calling thread ${(r.tek.ms / 1000).toFixed(2)} s, 4 workers ${(r.dort.ms / 1000).toFixed(2)} s, speed-up ${(r.tek.ms / r.dort.ms).toFixed(2)}`,
  );
  expect(r.dort.bayt).toBe(r.tek.bayt);
});
