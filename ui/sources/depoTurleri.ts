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

/** Host answers that carry bytes arrive as an ArrayBuffer (or already wrapped). */
export function baytlaraCevir(cevap: unknown): Uint8Array {
  if (cevap instanceof Uint8Array) return cevap;
  if (cevap instanceof ArrayBuffer) return new Uint8Array(cevap);
  if (ArrayBuffer.isView(cevap)) return new Uint8Array(cevap.buffer, cevap.byteOffset, cevap.byteLength);
  throw new Error('Disk işlemi yapılamadı.');
}
