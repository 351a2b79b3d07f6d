// The application shell's state and operations, apart from how they are drawn: the job list held
// for the page's life, the tabs, which open job keeps its PDF in memory, saving every change an
// editor reports, deleting jobs, the busy accounting and close guard, the two-window warning and
// the window title. Asynchronous operations read the newest state after every wait.

import { sourceMediaSize } from '../imposition/calismaAlani';
import { defaultLayoutConfig, duzenAyarlariniTamamla } from '../imposition/duzenAyarlari';
import { isNoGecerliMi } from '../imposition/isNo';
import { stickerIsAdi } from '../cutting/dosyaTurleri';
import { YENI_ETIKET_ISI_ADI, type EklemeSonucu, type Ilerleme } from '../sources/cokluEkleme';
import { iskeletMi } from '../sources/iskeletBilgisi';
import { isKaynaginiBosalt, kaynakBellekte, type EklenenDosya, type KaynakBilgisi } from '../sources/kaynakBilgisi';
import type { IsDeposu } from '../editor/isDeposu';
import type { IsKaydi } from '../editor/isKaydi';
import type { EklemeIlerlemesi } from '../editor/kaynakKaydi';
import { hataIletisi, kayitHatasiKisaMetni, kayitHatasiMetni, kayitHatasiTuru } from '../editor/kayitHatalari';
import { AcikIsIzleyici, ikiPencereUyarisi, type YayinKanali } from './acikIsler';
import { uzunIsIsaretle } from './hataRaporu';
import {
  bellektekiDosya,
  DosyaEkleme,
  secilenleriBirlestirHazirla,
  type EklemeBaglantilari,
  type EklemeDosyasi,
  type EklemeSecimi,
} from './dosyaEkleme';
import { kopyaAdi } from '../home/islerMantigi';
import { isAdiNotu, isAdiniTemizle, tasinanIsAdi } from '../editor/isAdi';
import { kayitliSablonlar, sablonDeposuHazir, sablonlariEkle } from '../editor/sablonDeposu';
import { yedekAl, yedektenGeriYukle, yeniOnce } from '../editor/yedekIslemleri';
import { yedektekiGorselleriYaz, type GorselDeposu } from '../fonts-vdp/gorselDeposu';
import { savePaperSizes, savedPaperSizes } from '../imposition/kagitEbatlari';
import { tercihleriOku, tercihleriYaz } from '../imposition/tercihler';
import { PROGRAM_SURUMU } from './servisAdresleri';
import { EV, sekmeKaydir, type EtkinSekme } from './klavye';
import {
  BOS_SEKMELER,
  isiAcDurumu,
  kapanisDurumu,
  KayitHatalari,
  MesgulSayaci,
  pdfTutulurMu,
  sekmeyiKapatDurumu,
  type SekmeDurumu,
} from './sekmeler';

export const LISTE_OKUNAMADI_MASAUSTU =
  'Kayıtlı işler okunamadı. Programı kapatıp yeniden aç; düzelmezse Geri bildirim ile bize yaz.';
export const LISTE_OKUNAMADI_TARAYICI = 'Yerel kayıtlar okunamadı. Tarayıcının depolama iznini kontrol et.';
/** A PDF made over a large stored source needs the host to fill it; without that path it is not saved half-made. */
export const ISKELETLI_KAYIT_YOK = 'Bu PDF büyük bir işin deposundan doldurulmalı; bu ortamda kaydedilemiyor.';
export const IS_SILINEMEDI =
  'İş silinemedi. Programı kapatıp yeniden açtıktan sonra tekrar dene; iş açık bir sekmedeyse önce sekmeyi kapat.';
const KAYIT_EKI =
  ' Ayrıca "Düzeni kaydet" ile dosyaya alabilirsin: aynı PDF’e "Düzen dosyası aç" ile açınca Excel verisi, adetler ve sayfa sırası dahil geri gelir (değişken veri görselleri dosyaya girmez).';

/** The sentence of a failed save of an edited job. */
export function isKaydedilemediMetni(hata: unknown): string {
  const govde =
    kayitHatasiTuru(hata) === 'kota'
      ? 'depolama alanı dolu. Bu işin son değişiklikleri program kapanınca kaybolur. Önce İşler ekranında eski işleri ya da büyük görselleri silip yer aç.'
      : `${kayitHatasiMetni(hata, 'kaydet')} Bu işin son değişiklikleri program kapanınca kaybolur.`;
  return `İş kaydedilemedi: ${govde}${KAYIT_EKI}`;
}

