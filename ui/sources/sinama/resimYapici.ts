// Small image files written byte by byte for the intake tests: TIFFs with chosen directories,
// JPEG segments and PNG chunks, so that headers can say what a test needs without any pixels
// being drawn.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

import { crc32 } from '../pngYapisi';

const KLASOR = join(dirname(fileURLToPath(import.meta.url)), 'resimler');

/** A committed fixture of `resimler/` (made by `resimler/uret.sh`). */
export function ornekResim(ad: string): Uint8Array {
  return new Uint8Array(readFileSync(join(KLASOR, ad)));
}

export interface TiffGirdisi {
  etiket: number;
  /** 3 SHORT, 4 LONG, 5 RATIONAL (values as numerator, denominator pairs). */
  tur: 3 | 4 | 5;
  degerler: number[];
}

export interface TiffDizinTaslagi {
  girdiler: TiffGirdisi[];
  /** One uncompressed strip; its offset and length entries are added. */
  veri?: Uint8Array;
}

/** A little-endian TIFF with the directories in order. */
export function tiffYaz(dizinler: TiffDizinTaslagi[]): Uint8Array {
  const parcalar: number[] = [0x49, 0x49, 0x2a, 0, 0, 0, 0, 0];
  const yaz16 = (o: number, v: number) => {
    parcalar[o] = v & 0xff;
    parcalar[o + 1] = (v >> 8) & 0xff;
  };
  const yaz32 = (o: number, v: number) => {
    for (let i = 0; i < 4; i++) parcalar[o + i] = (v >>> (8 * i)) & 0xff;
  };
  const ekle = (baytlar: ArrayLike<number>) => {
    const o = parcalar.length;
    for (let i = 0; i < baytlar.length; i++) parcalar.push(baytlar[i]);
    if (parcalar.length % 2) parcalar.push(0);
    return o;
  };
  let oncekiBag = 4;
  for (const d of dizinler) {
    const girdiler = [...d.girdiler];
    if (d.veri) {
      const yer = ekle(d.veri);
      girdiler.push({ etiket: 273, tur: 4, degerler: [yer] }, { etiket: 279, tur: 4, degerler: [d.veri.length] });
    }
    girdiler.sort((a, b) => a.etiket - b.etiket);
    const disarida = girdiler.map((g) => {
      const boy = g.tur === 3 ? 2 * g.degerler.length : g.tur === 4 ? 4 * g.degerler.length : 4 * g.degerler.length;
      if (boy <= 4) return -1;
      const b = new Uint8Array(boy);
      const v = new DataView(b.buffer);
      g.degerler.forEach((x, i) => (g.tur === 3 ? v.setUint16(2 * i, x, true) : v.setUint32(4 * i, x, true)));
      return ekle(b);
    });
    const dizin = ekle(new Uint8Array(2 + girdiler.length * 12 + 4));
    yaz32(oncekiBag, dizin);
    yaz16(dizin, girdiler.length);
    girdiler.forEach((g, i) => {
      const o = dizin + 2 + i * 12;
      yaz16(o, g.etiket);
      yaz16(o + 2, g.tur);
      yaz32(o + 4, g.tur === 5 ? g.degerler.length / 2 : g.degerler.length);
      if (disarida[i] >= 0) yaz32(o + 8, disarida[i]);
      else if (g.tur === 3) g.degerler.forEach((x, j) => yaz16(o + 8 + 2 * j, x));
      else yaz32(o + 8, g.degerler[0] ?? 0);
    });
    oncekiBag = dizin + 2 + girdiler.length * 12;
  }
  return new Uint8Array(parcalar);
}

/** The directory entries of a grey 8-bit (or 1-bit) image of w × h. */
export function griGirdiler(w: number, h: number, ek: TiffGirdisi[] = [], bit = 8): TiffGirdisi[] {
  return [
    { etiket: 256, tur: 4, degerler: [w] },
    { etiket: 257, tur: 4, degerler: [h] },
    { etiket: 258, tur: 3, degerler: [bit] },
    { etiket: 259, tur: 3, degerler: [1] },
    { etiket: 262, tur: 3, degerler: [1] },
    { etiket: 277, tur: 3, degerler: [1] },
    { etiket: 278, tur: 4, degerler: [h] },
    ...ek,
  ];
}

/** A JPEG segment: marker and data. */
export function jpegBolumu(isaret: number, veri: ArrayLike<number>): Uint8Array {
  const b = new Uint8Array(4 + veri.length);
  b[0] = 0xff;
  b[1] = isaret;
  b[2] = ((veri.length + 2) >> 8) & 0xff;
  b[3] = (veri.length + 2) & 0xff;
  b.set(veri, 4);
  return b;
}

