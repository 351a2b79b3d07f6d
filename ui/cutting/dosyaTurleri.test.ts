import { describe, expect, it } from 'vitest';

import { eklenebilirResimMi, eklenemezResimMi, isciHavuzuBoyu, stickerIsAdi, uzantisizAd } from './dosyaTurleri';

describe('file kinds of the image intake', () => {
  it.each([
    [{ name: 'FOTO.JPG' }, true, false],
    [{ name: 'tarama.jfif' }, true, false],
    [{ name: 'etiket.Tiff' }, true, false],
    [{ name: 'adsiz', type: 'image/png' }, true, false],
    [{ name: 'logo.webp' }, false, true],
    [{ name: 'çizim.SVG' }, false, true],
    [{ name: 'adsiz', type: 'image/x-icon' }, false, true],
    [{ name: 'belge.pdf', type: 'application/pdf' }, false, false],
    [{ name: 'notlar.txt' }, false, false],
  ])('%j: accepted %s, another image %s', (d, kabul, baska) => {
    expect([eklenebilirResimMi(d), eklenemezResimMi(d)]).toEqual([kabul, baska]);
  });

  it.each([
    ['foto.jpeg', 'foto'],
    ['arsiv.tar.gz', 'arsiv.tar'],
    ['rapor.backup', 'rapor.backup'],
    ['.jpeg', '.jpeg'],
    ['adsiz', 'adsiz'],
  ])('%s without its extension is %s', (ad, sonuc) => expect(uzantisizAd(ad)).toBe(sonuc));

  it.each([
    [[], 'Sticker'],
    [['kapak.png'], 'kapak'],
    [['kapak.png', 'arka.jpg', 'yan.tif'], 'kapak ve 2 resim'],
  ])('a label job of %j is named %s', (adlar, ad) => expect(stickerIsAdi(adlar)).toBe(ad));

  it.each([
    [8, 8, 4],
    [8, 4, 3],
    [undefined, undefined, 1],
    [2, 16, 1],
    [1, 16, 1],
    [4, 16, 3],
  ])('%s processors and %s GB give %i workers', (islemci, bellek, sayi) => expect(isciHavuzuBoyu(islemci, bellek)).toBe(sayi));
});
