// Drawing the variable-data fields of one printed card into a page of an output PDF: texts in the
// chosen font (with synthetic bold and italic where the font has no such face), images placed by
// their fit mode, and barcodes from the prepared drawings. One field that cannot be drawn is
// reported and skipped; the others and the page go on.

import {
  PDFEmbeddedPage,
  PDFName,
  TextRenderingMode,
  beginText,
  clip,
  closePath,
  concatTransformationMatrix,
  degrees,
  endPath,
  endText,
  fill,
  lineTo,
  moveTo,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  setFillingCmykColor,
  setFontAndSize,
  setLineWidth,
  setStrokingCmykColor,
  setTextMatrix,
  setTextRenderingMode,
  showText,
  type PDFFont,
  type PDFImage,
  type PDFOperator,
  type PDFPage,
} from 'pdf-lib';
import { gorselYerlesimi } from '../sources/varlikKitapligi';
import { barkodYerlesimi } from './barkod';
import { hazirBarkod, type BarkodHaritasi } from './barkodHazirligi';
import { alanRengi, hucredekiAlanKutusu, type CmykRengi, type Olcu, type VeriAlani } from './vdpAlan';
import { alanDegeri } from './vdpKalip';
import type { Kayit } from './veriTablosu';
import {
  PT_MM,
  cokSatirliMi,
  hizaKaymasi,
  satirAraligi,
  satirlaraBol,
  tekSatirKucult,
  tekSatirMetni,
  yaziTasmasi,
} from './yaziSigdirma';

const K = 72 / 25.4;
const ITALIK_EGIMI = Math.tan((12 * Math.PI) / 180);

export interface VdpYaziTipi {
  font: PDFFont;
  sahteKalin: boolean;
  sahteItalik: boolean;
}

export interface VdpGorseli {
  image: PDFImage | PDFEmbeddedPage;
  rotation: number;
}

export type YaziTasmaTuru = null | 'kutu' | 'kesim';

export interface VdpCizimSecenekleri {
  fields: readonly VeriAlani[];
  values: Kayit;
  adlar: readonly string[];
  fonts: { regular: PDFFont; bold: PDFFont };
  cell: { x: number; y: number; w: number; h: number };
  trim: Olcu;
  cellRotation: number;
  faceHeight: number;
  yaziBul?: (alan: VeriAlani) => VdpYaziTipi | null | undefined;
  resolveImage?: (deger: string) => VdpGorseli | null | undefined;
  semboller?: BarkodHaritasi;
  onWarning?: (ileti: string) => void;
  onTextFit?: (alan: VeriAlani, sonuc: { tasma: YaziTasmaTuru; size: number }) => void;
}

interface Kutu {
  x: number;
  y: number;
  w: number;
  h: number;
  rotation: number;
}

const sifirla = (v: number) => (Math.abs(v) < 1e-12 ? 0 : v);

/** Box-local millimetres (a along the run, b across, downwards) onto the face, then into points. */
function kutudanSayfaya(k: Kutu, F: number, a: number, b: number): [number, number] {
  const { x, y, w, h } = k;
  const [fx, fy] =
    k.rotation === 90 ? [x + w - b, y + a]
    : k.rotation === 180 ? [x + w - a, y + h - b]
    : k.rotation === 270 ? [x + b, y + h - a]
    : [x + a, y + b];
  return [fx * K, (F - fy) * K];
}

/** The matrix from box-local millimetres (y downwards) to the face in points. */
function kutuMatrisi(k: Kutu, F: number): [number, number, number, number, number, number] {
  const { x, y, w, h } = k;
  switch (k.rotation) {
    case 90:
      return [0, -K, -K, 0, (x + w) * K, (F - y) * K];
    case 180:
      return [-K, 0, 0, K, (x + w) * K, (F - y - h) * K];
    case 270:
      return [0, K, K, 0, x * K, (F - y - h) * K];
    default:
      return [K, 0, 0, -K, x * K, (F - y) * K];
  }
}

const renk = (r: CmykRengi) => [r.c / 100, r.m / 100, r.y / 100, r.k / 100] as const;

/** One font resource per page and font. */
const sayfaFontlari = new WeakMap<object, Map<PDFFont, PDFName>>();
function fontAdi(sayfa: PDFPage, font: PDFFont): PDFName {
  let m = sayfaFontlari.get(sayfa.node);
  if (!m) sayfaFontlari.set(sayfa.node, (m = new Map()));
  let ad = m.get(font);
  if (!ad) {
    ad = sayfa.node.newFontDictionary(font.name, font.ref);
    m.set(font, ad);
  }
  return ad;
}

interface AltCizgiOlculeri {
  konum?: number;
  kalinlik?: number;
  birim?: number;
}

