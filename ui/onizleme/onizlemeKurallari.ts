// The renderer-free rules of the previews: thumbnail scale and pacing, the coverage level, and the
// cache of shared open documents.

import { LruOnbellek } from '../sources/lruOnbellek';
import type { RasterCevirici } from './murekkepCevirici';

/** Longer side of a thumbnail in pixels. */
export const KUCUK_RESIM_PX = 220;
/** Pixel cap of one face render. */
export const PREVIEW_MAX_PIXELS = 16_000_000;
/** Image side asked of the host for shared skeleton documents and proxy pages. */
export const PROXY_DETAIL = 2200;
/** Folder of the renderer's decoders, beside the page. */
export const WASM_KLASORU = 'pdfjs-wasm/';

let siraKanali: { kanal: MessageChannel; bekleyen: (() => void)[] } | null = null;

/** Calls `f` in a task of its own, after whatever the event loop has waiting (input included). */
export function sirayaBirak(f: () => void): void {
  if (typeof MessageChannel === 'undefined') {
    setTimeout(f, 0);
    return;
  }
  if (!siraKanali) {
    const kanal = new MessageChannel();
    const bekleyen: (() => void)[] = [];
    kanal.port1.onmessage = () => bekleyen.shift()?.();
    // Outside a page (tests) an open port would keep the process alive.
    (kanal.port1 as { unref?: () => void }).unref?.();
    siraKanali = { kanal, bekleyen };
  }
  siraKanali.bekleyen.push(f);
  siraKanali.kanal.port2.postMessage(null);
}

/**
 * A thumbnail's canvas is never on screen while it is drawn, yet the renderer draws each slice of
 * a page only in the next animation frame: at least one frame a page, and none at all while the
 * window is hidden. This lets the render go on without waiting for frames; between its slices the
 * event loop still gets a turn. The drawing itself is the same. (The frame switch is the
 * renderer's own field of its render task; should it ever be missing, frames pace the render as
 * before.)
 */
export function karelerisizCiz(gorev: { onContinue?: unknown }): void {
  const ic = (gorev as unknown as { _internalRenderTask?: { _useRequestAnimationFrame?: unknown } })._internalRenderTask;
  if (ic && typeof ic._useRequestAnimationFrame === 'boolean') ic._useRequestAnimationFrame = false;
  gorev.onContinue = (devam: () => void) => sirayaBirak(devam);
}

/** The scale that gives a page of w × h points a longer side of 220 px (small pages grow too). */
export function kucukResimOlcegi(w: number, h: number): number {
  return Math.min(KUCUK_RESIM_PX / w, KUCUK_RESIM_PX / h);
}

/** Canvas size of a viewport: rounded up, at least 1 × 1. */
export function tuvalBoyutu(w: number, h: number): { width: number; height: number } {
  return { width: Math.max(1, Math.ceil(w - 1e-6)), height: Math.max(1, Math.ceil(h - 1e-6)) };
}

export type KaplamaSeviyesi = 'hafif' | 'orta' | 'agir';

/** How heavy a total ink coverage (percent) is, with the sentence shown beside it. */
export function kaplamaSeviyesi(toplam: number): { seviye: KaplamaSeviyesi; metin: string } {
  if (toplam >= 260) {
    return {
      seviye: 'agir',
      metin: 'Ağır mürekkep. Kuruma uzar, kuşede set-off riski artar; toplam mürekkep sınırını (TAC) kontrol et.',
    };
  }
  if (toplam >= 120) return { seviye: 'orta', metin: 'Orta yoğunlukta iş; olağan kuruma süresi yeter.' };
  return { seviye: 'hafif', metin: 'Hafif iş; kuruma ve set-off sorunu beklenmez.' };
}

interface OrtakKayit<B> {
  promise: Promise<B>;
  belge?: B;
}

/**
 * Open documents shared by every preview of the same bytes (keyed by the array's identity), the
 * least recently used destroyed past the limit. A document that failed to open is dropped at
 * once, so that one passing failure (a worker that ended, memory that ran short) does not blank
 * every later preview of that job.
 */
export class OrtakBelgeler<B> {
  private readonly onbellek: LruOnbellek<Uint8Array, OrtakKayit<B>>;

  constructor(
    sinir: number,
    private readonly ac: (bayt: Uint8Array) => Promise<B>,
    private readonly kapat: (belge: B) => void,
  ) {
    this.onbellek = new LruOnbellek<Uint8Array, OrtakKayit<B>>(sinir, (kayit) => {
      if (kayit.belge) this.kapat(kayit.belge);
      else void kayit.promise.then((b) => this.kapat(b), () => undefined);
    });
  }

  get size(): number {
    return this.onbellek.size;
  }

  al(bayt: Uint8Array): Promise<B> {
    const var_ = this.onbellek.get(bayt);
    if (var_) return var_.promise;
    let kayit!: OrtakKayit<B>;
    const promise = Promise.resolve()
      .then(() => this.ac(bayt))
      .then(
        (belge) => {
          kayit.belge = belge;
          return belge;
        },
        (hata: unknown) => {
          if (this.onbellek.kayitlar.get(bayt) === kayit) this.onbellek.delete(bayt);
          throw hata;
        },
      );
    kayit = { promise };
    this.onbellek.set(bayt, kayit);
    return promise;
  }

