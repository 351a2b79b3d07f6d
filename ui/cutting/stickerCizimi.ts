// The page's side of the sticker pipeline's rendering: an image page's natural size, its raster
// drawn by the shared PDF renderer on a transparent canvas, and a small PNG preview made from the
// same canvas. Canvases are emptied after use so that fifty images do not hold fifty bitmaps.

import type { CizimSonucu, StickerHattiHizmetleri } from './stickerHatti';
import type { Olcu } from './stickerIzi';
import type { OnizlemeKaydi, RasterKaydi } from './stickerOnbellekleri';
import { stickerHavuzunuHazirla, stickerIscisiAdedi, bicakIziIste } from './stickerHavuzu';
import { isciyleDiz, isciyleDizimOzeti } from './dizimIscisi';

const PT_MM = 72 / 25.4;
export const ONIZLEME_EN_COK_PX = 800;
export const TUVAL_YOK = 'Resim çizilemedi (tuval açılamadı).';
export const ONIZLEME_YOK = 'Önizleme üretilemedi.';

async function belge(bytes: Uint8Array) {
  const m = await import('../onizleme/onizlemeModulu');
  return m.sharedDocument(bytes);
}

/** The page's size at scale 1, mm. */
export async function sayfaOlcusu(bytes: Uint8Array, sayfa: number): Promise<Olcu> {
  const p = await (await belge(bytes)).getPage(sayfa);
  const v = p.getViewport({ scale: 1 });
  return { w: v.width / PT_MM, h: v.height / PT_MM };
}

export interface Rasterlenmis extends RasterKaydi {
  tuval: HTMLCanvasElement;
}

/** The page drawn with its longer side at `boy` px (each side at least 1 px) on a transparent canvas. */
export async function sayfayiRasterle(bytes: Uint8Array, sayfa: number, boy: number, rgbaOku = true): Promise<Rasterlenmis> {
  const p = await (await belge(bytes)).getPage(sayfa);
  const bir = p.getViewport({ scale: 1 });
  const olcek = boy / Math.max(bir.width, bir.height, 1e-6);
  const v = p.getViewport({ scale: olcek });
  const tuval = document.createElement('canvas');
  tuval.width = Math.max(1, Math.round(v.width));
  tuval.height = Math.max(1, Math.round(v.height));
  const ctx = tuval.getContext('2d', { willReadFrequently: true });
  if (!ctx) {
    tuval.width = tuval.height = 0;
    throw new Error(TUVAL_YOK);
  }
  try {
    await p.render({ canvas: tuval, canvasContext: ctx, viewport: v, background: 'rgba(0,0,0,0)' }).promise;
    const rgba = rgbaOku ? ctx.getImageData(0, 0, tuval.width, tuval.height).data : new Uint8ClampedArray(0);
    return { rgba, genislik: tuval.width, yukseklik: tuval.height, dogal: { w: bir.width / PT_MM, h: bir.height / PT_MM }, tuval };
  } catch (e) {
    tuval.width = tuval.height = 0;
    throw e;
  } finally {
    p.cleanup?.();
  }
}

/** A PNG of the canvas, longer side at most 800 px, as an object address with its size. */
export async function onizlemeAdresi(tuval: HTMLCanvasElement): Promise<OnizlemeKaydi> {
  const k = Math.min(1, ONIZLEME_EN_COK_PX / Math.max(tuval.width, tuval.height, 1));
  const kucuk = document.createElement('canvas');
  kucuk.width = Math.max(1, Math.round(tuval.width * k));
  kucuk.height = Math.max(1, Math.round(tuval.height * k));
  try {
    const ctx = kucuk.getContext('2d');
    if (!ctx) throw new Error(ONIZLEME_YOK);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(tuval, 0, 0, kucuk.width, kucuk.height);
    const blob = await new Promise<Blob | null>((coz) => kucuk.toBlob(coz, 'image/png'));
    if (!blob) throw new Error(ONIZLEME_YOK);
    return { adres: URL.createObjectURL(blob), bayt: blob.size };
  } finally {
    kucuk.width = kucuk.height = 0;
  }
}

async function sayfayiCiz(bytes: Uint8Array, sayfa: number, boy: number, istenen: { raster: boolean; onizleme: boolean }): Promise<CizimSonucu> {
  const r = await sayfayiRasterle(bytes, sayfa, boy, istenen.raster);
  try {
    const onizleme = istenen.onizleme ? await onizlemeAdresi(r.tuval) : undefined;
    return {
      ...(istenen.raster ? { raster: { rgba: r.rgba, genislik: r.genislik, yukseklik: r.yukseklik, dogal: r.dogal } } : {}),
      ...(onizleme ? { onizleme } : {}),
    };
  } finally {
    r.tuval.width = r.tuval.height = 0;
  }
}

/** The pipeline's surroundings in the page. */
export const stickerHattiHizmetleri: StickerHattiHizmetleri = {
  sayfaOlcusu,
  sayfayiCiz,
  isciAdedi: async () => {
    await stickerHavuzunuHazirla();
    return stickerIscisiAdedi();
  },
  bicakIziIste,
  diz: (girdi, s) => isciyleDiz(girdi, s),
  ozet: (girdi, s) => isciyleDizimOzeti(girdi, s),
  saat: () => performance.now(),
};
