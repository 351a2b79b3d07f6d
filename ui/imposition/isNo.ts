// Job numbers such as 2026-0042: the year, a hyphen and a sequence counted per year. This module
// owns their form, the reading of a number out of scanned or typed text, the per-year counters in
// local storage, the assignment of numbers to jobs that lack a valid one, and `BarkodOkuyucu`,
// which tells a keyboard-wedge scanner's fast key bursts from typing.

import { tarayiciDeposu, type AnahtarDeposu } from './depolama';

/** Year 2000..2099, a hyphen, 4 to 6 digits. */
export const IS_NO_DESENI = /^(20\d{2})-(\d{4,6})$/;

export const IS_NO_SAYAC_ANAHTARI = 'velmarquin-is-no';

/** Year (as decimal text) → the highest sequence handed out or seen for that year. */
export type IsNoSayaclari = Record<string, number>;

/** What numbering needs of a job record. */
export interface NumaralanacakIs {
  id: string;
  /** Milliseconds since 1970; 0 or missing means now. */
  created?: number;
  no?: unknown;
}

export function isNoBicimle(yil: number, sira: number): string {
  return yil + '-' + String(sira).padStart(4, '0');
}

/** The number's digits only (2026-0042 → 20260042), as the job barcodes carry them. */
export function isNoRakamlari(metin: string): string {
  return String(metin ?? '').replace(/[^0-9]/g, '');
}

export function isNoCoz(metin: string | null | undefined): { yil: number; sira: number } | null {
  const m = IS_NO_DESENI.exec(metin ?? '');
  return m ? { yil: Number(m[1]), sira: Number(m[2]) } : null;
}

export function isNoGecerliMi(deger: unknown): deger is string {
  return typeof deger === 'string' && IS_NO_DESENI.test(deger);
}

// The year after the start or a non-digit, at most one separator, 4 to 6 digits and no more.
const AYRIK_NO = /(?:^|\D)(20\d{2})\D?(\d{4,6})(?!\d)/;
// The year followed at once by the sequence and a four-digit sheet number (the job barcode).
const BARKOD_NO = /(?:^|\D)(20\d{2})(\d{8,10})(?!\d)/;

/**
 * The job number a scanned or typed text stands for: "İş no: 2026-0042", "2026/0042", the bare
 * digits and the job barcode of a sheet (the digits followed by four of the sheet number) all give
 * 2026-0042. Leading zeros of the sequence are dropped and it is padded to four digits again.
 */
export function metindenIsNo(metin: unknown): string | null {
  const t = metin === undefined || metin === null ? '' : String(metin);
  const ayrik = AYRIK_NO.exec(t);
  if (ayrik) return isNoBicimle(Number(ayrik[1]), Number(ayrik[2]));
  const barkod = BARKOD_NO.exec(t);
  if (barkod) return isNoBicimle(Number(barkod[1]), Number(barkod[2].slice(0, -4)));
  return null;
}

function sayacKopyasi(sayac: unknown): IsNoSayaclari {
  const kopya: IsNoSayaclari = {};
  if (typeof sayac !== 'object' || sayac === null || Array.isArray(sayac)) return kopya;
  for (const [yil, deger] of Object.entries(sayac)) {
    // A hand-edited or damaged value counts as 0, which keeps numbering sound.
    kopya[yil] = typeof deger === 'number' && Number.isFinite(deger) && deger > 0 ? Math.floor(deger) : 0;
  }
  return kopya;
}

// Creation time, 0 when missing or not a usable number.
function olusma(is: NumaralanacakIs): number {
  return typeof is.created === 'number' && Number.isFinite(is.created) ? is.created : 0;
}

/**
 * Assigns numbers to the jobs whose `no` is invalid or taken by an earlier job in the given order.
 * Pure. Numbers are never reused: each year's counter only grows, also from the numbers of the
 * jobs passed in. `simdi` is the moment whose year a job without `created` takes.
 */
