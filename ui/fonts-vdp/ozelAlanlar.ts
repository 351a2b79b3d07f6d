// Special columns a template can use besides the data columns: the running number, the date and
// time of printing, the record's position, the record count and the page number. Each has a
// column name of its own; a data column with the same key shadows it (except the number).

import { kalipSutunlari, kaliptanSutunuSil, sutunAnahtari } from './vdpKalip';
import { type Kayit, type Numaralama, type VeriTablosu, vdpKayitSayisi, veriKaydi } from './veriTablosu';

export type TarihBicimi = 'gg.aa.yyyy' | 'g ay yyyy' | 'gg.aa.yy' | 'yyyy-aa-gg';
export type SaatBicimi = 'ss:dd' | 'ss:dd:sn';
export type SayfaNoBicimi = 'sayi' | 'hane' | 'sayfa' | 'bolu' | 'tire' | 'roma';

export interface SayfaNoAyari {
  ad: string;
  bicim: SayfaNoBicimi | string;
  /** Digits for "hane", 1..6. */
  hane: number;
  baslangic: number;
  /** Leading pages without a number. */
  atla: number;
  /** Fixed common pages of a duplex job get no number. */
  sabitAtla: boolean;
}

export interface OzelAlanlar {
  tarih?: { ad: string; bicim: TarihBicimi | string; sabit?: string };
  saat?: { ad: string; bicim: SaatBicimi | string };
  sira?: { ad: string };
  toplam?: { ad: string };
  sayfa?: SayfaNoAyari;
}

export type OzelTur = 'numara' | keyof OzelAlanlar;

/** The part of the variable-data settings the special columns read and write. */
export interface OzelAlanVdp {
  data: VeriTablosu;
  copies: number;
  fields: readonly { template: string }[];
  ozel?: OzelAlanlar;
}

export const ozelAlanTurleri: readonly { tur: OzelTur; etiket: string; ad: string; yedekAd: string; ipucu: string }[] = [
  { tur: 'numara', etiket: 'Numara', ad: 'Numara', yedekAd: 'Numara (sayaç)', ipucu: 'Her kayıtta artan numara' },
  { tur: 'tarih', etiket: 'Tarih', ad: 'Tarih', yedekAd: 'Tarih (bugün)', ipucu: 'Basıldığı gün ya da sabit tarih' },
  { tur: 'saat', etiket: 'Saat', ad: 'Saat', yedekAd: 'Saat (şimdi)', ipucu: 'Basıldığı an' },
  { tur: 'sira', etiket: 'Kayıt sırası (1, 2, 3…)', ad: 'Sıra', yedekAd: 'Sıra (kayıt)', ipucu: 'Kaydın sırası' },
  { tur: 'toplam', etiket: 'Toplam kayıt', ad: 'Toplam', yedekAd: 'Toplam (kayıt)', ipucu: 'Basılacak kayıt sayısı' },
  { tur: 'sayfa', etiket: 'Sayfa no', ad: 'Sayfa', yedekAd: 'Sayfa (no)', ipucu: 'İşin sayfa numarası' },
];

export const AY_ADLARI = ['Ocak', 'Şubat', 'Mart', 'Nisan', 'Mayıs', 'Haziran', 'Temmuz', 'Ağustos', 'Eylül', 'Ekim', 'Kasım', 'Aralık'];

export const sayfaNoBicimleri: readonly { id: SayfaNoBicimi; etiket: string }[] = [
  { id: 'sayi', etiket: '1' },
  { id: 'hane', etiket: '01' },
  { id: 'sayfa', etiket: 'Sayfa 1' },
  { id: 'bolu', etiket: '1 / 24' },
  { id: 'tire', etiket: '- 1 -' },
  { id: 'roma', etiket: 'i, ii, iii' },
];

const iki = (n: number) => String(n).padStart(2, '0');

export function tarihMetni(t: Date, bicim: string): string {
  const g = t.getDate(), a = t.getMonth() + 1, y = t.getFullYear();
  switch (bicim) {
    case 'g ay yyyy': return `${g} ${AY_ADLARI[a - 1]} ${y}`;
    case 'gg.aa.yy': return `${iki(g)}.${iki(a)}.${iki(y % 100)}`;
    case 'yyyy-aa-gg': return `${y}-${iki(a)}-${iki(g)}`;
    default: return `${iki(g)}.${iki(a)}.${y}`;
  }
}

export function saatMetni(t: Date, bicim: string): string {
  const temel = `${iki(t.getHours())}:${iki(t.getMinutes())}`;
  return bicim === 'ss:dd:sn' ? `${temel}:${iki(t.getSeconds())}` : temel;
}

/** A fixed date as year-month-day naming a real day, else null (30 February is not one). */
export function sabitTarihiOku(metin: string | undefined): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(metin ?? '');
  if (!m) return null;
  const [y, a, g] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const t = new Date(y, a - 1, g);
  t.setFullYear(y); // years below 100 are not 19xx
  return t.getFullYear() === y && t.getMonth() === a - 1 && t.getDate() === g ? t : null;
}

