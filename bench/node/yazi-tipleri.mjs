#!/usr/bin/env node
// The missing-font scan against pdffonts on a text-heavy document: writes a document of N pages
// (default 1,000), then times in fresh processes (pinned to one core when taskset exists)
// pdffonts against `gomulmemisYaziTipleriniTara` on the loaded document, taking turns. The scan's
// own time is the judged figure: in the page the document is loaded once per source and shared by
// every scan, so node's start and pdf-lib's load are printed beside it, not in it. Then the scan
// compiled (run again in one process) and the inventory's steps one by one. Medians of R runs
// (default 3).
// Usage: node bench/node/yazi-tipleri.mjs [N] [R]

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
 * One run of pdffonts: its wall time, and its processor time (user + system). Both are read by a
 * small Python parent around the child alone (its start and wait included, the parent's own start
 * not; the child's resource usage to the microsecond): GNU time gives processor times in whole
 * hundredths of a second and the wall seen from here would carry node's spawn and the wrappers'
 * own starts. Without Python, GNU time as before; without that, the wall alone.
 */
const OLCER = [
  'import resource, subprocess, sys, time',
  // What the parent's children used before (a start through a shim may already count some).
  'r0 = resource.getrusage(resource.RUSAGE_CHILDREN)',
  't = time.perf_counter()',
  'subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)',
  'd = time.perf_counter() - t',
  'r = resource.getrusage(resource.RUSAGE_CHILDREN)',
  'print(d * 1000, (r.ru_utime + r.ru_stime - r0.ru_utime - r0.ru_stime) * 1000)',
].join('\n');

function pdffontsSuresi() {
  try {
    const [wall, cpu] = execFileSync('python3', ['-c', OLCER, 'taskset', '-c', CEKIRDEK, 'pdffonts', dosya], { encoding: 'utf8' })
      .trim()
      .split(/\s+/)
      .map(Number);
    if (Number.isFinite(wall) && Number.isFinite(cpu)) return { wall, cpu };
  } catch {
    // No Python: GNU time below.
  }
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
    // The sides take turns, so that a change in the machine's load falls on both: the missing-font
    // scan in a fresh process, and pdffonts.
    const olcumler = [];
    const pdffonts = [];
    for (let i = 0; i < tekrar; i++) {
      olcumler.push(JSON.parse(calis([], ['tara', dosya, 'bir']).find((x) => x.startsWith('{'))));
      pdffonts.push(pdffontsSuresi());
    }
    const ikinci = [];
    for (let i = 0; i < tekrar; i++) ikinci.push(JSON.parse(calis([], ['tara', dosya]).find((x) => x.startsWith('{'))));
    const p = orta(pdffonts.map((f) => f.wall));
    const pCpu = orta(pdffonts.map((f) => f.cpu));
    const m = (alan, l = olcumler) => orta(l.map((o) => o[alan]));
    const o = olcumler[0];
    console.log(
      `the scan found: ${o.tarama.bulunan.length} in the library (${o.tarama.bulunan.join(', ')}), ${o.tarama.bulunamayan.length} missing ` +
        `(${o.tarama.bulunamayan.join('; ')}), ${o.tarama.yedekli.length} with a substitute (${o.tarama.yedekli.join(', ')})`,
    );
    console.log(
      `JUDGED: gomulmemisYaziTipleriniTara on the loaded document, fresh process (medians of ${tekrar}): ` +
        `${m('is').toFixed(0)} ms wall, ${m('isCpu').toFixed(0)} ms processor; pdffonts (whole process) ${p.toFixed(0)} ms wall, ` +
        `${pCpu.toFixed(0)} ms processor; ratio ${(m('is') / p).toFixed(2)} by wall, ${(m('isCpu') / pCpu).toFixed(2)} by processor (target 3)`,
    );
    console.log(
      `  outside it: reading the file and pdf-lib's load ${m('yukleme').toFixed(0)} ms wall, ${m('yuklemeCpu').toFixed(0)} ms processor; ` +
        `the whole process, node's start included, ${m('cpu').toFixed(0)} ms processor to the scan's end (${(m('cpu') / pCpu).toFixed(2)} × pdffonts)`,
    );
    console.log(
      `  again in the same process (compiled, medians of ${tekrar}): load ${m('ikinciYuklemeCpu', ikinci).toFixed(0)} ms + scan ` +
        `${m('ikinciIsCpu', ikinci).toFixed(0)} ms processor; the scan ${(m('ikinciIsCpu', ikinci) / pCpu).toFixed(2)} × pdffonts`,
    );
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
  });
} finally {
  rmSync(klasor, { recursive: true, force: true });
}
