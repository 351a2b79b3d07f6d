// The host's memory figures, for the memory warning, the export-worker count and problem reports.

import { masaustuMu } from './calismaKipi';
import { komutCagir } from './kopru/komutCagir';

export interface SistemBellegi {
  toplamMb: number;
  bosMb: number;
  yuzde: number;
}

function sayiMi(x: unknown): x is number {
  return typeof x === 'number' && Number.isInteger(x) && x >= 0;
}

/** The figures now, or null outside the host and on any failure. Nothing is cached. */
export async function sistemBelleginiOku(): Promise<SistemBellegi | null> {
  if (!masaustuMu()) return null;
  try {
    const y = (await komutCagir('sistem_bellegi')) as Partial<SistemBellegi> | null;
    if (!y || typeof y !== 'object' || !sayiMi(y.toplamMb) || !sayiMi(y.bosMb) || !sayiMi(y.yuzde)) return null;
    return { toplamMb: y.toplamMb, bosMb: y.bosMb, yuzde: y.yuzde };
  } catch {
    return null;
  }
}
