// A job's assets: the images and PDFs that variable-data fields name, and the font files the user
// chose. One library finds an asset by a forgiving key (folders, case, Turkish dotted and dotless i,
// even the extension ignored), remembers why an asset was refused, and travels to the export
// workers as a plain package. Also the three fit modes of an image field and the placement of an
// image in a rotated field box, in PDF points.

export type VarlikTuru = 'png' | 'jpeg' | 'pdf' | 'font';

export interface Varlik {
  key: string;
  name: string;
  kind: VarlikTuru;
  bytes: Uint8Array;
}

/** The library as a plain value a worker can receive. */
export interface VarlikPaketi {
  varliklar: Varlik[];
  reddedilen: [string, string][];
}

/** The name's key: last path part, trimmed, NFC, every "İ", "I" and "ı" as "i", lower case. */
export function varlikAnahtari(ad: unknown): string {
  const metin = ad == null ? '' : String(ad);
  const son = metin.trim().split(/[/\\]/).pop() ?? '';
  return son.trim().normalize('NFC').replace(/[İIı]/g, 'i').toLowerCase();
}

/** The key without a final "." and 1 to 5 letters or digits. */
export function uzantisizAnahtar(anahtar: string): string {
  return anahtar.replace(/\.[a-z0-9]{1,5}$/, '');
}

export class VarlikKitapligi {
  /** Images and PDFs by key, in insertion order. */
  readonly byKey = new Map<string, Varlik>();
  /** The asset that answers for a stem. */
  readonly byStem = new Map<string, Varlik>();
  readonly yazilar = new Map<string, Varlik>();
  /** Key or stem → why the asset was refused. */
  readonly reddedilen = new Map<string, string>();

  add(varlik: Varlik): void {
    if (varlik.kind === 'font') {
      this.yazilar.set(varlik.key, varlik);
      return;
    }
    this.remove(varlik.key);
    this.byKey.set(varlik.key, varlik);
    const kok = uzantisizAnahtar(varlik.key);
    if (!this.byStem.has(kok)) this.byStem.set(kok, varlik);
  }

  /** Drops the font and the asset of the key; a stem it held passes to the next asset with that stem. */
  remove(anahtar: string): void {
    this.yazilar.delete(anahtar);
    const varlik = this.byKey.get(anahtar);
    if (!varlik) return;
    this.byKey.delete(anahtar);
    const kok = uzantisizAnahtar(anahtar);
    if (this.byStem.get(kok) !== varlik) return;
    const sonraki = [...this.byKey.values()].find((v) => uzantisizAnahtar(v.key) === kok);
    if (sonraki) this.byStem.set(kok, sonraki);
    else this.byStem.delete(kok);
  }

  clear(): void {
    this.byKey.clear();
    this.byStem.clear();
    this.yazilar.clear();
    this.reddedilen.clear();
  }

  /** The asset of the name: by its key, else the asset holding it as a stem, else the one holding its stem. */
  find(ad: unknown): Varlik | undefined {
    const k = varlikAnahtari(ad);
    if (!k) return undefined;
    return this.byKey.get(k) ?? this.byStem.get(k) ?? this.byStem.get(uzantisizAnahtar(k));
  }

  assets(): Varlik[] {
    return [...this.byKey.values()];
  }

  yaziTipleri(): Varlik[] {
    return [...this.yazilar.values()];
  }

  yaziTipi(anahtar: string): Varlik | undefined {
    return this.yazilar.get(anahtar);
  }

  /** Images and PDFs; fonts are not counted. */
  get size(): number {
    return this.byKey.size;
  }

  reddet(ad: unknown, sebep: string): void {
    const k = varlikAnahtari(ad);
    this.reddedilen.set(k, sebep);
    this.reddedilen.set(uzantisizAnahtar(k), sebep);
  }

  reddedilmeSebebi(ad: unknown): string | undefined {
    const k = varlikAnahtari(ad);
    return this.reddedilen.get(k) ?? this.reddedilen.get(uzantisizAnahtar(k));
  }

  paketle(): VarlikPaketi {
    return { varliklar: [...this.byKey.values(), ...this.yazilar.values()], reddedilen: [...this.reddedilen.entries()] };
  }

  /** A new library from a package: assets added in package order, refusals copied as they are. */
  static paketten(paket: VarlikPaketi): VarlikKitapligi {
    const k = new VarlikKitapligi();
    for (const v of paket.varliklar) k.add(v);
    for (const [anahtar, sebep] of paket.reddedilen) k.reddedilen.set(anahtar, sebep);
    return k;
  }
}

