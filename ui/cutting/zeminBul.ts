// What the background of a picture is: real transparency, white paper, a coloured background found
// along the edges (or chosen by the user), or none. Statistics work on a coarse grid of at most
// 256 cells a side and on sampled pixels; only the final difference field touches every pixel.

import { labdenRgb, labUzakligi, rgbdenLab, type Lab } from './renkUzayi';
import {
  ZEMIN_BULUNAMADI_METNI,
  ZEMIN_TOLERANSI_EN_AZ,
  ZEMIN_TOLERANSI_EN_COK,
  type KonturResmi,
  type ZeminKarari,
} from './konturSecenekleri';

export interface ZeminBulSecenekleri {
  beyazEsigi: number;
  renk?: readonly number[] | null;
  nokta?: readonly number[] | null;
  tolerans?: number | null;
  otomatik: boolean;
  olcum?: Record<string, number>;
}

const CERCEVE_BILGISI = 'Kenarda çerçeve var: resmin dikdörtgeni kesilecek.';

const simdi = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());

/** Opaque pixels need every channel at the threshold; translucent ones are first laid over white. */
export function beyazPikselMi(r: number, g: number, b: number, a: number, esik: number): boolean {
  if (a < 255) {
    const k = a / 255;
    r = r * k + 255 * (1 - k);
    g = g * k + 255 * (1 - k);
    b = b * k + 255 * (1 - k);
  }
  return r >= esik && g >= esik && b >= esik;
}

/** Whether this machine keeps the lowest byte of a word first (the byte order of typed arrays). */
const KUCUK_SONLU = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

/** Whether the picture has real transparency: 1 % of sampled pixels, or half of the border, below the threshold. */
export function saydamKenarMi(resim: KonturResmi, esik: number): boolean {
  const { rgba, genislik: w, yukseklik: h } = resim;
  const s = Math.max(1, Math.floor(Math.sqrt((w * h) / 1_000_000)));
  // Every s-th pixel of every s-th row; the count is known beforehand, so the look stops as soon
  // as enough samples are transparent.
  const ornek = Math.ceil(h / s) * Math.ceil(w / s);
  const gereken = 0.01 * ornek;
  let saydam = 0;
  if (s === 1 && KUCUK_SONLU && rgba.byteOffset % 4 === 0) {
    // A pixel a word: its alpha is the word's top byte.
    const kelimeler = new Uint32Array(rgba.buffer, rgba.byteOffset, w * h);
    for (let i = 0; i < kelimeler.length; i++) if (kelimeler[i] >>> 24 < esik && ++saydam >= gereken) return true;
  } else if (s === 1) {
    for (let p = 3, son = w * h * 4; p < son; p += 4)
      if (rgba[p] < esik && ++saydam >= gereken) return true;
  } else
    for (let y = 0; y < h; y += s)
      for (let x = 0; x < w; x += s) if (rgba[(y * w + x) * 4 + 3] < esik && ++saydam >= gereken) return true;
  if (ornek > 0 && saydam >= gereken) return true;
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

/** Share of white samples on a line just inside the border, and the number of white corners. */
export function beyazKenarOlc(resim: KonturResmi, esik: number): { pay: number; kose: number } {
  const { rgba, genislik: w, yukseklik: h } = resim;
  const beyaz = (x: number, y: number) => {
    const o = (y * w + x) * 4;
    return beyazPikselMi(rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3], esik);
  };
  const d = Math.min(2, Math.floor(Math.min(w, h) / 40));
  let sayi = 0;
  let beyazlar = 0;
  const sx = Math.max(1, Math.floor(w / 1024));
  for (const y of [d, h - 1 - d]) {
    for (let x = 0; x < w; x += sx) {
      sayi++;
      if (beyaz(x, y)) beyazlar++;
    }
  }
  const sy = Math.max(1, Math.floor(h / 1024));
  for (const x of [d, w - 1 - d]) {
    for (let y = 0; y < h; y += sy) {
      sayi++;
      if (beyaz(x, y)) beyazlar++;
    }
  }
  const c = Math.max(1, Math.min(8, Math.round(Math.min(w, h) * 0.02)));
  let kose = 0;
  for (const [kx, ky] of [
    [0, 0],
    [w - c, 0],
    [0, h - c],
    [w - c, h - c],
  ]) {
    let b = 0;
    for (let y = ky; y < ky + c; y++) for (let x = kx; x < kx + c; x++) if (beyaz(x, y)) b++;
    if (b >= 0.6 * c * c) kose++;
  }
  return { pay: sayi ? beyazlar / sayi : 0, kose };
}

