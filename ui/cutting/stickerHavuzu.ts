// The sticker workers: a pool made on first use and kept for the page's life, each request going to
// the worker with the fewest pending. A worker that fails, or says nothing for two minutes while it
// holds requests, ends the whole pool: every pending trace is computed on the main thread, and so
// is every later one. Nothing is ever lost to a worker.

import { gercekSaat, IsciBekcisi, type BekciSaati } from '../sources/isciBekcisi';
import { isciHavuzuBoyu } from './dosyaTurleri';
import type { IzIstekIletisi, IzSonucIletisi } from './stickerIscisiGirisi';
import { stickerIscisiYap } from './stickerIscisiYap';
import { bicakIziHesapla, type BicakIzi, type BicakIziIstegi } from './stickerIzi';

/** What the pool needs of a worker (a `Worker`, or a stand-in in tests). */
export interface StickerIscisiBenzeri {
  postMessage(ileti: IzIstekIletisi): void;
  terminate(): void;
  onmessage: ((e: { data: IzSonucIletisi }) => void) | null;
  onerror: ((e: { preventDefault?(): void }) => void) | null;
}

export interface StickerHavuzOrtami {
  /** Starts one worker; absent = no worker support. */
  isciYap?: () => StickerIscisiBenzeri;
  islemci?: number;
  /** Device memory in GB, when the web engine tells. */
  bellekGb?: number;
  /** The host's memory figures (WebKitGTK has no device memory). */
  sistemBellegi?: () => Promise<{ toplamMb: number } | null>;
  /** The main thread's trace (tests count its calls). */
  hesapla?: (istek: BicakIziIstegi) => BicakIzi;
  /** The clock of the silence watch (tests inject one). */
  saat?: BekciSaati;
}

/**
 * One trace of an image of at most 2,000 px takes a worker a second or two; two minutes without a
 * word from a worker holding requests is a dead worker even on a machine busy with other programs.
 */
export const STICKER_ISCISI_SESSIZLIK_MS = 120_000;

interface Bekleyen {
  istek: BicakIziIstegi;
  coz(iz: BicakIzi): void;
  reddet(e: unknown): void;
}

interface Girdi {
  w: StickerIscisiBenzeri;
  bekleyen: Map<number, Bekleyen>;
  bekci: IsciBekcisi;
}

export interface StickerHavuzu {
  readonly boy: number;
  iste(istek: BicakIziIstegi): Promise<BicakIzi>;
  /** Whether the pool still has its workers. */
  canli(): boolean;
}

/** The memory the pool is sized for: the web engine's figure, else the host's total, else none. */
export async function havuzBellegiGb(bellekGb: number | undefined, sistemBellegi?: () => Promise<{ toplamMb: number } | null>): Promise<number | undefined> {
  if (typeof bellekGb === 'number' && bellekGb > 0) return bellekGb;
  if (!sistemBellegi) return undefined;
  try {
    const b = await sistemBellegi();
    return b && b.toplamMb > 0 ? b.toplamMb / 1024 : undefined;
  } catch {
    return undefined;
  }
}