export interface KabukDurumu {
  isler: readonly IsKaydi[];
  hazir: boolean;
  sekmeler: SekmeDurumu;
  mesgul: string;
  ekleme: EklemeIlerlemesi | null;
  uyari: string;
  arama: string;
  secili: readonly string[];
  /** Files waiting for the merge-or-separate choice. */
  birlestirmeDosyalari: readonly EklemeDosyasi[] | null;
  /** The close confirmation, while it is shown. */
  kapanisSorusu: { neden: string } | null;
  /** Busy units per job tab (their PDFs stay in memory). */
  sekmeMesgul: ReadonlyMap<string, number>;
}

/** What the shell needs besides its own state. */
export interface KabukBaglantilari {
  masaustu: boolean;
  isDeposu: Pick<
    IsDeposu,
    | 'isleriListele'
    | 'isiKaydet'
    | 'isMetasiniKaydet'
    | 'isiPdfiyleYukle'
    | 'isiSil'
    | 'depodakiIsiKaydet'
    | 'isPdfiNerede'
    | 'isKaydiniGetir'
    | 'cogaltilanIsiKaydet'
  >;
  gecmisiSil(id: string): Promise<void>;
  /** The jobs' variable-data images and fonts; absent where no image store exists. */
  gorseller?: GorselDeposu;
  /** Numbers for jobs without a valid, unique one (the counters are raised and stored). */
  isNolariAta: EklemeBaglantilari['isNolariAta'];
  ekleme: Omit<
    EklemeBaglantilari,
    'hazirMi' | 'mesgulMetni' | 'mesgulYaz' | 'ilerlemeYaz' | 'uyariYaz' | 'secimPenceresiAc' | 'isleriOneKoy' | 'isler' | 'depodakiIsiKaydet' | 'isNolariAta'
  >;
  /** What a label job needs: its empty source, the intake of its files and their measuring. */
  etiket?: {
    bosKaynak(): Promise<KaynakBilgisi>;
    tekPdf(dosyalar: readonly File[], ilerleme?: Ilerleme): Promise<EklemeSonucu>;
    kaynakOlustur(dosya: EklenenDosya): Promise<KaynakBilgisi>;
    /** The sheet a new label job starts on (the preference for several-up sheets), mm. */
    tabaka(): { width: number; height: number };
    yeniKimlik(): string;
  };
  /** Evicts the bytes from every preview and document cache. */
  tumOnbelleklerdenAt(bytes: Uint8Array): void;
  /** Forgets the editor's stashed view state of a job. */
  sekmeDurumunuUnut?(id: string): void;
  yayinKanali(): YayinKanali | null;
  pencere: {
    basligiAyarla(ad?: string | null): void;
    kapanisKorumasiKur(istenen: boolean, sor: () => Promise<boolean>): void;
  };
  /** Saves a stored source file through the host's save dialog; false when the user cancelled. */
  kaynakDisaKaydet?(kimlik: string, ad: string): Promise<boolean>;
  /** Saves bytes through the save dialog; false when the user cancelled. */
  pencereyleKaydet?(bytes: Uint8Array, ad: string, tur: string): Promise<boolean>;
  /**
   * Saves a skeleton-based PDF through a host session that fills it from the stored sources and
   * writes it where the user picks in the save dialog.
   */
  iskeletliKaydet?(pdf: Uint8Array, kaynaklar: string[], hedef: { tur: 'pencere'; ad: string }): Promise<{ saved: boolean }>;
  yeniKimlik?(): string;
  simdi?(): number;
  /** The crash notice of the host, when there is one to tell. */
  cokmeBildirimi?(): Promise<string | null>;
}

