// A thin layer over IndexedDB: opening a database of version 1 with its one object store, and
// requests and transactions as promises. The factory is always passed in, so the stores run on the
// page's IndexedDB and on fake-indexeddb in node alike.

/**
 * Opens `ad` at version 1 and creates the object store `depoAdi` when it is missing: keyed by the
 * records' "id", or by keys given with each put when `anahtarYolu` is null.
 */
export function veritabaniAc(
  fabrika: IDBFactory,
  ad: string,
  depoAdi: string,
  anahtarYolu: string | null = 'id',
): Promise<IDBDatabase> {
  return new Promise((coz, reddet) => {
    let istek: IDBOpenDBRequest;
    try {
      istek = fabrika.open(ad, 1);
    } catch (hata) {
      reddet(hata);
      return;
    }
    istek.onupgradeneeded = () => {
      const db = istek.result;
      if (!db.objectStoreNames.contains(depoAdi)) {
        db.createObjectStore(depoAdi, anahtarYolu === null ? undefined : { keyPath: anahtarYolu });
      }
    };
    istek.onsuccess = () => coz(istek.result);
    istek.onerror = () => reddet(istek.error ?? new Error(`${ad} açılamadı`));
    istek.onblocked = () => reddet(new Error(`${ad} açılamadı: başka bir pencere bekletiyor`));
  });
}

/** Opens a database without a version (as it is found; created empty when it does not exist). */
export function surumsuzAc(fabrika: IDBFactory, ad: string): Promise<IDBDatabase> {
  return new Promise((coz, reddet) => {
    let istek: IDBOpenDBRequest;
    try {
      istek = fabrika.open(ad);
    } catch (hata) {
      reddet(hata);
      return;
    }
    istek.onsuccess = () => coz(istek.result);
    istek.onerror = () => reddet(istek.error ?? new Error(`${ad} açılamadı`));
  });
}

export function veritabaniniSil(fabrika: IDBFactory, ad: string): Promise<void> {
  return new Promise((coz, reddet) => {
    const istek = fabrika.deleteDatabase(ad);
    istek.onsuccess = () => coz();
    istek.onerror = () => reddet(istek.error ?? new Error(`${ad} silinemedi`));
  });
}

/** The names of the databases, or null when the web engine cannot list them. */
export async function veritabaniAdlari(fabrika: IDBFactory): Promise<string[] | null> {
  if (typeof fabrika.databases !== 'function') return null;
  const liste = await fabrika.databases();
  return liste.map((d) => d.name ?? '');
}

export function istekSonucu<T>(istek: IDBRequest<T>): Promise<T> {
  return new Promise((coz, reddet) => {
    istek.onsuccess = () => coz(istek.result);
    istek.onerror = () => reddet(istek.error ?? new Error('Kayıt okunamadı'));
  });
}

/** The error of a failed transaction, or an "AbortError" named "Kayıt iptal edildi" when it has none. */
function islemHatasi(islem: IDBTransaction): unknown {
  if (islem.error) return islem.error;
  const hata = new Error('Kayıt iptal edildi');
  hata.name = 'AbortError';
  return hata;
}

/** Settles when the transaction completes; rejects when it fails or aborts. */
export function islemBitisi(islem: IDBTransaction): Promise<void> {
  return new Promise((coz, reddet) => {
    islem.oncomplete = () => coz();
    islem.onerror = () => reddet(islemHatasi(islem));
    islem.onabort = () => reddet(islemHatasi(islem));
  });
}

/**
 * Runs `is` in one transaction of `depoAdi` and answers its value once the transaction has
 * completed; the transaction's failure rejects. A throw inside `is` aborts the transaction.
 */
export async function islemde<T>(
  db: IDBDatabase,
  depoAdi: string,
  kip: IDBTransactionMode,
  is: (depo: IDBObjectStore) => Promise<T> | T,
): Promise<T> {
  const islem = db.transaction(depoAdi, kip);
  const bitis = islemBitisi(islem);
  let deger: T;
  try {
    deger = await is(islem.objectStore(depoAdi));
  } catch (hata) {
    try {
      islem.abort();
    } catch {
      // already finished
    }
    await bitis.catch(() => undefined);
    throw hata;
  }
  await bitis;
  return deger;
}

/** Opens, runs one transaction and closes the database again, whatever the outcome. */
export async function tekIslem<T>(
  ac: () => Promise<IDBDatabase>,
  depoAdi: string,
  kip: IDBTransactionMode,
  is: (depo: IDBObjectStore) => Promise<T> | T,
): Promise<T> {
  const db = await ac();
  try {
    return await islemde(db, depoAdi, kip, is);
  } finally {
    db.close();
  }
}
