// What the data panel and the page view share while a job's editor is open: the selected field,
// the record shown and whether the data dialog is open. Nothing of it is job data.

import { useSyncExternalStore } from 'react';

export interface VdpSecimi {
  alan: string | null;
  kayit: number;
  tabloAcik: boolean;
}

export class VdpSecimDeposu {
  private d: VdpSecimi = { alan: null, kayit: 0, tabloAcik: false };
  private readonly dinleyiciler = new Set<() => void>();

  get durum(): VdpSecimi {
    return this.d;
  }

  yaz(yama: Partial<VdpSecimi>): void {
    this.d = { ...this.d, ...yama };
    for (const f of this.dinleyiciler) f();
  }

  abone = (f: () => void): (() => void) => {
    this.dinleyiciler.add(f);
    return () => this.dinleyiciler.delete(f);
  };

  anlik = (): VdpSecimi => this.d;
}

const depolar = new WeakMap<object, VdpSecimDeposu>();

/** The shared selection of one editor (keyed by the editor's manager). */
export function vdpSecimDeposu(sahip: object): VdpSecimDeposu {
  let d = depolar.get(sahip);
  if (!d) {
    d = new VdpSecimDeposu();
    depolar.set(sahip, d);
  }
  return d;
}

export function useVdpSecimi(d: VdpSecimDeposu): VdpSecimi {
  return useSyncExternalStore(d.abone, d.anlik, d.anlik);
}
