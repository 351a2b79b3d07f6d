// Barcodes for a whole output or preview at once: each distinct symbology and trimmed text is
// generated once, kept packed in a 3,000-entry cache (or in the caller's own map during an
// export), and from 300 new ones on handed in batches of 200 to a pool of barcode workers
// ("sembolIscisi"). A failing pool never fails the call: what it left undone is generated here.
// A worker that says nothing for two minutes over its batch counts as failed.

import { gercekSaat, IsciBekcisi, type BekciSaati } from '../sources/isciBekcisi';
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
  /** The clock of the silence watch (tests inject one). */
  saat?: BekciSaati;
  /** Milliseconds a worker may stay silent over a batch (tests shorten it). */
  sessizlikSiniri?: number;
}

/**
 * A batch of 200 barcodes takes a worker well under a second, its first batch also the loading of
 * bwip-js; two minutes of silence is a dead worker even on a machine busy with other programs.
 */
export const BARKOD_ISCISI_SESSIZLIK_MS = 120_000;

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

/**
 * Hands batches of 200 to a pool of workers, one batch in flight per worker. The items are plain
 * {symbology, text} objects, so that a batch is posted as it is.
 */
export function barkodIscileriyleCiz(
  ogeler: readonly BarkodOgesi[],
  yaz: Yazici,
  ilerleme: Ilerleme | undefined,
  o: BarkodIsciOrtami,
): Promise<void> {
  const partiler: BarkodOgesi[][] = [];
  for (let i = 0; i < ogeler.length; i += BARKOD_PARTI_BOYU) partiler.push(ogeler.slice(i, i + BARKOD_PARTI_BOYU));
  const sayi = barkodIsciSayisi(partiler.length, o.islemci);
  const isciler: SembolIscisi[] = [];
  const bekciler: IsciBekcisi[] = [];
  return new Promise<void>((tamam, hata) => {
    let bitti = false;
    let sonraki = 0;
    let cevaplanan = 0;
    const cevaplandi = new Uint8Array(partiler.length);
    let biten = 0;
    const kapat = () => {
      bitti = true;
      for (const b of bekciler) b.dur();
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
    const gonder = (w: SembolIscisi, bekci: IsciBekcisi) => {
      if (bitti) return;
      if (sonraki >= partiler.length) {
        bekci.dur();
        return;
      }
      const no = sonraki++;
      try {
        w.postMessage({ no, isler: partiler[no] });
      } catch (e) {
        basarisiz(e instanceof Error ? e.message : '');
        return;
      }
      bekci.duydu();
      bekci.bekle();
    };
    try {
      for (let i = 0; i < sayi; i++) {
        const w = o.isciYap!();
        isciler.push(w);
        const bekci = new IsciBekcisi(o.sessizlikSiniri ?? BARKOD_ISCISI_SESSIZLIK_MS, () => basarisiz(BARKOD_ISCISI_CALISMADI), o.saat ?? gercekSaat);
        bekciler.push(bekci);
        w.onmessage = (e) => {
          if (bitti) return;
          const { no, sonuc } = e.data ?? ({} as BarkodSonucIletisi);
          // Only a batch handed out and not yet answered: a second answer must not end the call
          // with items of another batch still missing.
          const parti = Number.isInteger(no) && no >= 0 && no < sonraki && !cevaplandi[no] ? partiler[no] : undefined;
          if (!parti || !Array.isArray(sonuc) || sonuc.length !== parti.length) {
            basarisiz(BARKOD_ISCISI_CALISMADI);
            return;
          }
          const ilk = no * BARKOD_PARTI_BOYU;
          for (let k = 0; k < sonuc.length; k++) {
            const s = sonuc[k];
            yaz(ilk + k, s.ok ? s.art : new BarkodHatasi(s.mesaj));
          }
          cevaplandi[no] = 1;
          biten += parti.length;
          cevaplanan++;
          try {
            ilerleme?.(biten, ogeler.length);
          } catch {
            // progress is only shown
          }
          if (cevaplanan === partiler.length) {
            kapat();
            tamam();
          } else gonder(w, bekci);
        };
        w.onerror = (e) => {
          e?.preventDefault?.();
          basarisiz(e?.message ?? '');
        };
        w.onmessageerror = () => basarisiz('');
      }
      isciler.forEach((w, i) => gonder(w, bekciler[i]));
    } catch (e) {
      basarisiz(e instanceof Error ? e.message : '');
    }
  });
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
  // The missing items as the plain objects a batch carries, their keys beside them.
  const eksik: BarkodOgesi[] = [];
  const anahtarlar: string[] = [];
  const gorulen = new Set<string>();
  for (const o of ogeler) {
    const anahtar = barkodAnahtari(o.symbology, o.text);
    if (gorulen.has(anahtar)) continue;
    gorulen.add(anahtar);
    if (hedef?.has(anahtar)) continue;
    const onbellekte = barkodOnbellegi.get(anahtar);
    if (onbellekte !== undefined) {
      hedef?.set(anahtar, onbellekte);
      continue;
    }
    eksik.push({ symbology: o.symbology, text: o.text });
    anahtarlar.push(anahtar);
  }
  if (eksik.length === 0) return;
  const yazildi = new Uint8Array(eksik.length);
  const yaz: Yazici = (i, kayit) => {
    yazildi[i] = 1;
    if (hedef) hedef.set(anahtarlar[i], kayit);
    else barkodOnbellegi.set(anahtarlar[i], kayit);
  };
  const o = ortam ?? varsayilanOrtam();
  if (eksik.length >= BARKOD_ISCISI_ESIGI && o.isciYap) {
    try {
      await barkodIscileriyleCiz(eksik, yaz, ilerleme, o);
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
