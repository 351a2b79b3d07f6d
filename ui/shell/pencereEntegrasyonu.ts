// The page drives five things of its native window: the web view's zoom, the title, the taskbar
// progress, the attention request and the guard that holds the window open. Every failure of the
// window interface is swallowed: the program works on without these decorations. Outside the host
// only the document title and the browser's leave-page question remain.

import { pencereBasligi } from './klavye';

/** The native window as the page reaches it (the host's window facilities). */
export interface PencereArayuzu {
  /** 1.0 = 100 %. */
  yakinlastir(oran: number): Promise<void>;
  basligiAyarla(baslik: string): Promise<void>;
  ilerleme(deger: { status: 'none' } | { status: 'normal'; progress: number }): Promise<void>;
  /** The informational kind: the taskbar flashes without stealing the focus. */
  dikkatIste(): Promise<void>;
  /**
   * Hands close requests to `isleyici`; the window closes when it answers true and stays open
   * otherwise. Answers the function that ends the subscription (the window then closes unasked).
   */
  kapanmaIstegiDinle(isleyici: () => Promise<boolean>): Promise<() => void>;
}

/** What the integration needs of the page besides the window. */
export interface SayfaOrtami {
  masaustu: boolean;
  pencere: () => Promise<PencereArayuzu>;
  belge: { title: string; hasFocus(): boolean };
  /** The browser window: the leave-page question outside the host. */
  olaylar: Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;
}

export class PencereEntegrasyonu {
  private sonYakinlik: number | null = null;
  private sonBaslik = '';
  // The close guard.
  private istenen = false;
  private sor: () => Promise<boolean> = async () => true;
  private birak: (() => void) | undefined;
  private kuruluyor = false;
  private tarayici: ((e: Event) => void) | undefined;

  constructor(private readonly o: SayfaOrtami) {}

  private async arayuz(): Promise<PencereArayuzu | null> {
    try {
      return await this.o.pencere();
    } catch {
      return null;
    }
  }

  async arayuzYakinlastir(yuzde: number): Promise<void> {
    if (!this.o.masaustu || yuzde === this.sonYakinlik) return;
    try {
      const p = await this.arayuz();
      if (!p) return;
      await p.yakinlastir(yuzde / 100);
      this.sonYakinlik = yuzde;
    } catch {
      // the next call tries again
    }
  }

  /** At start-up, with the preference's size; 100 is only recorded. */
  yakinligiBaslat(yuzde: number): void {
    if (!this.o.masaustu) return;
    if (yuzde === 100) this.sonYakinlik = 100;
    else void this.arayuzYakinlastir(yuzde);
  }

  basligiAyarla(ad?: string | null): void {
    const baslik = pencereBasligi(ad);
    if (this.o.belge.title !== baslik) this.o.belge.title = baslik;
    if (!this.o.masaustu || baslik === this.sonBaslik) return;
    this.sonBaslik = baslik;
    void (async () => {
      const p = await this.arayuz();
      if (!p) throw new Error('pencere yok');
      await p.basligiAyarla(baslik);
    })().catch(() => {
      if (this.sonBaslik === baslik) this.sonBaslik = '';
    });
  }

  gorevCubuguIlerlemesi(oran?: number | null): void {
    if (!this.o.masaustu) return;
    const deger =
      oran === undefined || oran === null || !Number.isFinite(oran)
        ? ({ status: 'none' } as const)
        : ({ status: 'normal', progress: Math.min(100, Math.max(0, Math.round(oran * 100))) } as const);
    void this.arayuz()
      .then((p) => p?.ilerleme(deger))
      .catch(() => undefined);
  }

  dikkatIste(): void {
    if (!this.o.masaustu) return;
    let odakli = true;
    try {
      odakli = this.o.belge.hasFocus();
    } catch {
      odakli = false;
    }
    if (odakli) return;
    void this.arayuz()
      .then((p) => p?.dikkatIste())
      .catch(() => undefined);
  }

  kapanisKorumasiKur(istenen: boolean, sor: () => Promise<boolean>): void {
    this.istenen = istenen;
    this.sor = sor;
    this.uzlastir();
  }

