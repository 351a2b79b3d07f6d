// The page image codec's batch runner: a large batch is spread over a pool of module image
// workers that lives for one call; every job a worker does not finish (it failed, could not be
// sent to, answered unreadably, or said nothing for longer than its job may take) runs on the
// calling thread afterwards, so a batch never fails and never waits for ever.

import { gercekSaat, IsciBekcisi, type BekciSaati } from '../sources/isciBekcisi';
import { resimIsiniCalistir } from './resimKodlayici';
import type { ResimIsi, ResimIsiSonucu } from './resimKucultme';

/** Total source pixels of a batch below which no worker is started. */
export const RESIM_ISCISI_PIKSEL_ESIGI = 4_000_000;
export const EN_COK_RESIM_ISCISI = 6;

export interface ResimIsIletisi {
  no: number;
  is: ResimIsi;
}

export interface ResimSonucIletisi {
  no: number;
  s: ResimIsiSonucu;
}

/** What the pool needs of a worker. */
export interface ResimIscisi {
  postMessage(ileti: ResimIsIletisi, aktar: Transferable[]): void;
  terminate(): void;
  onmessage: ((e: { data: ResimSonucIletisi }) => void) | null;
  onerror: ((e: { preventDefault?(): void }) => void) | null;
  onmessageerror?: ((e: unknown) => void) | null;
}

export interface ResimIsciOrtami {
  /** Starts one worker; absent when the thread has no workers. */
  isciYap?: () => ResimIscisi;
  /** Logical processors, undefined when unknown. */
  islemci?: number;
  /** The clock of the silence watch (tests inject one). */
  saat?: BekciSaati;
  /** Milliseconds of silence allowed for one job (tests shorten it); absent = `resimIsiSiniri`. */
  sessizlikSiniri?: number;
}

/**
 * How long a worker may stay silent over one job before it counts as dead: two minutes, and two
 * seconds more per million source pixels (decoding, resampling and encoding grow with the image;
 * a machine busy with other programs may take many times a quiet one's time).
 */
export function resimIsiSiniri(is: Pick<ResimIsi, 'en' | 'boy'>): number {
  const piksel = Math.max(0, Number(is.en) || 0) * Math.max(0, Number(is.boy) || 0);
  return 120_000 + Math.ceil(piksel / 1_000_000) * 2_000;
}

function modulIscisi(): ResimIscisi {
  return new Worker(new URL('../workers/resimIscisi.ts', import.meta.url), { type: 'module', name: 'resimIscisi' }) as unknown as ResimIscisi;
}

function varsayilanOrtam(): ResimIsciOrtami {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return {
    isciYap: typeof Worker === 'undefined' ? undefined : modulIscisi,
    islemci: typeof nav?.hardwareConcurrency === 'number' && nav.hardwareConcurrency > 0 ? nav.hardwareConcurrency : undefined,
  };
}

let ortam: ResimIsciOrtami | undefined;
let havuzSiniri: number | undefined;

/** Replaces the workers' surroundings (undefined restores the thread's own). */
export function resimIsciOrtaminiAyarla(yeni: ResimIsciOrtami | undefined): void {
  ortam = yeni;
}

/**
 * Export workers only: the pool size becomes max(1, floor(n)) in place of one fewer than the
 * processors (undefined removes the setting).
 */
export function resimIsciSayisiniAyarla(n: number | undefined): void {
  havuzSiniri = n === undefined ? undefined : Number.isFinite(n) ? Math.max(1, Math.floor(n)) : 1;
}

/** Workers for `isSayisi` jobs: at most 6, one fewer than the processors (2 when unknown). */
export function resimIsciSayisi(isSayisi: number, islemci: number | undefined, sinir = havuzSiniri): number {
  const cekirdek = typeof islemci === 'number' && islemci > 0 ? islemci : 2;
  return Math.min(isSayisi, sinir ?? Math.max(1, cekirdek - 1), EN_COK_RESIM_ISCISI);
}

