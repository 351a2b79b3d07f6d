// The pure rules of the jobs home: reading a delivery text as a date, the delivery badge, search,
// filters, sorting with pinned jobs first, copy names and the stored list choices. Nothing here
// touches the page; "today" is always passed in so that the rules can be tested on any day.

import { IS_ADI_BOS, IS_ADI_YON_TEMIZLENDI, isAdiniTemizle } from '../editor/isAdi';
import type { IsBilgileri, IsKaydi } from '../editor/isKaydi';
import { UNIT_LABELS, formatInUnit, type Birim } from '../imposition/birimler';
import { tarayiciDeposu, type AnahtarDeposu } from '../imposition/depolama';
import { MODE_LABELS, type DuzenAyarlari, type DuzenTuru } from '../imposition/duzenAyarlari';
import { STANDARD_PAPERS, samePaperSize, type KagitEbadi } from '../imposition/kagitEbatlari';
import { metindenIsNo, isNoRakamlari } from '../imposition/isNo';

const GUN_MS = 86_400_000;

/** Local midnight of a moment. */
export function gunBasi(t: Date | number): Date {
  const d = new Date(t);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate());
}

/** Whole local days from `bugun` to `tarih` (negative when the date lies back). */
export function gunFarki(tarih: Date, bugun: Date): number {
  const a = Date.UTC(tarih.getFullYear(), tarih.getMonth(), tarih.getDate());
  const b = Date.UTC(bugun.getFullYear(), bugun.getMonth(), bugun.getDate());
  return Math.round((a - b) / GUN_MS);
}

function gercekTarih(yil: number, ay: number, gun: number): Date | null {
  if (ay < 1 || ay > 12 || gun < 1 || gun > 31) return null;
  const d = new Date(yil, ay - 1, gun);
  // A day that the month does not have (31.02) rolls over; such a text stays a text.
  if (d.getFullYear() !== yil || d.getMonth() !== ay - 1 || d.getDate() !== gun) return null;
  return d;
}