export class KabukYoneticisi {
  private d: KabukDurumu = {
    isler: [],
    hazir: false,
    sekmeler: BOS_SEKMELER,
    mesgul: '',
    ekleme: null,
    uyari: '',
    arama: '',
    secili: [],
    birlestirmeDosyalari: null,
    kapanisSorusu: null,
    sekmeMesgul: new Map(),
  };
  private readonly aboneler = new Set<() => void>();
  private readonly yukleniyor = new Set<string>();
  private readonly mesgulSayaci: MesgulSayaci;
  private readonly kayitHatalari = new KayitHatalari();
  private readonly izleyici: AcikIsIzleyici;
  private koruma = false;
  private bekleyenSoru: ((kapat: boolean) => void) | null = null;
  /** Held while an operation runs: the freeze watch does not take the page's own work for a hang. */
  private uzunIsBitti: (() => void) | null = null;
  readonly ekleme: DosyaEkleme;

  constructor(private readonly b: KabukBaglantilari) {
    this.mesgulSayaci = new MesgulSayaci(() => {
      if (this.mesgulSayaci.toplam > 0) this.uzunIsBitti ??= uzunIsIsaretle();
      else {
        this.uzunIsBitti?.();
        this.uzunIsBitti = null;
      }
      this.yaz({ sekmeMesgul: new Map(this.mesgulSayaci.sekmeler) });
      this.pdfleriUzlastir();
    });
    this.izleyici = new AcikIsIzleyici(b.yayinKanali(), (id) => {
      const ad = this.d.isler.find((j) => j.id === id)?.name;
      this.uyariGoster(ikiPencereUyarisi(ad));
    });
    this.ekleme = new DosyaEkleme({
      ...b.ekleme,
      hazirMi: () => this.d.hazir,
      mesgulMetni: () => this.d.mesgul,
      mesgulYaz: (m) => this.mesgulYaz(m),
      ilerlemeYaz: (i) => this.yaz({ ekleme: i }),
      uyariYaz: (satirlar) => this.uyariGoster(satirlar.join('\n')),
      secimPenceresiAc: (dosyalar) => this.yaz({ birlestirmeDosyalari: dosyalar }),
      isleriOneKoy: (isler) => {
        if (isler.length === 0) return;
        this.yaz({ isler: [...isler, ...this.d.isler], secili: isler.map((j) => j.id) });
      },
      isler: () => this.d.isler,
      depodakiIsiKaydet: (job) => b.isDeposu.depodakiIsiKaydet(job),
      isNolariAta: b.isNolariAta,
    });
  }

  // --- state ----------------------------------------------------------------------------------

  get durum(): KabukDurumu {
    return this.d;
  }

  abone = (f: () => void): (() => void) => {
    this.aboneler.add(f);
    return () => this.aboneler.delete(f);
  };

  anlik = (): KabukDurumu => this.d;

  private yaz(degisiklik: Partial<KabukDurumu>): void {
    const onceki = this.d;
    this.d = { ...onceki, ...degisiklik };
    if (degisiklik.sekmeler && degisiklik.sekmeler !== onceki.sekmeler) this.izleyici.guncelle(this.d.sekmeler.acik);
    if (degisiklik.isler || degisiklik.sekmeler) this.basligiGuncelle();
    this.korumayiGuncelle();
    for (const f of this.aboneler) f();
    if (degisiklik.isler || degisiklik.sekmeler) this.pdfleriUzlastir();
  }

  uyariGoster(metin: string): void {
    this.yaz({ uyari: metin });
  }

  aramaYaz(arama: string): void {
    this.yaz({ arama });
  }

  seciliYaz(secili: readonly string[]): void {
    this.yaz({ secili });
  }

  private mesgulYaz(metin: string): void {
    const onceki = this.d.mesgul;
    if (onceki === metin) return;
    this.d = { ...this.d, mesgul: metin };
    if ((onceki === '') !== (metin === '')) this.mesgulSayaci.genelBirim(metin !== '');
    else this.yaz({});
    if (metin === '') void this.ekleme.kuyruguIsle();
  }

  /** The busy callback of a job's tab (stable per id). */
  sekmeMesgulBildirici(id: string): (mesgul: boolean) => void {
    return this.mesgulSayaci.bildirici(id);
  }

  isinSonHali = (id: string): IsKaydi | undefined => this.d.isler.find((j) => j.id === id);

  // --- start ----------------------------------------------------------------------------------

  async baslat(): Promise<void> {
    void this.b
      .cokmeBildirimi?.()
      .then((m) => {
        if (m) this.uyariGoster(m);
      })
      .catch(() => undefined);
    await this.listeyiYukle();
  }

