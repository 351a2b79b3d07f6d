import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';

import { BitYazici, JPEG_YAZICI_HATASI, bitSayisi, dctBolenleri, huffmanTablosu, jpegYaz, nicemlemeTablosu } from './jpegYaz';

const FIXTURE = join(__dirname, '../../tests/fixtures/resim');
const oku = (ad: string) => new Uint8Array(readFileSync(join(FIXTURE, ad)));

/** Marker segments up to the scan header: [marker, payload]. */
function segmentler(j: Uint8Array): [number, Uint8Array][] {
  const l: [number, Uint8Array][] = [];
  let i = 2;
  while (i + 4 <= j.length && j[i] === 0xff) {
    const m = j[i + 1];
    const L = (j[i + 2] << 8) | j[i + 3];
    l.push([m, j.subarray(i + 4, i + 2 + L)]);
    if (m === 0xda) break;
    i += 2 + L;
  }
  return l;
}

function kodluVeri(j: Uint8Array): Uint8Array {
  const sos = segmentler(j).reduce((t, [m, p]) => t + (m === 0xda ? 0 : 4 + p.length), 2);
  const L = (j[sos + 2] << 8) | j[sos + 3];
  return j.subarray(sos + 2 + L, j.length - 2);
}

describe('jpegYaz writes the host writer\'s bytes', () => {
  // The host's writer wrote each .jpg from the .raw beside it (tests/iskelet_resim_test.cpp).
  test.each([
    ['gri-13x7', 13, 7, 1, false],
    ['rgb-17x9', 17, 9, 3, false],
    ['rgb-17x9-adobe', 17, 9, 3, true],
    ['cmyk-11x5-adobe', 11, 5, 4, true],
    ['cmyk-11x5', 11, 5, 4, false],
    ['tek-piksel', 1, 1, 3, false],
    ['foto-61x45', 61, 45, 3, true],
    ['gurultu-40x24', 40, 24, 3, false],
    ['foto-61x45-23x17', 23, 17, 3, true],
    ['foto-61x45-60x11', 60, 11, 3, true],
    ['gri-13x7-29x16', 29, 16, 1, true],
    ['cmyk-11x5-4x2', 4, 2, 4, true],
  ] as const)('%s', (ad, en, boy, c, adobe) => {
    const yazilan = jpegYaz(oku(`${ad}.raw`), en, boy, c, 95, adobe);
    expect(Buffer.from(yazilan).equals(Buffer.from(oku(`${ad}.jpg`)))).toBe(true);
  });
});

describe('jpegYaz', () => {
  test('APP14 only for colour with the flag: transform 1 for RGB, 0 for four components', () => {
    const app14 = (c: number, adobe: boolean) =>
      segmentler(jpegYaz(new Uint8Array(8 * 8 * c).fill(90), 8, 8, c, 95, adobe)).find(([m]) => m === 0xee)?.[1];
    expect(app14(1, true)).toBeUndefined();
    expect(app14(3, false)).toBeUndefined();
    expect(Array.from(app14(3, true)!)).toEqual([0x41, 0x64, 0x6f, 0x62, 0x65, 0, 0x64, 0, 0, 0, 0, 1]);
    expect(app14(4, true)![11]).toBe(0);
  });

  test('quality 95 scales the tables by 10: 10 → 1, 16 → 2, 99 → 10', () => {
    const t0 = nicemlemeTablosu([16, 11, 10, ...new Array(61).fill(99)], 95);
    expect(Array.from(t0.slice(0, 4))).toEqual([2, 1, 1, 10]);
    expect(nicemlemeTablosu(new Array(64).fill(255), 1)[0]).toBe(255);
    expect(nicemlemeTablosu(new Array(64).fill(1), 100)[0]).toBe(1);
    expect(dctBolenleri(new Array(64).fill(1))[0]).toBe(Math.fround(1 / 8));
  });

  test('a 1 × 1 image is one block, the same as a block of 64 copies of its pixel', () => {
    const tek = jpegYaz(new Uint8Array([200, 30, 90]), 1, 1, 3, 95, false);
    const blok = jpegYaz(new Uint8Array(64 * 3).map((_, i) => [200, 30, 90][i % 3]), 8, 8, 3, 95, false);
    expect(Buffer.from(kodluVeri(tek)).equals(Buffer.from(kodluVeri(blok)))).toBe(true);
  });

  test('every 0xFF in the coded data is followed by 0x00; padding is 1 bits', () => {
    let s = 12345;
    const gurultu = new Uint8Array(64 * 64).map(() => ((s = (s * 1103515245 + 12345) >>> 0) >>> 16) & 0xff);
    const veri = kodluVeri(jpegYaz(gurultu, 64, 64, 1));
    let ff = 0;
    for (let i = 0; i < veri.length; i++)
      if (veri[i] === 0xff) {
        ff++;
        expect(veri[i + 1]).toBe(0);
      }
    expect(ff).toBeGreaterThan(0);
    const b = new BitYazici(0);
    b.yaz(0b101, 3);
    b.yaz(0xff, 8);
    b.bitir();
    expect(Array.from(b.sonuc())).toEqual([0b10111111, 0b11111111, 0]);
    expect(b.tampon.length).toBeGreaterThanOrEqual(1024);
  });

  test('Huffman codes are canonical and bit counts are magnitudes', () => {
    const h = huffmanTablosu([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
    expect([h.kod[0], h.uzunluk[0], h.kod[1], h.uzunluk[1], h.kod[11], h.uzunluk[11]]).toEqual([0, 2, 2, 3, 0x1fe, 9]);
    expect([0, 1, -1, 2, -3, 1023, -1024].map(bitSayisi)).toEqual([0, 1, 1, 2, 2, 10, 11]);
  });

  test.each([
    ['too few samples', 4, 4, 3, 47],
    ['two components', 4, 4, 2, 32],
    ['width 0', 0, 4, 1, 16],
    ['height 65536', 1, 65536, 1, 65536],
  ])('%s: "JPEG yazıcı: veri eksik."', (_, en, boy, c, n) => {
    expect(() => jpegYaz(new Uint8Array(n), en, boy, c)).toThrow(JPEG_YAZICI_HATASI);
  });
});
