// The "Renkler" panel's measurement: ink coverage weighted by how often each page prints, and the
// spot inks of the source. It is measured when the panel opens and forgotten whenever the source,
// the list or the quantities change, so the next opening measures again.

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { expandedOrder } from '../imposition/miktar';
import type { MurekkepKaplamasi } from '../onizleme/onizlemeKurallari';

export type RenkDurumu =
  | { durum: 'yok' }
  | { durum: 'hesaplaniyor'; biten: number; toplam: number }
  | { durum: 'hazir'; kaplama: MurekkepKaplamasi; spotlar: string[] }
  | { durum: 'hata'; metin: string };

export interface RenkOlcumuHizmetleri {
  kaplama(bytes: Uint8Array, ciftler: readonly (readonly [number, number])[], ilerleme: (biten: number, toplam: number) => void): Promise<MurekkepKaplamasi>;
  spotlar(bytes: Uint8Array): Promise<string[]>;
}

export const RENKLER_OLCULEMEDI = 'Renkler ölçülemedi.';

/** How often each page prints: every non-blank entry of the list with quantities unfolded. */
export function sayfaSayimlari(c: DuzenAyarlari): [number, number][] {
  const sayim = new Map<number, number>();
  for (const s of expandedOrder(c)) if (typeof s === 'number') sayim.set(s, (sayim.get(s) ?? 0) + 1);
  return [...sayim].sort((a, b) => a[0] - b[0]);
}

export class RenkOlcumu {
  private durum: RenkDurumu = { durum: 'yok' };
  private bytes: Uint8Array | null = null;
  private order: unknown = null;
  private quantities: unknown = null;
  private kusak = 0;
  private readonly dinleyiciler = new Set<() => void>();

  constructor(private readonly h: RenkOlcumuHizmetleri) {}

  abone = (f: () => void): (() => void) => {
    this.dinleyiciler.add(f);
    return () => this.dinleyiciler.delete(f);
  };

  anlik = (): RenkDurumu => this.durum;

  private yaz(d: RenkDurumu): void {
    this.durum = d;
    for (const f of [...this.dinleyiciler]) f();
  }

  /** The job as it is now: a new source, list or quantity forgets the measurement. */
  guncelle(bytes: Uint8Array, c: Pick<DuzenAyarlari, 'order' | 'quantities'>): void {
    const degisti = this.bytes !== null && (bytes !== this.bytes || c.order !== this.order || c.quantities !== this.quantities);
    this.bytes = bytes;
    this.order = c.order;
    this.quantities = c.quantities;
    if (degisti) {
      this.kusak++;
      if (this.durum.durum !== 'yok') this.yaz({ durum: 'yok' });
    }
  }

  /** The panel opens: measures unless a measurement is there or running. */
  async olc(bytes: Uint8Array, c: DuzenAyarlari): Promise<void> {
    this.guncelle(bytes, c);
    if (this.durum.durum !== 'yok') return;
    const kusak = ++this.kusak;
    const gecerli = () => kusak === this.kusak;
    this.yaz({ durum: 'hesaplaniyor', biten: 0, toplam: 0 });
    try {
      const [kaplama, spotlar] = await Promise.all([
        this.h.kaplama(bytes, sayfaSayimlari(c), (biten, toplam) => {
          if (gecerli()) this.yaz({ durum: 'hesaplaniyor', biten, toplam });
        }),
        this.h.spotlar(bytes),
      ]);
      if (gecerli()) this.yaz({ durum: 'hazir', kaplama, spotlar });
    } catch (e) {
      if (gecerli()) this.yaz({ durum: 'hata', metin: (e instanceof Error && e.message) || RENKLER_OLCULEMEDI });
    }
  }
}
