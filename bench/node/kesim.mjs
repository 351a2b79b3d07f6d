#!/usr/bin/env node
// Cut lines against qpdf and cut files against their own writing time: writes a label PDF of N
// sheets (default 200) with CutContour die lines in forms, then times in fresh processes (pinned
// to one core when taskset exists) taking the cut lines out and keeping them alone against
// `qpdf --check` of the same file; and writes DXF and PLT of P polylines (default 10,000),
// reporting the share of the cutting order. Best of R runs (default 3).
// Usage: node bench/node/kesim.mjs [N] [P] [R]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const sayfa = Number(process.argv[2] ?? 200);
const cizgi = Number(process.argv[3] ?? 10000);
const tekrar = Number(process.argv[4] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-kesim-'));
const dosya = join(klasor, 'etiket.pdf');

function qpdfSuresi() {
  let enIyi = Infinity;
  for (let i = 0; i < tekrar; i++) {
    const bas = performance.now();
    try {
      execFileSync('taskset', ['-c', CEKIRDEK, 'qpdf', '--check', dosya], { stdio: 'ignore' });
    } catch (e) {
      if (e.status !== 3) throw e;
    }
    enIyi = Math.min(enIyi, performance.now() - bas);
  }
  return enIyi;
}

try {
  await olcumCalistir('kesimOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    console.log(`${sayfa} sheets, ${(statSync(dosya).size / 1048576).toFixed(1)} MB`);
    const q = qpdfSuresi();
    for (const kip of ['cikar', 'yalniz']) {
      let enIyi = null;
      for (let i = 0; i < tekrar; i++) {
        const s = JSON.parse(calis([], [kip, dosya]).find((x) => x.startsWith('{')));
        if (!enIyi || s.toplam < enIyi.toplam) enIyi = s;
      }
      console.log(
        `${kip}: ${enIyi.toplam.toFixed(0)} ms (cut ${enIyi.kesim}, other ${enIyi.diger}, unreadable ${enIyi.okunamayan}); ` +
          `qpdf --check ${q.toFixed(0)} ms; ratio ${(enIyi.toplam / q).toFixed(2)}`,
      );
    }
    const d = JSON.parse(calis([], ['dosya', String(cizgi)]).find((x) => x.startsWith('{')));
    for (const ad of ['dxf', 'plt']) {
      // Writing unordered is the writer's time less the order's (medians of interleaved rounds).
      const sirasiz = d[ad] - d.sira;
      console.log(
        `${ad}: ${d[ad].toFixed(1)} ms with the cutting order (order alone ${d.sira.toFixed(1)} ms); ` +
          (sirasiz > 0 ? `ratio to writing unordered ${(d[ad] / sirasiz).toFixed(2)}` : 'the order is nearly all of it'),
      );
    }
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
