// The runner the page benchmarks share: bundles a measuring module (bench/<name>.ts) with Vite
// into a temp folder and runs it in fresh node processes, pinned to one core with `taskset -c 0`
// when taskset exists (another core with BENCH_CEKIRDEK=N, when core 0 is busy with other work;
// a list such as BENCH_CEKIRDEK=1,6 gives the engine's compiler threads a core of their own).
// Not a benchmark itself.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const MB = 1024 * 1024;
/** The core the benchmarks pin their processes to, ours and the tools' alike. */
export const CEKIRDEK = /^\d+(,\d+)*$/.test(process.env.BENCH_CEKIRDEK ?? '') ? process.env.BENCH_CEKIRDEK : '0';

function tasksetVar() {
  try {
    execFileSync('taskset', ['-c', CEKIRDEK, 'true'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

/**
 * Bundles bench/node/<ad>.ts and hands `olc` a function that runs the bundle with node arguments and
 * answers its standard output as lines (a failing process throws). The temp folder is removed
 * afterwards, whatever happens.
 */
export async function olcumCalistir(ad, olc) {
  const gecici = mkdtempSync(join(tmpdir(), 'velmarquin-bench-'));
  try {
    await build({
      configFile: false,
      root: kok,
      // The bundle runs from a temp folder: packages go into it instead of being imported.
      ssr: { noExternal: true },
      logLevel: 'warn',
      build: {
        ssr: join(kok, `bench/node/${ad}.ts`),
        outDir: gecici,
        emptyOutDir: true,
        minify: false,
        rollupOptions: { output: { format: 'es', entryFileNames: `${ad}.mjs` } },
      },
    });
    const paket = join(gecici, `${ad}.mjs`);
    const tekCekirdek = tasksetVar();
    console.log(`node ${process.version}, ${tekCekirdek ? `${CEKIRDEK.includes(',') ? 'cores' : 'one core'} (taskset -c ${CEKIRDEK})` : 'no taskset: cores not pinned'}`);
    const calis = (nodeArgumanlari, paketArgumanlari) => {
      const argumanlar = [...nodeArgumanlari, paket, ...paketArgumanlari];
      const r = tekCekirdek
        ? spawnSync('taskset', ['-c', CEKIRDEK, process.execPath, ...argumanlar], { encoding: 'utf8', maxBuffer: 64 * MB })
        : spawnSync(process.execPath, argumanlar, { encoding: 'utf8', maxBuffer: 64 * MB });
      if (r.status !== 0) throw new Error(r.stderr || 'bench process failed');
      return r.stdout.split('\n');
    };
    await olc(calis);
  } finally {
    rmSync(gecici, { recursive: true, force: true });
  }
}
