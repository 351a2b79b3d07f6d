// The store client as the rest of the page uses it: the page's store and the operations over it,
// with the skeleton and save commands of the source store.

import { iskeletKomutu, diskKomutu, type KayitSonucu } from '../shell/kopru/komutlar';

import { isPdfiniOku as depodanIsPdfiniOku } from './depoIslemleri';
import { kaynakDeposu } from './kaynakDeposu';

export { baytlariDepoyaYaz, cokBuyukPdfMetni, depodanTamOku } from './depoIslemleri';
export type { DepoTuru, DepoYazicisi, KaynakDeposu } from './depoTurleri';
export { iskeletBilgisi, iskeletBilgisiKaydet, iskeletEsigi, iskeletKurulamadiMi, iskeletMi } from './iskeletBilgisi';
export { dosyayiDepoyaYaz, kaynakDeposu } from './kaynakDeposu';
export { gecerliKaynakKimligi } from './kimlik';

/** The skeleton of a stored source whose placeholders name source `kaynakNo` of a fill. */
export function kaynakIskeleti(kimlik: string, kaynakNo = 0): Promise<Uint8Array> {
  return iskeletKomutu<Uint8Array>('kaynak_iskeleti', { kimlik, kaynakNo });
}

/** The bytes a job opens with: a registered skeleton, or the whole stored PDF. */
export async function isPdfiniOku(kimlik: string): Promise<Uint8Array> {
  return depodanIsPdfiniOku(await kaynakDeposu(), kaynakIskeleti, kimlik);
}

/** Saves a copy of a stored source where the user picks; the caller reads `saved`. */
export function kaynakDisaKaydet(kimlik: string, ad: string): Promise<KayitSonucu> {
  return diskKomutu<KayitSonucu>('kaynak_disa_kaydet', { kimlik, ad });
}
