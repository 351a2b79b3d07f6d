// The shared-buffer path of the disk writer: inside a web engine that offers shared buffers
// (WebView2), one 32 MiB buffer is asked for once, reused piece after piece by every upload, and
// given back after 15 s of idleness. Without that facility, or when the host answers null, the
// path is given up until the page is loaded again and every piece goes raw.

import type { DiskCagrisi } from './depoTurleri';
import { TAMPON_BEKLEME_SURESI, TAMPON_BOSTA_SURESI, TAMPON_BOYU } from './sabitler';

/** What the page sees of the web engine's script object (`window.chrome.webview`). */
export interface WebviewNesnesi {
  addEventListener?: (tur: string, dinleyici: (olay: PaylasimliTamponOlayi) => void) => void;
  removeEventListener?: (tur: string, dinleyici: (olay: PaylasimliTamponOlayi) => void) => void;
  releaseBuffer?: (bellek: ArrayBuffer) => void;
}

export interface PaylasimliTamponOlayi {
  additionalData?: unknown;
  getBuffer?: () => ArrayBuffer;
}

export interface AcikTampon {
  no: number;
  bellek: Uint8Array;
}

export interface TamponOrtami {
  cagri: DiskCagrisi;
  /** The web engine's script object, when there is one. */
  webviewNesnesi(): WebviewNesnesi | undefined;
  /** The user's switch: localStorage "velmarquin-tampon" holds "kapali". */
  tamponKapatildiMi(): boolean;
  setTimeout(f: () => void, ms: number): unknown;
  clearTimeout(tutamac: unknown): void;
}

export interface TamponYolu {
  tamponKullanilabilir(): boolean;
  /** Runs `kullan` with the open buffer (or null) after every earlier use has ended. */
  tamponlaCalistir<T>(kullan: (tampon: AcikTampon | null) => Promise<T>): Promise<T>;
  /** After "TAMPON_YOK": the buffer is gone on the host; the next use opens a new one. */
  tamponuUnut(): void;
  /** For tests and diagnosis. */
  readonly vazgecildi: boolean;
}

/** localStorage "velmarquin-tampon" = "kapali" turns the path off; a failing storage counts as on. */
export function tamponKapatildiMi(depolama: () => { getItem(k: string): string | null } | undefined): boolean {
  try {
    return depolama()?.getItem('velmarquin-tampon') === 'kapali';
  } catch {
    return false;
  }
}

export function tamponYoluOlustur(ortam: TamponOrtami): TamponYolu {
  let acikTampon: Promise<AcikTampon | null> | null = null;
  let tampondanVazgecildi = false;
  let kuyruk: Promise<unknown> = Promise.resolve();
  let birakmaZamanlayicisi: unknown = null;

  function olayiDinleyebilir(wv: WebviewNesnesi | undefined): wv is WebviewNesnesi {
    return wv !== undefined && wv !== null && typeof wv.addEventListener === 'function';
  }

  function tamponKullanilabilir(): boolean {
    return !tampondanVazgecildi && olayiDinleyebilir(ortam.webviewNesnesi()) && !ortam.tamponKapatildiMi();
  }

  function paylasimliTamponAc(): Promise<AcikTampon | null> {
    const wv = ortam.webviewNesnesi();
    if (!olayiDinleyebilir(wv) || ortam.tamponKapatildiMi()) {
      tampondanVazgecildi = true;
      return Promise.resolve(null);
    }
    return new Promise((coz) => {
      let bitti = false;
      const sonuclandir = (sonuc: AcikTampon | null) => {
        if (bitti) return;
        bitti = true;
        try {
          wv.removeEventListener?.('sharedbufferreceived', dinleyici);
        } catch {
          // nothing to undo
        }
        ortam.clearTimeout(zamanlayici);
        coz(sonuc);
      };
      const dinleyici = (olay: PaylasimliTamponOlayi) => {
        const ek = olay?.additionalData as { velmarquinTampon?: unknown } | null | undefined;
        const no = ek?.velmarquinTampon;
        if (typeof no !== 'number') return;
        let bellek: Uint8Array;
        try {
          bellek = new Uint8Array(olay.getBuffer!());
        } catch {
          sonuclandir(null);
          return;
        }
        sonuclandir({ no, bellek });
      };
      const zamanlayici = ortam.setTimeout(() => sonuclandir(null), TAMPON_BEKLEME_SURESI);
      wv.addEventListener!('sharedbufferreceived', dinleyici);
      // The event can arrive before the command's answer; only null or a failure ends it here.
      ortam.cagri('kaynak_tampon_ac', { boy: TAMPON_BOYU }).then(
        (cevap) => {
          if (cevap === null && !bitti) {
            tampondanVazgecildi = true;
            sonuclandir(null);
          }
        },
        () => {
          if (!bitti) {
            tampondanVazgecildi = true;
            sonuclandir(null);
          }
        },
      );
    });
  }

  function birak() {
    birakmaZamanlayicisi = null;
    const eski = acikTampon;
    acikTampon = null;
    if (!eski) return;
    void eski.then((tampon) => {
      if (!tampon) return;
      try {
        ortam.webviewNesnesi()?.releaseBuffer?.(tampon.bellek.buffer as ArrayBuffer);
      } catch {
        // the page's view of the buffer may already be gone
      }
      ortam.cagri('kaynak_tampon_kapat', { tampon: tampon.no }).catch(() => undefined);
    });
  }

  function tamponlaCalistir<T>(kullan: (tampon: AcikTampon | null) => Promise<T>): Promise<T> {
    const sonuc = kuyruk.then(async () => {
      if (birakmaZamanlayicisi !== null) {
        ortam.clearTimeout(birakmaZamanlayicisi);
        birakmaZamanlayicisi = null;
      }
      try {
        let tampon: AcikTampon | null = null;
        if (!tampondanVazgecildi) {
          if (acikTampon === null) acikTampon = paylasimliTamponAc();
          tampon = await acikTampon;
        }
        return await kullan(tampon);
      } finally {
        // Nothing to give back once the path is given up.
        if (!tampondanVazgecildi && acikTampon !== null) {
          birakmaZamanlayicisi = ortam.setTimeout(birak, TAMPON_BOSTA_SURESI);
        }
      }
    });
    kuyruk = sonuc.catch(() => undefined);
    return sonuc;
  }

  return {
    tamponKullanilabilir,
    tamponlaCalistir,
    tamponuUnut() {
      acikTampon = null;
    },
    get vazgecildi() {
      return tampondanVazgecildi;
    },
  };
}
