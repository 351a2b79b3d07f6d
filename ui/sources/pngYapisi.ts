// A PNG's structure checked before the PDF library's PNG decoder reads it. That decoder trusts the
// file: it copies each chunk by the length the chunk declares (a file cut inside its image data has
// it loop over bytes that are not there), and its own inflater, handed deflate data that end too
// early, reads on past them for minutes. So a file is decoded only when every chunk lies whole
// inside it with its CRC right, the header is sound, the image data end in IEND, and the image data
// inflate, with zlib's own check, to exactly the bytes the header's rows need: never more, which
// also bounds the work.

import pako from 'pako';
import { EN_COK_PIKSEL, pngCokBuyukMetni, RESIM_BOZUK } from './resimBilgisi';

const CRC_TABLOSU = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

/** The CRC-32 of PNG chunks (and zip) over the pieces in order. */
export function crc32(parcalar: readonly Uint8Array[]): number {
  let c = 0xffffffff;
  for (const p of parcalar) for (let i = 0; i < p.length; i++) c = CRC_TABLOSU[(c ^ p[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const IMZA = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
/** Samples per pixel by colour type. */
const KANALLAR: Record<number, number> = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
const DERINLIKLER: Record<number, number[]> = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] };
/** The seven passes of Adam7 interlacing: first column, first row, column step, row step. */
const ADAM7: [number, number, number, number][] = [
  [0, 0, 8, 8],
  [4, 0, 8, 8],
  [0, 4, 4, 8],
  [2, 0, 4, 4],
  [0, 2, 2, 4],
  [1, 0, 2, 2],
  [0, 1, 1, 2],
];

class Bozuk extends Error {}

function dogrula(kosul: boolean): asserts kosul {
  if (!kosul) throw new Bozuk();
}

function u32(b: Uint8Array, o: number): number {
  return ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
}

/** The bytes the rows of a w × h image inflate to: a filter byte and the packed samples per row. */
export function pngSatirBaytlari(w: number, h: number, pikselBiti: number, arali: boolean): number {
  const satir = (en: number) => 1 + Math.ceil((en * pikselBiti) / 8);
  if (!arali) return h * satir(w);
  let toplam = 0;
  for (const [x0, y0, dx, dy] of ADAM7) {
    const en = w > x0 ? Math.ceil((w - x0) / dx) : 0;
    const boy = h > y0 ? Math.ceil((h - y0) / dy) : 0;
    if (en > 0 && boy > 0) toplam += boy * satir(en);
  }
  return toplam;
}

/** The chunks of a file walked as the decoder walks them, each checked whole and by its CRC. */
interface Obek {
  tur: string;
  veri: Uint8Array;
}

function obekler(b: Uint8Array): Obek[] {
  dogrula(b.length >= 8 && IMZA.every((x, i) => b[i] === x));
  const liste: Obek[] = [];
  let o = 8;
  for (;;) {
    dogrula(o + 12 <= b.length);
    const boy = u32(b, o);
    dogrula(boy <= 0x7fffffff && o + 12 + boy <= b.length);
    for (let i = 4; i < 8; i++) {
      const c = b[o + i];
      dogrula((c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a));
    }
    const turVeVeri = b.subarray(o + 4, o + 8 + boy);
    dogrula(crc32([turVeVeri]) === u32(b, o + 8 + boy));
    const tur = String.fromCharCode(b[o + 4], b[o + 5], b[o + 6], b[o + 7]);
    liste.push({ tur, veri: b.subarray(o + 8, o + 8 + boy) });
    o += 12 + boy;
    // The decoder stops here too; what follows IEND is never read.
    if (tur === 'IEND') return liste;
  }
}

/**
 * Whether every chunk lies whole inside the file with its CRC right, from the signature to IEND:
 * the test of a file cut short that costs no inflating (a stored asset is checked so when it is
 * picked; its pixels are checked when it is decoded).
 */
export function pngObekleriTamMi(b: Uint8Array): boolean {
  try {
    obekler(b);
    return true;
  } catch {
    return false;
  }
}

/** Counts inflated bytes without keeping them; stops as soon as there are more than `beklenen`. */
function idatBoyunuDenetle(idat: readonly Uint8Array[], beklenen: number): void {
  const FAZLA = Symbol('fazla');
  let toplam = 0;
  const acici = new pako.Inflate({ chunkSize: 64 * 1024 });
  acici.onData = (p: Uint8Array) => {
    toplam += p.length;
    if (toplam > beklenen) throw FAZLA;
  };
  // The end of the stream (or a fault) ends the inflater with its status; nothing is gathered.
  acici.onEnd = (durum: number) => {
    acici.err = durum as typeof acici.err;
  };
  const bitti = () => (acici as unknown as { ended: boolean }).ended;
  try {
    for (const parca of idat) {
      if (bitti()) break;
      acici.push(parca, false);
    }
  } catch {
    throw new Bozuk();
  }
  // Ended with no fault means the stream's end and its Adler-32 sum were read.
  dogrula(bitti() && acici.err === 0 && toplam === beklenen);
}

/**
 * Throws the damaged-image sentence (or the too-large one) unless the PNG can be handed to the PDF
 * library's decoder: the work it asks for is then bounded by its pixels.
 */
export function pngYapisiniDenetle(b: Uint8Array): void {
  try {
    const liste = obekler(b);
    const ihdr = liste[0];
    dogrula(ihdr.tur === 'IHDR' && ihdr.veri.length === 13);
    const w = u32(ihdr.veri, 0);
    const h = u32(ihdr.veri, 4);
    const derinlik = ihdr.veri[8];
    const tip = ihdr.veri[9];
    dogrula(w >= 1 && h >= 1 && w <= 0x7fffffff && h <= 0x7fffffff);
    if (w * h > EN_COK_PIKSEL) throw new Error(pngCokBuyukMetni(w, h));
    dogrula((DERINLIKLER[tip] ?? []).includes(derinlik));
    dogrula(ihdr.veri[10] === 0 && ihdr.veri[11] === 0 && ihdr.veri[12] <= 1);
    const idat: Uint8Array[] = [];
    let palet = false;
    let kareler = 0;
    for (const o of liste.slice(1)) {
      dogrula(o.tur !== 'IHDR');
      if (o.tur === 'PLTE') palet = true;
      else if (o.tur === 'IDAT') {
        // a palette image cannot be read before its palette
        dogrula(tip !== 3 || palet);
        idat.push(o.veri);
      } else if (o.tur === 'fcTL') kareler += 1;
      // Frames after the first carry their own image data, which nothing here would check; one
      // frame at most is allowed anyway.
      else if (o.tur === 'fdAT') dogrula(false);
    }
    dogrula(idat.length > 0 && kareler <= 1);
    idatBoyunuDenetle(idat, pngSatirBaytlari(w, h, KANALLAR[tip] * derinlik, ihdr.veri[12] === 1));
  } catch (hata) {
    if (hata instanceof Bozuk) throw new Error(RESIM_BOZUK);
    throw hata;
  }
}
