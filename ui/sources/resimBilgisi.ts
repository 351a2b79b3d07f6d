// The facts of a customer's PNG or JPEG read from its headers alone: kind, colour, orientation, pixel
// size and the resolution that gives its physical size, taken from where image software writes it
// (Photoshop resources, EXIF, JFIF, pHYs). Every offset and length read from the file is checked
// against its block: a value that lies outside is absent, never a failure of the whole image.

export type ResimTuru = 'png' | 'jpeg';
export type ResimRengi = 'palet' | 'gri' | 'rgb' | 'cmyk';

export interface ResimBilgisi {
  tur: ResimTuru;
  /** EXIF orientation 1..8. */
  yon: number;
  renk: ResimRengi;
  /** A JPEG with an Adobe APP14 segment. */
  adobe: boolean;
  /** Pixels as shown upright. */
  genislik: number;
  yukseklik: number;
  dpiX: number;
  dpiY: number;
  /** No usable resolution was found and 300 dpi was assumed. */
  dpiTahmini: boolean;
  genislikMm: number;
  yukseklikMm: number;
}

export const VARSAYILAN_DPI = 300;
/** The longest side a page made from an image may have. */
export const EN_BUYUK_RESIM_KENARI_MM = 5000;
/** Pixels of one image that are ever decoded. */
export const EN_COK_PIKSEL = 40_000_000;

export const PNG_JPEG_DEGIL = 'Bu dosya PNG ya da JPEG değil.';
export const RESIM_BOZUK = 'Resim dosyası bozuk ya da eksik.';
export const RESIM_OLCUSU_GECERSIZ = 'Resim ölçüsü geçersiz.';

export function pngCokBuyukMetni(w: number, h: number): string {
  return `PNG çok büyük (${w} × ${h} piksel); en çok 40 megapiksel.`;
}

export function jpegCokBuyukMetni(w: number, h: number): string {
  return `JPEG çok büyük (${w} × ${h} piksel); en çok 40 megapiksel.`;
}

// ---------------------------------------------------------------------------------------------
// Byte readers that answer nothing outside [0, son)

function u16(b: Uint8Array, o: number, le: boolean, son = b.length): number | undefined {
  if (o < 0 || o + 2 > son) return undefined;
  return le ? b[o] | (b[o + 1] << 8) : (b[o] << 8) | b[o + 1];
}

function u32(b: Uint8Array, o: number, le: boolean, son = b.length): number | undefined {
  if (o < 0 || o + 4 > son) return undefined;
  const v = le ? b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24) : (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3];
  return v >>> 0;
}

