// Writing files and byte arrays into the store and reading whole stored PDFs back.

import type { KaynakDeposu, OkunabilirDosya } from './depoTurleri';
import { iskeletBilgisiKaydet, iskeletEsigi, iskeletKurulamadiMi } from './iskeletBilgisi';
import { BUYUK_PARCA_BOYU, EN_BUYUK_PDF_BOYU, OKUMA_BLOGU_BOYU, PARCA_BOYU } from './sabitler';

/** "{label} 2,00 GB: bu sürüm 2 GB'tan büyük PDF açamaz …" with the size in GiB, decimal comma. */
export function cokBuyukPdfMetni(etiket: string, boyut: number): string {
  const gb = (boyut / 1024 ** 3).toFixed(2).replace('.', ',');
  return `${etiket} ${gb} GB: bu sürüm 2 GB'tan büyük PDF açamaz (en çok 1,9 GB). PDF'i bölerek (ör. Acrobat → Sayfaları düzenle → Böl) ekle.`;
}

/** Stores `baytlar` under `kimlik` in pieces of 8 MiB; answers the bytes written. */
export async function baytlariDepoyaYaz(depo: KaynakDeposu, kimlik: string, baytlar: Uint8Array): Promise<number> {
  const yazici = depo.yazici(kimlik, baytlar.length);
  try {
    for (let i = 0; i < baytlar.length; i += PARCA_BOYU) await yazici.ekle(baytlar.subarray(i, i + PARCA_BOYU));
    return await yazici.bitir();
  } catch (hata) {
    await yazici.iptal().catch(() => undefined);
    throw hata;
  }
}

export interface DosyaYazmaSecenekleri {
  /** True when the store is the disk store and its shared buffer is usable at the start. */
  buyukParcalar?: boolean;
  ilerleme?: (yazilan: number, toplam: number) => void;
}

/**
 * Reads of a file's pieces under way at once, ahead of the piece being sent. A web engine reads a
 * file's slices one at a time slowly (WebKitGTK: 30 to 90 MiB/s with one read waiting, 135 to
 * 145 MiB/s with three); with several waiting its reads overlap each other and the upload.
 */
export const ONDEN_OKUNAN_PARCA = 3;

/**
 * Streams a file into the store (`dosyayiDepoyaYaz` chooses the piece size): the next pieces are
 * read while the current one is sent, in order. Pieces are 32 MiB while the disk store's shared
 * buffer is usable, else 8 MiB.
 */
export async function dosyayiParcalayarakYaz(
  depo: KaynakDeposu,
  kimlik: string,
  dosya: OkunabilirDosya,
  secenekler: DosyaYazmaSecenekleri = {},
): Promise<number> {
  const boy = secenekler.buyukParcalar ? BUYUK_PARCA_BOYU : PARCA_BOYU;
  // Big pieces go through one shared buffer, one after another: one read ahead is enough there.
  const onde = secenekler.buyukParcalar ? 1 : ONDEN_OKUNAN_PARCA;
  const toplam = dosya.size;
  const yazici = depo.yazici(kimlik, toplam);
  const bekleyen: Promise<ArrayBuffer>[] = [];
  let okunacak = 0; // start of the next piece to ask for
  const okumayaBasla = () => {
    if (okunacak >= toplam) return;
    bekleyen.push(dosya.slice(okunacak, Math.min(toplam, okunacak + boy)).arrayBuffer());
    okunacak += boy;
  };
  try {
    for (let i = 0; i < onde; i++) okumayaBasla();
    for (let bas = 0; bas < toplam; bas += boy) {
      const parca = new Uint8Array(await bekleyen.shift()!);
      okumayaBasla();
      await yazici.ekle(parca);
      secenekler.ilerleme?.(Math.min(toplam, bas + boy), toplam);
    }
    return await yazici.bitir();
  } catch (hata) {
    for (const b of bekleyen) b.catch(() => undefined); // reads still under way are abandoned
    await yazici.iptal().catch(() => undefined);
    throw hata;
  }
}

/** All bytes of a stored PDF, read in blocks of 64 MiB into one array. */
export async function depodanTamOku(depo: KaynakDeposu, kimlik: string, boyut?: number): Promise<Uint8Array> {
  const b = boyut ?? (await depo.boyut(kimlik));
  if (b === null) throw new Error("İşin PDF'i diskte bulunamadı.");
  if (b > EN_BUYUK_PDF_BOYU) throw new Error(cokBuyukPdfMetni("İşin PDF'i", b));
  const sonuc = new Uint8Array(b);
  for (let bas = 0; bas < b; bas += OKUMA_BLOGU_BOYU) {
    const uzunluk = Math.min(OKUMA_BLOGU_BOYU, b - bas);
    const blok = await depo.oku(kimlik, bas, uzunluk);
    if (blok.length !== uzunluk) throw new Error("İşin PDF'i diskte eksik; PDF'i yeniden ekle.");
    sonuc.set(blok, bas);
  }
  return sonuc;
}

/** Asks the host for the skeleton of a stored source whose placeholders name source `kaynakNo`. */
export type KaynakIskeletiIste = (kimlik: string, kaynakNo?: number) => Promise<Uint8Array>;

/**
 * The bytes a job opens with: the skeleton of a stored source above the threshold when the host
 * store holds it and can build one, else the whole PDF.
 */
export async function isPdfiniOku(depo: KaynakDeposu, kaynakIskeleti: KaynakIskeletiIste, kimlik: string): Promise<Uint8Array> {
  const boyut = await depo.boyut(kimlik);
  if (boyut === null) throw new Error("Bu işin PDF'i diskte bulunamadı. İşi silip PDF'i yeniden ekle.");
  if (depo.tur === 'disk' && boyut > iskeletEsigi()) {
    try {
      return iskeletBilgisiKaydet(await kaynakIskeleti(kimlik, 0), { kimlik, boyut });
    } catch (hata) {
      if (!(iskeletKurulamadiMi(hata) && boyut <= EN_BUYUK_PDF_BOYU)) throw hata;
    }
  }
  if (boyut > EN_BUYUK_PDF_BOYU) throw new Error(cokBuyukPdfMetni("İşin PDF'i", boyut));
  return depodanTamOku(depo, kimlik, boyut);
}
