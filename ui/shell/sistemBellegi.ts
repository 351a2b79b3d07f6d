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

/** The figures of a host answer (or of a crash record), or null when they are not three whole numbers ≥ 0. */
export function sistemBellegiOku(y: unknown): SistemBellegi | null {
  if (!y || typeof y !== 'object') return null;
  const b = y as Partial<Record<keyof SistemBellegi, unknown>>;
  if (!sayiMi(b.toplamMb) || !sayiMi(b.bosMb) || !sayiMi(b.yuzde)) return null;
  return { toplamMb: b.toplamMb, bosMb: b.bosMb, yuzde: b.yuzde };
}

/** The figures now, or null outside the host and on any failure. Nothing is cached. */
export async function sistemBelleginiOku(): Promise<SistemBellegi | null> {
  if (!masaustuMu()) return null;
  try {
    return sistemBellegiOku(await komutCagir('sistem_bellegi'));
  } catch {
    return null;
  }
}
