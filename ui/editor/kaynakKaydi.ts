// Source registration: a job gets a new stored PDF by a file the user adds, a copy of another job's
// stored PDF, an edited skeleton PDF the host fills over the job's own, or several files or jobs
// merged on the host. Each operation writes the PDF (or has the host write it), reads it back the
// way a job opens it, measures it and answers the stored form of the source record. Every failure
// deletes the entry it made, so the store never keeps a PDF that no job names.

import { PDFDocument } from 'pdf-lib';
import { kaynakBilgisiOlustur, eklenenPdfiYukle, type KaynakBilgisi, type OlcumSecenekleri } from '../sources/kaynakBilgisi';
import { gizliKatmanlariIsaretle, katmanOzellikleriniKur } from '../sources/katmanlar';
import type { KaynakDeposu } from '../sources/depoTurleri';
import { depodakiKaynak } from './isKaydi';

/** More ids than one skeleton session accepts. */
export const EN_COK_BIRLESTIRME = 64;
export const COK_FAZLA_BIRLESTIRME = `Tek seferde en çok ${EN_COK_BIRLESTIRME} PDF birleştirilebilir; dosyaları gruplara bölüp ayrı ayrı birleştir.`;
export const KOPYALANAMADI = "İşin PDF'i diske kopyalanamadı.";
const MB = 1_048_576;
/** Files above this many bytes report their upload in megabytes. */
export const DURUM_ESIGI = 64 * MB;

export type EklemeAsamasi = 'kaydediliyor' | 'okunuyor' | 'birlestiriliyor' | 'kopyalaniyor';

export interface EklemeIlerlemesi {
  ad: string;
  sira: number;
  adet: number;
  bitenBayt: number;
  toplamBayt: number;
  asama: EklemeAsamasi;
}

/** A file as registration reads it: its name, its size and its byte ranges. */
export interface KayitDosyasi {
  readonly name: string;
  readonly size: number;
  slice(baslangic: number, bitis: number): { arrayBuffer(): Promise<ArrayBuffer> };
}

/** The part of the source store registration uses. */
export type KayitDeposu = Pick<KaynakDeposu, 'tur' | 'boyut' | 'sil' | 'kopyala'>;

export interface KayitBaglantilari<D extends KayitDeposu = KayitDeposu> {
  kaynakDeposu(): Promise<D>;
  dosyayiDepoyaYaz(depo: D, kimlik: string, dosya: KayitDosyasi, ilerleme?: (yazilan: number, toplam: number) => void): Promise<number>;
  isPdfiniOku(kimlik: string): Promise<Uint8Array>;
  kaynakIskeleti(kimlik: string, kaynakNo: number): Promise<Uint8Array>;
  iskeletliDepoya(pdf: Uint8Array, kaynaklar: string[], kimlik: string): Promise<number>;
  depodaOlarakIsaretle(bytes: Uint8Array, kimlik: string): void;
  /** The thumbnail of page 1 of the bytes (previews); none when absent. */
  kucukResim?(bytes: Uint8Array, kutu: [number, number, number, number]): Promise<string>;
  onizlemeVekiliGerekir?(boyut: number, sayfaSayisi: number): boolean;
  yeniKimlik(): string;
}

type Durum = (metin: string) => void;

const mb = (bayt: number) => Math.round(bayt / MB);

export interface KaynakKaydi {
  kaynagiKayitla(depo: KayitDeposu, kimlik: string, ad: string, boyut: number, baytlariTut?: boolean): Promise<KaynakBilgisi>;
  dosyayiKaynakOlarakKaydet(
    dosya: KayitDosyasi,
    durum?: Durum,
    ilerleme?: (asama: EklemeAsamasi, bayt: number) => void,
  ): Promise<{ id: string; source: KaynakBilgisi }>;
  kaynagiKopyala(kaynakKimlik: string, ad: string): Promise<{ id: string; source: KaynakBilgisi }>;
  iskeletiDepoyaKaydet(isKimligi: string, ad: string, pdf: Uint8Array, kaynaklar: string[]): Promise<KaynakBilgisi>;
  kaynaklariBirlestir(
    girdi: { dosyalar: KayitDosyasi[] } | { kimlikler: string[]; adlar: string[] },
    ad: string,
    durum?: Durum,
    ilerleme?: (i: EklemeIlerlemesi) => void,
  ): Promise<{ id: string; source: KaynakBilgisi }>;
}

