import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { adimKisaAdi, ekranaSigdirmaYuzdesi, ortakArkaOnerisi, tabakaListesiNotu } from './editorYardimcilari';

describe('ekranaSigdirmaYuzdesi', () => {
  const a4 = { en: 210, boy: 297 };
  it.each([
    // floor(min(900 / 210, 620 / 297) / (520 / 330) × 90) = 119
    ['no blocks above', { en: 1000, boy: 700 }, 0, 350, 119],
    ['blocks above take height', { en: 1000, boy: 700 }, 200, 350, 80],
    ['blocks that leave under 60 px are left out, at most 90 %', { en: 1000, boy: 700 }, 580, 350, 90],
    ['the largest zoom caps', { en: 3000, boy: 3000 }, 0, 200, 200],
    ['the least zoom floors', { en: 150, boy: 120 }, 0, 350, 20],
  ])('%s', (_ad, sahne, ust, enCok, beklenen) => {
    expect(ekranaSigdirmaYuzdesi(sahne, ust, a4, 520 / 330, 20, enCok)).toBe(beklenen);
  });
});

describe('adimKisaAdi', () => {
  it.each([
    ['1', 'Dosya seç', false, 'Dosya'],
    ['1', 'Resim', true, 'Resim'],
    ['2', 'Düzen', false, 'Düzen'],
    ['2', 'Dizim', true, 'Dizim'],
    ['3', 'Adet', false, 'Adet'],
    ['4', 'Tabakaya sığmıyor', false, 'Sığmıyor'],
    ['4', 'Ayarı düzelt', false, 'Düzelt'],
    ['4', 'Veride eksik sütun', true, 'Veri eksik'],
    ['4', 'Hesaplanıyor…', false, 'Bekle'],
    ['4', 'PDF al', false, 'PDF'],
  ])('step %s "%s" (sticker %s) → %s', (no, etiket, sticker, beklenen) => {
    expect(adimKisaAdi(no, etiket, sticker)).toBe(beklenen);
  });
});

describe('ortakArkaOnerisi', () => {
  const kartvizit = (order: (number | null)[], ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({
    ...defaultLayoutConfig(order.length, 85, 55),
    isTipi: 'kartvizit',
    mode: 'multi',
    duplex: true,
    order,
    ...ek,
  });
  it('suggests the last of an odd number of placed pages as the common back', () => {
    expect(ortakArkaOnerisi(kartvizit([1, 2, 3, 4, 5]))).toEqual({ sayfa: 5, ilk: 1, son: 5 });
    expect(ortakArkaOnerisi(kartvizit([2, null, 3, 7]))).toEqual({ sayfa: 3, ilk: 2, son: 7 });
  });
  it.each([
    ['4 pages', kartvizit([1, 2, 3, 4])],
    ['a fixed back', kartvizit([1, 2, 3, 4, 5], { fixedBack: 5 })],
    ['a fixed front', kartvizit([1, 2, 3, 4, 5], { fixedFront: 1 })],
    ['single-sided', kartvizit([1, 2, 3, 4, 5], { duplex: false })],
    ['not a business card', kartvizit([1, 2, 3, 4, 5], { isTipi: 'etiket' })],
    ['one page', kartvizit([1])],
  ])('suggests nothing with %s', (_ad, c) => {
    expect(ortakArkaOnerisi(c)).toBeNull();
  });
});

describe('tabakaListesiNotu', () => {
  it.each([
    ['3, 1-2, 40', 10, '3 tabakaya basılır: 1, 2, 3 · 1 numara bu işte yok (10 tabaka var).'],
    ['abc', 10, 'Numara okunamadı; işaret BÜTÜN tabakalara basılacak. Örnek: 1,3,5 ya da 2-6.'],
    ['1-20', 20, '20 tabakaya basılır: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12…'],
    ['11-12', 10, 'Yazılan tabakaların hiçbiri bu işte yok (10 tabaka var); işaret basılmaz.'],
    ['2', 3, '1 tabakaya basılır: 2'],
  ])('%s in %i sheets', (sheets, n, beklenen) => {
    expect(tabakaListesiNotu({ sheets }, n)).toBe(beklenen);
  });
});