  private tamamla(job: IsKaydi): IsKaydi {
    const s = job.source;
    const medya = s?.firstPageMm ? sourceMediaSize(s) : { width: 210, height: 297 };
    return { ...job, config: duzenAyarlariniTamamla(job.config, s?.pageCount ?? 0, medya.width, medya.height) };
  }

  async listeyiYukle(): Promise<void> {
    try {
      const liste = (await this.b.isDeposu.isleriListele()).map((j) => this.tamamla(j));
      const sirali = [...liste].sort((a, b) => (a.created ?? 0) - (b.created ?? 0));
      const atanan = this.b.isNolariAta(sirali);
      const son = liste.map((j) => {
        const no = atanan.get(j.id);
        if (!no) return j;
        const yeni = { ...j, no };
        void this.b.isDeposu.isMetasiniKaydet(yeni, yeni.updated ?? yeni.created).catch(() => undefined);
        return yeni;
      });
      this.yaz({ isler: son, hazir: true });
    } catch {
      this.yaz({ hazir: true, uyari: this.b.masaustu ? LISTE_OKUNAMADI_MASAUSTU : LISTE_OKUNAMADI_TARAYICI });
    }
    await this.ekleme.kuyruguIsle();
  }

  // --- tabs -----------------------------------------------------------------------------------

  isiAc = (id: string): void => {
    this.yaz({ sekmeler: isiAcDurumu(this.d.sekmeler, id) });
  };

  sekmeyeGec = (etkin: EtkinSekme): void => {
    if (etkin !== EV && !this.d.sekmeler.acik.includes(etkin)) return;
    this.yaz({ sekmeler: { ...this.d.sekmeler, etkin } });
  };

  sekmeKaydir(adim: 1 | -1): void {
    this.sekmeyeGec(sekmeKaydir(this.d.sekmeler.acik, this.d.sekmeler.etkin, adim));
  }

  sekmeyiKapat = (id: string): void => {
    this.b.sekmeDurumunuUnut?.(id);
    this.yaz({ sekmeler: sekmeyiKapatDurumu(this.d.sekmeler, id) });
    const job = this.isinSonHali(id);
    if (job) {
      void this.b.isDeposu
        .isiKaydet(job)
        .then(() => this.kayitBasarili(id))
        .catch(() => undefined);
    }
  };

  /** Loads the PDFs that must be in memory and drops those that no longer must. */
  private pdfleriUzlastir(): void {
    const { sekmeler, sekmeMesgul } = this.d;
    for (const id of sekmeler.acik) {
      const job = this.isinSonHali(id);
      if (!job || !pdfTutulurMu(id, sekmeler, sekmeMesgul) || kaynakBellekte(job.source) || this.yukleniyor.has(id)) continue;
      this.yukleniyor.add(id);
      void this.pdfiYukle(job).finally(() => this.yukleniyor.delete(id));
    }
    let degisti = false;
    const isler = this.d.isler.map((job) => {
      if (!kaynakBellekte(job.source) || pdfTutulurMu(job.id, sekmeler, sekmeMesgul)) return job;
      try {
        this.b.tumOnbelleklerdenAt(job.source.bytes);
      } catch {
        // caches are best effort
      }
      degisti = true;
      return isKaynaginiBosalt(job);
    });
    if (degisti) this.yaz({ isler });
  }

  private async pdfiYukle(job: IsKaydi): Promise<void> {
    // Reading a large job (and drawing its editor) is the page's own long work.
    const uzunIsBitti = uzunIsIsaretle();
    try {
      const yuklu = await this.b.isDeposu.isiPdfiyleYukle(job, true, true, true);
      const simdi = this.isinSonHali(job.id);
      if (!simdi || kaynakBellekte(simdi.source)) return;
      this.yaz({ isler: this.d.isler.map((j) => (j.id === job.id ? { ...j, source: yuklu.source, config: yuklu.config } : j)) });
    } catch (hata) {
      this.yaz({
        uyari: `${job.name} açılamadı: ${hataIletisi(hata) || 'PDF depodan okunamadı.'}`,
        sekmeler: sekmeyiKapatDurumu(this.d.sekmeler, job.id),
      });
    } finally {
      uzunIsBitti();
    }
  }

  // --- saving ---------------------------------------------------------------------------------

  private kayitBasarili(id: string): void {
    if (!this.kayitHatalari.idler().includes(id)) return;
    this.kayitHatalari.temiz(id);
    this.yaz({});
  }

