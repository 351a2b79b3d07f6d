#!/usr/bin/env node
// Marks benchmark, run the way the sheet-builder benchmark runs: bundles bench/node/isaretlerOlcum.ts
// with Vite, then runs every case in a fresh node process pinned to one core (when taskset
// exists) and prints the median of 9 runs after 3 warm-up runs, each after a GC.
// Usage: node bench/node/isaretler.mjs [case …]

import { olcumCalistir } from './calistirici.mjs';

const HEPSI = ['kesim-isaretleri', 'tum-isaretler', 'yon-oku', 'tasma-yuzlerden', 'tasma-denetimi', 'tasma-onerileri', 'yuz-kurulumu'];

await olcumCalistir('isaretlerOlcum', (calis) => {
  const durumlar = process.argv.slice(2);
  for (const ad of durumlar.length ? durumlar : HEPSI) {
    const o = JSON.parse(calis(['--expose-gc'], [ad]).find((s) => s.startsWith('{')));
    const medyan = o.sureler[Math.floor(o.sureler.length / 2)];
    console.log(
      `${ad} (${o.aciklama}): median ${medyan.toFixed(1)} ms ` +
        `(min ${o.sureler[0].toFixed(1)}, max ${o.sureler.at(-1).toFixed(1)}); result ${o.sonuc}`,
    );
  }
});
