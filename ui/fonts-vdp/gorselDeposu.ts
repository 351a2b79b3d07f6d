// The images (and uploaded fonts) a job's variable-data fields use: reading picked files into
// assets, and keeping them per job in IndexedDB. PNG, JPEG and PDF stay byte for byte; other
// images the web engine decodes become PNG. An image's pixel size is read from its header before
// anything decodes it, so a small file declaring a gigantic picture is refused instead of taking
// the page down with it, now or when a stored job is opened again.

import { pngObekleriTamMi } from '../sources/pngYapisi';
import { dosyaImzasiTuru, pngBoyutu } from '../sources/resimBilgisi';
import { varlikAnahtari, type Varlik, type VarlikTuru } from '../sources/varlikKitapligi';
import { istekSonucu, islemde } from '../editor/veritabani';

export const GORSEL_VERITABANI = 'velmarquin-images';
export const GORSEL_DEPOSU = 'images';
export const IS_DIZINI = 'job';

/** Pixels of one image that are ever decoded or drawn. */
export const EN_COK_GORSEL_PIKSELI = 100_000_000;
/** Bytes of one image file that are ever read. */
export const EN_BUYUK_GORSEL_BAYTI = 100 * 1024 * 1024;
/** Files decoded at the same time. */
export const AYNI_ANDA_OKUNAN = 16;

export const KABUL_EDILEN_BICIMLER = 'PNG, JPEG, WebP, GIF, BMP ve PDF (vektör logo) kabul edilir.';
export const GORSEL_OKUNAMADI = 'görsel okunamadı';
/** A PNG whose chunks do not all lie whole in the file: cut short or damaged in transfer. */
export const PNG_EKSIK = 'PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir)';

export interface GorselKaydi extends Varlik {
  id: string;
  job: string;
}

export interface GorselReddi {
  ad: string;
  sebep: string;
}

export interface GorselOkumaSonucu {
  assets: Varlik[];
  errors: string[];
  reddedilen: GorselReddi[];
}

// ---------------------------------------------------------------------------------------------
// Refusals

const OKUNMADAN_REDDEDILEN = new Set(['ai', 'eps', 'cdr', 'psd']);
const OKUNACAK_UZANTILAR = /\.(png|jpe?g|webp|gif|bmp|tiff?|svg|heic|heif|pdf)$/i;

function uzanti(ad: string): string {
  const i = ad.lastIndexOf('.');
  return i < 0 ? '' : ad.slice(i + 1).toLowerCase();
}

/** Why a file of this name cannot be a variable-data image, by its extension; null when it may be. */
export function gorselReddiSebebi(ad: string): string | null {
  const u = uzanti(ad);
  if (u === 'tif' || u === 'tiff') return 'TIFF desteklenmez; PNG ya da JPEG olarak kaydet';
  if (u === 'svg') return 'SVG (vektör) desteklenmez; PNG olarak dışa aktar';
  if (u === 'heic' || u === 'heif') return 'HEIC (telefon fotoğrafı) desteklenmez; JPEG olarak kaydet';
  if (OKUNMADAN_REDDEDILEN.has(u)) return `${u.toUpperCase()} değişken veri görseli olarak desteklenmez; PNG ya da JPEG olarak kaydet`;
  return null;
}

/** An error whose message is the reason alone; the file's name and the accepted formats go around it. */
class GorselReddiHatasi extends Error {}

export function gorselCokBuyukSebebi(boyut: { w: number; h: number } | { bayt: number }): string {
  if ('bayt' in boyut) {
    const mb = Math.ceil(boyut.bayt / (1024 * 1024));
    return `görsel çok büyük (${mb} MB; en çok ${EN_BUYUK_GORSEL_BAYTI / (1024 * 1024)} MB)`;
  }
  return `görsel çok büyük (${boyut.w} × ${boyut.h} piksel; en çok ${EN_COK_GORSEL_PIKSELI / 1_000_000} megapiksel)`;
}

