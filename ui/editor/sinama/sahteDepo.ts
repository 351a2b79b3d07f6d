// An in-memory source store for tests of the job store, the registration and the intake: it
// records every call so that tests can say what was (not) written.

import { defaultLayoutConfig } from '../../imposition/duzenAyarlari';
import { iskeletMi } from '../../sources/iskeletBilgisi';
import type { KaynakBilgisi } from '../../sources/kaynakBilgisi';
import type { DepoTuru, IsKaydi } from '../isKaydi';
import type { IsDeposuBaglantilari, IsinKaynakDeposu } from '../isDeposu';

export class SahteKaynakDeposu implements IsinKaynakDeposu {
  readonly dosyalar = new Map<string, Uint8Array>();
  readonly cagrilar: string[] = [];
  /** Bytes the next writes leave out (a short write). */
  eksikYaz = 0;
  constructor(readonly tur: DepoTuru = 'disk') {}

  async yaz(kimlik: string, bytes: Uint8Array): Promise<number> {
    this.cagrilar.push(`yaz ${kimlik}`);
    const yazilan = bytes.slice(0, bytes.length - this.eksikYaz);
    this.dosyalar.set(kimlik, yazilan);
    return yazilan.length;
  }
  async boyut(kimlik: string): Promise<number | null> {
    return this.dosyalar.get(kimlik)?.length ?? null;
  }
  async sil(kimlik: string): Promise<void> {
    this.cagrilar.push(`sil ${kimlik}`);
    this.dosyalar.delete(kimlik);
  }
  async kopyala(kaynak: string, hedef: string): Promise<void> {
    this.cagrilar.push(`kopyala ${kaynak} ${hedef}`);
    const b = this.dosyalar.get(kaynak);
    if (!b) throw new Error("İşin PDF'i diskte bulunamadı.");
    this.dosyalar.set(hedef, b.slice());
  }
  async oku(kimlik: string): Promise<Uint8Array> {
    const b = this.dosyalar.get(kimlik);
    if (!b) throw new Error("İşin PDF'i diskte bulunamadı.");
    return b.slice();
  }
}

export function sahteBaglantilar(
  fabrika: IDBFactory,
  depo: SahteKaynakDeposu,
  iskeletler = new WeakMap<Uint8Array, { kimlik: string; boyut: number }>(),
): IsDeposuBaglantilari<SahteKaynakDeposu> {
  let saat = 1_000;
  return {
    indexedDB: () => fabrika,
    kaynakDeposu: async () => depo,
    baytlariDepoyaYaz: (d, kimlik, bytes) => d.yaz(kimlik, bytes),
    depodanTamOku: (d, kimlik) => d.oku(kimlik),
    isPdfiniOku: (kimlik) => depo.oku(kimlik),
    iskeletBilgisi: (b) => iskeletler.get(b),
    iskeletMi,
    simdi: () => ++saat,
  };
}

export function ornekKaynak(bytes: Uint8Array, ek: Partial<KaynakBilgisi> = {}): KaynakBilgisi {
  return {
    name: 'kart.pdf',
    bytes,
    pageCount: 3,
    firstPageMm: { width: 90, height: 50 },
    thumbnails: [],
    detectedBleed: 0,
    ...ek,
  };
}

export function ornekIs(id: string, ek: Partial<IsKaydi> = {}, bytes: Uint8Array = new Uint8Array([37, 80, 68, 70, 1, 2, 3])): IsKaydi {
  return {
    id,
    name: `${id}.pdf`,
    created: 500,
    config: defaultLayoutConfig(3, 90, 50),
    source: ornekKaynak(bytes),
    ...ek,
  };
}
