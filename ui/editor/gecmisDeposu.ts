// The editor's undo history kept across tab closes and program starts: at most 50 steps per job in
// "velmarquin-history", with the long mark images of the steps stored once per record. Reading,
// packing and the decision how a stored history meets the job's current configuration are here;
// the editor owns the steps themselves.

import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import { istekSonucu, tekIslem, veritabaniAc } from './veritabani';

export const GECMIS_VERITABANI = 'velmarquin-history';
export const GECMIS_DEPOSU = 'history';
export const EN_COK_ADIM = 50;
export const BLOB_ESIGI = 4096;
export const BLOB_ONEKI = '\u0000blob:';
export const GECMIS_YAZMA_GECIKMESI = 600;

export interface GecmisPaketi {
  id: string;
  cursor: number;
  steps: DuzenAyarlari[];
  blobs: string[];
}

export interface AcilmisGecmis {
  history: DuzenAyarlari[];
  cursor: number;
}

type IsaretListesi = readonly EyeMark[];

/** Converts every step's marks once per distinct list (steps share unchanged lists). */
function isaretleriCevir(
  adimlar: readonly DuzenAyarlari[],
  cevir: (deger: unknown) => unknown,
): DuzenAyarlari[] {
  const cevrilen = new Map<IsaretListesi, EyeMark[]>();
  return adimlar.map((adim) => {
    const liste = adim.eyeMarks;
    if (!Array.isArray(liste) || liste.length === 0) return adim;
    let yeni = cevrilen.get(liste);
    if (!yeni) {
      yeni = liste.map((m) => {
        if (typeof m !== 'object' || m === null) return m; // nothing to convert in a broken entry
        const kopya: EyeMark = { ...m };
        if ('png' in m) kopya.png = cevir(m.png) as string | undefined;
        if ('pdf' in m) kopya.pdf = cevir(m.pdf) as string | undefined;
        return kopya;
      });
      cevrilen.set(liste, yeni);
    }
    return { ...adim, eyeMarks: yeni };
  });
}

/** The record of a job's history: the window of at most 50 steps around the cursor, images once. */
export function gecmisiPaketle(id: string, history: readonly DuzenAyarlari[], cursor: number): GecmisPaketi {
  let bas = Math.max(0, history.length - EN_COK_ADIM);
  if (cursor < bas) bas = Math.max(0, cursor);
  const son = Math.min(history.length, bas + EN_COK_ADIM);
  const blobs: string[] = [];
  const yerler = new Map<string, number>();
  const steps = isaretleriCevir(history.slice(bas, son), (deger) => {
    if (typeof deger !== 'string' || deger.length < BLOB_ESIGI) return deger;
    let yer = yerler.get(deger);
    if (yer === undefined) {
      yer = blobs.length;
      blobs.push(deger);
      yerler.set(deger, yer);
    }
    return BLOB_ONEKI + yer;
  });
  return { id, cursor: cursor - bas, steps, blobs };
}

class CozulemeyenBlob extends Error {}

/**
 * The history of a stored record, or null when there is none, a step is not a record, or a blob
 * reference cannot be resolved: a damaged record is ignored as a whole, never partly applied.
 */
export function gecmisPaketiniAc(kayit: unknown): AcilmisGecmis | null {
  if (!kayit || typeof kayit !== 'object') return null;
  const k = kayit as Partial<GecmisPaketi>;
  if (!Array.isArray(k.steps) || k.steps.length === 0) return null;
  if (!k.steps.every((adim: unknown) => typeof adim === 'object' && adim !== null && !Array.isArray(adim))) return null;
  const blobs: unknown[] = Array.isArray(k.blobs) ? k.blobs : [];
  let history: DuzenAyarlari[];
  try {
    history = isaretleriCevir(k.steps, (deger) => {
      if (typeof deger !== 'string' || !deger.startsWith(BLOB_ONEKI)) return deger;
      const blob = blobs[Number(deger.slice(BLOB_ONEKI.length))];
      if (typeof blob !== 'string') throw new CozulemeyenBlob();
      return blob;
    });
  } catch (hata) {
    if (hata instanceof CozulemeyenBlob) return null;
    throw hata;
  }
  const sayi = Number(k.cursor);
  const cursor = Math.min(history.length - 1, Math.max(0, Number.isNaN(sayi) ? 0 : Math.trunc(sayi)));
  return { history, cursor };
}