export interface SayfaBilgisi {
  sira: number;
  toplam: number;
  /** The page is a fixed common front or back page of a duplex job. */
  sabit: boolean;
}

const atlaSayisi = (s: SayfaNoAyari) => Math.max(0, Math.floor(s.atla) || 0);

export function sayfaNoAtlanirMi(s: SayfaNoAyari, p: SayfaBilgisi): boolean {
  return p.sira < 1 || p.sira <= atlaSayisi(s) || (s.sabitAtla && p.sabit);
}

const ROMA: [number, string][] = [
  [1000, 'm'], [900, 'cm'], [500, 'd'], [400, 'cd'], [100, 'c'], [90, 'xc'],
  [50, 'l'], [40, 'xl'], [10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i'],
];

function romaRakami(n: number): string {
  if (!(n >= 1 && n <= 3999)) return String(n);
  let kalan = n, sonuc = '';
  for (const [d, h] of ROMA) for (; kalan >= d; kalan -= d) sonuc += h;
  return sonuc;
}

export function sayfaNoMetni(s: SayfaNoAyari, p: SayfaBilgisi): string {
  if (sayfaNoAtlanirMi(s, p)) return '';
  const atla = atlaSayisi(s);
  const bas = Math.floor(s.baslangic) || 0;
  const n = bas + (p.sira - 1 - atla);
  const N = bas + (Math.max(p.toplam, p.sira) - 1 - atla);
  switch (s.bicim) {
    case 'hane': return (n < 0 ? '-' : '') + String(Math.abs(n)).padStart(Math.min(15, Math.floor(s.hane) || 0), '0');
    case 'sayfa': return `Sayfa ${n}`;
    case 'bolu': return `${n} / ${N}`;
    case 'tire': return `- ${n} -`;
    case 'roma': return romaRakami(n);
    default: return String(n);
  }
}

// ---------------------------------------------------------------------------------------------
// Names

function ozelAd(vdp: OzelAlanVdp, tur: OzelTur): string | undefined {
  return tur === 'numara' ? vdp.data.numbering?.column : vdp.ozel?.[tur]?.ad;
}

const veriAnahtarlari = (vdp: OzelAlanVdp) => new Set(vdp.data.columns.map(sutunAnahtari));

/** The special columns in use: a data column of the same key shadows all but the number. */
export function ozelSutunlar(vdp: OzelAlanVdp): { tur: OzelTur; ad: string }[] {
  const veri = veriAnahtarlari(vdp);
  const sonuc: { tur: OzelTur; ad: string }[] = [];
  for (const { tur } of ozelAlanTurleri) {
    const ad = ozelAd(vdp, tur);
    if (ad && (tur === 'numara' || !veri.has(sutunAnahtari(ad)))) sonuc.push({ tur, ad });
  }
  return sonuc;
}

/** Every name a template can use: the data columns, then the special names not yet present. */
export function tumSutunlar(vdp: OzelAlanVdp): string[] {
  const adlar = [...vdp.data.columns];
  const anahtarlar = new Set(adlar.map(sutunAnahtari));
  for (const { ad } of ozelSutunlar(vdp)) {
    if (!anahtarlar.has(sutunAnahtari(ad))) {
      adlar.push(ad);
      anahtarlar.add(sutunAnahtari(ad));
    }
  }
  return adlar;
}

export function yeniOzelSutunAdi(vdp: OzelAlanVdp, tur: OzelTur): string {
  const tanim = ozelAlanTurleri.find((t) => t.tur === tur)!;
  const dolu = veriAnahtarlari(vdp);
  for (const t of ozelAlanTurleri) {
    const ad = t.tur !== tur ? ozelAd(vdp, t.tur) : undefined;
    if (ad) dolu.add(sutunAnahtari(ad));
  }
  const bos = (ad: string) => !dolu.has(sutunAnahtari(ad));
  if (bos(tanim.ad)) return tanim.ad;
  if (bos(tanim.yedekAd)) return tanim.yedekAd;
  for (let n = 2; ; n++) if (bos(`${tanim.yedekAd} ${n}`)) return `${tanim.yedekAd} ${n}`;
}

export function yeniNumaralama(column: string): Numaralama {
  return { column, start: 1, step: 1, pad: 0, prefix: '', suffix: '', perCopies: 1 };
}

/** Makes the special column of a kind usable and returns its name. */
export function ozelAlanEkle<V extends OzelAlanVdp>(vdp: V, tur: OzelTur): { vdp: V; ad: string } {
  const simdiki = ozelAd(vdp, tur);
  if (simdiki && (tur === 'numara' || !veriAnahtarlari(vdp).has(sutunAnahtari(simdiki)))) return { vdp, ad: simdiki };
  const ad = yeniOzelSutunAdi(vdp, tur);
  if (tur === 'numara') return { vdp: { ...vdp, data: { ...vdp.data, numbering: yeniNumaralama(ad) } }, ad };
  const onceki = vdp.ozel?.[tur];
  let giris: OzelAlanlar[keyof OzelAlanlar];
  if (onceki) giris = { ...onceki, ad };
  else if (tur === 'tarih') giris = { ad, bicim: 'gg.aa.yyyy' };
  else if (tur === 'saat') giris = { ad, bicim: 'ss:dd' };
  else if (tur === 'sayfa') giris = { ad, bicim: 'sayi', hane: 2, baslangic: 1, atla: 0, sabitAtla: true };
  else giris = { ad };
  return { vdp: { ...vdp, ozel: { ...vdp.ozel, [tur]: giris } }, ad };
}

/** The special kinds a template refers to. */
export function kalipOzelTurleri(kalip: string, vdp: OzelAlanVdp): OzelTur[] {
  const anahtarlar = new Set(kalipSutunlari(kalip, tumSutunlar(vdp)).map(sutunAnahtari));
  return ozelSutunlar(vdp).filter((o) => anahtarlar.has(sutunAnahtari(o.ad))).map((o) => o.tur);
}

/** Removes the numbering and every reference to its column; untouched fields stay the same objects. */
export function numarayiKaldir<V extends OzelAlanVdp>(vdp: V): V {
  const n = vdp.data.numbering;
  if (!n) return vdp;
  const sutunlar = tumSutunlar(vdp);
  const fields = vdp.fields.map((f) => {
    const kalip = kaliptanSutunuSil(f.template, n.column, sutunlar);
    return kalip === f.template ? f : { ...f, template: kalip };
  });
  return { ...vdp, fields, data: { ...vdp.data, numbering: null } };
}

// ---------------------------------------------------------------------------------------------
// Records

export interface KayitSecenekleri {
  /** The moment of export, shared by every record of one output. */
  an?: Date | number;
  toplamKayit?: number;
  sayfa?: SayfaBilgisi;
}

/** Record i with every data column and every special column filled. */
export function kayitDegerleri(vdp: OzelAlanVdp, i: number, secenek: KayitSecenekleri = {}): Kayit {
  const kayit = veriKaydi(vdp.data, i);
  for (const c of vdp.data.columns) if (!Object.hasOwn(kayit, c)) kayit[c] = '';
  const anahtarlar = new Set(Object.keys(kayit).map(sutunAnahtari));
  const an = () => (secenek.an !== undefined ? new Date(secenek.an) : new Date());
  const o = vdp.ozel ?? {};
  const koy = (ad: string | undefined, deger: () => string) => {
    if (!ad || anahtarlar.has(sutunAnahtari(ad))) return;
    kayit[ad] = deger();
    anahtarlar.add(sutunAnahtari(ad));
  };
  koy(o.tarih?.ad, () => tarihMetni(sabitTarihiOku(o.tarih!.sabit) ?? an(), o.tarih!.bicim));
  koy(o.saat?.ad, () => saatMetni(an(), o.saat!.bicim));
  koy(o.sira?.ad, () => String(i + 1));
  koy(o.toplam?.ad, () => String(secenek.toplamKayit ?? Math.max(1, vdpKayitSayisi(vdp.data, vdp.copies))));
  koy(o.sayfa?.ad, () => sayfaNoMetni(o.sayfa!, secenek.sayfa ?? { sira: 1, toplam: 1, sabit: false }));
  return kayit;
}

/** On a page whose number is skipped, the fields that show the page number are left out. */
export function sayfaNoAlanlariniEle<F extends { template: string }>(alanlar: readonly F[], vdp: OzelAlanVdp, sayfa: SayfaBilgisi): F[] {
  const s = vdp.ozel?.sayfa;
  const ozel = ozelSutunlar(vdp).find((o) => o.tur === 'sayfa');
  if (!s || !ozel || !sayfaNoAtlanirMi(s, sayfa)) return [...alanlar];
  const anahtar = sutunAnahtari(ozel.ad);
  const sutunlar = tumSutunlar(vdp);
  return alanlar.filter((f) => !kalipSutunlari(f.template, sutunlar).some((ad) => sutunAnahtari(ad) === anahtar));
}

// ---------------------------------------------------------------------------------------------
// Record checks

/** Each trimmed non-empty value found in more than one record, with its 1-based record numbers. */
export function tekrarlananDegerler(degerler: readonly string[]): { deger: string; kayitlar: number[] }[] {
  const gorulen = new Map<string, number[]>();
  degerler.forEach((d, i) => {
    const v = d.trim();
    if (!v) return;
    const liste = gorulen.get(v);
    if (liste) liste.push(i + 1);
    else gorulen.set(v, [i + 1]);
  });
  return [...gorulen].filter(([, k]) => k.length > 1).map(([deger, kayitlar]) => ({ deger, kayitlar }));
}

export function bosKayitlar(degerler: readonly string[]): number[] {
  const sonuc: number[] = [];
  degerler.forEach((d, i) => {
    if (!d.trim()) sonuc.push(i + 1);
  });
  return sonuc;
}
