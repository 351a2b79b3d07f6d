// Small workspace state lives in the web engine's local storage under keys beginning
// "velmarquin-", and a change other views must see is announced by a window event. Both sit behind
// these tiny interfaces so that the engine runs in node (tests, and export workers that have no
// storage) and nothing touches the browser when a module is imported.

/** The part of local storage the program uses. Every operation may throw (storage off or full). */
export interface AnahtarDeposu {
  getItem(anahtar: string): string | null;
  setItem(anahtar: string, deger: string): void;
  removeItem(anahtar: string): void;
}

/** Announces a change by name (a plain window event without data). */
export type OlayYayici = (ad: string) => void;

interface TarayiciOrtami {
  localStorage?: AnahtarDeposu;
  window?: { dispatchEvent?: (olay: Event) => boolean };
}

function tarayici(): TarayiciOrtami {
  return globalThis as unknown as TarayiciOrtami;
}

function yerelDepo(): AnahtarDeposu {
  const depo = tarayici().localStorage;
  if (!depo) throw new Error('Bu ortamda yerel depolama yok.');
  return depo;
}

/** The page's local storage, looked up at each call; throws where there is none. */
export const tarayiciDeposu: AnahtarDeposu = {
  getItem: (anahtar) => yerelDepo().getItem(anahtar),
  setItem: (anahtar, deger) => yerelDepo().setItem(anahtar, deger),
  removeItem: (anahtar) => yerelDepo().removeItem(anahtar),
};

/** Dispatches the event on the window when there is one; does nothing elsewhere. */
export const pencereOlayi: OlayYayici = (ad) => {
  const pencere = tarayici().window;
  if (pencere && typeof pencere.dispatchEvent === 'function') pencere.dispatchEvent(new Event(ad));
};

/**
 * An in-memory storage for tests and for places without local storage. `yazmaHatasi` or
 * `okumaHatasi` make the operations fail the way a full or refused storage does.
 */
export class BellekDeposu implements AnahtarDeposu {
  readonly kayitlar = new Map<string, string>();
  yazmaHatasi: Error | null = null;
  okumaHatasi: Error | null = null;

  constructor(baslangic: Record<string, string> = {}) {
    for (const [k, v] of Object.entries(baslangic)) this.kayitlar.set(k, v);
  }

  getItem(anahtar: string): string | null {
    if (this.okumaHatasi) throw this.okumaHatasi;
    return this.kayitlar.has(anahtar) ? (this.kayitlar.get(anahtar) as string) : null;
  }

  setItem(anahtar: string, deger: string): void {
    if (this.yazmaHatasi) throw this.yazmaHatasi;
    this.kayitlar.set(anahtar, String(deger));
  }

  removeItem(anahtar: string): void {
    if (this.yazmaHatasi) throw this.yazmaHatasi;
    this.kayitlar.delete(anahtar);
  }
}

/**
 * Moves a value from an old key to a new one: when the old key holds a value, copies it to the new
 * key only if that holds nothing, then removes the old key either way; nothing when the old key is
 * empty. A storage error leaves both keys as they were as far as the storage allows, and is
 * swallowed (start-up goes on).
 */
export function migrateStorageKey(yeniAnahtar: string, eskiAnahtar: string, depo: AnahtarDeposu = tarayiciDeposu): void {
  try {
    const eski = depo.getItem(eskiAnahtar);
    if (eski === null) return;
    if (depo.getItem(yeniAnahtar) === null) depo.setItem(yeniAnahtar, eski);
    depo.removeItem(eskiAnahtar);
  } catch {
    // Storage off or full: the old value stays where it was.
  }
}