// ---------------------------------------------------------------------------------------------
// Pixel size from the header

function u16le(b: Uint8Array, o: number): number {
  return b[o] | (b[o + 1] << 8);
}

function u16be(b: Uint8Array, o: number): number {
  return (b[o] << 8) | b[o + 1];
}

function i32le(b: Uint8Array, o: number): number {
  return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24);
}

function ascii(b: Uint8Array, o: number, s: string): boolean {
  if (o + s.length > b.length) return false;
  for (let i = 0; i < s.length; i++) if (b[o + i] !== s.charCodeAt(i)) return false;
  return true;
}

function jpegBoyutu(b: Uint8Array): { w: number; h: number } | undefined {
  let o = 2;
  while (o + 4 <= b.length) {
    if (b[o] !== 0xff) return undefined;
    const isaret = b[o + 1];
    if (isaret === 0xff) {
      o++;
      continue;
    }
    if (isaret === 0xd8 || isaret === 0x01 || (isaret >= 0xd0 && isaret <= 0xd7)) {
      o += 2;
      continue;
    }
    if (isaret === 0xd9 || isaret === 0xda) return undefined;
    const boy = u16be(b, o + 2);
    if (boy < 2) return undefined;
    const sof = isaret >= 0xc0 && isaret <= 0xcf && isaret !== 0xc4 && isaret !== 0xc8 && isaret !== 0xcc;
    if (sof) {
      if (o + 9 > b.length) return undefined;
      return { h: u16be(b, o + 5), w: u16be(b, o + 7) };
    }
    o += 2 + boy;
  }
  return undefined;
}

function webpBoyutu(b: Uint8Array): { w: number; h: number } | undefined {
  if (!ascii(b, 0, 'RIFF') || !ascii(b, 8, 'WEBP') || b.length < 30) return undefined;
  if (ascii(b, 12, 'VP8X')) return { w: 1 + (b[24] | (b[25] << 8) | (b[26] << 16)), h: 1 + (b[27] | (b[28] << 8) | (b[29] << 16)) };
  if (ascii(b, 12, 'VP8L')) {
    if (b[20] !== 0x2f) return undefined;
    const v = (b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24)) >>> 0;
    return { w: (v & 0x3fff) + 1, h: ((v >>> 14) & 0x3fff) + 1 };
  }
  if (ascii(b, 12, 'VP8 ')) {
    if (b[23] !== 0x9d || b[24] !== 0x01 || b[25] !== 0x2a) return undefined;
    return { w: u16le(b, 26) & 0x3fff, h: u16le(b, 28) & 0x3fff };
  }
  return undefined;
}

/**
 * The pixel size an image declares in its header (PNG, JPEG, GIF, WebP, BMP); nothing for other
 * formats or a header cut short.
 */
export function gorselPikselBoyutu(b: Uint8Array): { w: number; h: number } | undefined {
  const imza = dosyaImzasiTuru(b);
  if (imza === 'png') return pngBoyutu(b);
  if (imza === 'jpeg') return jpegBoyutu(b);
  if ((ascii(b, 0, 'GIF87a') || ascii(b, 0, 'GIF89a')) && b.length >= 10) return { w: u16le(b, 6), h: u16le(b, 8) };
  if (ascii(b, 0, 'RIFF')) return webpBoyutu(b);
  if (ascii(b, 0, 'BM') && b.length >= 26) {
    const dib = i32le(b, 14);
    if (dib === 12) return { w: u16le(b, 18), h: u16le(b, 20) };
    return { w: Math.abs(i32le(b, 18)), h: Math.abs(i32le(b, 22)) };
  }
  return undefined;
}

/** The reason an image of this size is refused, or null when it may be decoded. */
export function pikselSebebi(boyut: { w: number; h: number }): string | null {
  return boyut.w * boyut.h > EN_COK_GORSEL_PIKSELI ? gorselCokBuyukSebebi(boyut) : null;
}

