// A customer's PDF is prepared once before it is placed on sheets or scanned: boxes normalised,
// missing form appearances built, every printable form widget drawn into its page, hidden layers
// marked with the print view, printable comments counted (the export warns that they do not
// print). Prepared documents are cached for the last three sources; scan results are cached per
// source version (the byte array), so each scan runs once per version.

import {
  concatTransformationMatrix,
  drawObject,
  PDFArray,
  PDFContext,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFNumber,
  PDFParser,
  PDFRef,
  PDFStream,
  ParseSpeeds,
  popGraphicsState,
  pushGraphicsState,
  StandardFonts,
  type PDFFont,
  type PDFObject,
  type PDFPage,
} from 'pdf-lib';
import { sanitizePageBoxes } from '../imposition/sayfaOlcumu';
import { gizliKatmanlariIsaretle } from './katmanlar';
import { LruOnbellek } from './lruOnbellek';

export interface HazirlikNotu {
  /** Per page, the number of printable comments. */
  notlar: number[];
  /** Form fields that still have no appearance (they print empty). */
  gorunumsuzAlanlar: number;
}

/** Notes of prepared documents, kept as long as the document. */
export const kaynakNotlari = new WeakMap<PDFDocument, HazirlikNotu>();

const YAZDIR = 4;
const GIZLI = 2;

function coz(belge: PDFDocument, o: PDFObject | undefined): PDFObject | undefined {
  return o instanceof PDFRef ? belge.context.lookup(o) : o;
}

function yazdirilirMi(belge: PDFDocument, ek: PDFDict): boolean {
  const f = coz(belge, ek.get(PDFName.of('F')));
  const bayrak = f instanceof PDFNumber ? f.asNumber() : 0;
  return (bayrak & YAZDIR) !== 0 && (bayrak & GIZLI) === 0;
}

function sayilar(belge: PDFDocument, o: PDFObject | undefined): number[] {
  const d = coz(belge, o);
  if (!(d instanceof PDFArray)) return [];
  const sonuc: number[] = [];
  for (let i = 0; i < d.size(); i++) {
    const n = coz(belge, d.get(i));
    if (n instanceof PDFNumber) sonuc.push(n.asNumber());
  }
  return sonuc;
}

function ekler(belge: PDFDocument, sayfa: PDFPage): PDFDict[] {
  const liste = coz(belge, sayfa.node.get(PDFName.of('Annots')));
  if (!(liste instanceof PDFArray)) return [];
  const sonuc: PDFDict[] = [];
  for (let i = 0; i < liste.size(); i++) {
    const d = coz(belge, liste.get(i));
    if (d instanceof PDFDict) sonuc.push(d);
  }
  return sonuc;
}

/** Draws every printable widget's normal appearance into the page's content; the widgets stay. */
export function yazdirilanAlanlariDuzlestir(belge: PDFDocument, sayfa: PDFPage): void {
  for (const ek of ekler(belge, sayfa)) {
    if (coz(belge, ek.get(PDFName.of('Subtype'))) !== PDFName.of('Widget') || !yazdirilirMi(belge, ek)) continue;
    const ap = coz(belge, ek.get(PDFName.of('AP')));
    if (!(ap instanceof PDFDict)) continue;
    let n: PDFObject | undefined = ap.get(PDFName.of('N'));
    let nDegeri = coz(belge, n);
    if (nDegeri instanceof PDFDict && !(nDegeri instanceof PDFStream)) {
      const as = coz(belge, ek.get(PDFName.of('AS')));
      n = as instanceof PDFName ? nDegeri.get(as) : undefined;
      nDegeri = coz(belge, n);
    }
    if (!(nDegeri instanceof PDFStream)) continue;
    const ref = n instanceof PDFRef ? n : belge.context.register(nDegeri);
    const rect = sayilar(belge, ek.get(PDFName.of('Rect')));
    const bbox = sayilar(belge, nDegeri.dict.get(PDFName.of('BBox')));
    if (rect.length < 4 || bbox.length < 4) continue;
    const m = sayilar(belge, nDegeri.dict.get(PDFName.of('Matrix')));
    const [a, b, c, d, e, f] = m.length >= 6 ? m : [1, 0, 0, 1, 0, 0];
    const koseler = [
      [bbox[0], bbox[1]],
      [bbox[2], bbox[1]],
      [bbox[0], bbox[3]],
      [bbox[2], bbox[3]],
    ].map(([x, y]) => [a * x + c * y + e, b * x + d * y + f]);
    const xs = koseler.map((p) => p[0]);
    const ys = koseler.map((p) => p[1]);
    const minX = Math.min(...xs);
    const maxX = Math.max(...xs);
    const minY = Math.min(...ys);
    const maxY = Math.max(...ys);
    if (!(maxX > minX && maxY > minY)) continue;
    const x0 = Math.min(rect[0], rect[2]);
    const y0 = Math.min(rect[1], rect[3]);
    const sx = Math.abs(rect[2] - rect[0]) / (maxX - minX);
    const sy = Math.abs(rect[3] - rect[1]) / (maxY - minY);
    const ad = sayfa.node.newXObject('FlatWidget', ref);
    sayfa.pushOperators(
      pushGraphicsState(),
      concatTransformationMatrix(sx, 0, 0, sy, x0 - minX * sx, y0 - minY * sy),
      drawObject(ad),
      popGraphicsState(),
    );
  }
}