const GUN_AY_YIL = /^(\d{1,2})([./])(\d{1,2})(?:\2(\d{2}|\d{4}))?$/;
const ISO = /^(\d{4})-(\d{2})-(\d{2})(?:T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?$/;

/** How far back this year's date of a year-less text may lie before it means next year's. */
const YILSIZ_GERI_GUN = 182;

/**
 * The delivery date a text names, as local midnight, or null when the text is no date:
 * d.m.yyyy, d.m.yy, d/m/yyyy, d/m/yy (yy = 2000 + yy), yyyy-mm-dd with an optional time, and d.m
 * without a year (this year, or next year when this year's date lies more than 182 days back).
 */
export function teslimTarihiniCoz(metin: string | null | undefined, bugun: Date): Date | null {
  const t = (metin ?? '').trim();
  if (!t) return null;
  const iso = ISO.exec(t);
  if (iso) return gercekTarih(Number(iso[1]), Number(iso[2]), Number(iso[3]));
  const g = GUN_AY_YIL.exec(t);
  if (!g) return null;
  const gun = Number(g[1]);
  const ay = Number(g[3]);
  if (g[4] !== undefined) {
    const yil = g[4].length === 2 ? 2000 + Number(g[4]) : Number(g[4]);
    return gercekTarih(yil, ay, gun);
  }
  const buYil = gercekTarih(bugun.getFullYear(), ay, gun);
  if (buYil && gunFarki(buYil, bugun) >= -YILSIZ_GERI_GUN) return buYil;
  // This year's date lies too far back (or this year has no such day, 29.02): next year's.
  return gercekTarih(bugun.getFullYear() + 1, ay, gun) ?? buYil;
}

export const GUN_ADLARI = ['Paz', 'Pzt', 'Sal', 'Çar', 'Per', 'Cum', 'Cmt'] as const;
export const AY_ADLARI = ['Oca', 'Şub', 'Mar', 'Nis', 'May', 'Haz', 'Tem', 'Ağu', 'Eyl', 'Eki', 'Kas', 'Ara'] as const;

/** "Per 5 Mar", with the year when it is not the current one: "Per 5 Mar 2026". */
export function kisaTarihMetni(tarih: Date, bugun: Date): string {
  const temel = `${GUN_ADLARI[tarih.getDay()]} ${tarih.getDate()} ${AY_ADLARI[tarih.getMonth()]}`;
  return tarih.getFullYear() === bugun.getFullYear() ? temel : `${temel} ${tarih.getFullYear()}`;
}

const iki = (n: number) => String(n).padStart(2, '0');

/** "Bugün 14:05", "Dün 09:30", "5 Mar 14:05", or "5 Mar 2025" for another year. */
export function sonDuzenlemeMetni(ms: number, simdi: Date): string {
  const d = new Date(ms);
  const saat = `${iki(d.getHours())}:${iki(d.getMinutes())}`;
  const fark = gunFarki(d, simdi);
  if (fark === 0) return `Bugün ${saat}`;
  if (fark === -1) return `Dün ${saat}`;
  if (d.getFullYear() !== simdi.getFullYear()) return `${d.getDate()} ${AY_ADLARI[d.getMonth()]} ${d.getFullYear()}`;
  return `${d.getDate()} ${AY_ADLARI[d.getMonth()]} ${saat}`;
}

/** dd.mm.yyyy: how the quick dates and the date dialog write a delivery date. */
export function teslimMetni(tarih: Date): string {
  return `${iki(tarih.getDate())}.${iki(tarih.getMonth() + 1)}.${tarih.getFullYear()}`;
}

export type TeslimTuru = 'edildi' | 'yok' | 'metin' | 'gec' | 'bugun' | 'yarin' | 'tarih';

export interface TeslimDurumu {
  tur: TeslimTuru;
  metin: string;
  ikincil?: string;
  tarih: Date | null;
}

type TeslimliIs = Pick<IsKaydi, 'teslimEdildi' | 'info'>;

/** The delivery badge of a job on `bugun`. */
export function teslimDurumu(is: TeslimliIs, bugun: Date): TeslimDurumu {
  const ham = (is.info?.teslim ?? '').trim();
  const tarih = teslimTarihiniCoz(ham, bugun);
  if (typeof is.teslimEdildi === 'number') {
    const ikincil = tarih ? kisaTarihMetni(tarih, bugun) : ham || undefined;
    return { tur: 'edildi', metin: 'Teslim edildi', ikincil, tarih };
  }
  if (!ham) return { tur: 'yok', metin: 'Tarih yok', tarih: null };
  if (!tarih) return { tur: 'metin', metin: ham, tarih: null };
  const fark = gunFarki(tarih, bugun);
  if (fark < 0) return { tur: 'gec', metin: `${-fark} gün gecikti`, ikincil: kisaTarihMetni(tarih, bugun), tarih };
  if (fark === 0) return { tur: 'bugun', metin: 'Bugün', tarih };
  if (fark === 1) return { tur: 'yarin', metin: 'Yarın', tarih };
  return { tur: 'tarih', metin: kisaTarihMetni(tarih, bugun), tarih };
}

// Folded texts and parsed dates of the list are asked for again at every keystroke; both are pure,
// so a bounded memo keeps a list of thousands of jobs within one frame.
const BELLEK_SINIRI = 50_000;
function hatirla<T>(bellek: Map<string, T>, anahtar: string, hesapla: () => T): T {
  const var_ = bellek.get(anahtar);
  if (var_ !== undefined || bellek.has(anahtar)) return var_ as T;
  if (bellek.size >= BELLEK_SINIRI) bellek.clear();
  const deger = hesapla();
  bellek.set(anahtar, deger);
  return deger;
}
const sadeBellek = new Map<string, string>();
// Parsed delivery texts of one day: the day changes rarely, so the memo is keyed by the text
// alone and emptied when the day it was made for passes.
let tarihBellekGunu = -1;
const tarihBellek = new Map<string, number | null>();
// The local calendar fields of a date cost far more than its time value, and a sort or a filter
// asks with the same "today" for every job: the day is worked out again only for another moment.
let sonBugunMs = NaN;
let sonGunAnahtari = -1;

/** Days from today to the delivery date a text names (null: no date), memoised by text and day. */
function teslimGunu(metin: string | undefined, bugun: Date): number | null {
  if (!metin) return null;
  const ms = bugun.getTime();
  if (ms !== sonBugunMs) {
    sonBugunMs = ms;
    sonGunAnahtari = bugun.getFullYear() * 10_000 + bugun.getMonth() * 100 + bugun.getDate();
  }
  const gunAnahtari = sonGunAnahtari;
  if (gunAnahtari !== tarihBellekGunu) {
    tarihBellek.clear();
    tarihBellekGunu = gunAnahtari;
  }
  return hatirla(tarihBellek, metin, () => {
    const t = teslimTarihiniCoz(metin, bugun);
    return t ? gunFarki(t, bugun) : null;
  });
}

/** Turkish lower case, accents removed and "ı" read as "i": how search compares texts. */
export function aramaIcinSadelestir(metin: string): string {
  return hatirla(sadeBellek, metin, () => sadelestir(metin));
}

function sadelestir(metin: string): string {
  return metin
    .toLocaleLowerCase('tr')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/ı/g, 'i');
}

