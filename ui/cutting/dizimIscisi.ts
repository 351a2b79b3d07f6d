// The page's side of the nesting worker: one worker per call, progress passed on, abort by ending
// the worker, and the same layout on the main thread when no worker can run, or when the worker
// fails or says nothing (no result, no progress) for five minutes.

import { gercekSaat, IsciBekcisi, type BekciSaati } from '../sources/isciBekcisi';
import { dizimSekliyleDiz, dizVeDenetle } from './dizim';
import type { DizimDenetimi, DizimGirdisi, DizimSonucu } from './dizimGeometri';
import type { DizimIstegi, DizimYaniti } from './dizimIscisiGirisi';

export const DIZIM_IPTAL_METNI = 'Dizim iptal edildi.';

/** What the call needs of a worker (a `Worker`, or a stand-in in tests). */
export interface DizimIscisiBenzeri {
  postMessage(ileti: DizimIstegi): void;
  terminate(): void;
  onmessage: ((e: { data: DizimYaniti }) => void) | null;
  onerror: ((e: { preventDefault?(): void }) => void) | null;
}

export interface DizimCalistirmaSecenekleri {
  ilerleme?: (oran: number) => void;
  iptal?: AbortSignal;
  /** Starts the worker; absent = the module worker "dizimIscisi". */
  isciYap?: () => DizimIscisiBenzeri;
  /** The clock of the silence watch (tests inject one). */
  saat?: BekciSaati;
}

/**
 * The nesting reports its progress with every item it places (at most every 100 ms), so five
 * minutes of silence is a dead worker even for the check of a large layout on a busy machine.
 */
export const DIZIM_ISCISI_SESSIZLIK_MS = 300_000;

export function dizimIptalHatasi(): Error {
  if (typeof DOMException !== 'undefined') return new DOMException(DIZIM_IPTAL_METNI, 'AbortError') as unknown as Error;
  const e = new Error(DIZIM_IPTAL_METNI);
  e.name = 'AbortError';
  return e;
}

function modulIscisi(): DizimIscisiBenzeri {
  if (typeof Worker === 'undefined') throw new Error('Worker yok');
  return new Worker(new URL('../workers/dizimIscisi.ts', import.meta.url), {
    type: 'module',
    name: 'dizimIscisi',
  }) as unknown as DizimIscisiBenzeri;
}

export function dizimIscisindeCalistir<T>(
  ileti: DizimIstegi,
  secenek: DizimCalistirmaSecenekleri,
  sec: (yanit: DizimYaniti) => T | undefined,
  burada: () => T,
): Promise<T> {
  const { ilerleme, iptal } = secenek;
  if (iptal?.aborted) return Promise.reject(dizimIptalHatasi());
  let isci: DizimIscisiBenzeri;
  try {
    isci = (secenek.isciYap ?? modulIscisi)();
  } catch {
    return Promise.resolve().then(burada);
  }
  return new Promise<T>((coz, reddet) => {
    let bitti = false;
    const bitir = () => {
      bitti = true;
      bekci.dur();
      iptal?.removeEventListener('abort', iptalde);
      isci.onmessage = null;
      isci.onerror = null;
      isci.terminate();
    };
    const burayaDon = () => {
      if (bitti) return;
      bitir();
      try {
        coz(burada());
      } catch (h) {
        reddet(h);
      }
    };
    const bekci = new IsciBekcisi(DIZIM_ISCISI_SESSIZLIK_MS, burayaDon, secenek.saat ?? gercekSaat);
    const iptalde = () => {
      if (bitti) return;
      bitir();
      reddet(dizimIptalHatasi());
    };
    iptal?.addEventListener('abort', iptalde);
    isci.onmessage = (e) => {
      if (bitti) return;
      bekci.duydu();
      const y = e.data;
      if (y?.tur === 'ilerleme') {
        ilerleme?.(y.oran);
        return;
      }
      if (y?.tur === 'hata') {
        bitir();
        reddet(new Error(y.ileti));
        return;
      }
      const deger = sec(y);
      if (deger === undefined) return;
      bitir();
      coz(deger);
    };
    isci.onerror = (e) => {
      e?.preventDefault?.();
      burayaDon();
    };
    try {
      isci.postMessage(ileti);
      bekci.bekle();
    } catch {
      bitir();
      Promise.resolve().then(burada).then(coz, reddet);
    }
  });
}

export function isciyleDiz(
  girdi: DizimGirdisi,
  secenek: DizimCalistirmaSecenekleri = {},
): Promise<{ sonuc: DizimSonucu; denetim: DizimDenetimi }> {
  return dizimIscisindeCalistir(
    { girdi },
    secenek,
    (y) => (y.tur === 'bitti' ? { sonuc: y.sonuc, denetim: y.denetim } : undefined),
    () => dizVeDenetle(girdi, secenek.ilerleme),
  );
}

export function isciyleDizimOzeti(girdi: DizimGirdisi, secenek: DizimCalistirmaSecenekleri = {}): Promise<{ adet: number; tabaka: number }> {
  return dizimIscisindeCalistir(
    { girdi, yalnizOzet: true },
    secenek,
    (y) => (y.tur === 'ozet' ? { adet: y.adet, tabaka: y.tabaka } : undefined),
    () => {
      const s = dizimSekliyleDiz(girdi, secenek.ilerleme);
      return { adet: s.yerlesimler.length, tabaka: s.tabakalar.length };
    },
  );
}