function altCizgiOlculeri(font: PDFFont): AltCizgiOlculeri {
  const fk = (font as unknown as { embedder?: { font?: { underlinePosition?: number; underlineThickness?: number; unitsPerEm?: number } } }).embedder?.font;
  return { konum: fk?.underlinePosition, kalinlik: fk?.underlineThickness, birim: fk?.unitsPerEm };
}

/** One line of text with its own operators, at box-local (a, b) on the baseline. */
function satirYaz(
  sayfa: PDFPage,
  k: Kutu,
  F: number,
  yazi: VdpYaziTipi,
  size: number,
  r: CmykRengi,
  metin: string,
  a: number,
  b: number,
): void {
  const [X, Y] = kutudanSayfaya(k, F, a, b);
  const t = (-k.rotation * Math.PI) / 180;
  const cos = Math.cos(t);
  const sin = Math.sin(t);
  const s = yazi.sahteItalik ? ITALIK_EGIMI : 0;
  const c = renk(r);
  const op: PDFOperator[] = [pushGraphicsState(), setFillingCmykColor(...c)];
  if (yazi.sahteKalin) op.push(setStrokingCmykColor(...c), setLineWidth(size * 0.03), setTextRenderingMode(TextRenderingMode.FillAndOutline));
  op.push(
    beginText(),
    setFontAndSize(fontAdi(sayfa, yazi.font), size),
    setTextMatrix(sifirla(cos), sifirla(sin), sifirla(s * cos - sin), sifirla(s * sin + cos), sifirla(X), sifirla(Y)),
    showText(yazi.font.encodeText(metin)),
    endText(),
    popGraphicsState(),
  );
  sayfa.pushOperators(...op);
}

/** A filled rectangle in box-local millimetres. */
function kutuDikdortgeni(sayfa: PDFPage, k: Kutu, F: number, r: CmykRengi, a: number, b: number, w: number, h: number): void {
  const koseler = [kutudanSayfaya(k, F, a, b), kutudanSayfaya(k, F, a + w, b), kutudanSayfaya(k, F, a + w, b + h), kutudanSayfaya(k, F, a, b + h)];
  sayfa.pushOperators(
    pushGraphicsState(),
    setFillingCmykColor(...renk(r)),
    moveTo(sifirla(koseler[0][0]), sifirla(koseler[0][1])),
    ...koseler.slice(1).map(([x, y]) => lineTo(sifirla(x), sifirla(y))),
    closePath(),
    fill(),
    popGraphicsState(),
  );
}

function yaziCiz(sayfa: PDFPage, alan: VeriAlani, deger: string, k: Kutu, o: VdpCizimSecenekleri): { size: number; genislik: number; tasiyor: boolean } {
  const bulunan = o.yaziBul?.(alan);
  const yazi: VdpYaziTipi = bulunan?.font ? bulunan : { font: alan.bold ? o.fonts.bold : o.fonts.regular, sahteKalin: false, sahteItalik: false };
  const yan = k.rotation === 90 || k.rotation === 270;
  const yol = yan ? k.h : k.w;
  const capraz = yan ? k.w : k.h;
  const gen = (m: string, p: number) => yazi.font.widthOfTextAtSize(m, p) / K;
  let size: number;
  let satirlar: string[];
  const cok = cokSatirliMi(alan);
  const aralik = satirAraligi(alan);
  if (cok) {
    ({ size, satirlar } = satirlaraBol(deger, alan, gen, yol, capraz, { sar: !!alan.cokSatir, aralik }));
  } else {
    const tek = tekSatirMetni(deger);
    size = tekSatirKucult(tek, alan, (p) => gen(tek, p));
    satirlar = [tek];
  }
  const satirYuksekligi = yazi.font.heightAtSize(size) / K;
  const adim = cok ? size * aralik * PT_MM : satirYuksekligi;
  const toplam = (satirlar.length - 1) * adim + satirYuksekligi;
  const ust = (capraz - toplam) / 2;
  const r = alanRengi(alan);
  const alt = alan.underline ? altCizgiOlculeri(yazi.font) : undefined;
  let enGenis = 0;
  satirlar.forEach((satir, i) => {
    if (satir === '') return;
    const w = gen(satir, size);
    enGenis = Math.max(enGenis, w);
    const a = hizaKaymasi(alan, w);
    const b = ust + i * adim + 0.78 * satirYuksekligi;
    satirYaz(sayfa, k, o.faceHeight, yazi, size, r, satir, a, b);
    if (alt) {
      const S = size * PT_MM;
      const birim = alt.birim && alt.birim > 0 ? alt.birim : 0;
      const konum = birim && typeof alt.konum === 'number' ? (-alt.konum / birim) * S : 0.1 * S;
      const kalinlik = Math.max(0.08, birim && typeof alt.kalinlik === 'number' && alt.kalinlik > 0 ? (alt.kalinlik / birim) * S : 0.05 * S);
      kutuDikdortgeni(sayfa, k, o.faceHeight, r, a, b + konum - kalinlik / 2, w, kalinlik);
    }
  });
  return { size, genislik: enGenis, tasiyor: toplam > capraz + 0.05 };
}

