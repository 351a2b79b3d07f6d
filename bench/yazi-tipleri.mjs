#!/usr/bin/env node
// The font inventory against pdffonts on a text-heavy document: writes a document of N pages
// (default 1,000), then times in fresh processes (pinned to one core when taskset exists)
// pdffonts against loading the document and inventorying every page. Best of R runs (default 3).
// Usage: node bench/yazi-tipleri.mjs [N] [R]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { olcumCalistir } from './calistirici.mjs';

const sayfa = Number(process.argv[2] ?? 1000);
const tekrar = Number(process.argv[3] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-yazi-'));
const dosya = join(klasor, 'yazi.pdf');

function pdffontsSuresi() {
  let enIyi = Infinity;
  for (let i = 0; i < tekrar; i++) {
    const bas = performance.now();
    try {
      execFileSync('taskset', ['-c', '0', 'pdffonts', dosya], { stdio: 'ignore' });
    } catch {
      execFileSync('pdffonts', [dosya], { stdio: 'ignore' });
    }
    enIyi = Math.min(enIyi, performance.now() - bas);
  }
  return enIyi;
}

try {
  await olcumCalistir('yaziTipleriOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    console.log(`${sayfa} pages, ${(statSync(dosya).size / 1048576).toFixed(1)} MB`);
    let enIyi = null;
    for (let i = 0; i < tekrar; i++) {
      const s = JSON.parse(calis([], ['tara', dosya]).find((x) => x.startsWith('{')));
      if (!enIyi || s.toplam < enIyi.toplam) enIyi = s;
    }
    const p = pdffontsSuresi();
    console.log(
      `inventory: load ${enIyi.yukleme.toFixed(0)} ms + pass ${enIyi.is.toFixed(0)} ms = ${enIyi.toplam.toFixed(0)} ms ` +
        `(${enIyi.yazi} fonts, ${enIyi.kod} codes); pdffonts ${p.toFixed(0)} ms; ratio ${(enIyi.toplam / p).toFixed(2)}`,
    );
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
