// Images as PDF pages of their physical size: a PNG or JPEG becomes a one-page PDF, a TIFF one page
// per full-resolution image, each drawn upright by its orientation. JPEGs go in unchanged; PNGs and
// TIFFs are decoded. Every image's pixel size is checked against the 40-megapixel bound from its
// header first (a JPEG's too: what shows the page later decodes it whole), and a PNG's structure
// before it is decoded, in a worker of its own.

import {
  concatTransformationMatrix,
  drawObject,
  PDFDocument,
  PDFName,
  PDFRawStream,
  popGraphicsState,
  pushGraphicsState,
  type PDFImage,
  type PDFPage,
  type PDFRef,
} from 'pdf-lib';
import pako from 'pako';
import { kullaniciPngsiniGom } from './pngCozucu';
import { flateSikistir } from './sikistirma';
import {
  EN_BUYUK_RESIM_KENARI_MM,
  EN_COK_PIKSEL,
  jpegBoyutunuDenetle,
  pngBoyutunuDenetle,
  RESIM_BOZUK,
  RESIM_OLCUSU_GECERSIZ,
  resimBilgisiOku,
  tiffMi,
  VARSAYILAN_DPI,
  yonMatrisi,
} from './resimBilgisi';
import { TIFF_OKUNAMADI, tiffYapisiniDenetle } from './tiffYapisi';

export const URETICI = 'VelmarQuin';
export const TIFF_GORUNTU_YOK = 'TIFF içinde görüntü bulunamadı.';
export const TIFF_OLCUSU_GECERSIZ = 'TIFF ölçüsü geçersiz.';
export const TIFF_COZULEMEDI = 'TIFF görüntüsü çözülemedi (sıkıştırma türü desteklenmiyor olabilir).';

export function tiffCokBuyukMetni(w: number, h: number): string {
  return `TIFF çok büyük (${w} × ${h} piksel); en çok 40 megapiksel.`;
}

const MM_NOKTA = 72 / 25.4;

/** One page made from a TIFF. */
export interface TiffSayfaBilgisi {
  genislik: number;
  yukseklik: number;
  genislikMm: number;
  yukseklikMm: number;
  dpiTahmini: boolean;
  /** The note of a colour conversion, when there was one. */
  donusum?: string;
}

export type ResimPdfSonucu =
  | { tur: 'tiff' }
  | { tur: 'pdf'; pdf: Uint8Array; genislik: number; yukseklik: number; dpiTahmini: boolean };

/** What a job keeps of a page made from an image, under the page number as text. */
export interface ResimSayfasiBilgisi {
  ad: string;
  px: [number, number];
  dpiTahmini?: true;
}

function uretici(belge: PDFDocument, ad?: string): void {
  if (ad) belge.setTitle(ad);
  belge.setProducer(URETICI);
  belge.setCreator(URETICI);
}

function olcuGecerliMi(mm: number): boolean {
  return Number.isFinite(mm) && mm > 0 && mm <= EN_BUYUK_RESIM_KENARI_MM;
}

/** Draws the registered image over the whole page, upright by its orientation. */
function resmiCiz(page: PDFPage, ref: PDFRef, yon: number): void {
  const ad = page.node.newXObject('Resim', ref);
  const [a, b, c, d, e, f] = yonMatrisi(yon, page.getWidth(), page.getHeight());
  page.pushOperators(pushGraphicsState(), concatTransformationMatrix(a, b, c, d, e, f), drawObject(ad), popGraphicsState());
}

