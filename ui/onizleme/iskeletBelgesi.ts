// A document over a skeleton source: the renderer never sees the skeleton itself; each page is
// fetched from the host as a standalone one-page PDF and opened on its own. Open one-page documents
// are kept under a byte budget, least recently used first out, but a page in use is never pulled
// from under its renderer. The renderer and the host call are passed in so that the rules hold
// without a browser.

import type { IskeletBilgisi } from '../sources/iskeletBilgisi';

export const SAYFA_PDF_EN_COK = 4096;
export const ISKELET_BUTCESI = 64 * 1024 * 1024;
export const GECERSIZ_SAYFA = 'Invalid page request.';
export const ONIZLEME_KAPANDI = 'Önizleme kapandı.';

/** The page object of the renderer, as far as it is used here. */
export interface OnizlemeSayfasi {
  cleanup(...args: unknown[]): unknown;
}

export interface OnizlemeBelgesiCekirdegi<S extends OnizlemeSayfasi = OnizlemeSayfasi> {
  numPages: number;
  getPage(n: number): Promise<S>;
}

/** An open renderer document: its loading task, which also destroys it. */
export interface YuklemeGorevi<S extends OnizlemeSayfasi = OnizlemeSayfasi> {
  promise: Promise<OnizlemeBelgesiCekirdegi<S>>;
  destroy(): unknown;
}

export interface IskeletBelgesiBaglami<S extends OnizlemeSayfasi = OnizlemeSayfasi> {
  /** The host's one-page PDF of a stored source page. */
  sayfaPdf(kimlik: string, sayfa: number, enCok: number): Promise<Uint8Array>;
  /** Opens PDF bytes in the renderer (the bytes are handed over as they are). */
  ac(bayt: Uint8Array): YuklemeGorevi<S>;
}

interface AcikSayfaBelgesi<S extends OnizlemeSayfasi> {
  task: YuklemeGorevi<S>;
  belge: OnizlemeBelgesiCekirdegi<S>;
  bayt: number;
  ref: number;
}

function yokEt(task: { destroy(): unknown }): void {
  try {
    void Promise.resolve(task.destroy()).catch(() => undefined);
  } catch {
    // a document that cannot be destroyed is gone anyway
  }
}

export class IskeletBelgesi<S extends OnizlemeSayfasi = OnizlemeSayfasi> {
  readonly belgeler = new Map<number, AcikSayfaBelgesi<S>>();
  readonly yukleniyor = new Map<number, Promise<AcikSayfaBelgesi<S>>>();
  kapandi = false;

  constructor(
    readonly bilgi: IskeletBilgisi,
    readonly numPages: number,
    private readonly baglam: IskeletBelgesiBaglami<S>,
    readonly enCok: number = SAYFA_PDF_EN_COK,
    readonly butce: number = ISKELET_BUTCESI,
  ) {}

  async getPage(n: number): Promise<S> {
    if (!Number.isInteger(n) || n < 1 || n > this.numPages) throw new Error(GECERSIZ_SAYFA);
    for (;;) {
      const kayit = await this.sayfaBelgesi(n);
      // Another request may have pruned it while this one waited for the shared load.
      if (this.belgeler.get(n) !== kayit) {
        if (this.kapandi) throw new Error(ONIZLEME_KAPANDI);
        continue;
      }
      kayit.ref++;
      let sayfa: S;
      try {
        sayfa = await kayit.belge.getPage(1);
      } catch (e) {
        kayit.ref--;
        this.buda();
        throw e;
      }
      const asil = sayfa.cleanup.bind(sayfa);
      let birakildi = false;
      sayfa.cleanup = (...args: unknown[]) => {
        const sonuc = asil(...args);
        if (!birakildi) {
          birakildi = true;
          kayit.ref--;
          this.buda();
        }
        return sonuc;
      };
      return sayfa;
    }
  }

  private async sayfaBelgesi(n: number): Promise<AcikSayfaBelgesi<S>> {
    const acik = this.belgeler.get(n);
    if (acik) {
      this.belgeler.delete(n);
      this.belgeler.set(n, acik);
      return acik;
    }
    const suren = this.yukleniyor.get(n);
    if (suren) return suren;
    const yukleme = this.yukle(n).finally(() => this.yukleniyor.delete(n));
    this.yukleniyor.set(n, yukleme);
    return yukleme;
  }

  private async yukle(n: number): Promise<AcikSayfaBelgesi<S>> {
    const bayt = await this.baglam.sayfaPdf(this.bilgi.kimlik, n, this.enCok);
    if (this.kapandi) throw new Error(ONIZLEME_KAPANDI);
    const task = this.baglam.ac(bayt);
    let belge: OnizlemeBelgesiCekirdegi<S>;
    try {
      belge = await task.promise;
    } catch (e) {
      yokEt(task);
      throw e;
    }
    if (this.kapandi) {
      yokEt(task);
      throw new Error(ONIZLEME_KAPANDI);
    }
    const kayit: AcikSayfaBelgesi<S> = { task, belge, bayt: bayt.byteLength, ref: 0 };
    this.belgeler.set(n, kayit);
    this.buda(kayit);
    return kayit;
  }

  /** Destroys unused one-page documents, oldest first, until the open ones fit the budget. */
  private buda(yeniYuklenen?: AcikSayfaBelgesi<S>): void {
    let toplam = 0;
    for (const k of this.belgeler.values()) toplam += k.bayt;
    for (const [n, k] of [...this.belgeler]) {
      if (toplam <= this.butce) break;
      if (k.ref > 0 || k === yeniYuklenen) continue;
      this.belgeler.delete(n);
      yokEt(k.task);
      toplam -= k.bayt;
    }
  }

  destroy(): void {
    this.kapandi = true;
    for (const k of this.belgeler.values()) yokEt(k.task);
    this.belgeler.clear();
  }
}
