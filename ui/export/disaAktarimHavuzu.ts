// The page's side of the export workers: how many the machine can afford, and the pool that sends
// each worker the job once, hands out parts one at a time, passes progress on and awaits the save
// of each finished part. When the workers cannot be started or stop talking (an error, a message
// that cannot be read, or no word at all for five minutes while a part is in work), the caller gets
// `DisaAktarimIscisiHatasi` and builds the same output on the main thread.

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { gercekSaat, IsciBekcisi, type BekciSaati } from '../sources/isciBekcisi';
import {
  ISCI_ACILAMADI,
  ISCI_ILETISI_OKUNAMADI,
  ISCI_YANIT_VERMEDI,
  type DisaAktarimKurIletisi,
  type IsciSecenekleri,
  type IsciYaniti,
  type IsciyeIleti,
} from './disaAktarimIletileri';
import type { BoyutRaporu, DisaAktarimSecenekleri } from './kancalar';

/** The workers could not be used (start or communication failure), as opposed to an export error. */
export class DisaAktarimIscisiHatasi extends Error {
  constructor(ileti: string) {
    super(ileti);
    this.name = 'DisaAktarimIscisiHatasi';
  }
}

/** What the pool needs of a worker (a `Worker`, or a stand-in in tests). */
export interface IsciBenzeri {
  postMessage(ileti: IsciyeIleti, aktar?: Transferable[]): void;
  terminate(): void;
  onmessage: ((e: { data: unknown }) => void) | null;
  onerror: ((e: { message?: string; preventDefault?(): void }) => void) | null;
  onmessageerror: ((e: unknown) => void) | null;
}

export interface HavuzOrtami {
  isciYap(): IsciBenzeri;
  /** The processor count the web engine reports, or undefined. */
  cekirdek?: number;
  /** The clock of the silence watch (tests inject one). */
  saat?: BekciSaati;
  /** Milliseconds without any message from a worker with a part in work before it counts as dead. */
  sessizlikSiniri?: number;
}

/**
 * A worker with a part in work that has sent nothing for this long is taken for dead. Generous: a
 * worker sends progress at least at every face and repeats it while it waits, so only one very
 * large synchronous step (reading or writing a huge PDF on a loaded machine) is silent.
 */
export const DISA_AKTARIM_SESSIZLIK_MS = 300_000;

function varsayilanOrtam(): HavuzOrtami {
  return {
    isciYap: () =>
      new Worker(new URL('../workers/disaAktarimIscisi.ts', import.meta.url), {
        type: 'module',
        name: 'disaAktarimIscisi',
      }) as unknown as IsciBenzeri,
    cekirdek: typeof navigator !== 'undefined' ? navigator.hardwareConcurrency : undefined,
  };
}

/** Whether this export may run in workers: a worker facility exists and no field needs a system font. */
export function isciyleDisaAktarilabilir(c: Pick<DuzenAyarlari, 'vdp'>, workerVar = typeof Worker !== 'undefined'): boolean {
  if (!workerVar) return false;
  const vdp = c.vdp;
  if (vdp?.enabled && Array.isArray(vdp.fields)) {
    for (const alan of vdp.fields) {
      const font = (alan as { font?: unknown } | null)?.font;
      if (typeof font === 'string' && font.startsWith('sistem:')) return false;
    }
  }
  return true;
}

export interface IsciSayisiGirdisi {
  parca: number;
  cekirdek: number;
  kaynakMB: number;
  bosBellekMB?: number;
  toplamBellekMB?: number;
}

/** Workers by processors and by half the free memory (a quarter of the total when unknown). */
export function disaAktarimIsciSayisi(g: IsciSayisiGirdisi): number {
  const cekirdek = Math.max(1, g.cekirdek - 1);
  const gerek = g.kaynakMB * 3 + 150;
  const butce = g.bosBellekMB !== undefined ? g.bosBellekMB * 0.5 : (g.toplamBellekMB ?? 4096) * 0.25;
  const bellekle = Math.floor(butce / gerek);
  return Math.max(0, Math.min(g.parca, cekirdek, bellekle));
}

export interface DisaAktarimParcasi {
  yuzler?: number[];
}

export type DisaAktarimKurulumu = Omit<DisaAktarimKurIletisi, 'tur' | 'barkodIsci' | 'secenek'> & {
  secenek: DisaAktarimSecenekleri;
};

export interface HavuzGeriCagrilari {
  ilerleme?(no: number, biten: number, toplam: number, asama?: string): void;
  /** Saves one finished part; false stops handing out further parts. */
  bitti(no: number, out: Uint8Array, notlar: string[], boyut?: BoyutRaporu): Promise<boolean | void> | boolean | void;
}

/**
 * The set-up as one worker receives it, with the transfer list: every byte array of the job (the
 * source, the content PDF, the profile, the font files, the library's assets) is a copy of its own
 * whose buffer is transferred. Structured cloning would copy the same bytes through a serialiser on
 * this thread, one worker after another (seconds per worker for a source of a few hundred MB, while
 * every later worker waits for its source); a plain copy costs a fraction of that, and a copy of a
 * view holds only the view's bytes, never the rest of a larger buffer.
 */
