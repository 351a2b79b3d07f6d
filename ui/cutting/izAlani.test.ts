import { describe, expect, it } from 'vitest';

import { icerikAlani, izAlani, izAlaniVeYanlari, izTamponlariniBirak, konturCikar, konturKaynaginiSec, milimetreIzgarasi, rasterOlcegi } from './konturCikar';
import { cokgenSadelestir, douglasPeucker, konturlariIzle } from './konturCizgisi';
import { konturSecenekleriniNormallestir, type Cokgen, type KonturResmi, type KonturSecenekleri } from './konturSecenekleri';
import * as tam from './sinama/tamKontur';
import { bilesenleriEtiketle, ikiliUzaklik, kopruleriBul, kosulariBul, RasterTamponu, uzaklikDonusumu, yakinHucreleriIsaretle } from './uzaklik';
import { karanlikEsigiUygula, saydamKenarMi, yerelEsikUygula } from './zeminBul';

/** A small seeded generator, so that every run draws the same images. */
function rastgele(tohum: number) {
  let s = tohum >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** Scratch holding leftovers of earlier work: links to other edges, walked marks and zeros. */
function kirliBaglar(n: number, tohum: number): Int32Array {
  const rnd = rastgele(tohum + 99);
  const a = new Int32Array(n);
  for (let i = 0; i < n; i++) a[i] = Math.floor(rnd() * (n + 1)) - 1;
  return a;
}

/** Random cells set with probability `oran`, in clumps when `oran` is low. */
function maskeYap(rnd: () => number, w: number, h: number, oran: number): Uint8Array {
  const m = new Uint8Array(w * h);
  const adet = Math.max(1, Math.round(oran * w * h * 0.05));
  for (let i = 0; i < adet; i++) {
    const cx = rnd() * w;
    const cy = rnd() * h;
    const r = 0.5 + rnd() * 4;
    for (let y = Math.max(0, Math.floor(cy - r)); y < Math.min(h, cy + r); y++)
      for (let x = Math.max(0, Math.floor(cx - r)); x < Math.min(w, cx + r); x++) if (Math.hypot(x - cx, y - cy) <= r) m[y * w + x] = 1;
  }
  return m;
}

/** Blobs of random radii (some touching, some with holes cut) over a transparent or white ground. */
function blobResmi(tohum: number, w: number, h: number, zemin: 'saydam' | 'beyaz'): KonturResmi {
  const rnd = rastgele(tohum);
  const rgba = new Uint8ClampedArray(w * h * 4);
  for (let i = 0; i < w * h; i++) rgba.set(zemin === 'beyaz' ? [255, 255, 255, 255] : [0, 0, 0, 0], i * 4);
  const adet = 2 + Math.floor(rnd() * 6);
  for (let n = 0; n < adet; n++) {
    const cx = rnd() * w;
    const cy = rnd() * h;
    const R = 6 + rnd() * Math.min(w, h) * 0.25;
    const dalga = Array.from({ length: 5 }, () => rnd() * 0.35);
    const delik = rnd() < 0.5 ? R * (0.15 + rnd() * 0.3) : 0;
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const a = Math.atan2(y - cy, x - cx);
        let r = R;
        dalga.forEach((g, k) => (r += R * g * Math.sin((k + 2) * a + k)));
        const u = Math.hypot(x - cx, y - cy);
        if (u <= r && u >= delik) rgba.set([30 + n * 20, 40, 90, 255], (y * w + x) * 4);
      }
  }
  return { rgba, genislik: w, yukseklik: h };
}

/** How many entries of two arrays differ (Object.is), so that large arrays compare fast. */
function farkSayisi(a: ArrayLike<number>, b: ArrayLike<number>): number {
  if (a.length !== b.length) return Infinity;
  let n = 0;
  for (let i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) n++;
  return n;
}

function alanlariKarsilastir(yeni: Float32Array, eski: Float32Array, gw: number, gh: number) {
  let farkliIsaret = 0;
  let farkliDeger = 0;
  for (let y = 0; y < gh; y++)
    for (let x = 0; x < gw; x++) {
      const k = y * gw + x;
      if (yeni[k] < 0 !== eski[k] < 0) farkliIsaret++;
      // Values count wherever the zero level passes next to the cell (the 2 × 2 blocks around it).
      let sinirda = false;
      for (let dy = -1; dy <= 1 && !sinirda; dy++)
        for (let dx = -1; dx <= 1; dx++) {
          const xx = x + dx;
          const yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < gw && yy < gh && eski[yy * gw + xx] < 0 !== eski[k] < 0) sinirda = true;
        }
      if (sinirda && yeni[k] !== eski[k]) farkliDeger++;
    }
  expect(farkliIsaret).toBe(0);
  expect(farkliDeger).toBe(0);
}

