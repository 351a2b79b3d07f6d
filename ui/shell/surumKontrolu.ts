// Once per start, inside the host, the shell asks the maker's version feed for the newest version
// and announces it when it is newer than the running program. Nothing is ever downloaded.

import { DIS_ISTEK, sinirliMetinOku, surumAdresi } from './servisAdresleri';

/** The parts of a version text: 2 to 4 dot-separated runs of 1 to 6 digits, or nothing. */
export function surumCoz(deger: unknown): number[] | null {
  if (typeof deger !== 'string') return null;
  const parcalar = deger.trim().split('.');
  if (parcalar.length < 2 || parcalar.length > 4) return null;
  if (!parcalar.every((p) => /^[0-9]{1,6}$/.test(p))) return null;
  return parcalar.map(Number);
}

/** Whether version a is newer than b (a missing part counts as 0). */
export function surumDahaYeniMi(a: readonly number[], b: readonly number[]): boolean {
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    if (x !== y) return x > y;
  }
  return false;
}

/**
 * The feed's version as text when it is newer than `simdiki`, else nothing. No request is made
 * when the current version does not parse or no feed address is configured; every failure
 * answers nothing.
 */
export async function yeniSurumVarMi(
  simdiki: string,
  getir: typeof fetch = (...a) => fetch(...a),
  taban: string = surumAdresi(),
): Promise<string | null> {
  const bu = surumCoz(simdiki);
  if (!bu || !taban) return null;
  try {
    const yanit = await getir(`${taban}/surum.json`, { ...DIS_ISTEK, method: 'GET' });
    if (!yanit.ok) return null;
    const metin = await sinirliMetinOku(yanit);
    if (metin === null) return null;
    const govde: unknown = JSON.parse(metin);
    const yeni = surumCoz((govde as { surum?: unknown } | null)?.surum);
    return yeni && surumDahaYeniMi(yeni, bu) ? yeni.join('.') : null;
  } catch {
    return null;
  }
}