type AranabilirIs = Pick<IsKaydi, 'name' | 'no' | 'info'>;

let sonSorgu: { metin: string; no: string | null; sade: string } | null = null;

// The folded text a search looks in, one per job record: name, customer, reference, job number
// and its digits, apart by a character no query holds. Records are replaced, never changed in
// place, when a job is edited, so a record's text stays true for as long as the record lives.
const aramaMetinleri = new WeakMap<object, string>();
const AYIRICI = '\u0000';
function aramaMetni(is: AranabilirIs): string {
  let metin = aramaMetinleri.get(is);
  if (metin === undefined) {
    const parcalar: string[] = [];
    for (const a of [is.name, is.info?.customer, is.info?.reference, is.no]) {
      if (typeof a === 'string' && a) parcalar.push(sadelestir(a));
    }
    if (typeof is.no === 'string' && is.no) parcalar.push(isNoRakamlari(is.no));
    metin = parcalar.join(AYIRICI);
    aramaMetinleri.set(is, metin);
  }
  return metin;
}

/** Whether a job passes the search text. A text holding a job number finds only that job. */
export function aramayaUyar(is: AranabilirIs, sorgu: string): boolean {
  const q = sorgu.trim();
  if (!q) return true;
  if (sonSorgu?.metin !== q) sonSorgu = { metin: q, no: metindenIsNo(q), sade: aramaIcinSadelestir(q) };
  const { no, sade: s } = sonSorgu;
  if (no) return is.no === no;
  return aramaMetni(is).includes(s);
}

export type SuzgecAnahtari = 'tum' | 'bugun' | 'gec' | 'hafta' | 'sabit';

export const SUZGECLER: readonly { anahtar: SuzgecAnahtari; ad: string; bos: string }[] = [
  { anahtar: 'tum', ad: 'Tümü', bos: 'İş yok.' },
  { anahtar: 'bugun', ad: 'Bugün teslim', bos: 'Bugün teslim edilecek iş yok.' },
  { anahtar: 'gec', ad: 'Geciken', bos: 'Geciken iş yok.' },
  { anahtar: 'hafta', ad: 'Bu hafta', bos: 'Bu hafta teslim edilecek iş yok.' },
  { anahtar: 'sabit', ad: 'Sabitlenen', bos: 'Sabitlenmiş iş yok. Satırın sağ tık menüsünden Sabitle.' },
];