  /** An editor's new version of a job: put into the list at once, then saved. */
  isiGuncelle = async (job: IsKaydi): Promise<void> => {
    const onceki = this.isinSonHali(job.id);
    this.yaz({ isler: this.d.isler.map((j) => (j.id === job.id ? job : j)) });
    try {
      if (onceki && onceki.source === job.source) await this.b.isDeposu.isMetasiniKaydet(job);
      else await this.b.isDeposu.isiKaydet(job);
      this.kayitBasarili(job.id);
    } catch (hata) {
      this.kayitHatalari.basarisiz(job.id, kayitHatasiKisaMetni(hata));
      this.uyariGoster(isKaydedilemediMetni(hata));
    }
  };

  // --- deleting -------------------------------------------------------------------------------

  /**
   * Deletes the jobs. Every deletion is settled before the list changes, and the list then shows
   * what the store really holds: a job whose deletion failed stays. Rejects when one failed.
   */
  isleriSil = async (ids: readonly string[]): Promise<void> => {
    const sonuclar = await Promise.allSettled(ids.map((id) => this.b.isDeposu.isiSil(id)));
    const silinen = ids.filter((_, i) => sonuclar[i].status === 'fulfilled');
    for (const id of silinen) {
      await this.b.gorseller?.isGorselleriniSil(id).catch(() => undefined);
      void this.b.gecmisiSil(id).catch(() => undefined);
      this.kayitHatalari.temiz(id);
    }
    let kalan: Set<string> | null = null;
    try {
      kalan = new Set((await this.b.isDeposu.isleriListele()).map((j) => j.id));
    } catch {
      // the store cannot be listed now: trust the settled deletions
    }
    const gitti = (id: string) => (kalan ? !kalan.has(id) : silinen.includes(id));
    const gidenler = new Set(ids.filter(gitti));
    let sekmeler = this.d.sekmeler;
    for (const id of gidenler) {
      this.b.sekmeDurumunuUnut?.(id);
      sekmeler = sekmeyiKapatDurumu(sekmeler, id);
    }
    this.yaz({
      isler: this.d.isler.filter((j) => !gidenler.has(j.id)),
      secili: this.d.secili.filter((id) => !gidenler.has(id)),
      sekmeler,
    });
    const hata = sonuclar.find((s): s is PromiseRejectedResult => s.status === 'rejected');
    if (hata) {
      this.uyariGoster(IS_SILINEMEDI);
      throw hata.reason;
    }
  };

  /** The jobs open in the other program windows (the clean-up of old jobs leaves them). */
  digerPencerelerdeAcik = (): Promise<Set<string>> => this.izleyici.digerPencerelerinAcikIsleri();

  /** The same, as answers come: `gelen` gets every id heard so far; the result ends the question. */
  digerPencerelerdeAcikIzle = (gelen: (ids: ReadonlySet<string>) => void): (() => void) => this.izleyici.digerPencerelerinAcikIsleriniIzle(gelen);

  /** Templates, paper sizes and preferences into one file through the save dialog. */
  ayarlariYedekle = (): Promise<string> =>
    yedekAl({
      sablonlar: { sablonDeposuHazir, kayitliSablonlar },
      savedPaperSizes: () => savedPaperSizes(),
      tercihleriOku,
      uygulama: PROGRAM_SURUMU,
      kaydet: async (bytes, ad, tur) => {
        if (!this.b.pencereyleKaydet) throw new Error('Yedek yalnız masaüstü programında dosyaya kaydedilir.');
        return { saved: await this.b.pencereyleKaydet(bytes, ad, tur) };
      },
    });

  /** Adds what a backup file holds and this computer lacks; answers the report sentence. */
  yedektenGeriYukle = (dosya: Blob): Promise<string> =>
    yedektenGeriYukle(dosya, {
      isler: () => this.d.isler,
      isiKaydet: (job, updated) => this.b.isDeposu.isiKaydet(job, updated),
      isGorselleriniYaz: async (id, gorseller) => {
        if (this.b.gorseller) await yedektekiGorselleriYaz(this.b.gorseller, id, gorseller);
      },
      isNolariAta: (isler) => this.b.isNolariAta(isler),
      listeyeEkle: (isler) => this.yaz({ isler: yeniOnce([...this.d.isler, ...isler]) }),
      sablonlar: { sablonDeposuHazir, kayitliSablonlar, sablonlariEkle },
      savedPaperSizes: () => savedPaperSizes(),
      savePaperSizes: (liste) => savePaperSizes(liste),
      tercihleriOku,
      tercihleriYaz,
    });

