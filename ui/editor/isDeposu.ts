// The job store: full job records in "velmarquin-jobs", light records in "velmarquin-meta", the
// job's PDF in the source store under the job's id. Operations on one job's PDF run in that job's
// write queue, so a save never interleaves with another save or the delete of the same job.
//
// A job that is deleted stays deleted: its id is remembered for the page's life and every later
// write for it (a save still queued, the save of its closing tab, a meta update) is dropped, so
// nothing brings the record back. A restore that deliberately re-creates an id releases it first
// (`silinenKimligiBirak`).

import type { KaynakDeposu } from '../sources/depoTurleri';
import { gecerliKaynakKimligi } from '../sources/kimlik';
import { isKaynaginiBosalt, kaynakBellekte, type KaynakBilgisi } from '../sources/kaynakBilgisi';
import {
  depodakiKaynak,
  isKaydiniDuzelt,
  isMetasi,
  kaynakDeposuTuru,
  metadanIs,
  metayiBirlestir,
  yeniGuncellenenOnce,
  type IsKaydi,
  type IsMetasi,
  type PdfYeri,
} from './isKaydi';
import {
  istekSonucu,
  islemde,
  surumsuzAc,
  tekIslem,
  veritabaniAc,
  veritabaniAdlari,
  veritabaniniSil,
} from './veritabani';

export const IS_VERITABANI = 'velmarquin-jobs';
export const IS_DEPOSU = 'jobs';
export const META_VERITABANI = 'velmarquin-meta';
export const META_DEPOSU = 'meta';
export const ESKI_IS_VERITABANI = 'vesmarin-jobs';

export const ISKELET_KAYDEDILEMEZ =
  "İşin PDF'i kaydedilemedi: iş henüz hazır değil. İşi kapatıp yeniden açıp tekrar dene.";

/** The part of the source store the job store uses. */
export type IsinKaynakDeposu = Pick<KaynakDeposu, 'tur' | 'boyut' | 'sil' | 'kopyala'>;

/** What the job store needs of the page: IndexedDB and the source store client. */
export interface IsDeposuBaglantilari<D extends IsinKaynakDeposu = IsinKaynakDeposu> {
  indexedDB(): IDBFactory;
  kaynakDeposu(): Promise<D>;
  /** Writes the bytes in pieces; answers the number of bytes stored. */
  baytlariDepoyaYaz(depo: D, kimlik: string, bytes: Uint8Array): Promise<number>;
  /** Reads a whole stored PDF. */
  depodanTamOku(depo: D, kimlik: string, boyut?: number): Promise<Uint8Array>;
  /** The bytes a job opens with: a skeleton above the threshold, else the whole PDF. */
  isPdfiniOku(kimlik: string): Promise<Uint8Array>;
  iskeletBilgisi(bytes: Uint8Array): unknown;
  iskeletMi(bytes: Uint8Array): boolean;
  simdi?(): number;
}

export interface IsDeposu {
  isleriListele(): Promise<IsKaydi[]>;
  isKaydiniGetir(job: IsKaydi, ignoreStoredTimes?: boolean): Promise<IsKaydi>;
  isiPdfiyleYukle(job: IsKaydi, migrateInline?: boolean, allowSkeleton?: boolean, ignoreStoredTimes?: boolean): Promise<IsKaydi>;
  isPdfiNerede(id: string): Promise<PdfYeri | null>;
  isiKaydet(job: IsKaydi, updated?: number): Promise<void>;
  isMetasiniKaydet(job: IsKaydi, updated?: number): Promise<void>;
  depodakiIsiKaydet(job: IsKaydi, updated?: number): Promise<void>;
  cogaltilanIsiKaydet(eskiId: string, yeni: IsKaydi, updated?: number): Promise<void>;
  isiSil(id: string): Promise<void>;
  isSirasindaCalistir<T>(anahtar: string, is: () => Promise<T>): Promise<T>;
  isSirasiniBekle(anahtar: string): Promise<void>;
  /** The stored PDF `kimlik` now holds these bytes. */
  depodaOlarakIsaretle(bytes: Uint8Array, kimlik: string): void;
  /** Whether the id was deleted in this page load (its later writes are dropped). */
  silindiMi(id: string): boolean;
  /** Lets writes for a deleted id through again (a restore re-creating the job). */
  silinenKimligiBirak(id: string): void;
}

