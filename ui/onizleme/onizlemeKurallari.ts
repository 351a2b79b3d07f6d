// The renderer-free rules of the previews: thumbnail scale, the coverage level, and the cache of
// shared open documents.

import { LruOnbellek } from '../sources/lruOnbellek';

/** Longer side of a thumbnail in pixels. */
export const KUCUK_RESIM_PX = 220;
/** Pixel cap of one face render. */
export const PREVIEW_MAX_PIXELS = 16_000_000;
/** Image side asked of the host for shared skeleton documents and proxy pages. */
export const PROXY_DETAIL = 2200;
/** Folder of the renderer's decoders, beside the page. */
export const WASM_KLASORU = 'pdfjs-wasm/';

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
