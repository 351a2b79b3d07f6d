#!/usr/bin/env node
// Runs one benchmark by its name (see benchler.json beside this file) and keeps its figures: what
// it prints goes to the terminal as it comes and, when it ends well, into sonuclar/<name>.json with
// the date, the machine, the command and the load average before and after. The figures are the
// bench's own lines; nothing here judges them against the target.
//
//   node bench/calistir.mjs                     lists the benchmarks
//   node bench/calistir.mjs <name> [arguments]  runs one (C++ ones from $BENCH_YAPI, default build-bench)

import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const bench = dirname(fileURLToPath(import.meta.url));
const kok = join(bench, '..');
const { benchler } = JSON.parse(readFileSync(join(bench, 'benchler.json'), 'utf8'));
const [ad, ...argumanlar] = process.argv.slice(2);
const b = benchler.find((x) => x.ad === ad);
if (!b) {
  for (const x of benchler) console.log(`${x.ad.padEnd(20)} ${x.kosucu.padEnd(9)} ${x.olcer}`);
  process.exit(ad ? 2 : 0);
}

let komut;
if (b.kosucu === 'node') komut = [process.execPath, join('bench', b.dosya), ...argumanlar];
else if (b.kosucu === 'tarayici') komut = ['npx', 'vitest', 'run', '--config', 'bench/tarayici/vitest.config.ts', join('bench', b.dosya), ...argumanlar];
else komut = [join(process.env.BENCH_YAPI ?? 'build-bench', 'bench', 'cpp', `${b.ad}_bench`), ...argumanlar];

const yukOnce = loadavg();
const satirlar = [];
const surec = spawn(komut[0], komut.slice(1), { cwd: kok, stdio: ['ignore', 'pipe', 'inherit'] });
let kalan = '';
surec.stdout.on('data', (parca) => {
  process.stdout.write(parca);
  const metin = kalan + parca.toString('utf8');
  const bolum = metin.split('\n');
  kalan = bolum.pop();
  satirlar.push(...bolum);
});
surec.on('close', (kod) => {
  if (kalan) satirlar.push(kalan);
  if (kod !== 0) {
    console.error(`${ad}: ended with ${kod}; no figures kept`);
    process.exit(kod ?? 1);
  }
  const sonuc = {
    ad,
    tarih: new Date().toISOString(),
    komut: komut.map((k) => (k === process.execPath ? 'node' : k)).join(' '),
    makine: { islemci: cpus()[0]?.model ?? '', cekirdek: cpus().length, yukOnce: yukOnce.map((v) => +v.toFixed(2)), yukSonra: loadavg().map((v) => +v.toFixed(2)) },
    node: process.version,
    capa: b.capa,
    hedef: b.hedef,
    satirlar: satirlar.map((s) => s.replace(/\x1b\[[0-9;]*m/g, '').trimEnd()).filter((s) => s.trim() !== ''),
  };
  const klasor = join(bench, 'sonuclar');
  mkdirSync(klasor, { recursive: true });
  const hedef = join(klasor, `${ad}.json`);
  writeFileSync(`${hedef}.yaziliyor`, JSON.stringify(sonuc, null, 1) + '\n');
  renameSync(`${hedef}.yaziliyor`, hedef);
});