export function kaynakKaydiOlustur<D extends KayitDeposu>(b: KayitBaglantilari<D>): KaynakKaydi {
  const sessizSil = (depo: KayitDeposu, kimlik: string) => depo.sil(kimlik).catch(() => undefined);

  async function kaynagiKayitla(depo: KayitDeposu, kimlik: string, ad: string, boyut: number, baytlariTut = false) {
    const bytes = await b.isPdfiniOku(kimlik);
    const belge = await eklenenPdfiYukle(bytes, ad);
    const secenekler: OlcumSecenekleri = {
      kucukResim: b.kucukResim ? (kutu) => b.kucukResim!(bytes, kutu) : undefined,
      onizlemeVekiliGerekir: b.onizlemeVekiliGerekir,
    };
    const kayit = await kaynakBilgisiOlustur(belge, ad, boyut, secenekler);
    const depoda = depodakiKaynak({ ...kayit, boyut }, depo.tur);
    if (!baytlariTut) return depoda;
    b.depodaOlarakIsaretle(bytes, kimlik);
    return { ...depoda, bytes };
  }

  async function dosyayiKaynakOlarakKaydet(
    dosya: KayitDosyasi,
    durum?: Durum,
    ilerleme?: (asama: EklemeAsamasi, bayt: number) => void,
  ) {
    const id = b.yeniKimlik();
    const depo = await b.kaynakDeposu();
    ilerleme?.('kaydediliyor', 0);
    const yazilan = await b.dosyayiDepoyaYaz(depo, id, dosya, (bitti, toplam) => {
      ilerleme?.('kaydediliyor', bitti);
      if (dosya.size > DURUM_ESIGI) durum?.(`${dosya.name} kaydediliyor: ${mb(bitti)} / ${mb(toplam)} MB…`);
    });
    try {
      durum?.(`${dosya.name} okunuyor…`);
      ilerleme?.('okunuyor', yazilan);
      return { id, source: await kaynagiKayitla(depo, id, dosya.name, yazilan) };
    } catch (hata) {
      await sessizSil(depo, id);
      throw hata;
    }
  }

  async function kaynagiKopyala(kaynakKimlik: string, ad: string) {
    const id = b.yeniKimlik();
    const depo = await b.kaynakDeposu();
    await depo.kopyala(kaynakKimlik, id);
    try {
      const boyut = await depo.boyut(id);
      if (boyut === null) throw new Error(KOPYALANAMADI);
      return { id, source: await kaynagiKayitla(depo, id, ad, boyut) };
    } catch (hata) {
      await sessizSil(depo, id);
      throw hata;
    }
  }

  async function iskeletiDepoyaKaydet(isKimligi: string, ad: string, pdf: Uint8Array, kaynaklar: string[]) {
    const depo = await b.kaynakDeposu();
    const boyut = await b.iskeletliDepoya(pdf, kaynaklar, isKimligi);
    return kaynagiKayitla(depo, isKimligi, ad, boyut, true);
  }

  async function kaynaklariBirlestir(
    girdi: { dosyalar: KayitDosyasi[] } | { kimlikler: string[]; adlar: string[] },
    ad: string,
    durum?: Durum,
    ilerleme?: (i: EklemeIlerlemesi) => void,
  ) {
    const adet = 'dosyalar' in girdi ? girdi.dosyalar.length : girdi.kimlikler.length;
    // One skeleton session takes at most 64 sources: refuse before anything is uploaded.
    if (adet > EN_COK_BIRLESTIRME) throw new Error(COK_FAZLA_BIRLESTIRME);
    const depo = await b.kaynakDeposu();
    const id = b.yeniKimlik();
    const gecici: string[] = [];
    try {
      let kimlikler: string[];
      let adlar: string[];
      if ('dosyalar' in girdi) {
        kimlikler = [];
        adlar = girdi.dosyalar.map((d) => d.name);
        const toplamBayt = girdi.dosyalar.reduce((t, d) => t + d.size, 0);
        const toplamMb = mb(toplamBayt);
        let onceki = 0;
        for (const [i, dosya] of girdi.dosyalar.entries()) {
          const gid = b.yeniKimlik();
          gecici.push(gid);
          kimlikler.push(gid);
          const kayit = (bitenBayt: number): EklemeIlerlemesi => ({
            ad: dosya.name,
            sira: i + 1,
            adet,
            bitenBayt,
            toplamBayt,
            asama: 'kaydediliyor',
          });
          ilerleme?.(kayit(onceki));
          await b.dosyayiDepoyaYaz(depo, gid, dosya, (bitti) => {
            ilerleme?.(kayit(onceki + bitti));
            durum?.(`${i + 1} / ${adet}: ${dosya.name} kaydediliyor: ${mb(onceki + bitti)} / ${toplamMb} MB…`);
          });
          onceki += dosya.size;
        }
        ilerleme?.({ ad, sira: adet, adet, bitenBayt: toplamBayt, toplamBayt, asama: 'birlestiriliyor' });
      } else {
        kimlikler = girdi.kimlikler;
        adlar = girdi.adlar;
      }

      const hedef = await PDFDocument.create();
      for (const [i, kimlik] of kimlikler.entries()) {
        const adi = adlar[i] ?? kimlik;
        durum?.(`${i + 1} / ${kimlikler.length}: ${adi} birleştiriliyor…`);
        const belge = await eklenenPdfiYukle(await b.kaynakIskeleti(kimlik, i), adi);
        gizliKatmanlariIsaretle(belge);
        const sayfalar = await hedef.copyPages(belge, belge.getPageIndices());
        for (const s of sayfalar) hedef.addPage(s);
      }
      katmanOzellikleriniKur(hedef);
      durum?.(`${ad} diske yazılıyor…`);
      const boyut = await b.iskeletliDepoya(await hedef.save({ useObjectStreams: false }), kimlikler, id);
      durum?.(`${ad} okunuyor…`);
      return { id, source: await kaynagiKayitla(depo, id, ad, boyut) };
    } catch (hata) {
      await sessizSil(depo, id);
      throw hata;
    } finally {
      for (const g of gecici) await sessizSil(depo, g);
    }
  }

  return { kaynagiKayitla, dosyayiKaynakOlarakKaydet, kaynagiKopyala, iskeletiDepoyaKaydet, kaynaklariBirlestir };
}