function metinVar(b: Uint8Array, o: number, metin: string, son = b.length): boolean {
  if (o + metin.length > son) return false;
  for (let i = 0; i < metin.length; i++) if (b[o + i] !== metin.charCodeAt(i)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sniffing

/** "png", "jpeg" or "pdf" by the file's first bytes; nothing otherwise. */
export function dosyaImzasiTuru(b: Uint8Array): 'png' | 'jpeg' | 'pdf' | undefined {
  if (b.length >= 8 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) return 'png';
  if (b.length >= 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff) return 'jpeg';
  const son = Math.min(b.length, 1024);
  for (let i = 0; i + 5 <= son; i++) if (b[i] === 0x25 && metinVar(b, i, '%PDF-', son)) return 'pdf';
  return undefined;
}

/** A TIFF signature ("II" 2A 00 or "MM" 00 2A). */
export function tiffMi(b: Uint8Array): boolean {
  if (b.length <= 8) return false;
  return (b[0] === 0x49 && b[1] === 0x49 && b[2] === 0x2a && b[3] === 0) || (b[0] === 0x4d && b[1] === 0x4d && b[2] === 0 && b[3] === 0x2a);
}

// ---------------------------------------------------------------------------------------------
// EXIF and Photoshop resources

export interface ExifDegerleri {
  yon?: number;
  xRes?: number;
  yRes?: number;
  birim?: number;
}

/** The first image directory of an EXIF block [bas, son): orientation, resolutions and their unit. */
export function exifOku(b: Uint8Array, bas: number, son: number): ExifDegerleri {
  const sonuc: ExifDegerleri = {};
  son = Math.min(son, b.length);
  if (son - bas < 8) return sonuc;
  let le: boolean;
  if (b[bas] === 0x49 && b[bas + 1] === 0x49) le = true;
  else if (b[bas] === 0x4d && b[bas + 1] === 0x4d) le = false;
  else return sonuc;
  const ifd = u32(b, bas + 4, le, son);
  if (ifd === undefined) return sonuc;
  const dizin = bas + ifd;
  const adet = u16(b, dizin, le, son);
  if (adet === undefined) return sonuc;
  for (let i = 0; i < adet; i++) {
    const g = dizin + 2 + i * 12;
    if (g + 12 > son) break;
    const etiket = u16(b, g, le, son)!;
    const tur = u16(b, g + 2, le, son)!;
    let deger: number | undefined;
    if (tur === 3) deger = u16(b, g + 8, le, son);
    else if (tur === 4) deger = u32(b, g + 8, le, son);
    else if (tur === 5) {
      const yer = u32(b, g + 8, le, son)!;
      const pay = u32(b, bas + yer, le, son);
      const payda = u32(b, bas + yer + 4, le, son);
      deger = pay !== undefined && payda ? pay / payda : undefined;
    }
    if (deger === undefined) continue;
    if (etiket === 274) sonuc.yon = deger;
    else if (etiket === 282) sonuc.xRes = deger;
    else if (etiket === 283) sonuc.yRes = deger;
    else if (etiket === 296) sonuc.birim = deger;
  }
  return sonuc;
}

/** The EXIF resolution in dpi: unit 2 (or none) inch, 3 centimetre; any other unit gives none. */
export function exifDpi(e: ExifDegerleri): [number, number] | undefined {
  if (e.xRes === undefined || e.yRes === undefined) return undefined;
  const birim = e.birim ?? 2;
  if (birim === 2) return [e.xRes, e.yRes];
  if (birim === 3) return [e.xRes * 2.54, e.yRes * 2.54];
  return undefined;
}

/** Resolution block 1005 of Photoshop image resources [bas, son), taken as dpi. */
export function photoshopCozunurlugu(b: Uint8Array, bas: number, son: number): [number, number] | undefined {
  son = Math.min(son, b.length);
  let o = bas;
  while (o + 4 <= son) {
    if (!metinVar(b, o, '8BIM', son)) return undefined;
    const id = u16(b, o + 4, false, son);
    if (id === undefined || o + 6 >= son) return undefined;
    const adUzunlugu = b[o + 6];
    const ad = (adUzunlugu + 1) % 2 === 0 ? adUzunlugu + 1 : adUzunlugu + 2;
    const boy = u32(b, o + 6 + ad, false, son);
    if (boy === undefined) return undefined;
    const veri = o + 6 + ad + 4;
    if (veri + boy > son) return undefined;
    if (id === 1005 && boy >= 16) return [u32(b, veri, false)! / 65536, u32(b, veri + 8, false)! / 65536];
    o = veri + boy + (boy % 2);
  }
  return undefined;
}

// ---------------------------------------------------------------------------------------------
// Completing the facts

export function gecerliDpiMi(dpi: number | undefined): dpi is number {
  return typeof dpi === 'number' && Number.isFinite(dpi) && dpi >= 1 && dpi <= 100_000;
}

interface HamBilgi {
  tur: ResimTuru;
  yon: number;
  renk: ResimRengi;
  adobe: boolean;
  w: number;
  h: number;
  dpi?: [number, number];
}

/**
 * Orientations 5-8 swap the axes. A resolution is used when both values are usable and the page it
 * gives is no longer than 5,000 mm on either side; otherwise 300 dpi is assumed.
 */
export function resimBilgisiniTamamla(ham: HamBilgi): ResimBilgisi {
  const yon = Number.isInteger(ham.yon) && ham.yon >= 1 && ham.yon <= 8 ? ham.yon : 1;
  const cevrik = yon >= 5;
  const genislik = cevrik ? ham.h : ham.w;
  const yukseklik = cevrik ? ham.w : ham.h;
  let dpiX = VARSAYILAN_DPI;
  let dpiY = VARSAYILAN_DPI;
  let dpiTahmini = true;
  if (ham.dpi && gecerliDpiMi(ham.dpi[0]) && gecerliDpiMi(ham.dpi[1])) {
    const [x, y] = cevrik ? [ham.dpi[1], ham.dpi[0]] : ham.dpi;
    if ((genislik / x) * 25.4 <= EN_BUYUK_RESIM_KENARI_MM && (yukseklik / y) * 25.4 <= EN_BUYUK_RESIM_KENARI_MM) {
      dpiX = x;
      dpiY = y;
      dpiTahmini = false;
    }
  }
  return {
    tur: ham.tur,
    yon,
    renk: ham.renk,
    adobe: ham.adobe,
    genislik,
    yukseklik,
    dpiX,
    dpiY,
    dpiTahmini,
    genislikMm: (genislik / dpiX) * 25.4,
    yukseklikMm: (yukseklik / dpiY) * 25.4,
  };
}

// ---------------------------------------------------------------------------------------------
// PNG

const PNG_DERINLIKLERI: Record<number, number[]> = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] };

