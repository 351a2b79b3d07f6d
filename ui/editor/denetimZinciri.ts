// The background checks of the open job's source: which scan runs when, what stops it, and how
// often its progress reaches the screen. The scans themselves are handed in (the cached source
// scans in the program, fakes in the tests); they run on the main thread in slices and give way
// through `birak` between them, so the editor keeps answering while a long file is read.
//
// Overprint and transparency start together and run to the end even while the tab is in the
// background; the blend-and-font scan waits for the transparency scan, the PDF checks wait for the
// blend-and-font scan (or a failed transparency scan), and both stop when the tab is left and
// start again on return. A new source stops everything and its late results are dropped.

import type { KarisimVeYazi, DenetimTaramasi, KaynakTaramaSecenekleri } from '../sources/kaynakTaramalari';
import type { YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';
import type { OverprintRaporu } from '../preflight/overprint';
import type { SaydamlikRaporu } from '../preflight/saydamlikTaramasi';

export type TaramaAdi = 'overprint' | 'saydamlik' | 'karisimVeYazi' | 'yaziDosyasi' | 'denetim';

export interface TaramaDurumu<T> {
  durum: 'taraniyor' | 'hazir' | 'hata';
  /** The source bytes scanned; a state of other bytes than the job's counts as absent. */
  bytes: Uint8Array;
  biten: number;
  toplam: number;
  rapor?: T;
}

export interface ZincirTaramalari<D = unknown> {
  overprint(bytes: Uint8Array, s: KaynakTaramaSecenekleri): Promise<OverprintRaporu>;
  saydamlik(bytes: Uint8Array, s: KaynakTaramaSecenekleri): Promise<SaydamlikRaporu>;
  karisimVeYazi(bytes: Uint8Array, saydamlik: SaydamlikRaporu | null, s: KaynakTaramaSecenekleri): Promise<KarisimVeYazi>;
  /** The font scan that knows the font files the user chose for this job; absent = not offered. */
  yaziDosyasi?(bytes: Uint8Array, dosyalar: D, s: KaynakTaramaSecenekleri): Promise<YaziTaramasi | null>;
  denetim(bytes: Uint8Array, s: KaynakTaramaSecenekleri): Promise<DenetimTaramasi>;
}

export interface ZincirGirdisi<D = unknown> {
  bytes: Uint8Array;
  sayfaSayisi: number;
  /** The editor's tab is the one shown. */
  aktif: boolean;
  sticker: boolean;
  /** The font files chosen for this job (a new value = a new choice), or null when none. */
  secilenDosyalar?: D | null;
}

export interface ZincirAnligi<D = unknown> {
  overprint?: TaramaDurumu<OverprintRaporu>;
  saydamlik?: TaramaDurumu<SaydamlikRaporu>;
  karisimVeYazi?: TaramaDurumu<KarisimVeYazi>;
  /** The user-file font scan with the files it was made with. */
  yaziDosyasi?: TaramaDurumu<YaziTaramasi> & { dosyalar: D };
  denetim?: TaramaDurumu<DenetimTaramasi>;
}

export interface ZincirOrtami {
  /** Milliseconds of a monotonic clock (the progress throttles read it). */
  simdi(): number;
  /** Gives way to the event loop between slices of a scan. */
  birak(): Promise<void>;
  /** Marks a scan as the page's own long work while it runs; answers its release. */
  uzunIs?(): () => void;
}

/** Progress throttles in milliseconds, and whether the final count is shown. */
export const ILERLEME_ARALIGI = {
  overprint: { ms: 250, son: true },
  saydamlik: { ms: 500, son: false },
  denetim: { ms: 400, son: false },
} as const;

interface Kosu {
  ac: AbortController;
  anahtar: unknown;
  /** Ends the run's long-work mark (once). */
  bitir(): void;
}

function ayniRapor(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  try {
    return JSON.stringify(a) === JSON.stringify(b);
  } catch {
    return false;
  }
}

export class DenetimZinciri<D = unknown> {
  private durum: ZincirAnligi<D> = {};
  private girdi: ZincirGirdisi<D> | null = null;
  private readonly calisan: Partial<Record<TaramaAdi, Kosu>> = {};
  /** The inputs each scan finished with (done or failed, not aborted): it does not run again for them. */
  private readonly biten: Partial<Record<TaramaAdi, unknown>> = {};
  private readonly dinleyiciler = new Set<() => void>();
  private kapali = false;

  constructor(
    private readonly taramalar: ZincirTaramalari<D>,
    private readonly ortam: ZincirOrtami,
  ) {}

  abone = (f: () => void): (() => void) => {
    this.dinleyiciler.add(f);
    return () => this.dinleyiciler.delete(f);
  };

  anlik = (): ZincirAnligi<D> => this.durum;

  /** Whether a scan of that name is in flight (for the tests and the panel's waiting mark). */
  calisiyor(ad: TaramaAdi): boolean {
    return !!this.calisan[ad];
  }

  /** The job's source, tab and chosen files as they are now: stops what they outdate and starts what they allow. */
  guncelle(g: ZincirGirdisi<D>): void {
    if (this.kapali) return;
    const onceki = this.girdi;
    this.girdi = g;
    if (onceki && onceki.bytes !== g.bytes) {
      for (const ad of Object.keys(this.calisan) as TaramaAdi[]) this.durdur(ad);
      for (const ad of Object.keys(this.biten) as TaramaAdi[]) delete this.biten[ad];
      this.yaz({});
    } else if (!g.aktif) {
      this.durdur('karisimVeYazi');
      this.durdur('yaziDosyasi');
      this.durdur('denetim');
    }
    if (onceki && onceki.secilenDosyalar !== g.secilenDosyalar && this.calisan.yaziDosyasi?.anahtar !== g.secilenDosyalar) this.durdur('yaziDosyasi');
    this.ilerlet();
  }

  /** The editor closes: every scan stops and nothing is written any more. */
  kapat(): void {
    for (const ad of Object.keys(this.calisan) as TaramaAdi[]) this.durdur(ad);
    this.kapali = true;
    this.dinleyiciler.clear();
  }

  private durdur(ad: TaramaAdi): void {
    const k = this.calisan[ad];
    if (!k) return;
    delete this.calisan[ad];
    k.bitir();
    k.ac.abort();
  }

  private yaz(d: ZincirAnligi<D>): void {
    this.durum = d;
    for (const f of [...this.dinleyiciler]) f();
  }

  private guncel<K extends TaramaAdi>(ad: K): ZincirAnligi<D>[K] | undefined {
    const s = this.durum[ad];
    return s && this.girdi && s.bytes === this.girdi.bytes ? s : undefined;
  }

  private ilerlet(): void {
    const g = this.girdi;
    if (!g || this.kapali || !g.aktif) return;
    const bos = g.sayfaSayisi <= 0 || g.bytes.length === 0;
    const b = g.bytes;
    if (!bos && !g.sticker) this.calistir('overprint', b, g.sayfaSayisi, (s) => this.taramalar.overprint(b, s));
    if (!bos) this.calistir('saydamlik', b, g.sayfaSayisi, (s) => this.taramalar.saydamlik(b, s));

    const saydam = this.guncel('saydamlik');
    if (saydam && saydam.durum !== 'taraniyor') {
      const rapor = saydam.durum === 'hazir' ? (saydam.rapor ?? null) : null;
      this.calistir('karisimVeYazi', b, 0, (s) => this.taramalar.karisimVeYazi(b, rapor, s));
    }
    // A failed blend-and-font scan leaves no result but counts as finished: the checks after it still run.
    const karisimBitti = !!this.guncel('karisimVeYazi') || this.biten.karisimVeYazi === b;

    const dosyalar = g.secilenDosyalar;
    const secildi = dosyalar != null && (!Array.isArray(dosyalar) || dosyalar.length > 0);
    if (secildi && this.taramalar.yaziDosyasi && this.guncel('karisimVeYazi')) {
      const tara = this.taramalar.yaziDosyasi;
      this.calistir('yaziDosyasi', { b, dosyalar }, 0, async (s) => {
        const r = await tara(b, dosyalar as D, s);
        if (!r) throw new Error('Yazı tipleri denetlenemedi.');
        return r;
      });
    }

    if (!bos && !g.sticker && (karisimBitti || saydam?.durum === 'hata'))
      this.calistir('denetim', b, 0, (s) => this.taramalar.denetim(b, s));
  }

  private anahtarAyni(a: unknown, b: unknown): boolean {
    if (a === b) return true;
    if (a && b && typeof a === 'object' && typeof b === 'object' && 'b' in a && 'b' in b) {
      const x = a as { b: unknown; dosyalar: unknown };
      const y = b as { b: unknown; dosyalar: unknown };
      return x.b === y.b && x.dosyalar === y.dosyalar;
    }
    return false;
  }

  private calistir<T>(ad: TaramaAdi, anahtar: unknown, toplam: number, tara: (s: KaynakTaramaSecenekleri) => Promise<T>): void {
    const k = this.calisan[ad];
    if (k && this.anahtarAyni(k.anahtar, anahtar)) return;
    if (ad in this.biten && this.anahtarAyni(this.biten[ad], anahtar)) return;
    this.durdur(ad);
    const g = this.girdi!;
    const kosu: Kosu = { ac: new AbortController(), anahtar, bitir: this.ortam.uzunIs?.() ?? (() => undefined) };
    this.calisan[ad] = kosu;
    delete this.biten[ad];
    const canli = () => !kosu.ac.signal.aborted && this.calisan[ad] === kosu && !this.kapali;

    // The PDF checks keep a finished state of the same bytes while they run again.
    const eski = this.guncel(ad);
    const durumYaz = !(ad === 'denetim' && eski?.durum === 'hazir') && ad !== 'karisimVeYazi' && ad !== 'yaziDosyasi';
    if (durumYaz) this.yaz({ ...this.durum, [ad]: { durum: 'taraniyor', bytes: g.bytes, biten: 0, toplam } });

    const esik = ad === 'overprint' || ad === 'saydamlik' || ad === 'denetim' ? ILERLEME_ARALIGI[ad] : null;
    let son = -Infinity;
    const ilerleme = esik
      ? (biten: number, hepsi: number) => {
          if (!canli() || !durumYaz) return;
          const final = hepsi > 0 && biten >= hepsi;
          if (final && !esik.son) return;
          const t = this.ortam.simdi();
          if (!final && t - son < esik.ms) return;
          son = t;
          const d = this.durum[ad];
          if (!d || d.durum !== 'taraniyor' || d.bytes !== g.bytes) return;
          this.yaz({ ...this.durum, [ad]: { ...d, biten, toplam: hepsi } });
        }
      : undefined;

    let p: Promise<T>;
    try {
      p = tara({ signal: kosu.ac.signal, birak: this.ortam.birak, ...(ilerleme ? { ilerleme } : {}) });
    } catch (e) {
      p = Promise.reject(e);
    }
    p.then(
      (rapor) => {
        kosu.bitir();
        if (!canli()) return;
        delete this.calisan[ad];
        this.biten[ad] = anahtar;
        const onceki = this.guncel(ad);
        if (ad === 'denetim' && onceki?.durum === 'hazir' && ayniRapor(onceki.rapor, rapor)) {
          this.ilerlet();
          return;
        }
        const yeni: TaramaDurumu<T> = { durum: 'hazir', bytes: g.bytes, biten: toplam, toplam, rapor };
        this.yaz({ ...this.durum, [ad]: ad === 'yaziDosyasi' ? { ...yeni, dosyalar: (anahtar as { dosyalar: D }).dosyalar } : yeni });
        this.ilerlet();
      },
      () => {
        kosu.bitir();
        if (!canli()) return;
        delete this.calisan[ad];
        this.biten[ad] = anahtar;
        // The font scans' failures change nothing: the plain result (or none) stays.
        if (durumYaz) this.yaz({ ...this.durum, [ad]: { durum: 'hata', bytes: g.bytes, biten: 0, toplam } });
        this.ilerlet();
      },
    );
  }
}
