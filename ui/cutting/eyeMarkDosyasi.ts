// Registration ("eye") marks the user brings as a file: a one-page PDF, a PNG or a single-page
// TIFF read into a new mark.

import { PDFDocument } from 'pdf-lib';
import pako from 'pako';
import { MM_BASINA_NOKTA } from '../imposition/birimler';
import type { EyeMark } from '../imposition/duzenAyarlari';
import { etkinKutu, kendiKutusuVarMi } from '../imposition/sayfaOlcumu';
import { base64Yaz } from '../editor/yedekDosyasi';
import { pngObekleriTamMi } from '../sources/pngYapisi';
import { pngBoyutu } from '../sources/resimBilgisi';
import { utifYukle, type TiffDizini, type Utif } from '../sources/resimPdf';
import { tiffYapisiniDenetle } from '../sources/tiffYapisi';

export const EYE_MARK_TURU_YANLIS = 'PDF, PNG veya TIFF dosyası seç.';
export const EYE_MARK_COK_BUYUK = 'Eye mark dosyası en fazla 20 MB olabilir.';
export const EYE_MARK_PDF_OKUNAMADI = 'PDF okunamadı. Şifreli ya da bozuk olabilir.';
export const EYE_MARK_PDF_SAYFA_YOK = 'PDF içinde sayfa yok.';
export const EYE_MARK_PDF_COK_SAYFA = 'Eye mark için tek sayfalı PDF kullan.';
export const EYE_MARK_PDF_OLCU_YOK = 'PDF sayfa ölçüsü okunamadı.';
export const EYE_MARK_TIFF_GORUNTU_YOK = 'TIFF içinde görüntü bulunamadı.';
export const EYE_MARK_TIFF_COK_SAYFA = 'Eye mark için tek sayfalı TIFF kullan.';
export const EYE_MARK_TIFF_OLCU = 'TIFF ölçüsü geçersiz veya 16 megapikselden büyük.';
export const EYE_MARK_TIFF_RENK = 'Bu TIFF renk biçimi desteklenmiyor. PNG, RGB veya gri TIFF kullan.';
export const EYE_MARK_PNG_COK_BUYUK = 'Görsel en fazla 16 megapiksel olabilir.';
/** A PNG or TIFF whose pixels cannot be read; the checks above say nothing of it. */
export const EYE_MARK_GORSEL_OKUNAMADI = 'Görsel okunamadı; dosya bozuk olabilir.';

export const EYE_MARK_EN_BUYUK_BAYT = 20 * 1024 * 1024;
export const EYE_MARK_EN_COK_PIKSEL = 16_000_000;
/** The width a picture mark starts with, mm; its height follows the picture. */
const GORSEL_ISARET_ENI = 5;

// ---------------------------------------------------------------------------------------------
// Reading a file into a mark