/** Whether a job passes a filter on `bugun`. */
export function suzgectenGecer(is: TeslimliIs & Pick<IsKaydi, 'pinned'>, suzgec: SuzgecAnahtari, bugun: Date): boolean {
  if (suzgec === 'tum') return true;
  if (suzgec === 'sabit') return is.pinned === true;
  if (typeof is.teslimEdildi === 'number') return false;
  const fark = teslimGunu(is.info?.teslim?.trim(), bugun);
  if (fark === null) return false;
  if (suzgec === 'bugun') return fark === 0;
  if (suzgec === 'gec') return fark < 0;
  // Through the coming Sunday; on a Sunday that is today.
  const pazaraKadar = (7 - bugun.getDay()) % 7;
  return fark >= 0 && fark <= pazaraKadar;
}

export type SiraAnahtari = 'duzenleme' | 'teslim' | 'ad' | 'eklenme';

export const SIRALAMALAR: readonly { anahtar: SiraAnahtari; ad: string }[] = [
  { anahtar: 'duzenleme', ad: 'Son düzenlenen' },
  { anahtar: 'teslim', ad: 'Teslim tarihi' },
  { anahtar: 'ad', ad: 'Ada göre' },
  { anahtar: 'eklenme', ad: 'Son eklenen' },
];

type SiralanabilirIs = Pick<IsKaydi, 'name' | 'created' | 'updated' | 'pinned' | 'teslimEdildi' | 'info'>;

const sonDuzenleme = (is: SiralanabilirIs) => (typeof is.updated === 'number' ? is.updated : is.created);

let adKarsilastirici: Intl.Collator | null = null;
function adSirasi(a: string, b: string): number {
  adKarsilastirici ??= new Intl.Collator('tr', { numeric: true, sensitivity: 'base' });
  return adKarsilastirici.compare(a, b);
}

// The rank of every job name seen in Turkish collation order. Comparing two names through the
// collator costs far more than comparing two numbers, and the list is sorted again at every
// keystroke with the same names: the ranks are made once and made again only when a new name
// turns up. Names equal to the collator share a rank.
let adSiralari = new Map<string, number>();
function adSiralariniHazirla(adlar: Iterable<string>): Map<string, number> {
  let eksik = false;
  for (const ad of adlar) {
    if (!adSiralari.has(ad)) {
      eksik = true;
      break;
    }
  }
  if (!eksik) return adSiralari;
  const hepsi = new Set<string>(adlar);
  if (adSiralari.size + hepsi.size <= BELLEK_SINIRI) for (const ad of adSiralari.keys()) hepsi.add(ad);
  const sirali = [...hepsi].sort(adSirasi);
  const yeni = new Map<string, number>();
  let sira = 0;
  for (let i = 0; i < sirali.length; i++) {
    if (i > 0 && adSirasi(sirali[i - 1], sirali[i]) !== 0) sira = i;
    yeni.set(sirali[i], sira);
  }
  adSiralari = yeni;
  return yeni;
}

// Keys of two jobs that differ only past this many whole units cannot be packed with a job's
// position into one exactly representable number.
const TAM_SINIR = 2 ** 53;

/**
 * Positions 0..n-1 ordered by `deger`, ties by `kirici` (a distinct rank per position; the
 * position itself when absent), through one native sort of numbers: each key is packed with its
 * tie-breaker into one exact integer. `geri` turns a tie-breaker rank back into a position. Null
 * when a key is not an integer or the keys span too wide a range to pack exactly.
 */
function paketliSira(deger: Float64Array, kirici: Int32Array | null, geri: Int32Array | null): Int32Array | null {
  const n = deger.length;
  let enAz = Infinity;
  let enCok = -Infinity;
  for (let i = 0; i < n; i++) {
    const d = deger[i];
    if (!Number.isInteger(d)) return null;
    if (d < enAz) enAz = d;
    if (d > enCok) enCok = d;
  }
  if (n === 0) return new Int32Array(0);
  if ((enCok - enAz + 1) * n > TAM_SINIR) return null;
  const anahtar = new Float64Array(n);
  for (let i = 0; i < n; i++) anahtar[i] = (deger[i] - enAz) * n + (kirici ? kirici[i] : i);
  anahtar.sort();
  const sira = new Int32Array(n);
  for (let k = 0; k < n; k++) {
    const r = anahtar[k] % n;
    sira[k] = geri ? geri[r] : r;
  }
  return sira;
}