  /** Changed records from the jobs home, each put into the list at once and saved. */
  isleriGuncelle = async (isler: readonly IsKaydi[]): Promise<void> => {
    await Promise.all(isler.map((j) => this.isiGuncelle(j)));
  };

  /**
   * Duplicates the jobs: a new id, a free copy name, the next job number, the stored PDF copied.
   * Each copy goes directly before its original and the copies become the selection. Answers the
   * number made; the failures are shown line by line.
   */
  isleriCogalt = async (ids: readonly string[]): Promise<number> => {
    const simdi = this.b.simdi ?? (() => Date.now());
    const yeniKimlik = this.b.yeniKimlik ?? (() => crypto.randomUUID().toLowerCase());
    const yapilan: { asil: string; kopya: IsKaydi }[] = [];
    const hatalar: string[] = [];
    const notlar: string[] = [];
    for (const id of ids) {
      const asil = this.d.isler.find((j) => j.id === id);
      if (!asil) continue;
      let kopya: IsKaydi | null = null;
      let not: string | null = null;
      try {
        const tam = await this.b.isDeposu.isKaydiniGetir(asil);
        const adlar = [...this.d.isler, ...yapilan.map((y) => y.kopya)].map((j) => j.name);
        const created = simdi();
        const kimlik = yeniKimlik();
        const numarali = [...this.d.isler, ...yapilan.map((y) => y.kopya)].filter((j) => isNoGecerliMi(j.no));
        const no = this.b.isNolariAta([...numarali, { id: kimlik, created }]).get(kimlik);
        const { teslimEdildi: _t, duzenleme: _d, ...geri } = tam;
        const updated = (typeof tam.updated === 'number' ? tam.updated : tam.created) + 1;
        // A name stored before direction controls were taken out, or a blank one, is not copied as it was.
        const temiz = isAdiniTemizle(tam.name);
        const name = kopyaAdi(temiz.ad, adlar);
        not = isAdiNotu({ ...temiz, ad: name });
        kopya = {
          ...geri,
          id: kimlik,
          name,
          created,
          updated,
          source: { ...tam.source },
          config: structuredClone(tam.config),
        };
        if (tam.info) kopya.info = { ...tam.info };
        if (no) kopya.no = no;
        else delete kopya.no;
      } catch (hata) {
        hatalar.push(`${asil.name} çoğaltılamadı: ${hataIletisi(hata) || 'PDF depodan okunamadı.'}`);
        continue;
      }
      try {
        await this.b.isDeposu.cogaltilanIsiKaydet(asil.id, kopya, kopya.updated);
      } catch (hata) {
        hatalar.push(`${asil.name} çoğaltılamadı: kaydedilemedi: ${kayitHatasiMetni(hata, 'cogalt')}`);
        continue;
      }
      try {
        await this.gorselleriKopyala(asil.id, kopya.id);
      } catch (hata) {
        // A copy without the images its fields name would print blanks: it goes again.
        await this.b.isDeposu.isiSil(kopya.id).catch(() => undefined);
        hatalar.push(`${asil.name} çoğaltılamadı: görselleri kopyalanamadı: ${kayitHatasiMetni(hata, 'cogalt')}`);
        continue;
      }
      yapilan.push({ asil: asil.id, kopya: isKaynaginiBosalt(kopya) });
      if (not) notlar.push(not);
    }
    if (yapilan.length > 0) {
      let isler = [...this.d.isler];
      for (const { asil, kopya } of yapilan) {
        const yer = isler.findIndex((j) => j.id === asil);
        isler.splice(yer < 0 ? 0 : yer, 0, kopya);
      }
      this.yaz({ isler, secili: yapilan.map((y) => y.kopya.id) });
    }
    if (hatalar.length > 0 || notlar.length > 0) this.uyariGoster([...notlar, ...hatalar].join('\n'));
    return yapilan.length;
  };

