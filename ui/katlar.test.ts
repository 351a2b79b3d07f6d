// The page stands in floors (katlar.json): a room imports only from its own floor or below, the
// feature rooms do not import each other, a room with a public face is entered only through it,
// and no file imports itself back through others. Every import counts: type-only imports,
// re-exports, dynamic imports and the URLs of worker entries (a worker started from a room
// depends on the worker's code as much as an import does). Test files are left out: a test may
// reach wherever its fixtures come from.
//
// The page grew before its floors were written down, so today's layout still breaks them in the
// places listed in BILINEN (room to room, not line by line). The list may only shrink: an import
// that breaks the floors anywhere else fails here. The one step that moves the page into its
// floors empties the list.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, posix, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';


export interface Oda {
  oda: string;
  yuz?: string;
}
export interface Kat {
  kat: number;
  ad: string;
  yanYanaYasak?: boolean;
  odalar: Oda[];
}
export interface KatHaritasi {
  katlar: Kat[];
}

/** One import of a file: where it leads (resolved, relative to ui/) and how it was written. */
export interface Ithalat {
  hedef: string;
  tur: 'ithal' | 'dinamik' | 'isci';
}

export type IhlalTuru = 'yukari' | 'yan' | 'ozel' | 'dongu';

export interface Ihlal {
  tur: IhlalTuru;
  kaynak: string;
  hedef: string;
  /** The room-level key the known list is written in. */
  anahtar: string;
}

const KOD = /\.(ts|tsx)$/;

/** The specifiers a source imports, with comments left out. */
export function ithalatYazilari(kaynak: string): { yol: string; tur: Ithalat['tur'] }[] {
  const temiz = kaynak.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
  const sonuc: { yol: string; tur: Ithalat['tur'] }[] = [];
  const statik = /(?:^|[;\s}])(?:import|export)\s(?:[^'";]*?\sfrom\s*)?['"]([^'"]+)['"]/g;
  for (const m of temiz.matchAll(statik)) sonuc.push({ yol: m[1], tur: 'ithal' });
  for (const m of temiz.matchAll(/\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g)) sonuc.push({ yol: m[1], tur: 'dinamik' });
  for (const m of temiz.matchAll(/new\s+URL\(\s*['"]([^'"]+)['"]\s*,\s*import\.meta\.url\s*\)/g)) sonuc.push({ yol: m[1], tur: 'isci' });
  return sonuc;
}

/** Resolves a relative specifier of `dosya` among the known files (paths relative to ui/). */
export function coz(dosya: string, yol: string, dosyalar: ReadonlySet<string>): string | undefined {
  if (!yol.startsWith('.')) return undefined;
  const temiz = yol.replace(/\?.*$/, '');
  const taban = posix.normalize(posix.join(posix.dirname(dosya), temiz));
  for (const aday of [taban, `${taban}.ts`, `${taban}.tsx`, `${taban}/index.ts`, `${taban}/index.tsx`]) if (dosyalar.has(aday)) return aday;
  return undefined;
}

function odaBilgisi(harita: KatHaritasi) {
  const odalar = new Map<string, { kat: Kat; oda: Oda }>();
  for (const kat of harita.katlar) for (const oda of kat.odalar) odalar.set(oda.oda, { kat, oda });
  /** The room of a file: the longest room path that holds it ('.' for files at the top). */
  const odasi = (dosya: string): { kat: Kat; oda: Oda } | undefined => {
    const parcalar = dosya.split('/');
    for (let n = parcalar.length - 1; n >= 1; n--) {
      const o = odalar.get(parcalar.slice(0, n).join('/'));
      if (o) return o;
    }
    return parcalar.length === 1 ? odalar.get('.') : undefined;
  };
  return { odasi };
}