describe('the tracer against its plain whole-raster form', () => {
  // Name, seed, ground, options, size in mm, and how many times denser the image is drawn.
  const durumlar: [string, number, 'saydam' | 'beyaz', Partial<KonturSecenekleri>, number, number?][] = [
    ['defaults, bridges', 1, 'saydam', {}, 30],
    ['white paper, bridges and closing', 2, 'beyaz', { yumusatma: 1.5 }, 30],
    ['kept holes, parts apart', 3, 'saydam', { icBosluklariDoldur: false, parca: 'ayri', enKucukDelikMm2: 0.2 }, 30],
    ['cut inside', 4, 'saydam', { kenarPayi: -2, yumusatma: 0 }, 30],
    ['small offset (both sides solved)', 5, 'saydam', { kenarPayi: 0.2, yumusatma: 0.8 }, 30],
    ['large offset and smoothing', 6, 'beyaz', { kenarPayi: 6, yumusatma: 3, icBosluklariDoldur: false }, 30],
    ['no smoothing, kept holes, bridges', 7, 'saydam', { kenarPayi: 1, yumusatma: 0, icBosluklariDoldur: false }, 30],
    ['dense raster', 8, 'saydam', { pikselMm: 30, kenarPayi: 0.5 }, 16],
    ['area sampling (the image denser than the raster)', 10, 'beyaz', {}, 8, 3],
  ];
  it.each(durumlar)('gives the same field and outline: %s', (_ad, tohum, zemin, secenek, mm, yogunluk = 1) => {
    const resim = blobResmi(tohum, (150 + tohum * 7) * yogunluk, (120 + tohum * 5) * yogunluk, zemin);
    const olcu = { genislikMm: mm + tohum, yukseklikMm: mm * 0.8 + tohum * 0.5 };
    const s = konturSecenekleriniNormallestir(secenek);
    const karar = konturKaynaginiSec(resim, s);
    const r = rasterOlcegi(olcu, s);
    const kontur = konturCikar(resim, olcu, s, { ...karar });
    // Content field and resampling, then the raster steps on the same grid.
    const icerik = tam.icerikAlani(resim, karar, s);
    if (icerik) expect(farkSayisi(icerikAlani(resim, { ...karar }, s)!, icerik)).toBe(0);
    const alan = tam.milimetreIzgarasi(icerik, resim, olcu, r);
    expect(farkSayisi(milimetreIzgarasi(icerik, resim, olcu, r), alan)).toBe(0);
    // Into a field that held something else (the thread's scratch): every cell is written.
    const kirli = new Float32Array(r.gw * r.gh).fill(Number.NaN);
    expect(farkSayisi(milimetreIzgarasi(icerik, resim, olcu, r, kirli), alan)).toBe(0);
    const yeni = izAlani(Float32Array.from(alan), r, s)!;
    const eski = tam.tamIzAlani(Float32Array.from(alan), r, s)!;
    alanlariKarsilastir(yeni, eski, r.gw, r.gh);
    // The mask of the cells not below zero that comes with the field is exactly that.
    const yanli = izAlaniVeYanlari(Float32Array.from(alan), r, s)!;
    expect(farkSayisi(yanli.d, yeni)).toBe(0);
    expect(farkSayisi(yanli.bos, Uint8Array.from(yeni, (f) => (f < 0 ? 0 : 1)))).toBe(0);
    // The zero-level walk gives the same loops from the same field.
    const donguler = konturlariIzle(eski, r.gw, r.gh);
    const eskiDonguler = tam.konturlariIzle(eski, r.gw, r.gh);
    expect(donguler.length).toBe(eskiDonguler.length);
    donguler.forEach((d, i) => expect(farkSayisi(d, eskiDonguler[i])).toBe(0));
    // And guided by the runs of the cells below zero.
    const kosulu = konturlariIzle(eski, r.gw, r.gh, undefined, kosulariBul(Uint8Array.from(eski, (f) => (f < 0 ? 0 : 1)), r.gw, r.gh, 0));
    expect(kosulu.length).toBe(eskiDonguler.length);
    kosulu.forEach((d, i) => expect(farkSayisi(d, eskiDonguler[i])).toBe(0));
    // Also with edge links left over from other work in the scratch (only the border is cleared).
    const kirliDonguler = konturlariIzle(eski, r.gw, r.gh, kirliBaglar(2 * r.gw * r.gh + 5, tohum));
    expect(kirliDonguler.length).toBe(eskiDonguler.length);
    kirliDonguler.forEach((d, i) => expect(farkSayisi(d, eskiDonguler[i])).toBe(0));
    // And end to end: the same outline.
    const beklenen = tam.tamKonturCikar(resim, olcu, r, s, karar)!;
    expect(kontur.yollar.length).toBeGreaterThan(0);
    expect(kontur.yollar.length).toBe(beklenen.yollar.length);
    expect(kontur.delikler.length).toBe(beklenen.delikler.length);
    const hepsi = (k: { yollar: Cokgen[]; delikler: Cokgen[] }) => [...k.yollar, ...k.delikler];
    hepsi(kontur).forEach((c, i) => {
      const b = hepsi(beklenen)[i];
      expect(c.length).toBe(b.length);
      c.forEach((q, j) => {
        expect(Math.abs(q.x - b[j].x)).toBeLessThan(1e-9);
        expect(Math.abs(q.y - b[j].y)).toBeLessThan(1e-9);
      });
    });
  });

  it('moves the exact zeros of the offset and of the closing off zero as the whole-raster form does', () => {
    // Whole-number fields: the zero level runs through cell centres (offset 0), and a closing of
    // 4.5 cells meets whole squared distances exactly (sqrt(25) − 0.5), so both steps make zeros.
    const rnd = rastgele(23);
    for (let n = 0; n < 12; n++) {
      const gw = 30 + Math.floor(rnd() * 30);
      const gh = 30 + Math.floor(rnd() * 30);
      const alan = new Float32Array(gw * gh).fill(-1);
      for (let t = 0; t < 3; t++) {
        const cx = 8 + rnd() * (gw - 16);
        const cy = 8 + rnd() * (gh - 16);
        const R = 2 + rnd() * 5;
        for (let y = 0; y < gh; y++)
          for (let x = 0; x < gw; x++) {
            const u = Math.hypot(x - cx, y - cy);
            if (u <= R) alan[y * gw + x] = 1;
            else if (u <= R + 1 && rnd() < 0.5) alan[y * gw + x] = 0;
          }
      }
      const secenek = n % 2 ? { kenarPayi: 0, yumusatma: 1.5, parca: 'ayri' } : { kenarPayi: 0, yumusatma: 0, parca: n % 4 ? 'tek' : 'ayri' };
      const s = konturSecenekleriniNormallestir(secenek);
      const r = { p: 3, v: 4, gw, gh, m: 1, b: 1 };
      const eski = tam.tamIzAlani(Float32Array.from(alan), r, s)!;
      const yeni = izAlani(Float32Array.from(alan), r, s)!;
      alanlariKarsilastir(yeni, eski, gw, gh);
      expect(yeni.some((f) => f === Math.fround(0.000001))).toBe(true);
      expect(yeni.some((f) => f === 0)).toBe(false);
    }
  });

  it('makes the white-paper content straight from the pixels as from a field of darkness', () => {
    const rnd = rastgele(19);
    const boyutlar = [[37, 29], [64, 41], [5, 90], [90, 3], [1, 1], [2, 7], [4, 4], [120, 80]] as const;
    for (const [n, [w, h]] of boyutlar.entries()) {
      // Mostly paper, some ink, some translucent pixels and the alphas at the ends; every other
      // image on clean white paper with a few specks (rows and long stretches without ink, ink on
      // the first and last columns).
      const temiz = n % 2 === 1;
      const rgba = new Uint8ClampedArray(w * h * 4);
      for (let i = 0; i < w * h; i++) {
        const x = i % w;
        const murekkep = temiz ? rnd() < (x === 0 || x === w - 1 ? 0.05 : 0.01) : rnd() < 0.3;
        for (let c = 0; c < 3; c++) rgba[i * 4 + c] = murekkep ? Math.floor(rnd() * 256) : temiz ? 255 : 230 + Math.floor(rnd() * 26);
        const a = rnd();
        rgba[i * 4 + 3] = temiz && !murekkep ? 255 : a < 0.6 ? 255 : a < 0.7 ? 0 : Math.floor(rnd() * 256);
      }
      const karanlik = new Float32Array(w * h);
      for (let i = 0; i < w * h; i++) {
        const en = Math.min(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
        karanlik[i] = ((255 - en) * rgba[i * 4 + 3]) / 255;
      }
      for (const esik of [0, 15, 120, 254]) {
        const beklenen = tam.yerelEsikUygula(karanlik, w, h, esik);
        expect(farkSayisi(karanlikEsigiUygula(rgba, w, h, esik), beklenen)).toBe(0);
        // Into a field that held something else.
        const kirli = new Float32Array(w * h).fill(Number.NaN);
        expect(farkSayisi(karanlikEsigiUygula(rgba, w, h, esik, kirli), beklenen)).toBe(0);
        // Pixels that do not start on a word boundary are read byte by byte.
        const kayik = new Uint8ClampedArray(new ArrayBuffer(rgba.length + 1), 1, rgba.length);
        kayik.set(rgba);
        expect(farkSayisi(karanlikEsigiUygula(kayik, w, h, esik), beklenen)).toBe(0);
      }
    }
  });

  it('lends the scratch content field to one decision at a time; a decision that lost it makes the same field again', () => {
    // Two images of one size on this thread (no page: the scratch is lent), white paper and transparency.
    const a = blobResmi(21, 170, 140, 'beyaz');
    const b = blobResmi(22, 170, 140, 'saydam');
    const olcu = { genislikMm: 30, yukseklikMm: 25 };
    const s = konturSecenekleriniNormallestir({});
    const kA = konturKaynaginiSec(a, s);
    const kB = konturKaynaginiSec(b, s);
    expect([kA.kaynak, kB.kaynak]).toEqual(['beyaz', 'saydam']);
    const alanA = tam.icerikAlani(a, kA, s)!;
    const alanB = tam.icerikAlani(b, kB, s)!;
    const ayni = (k: { yollar: Cokgen[]; delikler: Cokgen[] }, r: KonturResmi, karar: typeof kA, secenek: Partial<KonturSecenekleri>) => {
      const ss = konturSecenekleriniNormallestir(secenek);
      const beklenen = tam.tamKonturCikar(r, olcu, rasterOlcegi(olcu, ss), ss, karar)!;
      expect(k.yollar.length).toBeGreaterThan(0);
      expect(JSON.stringify([k.yollar, k.delikler])).toBe(JSON.stringify([beklenen.yollar, beklenen.delikler]));
    };
    ayni(konturCikar(a, olcu, {}, kA), a, kA, {});
    expect(farkSayisi(kA.fark!, alanA)).toBe(0);
    ayni(konturCikar(b, olcu, {}, kB), b, kB, {});
    // kA lost the field to kB; a copy of kB made now shares kB's view.
    expect(kA.fark).toBeUndefined();
    expect(farkSayisi(kB.fark!, alanB)).toBe(0);
    const kopya = { ...kB };
    // kA, traced again with another offset and another white threshold, makes its own field again
    // (the one of its first trace, as a kept field would have been).
    ayni(konturCikar(a, olcu, { kenarPayi: 1, beyazEsigi: 200 }, kA), a, kA, { kenarPayi: 1 });
    expect(farkSayisi(kA.fark!, alanA)).toBe(0);
    expect(kB.fark).toBeUndefined();
    // The copy's view now holds kA's field: the copy makes kB's again.
    ayni(konturCikar(b, olcu, { kenarPayi: 0.5 }, kopya), b, kB, { kenarPayi: 0.5 });
    expect(farkSayisi(kopya.fark!, alanB)).toBe(0);
    ayni(konturCikar(b, olcu, {}, kB), b, kB, {});
    expect(farkSayisi(kB.fark!, alanB)).toBe(0);
    // A decision keeps its field across traces while nobody else needs the scratch.
    const tutulan = kB.fark;
    konturCikar(b, olcu, { kenarPayi: 3 }, kB);
    expect(kB.fark).toBe(tutulan);
    // Once the thread lets its scratch go, the view is the decision's own: kept, not made again,
    // and the next decision's field is made in fresh scratch.
    izTamponlariniBirak();
    ayni(konturCikar(a, olcu, {}, kA), a, kA, {});
    expect(farkSayisi(kA.fark!, alanA)).toBe(0);
    expect(kB.fark).toBe(tutulan);
    expect(farkSayisi(kB.fark!, alanB)).toBe(0);
    ayni(konturCikar(b, olcu, {}, kB), b, kB, {});
    expect(kB.fark).toBe(tutulan);
  });

  it('takes the same local maxima for the content threshold', () => {
    const rnd = rastgele(9);
    for (const [w, h, oran] of [[37, 29, 0], [64, 41, 0.4], [5, 90, 0.4], [1, 1, 0]] as const) {
      const a = Float32Array.from({ length: w * h }, () => (rnd() < 0.1 ? -5 : rnd() * 255));
      expect(farkSayisi(yerelEsikUygula(a, w, h, 15, oran), tam.yerelEsikUygula(a, w, h, 15, oran))).toBe(0);
    }
  });
});

describe('real transparency against its plain count', () => {
  // The count as it was: every sample looked at, then the share compared.
  function saydamKenarMiDuz(resim: KonturResmi, esik: number): boolean {
    const { rgba, genislik: w, yukseklik: h } = resim;
    const s = Math.max(1, Math.floor(Math.sqrt((w * h) / 1_000_000)));
    let ornek = 0;
    let saydam = 0;
    for (let y = 0; y < h; y += s)
      for (let x = 0; x < w; x += s) {
        ornek++;
        if (rgba[(y * w + x) * 4 + 3] < esik) saydam++;
      }
    if (ornek > 0 && saydam >= 0.01 * ornek) return true;
    let kenar = 0;
    let kenarSaydam = 0;
    const bak = (x: number, y: number) => {
      kenar++;
      if (rgba[(y * w + x) * 4 + 3] < esik) kenarSaydam++;
    };
    for (let x = 0; x < w; x++) {
      bak(x, 0);
      if (h > 1) bak(x, h - 1);
    }
    for (let y = 1; y < h - 1; y++) {
      bak(0, y);
      if (w > 1) bak(w - 1, y);
    }
    return kenar > 0 && kenarSaydam >= kenar / 2;
  }

  it('decides as the plain count does, around the 1 % share and with sampling', () => {
    const rnd = rastgele(37);
    // Sizes with one sample a pixel and, at 4.4 Mpx, every second pixel of every second row.
    const paylar = [0, 0.004, 0.0099, 0.01, 0.0101, 0.02, 0.6];
    for (const [w, h] of [[1, 1], [3, 50], [97, 61], [400, 250], [2001, 2001]] as const) {
      for (const pay of w > 1000 ? [0.005, 0.0101] : paylar) {
        const rgba = new Uint8ClampedArray(w * h * 4).fill(255);
        const adet = Math.round(pay * w * h);
        for (let t = 0; t < adet; t++) rgba[Math.floor(rnd() * w * h) * 4 + 3] = Math.floor(rnd() * 200);
        const resim = { rgba, genislik: w, yukseklik: h };
        for (const esik of [1, 128, 255]) expect(saydamKenarMi(resim, esik)).toBe(saydamKenarMiDuz(resim, esik));
        // Pixels that do not start on a word boundary.
        if (w < 1000) {
          const kayik = new Uint8ClampedArray(new ArrayBuffer(rgba.length + 2), 2, rgba.length);
          kayik.set(rgba);
          const r2 = { rgba: kayik, genislik: w, yukseklik: h };
          for (const esik of [1, 128, 255]) expect(saydamKenarMi(r2, esik)).toBe(saydamKenarMiDuz(r2, esik));
        }
      }
    }
  });
});

describe('simplification against its plain form', () => {
  // Loops with many equal distances (whole numbers, regular polygons), ripples, and loops so small
  // that their squares leave the normal range.
  const donguler = (): [string, Float64Array, number][] => {
    const rnd = rastgele(31);
    const sonuc: [string, Float64Array, number][] = [];
    const dongu = (n: number, f: (i: number) => [number, number]) => Float64Array.from({ length: 2 * n }, (_, k) => f(k >> 1)[k & 1]);
    for (const n of [8, 9, 12, 40, 200]) {
      sonuc.push([`regular ${n}-gon`, dongu(n, (i) => [Math.cos((2 * Math.PI * i) / n) * 50, Math.sin((2 * Math.PI * i) / n) * 50]), 0.5]);
      sonuc.push([`whole-number ${n} points`, dongu(n, (i) => [Math.round(Math.cos((2 * Math.PI * i) / n) * 20), Math.round(Math.sin((2 * Math.PI * i) / n) * 12)]), 1]);
    }
    // A square walked cell by cell: every point of a side lies on its chord, the corners tie.
    const kare: number[] = [];
    for (let i = 0; i < 30; i++) kare.push(i, 0);
    for (let i = 0; i < 30; i++) kare.push(30, i);
    for (let i = 30; i > 0; i--) kare.push(i, 30);
    for (let i = 30; i > 0; i--) kare.push(0, i);
    sonuc.push(['square of whole cells', Float64Array.from(kare), 0.25]);
    for (let t = 0; t < 12; t++) {
      const n = 20 + Math.floor(rnd() * 3000);
      const olcek = t % 4 === 3 ? 1e-160 : t % 4 === 2 ? 1e-5 : 1;
      const dalga = rnd() * 3;
      sonuc.push([`rippled loop ${t}`, dongu(n, (i) => {
        const a = (2 * Math.PI * i) / n;
        const r = (100 + dalga * Math.sin(i / 7) + rnd() * 0.2) * olcek;
        return [r * Math.cos(a), r * Math.sin(a)];
      }), 0.05 * olcek]);
    }
    return sonuc;
  };

  it.each(donguler())('keeps the same points of a closed loop: %s', (_ad, d, tol) => {
    for (const t of [tol, tol / 4, tol * 10]) expect(Array.from(douglasPeucker(d, t))).toEqual(Array.from(tam.douglasPeucker(d, t)));
  });

  it('takes the farthest point by its hypotenuse where the squares order two points the other way', () => {
    // Two offsets from point 0 whose squares compare one way and whose hypotenuses the other.
    const [a, b, c, e] = [3.059677230194211, 1.6022687475197017, 3.059677230194212, 1.6022687475197002];
    expect(a * a + b * b < c * c + e * e && Math.hypot(a, b) > Math.hypot(c, e)).toBe(true);
    const d = Float64Array.from([0, 0, 1, 0, 2, 0.5, a, b, c, e, 2, 1.5, 1, 1.5, 0.5, 1, 0, 0.5]);
    for (const t of [1e-3, 0.3]) expect(Array.from(douglasPeucker(d, t))).toEqual(Array.from(tam.douglasPeucker(d, t)));
    expect(Array.from(douglasPeucker(d, 0.3))).toContain(b);
  });

  it.each(donguler())('keeps the same points of a polygon: %s', (_ad, d, tol) => {
    const noktalar = Array.from({ length: d.length / 2 }, (_, i) => ({ x: d[2 * i], y: d[2 * i + 1] }));
    for (const t of [tol, tol * 10]) expect(cokgenSadelestir(noktalar, t)).toEqual(tam.cokgenSadelestir(noktalar, t));
  });
});

describe('raster tools against their plain forms', () => {
  it('labels parts on runs exactly as a flood fill does (4 and 8 neighbours)', () => {
    const rnd = rastgele(11);
    for (let n = 0; n < 40; n++) {
      const w = 1 + Math.floor(rnd() * 60);
      const h = 1 + Math.floor(rnd() * 60);
      const m = maskeYap(rnd, w, h, rnd());
      // Any byte other than 0 is set (the run finder reads four cells at a time).
      if (n % 2) for (let k = 0; k < m.length; k++) if (m[k]) m[k] = 1 + Math.floor(rnd() * 255);
      for (const komsuluk of [4, 8] as const) {
        const a = bilesenleriEtiketle(m, w, h, komsuluk);
        const b = tam.bilesenleriEtiketle(m, w, h, komsuluk);
        expect(a.sayi).toBe(b.sayi);
        expect(farkSayisi(a.etiket, b.etiket)).toBe(0);
        expect(farkSayisi(Array.from(a.alan), b.alan)).toBe(0);
        expect(Array.from(a.kenarda, (k) => !!k)).toEqual(b.kenarda);
      }
    }
  });

  it('solves the band of the distance transform as the whole transform does, nearest seeds included', () => {
    const rnd = rastgele(12);
    for (let n = 0; n < 60; n++) {
      const w = 2 + Math.floor(rnd() * 70);
      const h = 2 + Math.floor(rnd() * 70);
      const m = maskeYap(rnd, w, h, rnd() * 0.6);
      const tohum = rnd() < 0.5 ? 0 : 1;
      const bant = 0.5 + rnd() * 12;
      const tamam = tam.uzaklikDonusumu(m, w, h, tohum);
      const butun = uzaklikDonusumu(m, w, h, tohum);
      expect(farkSayisi(butun.kare, tamam.kare)).toBe(0);
      expect(farkSayisi(butun.en, tamam.en)).toBe(0);
      const bantli = uzaklikDonusumu(m, w, h, tohum, bant, new RasterTamponu(w, h), 1);
      let yanlis = 0;
      for (let k = 0; k < w * h; k++) {
        if (tamam.kare[k] <= bant * bant) {
          if (bantli.kare[k] !== tamam.kare[k] || bantli.en[k] !== tamam.en[k]) yanlis++;
        } else if (bantli.en[k] !== -1) yanlis++;
      }
      expect(yanlis).toBe(0);
      // Distances to the set cells: the same within the band, "far" beyond it.
      const tamIkili = tam.ikiliUzaklik(m, w, h);
      expect(farkSayisi(ikiliUzaklik(m, w, h), tamIkili)).toBe(0);
      const bantliIkili = ikiliUzaklik(m, w, h, bant);
      let ikiliYanlis = 0;
      for (let k = 0; k < w * h; k++) {
        const tamam = tamIkili[k];
        if (tamam <= bant - 0.5) {
          if (bantliIkili[k] !== tamam) ikiliYanlis++;
        } else if (bantliIkili[k] < bant - 0.5) ikiliYanlis++;
      }
      expect(ikiliYanlis).toBe(0);
    }
  });

  it('marks the cells within a squared distance as the distances to the set cells do', () => {
    const rnd = rastgele(14);
    for (let n = 0; n < 40; n++) {
      const w = 1 + Math.floor(rnd() * 70);
      const h = 1 + Math.floor(rnd() * 70);
      const m = maskeYap(rnd, w, h, rnd() * 0.5);
      const K = Math.floor(rnd() * 200);
      const tamam = tam.uzaklikDonusumu(m, w, h, 1);
      const isaret = new Uint8Array(w * h);
      yakinHucreleriIsaretle(kosulariBul(m, w, h, 1), w, h, K, isaret);
      let yanlis = 0;
      for (let k = 0; k < w * h; k++) if (isaret[k] !== (tamam.kare[k] <= K ? 0 : 1)) yanlis++;
      expect(yanlis).toBe(0);
    }
  });

  it('finds the same bridges', () => {
    const rnd = rastgele(13);
    for (let n = 0; n < 30; n++) {
      const w = 10 + Math.floor(rnd() * 80);
      const h = 10 + Math.floor(rnd() * 80);
      const m = maskeYap(rnd, w, h, 0.05 + rnd() * 0.2);
      expect(kopruleriBul(m, w, h)).toEqual(tam.kopruleriBul(m, w, h));
    }
  });

  it('walks the zero level through a scratch of leftovers as through a fresh one, the zero level crossing the border too', () => {
    const rnd = rastgele(17);
    for (let n = 0; n < 30; n++) {
      const w = 2 + Math.floor(rnd() * 40);
      const h = 2 + Math.floor(rnd() * 40);
      // Some exact zeros and negative zeros too: neither is below zero.
      const alan = Float32Array.from({ length: w * h }, () => {
        const u = rnd();
        return u < 0.05 ? 0 : u < 0.1 ? -0 : rnd() - 0.5;
      });
      const beklenen = konturlariIzle(alan, w, h);
      const donguler = konturlariIzle(alan, w, h, kirliBaglar(2 * w * h + n, n));
      expect(donguler.length).toBe(beklenen.length);
      donguler.forEach((d, i) => expect(Array.from(d)).toEqual(Array.from(beklenen[i])));
      // Guided by the runs of the cells below zero, through leftovers as well.
      const negatif = kosulariBul(Uint8Array.from(alan, (f) => (f < 0 ? 0 : 1)), w, h, 0);
      const kosulu = konturlariIzle(alan, w, h, kirliBaglar(2 * w * h + n, n + 1), negatif);
      expect(kosulu.length).toBe(beklenen.length);
      kosulu.forEach((d, i) => expect(Array.from(d)).toEqual(Array.from(beklenen[i])));
    }
  });
});
