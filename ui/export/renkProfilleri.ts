// The colour-profile library in the web engine's storage and the program's built-in CMYK output
// profile. The database is opened for each operation and always closed again, so that an upgrade
// in another window is never blocked by this one.

import { boyutMetni } from '../kit/sayilar';
import { iccProfiliOku, type RenkUzayi } from './icc';
import type { CiktiProfili } from './pdfx';

export const RENK_PROFILLERI_DEPOSU = 'velmarquin-renk-profilleri';
const DEPO = 'profiller';

/**
 * The built-in profile beside the page: a printer profile made from the FOGRA39 characterisation
 * data (see tools/renk-profili/), named for what it is.
 */
export const YERLESIK_PROFIL_YOLU = 'icc/FOGRA39L_argyll.icc';

export interface RenkProfili {
  id: string;
  ad: string;
  renkUzayi: RenkUzayi;
  sinif: string;
  surum: string;
  dosya: string;
  boyut: number;
  eklenme: number;
  bytes: Uint8Array;
}

export type RenkProfiliOzeti = Omit<RenkProfili, 'bytes'>;

/** The storage and the clock, injectable for tests. */
export interface ProfilOrtami {
  indexedDB: IDBFactory;
  simdi: () => number;
  olay: (ad: string) => void;
}

function varsayilanOrtam(): ProfilOrtami {
  return {
    indexedDB: globalThis.indexedDB,
    simdi: () => Date.now(),
    olay: (ad) => {
      if (typeof window !== 'undefined' && typeof window.dispatchEvent === 'function') window.dispatchEvent(new Event(ad));
    },
  };
}

let ortam: ProfilOrtami | undefined;

export function profilOrtaminiAyarla(yeni: ProfilOrtami | undefined): void {
  ortam = yeni;
}

function simdikiOrtam(): ProfilOrtami {
  return ortam ?? varsayilanOrtam();
}

function ac(): Promise<IDBDatabase> {
  return new Promise((coz, reddet) => {
    const istek = simdikiOrtam().indexedDB.open(RENK_PROFILLERI_DEPOSU, 1);
    istek.onupgradeneeded = () => {
      if (!istek.result.objectStoreNames.contains(DEPO)) istek.result.createObjectStore(DEPO, { keyPath: 'id' });
    };
    istek.onsuccess = () => coz(istek.result);
    istek.onerror = () => reddet(istek.error ?? new Error('Renk profilleri açılamadı.'));
  });
}

async function islem<T>(kip: IDBTransactionMode, is: (depo: IDBObjectStore) => IDBRequest): Promise<T> {
  const db = await ac();
  try {
    return await new Promise<T>((coz, reddet) => {
      const tx = db.transaction(DEPO, kip);
      const istek = is(tx.objectStore(DEPO));
      tx.oncomplete = () => coz(istek.result as T);
      tx.onerror = () => reddet(tx.error ?? istek.error ?? new Error('Renk profili işlemi tamamlanamadı.'));
      tx.onabort = () => reddet(tx.error ?? new Error('Renk profili işlemi yarıda kaldı.'));
    });
  } finally {
    db.close();
  }
}

function baytsiz(p: RenkProfili): RenkProfiliOzeti {
  const { bytes: _b, ...ozet } = p;
  return ozet;
}

const siralayici = new Intl.Collator('tr');

/** Every stored profile without its bytes, sorted by name in Turkish order. */
export async function renkProfilleriniListele(): Promise<RenkProfiliOzeti[]> {
  const hepsi = await islem<RenkProfili[]>('readonly', (d) => d.getAll());
  return hepsi.map(baytsiz).sort((a, b) => siralayici.compare(a.ad, b.ad));
}

export async function renkProfiliniAl(id: string): Promise<CiktiProfili | null> {
  const p = await islem<RenkProfili | undefined>('readonly', (d) => d.get(id));
  return p ? { ad: p.ad, bytes: new Uint8Array(p.bytes) } : null;
}

