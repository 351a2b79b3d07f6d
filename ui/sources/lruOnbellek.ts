// The least-recently-used map the previews, the prepared documents and the barcode cache use. Every
// instance is registered weakly, so that a job's bytes can be evicted from all of them at once when
// its tab closes, and a cache its owner dropped is never kept alive by the registry.

const canliOnbellekler = new Set<WeakRef<LruOnbellek<unknown, unknown>>>();

export class LruOnbellek<K, V> {
  /** Entries in the order of last use, oldest first. */
  readonly kayitlar = new Map<K, V>();

  constructor(
    readonly sinir: number,
    private readonly atilinca?: (deger: V, anahtar: K) => void,
  ) {
    canliOnbellekler.add(new WeakRef(this as LruOnbellek<unknown, unknown>));
  }

  get size(): number {
    return this.kayitlar.size;
  }

  has(anahtar: K): boolean {
    return this.kayitlar.has(anahtar);
  }

  /** The value, which becomes the most recently used. */
  get(anahtar: K): V | undefined {
    if (!this.kayitlar.has(anahtar)) return undefined;
    const deger = this.kayitlar.get(anahtar) as V;
    this.kayitlar.delete(anahtar);
    this.kayitlar.set(anahtar, deger);
    return deger;
  }

  /** Inserts as the most recent (replacing calls nothing); evicts the oldest beyond the limit. */
  set(anahtar: K, deger: V): void {
    this.kayitlar.delete(anahtar);
    this.kayitlar.set(anahtar, deger);
    while (this.kayitlar.size > this.sinir) {
      const [eskiAnahtar, eskiDeger] = this.kayitlar.entries().next().value as [K, V];
      this.kayitlar.delete(eskiAnahtar);
      this.cagir(eskiDeger, eskiAnahtar);
    }
  }

  /** Evicts the key (calling `atilinca`); true when it was there. */
  at(anahtar: K): boolean {
    if (!this.kayitlar.has(anahtar)) return false;
    const deger = this.kayitlar.get(anahtar) as V;
    this.kayitlar.delete(anahtar);
    this.cagir(deger, anahtar);
    return true;
  }

  /** Removes the key without calling `atilinca`. */
  delete(anahtar: K): boolean {
    return this.kayitlar.delete(anahtar);
  }

  private cagir(deger: V, anahtar: K): void {
    try {
      this.atilinca?.(deger, anahtar);
    } catch {
      // a failing clean-up never stops the cache
    }
  }
}

/** Evicts the key from every live cache; answers how many held it. */
export function tumOnbelleklerdenAt(anahtar: unknown): number {
  let sayi = 0;
  for (const ref of canliOnbellekler) {
    const onbellek = ref.deref();
    if (!onbellek) {
      canliOnbellekler.delete(ref);
      continue;
    }
    if (onbellek.at(anahtar)) sayi++;
  }
  return sayi;
}
