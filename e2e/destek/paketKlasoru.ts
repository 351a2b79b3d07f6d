// Global set-up of the browser tests: one folder for the bundles that test files build once per run
// and share (paketler.ts); removed when the run ends.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { TestProject } from 'vitest/node';

export default function paketKlasoruKur(proje: TestProject): () => void {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-e2e-paketler-'));
  proje.provide('paketKlasoru', klasor);
  return () => rmSync(klasor, { recursive: true, force: true });
}
