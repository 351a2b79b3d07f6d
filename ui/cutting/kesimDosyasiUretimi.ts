// DXF and PLT cut files from the cut PDF: the selected cut paths of every page read back,
// flattened, classed into the five cut kinds and written per distinct sheet. Pages with the
// same content are found by a hash of their content (resource names replaced by what they
// name) before any path is read, and a hash match is confirmed on the hashed text itself.

import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef, PDFStream, type PDFObject, type PDFPage } from 'pdf-lib';

import { akisiCoz } from '../skeleton/pdfNesneleri';
import type { KesimCizgisi, KesimTuru, Nokta } from './kesimCizimi';
import { type KesimBicimi, type KesimCiktisi, type SayfaKesimi, kesimDosyalariniYaz, kesimPdfCiktisi } from './kesimDosyalari';
import { kesimYollariniOlc } from './kesimCizgisiMotoru';
import { type CozulmusKesimSecimi, kesimAdiNormallestir, kesimCizgisiTurunuBul } from './kesimSecimi';
import { kesimYollariniCizgiyeCevir } from './kesimYollari';

const NOKTA_MM = 25.4 / 72;
/** The flattening tolerance of cut files, mm. */
export const KESIM_DUZLESTIRME_TOLERANSI = 0.005;

/** The cut kind of a spot or layer name. */
export function kesimKatmaniTuru(ad: string): KesimTuru {
  const t = kesimCizgisiTurunuBul(ad);
  if (t === 'perfore') return 'Perf';
  if (t === 'yarim') return 'KissCut';
  if (t === 'bigleme') return 'Crease';
  const n = kesimAdiNormallestir(ad);
  if (n.includes('thrucut') || n.includes('throughcut') || n.includes('tamkesim')) return 'ThruCut';
  return 'CutContour';
}

/** A text's hash key: FNV-1a and djb2 over its UTF-16 code units, and its length. */
export function icerikAnahtari(metin: string): string {
  let fnv = 0x811c9dc5;
  let djb = 5381;
  for (let i = 0; i < metin.length; i++) {
    const k = metin.charCodeAt(i);
    fnv = Math.imul(fnv ^ k, 0x01000193);
    djb = (Math.imul(djb, 33) + k) | 0;
  }
  return `${fnv >>> 0}-${djb >>> 0}-${metin.length}`;
}

const AYIRICI = new Set([0, 9, 10, 12, 13, 32, 47, 91, 93, 60, 62, 40, 41, 123, 125, 37]);

function sayfaMetni(doc: PDFDocument, sayfa: PDFPage): string | undefined {
  const c = sayfa.node.get(PDFName.of('Contents'));
  const k = sayfa.node.Resources();
  if (c === undefined || !k) return undefined;
  const tablo = new Map<string, string>();
  for (const [kategori, deger] of k.entries()) {
    const d = deger instanceof PDFRef ? doc.context.lookup(deger) : deger;
    if (!(d instanceof PDFDict)) continue;
    for (const [ad, v] of d.entries()) {
      const anahtar = ad.asString();
      tablo.set(anahtar, `${tablo.get(anahtar) ?? ''}${kategori.asString()}=${(v as PDFObject).toString()};`);
    }
  }
  const cozulen = c instanceof PDFRef ? doc.context.lookup(c) : c;
  const akislar: PDFObject[] = cozulen instanceof PDFArray ? cozulen.asArray() : [c];
  let metin = '';
  for (const r of akislar) {
    const a = r instanceof PDFRef ? doc.context.lookup(r) : r;
    if (!(a instanceof PDFStream)) return undefined;
    const v = akisiCoz(a);
    if (!v) return undefined;
    let i = 0;
    while (i < v.length) {
      if (v[i] === 47) {
        let j = i + 1;
        while (j < v.length && !AYIRICI.has(v[j])) j++;
        let ad = '/';
        for (let q = i + 1; q < j; q++) ad += String.fromCharCode(v[q]);
        metin += tablo.get(ad) ?? ad;
        i = j;
        continue;
      }
      // Runs without a name are appended whole.
      let j = v.indexOf(47, i + 1);
      if (j < 0) j = v.length;
      for (let q = i; q < j; q += 8192) metin += String.fromCharCode(...v.subarray(q, Math.min(j, q + 8192)));
      i = j;
    }
    metin += '\n';
  }
  const m = sayfa.getMediaBox();
  return `${metin}|${[m.x, m.y, m.width, m.height].join(',')}|${sayfa.getRotation().angle}`;
}