/** A pool of `boy` workers, or null when none could start. */
export function stickerHavuzuKur(
  boy: number,
  isciYap: () => StickerIscisiBenzeri,
  hesapla: (istek: BicakIziIstegi) => BicakIzi = bicakIziHesapla,
  saat: BekciSaati = gercekSaat,
): StickerHavuzu | null {
  let girdiler: Girdi[] | null = [];
  let sayac = 0;

  const buradaHesapla = (b: Bekleyen) => {
    // Off this turn, so that a failing worker's handler returns first.
    void Promise.resolve().then(() => {
      try {
        b.coz(hesapla(b.istek));
      } catch (e) {
        b.reddet(e);
      }
    });
  };

  const bitir = () => {
    const liste = girdiler;
    if (!liste) return;
    girdiler = null;
    for (const g of liste) {
      g.bekci.dur();
      g.w.onmessage = null;
      g.w.onerror = null;
      try {
        g.w.terminate();
      } catch {
        // a worker that cannot be ended is left to the page
      }
    }
    for (const g of liste) {
      const bekleyenler = [...g.bekleyen.values()];
      g.bekleyen.clear();
      for (const b of bekleyenler) buradaHesapla(b);
    }
  };

  for (let i = 0; i < boy; i++) {
    let w: StickerIscisiBenzeri;
    try {
      w = isciYap();
    } catch {
      bitir();
      return null;
    }
    const g: Girdi = { w, bekleyen: new Map(), bekci: new IsciBekcisi(STICKER_ISCISI_SESSIZLIK_MS, bitir, saat) };
    w.onmessage = (e) => {
      g.bekci.duydu();
      const y = e.data;
      const b = g.bekleyen.get(y?.no);
      if (!b) return;
      g.bekleyen.delete(y.no);
      if (g.bekleyen.size === 0) g.bekci.dur();
      if (y.tur === 'bitti') b.coz(y.iz);
      else b.reddet(new Error(y.ileti));
    };
    w.onerror = (e) => {
      e?.preventDefault?.();
      bitir();
    };
    girdiler.push(g);
  }

  return {
    boy,
    canli: () => girdiler !== null,
    iste(istek) {
      return new Promise<BicakIzi>((coz, reddet) => {
        const b: Bekleyen = { istek, coz, reddet };
        if (!girdiler || girdiler.length === 0) {
          buradaHesapla(b);
          return;
        }
        let secilen = girdiler[0];
        for (const g of girdiler) if (g.bekleyen.size < secilen.bekleyen.size) secilen = g;
        const no = ++sayac;
        secilen.bekleyen.set(no, b);
        try {
          secilen.w.postMessage({ no, istek });
          secilen.bekci.bekle();
        } catch {
          secilen.bekleyen.delete(no);
          bitir();
          buradaHesapla(b);
        }
      });
    },
  };
}

function varsayilanOrtam(): StickerHavuzOrtami {
  const nav = typeof navigator === 'undefined' ? undefined : (navigator as Navigator & { deviceMemory?: number });
  return {
    ...(typeof Worker === 'undefined' ? {} : { isciYap: stickerIscisiYap as () => StickerIscisiBenzeri }),
    islemci: nav?.hardwareConcurrency,
    bellekGb: nav?.deviceMemory,
    sistemBellegi: async () => (await import('../shell/sistemBellegi')).sistemBelleginiOku(),
  };
}

let ortam: StickerHavuzOrtami | null = null;
let havuz: StickerHavuzu | null = null;
let kuruluyor: Promise<StickerHavuzu | null> | null = null;

/** Replaces the page's surroundings and forgets the pool (tests only). */
export function stickerHavuzOrtaminiKur(o: StickerHavuzOrtami | null): void {
  ortam = o;
  havuz = null;
  kuruluyor = null;
}

function kur(): Promise<StickerHavuzu | null> {
  kuruluyor ??= (async () => {
    const o = ortam ?? varsayilanOrtam();
    if (!o.isciYap) return null;
    const gb = await havuzBellegiGb(o.bellekGb, o.sistemBellegi);
    havuz = stickerHavuzuKur(isciHavuzuBoyu(o.islemci, gb), o.isciYap, o.hesapla, o.saat);
    return havuz;
  })();
  return kuruluyor;
}

/** The pool, or null (not made yet, no worker support, or ended by a failure). */
export function stickerIscileri(): StickerHavuzu | null {
  return havuz && havuz.canli() ? havuz : null;
}

/** The number of workers traces run in; 1 without a pool. */
export function stickerIscisiAdedi(): number {
  return stickerIscileri()?.boy ?? 1;
}

/** Makes the pool when it is not there yet (the pipeline calls this before it counts its slots). */
export function stickerHavuzunuHazirla(): Promise<StickerHavuzu | null> {
  return kur();
}

/** The knife trace of one image, in a worker when the pool lives, else on this thread. */
export async function bicakIziIste(istek: BicakIziIstegi): Promise<BicakIzi> {
  const h = await kur();
  if (h && h.canli()) return h.iste(istek);
  return (ortam?.hesapla ?? bicakIziHesapla)(istek);
}
