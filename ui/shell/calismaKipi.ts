// Where the page runs: inside the desktop host ("masaustu"), in a browser of a development build
// ("gelistirme"), or in a plain browser ("kapali"), which sees only the notice.

import { kopruNesnesi } from './kopru/kopruNesnesi';

export type CalismaKipi = 'masaustu' | 'gelistirme' | 'kapali';

/** Fixed when the page is built: VITE_GELISTIRME_MODU=1 for a development build, never in delivery. */
export const GELISTIRME_MODU: boolean = import.meta.env?.VITE_GELISTIRME_MODU === '1';

/** True when a window exists and the host has installed its bridge object on it. Never cached. */
export function masaustuMu(pencere: unknown = typeof window === 'undefined' ? undefined : window): boolean {
  return pencere !== undefined && kopruNesnesi(pencere) !== null;
}

export function calismaKipi(
  masaustu: boolean = masaustuMu(),
  gelistirme: boolean = GELISTIRME_MODU,
): CalismaKipi {
  if (masaustu) return 'masaustu';
  return gelistirme ? 'gelistirme' : 'kapali';
}