/**
 * Checks an asset read back from storage or a backup: its shape, its kind, its file size and,
 * for images, the pixel size its header declares. Answers the asset, or nothing when it is unusable.
 */
export function gorselKaydiniDenetle(kayit: unknown): Varlik | undefined {
  if (typeof kayit !== 'object' || kayit === null) return undefined;
  const k = kayit as Record<string, unknown>;
  const tur = k.kind as VarlikTuru;
  if (typeof k.key !== 'string' || !k.key || typeof k.name !== 'string' || !(k.bytes instanceof Uint8Array)) return undefined;
  if (tur !== 'png' && tur !== 'jpeg' && tur !== 'pdf' && tur !== 'font') return undefined;
  if (k.bytes.length > EN_BUYUK_GORSEL_BAYTI) return undefined;
  if (tur === 'png' || tur === 'jpeg') {
    if (dosyaImzasiTuru(k.bytes) !== tur) return undefined;
    const boyut = gorselPikselBoyutu(k.bytes);
    if (!boyut || pikselSebebi(boyut)) return undefined;
  }
  return { key: k.key, name: k.name, kind: tur, bytes: k.bytes };
}

// ---------------------------------------------------------------------------------------------
// Decoding

/** Decodes image bytes the engine knows and answers their PNG encoding; `sinir` runs before drawing. */
export type GorselCevirici = (bytes: Uint8Array, tur: string, sinir: (w: number, h: number) => void) => Promise<Uint8Array>;

/** The web engine's decoder: an image bitmap drawn at its natural size and encoded as PNG. */
export const tarayiciCevirici: GorselCevirici = async (bytes, tur, sinir) => {
  if (typeof createImageBitmap !== 'function') throw new Error(GORSEL_OKUNAMADI);
  const resim = await createImageBitmap(new Blob([bytes as BlobPart], tur ? { type: tur } : undefined));
  try {
    sinir(resim.width, resim.height);
    let blob: Blob;
    if (typeof OffscreenCanvas === 'function') {
      const tuval = new OffscreenCanvas(resim.width, resim.height);
      const ctx = tuval.getContext('2d');
      if (!ctx) throw new Error(GORSEL_OKUNAMADI);
      ctx.drawImage(resim, 0, 0);
      blob = await tuval.convertToBlob({ type: 'image/png' });
    } else {
      const tuval = document.createElement('canvas');
      tuval.width = resim.width;
      tuval.height = resim.height;
      const ctx = tuval.getContext('2d');
      if (!ctx) throw new Error(GORSEL_OKUNAMADI);
      ctx.drawImage(resim, 0, 0);
      blob = await new Promise<Blob>((coz, reddet) => tuval.toBlob((b) => (b ? coz(b) : reddet(new Error(GORSEL_OKUNAMADI))), 'image/png'));
    }
    return new Uint8Array(await blob.arrayBuffer());
  } finally {
    resim.close();
  }
};

function hataMetni(ad: string, sebep: string): string {
  return `${ad}: ${sebep}. ${KABUL_EDILEN_BICIMLER}`;
}

/** A file as one asset; rejects with the user's text (its `sebep` is the refusal reason). */
export async function gorselDosyasiniOku(dosya: File, cevirici: GorselCevirici = tarayiciCevirici): Promise<Varlik> {
  try {
    return await gorselDosyasiniOkuIc(dosya, cevirici);
  } catch (hata) {
    const sebep = hata instanceof GorselReddiHatasi ? hata.message : (gorselReddiSebebi(dosya.name) ?? GORSEL_OKUNAMADI);
    throw Object.assign(new Error(hataMetni(dosya.name, sebep)), { sebep });
  }
}

