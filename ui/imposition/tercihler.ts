// The user's preferences (`Tercihler`): one record kept as JSON under one local-storage key. Every
// read normalises the stored object field by field, so a missing, damaged, older or hand-edited
// record always yields a complete, valid record; every write stores the normalised record and
// announces the change. The display unit is cached for the life of the page.

import { isUnit, type Birim } from './birimler';
import {
  pencereOlayi,
  tarayiciDeposu,
  type AnahtarDeposu,
  type OlayYayici,
} from './depolama';
import type { DuzenAyarlari, DuzenTuru } from './duzenAyarlari';
import { kunyeAyariniDuzelt, VARSAYILAN_KUNYE_KALIBI, type Kunye } from './isaretAyarlari';
import { kesimMakineleriniNormallestir, type KesimMakinesi } from './kesimMakineleri';
import { metniTemizle, nesneMi, sayiKurali } from './metinKurallari';

/** The print shop's own details. An empty text means unset. */
export interface FirmaProfili {
  firma: string;
  telefon: string;
  adres: string;
  web: string;
  eposta: string;
}

export type HataRaporuIzni = 'sorulmadi' | 'evet' | 'hayir';

export interface Tercihler {
  /** Sheet taken when "Sayfada çok" is chosen while the sheet still follows the source, mm. */
  cokTabaka: { w: number; h: number };
  isaretAcik: boolean;
  isaretBoy: number;
  isaretUzaklik: number;
  bicakBoslugu: number;
  kenarPayi: number;
  kunyeAcik: boolean;
  kunyeKalibi: string;
  surumDuyurusu: boolean;
  profil: FirmaProfili;
  birim: Birim;
  hataRaporu: HataRaporuIzni;
  /** Interface scale, percent, one of `ARAYUZ_BOYUTLARI`. */
  arayuzBoyutu: number;
  kesimMakineleri: KesimMakinesi[];
  boyutKucult: boolean;
  pdfx4: boolean;
  saydamUyum: boolean;
  karisimCmyk: boolean;
  yaziTipiGom: boolean;
}

export const TERCIHLER_ANAHTARI = 'velmarquin-preferences';
export const PREFERENCES_CHANGED_EVENT = 'velmarquin-preferences-changed';

export const ARAYUZ_BOYUTLARI: readonly number[] = [100, 115, 130];

/** Ranges of the numeric preferences, mm; the settings page uses them for its number boxes too. */
export const TERCIH_ARALIKLARI = {
  tabaka: [50, 2000],
  isaretBoy: [0.1, 20],
  isaretUzaklik: [0, 30],
  bicakBoslugu: [0, 100],
  kenarPayi: [0, 200],
} as const satisfies Record<string, readonly [number, number]>;

/** Longest text of each company-profile field, UTF-16 code units. */
export const FIRMA_PROFILI_SINIRLARI: Readonly<Record<keyof FirmaProfili, number>> = {
  firma: 120,
  telefon: 40,
  adres: 240,
  web: 120,
  eposta: 160,
};

export const KUNYE_KALIBI_SINIRI = 300;

function varsayilanTercihler(): Tercihler {
  return {
    cokTabaka: { w: 320, h: 450 },
    isaretAcik: true,
    isaretBoy: 3,
    isaretUzaklik: 1,
    bicakBoslugu: 0,
    kenarPayi: 0,
    kunyeAcik: false,
    kunyeKalibi: VARSAYILAN_KUNYE_KALIBI,
    surumDuyurusu: true,
    profil: { firma: '', telefon: '', adres: '', web: '', eposta: '' },
    birim: 'mm',
    hataRaporu: 'sorulmadi',
    arayuzBoyutu: 100,
    kesimMakineleri: [],
    boyutKucult: true,
    pdfx4: true,
    saydamUyum: true,
    karisimCmyk: false,
    yaziTipiGom: true,
  };
}

function dondur<T extends object>(o: T): Readonly<T> {
  for (const v of Object.values(o)) if (typeof v === 'object' && v !== null) dondur(v);
  return Object.freeze(o);
}

