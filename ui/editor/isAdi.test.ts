import { describe, expect, it } from 'vitest';

import { ADSIZ_IS, isAdiNotu, isAdiniTemizle, tasinanIsAdi } from './isAdi';

describe('job names as given', () => {
  it.each<[string, string, boolean, boolean]>([
    ['Kartvizit.pdf', 'Kartvizit.pdf', false, false],
    ['  Kartvizit.pdf ', 'Kartvizit.pdf', false, false],
    ['fatura\u202efdp.exe', 'faturafdp.exe', true, false],
    ['\u2067Broşür\u2069.pdf', 'Broşür.pdf', true, false],
    ['a\u200eb\u200fc\u061cd\u202ae\u202bf\u202cg\u202dh\u2066i\u2068j', 'abcdefghij', true, false],
    ['שלום.pdf', 'שלום.pdf', false, false],
    ['\u202e', ADSIZ_IS, true, true],
    ['\u202e.pdf', ADSIZ_IS + '.pdf', true, true],
    ['   ', ADSIZ_IS, false, true],
    ['\u200b\u3000.PDF', ADSIZ_IS + '.pdf', false, true],
    ['.pdf', ADSIZ_IS + '.pdf', false, true],
    ['', ADSIZ_IS, false, true],
    ['👩‍👩‍👧.pdf', '👩‍👩‍👧.pdf', false, false],
  ])('%j becomes %j', (ham, ad, yon, bos) => {
    expect(isAdiniTemizle(ham)).toEqual({ ad, yonTemizlendi: yon, bos });
  });

  it('words a changed name for the banner', () => {
    expect(isAdiNotu(isAdiniTemizle('Kartvizit.pdf'))).toBeNull();
    expect(isAdiNotu(isAdiniTemizle('fatura\u202efdp.pdf'))).toBe(
      'faturafdp.pdf: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.',
    );
    expect(isAdiNotu(isAdiniTemizle(' .pdf'))).toBe('Adı boş (görünen harfi olmayan) bir iş "Adsız iş.pdf" adını aldı.');
  });

  it('keeps a carried name exactly unless it must change', () => {
    expect(tasinanIsAdi(' Kartvizit.pdf ')).toEqual({ ad: ' Kartvizit.pdf ', not: null });
    expect(tasinanIsAdi(' fa\u202etura.pdf ')).toEqual({ ad: 'fatura.pdf', not: 'fatura.pdf: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.' });
    expect(tasinanIsAdi('')).toEqual({ ad: 'Adsız iş', not: 'Adı boş (görünen harfi olmayan) bir iş "Adsız iş" adını aldı.' });
  });
});