async function gorselDosyasiniOkuIc(dosya: File, cevirici: GorselCevirici): Promise<Varlik> {
  if (dosya.size > EN_BUYUK_GORSEL_BAYTI) throw new GorselReddiHatasi(gorselCokBuyukSebebi({ bayt: dosya.size }));
  const bytes = new Uint8Array(await dosya.arrayBuffer());
  const key = varlikAnahtari(dosya.name);
  const boyut = gorselPikselBoyutu(bytes);
  const sebep = boyut && pikselSebebi(boyut);
  if (sebep) throw new GorselReddiHatasi(sebep);
  const imza = dosyaImzasiTuru(bytes);
  if (imza === 'pdf') return { key, name: dosya.name, kind: 'pdf', bytes };
  if (imza) {
    // A header cut short before its size is no image to keep.
    if (!boyut || boyut.w === 0 || boyut.h === 0) throw new Error(GORSEL_OKUNAMADI);
    // Kept byte for byte, so a file cut short is told now rather than when an output is made.
    if (imza === 'png' && !pngObekleriTamMi(bytes)) throw new GorselReddiHatasi(PNG_EKSIK);
    return { key, name: dosya.name, kind: imza, bytes };
  }
  const png = await cevirici(bytes, dosya.type, (w, h) => {
    const s = pikselSebebi({ w, h });
    if (s) throw new GorselReddiHatasi(s);
  });
  return { key, name: dosya.name, kind: 'png', bytes: png };
}

/** The path of a file inside a picked folder, else its name. */
function dosyaYolu(dosya: File): string {
  const yol = (dosya as File & { webkitRelativePath?: string }).webkitRelativePath;
  return yol || dosya.name;
}

/** Reads picked image files: at most 16 at a time, each failure reported and the others read on. */
export async function vdpGorselleriniOku(
  dosyalar: readonly File[],
  ilerleme?: (bitti: number, toplam: number) => void,
  cevirici: GorselCevirici = tarayiciCevirici,
): Promise<GorselOkumaSonucu> {
  const errors: string[] = [];
  const reddedilen: GorselReddi[] = [];
  const okunacak: File[] = [];
  for (const d of dosyalar) {
    if (OKUNMADAN_REDDEDILEN.has(uzanti(d.name))) {
      const sebep = gorselReddiSebebi(d.name)!;
      errors.push(`${d.name}: ${sebep}.`);
      reddedilen.push({ ad: d.name, sebep });
      continue;
    }
    if (d.type === 'application/pdf' || d.type.startsWith('image/') || OKUNACAK_UZANTILAR.test(d.name)) okunacak.push(d);
  }

  const gruplar = new Map<string, File[]>();
  for (const d of okunacak) {
    const k = varlikAnahtari(d.name);
    const g = gruplar.get(k);
    if (g) g.push(d);
    else gruplar.set(k, [d]);
  }
  for (const g of gruplar.values()) {
    if (g.length < 2) continue;
    const yollar = g.slice(0, 3).map(dosyaYolu).join(', ') + (g.length > 3 ? ', …' : '');
    errors.push(
      `${g.length} görsel aynı adı taşıyor (${yollar}); dosya adı eşleştirmesinde ayırt edilemez, yalnız sonuncusu kullanılacak. Dosyaları farklı adlandır.`,
    );
  }

  const sonuclar: (Varlik | undefined)[] = new Array(okunacak.length);
  for (let bas = 0; bas < okunacak.length; bas += AYNI_ANDA_OKUNAN) {
    const grup = okunacak.slice(bas, bas + AYNI_ANDA_OKUNAN);
    const okunan = await Promise.allSettled(grup.map((d) => gorselDosyasiniOku(d, cevirici)));
    okunan.forEach((r, i) => {
      if (r.status === 'fulfilled') {
        sonuclar[bas + i] = r.value;
        return;
      }
      const hata = r.reason as Error & { sebep?: string };
      errors.push(hata.message);
      reddedilen.push({ ad: grup[i].name, sebep: hata.sebep ?? gorselReddiSebebi(grup[i].name) ?? GORSEL_OKUNAMADI });
    });
    ilerleme?.(Math.min(bas + grup.length, okunacak.length), okunacak.length);
  }
  return { assets: sonuclar.filter((v): v is Varlik => v !== undefined), errors, reddedilen };
}

// ---------------------------------------------------------------------------------------------
// Storage

