// The tracer's distance transforms timed alone on the masks of the tracing bench's page. Run through
// bench/node/uzaklik.mjs, which bundles this file and starts one node process per measurement.
//
//   uzaklikOlcum.mjs <page.ppm> yeni|eski   the three transforms of one trace and the bridges' search,
//                                           12 rounds: medians of the last 8
//   uzaklikOlcum.mjs <page.ppm> denetle      the transform now against the one kept for the tests

import { icerikAlani, izAlani, konturKaynaginiSec, milimetreIzgarasi, rasterOlcegi } from '../../ui/cutting/konturCikar';
import { konturSecenekleriniNormallestir } from '../../ui/cutting/konturSecenekleri';
import { OncekiTampon, oncekiKopruleriBul, oncekiUzaklikDonusumu } from '../../ui/cutting/sinama/oncekiUzaklik';
import { kopruleriBul, kosulariBul, RasterTamponu, uzaklikDonusumu, type UzaklikSonucu } from '../../ui/cutting/uzaklik';

import { ppmOku } from './ppmOku';

/** The masks the tracer hands its transforms, caught as each transform takes its result arrays. */
class KayitTamponu extends RasterTamponu {
  readonly kayit: Uint8Array[][] = [];
  override sonuc(yuva: number): UzaklikSonucu {
    this.kayit.push([this.bayt(0).slice(), this.bayt(1).slice()]);
    return super.sonuc(yuva);
  }
}

const [ppm, komut] = process.argv.slice(2);
const resim = ppmOku(ppm);
const olcu = { genislikMm: 210, yukseklikMm: 297 };
const s = konturSecenekleriniNormallestir({});
const r = rasterOlcegi(olcu, s);
const { gw: w, gh: h, p } = r;
const karar = konturKaynaginiSec(resim, s);
const alan = milimetreIzgarasi(icerikAlani(resim, karar, s), resim, olcu, r);
const kayit = new KayitTamponu(w, h);
izAlani(alan, r, s, kayit);
// With the default options on this page: the inside's transform of the exact offset (the target
// lies well outside the shape, so the outside's is not needed), the bridges' whole transform of
// the offset shape and the closing's transform of the dilation's outside.
const hedef = s.kenarPayi * p;
const g = Math.max(s.yumusatma, r.b) * p;
if (kayit.kayit.length !== 3 || hedef <= 4) throw new Error(`beklenmeyen dönüşümler: ${kayit.kayit.length}`);
const isler = [
  { ad: 'ofset', maske: kayit.kayit[0][0], bant: hedef + 6, yuva: 1, kosu: false, yaz: 3 as const },
  { ad: 'kopru', maske: kayit.kayit[1][0], bant: Infinity, yuva: 0, kosu: true, yaz: 2 as const },
  { ad: 'kapama', maske: kayit.kayit[2][1], bant: g + 3, yuva: 0, kosu: false, yaz: 1 as const },
];
const kosular = isler.map((i) => (i.kosu ? kosulariBul(i.maske, w, h, 1) : undefined));

const yeniTampon = new RasterTamponu(w, h);
const eskiTampon = new OncekiTampon(w, h);
const calistir = (eski: boolean, n: number): UzaklikSonucu => {
  const i = isler[n];
  return eski
    ? oncekiUzaklikDonusumu(i.maske, w, h, 1, i.bant, eskiTampon, i.yuva, kosular[n], i.yaz)
    : uzaklikDonusumu(i.maske, w, h, 1, i.bant, yeniTampon, i.yuva, kosular[n], i.yaz);
};

if (komut === 'denetle') {
  for (let n = 0; n < isler.length; n++) {
    const a = calistir(true, n);
    const b = calistir(false, n);
    let fark = 0;
    for (let k = 0; k < w * h; k++) {
      // Distances alone are not written on the seeds, nor (both asked for) beyond the band.
      const i = isler[n];
      const yazilmaz = (i.yaz === 1 && i.maske[k]) || (i.yaz === 3 && a.en[k] < 0);
      if (i.yaz & 1 && !yazilmaz && !Object.is(a.kare[k], b.kare[k])) fark++;
      if (isler[n].yaz & 2 && a.en[k] !== b.en[k]) fark++;
    }
    console.log(JSON.stringify({ ad: isler[n].ad, fark }));
  }
  const a = JSON.stringify(oncekiKopruleriBul(isler[1].maske, w, h, eskiTampon));
  const b = JSON.stringify(kopruleriBul(isler[1].maske, w, h, yeniTampon));
  console.log(JSON.stringify({ ad: 'kopruler', fark: a === b ? 0 : 1 }));
} else {
  const eski = komut === 'eski';
  const sureler: number[][] = isler.map(() => []);
  for (let tur = 0; tur < 12; tur++)
    for (let n = 0; n < isler.length; n++) {
      const t = performance.now();
      calistir(eski, n);
      sureler[n].push(performance.now() - t);
    }
  const ortanca = (a: number[]) => [...a].sort((x, y) => x - y)[a.length >> 1];
  const sonuc: Record<string, number> = { genislik: w, yukseklik: h };
  let toplam = 0;
  isler.forEach((i, n) => {
    sonuc[i.ad] = ortanca(sureler[n].slice(4));
    toplam += sonuc[i.ad];
  });
  sonuc.toplam = toplam;
  // The bridges whole (runs, parts, the transform and the candidates), as the tracer asks for them.
  const koprular: number[] = [];
  for (let tur = 0; tur < 12; tur++) {
    const t = performance.now();
    if (eski) oncekiKopruleriBul(isler[1].maske, w, h, eskiTampon);
    else kopruleriBul(isler[1].maske, w, h, yeniTampon);
    koprular.push(performance.now() - t);
  }
  sonuc.kopruleriBul = ortanca(koprular.slice(4));
  console.log(JSON.stringify(sonuc));
}