/** Embeds the regular DejaVu Sans face for form appearances (the font library); absent when not available. */
export type YedekYaziTipi = (belge: PDFDocument) => Promise<PDFFont>;

/** Prepares a loaded document in place and answers it. */
export async function kaynagiHazirla(belge: PDFDocument, yedekYaziTipi?: YedekYaziTipi): Promise<PDFDocument> {
  sanitizePageBoxes(belge);
  let gorunumsuz = 0;
  try {
    const alanlar = belge.getForm().getFields();
    let helvetica: PDFFont | undefined;
    let yedek: PDFFont | null | undefined;
    let gomuldu = false;
    for (const alan of alanlar) {
      let gerek = false;
      try {
        gerek = alan.needsAppearancesUpdate();
      } catch {
        gerek = true;
      }
      if (!gerek) continue;
      try {
        helvetica ??= await belge.embedFont(StandardFonts.Helvetica);
        gomuldu = true;
        alan.defaultUpdateAppearances(helvetica);
        continue;
      } catch {
        // characters outside the standard encoding
      }
      try {
        if (yedek === undefined) yedek = yedekYaziTipi ? await yedekYaziTipi(belge).catch(() => null) : null;
        if (!yedek) throw new Error('yedek yok');
        gomuldu = true;
        alan.defaultUpdateAppearances(yedek);
      } catch {
        gorunumsuz++;
      }
    }
    if (gomuldu) await belge.flush();
  } catch {
    // no readable form
  }
  const sayfalar = belge.getPages();
  for (const s of sayfalar) {
    try {
      yazdirilanAlanlariDuzlestir(belge, s);
    } catch {
      // that page's widgets stay as they are
    }
  }
  gizliKatmanlariIsaretle(belge, true);
  const notlar = sayfalar.map(
    (s) =>
      ekler(belge, s).filter((ek) => {
        const tur = coz(belge, ek.get(PDFName.of('Subtype')));
        return (
          tur !== PDFName.of('Widget') && tur !== PDFName.of('Link') && tur !== PDFName.of('Popup') && yazdirilirMi(belge, ek)
        );
      }).length,
  );
  kaynakNotlari.set(belge, { notlar, gorunumsuzAlanlar: gorunumsuz });
  return belge;
}

/**
 * The document read with its streams' data left in place: views into `bytes` instead of the copy
 * the PDF library's reader makes of every stream (as much memory again as the file, and its time).
 * Only for bytes that nothing writes to, transfers or detaches while the document lives. Falls back
 * to the ordinary reader if the library's reader is not shaped as expected.
 */
