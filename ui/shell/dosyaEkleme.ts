// Every new job enters here: files chosen in the picker, dropped on the window or handed back by
// the merge-or-separate dialog. Each PDF becomes one job (or several become one merged job), its PDF
// stored under the job's id and its record saved; one bad file gives one line in the banner and
// the others are added. The shell's state is reached through the callbacks given.

import { PDFDocument } from 'pdf-lib';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { sourceMediaSize } from '../imposition/calismaAlani';
import { isNoGecerliMi, type NumaralanacakIs } from '../imposition/isNo';
import { eklenenPdfiYukle, kaynakBoyutu, type KaynakBilgisi } from '../sources/kaynakBilgisi';
import { gizliKatmanlariIsaretle, katmanOzellikleriniKur } from '../sources/katmanlar';
import type { DepoTuru, IsKaydi, PdfYeri } from '../editor/isKaydi';
import type { EklemeIlerlemesi, KaynakKaydi, KayitDosyasi } from '../editor/kaynakKaydi';
import { dosyaOkumaHatasiMetni, kayitHatasiMetni } from '../editor/kayitHatalari';
import { tasinanIsAdi } from '../editor/isAdi';
import { eklenemezResimMi } from '../cutting/dosyaTurleri';

export const BIRLESTIRILMIS_AD = 'Birleştirilmiş iş.pdf';
export const BIRLESTIRILIYOR = 'PDF’ler birleştiriliyor…';
export const BIRLESTIRME_YAPILAMADI = 'Birleştirme yapılamadı: ';

/** A file as intake sees it: picked, dropped, or made by a merge. */
export interface EklemeDosyasi extends KayitDosyasi {
  readonly type: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export type EklemeSecimi = 'merge' | 'separate';

export interface EklemeBaglantilari {
  hazirMi(): boolean;
  mesgulMetni(): string;
  mesgulYaz(metin: string): void;
  ilerlemeYaz(ilerleme: EklemeIlerlemesi | null): void;
  /** Shows the lines in the banner, one per line; an empty list clears it. */
  uyariYaz(satirlar: readonly string[]): void;
  /** Opens the merge-or-separate dialog with the files. */
  secimPenceresiAc(dosyalar: EklemeDosyasi[]): void;
  /** Puts the new jobs at the front of the list and selects exactly them. */
  isleriOneKoy(isler: IsKaydi[]): void;
  /** The newest job list. */
  isler(): readonly IsKaydi[];
  kayit: Pick<KaynakKaydi, 'dosyayiKaynakOlarakKaydet' | 'kaynagiKopyala' | 'kaynaklariBirlestir'>;
  depodakiIsiKaydet(job: IsKaydi): Promise<void>;
  depoTuru(): Promise<DepoTuru>;
  kaynagiSil(id: string): Promise<void>;
  iskeletEsigi(): number;
  /** The numbers for the given jobs (the counters are raised and stored). */
  isNolariAta(isler: readonly NumaralanacakIs[]): Map<string, string>;
  /** Merges the files into one PDF in the page. */
  sayfadaBirlestir(dosyalar: readonly EklemeDosyasi[], ad: string): Promise<EklemeDosyasi>;
  /** PNG, JPEG or TIFF the image intake accepts. */
  eklenebilirResimMi(dosya: EklemeDosyasi): boolean;
  /** Replaces each accepted image by a one-page PDF file named after it; other files stay. */
  resimleriPdfDosyasinaCevir(dosyalar: readonly EklemeDosyasi[]): Promise<{ dosyalar: EklemeDosyasi[]; hatalar: string[] }>;
  simdi(): number;
}

export function pdfMi(dosya: { name: string; type?: string }): boolean {
  return /\.pdf$/i.test(dosya.name) || dosya.type === 'application/pdf';
}

/** The line of a file that cannot be added: another kind of image, or not a PDF or image at all. */
export function eklenemezDosyaMetni(dosya: { name: string; type?: string }): string {
  if (eklenemezResimMi(dosya)) return `${dosya.name}: bu resim türü eklenemez; PNG, JPEG ya da TIFF olarak kaydedip yeniden ekle.`;
  return `${dosya.name}: PDF, PNG, JPEG ya da TIFF seç.`;
}

/** The merged name with the ending ".pdf": a final ".pdf" in any case becomes ".pdf". */
export function pdfUzantili(ad: string): string {
  return /\.pdf$/i.test(ad) ? ad.slice(0, -4) + '.pdf' : ad + '.pdf';
}

/** The layout a new job starts with: the defaults for its source, with the detected bleed. */
export function yeniIsDuzeni(source: KaynakBilgisi): DuzenAyarlari {
  const medya = sourceMediaSize(source);
  const config = defaultLayoutConfig(source.pageCount, medya.width, medya.height);
  const tasma = source.detectedBleed > 0 ? source.detectedBleed : 0;
  return { ...config, bleed: tasma, autoBleed: tasma > 0 };
}

export class DosyaEkleme {
  /** Files waiting for the shell to become ready and idle. */
  private kuyruk: EklemeDosyasi[] = [];
  private yertutucular = new Map<EklemeDosyasi, IsKaydi>();
  /** An add operation runs (its busy text may be empty for a moment between two of its steps). */
  private calisiyor = false;

