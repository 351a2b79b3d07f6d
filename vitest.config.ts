import { defineConfig } from 'vitest/config';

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
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx', 'tools/**/*.test.ts'],
    environment: 'node',
    pool: 'threads',
    passWithNoTests: true,
    // A limit that only ends a test that would never end: the default five seconds is a race with a
    // loaded machine for the tests that move tens of megabytes.
    testTimeout: 60_000,
  },
});