/** Width and height from a PNG's header, or nothing when the header is not there. */
export function pngBoyutu(b: Uint8Array): { w: number; h: number } | undefined {
  if (b.length < 24 || dosyaImzasiTuru(b) !== 'png' || !metinVar(b, 12, 'IHDR')) return undefined;
  return { w: u32(b, 16, false)!, h: u32(b, 20, false)! };
}

/**
 * Refuses a PNG above 40 megapixels from its header alone. The PDF library decodes a PNG whole to
 * 8-bit RGBA with no limit of its own, so every embedding of a user's PNG asks this first.
 */
export function pngBoyutunuDenetle(b: Uint8Array): void {
  const boyut = pngBoyutu(b);
  if (!boyut) return;
  if (boyut.w * boyut.h > EN_COK_PIKSEL) throw new Error(pngCokBuyukMetni(boyut.w, boyut.h));
  // The library also decodes every frame of an animated PNG, each by its own frame header, before
  // it refuses the animation: more than one frame, or a frame outside the image, is refused first.
  let kareler = 0;
  let o = 8;
  while (o + 12 <= b.length) {
    const boy = u32(b, o, false)!;
    const veri = o + 8;
    if (veri + boy > b.length || metinVar(b, o + 4, 'IEND')) break;
    if (metinVar(b, o + 4, 'fcTL')) {
      kareler += 1;
      const w = u32(b, veri + 4, false, veri + boy);
      const h = u32(b, veri + 8, false, veri + boy);
      const x = u32(b, veri + 12, false, veri + boy);
      const y = u32(b, veri + 16, false, veri + boy);
      if (kareler > 1 || w === undefined || h === undefined || x === undefined || y === undefined || x + w > boyut.w || y + h > boyut.h) {
        throw new Error(RESIM_BOZUK);
      }
    }
    o = veri + boy + 4;
  }
}

function pngOku(b: Uint8Array): ResimBilgisi {
  if (b.length < 33 || !metinVar(b, 12, 'IHDR')) throw new Error(RESIM_BOZUK);
  const w = u32(b, 16, false)!;
  const h = u32(b, 20, false)!;
  const derinlik = b[24];
  const tip = b[25];
  if (w === 0 || h === 0 || !(PNG_DERINLIKLERI[tip] ?? []).includes(derinlik)) throw new Error(RESIM_BOZUK);
  let phys: [number, number, number] | undefined;
  let exif: ExifDegerleri = {};
  let o = 8;
  while (o + 12 <= b.length) {
    const boy = u32(b, o, false)!;
    const veri = o + 8;
    if (veri + boy > b.length) break;
    if (metinVar(b, o + 4, 'IEND')) break;
    if (metinVar(b, o + 4, 'pHYs') && boy >= 9) phys = [u32(b, veri, false)!, u32(b, veri + 4, false)!, b[veri + 8]];
    else if (metinVar(b, o + 4, 'eXIf')) exif = exifOku(b, veri, veri + boy);
    o = veri + boy + 4;
  }
  const dpi: [number, number] | undefined = phys && phys[2] === 1 ? [phys[0] * 0.0254, phys[1] * 0.0254] : exifDpi(exif);
  const renk: ResimRengi = tip === 3 ? 'palet' : tip === 0 || tip === 4 ? 'gri' : 'rgb';
  return resimBilgisiniTamamla({ tur: 'png', yon: exif.yon ?? 1, renk, adobe: false, w, h, dpi });
}

// ---------------------------------------------------------------------------------------------
// JPEG

const SOF = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

