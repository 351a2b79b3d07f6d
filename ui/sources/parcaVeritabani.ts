// The browser store's IndexedDB database "velmarquin-kaynak": head records in "bas" and chunks in
// "parca" under [id, surum, sira]. Every operation is its own transaction and is answered when
// the transaction completes. The factory is injected so tests run against fake-indexeddb.

import { baytlarOlarak } from './depoTurleri';

export interface KaynakBasKaydi {
  id: string;
  /** Version of the write that completed. */
  surum: number;
  boyut: number;
  /** Number of chunks of that version. */
  parca: number;
}

export interface ParcaVeritabani {
  basOku(id: string): Promise<KaynakBasKaydi | undefined>;
  basYaz(kayit: KaynakBasKaydi): Promise<void>;
  basSil(id: string): Promise<void>;
  parcaOku(id: string, surum: number, sira: number): Promise<Uint8Array | undefined>;
  parcaYaz(id: string, surum: number, sira: number, baytlar: Uint8Array): Promise<void>;
  /** Every chunk of `id`, or with `surum` every chunk of the other versions of `id`. */
  parcalariSil(id: string, surum?: number): Promise<void>;
}

export const KAYNAK_VERITABANI = 'velmarquin-kaynak';

/** Opens the database once and keeps the connection; a version change or failed open forgets it. */
export function kaynakVeritabaniniAc(fabrika: () => IDBFactory): () => Promise<IDBDatabase> {
  let baglanti: Promise<IDBDatabase> | null = null;
  return () => {
    if (baglanti) return baglanti;
    const acilis = new Promise<IDBDatabase>((coz, reddet) => {
      let istek: IDBOpenDBRequest;
      try {
        istek = fabrika().open(KAYNAK_VERITABANI, 1);
      } catch (hata) {
        reddet(hata);
        return;
      }
      istek.onupgradeneeded = () => {
        const db = istek.result;
        if (!db.objectStoreNames.contains('bas')) db.createObjectStore('bas', { keyPath: 'id' });
        if (!db.objectStoreNames.contains('parca')) db.createObjectStore('parca');
      };
      istek.onsuccess = () => {
        const db = istek.result;
        db.onversionchange = () => {
          db.close();
          if (baglanti === acilis) baglanti = null;
        };
        coz(db);
      };
      istek.onerror = () => reddet(istek.error ?? new DOMException('Kayıt iptal edildi', 'AbortError'));
      istek.onblocked = () => undefined;
    });
    baglanti = acilis;
    acilis.catch(() => {
      if (baglanti === acilis) baglanti = null;
    });
    return acilis;
  };
}

function islem<T>(
  ac: () => Promise<IDBDatabase>,
  depo: 'bas' | 'parca',
  kip: IDBTransactionMode,
  is: (s: IDBObjectStore) => IDBRequest | void,
): Promise<T> {
  return ac().then(
    (db) =>
      new Promise<T>((coz, reddet) => {
        const tx = db.transaction(depo, kip);
        let istek: IDBRequest | void;
        const hatayla = () => reddet(tx.error ?? new DOMException('Kayıt iptal edildi', 'AbortError'));
        tx.oncomplete = () => coz((istek ? istek.result : undefined) as T);
        tx.onerror = hatayla;
        tx.onabort = hatayla;
        try {
          istek = is(tx.objectStore(depo));
        } catch (hata) {
          try {
            tx.abort();
          } catch {
            // already finished
          }
          reddet(hata);
        }
      }),
  );
}

export function parcaVeritabani(ac: () => Promise<IDBDatabase>): ParcaVeritabani {
  return {
    basOku: (id) => islem(ac, 'bas', 'readonly', (s) => s.get(id)),
    basYaz: (kayit) => islem(ac, 'bas', 'readwrite', (s) => void s.put(kayit)),
    basSil: (id) => islem(ac, 'bas', 'readwrite', (s) => void s.delete(id)),
    parcaOku: async (id, surum, sira) => baytlarOlarak(await islem<unknown>(ac, 'parca', 'readonly', (s) => s.get([id, surum, sira]))),
    parcaYaz: (id, surum, sira, b) => islem(ac, 'parca', 'readwrite', (s) => void s.put(b, [id, surum, sira])),
    parcalariSil: (id, surum) =>
      islem(ac, 'parca', 'readwrite', (s) => {
        if (surum === undefined) {
          s.delete(IDBKeyRange.bound([id], [id, []]));
          return;
        }
        // An array key sorts after every number: [id, surum, []] follows all chunks of `surum`.
        s.delete(IDBKeyRange.bound([id], [id, surum], false, true));
        s.delete(IDBKeyRange.bound([id, surum, []], [id, []], true, false));
      }),
  };
}