export async function yerindeYukle(bytes: Uint8Array): Promise<PDFDocument> {
  const okuyucu = PDFParser.forBytesWithOptions(bytes, ParseSpeeds.Slow, false, false);
  const akis = (okuyucu as unknown as { bytes?: { bytes?: unknown; slice?: unknown } }).bytes;
  if (!akis || akis.bytes !== bytes || typeof akis.slice !== 'function') return PDFDocument.load(bytes);
  akis.slice = (bas: number, son: number) => bytes.subarray(bas, son);
  const baglam = await okuyucu.parseDocument();
  // What `PDFDocument.load` does with the parsed context, with its defaults.
  const Belge = PDFDocument as unknown as new (baglam: PDFContext, sifreyiYoksay: boolean, bilgiyiGuncelle: boolean) => PDFDocument;
  return new Belge(baglam, false, true);
}

/** The cache the prepared documents live in (the last three sources). */
export interface BelgeOnbellegi {
  get(anahtar: Uint8Array): Promise<PDFDocument> | undefined;
  set(anahtar: Uint8Array, deger: Promise<PDFDocument>): void;
  delete(anahtar: Uint8Array): void;
}

/** The prepared documents of the last three sources, keyed by the identity of the source's bytes. */
export const hazirlanmisBelgeOnbellegi = new LruOnbellek<Uint8Array, Promise<PDFDocument>>(3);

export interface Hazirlayici {
  hazirlanmisBelge(bytes: Uint8Array): Promise<PDFDocument>;
  /**
   * These bytes belong to this thread alone and never change (an export worker's copy of the
   * job): their document keeps its streams' data in place instead of copying it.
   */
  yerindeOkunabilir(bytes: Uint8Array): void;
  sayfaMedyaKutulari(bytes: Uint8Array): Promise<[number, number, number, number][]>;
  /** The result of a scan of these bytes, run once per byte array and kept with it. */
  taramaOnbellegi<T>(ad: string, bytes: Uint8Array, tara: (belge: PDFDocument) => Promise<T>, basariliysaSakla?: boolean): Promise<T>;
}

export function hazirlayiciOlustur(onbellek: BelgeOnbellegi, yedekYaziTipi?: YedekYaziTipi): Hazirlayici {
  const medyaKutulari = new WeakMap<PDFDocument, [number, number, number, number][]>();
  const taramalar = new Map<string, WeakMap<Uint8Array, Promise<unknown>>>();
  const yerinde = new WeakSet<Uint8Array>();

  function hazirlanmisBelge(bytes: Uint8Array): Promise<PDFDocument> {
    const var_ = onbellek.get(bytes);
    if (var_) return var_;
    const soz = (yerinde.has(bytes) ? yerindeYukle(bytes) : PDFDocument.load(bytes)).then((b) => kaynagiHazirla(b, yedekYaziTipi));
    onbellek.set(bytes, soz);
    soz.catch(() => {
      if (onbellek.get(bytes) === soz) onbellek.delete(bytes);
    });
    return soz;
  }

  return {
    hazirlanmisBelge,
    yerindeOkunabilir(bytes) {
      yerinde.add(bytes);
    },
    async sayfaMedyaKutulari(bytes) {
      const belge = await hazirlanmisBelge(bytes);
      let k = medyaKutulari.get(belge);
      if (!k) {
        k = belge.getPages().map((s) => {
          const m = s.getMediaBox();
          return [m.x, m.y, m.x + m.width, m.y + m.height];
        });
        medyaKutulari.set(belge, k);
      }
      return k;
    },
    taramaOnbellegi<T>(ad: string, bytes: Uint8Array, tara: (belge: PDFDocument) => Promise<T>, basariliysaSakla = true) {
      let harita = taramalar.get(ad);
      if (!harita) taramalar.set(ad, (harita = new WeakMap()));
      const var_ = harita.get(bytes);
      if (var_) return var_ as Promise<T>;
      const soz = hazirlanmisBelge(bytes).then(tara);
      harita.set(bytes, soz);
      if (basariliysaSakla) {
        soz.catch(() => {
          if (harita!.get(bytes) === soz) harita!.delete(bytes);
        });
      }
      return soz;
    },
  };
}