/** Positions ordered by `ana`, then `ikinci`, then position (what a stable sort on both gives). */
function anahtarSirasi(ana: Float64Array, ikinci: Float64Array | null): ArrayLike<number> {
  const n = ana.length;
  if (!ikinci) {
    const sira = paketliSira(ana, null, null);
    if (sira) return sira;
  } else {
    const ikinciSira = paketliSira(ikinci, null, null);
    if (ikinciSira) {
      const rutbe = new Int32Array(n);
      for (let k = 0; k < n; k++) rutbe[ikinciSira[k]] = k;
      const sira = paketliSira(ana, rutbe, ikinciSira);
      if (sira) return sira;
    }
  }
  // Keys that cannot be packed: the same order through a comparing sort.
  const dizin = new Array<number>(n);
  for (let i = 0; i < n; i++) dizin[i] = i;
  return ikinci ? dizin.sort((a, b) => ana[a] - ana[b] || ikinci[a] - ikinci[b]) : dizin.sort((a, b) => ana[a] - ana[b]);
}

/** The jobs in the order of a sort; pinned jobs always first, sorted among themselves alike. */
export function isleriSirala<T extends SiralanabilirIs>(isler: readonly T[], sira: SiraAnahtari, bugun: Date): T[] {
  // Each job's keys are computed once into number arrays and the positions are sorted on them
  // (the last edit breaks ties, then the list's own order); pinned jobs are then taken out in
  // that order and put first.
  const n = isler.length;
  const ana = new Float64Array(n);
  const ikinci = sira === 'ad' || sira === 'teslim' ? new Float64Array(n) : null;
  const siralar = sira === 'ad' ? adSiralariniHazirla(isler.map((j) => j.name)) : null;
  let pinli = 0;
  for (let i = 0; i < n; i++) {
    const is = isler[i];
    if (is.pinned === true) pinli++;
    switch (sira) {
      case 'ad':
        ana[i] = siralar!.get(is.name)!;
        ikinci![i] = -sonDuzenleme(is);
        break;
      case 'eklenme':
        ana[i] = -is.created;
        break;
      case 'teslim': {
        const fark = teslimGunu(is.info?.teslim?.trim(), bugun);
        const gun = Math.max(-1e6, Math.min(1e6, fark ?? 0));
        const grup = fark === null ? 2 : typeof is.teslimEdildi === 'number' ? 1 : 0;
        // Within a group: open jobs soonest first, delivered ones latest first.
        ana[i] = grup * 1e9 + (grup === 1 ? -gun : gun);
        ikinci![i] = -sonDuzenleme(is);
        break;
      }
      default:
        ana[i] = -sonDuzenleme(is);
    }
  }
  const dizin = anahtarSirasi(ana, ikinci);
  const sonuc = new Array<T>(n);
  let once = 0;
  let sonra = pinli;
  for (let k = 0; k < n; k++) {
    const is = isler[dizin[k]];
    if (is.pinned === true) sonuc[once++] = is;
    else sonuc[sonra++] = is;
  }
  return sonuc;
}

const PDF_SONU = /\.pdf$/i;
const KOPYA_IZI = /\s*\(kopya(?:\s+\d+)?\)$/i;

