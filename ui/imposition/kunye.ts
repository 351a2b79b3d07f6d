// The slug line ("künye"): one line of job information printed outside the work. This module holds
// the placeholders and their expansion for one face, and the box and placement of the line; its
// settings record, the defaults and the normaliser that every stored slug passes through live with
// the other mark settings in isaretAyarlari.ts and are re-exported here. It draws nothing: the
// output assembly measures and prints the text, the editor offers the placeholders.

import { roundTo } from './birimler';
import type { Kunye, KunyeBilgileri } from './isaretAyarlari';
import { rectsOverlap, type Dikdortgen, type TabakaOlcusu } from './isaretTurleri';

export {
  defaultKunyeAyari,
  KUNYE_BOYUT_ARALIGI,
  kunyeAyariniDuzelt,
  VARSAYILAN_KUNYE_KALIBI,
  type Kunye,
  type KunyeBilgileri,
  type YuzSecimi,
} from './isaretAyarlari';

// ---------------------------------------------------------------------------------------------
// The placeholders and their expansion

/** What one face gives the placeholders. The clock is an argument: the export passes its time. */
export interface KunyeBaglami {
  /** Sheet number, from 1. */
  sheet: number;
  /** Number of sheets. */
  sheets: number;
  back: boolean;
  copies: number;
  /** Date and time of the output (a Date or milliseconds since 1970). */
  at: Date | number;
  /** Name of the output colour profile. */
  renkProfili?: string;
}

type AlanDegeri = (slug: Kunye, b: KunyeBaglami) => string;

export interface KunyeAlani {
  key: string;
  hint: string;
}

function metin(v: unknown): string {
  if (typeof v === 'string') return v;
  if (typeof v === 'number' || typeof v === 'boolean' || typeof v === 'bigint') return String(v);
  return '';
}

function tamSayi(n: unknown): string {
  return typeof n === 'number' && Number.isFinite(n) ? String(Math.trunc(n)) : '';
}

function tarih(at: Date | number): Date | null {
  const d = at instanceof Date ? at : new Date(typeof at === 'number' ? at : Number.NaN);
  return Number.isFinite(d.getTime()) ? d : null;
}

const iki = (n: number) => String(n).padStart(2, '0');

const bilgi = (alan: keyof KunyeBilgileri): AlanDegeri => (slug) => metin((slug.info as unknown as Record<string, unknown> | undefined)?.[alan]);

const ALANLAR: readonly (KunyeAlani & { deger: AlanDegeri })[] = [
  { key: 'Müşteri', hint: 'İş bilgilerindeki müşteri adı', deger: bilgi('customer') },
  { key: 'Referans', hint: 'İş / sipariş referansı', deger: bilgi('reference') },
  { key: 'Not', hint: 'İş özellikleri ve notlar', deger: bilgi('notes') },
  { key: 'Dosya', hint: 'Açık işin adı', deger: bilgi('name') },
  { key: 'Tabaka', hint: 'Kaçıncı tabaka', deger: (_s, b) => tamSayi(b.sheet) },
  { key: 'Toplam', hint: 'Toplam tabaka sayısı', deger: (_s, b) => tamSayi(b.sheets) },
  { key: 'Yüz', hint: 'Ön yüz / Arka yüz', deger: (_s, b) => (b.back ? 'Arka yüz' : 'Ön yüz') },
  { key: 'Adet', hint: 'İş adedi', deger: (_s, b) => tamSayi(b.copies) },
  {
    key: 'Tarih',
    hint: 'Bugünün tarihi (gg.aa.yyyy)',
    deger: (_s, b) => {
      const d = tarih(b.at);
      return d ? iki(d.getDate()) + '.' + iki(d.getMonth() + 1) + '.' + d.getFullYear() : '';
    },
  },
  {
    key: 'Saat',
    hint: 'Üretim saati (ss:dd)',
    deger: (_s, b) => {
      const d = tarih(b.at);
      return d ? iki(d.getHours()) + ':' + iki(d.getMinutes()) : '';
    },
  },
  { key: 'Firma', hint: 'Hesap → Firma bilgilerindeki matbaa adı', deger: bilgi('firma') },
  { key: 'Telefon', hint: 'Hesap → Firma bilgilerindeki telefon', deger: bilgi('telefon') },
  { key: 'Web', hint: 'Hesap → Firma bilgilerindeki web sitesi', deger: bilgi('web') },
  { key: 'İş no', hint: 'İşin numarası (iş emrindeki barkodla aynı)', deger: bilgi('isNo') },
  { key: 'Kâğıt', hint: 'İş emrine yazılan kâğıt', deger: bilgi('kagit') },
  { key: 'Makine', hint: 'İş emrine yazılan makine (sonraki istasyon)', deger: bilgi('makine') },
  { key: 'Teslim', hint: 'İş emrine yazılan teslim tarihi', deger: bilgi('teslim') },
  { key: 'Renk profili', hint: 'PDF’e gömülen CMYK renk profili', deger: (_s, b) => metin(b.renkProfili) },
];