function gorselCiz(sayfa: PDFPage, alan: VeriAlani, deger: string, k: Kutu, o: VdpCizimSecenekleri): void {
  const g = o.resolveImage?.(deger.trim());
  if (!g) return;
  const dogal = { w: g.image.width, h: g.image.height };
  const y = gorselYerlesimi({ ...k, rotation: k.rotation + (g.rotation || 0) }, dogal, alan.fit, o.faceHeight);
  const secenek = { x: y.x, y: y.y, width: y.width, height: y.height, rotate: degrees(y.rotate) };
  if (y.clip) sayfa.pushOperators(pushGraphicsState(), rectangle(y.clip.x, y.clip.y, y.clip.width, y.clip.height), clip(), endPath());
  if (g.image instanceof PDFEmbeddedPage) sayfa.drawPage(g.image, secenek);
  else sayfa.drawImage(g.image, secenek);
  if (y.clip) sayfa.pushOperators(popGraphicsState());
}

/** The caption's font size: 85 % of the band, at least 4 pt, shrunk to the run but never below 3 pt. */
export function barkodYazisiPuntosu(bant: number, yol: number, genislik: (punto: number) => number): number {
  let size = Math.max(4, bant * K * 0.85);
  const w = genislik(size);
  if (w > yol) size = Math.max(3, (size * yol) / w);
  return size;
}

function barkodCiz(sayfa: PDFPage, alan: VeriAlani, deger: string, k: Kutu, o: VdpCizimSecenekleri): void {
  const cizim = hazirBarkod(alan.symbology, deger, o.semboller);
  const yan = k.rotation === 90 || k.rotation === 270;
  const yol = yan ? k.h : k.w;
  const capraz = yan ? k.w : k.h;
  const bant = alan.showValue ? Math.min(3.5, 0.3 * capraz) : 0;
  const kodYuksekligi = Math.max(0.5, capraz - bant);
  const yer = barkodYerlesimi(cizim, yol, kodYuksekligi);
  const Q = Math.max(0, alan.quiet || 0);
  const r = alanRengi(alan);
  const F = o.faceHeight;
  if (alan.background) kutuDikdortgeni(sayfa, k, F, { c: 0, m: 0, y: 0, k: 0 }, -Q, -Q, yol + 2 * Q, Math.max(capraz, kodYuksekligi + bant) + 2 * Q);
  const op: PDFOperator[] = [
    pushGraphicsState(),
    concatTransformationMatrix(...kutuMatrisi(k, F)),
    concatTransformationMatrix(yer.unitX, 0, 0, yer.unitY, yer.offX - yer.originX * yer.unitX, yer.offY - yer.originY * yer.unitY),
    setFillingCmykColor(...renk(r)),
  ];
  for (const d of cizim.rects) op.push(rectangle(d.x, d.y, d.w, d.h));
  op.push(fill(), popGraphicsState());
  sayfa.pushOperators(...op);
  if (bant > 0) {
    const font = o.fonts.regular;
    const size = barkodYazisiPuntosu(bant, yol, (p) => font.widthOfTextAtSize(deger, p) / K);
    const w = font.widthOfTextAtSize(deger, size) / K;
    satirYaz(sayfa, k, F, { font, sahteKalin: false, sahteItalik: false }, size, r, deger, (yol - w) / 2, kodYuksekligi + 0.85 * bant);
  }
}

/** Draws the fields of one cell; a field that fails is reported through `onWarning` and skipped. */
export function vdpAlanlariniCiz(sayfa: PDFPage, o: VdpCizimSecenekleri): void {
  for (const alan of o.fields) {
    try {
      const deger = alanDegeri(alan, o.values, o.adlar);
      if (deger.trim() === '') continue;
      const k = hucredekiAlanKutusu(alan, o.cell, o.trim, o.cellRotation) as Kutu;
      if (alan.kind === 'text') {
        const s = yaziCiz(sayfa, alan, deger, k, o);
        o.onTextFit?.(alan, { tasma: yaziTasmasi(alan, o.trim, s.genislik) ?? (s.tasiyor ? 'kutu' : null), size: s.size });
      } else if (alan.kind === 'image') gorselCiz(sayfa, alan, deger, k, o);
      else barkodCiz(sayfa, alan, deger, k, o);
    } catch (e) {
      o.onWarning?.(`${alan.name}: ${e instanceof Error ? e.message : String(e)}`);
    }
  }
}