async function buradaCalistir(is: ResimIsi): Promise<ResimIsiSonucu> {
  try {
    return await resimIsiniCalistir(is);
  } catch (e) {
    return { hata: e instanceof Error ? e.message : String(e) };
  }
}

/** Runs the jobs on the workers; resolves when every worker has stopped. Fills `sonuclar` by index. */
function iscilerdeCalistir(
  isler: ResimIsi[],
  isciler: ResimIscisi[],
  sonuclar: (ResimIsiSonucu | undefined)[],
  o: ResimIsciOrtami,
): Promise<void> {
  let sonraki = 0;
  let calisan = isciler.length;
  return new Promise<void>((bitti) => {
    for (const w of isciler) {
      let durdu = false;
      let elde: number | undefined;
      // A worker that says nothing for longer than its job may take is ended; its job stays undone.
      const bekci = new IsciBekcisi(
        0,
        () => {
          try {
            w.terminate();
          } catch {
            // ended with the others at the end of the call
          }
          dur();
        },
        o.saat ?? gercekSaat,
      );
      const dur = () => {
        if (durdu) return;
        durdu = true;
        bekci.dur();
        w.onmessage = null;
        if (--calisan === 0) bitti();
      };
      const ver = () => {
        if (durdu) return;
        if (sonraki >= isler.length) return dur();
        const no = sonraki++;
        elde = no;
        const is = isler[no];
        // The caller's document keeps its bytes: the worker gets a copy whose buffer moves.
        const kopya = is.veri.slice();
        try {
          w.postMessage({ no, is: { ...is, veri: kopya } }, [kopya.buffer]);
        } catch {
          dur();
          return;
        }
        bekci.duydu();
        bekci.bekle(o.sessizlikSiniri ?? resimIsiSiniri(is));
      };
      w.onmessage = (e) => {
        const ileti = e.data as ResimSonucIletisi | undefined;
        if (!ileti || typeof ileti.no !== 'number' || ileti.no !== elde || !ileti.s || typeof ileti.s !== 'object') return dur();
        const s = ileti.s;
        if (!('hata' in s) && !(s.veri instanceof Uint8Array)) return dur();
        sonuclar[ileti.no] = s;
        elde = undefined;
        ver();
      };
      w.onerror = (e) => {
        e.preventDefault?.();
        dur();
      };
      w.onmessageerror = () => dur();
      ver();
    }
  });
}

/**
 * The jobs' results in their order. Large batches (at least 4,000,000 source pixels, more than one
 * worker allowed) go to module image workers; every job they leave undone runs here, one after
 * another. Never rejects: a failure is the job's {hata}.
 */
export async function resimIsleriniCalistir(isler: ResimIsi[]): Promise<ResimIsiSonucu[]> {
  const o = ortam ?? varsayilanOrtam();
  const sonuclar: (ResimIsiSonucu | undefined)[] = new Array(isler.length).fill(undefined);
  const k = resimIsciSayisi(isler.length, o.islemci);
  const piksel = isler.reduce((t, is) => t + (Number(is.en) || 0) * (Number(is.boy) || 0), 0);
  if (o.isciYap && k > 1 && piksel >= RESIM_ISCISI_PIKSEL_ESIGI) {
    const isciler: ResimIscisi[] = [];
    let kullanilir = true;
    for (let i = 0; i < k; i++) {
      try {
        const w = o.isciYap();
        if (typeof w?.postMessage !== 'function') {
          // "worker kullanılamıyor": a thread that cannot host one gets none at all.
          if (w && typeof w.terminate === 'function') isciler.push(w);
          kullanilir = false;
          break;
        }
        isciler.push(w);
      } catch {
        kullanilir = false;
        break;
      }
    }
    if (kullanilir) await iscilerdeCalistir(isler, isciler, sonuclar, o);
    for (const w of isciler) {
      try {
        w.terminate();
      } catch {
        // a worker that cannot be ended is left to the page
      }
    }
  }
  for (let i = 0; i < isler.length; i++) sonuclar[i] ??= await buradaCalistir(isler[i]);
  return sonuclar as ResimIsiSonucu[];
}
