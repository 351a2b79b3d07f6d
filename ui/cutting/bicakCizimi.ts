// Die lines written into a PDF page: stroked in a spot colour that overprints, on an
// optional-content layer named after the spot, as one more content stream of the page. The colour
// space, graphics state and layer are made once per document and pair of spot and layer.

import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFRawStream,
  PDFRef,
  type PDFContext,
  type PDFObject,
  type PDFPage,
} from 'pdf-lib';

import { flateSikistir } from '../sources/sikistirma';
import { BICAK_CIZGI_KALINLIGI, KONTUR_SPOTU, TAM_KESIM_SPOTU, type BicakNoktasi } from './bicakIzi';

const MM = 72 / 25.4;

export interface KesimYoluSecenekleri {
  spot?: string;
  /** The layer's name; null or empty: no layer. The spot's name when absent. */
  katman?: string | null;
  /** Line width, points. */
  kalinlik?: number;
  /** Open segments: no "h" after each path. */
  acik?: boolean;
}

interface BicakNesneleri {
  renkUzayi: PDFRef;
  grafikDurumu: PDFRef;
  katman?: PDFRef;
}

const belgeNesneleri = new WeakMap<PDFContext, Map<string, BicakNesneleri>>();

const OC_PROPERTIES = PDFName.of('OCProperties');
const RESOURCES = PDFName.of('Resources');
const CONTENTS = PDFName.of('Contents');

/** A number of a content stream: at most 4 decimals, no trailing zeros, never "-0" or an exponent. */
export function icerikSayisi(v: number): string {
  const r = Math.round(v * 10000) / 10000;
  if (r === 0 || !Number.isFinite(r)) return '0';
  if (Math.abs(r) >= 1e21) return r < 0 ? '-' + BigInt(Math.round(-r)).toString() : BigInt(Math.round(r)).toString();
  return String(r);
}

/** The layer's group joins the default configuration's ON list (a new configuration when none). */
function katmaniEkle(belge: PDFDocument, grup: PDFRef): void {
  const ctx = belge.context;
  const ozellikler = belge.catalog.lookup(OC_PROPERTIES);
  if (!(ozellikler instanceof PDFDict)) {
    belge.catalog.set(OC_PROPERTIES, ctx.obj({ OCGs: [grup], D: { ON: [grup], OFF: [] } }));
    return;
  }
  let gruplar = ozellikler.lookup(PDFName.of('OCGs'));
  if (!(gruplar instanceof PDFArray)) {
    gruplar = ctx.obj([]);
    ozellikler.set(PDFName.of('OCGs'), gruplar as PDFArray);
  }
  (gruplar as PDFArray).push(grup);
  let d = ozellikler.lookup(PDFName.of('D'));
  if (!(d instanceof PDFDict)) {
    d = ctx.obj({ ON: [], OFF: [] });
    ozellikler.set(PDFName.of('D'), d as PDFDict);
  }
  let acik = (d as PDFDict).lookup(PDFName.of('ON'));
  if (!(acik instanceof PDFArray)) {
    acik = ctx.obj([]);
    (d as PDFDict).set(PDFName.of('ON'), acik as PDFArray);
  }
  (acik as PDFArray).push(grup);
}

function nesneler(belge: PDFDocument, spot: string, katman: string | null): BicakNesneleri {
  const ctx = belge.context;
  let harita = belgeNesneleri.get(ctx);
  if (!harita) {
    harita = new Map();
    belgeNesneleri.set(ctx, harita);
  }
  const anahtar = `${spot}\u0000${katman ?? ''}`;
  const var_ = harita.get(anahtar);
  if (var_) return var_;
  const islev = ctx.register(
    ctx.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: spot === TAM_KESIM_SPOTU ? [1, 0, 0, 0] : [0, 1, 0, 0], N: 1 }),
  );
  const renkUzayi = ctx.register(ctx.obj([PDFName.of('Separation'), PDFName.of(spot), PDFName.of('DeviceCMYK'), islev]));
  const grafikDurumu = ctx.register(ctx.obj({ Type: 'ExtGState', OP: true, op: true, OPM: 1 }));
  const yeni: BicakNesneleri = { renkUzayi, grafikDurumu };
  if (katman) {
    yeni.katman = ctx.register(ctx.obj({ Type: 'OCG', Name: PDFHexString.fromText(katman) }));
    katmaniEkle(belge, yeni.katman);
  }
  harita.set(anahtar, yeni);
  return yeni;
}

/** The page's own resources (inherited ones copied onto the page first). */
function kendiKaynaklari(sayfa: PDFPage): PDFDict {
  const ctx = sayfa.doc.context;
  const kendi = sayfa.node.get(RESOURCES);
  if (kendi instanceof PDFDict) return kendi;
  const miras = sayfa.node.Resources();
  const kopya = miras ? miras.clone(ctx) : ctx.obj({});
  sayfa.node.set(RESOURCES, kopya);
  return kopya;
}

/**
 * The page's name for the object in the category: the name of an entry that already holds it,
 * else the prefix with the smallest free number. The category dictionary is the page's own copy.
 */
