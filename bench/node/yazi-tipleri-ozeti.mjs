#!/usr/bin/env node
// A digest of the font inventory's and the missing-font scan's whole output over every PDF at hand
// (the test fixtures, the fuzz corpora, the PDFs under /usr/share/doc, gzipped ones unpacked, and
// the font bench's own 1,000-page file), one line per file: run before and after a change to the
// inventory and compare the lines. Not a benchmark. Run from the repository's root.
// Usage: node bench/node/yazi-tipleri-ozeti.mjs

import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';

import { olcumCalistir } from './calistirici.mjs';

/** Every file under the folder whose name ends with one of the endings. */
function bul(klasor, sonlar) {
  const sonuc = [];
  let girdiler;
  try {
    girdiler = readdirSync(klasor, { withFileTypes: true });
  } catch {
    return sonuc;
  }
  for (const g of girdiler) {
    const yol = join(klasor, g.name);
    if (g.isDirectory()) sonuc.push(...bul(yol, sonlar));
    else if (sonlar.some((s) => g.name.endsWith(s))) sonuc.push(yol);
  }
  return sonuc.sort();
}

const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-yazi-ozet-'));
try {
  const dosyalar = [...bul('tests/fixtures', ['.pdf']), ...bul('fuzz', ['.pdf'])];
  for (const yol of bul('/usr/share/doc', ['.pdf', '.pdf.gz'])) {
    if (!yol.endsWith('.gz')) dosyalar.push(yol);
    else {
      const acik = join(klasor, yol.replace(/^\/usr\/share\/doc\//, '').replace(/\//g, '_').replace(/\.gz$/, ''));
      writeFileSync(acik, gunzipSync(readFileSync(yol)));
      dosyalar.push(acik);
    }
  }
  await olcumCalistir('yaziTipleriOlcum', (calis) => {
    const bench = join(klasor, 'yazi.pdf');
    calis([], ['yaz', bench, '1000']);
    dosyalar.push(bench);
    for (const satir of calis([], ['ozet', ...dosyalar])) if (satir) console.log(satir.replace(klasor, '<tmp>'));
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
