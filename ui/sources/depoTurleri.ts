// The page's source store interface and the host call it is built on.

export type DepoTuru = 'disk' | 'tarayici';

/** Writes one stored PDF from its start; used by one caller, strictly in order. */
export interface DepoYazicisi {
  ekle(parca: Uint8Array): Promise<void>;
  /** Completes the write; answers the number of bytes written. */
  bitir(): Promise<number>;
  iptal(): Promise<void>;
}

export interface KaynakDeposu {
  readonly tur: DepoTuru;
  yazici(kimlik: string, toplam?: number): DepoYazicisi;
  /** The bytes of the range; shorter at the end of the stored PDF. */
  oku(kimlik: string, baslangic: number, uzunluk: number): Promise<Uint8Array>;
  /** The stored size in bytes, or null when nothing is stored under the id. */
  boyut(kimlik: string): Promise<number | null>;
  sil(kimlik: string): Promise<void>;
  kopyala(kaynak: string, hedef: string): Promise<void>;
}

export interface KomutSecenekleri {
  headers?: Record<string, string>;
}

/**
 * One host command of the store family: JSON arguments or a raw body, optional headers. A failure
 * rejects with an Error whose message is the host's sentence (the family wrapper's wording).
 */
export type DiskCagrisi = (
  komut: string,
  argumanlar?: Record<string, unknown> | Uint8Array,
  secenekler?: KomutSecenekleri,
) => Promise<unknown>;

/** A picked or dropped file as the store reads it: its size and byte ranges. */
export interface OkunabilirDosya {
  readonly size: number;
  slice(baslangic: number, bitis: number): { arrayBuffer(): Promise<ArrayBuffer> };
}

/** A byte array over the value when it holds bytes (a Uint8Array, an ArrayBuffer or another view), else nothing. */
export function baytlarOlarak(deger: unknown): Uint8Array | undefined {
  if (deger instanceof Uint8Array) return deger;
  if (deger instanceof ArrayBuffer) return new Uint8Array(deger);
  if (ArrayBuffer.isView(deger)) return new Uint8Array(deger.buffer, deger.byteOffset, deger.byteLength);
  return undefined;
}

/** Host answers that carry bytes arrive as an ArrayBuffer (or already wrapped). */
export function baytlaraCevir(cevap: unknown): Uint8Array {
  const baytlar = baytlarOlarak(cevap);
  if (!baytlar) throw new Error('Disk işlemi yapılamadı.');
  return baytlar;
}
