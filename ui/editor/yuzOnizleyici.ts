// The frames of one face-preview view and the run that makes a new one: a face already drawn at the
// same or higher detail shows at once, a coarser one shows while a sharper one renders, and a few
// frames are kept so that going back costs nothing. The drawing itself (assembly, host fill,
// raster) comes in through `uret`, so the rules run without a browser.

import type { SayfaYerlesimi } from '../export/kancalar';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import type { CizimBileti } from '../onizleme/cizimSirasi';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';

export const KARE_SINIRI = 6;
export const KARE_PIKSEL_SINIRI = 40_000_000;
export const ONIZLEME_OLUSTURULAMADI = 'Önizleme oluşturulamadı.';
const ILK_BEKLEME = 16;
const NETLESTIRME_BEKLEMESI = 250;
const BIRAKMA_GECIKMESI = 5000;

export interface YuzOnizlemesiKaresi {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  index: number;
  image: string;
  warnings: string[];
  width: number;
  height: number;
  face: TabakaYuzu | undefined;
  detail: number;
  pixels: number;
  yerlesimler: SayfaYerlesimi[];
}

export type UretilenKare = Omit<YuzOnizlemesiKaresi, 'bytes' | 'config' | 'index' | 'detail'>;

export interface YuzOnizlemeGirdisi {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  index: number;
  enabled: boolean;
  detail: number;
  kitaplik?: VarlikKitapligi | null;
  oncelik?: () => number;
}

export interface YuzOnizlemeSonucu {
  snapshot: YuzOnizlemesiKaresi | null;
  pending: boolean;
  sharpening: boolean;
  error: string;
}

export interface YuzOnizleyiciBaglami {
  uret(g: YuzOnizlemeGirdisi, sinyal: AbortSignal): Promise<UretilenKare>;
  sira(oncelik: () => number): CizimBileti;
  /** Frees an image: blob URLs a little later, since a view may still show it. */
  resmiBirak?(url: string, hemen: boolean): void;
}

interface Gosterim {
  kare: YuzOnizlemesiKaresi;
  bytes: Uint8Array;
  config: DuzenAyarlari;
  index: number;
}

interface Kosu {
  iptal: boolean;
  denetci: AbortController;
  zaman?: ReturnType<typeof setTimeout>;
  bilet?: CizimBileti;
  bitir?: () => void;
}

function varsayilanBirak(url: string, hemen: boolean): void {
  if (!url.startsWith('blob:')) return;
  if (hemen) URL.revokeObjectURL(url);
  else setTimeout(() => URL.revokeObjectURL(url), BIRAKMA_GECIKMESI);
}

export const karesizSonuc: YuzOnizlemeSonucu = { snapshot: null, pending: false, sharpening: false, error: '' };

export class YuzOnizleyici {
  private bytes: Uint8Array | null = null;
  /** Least recently used first. */
  private kareler = new Map<string, YuzOnizlemesiKaresi>();
  private gosterim: Gosterim | null = null;
  private hata: { bytes: Uint8Array; config: DuzenAyarlari; index: number; metin: string } | null = null;
  private son: YuzOnizlemeGirdisi | null = null;
  private kosu: Kosu | null = null;
  private readonly aboneler = new Set<() => void>();
  private surum = 0;
  private sonucOnbellegi: { surum: number; girdi: YuzOnizlemeGirdisi | null; sonuc: YuzOnizlemeSonucu } | null = null;

  constructor(private readonly b: YuzOnizleyiciBaglami) {}

  abone = (f: () => void): (() => void) => {
    this.aboneler.add(f);
    return () => this.aboneler.delete(f);
  };

  anlikSurum = (): number => this.surum;

  get kareSayisi(): number {
    return this.kareler.size;
  }

  private bildir(): void {
    this.surum++;
    for (const f of this.aboneler) f();
  }

  /** Called with the view's current inputs on every redraw; works only when one of them changed. */
  girdi(g: YuzOnizlemeGirdisi): void {
    const s = this.son;
    if (s && s.bytes === g.bytes && s.config === g.config && s.index === g.index && s.enabled === g.enabled && s.detail === g.detail) {
      this.son = { ...s, oncelik: g.oncelik, kitaplik: g.kitaplik };
      return;
    }
    this.son = g;
    this.durdur();
    if (g.enabled) this.baslat(g);
  }

  /** The inputs as last handed in when they are the same as these, so that results stay the same object. */
  sonucGirdisi(g: YuzOnizlemeGirdisi): YuzOnizlemeGirdisi {
    const s = this.son;
    if (s && s.bytes === g.bytes && s.config === g.config && s.index === g.index && s.enabled === g.enabled && s.detail === g.detail) return s;
    return g;
  }

  /** What the view shows for these inputs. */
  sonuc(g: YuzOnizlemeGirdisi | null = this.son): YuzOnizlemeSonucu {
    const o = this.sonucOnbellegi;
    if (o && o.surum === this.surum && o.girdi === g) return o.sonuc;
    const sonuc = this.hesapla(g);
    this.sonucOnbellegi = { surum: this.surum, girdi: g, sonuc };
    return sonuc;
  }

