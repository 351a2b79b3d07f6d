// What the check scans share: object resolution that never throws, numbers of PDF objects, a
// page's decoded content, the Turkish number and page-list texts, and the cooperative page loop
// (abort before each page, progress after it, a give-way once a slice has passed).

import {
  PDFArray,
  PDFDict,
  PDFName,
  PDFNumber,
  type PDFContext,
  type PDFObject,
  type PDFPageLeaf,
} from 'pdf-lib';

import {
  cozucu,
  icerikAkislari,
  sayfaIceriginiCoz,
  sayfaKaynaklari,
  sayfalariGez,
  taramaDurdurulduHatasi,
  type Cozucu,
  type SayfaDongusuSecenekleri,
} from '../pdf';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
import { pdfAdiniCoz } from './baytSiniflari';
import type { Kutu } from './matris';

export { icerikAkislari, sayfaKaynaklari, sayfalariGez, taramaDurdurulduHatasi };

export type Ara = Cozucu;

export function araci(context: PDFContext): Ara {
  return cozucu(context);
}

export const ad = (s: string): PDFName => PDFName.of(s);

export function sayiOf(o: PDFObject | undefined): number | undefined {
  return o instanceof PDFNumber ? o.asNumber() : undefined;
}

export function adMetni(o: PDFObject | undefined): string | undefined {
  return o instanceof PDFName ? pdfAdiniCoz(o.asString()) : undefined;
}

/** The numbers of an array (every element a number), or nothing. */
export function sayiDizisi(o: PDFObject | undefined, ara: Ara): number[] | undefined {
  const d = ara(o);
  if (!(d instanceof PDFArray)) return undefined;
  const sonuc: number[] = [];
  for (let i = 0; i < d.size(); i++) {
    const n = sayiOf(ara(d.get(i)));
    if (n === undefined) return undefined;
    sonuc.push(n);
  }
  return sonuc;
}

/** A four-number box normalised to [min x, min y, max x, max y], or nothing. */
export function kutuOku(o: PDFObject | undefined, ara: Ara): Kutu | undefined {
  const s = sayiDizisi(o, ara);
  if (!s || s.length !== 4 || !s.every(Number.isFinite)) return undefined;
  return [Math.min(s[0], s[2]), Math.min(s[1], s[3]), Math.max(s[0], s[2]), Math.max(s[1], s[3])];
}

export function sozlukGirdisi(d: PDFDict | undefined, tur: string, ad_: string, ara: Ara): PDFObject | undefined {
  const grup = ara(d?.get(PDFName.of(tur)));
  return grup instanceof PDFDict ? grup.get(PDFName.of(ad_)) : undefined;
}

/**
 * A page's content decoded and joined, or nothing when a stream cannot be decoded or all of them
 * together pass the cap. `bosGec` makes an undecodable stream count as empty instead.
 */
export function sayfaIcerigi(leaf: PDFPageLeaf, ara: Ara, bosGec = false, sinir = ICERIK_AKISI_SINIRI): Uint8Array | undefined {
  return sayfaIceriginiCoz(leaf, ara, { bosGec, sinir });
}

export const tr = (n: number): string => n.toLocaleString('tr-TR');

/** Distinct page numbers ascending, the first six, and " ve N sayfa daha" for the rest. */
export function sayfaListesiMetni(sayfalar: Iterable<number>, sinir = 6): string {
  const s = [...new Set(sayfalar)].sort((a, b) => a - b);
  const ilk = s.slice(0, sinir).map(tr).join(', ');
  return s.length > sinir ? `${ilk} ve ${tr(s.length - sinir)} sayfa daha` : ilk;
}

/** The first six numbers joined by ", ", with "…" when there are more. */
export function kisaSayfaListesi(sayfalar: readonly number[]): string {
  const ilk = sayfalar.slice(0, 6).map(tr).join(', ');
  return sayfalar.length > 6 ? ilk + '…' : ilk;
}

/** The first letter upper-cased by Turkish rules. */
export function ilkHarfBuyuk(s: string): string {
  return s.length === 0 ? s : s[0].toLocaleUpperCase('tr-TR') + s.slice(1);
}

export type TaramaSecenekleri = SayfaDongusuSecenekleri;

/** Page order: positions (1-based) of the first occurrence of each source page. */
export function ilkKonumlar(sira: readonly (number | null | undefined)[]): Map<number, number> {
  const m = new Map<number, number>();
  sira.forEach((s, i) => {
    if (typeof s === 'number' && !m.has(s)) m.set(s, i + 1);
  });
  return m;
}

export function abortMu(e: unknown): boolean {
  return e instanceof DOMException && e.name === 'AbortError';
}
