#!/usr/bin/env node
// Reading a large settings backup that carries one job, against `base64 -d` of the same base64
// text. Writes a backup whose job PDF is N MiB (default 768, about a 1 GiB file), then, in fresh
// processes pinned to one core when taskset exists, takes the best of R runs (default 3) of each.
// Target: at most 3× the time of `base64 -d`, peak memory at most twice the job's bytes + 64 MiB.
// Usage: node bench/yedek.mjs [N] [R]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const mib = Number(process.argv[2] ?? 768);
const tekrar = Number(process.argv[3] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-yedek-'));
const yedek = join(klasor, 'yedek.json');
const b64 = join(klasor, 'is.b64');
const MIB = 1024 * 1024;

function base64Suresi() {
  let enIyi = Infinity;
  for (let i = 0; i < tekrar; i++) {
    const bas = performance.now();
    execFileSync('sh', ['-c', `exec taskset -c ${CEKIRDEK} base64 -d "$1" > /dev/null 2>&1 || exec base64 -d "$1" > /dev/null`, 'sh', b64]);
    enIyi = Math.min(enIyi, performance.now() - bas);
  }
  return enIyi;
}

try {
  await olcumCalistir('yedekOlcum', (calis) => {
    calis([], ['yaz', yedek, b64, String(mib)]);
    console.log(`backup ${(statSync(yedek).size / MIB).toFixed(1)} MiB, job ${mib} MiB`);
    const anchor = base64Suresi();
    let enIyi = null;
    for (let i = 0; i < tekrar; i++) {
      const s = JSON.parse(calis([], ['oku', yedek]).find((x) => x.startsWith('{')));
      if (s.boyut !== mib * MIB) throw new Error(`job read back with ${s.boyut} bytes`);
      if (!enIyi || s.sure < enIyi.sure) enIyi = s;
    }
    let taban = null;
    for (let i = 0; i < tekrar; i++) {
      const s = JSON.parse(calis([], ['taban', yedek, String(mib * MIB)]).find((x) => x.startsWith('{')));
      if (!taban || s.sure < taban.sure) taban = s;
    }
    const sinir = 2 * mib * MIB + 64 * MIB;
    console.log(`base64 -d: ${anchor.toFixed(0)} ms`);
    console.log(`yedekOku:  ${enIyi.sure.toFixed(0)} ms (${(enIyi.sure / anchor).toFixed(2)}× base64 -d, target ≤ 3×)`);
    console.log(`  of which opening the file (one walk, decoding its first job as it goes): ${enIyi.tarama.toFixed(0)} ms`);
    console.log(
      `floor under any reader: one stream pass ${taban.okuma.toFixed(0)} ms + writing the job's fresh bytes once: ` +
        `${taban.sure.toFixed(0)} ms (${(taban.sure / anchor).toFixed(2)}× base64 -d)`,
    );
    console.log(`peak RSS:  ${(enIyi.tepe / MIB).toFixed(0)} MiB (target ≤ ${(sinir / MIB).toFixed(0)} MiB)`);
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
