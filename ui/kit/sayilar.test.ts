import { describe, expect, it } from 'vitest';

import { adimlaSayi, aralikliSayi, boyutMetni, degisenSayi, sayiMetni, sayiMetniniCoz, sinirliSayi } from './sayilar';

describe('number texts', () => {
  it.each([
    ['1,5', 1.5],
    [',5', 0.5],
    ['-,5', -0.5],
    ['1.', 1],
    [' 12 ', 12],
    ['1,2,3', null],
    ['+1', null],
    ['1e3', null],
    ['', null],
    ['1.000,5', null],
    ['-', null],
  ])('%j reads %j', (metin, beklenen) => {
    expect(sayiMetniniCoz(metin)).toBe(beklenen);
  });

  it.each([
    [1.5, '1,5'],
    [2, '2'],
    [0.1 + 0.2, '0,3'],
    [1234.5678, '1234,568'],
    [-0.0001, '0'],
    [-2.25, '-2,25'],
  ])('%d shows %j', (n, beklenen) => {
    expect(sayiMetni(n)).toBe(beklenen);
  });

  it('range, clamp and change rules', () => {
    expect(aralikliSayi('150', 1, 100)).toBeNull();
    expect(aralikliSayi('50', 1, 100)).toBe(50);
    expect(sinirliSayi('150', 1, 100)).toBe(100);
    expect(sinirliSayi('x', 1, 100)).toBeNull();
    // Leaving a box with 150 typed commits the maximum.
    expect(degisenSayi('150', 5, 1, 100, false)).toBe(100);
    expect(degisenSayi('5', 5, 1, 100, false)).toBeNull();
    expect(degisenSayi('5,0', 5, 1, 100, true)).toBeNull();
    expect(degisenSayi('abc', 5, 1, 100, true)).toBeNull();
  });

  it('arrow steps', () => {
    expect(adimlaSayi('5', 5, 0.5, 1, true, 0, 100)).toBe(10);
    expect(adimlaSayi('1', 1, 0.5, -1, false, 1, 100)).toBe(1);
    expect(adimlaSayi('yok', 2, 0.1, 1, false, 0, 100)).toBe(2.1);
  });

  it.each([
    [0, '0 KB'],
    [100, '1 KB'],
    [10 * 1024, '10 KB'],
    [1_048_576, '1 MB'],
    [1_572_864, '1,5 MB'],
    [5 * 1024 * 1024 * 1024, '5.120 MB'],
  ])('boyutMetni(%d) = %j', (bayt, beklenen) => {
    expect(boyutMetni(bayt)).toBe(beklenen);
  });
});