interface KabaIzgara {
  f: number;
  gw: number;
  gh: number;
  rgb: Float64Array;
  lab: Float64Array;
  alfa: Float64Array;
}

/** Cells of side f: alpha-weighted mean colour (white when fully transparent), its Lab, mean alpha. */
export function kabaIzgara(resim: KonturResmi): KabaIzgara {
  const { rgba, genislik: w, yukseklik: h } = resim;
  const f = Math.max(1, Math.ceil(Math.max(w, h) / 256));
  const gw = Math.ceil(w / f);
  const gh = Math.ceil(h / f);
  const toplam = new Float64Array(gw * gh * 4);
  const sayi = new Float64Array(gw * gh);
  for (let y = 0; y < h; y++) {
    const gy = Math.floor(y / f);
    for (let x = 0; x < w; x++) {
      const o = (y * w + x) * 4;
      const a = rgba[o + 3];
      const g = gy * gw + Math.floor(x / f);
      toplam[g * 4] += rgba[o] * a;
      toplam[g * 4 + 1] += rgba[o + 1] * a;
      toplam[g * 4 + 2] += rgba[o + 2] * a;
      toplam[g * 4 + 3] += a;
      sayi[g]++;
    }
  }
  const rgb = new Float64Array(gw * gh * 3);
  const lab = new Float64Array(gw * gh * 3);
  const alfa = new Float64Array(gw * gh);
  const l: Lab = [0, 0, 0];
  for (let g = 0; g < gw * gh; g++) {
    const a = toplam[g * 4 + 3];
    for (let k = 0; k < 3; k++) rgb[g * 3 + k] = a > 0 ? toplam[g * 4 + k] / a : 255;
    rgbdenLab(rgb[g * 3], rgb[g * 3 + 1], rgb[g * 3 + 2], l);
    lab.set(l, g * 3);
    alfa[g] = sayi[g] ? a / (255 * sayi[g]) : 0;
  }
  return { f, gw, gh, rgb, lab, alfa };
}

type Kenar = 'ust' | 'alt' | 'sol' | 'sag';

interface KenarOrnegi {
  hucre: number;
  lab: Lab;
  rgb: [number, number, number];
  saydam: boolean;
  kenar: Kenar;
}

function ortanca3(a: number, b: number, c: number): number {
  return Math.max(Math.min(a, b), Math.min(Math.max(a, b), c));
}

/** Border samples: top row, bottom row, then the left and the right column between them. */
export function kenarOrnekleri(iz: KabaIzgara): KenarOrnegi[] {
  const { gw, gh } = iz;
  const ornekler: KenarOrnegi[] = [];
  const ekle = (x: number, y: number, dx: number, dy: number, kenar: Kenar) => {
    const hucreler = [0, 1, 2].map((k) => {
      const cx = Math.min(gw - 1, Math.max(0, x + dx * k));
      const cy = Math.min(gh - 1, Math.max(0, y + dy * k));
      return cy * gw + cx;
    });
    const ort = (dizi: Float64Array, k: number) => ortanca3(dizi[hucreler[0] * 3 + k], dizi[hucreler[1] * 3 + k], dizi[hucreler[2] * 3 + k]);
    const hucre = y * gw + x;
    ornekler.push({
      hucre,
      lab: [ort(iz.lab, 0), ort(iz.lab, 1), ort(iz.lab, 2)],
      rgb: [ort(iz.rgb, 0), ort(iz.rgb, 1), ort(iz.rgb, 2)],
      saydam: iz.alfa[hucre] < 0.5,
      kenar,
    });
  };
  for (let x = 0; x < gw; x++) ekle(x, 0, 0, 1, 'ust');
  for (let x = 0; x < gw; x++) ekle(x, gh - 1, 0, -1, 'alt');
  for (let y = 1; y < gh - 1; y++) ekle(0, y, 1, 0, 'sol');
  for (let y = 1; y < gh - 1; y++) ekle(gw - 1, y, -1, 0, 'sag');
  return ornekler;
}