/** A PNG or JPEG as a one-page PDF of its physical size (or of the size given, in millimetres). */
export async function resmiPdfeCevir(
  bytes: Uint8Array,
  secenek: { ad?: string; genislikMm?: number; yukseklikMm?: number } = {},
): Promise<Uint8Array> {
  const bilgi = resimBilgisiOku(bytes);
  // The pixels first: a size that no page can take is not what is wrong with such a file.
  if (bilgi.tur === 'jpeg') jpegBoyutunuDenetle(bytes);
  else pngBoyutunuDenetle(bytes);
  const wMm = secenek.genislikMm ?? bilgi.genislikMm;
  const hMm = secenek.yukseklikMm ?? bilgi.yukseklikMm;
  if (!olcuGecerliMi(wMm) || !olcuGecerliMi(hMm)) throw new Error(RESIM_OLCUSU_GECERSIZ);
  const belge = await PDFDocument.create();
  uretici(belge, secenek.ad);
  let ref: PDFRef;
  if (bilgi.tur === 'png') {
    ref = (await kullaniciPngsiniGom(belge, bytes)).ref;
  } else {
    let resim: PDFImage;
    try {
      resim = await belge.embedJpg(bytes);
      await resim.embed();
    } catch {
      throw new Error(RESIM_BOZUK);
    }
    ref = resim.ref;
    // The library writes Adobe's inverted CMYK /Decode for every CMYK JPEG.
    if (bilgi.renk === 'cmyk' && !bilgi.adobe) {
      const akis = belge.context.lookup(ref);
      if (akis instanceof PDFRawStream) akis.dict.delete(PDFName.of('Decode'));
    }
  }
  // The image's own size in points straight from pixels and dpi, free of a millimetre round trip.
  const wPt = secenek.genislikMm === undefined ? (bilgi.genislik / bilgi.dpiX) * 72 : wMm * MM_NOKTA;
  const hPt = secenek.yukseklikMm === undefined ? (bilgi.yukseklik / bilgi.dpiY) * 72 : hMm * MM_NOKTA;
  const page = belge.addPage([wPt, hPt]);
  resmiCiz(page, ref, bilgi.yon);
  return belge.save();
}

// ---------------------------------------------------------------------------------------------
// TIFF

/** One decoded directory of the TIFF decoder: tags as "t" + number → values. */
export interface TiffDizini {
  [etiket: string]: unknown;
  data?: Uint8Array;
  width?: number;
  height?: number;
}

export interface Utif {
  decodeImage(buffer: ArrayBuffer, ifd: TiffDizini, ifds: TiffDizini[]): void;
  toRGBA8(ifd: TiffDizini): Uint8Array;
  decode: ((buffer: ArrayBuffer) => TiffDizini[]) & {
    _decompress: (img: TiffDizini, ifds: TiffDizini[], data: Uint8Array, off: number, len: number, cmpr: number, tgt: Uint8Array, toff: number, fo: number) => void;
  };
}

/** Inflates at most `sinir` bytes; a stream that would give more is cut there. */
function sinirliInflate(girdi: Uint8Array, sinir: number): Uint8Array {
  const parcalar: Uint8Array[] = [];
  let toplam = 0;
  const ac = new pako.Inflate({ chunkSize: 65536 });
  ac.onData = (parca: Uint8Array) => {
    if (toplam >= sinir) return;
    const al = parca.subarray(0, Math.min(parca.length, sinir - toplam));
    parcalar.push(al.slice());
    toplam += al.length;
    if (toplam >= sinir) throw new Error('sınır');
  };
  try {
    ac.push(girdi, true);
  } catch {
    // enough was inflated
  }
  const sonuc = new Uint8Array(toplam);
  let o = 0;
  for (const p of parcalar) {
    sonuc.set(p, o);
    o += p.length;
  }
  return sonuc;
}

let utifSozu: Promise<Utif> | null = null;

/**
 * The TIFF decoder, loaded on first use. Its deflate strips are inflated here, bounded by the room
 * left in the strip's target, so that a small strip cannot inflate to gigabytes.
 */