/** The first free copy name: "Kartvizit.pdf" → "Kartvizit (kopya).pdf" → "Kartvizit (kopya 2).pdf". */
export function kopyaAdi(ad: string, mevcut: Iterable<string>): string {
  const sonMatch = PDF_SONU.exec(ad);
  const son = sonMatch ? sonMatch[0] : '';
  const govde = ad.slice(0, ad.length - son.length).replace(KOPYA_IZI, '').trim();
  const alinmis = new Set<string>();
  for (const m of mevcut) alinmis.add(m.toLocaleLowerCase('tr'));
  for (let n = 1; ; n++) {
    const aday = `${govde}${govde ? ' ' : ''}(kopya${n > 1 ? ` ${n}` : ''})${son}`;
    if (!alinmis.has(aday.toLocaleLowerCase('tr'))) return aday;
  }
}

/**
 * A rename typed in the list: the new name (null when nothing changes) and the sentence to show.
 * Direction controls are taken out with a note; a name with nothing visible is refused.
 */
export function yeniAdKarari(eski: string, yazilan: string): { ad: string | null; bildiri: string } {
  const t = isAdiniTemizle(yazilan);
  if (t.bos) return { ad: null, bildiri: IS_ADI_BOS };
  if (t.ad === eski) return { ad: null, bildiri: '' };
  return { ad: t.ad, bildiri: t.yonTemizlendi ? IS_ADI_YON_TEMIZLENDI : '' };
}

export interface HizliTeslim {
  ad: string;
  metin: string;
}

function gunSonra(bugun: Date, gun: number): Date {
  return new Date(bugun.getFullYear(), bugun.getMonth(), bugun.getDate() + gun);
}

/** The quick delivery dates of the job menu: today, tomorrow, next Friday, next Monday. */
export function hizliTeslimTarihleri(bugun: Date): HizliTeslim[] {
  const ileri = (haftaGunu: number) => gunSonra(bugun, ((haftaGunu - bugun.getDay() + 6) % 7) + 1);
  const cuma = ileri(5);
  const pazartesi = ileri(1);
  return [
    { ad: 'Bugün', metin: teslimMetni(gunSonra(bugun, 0)) },
    { ad: 'Yarın', metin: teslimMetni(gunSonra(bugun, 1)) },
    { ad: `Cuma · ${cuma.getDate()} ${AY_ADLARI[cuma.getMonth()]}`, metin: teslimMetni(cuma) },
    { ad: `Gelecek pazartesi · ${pazartesi.getDate()} ${AY_ADLARI[pazartesi.getMonth()]}`, metin: teslimMetni(pazartesi) },
  ];
}

export const SIRA_ANAHTARI = 'velmarquin-isler-sira';
export const GORUNUM_ANAHTARI = 'velmarquin-isler-gorunum';
export const IPUCU_ANAHTARI = 'velmarquin-ilk-is-ipucu-kapali';

export type GorunumAnahtari = 'liste' | 'kart';

function secimOku<T extends string>(anahtar: string, izinli: readonly T[], varsayilan: T, depo: AnahtarDeposu): T {
  try {
    const v = depo.getItem(anahtar);
    return izinli.includes(v as T) ? (v as T) : varsayilan;
  } catch {
    return varsayilan;
  }
}

function secimYaz(anahtar: string, deger: string, depo: AnahtarDeposu): void {
  try {
    depo.setItem(anahtar, deger);
  } catch {
    // A choice that cannot be stored only lasts for this session.
  }
}

export const siraOku = (depo: AnahtarDeposu = tarayiciDeposu): SiraAnahtari =>
  secimOku(SIRA_ANAHTARI, SIRALAMALAR.map((s) => s.anahtar), 'duzenleme', depo);
export const siraYaz = (s: SiraAnahtari, depo: AnahtarDeposu = tarayiciDeposu) => secimYaz(SIRA_ANAHTARI, s, depo);
export const gorunumOku = (depo: AnahtarDeposu = tarayiciDeposu): GorunumAnahtari =>
  secimOku<GorunumAnahtari>(GORUNUM_ANAHTARI, ['liste', 'kart'], 'liste', depo);