function jpegOku(b: Uint8Array): ResimBilgisi {
  let jfif: [number, number] | undefined;
  let exif: ExifDegerleri = {};
  let photoshop: [number, number] | undefined;
  let adobe = false;
  let kare: { w: number; h: number; bilesen: number } | undefined;
  let o = 2;
  while (o + 1 < b.length) {
    if (b[o] !== 0xff) throw new Error(RESIM_BOZUK);
    const m = b[o + 1];
    if (m === 0xff) {
      o += 1;
      continue;
    }
    if (m === 0xd8 || (m >= 0xd0 && m <= 0xd7) || m === 0x01) {
      o += 2;
      continue;
    }
    if (m === 0xd9 || m === 0xda) break;
    const L = u16(b, o + 2, false);
    if (L === undefined) break;
    if (L < 2) throw new Error(RESIM_BOZUK);
    const veri = o + 4;
    const son = Math.min(b.length, o + 2 + L);
    if (m === 0xe0 && metinVar(b, veri, 'JFIF\0', son) && son - veri >= 12) {
      const birim = b[veri + 7];
      const x = u16(b, veri + 8, false, son)!;
      const y = u16(b, veri + 10, false, son)!;
      if (birim === 1) jfif = [x, y];
      else if (birim === 2) jfif = [x * 2.54, y * 2.54];
    } else if (m === 0xe1 && metinVar(b, veri, 'Exif\0\0', son)) {
      exif = exifOku(b, veri + 6, son);
    } else if (m === 0xed && metinVar(b, veri, 'Photoshop 3.0\0', son)) {
      photoshop = photoshopCozunurlugu(b, veri + 14, son) ?? photoshop;
    } else if (m === 0xee && metinVar(b, veri, 'Adobe', son)) {
      adobe = true;
    } else if (SOF.has(m) && son - veri >= 6 && !kare) {
      kare = { h: u16(b, veri + 1, false)!, w: u16(b, veri + 3, false)!, bilesen: b[veri + 5] };
    }
    o = o + 2 + L;
  }
  if (!kare || kare.w === 0 || kare.h === 0) throw new Error(RESIM_BOZUK);
  const kullanilir = (d: [number, number] | undefined) => (d && gecerliDpiMi(d[0]) && gecerliDpiMi(d[1]) ? d : undefined);
  const dpi = kullanilir(photoshop) ?? kullanilir(exifDpi(exif)) ?? kullanilir(jfif);
  const renk: ResimRengi = kare.bilesen === 4 ? 'cmyk' : kare.bilesen === 1 ? 'gri' : 'rgb';
  return resimBilgisiniTamamla({ tur: 'jpeg', yon: exif.yon ?? 1, renk, adobe, w: kare.w, h: kare.h, dpi });
}

/**
 * Refuses a JPEG whose frame (SOFn) declares more than 40 megapixels, from its headers alone. A JPEG
 * goes into the PDF undecoded, but whatever shows the page afterwards (previews, thumbnails) decodes
 * it whole at the size its frame declares: a few hundred bytes can ask for gigabytes. Damaged
 * headers give the damage sentence.
 */
export function jpegBoyutunuDenetle(b: Uint8Array): void {
  const bilgi = jpegOku(b);
  const [w, h] = bilgi.yon >= 5 ? [bilgi.yukseklik, bilgi.genislik] : [bilgi.genislik, bilgi.yukseklik];
  if (w * h > EN_COK_PIKSEL) throw new Error(jpegCokBuyukMetni(w, h));
}

/** The facts of a PNG or JPEG. */
export function resimBilgisiOku(b: Uint8Array): ResimBilgisi {
  const tur = dosyaImzasiTuru(b);
  if (tur === 'png') return pngOku(b);
  if (tur === 'jpeg') return jpegOku(b);
  throw new Error(PNG_JPEG_DEGIL);
}

/** A JPEG's EXIF orientation as a rotation: 0, 90, 180 or 270. */
export function jpegExifDonusu(b: Uint8Array): 0 | 90 | 180 | 270 {
  if (b.length < 4 || b[0] !== 0xff || b[1] !== 0xd8) return 0;
  let o = 2;
  while (o + 4 <= b.length) {
    if (b[o] !== 0xff) return 0;
    const m = b[o + 1];
    if (m === 0xda || m === 0xd9) return 0;
    const L = u16(b, o + 2, false)!;
    if (L < 2) return 0;
    const veri = o + 4;
    const son = Math.min(b.length, o + 2 + L);
    if (m === 0xe1 && metinVar(b, veri, 'Exif', son)) {
      const yon = exifOku(b, veri + 6, son).yon;
      if (yon === 3 || yon === 4) return 180;
      if (yon === 5 || yon === 6) return 90;
      if (yon === 7 || yon === 8) return 270;
      return 0;
    }
    o = o + 2 + L;
  }
  return 0;
}

/** The matrix [a b c d e f] that maps the image's unit square onto a w × h page, upright. */
export function yonMatrisi(yon: number, w: number, h: number): [number, number, number, number, number, number] {
  switch (yon) {
    case 2:
      return [-w, 0, 0, h, w, 0];
    case 3:
      return [-w, 0, 0, -h, w, h];
    case 4:
      return [w, 0, 0, -h, 0, h];
    case 5:
      return [0, -h, -w, 0, w, h];
    case 6:
      return [0, -h, w, 0, 0, h];
    case 7:
      return [0, h, w, 0, 0, 0];
    case 8:
      return [0, h, -w, 0, w, 0];
    default:
      return [w, 0, 0, h, 0, 0];
  }
}
