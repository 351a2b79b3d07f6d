// The page's own instances of the job store, the history store, source registration and the window
// integration, wired to the host channel, the source store client and the web engine's storage.
// Made on first use; nothing here runs when the module is loaded.

import { PREFERENCES_CHANGED_EVENT, tercihleriOku } from '../imposition/tercihler';
import { isNolariAta } from '../imposition/isNo';
import { gecmisDeposuOlustur, type GecmisDeposu } from '../editor/gecmisDeposu';
import { isDeposuOlustur, type IsDeposu } from '../editor/isDeposu';
import { kaynakKaydiOlustur, type KaynakKaydi } from '../editor/kaynakKaydi';
import {
  baytlariDepoyaYaz,
  depodanTamOku,
  dosyayiDepoyaYaz,
  iskeletBilgisi,
  iskeletEsigi,
  iskeletMi,
  isPdfiniOku,
  kaynakDeposu,
  kaynakIskeleti,
} from '../sources/sayfaDeposu';
import { tumOnbelleklerdenAt } from '../sources/lruOnbellek';
import { ISKELET_PARCA_BOYU } from '../sources/sabitler';
import { ACIK_ISLER_KANALI, type YayinKanali } from './acikIsler';
import { masaustuMu } from './calismaKipi';
import { sistemBelleginiOku } from './sistemBellegi';
import { cokmeBildirimMetni, sonBildirilecekCokme } from './cokmeKayitlari';
import { cokmeKayitlariniOku } from './hataRaporu';
import { pdfleriSayfadaBirlestir, type EklemeDosyasi } from './dosyaEkleme';
import { eklenebilirResimMi } from '../cutting/dosyaTurleri';
import { bosEtiketKaynagi, dosyalariTekPdfeCevir, resimleriPdfDosyasinaCevir } from '../sources/cokluEkleme';
import { dosyadanKaynakOlustur } from '../sources/kaynakBilgisi';
import { KabukYoneticisi } from './kabukYoneticisi';
import { komutCagir } from './kopru/komutCagir';
import { diskKomutu, iskeletKomutu, saveExport } from './kopru/komutlar';
import { masaustuPencereArayuzu, PencereEntegrasyonu } from './pencereEntegrasyonu';

// --- the skeleton session that stores a filled PDF under a job ------------------------------------

/** Uploads a skeleton-based PDF to a session that the host fills and stores under `kimlik`; answers the stored size. */
export async function iskeletliDepoya(pdf: Uint8Array, kaynaklar: string[], kimlik: string): Promise<number> {
  const oturum = await iskeletKomutu<string>('iskeletli_basla', { kaynaklar, amac: 'depo' });
  try {
    for (let konum = 0; konum < pdf.length; konum += ISKELET_PARCA_BOYU) {
      await iskeletKomutu('iskeletli_parca', pdf.subarray(konum, konum + ISKELET_PARCA_BOYU), {
        headers: { 'x-oturum': oturum, 'x-konum': String(konum) },
      });
    }
    return await iskeletKomutu<number>('iskeletli_depoya', { oturum, kimlik });
  } catch (hata) {
    await iskeletKomutu('iskeletli_iptal', { oturum }).catch(() => undefined);
    throw hata;
  }
}

// --- page instances -----------------------------------------------------------------------------

let isler: IsDeposu | null = null;
let gecmis: GecmisDeposu | null = null;
let kayit: KaynakKaydi | null = null;
let pencere: PencereEntegrasyonu | null = null;

/** The page's job store. */
export function isDeposu(): IsDeposu {
  isler ??= isDeposuOlustur({
    indexedDB: () => window.indexedDB,
    kaynakDeposu,
    baytlariDepoyaYaz,
    depodanTamOku,
    isPdfiniOku,
    iskeletBilgisi,
    iskeletMi,
  });
  return isler;
}

/** The page's store of undo histories. */
export function gecmisDeposu(): GecmisDeposu {
  gecmis ??= gecmisDeposuOlustur(() => window.indexedDB);
  return gecmis;
}

/** The page's source registration. */
export function kaynakKaydi(): KaynakKaydi {
  kayit ??= kaynakKaydiOlustur({
    kaynakDeposu,
    dosyayiDepoyaYaz,
    isPdfiniOku,
    kaynakIskeleti,
    iskeletliDepoya,
    depodaOlarakIsaretle: (b) => isDeposu().depodaOlarakIsaretle(b),
    // The renderer loads only when the first file is added.
    kucukResim: async (bytes, kutu) => (await import('../onizleme/onizlemeModulu')).eklemeKucukResmi(bytes, kutu),
    yeniKimlik: () => crypto.randomUUID().toLowerCase(),
  });
  return kayit;
}

