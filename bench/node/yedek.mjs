#!/usr/bin/env node
// Reading a large settings backup that carries one job, against `base64 -d` of the same base64
// text. Writes a backup whose job PDF is N MiB (default 768, about a 1 GiB file), then, in fresh
// processes pinned to one core when taskset exists (core 0, or BENCH_CEKIRDEK=N), runs R rounds
// (default 3) of base64 -d, the reader and the floor in turn, and prints the medians and the best.
// Target: at most 3× the time of `base64 -d`, peak memory at most twice the job's bytes + 64 MiB.
// Usage: node bench/node/yedek.mjs [N] [R]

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
  const bas = performance.now();
  execFileSync('sh', ['-c', `exec taskset -c ${CEKIRDEK} base64 -d "$1" > /dev/null 2>&1 || exec base64 -d "$1" > /dev/null`, 'sh', b64]);
  return performance.now() - bas;
}

const ortanca = (l) => [...l].sort((a, b) => a - b)[Math.floor((l.length - 1) / 2)];

try {
  await olcumCalistir('yedekOlcum', (calis) => {
    calis([], ['yaz', yedek, b64, String(mib)]);
    console.log(`backup ${(statSync(yedek).size / MIB).toFixed(1)} MiB, job ${mib} MiB`);
    // In rounds (base64 -d, the reader, the floor), so that a change of load touches all three.
    const anchors = [];
    const okumalar = [];
    const tabanlar = [];
    for (let i = 0; i < tekrar; i++) {
      anchors.push(base64Suresi());
      const s = JSON.parse(calis([], ['oku', yedek]).find((x) => x.startsWith('{')));
      if (s.boyut !== mib * MIB) throw new Error(`job read back with ${s.boyut} bytes`);
      okumalar.push(s);
      tabanlar.push(JSON.parse(calis([], ['taban', yedek, String(mib * MIB)]).find((x) => x.startsWith('{'))));
    }
    const anchor = Math.min(...anchors);
    const enIyi = okumalar.reduce((a, b) => (b.sure < a.sure ? b : a));
    const taban = tabanlar.reduce((a, b) => (b.sure < a.sure ? b : a));
    console.log(
      `medians of ${tekrar}: base64 -d ${ortanca(anchors).toFixed(0)} ms, yedekOku ${ortanca(okumalar.map((x) => x.sure)).toFixed(0)} ms, ` +
        `floor ${ortanca(tabanlar.map((x) => x.sure)).toFixed(0)} ms; best of ${tekrar}:`,
    );
    const sinir = 2 * mib * MIB + 64 * MIB;
    console.log(`base64 -d: ${anchor.toFixed(0)} ms`);
    console.log(`yedekOku:  ${enIyi.sure.toFixed(0)} ms (${(enIyi.sure / anchor).toFixed(2)}× base64 -d, target ≤ 3×)`);
    console.log(`  of which opening the file (one walk, decoding its first job as it goes): ${enIyi.tarama.toFixed(0)} ms`);
    console.log(
      `floor under any reader: one stream pass ${taban.okuma.toFixed(0)} ms + writing the job's fresh bytes once: ` +
        `${taban.sure.toFixed(0)} ms (${(taban.sure / anchor).toFixed(2)}× base64 -d)`,
    );
    const tepe = Math.max(...okumalar.map((x) => x.tepe));
    console.log(`peak RSS:  ${(tepe / MIB).toFixed(0)} MiB, the largest of the reader's runs (target ≤ ${(sinir / MIB).toFixed(0)} MiB)`);
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