  constructor(private readonly b: EklemeBaglantilari) {}

  /** The jobs home's merge of stored jobs: the dialog gets one placeholder per job. */
  yertutuculariKur(yertutucular: Map<EklemeDosyasi, IsKaydi>): void {
    this.yertutucular = yertutucular;
  }

  /** Called whenever the shell may have become ready and idle: adds the queued files in one call. */
  async kuyruguIsle(): Promise<void> {
    if (this.calisiyor || !this.b.hazirMi() || this.b.mesgulMetni() !== '' || this.kuyruk.length === 0) return;
    const dosyalar = this.kuyruk;
    this.kuyruk = [];
    await this.dosyalariEkle(dosyalar);
  }

  /**
   * A new job under the given name, direction controls taken out of it and a blank one named
   * "Adsız iş"; the line saying so joins `satirlar`.
   */
  private yeniIs(id: string, verilenAd: string, source: KaynakBilgisi, oncekiler: readonly IsKaydi[], satirlar: string[]): IsKaydi {
    const { ad: name, not } = tasinanIsAdi(verilenAd);
    if (not) satirlar.push(not);
    const created = this.b.simdi();
    const numarali = [...this.b.isler(), ...oncekiler].filter((j) => isNoGecerliMi(j.no));
    const no = this.b.isNolariAta([...numarali, { id, created }]).get(id);
    const job: IsKaydi = { id, name, created, source, config: yeniIsDuzeni(source) };
    if (no) job.no = no;
    return job;
  }

  /** Saves a new job whose PDF is stored; the stored PDF is deleted again when that fails. */
  private async kaydet(job: IsKaydi): Promise<void> {
    try {
      await this.b.depodakiIsiKaydet(job);
    } catch (hata) {
      await this.b.kaynagiSil(job.id).catch(() => undefined);
      throw hata;
    }
  }

  async dosyalariEkle(gelen: readonly EklemeDosyasi[], secim?: EklemeSecimi, birlesikAd = BIRLESTIRILMIS_AD): Promise<void> {
    const b = this.b;
    if (this.calisiyor || !b.hazirMi() || b.mesgulMetni() !== '') {
      if (!secim) this.kuyruk.push(...gelen);
      return;
    }
    this.calisiyor = true;
    try {
      await this.ekle(gelen, secim, birlesikAd);
    } finally {
      this.calisiyor = false;
    }
    await this.kuyruguIsle();
  }

