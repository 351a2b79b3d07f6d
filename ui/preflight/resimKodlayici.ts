// The page's image codec for one image job: decode a PDF image stream (DCT through the renderer's
// JPEG decoder, Flate or unfiltered with PDF predictors), resample it with the host's filter and
// re-encode it as the host does (JPEG through `jpegYaz`, or Flate with or without PNG prediction,
// whichever is shorter). The same code runs on the main thread, in export workers and in the image
// workers; it holds no state but the decoder module, loaded once per thread.

import { flateAc, flateSikistir, ongorucuyuGeriAl, pngOngorucuUygula } from '../sources/sikistirma';
import { jpegYaz } from './jpegYaz';
import { resmiYenidenOrnekle } from './resimOrnekle';

/** One image job of the page image codec. */
export interface ResimIsi {
  tur: string;
  veri: Uint8Array;
  en: number;
  boy: number;
  bilesen: number;
  renkDonusumu?: number;
  ongorucu?: { predictor: number; colors: number; bpc: number; columns: number };
  yeniEn: number;
  yeniBoy: number;
}

export type ResimIsiSonucu = { veri: Uint8Array; tur: 'dct' | 'flate'; ongorucu: boolean } | { hata: string };

/** The most samples (width × height × components) a job may decode or produce. */
export const EN_BUYUK_ORNEK = 300_000_000;
/** The longest side of a job's source or target: the filter taps grow with it. */
export const EN_BUYUK_KENAR = 16_777_216;

const COK_BUYUK = 'çok büyük';

function tamSayiMi(v: unknown): v is number {
  return typeof v === 'number' && Number.isSafeInteger(v);
}

/**
 * The size guard of a job, applied before its data are touched: source samples D = en × boy ×
 * bilesen in 1..300,000,000, the target's samples likewise, a JPEG target 1..65535 per side, no
 * side past 16,777,216. Answers "çok büyük" when the job fails it.
 */
export function resimIsiSiniri(is: ResimIsi): string | undefined {
  const { en, boy, bilesen, yeniEn, yeniBoy } = is;
  if (![en, boy, bilesen, yeniEn, yeniBoy].every(tamSayiMi)) return COK_BUYUK;
  if (en < 0 || boy < 0 || bilesen < 0) return COK_BUYUK;
  // Sides of at most 2^24 and at most 4 components keep every product below 2^53: exact.
  for (const kenar of [en, boy, yeniEn, yeniBoy]) if (kenar > EN_BUYUK_KENAR) return COK_BUYUK;
  if (bilesen > 4) return COK_BUYUK;
  const D = en * boy * bilesen;
  if (D < 1 || D > EN_BUYUK_ORNEK) return COK_BUYUK;
  if (yeniEn <= 0 || yeniBoy <= 0) return COK_BUYUK;
  if (yeniEn * yeniBoy * bilesen > EN_BUYUK_ORNEK) return COK_BUYUK;
  if (is.tur === 'dct' && (yeniEn > 65535 || yeniBoy > 65535)) return COK_BUYUK;
  return undefined;
}

/**
 * A progressive JPEG may have no more scans than this: decoding time grows with the scan count,
 * which a small file can make huge.
 */
export const EN_COK_JPEG_TARAMASI = 500;

/**
 * The start-of-scan markers of a JPEG and whether an end-of-image marker follows the last one.
 * Entropy-coded data stuff every 0xFF with 0x00, so the byte pairs FF DA and FF D9 are always
 * markers.
 */
export function jpegTaramalari(v: Uint8Array): { tarama: number; son: boolean } {
  let tarama = 0;
  let son = false;
  for (let i = v.indexOf(0xff); i >= 0 && i + 1 < v.length; i = v.indexOf(0xff, i + 1)) {
    if (v[i + 1] === 0xda) {
      tarama++;
      son = false;
    } else if (v[i + 1] === 0xd9) son = true;
  }
  return { tarama, son };
}

/** What the marker segments before the first scan say about a JPEG. */
export interface JpegBasligi {
  /** A frame header was found. */
  cerceve: boolean;
  en: number;
  boy: number;
  bilesen: number;
  hassasiyet: number;
  kimlikler: number[];
  adobe: boolean;
  adobeDonusumu: number;
  /** A segment length below 2. */
  bozuk: boolean;
}

