// The page's own services for the print export and its dialog, wired to the host channel, the
// export workers, the colour-profile library and the shell. Nothing here runs at load.

import { DisaAktarimIscisiHatasi, disaAktarimIsciSayisi, iscilerleDisaAktar, isciyleDisaAktarilabilir } from '../export/disaAktarimHavuzu';
import type { CiktiProfili } from '../export/pdfx';
import { ciktiAmaciOlabilirMi, renkProfilleriniListele, renkProfiliniAl, yerlesikRenkProfili, type RenkProfiliOzeti } from '../export/renkProfilleri';
import { rgbKullaniminiTara, type RgbTaramasi } from '../export/rgbTarama';
import { simdikiHazirlayici } from '../export/hazirlayici';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import { etkinlikIsaretle, hataOlayiEkle } from '../shell/hataRaporu';
import {
  dikkatIste,
  gorevCubuguIlerlemesi,
  iskeletBoyutRaporunuEkle,
  iskeletDoldur,
  iskeletliKaydet,
  kaynakKaydi,
  pencereyleKaydet,
} from '../shell/hizmetler';
import { pickExportFolder, saveExportInto, saveExportYanina } from '../shell/kopru/komutlar';
import { sistemBelleginiOku } from '../shell/sistemBellegi';
import { dosyadanKaynakOlustur } from '../sources/kaynakBilgisi';
import { iskeletBilgisi, iskeletMi } from '../sources/sayfaDeposu';
import { kesimIcinBosKopya } from '../cutting/bicakCizimi';
import { kaynakKesimAdaylari } from '../cutting/kaynakKesimTaramasi';
import { kesimCizgileriniAyikla } from '../cutting/kesimCizgisiMotoru';
import { kesimDosyalariniUret } from '../cutting/kesimDosyasiUretimi';
import { kesimDosyasiIsaretleri } from '../cutting/kesimDosyasiIsaretleri';
import { tercihleriOku } from '../imposition/tercihler';
import { kesimDosyalariniGonder } from '../shell/kopru/kesimGonderimi';
import type { BaskiDisaAktarimHizmetleri } from './baskiDisaAktarimi';
import type { KesimAkisHizmetleri } from './kesimAkislari';
import { kayitIslevleriOlustur, type KayitHizmetleri } from './ciktiKaydi';
import { olayDongusuneBirak } from './disaAktarmaIlerlemesi';
import { disaAktarimYaziTaramasi, yaziTipiAdaylariniTopla } from './disaAktarimYazilari';
import { saydamlikRaporunuSirayaUyarla } from '../preflight/saydamlikMetinleri';
import type { SaydamlikRaporu } from '../preflight/saydamlikTaramasi';
import { kaynakSaydamlikTaramasi } from '../sources/kaynakTaramalari';
import { gommeIletileriniBirlestir, gommeIletisiMi, type YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';

/** The store and session services of the save functions. */
export const sayfaKayitHizmetleri: KayitHizmetleri = {
  iskeletBilgisi,
  iskeletMi,
  iskeletliKaydet,
  iskeletDoldur,
  iskeletBoyutRaporunuEkle,
  pencereyleKaydet,
  saveExportInto,
  saveExportYanina,
  iskeletiDepoyaKaydet: (id, ad, pdf, kaynaklar) => kaynakKaydi().iskeletiDepoyaKaydet(id, ad, pdf, kaynaklar),
  dosyadanKaynakOlustur: (dosya) => dosyadanKaynakOlustur(dosya),
};

/** The cutting room's functions the print export calls. */
export const kesimAkisHizmetleri: KesimAkisHizmetleri = {
  adaylar: (bytes) => kaynakKesimAdaylari(bytes),
  ayikla: (bytes, secim, kip) => kesimCizgileriniAyikla(bytes, secim, kip),
  bosKopya: (bytes) => kesimIcinBosKopya(bytes),
  dosyalariUret: (pdf, bicim, secim, isaretler, giren) => kesimDosyalariniUret(pdf, bicim, secim, isaretler, giren),
  isaretler: (c, yuz) => kesimDosyasiIsaretleri(c, yuz),
  makineler: () => tercihleriOku().kesimMakineleri ?? [],
  gonder: (profil, dosyalar, taban) => kesimDosyalariniGonder(profil, dosyalar, taban),
};

/** The RGB use of a source, measured on the prepared document the export uses too. */
export async function kaynakRgbKullanimi(bytes: Uint8Array): Promise<RgbTaramasi> {
  return rgbKullaniminiTara(await simdikiHazirlayici().hazirlanmisBelge(bytes));
}

/** The services of one print export of the job `is` whose source bytes are `kaynak`. */
export function baskiDisaAktarimHizmetleri(is: { id: string; ad: string }, kaynak: Uint8Array): BaskiDisaAktarimHizmetleri {
  const nav = typeof navigator !== 'undefined' ? (navigator as Navigator & { deviceMemory?: number }) : undefined;
  return {
    tabakaPdfiOlustur: (...a) => tabakaPdfiOlustur(...a),
    iscilerleDisaAktar: (p, k, s, g) => iscilerleDisaAktar(p, k, s, g),
    isciHatasiMi: (h) => h instanceof DisaAktarimIscisiHatasi,
    isciyleDisaAktarilabilir: (c) => isciyleDisaAktarilabilir(c),
    disaAktarimIsciSayisi,
    pickExportFolder,
    kayit: kayitIslevleriOlustur(sayfaKayitHizmetleri, is, kaynak),
    renkProfiliniAl,
    yerlesikRenkProfili: () => yerlesikRenkProfili(),
    sistemBelleginiOku,
    hataOlayiEkle,
    etkinlikIsaretle,
    gorevCubuguIlerlemesi,
    dikkatIste,
    saat: () => Date.now(),
    cekirdek: () => nav?.hardwareConcurrency,
    cihazBellegiGb: () => nav?.deviceMemory,
    gorunur: () => typeof document === 'undefined' || document.visibilityState !== 'hidden',
    birak: olayDongusuneBirak,
    sayfaAdresi: () => document.baseURI,
    yaziTipiAdaylariniTopla: async (sira, notlar) =>
      (await yaziTipiAdaylariniTopla(is.id, kaynak, sira, notlar))?.map(({ aday, bayt }) => ({ aday: { ...aday }, bayt })),
    gommeIletisiMi,
    gommeIletileriniBirlestir,
    beyazOverprintiKapat: async (bytes) => (await import('../preflight/overprint')).beyazOverprintiKapat(bytes),
    kesim: kesimAkisHizmetleri,
  };
}

/** What the dialog starts measuring when it opens, for the run to await. */
export interface DisaAktarimOlcumleri {
  /** The stored profiles that can be an output intent (CMYK printer profiles); empty on failure. */
  profiller: Promise<RenkProfiliOzeti[]>;
  /** The source's RGB use; null on failure. */
  rgb: Promise<RgbTaramasi | null>;
  /** The built-in profile's load, started when PDF/X-4 is on. */
  yerlesik?: Promise<CiktiProfili | null>;
  /** The source's font scan with the job's chosen files, narrowed to its pages; null on failure. */
  yazi?: Promise<YaziTaramasi | null>;
  /** The source's transparency report over the job's pages; null on failure. */
  saydamlik?: Promise<SaydamlikRaporu | null>;
}

/** Which job the measurements belong to: its id (for its chosen font files) and its page list. */
export interface OlculenIs {
  id: string;
  sira: readonly (number | null)[];
}

export function disaAktarimOlcumleriniBaslat(kaynak: Uint8Array, pdfx4: boolean, is?: OlculenIs): DisaAktarimOlcumleri {
  return {
    ...(is
      ? {
          yazi: disaAktarimYaziTaramasi(is.id, kaynak, is.sira),
          saydamlik: kaynakSaydamlikTaramasi(kaynak, { birak: olayDongusuneBirak })
            .then((r) => saydamlikRaporunuSirayaUyarla(r, is.sira))
            .catch(() => null),
        }
      : {}),
    profiller: renkProfilleriniListele()
      .then((l) => l.filter(ciktiAmaciOlabilirMi))
      .catch(() => []),
    rgb: kaynakRgbKullanimi(kaynak).catch(() => null),
    ...(pdfx4 ? { yerlesik: yerlesikRenkProfili() } : {}),
  };
}