/** The strongly connected parts of the graph that hold a circle (a file importing itself counts). */
export function donguler(grafik: ReadonlyMap<string, readonly string[]>): string[][] {
  let sayac = 0;
  const sira = new Map<string, number>();
  const alt = new Map<string, number>();
  const yigin: string[] = [];
  const yiginda = new Set<string>();
  const sonuc: string[][] = [];
  // Iterative Tarjan: the graph of a whole page is deep enough to matter for recursion.
  for (const bas of grafik.keys()) {
    if (sira.has(bas)) continue;
    const is: { d: string; i: number }[] = [{ d: bas, i: 0 }];
    sira.set(bas, sayac);
    alt.set(bas, sayac++);
    yigin.push(bas);
    yiginda.add(bas);
    while (is.length > 0) {
      const ust = is[is.length - 1];
      const komsular = grafik.get(ust.d) ?? [];
      if (ust.i < komsular.length) {
        const h = komsular[ust.i++];
        if (!grafik.has(h)) continue;
        if (!sira.has(h)) {
          sira.set(h, sayac);
          alt.set(h, sayac++);
          yigin.push(h);
          yiginda.add(h);
          is.push({ d: h, i: 0 });
        } else if (yiginda.has(h)) alt.set(ust.d, Math.min(alt.get(ust.d)!, sira.get(h)!));
        continue;
      }
      is.pop();
      if (is.length > 0) {
        const ata = is[is.length - 1].d;
        alt.set(ata, Math.min(alt.get(ata)!, alt.get(ust.d)!));
      }
      if (alt.get(ust.d) === sira.get(ust.d)) {
        const parca: string[] = [];
        let x: string;
        do {
          x = yigin.pop()!;
          yiginda.delete(x);
          parca.push(x);
        } while (x !== ust.d);
        if (parca.length > 1 || (grafik.get(ust.d) ?? []).includes(ust.d)) sonuc.push(parca.sort());
      }
    }
  }
  return sonuc;
}

/** Every break of the floors in a graph of files (paths relative to ui/). */
export function ihlaller(grafik: ReadonlyMap<string, readonly Ithalat[]>, harita: KatHaritasi): Ihlal[] {
  const { odasi } = odaBilgisi(harita);
  const sonuc: Ihlal[] = [];
  for (const [kaynak, ithalatlar] of grafik) {
    const a = odasi(kaynak);
    if (!a) continue;
    for (const { hedef } of ithalatlar) {
      const b = odasi(hedef);
      if (!b || a.oda === b.oda) continue;
      const anahtar = (tur: IhlalTuru) => `${tur} ${a.oda.oda} -> ${b.oda.oda}`;
      if (b.kat.kat > a.kat.kat) sonuc.push({ tur: 'yukari', kaynak, hedef, anahtar: anahtar('yukari') });
      else if (b.kat.kat === a.kat.kat && a.kat.yanYanaYasak) sonuc.push({ tur: 'yan', kaynak, hedef, anahtar: anahtar('yan') });
      const yuz = b.oda.yuz;
      if (yuz !== undefined && hedef !== (b.oda.oda === '.' ? yuz : `${b.oda.oda}/${yuz}`)) {
        sonuc.push({ tur: 'ozel', kaynak, hedef, anahtar: anahtar('ozel') });
      }
    }
  }
  const duz = new Map([...grafik].map(([d, l]) => [d, l.map((i) => i.hedef)] as const));
  for (const parca of donguler(duz)) {
    for (const dosya of parca) sonuc.push({ tur: 'dongu', kaynak: dosya, hedef: parca.join(' '), anahtar: `dongu ${dosya}` });
  }
  return sonuc;
}

/** Files without a room on the map. */
export function odasizlar(dosyalar: Iterable<string>, harita: KatHaritasi): string[] {
  const { odasi } = odaBilgisi(harita);
  return [...dosyalar].filter((d) => !odasi(d));
}

// ---- The page itself ----

const UI = fileURLToPath(new URL('.', import.meta.url));

function kodDosyalari(klasor: string): string[] {
  const bulunan: string[] = [];
  for (const ad of readdirSync(klasor)) {
    const yol = join(klasor, ad);
    if (statSync(yol).isDirectory()) {
      if (ad !== 'node_modules' && ad !== 'public') bulunan.push(...kodDosyalari(yol));
    } else if (KOD.test(ad) && !/\.test\.tsx?$/.test(ad) && !ad.endsWith('.d.ts')) bulunan.push(relative(UI, yol).split('\\').join('/'));
  }
  return bulunan;
}

function sayfaGrafigi(): { grafik: Map<string, Ithalat[]>; cozulemeyen: string[] } {
  const dosyalar = kodDosyalari(UI).sort();
  const kume = new Set(dosyalar);
  const cozulemeyen: string[] = [];
  const grafik = new Map<string, Ithalat[]>();
  for (const dosya of dosyalar) {
    const ithalatlar: Ithalat[] = [];
    for (const { yol, tur } of ithalatYazilari(readFileSync(join(UI, dosya), 'utf8'))) {
      if (!yol.startsWith('.')) continue;
      const hedef = coz(dosya, yol, kume);
      if (hedef) ithalatlar.push({ hedef, tur });
      else if (KOD.test(yol.replace(/\?.*$/, '')) || !/\.[a-z0-9]+(\?.*)?$/i.test(yol)) cozulemeyen.push(`${dosya}: ${yol}`);
    }
    grafik.set(dosya, ithalatlar);
  }
  return { grafik, cozulemeyen };
}

