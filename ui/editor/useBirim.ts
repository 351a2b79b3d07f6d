// The display unit as a live binding: follows every change of the preferences.

import { useEffect, useState } from 'react';

import type { Birim } from '../imposition/birimler';
import { birimTercihi, PREFERENCES_CHANGED_EVENT } from '../imposition/tercihler';

export function useBirim(): Birim {
  const [birim, setBirim] = useState<Birim>(() => birimTercihi());
  useEffect(() => {
    const yenile = () => setBirim(birimTercihi());
    window.addEventListener(PREFERENCES_CHANGED_EVENT, yenile);
    return () => window.removeEventListener(PREFERENCES_CHANGED_EVENT, yenile);
  }, []);
  return birim;
}
