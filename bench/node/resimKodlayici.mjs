#!/usr/bin/env node
// Page image codec benchmark: bundles bench/node/resimKodlayiciOlcum.ts with Vite and runs it in a fresh
// node process pinned to one core (taskset -c 0 when it exists), then runs ImageMagick's convert on
// the same JPEG with one thread. Usage: node bench/node/resimKodlayici.mjs [repeats (3)]

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const tekrar = Number(process.argv[2] ?? 3);
const gecici = mkdtempSync(join(tmpdir(), 'velmarquin-bench-'));

function varMi(komut, arguman) {
  try {
    execFileSync(komut, arguman, { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

try {
  await build({
    configFile: false,
    root: kok,
    logLevel: 'warn',
    ssr: { noExternal: true },
    // node 20 lacks the Iterator global the renderer's current build expects; its legacy build is
    // the same decoder with the polyfills.
    resolve: {
      alias: { 'pdfjs-dist/image_decoders/pdf.image_decoders.mjs': 'pdfjs-dist/legacy/image_decoders/pdf.image_decoders.mjs' },
    },
    build: {
      ssr: join(kok, 'bench/node/resimKodlayiciOlcum.ts'),
      outDir: gecici,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'es', entryFileNames: 'resimKodlayiciOlcum.mjs', codeSplitting: false } },
    },
  });
  const taskset = varMi('taskset', ['-c', '0', 'true']);
  console.log(`node ${process.version}, ${taskset ? 'one core (taskset -c 0)' : 'cores not pinned'}, load ${loadavg().map((y) => y.toFixed(1)).join(' ')}`);
  const jpeg = join(gecici, 'foto.jpg');
  const komut = [...(taskset ? ['taskset', '-c', '0'] : []), process.execPath, '--max-old-space-size=4096', join(gecici, 'resimKodlayiciOlcum.mjs'), jpeg, String(tekrar)];
  const r = spawnSync(komut[0], komut.slice(1), { encoding: 'utf8', maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error(r.stderr || 'bench process failed');
  const s = JSON.parse(r.stdout.split('\n').find((l) => l.startsWith('{')));
  console.log(JSON.stringify(s));
  let convertMs = Infinity;
  if (varMi('convert', ['-version'])) {
    for (let i = 0; i < tekrar; i++) {
      const a = performance.now();
      execFileSync('convert', [jpeg, '-filter', 'Catrom', '-resize', '50%', '-quality', '95', join(gecici, 'yarim.jpg')], {
        env: { ...process.env, MAGICK_THREAD_LIMIT: '1' },
      });
      convertMs = Math.min(convertMs, performance.now() - a);
    }
    console.log(`convert (one thread) ${Math.round(convertMs)} ms; page codec / convert = ${(s.butunMs / convertMs).toFixed(2)} (target ≤ 2)`);
  }
  console.log(`load after ${loadavg().map((y) => y.toFixed(1)).join(' ')}`);
} finally {
  rmSync(gecici, { recursive: true, force: true });
}
