// A clock that moves only when a test moves it, for the worker pools' silence watches.

import type { BekciSaati } from '../isciBekcisi';

export class ElleSaat implements BekciSaati {
  private t = 0;
  private sayac = 0;
  private readonly bekleyen = new Map<number, { zaman: number; f: () => void }>();

  simdi = (): number => this.t;

  sonra = (ms: number, f: () => void): (() => void) => {
    const no = ++this.sayac;
    this.bekleyen.set(no, { zaman: this.t + ms, f });
    return () => this.bekleyen.delete(no);
  };

  /** Timers not yet fired. */
  get kurulu(): number {
    return this.bekleyen.size;
  }

  /**
   * Moves the clock by `ms`, firing every timer that comes due on the way, in order (a timer set
   * by a timer fires too when it comes due within the move).
   */
  ilerle(ms: number): void {
    const hedef = this.t + ms;
    for (;;) {
      let ilk: [number, { zaman: number; f: () => void }] | undefined;
      for (const g of this.bekleyen) if (g[1].zaman <= hedef && (!ilk || g[1].zaman < ilk[1].zaman)) ilk = g;
      if (!ilk) break;
      this.bekleyen.delete(ilk[0]);
      this.t = Math.max(this.t, ilk[1].zaman);
      ilk[1].f();
    }
    this.t = hedef;
  }

  /**
   * The calling thread was held for `ms`: the clock jumps and the timers that came due fire late,
   * once, at the end (as a busy page's timers do).
   */
  tutuldu(ms: number): void {
    this.t += ms;
    const gelen = [...this.bekleyen].filter(([, g]) => g.zaman <= this.t).sort((a, b) => a[1].zaman - b[1].zaman);
    for (const [no, g] of gelen) {
      this.bekleyen.delete(no);
      g.f();
    }
  }
}
