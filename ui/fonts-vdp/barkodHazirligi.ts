// Barcodes for a whole output or preview at once: each distinct symbology and trimmed text is
// generated once, kept packed in a 3,000-entry cache (or in the caller's own map during an
// export), and from 300 new ones on handed in batches of 200 to a pool of barcode workers
// ("sembolIscisi"). A failing pool never fails the call: what it left undone is generated here.

import { LruOnbellek } from '../sources/lruOnbellek';
import {
  barkodAnahtari,
  BarkodHatasi,
  barkodKutuphanesi,
  barkodPaketiniAc,
  barkodPaketle,
  barkodUret,
  type BarkodCizimi,
  type HamCizici,
  type PaketliBarkod,
} from './barkod';
import type { BarkodIsIletisi, BarkodSonucIletisi } from './sembolIscisiGirisi';

export const BARKOD_ISCISI_ESIGI = 300;
export const BARKOD_PARTI_BOYU = 200;
export const BARKOD_HAZIRLANIYOR = 'Barkod hazırlanıyor; önizlemeyi yenile.';
export const BARKOD_ISCISI_CALISMADI = 'Barkod işçisi çalışmadı.';

/** A generated barcode (packed) or the sentence of why it cannot be. */
export type BarkodKaydi = PaketliBarkod | BarkodHatasi;
export type BarkodHaritasi = Map<string, BarkodKaydi>;

export interface BarkodOgesi {
  symbology: string;
  text: string;
}

/** Shared by every job of the page (or of one export worker); entries leave only by eviction. */
export const barkodOnbellegi = new LruOnbellek<string, BarkodKaydi>(3000);

// ---------------------------------------------------------------------------------------------
// The worker pool's surroundings (replaceable for tests and for the export worker's limit)

/** What the pool needs of a worker. */
export interface SembolIscisi {
  postMessage(ileti: BarkodIsIletisi): void;
  terminate(): void;
  onmessage: ((e: { data: BarkodSonucIletisi }) => void) | null;
  onerror: ((e: { message?: string; preventDefault?(): void }) => void) | null;
  onmessageerror?: ((e: unknown) => void) | null;
}

export interface BarkodIsciOrtami {
  /** Starts one worker; absent when the thread has no workers. */
  isciYap?: () => SembolIscisi;
  /** Logical processors, undefined when unknown. */
  islemci?: number;
}

function modulIscisi(): SembolIscisi {
  return new Worker(new URL('../workers/sembolIscisi.ts', import.meta.url), { type: 'module', name: 'sembolIscisi' }) as unknown as SembolIscisi;
}

function varsayilanOrtam(): BarkodIsciOrtami {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return {
    isciYap: typeof Worker === 'undefined' ? undefined : modulIscisi,
    islemci: typeof nav?.hardwareConcurrency === 'number' && nav.hardwareConcurrency > 0 ? nav.hardwareConcurrency : undefined,
  };
}

let ortam: BarkodIsciOrtami | undefined;
let havuzSiniri = 0;

/** Replaces the workers' surroundings (undefined restores the thread's own). */
export function barkodIsciOrtaminiAyarla(yeni: BarkodIsciOrtami | undefined): void {
  ortam = yeni;
}

/** Export workers only: the pool limit becomes max(0, floor(n)), 0 meaning no limit. */
export function barkodIsciSayisiniAyarla(n: number): void {
  havuzSiniri = Number.isFinite(n) ? Math.max(0, Math.floor(n)) : 0;
}

/** Workers for `partiSayisi` batches: at most 8, one fewer than the processors (4 when unknown). */
export function barkodIsciSayisi(partiSayisi: number, islemci: number | undefined, sinir = havuzSiniri): number {
  const cekirdek = typeof islemci === 'number' && islemci > 0 ? islemci : 4;
  return Math.max(1, Math.min(8, cekirdek - 1, partiSayisi, sinir > 0 ? sinir : Infinity));
}

// ---------------------------------------------------------------------------------------------
// Generation

type Ilerleme = (biten: number, toplam: number) => unknown;
/** Stores the result of the i-th item of the list being generated. */
type Yazici = (i: number, kayit: BarkodKaydi) => void;

function hataKaydi(e: unknown): BarkodHatasi {
  return e instanceof BarkodHatasi ? e : new BarkodHatasi(e instanceof Error ? e.message : String(e));
}

/** Generates in this thread, yielding at every 200th item through the awaited progress. */
export async function barkodlariSiraylaCiz(
  ogeler: readonly BarkodOgesi[],
  yaz: Yazici,
  ilerleme: Ilerleme | undefined,
  baslangic = 0,
  toplam = ogeler.length,
): Promise<void> {
  let ham: HamCizici | undefined;
  let yuklemeHatasi: unknown;
  try {
    ham = await barkodKutuphanesi();
  } catch (e) {
    yuklemeHatasi = e;
  }
  let biten = baslangic;
  for (let i = 0; i < ogeler.length; i++) {
    const o = ogeler[i];
    try {
      if (!ham) throw yuklemeHatasi;
      yaz(i, barkodPaketle(barkodUret(o.symbology, o.text, ham)));
    } catch (e) {
      yaz(i, hataKaydi(e));
    }
    biten++;
    if ((biten - baslangic) % BARKOD_PARTI_BOYU === 0) await ilerleme?.(biten, toplam);
  }
}