/** Today's breaks, room to room; the step that moves the page into its floors empties this. */
const BILINEN: readonly string[] = [
  'dongu preflight/resimIscisiGirisi.ts',
  'dongu preflight/resimIsleri.ts',
  'dongu workers/resimIscisi.ts',
  'yan cutting -> fonts-vdp',
  'yan cutting -> onizleme',
  'yan cutting -> preflight',
  'yan fonts-vdp -> preflight',
  'yan onizleme -> fonts-vdp',
  'yan preflight -> cutting',
  'yan preflight -> fonts-vdp',
  'yukari cutting -> editor',
  'yukari cutting -> export',
  'yukari cutting -> shell',
  'yukari cutting -> workers',
  'yukari editor -> shell',
  'yukari export -> workers',
  'yukari fonts-vdp -> editor',
  'yukari fonts-vdp -> export',
  'yukari fonts-vdp -> shell',
  'yukari fonts-vdp -> workers',
  'yukari home -> shell',
  'yukari kit -> editor',
  'yukari onizleme -> shell',
  'yukari pdf -> fonts-vdp',
  'yukari pdf -> preflight',
  'yukari pdf -> sources',
  'yukari preflight -> export',
  'yukari preflight -> workers',
  'yukari skeleton -> sources',
  'yukari sources -> cutting',
  'yukari sources -> export',
  'yukari sources -> fonts-vdp',
  'yukari sources -> preflight',
  'yukari sources -> shell',
  'yukari sources -> workers',
];

describe('the floors of the page', () => {
  const harita = JSON.parse(readFileSync(join(UI, 'katlar.json'), 'utf8')) as KatHaritasi;
  const { grafik, cozulemeyen } = sayfaGrafigi();

  it('reads the whole page, every relative import resolved', () => {
    expect(grafik.size).toBeGreaterThan(300);
    expect(cozulemeyen).toEqual([]);
  });

  it('gives every file of the page a room on a floor', () => {
    expect(odasizlar(grafik.keys(), harita)).toEqual([]);
  });

  it('has no break of the floors beyond the known ones', () => {
    const bilinen = new Set(BILINEN);
    const yeni = ihlaller(grafik, harita).filter((i) => !bilinen.has(i.anahtar));
    expect(yeni.map((i) => `${i.tur}: ${i.kaynak} -> ${i.hedef}`)).toEqual([]);
  });
});