export function utifYukle(): Promise<Utif> {
  // The decoder looks for the zlib codec on the page's global object when it is not bundled with it.
  const kuresel = globalThis as { pako?: unknown };
  kuresel.pako ??= pako;
  utifSozu ??= import('utif').then((m) => {
    const utif = ((m as { default?: unknown }).default ?? m) as Utif;
    const ozgun = utif.decode._decompress;
    utif.decode._decompress = (img, ifds, data, off, len, cmpr, tgt, toff, fo) => {
      if (cmpr === 8 && len !== tgt.length) {
        const acik = sinirliInflate(new Uint8Array(data.buffer, data.byteOffset + off, Math.max(0, Math.min(len, data.length - off))), Math.max(0, tgt.length - toff));
        tgt.set(acik, toff);
        // the decoder's own byte-order and predictor steps still run on the inflated rows
        ozgun(img, ifds, data, off, 0, 1, tgt, toff, fo);
        return;
      }
      return ozgun(img, ifds, data, off, len, cmpr, tgt, toff, fo);
    };
    return utif;
  });
  return utifSozu;
}

function ilk(ifd: TiffDizini, etiket: number): number | undefined {
  const v = ifd[`t${etiket}`] as ArrayLike<unknown> | undefined;
  const x = v && v.length > 0 ? v[0] : undefined;
  return typeof x === 'number' ? x : undefined;
}

function resimAkisi(belge: PDFDocument, veri: Uint8Array, sozluk: Record<string, unknown>): PDFRef {
  const ctx = belge.context;
  const akis = ctx.stream(flateSikistir(veri), { Type: 'XObject', Subtype: 'Image', Filter: 'FlateDecode', ...sozluk });
  return ctx.register(akis);
}

/** Colour and alpha apart: the alpha is the sample after the colour samples; premultiplied colours are undone. */
function renkVeAlfa(veri: Uint8Array, piksel: number, ornek: number, renk: number, carpik: boolean): { renkler: Uint8Array; alfa: Uint8Array } {
  const renkler = new Uint8Array(piksel * renk);
  const alfa = new Uint8Array(piksel);
  for (let p = 0; p < piksel; p++) {
    const a = veri[p * ornek + renk];
    alfa[p] = a;
    for (let k = 0; k < renk; k++) {
      const v = veri[p * ornek + k];
      renkler[p * renk + k] = carpik && a > 0 && a < 255 ? Math.min(255, Math.round((v * 255) / a)) : v;
    }
  }
  return { renkler, alfa };
}

/** One decoded TIFF image as a PDF image: kept as CMYK, RGB or grey where it can be, else RGB. */
export function tiffGoruntusunuGom(belge: PDFDocument, ifd: TiffDizini, utif: Utif, w: number, h: number): { ref: PDFRef; donusum?: string } {
  const veri = ifd.data!;
  const fotometrik = ilk(ifd, 262) ?? 2;
  const bit = ilk(ifd, 258) ?? 1;
  const bitler = ifd.t258 as ArrayLike<number> | undefined;
  const ornek = ilk(ifd, 277) ?? (bitler && bitler.length > 0 ? bitler.length : 1);
  const duzlem = ilk(ifd, 284) ?? 1;
  const ek = ilk(ifd, 338) ?? 0;
  const piksel = w * h;
  const yeter = (n: number) => veri.length >= n;

  if (duzlem === 1 && bit === 8 && fotometrik === 5 && ornek >= 4 && yeter(piksel * ornek)) {
    if (ornek === 4) return { ref: resimAkisi(belge, veri.subarray(0, piksel * 4), { Width: w, Height: h, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8 }) };
    const { renkler, alfa } = renkVeAlfa(veri, piksel, ornek, 4, ek === 1);
    const maske = resimAkisi(belge, alfa, { Width: w, Height: h, ColorSpace: 'DeviceGray', BitsPerComponent: 8 });
    return { ref: resimAkisi(belge, renkler, { Width: w, Height: h, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8, SMask: maske }) };
  }
  if (duzlem === 1 && bit === 8 && fotometrik === 2 && (ornek === 3 || ornek === 4) && yeter(piksel * ornek)) {
    if (ornek === 3) return { ref: resimAkisi(belge, veri.subarray(0, piksel * 3), { Width: w, Height: h, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }) };
    const { renkler, alfa } = renkVeAlfa(veri, piksel, ornek, 3, ek === 1);
    const maske = resimAkisi(belge, alfa, { Width: w, Height: h, ColorSpace: 'DeviceGray', BitsPerComponent: 8 });
    return { ref: resimAkisi(belge, renkler, { Width: w, Height: h, ColorSpace: 'DeviceRGB', BitsPerComponent: 8, SMask: maske }) };
  }
  const satir = Math.ceil((w * bit) / 8);
  if (duzlem === 1 && (bit === 8 || bit === 1) && (fotometrik === 0 || fotometrik === 1) && ornek === 1 && yeter(satir * h)) {
    const sozluk: Record<string, unknown> = { Width: w, Height: h, ColorSpace: 'DeviceGray', BitsPerComponent: bit };
    if (fotometrik === 0) sozluk.Decode = [1, 0];
    return { ref: resimAkisi(belge, veri.subarray(0, satir * h), sozluk) };
  }
  const rgba = utif.toRGBA8(ifd);
  if (rgba.length < piksel * 4) throw new Error(TIFF_COZULEMEDI);
  const rgb = new Uint8Array(piksel * 3);
  const alfa = new Uint8Array(piksel);
  let saydam = false;
  for (let p = 0; p < piksel; p++) {
    rgb[p * 3] = rgba[p * 4];
    rgb[p * 3 + 1] = rgba[p * 4 + 1];
    rgb[p * 3 + 2] = rgba[p * 4 + 2];
    alfa[p] = rgba[p * 4 + 3];
    if (alfa[p] < 255) saydam = true;
  }
  const sozluk: Record<string, unknown> = { Width: w, Height: h, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 };
  if (saydam) sozluk.SMask = resimAkisi(belge, alfa, { Width: w, Height: h, ColorSpace: 'DeviceGray', BitsPerComponent: 8 });
  const ref = resimAkisi(belge, rgb, sozluk);
  return fotometrik === 5 ? { ref, donusum: `${bit} bit CMYK TIFF RGB'ye çevrildi; renkler değişebilir (8 bit CMYK kaydet)` } : { ref };
}