export function isNoAtamasi(
  isler: readonly NumaralanacakIs[],
  sayaclar: unknown,
  simdi: number = Date.now(),
): { atanan: Map<string, string>; sayac: IsNoSayaclari } {
  const sayac = sayacKopyasi(sayaclar);
  const alinan = new Set<string>();
  const numarasiz: NumaralanacakIs[] = [];
  for (const is of isler) {
    const no = typeof is.no === 'string' ? is.no : undefined;
    const cozum = isNoCoz(no);
    if (!cozum || alinan.has(no as string)) {
      numarasiz.push(is);
      continue;
    }
    alinan.add(no as string);
    const yil = String(cozum.yil);
    sayac[yil] = Math.max(sayac[yil] ?? 0, cozum.sira);
  }
  numarasiz.sort((a, b) => olusma(a) - olusma(b) || String(a.id).localeCompare(String(b.id)));
  const atanan = new Map<string, string>();
  for (const is of numarasiz) {
    const yil = new Date(olusma(is) || simdi).getFullYear();
    let sira = (sayac[String(yil)] ?? 0) + 1;
    while (alinan.has(isNoBicimle(yil, sira))) sira++;
    const no = isNoBicimle(yil, sira);
    atanan.set(is.id, no);
    sayac[String(yil)] = sira;
    alinan.add(no);
  }
  return { atanan, sayac };
}

/** The stored counters; empty when missing, damaged or unreadable. */
export function isNoSayaclariniOku(depo: AnahtarDeposu = tarayiciDeposu): IsNoSayaclari {
  try {
    const ham: unknown = JSON.parse(depo.getItem(IS_NO_SAYAC_ANAHTARI) ?? '{}');
    return sayacKopyasi(ham);
  } catch {
    return {};
  }
}

/** Stores the counters; a refused write is ignored (the next assignment raises them again). */
export function isNoSayaclariniYaz(sayac: IsNoSayaclari, depo: AnahtarDeposu = tarayiciDeposu): void {
  try {
    depo.setItem(IS_NO_SAYAC_ANAHTARI, JSON.stringify(sayac));
  } catch {
    // Ignored on purpose.
  }
}

/**
 * Reads the counters, assigns numbers to the jobs that need one and stores the raised counters
 * when something was assigned. Jobs absent from the answer keep their `no`.
 */
export function isNolariAta(
  isler: readonly NumaralanacakIs[],
  depo: AnahtarDeposu = tarayiciDeposu,
  simdi: number = Date.now(),
): Map<string, string> {
  const { atanan, sayac } = isNoAtamasi(isler, isNoSayaclariniOku(depo), simdi);
  if (atanan.size > 0) isNoSayaclariniYaz(sayac, depo);
  return atanan;
}

/** The longest gap between two keys of a scanner burst, ms. */
export const BARKOD_ARALIGI = 50;
/** Fast keys a burst needs before its text is read as a scan. */
const EN_AZ_HIZLI_TUS = 6;

/**
 * Tells a keyboard-wedge scanner's bursts from typing. Times are high-resolution milliseconds;
 * callers pass them, or the injected clock supplies them.
 */
export class BarkodOkuyucu {
  tampon = '';
  son = 0;
  hizli = 0;

  constructor(
    readonly aralik: number = BARKOD_ARALIGI,
    private readonly saat: () => number = () => performance.now(),
  ) {}

  /** One key press; answers the job number when an Enter ends a scanner burst. */
  tus(tus: string, zamanMs: number = this.saat(), tekrar = false): string | null {
    if (tekrar || (tus.length !== 1 && tus !== 'Enter')) {
      this.tampon = '';
      this.hizli = 0;
      this.son = 0;
      return null;
    }
    if (zamanMs - this.son > this.aralik) {
      this.tampon = '';
      this.hizli = 0;
    } else {
      this.hizli += 1;
    }
    this.son = zamanMs;
    if (tus === 'Enter') return this.bitir();
    this.tampon += tus;
    return null;
  }

  /** A scanner burst is in progress: the caller swallows the key. */
  okuyucuMu(zamanMs: number = this.saat()): boolean {
    return this.hizli >= 2 && zamanMs - this.son <= this.aralik;
  }

  /** Ends the burst (also for scanners that send no Enter) and reads it when it was fast enough. */
  bitir(): string | null {
    const metin = this.tampon;
    const hizli = this.hizli;
    this.tampon = '';
    this.hizli = 0;
    return hizli >= EN_AZ_HIZLI_TUS ? metindenIsNo(metin) : null;
  }
}