export const gorunumYaz = (g: GorunumAnahtari, depo: AnahtarDeposu = tarayiciDeposu) => secimYaz(GORUNUM_ANAHTARI, g, depo);
export const ipucuKapaliMi = (depo: AnahtarDeposu = tarayiciDeposu): boolean =>
  secimOku(IPUCU_ANAHTARI, ['1'], '', depo) === '1';
export const ipucunuKapat = (depo: AnahtarDeposu = tarayiciDeposu) => secimYaz(IPUCU_ANAHTARI, '1', depo);

// --- montage summary -----------------------------------------------------------------------------

/** Short names of the layout kinds on a card's chip. */
export const MONTAJ_KISA_ADLARI: Readonly<Record<string, string>> = {
  [MODE_LABELS.multi]: 'Çok',
  [MODE_LABELS.single]: 'Tek',
  [MODE_LABELS.booklet]: 'Kitapçık',
  [MODE_LABELS.crossfold]: 'Fransız',
  'Sticker dizimi': 'Sticker',
};

export interface MontajOzeti {
  /** The layout kind's label, "Sticker dizimi" or "Düzen seçilmedi". */
  tur: string;
  ozet: string;
  /** No layout chosen yet: shown muted. */
  secilmedi: boolean;
  /** The chip of a card and its tooltip. */
  cip: string;
  ipucu: string;
}

/** The sheet's name (first standard, then saved size, either way round) or its size in the unit. */
export function tabakaAdi(sw: number, sh: number, birim: Birim, kayitli: readonly KagitEbadi[]): string {
  const ad = [...STANDARD_PAPERS, ...kayitli].find((k) => samePaperSize(k, sw, sh))?.name;
  if (ad) return ad.replace(/ yatay$/, '');
  return `${formatInUnit(sw, birim)} × ${formatInUnit(sh, birim)} ${UNIT_LABELS[birim]}`;
}

/** The montage column and card chip of a job, from its layout. */
export function montajOzeti(c: Partial<DuzenAyarlari>, birim: Birim, kayitli: readonly KagitEbadi[]): MontajOzeti {
  const n = Array.isArray(c.order) ? c.order.length : 0;
  const tabaka = tabakaAdi(Number(c.sw) || 0, Number(c.sh) || 0, birim, kayitli);
  let tur: string;
  let parcalar: string[];
  const secilmedi = c.isTipi !== 'sticker' && (c.mode === 'none' || !c.mode || !(c.mode in MODE_LABELS));
  if (c.isTipi === 'sticker') {
    tur = 'Sticker dizimi';
    parcalar = [`${n} resim`, tabaka];
  } else if (secilmedi) {
    tur = 'Düzen seçilmedi';
    parcalar = [`${n} sayfa`, tabaka];
  } else {
    const mode = c.mode as DuzenTuru;
    tur = MODE_LABELS[mode];
    parcalar = [];
    if (mode === 'multi') parcalar.push(`${c.cols ?? 0}×${c.rows ?? 0}`);
    if (mode === 'booklet' || mode === 'crossfold') parcalar.push(`${n} sayfa`);
    parcalar.push(tabaka);
    if (mode === 'booklet' && c.spine?.enabled) parcalar.push('sırtlı');
    if ((mode === 'multi' || mode === 'single') && c.duplex) parcalar.push('ön/arka');
    if (c.vdp?.enabled) parcalar.push('değişken veri');
  }
  const ozet = parcalar.join(' · ');
  const kisa = MONTAJ_KISA_ADLARI[tur] ?? tur;
  return { tur, ozet, secilmedi, cip: secilmedi ? tur : `${kisa} · ${ozet}`, ipucu: `${tur} · ${ozet}` };
}

/** A change of the job info laid over the old info, over empty customer, reference and notes. */
export function isBilgisiBirlestir(eski: IsBilgileri | undefined, degisiklik: Partial<IsBilgileri>): IsBilgileri {
  return { customer: '', reference: '', notes: '', ...eski, ...degisiklik };
}