/**
 * Pixels per sample the decoder would hold for one image, and tile sizes against the image: a
 * directory that asks for more than 128 bits per pixel or tiles far larger than the image is not
 * decoded (the decoder would allocate by them).
 */
function cozulebilirMi(ifd: TiffDizini, w: number, h: number): boolean {
  const bitler = ifd.t258 as ArrayLike<number> | undefined;
  const pikselBiti = bitler && bitler.length > 0 ? Math.min(32, Number(bitler[0])) * bitler.length : (ilk(ifd, 277) ?? 1);
  if (!(pikselBiti >= 1 && pikselBiti <= 128)) return false;
  const tw = ilk(ifd, 322);
  const th = ilk(ifd, 323);
  if (tw !== undefined || th !== undefined) {
    if (!(tw && th && tw > 0 && th > 0 && tw <= w + 256 && th <= h + 256)) return false;
  }
  return true;
}

/** A TIFF as a PDF: one page per full-resolution image, each of its physical size. */
export async function tiffiPdfeCevir(bytes: Uint8Array, baslik?: string): Promise<{ pdf: Uint8Array; sayfalar: TiffSayfaBilgisi[] }> {
  tiffYapisiniDenetle(bytes);
  const utif = await utifYukle();
  const tampon = bytes.slice().buffer as ArrayBuffer;
  let dizinler: TiffDizini[];
  try {
    dizinler = utif.decode(tampon);
  } catch {
    throw new Error(TIFF_OKUNAMADI);
  }
  const goruntuler = dizinler.filter((d) => d.t256 !== undefined && d.t257 !== undefined && ((ilk(d, 254) ?? 0) & 5) === 0);
  if (goruntuler.length === 0) throw new Error(TIFF_GORUNTU_YOK);

  const belge = await PDFDocument.create();
  uretici(belge, baslik);
  const sayfalar: TiffSayfaBilgisi[] = [];
  for (const ifd of goruntuler) {
    const w = ilk(ifd, 256) ?? 0;
    const h = ilk(ifd, 257) ?? 0;
    if (!(Number.isInteger(w) && Number.isInteger(h) && w > 0 && h > 0)) throw new Error(TIFF_OLCUSU_GECERSIZ);
    if (w * h > EN_COK_PIKSEL) throw new Error(tiffCokBuyukMetni(w, h));
    if (!cozulebilirMi(ifd, w, h)) throw new Error(TIFF_COZULEMEDI);
    try {
      utif.decodeImage(tampon, ifd, dizinler);
    } catch {
      throw new Error(TIFF_COZULEMEDI);
    }
    if (!ifd.data || ifd.data.length === 0) throw new Error(TIFF_COZULEMEDI);
    let gomulu: { ref: PDFRef; donusum?: string };
    try {
      gomulu = tiffGoruntusunuGom(belge, ifd, utif, w, h);
    } catch {
      throw new Error(TIFF_COZULEMEDI);
    }
    ifd.data = undefined;

    const birim = ilk(ifd, 296) ?? 2;
    const carpan = birim === 3 ? 2.54 : 1;
    let x = (ilk(ifd, 282) ?? 0) * carpan;
    let y = (ilk(ifd, 283) ?? 0) * carpan;
    const yon = ilk(ifd, 274) ?? 1;
    const cevrik = yon >= 5 && yon <= 8;
    const genislik = cevrik ? h : w;
    const yukseklik = cevrik ? w : h;
    if (cevrik) [x, y] = [y, x];
    let dpiTahmini = !(birim !== 1 && Number.isFinite(x) && Number.isFinite(y) && x >= 10 && y >= 10);
    if (!dpiTahmini && ((genislik / x) * 25.4 > EN_BUYUK_RESIM_KENARI_MM || (yukseklik / y) * 25.4 > EN_BUYUK_RESIM_KENARI_MM)) dpiTahmini = true;
    if (dpiTahmini) x = y = VARSAYILAN_DPI;
    const genislikMm = (genislik / x) * 25.4;
    const yukseklikMm = (yukseklik / y) * 25.4;
    if (!olcuGecerliMi(genislikMm) || !olcuGecerliMi(yukseklikMm)) throw new Error(RESIM_OLCUSU_GECERSIZ);
    const page = belge.addPage([(genislik / x) * 72, (yukseklik / y) * 72]);
    resmiCiz(page, gomulu.ref, yon);
    const sayfa: TiffSayfaBilgisi = { genislik, yukseklik, genislikMm, yukseklikMm, dpiTahmini };
    if (gomulu.donusum) sayfa.donusum = gomulu.donusum;
    sayfalar.push(sayfa);
  }
  return { pdf: await belge.save(), sayfalar };
}

