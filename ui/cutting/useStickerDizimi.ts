// Keeps a sticker job's sheets up to date while its view is active: a run starts 200 ms after the
// last change of the inputs; a newer change, deactivation or unmount aborts it and voids whatever
// it would still write. The alignment is applied to the shown layout without a new run. A layout
// whose inputs changed is reported as waiting at once, not only when the rerun starts.

import { useEffect, useMemo, useRef, useState } from 'react';

import { uzunIsIsaretle } from '../shell/hataRaporu';
import { dizimiHizala } from './dizimDenetimi';
import { stickerHattiHizmetleri } from './stickerCizimi';
import {
  BASLANGIC_DURUMU,
  guncelDurum,
  stickerDiziminiCalistir,
  stickerGirdiImzasi,
  type StickerDurumu,
  type StickerGirdisi,
  type StickerHattiHizmetleri,
} from './stickerHatti';

export const STICKER_BEKLEME_MS = 200;

export function useStickerDizimi(g: StickerGirdisi, h: StickerHattiHizmetleri = stickerHattiHizmetleri): StickerDurumu {
  const [durum, setDurum] = useState<StickerDurumu>(BASLANGIC_DURUMU);
  const imza = useMemo(() => stickerGirdiImzasi(g), [g.kaynak, g.sayfalar, g.ayar, g.ogeler, g.kaynaklar, g.tabaka, g.yasakAlanlar]); // eslint-disable-line react-hooks/exhaustive-deps
  const guncel = useRef(g);
  guncel.current = g;
  const sayac = useRef(0);

  useEffect(() => {
    if (!g.etkin) return;
    const no = ++sayac.current;
    const iptal = new AbortController();
    let uzunIsBitti: (() => void) | undefined;
    const zaman = setTimeout(() => {
      // Rendering the images, tracing and nesting: the page's own long work while it runs.
      uzunIsBitti = uzunIsIsaretle();
      void stickerDiziminiCalistir(guncel.current, h, iptal.signal, {
        yaz: (d) => {
          if (sayac.current !== no) return;
          // While working, the previous layout stays on screen under the progress text.
          setDurum((onceki) => (d.asama === 'hazir' || d.asama === 'hata' ? d : { ...d, gosterim: onceki.gosterim }));
        },
        karsilastirma: (anahtar, k) => {
          if (sayac.current !== no) return;
          setDurum((onceki) => (onceki.gosterim?.anahtar === anahtar ? { ...onceki, gosterim: { ...onceki.gosterim, karsilastirma: k } } : onceki));
        },
      }).finally(() => uzunIsBitti?.());
    }, STICKER_BEKLEME_MS);
    return () => {
      clearTimeout(zaman);
      iptal.abort();
      uzunIsBitti?.();
    };
  }, [g.etkin, imza, h]); // eslint-disable-line react-hooks/exhaustive-deps

  const hizala = g.ayar.hizala;
  const hizaAnahtari = JSON.stringify(hizala ?? null);
  return useMemo(() => {
    const d = guncelDurum(durum, imza);
    const gs = d.gosterim;
    if (!gs || !hizala) return d;
    const r = dizimiHizala(gs.sonuc, gs.girdi, hizala);
    if (r.sonuc === gs.sonuc || r.kaymalar.length === 0) return d;
    return { ...d, gosterim: { ...gs, sonuc: r.sonuc, kaymalar: r.kaymalar } };
  }, [durum, imza, hizaAnahtari]); // eslint-disable-line react-hooks/exhaustive-deps
}