/** The defaults as one record, frozen; `tercihleriDuzelt({})` gives a copy to change. */
export const VARSAYILAN_TERCIHLER: Readonly<Tercihler> = dondur(varsayilanTercihler());

function mantiksal(v: unknown, varsayilan: boolean): boolean {
  return typeof v === 'boolean' ? v : varsayilan;
}

/** Cleans the five company-profile fields; a value that is not an object counts as an empty one. */
export function firmaProfiliniDuzelt(ham: unknown): FirmaProfili {
  const p = nesneMi(ham) ? ham : {};
  return {
    firma: metniTemizle(p.firma, FIRMA_PROFILI_SINIRLARI.firma),
    telefon: metniTemizle(p.telefon, FIRMA_PROFILI_SINIRLARI.telefon),
    adres: metniTemizle(p.adres, FIRMA_PROFILI_SINIRLARI.adres),
    web: metniTemizle(p.web, FIRMA_PROFILI_SINIRLARI.web),
    eposta: metniTemizle(p.eposta, FIRMA_PROFILI_SINIRLARI.eposta),
  };
}

export function firmaProfilleriAyniMi(a: FirmaProfili, b: FirmaProfili): boolean {
  return (['firma', 'telefon', 'adres', 'web', 'eposta'] as const).every((k) => String(a[k]) === String(b[k]));
}

/**
 * The normaliser every read applies: each key from the same-named field by the rule of its kind,
 * in a fixed key order; a field of the wrong type or out of range takes its default or is clamped.
 * Keys not listed are dropped. Any input is accepted.
 */
export function tercihleriDuzelt(ham: unknown): Tercihler {
  const v = varsayilanTercihler();
  const t = nesneMi(ham) ? ham : {};
  const tabaka = nesneMi(t.cokTabaka) ? t.cokTabaka : {};
  const [tMin, tMax] = TERCIH_ARALIKLARI.tabaka;
  const aralik = (alan: Exclude<keyof typeof TERCIH_ARALIKLARI, 'tabaka'>) =>
    sayiKurali(t[alan], TERCIH_ARALIKLARI[alan][0], TERCIH_ARALIKLARI[alan][1], v[alan]);

  let kalip = v.kunyeKalibi;
  if (typeof t.kunyeKalibi === 'string') {
    const kesik = t.kunyeKalibi.slice(0, KUNYE_KALIBI_SINIRI);
    if (kesik.trim() !== '') kalip = kesik;
  }
  const boyut = Number(t.arayuzBoyutu);

  return {
    cokTabaka: {
      w: sayiKurali(tabaka.w, tMin, tMax, v.cokTabaka.w),
      h: sayiKurali(tabaka.h, tMin, tMax, v.cokTabaka.h),
    },
    isaretAcik: mantiksal(t.isaretAcik, v.isaretAcik),
    isaretBoy: aralik('isaretBoy'),
    isaretUzaklik: aralik('isaretUzaklik'),
    bicakBoslugu: aralik('bicakBoslugu'),
    kenarPayi: aralik('kenarPayi'),
    kunyeAcik: mantiksal(t.kunyeAcik, v.kunyeAcik),
    kunyeKalibi: kalip,
    surumDuyurusu: mantiksal(t.surumDuyurusu, v.surumDuyurusu),
    profil: firmaProfiliniDuzelt(t.profil),
    birim: isUnit(t.birim) ? t.birim : v.birim,
    hataRaporu: t.hataRaporu === 'evet' || t.hataRaporu === 'hayir' ? t.hataRaporu : 'sorulmadi',
    arayuzBoyutu: ARAYUZ_BOYUTLARI.includes(boyut) ? boyut : v.arayuzBoyutu,
    kesimMakineleri: kesimMakineleriniNormallestir(t.kesimMakineleri),
    boyutKucult: mantiksal(t.boyutKucult, v.boyutKucult),
    pdfx4: mantiksal(t.pdfx4, v.pdfx4),
    saydamUyum: mantiksal(t.saydamUyum, v.saydamUyum),
    karisimCmyk: mantiksal(t.karisimCmyk, v.karisimCmyk),
    yaziTipiGom: mantiksal(t.yaziTipiGom, v.yaziTipiGom),
  };
}

