// The editor's operations that give a job a new source PDF: adding PDF or image files to a label
// job, appending another PDF's pages, and changing the print size of image pages. Each builds the
// new PDF, makes it the job's source through the save functions and answers what the layout gains,
// so the caller records the new source and the new layout as one undo step. A large appended PDF
// goes into the store first and only its skeleton is loaded, so its streams never cross whole.

import type { PDFDocument } from 'pdf-lib';

import { formatInUnit, UNIT_LABELS, type Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { KaynakBilgisi } from '../sources/kaynakBilgisi';
import type { EklemeGirdisi, EklemeSonucu } from '../sources/cokluEkleme';
import type { KaynakDeposu, OkunabilirDosya } from '../sources/depoTurleri';
import { sayfalariSonaEkle } from './sayfaIslemleri';

export const PDF_EKLENEMEDI = 'PDF eklenemedi.';
export const PDF_SAYFALARI_EKLENDI = 'PDF sayfaları eklendi.';
export const RESIM_EKLENEMEDI = 'Resim eklenemedi.';
export const RESIM_OLCUSU_DEGISTIRILEMEDI = 'Resim ölçüsü değiştirilemedi.';

/** A picked file: its name, size and bytes. */
export interface SecilenDosya extends EklemeGirdisi, OkunabilirDosya {}

export interface KaynakIslemHizmetleri {
  kaynakDeposu(): Promise<Pick<KaynakDeposu, 'tur' | 'sil'>>;
  dosyayiDepoyaYaz(depo: Pick<KaynakDeposu, 'tur' | 'sil'>, kimlik: string, dosya: SecilenDosya): Promise<number>;
  kaynakIskeleti(kimlik: string, kaynakNo: number): Promise<Uint8Array>;
  iskeletEsigi(): number;
  iskeletBilgisi(bytes: Uint8Array): { kimlik: string } | undefined;
  iskeletiDepoyaKaydet(isKimligi: string, ad: string, pdf: Uint8Array, kaynaklar: string[]): Promise<KaynakBilgisi>;
  /** The job's save function that makes an output its source (a skeleton output filled on the host). */
  ciktiyiKaynakYap(bytes: Uint8Array): Promise<KaynakBilgisi>;
  eklenenPdfiYukle(bytes: Uint8Array, etiket: string): Promise<PDFDocument>;
  gizliKatmanlariIsaretle(belge: PDFDocument): void;
  katmanOzellikleriniKur(belge: PDFDocument): void;
  dosyalariTekPdfeCevir(dosyalar: readonly EklemeGirdisi[], mevcut: Uint8Array): Promise<EklemeSonucu>;
  resimOlcusunuUygula(pdf: Uint8Array, sayfalar: readonly number[], olcu: { w: number; h: number }): Promise<Uint8Array>;
  yeniKimlik(): string;
}

/** The job as the operation found it: its id, name and source. */
export interface IsKaynagi {
  id: string;
  name: string;
  source: Pick<KaynakBilgisi, 'bytes' | 'pageCount'>;
}

export interface YeniKaynak {
  source: KaynakBilgisi;
  /** The layout change, computed on the configuration current when the operation ends. */
  yama: (c: DuzenAyarlari) => Partial<DuzenAyarlari> | null;
  bildirim: string;
}

/** "PDF sayfaları ekle": every page of `dosya` after the job's pages. */
export async function pdfSayfalariEkle(is: IsKaynagi, dosya: SecilenDosya, h: KaynakIslemHizmetleri): Promise<YeniKaynak> {
  const depo = await h.kaynakDeposu();
  let gecici: string | null = null;
  try {
    const belge = await h.eklenenPdfiYukle(is.source.bytes, is.name);
    let bytes: Uint8Array;
    if (depo.tur === 'disk' && dosya.size > h.iskeletEsigi()) {
      const id = h.yeniKimlik();
      gecici = id;
      await h.dosyayiDepoyaYaz(depo, id, dosya);
      bytes = await h.kaynakIskeleti(id, 1);
    } else {
      bytes = new Uint8Array(await dosya.arrayBuffer());
    }
    const eklenen = await h.eklenenPdfiYukle(bytes, dosya.name);
    h.gizliKatmanlariIsaretle(belge);
    h.gizliKatmanlariIsaretle(eklenen);
    const eskiSayi = belge.getPageCount();
    for (const s of await belge.copyPages(eklenen, eklenen.getPageIndices())) belge.addPage(s);
    h.katmanOzellikleriniKur(belge);
    const yeniSayi = belge.getPageCount();
    const pdf = await belge.save({ useObjectStreams: false });
    const source = gecici
      ? await h.iskeletiDepoyaKaydet(is.id, is.name, pdf, [h.iskeletBilgisi(is.source.bytes)?.kimlik ?? gecici, gecici])
      : await h.ciktiyiKaynakYap(pdf);
    return { source, yama: (c) => sayfalariSonaEkle(c, eskiSayi + 1, yeniSayi), bildirim: PDF_SAYFALARI_EKLENDI };
  } finally {
    if (gecici) await depo.sil(gecici).catch(() => undefined);
  }
}

/** Files added to a label job; null when none could be read (the errors are in `hatalar`). */
export async function dosyaEkle(
  is: IsKaynagi,
  dosyalar: readonly EklemeGirdisi[],
  h: KaynakIslemHizmetleri,
): Promise<{ sonuc: YeniKaynak | null; hatalar: string[] }> {
  const r = await h.dosyalariTekPdfeCevir(dosyalar, is.source.bytes);
  if (r.eklenen.length === 0) return { sonuc: null, hatalar: r.hatalar };
  const source = await h.ciktiyiKaynakYap(r.pdf);
  const eskiSayi = is.source.pageCount;
  const yama = (c: DuzenAyarlari): Partial<DuzenAyarlari> => {
    const eski = c.stickerKaynaklar && typeof c.stickerKaynaklar === 'object' ? (c.stickerKaynaklar as Record<string, unknown>) : {};
    return { ...sayfalariSonaEkle(c, eskiSayi + 1, source.pageCount), stickerKaynaklar: { ...eski, ...r.kaynaklar } };
  };
  return { sonuc: { source, yama, bildirim: r.hatalar.length ? '' : `${r.eklenen.length} dosya eklendi.` }, hatalar: r.hatalar };
}

/** Image pages redrawn at w × h mm; the trim follows when the job lays out nothing else. */
export async function resimOlcusunuDegistir(
  is: IsKaynagi,
  olcu: { w: number; h: number },
  sayfalar: readonly number[],
  c: DuzenAyarlari,
  birim: Birim,
  h: KaynakIslemHizmetleri,
): Promise<YeniKaynak> {
  const pdf = await h.resimOlcusunuUygula(is.source.bytes, sayfalar, olcu);
  const source = await h.ciktiyiKaynakYap(pdf);
  const kume = new Set(sayfalar);
  const dolu = c.order.filter((s): s is number => typeof s === 'number');
  const hepsiResim = dolu.every((s) => kume.has(s));
  const u = UNIT_LABELS[birim];
  const olculer = `${formatInUnit(olcu.w, birim)} ${u} × ${formatInUnit(olcu.h, birim)} ${u}`;
  const adet = kume.size;
  let bildirim = adet === 1 ? `Resim ${olculer} ölçüsüne getirildi.` : `${adet} resim ${olculer} ölçüsüne getirildi.`;
  if (c.mode !== 'none' && !hepsiResim) bildirim += ' İşte resim olmayan sayfa da var: kesim ebadını Düzen’den ayarla.';
  const yama = () => (c.mode !== 'none' && hepsiResim ? { w: olcu.w, h: olcu.h, artW: olcu.w, artH: olcu.h } : null);
  return { source, yama, bildirim };
}