export function paketle(kitaplik: VarlikKitapligi): VarlikPaketi {
  return kitaplik.paketle();
}

export function paketten(paket: VarlikPaketi): VarlikKitapligi {
  return VarlikKitapligi.paketten(paket);
}

/** The names the library cannot find, trimmed, without empty and repeated names, in first order. */
export function eksikVarliklar(kitaplik: VarlikKitapligi, adlar: readonly unknown[]): string[] {
  const gorulen = new Set<string>();
  const eksik: string[] = [];
  for (const ad of adlar) {
    const metin = (ad == null ? '' : String(ad)).trim();
    if (!metin || gorulen.has(metin)) continue;
    gorulen.add(metin);
    if (!kitaplik.find(metin)) eksik.push(metin);
  }
  return eksik;
}

// ---------------------------------------------------------------------------------------------
// Fitting and placing an image

export type GorselSigdirma = 'contain' | 'cover' | 'stretch';

export const GORSEL_SIGDIRMA_KIPLERI: readonly { id: GorselSigdirma; label: string; hint: string }[] = [
  { id: 'contain', label: 'Sığdır (orantılı)', hint: 'Görselin tamamı kutuda görünür; oran korunur, kenarlarda boşluk kalabilir.' },
  { id: 'cover', label: 'Doldur (kırp)', hint: 'Kutuyu tamamen doldurur; oran korunur, taşan kısım kutu sınırında kesilir.' },
  { id: 'stretch', label: 'Esnet', hint: 'Görsel kutuya tam oturur; oran bozulabilir.' },
];

export interface Boyut {
  w: number;
  h: number;
}

/** The image's rectangle inside the box for the fit mode, centred. */
export function gorselSigdir(kutu: Boyut, resim: Boyut, kip: GorselSigdirma): { x: number; y: number; w: number; h: number } {
  if (kip === 'stretch' || !(resim.w > 0 && resim.h > 0)) return { x: 0, y: 0, w: kutu.w, h: kutu.h };
  const sx = kutu.w / resim.w;
  const sy = kutu.h / resim.h;
  const s = kip === 'cover' ? Math.max(sx, sy) : Math.min(sx, sy);
  const w = resim.w * s;
  const h = resim.h * s;
  return { x: (kutu.w - w) / 2, y: (kutu.h - h) / 2, w, h };
}

export interface GorselYerlesimi {
  x: number;
  y: number;
  width: number;
  height: number;
  /** Degrees, for the drawing of the image about its lower-left corner. */
  rotate: number;
  /** The field's box in points, to clip to before drawing ("cover" only). */
  clip?: { x: number; y: number; width: number; height: number };
}

/**
 * Where an image is drawn in a field: the field in millimetres from the sheet's top-left corner,
 * rotated by a multiple of 90 degrees; the answer in PDF points on a sheet `sayfaYuksekligi` mm high.
 */
export function gorselYerlesimi(
  alan: { x: number; y: number; w: number; h: number; rotation?: number },
  resim: Boyut,
  kip: GorselSigdirma,
  sayfaYuksekligi: number,
): GorselYerlesimi {
  const r = (((Math.round(alan.rotation ?? 0) % 360) + 360) % 360);
  const yan = r === 90 || r === 270;
  const kutu = yan ? { w: alan.h, h: alan.w } : { w: alan.w, h: alan.h };
  const sig = gorselSigdir(kutu, resim, kip);
  const o = sig.x + sig.w / 2;
  const l = sig.y + sig.h / 2;
  const { x, y, w, h } = alan;
  const [cx, cy] = r === 90 ? [x + w - l, y + o] : r === 180 ? [x + w - o, y + h - l] : r === 270 ? [x + l, y + h - o] : [x + o, y + l];
  const k = 72 / 25.4;
  const merkezX = cx * k;
  const merkezY = (sayfaYuksekligi - cy) * k;
  const width = sig.w * k;
  const height = sig.h * k;
  const a = (-r * Math.PI) / 180;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  const yerlesim: GorselYerlesimi = {
    x: merkezX - (cos * width / 2 - sin * height / 2),
    y: merkezY - (sin * width / 2 + cos * height / 2),
    width,
    height,
    rotate: r === 0 ? 0 : -r,
  };
  if (kip === 'cover') yerlesim.clip = { x: x * k, y: (sayfaYuksekligi - y - h) * k, width: w * k, height: h * k };
  return yerlesim;
}
