#!/usr/bin/env node
// The font inventory against pdffonts on a text-heavy document: writes a document of N pages
// (default 1,000), then times in fresh processes (pinned to one core when taskset exists)
// pdffonts against loading the document and inventorying every page, taking turns, and the
// inventory's steps one by one. Medians of R runs (default 3).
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

/** The median of the figures (the mean of the middle two for an even count). */
function orta(dizi) {
  const d = [...dizi].sort((a, b) => a - b);
  const k = d.length >> 1;
  return d.length % 2 ? d[k] : (d[k - 1] + d[k]) / 2;
}

try {
  await olcumCalistir('yaziTipleriOlcum', (calis) => {
    calis([], ['yaz', dosya, String(sayfa)]);
    console.log(`${sayfa} pages, ${(statSync(dosya).size / 1048576).toFixed(1)} MB`);
    // The sides take turns, so that a change in the machine's load falls on all of them: the
    // inventory as it runs (the lean scan of content), the same inventory reading content with the
    // full tokenizer's operation records, and pdffonts.
    const taraf = (ekler) => ({ ekler, olcumler: [] });
    const yalin = taraf([]);
    const tam = taraf(['tam']);
    const pdffonts = [];
    for (let i = 0; i < tekrar; i++) {
      for (const t of [yalin, tam]) t.olcumler.push(JSON.parse(calis([], ['tara', dosya, ...t.ekler]).find((x) => x.startsWith('{'))));
      pdffonts.push(pdffontsSuresi());
    }
    const p = orta(pdffonts.map((f) => f.wall));
    const pCpu = orta(pdffonts.map((f) => f.cpu));
    // Where the time goes, step by step, in fresh processes of their own (medians).
    const dokumler = [];
    for (let i = 0; i < tekrar; i++) dokumler.push(JSON.parse(calis([], ['dokum', dosya]).find((x) => x.startsWith('{'))));
    const d = (alan) => orta(dokumler.map((o) => o[alan])).toFixed(0);
    console.log(
      `steps (processor time, medians of ${tekrar} fresh processes): load ${d('yukleme')} ms; inflating every page's content ` +
        `(${(dokumler[0].bayt / 1048576).toFixed(1)} MB out) ${d('ilkAcma')} ms, scanning it ${d('ilkTarama')} ms; the same again ` +
        `${d('ikinciAcma')} + ${d('ikinciTarama')} ms; then the whole inventory ${d('envanter')} ms`,
    );
    const tarama = JSON.parse(calis([], ['tarama', '200']).find((x) => x.startsWith('{')));
    console.log(
      `scan alone, ${(tarama.boy / 1048576).toFixed(1)} MB of content (200 pages): ${tarama.yalin.toFixed(0)} ms for ` +
        `${tarama.yalinIslem} operations read; the full tokenizer ${tarama.tam.toFixed(0)} ms for all ${tarama.tamIslem} (processor time)`,
    );
    for (const [ad, t] of [['inventory', yalin], ['with the full tokenizer', tam]]) {
      const m = (alan) => orta(t.olcumler.map((o) => o[alan]));
      console.log(
        `${ad} (medians of ${tekrar}): load ${m('yukleme').toFixed(0)} ms + pass ${m('is').toFixed(0)} ms = ${m('toplam').toFixed(0)} ms ` +
          `(${t.olcumler[0].yazi} fonts, ${t.olcumler[0].kod} codes); pdffonts ${p.toFixed(0)} ms; ratio ${(m('toplam') / p).toFixed(2)}`,
      );
      if (Number.isFinite(pCpu)) {
        console.log(
          `  processor time: load ${m('yuklemeCpu').toFixed(0)} ms + pass ${m('isCpu').toFixed(0)} ms = ${m('cpu').toFixed(0)} ms, ` +
            `pdffonts ${pCpu.toFixed(0)} ms (whole process); ratio ${(m('cpu') / pCpu).toFixed(2)}, the pass alone ${(m('isCpu') / pCpu).toFixed(2)}`,
        );
        console.log(
          `  again in the same process (compiled): load ${m('ikinciYuklemeCpu').toFixed(0)} ms + pass ${m('ikinciIsCpu').toFixed(0)} ms; ` +
            `ratio ${((m('ikinciYuklemeCpu') + m('ikinciIsCpu')) / pCpu).toFixed(2)}, the pass alone ${(m('ikinciIsCpu') / pCpu).toFixed(2)}`,
        );
      }
    }
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
