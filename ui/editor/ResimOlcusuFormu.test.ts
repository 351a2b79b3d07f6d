import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import { resimGruplari, resimSayfalari } from './ResimOlcusuFormu';

describe('image print sizes', () => {
  it('lists the laid-out image pages and groups them by size, resolution and assumption', () => {
    const c = {
      ...defaultLayoutConfig(4, 90, 50),
      order: [1, 2, 3, 3],
      pageGeometries: [
        { width: 90, height: 50, bleed: 0 },
        { width: 90, height: 50, bleed: 0 },
        { width: 90, height: 50, bleed: 0 },
        { width: 90, height: 50, bleed: 0 },
      ],
      stickerKaynaklar: {
        '1': { ad: 'a.png', px: [1063, 591] },
        '2': { ad: 'b.png', px: [1063, 591] },
        '3': { ad: 'c.jpg', px: [255, 142], dpiTahmini: true },
        '4': { ad: 'yok.png', px: [10, 10] },
      },
    };
    const r = resimSayfalari(c);
    expect(r.map((x) => x.sayfa)).toEqual([1, 2, 3]);
    expect(resimGruplari(r, 'mm')).toEqual([
      { metin: '2 resim (a.png, b.png): 90 × 50 mm · 300 dpi', adlar: ['a.png', 'b.png'], dusuk: false },
      { metin: 'c.jpg: 90 × 50 mm · 72 dpi · çözünürlük yazmıyordu, 300 dpi sayıldı', adlar: ['c.jpg'], dusuk: true },
    ]);
    const uc = resimGruplari([...r, { ...r[0], sayfa: 9, ad: 'd.png' }], 'mm')[0];
    expect(uc.metin).toBe('3 resim (a.png, b.png, …): 90 × 50 mm · 300 dpi');
  });
});
