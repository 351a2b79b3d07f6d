// A stand-in for the editor around the export, for the browser test: the export button, Ctrl+E,
// the dialog and its run with the page's real services, the editor's notice line, and the job's
// configuration changed through one change function. The save can be held at a gate
// (`window.__kayitKapisi`) so that the test acts while a run is busy.

import { useMemo, useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';

import { baskiDisaAktarimHizmetleri, disaAktarimOlcumleriniBaslat } from '../../ui/editor/disaAktarimHizmetleri';
import { DisaAktarDugmesi } from '../../ui/editor/DisaAktarmaGorunumleri';
import { useDisaAktarim } from '../../ui/editor/useDisaAktarim';
import { iscilerleDisaAktar } from '../../ui/export/disaAktarimHavuzu';
import type { DuzenAyarlari } from '../../ui/imposition/duzenAyarlari';
import { loadPageGeometries } from '../../ui/imposition/sayfaOlcumu';
import { buildSheetFaces } from '../../ui/imposition/tabaka';
import type { Tercihler } from '../../ui/imposition/tercihler';

export { defaultLayoutConfig } from '../../ui/imposition/duzenAyarlari';

type Pencere = Window & { __kayitKapisi?: Promise<void>; __isciAdresi?: string };

function Sahne({ kaynak, ilk }: { kaynak: Uint8Array; ilk: DuzenAyarlari }) {
  const [c, setC] = useState(ilk);
  const [tercihler, setTercihler] = useState<Pick<Tercihler, 'pdfx4' | 'boyutKucult' | 'saydamUyum' | 'karisimCmyk' | 'yaziTipiGom' | 'birim'>>({
    pdfx4: true,
    boyutKucult: true,
    saydamUyum: true,
    karisimCmyk: false,
    yaziTipiGom: true,
    birim: 'mm',
  });
  const [bildirim, setBildirim] = useState('');
  const [mesgulSayisi, setMesgulSayisi] = useState(0);
  const yuzler = useMemo(() => {
    try {
      return buildSheetFaces(c);
    } catch {
      return null;
    }
  }, [c]);
  const d = useDisaAktarim({
    is: { id: 'kartvizit', ad: 'Kartvizit.PDF' },
    kaynak,
    kaynakBoyutu: kaynak.length,
    sayfaSayisi: 2,
    c,
    yuzler,
    duzenHatasi: yuzler ? null : 'Yerleşim kurulamadı.',
    tercihler,
    tercihDegistir: (alan, deger) => setTercihler((t) => ({ ...t, [alan]: deger })),
    ayariDegistir: (yama) => setC((k) => ({ ...k, ...yama })),
    bildir: setBildirim,
    mesgulBildir: (m) => m && setMesgulSayisi((n) => n + 1),
    onIsEmri: () => setBildirim('İş emri açıldı.'),
    hizmetler: () => {
      const w = window as Pencere;
      const h = baskiDisaAktarimHizmetleri({ id: 'kartvizit', ad: 'Kartvizit.PDF' }, kaynak);
      h.iscilerleDisaAktar = (p, k, n, g) =>
        iscilerleDisaAktar(p, k, n, g, { isciYap: () => new Worker(w.__isciAdresi!, { type: 'module' }) as never, cekirdek: 4 });
      h.sistemBelleginiOku = async () => ({ toplamMb: 16000, bosMb: 12000, yuzde: 25 });
      h.cekirdek = () => 4;
      const kaydet = h.kayit.baskiPdfiniKaydet;
      h.kayit = {
        ...h.kayit,
        baskiPdfiniKaydet: async (b, ad) => {
          await w.__kayitKapisi;
          return kaydet(b, ad);
        },
      };
      return h;
    },
    olcumleriBaslat: disaAktarimOlcumleriniBaslat,
    kisayol: true,
  });
  return (
    <div className="sahne" style={{ position: 'fixed', top: 8, right: 8, zIndex: 500, background: '#fff', padding: 8 }}>
      <DisaAktarDugmesi mesgul={d.mesgul} asama={d.asama} depo={d.ilerleme} onClick={d.ac} />
      <output className="sahne-bildirim">{bildirim}</output>
      <span className="sahne-durum" data-bolme={c.splitEvery ?? 0} data-mesgul={mesgulSayisi} />
      {d.ogeler}
    </div>
  );
}

let onceki: { kok: Root; kap: HTMLElement } | undefined;

/** Mounts the stand-in (in place of the one before) with the source and its configuration. */
export async function sahneyiKur(kaynak: Uint8Array, c: DuzenAyarlari): Promise<void> {
  if (onceki) {
    onceki.kok.unmount();
    onceki.kap.remove();
  }
  const kap = document.createElement('div');
  document.body.append(kap);
  const ilk = { ...c, pageGeometries: await loadPageGeometries(kaynak) };
  const kok = createRoot(kap);
  kok.render(<Sahne kaynak={kaynak} ilk={ilk} />);
  onceki = { kok, kap };
}