/** The 18 placeholders in the order the editor offers them, with their hints. */
export const KUNYE_ALANLARI: readonly KunyeAlani[] = ALANLAR.map(({ key, hint }) => ({ key, hint }));

/** The profile name of an output-profile id ("name|size"): the text before the first "|". */
export function ciktiProfiliAdi(id?: unknown): string {
  if (typeof id !== 'string' || id === '') return '';
  const i = id.indexOf('|');
  return i < 0 ? id : id.slice(0, i);
}

const KATLAMA: Readonly<Record<string, string>> = { ç: 'c', ğ: 'g', ı: 'i', ö: 'o', ş: 's', ü: 'u', â: 'a', î: 'i', û: 'u' };

/**
 * The folded form of a placeholder name, so that "İŞ NO", "is no" and " İş no " meet: dotted and
 * dotless capital I become "i" first (which is all the Turkish lower-casing adds to the ordinary
 * one), then the text is lower-cased, the Turkish letters lose their marks and white space runs
 * become one blank, trimmed.
 */
export function kunyeAnahtariKatla(s: string): string {
  return metin(s)
    .replace(/[İI]/g, 'i')
    .toLowerCase()
    .replace(/[çğıöşüâîû]/g, (h) => KATLAMA[h])
    .replace(/\s+/g, ' ')
    .trim();
}

const TAM_ADLAR = new Map(ALANLAR.map((a) => [a.key, a]));
const KATLANMIS_ADLAR = new Map(ALANLAR.map((a) => [kunyeAnahtariKatla(a.key), a]));

/**
 * The slug line of one face: every "{name}" replaced by its value (by exact name, else by folded
 * name, else by nothing), runs of separators left by empty fields folded into one, and the ends
 * trimmed. A stored template that is not text is read as text, so it never fails. May be empty.
 */
export function kunyeMetni(slug: Kunye, baglam: KunyeBaglami): string {
  const kalip = metin(slug.template);
  const acilmis = kalip.replace(/\{([^{}]*)\}/g, (_tum, ad: string) => {
    const alan = TAM_ADLAR.get(ad.trim()) ?? KATLANMIS_ADLAR.get(kunyeAnahtariKatla(ad));
    return alan ? alan.deger(slug, baglam) : '';
  });
  return acilmis
    .replace(/\s*\u00b7(?:\s*\u00b7)+\s*/g, ' \u00b7 ')
    .replace(/^[\s\u00b7]+|[\s\u00b7]+$/g, '')
    .replace(/[ \t]{2,}/g, ' ')
    .trim();
}

/** Whether this face prints the slug. */
export function kunyeYuzdeMi(slug: Pick<Kunye, 'faces'>, back: boolean): boolean {
  if (slug.faces === 'all') return true;
  return back ? slug.faces === 'back' : slug.faces !== 'back';
}

// ---------------------------------------------------------------------------------------------
// Box and placement

/** Millimetres per point. */
const MM_BASINA_PUNTO = 25.4 / 72;