  /** Copies a job's stored images and fonts to another id; a job whose images cannot be read has none. */
  private async gorselleriKopyala(eski: string, yeni: string): Promise<void> {
    const depo = this.b.gorseller;
    if (!depo) return;
    const varliklar = await depo.isGorselleriniOku(eski).catch(() => []);
    if (varliklar.length > 0) await depo.isGorselleriniYaz(yeni, varliklar);
  }

  /**
   * Saves the jobs' source PDFs as files, one save dialog each; a cancelled dialog stops the run.
   * A PDF in the host's disk store is saved by the host itself and never passes the page.
   */
  orijinalleriKaydet = async (ids: readonly string[]): Promise<number> => {
    let sayi = 0;
    for (const id of ids) {
      const job = this.d.isler.find((j) => j.id === id);
      if (!job) continue;
      const ad = /\.pdf$/i.test(job.name) ? job.name : `${job.name}.pdf`;
      try {
        let kaydedildi: boolean;
        if (this.b.masaustu && this.b.kaynakDisaKaydet && (await this.b.isDeposu.isPdfiNerede(id)) === 'disk') {
          kaydedildi = await this.b.kaynakDisaKaydet(id, ad);
        } else {
          if (!this.b.pencereyleKaydet) throw new Error('Bu ortamda dosya kaydedilemez.');
          const yuklu = await this.b.isDeposu.isiPdfiyleYukle(job, false);
          kaydedildi = await this.b.pencereyleKaydet(yuklu.source.bytes, ad, 'application/pdf');
        }
        if (!kaydedildi) break;
        sayi++;
      } catch (hata) {
        this.uyariGoster(`${job.name}: orijinal PDF kaydedilemedi. ${hataIletisi(hata)}`.trim());
        break;
      }
    }
    return sayi;
  };

  /**
   * Saves a finished PDF of the jobs home (the job ticket) through the save dialog; one that still
   * carries skeleton placeholders is filled from the stored sources by the host on the way.
   */
  pdfKaydet = async (bytes: Uint8Array, ad: string, kaynaklar?: readonly string[]): Promise<{ saved: boolean }> => {
    if (kaynaklar && kaynaklar.length > 0 && iskeletMi(bytes)) {
      if (!this.b.iskeletliKaydet) throw new Error(ISKELETLI_KAYIT_YOK);
      return this.b.iskeletliKaydet(bytes, [...kaynaklar], { tur: 'pencere', ad });
    }
    if (!this.b.pencereyleKaydet) throw new Error('Bu ortamda dosya kaydedilemez.');
    return { saved: await this.b.pencereyleKaydet(bytes, ad, 'application/pdf') };
  };

  // --- adding ---------------------------------------------------------------------------------

  dosyalariEkle = (dosyalar: readonly EklemeDosyasi[], secim?: EklemeSecimi, ad?: string): Promise<void> =>
    this.ekleme.dosyalariEkle(dosyalar, secim, ad);

  /** The jobs home's merge of selected jobs (at least two, in list order): opens the merge dialog. */
  secilenleriBirlestir = async (isler: readonly IsKaydi[]): Promise<void> => {
    try {
      const { dosyalar, yertutucular } = await secilenleriBirlestirHazirla(isler, {
        isPdfiNerede: (id) => this.b.isDeposu.isPdfiNerede(id),
        depoTuru: () => this.b.ekleme.depoTuru(),
        iskeletEsigi: () => this.b.ekleme.iskeletEsigi(),
        pdfiYukle: async (j) => (await this.b.isDeposu.isiPdfiyleYukle(j, false)).source.bytes,
        dosyaYap: bellektekiDosya,
      });
      this.ekleme.yertutuculariKur(yertutucular);
      this.yaz({ uyari: '', birlestirmeDosyalari: dosyalar });
    } catch (hata) {
      this.uyariGoster(hataIletisi(hata) || 'İşlerin PDF’i okunamadı.');
    }
  };

  birlestirmeSecimi = (dosyalar: readonly EklemeDosyasi[] | null, birlestir?: boolean, ad?: string): void => {
    this.yaz({ birlestirmeDosyalari: null });
    if (!dosyalar) return;
    void this.dosyalariEkle(dosyalar, birlestir ? 'merge' : 'separate', ad);
  };

