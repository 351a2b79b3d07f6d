// Several files into one PDF: the pages of every PDF and one page per image, in the order of the
// list, images converted by the worker pool ahead of the file being appended. Also the images
// turned into PDF files before they are stored as jobs, the source of an empty label job, and the
// resizing of image pages.

import { PDFDocument, PDFName } from 'pdf-lib';
import { eklenebilirResimMi, uzantisizAd } from '../cutting/dosyaTurleri';
import { GEOMETRI_SURUMU } from '../imposition/sayfaGeometrisi';
import { eklenenPdfiYukle, type KaynakBilgisi } from './kaynakBilgisi';
import { gizliKatmanlariIsaretle, katmanOzellikleriniKur } from './katmanlar';
import { RESIM_OLCUSU_GECERSIZ, tiffMi } from './resimBilgisi';
import {
  resimPdfiHazirla,
  resimSayfasiniEkle,
  tiffiPdfeCevir,
  URETICI,
  type ResimPdfSonucu,
  type ResimSayfasiBilgisi,
} from './resimPdf';
import { resimPdfIscileriniAc, type HavuzSecenekleri } from './resimPdfHavuzu';
import type { OkunabilirDosya } from './resimPdfIscisiGirisi';

export const RESIM_PDF_ISCISI_ESIGI = 3;
export const RESIM_PDF_ONDEN_OKUMA = 8;
export const YENI_ETIKET_ISI_ADI = 'Yeni etiket işi';

/** A file intake reads: its name, type and bytes. */
export interface EklemeGirdisi extends OkunabilirDosya {
  readonly type?: string;
}

export type Ilerleme = (n: number, toplam: number, asama?: 'yaz' | 'ac') => void | Promise<void>;
export type Cevirici = (ad: string, dosya: EklemeGirdisi) => Promise<ResimPdfSonucu> | undefined;
export type ResimKaynaklari = Record<string, ResimSayfasiBilgisi>;

export interface EklemeSonucu {
  pdf: Uint8Array;
  kaynaklar: ResimKaynaklari;
  eklenen: string[];
  hatalar: string[];
}

export function pdfDosyasiMi(d: { name: string; type?: string }): boolean {
  return /\.pdf$/i.test(d.name) || d.type === 'application/pdf';
}

const ileti = (hata: unknown) => (hata instanceof Error ? hata.message : typeof hata === 'string' ? hata : '');

function uretimAdi(belge: PDFDocument): void {
  belge.setProducer(URETICI);
  belge.setCreator(URETICI);
}

/** Appends the images' pages (TIFFs one page per image) and records them; failures become texts. */
export async function resimSayfalariniEkle(
  belge: PDFDocument,
  liste: readonly { ad: string; bytes: Uint8Array }[],
): Promise<{ kaynaklar: ResimKaynaklari; eklenen: string[]; hatalar: string[] }> {
  const kaynaklar: ResimKaynaklari = {};
  const eklenen: string[] = [];
  const hatalar: string[] = [];
  for (const { ad, bytes } of liste) {
    try {
      if (tiffMi(bytes)) {
        const { pdf, sayfalar } = await tiffiPdfeCevir(bytes, ad);
        const kaynak = await PDFDocument.load(pdf);
        const kopyalar = await belge.copyPages(kaynak, kaynak.getPageIndices());
        kopyalar.forEach((sayfa, k) => {
          belge.addPage(sayfa);
          const s = sayfalar[k];
          const kayit: ResimSayfasiBilgisi = { ad: sayfalar.length === 1 ? ad : `${ad} (${k + 1})`, px: [s.genislik, s.yukseklik] };
          if (s.dpiTahmini) kayit.dpiTahmini = true;
          kaynaklar[String(belge.getPageCount())] = kayit;
          if (s.donusum) hatalar.push(`${ad}: ${s.donusum}`);
        });
      } else {
        const sonuc = await resimPdfiHazirla(ad, bytes);
        if (sonuc.tur === 'pdf') await resimSayfasiniEkle(belge, ad, sonuc, kaynaklar);
      }
      eklenen.push(ad);
    } catch (hata) {
      hatalar.push(`${ad}: ${ileti(hata) || 'resim okunamadı'}`);
    }
  }
  return { kaynaklar, eklenen, hatalar };
}

/** The images as one new PDF. */
export async function resimlerdenPdf(liste: readonly { ad: string; bytes: Uint8Array }[]): Promise<EklemeSonucu> {
  const belge = await PDFDocument.create();
  uretimAdi(belge);
  const sonuc = await resimSayfalariniEkle(belge, liste);
  return { pdf: await belge.save(), ...sonuc };
}

