#!/usr/bin/env node
// The font inventory against pdffonts on a text-heavy document: writes a document of N pages
// (default 1,000), then times in fresh processes (pinned to one core when taskset exists)
// pdffonts against loading the document and inventorying every page, taking turns. Best of R runs
// (default 3).
// Usage: node bench/yazi-tipleri.mjs [N] [R]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const sayfa = Number(process.argv[2] ?? 1000);
const tekrar = Number(process.argv[3] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-yazi-'));
const dosya = join(klasor, 'yazi.pdf');

/**
 * One run of pdffonts: its wall time, and its processor time (user + system, from GNU time) when
 * /usr/bin/time is there: on a shared machine the processor times compare better than the walls.
 */
function pdffontsSuresi() {
  const bas = performance.now();
  const cpuDosyasi = join(klasor, 'cpu.txt');
  let cpu = NaN;
  try {
    execFileSync('/usr/bin/time', ['-f', '%U %S', '-o', cpuDosyasi, 'taskset', '-c', CEKIRDEK, 'pdffonts', dosya], { stdio: 'ignore' });
    const [u, s] = readFileSync(cpuDosyasi, 'utf8').trim().split(/\s+/).map(Number);
    cpu = (u + s) * 1000;
  } catch {
    execFileSync('pdffonts', [dosya], { stdio: 'ignore' });
  }
  return { wall: performance.now() - bas, cpu };
}

try {
  await olcumCalistir('yaziTipleriOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    console.log(`${sayfa} pages, ${(statSync(dosya).size / 1048576).toFixed(1)} MB`);
    // The two sides take turns, so that a change in the machine's load falls on both.
    let enIyi = null;
    let enIyiCpu = Infinity;
    let p = Infinity;
    let pCpu = Infinity;
    for (let i = 0; i < tekrar; i++) {
      const s = JSON.parse(calis([], ['tara', dosya]).find((x) => x.startsWith('{')));
      if (!enIyi || s.toplam < enIyi.toplam) enIyi = s;
      enIyiCpu = Math.min(enIyiCpu, s.cpu);
      const f = pdffontsSuresi();
      p = Math.min(p, f.wall);
      pCpu = Math.min(pCpu, f.cpu);
    }
    console.log(
      `inventory: load ${enIyi.yukleme.toFixed(0)} ms + pass ${enIyi.is.toFixed(0)} ms = ${enIyi.toplam.toFixed(0)} ms ` +
        `(${enIyi.yazi} fonts, ${enIyi.kod} codes); pdffonts ${p.toFixed(0)} ms; ratio ${(enIyi.toplam / p).toFixed(2)}`,
    );
    if (Number.isFinite(pCpu)) {
      console.log(
        `processor time: inventory ${enIyiCpu.toFixed(0)} ms (load and pass), pdffonts ${pCpu.toFixed(0)} ms (whole process); ` +
          `ratio ${(enIyiCpu / pCpu).toFixed(2)}`,
      );
    }
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
