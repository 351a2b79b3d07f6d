import { afterEach, describe, expect, it } from 'vitest';

import { iskeletBilgisi, iskeletBilgisiKaydet, iskeletEsigi, iskeletKurulamadiMi, iskeletMi } from './iskeletBilgisi';

const yazi = (s: string) => new TextEncoder().encode(s);

describe('skeleton marks', () => {
  afterEach(() => {
    delete (globalThis as { __iskeletEsigi?: unknown }).__iskeletEsigi;
  });

  it('finds the marker anywhere, and only the whole marker', () => {
    expect(iskeletMi(yazi('%VQISKELET 1\n'))).toBe(true);
    expect(iskeletMi(yazi('%PDF-1.7\n%%%VQISKELET 1\n'))).toBe(true);
    expect(iskeletMi(yazi('%PDF-1.7 ... %VQISKELET '))).toBe(true);
    expect(iskeletMi(yazi('%VQISKELET'))).toBe(false);
    expect(iskeletMi(yazi('%VQISKELETX'))).toBe(false);
    expect(iskeletMi(yazi('%vqiskelet 1'))).toBe(false);
    expect(iskeletMi(new Uint8Array(0))).toBe(false);
  });

  it('registers skeletons by the identity of the byte array', () => {
    const a = yazi('iskelet');
    const b = yazi('iskelet');
    expect(iskeletBilgisiKaydet(a, { kimlik: 'is', boyut: 99 })).toBe(a);
    expect(iskeletBilgisi(a)).toEqual({ kimlik: 'is', boyut: 99 });
    expect(iskeletBilgisi(b)).toBeUndefined();
  });

  it('takes the threshold from the page global only when it is a number ≥ 0', () => {
    const g = globalThis as { __iskeletEsigi?: unknown };
    expect(iskeletEsigi()).toBe(33_554_432);
    for (const [deger, beklenen] of [
      [0, 0],
      [1000, 1000],
      [-1, 33_554_432],
      ['5', 33_554_432],
      [Number.NaN, 33_554_432],
    ] as const) {
      g.__iskeletEsigi = deger;
      expect(iskeletEsigi()).toBe(beklenen);
    }
  });

  it.each([
    [new Error('Command kaynak_iskeleti not found'), true],
    ['unknown command kaynak_iskeleti', true],
    [new Error('UNKNOWN COMMAND'), true],
    [new Error('PDF okunamadı: xref bozuk'), true],
    ['PDF okunamadı.', true],
    ['Error: PDF okunamadı', true],
    [new Error('PDF korumalı (şifreli). Şifresini kaldırıp yeniden ekle.'), false],
    [new Error("PDF diskten okunamadı: PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle."), false],
    [{ ileti: 'x' }, false],
  ])('decides whether a failed skeleton means reading the whole PDF: %s', (hata, beklenen) => {
    expect(iskeletKurulamadiMi(hata)).toBe(beklenen);
  });
});
