#!/usr/bin/env node
// Jobs-home benchmark: search, filter count and sort of 10,000 jobs, each case in a fresh node
// process pinned to one core; the median of 9 runs after 3 warm-up runs must stay under one
// 16 ms frame. Usage: node bench/node/isler.mjs [case …]

import { olcumCalistir } from './calistirici.mjs';

await olcumCalistir('islerOlcum', (calis) => {
  const durumlar = process.argv.slice(2);
  const hepsi = durumlar.length ? durumlar : ['ara-sirala-duzenleme', 'ara-sirala-teslim', 'ara-sirala-ad', 'ara-sirala-eklenme'];
  for (const ad of hepsi) {
    const sure = JSON.parse(calis(['--expose-gc'], [ad]).find((s) => s.startsWith('{')));
    const medyan = sure.sureler[Math.floor(sure.sureler.length / 2)];
    console.log(`${ad}: ${sure.aciklama}; median ${medyan.toFixed(1)} ms (min ${sure.sureler[0].toFixed(1)}, max ${sure.sureler.at(-1).toFixed(1)})${medyan > 16 ? ' — over one frame' : ''}`);
  }
});
