// A job's customer document as one record (`KaynakBilgisi`): loading PDF bytes under the user's
// failure sentences, measuring a loaded document into the record, and the small operations on
// records that the job store, the shell and the editor use. The record holds the PDF bytes only
// while the job's tab is open; otherwise `bytes` is empty and `boyut` with a store flag says where
// the PDF lies.

import { PDFDocument, type PDFPage } from 'pdf-lib';
import { MM_BASINA_NOKTA, roundTo } from '../imposition/birimler';
import { GEOMETRI_SURUMU, type SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import {
  detectPageBleed,
  etkinKutu,
  isBlankPage,
  measurePageGeometries,
  sanitizePageBoxes,
  type Kutu,
} from '../imposition/sayfaOlcumu';
import { cokBuyukPdfMetni } from './depoIslemleri';
import { iskeletBilgisi } from './iskeletBilgisi';
import { EN_BUYUK_PDF_BOYU } from './sabitler';

export interface Olcu {
  width: number;
  height: number;
}

export interface KutuOlculeri {
  trim: Olcu;
  crop: Olcu;
  media: Olcu;
  bleed: Olcu;
  art: Olcu;
}

export interface KaynakBilgisi {
  name: string;
  /** The PDF in memory (whole, or a registered skeleton); empty while it lies only in a store. */
  bytes: Uint8Array;
  pageCount: number;
  pageGeometries?: SayfaGeometrisi[];
  geometriSurumu?: number;
  /** Trim of the reference page, mm, unrounded, turned like the page. */
  firstPageMm: Olcu;
  /** The thumbnail of page 1, or none when the document needs a preview proxy. */
  thumbnails: string[];
  detectedBleed: number;
  boxesMm?: KutuOlculeri;
  /** Size of the stored PDF in bytes. */
  boyut?: number;
  diskte?: true;
  parcaDeposunda?: true;
}

/** The record as the light job record keeps it: everything but the bytes. */
export type KaynakMetasi = Omit<KaynakBilgisi, 'bytes'>;

/** The view box [x0, y0, x1, y1] of page 1 in points → a thumbnail data URL. */
export type KucukResimYapici = (kutu: [number, number, number, number]) => Promise<string>;

// ---------------------------------------------------------------------------------------------
// Operations on records

export function kaynakBellekte(source: Pick<KaynakBilgisi, 'bytes'> | null | undefined): boolean {
  return !!source && source.bytes instanceof Uint8Array && source.bytes.length > 0;
}

/** The first non-zero of: a skeleton's full size, the bytes' length, `boyut`; else 0. */
export function kaynakBoyutu(source: Partial<Pick<KaynakBilgisi, 'bytes' | 'boyut'>> | null | undefined): number {
  if (!source) return 0;
  const b = source.bytes;
  if (b instanceof Uint8Array && b.length > 0) {
    const iskelet = iskeletBilgisi(b);
    if (iskelet && iskelet.boyut > 0) return iskelet.boyut;
    return b.length;
  }
  return typeof source.boyut === 'number' && Number.isFinite(source.boyut) && source.boyut > 0 ? source.boyut : 0;
}

/** The record without `bytes`, `boyut` set to its size; the store flags stay. */
export function kaynakMetasi(source: KaynakBilgisi | KaynakMetasi): KaynakMetasi {
  const { bytes: _, ...geri } = source as KaynakBilgisi;
  return { ...geri, boyut: kaynakBoyutu(source as KaynakBilgisi) };
}

/** The job with its source bytes dropped (the meta and an empty byte array), or the job unchanged. */
export function isKaynaginiBosalt<T extends { source?: KaynakBilgisi }>(job: T): T {
  if (!kaynakBellekte(job.source)) return job;
  return { ...job, source: { ...kaynakMetasi(job.source as KaynakBilgisi), bytes: new Uint8Array(0) } };
}

// ---------------------------------------------------------------------------------------------
// Loading and measuring

export function korumaliPdfMetni(etiket: string): string {
  return `${etiket} korumalı (şifreli). Acrobat'ta Dosya → Özellikler → Güvenlik'ten korumayı kaldırıp ya da "PDF olarak yazdır" ile yeniden kaydedip ekle.`;
}

export function okunamayanPdfMetni(etiket: string): string {
  return `${etiket} okunamadı: dosya bozuk ya da yarım inmiş olabilir. Dosyayı yeniden indirip ya da yeniden kaydedip ekle.`;
}

export function bellekYetmediPdfMetni(etiket: string): string {
  return `${etiket} belleğe sığmadı: bilgisayarın belleği yetmedi. Açık başka programları ve kullanmadığın iş sekmelerini kapatıp yeniden ekle.`;
}

/**
 * The engine ran out of memory (a failed allocation), which says nothing about the file: telling
 * the user the file is broken would send them to download it again for nothing. A bad length read
 * from a broken file is a RangeError too, but not one of these.
 */
function bellekYetmediMi(hata: unknown): boolean {
  const ileti = hata instanceof Error ? hata.message : String(hata);
  if (/out of memory/i.test(ileti)) return true;
  return hata instanceof RangeError && /allocation|memory|array buffer/i.test(ileti);
}

/** Loads the bytes with pdf-lib; a document without pages counts as unreadable. */
export async function eklenenPdfiYukle(bytes: Uint8Array | ArrayBuffer, etiket = 'Bu PDF'): Promise<PDFDocument> {
  let belge: PDFDocument;
  try {
    belge = await PDFDocument.load(bytes);
  } catch (hata) {
    const ileti = hata instanceof Error ? hata.message : String(hata);
    if (/encrypt/i.test(ileti)) throw new Error(korumaliPdfMetni(etiket));
    if (bellekYetmediMi(hata)) throw new Error(bellekYetmediPdfMetni(etiket));
    throw new Error(okunamayanPdfMetni(etiket));
  }
  let sayfa = 0;
  try {
    sayfa = belge.getPageCount();
  } catch {
    sayfa = 0;
  }
  if (sayfa < 1) throw new Error(okunamayanPdfMetni(etiket));
  return belge;
}

function donukMu(page: PDFPage): boolean {
  return Math.abs(page.getRotation().angle) % 180 === 90;
}

function olcu(kutu: Kutu, donuk: boolean, yuvarla: boolean): Olcu {
  const w = (donuk ? kutu.height : kutu.width) / MM_BASINA_NOKTA;
  const h = (donuk ? kutu.width : kutu.height) / MM_BASINA_NOKTA;
  return yuvarla ? { width: roundTo(w, 2), height: roundTo(h, 2) } : { width: w, height: h };
}

export interface OlcumSecenekleri {
  /** The thumbnail of page 1; without it the record has no thumbnail. */
  kucukResim?: KucukResimYapici;
  /** True when the document needs a preview proxy (no thumbnail is made then). */
  onizlemeVekiliGerekir?: (boyut: number, sayfaSayisi: number) => boolean;
}

/**
 * Measures a loaded document into a source record (without bytes). A document the library loads
 * but cannot measure (a page without a MediaBox, a box or rotation that is not numbers) is an
 * unreadable PDF and fails with that sentence. A thumbnail the renderer cannot draw leaves the
 * record without one: a renderer quirk never stops a printable PDF from being added.
 */
export async function kaynakBilgisiOlustur(
  document: PDFDocument,
  name: string,
  boyut: number,
  secenekler: OlcumSecenekleri = {},
): Promise<Omit<KaynakBilgisi, 'bytes'>> {
  let olcum: Omit<KaynakBilgisi, 'bytes' | 'thumbnails'>;
  let kucukResimKutusu: [number, number, number, number];
  try {
    sanitizePageBoxes(document);
    const sayfalar = document.getPages();
    const bosSayfalar = sayfalar.map((p) => isBlankPage(p));
    const ref = sayfalar[Math.max(0, bosSayfalar.indexOf(false))];
    const donuk = donukMu(ref);
    const m = etkinKutu(sayfalar[0], 'MediaBox');
    kucukResimKutusu = [m.x, m.y, m.x + m.width, m.y + m.height];
    const dolular = sayfalar.filter((_, i) => !bosSayfalar[i]);
    const tasmaSayfalari = dolular.length > 0 ? dolular : sayfalar;
    let enAzTasma = Infinity;
    for (const p of tasmaSayfalari) enAzTasma = Math.min(enAzTasma, detectPageBleed(p));
    olcum = {
      name,
      pageCount: sayfalar.length,
      pageGeometries: measurePageGeometries(document),
      geometriSurumu: GEOMETRI_SURUMU,
      firstPageMm: olcu(etkinKutu(ref, 'TrimBox'), donuk, false),
      detectedBleed: roundTo(enAzTasma, 3),
      boxesMm: {
        trim: olcu(etkinKutu(ref, 'TrimBox'), donuk, true),
        crop: olcu(etkinKutu(ref, 'CropBox'), donuk, true),
        media: olcu(etkinKutu(ref, 'MediaBox'), donuk, true),
        bleed: olcu(etkinKutu(ref, 'BleedBox'), donuk, true),
        art: olcu(etkinKutu(ref, 'ArtBox'), donuk, true),
      },
    };
  } catch (hata) {
    throw new Error(bellekYetmediMi(hata) ? bellekYetmediPdfMetni(name) : okunamayanPdfMetni(name));
  }

  let thumbnails: string[] = [];
  const vekil = secenekler.onizlemeVekiliGerekir?.(boyut, olcum.pageCount) ?? false;
  if (!vekil && secenekler.kucukResim) {
    try {
      thumbnails = [await secenekler.kucukResim(kucukResimKutusu)];
    } catch {
      thumbnails = [];
    }
  }

  return { ...olcum, thumbnails };
}

/** A picked file as intake reads it. */
export interface EklenenDosya {
  readonly name: string;
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** The record of a picked file, with the file's bytes. */
export async function dosyadanKaynakOlustur(dosya: EklenenDosya, secenekler: OlcumSecenekleri = {}): Promise<KaynakBilgisi> {
  if (dosya.size > EN_BUYUK_PDF_BOYU) throw new Error(cokBuyukPdfMetni(dosya.name, dosya.size));
  const bytes = new Uint8Array(await dosya.arrayBuffer());
  const belge = await eklenenPdfiYukle(bytes);
  const kayit = await kaynakBilgisiOlustur(belge, dosya.name, bytes.length, secenekler);
  return { ...kayit, bytes };
}
