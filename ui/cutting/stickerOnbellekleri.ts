// The sticker pipeline's caches, shared by every job for the page's life. Page sizes, rasters,
// previews and traces are keyed by the identity of the source bytes, not by the job: adding files
// or undoing a resize gives the job other bytes, and an old image's size, raster or trace must never
// be taken for the new one. Every cache is bounded; previews hold object addresses, which are
// revoked when they leave.

import type { DizimSonucu } from './dizimGeometri';
import type { BicakIzi, Olcu } from './stickerIzi';

/** Entries dropped oldest-inserted first beyond `sinir`; `atilinca` runs for each dropped one. */
export class SiraliOnbellek<V> {
  readonly kayitlar = new Map<string, V>();
  constructor(
    readonly sinir: number,
    private readonly atilinca?: (v: V) => void,
  ) {}
  get size(): number {
    return this.kayitlar.size;
  }
  get(k: string): V | undefined {
    return this.kayitlar.get(k);
  }
  has(k: string): boolean {
    return this.kayitlar.has(k);
  }
  set(k: string, v: V): void {
    const eski = this.kayitlar.get(k);
    this.kayitlar.delete(k);
    if (eski !== undefined) this.birak(eski, eski !== v);
    this.kayitlar.set(k, v);
    this.kirp();
  }
  /** An entry left the cache (`atilinca` only when the value itself goes, not when set again). */
  protected birak(v: V, at = true): void {
    if (at) this.atilinca?.(v);
  }
  protected kirp(): void {
    while (this.kayitlar.size > this.sinir) this.ilkiniAt();
  }
  protected ilkiniAt(): void {
    const [k, v] = this.kayitlar.entries().next().value as [string, V];
    this.kayitlar.delete(k);
    this.birak(v);
  }
  /** Drops every key that begins with `onek`. */
  onekleAt(onek: string): void {
    for (const [k, v] of [...this.kayitlar]) {
      if (!k.startsWith(onek)) continue;
      this.kayitlar.delete(k);
      this.birak(v);
    }
  }
  temizle(): void {
    this.onekleAt('');
  }
}

/** Bounded by entries and by a byte budget; the newest entry is always kept, even alone over budget. */
export class BaytliOnbellek<V> extends SiraliOnbellek<V> {
  private toplam = 0;
  constructor(
    sinir: number,
    readonly butce: number,
    private readonly boyut: (v: V) => number,
    atilinca?: (v: V) => void,
  ) {
    super(sinir, atilinca);
  }
  protected override birak(v: V, at = true): void {
    this.toplam -= this.boyut(v);
    super.birak(v, at);
  }
  get bayt(): number {
    return this.toplam;
  }
  override set(k: string, v: V): void {
    this.toplam += this.boyut(v);
    super.set(k, v);
  }
  protected override kirp(): void {
    while (this.kayitlar.size > 1 && (this.kayitlar.size > this.sinir || this.toplam > this.butce)) this.ilkiniAt();
  }
}

export interface RasterKaydi {
  rgba: Uint8ClampedArray | Uint8Array;
  genislik: number;
  yukseklik: number;
  dogal: Olcu;
}

export interface DizimKaydi {
  sonuc: DizimSonucu;
  enKisaAralik: number;
  ihlaller: string[];
}

export interface OnizlemeKaydi {
  adres: string;
  bayt: number;
}

export const SAYFA_OLCUSU_SINIRI = 2000;
export const RASTER_BUTCESI = 96 * 1024 * 1024;
export const IZ_SINIRI = 600;
export const DIZIM_SINIRI = 12;
export const OZET_SINIRI = 24;
export const ONIZLEME_SINIRI = 2000;
export const ONIZLEME_BUTCESI = 64 * 1024 * 1024;

function adresiBirak(k: OnizlemeKaydi): void {
  if (k.adres.startsWith('blob:') && typeof URL !== 'undefined' && typeof URL.revokeObjectURL === 'function') URL.revokeObjectURL(k.adres);
}

export const stickerOnbellekleri = {
  sayfaOlculeri: new SiraliOnbellek<Olcu>(SAYFA_OLCUSU_SINIRI),
  rasterler: new BaytliOnbellek<RasterKaydi>(Infinity, RASTER_BUTCESI, (r) => r.rgba.byteLength),
  onizlemeler: new BaytliOnbellek<OnizlemeKaydi>(ONIZLEME_SINIRI, ONIZLEME_BUTCESI, (o) => o.bayt, adresiBirak),
  izler: new SiraliOnbellek<BicakIzi>(IZ_SINIRI),
  dizimler: new SiraliOnbellek<DizimKaydi>(DIZIM_SINIRI),
  ozetler: new SiraliOnbellek<{ adet: number; tabaka: number }>(OZET_SINIRI),
};

const kimlikler = new WeakMap<object, string>();
let sonKimlik = 0;

/** A short name of these very bytes: the same array always gets the same one, another array another. */
export function kaynakKimligi(bytes: object): string {
  let k = kimlikler.get(bytes);
  if (!k) {
    k = 'k' + ++sonKimlik;
    kimlikler.set(bytes, k);
  }
  return k;
}

/** Forgets the page sizes, rasters, previews and traces of these source bytes. */
export function stickerOnbelleginiTemizle(bytes: object): void {
  const onek = kaynakKimligi(bytes) + '|';
  const o = stickerOnbellekleri;
  o.sayfaOlculeri.onekleAt(onek);
  o.rasterler.onekleAt(onek);
  o.onizlemeler.onekleAt(onek);
  o.izler.onekleAt(onek);
}
