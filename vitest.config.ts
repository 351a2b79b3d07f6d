import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { defineConfig } from 'vitest/config';

const KOK = import.meta.dirname;
const TEST_DOSYASI = /\.test\.tsx?$/;

function testDosyalari(klasor: string): string[] {
  const bulunan: string[] = [];
  for (const girdi of readdirSync(join(KOK, klasor), { withFileTypes: true })) {
    if (girdi.name === 'node_modules') continue;
    const yol = join(klasor, girdi.name);
    if (girdi.isDirectory()) bulunan.push(...testDosyalari(yol));
    else if (TEST_DOSYASI.test(girdi.name)) bulunan.push(yol);
  }
  return bulunan;
}

// Loading the modules of a test file again for every file was most of this suite's time (on two
// cores 210 s, 85 s without it). Files share their worker's modules, except those that replace a
// module or a global: they get modules of their own, so a replaced module never reaches another
// file.
const YERINE_KOYAN = /\bvi\.(mock|doMock|stubGlobal)\(/;
const yalitilacaklar = [...testDosyalari('ui'), ...testDosyalari('tools')]
  .filter((yol) => YERINE_KOYAN.test(readFileSync(join(KOK, yol), 'utf8')))
  .map((yol) => relative(KOK, join(KOK, yol)));

// Page logic tests: pure modules run in node. Browser tests live in e2e/ with their own config.
export default defineConfig({
  // The renderer's image decoders expect the Iterator global of current browsers, which node 20
  // lacks; its legacy build is the same decoder with the polyfills.
  resolve: {
    alias: {
      'pdfjs-dist/image_decoders/pdf.image_decoders.mjs': 'pdfjs-dist/legacy/image_decoders/pdf.image_decoders.mjs',
    },
  },
  test: {
    environment: 'node',
    pool: 'threads',
    passWithNoTests: true,
    // A limit that only ends a test that would never end: the default five seconds is a race with a
    // loaded machine for the tests that move tens of megabytes.
    testTimeout: 60_000,
    projects: [
      {
        extends: true,
        test: {
          name: 'ortak',
          include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx', 'tools/**/*.test.ts'],
          exclude: ['**/node_modules/**', ...yalitilacaklar],
          isolate: false,
        },
      },
      {
        extends: true,
        test: {
          name: 'yalitilmis',
          include: yalitilacaklar.length > 0 ? yalitilacaklar : ['__hic__'],
          isolate: true,
        },
      },
    ],
  },
});
