// Soft masks to 1-bit explicit masks: reading a soft mask to 8-bit samples, choosing the
// enlargement factor from the printed size, and the serpentine Floyd-Steinberg dithering that the
// host uses for the masks it fills, so that both sides give masks of the same size and meaning.

import { PDFArray, PDFNumber, PDFStream, type PDFObject } from 'pdf-lib';

import { akisiCoz, pdfAdi } from '../skeleton/pdfNesneleri';

/** Printed resolution the 1-bit mask aims at. */
export const MASKE_HEDEF_PPI = 600;
export const EN_BUYUK_CARPAN = 8;
/** Largest mask in pixels, for the source and for the enlarged output alike. */
export const EN_BUYUK_MASKE = 24_000_000;
/** Resolution assumed when no placement of the image is known. */
export const VARSAYILAN_PPI = 300;
/** Largest soft mask read into memory at all (the opacity test of the scan). */
export const EN_BUYUK_OKUNAN_MASKE = 200_000_000;

export type Cozucu = (d: PDFObject | undefined) => PDFObject | undefined;

export interface Yerlesim {
  genPt: number;
  yukPt: number;
}

export interface YumusakMaske {
  g: number;
  y: number;
  alfa: Uint8Array;
}

export interface AcikMaske {
  g: number;
  y: number;
  bitler: Uint8Array;
}

function sayi(d: PDFObject | undefined): number | undefined {
  return d instanceof PDFNumber ? d.asNumber() : undefined;
}

/**
 * The soft mask's samples as one byte per pixel, or nothing when it cannot be read: its size, bit
 * depth, data and /Decode as a PDF reader would apply them. The data are inflated against the size
 * the rows need, so a hostile stream never costs more.
 */
export function yumusakMaskeyiOku(akis: PDFStream, _ara?: Cozucu): YumusakMaske | null {
  const d = akis.dict;
  const g = sayi(d.lookup(pdfAdi('Width'))) ?? 0;
  const y = sayi(d.lookup(pdfAdi('Height'))) ?? 0;
  if (!(g > 0 && y > 0) || !Number.isInteger(g) || !Number.isInteger(y)) return null;
  let bit = sayi(d.lookup(pdfAdi('BitsPerComponent'))) ?? 8;
  if (bit === 0) bit = 8;
  if (![1, 2, 4, 8, 16].includes(bit)) return null;
  if (g * y > EN_BUYUK_OKUNAN_MASKE) return null;
  const satir = Math.ceil((g * bit) / 8);
  // PNG-predicted rows carry one more byte each; a little slack for trailing bytes.
  const veri = akisiCoz(akis, (satir + 1) * y + 65_536);
  if (!veri || veri.length < satir * y) return null;
  const alfa = new Uint8Array(g * y);
  for (let r = 0; r < y; r++) {
    const bas = r * satir;
    const hedef = r * g;
    if (bit === 8) alfa.set(veri.subarray(bas, bas + g), hedef);
    else if (bit === 16) for (let x = 0; x < g; x++) alfa[hedef + x] = veri[bas + 2 * x];
    else {
      const olcek = 255 / ((1 << bit) - 1);
      const maske = (1 << bit) - 1;
      for (let x = 0; x < g; x++) {
        const konum = x * bit;
        const v = (veri[bas + (konum >> 3)] >> (8 - bit - (konum & 7))) & maske;
        alfa[hedef + x] = v * olcek;
      }
    }
  }
  const decode = d.lookup(pdfAdi('Decode'));
  if (decode instanceof PDFArray && decode.size() >= 2) {
    const d0 = sayi(decode.lookup(0)) ?? 0;
    const d1 = sayi(decode.lookup(1)) ?? 1;
    if (d0 !== 0 || d1 !== 1) {
      const tablo = new Uint8Array(256);
      for (let v = 0; v < 256; v++) {
        const s = Math.floor((d0 + (v / 255) * (d1 - d0)) * 255 + 0.5);
        tablo[v] = s < 0 ? 0 : s > 255 ? 255 : s;
      }
      for (let i = 0; i < alfa.length; i++) alfa[i] = tablo[alfa[i]];
    }
  }
  return { g, y, alfa };
}

