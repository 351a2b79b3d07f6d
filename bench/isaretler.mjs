#!/usr/bin/env node
// Marks benchmark, run the way the sheet-builder benchmark runs: bundles bench/isaretlerOlcum.ts
// with Vite, then runs every case in a fresh node process pinned to one core (when taskset
// exists) and prints the median of 9 runs after 3 warm-up runs, each after a GC.
// Usage: node bench/isaretler.mjs [case …]

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..');
const gecici = mkdtempSync(join(tmpdir(), 'velmarquin-bench-'));

function tasksetVar() {
  try {
    execFileSync('taskset', ['-c', '0', 'true'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

const HEPSI = ['kesim-isaretleri', 'tum-isaretler', 'yon-oku', 'tasma-yuzlerden', 'tasma-denetimi', 'tasma-onerileri', 'yuz-kurulumu'];

try {
  await build({
    configFile: false,
    root: kok,
    logLevel: 'warn',
    build: {
      ssr: join(kok, 'bench/isaretlerOlcum.ts'),
      outDir: gecici,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'es', entryFileNames: 'isaretlerOlcum.mjs' } },
    },
  });
  const paket = join(gecici, 'isaretlerOlcum.mjs');
  const tekCekirdek = tasksetVar();
  console.log(`node ${process.version}, ${tekCekirdek ? 'one core (taskset -c 0)' : 'no taskset: cores not pinned'}`);
  const durumlar = process.argv.slice(2);
  for (const ad of durumlar.length ? durumlar : HEPSI) {
    const argumanlar = ['--expose-gc', paket, ad];
    const r = tekCekirdek
      ? spawnSync('taskset', ['-c', '0', process.execPath, ...argumanlar], { encoding: 'utf8' })
      : spawnSync(process.execPath, argumanlar, { encoding: 'utf8' });
    if (r.status !== 0) throw new Error(r.stderr || 'bench process failed');
    const o = JSON.parse(r.stdout.split('\n').find((s) => s.startsWith('{')));
    const medyan = o.sureler[Math.floor(o.sureler.length / 2)];
    console.log(
      `${ad} (${o.aciklama}): median ${medyan.toFixed(1)} ms ` +
        `(min ${o.sureler[0].toFixed(1)}, max ${o.sureler.at(-1).toFixed(1)}); result ${o.sonuc}`,
    );
  }
} finally {
  rmSync(gecici, { recursive: true, force: true });
}