/**
 * Walks the marker segments from offset 2 up to the start of scan, as the host does: fill bytes
 * are skipped, markers 0x01 and 0xD0..0xD8 stand alone, every other has a two-byte length. Reads
 * the frame header and an APP14 "Adobe" segment; allocates nothing in proportion to the frame.
 */
export function jpegBasliginiOku(v: Uint8Array): JpegBasligi {
  const b: JpegBasligi = {
    cerceve: false,
    en: 0,
    boy: 0,
    bilesen: 0,
    hassasiyet: 8,
    kimlikler: [],
    adobe: false,
    adobeDonusumu: 0,
    bozuk: false,
  };
  let i = 2;
  while (v.length - Math.min(i, v.length) >= 4) {
    if (v[i] !== 0xff) {
      i++;
      continue;
    }
    const m = v[i + 1];
    if (m === 0xff) {
      i++;
      continue;
    }
    if (m === 0x01 || (m >= 0xd0 && m <= 0xd8)) {
      i += 2;
      continue;
    }
    if (m === 0xda) break;
    const L = (v[i + 2] << 8) | v[i + 3];
    if (L < 2) {
      b.bozuk = true;
      break;
    }
    const p = i + 4;
    const yuk = Math.min(L - 2, v.length - p);
    const cerceve =
      (m >= 0xc0 && m <= 0xc3) || (m >= 0xc5 && m <= 0xc7) || (m >= 0xc9 && m <= 0xcb) || (m >= 0xcd && m <= 0xcf);
    if (cerceve && yuk >= 6) {
      b.cerceve = true;
      b.hassasiyet = v[p];
      b.boy = (v[p + 1] << 8) | v[p + 2];
      b.en = (v[p + 3] << 8) | v[p + 4];
      b.bilesen = v[p + 5];
      b.kimlikler = [];
      for (let k = 0; k < 4 && k < b.bilesen && 6 + 3 * k < yuk; k++) b.kimlikler.push(v[p + 6 + 3 * k]);
    }
    if (m === 0xee && yuk > 11 && v[p] === 0x41 && v[p + 1] === 0x64 && v[p + 2] === 0x6f && v[p + 3] === 0x62 && v[p + 4] === 0x65) {
      b.adobe = true;
      b.adobeDonusumu = v[p + 11];
    }
    i = i + 2 + L;
  }
  return b;
}

/** The renderer's JPEG decoder, as far as the codec uses it. */
interface JpegCozucu {
  parse(veri: Uint8Array): void;
  width: number;
  height: number;
  numComponents: number;
  adobe: unknown;
  getData(o: { width: number; height: number; forceRGB?: boolean; isSourcePDF?: boolean }): Uint8ClampedArray;
}
type JpegCozucuSinifi = new (o: { colorTransform: number }) => JpegCozucu;

let cozucuYukleniyor: Promise<JpegCozucuSinifi> | undefined;

function jpegCozucusu(): Promise<JpegCozucuSinifi> {
  cozucuYukleniyor ??= import('pdfjs-dist/image_decoders/pdf.image_decoders.mjs').then((m) => {
    const modul = m as unknown as { JpegImage: JpegCozucuSinifi; setVerbosityLevel?(n: number): void };
    // Damaged data are answered with a sentence; the decoder's own warnings would only fill the
    // console (0: errors only).
    modul.setVerbosityLevel?.(0);
    return modul.JpegImage;
  });
  // A failed load is tried again by the next job.
  cozucuYukleniyor.catch(() => (cozucuYukleniyor = undefined));
  return cozucuYukleniyor;
}

