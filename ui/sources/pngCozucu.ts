// Where a user's PNG is decoded: in a worker of its own, never on the thread that asked, so that a
// file that makes the decoder run away cannot freeze the page. The worker takes one PNG at a time;
// one that has not answered within a generous bound is ended and its PNG refused with a sentence,
// and the next PNG gets a fresh worker. A worker left idle is ended after a short while. Where no
// worker can be started (tests in node, an engine without them) the PNG is decoded in place: its
// structure has been checked first, so the decoder's work is bounded by its pixels. Inside a worker
// (image-to-PDF, export), which is off the page's thread already, a PNG worker that fails before
// it ever answered is taken for an engine that cannot start one there, and the PNG is decoded in
// place; on the page such a failure refuses the PNG.

import type { PDFDocument, PDFImage } from 'pdf-lib';
import { cozulmusPngyiGom, pngyiCoz, type CozulmusPng } from './pngCozumu';
import type { PngIstekIletisi, PngSonucIletisi } from './pngIscisiGirisi';
import { pngBoyutunuDenetle } from './resimBilgisi';

/** How long one PNG may take in its worker: far above what 40 megapixels need on a slow machine. */
export const PNG_COZME_SINIRI_MS = 120_000;
/** How long an idle worker is kept for the next PNG of the same run. */
export const PNG_ISCISI_BOSTA_MS = 2_000;

export const PNG_COZME_SURESI_ASILDI = 'PNG çözülemedi: çözme süre sınırını aştı (dosya bozuk olabilir).';
export const PNG_COZUCU_DURDU = 'PNG çözülemedi: çözücü yarıda durdu (dosya bozuk ya da çok büyük olabilir).';

/** What the decoder needs of a worker. */
export interface PngIscisi {
  postMessage(ileti: PngIstekIletisi, aktar: Transferable[]): void;
  terminate(): void;
  onmessage: ((e: { data: PngSonucIletisi }) => void) | null;
  onerror: ((e: { preventDefault?(): void }) => void) | null;
  onmessageerror?: ((e: unknown) => void) | null;
}

export interface Zamanlayici {
  kur(is: () => void, ms: number): unknown;
  kaldir(kimlik: unknown): void;
}

export interface PngCozucuSecenekleri {
  /** Starts a worker; nothing (or a throw) when workers are unavailable. */
  isciYap?: () => PngIscisi | undefined;
  zamanlayici?: Zamanlayici;
  sinirMs?: number;
  bostaMs?: number;
  /** The decoding in place, when no worker can be had. */
  burada?: (bytes: Uint8Array) => Promise<CozulmusPng>;
  /** Whether this runs on the page's own thread (default: a document is there). */
  sayfada?: boolean;
}

function modulIscisi(): PngIscisi | undefined {
  if (typeof Worker === 'undefined') return undefined;
  return new Worker(new URL('../workers/pngIscisi.ts', import.meta.url), { type: 'module', name: 'pngIscisi' }) as unknown as PngIscisi;
}

const sistemZamanlayicisi: Zamanlayici = {
  kur: (is, ms) => setTimeout(is, ms),
  kaldir: (k) => clearTimeout(k as ReturnType<typeof setTimeout>),
};

interface Istek {
  bayt: Uint8Array;
  tamam(c: CozulmusPng): void;
  hata(e: Error): void;
}

export type PngCozucusu = (bytes: Uint8Array) => Promise<CozulmusPng>;

