#!/usr/bin/env node
// Export-worker benchmark: bundles bench/node/disaAktarimOlcum.ts with Vite and runs the 8-part split
// with 1, 2 and 4 workers in fresh node processes, the counts interleaved round after round, and
// prints every run, then the medians (cores not pinned here: pin the whole run with taskset).
// Usage: node bench/node/disaAktarim.mjs [rounds (3)] [worker counts (1,2,4)] [iskelet]
// ("iskelet": the source as a skeleton, its images placeholders, as a large job stored on disk is sent)

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const gecici = mkdtempSync(join(tmpdir(), 'velmarquin-bench-'));
try {
  await build({
    configFile: false,
    root: kok,
    logLevel: 'warn',
    // Bundled whole: the bundle runs from a temp folder that cannot reach node_modules.
    ssr: { noExternal: true },
    build: {
      ssr: join(kok, 'bench/node/disaAktarimOlcum.ts'),
      outDir: gecici,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'es', entryFileNames: 'disaAktarimOlcum.mjs' } },
    },
  });
  const turlar = Math.max(1, Number(process.argv[2] ?? 3));
  const sayilar = (process.argv[3] ?? '1,2,4').split(',').map(Number);
  const sonuclar = new Map(sayilar.map((n) => [n, []]));
  const yuk = () => loadavg()[0].toFixed(1);
  for (let t = 0; t < turlar; t++) {
    for (const n of sayilar) {
      const once = yuk();
      const r = spawnSync(process.execPath, [join(gecici, 'disaAktarimOlcum.mjs'), String(n), process.argv[4] ?? ''], { encoding: 'utf8', maxBuffer: 1 << 26 });
      if (r.status !== 0) throw new Error(r.stderr || 'bench process failed');
      const s = JSON.parse(r.stdout.split('\n').find((l) => l.startsWith('{')));
      s.yuk = `${once}→${yuk()}`;
      sonuclar.get(n).push(s);
      console.log(JSON.stringify(s));
    }
  }
  const orta = (a) => {
    const b = [...a].sort((x, y) => x - y);
    return b.length % 2 ? b[(b.length - 1) / 2] : (b[b.length / 2 - 1] + b[b.length / 2]) / 2;
  };
  const bir = orta(sonuclar.get(sayilar[0]).map((s) => s.sureMs));
  const kaynakMB = sonuclar.get(sayilar[0])[0].kaynakMB;
  for (const n of sayilar) {
    const l = sonuclar.get(n);
    const sure = orta(l.map((s) => s.sureMs));
    console.log(
      `${n} işçi: ortanca ${(sure / 1000).toFixed(2)} s (${(bir / sure).toFixed(2)} ×), ` +
        `işçi işlemci zamanı toplamı ${(orta(l.map((s) => s.isciCpuMs.reduce((a, b) => a + b, 0))) / 1000).toFixed(2)} s, ` +
        `ana iplik ${(orta(l.map((s) => s.anaCpuMs)) / 1000).toFixed(2)} s, ` +
        `son kurulum ${(orta(l.map((s) => Math.max(...s.kurMs))) / 1000).toFixed(2)} s, ` +
        `kaynağın kopyası yeni belleğe ${(orta(l.map((s) => s.kopyaMs[0])) / 1000).toFixed(2)} s, eşlenmiş belleğe ${(orta(l.map((s) => s.kopyaMs[1])) / 1000).toFixed(3)} s, ` +
        `tepe bellek en çok ${Math.max(...l.flatMap((s) => s.tepeMB))} MB (bütçe ${Math.round(3 * kaynakMB + 150)} MB)`,
    );
  }
  console.log('hedef: 4 işçi 1 işçiden en az 2,5 × hızlı; işçi başına tepe bellek bütçenin altında');
} finally {
  rmSync(gecici, { recursive: true, force: true });
}