  /** For tests and diagnosis: whether a close handler is installed now. */
  get korumaKurulu(): boolean {
    return this.birak !== undefined || this.tarayici !== undefined;
  }

  private uzlastir(): void {
    if (!this.o.masaustu) {
      if (this.istenen && !this.tarayici) {
        this.tarayici = (e: Event) => {
          e.preventDefault();
          try {
            (e as BeforeUnloadEvent).returnValue = '';
          } catch {
            // older engines ask on preventDefault alone
          }
        };
        this.o.olaylar.addEventListener('beforeunload', this.tarayici);
      } else if (!this.istenen && this.tarayici) {
        this.o.olaylar.removeEventListener('beforeunload', this.tarayici);
        this.tarayici = undefined;
      }
      return;
    }
    if (!this.istenen && this.birak) {
      const birak = this.birak;
      this.birak = undefined;
      try {
        birak();
      } catch {
        // the window is going anyway
      }
    }
    if (this.istenen && !this.birak && !this.kuruluyor) {
      this.kuruluyor = true;
      void (async () => {
        let kuruldu = false;
        try {
          const p = await this.arayuz();
          if (p) this.birak = await p.kapanmaIstegiDinle(() => this.kapanmaIstegi());
          kuruldu = this.birak !== undefined;
        } catch {
          // without a guard the window closes unasked
        } finally {
          this.kuruluyor = false;
          // A host that refused the guard is asked again at the next arming, not at once: asking
          // again straight away would call it without pause for as long as the guard is wanted.
          if (kuruldu || !this.istenen) this.uzlastir();
        }
      })();
    }
  }

  private async kapanmaIstegi(): Promise<boolean> {
    if (!this.istenen) return true;
    try {
      return await this.sor();
    } catch {
      return true;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The host's window facilities

/** The host-command call (`komutCagir`): a JSON body, the JSON answer. */
export type TesisCagrisi = (ad: string, govde: Record<string, unknown>) => Promise<unknown>;

/** The window event the host fires at the page when the window is asked to close. */
export const KAPANMA_ISTEGI_OLAYI = 'velmarquin-kapanma-istegi';
export const KAPANMA_KANALI = 'velmarquin://close-requested';

/**
 * The window interface over the host's facilities. A close request arrives as a cancelable window
 * event; the page takes it by cancelling the event (the host then waits for the page's answer and
 * closes the window itself when the page never takes it) and closes with plugin:window|destroy.
 */
export function masaustuPencereArayuzu(cagir: TesisCagrisi, pencere: Pick<EventTarget, 'addEventListener' | 'removeEventListener'>): PencereArayuzu {
  return {
    yakinlastir: async (oran) => {
      await cagir('plugin:webview|set_webview_zoom', { value: oran });
    },
    basligiAyarla: async (baslik) => {
      await cagir('plugin:window|set_title', { value: baslik });
    },
    ilerleme: async (deger) => {
      await cagir('plugin:window|set_progress_bar', { value: deger });
    },
    dikkatIste: async () => {
      await cagir('plugin:window|request_user_attention', { value: 'informational' });
    },
    kapanmaIstegiDinle: async (isleyici) => {
      const dinleyici = (e: Event) => {
        e.preventDefault();
        void isleyici()
          .catch(() => true)
          .then(async (kapat) => {
            if (kapat) await cagir('plugin:window|destroy', {});
          })
          .catch(() => undefined);
      };
      pencere.addEventListener(KAPANMA_ISTEGI_OLAYI, dinleyici);
      let no: unknown;
      try {
        no = await cagir('plugin:event|listen', { event: KAPANMA_KANALI });
      } catch (hata) {
        pencere.removeEventListener(KAPANMA_ISTEGI_OLAYI, dinleyici);
        throw hata;
      }
      return () => {
        pencere.removeEventListener(KAPANMA_ISTEGI_OLAYI, dinleyici);
        void cagir('plugin:event|unlisten', { event: KAPANMA_KANALI, eventId: no }).catch(() => undefined);
      };
    },
  };
}
