// The imposition engine is pure: it runs in node, in export workers and on the page alike. No
// module here may import React or touch the DOM when it is loaded.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const klasor = fileURLToPath(new URL('.', import.meta.url));
const moduller = readdirSync(klasor).filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts'));
const YASAK = /^(react|react-dom)(\/|$)/;

function ithalatlar(kaynak: string): string[] {
  const desen = /(?:import|export)\s[^'"]*?from\s*['"]([^'"]+)['"]|import\s*\(\s*['"]([^'"]+)['"]\s*\)|import\s+['"]([^'"]+)['"]/g;
  return [...kaynak.matchAll(desen)].map((m) => m[1] ?? m[2] ?? m[3]);
}

describe('pure core', () => {
  it('has modules to check', () => {
    expect(moduller.length).toBeGreaterThan(5);
  });

  it.each(moduller)('%s imports neither React nor the page', (dosya) => {
    const kaynak = readFileSync(klasor + dosya, 'utf8');
    for (const yol of ithalatlar(kaynak)) {
      expect(YASAK.test(yol), `${dosya} imports ${yol}`).toBe(false);
      if (yol.startsWith('.')) expect(yol.startsWith('./'), `${dosya} reaches outside the engine: ${yol}`).toBe(true);
    }
  });

  it.each(moduller)('%s loads in node without a window or document', async (dosya) => {
    // A module that reads window or document while loading fails here with a ReferenceError.
    expect((globalThis as Record<string, unknown>).window).toBeUndefined();
    expect((globalThis as Record<string, unknown>).document).toBeUndefined();
    await expect(import(/* @vite-ignore */ './' + dosya.replace(/\.ts$/, ''))).resolves.toBeDefined();
  });
});
