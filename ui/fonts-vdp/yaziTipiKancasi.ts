// The fonts of an output PDF: real Arial, Times New Roman and Courier New files first (when the
// export embeds missing fonts), the standard substitutes for what is still missing, then every
// other missing font from the library, this computer or the user's chosen files, with the notes
// of each pass.

import type { CiktiBaglami, YaziTipiSonucu } from '../export/kancalar';
import { standartYaziTipleriniGom } from './standartYaziTipleri';
import {
  SECILEN_YAZI_TIPI_ONEKI,
  adayKaydiGecerliMi,
  adayYaziTipiKaynagi,
  bilgisayardanGomulduIletisi,
  kitaplikYaziTipiKaynagi,
  secilendenGomulduIletisi,
  secilenYaziTipiKaynagi,
  standartAdliYaziTipleri,
  yaziTipiKaynaklariniBirlestir,
  yaziTipleriniGom,
  type GommeSonucu,
  type YaziAdayi,
  type YaziTipiKaynagiListesi,
} from './yaziTipiGomme';

const yerMetni = (bilgisayar: boolean) => (bilgisayar ? 'bu bilgisayarda' : 'programın yazı tipi kitaplığında');

/** The font source of an export: the library and the candidate files the export brought, or none. */
export function ciktiYaziKaynagi(adaylar: CiktiBaglami['secenek']['yaziTipiAdaylari']): YaziTipiKaynagiListesi | undefined {
  const gecerli: { aday: YaziAdayi; bayt?: Uint8Array }[] = [];
  for (const a of adaylar ?? []) if (adayKaydiGecerliMi(a.aday)) gecerli.push({ aday: a.aday, bayt: a.bayt });
  gecerli.sort((x, y) => (x.aday.dosya < y.aday.dosya ? -1 : x.aday.dosya > y.aday.dosya ? 1 : 0));
  if (gecerli.length === 0) return undefined;
  const bilgisayar = gecerli.filter((a) => !a.aday.dosya.startsWith(SECILEN_YAZI_TIPI_ONEKI));
  const secilen = gecerli.filter((a) => a.aday.dosya.startsWith(SECILEN_YAZI_TIPI_ONEKI));
  const baytlar = new Map(bilgisayar.map((a) => [a.aday.dosya, a.bayt]));
  return yaziTipiKaynaklariniBirlestir(
    kitaplikYaziTipiKaynagi(),
    adayYaziTipiKaynagi(
      bilgisayar.map((a) => a.aday),
      async (id) => {
        const b = baytlar.get(id);
        if (!b) throw new Error('yazı tipi dosyası okunamadı');
        return b;
      },
    ),
    secilenYaziTipiKaynagi(secilen),
  );
}

export async function ciktiYaziTipleri(b: CiktiBaglami): Promise<YaziTipiSonucu> {
  const { belge, secenek, sorun } = b;
  const kaynak = ciktiYaziKaynagi(secenek.yaziTipiAdaylari);
  const bilgisayardan = new Set<string>();
  const secilenden = new Set<string>();
  const topla = (s: GommeSonucu) => {
    for (const a of s.bilgisayardan) bilgisayardan.add(a);
    for (const a of s.secilenden) secilenden.add(a);
  };

  let ilk: GommeSonucu | null = null;
  if (secenek.yaziTipiGom) {
    try {
      ilk = await yaziTipleriniGom(belge, kaynak, standartAdliYaziTipleri);
      topla(ilk);
    } catch {
      ilk = null;
    }
  }
  const yedek = await standartYaziTipleriniGom(belge);
  if (ilk) {
    let n = 0;
    for (const [ad, dosya] of yedek.gomulen) {
      const r = ilk.reddedilen.find((x) => x.ad === ad && x.dosya !== '');
      if (!r || n >= 3) continue;
      n++;
      sorun.not(
        `"${ad}" ${yerMetni(r.bilgisayar)} bulundu ama gömülmedi: ${r.sebep}. Yerine ölçüleri aynı açık yazı tipi (${dosya}) gömüldü; yazılar kaymaz.`,
      );
    }
  }
  let eksik = yedek.kalan;
  if (secenek.yaziTipiGom && eksik.length > 0) {
    try {
      const ikinci = await yaziTipleriniGom(belge, kaynak);
      topla(ikinci);
      eksik = ikinci.kalan;
      let n = 0;
      for (const ad of eksik) {
        const r = ikinci.reddedilen.find((x) => x.ad === ad && x.dosya !== '');
        if (!r || n >= 3) continue;
        n++;
        sorun.not(
          r.secilen
            ? `"${ad}" için seçtiğin yazı tipi dosyası gömülmedi: ${r.sebep}.`
            : `"${ad}" ${yerMetni(r.bilgisayar)} bulundu ama gömülmedi: ${r.sebep}.`,
        );
      }
    } catch {
      // the pass failed as a whole: what the substitution left stays missing
    }
  }
  if (bilgisayardan.size) sorun.not(bilgisayardanGomulduIletisi([...bilgisayardan].sort()));
  if (secilenden.size) sorun.not(secilendenGomulduIletisi([...secilenden].sort()));
  return { eksik };
}