function kaynakAdi(kaynaklar: PDFDict, kategori: string, onek: string, nesne: PDFRef): string {
  const ctx = kaynaklar.context;
  const anahtar = PDFName.of(kategori);
  const eski = kaynaklar.lookup(anahtar);
  const sozluk = eski instanceof PDFDict ? eski.clone(ctx) : ctx.obj({});
  kaynaklar.set(anahtar, sozluk);
  for (const [ad, deger] of sozluk.entries()) if (deger === nesne) return ad.decodeText();
  for (let n = 0; ; n++) {
    const ad = PDFName.of(onek + n);
    if (!sozluk.has(ad)) {
      sozluk.set(ad, nesne);
      return onek + n;
    }
  }
}

/** A stream of the data deflated at the program's one zlib setting. */
export function sikistirilmisAkis(ctx: PDFContext, veri: Uint8Array, sozluk: Record<string, unknown> = {}): PDFRawStream {
  return PDFRawStream.of(ctx.obj({ ...sozluk, Filter: 'FlateDecode' } as never) as unknown as PDFDict, flateSikistir(veri));
}

/** Appends a stream to the page's content, after what is there. */
function icerikEkle(sayfa: PDFPage, akis: PDFRef): void {
  const ctx = sayfa.doc.context;
  const eski = sayfa.node.get(CONTENTS);
  const cozulen = eski === undefined ? undefined : ctx.lookup(eski);
  if (cozulen instanceof PDFArray) {
    // An array shared by several pages must not grow on all of them.
    const kopya = cozulen.clone(ctx);
    kopya.push(akis);
    sayfa.node.set(CONTENTS, kopya);
  } else if (eski !== undefined && cozulen !== undefined) sayfa.node.set(CONTENTS, ctx.obj([eski as PDFObject, akis]));
  else sayfa.node.set(CONTENTS, akis);
}

/**
 * Strokes the paths (mm from the sheet's top-left corner; `yukseklik` the sheet height in mm) on
 * the page in the spot colour with overprint, inside the layer when one is named. Paths of fewer
 * than two points and points that are not finite are left out.
 */
export function kesimYollariniCiz(
  sayfa: PDFPage,
  yollar: readonly (readonly BicakNoktasi[])[],
  yukseklik: number,
  secenek: KesimYoluSecenekleri = {},
): void {
  const gecerli = yollar
    .map((y) => y.filter((n) => Number.isFinite(n.x) && Number.isFinite(n.y)))
    .filter((y) => y.length >= 2);
  if (gecerli.length === 0 || !Number.isFinite(yukseklik)) return;
  const spot = secenek.spot ?? KONTUR_SPOTU;
  const katman = secenek.katman === undefined ? spot : secenek.katman || null;
  const kalinlik = secenek.kalinlik ?? BICAK_CIZGI_KALINLIGI;
  const n = nesneler(sayfa.doc, spot, katman);
  const kaynaklar = kendiKaynaklari(sayfa);
  const csAdi = kaynakAdi(kaynaklar, 'ColorSpace', 'VQKesimCS', n.renkUzayi);
  const gsAdi = kaynakAdi(kaynaklar, 'ExtGState', 'VQKesimGS', n.grafikDurumu);
  const ocAdi = n.katman ? kaynakAdi(kaynaklar, 'Properties', 'VQKesimOC', n.katman) : undefined;
  const satirlar: string[] = [];
  if (ocAdi) satirlar.push(`/OC /${ocAdi} BDC`);
  satirlar.push('q', `/${gsAdi} gs`, `/${csAdi} CS 1 SCN`, `${icerikSayisi(kalinlik)} w 0 J 0 j`);
  for (const yol of gecerli) {
    yol.forEach((p, i) => satirlar.push(`${icerikSayisi(p.x * MM)} ${icerikSayisi((yukseklik - p.y) * MM)} ${i === 0 ? 'm' : 'l'}`));
    if (!secenek.acik) satirlar.push('h');
  }
  satirlar.push('S', 'Q');
  if (ocAdi) satirlar.push('EMC');
  const metin = satirlar.join('\n') + '\n';
  const ctx = sayfa.doc.context;
  const veri = Uint8Array.from(metin, (c) => c.charCodeAt(0));
  icerikEkle(sayfa, ctx.register(sikistirilmisAkis(ctx, veri)));
}

/**
 * A copy of the PDF whose every page draws nothing (one shared empty stream) and carries no
 * annotations; boxes and resources stay. The cut PDF of an automatic die line is built on it.
 */
export async function kesimIcinBosKopya(pdf: Uint8Array): Promise<Uint8Array> {
  const belge = await PDFDocument.load(pdf, { updateMetadata: false });
  const bos = belge.context.register(sikistirilmisAkis(belge.context, new Uint8Array(0)));
  for (const sayfa of belge.getPages()) {
    sayfa.node.set(CONTENTS, bos);
    sayfa.node.delete(PDFName.of('Annots'));
  }
  return belge.save();
}