/** A pool over a list that may still grow: see `barkodHavuzu`. */
interface BarkodHavuzu {
  /** The list has grown; call at least whenever its length is a multiple of 200 or one more. */
  buyudu(): void;
  /** The list is complete; settles when every batch is stored or the pool has failed. */
  bitir(): Promise<void>;
  /** Ends the pool (its workers) before `bitir`, as failed. */
  kapat(): void;
  /** Whether the batch holding the i-th item was stored. */
  saklandi(i: number): boolean;
}

/**
 * A pool of barcode workers over `ogeler`, which the caller may still be filling: a worker starts
 * as soon as there is a batch for it, so that its start-up overlaps the collecting, and a batch
 * is posted once it holds 200 items (the last one once `bitir` is called). The count ends where
 * the whole list would put it (one per batch, up to the limit) and each worker's first batch is
 * the next unsent one. A batch carries each item's symbology and text only.
 */
function barkodHavuzu(ogeler: readonly BarkodOgesi[], yaz: Yazici, ilerleme: Ilerleme | undefined, o: BarkodIsciOrtami): BarkodHavuzu {
  const enFazla = barkodIsciSayisi(Infinity, o.islemci);
  const isciler: SembolIscisi[] = [];
  const bosta: SembolIscisi[] = [];
  const saklanan: boolean[] = [];
  let kapandi = false;
  let bitti = false;
  let sonraki = 0;
  let cevaplanan = 0;
  let biten = 0;
  let tamam!: () => void;
  let hata!: (e: Error) => void;
  const soz = new Promise<void>((a, b) => {
    tamam = a;
    hata = b;
  });
  // A failure may come while the caller is still collecting; it is read when `bitir` is awaited.
  soz.catch(() => undefined);

  const partiSayisi = () => Math.ceil(ogeler.length / BARKOD_PARTI_BOYU);
  /** The next unsent batch when it can go out now. */
  const hazirParti = (): number | undefined => {
    const no = sonraki;
    const son = (no + 1) * BARKOD_PARTI_BOYU;
    return no < partiSayisi() && (kapandi || ogeler.length >= son) ? no : undefined;
  };
  const kapat = () => {
    bitti = true;
    for (const w of isciler) {
      try {
        w.terminate();
      } catch {
        // a worker that cannot be ended is left to the page
      }
    }
  };
  const basarisiz = (ileti: string) => {
    if (bitti) return;
    kapat();
    hata(new Error(ileti || BARKOD_ISCISI_CALISMADI));
  };
  const gonder = (w: SembolIscisi) => {
    if (bitti) return;
    const no = hazirParti();
    if (no === undefined) {
      bosta.push(w);
      return;
    }
    sonraki++;
    try {
      const isler: BarkodOgesi[] = [];
      const son = Math.min(ogeler.length, (no + 1) * BARKOD_PARTI_BOYU);
      for (let i = no * BARKOD_PARTI_BOYU; i < son; i++) isler.push({ symbology: ogeler[i].symbology, text: ogeler[i].text });
      w.postMessage({ no, isler });
    } catch (e) {
      basarisiz(e instanceof Error ? e.message : '');
    }
  };
  const bostakilereGonder = () => {
    while (!bitti && bosta.length > 0 && hazirParti() !== undefined) gonder(bosta.shift()!);
  };
  const isciBaslat = () => {
    const w = o.isciYap!();
    isciler.push(w);
    w.onmessage = (e) => {
      if (bitti) return;
      const { no, sonuc } = e.data ?? ({} as BarkodSonucIletisi);
      const ilk = no * BARKOD_PARTI_BOYU;
      const boy = Math.min(BARKOD_PARTI_BOYU, ogeler.length - ilk);
      if (!(Number.isInteger(no) && no >= 0 && no < sonraki) || saklanan[no] || !Array.isArray(sonuc) || sonuc.length !== boy) {
        basarisiz(BARKOD_ISCISI_CALISMADI);
        return;
      }
      for (let k = 0; k < boy; k++) {
        const s = sonuc[k];
        yaz(ilk + k, s.ok ? s.art : new BarkodHatasi(s.mesaj));
      }
      saklanan[no] = true;
      biten += boy;
      cevaplanan++;
      try {
        ilerleme?.(biten, ogeler.length);
      } catch {
        // progress is only shown
      }
      if (kapandi && cevaplanan === partiSayisi()) {
        kapat();
        tamam();
      } else gonder(w);
    };
    w.onerror = (e) => {
      e?.preventDefault?.();
      basarisiz(e?.message ?? '');
    };
    w.onmessageerror = () => basarisiz('');
    gonder(w);
  };

  const buyudu = () => {
    if (bitti || kapandi) return;
    try {
      while (!bitti && isciler.length < Math.min(enFazla, partiSayisi())) isciBaslat();
    } catch (e) {
      basarisiz(e instanceof Error ? e.message : '');
    }
    bostakilereGonder();
  };

  return {
    buyudu,
    bitir() {
      if (!kapandi && !bitti) {
        buyudu();
        kapandi = true;
        if (!bitti && cevaplanan === partiSayisi()) {
          kapat();
          tamam();
        } else bostakilereGonder();
      }
      kapandi = true;
      return soz;
    },
    kapat() {
      if (bitti) return;
      kapat();
      hata(new Error(BARKOD_ISCISI_CALISMADI));
    },
    saklandi: (i) => saklanan[Math.floor(i / BARKOD_PARTI_BOYU)] === true,
  };
}