// ---------------------------------------------------------------------------------------------
// One image file, and its page appended to a document

/** A TIFF answers {tur: "tiff"} (converted apart); a PNG or JPEG its one-page PDF. */
export async function resimPdfiHazirla(ad: string, bytes: Uint8Array): Promise<ResimPdfSonucu> {
  if (tiffMi(bytes)) return { tur: 'tiff' };
  const bilgi = resimBilgisiOku(bytes);
  const pdf = await resmiPdfeCevir(bytes, { ad });
  return { tur: 'pdf', pdf, genislik: bilgi.genislik, yukseklik: bilgi.yukseklik, dpiTahmini: bilgi.dpiTahmini };
}

/** Appends the prepared page to the document and records it under its new page number. */
export async function resimSayfasiniEkle(
  belge: PDFDocument,
  ad: string,
  sonuc: Extract<ResimPdfSonucu, { tur: 'pdf' }>,
  kaynaklar: Record<string, ResimSayfasiBilgisi>,
): Promise<void> {
  const kaynak = await PDFDocument.load(sonuc.pdf);
  const [sayfa] = await belge.copyPages(kaynak, [0]);
  belge.addPage(sayfa);
  const kayit: ResimSayfasiBilgisi = { ad, px: [sonuc.genislik, sonuc.yukseklik] };
  if (sonuc.dpiTahmini) kayit.dpiTahmini = true;
  kaynaklar[String(belge.getPageCount())] = kayit;
}
