// When a source is too heavy per page to preview as it is, and what its light copy keeps: the test,
// the scale of a copy page, the page boxes carried over, and the shared store of copies in flight.
// Nothing here draws; the drawing lives in onizlemeKopyasi.ts.

import { degrees, type PDFPage } from 'pdf-lib';

import { LruOnbellek, tumOnbelleklerdenAt } from '../sources/lruOnbellek';
import { PROXY_DETAIL } from './onizlemeKurallari';

export const ONIZLEME_KOPYASI_ESIGI = 12 * 1024 * 1024;
export const SAYFA_BASINA_KOPYA_ESIGI = 3 * 1024 * 1024;
export const ONIZLEME_KOPYASI_KALITESI = 0.86;
/** A copy page is never drawn at more than this many pixels per point. */
export const KOPYA_BUYUTME_SINIRI = 4;
export const KOPYA_ALANI_YOK = 'Önizleme kopyası için çizim alanı açılamadı.';
export const KOPYA_URETILEMEDI = 'Önizleme kopyası üretilemedi.';

/** True when the bytes are large in all and large per page: only then does a light copy pay. */
export function needsPreviewProxy(boyut: number, sayfaSayisi: number): boolean {
  return boyut > ONIZLEME_KOPYASI_ESIGI && boyut / Math.max(1, sayfaSayisi) > SAYFA_BASINA_KOPYA_ESIGI;
}

/** The scale of a copy page of w × h points: its longer side at most 2200 px, at most 4 px per point. */
export function kopyaOlcegi(w: number, h: number): number {
  return Math.min(PROXY_DETAIL / w, PROXY_DETAIL / h, KOPYA_BUYUTME_SINIRI);
}

/** The canvas of a copy page: rounded up, never below one pixel. */
export function kopyaTuvali(w: number, h: number): { width: number; height: number } {
  return { width: Math.max(1, Math.ceil(w)), height: Math.max(1, Math.ceil(h)) };
}

const KUTULAR = ['MediaBox', 'CropBox', 'BleedBox', 'TrimBox', 'ArtBox'] as const;

/**
 * The source page's boxes and turn on the copy page. The copy's page starts at 0, 0, so every box
 * moves by minus the source MediaBox origin.
 */
export function copyBoxes(kaynak: PDFPage, hedef: PDFPage): void {
  const m = kaynak.getMediaBox();
  const ayarla: Record<(typeof KUTULAR)[number], (x: number, y: number, w: number, h: number) => void> = {
    MediaBox: (x, y, w, h) => hedef.setMediaBox(x, y, w, h),
    CropBox: (x, y, w, h) => hedef.setCropBox(x, y, w, h),
    BleedBox: (x, y, w, h) => hedef.setBleedBox(x, y, w, h),
    TrimBox: (x, y, w, h) => hedef.setTrimBox(x, y, w, h),
    ArtBox: (x, y, w, h) => hedef.setArtBox(x, y, w, h),
  };
  const oku: Record<(typeof KUTULAR)[number], () => { x: number; y: number; width: number; height: number }> = {
    MediaBox: () => kaynak.getMediaBox(),
    CropBox: () => kaynak.getCropBox(),
    BleedBox: () => kaynak.getBleedBox(),
    TrimBox: () => kaynak.getTrimBox(),
    ArtBox: () => kaynak.getArtBox(),
  };
  for (const ad of KUTULAR) {
    const k = oku[ad]();
    ayarla[ad](k.x - m.x, k.y - m.y, k.width, k.height);
  }
  hedef.setRotation(degrees(kaynak.getRotation().angle));
}

export interface KopyaBaglami {
  /** The size that decides: a skeleton's stored size, else the byte length. */
  boyut(bayt: Uint8Array): number;
  /** Builds the copy; answers the same bytes when none is needed. `sayfaBitti` reports each drawn page. */
  olustur(bayt: Uint8Array, sayfaBitti: (sayfa: number) => void): Promise<Uint8Array>;
}

/**
 * The copies in flight and done: at most three, each built once however many views ask. A failed
 * build answers the source bytes, so it is not tried again while its entry lives. When an entry
 * leaves, its copy's bytes leave every cache too.
 */
export class KopyaDeposu {
  private readonly kopyalar: LruOnbellek<Uint8Array, Promise<Uint8Array>>;
  private readonly bekleyenler = new WeakMap<Uint8Array, Map<number, (() => void)[]>>();
  private readonly bitenler = new WeakSet<Uint8Array>();

  constructor(private readonly b: KopyaBaglami) {
    this.kopyalar = new LruOnbellek(3, (soz, anahtar) => {
      void soz.then((kopya) => {
        if (kopya !== anahtar) tumOnbelleklerdenAt(kopya);
      });
    });
  }

  previewBytes(bayt: Uint8Array): Promise<Uint8Array> {
    if (this.b.boyut(bayt) <= ONIZLEME_KOPYASI_ESIGI) return Promise.resolve(bayt);
    const var_ = this.kopyalar.get(bayt);
    if (var_) return var_;
    const soz = this.b
      .olustur(bayt, (s) => this.sayfaBitti(bayt, s))
      .catch(() => bayt)
      .finally(() => {
        this.bitenler.add(bayt);
        this.hepsiniBirak(bayt);
      });
    this.kopyalar.set(bayt, soz);
    return soz;
  }

  /** Resolves once that copy page is drawn, the build ends in any way, or at once when there is nothing to wait for. */
  sayfaHazir(bayt: Uint8Array, sayfa: number): Promise<void> {
    if (this.b.boyut(bayt) <= ONIZLEME_KOPYASI_ESIGI || this.bitenler.has(bayt)) return Promise.resolve();
    return new Promise((coz) => {
      let harita = this.bekleyenler.get(bayt);
      if (!harita) {
        harita = new Map();
        this.bekleyenler.set(bayt, harita);
      }
      const liste = harita.get(sayfa) ?? [];
      liste.push(coz);
      harita.set(sayfa, liste);
    });
  }

  private sayfaBitti(bayt: Uint8Array, sayfa: number): void {
    const harita = this.bekleyenler.get(bayt);
    const liste = harita?.get(sayfa);
    if (!harita || !liste) return;
    harita.delete(sayfa);
    for (const f of liste) f();
  }

  private hepsiniBirak(bayt: Uint8Array): void {
    const harita = this.bekleyenler.get(bayt);
    if (!harita) return;
    this.bekleyenler.delete(bayt);
    for (const liste of harita.values()) for (const f of liste) f();
  }
}