/** The enlargement factor (1..8) that brings the mask near 600 ppi of its printed size. */
export function maskeCarpani(g: number, y: number, yerlesim: Yerlesim | undefined): number {
  const ppi =
    yerlesim && yerlesim.genPt > 0 && yerlesim.yukPt > 0
      ? Math.min(g / (yerlesim.genPt / 72), y / (yerlesim.yukPt / 72))
      : VARSAYILAN_PPI;
  let f = Math.ceil(MASKE_HEDEF_PPI / Math.max(ppi, 1) - 1e-9);
  f = Math.min(EN_BUYUK_CARPAN, Math.max(1, f));
  while (f > 1 && g * f * (y * f) > EN_BUYUK_MASKE) f--;
  return f;
}

/**
 * The soft mask enlarged by `f` with bilinear sampling and dithered with serpentine
 * Floyd-Steinberg error diffusion: bit 1 masks a pixel out, rows packed to whole bytes.
 */
export function acikMaskeyeCevir(alfa: Uint8Array, g: number, y: number, f: number): AcikMaske {
  const OG = g * f;
  const OY = y * f;
  const satirBayti = Math.ceil(OG / 8);
  const bitler = new Uint8Array(satirBayti * OY);
  let simdiki = new Float32Array(OG + 2);
  let sonraki = new Float32Array(OG + 2);
  // Horizontal sampling positions are the same for every row.
  const x0 = new Int32Array(OG);
  const x1 = new Int32Array(OG);
  const fx = new Float64Array(OG);
  for (let x = 0; x < OG; x++) {
    const s = Math.min(g - 1, Math.max(0, (x + 0.5) / f - 0.5));
    x0[x] = Math.floor(s);
    x1[x] = Math.min(x0[x] + 1, g - 1);
    fx[x] = s - x0[x];
  }
  for (let oy = 0; oy < OY; oy++) {
    const t = Math.min(y - 1, Math.max(0, (oy + 0.5) / f - 0.5));
    const y0 = Math.floor(t);
    const y1 = Math.min(y0 + 1, y - 1);
    const fy = t - y0;
    const s0 = y0 * g;
    const s1 = y1 * g;
    const ileri = (oy & 1) === 0;
    const yon = ileri ? 1 : -1;
    const satir = oy * satirBayti;
    for (let k = 0; k < OG; k++) {
      const x = ileri ? k : OG - 1 - k;
      let deger: number;
      if (f === 1) deger = alfa[oy * g + x];
      else {
        const a = x0[x];
        const b = x1[x];
        const u = fx[x];
        deger = (1 - fy) * ((1 - u) * alfa[s0 + a] + u * alfa[s0 + b]) + fy * ((1 - u) * alfa[s1 + a] + u * alfa[s1 + b]);
      }
      const toplam = deger + simdiki[x + 1];
      let hata: number;
      if (toplam >= 127.5) hata = toplam - 255;
      else {
        bitler[satir + (x >> 3)] |= 0x80 >> (x & 7);
        hata = toplam;
      }
      if (hata !== 0) {
        simdiki[x + 1 + yon] += (hata * 7) / 16;
        sonraki[x + 1 - yon] += (hata * 3) / 16;
        sonraki[x + 1] += (hata * 5) / 16;
        sonraki[x + 1 + yon] += hata / 16;
      }
    }
    simdiki.fill(0);
    const takas = simdiki;
    simdiki = sonraki;
    sonraki = takas;
  }
  return { g: OG, y: OY, bitler };
}

/** True when the image has a soft mask (a stream, or one in its JPEG 2000 data). */
export function saydamResimMi(resim: PDFStream, ara: Cozucu): boolean {
  const d = resim.dict;
  if (ara(d.get(pdfAdi('ImageMask')))?.toString() === 'true') return false;
  if (ara(d.get(pdfAdi('SMask'))) instanceof PDFStream) return true;
  return (sayi(ara(d.get(pdfAdi('SMaskInData')))) ?? 0) > 0;
}