export function isDeposuOlustur<D extends IsinKaynakDeposu>(b: IsDeposuBaglantilari<D>): IsDeposu {
  const simdi = () => (b.simdi ? b.simdi() : Date.now());
  const kuyruklar = new Map<string, Promise<void>>();
  // Which bytes each stored PDF holds now. Bytes once written under an id and later replaced there
  // by others must be written again when they come back (an undone change of the job's source).
  // Per bytes: the ids they were written under, each with the number of that id's write.
  const depodakiBaytlar = new WeakMap<Uint8Array, Map<string, number>>();
  const sonYazimlar = new Map<string, number>();
  const depodaOlarakIsaretle = (bytes: Uint8Array, kimlik: string): void => {
    const yazim = (sonYazimlar.get(kimlik) ?? 0) + 1;
    sonYazimlar.set(kimlik, yazim);
    const yazimlar = depodakiBaytlar.get(bytes) ?? new Map<string, number>();
    yazimlar.set(kimlik, yazim);
    depodakiBaytlar.set(bytes, yazimlar);
  };
  const depodaMi = (bytes: Uint8Array, kimlik: string): boolean => {
    const yazim = depodakiBaytlar.get(bytes)?.get(kimlik);
    return yazim !== undefined && sonYazimlar.get(kimlik) === yazim;
  };
  const silinenler = new Set<string>();
  let metaBaglantisi: Promise<IDBDatabase> | null = null;
  let tasima: Promise<void> | null = null;

  // --- write queues -------------------------------------------------------------------------

  function isSirasindaCalistir<T>(anahtar: string, is: () => Promise<T>): Promise<T> {
    const onceki = kuyruklar.get(anahtar) ?? Promise.resolve();
    const sonuc = onceki.then(is);
    const kuyruk = sonuc.then(
      () => undefined,
      () => undefined,
    );
    kuyruklar.set(anahtar, kuyruk);
    void kuyruk.then(() => {
      if (kuyruklar.get(anahtar) === kuyruk) kuyruklar.delete(anahtar);
    });
    return sonuc;
  }

  function isSirasiniBekle(anahtar: string): Promise<void> {
    return kuyruklar.get(anahtar) ?? Promise.resolve();
  }

  // --- databases ----------------------------------------------------------------------------

  async function eskiIsDeposunuTasiBir(): Promise<void> {
    const fabrika = b.indexedDB();
    const adlar = await veritabaniAdlari(fabrika);
    if (adlar && !adlar.includes(ESKI_IS_VERITABANI)) return;
    const eski = await surumsuzAc(fabrika, ESKI_IS_VERITABANI);
    let kayitlar: unknown[] = [];
    try {
      if (eski.objectStoreNames.contains(IS_DEPOSU)) {
        kayitlar = await islemde(eski, IS_DEPOSU, 'readonly', (d) => istekSonucu(d.getAll()));
      }
    } finally {
      eski.close();
    }
    if (kayitlar.length > 0) {
      await tekIslem(() => veritabaniAc(fabrika, IS_VERITABANI, IS_DEPOSU), IS_DEPOSU, 'readwrite', async (d) => {
        for (const kayit of kayitlar) {
          const id = (kayit as { id?: unknown } | null)?.id;
          if (typeof id !== 'string' && typeof id !== 'number') continue;
          const var_ = await istekSonucu(d.getKey(id));
          if (var_ === undefined) d.put(kayit);
        }
      });
    }
    await veritabaniniSil(fabrika, ESKI_IS_VERITABANI);
  }

  /** Moves the earlier program's jobs once per page load; a failure is forgotten and tried again later. */
  function eskiIsDeposunuTasi(): Promise<void> {
    tasima ??= eskiIsDeposunuTasiBir().catch(() => {
      tasima = null;
    });
    return tasima;
  }

  async function isDeposunuAc(): Promise<IDBDatabase> {
    await eskiIsDeposunuTasi();
    return veritabaniAc(b.indexedDB(), IS_VERITABANI, IS_DEPOSU);
  }

  function metaDeposunuAc(): Promise<IDBDatabase> {
    if (!metaBaglantisi) {
      const acilis = veritabaniAc(b.indexedDB(), META_VERITABANI, META_DEPOSU).then((db) => {
        db.onversionchange = () => {
          db.close();
          if (metaBaglantisi === acilis) metaBaglantisi = null;
        };
        db.onclose = () => {
          if (metaBaglantisi === acilis) metaBaglantisi = null;
        };
        return db;
      });
      metaBaglantisi = acilis;
      acilis.catch(() => {
        if (metaBaglantisi === acilis) metaBaglantisi = null;
      });
    }
    return metaBaglantisi;
  }

  async function metadaCalistir<T>(kip: IDBTransactionMode, is: (d: IDBObjectStore) => Promise<T> | T): Promise<T> {
    const db = await metaDeposunuAc();
    return islemde(db, META_DEPOSU, kip, is);
  }

  function isKaydiOku(id: string): Promise<IsKaydi | undefined> {
    return tekIslem(isDeposunuAc, IS_DEPOSU, 'readonly', (d) => istekSonucu(d.get(id)) as Promise<IsKaydi | undefined>);
  }

  async function isMetalariniOku(): Promise<Map<string, IsMetasi>> {
    const harita = new Map<string, IsMetasi>();
    try {
      const hepsi = (await metadaCalistir('readonly', (d) => istekSonucu(d.getAll()))) as IsMetasi[];
      for (const m of hepsi) if (m && typeof m.id === 'string') harita.set(m.id, m);
    } catch {
      // unreadable metas: the records are read one by one
    }
    return harita;
  }

  async function isMetasiniSil(id: string): Promise<void> {
    await metadaCalistir('readwrite', (d) => istekSonucu(d.delete(id)));
  }

  // Every write below asks again inside its transaction whether the job was deleted: a deletion
  // that completes while the write waits for its database would otherwise be undone by it.

  /** Writes the meta unless a newer one is stored. */
  async function isMetasiniGuncelle(job: IsKaydi, updated: number): Promise<void> {
    if (silinenler.has(job.id)) return;
    const meta = isMetasi(job, updated);
    await metadaCalistir('readwrite', async (d) => {
      const eski = (await istekSonucu(d.get(job.id))) as IsMetasi | undefined;
      if (silinenler.has(job.id)) return;
      if (!eski || (typeof eski.updated === 'number' ? eski.updated : 0) <= updated) d.put(meta);
    });
  }

  async function isMetasiniKaydet(job: IsKaydi, updated: number = simdi()): Promise<void> {
    if (silinenler.has(job.id)) return;
    const meta = isMetasi(job, updated);
    await metadaCalistir('readwrite', async (d) => {
      if (!silinenler.has(job.id)) await istekSonucu(d.put(meta));
    });
  }

  async function isKaydiYaz(job: IsKaydi, updated: number): Promise<void> {
    if (silinenler.has(job.id)) return;
    const kayit = { ...job, updated };
    await tekIslem(isDeposunuAc, IS_DEPOSU, 'readwrite', (d) => {
      if (!silinenler.has(job.id)) d.put(kayit);
    });
    void isMetasiniGuncelle(kayit, updated).catch(() => undefined);
  }

  // --- the PDF ------------------------------------------------------------------------------

  function iskeletMi(bytes: Uint8Array): boolean {
    return b.iskeletBilgisi(bytes) !== undefined || b.iskeletMi(bytes);
  }

  async function kaynakBaytlariniYaz(depo: D, id: string, bytes: Uint8Array): Promise<void> {
    if (depodaMi(bytes, id)) return;
    if (iskeletMi(bytes)) throw new Error(ISKELET_KAYDEDILEMEZ);
    const yazilan = await b.baytlariDepoyaYaz(depo, id, bytes);
    const duran = await depo.boyut(id);
    if (yazilan !== bytes.length || duran !== bytes.length) {
      throw new Error(`PDF depoya eksik yazıldı (${duran ?? 0} / ${bytes.length} bayt).`);
    }
    depodaOlarakIsaretle(bytes, id);
  }

  // --- operations ---------------------------------------------------------------------------

  async function isiKaydet(job: IsKaydi, updated: number = simdi()): Promise<void> {
    if (silinenler.has(job.id)) return;
    const source = job.source;
    if (!kaynakBellekte(source)) {
      await isMetasiniKaydet(job, updated);
      return;
    }
    if (!gecerliKaynakKimligi(job.id)) {
      await isKaydiYaz(job, updated);
      return;
    }
    await isSirasindaCalistir(job.id, async () => {
      if (silinenler.has(job.id)) return;
      const depo = await b.kaynakDeposu();
      await kaynakBaytlariniYaz(depo, job.id, source.bytes);
      await isKaydiYaz({ ...job, source: depodakiKaynak(source, depo.tur) }, updated);
    });
  }

  async function depodakiIsiKaydet(job: IsKaydi, updated: number = simdi()): Promise<void> {
    if (!kaynakDeposuTuru(job.source) || kaynakBellekte(job.source)) throw new Error('İşin PDF’i depoda değil.');
    await isKaydiYaz(job, updated);
  }

  function zamanlariSifirla(kayit: IsKaydi): IsKaydi {
    return { ...kayit, updated: 0, created: 0 };
  }

  function verilenMeta(job: IsKaydi): IsMetasi {
    return isMetasi(job, typeof job.updated === 'number' ? job.updated : job.created);
  }

  async function isiPdfiyleYukle(
    job: IsKaydi,
    migrateInline = true,
    allowSkeleton = false,
    ignoreStoredTimes = false,
  ): Promise<IsKaydi> {
    if (kaynakBellekte(job.source) && (allowSkeleton || !iskeletMi(job.source.bytes))) return job;
    await isSirasiniBekle(job.id);
    let kayit = await isKaydiOku(job.id);
    if (kayit && ignoreStoredTimes) kayit = zamanlariSifirla(kayit);
    const tur = kaynakDeposuTuru(kayit?.source);
    if (kayit && tur) {
      const depo = await b.kaynakDeposu();
      if (depo.tur !== tur) {
        throw new Error(`"${job.name}" işinin PDF'i bu ortamın deposunda değil; programın masaüstü sürümünde aç.`);
      }
      const bytes = allowSkeleton
        ? await b.isPdfiniOku(job.id)
        : await b.depodanTamOku(depo, job.id, kayit.source.boyut);
      depodaOlarakIsaretle(bytes, job.id);
      const dolu: IsKaydi = { ...kayit, source: { ...kayit.source, bytes } };
      return isKaydiniDuzelt(metayiBirlestir(dolu, verilenMeta(job)));
    }
    if (!kayit || !kaynakBellekte(kayit.source)) {
      throw new Error(`"${job.name}" işinin PDF'i depoda bulunamadı.`);
    }
    const sonuc = isKaydiniDuzelt(metayiBirlestir(kayit, verilenMeta(job)));
    if (migrateInline && gecerliKaynakKimligi(job.id)) {
      void (async () => {
        const depo = await b.kaynakDeposu();
        if (depo.tur === 'disk') await isiKaydet(sonuc, sonuc.updated);
      })().catch(() => undefined);
    }
    return sonuc;
  }

  async function isKaydiniGetir(job: IsKaydi, ignoreStoredTimes = false): Promise<IsKaydi> {
    await isSirasiniBekle(job.id);
    let kayit = await isKaydiOku(job.id);
    if (!kayit || !kayit.source) throw new Error(`"${job.name}" işinin kaydı bulunamadı.`);
    if (ignoreStoredTimes) kayit = zamanlariSifirla(kayit);
    return isKaydiniDuzelt(metayiBirlestir(kayit, verilenMeta(job)));
  }

  async function isPdfiNerede(id: string): Promise<PdfYeri | null> {
    const kayit = await isKaydiOku(id);
    if (!kayit || !kayit.source) return null;
    return kaynakDeposuTuru(kayit.source) ?? 'kayit';
  }

  async function cogaltilanIsiKaydet(eskiId: string, yeni: IsKaydi, updated: number = simdi()): Promise<void> {
    const eski = await isKaydiOku(eskiId);
    const tur = kaynakDeposuTuru(eski?.source);
    if (eski && tur && gecerliKaynakKimligi(yeni.id)) {
      const depo = await b.kaynakDeposu();
      if (depo.tur !== tur) throw new Error("İşin PDF'i bu ortamın deposunda değil.");
      await isSirasindaCalistir(yeni.id, async () => {
        if (silinenler.has(yeni.id)) return;
        await depo.kopyala(eskiId, yeni.id);
        const source: KaynakBilgisi = { ...eski.source, ...depodakiKaynak(yeni.source, depo.tur) };
        await isKaydiYaz({ ...yeni, source }, updated);
      });
      return;
    }
    const job = kaynakBellekte(yeni.source)
      ? yeni
      : { ...yeni, source: (await isiPdfiyleYukle({ ...yeni, id: eskiId }, false)).source };
    await isiKaydet(job, updated);
  }

  async function isiSil(id: string): Promise<void> {
    silinenler.add(id);
    // The record goes first: when its deletion fails the job stays as it was, its light record
    // (which may hold changes newer than the record) included. A light record left behind by a
    // failed meta deletion is never listed, since listing starts from the records.
    try {
      await tekIslem(isDeposunuAc, IS_DEPOSU, 'readwrite', (d) => {
        d.delete(id);
      });
    } catch (hata) {
      // The record is still there: it is a job again, and its saves must reach the store.
      silinenler.delete(id);
      throw hata;
    }
    await isMetasiniSil(id).catch(() => undefined);
    if (gecerliKaynakKimligi(id)) {
      void isSirasindaCalistir(id, async () => {
        const depo = await b.kaynakDeposu();
        await depo.sil(id).catch(() => undefined);
        await depo.sil(`${id}-orijinal`).catch(() => undefined);
      }).catch(() => undefined);
    }
  }

  async function isleriListele(): Promise<IsKaydi[]> {
    const metalar = await isMetalariniOku();
    const anahtarlar = (await tekIslem(isDeposunuAc, IS_DEPOSU, 'readonly', (d) =>
      istekSonucu(d.getAllKeys()),
    )) as IDBValidKey[];
    const liste: IsKaydi[] = [];
    for (const anahtar of anahtarlar) {
      const id = String(anahtar);
      const meta = metalar.get(id);
      if (meta && meta.kaynak) {
        liste.push(metadanIs(meta));
        continue;
      }
      const kayit = await isKaydiOku(id);
      if (!kayit || !kayit.source) continue;
      const birlesik = isKaydiniDuzelt(metayiBirlestir(kayit, meta));
      await isMetasiniKaydet(birlesik, birlesik.updated).catch(() => undefined);
      liste.push(isKaynaginiBosalt(birlesik));
    }
    return liste.map((j) => isKaydiniDuzelt(j)).sort(yeniGuncellenenOnce);
  }

  return {
    isleriListele,
    isKaydiniGetir,
    isiPdfiyleYukle,
    isPdfiNerede,
    isiKaydet,
    isMetasiniKaydet,
    depodakiIsiKaydet,
    cogaltilanIsiKaydet,
    isiSil,
    isSirasindaCalistir,
    isSirasiniBekle,
    depodaOlarakIsaretle,
    silindiMi: (id) => silinenler.has(id),
    silinenKimligiBirak: (id) => {
      silinenler.delete(id);
    },
  };
}
