// The side panels' widths as a live binding: a drag shows its width at once, releasing stores it,
// and every editor follows a change made in another one.

import { useCallback, useEffect, useState } from 'react';

import {
  PANEL_GENISLIK_OLAYI,
  panelGenislikleriniOku,
  panelGenislikleriniYaz,
  type PanelGenislikleri,
  type PanelYani,
} from '../imposition/calismaAlani';

export function usePanelGenislikleri(): {
  genislikler: PanelGenislikleri;
  canli: (yan: PanelYani, px: number) => void;
  bitti: (yan: PanelYani, px: number | undefined) => void;
  yaz: (g: PanelGenislikleri) => void;
} {
  const [kayitli, setKayitli] = useState<PanelGenislikleri>(() => panelGenislikleriniOku());
  const [surukle, setSurukle] = useState<PanelGenislikleri>({});
  useEffect(() => {
    const yenile = () => setKayitli(panelGenislikleriniOku());
    window.addEventListener(PANEL_GENISLIK_OLAYI, yenile);
    return () => window.removeEventListener(PANEL_GENISLIK_OLAYI, yenile);
  }, []);
  const canli = useCallback((yan: PanelYani, px: number) => setSurukle((s) => ({ ...s, [yan]: px })), []);
  const bitti = useCallback((yan: PanelYani, px: number | undefined) => {
    setSurukle((s) => {
      const { [yan]: _, ...kalan } = s;
      return kalan;
    });
    const simdiki = panelGenislikleriniOku();
    const yeni: PanelGenislikleri = { ...simdiki };
    if (px === undefined) delete yeni[yan];
    else yeni[yan] = px;
    panelGenislikleriniYaz(yeni);
    setKayitli(yeni);
  }, []);
  const yaz = useCallback((g: PanelGenislikleri) => {
    panelGenislikleriniYaz(g);
    setKayitli(g);
  }, []);
  return { genislikler: { ...kayitli, ...surukle }, canli, bitti, yaz };
}