export function metin(s: string): number[] {
  return [...s].map((c) => c.charCodeAt(0));
}

/** The JPEG with its APPn segments removed and the given segments put right after SOI. */
export function jpegBolumleriyle(jpeg: Uint8Array, bolumler: Uint8Array[]): Uint8Array {
  const kalan: number[] = [];
  let o = 2;
  while (o < jpeg.length) {
    const m = jpeg[o + 1];
    if (m === 0xda) {
      kalan.push(...jpeg.subarray(o));
      break;
    }
    const L = (jpeg[o + 2] << 8) | jpeg[o + 3];
    if (!(m >= 0xe0 && m <= 0xef)) kalan.push(...jpeg.subarray(o, o + 2 + L));
    o += 2 + L;
  }
  const parca: number[] = [0xff, 0xd8];
  for (const b of bolumler) parca.push(...b);
  parca.push(...kalan);
  return new Uint8Array(parca);
}

/** A big-endian EXIF block (after "Exif\0\0") with SHORT and RATIONAL entries of the first directory. */
export function exifBlogu(girdiler: { etiket: number; kisa?: number; oran?: [number, number] }[]): number[] {
  const n = girdiler.length;
  const disari = 8 + 2 + n * 12 + 4;
  const b = new Uint8Array(disari + n * 8);
  const v = new DataView(b.buffer);
  b.set(metin('MM'), 0);
  v.setUint16(2, 42);
  v.setUint32(4, 8);
  v.setUint16(8, n);
  girdiler.forEach((g, i) => {
    const o = 10 + i * 12;
    v.setUint16(o, g.etiket);
    v.setUint16(o + 2, g.oran ? 5 : 3);
    v.setUint32(o + 4, 1);
    if (g.oran) {
      v.setUint32(o + 8, disari + i * 8);
      v.setUint32(disari + i * 8, g.oran[0]);
      v.setUint32(disari + i * 8 + 4, g.oran[1]);
    } else v.setUint16(o + 8, g.kisa ?? 0);
  });
  return [...b];
}

/** An APP1 EXIF segment. */
export function exifBolumu(girdiler: Parameters<typeof exifBlogu>[0]): Uint8Array {
  return jpegBolumu(0xe1, [...metin('Exif\0\0'), ...exifBlogu(girdiler)]);
}

/** An APP0 JFIF segment with units and densities. */
export function jfifBolumu(birim: number, x: number, y: number): Uint8Array {
  return jpegBolumu(0xe0, [...metin('JFIF\0'), 1, 2, birim, x >> 8, x & 0xff, y >> 8, y & 0xff, 0, 0]);
}

/** An APP13 Photoshop segment with a resolution block 1005 of the dpi given. */
export function photoshopBolumu(dpi: number, boyYalan?: number): Uint8Array {
  const veri = new Uint8Array(16);
  const v = new DataView(veri.buffer);
  v.setUint32(0, dpi * 65536);
  v.setUint16(4, 1);
  v.setUint32(8, dpi * 65536);
  v.setUint16(12, 1);
  const blok = [...metin('8BIM'), 0x03, 0xed, 0, 0, 0, 0, 0, boyYalan ?? 16, ...veri];
  return jpegBolumu(0xed, [...metin('Photoshop 3.0\0'), ...blok]);
}

/** A PNG chunk with its CRC. */
export function pngParcasi(tur: string, veri: ArrayLike<number>): number[] {
  const n = veri.length;
  const govde = new Uint8Array([...metin(tur), ...Array.from(veri)]);
  return [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff, ...govde, ...be32(crc32([govde]))];
}

export function be32(n: number): number[] {
  return [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];
}

/** A PNG of only its header (and the chunks given) declaring w × h. */
export function pngBasligi(w: number, h: number, parcalar: number[][] = [], tip = 2, derinlik = 8): Uint8Array {
  return new Uint8Array([
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,
    ...pngParcasi('IHDR', [...be32(w), ...be32(h), derinlik, tip, 0, 0, 0]),
    ...parcalar.flat(),
    ...pngParcasi('IEND', []),
  ]);
}

/** Samples per pixel by PNG colour type. */
const PNG_KANALI: Record<number, number> = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

export interface PngSecenekleri {
  /** Colour type (default 2, RGB) and bit depth (default 8). */
  tip?: number;
  derinlik?: number;
  /** Adam7 interlacing. */
  arali?: boolean;
  /** Chunks put between the header and the image data (a palette, say). */
  once?: number[][];
  /** The inflated image data, when a test wants other bytes than the rows. */
  ham?: Uint8Array;
  /** The compressed image data as given, cut into IDAT chunks of this size (default: one chunk). */
  idatBoyu?: number;
}

