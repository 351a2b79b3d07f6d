// The export worker's message handler: it keeps the job's set-up from the "kur" message and builds
// each part it is handed with the same assembly as the main thread, in export mode. The replies go
// through `gonder`, so the handler runs in a test without a worker.

import { VarlikKitapligi } from '../sources/varlikKitapligi';
import { ciktiKancalari, type BoyutRaporu } from './kancalar';
import {
  KURULMADAN_IS,
  type DisaAktarimKurIletisi,
  type IsciYaniti,
  type IsciyeIleti,
} from './disaAktarimIletileri';
import { simdikiHazirlayici } from './hazirlayici';
import { ciktiBiriminiAyarla, tabakaPdfiOlustur } from './tabakaPdfi';

export type Gonderici = (ileti: IsciYaniti, aktar?: Transferable[]) => void;

interface Kurulum {
  ileti: DisaAktarimKurIletisi;
  kitaplik: VarlikKitapligi | undefined;
}

let kurulum: Kurulum | undefined;

/** Forgets the set-up (tests run several pools in one module instance). */
export function isciKurulumunuUnut(): void {
  kurulum = undefined;
}

/** Progress goes out at the first and the last step and at most every 100 ms in between. */
const ILERLEME_ARALIGI = 100;
/**
 * While a part waits (for its image or barcode workers, for a font), the last progress goes out
 * again after this long without a message, so that the page knows this worker still lives.
 */
export const ILERLEME_TEKRARI = 10_000;

/** A repeating timer (tests inject one). */
export type Tekrarlayici = (ms: number, f: () => void) => () => void;

const gercekTekrarlayici: Tekrarlayici = (ms, f) => {
  const z = setInterval(f, ms);
  return () => clearInterval(z);
};

export async function disaAktarIscisiGirisi(
  ileti: IsciyeIleti,
  gonder: Gonderici,
  saat: () => number = () => Date.now(),
  tekrarla: Tekrarlayici = gercekTekrarlayici,
): Promise<void> {
  if (ileti.tur === 'kur') {
    const k = ciktiKancalari();
    (globalThis as { __sayfaAdresi?: string }).__sayfaAdresi = ileti.sayfaAdresi;
    ciktiBiriminiAyarla(ileti.birim);
    k.barkodIsciSayisiniAyarla?.(ileti.barkodIsci);
    k.resimIsciSayisiniAyarla?.(ileti.barkodIsci);
    // The set-up's source and content PDF are this worker's own copies, read for every part and
    // never written: their documents keep the streams' data in place.
    const h = simdikiHazirlayici();
    h.yerindeOkunabilir(ileti.bytes);
    if (ileti.secenek.icerik) h.yerindeOkunabilir(ileti.secenek.icerik);
    kurulum = { ileti, kitaplik: ileti.kitaplik ? VarlikKitapligi.paketten(ileti.kitaplik) : undefined };
    return;
  }
  const no = typeof (ileti as { no?: unknown }).no === 'number' ? (ileti as { no: number }).no : -1;
  if (!kurulum || ileti.tur !== 'is') {
    gonder({ tur: 'hata', no, ileti: KURULMADAN_IS });
    return;
  }
  const { ileti: kur, kitaplik } = kurulum;
  let son = -Infinity;
  let sonIleti: IsciYaniti | undefined;
  let rapor: BoyutRaporu | undefined;
  const notlar: string[] = [];
  const ilerlemeGonder = (y: IsciYaniti) => {
    son = saat();
    sonIleti = y;
    gonder(y);
  };
  const durdur = tekrarla(ILERLEME_TEKRARI, () => {
    if (sonIleti && saat() - son >= ILERLEME_TEKRARI) ilerlemeGonder(sonIleti);
  });
  try {
    const out = await tabakaPdfiOlustur(
      kur.bytes,
      kur.c,
      ileti.yuzler ?? null,
      null,
      kitaplik,
      notlar,
      (biten, toplam, asama) => {
        if (biten !== 0 && biten !== toplam && saat() - son < ILERLEME_ARALIGI) return;
        ilerlemeGonder(asama === 'barkod' ? { tur: 'ilerleme', no, biten, toplam, asama } : { tur: 'ilerleme', no, biten, toplam });
      },
      { ...kur.secenek, rapor: (r) => (rapor = r) },
    );
    durdur();
    gonder({ tur: 'bitti', no, out, notlar, ...(rapor ? { boyut: rapor } : {}) }, [out.buffer as ArrayBuffer]);
  } catch (e) {
    durdur();
    gonder({ tur: 'hata', no, ileti: e instanceof Error ? e.message : String(e) });
  }
}
