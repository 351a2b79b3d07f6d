// The preferences as a live binding for the settings page and the editor: shown at once, stored
// at once, and read again whenever another screen or window changes them.

import { useCallback, useEffect, useState } from 'react';

import { PREFERENCES_CHANGED_EVENT, tercihleriOku, tercihleriYaz, type Tercihler } from '../imposition/tercihler';

export const AYAR_KAYDEDILEMEDI = 'Ayar kaydedilemedi: bilgisayarın depolama alanı kapalı ya da dolu.';

export function useTercihler(): { t: Tercihler; degistir: (yama: Partial<Tercihler>) => void; hata: string } {
  const [t, setT] = useState<Tercihler>(() => tercihleriOku());
  const [hata, setHata] = useState('');
  useEffect(() => {
    const yenile = () => setT(tercihleriOku());
    window.addEventListener(PREFERENCES_CHANGED_EVENT, yenile);
    return () => window.removeEventListener(PREFERENCES_CHANGED_EVENT, yenile);
  }, []);
  const degistir = useCallback((yama: Partial<Tercihler>) => {
    // Laid over what is stored now, so a change made meanwhile in another window is kept.
    const yeni = { ...tercihleriOku(), ...yama };
    setT(yeni);
    setHata(tercihleriYaz(yeni) ? '' : AYAR_KAYDEDILEMEDI);
  }, []);
  return { t, degistir, hata };
}
