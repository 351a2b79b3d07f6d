#!/usr/bin/env node
// Nesting and tracing benchmark: bundles bench/node/dizimOlcum.ts with Vite and runs each measurement in
// a fresh node process pinned to one core (when taskset exists). Compares both nesting engines on
// seeded part sets with the bottom-left fill of bounding boxes (the floor) and, when it was built,
// with libnest2d (bench/cpp/nest2d_bench.cpp); and the tracing of a 2000 px page with pdftoppm's
// rendering of the same page. Usage: node bench/node/dizim.mjs [set … | iz]

import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { CEKIRDEK, olcumCalistir } from './calistirici.mjs';

const TAKIMLAR = ['daireler', 'dikdortgenler', 'L', 'bloblar'];
// `iz` among the arguments: the tracing too (alone when it is the only one); no arguments: everything.
const SECILEN = process.argv.slice(2);
const IZ = !SECILEN.length || SECILEN.includes('iz');
const NEST2D = ['build-bench/bench/nest2d_bench', 'build/bench/nest2d_bench'].find((p) => existsSync(p));
// libnest2d's angle step: its default right angles, or the engines' 15° with NEST2D_ADIM=15.
const NEST2D_ADIM = /^\d+$/.test(process.env.NEST2D_ADIM ?? '') ? process.env.NEST2D_ADIM : '90';

await olcumCalistir('dizimOlcum', (calis) => {
  const klasor = mkdtempSync(join(tmpdir(), 'velmarquin-dizim-'));
  try {
    const json = (args) => JSON.parse(calis([], args).find((s) => s.startsWith('{')));
    const yuzde = (x) => (100 * x).toFixed(1) + ' %';
    const kafes = json(['kafes']);
    for (const ad of SECILEN.length ? SECILEN.filter((a) => a !== 'iz') : TAKIMLAR) {
      const siki = json(['dizim', ad, 'siki']);
      const izgara = json(['dizim', ad, 'izgara']);
      const taban = json(['taban', ad]);
      console.log(`${ad}:`);
      console.log(`  sıkı     ${siki.ilkTabaka} parça, kullanım ${yuzde(siki.kullanim)} (doluluk ${yuzde(siki.doluluk)}), ${siki.sure.toFixed(0)} ms (işlemci ${siki.cpu.toFixed(0)} ms, ihlal ${siki.ihlal})`);
      console.log(`  ızgara   ${izgara.ilkTabaka} parça, kullanım ${yuzde(izgara.kullanim)}, ${izgara.sure.toFixed(0)} ms (ihlal ${izgara.ihlal})`);
      console.log(`  taban    ${taban.ilkTabaka} parça, kullanım ${yuzde(taban.kullanim)}, ${taban.sure.toFixed(0)} ms`);
      if (ad === 'daireler') {
        const en = Math.max(kafes.kare, kafes.petek);
        console.log(`  kafes    kare ${kafes.kare}, petek ${kafes.petek}: sıkı ${(siki.ilkTabaka / en).toFixed(3)} × (hedef ≥ 0,97)`);
      }
      if (NEST2D) {
        const dosya = join(klasor, ad + '.json');
        calis([], ['parcalar', ad, dosya]);
        const r = spawnSync('taskset', ['-c', CEKIRDEK, NEST2D, dosya, NEST2D_ADIM], { encoding: 'utf8' });
        const satir = r.stdout.split('\n').find((s) => s.startsWith('{'));
        if (!satir) {
          console.log(`  libnest2d başarısız: ${(r.stderr || '').trim().split('\n').at(-1)}`);
          continue;
        }
        const n = JSON.parse(satir);
        console.log(`  libnest2d ${n.ilkTabaka} parça, kullanım ${yuzde(n.kullanim)}, ${n.sure.toFixed(0)} ms (işlemci ${n.cpu.toFixed(0)} ms; ${NEST2D_ADIM}°, ihlal ${n.ihlal})`);
        console.log(
          `  sıkı / libnest2d: kullanım ${(siki.kullanim / n.kullanim).toFixed(3)} (hedef ≥ 0,97), süre ${(siki.sure / n.sure).toFixed(2)}, işlemci ${(siki.cpu / n.cpu).toFixed(2)} (hedef ≤ 1)`,
        );
      }
    }
    // Tracing against rendering: rounds that take turns on the same core (a pdftoppm run, then a
    // process of eight traces, see dizimOlcum.ts), so that both sides see the same load; medians
    // of the rounds, in wall time and in processor time (pdftoppm's from the children's times in
    // /proc/self/stat).
    if (!IZ) return;
    const pdf = join(klasor, 'sayfa.pdf');
    calis([], ['pdf', pdf]);
    const cocukIslemci = () => {
      try {
        const alanlar = readFileSync('/proc/self/stat', 'utf8').split(') ')[1].split(' ');
        return ((Number(alanlar[13]) + Number(alanlar[14])) * 1000) / 100; // cutime + cstime, 100 ticks a second
      } catch {
        return Number.NaN;
      }
    };
    const ortanca = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
    const turlar = [];
    const TUR = 5;
    for (let i = 0; i < TUR; i++) {
      const c = cocukIslemci();
      const t = process.hrtime.bigint();
      execFileSync('taskset', ['-c', CEKIRDEK, 'pdftoppm', '-scale-to', '2000', '-singlefile', pdf, join(klasor, 'sayfa')]);
      const pdftoppm = Number(process.hrtime.bigint() - t) / 1e6;
      const pdftoppmIslemci = cocukIslemci() - c;
      const iz = json(['iz', join(klasor, 'sayfa.ppm')]);
      turlar.push({ pdftoppm, pdftoppmIslemci, iz });
      console.log(
        `iz turu ${i + 1}: iz ${iz.sure.toFixed(0)} ms (işlemci ${iz.islemci.toFixed(0)} ms, ilk iz ${iz.ilk.toFixed(0)} ms); pdftoppm ${pdftoppm.toFixed(0)} ms (işlemci ${pdftoppmIslemci.toFixed(0)} ms); yük ${loadavg()[0].toFixed(1)}`,
      );
    }
    const iz = turlar[0].iz;
    const m = (f) => ortanca(turlar.map(f));
    console.log(
      `iz: ${iz.genislik} × ${iz.yukseklik} px, ${iz.yol} yol; ${TUR} turun ortancası: iz ${m((r) => r.iz.sure).toFixed(0)} ms, ` +
        `pdftoppm -scale-to 2000 ${m((r) => r.pdftoppm).toFixed(0)} ms; oran ${m((r) => r.iz.sure / r.pdftoppm).toFixed(2)} (hedef ≤ 3), ` +
        `işlemci oranı ${m((r) => r.iz.islemci / r.pdftoppmIslemci).toFixed(2)}; yük ${loadavg().map((y) => y.toFixed(1)).join(' ')}`,
    );
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
});
