// The template store: one object of all layout templates under "hepsi" in IndexedDB, with an older
// copy in local storage merged in at start (and local storage as the store itself where the web
// engine has no IndexedDB).
//
// Every change reads "hepsi", changes it and writes it back inside one readwrite transaction, so
// two program windows that save at the same time both keep their template: writing the page's own
// copy of the object would drop what the other window saved since. IndexedDB tells other windows
// nothing, so after each change a broadcast message asks them to read the object again.


import { normalizePattern } from '../imposition/duzenAyarlari';
import { pencereOlayi, tarayiciDeposu, type AnahtarDeposu, type OlayYayici } from '../imposition/depolama';
import type { YayinKanali } from '../shell/acikIsler';
import { sablonIcinAyikla, sablonuDuzenleHesapla, type Sablon, type Sablonlar } from './sablonlar';
import { istekSonucu, tekIslem, veritabaniAc } from './veritabani';

export const SABLON_VERITABANI = 'velmarquin-templates';
export const SABLON_DEPOSU = 'kv';
export const SABLON_ANAHTARI = 'hepsi';
export const SABLON_YEREL_ANAHTARI = 'velmarquin-templates';
export const SABLONLAR_DEGISTI = 'velmarquin-templates-changed';
/** The broadcast channel on which windows tell each other that the templates changed. */
export const SABLON_KANALI = 'velmarquin-templates';

export const SABLON_KAYDEDILEMEDI =
  'Şablon kaydedilemedi: bilgisayarda şablonlar için yer kalmadı. Kullanmadığın şablonları silip yeniden dene.';

const DEGISTI_ILETISI = 'sablonlar-degisti';

export interface SablonDeposuBaglantilari {
  /** The page's IndexedDB, or null where the web engine has none. */
  indexedDB(): IDBFactory | null;
  yerel: AnahtarDeposu;
  yay: OlayYayici;
  /** A channel to the other windows of the program, or null where there is none. */
  kanal(): YayinKanali | null;
}

export interface SablonDeposu {
  /** Settles when the start-up merge has finished (it never fails). */
  sablonDeposuHazir(): Promise<void>;
  kayitliSablonlar(): Sablonlar;
  /** An empty text, or the store's failure sentence. */
  sablonKaydet(ad: string, sablon: Sablon): Promise<string>;
  /**
   * Adds, in one write, the templates whose names the store does not hold yet; answers how many
   * were added and an empty text, or the store's failure sentence (nothing added).
   */
  sablonlariEkle(yeniler: Sablonlar): Promise<{ eklenen: number; hata: string }>;
  /** Replaces the whole object; rejects when storage fails. */
  sablonlariYaz(hepsi: Sablonlar): Promise<void>;
  /** An empty text, or the store's failure sentence. */
  sablonuSil(ad: string): Promise<string>;
  /** An empty text, a rename error sentence or the store's failure sentence. */
  sablonuDuzenle(eski: string, yeni: string, yama: Partial<Sablon>): Promise<string>;
  /** Reads the stored object again (another window changed it). */
  yenidenOku(): Promise<void>;
  kapat(): void;
}

