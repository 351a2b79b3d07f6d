// The imposition engine is pure: it runs in node, in export workers and on the page alike. No
// module here may import React or touch the DOM when it is loaded. The other engine folders (the
// source store client, the skeleton helpers, the editor's stores) keep the same rule; there a
// module may reach the other engine folders, never a component.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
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

// Hooks (use*.ts) and components (.tsx) are the React side of a folder.
const digerKlasorler = ['../sources/', '../skeleton/', '../editor/'].flatMap((k) => {
  const yol = fileURLToPath(new URL(k, import.meta.url));
  return readdirSync(yol)
    .filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts') && !/^use[A-Z]/.test(f))
    .map((f) => [k + f, yol + f] as const);
});

describe('pure engine folders besides imposition', () => {
  it('has modules to check', () => {
    expect(digerKlasorler.length).toBeGreaterThan(10);
  });

  it.each(digerKlasorler)('%s imports neither React nor a component', (ad, yol) => {
    const kaynak = readFileSync(yol, 'utf8');
    for (const ithal of ithalatlar(kaynak)) {
      expect(YASAK.test(ithal), `${ad} imports ${ithal}`).toBe(false);
      if (ithal.startsWith('.')) {
        const hedef = fileURLToPath(new URL(ithal, new URL(ad, import.meta.url)));
        expect(existsSync(hedef + '.tsx'), `${ad} imports the component ${ithal}`).toBe(false);
      }
    }
  });

  it.each(digerKlasorler)('%s loads in node without a window or document', async (ad) => {
    expect((globalThis as Record<string, unknown>).window).toBeUndefined();
    expect((globalThis as Record<string, unknown>).document).toBeUndefined();
    await expect(import(/* @vite-ignore */ ad.replace(/\.ts$/, ''))).resolves.toBeDefined();
  });
});
