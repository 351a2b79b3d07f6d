import { deflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';

import { RESIM_BOZUK } from './resimBilgisi';
import { pngObekleriTamMi, pngSatirBaytlari, pngYapisiniDenetle } from './pngYapisi';
import { be32, crcBoz, pngParcasi, pngYap } from './sinama/resimYapici';

const IMZA = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/** A PNG of the given chunks after its signature. */
const parcalardan = (...parcalar: number[][]) => new Uint8Array([...IMZA, ...parcalar.flat()]);
const ihdr = (w: number, h: number, tip = 2, derinlik = 8, arali = 0) => pngParcasi('IHDR', [...be32(w), ...be32(h), derinlik, tip, 0, 0, arali]);
/** Bytes that do not compress away. */
const gurultu = (n: number) => Uint8Array.from({ length: n }, (_, i) => (Math.imul(i + 1, 2654435761) >>> 24) & 0xff);

describe('a sound PNG passes', () => {
  it.each([
    ['RGB 8-bit', pngYap(37, 23)],
    ['grey 1-bit', pngYap(37, 23, { tip: 0, derinlik: 1 })],
    ['palette 4-bit', pngYap(37, 23, { tip: 3, derinlik: 4 })],
    ['grey with alpha 16-bit', pngYap(5, 9, { tip: 4, derinlik: 16 })],
    ['RGBA interlaced', pngYap(37, 23, { tip: 6, arali: true })],
    ['a 1 × 1 image interlaced (passes without pixels are left out)', pngYap(1, 1, { arali: true })],
    ['its image data split over many IDAT chunks', pngYap(64, 64, { idatBoyu: 7 })],
  ])('%s', (_, png) => {
    expect(pngObekleriTamMi(png)).toBe(true);
    expect(() => pngYapisiniDenetle(png)).not.toThrow();
  });

  it('the rows of each Adam7 pass are counted with their own filter byte', () => {
    // 8 × 8 RGB: passes of 1×1, 1×1, 2×1, 2×2, 4×2, 4×4, 8×4 pixels.
    expect(pngSatirBaytlari(8, 8, 24, true)).toBe(1 * 4 + 1 * 4 + 1 * 7 + 2 * 7 + 2 * 13 + 4 * 13 + 4 * 25);
    expect(pngSatirBaytlari(8, 8, 24, false)).toBe(8 * 25);
    expect(pngSatirBaytlari(3, 2, 1, false)).toBe(2 * 2);
  });
});

describe('a damaged PNG is refused before any decoder sees it', () => {
  const png = pngYap(128, 128);
  const satirlar = pngSatirBaytlari(128, 128, 24, false);
  const ham = new Uint8Array(satirlar);
  it.each([
    // The two files of the fault: cut inside the image data.
    ['cut inside its image data at 109 bytes', png.subarray(0, 109)],
    ['cut inside its image data at about 1 KB', png.subarray(0, 1000)],
    ['cut just before IEND', png.subarray(0, png.length - 12)],
    ['cut inside the IEND chunk', png.subarray(0, png.length - 3)],
    ['a wrong CRC in its image data', crcBoz(png, 'IDAT')],
    ['a wrong CRC in its header', crcBoz(png, 'IHDR')],
    ['image data that inflate short of the rows', pngYap(128, 128, { ham: ham.subarray(0, satirlar - 1) })],
    ['image data that inflate past the rows', pngYap(128, 128, { ham: new Uint8Array(satirlar + 1) })],
    ['a deflate stream cut before its end, in whole chunks', parcalardan(ihdr(16, 16), pngParcasi('IDAT', deflateSync(gurultu(16 * 49)).subarray(0, 200)), pngParcasi('IEND', []))],
    ['a deflate stream whose Adler-32 sum is wrong', (() => {
      const z = new Uint8Array(deflateSync(new Uint8Array(16 * 49)));
      z[z.length - 1] ^= 1;
      return parcalardan(ihdr(16, 16), pngParcasi('IDAT', z), pngParcasi('IEND', []));
    })()],
    ['no image data', parcalardan(ihdr(16, 16), pngParcasi('IEND', []))],
    ['no IHDR first', parcalardan(pngParcasi('IDAT', deflateSync(new Uint8Array(16 * 49))), ihdr(16, 16), pngParcasi('IEND', []))],
    ['a second IHDR', parcalardan(ihdr(16, 16), ihdr(16, 16), pngParcasi('IDAT', deflateSync(new Uint8Array(16 * 49))), pngParcasi('IEND', []))],
    ['a palette image without a palette', pngYap(16, 16, { tip: 3, derinlik: 8, once: [] })],
    ['an interlace method 2', parcalardan(ihdr(16, 16, 2, 8, 2), pngParcasi('IDAT', deflateSync(new Uint8Array(16 * 49))), pngParcasi('IEND', []))],
    ['a depth the colour type does not allow', parcalardan(ihdr(16, 16, 2, 4), pngParcasi('IDAT', deflateSync(new Uint8Array(16 * 7))), pngParcasi('IEND', []))],
    ['a chunk declaring 4 GB', parcalardan(ihdr(16, 16), [0xff, 0xff, 0xff, 0xf0, 0x49, 0x44, 0x41, 0x54, 1, 2, 3, 4])],
    ['a chunk type that is no letters', parcalardan(ihdr(16, 16), pngParcasi('ID@T', []), pngParcasi('IEND', []))],
    ['frame data of an animation', parcalardan(ihdr(16, 16), pngParcasi('IDAT', deflateSync(new Uint8Array(16 * 49))), pngParcasi('fdAT', [0, 0, 0, 1, 1, 2]), pngParcasi('IEND', []))],
    ['only its signature', new Uint8Array(IMZA)],
  ])('%s', (_, b) => {
    expect(() => pngYapisiniDenetle(b)).toThrow(RESIM_BOZUK);
  });

  it('a file cut short fails the chunk walk alone, which costs no inflating', () => {
    expect(pngObekleriTamMi(png.subarray(0, 109))).toBe(false);
    expect(pngObekleriTamMi(crcBoz(png, 'IDAT'))).toBe(false);
    expect(pngObekleriTamMi(png)).toBe(true);
  });

  it('above 40 megapixels it names the size, before inflating anything', () => {
    // Image data of a few bytes that would inflate to far less than the header asks for.
    const b = parcalardan(ihdr(50_000, 50_000), pngParcasi('IDAT', deflateSync(new Uint8Array(10))), pngParcasi('IEND', []));
    expect(() => pngYapisiniDenetle(b)).toThrow('PNG çok büyük (50000 × 50000 piksel); en çok 40 megapiksel.');
  });

  it('image data that would inflate to gigabytes stop at the rows the header needs', () => {
    // 16 × 16 RGB needs 784 bytes; this stream gives 64 MiB of zeros.
    const bomba = parcalardan(ihdr(16, 16), pngParcasi('IDAT', deflateSync(new Uint8Array(64 << 20))), pngParcasi('IEND', []));
    expect(() => pngYapisiniDenetle(bomba)).toThrow(RESIM_BOZUK);
  });
});