export function kurIletisiVeAktarim(kur: DisaAktarimKurIletisi): { ileti: DisaAktarimKurIletisi; aktar: ArrayBuffer[] } {
  const aktar: ArrayBuffer[] = [];
  // One copy per array, as structured cloning keeps one object for an array named twice.
  const kopyalar = new Map<Uint8Array, Uint8Array>();
  const kopya = (b: Uint8Array): Uint8Array => {
    const var_ = kopyalar.get(b);
    if (var_) return var_;
    const k = b.slice();
    kopyalar.set(b, k);
    aktar.push(k.buffer);
    return k;
  };
  const s = kur.secenek;
  const secenek: IsciSecenekleri = {
    ...s,
    ...(s.icerik ? { icerik: kopya(s.icerik) } : {}),
    ...(s.ciktiAmaci ? { ciktiAmaci: { ...s.ciktiAmaci, bytes: kopya(s.ciktiAmaci.bytes) } } : {}),
    ...(s.yaziTipiAdaylari ? { yaziTipiAdaylari: s.yaziTipiAdaylari.map((a) => (a.bayt ? { ...a, bayt: kopya(a.bayt) } : a)) } : {}),
  };
  const ileti: DisaAktarimKurIletisi = {
    ...kur,
    bytes: kopya(kur.bytes),
    secenek,
    ...(kur.kitaplik ? { kitaplik: { ...kur.kitaplik, varliklar: kur.kitaplik.varliklar.map((v) => (v.bytes ? { ...v, bytes: kopya(v.bytes) } : v)) } } : {}),
  };
  return { ileti, aktar };
}

export function iscilerleDisaAktar(
  parcalar: readonly DisaAktarimParcasi[],
  kurulum: DisaAktarimKurulumu,
  sayi: number,
  geri: HavuzGeriCagrilari,
  ortam: HavuzOrtami = varsayilanOrtam(),
): Promise<void> {
  const n = Math.max(1, Math.min(sayi, parcalar.length));
  const cekirdek = ortam.cekirdek && ortam.cekirdek > 0 ? ortam.cekirdek : 4;
  const barkodIsci = Math.max(1, Math.floor((cekirdek - 1) / n));
  const { rapor: _rapor, ...secenek } = kurulum.secenek;
  const kur: DisaAktarimKurIletisi = { ...kurulum, secenek, tur: 'kur', barkodIsci };

  const isciler: IsciBenzeri[] = [];
  try {
    for (let i = 0; i < n; i++) isciler.push(ortam.isciYap());
  } catch (e) {
    for (const w of isciler) w.terminate();
    return Promise.reject(new DisaAktarimIscisiHatasi(e instanceof Error ? e.message : String(e)));
  }

  return new Promise<void>((coz, reddet) => {
    let bitti = false;
    let dur = false;
    let sonraki = 0;
    let acik = n;
    // One silence watch per worker, running while it has a part in work.
    const bekciler = new Map<IsciBenzeri, IsciBekcisi>();
    const sonlandir = (hata?: unknown) => {
      if (bitti) return;
      bitti = true;
      dur = true;
      for (const b of bekciler.values()) b.dur();
      for (const w of isciler) w.terminate();
      if (hata !== undefined) reddet(hata);
      else coz();
    };
    for (const w of isciler) {
      bekciler.set(
        w,
        new IsciBekcisi(
          ortam.sessizlikSiniri ?? DISA_AKTARIM_SESSIZLIK_MS,
          () => sonlandir(new DisaAktarimIscisiHatasi(ISCI_YANIT_VERMEDI)),
          ortam.saat ?? gercekSaat,
        ),
      );
    }
    const ver = (w: IsciBenzeri) => {
      if (bitti) return;
      if (dur || sonraki >= parcalar.length) {
        if (--acik === 0) sonlandir();
        return;
      }
      const no = sonraki++;
      const p = parcalar[no];
      w.postMessage(p.yuzler ? { tur: 'is', no, yuzler: p.yuzler } : { tur: 'is', no });
      bekciler.get(w)!.bekle();
    };
    for (const w of isciler) {
      const bekci = bekciler.get(w)!;
      w.onmessage = (e) => {
        if (bitti) return;
        bekci.duydu();
        const y = e.data as IsciYaniti;
        if (y && y.tur === 'ilerleme') {
          geri.ilerleme?.(y.no, y.biten, y.toplam, y.asama);
          return;
        }
        if (y && y.tur === 'hata') {
          sonlandir(new Error(y.ileti));
          return;
        }
        // The part is done: while the page saves it the worker has nothing to do.
        bekci.dur();
        const b = y as Extract<IsciYaniti, { tur: 'bitti' }>;
        void (async () => {
          try {
            const sonuc = await geri.bitti(b.no, b.out, b.notlar, b.boyut);
            if (sonuc === false) dur = true;
          } catch (hata) {
            sonlandir(hata);
            return;
          }
          ver(w);
        })();
      };
      w.onerror = (e) => {
        e.preventDefault?.();
        sonlandir(new DisaAktarimIscisiHatasi(e.message || ISCI_ACILAMADI));
      };
      w.onmessageerror = () => sonlandir(new DisaAktarimIscisiHatasi(ISCI_ILETISI_OKUNAMADI));
    }
    for (const w of isciler) {
      if (bitti) break;
      try {
        const { ileti, aktar } = kurIletisiVeAktarim(kur);
        w.postMessage(ileti, aktar);
      } catch (e) {
        sonlandir(new DisaAktarimIscisiHatasi(e instanceof Error ? e.message : String(e)));
        break;
      }
      ver(w);
    }
  });
}