export interface GorselDeposu {
  isGorselleriniOku(isId: string): Promise<Varlik[]>;
  isGorselleriniYaz(isId: string, varliklar: readonly Varlik[]): Promise<void>;
  isGorselleriniSil(isId: string): Promise<void>;
}

function gorselVeritabaniniAc(fabrika: IDBFactory): Promise<IDBDatabase> {
  return new Promise((coz, reddet) => {
    let istek: IDBOpenDBRequest;
    try {
      istek = fabrika.open(GORSEL_VERITABANI, 1);
    } catch (hata) {
      reddet(hata);
      return;
    }
    istek.onupgradeneeded = () => {
      const db = istek.result;
      const depo = db.objectStoreNames.contains(GORSEL_DEPOSU)
        ? istek.transaction!.objectStore(GORSEL_DEPOSU)
        : db.createObjectStore(GORSEL_DEPOSU, { keyPath: 'id' });
      if (!depo.indexNames.contains(IS_DIZINI)) depo.createIndex(IS_DIZINI, 'job');
    };
    istek.onsuccess = () => coz(istek.result);
    istek.onerror = () => reddet(istek.error ?? new Error(`${GORSEL_VERITABANI} açılamadı`));
    istek.onblocked = () => reddet(new Error(`${GORSEL_VERITABANI} açılamadı: başka bir pencere bekletiyor`));
  });
}

export function gorselKimligi(isId: string, anahtar: string): string {
  return `${isId}\u0000${anahtar}`;
}

export function gorselDeposuOlustur(indexedDB: () => IDBFactory): GorselDeposu {
  const calistir = async <T>(kip: IDBTransactionMode, is: (depo: IDBObjectStore) => Promise<T> | T): Promise<T> => {
    const db = await gorselVeritabaniniAc(indexedDB());
    try {
      return await islemde(db, GORSEL_DEPOSU, kip, is);
    } finally {
      db.close();
    }
  };
  return {
    async isGorselleriniOku(isId) {
      const kayitlar = (await calistir('readonly', (d) => istekSonucu(d.index(IS_DIZINI).getAll(isId)))) as unknown[];
      const liste: Varlik[] = [];
      for (const k of kayitlar) {
        const v = gorselKaydiniDenetle(k);
        if (v) liste.push(v);
      }
      return liste;
    },
    async isGorselleriniYaz(isId, varliklar) {
      if (varliklar.length === 0) return;
      await calistir('readwrite', (d) => {
        for (const v of varliklar) {
          const kayit: GorselKaydi = { id: gorselKimligi(isId, v.key), job: isId, key: v.key, name: v.name, kind: v.kind, bytes: v.bytes };
          d.put(kayit);
        }
      });
    },
    async isGorselleriniSil(isId) {
      await calistir('readwrite', (d) => {
        const istek = d.index(IS_DIZINI).openKeyCursor(isId);
        istek.onsuccess = () => {
          const imlec = istek.result;
          if (!imlec) return;
          d.delete(imlec.primaryKey);
          imlec.continue();
        };
      });
    },
  };
}

/**
 * The images of a backup's job written under its id: each one passes the same checks as a stored
 * asset, and what fails them is left out.
 */
export async function yedektekiGorselleriYaz(depo: Pick<GorselDeposu, 'isGorselleriniYaz'>, isId: string, gorseller: readonly unknown[]): Promise<void> {
  const gecerli: Varlik[] = [];
  for (const g of gorseller) {
    const v = gorselKaydiniDenetle(g);
    if (v) gecerli.push({ ...v, key: varlikAnahtari(v.key) || v.key });
  }
  await depo.isGorselleriniYaz(isId, gecerli);
}

let sayfaDeposu: GorselDeposu | null = null;

/** The page's image store (IndexedDB of the web engine). */
export function sayfaGorselDeposu(): GorselDeposu {
  sayfaDeposu ??= gorselDeposuOlustur(() => window.indexedDB);
  return sayfaDeposu;
}