describe('what the floor check catches', () => {
  const harita: KatHaritasi = {
    katlar: [
      { kat: 1, ad: 'alt', odalar: [{ oda: 'temel' }, { oda: 'pdf', yuz: 'index.ts' }] },
      { kat: 2, ad: 'ozellikler', yanYanaYasak: true, odalar: [{ oda: 'kesim' }, { oda: 'denetim' }] },
      { kat: 3, ad: 'ekranlar', odalar: [{ oda: 'duzenleyici' }, { oda: 'ev' }] },
      { kat: 4, ad: 'ust', odalar: [{ oda: 'kabuk' }, { oda: 'isciler' }, { oda: '.' }] },
    ],
  };
  const g = (kenarlar: Record<string, readonly string[]>, tur: Ithalat['tur'] = 'ithal') =>
    new Map(Object.entries(kenarlar).map(([d, l]) => [d, l.map((hedef) => ({ hedef, tur }))] as const));
  const turler = (kenarlar: Record<string, readonly string[]>, tur?: Ithalat['tur']) => ihlaller(g(kenarlar, tur), harita).map((i) => i.anahtar).sort();

  it.each([
    ['a clean chain down the floors', { 'kabuk/a.ts': ['duzenleyici/b.ts'], 'duzenleyici/b.ts': ['kesim/c.ts'], 'kesim/c.ts': ['temel/d.ts'], 'temel/d.ts': [] }, []],
    ['a room importing its own files', { 'kesim/a.ts': ['kesim/b.ts'], 'kesim/b.ts': [] }, []],
    ['an import up a floor', { 'temel/a.ts': ['kesim/b.ts'], 'kesim/b.ts': [] }, ['yukari temel -> kesim']],
    ['an import up two floors', { 'kesim/a.ts': ['kabuk/b.ts'], 'kabuk/b.ts': [] }, ['yukari kesim -> kabuk']],
    ['two features importing each other', { 'kesim/a.ts': ['denetim/b.ts'], 'denetim/b.ts': [] }, ['yan kesim -> denetim']],
    ['two screens on a floor that allows it', { 'ev/a.ts': ['duzenleyici/b.ts'], 'duzenleyici/b.ts': [] }, []],
    ['a room entered through its face', { 'kesim/a.ts': ['pdf/index.ts'], 'pdf/index.ts': ['pdf/yuruyucu.ts'], 'pdf/yuruyucu.ts': [] }, []],
    ['a room entered through a private file', { 'kesim/a.ts': ['pdf/yuruyucu.ts'], 'pdf/yuruyucu.ts': [] }, ['ozel kesim -> pdf']],
    ['a circle inside one room', { 'temel/a.ts': ['temel/b.ts'], 'temel/b.ts': ['temel/a.ts'] }, ['dongu temel/a.ts', 'dongu temel/b.ts']],
    ['a file importing itself', { 'temel/a.ts': ['temel/a.ts'] }, ['dongu temel/a.ts']],
    [
      'a circle across floors',
      { 'kesim/a.ts': ['temel/b.ts'], 'temel/b.ts': ['kesim/a.ts'] },
      ['dongu kesim/a.ts', 'dongu temel/b.ts', 'yukari temel -> kesim'],
    ],
    ['the top files wiring everything', { 'main.tsx': ['kabuk/a.ts', 'temel/b.ts'], 'kabuk/a.ts': [], 'temel/b.ts': [] }, []],
  ] as const)('%s', (_ad, kenarlar, beklenen) => {
    expect(turler(kenarlar as Record<string, readonly string[]>)).toEqual([...beklenen].sort());
  });

  it('counts a worker started by its URL as an import', () => {
    expect(turler({ 'kesim/havuz.ts': ['isciler/kesimIscisi.ts'], 'isciler/kesimIscisi.ts': [] }, 'isci')).toEqual(['yukari kesim -> isciler']);
  });

  it('finds files without a room', () => {
    expect(odasizlar(['kesim/a.ts', 'yabanci/b.ts', 'main.tsx'], harita)).toEqual(['yabanci/b.ts']);
  });

  it('reads type imports, re-exports, dynamic imports and worker URLs, and no comments', () => {
    const kaynak = [
      "import { a } from './a';",
      "import type { B } from '../b/b';",
      "import c, { type D } from './c';",
      "export { e } from './e';",
      "export * from './f';",
      "export type { G } from './g';",
      "import './yan-etki';",
      "const h = await import('./h');",
      "const i = new Worker(new URL('../isciler/i.ts', import.meta.url), { type: 'module' });",
      "import J from './j?worker';",
      "// import { yok } from './yorum';",
      "/* import { yok2 } from './yorum2'; */",
      "const metin = 'from nowhere';",
    ].join('\n');
    expect(ithalatYazilari(kaynak)).toEqual([
      { yol: './a', tur: 'ithal' },
      { yol: '../b/b', tur: 'ithal' },
      { yol: './c', tur: 'ithal' },
      { yol: './e', tur: 'ithal' },
      { yol: './f', tur: 'ithal' },
      { yol: './g', tur: 'ithal' },
      { yol: './yan-etki', tur: 'ithal' },
      { yol: './j?worker', tur: 'ithal' },
      { yol: './h', tur: 'dinamik' },
      { yol: '../isciler/i.ts', tur: 'isci' },
    ]);
  });

  it('resolves a specifier to its file, an index or nothing', () => {
    const dosyalar = new Set(['kesim/a.ts', 'kesim/b.tsx', 'pdf/index.ts', 'isciler/i.ts']);
    expect(coz('kesim/x.ts', './a', dosyalar)).toBe('kesim/a.ts');
    expect(coz('kesim/x.ts', './b', dosyalar)).toBe('kesim/b.tsx');
    expect(coz('kesim/x.ts', '../pdf', dosyalar)).toBe('pdf/index.ts');
    expect(coz('kesim/x.ts', '../isciler/i.ts?worker', dosyalar)).toBe('isciler/i.ts');
    expect(coz('kesim/x.ts', 'pdf-lib', dosyalar)).toBeUndefined();
    expect(coz('kesim/x.ts', './yok', dosyalar)).toBeUndefined();
  });
});