  kapatVeAt(bayt: Uint8Array): void {
    this.onbellek.at(bayt);
  }
}

/** Raster size of ink measurements: the longer side in pixels. */
export const MUREKKEP_OLCUM_PX = 560;
/** 1 pt in mm. */
export const PT_MM = 25.4 / 72;

/** Scale of a face render of w × h points: the detail's longer side, lowered to the pixel cap. */
export function yuzOlcegi(w: number, h: number, detay: number): number {
  return Math.min(detay / w, detay / h, Math.sqrt(PREVIEW_MAX_PIXELS / (w * h)));
}

/** A pixel that carries ink: visible (alpha ≥ 10) and not paper white (some channel below 246). */
export function murekkepPikseliMi(r: number, g: number, b: number, a: number): boolean {
  return a >= 10 && (r < 246 || g < 246 || b < 246);
}

export interface PikselKutusu {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The smallest pixel rectangle holding every ink pixel of an RGBA raster, or null when blank. */
export function murekkepKutusu(veri: Uint8ClampedArray | Uint8Array, w: number, h: number): PikselKutusu | null {
  let x0 = w;
  let y0 = h;
  let x1 = -1;
  let y1 = -1;
  for (let y = 0; y < h; y++) {
    const satir = y * w * 4;
    for (let x = 0; x < w; x++) {
      const i = satir + x * 4;
      if (!murekkepPikseliMi(veri[i], veri[i + 1], veri[i + 2], veri[i + 3])) continue;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  }
  return x1 < 0 ? null : { x: x0, y: y0, width: x1 - x0 + 1, height: y1 - y0 + 1 };
}

/** The ink box's size in mm from a raster of `tuvalW` × `tuvalH` over a page of `sayfaW` × `sayfaH` mm. */
export function murekkepOlcusu(
  kutu: PikselKutusu | null,
  tuvalW: number,
  tuvalH: number,
  sayfaW: number,
  sayfaH: number,
): { width: number; height: number } | null {
  if (!kutu) return null;
  return { width: (kutu.width / tuvalW) * sayfaW, height: (kutu.height / tuvalH) * sayfaH };
}

/** The device conversion of one pixel (r, g, b in 0..1) to C, M, Y, K in 0..1. */
export function rgbdenCmyk(r: number, g: number, b: number): [number, number, number, number] {
  const k = 1 - Math.max(r, g, b);
  if (k >= 1) return [0, 0, 0, 1];
  return [(1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k];
}

export interface MurekkepKaplamasi {
  c: number;
  m: number;
  y: number;
  k: number;
  total: number;
  pixels: number;
}

const onda = (n: number) => Math.round(n * 10) / 10;

export const SIFIR_KAPLAMA: MurekkepKaplamasi = { c: 0, m: 0, y: 0, k: 0, total: 0, pixels: 0 };

/**
 * Coverage of one RGBA raster: every pixel counts, transparent ones add no ink. Pixels are read
 * back by the plain rule unless a reader of the renderer's own colour model is given.
 */
export function murekkepKaplamasi(veri: Uint8ClampedArray | Uint8Array, okuyucu?: RasterCevirici): MurekkepKaplamasi {
  const n = Math.floor(veri.length / 4);
  if (n === 0) return { ...SIFIR_KAPLAMA };
  const cevir = okuyucu ? okuyucu(veri) : rgbdenCmyk;
  let c = 0;
  let m = 0;
  let y = 0;
  let k = 0;
  for (let i = 0; i < n * 4; i += 4) {
    if (veri[i + 3] < 10) continue;
    const [pc, pm, py, pk] = cevir(veri[i] / 255, veri[i + 1] / 255, veri[i + 2] / 255);
    c += pc;
    m += pm;
    y += py;
    k += pk;
  }
  const kc = onda((c / n) * 100);
  const km = onda((m / n) * 100);
  const ky = onda((y / n) * 100);
  const kk = onda((k / n) * 100);
  return { c: kc, m: km, y: ky, k: kk, total: onda(kc + km + ky + kk), pixels: n };
}

/** The weighted mean of page coverages (weights above 0), each channel rounded to 0.1. */
export function agirlikliKaplama(olcumler: readonly { kaplama: MurekkepKaplamasi; agirlik: number }[]): MurekkepKaplamasi {
  const toplamAgirlik = olcumler.reduce((t, o) => t + o.agirlik, 0);
  if (olcumler.length === 0 || !(toplamAgirlik > 0)) return { ...SIFIR_KAPLAMA };
  const ort = (kanal: 'c' | 'm' | 'y' | 'k') =>
    onda(olcumler.reduce((t, o) => t + o.kaplama[kanal] * o.agirlik, 0) / toplamAgirlik);
  const c = ort('c');
  const m = ort('m');
  const y = ort('y');
  const k = ort('k');
  return { c, m, y, k, total: onda(c + m + y + k), pixels: olcumler.reduce((t, o) => t + o.kaplama.pixels, 0) };
}

/** Which pairs of [page, weight] an ink-coverage measure renders: page ≥ 1 and weight above 0. */
export function kaplamaCiftleri(ciftler: readonly (readonly [number, number])[]): [number, number][] {
  return ciftler.filter(([s, a]) => s >= 1 && a > 0).map(([s, a]) => [s, a]);
}