/** The page's window integration: title, zoom, taskbar, attention and the close guard. */
export function pencereEntegrasyonu(): PencereEntegrasyonu {
  pencere ??= new PencereEntegrasyonu({
    masaustu: masaustuMu(),
    pencere: async () => masaustuPencereArayuzu((ad, govde) => komutCagir(ad, govde), window),
    belge: document,
    olaylar: window,
  });
  return pencere;
}

/** Applies the interface size preference now and after every change of the preferences. */
export function arayuzBoyutunuUygula(): void {
  if (!masaustuMu()) return;
  const p = pencereEntegrasyonu();
  p.yakinligiBaslat(tercihleriOku().arayuzBoyutu);
  window.addEventListener(PREFERENCES_CHANGED_EVENT, () => void p.arayuzYakinlastir(tercihleriOku().arayuzBoyutu));
}

export function gorevCubuguIlerlemesi(oran?: number | null): void {
  pencereEntegrasyonu().gorevCubuguIlerlemesi(oran);
}

export function dikkatIste(): void {
  pencereEntegrasyonu().dikkatIste();
}

/**
 * Saves bytes as a file: through the host's save dialog in the desktop program (false when the
 * user cancelled), as a download in a browser.
 */
export async function pencereyleKaydet(bytes: Uint8Array, ad: string, tur: string): Promise<boolean> {
  if (masaustuMu()) return (await saveExport(bytes, ad, tur === 'application/json' ? 'json' : 'pdf')).saved;
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: tur }));
  try {
    const a = document.createElement('a');
    a.href = url;
    a.download = ad;
    a.click();
  } finally {
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
  }
  return true;
}

/** The shell's manager over the page's services. */
export function kabukYoneticisiOlustur(): KabukYoneticisi {
  const masaustu = masaustuMu();
  const store = isDeposu();
  return new KabukYoneticisi({
    masaustu,
    isDeposu: store,
    gecmisiSil: (id) => gecmisDeposu().gecmisiSil(id),
    isNolariAta: (liste) => isNolariAta(liste),
    ekleme: {
      kayit: kaynakKaydi(),
      depoTuru: async () => (await kaynakDeposu()).tur,
      kaynagiSil: async (id) => (await kaynakDeposu()).sil(id),
      iskeletEsigi,
      sayfadaBirlestir: pdfleriSayfadaBirlestir,
      eklenebilirResimMi,
      resimleriPdfDosyasinaCevir: async (dosyalar) => {
        const r = await resimleriPdfDosyasinaCevir(dosyalar);
        return { dosyalar: r.dosyalar as EklemeDosyasi[], hatalar: r.hatalar };
      },
      simdi: () => Date.now(),
    },
    etiket: {
      bosKaynak: () => bosEtiketKaynagi(),
      // The web engine of the desktop tells no device memory: the pool is sized by the host's figure.
      tekPdf: async (dosyalar, ilerleme) => {
        const bellek = await sistemBelleginiOku();
        return dosyalariTekPdfeCevir(dosyalar, undefined, ilerleme, undefined, bellek ? { bellekGb: bellek.toplamMb / 1024 } : undefined);
      },
      kaynakOlustur: (dosya) => dosyadanKaynakOlustur(dosya),
      tabaka: () => {
        const t = tercihleriOku().cokTabaka;
        return { width: t.w, height: t.h };
      },
      yeniKimlik: () => crypto.randomUUID().toLowerCase(),
    },
    tumOnbelleklerdenAt: (bytes) => void tumOnbelleklerdenAt(bytes),
    kaynakDisaKaydet: async (kimlik, ad) => (await diskKomutu<{ saved: boolean }>('kaynak_disa_kaydet', { kimlik, ad })).saved,
    pencereyleKaydet,
    yayinKanali: (): YayinKanali | null =>
      typeof BroadcastChannel === 'undefined' ? null : (new BroadcastChannel(ACIK_ISLER_KANALI) as unknown as YayinKanali),
    pencere: pencereEntegrasyonu(),
    cokmeBildirimi: async () => {
      const son = sonBildirilecekCokme(await cokmeKayitlariniOku());
      return son ? cokmeBildirimMetni(son) : null;
    },
  });
}