/** Every accepted image replaced by a one-page PDF file named after it; other files unchanged. */
export async function resimleriPdfDosyasinaCevir<T extends EklemeGirdisi>(dosyalar: readonly T[]): Promise<{ dosyalar: (T | File)[]; hatalar: string[] }> {
  const sonuc: (T | File)[] = [];
  const hatalar: string[] = [];
  for (const d of dosyalar) {
    if (!eklenebilirResimMi(d)) {
      sonuc.push(d);
      continue;
    }
    let bytes: Uint8Array;
    try {
      bytes = new Uint8Array(await d.arrayBuffer());
    } catch (hata) {
      hatalar.push(`${d.name}: ${ileti(hata) || 'resim okunamadı'}`);
      continue;
    }
    const r = await resimlerdenPdf([{ ad: d.name, bytes }]);
    hatalar.push(...r.hatalar);
    if (r.eklenen.length > 0) sonuc.push(new File([r.pdf as Uint8Array<ArrayBuffer>], `${uzantisizAd(d.name)}.pdf`, { type: 'application/pdf' }));
  }
  return { dosyalar: sonuc, hatalar };
}

/**
 * The files into one PDF, in order, appended to the existing one when given. Images are handed to
 * `cevir` up to eight files ahead of the one being appended; a handed-over TIFF comes back to be
 * converted here. The call succeeds with texts for the files that could not be added.
 */
export async function tekPdfeTopla(
  dosyalar: readonly EklemeGirdisi[],
  mevcut: Uint8Array | undefined,
  ilerleme: Ilerleme | undefined,
  cevir: Cevirici,
): Promise<EklemeSonucu> {
  const yeni = !mevcut || mevcut.length === 0;
  const belge = yeni ? await PDFDocument.create() : await PDFDocument.load(mevcut, { updateMetadata: false });
  let ureticiBekliyor = yeni;
  let pdfKopyalandi = false;
  let mevcutIsaretli = yeni;
  const kaynaklar: ResimKaynaklari = {};
  const eklenen: string[] = [];
  const hatalar: string[] = [];
  const adet = dosyalar.length;

  const verilen = new Map<number, Promise<ResimPdfSonucu>>();
  let isaretci = 0;
  let verilmez = false;
  const ondenOku = (i: number) => {
    while (!verilmez && isaretci < adet && isaretci < i + RESIM_PDF_ONDEN_OKUMA) {
      const d = dosyalar[isaretci];
      if (eklenebilirResimMi(d) && !pdfDosyasiMi(d)) {
        const soz = cevir(d.name, d);
        if (!soz) {
          verilmez = true;
          break;
        }
        soz.catch(() => undefined);
        verilen.set(isaretci, soz);
      }
      isaretci++;
    }
  };
  const resimEklendi = () => {
    if (ureticiBekliyor) uretimAdi(belge);
    ureticiBekliyor = false;
  };

  for (let i = 0; i < adet; i++) {
    const d = dosyalar[i];
    ondenOku(i);
    const soz = verilen.get(i);
    if (soz) {
      verilen.delete(i);
      let sonuc: ResimPdfSonucu | undefined;
      try {
        sonuc = await soz;
      } catch (hata) {
        hatalar.push(`${d.name}: ${ileti(hata) || 'resim okunamadı'}`);
      }
      if (sonuc?.tur === 'pdf') {
        try {
          await resimSayfasiniEkle(belge, d.name, sonuc, kaynaklar);
          resimEklendi();
          eklenen.push(d.name);
        } catch (hata) {
          hatalar.push(`${d.name}: ${ileti(hata) || 'resim okunamadı'}`);
        }
      }
      if (sonuc?.tur !== 'tiff') {
        await ilerleme?.(i + 1, adet);
        continue;
      }
    }
    if (pdfDosyasiMi(d)) {
      try {
        const eklenecek = await eklenenPdfiYukle(new Uint8Array(await d.arrayBuffer()), d.name);
        if (!mevcutIsaretli) {
          gizliKatmanlariIsaretle(belge);
          mevcutIsaretli = true;
        }
        gizliKatmanlariIsaretle(eklenecek);
        for (const sayfa of await belge.copyPages(eklenecek, eklenecek.getPageIndices())) belge.addPage(sayfa);
        pdfKopyalandi = true;
        ureticiBekliyor = false;
        eklenen.push(d.name);
      } catch (hata) {
        hatalar.push(`${d.name}: ${ileti(hata) || 'PDF okunamadı'}`);
      }
    } else if (eklenebilirResimMi(d)) {
      let bytes: Uint8Array | undefined;
      try {
        bytes = new Uint8Array(await d.arrayBuffer());
      } catch (hata) {
        hatalar.push(`${d.name}: ${ileti(hata) || 'resim okunamadı'}`);
      }
      if (bytes) {
        const r = await resimSayfalariniEkle(belge, [{ ad: d.name, bytes }]);
        hatalar.push(...r.hatalar);
        if (r.eklenen.length > 0) {
          Object.assign(kaynaklar, r.kaynaklar);
          resimEklendi();
          eklenen.push(d.name);
        }
      }
    } else {
      hatalar.push(`${d.name}: PDF, PNG, JPEG ya da TIFF seç.`);
    }
    await ilerleme?.(i + 1, adet);
  }

  if (eklenen.length === 0) return { pdf: mevcut ?? new Uint8Array(0), kaynaklar, eklenen: [], hatalar };
  if (pdfKopyalandi) katmanOzellikleriniKur(belge);
  await ilerleme?.(adet, adet, 'yaz');
  return { pdf: await belge.save(), kaynaklar, eklenen, hatalar };
}

