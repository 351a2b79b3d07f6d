// The progress of a running export: one store per open editor that the export button reads, the
// reporter that turns the assembly's (done, total, phase) calls into a fraction and a short text,
// and the tracker of a split export whose parts run in several workers at once.

export interface IlerlemeDegeri {
  /** Fraction 0..1. */
  oran: number;
  yazi: string;
}

type Dinleyici = () => void;

/** The progress of one editor's export; null when nothing runs. */
export class IlerlemeDeposu {
  private deger: IlerlemeDegeri | null = null;
  private readonly dinleyiciler = new Set<Dinleyici>();

  al = (): IlerlemeDegeri | null => this.deger;

  koy = (yeni: IlerlemeDegeri | null): void => {
    this.deger = yeni;
    for (const d of [...this.dinleyiciler]) d();
  };

  /** Subscribes a listener; answers the function that unsubscribes it. */
  abone = (dinleyici: Dinleyici): (() => void) => {
    this.dinleyiciler.add(dinleyici);
    return () => {
      this.dinleyiciler.delete(dinleyici);
    };
  };
}

/** What a reporter writes to and reads from. */
export interface IlerlemeOrtami {
  depo: IlerlemeDeposu;
  gorevCubugu(oran?: number | null): void;
  saat(): number;
  /** Whether the page is visible (a hidden page need not repaint). */
  gorunur(): boolean;
  /** One turn of the event loop, so that the export button repaints. */
  birak(): Promise<void>;
}

/** Progress calls closer than this to the last accepted one are dropped, except the first and the last. */
export const ILERLEME_ARALIGI_MS = 120;
/** The share of a part's progress that drawing the variable-data barcodes takes. */
export const BARKOD_PAYI = 0.3;

export const sayiTr = (n: number): string => n.toLocaleString('tr-TR');

export type IlerlemeBildirimi = (biten: number, toplam: number, asama?: string) => Promise<void> | void;

/**
 * A progress callback for the assembly of part `taban` of `adet` parts. The text starts with
 * `onek`; the fraction covers the part's share of the whole run.
 */
export function ilerlemeBildirici(ortam: IlerlemeOrtami, onek: string, taban = 0, adet = 1): IlerlemeBildirimi {
  let son = -Infinity;
  let barkodGoruldu = false;
  return (biten, toplam, asama) => {
    const simdi = ortam.saat();
    if (biten !== 0 && biten !== toplam && simdi - son < ILERLEME_ARALIGI_MS) return;
    son = simdi;
    const barkod = asama === 'barkod';
    if (barkod) barkodGoruldu = true;
    const kesir = toplam === 0 ? 1 : biten / toplam;
    const parca = barkod ? BARKOD_PAYI * kesir : barkodGoruldu ? BARKOD_PAYI + (1 - BARKOD_PAYI) * kesir : kesir;
    const oran = (taban + parca) / adet;
    const yazi = barkod
      ? `${onek}Barkod/QR ${sayiTr(biten)} / ${sayiTr(toplam)}`
      : biten >= toplam
        ? `${onek}PDF yazılıyor…`
        : `${onek}Tabaka ${sayiTr(biten + 1)} / ${sayiTr(toplam)}`;
    ortam.gorevCubugu(oran);
    ortam.depo.koy({ oran, yazi });
    if (ortam.gorunur()) return ortam.birak();
  };
}

/**
 * The progress of a split export in workers: one fraction per part, their mean as the whole.
 * The text counts the finished parts.
 */
export class BolumIlerlemesi {
  private readonly oranlar: number[];
  private biten = 0;

  constructor(
    private readonly ortam: Pick<IlerlemeOrtami, 'depo' | 'gorevCubugu'>,
    private readonly etiket: string,
    adet: number,
    private readonly isciSayisi: number,
  ) {
    this.oranlar = new Array<number>(adet).fill(0);
  }

  /** A progress message of part `no`. */
  ilerle(no: number, biten: number, toplam: number, asama?: string): void {
    if (no < 0 || no >= this.oranlar.length) return;
    const kesir = toplam > 0 ? Math.min(1, biten / toplam) : 1;
    this.oranlar[no] = asama === 'barkod' ? BARKOD_PAYI * kesir : kesir;
    this.yaz();
  }

  /** Part `no` is finished. */
  bitti(no: number): void {
    if (no < 0 || no >= this.oranlar.length) return;
    this.oranlar[no] = 1;
    this.biten++;
    this.yaz();
  }

  /** The mean of the parts' fractions. */
  oran(): number {
    return this.oranlar.length === 0 ? 1 : this.oranlar.reduce((a, b) => a + b, 0) / this.oranlar.length;
  }

  private yaz(): void {
    const oran = this.oran();
    this.ortam.gorevCubugu(oran);
    this.ortam.depo.koy({
      oran,
      yazi: `${this.etiket}: ${sayiTr(this.biten)} / ${sayiTr(this.oranlar.length)} hazır · ${sayiTr(this.isciSayisi)} worker`,
    });
  }
}

/** One turn of the event loop through a message channel (a timer may be held back in a hidden or busy page). */
export function olayDongusuneBirak(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return new Promise((coz) => setTimeout(coz, 0));
  return new Promise((coz) => {
    const kanal = new MessageChannel();
    kanal.port1.onmessage = () => {
      kanal.port1.close();
      coz();
    };
    kanal.port2.postMessage(null);
  });
}
