#!/usr/bin/env node
// The tracer's distance transforms alone, on the masks of the tracing bench's page (bench/node/dizim.mjs
// iz): fresh processes pinned to one core taking turns, the transform now and the one kept for the
// tests (ui/cutting/sinama/oncekiUzaklik.ts), and the bridges' search of each, after a check that
// both give the same results.
// Usage: node bench/node/uzaklik.mjs [rounds]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const TUR = /^\d+$/.test(process.argv[2] ?? '') ? Number(process.argv[2]) : 6;
const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-uzaklik-'));
try {
  await olcumCalistir('dizimOlcum', (calis) => calis([], ['pdf', join(klasor, 'sayfa.pdf')]));
  execFileSync('taskset', ['-c', CEKIRDEK, 'pdftoppm', '-scale-to', '2000', '-singlefile', join(klasor, 'sayfa.pdf'), join(klasor, 'sayfa')]);
  const ppm = join(klasor, 'sayfa.ppm');
  await olcumCalistir('uzaklikOlcum', (calis) => {
    const json = (tur) => calis([], [ppm, tur]).filter((s) => s.startsWith('{')).map((s) => JSON.parse(s));
    for (const d of json('denetle')) console.log(`denetim ${d.ad}: ${d.fark} fark`);
    const sonuclar = { eski: [], yeni: [] };
    for (let i = 0; i < TUR; i++)
      for (const tur of i % 2 ? ['yeni', 'eski'] : ['eski', 'yeni']) {
        const [r] = json(tur);
        sonuclar[tur].push(r);
        console.log(
          `${tur}: ofset ${r.ofset.toFixed(1)} ms, köprü ${r.kopru.toFixed(1)} ms, kapama ${r.kapama.toFixed(1)} ms, toplam ${r.toplam.toFixed(1)} ms; kopruleriBul ${r.kopruleriBul.toFixed(1)} ms; yük ${loadavg()[0].toFixed(1)}`,
        );
      }
    const ortanca = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
    for (const tur of ['eski', 'yeni']) {
      const m = (k) => ortanca(sonuclar[tur].map((r) => r[k])).toFixed(1);
      console.log(`${tur} ortanca: ofset ${m('ofset')}, köprü ${m('kopru')}, kapama ${m('kapama')}, toplam ${m('toplam')} ms; kopruleriBul ${m('kopruleriBul')} ms`);
    }
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