  /** Creates an empty label job, puts it first, selects it and opens its tab. */
  yeniEtiketIsi = async (): Promise<void> => {
    const e = this.b.etiket;
    if (!e || !this.d.hazir || this.d.mesgul !== '') return;
    try {
      const source = await e.bosKaynak();
      const id = e.yeniKimlik();
      const created = this.b.ekleme.simdi();
      const numarali = this.d.isler.filter((j) => isNoGecerliMi(j.no));
      const no = this.b.isNolariAta([...numarali, { id, created }]).get(id);
      const t = e.tabaka();
      const job: IsKaydi = { id, name: YENI_ETIKET_ISI_ADI, created, source, config: { ...defaultLayoutConfig(0, t.width, t.height), etiketIsi: true } };
      if (no) job.no = no;
      await this.b.isDeposu.isiKaydet(job);
      this.yaz({ isler: [job, ...this.d.isler], secili: [id] });
      this.isiAc(id);
    } catch (hata) {
      this.uyariGoster(`Yeni etiket işi kaydedilemedi: ${kayitHatasiMetni(hata, 'etiket')}`);
    }
  };

  /**
   * Fills an empty label job with the files: their pages become its source, a job still named
   * "Yeni etiket işi" is named after them. Answers the error lines; a step's exception goes to the caller.
   */
  etiketIsineDosyaEkle = async (job: IsKaydi, dosyalar: readonly File[], ilerleme?: Ilerleme): Promise<string[]> => {
    const e = this.b.etiket;
    if (!e) return ['Dosya okunamadı.'];
    const r = await e.tekPdf(dosyalar, ilerleme);
    if (r.eklenen.length === 0) return r.hatalar.length > 0 ? r.hatalar : ['Dosya okunamadı.'];
    // A name made from the images' file names is a name given by files, cleaned as a new job's is.
    const { ad: name, not } = job.name === YENI_ETIKET_ISI_ADI ? tasinanIsAdi(stickerIsAdi(r.eklenen)) : { ad: job.name, not: null };
    await ilerleme?.(dosyalar.length, dosyalar.length, 'ac');
    const pdf = r.pdf;
    const source = await e.kaynakOlustur({ name: `${name}.pdf`, size: pdf.length, arrayBuffer: async () => pdf.slice().buffer as ArrayBuffer });
    const medya = sourceMediaSize(source);
    const simdi = this.isinSonHali(job.id) ?? job;
    await this.isiGuncelle({
      ...simdi,
      name,
      source,
      config: { ...defaultLayoutConfig(source.pageCount, medya.width, medya.height), stickerKaynaklar: r.kaynaklar, etiketIsi: true },
    });
    return not ? [not, ...r.hatalar] : r.hatalar;
  };

  /** Opens the job a scanner typed the number of; a number not on this computer shows the jobs home and says so. */
  isNoIleAc = (no: string | null): void => {
    if (!no) return;
    const job = this.d.isler.find((j) => j.no === no);
    if (job) {
      this.isiAc(job.id);
      return;
    }
    this.yaz({ sekmeler: { ...this.d.sekmeler, etkin: EV }, uyari: `${no} numaralı iş bu bilgisayarda yok.` });
  };

  // --- title, close guard ---------------------------------------------------------------------

  private basligiGuncelle(): void {
    const etkin = this.d.sekmeler.etkin;
    this.b.pencere.basligiAyarla(etkin === EV ? null : this.isinSonHali(etkin)?.name);
  }

  private korumayiGuncelle(): void {
    const { tut } = kapanisDurumu(this.d.mesgul, this.mesgulSayaci.toplam, this.kayitHatalari);
    if (tut === this.koruma) return;
    this.koruma = tut;
    this.b.pencere.kapanisKorumasiKur(tut, this.sor);
  }

  /** Asks the user whether to close; an earlier question still open is answered "no". */
  sor = (): Promise<boolean> => {
    this.bekleyenSoru?.(false);
    const { neden } = kapanisDurumu(this.d.mesgul, this.mesgulSayaci.toplam, this.kayitHatalari);
    return new Promise((coz) => {
      this.bekleyenSoru = coz;
      this.yaz({ kapanisSorusu: { neden } });
    });
  };

  kapanisCevapla = (kapat: boolean): void => {
    const cevap = this.bekleyenSoru;
    this.bekleyenSoru = null;
    this.yaz({ kapanisSorusu: null });
    cevap?.(kapat);
  };

  kapat(): void {
    this.izleyici.kapat();
  }
}
