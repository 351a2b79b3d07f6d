// Problem reports: a small queue of technical events (freezes, uncaught errors, crashes of the web
// engine, failed or slow outputs, memory shortage) in the page's storage, sent in batches of ten
// to the maker's service only after the user agreed. Messages are scrubbed of file names, paths,
// quoted texts, e-mail addresses and long numbers just before they leave the computer. Nothing
// here throws to its callers.

import { masaustuMu } from './calismaKipi';
import { cokmeKayitlariniOku as hostKayitlariniOku, type CokmeKaydi } from './cokmeKayitlari';
import { DIS_ISTEK, PROGRAM_SURUMU, servisAdresi } from './servisAdresleri';
import { sistemBelleginiOku, type SistemBellegi } from './sistemBellegi';

export const HATA_KUYRUGU_ANAHTARI = 'velmarquin-hata-kuyrugu';
export const KURULUM_KIMLIGI_ANAHTARI = 'velmarquin-kurulum-kimligi';
export const HATA_IZNI_OLAYI = 'velmarquin-hata-izni';

export const RAPOR_ILETI_SINIRI = 300;
export const TEKRAR_SURESI = 600_000;
export const GUNLUK_OLAY_SINIRI = 30;
export const DONMA_ESIGI = 6_000;
const KUYRUK_SINIRI = 20;
const RAPOR_BASINA = 10;
const TIK = 1_000;
const UYKU_ESIGI = 600_000;

export interface HataOlayi {
  zaman: number;
  tur: string;
  ileti?: string;
  ayrinti?: Record<string, unknown>;
  sure?: number;
  etkinlik?: string;
}

export interface HataKuyrugu {
  olaylar: HataOlayi[];
  gun: string;
  gunluk: number;
}

export const BOS_HATA_KUYRUGU: HataKuyrugu = Object.freeze({ olaylar: [], gun: '', gunluk: 0 }) as HataKuyrugu;

export type Izin = 'sorulmadi' | 'evet' | 'hayir';

export interface HataRaporuBaglami {
  izin(): Izin;
  baglam(): { isSayisi: number; isMb: number; acikIs?: { sayfa: number; mb: number } };
}

export interface HataRaporu {
  kurulum: string;
  surum: string;
  platform: string;
  cekirdek: number;
  bellek: SistemBellegi | null;
  isSayisi: number;
  isMb: number;
  acikIs: { sayfa: number; mb: number } | null;
  olaylar: HataOlayi[];
}

// --- module state: one page load --------------------------------------------------------------

let kayitliBaglam: HataRaporuBaglami | null = null;
let soruSoruldu = false;
let bekleyenZamanlayici: ReturnType<typeof setTimeout> | null = null;
let etkinlik = '';
let izleyiciKuruldu = false;
let bekci: DonmaBekcisi | null = null;
let acilisBittiMi = false;
let uzunIsSayisi = 0;
let uzunIsOldu = false;

/** Forgets the module state, as a new page load would (tests only). */
export function hataRaporuDurumunuSifirla(): void {
  kayitliBaglam = null;
  soruSoruldu = false;
  if (bekleyenZamanlayici !== null) clearTimeout(bekleyenZamanlayici);
  bekleyenZamanlayici = null;
  etkinlik = '';
  izleyiciKuruldu = false;
  bekci = null;
  acilisBittiMi = false;
  uzunIsSayisi = 0;
  uzunIsOldu = false;
}

// --- scrubbing ----------------------------------------------------------------------------------

const ADIMLAR: readonly [RegExp, string][] = [
  [/["\u201C\u201D«»][^"\u201C\u201D«»]{0,200}["\u201C\u201D«»]/g, '"\u2026"'],
  [/'[^'\n]{1,200}'/g, "'\u2026'"],
  // A path runs to the next white space, less the closing punctuation that ends it there
  // ("[/a/b]", "(C:\\x).", "/a/b:"), so the sentence around it keeps its shape.
  [/[A-Za-z]:\\\S*?(?=[\])}>,;.:]*(?:\s|$))/g, '[yol]'],
  // Linux and file: addresses name the home folder and so the user: a path of at least two
  // segments at a word boundary goes; one-segment names such as "/FlateDecode" and fractions
  // such as "3/10" or "PDF/X-4" stay.
  [/file:\S+?(?=[\])}>,;.:]*(?:\s|$))/gi, '[yol]'],
  [/(?<![\p{L}\p{N}._-])~?\/[^\s/]+\/[^\s/]+?\S*?(?=[\])}>,;.:]*(?:\s|$))/gu, '[yol]'],
  [/[^\s/\\:]+\.(?:pdf|xlsx|xls|csv|txt|json|ttf|otf|png|jpeg|jpg|tiff|tif|svg|heic)(?![\p{L}\p{N}_])/giu, '[dosya]'],
  [/[^\s@]+@[^\s@]+\.[^\s@]+/g, '[e-posta]'],
  [/[0-9]{7,}/g, '#'],
  [/\s+/g, ' '],
];