  private async ekle(gelen: readonly EklemeDosyasi[], secim: EklemeSecimi | undefined, birlesikAd: string): Promise<void> {
    const b = this.b;
    const satirlar: string[] = [];
    let dosyalar = [...gelen];
    if (!secim) {
      dosyalar = gelen.filter((d) => pdfMi(d) || b.eklenebilirResimMi(d));
      for (const d of gelen) if (!dosyalar.includes(d)) satirlar.push(eklenemezDosyaMetni(d));
      const resimler = dosyalar.filter((d) => !pdfMi(d)).length;
      if (resimler > 0) {
        b.uyariYaz([]);
        b.mesgulYaz(`${resimler} resim okunuyor…`);
        try {
          const cevrilen = await b.resimleriPdfDosyasinaCevir(dosyalar);
          dosyalar = cevrilen.dosyalar;
          satirlar.push(...cevrilen.hatalar);
        } catch (hata) {
          dosyalar = dosyalar.filter((d) => pdfMi(d));
          satirlar.push(hata instanceof Error ? hata.message : String(hata));
        } finally {
          b.mesgulYaz('');
        }
      }
    }
    if (dosyalar.length === 0) {
      b.uyariYaz(satirlar);
      return;
    }
    if (dosyalar.length > 1 && !secim) {
      b.uyariYaz(satirlar);
      b.secimPenceresiAc(dosyalar);
      return;
    }
    const yertutucular = this.yertutucular;
    this.yertutucular = new Map();
    const yerIsleri = dosyalar.map((d) => yertutucular.get(d));
    const hepsiYerTutucu = yerIsleri.every((j) => j !== undefined);

    if (secim === 'merge') {
      const boyut = dosyalar.reduce((t, d) => t + d.size, 0);
      if (hepsiYerTutucu || ((await b.depoTuru().catch(() => 'tarayici')) === 'disk' && boyut > b.iskeletEsigi())) {
        await this.hosttaBirlestir(dosyalar, yerIsleri as (IsKaydi | undefined)[], hepsiYerTutucu, pdfUzantili(birlesikAd), satirlar);
        return;
      }
    }
    if (secim === 'separate' && hepsiYerTutucu) {
      await this.kopyala(yerIsleri as IsKaydi[], satirlar);
      return;
    }
    if (secim === 'merge') {
      b.mesgulYaz(BIRLESTIRILIYOR);
      try {
        dosyalar = [await b.sayfadaBirlestir(dosyalar, pdfUzantili(birlesikAd))];
      } catch (hata) {
        b.uyariYaz([BIRLESTIRME_YAPILAMADI + (hata instanceof Error ? hata.message : String(hata))]);
        b.mesgulYaz('');
        return;
      }
      b.mesgulYaz('');
    }
    await this.tekTek(dosyalar, satirlar);
  }

  private async hosttaBirlestir(
    dosyalar: EklemeDosyasi[],
    yerIsleri: (IsKaydi | undefined)[],
    hepsiYerTutucu: boolean,
    ad: string,
    satirlar: string[],
  ): Promise<void> {
    const b = this.b;
    b.uyariYaz([]);
    b.mesgulYaz(BIRLESTIRILIYOR);
    try {
      const girdi = hepsiYerTutucu
        ? { kimlikler: yerIsleri.map((j) => j!.id), adlar: yerIsleri.map((j) => j!.name) }
        : { dosyalar };
      const { id, source } = await b.kayit.kaynaklariBirlestir(girdi, ad, (m) => b.mesgulYaz(m), (i) => b.ilerlemeYaz(i));
      const job = this.yeniIs(id, ad, source, [], satirlar);
      await this.kaydet(job);
      b.isleriOneKoy([job]);
      if (satirlar.length > 0) b.uyariYaz(satirlar);
    } catch (hata) {
      b.uyariYaz([BIRLESTIRME_YAPILAMADI + kayitHatasiMetni(hata, 'ekle')]);
    } finally {
      b.mesgulYaz('');
      b.ilerlemeYaz(null);
    }
  }

  private async kopyala(isler: IsKaydi[], satirlar: string[]): Promise<void> {
    const b = this.b;
    b.uyariYaz([]);
    const toplamBayt = isler.reduce((t, j) => t + kaynakBoyutu(j.source), 0);
    let bitenBayt = 0;
    const yeniler: IsKaydi[] = [];
    for (const [i, eski] of isler.entries()) {
      b.mesgulYaz(`${eski.name} okunuyor…`);
      b.ilerlemeYaz({ ad: eski.name, sira: i + 1, adet: isler.length, bitenBayt, toplamBayt, asama: 'kopyalaniyor' });
      try {
        const { id, source } = await b.kayit.kaynagiKopyala(eski.id, eski.name);
        const job = this.yeniIs(id, eski.name, source, yeniler, satirlar);
        await this.kaydet(job);
        yeniler.push(job);
      } catch (hata) {
        satirlar.push(`${eski.name}: ${kayitHatasiMetni(hata, 'ekle')}`);
      }
      bitenBayt += kaynakBoyutu(eski.source);
    }
    this.bitir(yeniler, satirlar);
  }

