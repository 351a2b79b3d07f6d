// What the job-ticket dialog prepares before it can draw the ticket: the job's configuration with
// its page geometries, its sheet faces (never failing), the source's facts, and the montage
// picture of sheet 1 when one can be made. Also the ticket's input record and its file name.

import type { IsEmriBilgileri } from '../export/isEmri';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { isBarkoduAyari, type KesimMakinesi } from '../imposition/kesimMakineleri';
import { buildSheetFaces } from '../imposition/miktar';
import { applyPageOverrides, GEOMETRI_SURUMU, hasMixedPageSizes, type SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import type { TabakaYuzu } from '../imposition/tabaka';
import type { IsKaydi } from '../editor/isKaydi';
import { VarlikKitapligi, type Varlik } from '../sources/varlikKitapligi';

export const PDF_DEPODAN_OKUNAMADI = 'İşin PDF’i depodan okunamadı; iş emri montaj görüntüsü olmadan kaydedilir.';
export const MONTAJ_EKLENEMIYOR = 'Montaj görüntüsü eklenemiyor.';
export const IS_EMRI_HAZIRLANAMADI = 'İş emri hazırlanamadı: ';

export interface IsEmriGirdisi {
  c: DuzenAyarlari;
  faces: TabakaYuzu[];
  kaynak: { sayfa: number; kesimW: number; kesimH: number };
}

export interface IsEmriHazirligi extends IsEmriGirdisi {
  /** Assembles the montage PDF of face 0; null when it cannot be made. */
  montaj: (() => Promise<Uint8Array | null>) | null;
  /** Why there is no montage, when there is none. */
  sebep?: string;
  /** The stored source id when the job's PDF was loaded as a skeleton. */
  kaynaklar?: string[];
}

/**
 * The sheet faces of the configuration, never failing: when the builder refuses, one empty face of
 * the sheet size for a job of mixed page sizes, else the faces of the same layout with the
 * "unique" pattern; when that fails too, no faces.
 */
export function guvenliYuzler(c: DuzenAyarlari): TabakaYuzu[] {
  try {
    return buildSheetFaces(c);
  } catch {
    try {
      if (hasMixedPageSizes(c)) return [{ sheet: 0, back: false, width: c.sw, height: c.sh, cells: [] }];
      return buildSheetFaces({ ...c, pattern: 'unique' });
    } catch {
      return [];
    }
  }
}

/**
 * The ticket's configuration, faces and source facts: the job's configuration with the page
 * geometries (per-page overrides applied) and the job barcode of its cutting machine.
 */
export function isEmriGirdisi(
  job: IsKaydi,
  geometriler: readonly SayfaGeometrisi[] | undefined,
  makineler: readonly KesimMakinesi[],
): IsEmriGirdisi {
  const c: DuzenAyarlari = { ...job.config };
  if (geometriler && geometriler.length > 0) c.pageGeometries = applyPageOverrides(geometriler, c.pageOverrides);
  else delete c.pageGeometries;
  const barkod = isBarkoduAyari(c.kesim?.makine, makineler, job.no);
  if (barkod) c.isBarkodu = barkod;
  else delete c.isBarkodu;
  const ilk = (Array.isArray(c.order) ? c.order : []).find((p): p is number => typeof p === 'number');
  const g = ilk !== undefined ? c.pageGeometries?.[ilk - 1] : undefined;
  const kesimW = g ? g.width : job.source.firstPageMm?.width ?? 0;
  const kesimH = g ? g.height : job.source.firstPageMm?.height ?? 0;
  return { c, faces: guvenliYuzler(c), kaynak: { sayfa: job.source.pageCount, kesimW, kesimH } };
}

/** What the preparation needs of the rest of the program. */
export interface IsEmriHazirlikBaglantilari {
  /** The job with its PDF in `source.bytes` (a skeleton allowed, an inline PDF not moved). */
  isiPdfiyleYukle(job: IsKaydi): Promise<IsKaydi>;
  /** Measures every page of a PDF. */
  sayfaGeometrileri(bytes: Uint8Array): Promise<SayfaGeometrisi[]>;
  /** The job's stored variable-data images and fonts. */
  gorselleriOku?(id: string): Promise<Varlik[]>;
  /** The stored source id when the bytes are a skeleton of it. */
  iskeletKaynagi(bytes: Uint8Array): string | undefined;
  /** Assembles the given face of the configuration into a PDF. */
  tabakaPdfi(bytes: Uint8Array, c: DuzenAyarlari, yuz: number, kitaplik: VarlikKitapligi): Promise<Uint8Array>;
}

/** Prepares the ticket of a job of the jobs home: loads its PDF, measures it and readies the montage. */
export async function isEmriHazirla(job: IsKaydi, makineler: readonly KesimMakinesi[], b: IsEmriHazirlikBaglantilari): Promise<IsEmriHazirligi> {
  let yuklu: IsKaydi;
  try {
    yuklu = await b.isiPdfiyleYukle(job);
  } catch {
    return { ...isEmriGirdisi(job, job.source.pageGeometries, makineler), montaj: null, sebep: PDF_DEPODAN_OKUNAMADI };
  }
  const bytes = yuklu.source.bytes;
  let geometriler = yuklu.source.pageGeometries;
  if (!geometriler || yuklu.source.geometriSurumu !== GEOMETRI_SURUMU) {
    try {
      geometriler = await b.sayfaGeometrileri(bytes);
    } catch {
      geometriler = yuklu.source.pageGeometries;
    }
  }
  const kitaplik = new VarlikKitapligi();
  try {
    for (const v of (await b.gorselleriOku?.(job.id)) ?? []) kitaplik.add(v);
  } catch {
    // the montage prints without the variable-data images
  }
  const girdi = isEmriGirdisi(yuklu, geometriler, makineler);
  const kimlik = b.iskeletKaynagi(bytes);
  if (girdi.faces.length === 0) return { ...girdi, montaj: null, ...(kimlik ? { kaynaklar: [kimlik] } : {}) };
  const montaj = async (): Promise<Uint8Array | null> => {
    try {
      return await b.tabakaPdfi(bytes, girdi.c, 0, kitaplik);
    } catch {
      return null;
    }
  };
  const sonuc: IsEmriHazirligi = { ...girdi, montaj };
  if (kimlik) sonuc.kaynaklar = [kimlik];
  return sonuc;
}

/** "Kartvizit.PDF" → "Kartvizit_is-emri.pdf". */
export function isEmriDosyaAdi(isAdi: string): string {
  return `${isAdi.replace(/\.pdf$/i, '')}_is-emri.pdf`;
}

/** The ticket's input: the job, its info, the company and the prepared layout. */
export function isEmriBilgileri(job: IsKaydi, girdi: IsEmriGirdisi, firma: string, tarih: Date): IsEmriBilgileri {
  const bilgi = job.info ?? {};
  return {
    isAdi: job.name,
    isNo: job.no ?? '',
    musteri: bilgi.customer ?? '',
    referans: bilgi.reference ?? '',
    notlar: bilgi.notes ?? '',
    kagit: bilgi.kagit ?? '',
    makine: bilgi.makine ?? '',
    teslim: bilgi.teslim ?? '',
    firma,
    tarih,
    kaynak: girdi.kaynak,
    c: girdi.c,
    faces: girdi.faces,
  };
}

/** The montage status of the dialog: the montage row and the first two parts of the sheet row. */
export function montajDurumu(satirlar: readonly [string, string][]): string {
  const bul = (ad: string) => satirlar.find(([e]) => e === ad)?.[1];
  const montaj = bul('Montaj');
  const tabaka = bul('Tabaka')?.split(' · ').slice(0, 2).join(' · ');
  return [montaj, tabaka].filter((s): s is string => !!s).join(' · ');
}
