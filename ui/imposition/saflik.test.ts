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

// The model stands in floors (see README.md): a module imports from its own floor or below, so no
// import leads back to where it started. Type-only imports count too: a circle of types is one
// value away from a circle of values, and it hides which file is the ground floor.
type IthalatGrafigi = ReadonlyMap<string, readonly string[]>;

/** One circle of the graph as a path that ends where it starts, or null. */
function donguBul(grafik: IthalatGrafigi): string[] | null {
  const durum = new Map<string, 'yolda' | 'bitti'>();
  const yol: string[] = [];
  const gez = (ad: string): string[] | null => {
    durum.set(ad, 'yolda');
    yol.push(ad);
    for (const hedef of grafik.get(ad) ?? []) {
      if (!grafik.has(hedef)) continue;
      if (durum.get(hedef) === 'yolda') return [...yol.slice(yol.indexOf(hedef)), hedef];
      if (!durum.has(hedef)) {
        const dongu = gez(hedef);
        if (dongu) return dongu;
      }
    }
    yol.pop();
    durum.set(ad, 'bitti');
    return null;
  };
  for (const ad of grafik.keys()) {
    if (durum.has(ad)) continue;
    const dongu = gez(ad);
    if (dongu) return dongu;
  }
  return null;
}

describe('layered model', () => {
  it('finds a circle where there is one, and none in a chain', () => {
    expect(donguBul(new Map([['a', ['b']], ['b', ['c']], ['c', ['a']]]))).toEqual(['a', 'b', 'c', 'a']);
    expect(donguBul(new Map([['a', ['a']]]))).toEqual(['a', 'a']);
    expect(donguBul(new Map([['a', ['b', 'c']], ['b', ['c']], ['c', []]]))).toBeNull();
  });

  it('no module of the engine imports itself back through others, types included', () => {
    const ad = (dosya: string) => dosya.replace(/\.[jt]s$/, '');
    const grafik = new Map(
      moduller.map((dosya) => {
        const yerel = ithalatlar(readFileSync(klasor + dosya, 'utf8'))
          .filter((yol) => yol.startsWith('./'))
          .map((yol) => ad(yol.slice(2)));
        return [ad(dosya), yerel] as const;
      }),
    );
    expect(grafik.get('duzenAyarlari')).toBeDefined();
    const dongu = donguBul(grafik);
    expect(dongu, dongu ? 'import circle: ' + dongu.join(' → ') : '').toBeNull();
  });
});

// Hooks (use*.ts) and components (.tsx) are the React side of a folder.
const digerKlasorler = ['../sources/', '../skeleton/', '../editor/', '../preflight/'].flatMap((k) => {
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