  private async tekTek(dosyalar: EklemeDosyasi[], satirlar: string[]): Promise<void> {
    const b = this.b;
    b.uyariYaz([]);
    const toplamBayt = dosyalar.reduce((t, d) => t + d.size, 0);
    let onceki = 0;
    const yeniler: IsKaydi[] = [];
    for (const [i, dosya] of dosyalar.entries()) {
      b.mesgulYaz(`${dosya.name} okunuyor…`);
      try {
        const { id, source } = await b.kayit.dosyayiKaynakOlarakKaydet(
          dosya,
          (m) => b.mesgulYaz(m),
          (asama, bayt) =>
            b.ilerlemeYaz({ ad: dosya.name, sira: i + 1, adet: dosyalar.length, bitenBayt: onceki + bayt, toplamBayt, asama }),
        );
        const job = this.yeniIs(id, dosya.name, source, yeniler, satirlar);
        await this.kaydet(job);
        yeniler.push(job);
      } catch (hata) {
        satirlar.push(`${dosya.name}: ${dosyaOkumaHatasiMetni(hata) ?? kayitHatasiMetni(hata, 'ekle')}`);
      }
      onceki += dosya.size;
    }
    this.bitir(yeniler, satirlar);
  }

  private bitir(yeniler: IsKaydi[], satirlar: string[]): void {
    const b = this.b;
    b.isleriOneKoy(yeniler);
    b.mesgulYaz('');
    b.ilerlemeYaz(null);
    if (satirlar.length > 0) b.uyariYaz(satirlar);
  }
}

/**
 * The jobs home's merge of selected jobs: placeholders for stored jobs when the host merges them
 * by id (all on disk and together above the threshold), otherwise one file per job with its PDF.
 */
export async function secilenleriBirlestirHazirla(
  isler: readonly IsKaydi[],
  b: {
    isPdfiNerede(id: string): Promise<PdfYeri | null>;
    depoTuru(): Promise<DepoTuru>;
    iskeletEsigi(): number;
    pdfiYukle(job: IsKaydi): Promise<Uint8Array>;
    dosyaYap(bytes: Uint8Array, ad: string): EklemeDosyasi;
  },
): Promise<{ dosyalar: EklemeDosyasi[]; yertutucular: Map<EklemeDosyasi, IsKaydi> }> {
  const yerler = await Promise.all(isler.map((j) => b.isPdfiNerede(j.id)));
  const toplam = isler.reduce((t, j) => t + kaynakBoyutu(j.source), 0);
  const yertutucular = new Map<EklemeDosyasi, IsKaydi>();
  if ((await b.depoTuru()) === 'disk' && yerler.every((y) => y === 'disk') && toplam > b.iskeletEsigi()) {
    const dosyalar = isler.map((j) => {
      const d = b.dosyaYap(new Uint8Array(0), j.name);
      yertutucular.set(d, j);
      return d;
    });
    return { dosyalar, yertutucular };
  }
  const dosyalar: EklemeDosyasi[] = [];
  for (const j of isler) dosyalar.push(b.dosyaYap(await b.pdfiYukle(j), j.name));
  return { dosyalar, yertutucular };
}

/** A file made in memory (a merge, a job's PDF handed to the merge dialog). */
export function bellektekiDosya(bytes: Uint8Array, name: string): EklemeDosyasi {
  return {
    name,
    type: 'application/pdf',
    size: bytes.length,
    arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer,
    slice: (a, b) => ({ arrayBuffer: async () => bytes.slice(a, b).buffer as ArrayBuffer }),
  };
}

/** Merges the files' pages in order into one PDF in the page, hidden layers kept hidden. */
export async function pdfleriSayfadaBirlestir(dosyalar: readonly EklemeDosyasi[], ad: string): Promise<EklemeDosyasi> {
  const hedef = await PDFDocument.create();
  for (const d of dosyalar) {
    const belge = await eklenenPdfiYukle(new Uint8Array(await d.arrayBuffer()), d.name);
    gizliKatmanlariIsaretle(belge);
    for (const sayfa of await hedef.copyPages(belge, belge.getPageIndices())) hedef.addPage(sayfa);
  }
  katmanOzellikleriniKur(hedef);
  return bellektekiDosya(await hedef.save(), ad);
}