/** The decoded samples of a job, with the Adobe flag of its JPEG, or the failure sentence. */
export async function resimVerisiniCoz(is: ResimIsi): Promise<{ ham: Uint8Array; adobe: boolean } | string> {
  const { en, boy, bilesen } = is;
  if (![en, boy, bilesen].every(tamSayiMi) || en < 0 || boy < 0 || bilesen < 0 || bilesen > 4) return COK_BUYUK;
  if (en > EN_BUYUK_KENAR || boy > EN_BUYUK_KENAR) return COK_BUYUK;
  const D = en * boy * bilesen;
  if (D < 1 || D > EN_BUYUK_ORNEK) return COK_BUYUK;

  if (is.tur === 'dct') {
    // The frame against the dictionary before the decoder allocates a single buffer from it.
    const b = jpegBasliginiOku(is.veri);
    if (b.bozuk) return 'resim okunamadı';
    if (!b.cerceve) return 'JPEG okunamadı: başlık yok';
    if (b.bilesen === 1 && b.hassasiyet >= 9 && b.hassasiyet <= 16) return '16 bit';
    if (b.en !== en || b.boy !== boy) return 'JPEG ölçüsü sözlükle uyuşmuyor';
    if (b.bilesen !== bilesen) return 'JPEG bileşen sayısı renk uzayıyla uyuşmuyor';
    const taramalar = jpegTaramalari(is.veri);
    if (taramalar.tarama > EN_COK_JPEG_TARAMASI) return `JPEG okunamadı: ${EN_COK_JPEG_TARAMASI} taramadan fazla`;
    let Cozucu: JpegCozucuSinifi;
    try {
      Cozucu = await jpegCozucusu();
    } catch {
      return 'JPEG okunamadı: JPEG çözücüsü yüklenemedi';
    }
    const j = new Cozucu({ colorTransform: is.renkDonusumu ?? -1 });
    let ham: Uint8ClampedArray;
    try {
      j.parse(is.veri);
      if (j.width !== en || j.height !== boy) return 'JPEG ölçüsü sözlükle uyuşmuyor';
      if (j.numComponents !== bilesen) return 'JPEG bileşen sayısı renk uzayıyla uyuşmuyor';
      ham = j.getData({ width: en, height: boy, isSourcePDF: true });
    } catch (e) {
      return 'JPEG okunamadı: ' + (e instanceof Error ? e.message : String(e));
    }
    // The decoder fills a cut-off image in; re-encoding that would write the damage in. Data that
    // end before the end-of-image marker are cut off, as the host's decoder reports them.
    if (ham.length < D || !taramalar.son) return 'JPEG verisi eksik';
    return { ham: new Uint8Array(ham.buffer, ham.byteOffset, D), adobe: b.adobe };
  }

  let veri: Uint8Array | undefined = is.veri;
  if (is.tur === 'flate') {
    veri = flateAc(is.veri, 2 * D + 1024);
    if (!veri) return 'Flate verisi açılamadı';
  }
  if (is.ongorucu && is.ongorucu.predictor > 1) {
    veri = ongorucuyuGeriAl(veri, is.ongorucu, boy);
    if (!veri) return 'öngörücü desteklenmiyor';
  }
  if (veri.length < D) return 'resim verisi eksik';
  return { ham: veri.length === D ? veri : veri.subarray(0, D), adobe: false };
}

/** One job in the calling thread: decoded, resampled and re-encoded, or its failure sentence. */
export async function resimIsiniCalistir(is: ResimIsi): Promise<ResimIsiSonucu> {
  const sinir = resimIsiSiniri(is);
  if (sinir) return { hata: sinir };
  const cozum = await resimVerisiniCoz(is);
  if (typeof cozum === 'string') return { hata: cozum };
  const yeni = resmiYenidenOrnekle(cozum.ham, is.en, is.boy, is.bilesen, is.yeniEn, is.yeniBoy);
  if (is.tur === 'dct') {
    try {
      return { veri: jpegYaz(yeni, is.yeniEn, is.yeniBoy, is.bilesen, 95, cozum.adobe), tur: 'dct', ongorucu: false };
    } catch (e) {
      return { hata: e instanceof Error ? e.message : String(e) };
    }
  }
  const A = flateSikistir(pngOngorucuUygula(yeni, is.yeniEn * is.bilesen, is.bilesen));
  const B = flateSikistir(yeni);
  return A.length <= B.length ? { veri: A, tur: 'flate', ongorucu: true } : { veri: B, tur: 'flate', ongorucu: false };
}
