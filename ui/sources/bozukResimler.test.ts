// The page's image header readers over seeded random damage of the valid image fixtures: every
// damaged copy ends, and nothing escapes but the program's own Turkish sentences. (No JavaScript
// fuzzer is installed; this table plays its part with fixed seeds, so a failure names its seed and
// copy.)

import { describe, expect, it } from 'vitest';

import { gorselPikselBoyutu } from '../fonts-vdp/gorselDeposu';
import { pngyiCoz } from './pngCozumu';
import { pngObekleriTamMi, pngSatirBaytlari, pngYapisiniDenetle } from './pngYapisi';
import {
  dosyaImzasiTuru,
  jpegBoyutunuDenetle,
  jpegExifDonusu,
  PNG_JPEG_DEGIL,
  pngBoyutunuDenetle,
  RESIM_BOZUK,
  RESIM_OLCUSU_GECERSIZ,
  resimBilgisiOku,
  tiffMi,
} from './resimBilgisi';
import { resmiPdfeCevir, TIFF_COZULEMEDI, TIFF_GORUNTU_YOK, TIFF_OLCUSU_GECERSIZ, tiffiPdfeCevir } from './resimPdf';
import { bozulmusKopyalarla, tohumlu } from './sinama/bozucu';
import { crcDuzelt, ornekResim, pngYap } from './sinama/resimYapici';
import { TIFF_OKUNAMADI, tiffYapisiniDenetle } from './tiffYapisi';

const COK_BUYUK = /^(PNG|JPEG|TIFF) çok büyük \(\d+ × \d+ piksel\); en çok 40 megapiksel\.$/;
const RESIM_CUMLELERI = [RESIM_BOZUK, PNG_JPEG_DEGIL, RESIM_OLCUSU_GECERSIZ, COK_BUYUK];
const TIFF_CUMLELERI = [TIFF_OKUNAMADI, TIFF_GORUNTU_YOK, TIFF_OLCUSU_GECERSIZ, TIFF_COZULEMEDI, RESIM_OLCUSU_GECERSIZ, COK_BUYUK];

/** Every header reader of a PNG or JPEG, one after another, as the intake and the outputs call them. */
function basliklariOku(b: Uint8Array): void {
  dosyaImzasiTuru(b);
  tiffMi(b);
  jpegExifDonusu(b);
  gorselPikselBoyutu(b);
  pngObekleriTamMi(b);
  for (const oku of [resimBilgisiOku, jpegBoyutunuDenetle, pngBoyutunuDenetle, pngYapisiniDenetle]) {
    try {
      oku(b);
    } catch (e) {
      // each reader on its own: one refusing must not hide another that would break
      if (!(e instanceof Error) || !RESIM_CUMLELERI.some((c) => (typeof c === 'string' ? c === e.message : c.test(e.message)))) throw e;
    }
  }
}

const PNGLER: [string, Uint8Array][] = [
  ['etiket.png', ornekResim('etiket.png')],
  ['RGB', pngYap(23, 17)],
  ['palette 2-bit', pngYap(23, 17, { tip: 3, derinlik: 2 })],
  ['grey 16-bit', pngYap(9, 7, { tip: 0, derinlik: 16 })],
  ['RGBA interlaced', pngYap(19, 13, { tip: 6, arali: true })],
  ['image data in small chunks', pngYap(16, 16, { idatBoyu: 40 })],
];
const JPEGLER: [string, Uint8Array][] = ['yon-1.jpg', 'yon-6.jpg', 'cmyk.jpg'].map((ad) => [ad, ornekResim(ad)]);
const TIFFLER: [string, Uint8Array][] = ['iki-resim.tif', 'cmyk16.tif'].map((ad) => [ad, ornekResim(ad)]);

describe('damaged copies of the image fixtures', { timeout: 300_000 }, () => {
  it.each([...PNGLER, ...JPEGLER])('%s: 400 copies through every header reader', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0x5eed0001, 400, basliklariOku, [])).toEqual([]);
  });

  it.each(PNGLER)('%s: 150 copies checked and decoded as a user\u2019s PNG is', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0x5eed0002, 150, pngyiCoz, RESIM_CUMLELERI)).toEqual([]);
  });

  it.each(PNGLER)('%s: 150 copies with their CRCs made right again, checked and decoded', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0x5eed0006, 150, (b) => pngyiCoz(crcDuzelt(b)), RESIM_CUMLELERI)).toEqual([]);
  });

  it.each([
    ['RGB', 23, 17, 2, 8, false],
    ['palette 2-bit', 23, 17, 3, 2, false],
    ['grey 16-bit', 9, 7, 0, 16, false],
    ['RGBA interlaced', 19, 13, 6, 8, true],
  ] as const)('%s: 50 sound files of random rows (any filter byte) decode or are refused', async (_, w, h, tip, derinlik, arali) => {
    const rastgele = tohumlu(0x5eed0007);
    const kanal = { 0: 1, 2: 3, 3: 1, 6: 4 }[tip];
    const n = pngSatirBaytlari(w, h, kanal * derinlik, arali);
    for (let i = 0; i < 50; i++) {
      const ham = Uint8Array.from({ length: n }, () => Math.floor(rastgele() * 256));
      const png = pngYap(w, h, { tip, derinlik, arali, ham });
      const sonuc = await pngyiCoz(png).catch((e: Error) => e.message);
      if (typeof sonuc === 'string') expect(sonuc).toBe(RESIM_BOZUK);
      else expect([sonuc.genislik, sonuc.yukseklik]).toEqual([w, h]);
    }
  });

  it.each([...PNGLER.slice(0, 2), ...JPEGLER])('%s: 100 copies made into a page', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0x5eed0003, 100, (b) => resmiPdfeCevir(b), RESIM_CUMLELERI)).toEqual([]);
  });

  it.each(TIFFLER)('%s: 200 copies through the structure check and the conversion', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0x5eed0004, 200, tiffYapisiniDenetle, [TIFF_OKUNAMADI])).toEqual([]);
    expect(await bozulmusKopyalarla(kaynak, 0x5eed0005, 200, (b) => tiffiPdfeCevir(b), TIFF_CUMLELERI)).toEqual([]);
  });
});
