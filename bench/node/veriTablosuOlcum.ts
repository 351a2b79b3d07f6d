// Delimited-text import against the floor of any reader: decoding the bytes and splitting lines
// and fields. Run through bench/node/veri-tablosu.mjs, which bundles this file; see bench/README.md.
//   node veriTablosuOlcum.mjs <rows> <repeats>

import { ayracliMetniOku, baytlariMetneCevir, kodlamaTahminEt } from '../../ui/fonts-vdp/veriTablosu';

const satir = Number(process.argv[2] ?? 250_000);
const tekrar = Number(process.argv[3] ?? 5);

// A customer list: Turkish names, a quoted address with the delimiter in it, an EAN code, a date.
const parcalar = ['Sıra;Ad Soyad;Adres;Şehir;EAN;Tarih'];
for (let i = 0; i < satir; i++) {
  parcalar.push(`${i + 1};Ayşe Işık ${i};"Çiçek Sok. No ${i % 97}; Daire ${i % 13}";İzmir;869${String(i).padStart(10, '0')};0${(i % 9) + 1}.10.2026`);
}
const baytlar = new TextEncoder().encode(parcalar.join('\r\n'));

function enIyi(is: () => void): number {
  let sure = Infinity;
  for (let i = 0; i < tekrar; i++) {
    const bas = performance.now();
    is();
    sure = Math.min(sure, performance.now() - bas);
  }
  return sure;
}

let kayit = 0;
const okuma = enIyi(() => {
  const kodlama = kodlamaTahminEt(baytlar);
  kayit = ayracliMetniOku(baytlariMetneCevir(baytlar, kodlama)).rows.length;
});
let metin = '';
const cozme = enIyi(() => {
  metin = baytlariMetneCevir(baytlar, kodlamaTahminEt(baytlar));
});
const ayristirma = enIyi(() => {
  ayracliMetniOku(metin);
});
let alan = 0;
const taban = enIyi(() => {
  alan = 0;
  for (const l of new TextDecoder().decode(baytlar).split('\n')) alan += l.split(';').length;
});
console.log(JSON.stringify({ satir, mb: baytlar.length / 1048576, kayit, alan, okuma, cozme, ayristirma, taban }));
