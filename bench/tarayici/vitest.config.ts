import { defineConfig } from 'vitest/config';

// Benchmarks that need Chromium and the loopback test host: run by hand, one file at a time,
// never by scripts/test. They print figures and assert nothing about time.
export default defineConfig({
  test: {
    include: ['bench/tarayici/*.tarayici.ts'],
    environment: 'node',
    pool: 'forks',
    maxWorkers: 1,
    testTimeout: 900_000,
    hookTimeout: 300_000,
  },
});