/** Clusters of colours closer than C (union of pairs), through a hash of cubes of side C. */
export function renkKumeleri(labs: readonly Lab[], C: number): Int32Array {
  const ata = new Int32Array(labs.length);
  for (let i = 0; i < labs.length; i++) ata[i] = i;
  const kok = (i: number) => {
    while (ata[i] !== i) {
      ata[i] = ata[ata[i]];
      i = ata[i];
    }
    return i;
  };
  const kupler = new Map<string, number[]>();
  const kup = (l: Lab) => [Math.floor(l[0] / C), Math.floor(l[1] / C), Math.floor(l[2] / C)];
  for (let i = 0; i < labs.length; i++) {
    const [a, b, c] = kup(labs[i]);
    for (let da = -1; da <= 1; da++)
      for (let db = -1; db <= 1; db++)
        for (let dc = -1; dc <= 1; dc++) {
          const liste = kupler.get(`${a + da},${b + db},${c + dc}`);
          if (!liste) continue;
          for (const j of liste) {
            if (labUzakligi(labs[i], labs[j]) > C) continue;
            const ri = kok(i);
            const rj = kok(j);
            if (ri !== rj) ata[Math.max(ri, rj)] = Math.min(ri, rj);
          }
        }
    const anahtar = `${a},${b},${c}`;
    const l = kupler.get(anahtar);
    if (l) l.push(i);
    else kupler.set(anahtar, [i]);
  }
  for (let i = 0; i < labs.length; i++) ata[i] = kok(i);
  return ata;
}