/**
 * A real PNG of w × h pixels, noise that does not compress away, each row with filter 0 (every
 * pass's rows when interlaced), with its CRCs: what a decoder accepts.
 */
export function pngYap(w: number, h: number, s: PngSecenekleri = {}): Uint8Array {
  const tip = s.tip ?? 2;
  const derinlik = s.derinlik ?? 8;
  const bit = PNG_KANALI[tip] * derinlik;
  const satirlar: number[] = [];
  let x = 12345;
  const gurultu = () => {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    // Within a palette of one entry per index value and short of 16-bit overflow on purpose.
    return tip === 3 ? (x >>> 24) & ((1 << derinlik) - 1) & 0x03 : (x >>> 24) & 0x0f;
  };
  const gecis = (en: number, boy: number) => {
    const bayt = Math.ceil((en * bit) / 8);
    for (let y = 0; y < boy; y++) {
      satirlar.push(0);
      for (let i = 0; i < bayt; i++) satirlar.push(gurultu());
    }
  };
  if (s.arali) {
    for (const [x0, y0, dx, dy] of [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]]) {
      const en = w > x0 ? Math.ceil((w - x0) / dx) : 0;
      const boy = h > y0 ? Math.ceil((h - y0) / dy) : 0;
      if (en > 0 && boy > 0) gecis(en, boy);
    }
  } else gecis(w, h);
  const ham = s.ham ?? new Uint8Array(satirlar);
  const z = new Uint8Array(deflateSync(ham));
  const parca = s.idatBoyu ?? z.length;
  const idat: number[][] = [];
  for (let o = 0; o < z.length; o += parca) idat.push(pngParcasi('IDAT', z.subarray(o, o + parca)));
  const once = s.once ?? (tip === 3 ? [pngParcasi('PLTE', [0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255])] : []);
  return new Uint8Array([
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,
    ...pngParcasi('IHDR', [...be32(w), ...be32(h), derinlik, tip, 0, 0, s.arali ? 1 : 0]),
    ...once.flat(),
    ...idat.flat(),
    ...pngParcasi('IEND', []),
  ]);
}

/** The bytes of a PNG with one chunk's CRC spoilt (the first chunk of that type). */
export function crcBoz(png: Uint8Array, tur: string): Uint8Array {
  const b = png.slice();
  let o = 8;
  while (o + 12 <= b.length) {
    const n = ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
    if (String.fromCharCode(...b.subarray(o + 4, o + 8)) === tur) {
      b[o + 8 + n] ^= 0xff;
      return b;
    }
    o += 12 + n;
  }
  throw new Error(`no ${tur} chunk`);
}

/**
 * A JPEG of headers only (SOI, JFIF at the dpi given, a quantisation table, the frame, a Huffman
 * table, a scan header and a few bytes of scan, EOI): about 400 bytes that declare w × h pixels.
 */
export function jpegBasligi(w: number, h: number, dpi = 300, bilesen = 3): Uint8Array {
  const dqt = jpegBolumu(0xdb, [0, ...new Array(64).fill(1)]);
  const sof = jpegBolumu(0xc0, [8, h >> 8, h & 0xff, w >> 8, w & 0xff, bilesen, ...Array.from({ length: bilesen }, (_, i) => [i + 1, 0x11, 0]).flat()]);
  const dht = jpegBolumu(0xc4, [0x00, 1, ...new Array(15).fill(0), 0, 0x10, 1, ...new Array(15).fill(0), 0]);
  const sos = jpegBolumu(0xda, [bilesen, ...Array.from({ length: bilesen }, (_, i) => [i + 1, 0]).flat(), 0, 63, 0]);
  return new Uint8Array([0xff, 0xd8, ...jfifBolumu(1, dpi, dpi), ...dqt, ...sof, ...dht, ...sos, ...new Array(150).fill(0), 0xff, 0xd9]);
}

/**
 * A PNG whose chunk CRCs are made right again wherever its chunks can still be walked: damage
 * that a CRC would reveal at once then reaches the readers behind it.
 */
export function crcDuzelt(png: Uint8Array): Uint8Array {
  const b = png.slice();
  let o = 8;
  while (o + 12 <= b.length) {
    const n = ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
    if (o + 12 + n > b.length) break;
    const c = crc32([b.subarray(o + 4, o + 8 + n)]);
    b.set(be32(c), o + 8 + n);
    o += 12 + n;
  }
  return b;
}