/** Hands batches of 200 to a pool of workers, one batch in flight per worker. */
export function barkodIscileriyleCiz(
  ogeler: readonly BarkodOgesi[],
  yaz: Yazici,
  ilerleme: Ilerleme | undefined,
  o: BarkodIsciOrtami,
): Promise<void> {
  return barkodHavuzu(ogeler, yaz, ilerleme, o).bitir();
}

/**
 * Makes every distinct item available: in `hedef` when given (copied from the cache when it is
 * there), else in the cache. Progress is (done, count of the missing ones).
 */
export async function barkodlariHazirla(
  ogeler: readonly BarkodOgesi[],
  secenek: { hedef?: BarkodHaritasi; ilerleme?: Ilerleme } = {},
): Promise<void> {
  const { hedef, ilerleme } = secenek;
  const o = ortam ?? varsayilanOrtam();
  // The missing items with their keys. From the 300th one on the pool works on the list while
  // the rest is still being collected.
  const eksik: (BarkodOgesi & { anahtar: string })[] = [];
  const gorulen = new Set<string>();
  const yaz: Yazici = (i, kayit) => {
    if (hedef) hedef.set(eksik[i].anahtar, kayit);
    else barkodOnbellegi.set(eksik[i].anahtar, kayit);
  };
  let havuz: BarkodHavuzu | undefined;
  try {
    for (const oge of ogeler) {
      const anahtar = barkodAnahtari(oge.symbology, oge.text);
      if (gorulen.has(anahtar)) continue;
      gorulen.add(anahtar);
      if (hedef?.has(anahtar)) continue;
      const onbellekte = barkodOnbellegi.get(anahtar);
      if (onbellekte !== undefined) {
        hedef?.set(anahtar, onbellekte);
        continue;
      }
      const n = eksik.push({ symbology: oge.symbology, text: oge.text, anahtar });
      if (havuz) {
        if (n % BARKOD_PARTI_BOYU <= 1) havuz.buyudu();
      } else if (n === BARKOD_ISCISI_ESIGI && o.isciYap) {
        havuz = barkodHavuzu(eksik, yaz, ilerleme, o);
        havuz.buyudu();
      }
    }
  } catch (e) {
    havuz?.kapat();
    throw e;
  }
  if (eksik.length === 0) return;
  if (havuz) {
    try {
      await havuz.bitir();
      return;
    } catch {
      // the pool's failure is not the user's: the rest is generated here
    }
  }
  const kalan: number[] = [];
  for (let i = 0; i < eksik.length; i++) if (!havuz?.saklandi(i)) kalan.push(i);
  await barkodlariSiraylaCiz(
    kalan.map((i) => eksik[i]),
    (k, kayit) => yaz(kalan[k], kayit),
    ilerleme,
    eksik.length - kalan.length,
    eksik.length,
  );
}

function kayitBul(anahtar: string, harita?: BarkodHaritasi): BarkodKaydi | undefined {
  return harita?.get(anahtar) ?? barkodOnbellegi.get(anahtar);
}

/** The message of a prepared error, else null. */
export function barkodHataIletisi(sembol: string, metin: string, harita?: BarkodHaritasi): string | null {
  const k = kayitBul(barkodAnahtari(sembol, metin), harita);
  return k instanceof BarkodHatasi ? k.message : null;
}

/** The prepared drawing; a stored error is thrown unchanged, an absent one says it is on its way. */
export function hazirBarkod(sembol: string, metin: string, harita?: BarkodHaritasi): BarkodCizimi {
  const k = kayitBul(barkodAnahtari(sembol, metin), harita);
  if (k === undefined) throw new BarkodHatasi(BARKOD_HAZIRLANIYOR);
  if (k instanceof BarkodHatasi) throw k;
  return barkodPaketiniAc(k);
}
