// Measuring the pages of a customer's PDF with pdf-lib: the page boxes (with unusable boxes
// removed first), the trim size as the page is displayed, the bleed the file carries, media margins
// beyond the trim, and whether a page is blank. The result is one `SayfaGeometrisi` per page; the
// layout engine decides every size from those records and never opens the PDF for it.

import {
  PDFArray,
  PDFDocument,
  PDFName,
  PDFRawStream,
  PDFRef,
  PDFStream,
  decodePDFRawStream,
  type PDFObject,
  type PDFPage,
} from 'pdf-lib';
import { MM_BASINA_NOKTA, roundTo } from './birimler';
import type { KenarPaylari, SayfaGeometrisi } from './sayfaGeometrisi';

/** A page box in points, from its lower-left corner. */
export interface Kutu {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type KutuTuru = 'MediaBox' | 'CropBox' | 'TrimBox' | 'BleedBox' | 'ArtBox';

/** Stored bytes above which a content stream counts as content without being decoded. */
export const BOS_SAYFA_AKIS_SINIRI = 512;

/** The smallest usable box side and overlap with the MediaBox, points. */
const EN_KUCUK_KUTU = 1;

// Corners are ordered: a box written as [x2 y2 x1 y1] describes the same rectangle as
// [x1 y1 x2 y2], and measuring it with a negative width would turn a good box into garbage.
function kutuOku(dizi: PDFArray): Kutu {
  const r = dizi.asRectangle();
  return {
    x: Math.min(r.x, r.x + r.width),
    y: Math.min(r.y, r.y + r.height),
    width: Math.abs(r.width),
    height: Math.abs(r.height),
  };
}

/** Whether the page's own dictionary carries the entry (inherited values do not count). */
export function kendiKutusuVarMi(page: PDFPage, tur: KutuTuru): boolean {
  return page.node.get(PDFName.of(tur)) !== undefined;
}

/**
 * The effective box of a kind: MediaBox and CropBox own or inherited (CropBox else MediaBox);
 * TrimBox, BleedBox and ArtBox own only, else the CropBox. Corners are ordered. A page without a
 * MediaBox, or a box that is not four numbers, raises the library's error.
 */
export function etkinKutu(page: PDFPage, tur: KutuTuru): Kutu {
  const node = page.node;
  if (tur === 'MediaBox') return kutuOku(node.MediaBox());
  if (tur === 'CropBox') {
    const crop = node.CropBox();
    return crop ? kutuOku(crop) : etkinKutu(page, 'MediaBox');
  }
  const dizi = tur === 'TrimBox' ? node.TrimBox() : tur === 'BleedBox' ? node.BleedBox() : node.ArtBox();
  return dizi ? kutuOku(dizi) : etkinKutu(page, 'CropBox');
}

/** A box is usable when it is at least 1 pt each way and overlaps the MediaBox by 1 pt each way. */
export function isUsableBox(b: Kutu, m: Kutu): boolean {
  const ortakEn = Math.min(b.x + b.width, m.x + m.width) - Math.max(b.x, m.x);
  const ortakBoy = Math.min(b.y + b.height, m.y + m.height) - Math.max(b.y, m.y);
  return (
    Number.isFinite(ortakEn) &&
    Number.isFinite(ortakBoy) &&
    b.width >= EN_KUCUK_KUTU &&
    b.height >= EN_KUCUK_KUTU &&
    ortakEn >= EN_KUCUK_KUTU &&
    ortakBoy >= EN_KUCUK_KUTU
  );
}

// Documents already treated; weak, so that it keeps no document alive.
const temizlenenler = new WeakSet<PDFDocument>();

/**
 * Removes unusable CropBox, TrimBox, BleedBox and ArtBox entries from every page, in memory.
 * A document treated before is left alone. A CropBox removed here changes the fall-back of the
 * boxes checked after it at once.
 */
export function sanitizePageBoxes(document: PDFDocument): void {
  if (temizlenenler.has(document)) return;
  for (const page of document.getPages()) {
    const medya = etkinKutu(page, 'MediaBox');
    for (const tur of ['CropBox', 'TrimBox', 'BleedBox', 'ArtBox'] as const) {
      if (!kendiKutusuVarMi(page, tur)) continue;
      if (!isUsableBox(etkinKutu(page, tur), medya)) page.node.delete(PDFName.of(tur));
    }
  }
  temizlenenler.add(document);
}

// White space of the blank test: tab, LF, VT, FF, CR, space and no-break space.
const BOSLUK = /[\t\n\v\f\r \u00a0]+/;

function akisBaytlari(akis: PDFStream): { kayitli: number; coz: () => Uint8Array } | undefined {
  if (akis instanceof PDFRawStream) {
    return { kayitli: akis.getContentsSize(), coz: () => decodePDFRawStream(akis).decode() };
  }
  // Streams made in memory by pdf-lib (not read from a file) encode on demand.
  const bellekte = akis as PDFStream & { getUnencodedContents?: () => Uint8Array };
  if (typeof bellekte.getUnencodedContents === 'function') {
    return { kayitli: akis.getContentsSize(), coz: () => bellekte.getUnencodedContents!() };
  }
  return undefined;
}

function akisBosMu(akis: PDFStream): boolean {
  try {
    const b = akisBaytlari(akis);
    if (!b) return false;
    if (b.kayitli === 0) return true;
    if (b.kayitli > BOS_SAYFA_AKIS_SINIRI) return false;
    const baytlar = b.coz();
    let metin = '';
    for (const bayt of baytlar) metin += String.fromCharCode(bayt);
    return metin
      .split(BOSLUK)
      .every((sozcuk) => sozcuk === '' || sozcuk === 'q' || sozcuk === 'Q');
  } catch {
    // An unsupported filter or a broken stream counts as content.
    return false;
  }
}

function ogeBosMu(page: PDFPage, oge: PDFObject | undefined): boolean {
  const cozulmus = oge instanceof PDFRef ? page.doc.context.lookup(oge) : oge;
  if (cozulmus === undefined) return true; // a reference to nothing
  if (cozulmus instanceof PDFStream) return akisBosMu(cozulmus);
  return false;
}

/**
 * Whether a page draws nothing: no contents, or only streams that are empty or hold nothing but
 * white space and the operators q and Q. Never fails: anything unreadable counts as content.
 */
export function isBlankPage(page: PDFPage): boolean {
  try {
    const ham = page.node.get(PDFName.of('Contents'));
    const icerik = ham instanceof PDFRef ? page.doc.context.lookup(ham) : ham;
    if (icerik === undefined) return true;
    if (icerik instanceof PDFArray) {
      for (let i = 0; i < icerik.size(); i++) if (!ogeBosMu(page, icerik.get(i))) return false;
      return true;
    }
    return ogeBosMu(page, icerik);
  } catch {
    return false;
  }
}

/** Rotation of the displayed page, 0..359. */
function donus(page: PDFPage): number {
  const aci = page.getRotation().angle;
  return ((aci % 360) + 360) % 360;
}

/**
 * How far the MediaBox reaches beyond the trim on each side of the displayed page, mm rounded to
 * 0.001; nothing when no side reaches 0.01 mm.
 */
export function mediaMargins(page: PDFPage, trimBox: Kutu = etkinKutu(page, 'TrimBox')): KenarPaylari | undefined {
  const m = etkinKutu(page, 'MediaBox');
  const mm = (pt: number) => Math.max(0, roundTo(pt / MM_BASINA_NOKTA, 3));
  const sol = mm(trimBox.x - m.x);
  const alt = mm(trimBox.y - m.y);
  const sag = mm(m.x + m.width - trimBox.x - trimBox.width);
  const ust = mm(m.y + m.height - trimBox.y - trimBox.height);
  if (Math.max(sol, alt, sag, ust) < 0.01) return undefined;
  switch (donus(page)) {
    case 90:
      return { l: alt, t: sol, r: ust, b: sag };
    case 180:
      return { l: sag, t: alt, r: sol, b: ust };
    case 270:
      return { l: ust, t: sag, r: alt, b: sol };
    default:
      return { l: sol, t: ust, r: sag, b: alt };
  }
}

function tasmalar(trim: Kutu, kutu: Kutu): number[] {
  return [
    trim.x - kutu.x,
    trim.y - kutu.y,
    kutu.x + kutu.width - trim.x - trim.width,
    kutu.y + kutu.height - trim.y - trim.height,
  ];
}

// Float noise of points ↔ millimetres must not move a margin across the 0.5 or 5.01 mm limits.
const ESIK_PAYI = 1e-9;

/**
 * The bleed the file carries, mm: with a BleedBox of its own the smallest margin beyond the trim
 * (at least 0); without a TrimBox of its own 0; otherwise the CropBox's margins when all of them
 * lie within 0.5 … 5.01 mm (their smallest, rounded to 0.01), else 0.
 */
export function detectPageBleed(
  page: PDFPage,
  trimBox: Kutu = etkinKutu(page, 'TrimBox'),
  bleedBox: Kutu = etkinKutu(page, 'BleedBox'),
): number {
  if (kendiKutusuVarMi(page, 'BleedBox')) {
    return Math.max(0, Math.min(...tasmalar(trimBox, bleedBox))) / MM_BASINA_NOKTA;
  }
  if (!kendiKutusuVarMi(page, 'TrimBox')) return 0;
  const paylar = tasmalar(trimBox, etkinKutu(page, 'CropBox')).map((pt) => pt / MM_BASINA_NOKTA);
  const enAz = Math.min(...paylar);
  const enCok = Math.max(...paylar);
  return enAz >= 0.5 - ESIK_PAYI && enCok <= 5.01 + ESIK_PAYI ? roundTo(enAz, 2) : 0;
}

/** One geometry record per page, in page order; sanitises the document's boxes first. */
export function measurePageGeometries(document: PDFDocument): SayfaGeometrisi[] {
  sanitizePageBoxes(document);
  return document.getPages().map((page) => {
    const trim = etkinKutu(page, 'TrimBox');
    const tasma = etkinKutu(page, 'BleedBox');
    const ceyrek = Math.abs(page.getRotation().angle) % 180 === 90;
    const kayit: SayfaGeometrisi = {
      width: (ceyrek ? trim.height : trim.width) / MM_BASINA_NOKTA,
      height: (ceyrek ? trim.width : trim.height) / MM_BASINA_NOKTA,
      bleed: detectPageBleed(page, trim, tasma),
    };
    if (isBlankPage(page)) kayit.bos = true;
    const medya = mediaMargins(page, trim);
    if (medya) kayit.medya = medya;
    return kayit;
  });
}

/** Loads the bytes with pdf-lib (default options) and measures; fails with the library's error. */
export async function loadPageGeometries(pdfBytes: Uint8Array | ArrayBuffer): Promise<SayfaGeometrisi[]> {
  const belge = await PDFDocument.load(pdfBytes);
  return measurePageGeometries(belge);
}
