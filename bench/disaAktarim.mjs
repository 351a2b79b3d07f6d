#!/usr/bin/env node
// Export-worker benchmark: bundles bench/disaAktarimOlcum.ts with Vite and runs the 8-part split
// with 1 and with 4 workers in fresh node processes (cores not pinned: the workers need several).
// Usage: node bench/disaAktarim.mjs

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..');
const gecici = mkdtempSync(join(tmpdir(), 'velmarquin-bench-'));
try {
  await build({
    configFile: false,
    root: kok,
    logLevel: 'warn',
    // Bundled whole: the bundle runs from a temp folder that cannot reach node_modules.
    ssr: { noExternal: true },
    build: {
      ssr: join(kok, 'bench/disaAktarimOlcum.ts'),
      outDir: gecici,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'es', entryFileNames: 'disaAktarimOlcum.mjs' } },
    },
  });
  const sonuclar = [];
  for (const n of [1, 4]) {
    const r = spawnSync(process.execPath, [join(gecici, 'disaAktarimOlcum.mjs'), String(n)], { encoding: 'utf8', maxBuffer: 1 << 26 });
    if (r.status !== 0) throw new Error(r.stderr || 'bench process failed');
    const s = JSON.parse(r.stdout.split('\n').find((l) => l.startsWith('{')));
    sonuclar.push(s);
    console.log(JSON.stringify(s));
  }
  const [bir, dort] = sonuclar;
  const butce = 3 * bir.kaynakMB + 150;
  console.log(`hız: ${(bir.sureMs / dort.sureMs).toFixed(2)} × (hedef ≥ 2,5), işçi tepe belleği en çok ${Math.max(...dort.tepeMB)} MB (bütçe ${Math.round(butce)} MB)`);
} finally {
  rmSync(gecici, { recursive: true, force: true });
}