/** The files into one PDF, images converted by a worker pool from three images on. */
export async function dosyalariTekPdfeCevir(
  dosyalar: readonly EklemeGirdisi[],
  mevcut?: Uint8Array,
  ilerleme?: Ilerleme,
  cevir?: Cevirici,
  havuzSecenekleri?: HavuzSecenekleri,
): Promise<EklemeSonucu> {
  const resimler = dosyalar.filter((d) => eklenebilirResimMi(d) && !pdfDosyasiMi(d)).length;
  const havuz = !cevir && resimler >= RESIM_PDF_ISCISI_ESIGI ? resimPdfIscileriniAc(resimler, havuzSecenekleri) : undefined;
  try {
    return await tekPdfeTopla(dosyalar, mevcut, ilerleme, cevir ?? havuz?.cevir ?? (() => undefined));
  } finally {
    havuz?.kapat();
  }
}

const sayi = new Intl.NumberFormat('tr-TR');

/** The progress text of an addition. */
export function eklemeDurumMetni(n: number, toplam: number, asama?: 'yaz' | 'ac'): string {
  if (asama === 'yaz') return 'PDF hazırlanıyor…';
  if (asama === 'ac') return 'İş açılıyor…';
  if (toplam > 1) return `Dosyalar okunuyor (${sayi.format(n)} / ${sayi.format(toplam)})…`;
  return 'Dosya okunuyor…';
}

/** The source of a new empty label job: an empty PDF made by the program, no pages. */
export async function bosEtiketKaynagi(ad: string = YENI_ETIKET_ISI_ADI): Promise<KaynakBilgisi> {
  const belge = await PDFDocument.create();
  uretimAdi(belge);
  return {
    name: ad,
    // the library adds a blank page to a document without pages unless told not to
    bytes: await belge.save({ addDefaultPage: false }),
    pageCount: 0,
    pageGeometries: [],
    geometriSurumu: GEOMETRI_SURUMU,
    firstPageMm: { width: 0, height: 0 },
    thumbnails: [],
    detectedBleed: 0,
  };
}

/**
 * The given pages redrawn centred on w × h mm pages, scaled to fit; each distinct whole page number
 * in range once, in ascending order.
 */
export async function resimOlcusunuUygula(pdf: Uint8Array, sayfalar: readonly number[], olcu: { w: number; h: number }): Promise<Uint8Array> {
  const gecerli = (v: number) => Number.isFinite(v) && v > 0 && v <= 5000;
  if (!gecerli(olcu.w) || !gecerli(olcu.h)) throw new Error(RESIM_OLCUSU_GECERSIZ);
  const belge = await PDFDocument.load(pdf, { updateMetadata: false });
  const W = (olcu.w * 72) / 25.4;
  const H = (olcu.h * 72) / 25.4;
  const sayi = belge.getPageCount();
  const numaralar = [...new Set(sayfalar)].filter((n) => Number.isInteger(n) && n >= 1 && n <= sayi).sort((a, b) => a - b);
  for (const n of numaralar) {
    const eski = belge.getPage(n - 1);
    const kutu = eski.getMediaBox();
    // A page without content still has a size: it is embedded with an empty content stream.
    if (!eski.node.Contents()) eski.node.set(PDFName.of('Contents'), belge.context.register(belge.context.stream('')));
    const gomulu = await belge.embedPage(eski, { left: kutu.x, bottom: kutu.y, right: kutu.x + kutu.width, top: kutu.y + kutu.height });
    const s = Math.min(W / kutu.width, H / kutu.height);
    const yeni = belge.insertPage(n - 1, [W, H]);
    yeni.drawPage(gomulu, { x: (W - kutu.width * s) / 2, y: (H - kutu.height * s) / 2, width: kutu.width * s, height: kutu.height * s });
    belge.removePage(n);
  }
  return belge.save();
}