function nesneMi(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** A stored templates object as the page uses it: non-object entries dropped, patterns normalised. */
export function sablonlariDuzelt(ham: unknown): Sablonlar {
  const sonuc: Sablonlar = {};
  if (!nesneMi(ham)) return sonuc;
  for (const [ad, v] of Object.entries(ham)) {
    if (!nesneMi(v)) continue;
    const t: Sablon = { ...v };
    if ('pattern' in t) t.pattern = normalizePattern(t.pattern);
    sonuc[ad] = t;
  }
  return sonuc;
}

function hepsiniAyikla(hepsi: Sablonlar): Sablonlar {
  const sonuc: Sablonlar = {};
  for (const [ad, t] of Object.entries(hepsi)) sonuc[ad] = sablonIcinAyikla(t);
  return sonuc;
}

function yereldenOku(depo: AnahtarDeposu): Sablonlar | null {
  const metin = depo.getItem(SABLON_YEREL_ANAHTARI);
  if (metin === null) return null;
  try {
    return sablonlariDuzelt(JSON.parse(metin));
  } catch {
    return {};
  }
}

class IptalliDegisiklik extends Error {}

export function sablonDeposuOlustur(b: SablonDeposuBaglantilari): SablonDeposu {
  let mevcut: Sablonlar = {};
  try {
    mevcut = yereldenOku(b.yerel) ?? {};
  } catch {
    mevcut = {};
  }
  let hazirSozu: Promise<void> | null = null;
  let kanal: YayinKanali | null = null;
  try {
    kanal = b.kanal();
  } catch {
    kanal = null;
  }

  const ac = (fabrika: IDBFactory) => () => veritabaniAc(fabrika, SABLON_VERITABANI, SABLON_DEPOSU, null);

  async function birlestir(): Promise<void> {
    const fabrika = b.indexedDB();
    if (!fabrika) return;
    try {
      const yerel = yereldenOku(b.yerel);
      const sonuc = await tekIslem(ac(fabrika), SABLON_DEPOSU, 'readwrite', async (d) => {
        const kayitli = sablonlariDuzelt(await istekSonucu(d.get(SABLON_ANAHTARI)));
        const hepsi = { ...(yerel ?? {}), ...kayitli };
        if (yerel && Object.keys(yerel).length > 0) await istekSonucu(d.put(hepsi, SABLON_ANAHTARI));
        return hepsi;
      });
      mevcut = sonuc;
      if (yerel !== null && Object.keys(yerel).length > 0) {
        try {
          b.yerel.removeItem(SABLON_YEREL_ANAHTARI);
        } catch {
          // The copy stays; the next start merges it again, which changes nothing.
        }
      }
      b.yay(SABLONLAR_DEGISTI);
    } catch {
      // The local-storage templates stay current and the key stays, so the next start tries again.
    }
  }

  function hazir(): Promise<void> {
    hazirSozu ??= birlestir();
    return hazirSozu;
  }

  function duyur(): void {
    b.yay(SABLONLAR_DEGISTI);
    try {
      kanal?.postMessage({ tur: DEGISTI_ILETISI });
    } catch {
      // A closed channel: the other windows see the change at their next read.
    }
  }

  /** Read-modify-write of the whole object; `degistir` may throw to leave the stored object alone. */
  async function guncelle(degistir: (hepsi: Sablonlar) => Sablonlar): Promise<void> {
    await hazir();
    const fabrika = b.indexedDB();
    let sonuc: Sablonlar;
    if (fabrika) {
      sonuc = await tekIslem(ac(fabrika), SABLON_DEPOSU, 'readwrite', async (d) => {
        const kayitli = sablonlariDuzelt(await istekSonucu(d.get(SABLON_ANAHTARI)));
        const yeni = hepsiniAyikla(degistir(kayitli));
        await istekSonucu(d.put(yeni, SABLON_ANAHTARI));
        return yeni;
      });
    } else {
      const yeni = hepsiniAyikla(degistir(yereldenOku(b.yerel) ?? {}));
      b.yerel.setItem(SABLON_YEREL_ANAHTARI, JSON.stringify(yeni));
      sonuc = yeni;
    }
    mevcut = sonuc;
    duyur();
  }

  async function yenidenOku(): Promise<void> {
    await hazir();
    const fabrika = b.indexedDB();
    try {
      if (fabrika) {
        mevcut = sablonlariDuzelt(
          await tekIslem(ac(fabrika), SABLON_DEPOSU, 'readonly', (d) => istekSonucu(d.get(SABLON_ANAHTARI))),
        );
      } else {
        mevcut = yereldenOku(b.yerel) ?? {};
      }
    } catch {
      return;
    }
    b.yay(SABLONLAR_DEGISTI);
  }

  if (kanal) {
    kanal.onmessage = (olay) => {
      if (nesneMi(olay.data) && olay.data.tur === DEGISTI_ILETISI) void yenidenOku();
    };
  }

  return {
    sablonDeposuHazir: hazir,
    kayitliSablonlar: () => mevcut,
    async sablonKaydet(ad, sablon) {
      try {
        await guncelle((hepsi) => ({ ...hepsi, [ad]: sablon }));
        return '';
      } catch {
        return SABLON_KAYDEDILEMEDI;
      }
    },
    async sablonlariEkle(yeniler) {
      let eklenen = 0;
      try {
        await guncelle((hepsi) => {
          const sonuc = { ...hepsi };
          eklenen = 0;
          for (const [ad, sablon] of Object.entries(yeniler)) {
            if (Object.prototype.hasOwnProperty.call(sonuc, ad) || !nesneMi(sablon)) continue;
            sonuc[ad] = sablon;
            eklenen++;
          }
          return sonuc;
        });
        return { eklenen, hata: '' };
      } catch {
        return { eklenen: 0, hata: SABLON_KAYDEDILEMEDI };
      }
    },
    async sablonlariYaz(hepsi) {
      await guncelle(() => hepsi);
    },
    async sablonuSil(ad) {
      try {
        await guncelle((hepsi) => {
          const kalan = { ...hepsi };
          delete kalan[ad];
          return kalan;
        });
        return '';
      } catch {
        return SABLON_KAYDEDILEMEDI;
      }
    },
    async sablonuDuzenle(eski, yeni, yama) {
      try {
        await guncelle((hepsi) => {
          const { result, error } = sablonuDuzenleHesapla(hepsi, eski, yeni, yama);
          if (error) throw new IptalliDegisiklik(error);
          return result;
        });
        return '';
      } catch (hata) {
        return hata instanceof IptalliDegisiklik ? hata.message : SABLON_KAYDEDILEMEDI;
      }
    },
    yenidenOku,
    kapat() {
      if (kanal) {
        kanal.onmessage = null;
        kanal.close();
        kanal = null;
      }
    },
  };
}

// ---------------------------------------------------------------------------------------------
// The page's own store

interface SayfaOrtami {
  indexedDB?: IDBFactory;
  BroadcastChannel?: new (ad: string) => YayinKanali;
}

let sayfaDeposu: SablonDeposu | null = null;

function sayfaninDeposu(): SablonDeposu {
  const g = globalThis as unknown as SayfaOrtami;
  sayfaDeposu ??= sablonDeposuOlustur({
    indexedDB: () => g.indexedDB ?? null,
    yerel: tarayiciDeposu,
    yay: pencereOlayi,
    kanal: () => (g.BroadcastChannel ? new g.BroadcastChannel(SABLON_KANALI) : null),
  });
  return sayfaDeposu;
}

export const sablonDeposuHazir = (): Promise<void> => sayfaninDeposu().sablonDeposuHazir();
export const kayitliSablonlar = (): Sablonlar => sayfaninDeposu().kayitliSablonlar();
export const sablonKaydet = (ad: string, sablon: Sablon): Promise<string> => sayfaninDeposu().sablonKaydet(ad, sablon);
export const sablonlariEkle = (yeniler: Sablonlar): Promise<{ eklenen: number; hata: string }> => sayfaninDeposu().sablonlariEkle(yeniler);
export const sablonlariYaz = (hepsi: Sablonlar): Promise<void> => sayfaninDeposu().sablonlariYaz(hepsi);
export const sablonuSil = (ad: string): Promise<string> => sayfaninDeposu().sablonuSil(ad);
export const sablonuDuzenle = (eski: string, yeni: string, yama: Partial<Sablon>): Promise<string> =>
  sayfaninDeposu().sablonuDuzenle(eski, yeni, yama);
export const sablonlariYenidenOku = (): Promise<void> => sayfaninDeposu().yenidenOku();
