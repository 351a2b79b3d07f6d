#!/usr/bin/env node
// Delimited-text import (`ayracliMetniOku` with the encoding guess) against TextDecoder plus line
// and field splits, in a fresh process pinned to one core when taskset exists.
// Usage: node bench/node/veri-tablosu.mjs [rows] [repeats]     # defaults: 250000, 5

import { olcumCalistir } from './calistirici.mjs';

const satir = process.argv[2] ?? '250000';
const tekrar = process.argv[3] ?? '5';

await olcumCalistir('veriTablosuOlcum', (calis) => {
  const s = JSON.parse(calis([], [satir, tekrar]).find((x) => x.startsWith('{')));
  console.log(
    `${s.satir} rows, ${s.mb.toFixed(1)} MB: import ${s.okuma.toFixed(0)} ms (${s.kayit} records; ` +
      `guess and decode ${s.cozme.toFixed(0)} ms, parse ${s.ayristirma.toFixed(0)} ms); ` +
      `decode and split ${s.taban.toFixed(0)} ms; ratio ${(s.okuma / s.taban).toFixed(2)}`,
  );
});
