// At most three preview renders at once, the lowest priority value first. Priorities are read
// afresh at every choice, so a view that scrolls into sight overtakes the ones that left it.

export const CIZIM_SINIRI = 3;

export type BiletDurumu = 'bekliyor' | 'calisiyor' | 'bitti';

export interface CizimBileti {
  /** True when the slot is granted, false when the request was withdrawn first. */
  hazir: Promise<boolean>;
  /** Ends the request: a waiting one leaves the queue, a running one frees its slot. */
  birak(): void;
  /** Withdraws a waiting request; a running one is left alone. */
  vazgec(): void;
  readonly durum: BiletDurumu;
}

interface Istek {
  oncelik: () => number;
  sira: number;
  ver: (verildi: boolean) => void;
  bilet: { durum: BiletDurumu };
}

export class CizimSirasi {
  private readonly bekleyenler = new Set<Istek>();
  private calisan = 0;
  private sayac = 0;
  private planlandi = false;

  constructor(
    private readonly sinir = CIZIM_SINIRI,
    private readonly sonraki: (f: () => void) => void = (f) => setTimeout(f, 0),
  ) {}

  get calisanSayisi(): number {
    return this.calisan;
  }

  al(oncelik: () => number): CizimBileti {
    let ver!: (v: boolean) => void;
    const hazir = new Promise<boolean>((coz) => (ver = coz));
    const bilet = { durum: 'bekliyor' as BiletDurumu };
    const istek: Istek = { oncelik, sira: this.sayac++, ver, bilet };
    this.bekleyenler.add(istek);
    this.planla();
    return {
      hazir,
      get durum() {
        return bilet.durum;
      },
      birak: () => {
        if (bilet.durum === 'bekliyor') {
          this.bekleyenler.delete(istek);
          ver(false);
        } else if (bilet.durum === 'calisiyor') {
          this.calisan--;
          this.planla();
        }
        bilet.durum = 'bitti';
      },
      vazgec: () => {
        if (bilet.durum !== 'bekliyor') return;
        this.bekleyenler.delete(istek);
        bilet.durum = 'bitti';
        ver(false);
      },
    };
  }

  private planla(): void {
    if (this.planlandi) return;
    this.planlandi = true;
    this.sonraki(() => {
      this.planlandi = false;
      this.dagit();
    });
  }

  private dagit(): void {
    while (this.calisan < this.sinir && this.bekleyenler.size > 0) {
      let en: Istek | undefined;
      let enDeger = Infinity;
      for (const i of this.bekleyenler) {
        let d = i.oncelik();
        if (!Number.isFinite(d)) d = Number.MAX_VALUE;
        if (!en || d < enDeger || (d === enDeger && i.sira < en.sira)) {
          en = i;
          enDeger = d;
        }
      }
      if (!en) break;
      this.bekleyenler.delete(en);
      this.calisan++;
      en.bilet.durum = 'calisiyor';
      en.ver(true);
    }
  }
}

const ortakSira = new CizimSirasi();

/** A place in the page's one render queue. */
export function cizimSirasiAl(oncelik: () => number): CizimBileti {
  return ortakSira.al(oncelik);
}