function ortancaDizi(d: number[]): number {
  if (!d.length) return 0;
  const s = [...d].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

const kelepce = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

/**
 * The maximum of the 5 cells around each cell of one row (negative values as 0), into `halka` at
 * `h0`. Inside the row the five values slide along in registers: one read a cell.
 */
function satirEnBuyugu5(alan: Float32Array, w: number, o: number, halka: Float32Array, h0: number): void {
  for (let x = 0; x < w; x++) {
    if (x >= 2 && x + 2 < w) {
      let v0 = alan[o + x - 2];
      let v1 = alan[o + x - 1];
      let v2 = alan[o + x];
      let v3 = alan[o + x + 1];
      const son = o + w - 2;
      let t = o + x;
      for (; t < son; t++) {
        const v4 = alan[t + 2];
        let m = 0;
        m = v0 > m ? v0 : m;
        m = v1 > m ? v1 : m;
        m = v2 > m ? v2 : m;
        m = v3 > m ? v3 : m;
        m = v4 > m ? v4 : m;
        halka[h0 + t - o] = m;
        v0 = v1;
        v1 = v2;
        v2 = v3;
        v3 = v4;
      }
      x = t - o - 1;
      continue;
    }
    const a = x < 2 ? 0 : x - 2;
    const b = x + 2 >= w ? w - 1 : x + 2;
    let m = 0;
    for (let t = o + a; t <= o + b; t++) {
      const v = alan[t];
      if (v > m) m = v;
    }
    halka[h0 + x] = m;
  }
}

/**
 * Calls `satir` for every row y with the maximum of the 5 × 5 window around each of its cells
 * (negative values as 0) in `enBuyuk` (a row of w values, valid during the call). Separable: the
 * row maxima of a window are kept in a ring of five rows, so that each cell of the field is read
 * once and no per-cell array is written.
 */
function pencereEnBuyuklari5(alan: Float32Array, w: number, h: number, satir: (y: number, enBuyuk: Float32Array) => void): void {
  const R = 5;
  const halka = new Float32Array(R * w);
  const enBuyuk = new Float32Array(w);
  const yerler = new Int32Array(R);
  for (let y = 0; y < Math.min(2, h); y++) satirEnBuyugu5(alan, w, y * w, halka, y * w);
  for (let y = 0; y < h; y++) {
    if (y + 2 < h) satirEnBuyugu5(alan, w, (y + 2) * w, halka, ((y + 2) % R) * w);
    // The window's rows; near the top and bottom edges a row is repeated (the maximum is the same).
    let n = 0;
    for (let d = Math.max(0, y - 2); d <= Math.min(h - 1, y + 2); d++) yerler[n++] = (d % R) * w;
    for (let j = n; j < R; j++) yerler[j] = yerler[0];
    const p0 = yerler[0];
    const p1 = yerler[1];
    const p2 = yerler[2];
    const p3 = yerler[3];
    const p4 = yerler[4];
    for (let x = 0; x < w; x++) {
      let m = 0;
      let v = halka[p0 + x];
      m = v > m ? v : m;
      v = halka[p1 + x];
      m = v > m ? v : m;
      v = halka[p2 + x];
      m = v > m ? v : m;
      v = halka[p3 + x];
      m = v > m ? v : m;
      v = halka[p4 + x];
      m = v > m ? v : m;
      enBuyuk[x] = m;
    }
    satir(y, enBuyuk);
  }
}

/** Max over a 5 × 5 neighbourhood, separable, negative values as 0. */
function kareEnBuyuk(alan: Float32Array, w: number, h: number): Float32Array {
  const s = new Float32Array(w * h);
  pencereEnBuyuklari5(alan, w, h, (y, enBuyuk) => s.set(enBuyuk, y * w));
  return s;
}

/** Local peak: the maximum over 4 × 4 blocks, then over the 5 × 5 blocks around each block. */
export function yerelTepeHaritasi(alan: Float32Array, w: number, h: number): { tepe: Float32Array; bw: number; bh: number } {
  const bw = Math.ceil(w / 4);
  const bh = Math.ceil(h / 4);
  const blok = new Float32Array(bw * bh);
  for (let y = 0; y < h; y++) {
    const by = y >> 2;
    for (let x = 0; x < w; x++) {
      const v = alan[y * w + x];
      const b = by * bw + (x >> 2);
      if (v > blok[b]) blok[b] = v;
    }
  }
  return { tepe: kareEnBuyuk(blok, bw, bh), bw, bh };
}

/** Content = value − max(half the 5 × 5 maximum, threshold, ratio × local peak); positive is content. */
export function yerelEsikUygula(alan: Float32Array, w: number, h: number, esik: number, oran = 0): Float32Array {
  const tepe = oran > 0 ? yerelTepeHaritasi(alan, w, h) : null;
  const s = new Float32Array(w * h);
  // Each row of window maxima is used as soon as it is known.
  pencereEnBuyuklari5(alan, w, h, (y, enBuyuk) => {
    const o = y * w;
    if (tepe) {
      const t0 = (y >> 2) * tepe.bw;
      for (let x = 0; x < w; x++) s[o + x] = alan[o + x] - Math.max(enBuyuk[x] / 2, esik, oran * tepe.tepe[t0 + (x >> 2)]);
    } else for (let x = 0; x < w; x++) s[o + x] = alan[o + x] - Math.max(enBuyuk[x] / 2, esik);
  });
  return s;
}

/**
 * The content of white paper straight from the pixels: darkness = (255 − the smallest channel) ×
 * alpha / 255, then `yerelEsikUygula` with `esik` and no local map. The same values, but the
 * darkness lives only in a ring of five rows, never as a field of its own. Written into `cikti`
 * when given (every cell), else into a fresh field.
 */
export function karanlikEsigiUygula(rgba: Uint8Array | Uint8ClampedArray, w: number, h: number, esik: number, cikti?: Float32Array): Float32Array {
  const s = cikti && cikti.length === w * h ? cikti : new Float32Array(w * h);
  // Darkness and its row maxima (over the five cells around, the window clipped at the ends) of
  // the rows y − 2 … y + 2, in rings of five rows; a sixth row of zeros stands for the rows beyond
  // the edges, as the darkness is never negative. Paper is dark nowhere: each row of maxima is
  // worked out only from two cells before its first dark pixel to two after its last (`bas`,
  // `son`; empty when bas > son) and holds zeros elsewhere, and a cell whose 5 × 5 window holds no
  // dark pixel is 0 − max(0, esik) = −esik.
  const karanlik = new Float32Array(5 * w);
  const satirEnBuyuk = new Float32Array(6 * w);
  const bas = new Int32Array(6).fill(0);
  const son = new Int32Array(6).fill(-1);
  const bos = 0 - esik;
  // A pixel a word where the byte order allows (red the lowest byte): opaque white is −1.
  const kelimeler = KUCUK_SONLU && rgba.byteOffset % 4 === 0 ? new Int32Array(rgba.buffer, rgba.byteOffset, w * h) : null;
  const hazirla = (y: number): void => {
    const r = y % 5;
    const o = r * w;
    let ilk = -1;
    let sonKoyu = -1;
    if (kelimeler !== null)
      for (let x = 0, p = y * w; x < w; x++, p++) {
        const q = kelimeler[p];
        if (q === -1) {
          karanlik[o + x] = 0;
          continue;
        }
        let en = q & 255;
        const g = (q >>> 8) & 255;
        if (g < en) en = g;
        const b = (q >>> 16) & 255;
        if (b < en) en = b;
        const a = q >>> 24;
        // An opaque pixel's (255 − en) × 255 / 255 is 255 − en exactly: no division.
        const k = a === 255 ? 255 - en : ((255 - en) * a) / 255;
        karanlik[o + x] = k;
        if (k > 0) {
          if (ilk < 0) ilk = x;
          sonKoyu = x;
        }
      }
    else
      for (let x = 0, p = y * w * 4; x < w; x++, p += 4) {
        let en = rgba[p];
        const g = rgba[p + 1];
        if (g < en) en = g;
        const b = rgba[p + 2];
        if (b < en) en = b;
        const a = rgba[p + 3];
        const k = a === 255 ? 255 - en : ((255 - en) * a) / 255;
        karanlik[o + x] = k;
        if (k > 0) {
          if (ilk < 0) ilk = x;
          sonKoyu = x;
        }
      }
    // The slot's maxima from its earlier row are cleared first, then the new ones worked out.
    if (bas[r] <= son[r]) satirEnBuyuk.fill(0, o + bas[r], o + son[r] + 1);
    if (ilk < 0) {
      bas[r] = 0;
      son[r] = -1;
      return;
    }
    const a0 = ilk - 2 < 0 ? 0 : ilk - 2;
    const a1 = sonKoyu + 2 >= w ? w - 1 : sonKoyu + 2;
    bas[r] = a0;
    son[r] = a1;
    for (let x = a0; x <= a1; x++) {
      const t0 = x - 2 < 0 ? 0 : x - 2;
      const t1 = x + 2 >= w ? w - 1 : x + 2;
      let m = 0;
      for (let t = t0; t <= t1; t++) {
        const v = karanlik[o + t];
        m = v > m ? v : m;
      }
      satirEnBuyuk[o + x] = m;
    }
  };
  for (let y = 0; y < Math.min(2, h); y++) hazirla(y);
  for (let y = 0; y < h; y++) {
    if (y + 2 < h) hazirla(y + 2);
    const r0 = y >= 2 ? (y - 2) % 5 : 5;
    const r1 = y >= 1 ? (y - 1) % 5 : 5;
    const r2 = y % 5;
    const r3 = y + 1 < h ? (y + 1) % 5 : 5;
    const r4 = y + 2 < h ? (y + 2) % 5 : 5;
    // The columns whose window holds a dark pixel.
    let lo = w;
    let hi = -1;
    for (let t = 0; t < 5; t++) {
      const r = t === 0 ? r0 : t === 1 ? r1 : t === 2 ? r2 : t === 3 ? r3 : r4;
      if (bas[r] > son[r]) continue;
      if (bas[r] < lo) lo = bas[r];
      if (son[r] > hi) hi = son[r];
    }
    const c = y * w;
    if (hi < lo) {
      s.fill(bos, c, c + w);
      continue;
    }
    if (lo > 0) s.fill(bos, c, c + lo);
    if (hi < w - 1) s.fill(bos, c + hi + 1, c + w);
    const p0 = r0 * w;
    const p1 = r1 * w;
    const p2 = r2 * w;
    const p3 = r3 * w;
    const p4 = r4 * w;
    for (let x = lo; x <= hi; x++) {
      let m = satirEnBuyuk[p0 + x];
      let v = satirEnBuyuk[p1 + x];
      m = v > m ? v : m;
      v = satirEnBuyuk[p2 + x];
      m = v > m ? v : m;
      v = satirEnBuyuk[p3 + x];
      m = v > m ? v : m;
      v = satirEnBuyuk[p4 + x];
      m = v > m ? v : m;
      const yari = m / 2;
      s[c + x] = karanlik[p2 + x] - (yari > esik ? yari : esik);
    }
  }
  return s;
}

function karar(tur: ZeminKarari['tur'], neden: ZeminKarari['neden'], ek: Partial<ZeminKarari> = {}): ZeminKarari {
  return { tur, neden, renk: null, tolerans: 0, guven: 0, uyari: '', bilgi: '', fark: null, ...ek };
}

export function zeminBul(resim: KonturResmi, s: ZeminBulSecenekleri): ZeminKarari {
  const { genislik: w, yukseklik: h, rgba } = resim;
  const olcum = s.olcum;
  let t0 = simdi();
  const asama = (ad: string) => {
    if (!olcum) return;
    const t = simdi();
    olcum[ad] = (olcum[ad] ?? 0) + (t - t0);
    t0 = t;
  };
  const r =
    typeof s.tolerans === 'number' && Number.isFinite(s.tolerans)
      ? kelepce(s.tolerans, ZEMIN_TOLERANSI_EN_AZ, ZEMIN_TOLERANSI_EN_COK)
      : null;
  if (w < 3 || h < 3) return karar('dikdortgen', 'tek-renk');

  const { pay, kose } = beyazKenarOlc(resim, s.beyazEsigi);
  asama('beyazDenetimi');
  if (s.otomatik && pay >= 0.5 && kose >= 2) return karar('beyaz', 'beyaz-kenar', { guven: pay });

  const iz = kabaIzgara(resim);
  const { gw, gh } = iz;
  const ornekler = kenarOrnekleri(iz);
  asama('kabaIzgara');
  const farklar: number[] = [];
  for (let i = 0; i + 1 < ornekler.length; i++) farklar.push(labUzakligi(ornekler[i].lab, ornekler[i + 1].lab));
  const A = ortancaDizi(farklar);
  const C = kelepce(3.5 * A, 6, 14);
  const q = farklar.length ? farklar.filter((d) => d <= C).length / farklar.length : 1;
  const z = r ?? kelepce(5 + 3 * A, 6, 14);

  // Seeds: cell index with its reference colour.
  const tohumlar: { hucre: number; lab: Lab }[] = [];
  let elle = false;
  let H = false;
  let D: Lab | null = null;
  if (s.renk && s.renk.length >= 3) {
    D = rgbdenLab(s.renk[0], s.renk[1], s.renk[2]);
    const yakin = ornekler.filter((o) => !o.saydam && labUzakligi(o.lab, D!) <= Math.max(z, 12));
    if (yakin.length >= Math.max(2, 0.02 * ornekler.length)) {
      elle = true;
      for (const o of yakin) tohumlar.push({ hucre: o.hucre, lab: o.lab });
    }
  }
  if (s.nokta && s.nokta.length >= 2) {
    const cx = kelepce(Math.floor(s.nokta[0] * gw), 0, gw - 1);
    const cy = kelepce(Math.floor(s.nokta[1] * gh), 0, gh - 1);
    const top: Lab = [0, 0, 0];
    let n = 0;
    for (let dy = -1; dy <= 1; dy++)
      for (let dx = -1; dx <= 1; dx++) {
        const x = cx + dx;
        const y = cy + dy;
        if (x < 0 || y < 0 || x >= gw || y >= gh) continue;
        const g = y * gw + x;
        if (iz.alfa[g] < 0.5) continue;
        for (let k = 0; k < 3; k++) top[k] += iz.lab[g * 3 + k];
        n++;
      }
    if (n > 0) {
      tohumlar.push({ hucre: cy * gw + cx, lab: [top[0] / n, top[1] / n, top[2] / n] });
      elle = true;
    } else if (D) {
      tohumlar.push({ hucre: cy * gw + cx, lab: D });
      elle = true;
    }
  }
  if (!elle) {
    const opak = ornekler.map((o, i) => ({ o, i })).filter((e) => !e.o.saydam);
    if (opak.length === 0) {
      asama('kume');
      return karar('dikdortgen', 'zemin-yok', { uyari: ZEMIN_BULUNAMADI_METNI, guven: 0 });
    }
    const kume = renkKumeleri(
      opak.map((e) => e.o.lab),
      C,
    );
    const boy = new Map<number, number>();
    for (let i = 0; i < kume.length; i++) boy.set(kume[i], (boy.get(kume[i]) ?? 0) + 1);
    let kazanan = -1;
    for (const [k, b] of boy) if (kazanan < 0 || b > boy.get(kazanan)! || (b === boy.get(kazanan)! && k < kazanan)) kazanan = k;
    // Corner samples: first and last of the top row, first and last of the bottom row.
    const koseler = [0, gw - 1, gw, 2 * gw - 1];
    const opakSira = new Map(opak.map((e, j) => [e.i, j]));
    const koseKumeleri = new Map<number, number>();
    for (const kI of koseler) {
      const j = opakSira.get(kI);
      if (j !== undefined) koseKumeleri.set(kume[j], (koseKumeleri.get(kume[j]) ?? 0) + 1);
    }
    for (const [k, n] of [...koseKumeleri].sort((a, b) => a[0] - b[0])) {
      if (n >= 3 && boy.get(k)! >= 0.1 * ornekler.length) {
        kazanan = k;
        H = true;
        break;
      }
    }
    const uyeler = opak.filter((_, j) => kume[j] === kazanan).map((e) => e.o);
    asama('kume');
    if (s.otomatik) {
      const beyazUye = uyeler.filter((o) => beyazPikselMi(o.rgb[0], o.rgb[1], o.rgb[2], 255, s.beyazEsigi)).length;
      if (
        beyazUye >= uyeler.length / 2 ||
        (kose >= 3 && pay >= 0.05) ||
        (kose >= 2 && pay >= 0.2) ||
        (!H && pay >= 0.25 && uyeler.length < 0.7 * ornekler.length && q >= 0.9)
      )
        return karar('beyaz', 'beyaz-kenar', { guven: pay });
    }
    for (const o of uyeler) tohumlar.push({ hucre: o.hucre, lab: o.lab });
    for (const o of ornekler) if (o.saydam) tohumlar.push({ hucre: o.hucre, lab: o.lab });
  }

  // Region growing from the seeds; every cell carries a reference colour that drifts slowly.
  const bolge = new Uint8Array(gw * gh);
  const ref = new Float64Array(gw * gh * 3);
  const kuyruk = new Int32Array(gw * gh);
  let yaz = 0;
  for (const t of tohumlar) {
    if (bolge[t.hucre]) continue;
    bolge[t.hucre] = 1;
    ref.set(t.lab, t.hucre * 3);
    kuyruk[yaz++] = t.hucre;
  }
  for (let oku = 0; oku < yaz; oku++) {
    const g = kuyruk[oku];
    const x = g % gw;
    const y = (g - x) / gw;
    for (const [nx, ny] of [
      [x - 1, y],
      [x + 1, y],
      [x, y - 1],
      [x, y + 1],
    ]) {
      if (nx < 0 || ny < 0 || nx >= gw || ny >= gh) continue;
      const n = ny * gw + nx;
      if (bolge[n]) continue;
      if (iz.alfa[n] < 0.5) {
        bolge[n] = 1;
        ref.copyWithin(n * 3, g * 3, g * 3 + 3);
        kuyruk[yaz++] = n;
        continue;
      }
      const d = Math.hypot(iz.lab[n * 3] - ref[g * 3], iz.lab[n * 3 + 1] - ref[g * 3 + 1], iz.lab[n * 3 + 2] - ref[g * 3 + 2]);
      if (d <= z) {
        bolge[n] = 1;
        for (let k = 0; k < 3; k++) ref[n * 3 + k] = ref[g * 3 + k] + 0.1 * (iz.lab[n * 3 + k] - ref[g * 3 + k]);
        kuyruk[yaz++] = n;
      }
    }
  }
  asama('bolge');

  const icerde = ornekler.filter((o) => bolge[o.hucre]).length;
  const L = ornekler.length ? icerde / ornekler.length : 0;
  let derinlik = 0;
  let bolgeHucre = 0;
  for (let g = 0; g < gw * gh; g++) {
    if (!bolge[g]) continue;
    bolgeHucre++;
    const x = g % gw;
    const y = (g - x) / gw;
    derinlik = Math.max(derinlik, Math.min(x, y, gw - 1 - x, gh - 1 - y));
  }
  const kenarPayi = (k: Kenar) => {
    const ks = ornekler.filter((o) => o.kenar === k);
    return ks.length ? ks.filter((o) => bolge[o.hucre]).length / ks.length : 1;
  };
  const cerceve =
    derinlik <= Math.max(2, 0.08 * Math.min(gw, gh)) &&
    (['ust', 'alt', 'sol', 'sag'] as const).every((k) => kenarPayi(k) >= 0.7) &&
    bolgeHucre < (gw * gh) / 2;
  if (s.otomatik && !elle) {
    if (!(H && q >= 0.9 && L >= 0.15) && L < 0.7)
      return karar('dikdortgen', 'zemin-yok', { uyari: ZEMIN_BULUNAMADI_METNI, guven: L });
    if (cerceve) return karar('dikdortgen', 'cerceve', { guven: L, bilgi: CERCEVE_BILGISI });
  }

  // Background colour field: smoothed over the region, spread outwards from it.
  if (bolgeHucre === 0) return karar('dikdortgen', 'zemin-yok', { uyari: ZEMIN_BULUNAMADI_METNI, guven: L });
  const alan = new Float64Array(gw * gh * 3);
  const dolu = new Uint8Array(gw * gh);
  const ort = [0, 0, 0];
  const enAz = [Infinity, Infinity, Infinity];
  const enCok = [-Infinity, -Infinity, -Infinity];
  yaz = 0;
  for (let g = 0; g < gw * gh; g++) {
    if (!bolge[g]) continue;
    const x = g % gw;
    const y = (g - x) / gw;
    const t = [0, 0, 0];
    let n = 0;
    for (let dy = -2; dy <= 2; dy++)
      for (let dx = -2; dx <= 2; dx++) {
        const nx = x + dx;
        const ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= gw || ny >= gh || !bolge[ny * gw + nx]) continue;
        for (let k = 0; k < 3; k++) t[k] += iz.lab[(ny * gw + nx) * 3 + k];
        n++;
      }
    for (let k = 0; k < 3; k++) {
      alan[g * 3 + k] = t[k] / n;
      const v = iz.lab[g * 3 + k];
      ort[k] += v;
      enAz[k] = Math.min(enAz[k], v);
      enCok[k] = Math.max(enCok[k], v);
    }
    dolu[g] = 1;
    kuyruk[yaz++] = g;
  }
  for (let k = 0; k < 3; k++) ort[k] /= bolgeHucre;
  for (let oku = 0; oku < yaz; oku++) {
    const g = kuyruk[oku];
    const x = g % gw;
    const y = (g - x) / gw;
    for (const [nx, ny] of [
      [x - 1, y],
      [x + 1, y],
      [x, y - 1],
      [x, y + 1],
    ]) {
      if (nx < 0 || ny < 0 || nx >= gw || ny >= gh) continue;
      const n = ny * gw + nx;
      if (dolu[n]) continue;
      dolu[n] = 1;
      alan.copyWithin(n * 3, g * 3, g * 3 + 3);
      kuyruk[yaz++] = n;
    }
  }
  const tekduze = enCok[0] - enAz[0] < 2.5 && enCok[1] - enAz[1] < 2 && enCok[2] - enAz[2] < 2;
  const ortRgb = labdenRgb(ort);
  if (gw * gh - bolgeHucre <= Math.max(4, 0.0003 * gw * gh)) {
    asama('alanVeKontrol');
    return tekduze
      ? karar('dikdortgen', 'tek-renk', { renk: ortRgb, guven: L })
      : karar('dikdortgen', 'zemin-yok', { uyari: ZEMIN_BULUNAMADI_METNI, guven: L });
  }
  asama('alanVeKontrol');

  // Per-pixel difference to the background colour, weighted by alpha.
  const fark = new Float32Array(w * h);
  const f = iz.f;
  const lab: Lab = [0, 0, 0];
  const bg: Lab = [ort[0], ort[1], ort[2]];
  for (let y = 0; y < h; y++) {
    let sonR = -1;
    let sonG = -1;
    let sonB = -1;
    const gyf = kelepce((y + 0.5) / f - 0.5, 0, gh - 1);
    const gy0 = Math.floor(gyf);
    const gy1 = Math.min(gh - 1, gy0 + 1);
    const ty = gyf - gy0;
    for (let x = 0; x < w; x++) {
      const o = (y * w + x) * 4;
      const a = rgba[o + 3];
      if (a === 0) continue;
      const R = rgba[o];
      const G = rgba[o + 1];
      const B = rgba[o + 2];
      if (R !== sonR || G !== sonG || B !== sonB) {
        rgbdenLab(R, G, B, lab);
        sonR = R;
        sonG = G;
        sonB = B;
      }
      if (!tekduze) {
        const gxf = kelepce((x + 0.5) / f - 0.5, 0, gw - 1);
        const gx0 = Math.floor(gxf);
        const gx1 = Math.min(gw - 1, gx0 + 1);
        const tx = gxf - gx0;
        for (let k = 0; k < 3; k++) {
          const ust = alan[(gy0 * gw + gx0) * 3 + k] * (1 - tx) + alan[(gy0 * gw + gx1) * 3 + k] * tx;
          const alt = alan[(gy1 * gw + gx0) * 3 + k] * (1 - tx) + alan[(gy1 * gw + gx1) * 3 + k] * tx;
          bg[k] = ust * (1 - ty) + alt * ty;
        }
      }
      fark[y * w + x] = labUzakligi(lab, bg) * (a / 255);
    }
  }
  asama('piksellerLab');

  let tolerans: number;
  if (r !== null) tolerans = r;
  else {
    const adim = Math.max(1, Math.floor(Math.sqrt((w * h) / 20_000)));
    const degerler: number[] = [];
    for (let y = 0; y < h; y += adim)
      for (let x = 0; x < w; x += adim) {
        const g = Math.min(gh - 1, Math.floor(y / f)) * gw + Math.min(gw - 1, Math.floor(x / f));
        if (bolge[g]) degerler.push(fark[y * w + x]);
      }
    degerler.sort((a, b) => a - b);
    const p95 = degerler.length ? degerler[Math.min(degerler.length - 1, Math.floor(0.95 * (degerler.length - 1)))] : 0;
    tolerans = kelepce(2.5 * p95 + 3, 6, 28);
    if (s.otomatik && !elle && tolerans > 18) {
      asama('yariYukseklik');
      return karar('dikdortgen', 'zemin-yok', { uyari: ZEMIN_BULUNAMADI_METNI, guven: L, tolerans });
    }
  }
  const icerik = yerelEsikUygula(fark, w, h, tolerans, 0.4);
  asama('yariYukseklik');
  return karar('zemin', elle ? 'elle' : 'zemin-rengi', {
    renk: elle && s.renk ? [s.renk[0], s.renk[1], s.renk[2]] : ortRgb,
    tolerans,
    guven: L,
    uyari: !elle && L < 0.8 ? `Zemin tam belli değil (kenarın %${Math.round(100 * L)}'i aynı renk): bıçak izini kontrol et` : '',
    fark: icerik,
  });
}
