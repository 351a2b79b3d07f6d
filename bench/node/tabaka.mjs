#!/usr/bin/env node
// Sheet-builder benchmark: bundles bench/node/tabakaOlcum.ts with Vite, then runs every case in a fresh
// node process pinned to one core (when taskset exists): once for time (median of 9 builds after
// 3 warm-up builds), once for memory (the peak of the heap during one build, read from the GC
// trace, and the heap the result keeps). Usage: node bench/node/tabaka.mjs [case …]

import { olcumCalistir } from './calistirici.mjs';

const MB = 1024 * 1024;

await olcumCalistir('tabakaOlcum', (calis) => {
  const durumlar = process.argv.slice(2);
  const hepsi = durumlar.length ? durumlar : ['kart-100000', 'kart-100000-cift', 'kitapcik-64x10000'];
  for (const ad of hepsi) {
    const sureSatiri = calis(['--expose-gc'], [ad, 'sure']).find((s) => s.startsWith('{'));
    const sure = JSON.parse(sureSatiri);
    const medyan = sure.sureler[Math.floor(sure.sureler.length / 2)];

    // Peak heap: the largest heap before any collection during the build, or the heap right
    // after it, whichever is larger (the trace prints "A (B) -> C (D) MB": A is the heap in use).
    const satirlar = calis(['--expose-gc', '--trace-gc'], [ad, 'bellek']);
    let icinde = false;
    let once = 0;
    let tepe = 0;
    let olcum = null;
    for (const s of satirlar) {
      if (s.startsWith('<<BASLA>>')) {
        icinde = true;
        once = Number(s.split(' ')[1]);
        tepe = once;
      } else if (s.startsWith('<<BITTI>>')) {
        icinde = false;
        tepe = Math.max(tepe, Number(s.split(' ')[1]));
      } else if (icinde) {
        const m = /:\s+(?:Scavenge|Mark-Compact|Mark-sweep|Minor Mark-Compact)[^\d]*([\d.]+)\s*\(([\d.]+)\)\s*->/.exec(s);
        if (m) tepe = Math.max(tepe, Number(m[1]) * MB);
      } else if (s.startsWith('{')) olcum = JSON.parse(s);
    }
    console.log(
      `${ad}: ${sure.yuz} faces, ${sure.goz} cells; median ${medyan.toFixed(1)} ms ` +
        `(min ${sure.sureler[0].toFixed(1)}, max ${sure.sureler.at(-1).toFixed(1)}); ` +
        `peak heap ${((tepe - once) / MB).toFixed(1)} MB above the ${(once / MB).toFixed(1)} MB before; ` +
        `result keeps ${((olcum.kalan - once) / MB).toFixed(1)} MB`,
    );
  }
});
