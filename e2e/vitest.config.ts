import { defineConfig } from 'vitest/config';

// Browser tests: Debian's Chromium through playwright-core against the loopback test host
// (build/tools/velmarquin-sinama, built by the host build). Each test file starts its own host
// with its own temp folders, so files may run side by side.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    pool: 'forks',
    maxWorkers: 2,
    // A worker runs its files one after another in one process: playwright-core, vite and the page
    // modules the checks use are loaded once per worker, not once per file (seconds each on a loaded
    // two-core machine). Files share no state: each starts and stops its own host and browser.
    isolate: false,
    // One folder per run for the page bundles some files build: each is built once and shared.
    globalSetup: ['e2e/destek/paketKlasoru.ts'],
    // Limits that only end a test that would never end: a loaded two-core machine takes minutes
    // over what takes seconds here (a 70 MiB upload through headless Chromium, say).
    testTimeout: 300_000,
    hookTimeout: 120_000,
    // expect.poll waits for a state; its limit only ends a wait that would never end (the default
    // second is a race with a loaded machine).
    expect: { poll: { timeout: 30_000 } },
  },
});