/** A decoder with its own worker and queue. */
export function pngCozucusuOlustur(secenek: PngCozucuSecenekleri = {}): PngCozucusu {
  const isciYap = secenek.isciYap ?? modulIscisi;
  const zaman = secenek.zamanlayici ?? sistemZamanlayicisi;
  const sinir = secenek.sinirMs ?? PNG_COZME_SINIRI_MS;
  const bosta = secenek.bostaMs ?? PNG_ISCISI_BOSTA_MS;
  const burada = secenek.burada ?? pngyiCoz;
  const sayfada = secenek.sayfada ?? typeof document !== 'undefined';
  const kuyruk: Istek[] = [];
  // Set once a worker here failed before it ever answered: no more are started.
  let isciYok = false;
  let isci: PngIscisi | null = null;
  let suanki: { no: number; istek: Istek; sure: unknown } | null = null;
  let bostaSure: unknown = null;
  let sayac = 0;

  const bitir = () => {
    const w = isci;
    isci = null;
    if (!w) return;
    w.onmessage = w.onerror = null;
    if (w.onmessageerror !== undefined) w.onmessageerror = null;
    try {
      w.terminate();
    } catch {
      // a worker that cannot be ended is left to the engine
    }
  };

  const sonuclandir = (no: number, is: (i: Istek) => void) => {
    if (!suanki || suanki.no !== no) return;
    const { istek, sure } = suanki;
    suanki = null;
    zaman.kaldir(sure);
    is(istek);
    sonraki();
  };

  const yeniIsci = (): PngIscisi | null => {
    let w: PngIscisi | undefined;
    try {
      w = isciYap();
    } catch {
      w = undefined;
    }
    if (!w || typeof w.postMessage !== 'function' || typeof w.terminate !== 'function') return null;
    let yanitladi = false;
    w.onmessage = (e) => {
      yanitladi = true;
      const ileti = e.data;
      if (ileti.tur === 'bitti') sonuclandir(ileti.no, (i) => i.tamam(ileti.sonuc));
      else sonuclandir(ileti.no, (i) => i.hata(new Error(ileti.ileti || PNG_COZUCU_DURDU)));
    };
    const dustu = () => {
      const no = suanki?.no;
      bitir();
      if (no === undefined) return;
      if (!sayfada && !yanitladi) {
        isciYok = true;
        sonuclandir(no, (i) => burada(i.bayt).then(i.tamam, i.hata));
      } else sonuclandir(no, (i) => i.hata(new Error(PNG_COZUCU_DURDU)));
    };
    w.onerror = (e) => {
      e.preventDefault?.();
      dustu();
    };
    w.onmessageerror = dustu;
    return w;
  };

  function sonraki(): void {
    if (suanki) return;
    const istek = kuyruk.shift();
    if (!istek) {
      if (isci && bostaSure === null) {
        bostaSure = zaman.kur(() => {
          bostaSure = null;
          if (!suanki && kuyruk.length === 0) bitir();
        }, bosta);
      }
      return;
    }
    if (bostaSure !== null) {
      zaman.kaldir(bostaSure);
      bostaSure = null;
    }
    if (!isciYok) isci ??= yeniIsci();
    if (!isci) {
      burada(istek.bayt).then(istek.tamam, istek.hata);
      sonraki();
      return;
    }
    const no = ++sayac;
    const sure = zaman.kur(() => {
      bitir();
      sonuclandir(no, (i) => i.hata(new Error(PNG_COZME_SURESI_ASILDI)));
    }, sinir);
    suanki = { no, istek, sure };
    // The caller keeps its bytes: the worker gets a copy whose buffer moves.
    const kopya = istek.bayt.slice();
    try {
      isci.postMessage({ no, bayt: kopya }, [kopya.buffer]);
    } catch {
      bitir();
      suanki = null;
      zaman.kaldir(sure);
      burada(istek.bayt).then(istek.tamam, istek.hata);
      sonraki();
    }
  }

  return (bytes) =>
    new Promise<CozulmusPng>((tamam, hata) => {
      kuyruk.push({ bayt: bytes, tamam, hata });
      sonraki();
    });
}

let varsayilan: PngCozucusu | null = null;

/** The PNG decoder of this page or worker. */
export function pngCoz(bytes: Uint8Array): Promise<CozulmusPng> {
  varsayilan ??= pngCozucusuOlustur();
  return varsayilan(bytes);
}

/**
 * Embeds a user's PNG as the PDF library would, after checking its header size (the library decodes
 * the whole image to 8-bit RGBA with no limit of its own) and, in the worker, its structure (a file
 * cut short or damaged makes the library's decoder run for minutes). Its failures are the sentences
 * to show.
 */
export async function kullaniciPngsiniGom(belge: PDFDocument, bytes: Uint8Array): Promise<PDFImage> {
  pngBoyutunuDenetle(bytes);
  return cozulmusPngyiGom(belge, await pngCoz(bytes));
}
