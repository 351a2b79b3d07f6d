import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';

import { orneklemAgirliklari, resmiYenidenOrnekle } from './resimOrnekle';

const FIXTURE = join(__dirname, '../../tests/fixtures/resim');
const oku = (ad: string) => new Uint8Array(readFileSync(join(FIXTURE, ad)));

// The host resampled each source into the fixture named after the new size
// (tests/iskelet_resim_test.cpp): down, up, 1, 3 and 4 components.
test.each([
  ['foto-61x45', 61, 45, 3, 23, 17],
  ['foto-61x45', 61, 45, 3, 60, 11],
  ['gri-13x7', 13, 7, 1, 29, 16],
  ['cmyk-11x5', 11, 5, 4, 4, 2],
] as const)('%s to %ix… agrees with the host within 1 per sample', (ad, en, boy, c, yeniEn, yeniBoy) => {
  const bizim = resmiYenidenOrnekle(oku(`${ad}.raw`), en, boy, c, yeniEn, yeniBoy);
  const host = oku(`${ad}-${yeniEn}x${yeniBoy}.raw`);
  expect(bizim.length).toBe(host.length);
  let enBuyuk = 0;
  for (let i = 0; i < host.length; i++) enBuyuk = Math.max(enBuyuk, Math.abs(bizim[i] - host[i]));
  expect(enBuyuk).toBeLessThanOrEqual(1);
});

test('an upscale uses a radius of 2 source pixels, a downscale by 4 a radius of 8 and at most 18 taps', () => {
  const yukari = orneklemAgirliklari(10, 25);
  expect(yukari.enCok).toBe(6);
  for (let c = 0; c < 25; c++) expect(yukari.sayi[c]).toBeLessThanOrEqual(4);
  const asagi = orneklemAgirliklari(400, 100);
  expect(asagi.enCok).toBe(18);
  // Target 50: centre (50.5) × 4 − 0.5 = 201.5, taps 194..209.
  expect([asagi.bas[50], asagi.sayi[50]]).toEqual([194, 16]);
  let toplam = 0;
  for (let k = 0; k < asagi.sayi[50]; k++) toplam += asagi.w[50 * asagi.enCok + k];
  expect(toplam).toBeCloseTo(1, 6);
});

test('a flat image stays flat, and a same-size pass keeps every sample', () => {
  expect(new Set(resmiYenidenOrnekle(new Uint8Array(30 * 20 * 3).fill(77), 30, 20, 3, 7, 5))).toEqual(new Set([77]));
  const kaynak = oku('foto-61x45.raw');
  expect(Buffer.from(resmiYenidenOrnekle(kaynak, 61, 45, 3, 61, 45)).equals(Buffer.from(kaynak))).toBe(true);
});

test('a tall image holds only the few rows its target rows need', () => {
  // 2 × 40,000 grey halved: a whole horizontally resampled copy would be 40,000 rows; the pass
  // keeps what the next target row's taps reach. Counted through the Float32Array rows made.
  const Asil = globalThis.Float32Array;
  let satirlar = 0;
  globalThis.Float32Array = class extends Asil {
    constructor(n: number) {
      super(n);
      if (n === 1) satirlar++;
    }
  } as typeof Float32Array;
  try {
    resmiYenidenOrnekle(new Uint8Array(2 * 40_000).fill(9), 2, 40_000, 1, 1, 20_000);
  } finally {
    globalThis.Float32Array = Asil;
  }
  expect(satirlar).toBeLessThan(20);
});
