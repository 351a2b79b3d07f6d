// Where a produced PDF goes: the save dialog, the export folder of this run, beside the last saved
// print PDF, or back into the job as its new source. These are the only places that choose between
// saving the bytes the page holds and a host session that fills a skeleton-based output from the
// store, so a large job never crosses the bridge whole.

import type { BoyutRaporu } from '../preflight/boyutRaporu';
import type { KaynakBilgisi } from '../sources/kaynakBilgisi';
import type { DoldurmaRaporu, IskeletKayitSonucu, KayitHedefi } from '../shell/hizmetler';

/** The answer of a save: `saved` false means the user cancelled; a session also gives `bayt` and `rapor`. */
export interface KayitYaniti {
  saved: boolean;
  ad?: string;
  bayt?: number;
  rapor?: DoldurmaRaporu | null;
}

/** The services the save functions use (the page's own in the program, fakes in tests). */
export interface KayitHizmetleri {
  iskeletBilgisi(bytes: Uint8Array): { kimlik: string; boyut: number } | undefined;
  iskeletMi(bytes: Uint8Array): boolean;
  iskeletliKaydet(pdf: Uint8Array, kaynaklar: string[], hedef: KayitHedefi): Promise<IskeletKayitSonucu>;
  iskeletDoldur(pdf: Uint8Array, kaynaklar: string[]): Promise<Uint8Array>;
  iskeletBoyutRaporunuEkle(rapor: BoyutRaporu, istatistik?: DoldurmaRaporu | null): BoyutRaporu;
  /** The save dialog (`save_export`, which also records the file as the last saved print PDF). */
  pencereyleKaydet(bytes: Uint8Array, ad: string, tur: string): Promise<boolean>;
  saveExportInto(bytes: Uint8Array, ad: string, tur: string): Promise<{ saved: boolean }>;
  saveExportYanina(bytes: Uint8Array, ek: string, uzanti?: string): Promise<{ saved: boolean; ad?: string }>;
  iskeletiDepoyaKaydet(isKimligi: string, ad: string, pdf: Uint8Array, kaynaklar: string[]): Promise<KaynakBilgisi>;
  dosyadanKaynakOlustur(dosya: File): Promise<KaynakBilgisi>;
}

export interface KayitIslevleri {
  baskiPdfiniKaydet(bytes: Uint8Array, ad: string): Promise<KayitYaniti>;
  klasoreKaydet(bytes: Uint8Array, ad: string): Promise<KayitYaniti>;
  yaninaKaydet(bytes: Uint8Array, ek: string, uzanti?: string): Promise<KayitYaniti>;
  ciktiyiKaynakYap(bytes: Uint8Array): Promise<KaynakBilgisi>;
  /** The report and byte count of a saved file: the host's figures when a session wrote it. */
  kayitRaporu(rapor: BoyutRaporu, sonuc: KayitYaniti, uzunluk: number): { rapor: BoyutRaporu; bayt: number };
  /** A cut file that still holds skeleton placeholders, filled by the host; others unchanged. */
  kesimPdfiniDoldur(bytes: Uint8Array): Promise<Uint8Array>;
}

function oturumYaniti(s: IskeletKayitSonucu): KayitYaniti {
  return { saved: s.saved, ad: s.ad, bayt: s.bayt, rapor: s.rapor };
}

/**
 * The save functions of one job whose source bytes are `kaynak` (whole, or a registered skeleton
 * of the stored source).
 */
export function kayitIslevleriOlustur(h: KayitHizmetleri, is: { id: string; ad: string }, kaynak: Uint8Array): KayitIslevleri {
  /** The stored source a skeleton output is filled from, or none when `bytes` are whole. */
  const iskeletKaynagi = (bytes: Uint8Array): string | undefined => {
    const kimlik = h.iskeletBilgisi(kaynak)?.kimlik;
    return kimlik !== undefined && h.iskeletMi(bytes) ? kimlik : undefined;
  };

  return {
    async baskiPdfiniKaydet(bytes, ad) {
      const kimlik = iskeletKaynagi(bytes);
      if (kimlik !== undefined) return oturumYaniti(await h.iskeletliKaydet(bytes, [kimlik], { tur: 'pencere', ad }));
      return { saved: await h.pencereyleKaydet(bytes, ad, 'application/pdf') };
    },

    async klasoreKaydet(bytes, ad) {
      const kimlik = iskeletKaynagi(bytes);
      if (kimlik !== undefined) return oturumYaniti(await h.iskeletliKaydet(bytes, [kimlik], { tur: 'klasor', ad }));
      return { saved: (await h.saveExportInto(bytes, ad, 'pdf')).saved };
    },

    async yaninaKaydet(bytes, ek, uzanti = 'pdf') {
      const kimlik = uzanti === 'pdf' ? iskeletKaynagi(bytes) : undefined;
      if (kimlik !== undefined) return oturumYaniti(await h.iskeletliKaydet(bytes, [kimlik], { tur: 'yanina', ek }));
      const s = await h.saveExportYanina(bytes, ek, uzanti);
      return s.ad === undefined ? { saved: s.saved } : { saved: s.saved, ad: s.ad };
    },

    async ciktiyiKaynakYap(bytes) {
      const kimlik = iskeletKaynagi(bytes);
      if (kimlik !== undefined) return h.iskeletiDepoyaKaydet(is.id, is.ad, bytes, [kimlik]);
      return h.dosyadanKaynakOlustur(new File([bytes as BlobPart], is.ad, { type: 'application/pdf' }));
    },

    kayitRaporu(rapor, sonuc, uzunluk) {
      if (typeof sonuc.bayt === 'number') return { rapor: h.iskeletBoyutRaporunuEkle(rapor, sonuc.rapor), bayt: sonuc.bayt };
      return { rapor, bayt: uzunluk };
    },

    async kesimPdfiniDoldur(bytes) {
      const kimlik = iskeletKaynagi(bytes);
      return kimlik !== undefined ? h.iskeletDoldur(bytes, [kimlik]) : bytes;
    },
  };
}