/**
 * The largest profile the library takes. Real profiles, device links included, stay well below
 * it; the browser's storage refuses far larger records with its own English words.
 */
export const PROFIL_BOYUT_SINIRI = 64 * 1024 * 1024;

export const profilCokBuyuk = (boyut: number) =>
  `Profil dosyası çok büyük (${boyutMetni(boyut)}): en fazla ${boyutMetni(PROFIL_BOYUT_SINIRI)} büyüklüğünde profiller eklenebilir.`;

/**
 * Reads and stores a profile file; a profile of the same name and size replaces the older one. A
 * file above the size limit is refused before it is read.
 */
export async function renkProfiliEkle(dosya: { name: string; size?: number; arrayBuffer(): Promise<ArrayBuffer> }): Promise<RenkProfiliOzeti> {
  if (typeof dosya.size === 'number' && dosya.size > PROFIL_BOYUT_SINIRI) throw new Error(profilCokBuyuk(dosya.size));
  const bytes = new Uint8Array(await dosya.arrayBuffer());
  if (bytes.length > PROFIL_BOYUT_SINIRI) throw new Error(profilCokBuyuk(bytes.length));
  const bilgi = iccProfiliOku(bytes);
  const kayit: RenkProfili = {
    id: `${bilgi.ad}|${bytes.length}`,
    ad: bilgi.ad,
    renkUzayi: bilgi.renkUzayi,
    sinif: bilgi.sinif,
    surum: bilgi.surum,
    dosya: dosya.name,
    boyut: bytes.length,
    eklenme: simdikiOrtam().simdi(),
    bytes,
  };
  await islem('readwrite', (d) => d.put(kayit));
  simdikiOrtam().olay(RENK_PROFILLERI_DEPOSU);
  return baytsiz(kayit);
}

export async function renkProfiliniSil(id: string): Promise<void> {
  await islem('readwrite', (d) => d.delete(id));
  simdikiOrtam().olay(RENK_PROFILLERI_DEPOSU);
}

/** Whether a stored profile may be offered as an output intent: CMYK and a printer profile. */
export function ciktiAmaciOlabilirMi(p: Pick<RenkProfiliOzeti, 'renkUzayi' | 'sinif'>): boolean {
  return p.renkUzayi === 'CMYK' && p.sinif === 'baskı';
}

// ---------------------------------------------------------------------------------------------
// The built-in profile

let yerlesik: Promise<CiktiProfili | null> | undefined;

function sayfaAdresi(): string | undefined {
  const g = globalThis as { __sayfaAdresi?: string; document?: { baseURI?: string }; location?: { href?: string } };
  return g.__sayfaAdresi ?? g.document?.baseURI ?? g.location?.href;
}

/** The built-in output profile, fetched once per page; null when it cannot be had (tried again later). */
export function yerlesikRenkProfili(taban?: string, getir: typeof fetch = (...a) => fetch(...a)): Promise<CiktiProfili | null> {
  if (yerlesik) return yerlesik;
  const soz = (async (): Promise<CiktiProfili | null> => {
    const adres = taban ?? sayfaAdresi();
    if (!adres) return null;
    try {
      const yanit = await getir(new URL(YERLESIK_PROFIL_YOLU, adres).href);
      if (!yanit.ok) return null;
      const bytes = new Uint8Array(await yanit.arrayBuffer());
      const bilgi = iccProfiliOku(bytes);
      return bilgi.renkUzayi === 'CMYK' ? { ad: bilgi.ad, bytes } : null;
    } catch {
      return null;
    }
  })();
  yerlesik = soz;
  void soz.then((s) => {
    if (s === null && yerlesik === soz) yerlesik = undefined;
  });
  return soz;
}

/** Forgets the shared built-in result (tests). */
export function yerlesikProfiliUnut(): void {
  yerlesik = undefined;
}