/**
 * For each page, the index of the first page with the same content (itself when none before).
 * A page without content or resources, or whose content cannot be read, stands alone. Pages
 * whose hashes agree but whose texts differ are told apart.
 */
export function icerikOzeti(doc: PDFDocument, anahtarla: (metin: string) => string = icerikAnahtari): number[] {
  const ilkler = new Map<string, { sayfa: number; metin: string }[]>();
  return doc.getPages().map((sayfa, i) => {
    let metin: string | undefined;
    try {
      metin = sayfaMetni(doc, sayfa);
    } catch {
      metin = undefined;
    }
    if (metin === undefined) return i;
    const anahtar = anahtarla(metin);
    const liste = ilkler.get(anahtar);
    const ayni = liste?.find((x) => x.metin === metin);
    if (ayni) return ayni.sayfa;
    if (liste) liste.push({ sayfa: i, metin });
    else ilkler.set(anahtar, [{ sayfa: i, metin }]);
    return i;
  });
}

function metin2(n: readonly Nokta[]): string {
  return n.map((p) => `${p.x.toFixed(2)},${p.y.toFixed(2)}`).join(';');
}

/**
 * The cut lines of every page as a drawing in millimetres from the media box's top-left corner;
 * pages with the same content share one list of polylines (by reference).
 */
export function sayfaKesimCizgileri(
  doc: PDFDocument,
  secim: CozulmusKesimSecimi,
  tolerans: number = KESIM_DUZLESTIRME_TOLERANSI,
  anahtarla?: (metin: string) => string,
): SayfaKesimi[] {
  const sayfalar = doc.getPages();
  const gruplar = icerikOzeti(doc, anahtarla);
  const okunacak = new Set(gruplar);
  const yollar = kesimYollariniOlc(doc, secim, (i) => okunacak.has(i));
  const cizgiler = new Map<number, KesimCizgisi[]>();
  for (const i of okunacak) cizgiler.set(i, []);
  const gorulen = new Map<number, Set<string>>();
  for (const yol of yollar) {
    const i = yol.sayfa - 1;
    const liste = cizgiler.get(i);
    if (!liste) continue;
    const m = sayfalar[i].getMediaBox();
    const tur = kesimKatmaniTuru(yol.ad);
    const c = kesimYollariniCizgiyeCevir(yol.parcalar, (tolerans * 72) / 25.4);
    let bilinen = gorulen.get(i);
    if (!bilinen) gorulen.set(i, (bilinen = new Set()));
    const ekle = (noktalar: { x: number; y: number }[], kapali: boolean) => {
      const mm = noktalar.map((p) => ({ x: (p.x - m.x) * NOKTA_MM, y: (m.y + m.height - p.y) * NOKTA_MM }));
      const anahtar = `${tur}|${kapali ? 'K' : 'A'}|${metin2(mm)}`;
      if (bilinen!.has(anahtar)) return;
      bilinen!.add(anahtar);
      liste.push({ tur, noktalar: mm, kapali });
    };
    for (const k of c.kapali) ekle(k, true);
    for (const a of c.aciklar) ekle(a, false);
  }
  return sayfalar.map((s, i) => {
    const m = s.getMediaBox();
    return { genislik: m.width * NOKTA_MM, yukseklik: m.height * NOKTA_MM, cizgiler: cizgiler.get(gruplar[i]) ?? [] };
  });
}

/**
 * The cut files of a cut PDF in the format: the PDF itself, or one DXF or PLT per distinct sheet
 * (sheets numbered from 1 in `tabakalar`). `isaretler` gives each page's registration marks.
 */
export async function kesimDosyalariniUret(
  kesimPdf: Uint8Array,
  bicim: KesimBicimi,
  secim: CozulmusKesimSecimi,
  isaretler: readonly (readonly (readonly Nokta[])[] | undefined)[] = [],
  giren: 'ust' | 'alt' = 'ust',
  anahtarla?: (metin: string) => string,
): Promise<KesimCiktisi[]> {
  if (bicim === 'pdf') return [kesimPdfCiktisi(kesimPdf)];
  const doc = await PDFDocument.load(kesimPdf, { updateMetadata: false });
  return kesimDosyalariniYaz(bicim, sayfaKesimCizgileri(doc, secim, KESIM_DUZLESTIRME_TOLERANSI, anahtarla), isaretler, giren);
}
