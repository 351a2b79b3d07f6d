// The page's wrappers of the host commands, one per family. Each passes its call through unchanged
// and turns a rejection into an Error: the host's sentence, an Error's own message, or the
// family's fallback text.

import type { InvokeSecenekleri, KomutArgumanlari } from './core';
import { komutCagir } from './komutCagir';
import { komutHatasi } from './komutHatasi';

export const DISK_YEDEK_METNI = 'Disk işlemi yapılamadı.';
export const ISKELET_YEDEK_METNI = 'İşlem yapılamadı.';
export const KESIM_YEDEK_METNI = 'İşlem tamamlanamadı.';
export const KAYIT_YEDEK_METNI = 'Dosya kaydedilemedi.';
export const KLASOR_YEDEK_METNI = 'Klasör seçilemedi.';
export const YAZI_YEDEK_METNI = 'Yazı tipleri okunamadı.';

async function sarili(yedek: string, ad: string, argumanlar?: KomutArgumanlari, secenekler?: InvokeSecenekleri) {
  try {
    return await komutCagir(ad, argumanlar, secenekler);
  } catch (hata) {
    throw komutHatasi(hata, yedek);
  }
}

/** The commands of the source store. The caller reads byte answers (`kaynak_oku`) as ArrayBuffers. */
export function diskKomutu<T = unknown>(ad: string, argumanlar?: KomutArgumanlari, secenekler?: InvokeSecenekleri): Promise<T> {
  return sarili(DISK_YEDEK_METNI, ad, argumanlar, secenekler) as Promise<T>;
}

/** The skeleton and export-session commands; byte answers come back as Uint8Arrays. */
export async function iskeletKomutu<T = unknown>(
  ad: string,
  argumanlar?: KomutArgumanlari,
  secenekler?: InvokeSecenekleri,
): Promise<T> {
  const sonuc = await sarili(ISKELET_YEDEK_METNI, ad, argumanlar, secenekler);
  return (sonuc instanceof ArrayBuffer ? new Uint8Array(sonuc) : sonuc) as T;
}

/** The font commands; the bytes of `sistem_yazi_tipi` come back as a Uint8Array. */
export async function yaziKomutu<T = unknown>(ad: string, argumanlar?: KomutArgumanlari): Promise<T> {
  const sonuc = await sarili(YAZI_YEDEK_METNI, ad, argumanlar);
  return (sonuc instanceof ArrayBuffer ? new Uint8Array(sonuc) : sonuc) as T;
}

/** The cutting commands: a failed `kesim_klasorleri` is an empty map, a failed `kesim_klasorunu_unut` is ignored. */
export async function kesimKomutuCagir<T = unknown>(
  ad: string,
  argumanlar?: KomutArgumanlari,
  secenekler?: InvokeSecenekleri,
): Promise<T> {
  try {
    return (await sarili(KESIM_YEDEK_METNI, ad, argumanlar, secenekler)) as T;
  } catch (hata) {
    if (ad === 'kesim_klasorleri') return {} as T;
    if (ad === 'kesim_klasorunu_unut') return null as T;
    throw hata;
  }
}

export interface KayitSonucu {
  saved: boolean;
}

export interface AdliKayitSonucu {
  saved: boolean;
  ad: string;
}

/** Saves through the save dialog. `kind` is "pdf" or "json". */
export function saveExport(bytes: Uint8Array, name: string, kind: string): Promise<KayitSonucu> {
  return sarili(KAYIT_YEDEK_METNI, 'save_export', bytes, {
    headers: { 'x-kind': kind, 'x-file-name': encodeURIComponent(name) },
  }) as Promise<KayitSonucu>;
}

/** Saves into the export folder picked last. */
export function saveExportInto(bytes: Uint8Array, name: string, kind: string): Promise<KayitSonucu> {
  return sarili(KAYIT_YEDEK_METNI, 'save_export_into', bytes, {
    headers: { 'x-kind': kind, 'x-file-name': encodeURIComponent(name) },
  }) as Promise<KayitSonucu>;
}

/** Saves beside the print PDF saved last, as "{its stem}_{ek}.{uzanti}". */
export function saveExportYanina(bytes: Uint8Array, ek: string, uzanti = 'pdf'): Promise<AdliKayitSonucu> {
  return sarili(KAYIT_YEDEK_METNI, 'save_export_yanina', bytes, {
    headers: { 'x-ek': ek, 'x-uzanti': uzanti },
  }) as Promise<AdliKayitSonucu>;
}

/** Lets the user pick a place and creates a new export folder there; null when cancelled. */
export function pickExportFolder(name: string): Promise<string | null> {
  return sarili(KLASOR_YEDEK_METNI, 'pick_export_folder', { name }) as Promise<string | null>;
}
