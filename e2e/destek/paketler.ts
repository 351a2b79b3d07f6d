// Bundles of page code that browser tests load into a page by hand (a worker script, a stand-in
// editor, the functions a test drives). Each bundle is built once per run, whichever test file asks
// first; the others wait for it and read the same file. The folder comes from the run's global
// set-up (paketKlasoru.ts), which removes it when the run ends.

import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { build, type Plugin } from 'vite';
import { inject } from 'vitest';

import { KOK } from './sinama';

declare module 'vitest' {
  export interface ProvidedContext {
    /** The folder where this run's bundles are built once and shared. */
    paketKlasoru: string;
  }
}

export interface PaketTarifi {
  /** Entry module, relative to the repository. */
  giris: string;
  /** "es" for a module worker script, "iife" for a script evaluated in the page. */
  bicim: 'es' | 'iife';
  /** The global an "iife" bundle sets (window.<ad>). */
  ad?: string;
  /** Built as the program ships (production React, `process.env.NODE_ENV` "production"). */
  uretim?: boolean;
}

// An "iife" bundle has no module address (`import.meta` is empty there), so a
// `new Worker(new URL(…, import.meta.url))` in the page's code throws "Invalid URL" in it whether
// or not the worker was bundled: tests hand their workers over by address instead. Bundling those
// nested workers took most of each build's time, so iife builds leave them out; what the bundle
// does at run time stays the same.
const icIscilerYok: Plugin = {
  name: 'vq-sinama-ic-isciler-yok',
  configResolved(ayar) {
    const eklentiler = ayar.plugins as Plugin[];
    const i = eklentiler.findIndex((e) => e.name === 'vite:worker-import-meta-url');
    if (i >= 0) eklentiler.splice(i, 1);
  },
};

let yedekKlasor: string | undefined;
function klasor(): string {
  const verilen = inject('paketKlasoru');
  if (verilen) return verilen;
  // Run without the global set-up (a config of its own): a folder of this process.
  yedekKlasor ??= mkdtempSync(join(tmpdir(), 'vq-e2e-paketler-'));
  return yedekKlasor;
}

async function insaEt(tarif: PaketTarifi, cikti: string): Promise<void> {
  await build({
    configFile: false,
    root: KOK,
    logLevel: 'warn',
    ...(tarif.uretim
      ? {
          mode: 'production',
          define: { 'process.env.NODE_ENV': '"production"' },
          oxc: { jsx: { runtime: 'automatic', development: false } },
        }
      : {}),
    plugins: tarif.bicim === 'iife' ? [icIscilerYok] : [],
    build: {
      outDir: cikti,
      emptyOutDir: true,
      minify: false,
      target: 'es2022',
      lib: { entry: join(KOK, tarif.giris), formats: [tarif.bicim], name: tarif.ad ?? '__paket', fileName: () => 'paket.js' },
      rollupOptions: { output: { codeSplitting: false } },
    },
  });
}

function yasiyor(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return (e as NodeJS.ErrnoException).code === 'EPERM';
  }
}

/**
 * The code of one bundle as text. Built at the first call of this run for the same recipe; a call
 * from another test file meanwhile waits for that build (a lock folder holds the builder's pid, so a
 * builder that died does not hold the others forever) and then reads the finished file.
 */
export async function paketle(tarif: PaketTarifi): Promise<string> {
  const k = klasor();
  const anahtar = createHash('sha256')
    .update(JSON.stringify([tarif.giris, tarif.bicim, tarif.ad ?? '', !!tarif.uretim]))
    .digest('hex')
    .slice(0, 16);
  const hedef = join(k, `${anahtar}.js`);
  const kilit = join(k, `${anahtar}.kilit`);
  for (;;) {
    if (existsSync(hedef)) return readFileSync(hedef, 'utf8');
    try {
      mkdirSync(kilit);
    } catch (e) {
      if ((e as NodeJS.ErrnoException).code !== 'EEXIST') throw e;
      let sahip = NaN;
      try {
        sahip = Number(readFileSync(join(kilit, 'pid'), 'utf8'));
      } catch {
        // the builder has not written its pid yet, or has just finished
      }
      if (Number.isInteger(sahip) && sahip > 0 && !yasiyor(sahip)) rmSync(kilit, { recursive: true, force: true });
      else await new Promise((coz) => setTimeout(coz, 100));
      continue;
    }
    try {
      writeFileSync(join(kilit, 'pid'), String(process.pid));
      const cikti = join(kilit, 'cikti');
      await insaEt(tarif, cikti);
      renameSync(join(cikti, 'paket.js'), hedef);
      return readFileSync(hedef, 'utf8');
    } finally {
      rmSync(kilit, { recursive: true, force: true });
    }
  }
}

/** The page's export worker script, as the export tests load it by address. */
export const DISA_AKTARIM_ISCISI: PaketTarifi = { giris: 'ui/workers/disaAktarimIscisi.ts', bicim: 'es' };
