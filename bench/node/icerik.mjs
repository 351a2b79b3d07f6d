#!/usr/bin/env node
// Content scanner and Flate recompression against qpdf on a content-heavy document: writes a
// document of N pages (default 2,000), then times in fresh processes (pinned to one core when
// taskset exists) qpdf --check against the scanner, and qpdf --recompress-flate at level 9
// against the recompression pass. Best of R runs (default 3). Usage: node bench/node/icerik.mjs [N] [R]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const sayfa = Number(process.argv[2] ?? 2000);
const tekrar = Number(process.argv[3] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-icerik-'));
const dosya = join(klasor, 'icerik.pdf');

function qpdfSuresi(argumanlar) {
  let enIyi = Infinity;
  for (let i = 0; i < tekrar; i++) {
    const bas = performance.now();
    try {
      execFileSync('taskset', ['-c', CEKIRDEK, 'qpdf', ...argumanlar], { stdio: 'ignore' });
    } catch (e) {
      // qpdf answers 3 for warnings; anything else is a failure.
      if (e.status !== 3) throw e;
    }
    enIyi = Math.min(enIyi, performance.now() - bas);
  }
  return enIyi;
}

try {
  await olcumCalistir('icerikOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    console.log(`${sayfa} pages, ${(statSync(dosya).size / 1048576).toFixed(1)} MB`);
    for (const [kip, qpdf, ad] of [
      ['tara', ['--check', dosya], 'qpdf --check'],
      ['sikistir', ['--recompress-flate', '--compression-level=9', dosya, join(klasor, 'q.pdf')], 'qpdf --recompress-flate -9'],
    ]) {
      let enIyi = null;
      for (let i = 0; i < tekrar; i++) {
        const s = JSON.parse(calis([], [kip, dosya]).find((x) => x.startsWith('{')));
        if (!enIyi || s.toplam < enIyi.toplam) enIyi = s;
      }
      const q = qpdfSuresi(qpdf);
      console.log(
        `${kip}: load ${enIyi.yukleme.toFixed(0)} ms + pass ${enIyi.is.toFixed(0)} ms = ${enIyi.toplam.toFixed(0)} ms; ` +
          `${ad} ${q.toFixed(0)} ms; ratio ${(enIyi.toplam / q).toFixed(2)} (pass alone ${(enIyi.is / q).toFixed(2)})`,
      );
    }
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