const DUZEN_VARSAYILANLARI = [
  'cokTabaka',
  'isaretAcik',
  'isaretBoy',
  'isaretUzaklik',
  'bicakBoslugu',
  'kenarPayi',
  'kunyeAcik',
  'kunyeKalibi',
] as const satisfies readonly (keyof Tercihler)[];

/** The layout defaults back to their defaults; every other key keeps its value. */
export function duzenTercihleriniSifirla(prefs: Tercihler): Tercihler {
  const v = varsayilanTercihler();
  const sonuc = { ...prefs };
  for (const k of DUZEN_VARSAYILANLARI) (sonuc as Record<string, unknown>)[k] = v[k];
  return sonuc;
}

export type YeniDuzenYamasi = Partial<Pick<DuzenAyarlari, 'marks' | 'markLength' | 'markOffset' | 'margin' | 'gx' | 'gy'>> & {
  slug?: Kunye;
};

/**
 * The patch that turns the layout defaults of the preferences into settings of a job whose layout
 * kind becomes `mode` (applied when a job leaves mode "none"). A slug template the user changed
 * in the job stays.
 */
export function yeniDuzenVarsayilanlari(
  prefs: Tercihler,
  config: Pick<DuzenAyarlari, 'slug'>,
  mode: DuzenTuru,
): YeniDuzenYamasi {
  if (mode === 'none') return {};
  const yama: YeniDuzenYamasi = {
    marks: prefs.isaretAcik,
    markLength: prefs.isaretBoy,
    markOffset: prefs.isaretUzaklik,
    margin: prefs.kenarPayi,
  };
  if (mode === 'multi') {
    yama.gx = prefs.bicakBoslugu;
    yama.gy = prefs.bicakBoslugu;
  }
  const kunye = kunyeAyariniDuzelt(config.slug);
  kunye.enabled = prefs.kunyeAcik;
  if (kunye.template === VARSAYILAN_KUNYE_KALIBI) kunye.template = prefs.kunyeKalibi;
  yama.slug = kunye;
  return yama;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

export interface TercihDeposu {
  /** Reads storage anew; the defaults when storage cannot be read or the text is not JSON. */
  tercihleriOku(): Tercihler;
  /** Stores the normalised record and announces it; false when storage refused the write. */
  tercihleriYaz(prefs: unknown): boolean;
  /** The display unit: read once, then cached; a write replaces it. */
  birimTercihi(): Birim;
}

/** Preferences over the given storage and event dispatcher. */
export function tercihDeposu(depo: AnahtarDeposu, yay: OlayYayici): TercihDeposu {
  let birim: Birim | null = null;
  const tercihleriOku = (): Tercihler => {
    try {
      return tercihleriDuzelt(JSON.parse(depo.getItem(TERCIHLER_ANAHTARI) ?? '{}'));
    } catch {
      return varsayilanTercihler();
    }
  };
  return {
    tercihleriOku,
    tercihleriYaz(prefs) {
      const temiz = tercihleriDuzelt(prefs);
      birim = temiz.birim;
      try {
        depo.setItem(TERCIHLER_ANAHTARI, JSON.stringify(temiz));
      } catch {
        return false;
      }
      yay(PREFERENCES_CHANGED_EVENT);
      return true;
    },
    birimTercihi() {
      if (birim === null) birim = tercihleriOku().birim;
      return birim;
    },
  };
}

let sayfaTercihleri: TercihDeposu | null = null;

// The page's own preferences over its local storage, made on first use.
function sayfaDeposu(): TercihDeposu {
  sayfaTercihleri ??= tercihDeposu(tarayiciDeposu, pencereOlayi);
  return sayfaTercihleri;
}

export function tercihleriOku(): Tercihler {
  return sayfaDeposu().tercihleriOku();
}

export function tercihleriYaz(prefs: unknown): boolean {
  return sayfaDeposu().tercihleriYaz(prefs);
}

export function birimTercihi(): Birim {
  return sayfaDeposu().birimTercihi();
}
