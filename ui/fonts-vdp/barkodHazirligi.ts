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

/** A pool fed item by item: batches go out as they fill, and `bitir` says no more will come. */
interface BarkodHavuzu {
  ekle(oge: BarkodOgesi): void;
  bitir(): Promise<void>;
  kapat(): void;
}

/**
 * Workers start as soon as there are batches for them, while the caller is still collecting the
 * rest: a worker's start-up then overlaps the collecting. The count ends where the whole list
 * would put it (one per batch, up to the limit), each worker's first batch is the next unsent
 * one, and only full batches (or the last, once `bitir` is called) are posted.
 */
function barkodHavuzu(yaz: Yazici, ilerleme: Ilerleme | undefined, o: BarkodIsciOrtami): BarkodHavuzu {
  const enFazla = barkodIsciSayisi(Infinity, o.islemci);
  const partiler: BarkodOgesi[][] = [];
  const isciler: SembolIscisi[] = [];
  const bosta: SembolIscisi[] = [];
  let toplam = 0;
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
    const parti = partiler[sonraki];
    if (!parti || (parti.length < BARKOD_PARTI_BOYU && !kapandi)) {
      bosta.push(w);
      return;
    }
    const no = sonraki++;
    try {
      w.postMessage({ no, isler: parti });
    } catch (e) {
      basarisiz(e instanceof Error ? e.message : '');
    }
  };
  const bostakilereGonder = () => {
    while (!bitti && bosta.length > 0 && sonraki < partiler.length) {
      const parti = partiler[sonraki];
      if (parti.length < BARKOD_PARTI_BOYU && !kapandi) return;
      gonder(bosta.shift()!);
    }
  };
  const isciBaslat = () => {
    const w = o.isciYap!();
    isciler.push(w);
    w.onmessage = (e) => {
      if (bitti) return;
      const { no, sonuc } = e.data ?? ({} as BarkodSonucIletisi);
      const parti = no < sonraki ? partiler[no] : undefined;
      if (!parti || !Array.isArray(sonuc) || sonuc.length !== parti.length) {
        basarisiz(BARKOD_ISCISI_CALISMADI);
        return;
      }
      const ilk = no * BARKOD_PARTI_BOYU;
      for (let k = 0; k < sonuc.length; k++) {
        const s = sonuc[k];
        yaz(ilk + k, s.ok ? s.art : new BarkodHatasi(s.mesaj));
      }
      biten += parti.length;
      cevaplanan++;
      try {
        ilerleme?.(biten, toplam);
      } catch {
        // progress is only shown
      }
      if (kapandi && cevaplanan === partiler.length) {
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

  return {
    ekle(oge) {
      if (kapandi) return;
      if (toplam % BARKOD_PARTI_BOYU === 0) partiler.push([]);
      partiler[partiler.length - 1].push(oge);
      toplam++;
      if (bitti) return;
      try {
        while (!bitti && isciler.length < Math.min(enFazla, partiler.length)) isciBaslat();
      } catch (e) {
        basarisiz(e instanceof Error ? e.message : '');
      }
      bostakilereGonder();
    },
    bitir() {
      if (!kapandi) {
        kapandi = true;
        if (toplam === 0) {
          kapat();
          tamam();
        } else bostakilereGonder();
      }
      return soz;
    },
    kapat() {
      if (bitti) return;
      kapat();
      hata(new Error(BARKOD_ISCISI_CALISMADI));
    },
  };
}

/** Hands batches of 200 to a pool of workers, one batch in flight per worker. */
export function barkodIscileriyleCiz(
  ogeler: readonly BarkodOgesi[],
  yaz: Yazici,
  ilerleme: Ilerleme | undefined,
  o: BarkodIsciOrtami,
): Promise<void> {
  const havuz = barkodHavuzu(yaz, ilerleme, o);
  for (const oge of ogeler) havuz.ekle(oge);
  return havuz.bitir();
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
  // The missing items as the plain objects a batch carries, their keys and stored marks beside
  // them. From the 300th one on they also go to the pool, which starts its workers while the rest
  // is collected.
  const eksik: BarkodOgesi[] = [];
  const anahtarlar: string[] = [];
  const gorulen = new Set<string>();
  const yazildi: number[] = [];
  const yaz: Yazici = (i, kayit) => {
    yazildi[i] = 1;
    if (hedef) hedef.set(anahtarlar[i], kayit);
    else barkodOnbellegi.set(anahtarlar[i], kayit);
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
      const yeni = { symbology: oge.symbology, text: oge.text };
      eksik.push(yeni);
      anahtarlar.push(anahtar);
      yazildi.push(0);
      if (havuz) havuz.ekle(yeni);
      else if (eksik.length === BARKOD_ISCISI_ESIGI && o.isciYap) {
        havuz = barkodHavuzu(yaz, ilerleme, o);
        for (const e of eksik) havuz.ekle(e);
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
  for (let i = 0; i < eksik.length; i++) if (!yazildi[i]) kalan.push(i);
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
