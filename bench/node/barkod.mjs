#!/usr/bin/env node
// Barcode benchmark: bundles bench/node/barkodOlcum.ts with Vite and runs it in a fresh node process
// (cores not pinned: the pool needs several). Usage: node bench/node/barkod.mjs [count] [repeats]

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const adet = process.argv[2] ?? '100000';
const tekrar = Number(process.argv[3] ?? 1);
const gecici = mkdtempSync(join(tmpdir(), 'velmarquin-bench-'));
try {
  await build({
    configFile: false,
    root: kok,
    logLevel: 'warn',
    ssr: { noExternal: true },
    build: {
      ssr: join(kok, 'bench/node/barkodOlcum.ts'),
      outDir: gecici,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'es', entryFileNames: 'barkodOlcum.mjs' } },
    },
  });
  console.log(`node ${process.version}`);
  for (let i = 0; i < tekrar; i++) {
    const r = spawnSync(process.execPath, [join(gecici, 'barkodOlcum.mjs'), adet, ...(process.argv[4] ? [process.argv[4]] : [])], { encoding: 'utf8', maxBuffer: 1 << 26 });
    if (r.status !== 0) throw new Error(r.stderr || 'bench process failed');
    const s = JSON.parse(r.stdout.split('\n').find((l) => l.startsWith('{')));
    const tekHiz = s.n / (s.tekMs / 1000);
    const havuzHiz = s.n / (s.havuzMs / 1000);
    console.log(JSON.stringify(s));
    console.log(
      `tek iş parçacığı ${Math.round(tekHiz)}/s, ${s.isci} işçi ${Math.round(havuzHiz)}/s: ` +
        `${(havuzHiz / (s.isci * tekHiz)).toFixed(2)} × işçi × tek hız (hedef ≥ 0,7)`,
    );
    if (s.bekleme) {
      const b = s.bekleme;
      console.log(
        `  the workers' wall time, summed (ms): not yet made ${b.yokken}, starting ${b.modul + b.ilkParti}, generating ${b.uretim}, ` +
          `reply on its way ${b.donus}, the calling thread's handling ${b.ana}, next batch on its way ${b.gidis}, idle at the end ${b.sonda}`,
      );
    }
    if (s.tavan !== null) {
      console.log(
        `  a fresh worker's start (library and warm-up): ${s.isciBaslangicMs} ms of its own time; with a free core ` +
          `for each worker the pool could reach at best ${s.tavan} here`,
      );
    }
  }
} finally {
  rmSync(gecici, { recursive: true, force: true });
}
