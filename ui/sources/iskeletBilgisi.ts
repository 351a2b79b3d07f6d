// Telling skeletons from whole PDFs: a byte array in memory may hold the skeleton of a stored
// source, whose large streams the host fills on demand. Previews, exports and the job store ask
// here before they treat bytes as a whole PDF.

import { ISKELET_ESIGI_VARSAYILAN } from './sabitler';

export interface IskeletBilgisi {
  /** The stored source the skeleton was built from. */
  kimlik: string;
  /** The full size of that stored source in bytes. */
  boyut: number;
}

// Keyed by the byte array itself and held weakly: registering never keeps bytes alive.
const kayitlar = new WeakMap<Uint8Array, IskeletBilgisi>();

export function iskeletBilgisi(baytlar: Uint8Array): IskeletBilgisi | undefined {
  return kayitlar.get(baytlar);
}

export function iskeletBilgisiKaydet(baytlar: Uint8Array, bilgi: IskeletBilgisi): Uint8Array {
  kayitlar.set(baytlar, { kimlik: bilgi.kimlik, boyut: bilgi.boyut });
  return baytlar;
}

/** The 11 bytes "%VQISKELET " that mark a skeleton. */
export const ISKELET_ISARETI = new TextEncoder().encode('%VQISKELET ');

/** True when the skeleton marker occurs anywhere in the bytes. */
export function iskeletMi(baytlar: Uint8Array): boolean {
  const isaret = ISKELET_ISARETI;
  const ilk = isaret[0];
  const son = baytlar.length - isaret.length;
  for (let i = baytlar.indexOf(ilk); i !== -1 && i <= son; i = baytlar.indexOf(ilk, i + 1)) {
    let j = 1;
    while (j < isaret.length && baytlar[i + j] === isaret[j]) j++;
    if (j === isaret.length) return true;
  }
  return false;
}

/** The skeleton threshold: the page-global `__iskeletEsigi` when it is a number ≥ 0 (diagnosis only). */
export function iskeletEsigi(): number {
  const deger = (globalThis as { __iskeletEsigi?: unknown }).__iskeletEsigi;
  return typeof deger === 'number' && deger >= 0 ? deger : ISKELET_ESIGI_VARSAYILAN;
}

/**
 * Whether a failed skeleton request means the whole PDF is to be read instead: the host does not
 * know the command, or cannot parse the PDF. An encrypted PDF or a disk failure stays a failure.
 */
export function iskeletKurulamadiMi(hata: unknown): boolean {
  const metin = hata instanceof Error ? `Error: ${hata.message}` : String(hata);
  const kucuk = metin.toLowerCase();
  if (kucuk.includes('not found') || kucuk.includes('unknown command')) return true;
  const ileti = metin.startsWith('Error: ') ? metin.slice('Error: '.length) : metin;
  return metin.startsWith('PDF okunamadı') || ileti.startsWith('PDF okunamadı');
}
