// The page's own instances of the job store, the history store, source registration and the window
// integration, wired to the host channel, the source store client and the web engine's storage.
// Made on first use; nothing here runs when the module is loaded.

import { PREFERENCES_CHANGED_EVENT, tercihleriOku } from '../imposition/tercihler';
import { isNolariAta } from '../imposition/isNo';
import { sekmeDurumunuUnut } from '../editor/duzenCekirdegi';
import { pencereyleKaydet as diyalogIleKaydet } from '../editor/yardimcilar';
import { gecmisDeposuOlustur, type GecmisDeposu } from '../editor/gecmisDeposu';
import { sayfaGorselDeposu } from '../fonts-vdp/gorselDeposu';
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
import { atlananEkle, type BoyutRaporu } from '../preflight/boyutRaporu';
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
import { diskKomutu, iskeletKomutu } from './kopru/komutlar';
import { masaustuPencereArayuzu, PencereEntegrasyonu } from './pencereEntegrasyonu';

// --- skeleton fills and sessions ----------------------------------------------------------------

/** Where the host saves a filled skeleton output: the save dialog, the export folder, beside the last print PDF. */
export type KayitHedefi = { tur: 'pencere'; ad: string } | { tur: 'klasor'; ad: string } | { tur: 'yanina'; ek: string };

/** The host's figures of one fill. */
export interface DoldurmaRaporu {
  kucultulen: number;
  kucultKazanc: number;
  sikistirilan: number;
  sikistirmaKazanc: number;
  atlanan: Record<string, number>;
  saydamAtlanan: number;
}

/** The answer of a save through a session: `rapor` is null when the host had no figures. */
export interface IskeletKayitSonucu {
  saved: boolean;
  ad: string;
  bayt: number;
  rapor: DoldurmaRaporu | null;
}

/**
 * Opens a session for the sources `kaynaklar` and uploads the skeleton-based PDF in pieces; answers
 * the session id. A failed piece drops the session.
 */
export async function iskeletliBasla(pdf: Uint8Array, kaynaklar: string[], amac: 'disa' | 'depo'): Promise<string> {
  const oturum = await iskeletKomutu<string>('iskeletli_basla', { kaynaklar, amac });
  try {
    for (let konum = 0; konum < pdf.length; konum += ISKELET_PARCA_BOYU) {
      await iskeletKomutu('iskeletli_parca', pdf.subarray(konum, konum + ISKELET_PARCA_BOYU), {
        headers: { 'x-oturum': oturum, 'x-konum': String(konum) },
      });
    }
  } catch (hata) {
    await oturumuBirak(oturum);
    throw hata;
  }
  return oturum;
}

async function oturumuBirak(oturum: string): Promise<void> {
  await iskeletKomutu('iskeletli_iptal', { oturum }).catch(() => undefined);
}

/** Runs the command that ends a session; when it fails the session is dropped and the failure passes on. */
async function oturumuBitir<T>(oturum: string, ad: string, argumanlar: Record<string, unknown>): Promise<T> {
  try {
    return await iskeletKomutu<T>(ad, { oturum, ...argumanlar });
  } catch (hata) {
    await oturumuBirak(oturum);
    throw hata;
  }
}

/** Uploads a skeleton-based PDF to a session that the host fills and saves at `hedef`. */
export async function iskeletliKaydet(pdf: Uint8Array, kaynaklar: string[], hedef: KayitHedefi): Promise<IskeletKayitSonucu> {
  const oturum = await iskeletliBasla(pdf, kaynaklar, 'disa');
  return oturumuBitir<IskeletKayitSonucu>(oturum, 'iskeletli_kaydet', { hedef });
}

/** Uploads a skeleton-based PDF to a session that the host fills and stores under `kimlik`; answers the stored size. */
export async function iskeletliDepoya(pdf: Uint8Array, kaynaklar: string[], kimlik: string): Promise<number> {
  const oturum = await iskeletliBasla(pdf, kaynaklar, 'depo');
  return oturumuBitir<number>(oturum, 'iskeletli_depoya', { kimlik });
}

/** The host fills a skeleton-based PDF from the stored sources and answers the whole PDF (previews, small outputs). */
export function iskeletDoldur(pdf: Uint8Array, kaynaklar: string[]): Promise<Uint8Array> {
  return iskeletKomutu<Uint8Array>('iskelet_doldur', pdf, { headers: { 'x-kaynaklar': kaynaklar.join(',') } });
}

/**
 * The size report of a skeleton output with the host's figures of its fill added: images the host
 * reduced or recompressed, the bytes it saved, the images it left and why, and the soft masks it
 * could not read (those were counted as adapted by the page and are moved to the host's count).
 */
export function iskeletBoyutRaporunuEkle(rapor: BoyutRaporu, istatistik?: DoldurmaRaporu | null): BoyutRaporu {
  if (!istatistik) return rapor;
  const sonuc: BoyutRaporu = {
    ...rapor,
    kazanc: rapor.kazanc + istatistik.kucultKazanc + istatistik.sikistirmaKazanc,
    kucultulen: rapor.kucultulen + istatistik.kucultulen,
    yenidenSikistirilan: rapor.yenidenSikistirilan + istatistik.sikistirilan,
    atlanan: { ...rapor.atlanan },
  };
  for (const [neden, n] of Object.entries(istatistik.atlanan)) atlananEkle(sonuc, neden, n);
  if (istatistik.saydamAtlanan > 0) {
    const saydam = { ...(rapor.saydam ?? { uyarlanan: 0, atlanan: 0 }) };
    saydam.uyarlanan = Math.max(0, saydam.uyarlanan - istatistik.saydamAtlanan);
    saydam.masaustuAtlanan = (saydam.masaustuAtlanan ?? 0) + istatistik.saydamAtlanan;
    sonuc.saydam = saydam;
  }
  return sonuc;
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
    depodaOlarakIsaretle: (b, kimlik) => isDeposu().depodaOlarakIsaretle(b, kimlik),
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
  if (masaustuMu()) return (await diyalogIleKaydet(bytes, ad, tur)).saved;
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
    gorseller: sayfaGorselDeposu(),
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
    sekmeDurumunuUnut,
    kaynakDisaKaydet: async (kimlik, ad) => (await diskKomutu<{ saved: boolean }>('kaynak_disa_kaydet', { kimlik, ad })).saved,
    pencereyleKaydet,
    iskeletliKaydet,
    yayinKanali: (): YayinKanali | null =>
      typeof BroadcastChannel === 'undefined' ? null : (new BroadcastChannel(ACIK_ISLER_KANALI) as unknown as YayinKanali),
    pencere: pencereEntegrasyonu(),
    cokmeBildirimi: async () => {
      try {
        const son = sonBildirilecekCokme(await cokmeKayitlariniOku());
        return son ? cokmeBildirimMetni(son) : null;
      } finally {
        // The records are read (and so removed): a state the desktop smoke test waits for before
        // it ends the web process again, whatever the machine's speed.
        if (typeof document !== 'undefined') document.documentElement.dataset.cokmeKayitlari = 'okundu';
      }
    },
  });
}
