import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig } from './duzenAyarlari';
import { cellLabel, faceCaption, icerikPayi, kesimKilavuzlari, streamPreviewDetail, tekerlekYakinligi } from './tabakaGorunumu';

describe('sheet views', () => {
  it('caption faces and label placed pages', () => {
    expect(faceCaption('multi', { sheet: 0, back: true }, 1)).toBe('Tabaka 1 · Arka yüz');
    expect(faceCaption('multi', { sheet: 0, back: true }, 1, true)).toBe('1 · Arka');
    expect(faceCaption('none', { sheet: 4, back: false }, 4)).toBe('Sayfa 5');
    const vdp = { enabled: true };
    expect(cellLabel({ orderIndex: 0, copy: 0 }, { order: [1], vdp })).toEqual({ metin: '#1', kayit: 1, kose: true });
    expect(cellLabel({ orderIndex: 0, listIndex: 1, copy: 0 }, { order: [1, 2], vdp })).toEqual({ metin: '2 · #1', kayit: 1, kose: true });
    expect(cellLabel({ orderIndex: 2 }, { order: [1, 2, 3], vdp })).toEqual({ metin: '3', kose: true });
    expect(cellLabel({ orderIndex: 2 }, { order: [1, 2, 3] })).toEqual({ metin: '3', kose: false });
  });

  it('ask stream sheets for detail in steps of 400 px', () => {
    expect(streamPreviewDetail(300, { width: 450, height: 320 }, 1)).toBe(480);
    expect(streamPreviewDetail(900, { width: 320, height: 450 }, 2)).toBe(2800);
    expect(streamPreviewDetail(500, { width: 500, height: 300 }, Number.NaN)).toBe(800);
  });

  it('draw the content inset short of the middle of a small cell', () => {
    expect(icerikPayi(3, { w: 5, h: 8 })).toBeCloseTo(2.49);
    const c = { ...defaultLayoutConfig(1, 5, 8), w: 5, h: 8, contentInset: 3, mode: 'multi' as const };
    const kutular = kesimKilavuzlari({ cells: [{ page: 1, orderIndex: 0, cell: 0, x: 10, y: 10, w: 5, h: 8, rotation: 0, creep: 0 }] }, c, 'mm');
    expect(kutular.map((k) => k.sinif)).toEqual(['trim-boundary', 'inset-boundary']);
    expect(kutular[0].baslik).toBe('Kesim sınırı · 5 × 8 mm');
    expect(kutular[1].x).toBeCloseTo(12.49);
    expect(kutular[1].w).toBeCloseTo(0.02);
  });

  it('zoom by the wheel and never below 20 %', () => {
    const tablo: [number, number, number, number][] = [
      [20, 100, 0, 20],
      [21, 1, 0, 20],
      [21, -1, 0, 22],
      [100, -100, 0, 122],
      [100, 3, 1, 91],
      [350, -200, 0, 350],
    ];
    for (const [z, d, mod, beklenen] of tablo) expect(tekerlekYakinligi(z, d, mod), `${z} ${d}`).toBe(beklenen);
  });
});