/** The slug's box for a text `W` mm long: one line of 1.25 × the size, turned with the text. */
export function kunyeKutusu(slug: Pick<Kunye, 'x' | 'y' | 'size' | 'rotation'>, W: number): Dikdortgen {
  const H = slug.size * MM_BASINA_PUNTO * 1.25;
  return slug.rotation === 90 || slug.rotation === 270
    ? { x: slug.x, y: slug.y, w: H, h: W }
    : { x: slug.x, y: slug.y, w: W, h: H };
}

/** The text's start on its baseline inside the box; the text runs in the direction of the rotation. */
export function kunyeYaziNoktasi(slug: Pick<Kunye, 'size' | 'rotation'>, kutu: Dikdortgen): { x: number; y: number } {
  const s = slug.size * MM_BASINA_PUNTO;
  switch (slug.rotation) {
    case 0:
      return { x: kutu.x, y: kutu.y + s };
    case 90:
      return { x: kutu.x + kutu.w - s, y: kutu.y };
    case 180:
      return { x: kutu.x + kutu.w, y: kutu.y + kutu.h - s };
    default:
      return { x: kutu.x + s, y: kutu.y + kutu.h };
  }
}

export type KunyeKosesi = 'top-left' | 'top-right' | 'bottom-left' | 'bottom-right';

/** The corner of the box put `inset` mm into that corner of the sheet, rounded to 0.1 mm. */
export function kunyeKoseKonumu(
  kose: KunyeKosesi | string,
  kutu: Pick<Dikdortgen, 'w' | 'h'>,
  tabaka: TabakaOlcusu,
  inset = 5,
): { x: number; y: number } {
  const sag = kose === 'top-right' || kose === 'bottom-right';
  const alt = kose === 'bottom-left' || kose === 'bottom-right';
  return {
    x: roundTo(sag ? tabaka.width - inset - kutu.w : inset, 1),
    y: roundTo(alt ? tabaka.height - inset - kutu.h : inset, 1),
  };
}

/**
 * The slug centred along the sheet's long or short edge: along a horizontal edge at the bottom,
 * reading across, or along the left edge reading upward. An obstacle in the way (the strip) moves
 * it 3 mm to one side, or above or beside it; the new place is not tested again.
 */
export function kunyeKenarKonumu(
  kenar: 'long' | 'short',
  slug: Kunye,
  W: number,
  tabaka: TabakaOlcusu,
  inset = 5,
  engel?: Dikdortgen | null,
): { x: number; y: number; rotation: 0 | 270 } {
  const yatayTabaka = tabaka.width >= tabaka.height;
  const yatay = (kenar === 'long') === yatayTabaka;
  const rotation = yatay ? 0 : 270;
  const c = kunyeKutusu({ ...slug, rotation }, W);
  let x: number;
  let y: number;
  if (yatay) {
    x = Math.max(inset, (tabaka.width - c.w) / 2);
    y = tabaka.height - inset - c.h;
  } else {
    x = inset;
    y = Math.max(inset, (tabaka.height - c.h) / 2);
  }
  if (engel && rectsOverlap({ x, y, w: c.w, h: c.h }, engel)) {
    const r = engel;
    if (yatay) {
      if (r.x - 3 - c.w >= inset) x = r.x - 3 - c.w;
      else if (r.x + r.w + 3 + c.w <= tabaka.width - inset) x = r.x + r.w + 3;
      else y = r.y - 3 - c.h;
    } else if (r.y - 3 - c.h >= inset) y = r.y - 3 - c.h;
    else if (r.y + r.h + 3 + c.h <= tabaka.height - inset) y = r.y + r.h + 3;
    else x = r.x + r.w + 3;
  }
  return { x: roundTo(x, 1), y: roundTo(y, 1), rotation };
}

/** "long" when the slug runs along the sheet's long edge, else "short". */
export function kunyeKenarTuru(slug: Pick<Kunye, 'rotation'>, tabaka: TabakaOlcusu): 'long' | 'short' {
  const yatayYazi = slug.rotation === 0 || slug.rotation === 180;
  return yatayYazi === tabaka.width >= tabaka.height ? 'long' : 'short';
}