  private hesapla(g: YuzOnizlemeGirdisi | null): YuzOnizlemeSonucu {
    const snapshot = this.gosterim?.kare ?? null;
    if (!g) return { ...karesizSonuc, snapshot };
    const h = this.hata;
    const error = h && h.bytes === g.bytes && h.config === g.config && h.index === g.index ? h.metin : '';
    const pending = g.enabled && !this.ait(g) && !error;
    const sharpening = !pending && !error && !!snapshot && this.ait(g) && snapshot.detail < g.detail;
    return { snapshot, pending, sharpening, error };
  }

  private ait(g: YuzOnizlemeGirdisi): boolean {
    const s = this.gosterim;
    return !!s && s.bytes === g.bytes && s.config === g.config && s.index === g.index;
  }

  /** The view goes away: the run stops and every frame is released. */
  kapat(): void {
    this.durdur();
    for (const k of this.kareler.values()) this.kareyiBirak(k);
    this.kareler.clear();
    this.gosterim = null;
  }

  private kareyiBirak(k: YuzOnizlemesiKaresi, hemen = false): void {
    (this.b.resmiBirak ?? varsayilanBirak)(k.image, hemen);
  }

  private durdur(): void {
    const k = this.kosu;
    if (!k) return;
    this.kosu = null;
    k.iptal = true;
    if (k.zaman !== undefined) clearTimeout(k.zaman);
    k.bitir?.();
    k.denetci.abort();
    k.bilet?.vazgec();
  }

  private goster(kare: YuzOnizlemesiKaresi, g: YuzOnizlemeGirdisi): void {
    this.gosterim = { kare, bytes: g.bytes, config: g.config, index: g.index };
  }

  private baslat(g: YuzOnizlemeGirdisi): void {
    if (g.bytes !== this.bytes) {
      for (const k of this.kareler.values()) this.kareyiBirak(k);
      this.kareler = new Map();
      this.bytes = g.bytes;
    }
    const onek = `${JSON.stringify([g.index, g.config])}@`;
    const buYuz = [...this.kareler.entries()].filter(([a]) => a.startsWith(onek));
    const yeterli = buYuz.filter(([, k]) => k.detail >= g.detail).sort((a, b) => a[1].detail - b[1].detail)[0];
    if (yeterli) {
      this.kareler.delete(yeterli[0]);
      this.kareler.set(yeterli[0], yeterli[1]);
      this.goster(yeterli[1], g);
      this.hata = null;
      this.bildir();
      return;
    }
    const vardi = this.ait(g);
    const kaba = buYuz.sort((a, b) => b[1].detail - a[1].detail)[0];
    if (kaba && !vardi) {
      this.goster(kaba[1], g);
      this.bildir();
    } else {
      this.bildir();
    }
    const kosu: Kosu = { iptal: false, denetci: new AbortController() };
    this.kosu = kosu;
    void this.calistir(kosu, g, onek, vardi ? NETLESTIRME_BEKLEMESI : ILK_BEKLEME);
  }

  private async calistir(kosu: Kosu, g: YuzOnizlemeGirdisi, onek: string, bekleme: number): Promise<void> {
    const bekle = await new Promise<boolean>((coz) => {
      kosu.bitir = () => coz(false);
      kosu.zaman = setTimeout(() => coz(true), bekleme);
    });
    kosu.zaman = undefined;
    kosu.bitir = undefined;
    if (!bekle || kosu.iptal) return;
    try {
      const oncelik = this.son?.oncelik ?? g.oncelik;
      if (oncelik) {
        kosu.bilet = this.b.sira(() => (this.son?.oncelik ?? oncelik)());
        const verildi = await kosu.bilet.hazir;
        if (!verildi || kosu.iptal) return;
      }
      const uretilen = await this.b.uret(g, kosu.denetci.signal);
      const kare: YuzOnizlemesiKaresi = { ...uretilen, bytes: g.bytes, config: g.config, index: g.index, detail: g.detail };
      if (kosu.iptal) {
        this.kareyiBirak(kare, true);
        return;
      }
      this.sakla(`${onek}${g.detail}`, kare, onek);
      this.goster(kare, g);
      this.hata = null;
      this.bildir();
    } catch (e) {
      if (kosu.iptal) return;
      const metin = e instanceof Error && e.message ? e.message : ONIZLEME_OLUSTURULAMADI;
      this.hata = { bytes: g.bytes, config: g.config, index: g.index, metin };
      this.bildir();
    } finally {
      kosu.bilet?.birak();
      if (this.kosu === kosu) this.kosu = null;
    }
  }

  private sakla(anahtar: string, kare: YuzOnizlemesiKaresi, onek: string): void {
    const eski = this.kareler.get(anahtar);
    if (eski) {
      this.kareler.delete(anahtar);
      this.kareyiBirak(eski);
    }
    for (const [a, k] of [...this.kareler]) {
      if (a.startsWith(onek) && k.detail < kare.detail) {
        this.kareler.delete(a);
        this.kareyiBirak(k);
      }
    }
    this.kareler.set(anahtar, kare);
    const piksel = () => [...this.kareler.values()].reduce((t, k) => t + k.pixels, 0);
    while (this.kareler.size > 1 && (this.kareler.size > KARE_SINIRI || piksel() > KARE_PIKSEL_SINIRI)) {
      const enEski = [...this.kareler.keys()].find((a) => a !== anahtar);
      if (enEski === undefined) break;
      const k = this.kareler.get(enEski);
      this.kareler.delete(enEski);
      if (k) this.kareyiBirak(k);
    }
  }
}
