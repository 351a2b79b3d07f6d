#!/usr/bin/env node
// The four paged scans of the PDF check (images, rich black, hairlines, overprint) against
// `pdfimages -list` plus `pdftotext` on the same document: writes a document of N pages (default
// 1,000), then times both sides in fresh processes pinned to one core when taskset exists. Best
// of R runs (default 3). Usage: node bench/node/denetim.mjs [N] [R]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const sayfa = Number(process.argv[2] ?? 1000);
const tekrar = Number(process.argv[3] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-denetim-'));
const dosya = join(klasor, 'denetim.pdf');

function aracSuresi() {
  let enIyi = Infinity;
  for (let i = 0; i < tekrar; i++) {
    const bas = performance.now();
    execFileSync('taskset', ['-c', CEKIRDEK, 'pdfimages', '-list', dosya], { stdio: 'ignore', maxBuffer: 1 << 30 });
    execFileSync('taskset', ['-c', CEKIRDEK, 'pdftotext', dosya, join(klasor, 'm.txt')], { stdio: 'ignore' });
    enIyi = Math.min(enIyi, performance.now() - bas);
  }
  return enIyi;
}

try {
  await olcumCalistir('denetimOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    console.log(`${sayfa} pages, ${(statSync(dosya).size / 1048576).toFixed(1)} MB`);
    let enIyi = null;
    for (let i = 0; i < tekrar; i++) {
      const s = JSON.parse(calis([], ['tara', dosya]).find((x) => x.startsWith('{')));
      if (!enIyi || s.toplam < enIyi.toplam) enIyi = s;
    }
    const a = aracSuresi();
    console.log(
      `scans: load ${enIyi.yukleme.toFixed(0)} ms + scans ${enIyi.is.toFixed(0)} ms = ${enIyi.toplam.toFixed(0)} ms ` +
        `(images, rich black, hairlines, overprint ${enIyi.adimlar.join(' / ')} ms; findings ${enIyi.bulgu.join(' / ')}); pdfimages -list + pdftotext ${a.toFixed(0)} ms; ratio ${(enIyi.toplam / a).toFixed(2)}`,
    );
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