/** What reading a mark file needs of the file. */
export interface EyeMarkDosyasi {
  readonly name: string;
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface EyeMarkOkumaAraclari {
  yeniKimlik(): string;
  /** Pixel size of a PNG as the web engine decodes it; throws when it cannot be decoded. */
  pngBoyutu(bytes: Uint8Array): Promise<{ w: number; h: number }>;
  utif(): Promise<Utif>;
}

/**
 * Decodes the PNG with the web engine when it can, so that a broken file is refused here. A file
 * cut short, which an engine may still draw as far as it goes, is refused by its chunks first: the
 * output's PDF library would not take it.
 */
async function pngCoz(bytes: Uint8Array): Promise<{ w: number; h: number }> {
  const baslik = pngBoyutu(bytes);
  if (!baslik || !(baslik.w > 0) || !(baslik.h > 0) || !pngObekleriTamMi(bytes)) throw new Error(EYE_MARK_GORSEL_OKUNAMADI);
  // The header alone decides a picture too large to decode at all.
  if (baslik.w * baslik.h > EYE_MARK_EN_COK_PIKSEL) return baslik;
  if (typeof createImageBitmap !== 'function') return baslik;
  let resim: ImageBitmap;
  try {
    resim = await createImageBitmap(new Blob([bytes as BlobPart], { type: 'image/png' }));
  } catch {
    throw new Error(EYE_MARK_GORSEL_OKUNAMADI);
  }
  const boyut = { w: resim.width, h: resim.height };
  resim.close();
  return boyut;
}

const varsayilanAraclar: EyeMarkOkumaAraclari = {
  yeniKimlik: () => crypto.randomUUID().toLowerCase(),
  pngBoyutu: pngCoz,
  utif: utifYukle,
};

function yuvarla2(v: number): number {
  return Math.round(v * 100) / 100;
}

async function pdfIsareti(bytes: Uint8Array, ad: string, kimlik: string): Promise<EyeMark> {
  let belge: PDFDocument;
  try {
    belge = await PDFDocument.load(bytes, { updateMetadata: false });
  } catch {
    throw new Error(EYE_MARK_PDF_OKUNAMADI);
  }
  const sayfalar = belge.getPages();
  if (sayfalar.length === 0) throw new Error(EYE_MARK_PDF_SAYFA_YOK);
  if (sayfalar.length > 1) throw new Error(EYE_MARK_PDF_COK_SAYFA);
  let en = NaN;
  let boy = NaN;
  try {
    const sayfa = sayfalar[0];
    const kutu = etkinKutu(sayfa, kendiKutusuVarMi(sayfa, 'TrimBox') ? 'TrimBox' : 'MediaBox');
    en = kutu.width / MM_BASINA_NOKTA;
    boy = kutu.height / MM_BASINA_NOKTA;
  } catch {
    // a page without a readable box
  }
  if (!(en > 0) || !(boy > 0) || !Number.isFinite(en) || !Number.isFinite(boy)) throw new Error(EYE_MARK_PDF_OLCU_YOK);
  return {
    id: kimlik,
    name: ad,
    pdf: `data:application/pdf;base64,${base64Yaz(bytes)}`,
    x: 0,
    y: 0,
    width: yuvarla2(en),
    height: yuvarla2(boy),
    faces: 'all',
    layer: 'over',
  };
}

function tiffSayisi(ifd: TiffDizini, etiket: number): number | undefined {
  const v = ifd[`t${etiket}`] as ArrayLike<unknown> | undefined;
  const x = v && v.length > 0 ? v[0] : undefined;
  return typeof x === 'number' ? x : undefined;
}

/** The TIFF's one picture as PNG bytes, with its pixel size. */
async function tiffPngsi(bytes: Uint8Array, utif: Utif): Promise<{ png: Uint8Array; w: number; h: number }> {
  try {
    tiffYapisiniDenetle(bytes);
  } catch {
    throw new Error(EYE_MARK_TIFF_GORUNTU_YOK);
  }
  const tampon = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  let dizinler: TiffDizini[];
  try {
    dizinler = utif.decode(tampon);
  } catch {
    throw new Error(EYE_MARK_TIFF_GORUNTU_YOK);
  }
  // Only directories that hold an image count; EXIF and thumbnail sub-directories are not pages.
  const goruntuler = dizinler.filter((d) => tiffSayisi(d, 256) !== undefined || tiffSayisi(d, 257) !== undefined);
  if (goruntuler.length === 0) throw new Error(EYE_MARK_TIFF_GORUNTU_YOK);
  if (goruntuler.length > 1) throw new Error(EYE_MARK_TIFF_COK_SAYFA);
  const ifd = goruntuler[0];
  const w = tiffSayisi(ifd, 256);
  const h = tiffSayisi(ifd, 257);
  if (!w || !h || !Number.isInteger(w) || !Number.isInteger(h) || w < 1 || h < 1 || w * h > EYE_MARK_EN_COK_PIKSEL) {
    throw new Error(EYE_MARK_TIFF_OLCU);
  }
  const foto = tiffSayisi(ifd, 262) ?? 2;
  if (![0, 1, 2, 3].includes(foto)) throw new Error(EYE_MARK_TIFF_RENK);
  let rgba: Uint8Array;
  try {
    utif.decodeImage(tampon, ifd, dizinler);
    rgba = utif.toRGBA8(ifd);
  } catch {
    throw new Error(EYE_MARK_GORSEL_OKUNAMADI);
  }
  if (rgba.length < w * h * 4) throw new Error(EYE_MARK_GORSEL_OKUNAMADI);
  return { png: rgbaPng(rgba, w, h), w, h };
}

/**
 * Reads a mark file: a one-page PDF (kept as vector, sized by its trim box, else its media box), a
 * PNG (kept as it is) or a single-page TIFF (turned into a PNG). Fails with the sentence to show.
 */
export async function eyeMarkDosyasiOku(dosya: EyeMarkDosyasi, araclar: Partial<EyeMarkOkumaAraclari> = {}): Promise<EyeMark> {
  const a = { ...varsayilanAraclar, ...araclar };
  const ad = dosya.name;
  const tur = /\.pdf$/i.test(ad) ? 'pdf' : /\.png$/i.test(ad) ? 'png' : /\.tiff?$/i.test(ad) ? 'tiff' : null;
  if (!tur) throw new Error(EYE_MARK_TURU_YANLIS);
  if (!(dosya.size <= EYE_MARK_EN_BUYUK_BAYT)) throw new Error(EYE_MARK_COK_BUYUK);
  const bytes = new Uint8Array(await dosya.arrayBuffer());
  // The size a file tells may differ from what is read.
  if (bytes.length > EYE_MARK_EN_BUYUK_BAYT) throw new Error(EYE_MARK_COK_BUYUK);
  const kimlik = a.yeniKimlik();
  if (tur === 'pdf') return pdfIsareti(bytes, ad, kimlik);

  let png: string;
  let w: number;
  let h: number;
  if (tur === 'tiff') {
    const t = await tiffPngsi(bytes, await a.utif());
    png = `data:image/png;base64,${base64Yaz(t.png)}`;
    w = t.w;
    h = t.h;
  } else {
    const boyut = await a.pngBoyutu(bytes);
    if (boyut.w * boyut.h > EYE_MARK_EN_COK_PIKSEL) throw new Error(EYE_MARK_PNG_COK_BUYUK);
    png = `data:image/png;base64,${base64Yaz(bytes)}`;
    w = boyut.w;
    h = boyut.h;
  }
  return {
    id: kimlik,
    name: ad,
    png,
    x: 0,
    y: 0,
    width: GORSEL_ISARET_ENI,
    height: (GORSEL_ISARET_ENI * h) / w,
    faces: 'all',
    layer: 'over',
  };
}

// ---------------------------------------------------------------------------------------------
// A plain PNG writer for the converted TIFF (8-bit RGBA, no filter).

const CRC_TABLOSU = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(parcalar: Uint8Array[]): number {
  let c = 0xffffffff;
  for (const p of parcalar) for (let i = 0; i < p.length; i++) c = CRC_TABLOSU[(c ^ p[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function obek(tur: string, veri: Uint8Array): Uint8Array {
  const sonuc = new Uint8Array(12 + veri.length);
  const g = new DataView(sonuc.buffer);
  g.setUint32(0, veri.length);
  const ad = new Uint8Array([...tur].map((c) => c.charCodeAt(0)));
  sonuc.set(ad, 4);
  sonuc.set(veri, 8);
  g.setUint32(8 + veri.length, crc32([ad, veri]));
  return sonuc;
}

/** PNG bytes of w × h RGBA pixels. */
export function rgbaPng(rgba: Uint8Array, w: number, h: number): Uint8Array {
  const satir = w * 4;
  const ham = new Uint8Array((satir + 1) * h);
  for (let y = 0; y < h; y++) ham.set(rgba.subarray(y * satir, (y + 1) * satir), y * (satir + 1) + 1);
  const ihdr = new Uint8Array(13);
  const g = new DataView(ihdr.buffer);
  g.setUint32(0, w);
  g.setUint32(4, h);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const parcalar = [
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    obek('IHDR', ihdr),
    obek('IDAT', pako.deflate(ham)),
    obek('IEND', new Uint8Array(0)),
  ];
  const toplam = parcalar.reduce((s, p) => s + p.length, 0);
  const png = new Uint8Array(toplam);
  let o = 0;
  for (const p of parcalar) {
    png.set(p, o);
    o += p.length;
  }
  return png;
}
