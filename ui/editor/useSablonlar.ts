import { useEffect, useState } from 'react';

import type { Sablonlar } from './sablonlar';
import { SABLON_YEREL_ANAHTARI, SABLONLAR_DEGISTI, kayitliSablonlar, sablonlariYenidenOku } from './sablonDeposu';

/** The current templates, renewed when they change here, in another window or in local storage. */
export function useSablonlar(): Sablonlar {
  const [hepsi, setHepsi] = useState<Sablonlar>(() => kayitliSablonlar());
  useEffect(() => {
    const yenile = () => setHepsi(kayitliSablonlar());
    const depoDegisti = (olay: StorageEvent) => {
      if (olay.key === null || olay.key === SABLON_YEREL_ANAHTARI) void sablonlariYenidenOku();
    };
    window.addEventListener(SABLONLAR_DEGISTI, yenile);
    window.addEventListener('storage', depoDegisti);
    yenile();
    return () => {
      window.removeEventListener(SABLONLAR_DEGISTI, yenile);
      window.removeEventListener('storage', depoDegisti);
    };
  }, []);
  return hepsi;
}