/** Structural equality; an absent key equals a key holding nothing, NaN equals nothing. */
export function derinEsit(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ao = a as Record<string, unknown>;
  const bo = b as Record<string, unknown>;
  const anahtarlar = new Set([...Object.keys(ao), ...Object.keys(bo)]);
  for (const k of anahtarlar) if (!derinEsit(ao[k], bo[k])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Storage

export interface GecmisDeposu {
  gecmisiOku(id: string): Promise<GecmisPaketi | undefined>;
  gecmisiYaz(paket: GecmisPaketi): Promise<void>;
  gecmisiSil(id: string): Promise<void>;
}

export function gecmisDeposuOlustur(indexedDB: () => IDBFactory): GecmisDeposu {
  const ac = () => veritabaniAc(indexedDB(), GECMIS_VERITABANI, GECMIS_DEPOSU);
  return {
    gecmisiOku: (id) =>
      tekIslem(ac, GECMIS_DEPOSU, 'readonly', (d) => istekSonucu(d.get(id)) as Promise<GecmisPaketi | undefined>),
    gecmisiYaz: async (paket) => {
      await tekIslem(ac, GECMIS_DEPOSU, 'readwrite', (d) => {
        d.put(paket);
      });
    },
    gecmisiSil: async (id) => {
      await tekIslem(ac, GECMIS_DEPOSU, 'readwrite', (d) => {
        d.delete(id);
      });
    },
  };
}

// ---------------------------------------------------------------------------------------------
// Restoring and writing, for the editor

/**
 * How a stored history meets an editor that has just opened the job. Answers the history to adopt
 * and whether to write it at once, or null when the editor keeps its own.
 */
export function gecmisiBirlestir(
  kayit: unknown,
  editorGecmisi: readonly DuzenAyarlari[],
  guncel: DuzenAyarlari,
): (AcilmisGecmis & { hemenYaz: boolean }) | null {
  if (kayit === undefined || kayit === null || editorGecmisi.length > 1) return null;
  const acik = gecmisPaketiniAc(kayit);
  if (!acik) return null;
  if (derinEsit(acik.history[acik.cursor], guncel)) {
    if (acik.history.length < 2) return null;
    return { ...acik, hemenYaz: true };
  }
  const history = [...acik.history.slice(0, acik.cursor + 1), guncel];
  return { history, cursor: history.length - 1, hemenYaz: true };
}

export interface Zamanlayici {
  setTimeout(f: () => void, ms: number): unknown;
  clearTimeout(t: unknown): void;
}

/**
 * One editor's history writer: restores once per job, then writes 600 ms after the last change and
 * at once when the editor closes with a write pending. Every failure is swallowed.
 */
export class GecmisYazici {
  private geriYuklendi = false;
  private kapali = false;
  private zamanlayici: unknown = null;
  private son: { history: readonly DuzenAyarlari[]; cursor: number } | null = null;

  constructor(
    private readonly depo: GecmisDeposu,
    private readonly id: string,
    private readonly saat: Zamanlayici = globalThis,
  ) {}

  /**
   * Reads the stored history; `uygula` receives the history to adopt (not called when the editor
   * keeps its own). `simdikiGecmis` is read after the wait, so changes made meanwhile count.
   */
  async geriYukle(
    simdikiGecmis: () => { history: readonly DuzenAyarlari[]; cursor: number; config: DuzenAyarlari },
    uygula: (g: AcilmisGecmis) => void,
  ): Promise<void> {
    let kayit: GecmisPaketi | undefined;
    let okundu = true;
    try {
      kayit = await this.depo.gecmisiOku(this.id);
    } catch {
      okundu = false;
    }
    if (this.kapali) return;
    const simdi = simdikiGecmis();
    const sonuc = okundu ? gecmisiBirlestir(kayit, simdi.history, simdi.config) : null;
    if (sonuc) uygula({ history: sonuc.history, cursor: sonuc.cursor });
    this.geriYuklendi = true;
    const gecmis = sonuc ?? simdi;
    if (gecmis.history.length > 1) this.yaz(gecmis.history, gecmis.cursor);
  }

  /** Each change of the history or the cursor (ignored until the restore has finished). */
  degisti(history: readonly DuzenAyarlari[], cursor: number): void {
    if (!this.geriYuklendi || this.kapali) return;
    this.son = { history, cursor };
    if (this.zamanlayici !== null) this.saat.clearTimeout(this.zamanlayici);
    this.zamanlayici = this.saat.setTimeout(() => {
      this.zamanlayici = null;
      this.bekleyeniYaz();
    }, GECMIS_YAZMA_GECIKMESI);
  }

  /** The editor closes or switches its job: a pending write happens now, nothing afterwards. */
  kapat(): void {
    if (this.zamanlayici !== null) {
      this.saat.clearTimeout(this.zamanlayici);
      this.zamanlayici = null;
      this.bekleyeniYaz();
    }
    this.kapali = true;
  }

  private bekleyeniYaz(): void {
    const son = this.son;
    this.son = null;
    if (son) this.yaz(son.history, son.cursor);
  }

  private yaz(history: readonly DuzenAyarlari[], cursor: number): void {
    void this.depo.gecmisiYaz(gecmisiPaketle(this.id, history, cursor)).catch(() => undefined);
  }
}