/** The scrubber: what of a message may leave the computer. */
export function raporMetniniTemizle(deger: unknown): string {
  let m = deger === null || deger === undefined ? '' : String(deger);
  for (const [desen, yerine] of ADIMLAR) m = m.replace(desen, yerine);
  return m.trim().slice(0, RAPOR_ILETI_SINIRI);
}

// --- the queue ----------------------------------------------------------------------------------

function utcGunu(zaman: number): string {
  return new Date(zaman).toISOString().slice(0, 10);
}

/** The admission rule: at most 30 events per UTC day, no repeat within ten minutes, 20 queued. */
export function kuyrugaEkle(q: HataKuyrugu, e: HataOlayi): HataKuyrugu {
  const gun = utcGunu(e.zaman);
  const sayi = q.gun === gun ? q.gunluk : 0;
  if (sayi >= GUNLUK_OLAY_SINIRI) return q;
  const tekrar = q.olaylar.some((o) => o.tur === e.tur && o.ileti === e.ileti && e.zaman - o.zaman < TEKRAR_SURESI);
  if (tekrar) return q;
  return { olaylar: [...q.olaylar, e].slice(-KUYRUK_SINIRI), gun, gunluk: sayi + 1 };
}

function depo(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function hataKuyrugunuOku(): HataKuyrugu {
  try {
    const d = JSON.parse(depo()?.getItem(HATA_KUYRUGU_ANAHTARI) ?? 'null') as unknown;
    if (d && typeof d === 'object' && Array.isArray((d as HataKuyrugu).olaylar)) {
      return { ...BOS_HATA_KUYRUGU, ...(d as HataKuyrugu) };
    }
  } catch {
    // a damaged or unreadable queue reads as empty
  }
  return { ...BOS_HATA_KUYRUGU, olaylar: [] };
}

export function hataKuyrugunuYaz(q: HataKuyrugu): void {
  try {
    depo()?.setItem(HATA_KUYRUGU_ANAHTARI, JSON.stringify(q));
  } catch {
    // storage full or refused: the queue is simply not kept
  }
}

export function kurulumKimligi(): string {
  try {
    const d = depo();
    if (!d) return 'bilinmiyor';
    const var_ = d.getItem(KURULUM_KIMLIGI_ANAHTARI);
    if (var_) return var_;
    const yeni = crypto.randomUUID();
    d.setItem(KURULUM_KIMLIGI_ANAHTARI, yeni);
    return yeni;
  } catch {
    return 'bilinmiyor';
  }
}

// --- the report body ------------------------------------------------------------------------------

export function platformMetni(kullaniciAjani: string, platform: string | undefined): string {
  const w = /Windows NT [0-9.]+/.exec(kullaniciAjani);
  if (w) return w[0];
  return platform || '?';
}

export function raporGovdesi(
  toplu: readonly HataOlayi[],
  b: {
    kurulum: string;
    surum: string;
    platform: string;
    cekirdek: number;
    bellek: SistemBellegi | null;
    baglam: ReturnType<HataRaporuBaglami['baglam']>;
  },
): HataRaporu {
  return {
    kurulum: b.kurulum,
    surum: b.surum || '?',
    platform: b.platform,
    cekirdek: b.cekirdek,
    bellek: b.bellek,
    isSayisi: b.baglam.isSayisi,
    isMb: Math.floor(b.baglam.isMb + 0.5),
    acikIs: b.baglam.acikIs ?? null,
    olaylar: toplu.map((o) => ('ileti' in o && o.ileti !== undefined ? { ...o, ileti: raporMetniniTemizle(o.ileti) } : { ...o })),
  };
}

// --- recording, consent, sending ----------------------------------------------------------------------

export function hataRaporunuKur(b: HataRaporuBaglami): void {
  kayitliBaglam = b;
  if (izinOku() === 'evet') raporGonderiminiPlanla(2_000);
}

function izinOku(): Izin | null {
  try {
    return kayitliBaglam ? kayitliBaglam.izin() : null;
  } catch {
    return null;
  }
}

export function hataOlayiEkle(olay: Omit<HataOlayi, 'zaman'> & { zaman?: number }): void {
  try {
    const izin = izinOku();
    if (izin === null || izin === 'hayir') return;
    const { zaman, ...alanlar } = olay;
    const e: HataOlayi = { zaman: zaman ?? Date.now(), ...alanlar };
    if (olay.etkinlik === undefined) {
      if (etkinlik !== '') e.etkinlik = etkinlik;
      else delete e.etkinlik;
    }
    hataKuyrugunuYaz(kuyrugaEkle(hataKuyrugunuOku(), e));
    if (izin === 'evet') raporGonderiminiPlanla(1_500);
    else if (!soruSoruldu && typeof window !== 'undefined') {
      soruSoruldu = true;
      window.dispatchEvent(new Event(HATA_IZNI_OLAYI));
    }
  } catch {
    // diagnostics never fail their caller
  }
}

/** Applies a consent answer the caller has stored: yes sends soon, no drops every queued event. */
export function hataIzniUygula(evet: boolean): void {
  if (evet) raporGonderiminiPlanla(500);
  else hataKuyrugunuYaz({ ...BOS_HATA_KUYRUGU, olaylar: [] });
}

/**
 * Makes `etiket` the current activity; the release clears it only while it is still current. An
 * activity is also a long task of the page's own (see `uzunIsIsaretle`) until it is released.
 */
export function etkinlikIsaretle(etiket: string): () => void {
  etkinlik = etiket;
  const uzunIsBitti = uzunIsIsaretle();
  return () => {
    uzunIsBitti();
    if (etkinlik === etiket) etkinlik = '';
  };
}

/**
 * Marks a long task the page itself started (an export, a check, a trace, reading or opening a
 * job): while one runs, and for the tick after the last one ended, a long gap is the page's own
 * work that the user is waiting for, not a hang. The release ends the mark once; later calls do
 * nothing.
 */
export function uzunIsIsaretle(): () => void {
  uzunIsSayisi++;
  uzunIsOldu = true;
  let bitti = false;
  return () => {
    if (bitti) return;
    bitti = true;
    uzunIsSayisi = Math.max(0, uzunIsSayisi - 1);
    uzunIsOldu = true;
  };
}

/** Whether an own long task ran at some moment since the last call (each call starts a new span). */
export function uzunIsSurdu(): boolean {
  const surdu = uzunIsSayisi > 0 || uzunIsOldu;
  uzunIsOldu = false;
  return surdu;
}

export function raporGonderiminiPlanla(gecikme: number): void {
  if (bekleyenZamanlayici !== null) clearTimeout(bekleyenZamanlayici);
  bekleyenZamanlayici = setTimeout(() => void hataRaporuGonder(), gecikme);
}

export async function hataRaporuGonder(): Promise<void> {
  bekleyenZamanlayici = null;
  try {
    const b = kayitliBaglam;
    if (!b || izinOku() !== 'evet') return;
    const taban = servisAdresi();
    if (!taban) return; // the build names no service: nothing leaves the computer
    const q = hataKuyrugunuOku();
    if (q.olaylar.length === 0) return;
    const toplu = q.olaylar.slice(0, RAPOR_BASINA);
    const govde = raporGovdesi(toplu, {
      kurulum: kurulumKimligi(),
      surum: PROGRAM_SURUMU,
      platform: platformMetni(navigator.userAgent, navigator.platform),
      cekirdek: navigator.hardwareConcurrency || 0,
      bellek: await sistemBelleginiOku(),
      baglam: b.baglam(),
    });
    const yanit = await fetch(`${taban}/sendErrorReport`, {
      ...DIS_ISTEK,
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(govde),
    });
    await yanit.body?.cancel().catch(() => undefined);
    if (!yanit.ok && yanit.status !== 400) return;
    const simdi = hataKuyrugunuOku();
    const gonderilen = (o: HataOlayi) => toplu.some((t) => t.zaman === o.zaman && t.tur === o.tur);
    hataKuyrugunuYaz({ ...simdi, olaylar: simdi.olaylar.filter((o) => !gonderilen(o)) });
    if (simdi.olaylar.length > toplu.length) raporGonderiminiPlanla(3_000);
  } catch {
    // no network or no storage: the events stay queued for the next attempt
  }
}

// --- the freeze watch and the error listeners ---------------------------------------------------

/** A gap between two ticks counts as a freeze only while the page was visible throughout. */
export function donmaMi(bosluk: number, oncekiGorunur: boolean, simdiGorunur: boolean): boolean {
  return oncekiGorunur && simdiGorunur && bosluk >= DONMA_ESIGI && bosluk < UYKU_ESIGI;
}

/** Ticks in a row without a freeze-long gap after the start-up work, before gaps are counted. */
export const YERLESME_TIKI = 3;

/** What the freeze watch needs of the page: a monotonic clock, the visibility, a repeating timer. */
export interface DonmaOrtami {
  simdi(): number;
  gorunur(): boolean;
  her(ms: number, f: () => void): void;
}

/**
 * The freeze watch: a tick every second, and a gap between two ticks that `donmaMi` holds for is a
 * freeze, with two exceptions. Start-up is not a freeze: the page's code is evaluated and its first
 * screens are drawn and filled while the machine may be busy with other programs, so nothing counts
 * before the start-up work has ended (`acilisBitti`) and the page has then kept time for
 * `YERLESME_TIKI` ticks in a row. And a long task the page itself started (`uzunIsSurdu`) is work
 * the user waits for with its progress on screen, not a hang.
 */
export class DonmaBekcisi {
  private sonTik = 0;
  private sonGorunur = false;
  private acilisBitti = false;
  private sakin = 0;
  private yerlesti = false;

  constructor(
    private readonly o: DonmaOrtami,
    private readonly kaydet: (sure: number) => void,
    private readonly uzunIs: () => boolean = uzunIsSurdu,
  ) {}

  kur(): void {
    this.sonTik = this.o.simdi();
    this.sonGorunur = this.o.gorunur();
    this.o.her(TIK, () => this.tik());
  }

  /** The document's visibility changed: the gap in progress is not judged. */
  gorunurlukDegisti(): void {
    this.sonGorunur = false;
  }

  /** The page's start-up work has ended (the shell has drawn its job list). */
  acilisiBitir(): void {
    this.acilisBitti = true;
  }

  /** Whether gaps are judged now (the page has settled after its start-up). */
  get sayiyor(): boolean {
    return this.yerlesti;
  }

  tik(): void {
    const simdi = this.o.simdi();
    const bosluk = simdi - this.sonTik;
    const g = this.o.gorunur();
    const kendiIsi = this.uzunIs();
    if (this.yerlesti) {
      if (!kendiIsi && donmaMi(bosluk, this.sonGorunur, g)) this.kaydet(Math.floor(bosluk + 0.5));
    } else if (this.acilisBitti) {
      this.sakin = bosluk < DONMA_ESIGI ? this.sakin + 1 : 0;
      if (this.sakin >= YERLESME_TIKI) this.yerlesti = true;
    }
    this.sonTik = simdi;
    this.sonGorunur = g;
  }
}

/**
 * The shell's start-up work has ended (its job list is loaded and drawn): the freeze watch starts
 * counting once the page keeps time after it. Before the watch is installed the note is kept.
 */
export function acilisBitti(): void {
  acilisBittiMi = true;
  bekci?.acilisiBitir();
}

export function donmaIzleyicisiniKur(): void {
  if (izleyiciKuruldu || typeof window === 'undefined') return;
  izleyiciKuruldu = true;
  bekci = new DonmaBekcisi(
    {
      simdi: () => performance.now(),
      gorunur: () => document.visibilityState === 'visible',
      her: (ms, f) => void setInterval(f, ms),
    },
    (sure) => hataOlayiEkle({ tur: 'donma', sure }),
  );
  if (acilisBittiMi) bekci.acilisiBitir();
  const b = bekci;
  b.kur();
  document.addEventListener('visibilitychange', () => b.gorunurlukDegisti());
  window.addEventListener('error', (e: ErrorEvent) => {
    const dosya = (e.filename ?? '').split('/').pop() ?? '';
    hataOlayiEkle({ tur: 'program-hatasi', ileti: `${e.message} @${dosya}:${e.lineno}` });
  });
  window.addEventListener('unhandledrejection', (e: PromiseRejectionEvent) => {
    const r: unknown = e.reason;
    const ileti = r && typeof r === 'object' && typeof (r as Error).message === 'string' ? (r as Error).message : String(r);
    hataOlayiEkle({ tur: 'program-hatasi', ileti });
  });
}

// --- crash records of the host --------------------------------------------------------------------

/** The figures of a crash record that a "cokme" event carries. */
export function cokmeAyrintisi(k: CokmeKaydi): Record<string, unknown> {
  const a: Record<string, unknown> = { tur: k.tur, sebep: k.sebep, cikisKodu: k.cikisKodu, neYapildi: k.neYapildi };
  if (k.bellek) {
    a.bellekYuzde = k.bellek.yuzde;
    a.bosMb = k.bellek.bosMb;
    a.toplamMb = k.bellek.toplamMb;
  }
  return a;
}

/** Fetches and clears the host's crash records and records one "cokme" event for each. */
export function cokmeKayitlariniOku(): Promise<CokmeKaydi[]> {
  if (!masaustuMu()) return Promise.resolve([]);
  return hostKayitlariniOku((k) =>
    hataOlayiEkle({ tur: 'cokme', zaman: k.zaman, ileti: `${k.tur}/${k.sebep}`, ayrinti: cokmeAyrintisi(k) }),
  );
}

export { cokmeBildirimMetni } from './cokmeKayitlari';
