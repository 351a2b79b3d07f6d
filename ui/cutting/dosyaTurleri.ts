// Small rules of the sticker work that intake and the shell share: which image files are taken in,
// which are images of another kind, a file name without its extension, the name of a job made of
// images, and the size of a worker pool for the device.

export interface AdliDosya {
  readonly name: string;
  readonly type?: string;
}

const EKLENEBILIR_UZANTI = /\.(png|jpe?g|jfif|tiff?)$/i;
const EKLENEBILIR_TUR = new Set(['image/png', 'image/jpeg', 'image/tiff']);
const EKLENEMEZ_UZANTI = /\.(webp|gif|bmp|heic|heif|avif|svg)$/i;

/** PNG, JPEG/JFIF or TIFF by extension or by type. */
export function eklenebilirResimMi(dosya: AdliDosya): boolean {
  return EKLENEBILIR_UZANTI.test(dosya.name) || EKLENEBILIR_TUR.has(dosya.type ?? '');
}

/** An image of a kind intake does not take (WebP, GIF, BMP, HEIC, AVIF, SVG or any other image type). */
export function eklenemezResimMi(dosya: AdliDosya): boolean {
  if (eklenebilirResimMi(dosya)) return false;
  return EKLENEMEZ_UZANTI.test(dosya.name) || (dosya.type ?? '').startsWith('image/');
}

/** The name without a final extension of 1 to 5 characters; the name itself when nothing would remain. */
export function uzantisizAd(ad: string): string {
  const kisa = ad.replace(/\.[^./\\]{1,5}$/, '');
  return kisa === '' ? ad : kisa;
}

/** The name of a label job made of the added files. */
export function stickerIsAdi(adlar: readonly string[]): string {
  if (adlar.length === 0) return 'Sticker';
  const ilk = uzantisizAd(adlar[0]);
  return adlar.length === 1 ? ilk : `${ilk} ve ${adlar.length - 1} resim`;
}

/** Workers for a pool: one less than the processors, at most 3 (4 with 8 GB of memory or more), at least 1. */
export function isciHavuzuBoyu(islemci: number | undefined, bellekGb: number | undefined): number {
  const tavan = (bellekGb ?? 0) >= 8 ? 4 : 3;
  return Math.max(1, Math.min(tavan, (islemci || 2) - 1));
}
