// Notices a worker that has stopped answering. A worker that crashes silently (out of memory, a
// dead thread) or loops for ever fires no error event: its batch would wait for ever. Each pool
// keeps one watch per worker that is running while the worker holds work, and starts again on
// every message the worker sends (an answer or a progress message). A worker that has said nothing
// for the pool's bound is taken for dead: the pool ends it and finishes its work as it does for a
// worker that failed to start.
//
// Only time in which the page could have heard the worker counts: the watch looks at its clock
// once a second, and a longer pause between two looks (this thread was itself busy, or the
// machine was) counts as two seconds at most. So a slow machine, or a thread held by other work,
// stretches the bound instead of ending a worker that is still working.

/** A monotonic clock and a one-shot timer (injected in tests). */
export interface BekciSaati {
  /** Milliseconds of a monotonic clock. */
  simdi(): number;
  /** Calls `f` once after `ms`; the answer cancels it. */
  sonra(ms: number, f: () => void): () => void;
}

export const gercekSaat: BekciSaati = {
  simdi: () => (typeof performance !== 'undefined' ? performance.now() : Date.now()),
  sonra: (ms, f) => {
    const z = setTimeout(f, ms);
    return () => clearTimeout(z);
  },
};

/** How often the watch looks at the clock. */
export const BEKCI_ADIMI = 1_000;

export class IsciBekcisi {
  private sessiz = 0;
  private son = 0;
  private iptal: (() => void) | null = null;
  private sinir: number;

  /**
   * `sinir`: milliseconds of silence while work is in flight after which `sustu` is called (once;
   * the watch then stops).
   */
  constructor(
    sinir: number,
    private readonly sustu: () => void,
    private readonly saat: BekciSaati = gercekSaat,
  ) {
    this.sinir = sinir;
  }

  /** Whether the watch is running (work is in flight). */
  get calisiyor(): boolean {
    return this.iptal !== null;
  }

  /**
   * Work is in flight: the watch runs, from zero when it was stopped. `sinir` replaces the bound
   * (a larger job may be allowed more time).
   */
  bekle(sinir?: number): void {
    if (sinir !== undefined) this.sinir = sinir;
    if (this.iptal) return;
    this.sessiz = 0;
    this.son = this.saat.simdi();
    this.kur();
  }

  /** The worker said something: the silence starts again from zero. */
  duydu(): void {
    this.sessiz = 0;
    this.son = this.saat.simdi();
  }

  /** Nothing is in flight any more (or the pool ends): the watch stops. */
  dur(): void {
    this.iptal?.();
    this.iptal = null;
  }

  private kur(): void {
    this.iptal = this.saat.sonra(BEKCI_ADIMI, () => this.bak());
  }

  private bak(): void {
    this.iptal = null;
    const simdi = this.saat.simdi();
    this.sessiz += Math.min(Math.max(0, simdi - this.son), 2 * BEKCI_ADIMI);
    this.son = simdi;
    if (this.sessiz >= this.sinir) {
      this.sustu();
      return;
    }
    this.kur();
  }
}
