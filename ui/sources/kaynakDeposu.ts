// The page's source store, chosen once per page load: the host's disk store when the page runs
// inside the host and the host answers `kaynak_depo_bilgi`, otherwise the browser chunk store.
// Nothing here touches `window` before the first call.

import { diskKomutu } from '../shell/kopru/komutlar';
import { masaustuMu } from '../shell/calismaKipi';

import { dosyayiParcalayarakYaz } from './depoIslemleri';
import type { DiskCagrisi, KaynakDeposu, OkunabilirDosya } from './depoTurleri';
import { diskDeposu } from './diskDeposu';
import { kaynakVeritabaniniAc, parcaVeritabani } from './parcaVeritabani';
import {
  tamponKapatildiMi,
  tamponYoluOlustur,
  type TamponYolu,
  type WebviewNesnesi,
} from './paylasimliTampon';
import { tarayiciDeposu } from './tarayiciDeposu';

export interface DepoBaglantilari {
  /** True inside the desktop host. */
  masaustuMu(): boolean;
  /** The store commands' call (`diskKomutu`). */
  cagri: DiskCagrisi;
  webviewNesnesi(): WebviewNesnesi | undefined;
  localStorage(): Storage | undefined;
  indexedDB(): IDBFactory;
  setTimeout(f: () => void, ms: number): unknown;
  clearTimeout(t: unknown): void;
}

export interface DepoSecimi {
  kaynakDeposu(): Promise<KaynakDeposu>;
  readonly tampon: TamponYolu;
}

export function depoSecimiOlustur(b: DepoBaglantilari): DepoSecimi {
  const tampon = tamponYoluOlustur({
    cagri: b.cagri,
    webviewNesnesi: b.webviewNesnesi,
    tamponKapatildiMi: () => tamponKapatildiMi(b.localStorage),
    setTimeout: b.setTimeout,
    clearTimeout: b.clearTimeout,
  });
  let secim: Promise<KaynakDeposu> | null = null;
  const tarayici = () => tarayiciDeposu(parcaVeritabani(kaynakVeritabaniniAc(b.indexedDB)));
  return {
    tampon,
    kaynakDeposu() {
      secim ??= (async () => {
        if (b.masaustuMu()) {
          try {
            await b.cagri('kaynak_depo_bilgi');
            return diskDeposu(b.cagri, tampon);
          } catch {
            // the host has no store: the browser keeps the PDFs
          }
        }
        return tarayici();
      })();
      return secim;
    },
  };
}

let sayfaSecimi: DepoSecimi | null = null;
let sayfaBaglantilari: (() => DepoBaglantilari) | null = null;

/** Sets how the page reaches the host and the browser (tests give fakes; the page's own by default). */
export function depoBaglantilariniKur(baglantilar: () => DepoBaglantilari): void {
  sayfaBaglantilari = baglantilar;
  sayfaSecimi = null;
}

function sayfaninSecimi(): DepoSecimi {
  sayfaSecimi ??= depoSecimiOlustur((sayfaBaglantilari ?? sayfaninBaglantilari)());
  return sayfaSecimi;
}

type WebviewliPencere = { chrome?: { webview?: WebviewNesnesi } };

/** The real page: the store commands through `diskKomutu`, the window's own storage and timers. */
export function sayfaninBaglantilari(): DepoBaglantilari {
  const pencere = () => (typeof window === 'undefined' ? undefined : window);
  return {
    masaustuMu: () => masaustuMu(),
    cagri: (komut, argumanlar, secenekler) => diskKomutu(komut, argumanlar, secenekler),
    webviewNesnesi: () => (pencere() as WebviewliPencere | undefined)?.chrome?.webview,
    localStorage: () => pencere()?.localStorage,
    indexedDB: () => indexedDB,
    setTimeout: (f, ms) => setTimeout(f, ms),
    clearTimeout: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
  };
}

/** The page's store: the same object for the whole page load. */
export function kaynakDeposu(): Promise<KaynakDeposu> {
  return sayfaninSecimi().kaynakDeposu();
}

/**
 * Streams a picked or dropped file into the store under `kimlik`; `ilerleme` after each piece.
 * Pieces are 32 MiB while the disk store's shared buffer is usable at the start, else 8 MiB.
 */
export function dosyayiDepoyaYaz(
  depo: KaynakDeposu,
  kimlik: string,
  dosya: OkunabilirDosya,
  ilerleme?: (yazilan: number, toplam: number) => void,
): Promise<number> {
  const buyukParcalar = depo.tur === 'disk' && sayfaninSecimi().tampon.tamponKullanilabilir();
  return dosyayiParcalayarakYaz(depo, kimlik, dosya, { buyukParcalar, ilerleme });
}
