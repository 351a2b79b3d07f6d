#!/usr/bin/env node
// Printed-mark scan against tokenizing alone over a label PDF of N pages (default 200), best of R
// runs (default 3), each in a fresh node process. Usage: node bench/node/hazir-isaretler.mjs [N] [R]

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { olcumCalistir } from './calistirici.mjs';

const sayfa = Number(process.argv[2] ?? 200);
const tekrar = Number(process.argv[3] ?? 3);
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-hazir-'));
const dosya = join(klasor, 'etiket.pdf');
try {
  await olcumCalistir('hazirIsaretlerOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    const enIyi = (kip) => {
      let e = null;
      for (let i = 0; i < tekrar; i++) {
        const s = JSON.parse(calis([], [kip, dosya]).find((x) => x.startsWith('{')));
        if (!e || s.sure < e.sure) e = s;
      }
      return e;
    };
    const tara = enIyi('tara');
    const sozcuk = enIyi('sozcuk');
    console.log(
      `${sayfa} pages: scan ${tara.sure.toFixed(0)} ms (${tara.sonuc} sets), tokenizing ${sozcuk.sure.toFixed(0)} ms ` +
        `(${sozcuk.sonuc} operations); ratio ${(tara.sure / sozcuk.sure).toFixed(2)} (target 3)`,
    );
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
