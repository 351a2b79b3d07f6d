// The rules behind the template and paper-size libraries: which template fields the card editor
// offers and how their texts are shown and read back, a template's summary and grid preview, and
// editing, adding and deleting saved paper sizes. The panes only draw what these answer.

import {
  duzSayiMetni,
  editTextInUnit,
  formatInUnit,
  parseInUnit,
  roundTo,
  UNIT_LABELS,
  type Birim,
} from '../imposition/birimler';
import { MODE_LABELS, type DuzenTuru } from '../imposition/duzenAyarlari';
import {
  savePaperSizes,
  STANDARD_PAPERS,
  validatePaperSize,
  type KagitEbadi,
} from '../imposition/kagitEbatlari';
import type { Sablon } from './sablonlar';

// ---------------------------------------------------------------------------------------------
// Template fields

export type SablonAlanAnahtari = 'sw' | 'sh' | 'w' | 'h' | 'cols' | 'rows' | 'gx' | 'gy' | 'bleed' | 'margin';

export interface SablonAlani {
  key: SablonAlanAnahtari;
  label: string;
  min: number;
  tam: boolean;
  yalnizCok: boolean;
}

export const SABLON_ALANLARI: readonly SablonAlani[] = [
  { key: 'sw', label: 'Tabaka eni', min: 1, tam: false, yalnizCok: false },
  { key: 'sh', label: 'Tabaka boyu', min: 1, tam: false, yalnizCok: false },
  { key: 'w', label: 'Kesim eni', min: 1, tam: false, yalnizCok: false },
  { key: 'h', label: 'Kesim boyu', min: 1, tam: false, yalnizCok: false },
  { key: 'cols', label: 'Sütun', min: 1, tam: true, yalnizCok: true },
  { key: 'rows', label: 'Satır', min: 1, tam: true, yalnizCok: true },
  { key: 'gx', label: 'Yatay bıçak boşluğu', min: 0, tam: false, yalnizCok: false },
  { key: 'gy', label: 'Dikey bıçak boşluğu', min: 0, tam: false, yalnizCok: false },
  { key: 'bleed', label: 'Taşma', min: 0, tam: false, yalnizCok: false },
  { key: 'margin', label: 'Kenar payı', min: 0, tam: false, yalnizCok: false },
];

/** Lower-case unit names used inside a hint. */
export const BIRIM_UZUN_KUCUK: Readonly<Record<Birim, string>> = { mm: 'milimetre', cm: 'santimetre', in: 'inç' };

export const KARISIK_IPUCU = 'Farklı ebatlı işten alındı: sütun × satır şablona girmez, her işte ayrı kurulur.';

const pozitif = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;

export interface SablonOzeti {
  mode?: string;
  label: string;
  rows?: number;
  cols?: number;
  sw?: number;
  sh?: number;
}

export function sablonOzeti(t: Sablon): SablonOzeti {
  const mode = typeof t.mode === 'string' ? t.mode : undefined;
  const label =
    mode === undefined
      ? 'Ayrıntı yok'
      : Object.prototype.hasOwnProperty.call(MODE_LABELS, mode)
        ? MODE_LABELS[mode as DuzenTuru]
        : mode;
  const ozet: SablonOzeti = { label };
  if (mode !== undefined) ozet.mode = mode;
  for (const k of ['rows', 'cols', 'sw', 'sh'] as const) if (pozitif(t[k])) ozet[k] = t[k];
  return ozet;
}

/** The description list of a template card: [term, value] pairs. */
export function sablonKartSatirlari(t: Sablon, birim: Birim): [string, string][] {
  const o = sablonOzeti(t);
  const satirlar: [string, string][] = [['Montaj', o.label]];
  if (o.sw !== undefined && o.sh !== undefined) {
    satirlar.push(['Tabaka', `${formatInUnit(o.sw, birim)} × ${formatInUnit(o.sh, birim)} ${UNIT_LABELS[birim]}`]);
  }
  if (o.cols !== undefined && o.rows !== undefined) satirlar.push(['Izgara', `${o.cols} sütun × ${o.rows} satır`]);
  return satirlar;
}

export interface Hucre {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const IZGARA_GENISLIK = 168;
export const IZGARA_YUKSEKLIK = 116;

/** The cells of a template's grid preview (cols clamped to 1..12, rows to 1..10). */
export function izgaraHucreleri(cols: unknown, rows: unknown): { cols: number; rows: number; hucreler: Hucre[] } {
  const kis = (v: unknown, ust: number) => (pozitif(v) ? Math.min(ust, Math.max(1, Math.floor(v))) : 1);
  const c = kis(cols, 12);
  const r = kis(rows, 10);
  const pay = 6;
  const gw = (IZGARA_GENISLIK - 2 * pay) / c;
  const gh = (IZGARA_YUKSEKLIK - 2 * pay) / r;
  const hucreler: Hucre[] = [];
  for (let j = 0; j < r; j++) {
    for (let i = 0; i < c; i++) hucreler.push({ x: pay + i * gw + 1, y: pay + j * gh + 1, w: gw - 2, h: gh - 2 });
  }
  return { cols: c, rows: r, hucreler };
}

/** The fields the card editor offers for the chosen mode. */
export function sunulanAlanlar(t: Sablon, mode: string | undefined): SablonAlani[] {
  const izgara = mode === 'multi' && (t.w !== undefined || t.h !== undefined || t.mixedLimit === true);
  return SABLON_ALANLARI.filter((a) => !a.yalnizCok || izgara);
}

/** Whether the editor shows the hint of a template taken from a job of mixed page sizes. */
export function karisikIpucuGorunur(t: Sablon, mode: string | undefined): boolean {
  return mode === 'multi' && t.w === undefined && t.h === undefined && t.mixedLimit !== true;
}

/** The text a field starts with. */
export function alanMetni(t: Sablon, alan: SablonAlani, birim: Birim): string {
  const v = t[alan.key];
  if (typeof v !== 'number' || !Number.isFinite(v)) return '';
  if (alan.key === 'bleed' && t.autoBleed === true) return '';
  if (birim === 'mm' || alan.tam) return duzSayiMetni(roundTo(v, 2)).replace('.', ',');
  return editTextInUnit(v, birim);
}

export function alanYerTutucusu(t: Sablon, alan: SablonAlani): string {
  return alan.key === 'bleed' && t.autoBleed === true ? 'işin kendi taşması' : 'değişmez';
}

const ONDALIK = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;

function duzSayi(metin: string): number {
  return ONDALIK.test(metin) ? Number(metin) : Number.NaN;
}

/**
 * Reads the editor's fields into a patch, or answers the first field's error sentence. `metinler`
 * holds the typed texts of the offered fields, `gosterilen` the texts they were shown with; a field
 * whose text is still the one it was shown with is left out, so that saving an untouched editor
 * never rounds a stored value through the display.
 */
export function duzenleyiciyiOku(
  metinler: Partial<Record<SablonAlanAnahtari, string>>,
  gosterilen: Partial<Record<SablonAlanAnahtari, string>>,
  birim: Birim,
  secim: { mode?: string; marks: boolean },
): { yama: Partial<Sablon> } | { hata: string } {
  const yama: Record<string, unknown> = {};
  for (const alan of SABLON_ALANLARI) {
    const ham = metinler[alan.key];
    if (ham === undefined) continue;
    const kirpik = ham.trim();
    if (kirpik === '') continue;
    if (kirpik === (gosterilen[alan.key] ?? '').trim()) continue;
    const metin = kirpik.replace(',', '.');
    const deger = alan.tam || birim === 'mm' ? duzSayi(metin) : parseInUnit(kirpik, birim);
    if (!Number.isFinite(deger) || deger < alan.min || (alan.tam && !Number.isInteger(deger))) {
      if (alan.tam) return { hata: `${alan.label}: ${alan.min} ya da daha büyük tam sayı yaz.` };
      return { hata: `${alan.label}: ${formatInUnit(alan.min, birim)} ya da daha büyük sayı yaz.` };
    }
    yama[alan.key] = deger;
  }
  if (secim.mode !== undefined) yama.mode = secim.mode;
  yama.marks = secim.marks;
  return { yama: yama as Partial<Sablon> };
}

// ---------------------------------------------------------------------------------------------
// Paper sizes

export const KAGIT_DEPO_UYARISI =
  'Kaydedilemedi: depolama alanı dolmuş olabilir. Kullanmadığın şablonları ya da eski işleri silip yeniden dene.';

export const KAGIT_HAZIR_IPUCU = 'Yerleşik ebatlar (A · B · SRA serileri, dikey ve yatay) hazır gelir ve değiştirilemez.';

/** Stores the saved list: the notice to show, or an empty text. */
export function kagitlariKaydet(liste: readonly KagitEbadi[], kaydet = savePaperSizes): string {
  return kaydet(liste) ? '' : KAGIT_DEPO_UYARISI;
}

export function kagitYonu(k: KagitEbadi): 'Kare' | 'Dikey' | 'Yatay' {
  if (k.width === k.height) return 'Kare';
  return k.width < k.height ? 'Dikey' : 'Yatay';
}

/** The size whose name was clicked, else the first of the list. */
export function seciliKagit(liste: readonly KagitEbadi[], ad: string | null): KagitEbadi | undefined {
  return liste.find((k) => k.name === ad) ?? liste[0];
}

/** The steps of the empty saved-sizes card. */
export function kagitBosAdimlari(birim: Birim): string[] {
  const ornek = `${formatInUnit(350, birim)} × ${formatInUnit(500, birim)} ${UNIT_LABELS[birim]}`;
  return [
    `Aşağıya ad ve ölçü yaz (örneğin "Kuşe 35×50": ${ornek}; ölçü ${BIRIM_UZUN_KUCUK[birim]})`,
    '"Ekle"ye bas; ebat bütün tabaka listelerinde görünür',
  ];
}

export interface KagitMetinleri {
  ad: string;
  en: string;
  boy: string;
}

export type KagitSonucu = { liste: KagitEbadi[] } | { hata: string } | { degismedi: true };

/**
 * The saved list with entry `i` rebuilt from the edit row. A length whose text is still the one
 * it was shown with keeps its exact millimetres; an unchanged size changes nothing.
 */
export function kagitDuzenle(liste: readonly KagitEbadi[], i: number, m: KagitMetinleri, birim: Birim): KagitSonucu {
  const eski = liste[i];
  if (!eski) return { degismedi: true };
  const aday: KagitEbadi = {
    name: m.ad.trim(),
    width: parseInUnit(m.en, birim, editTextInUnit(eski.width, birim), eski.width),
    height: parseInUnit(m.boy, birim, editTextInUnit(eski.height, birim), eski.height),
  };
  if (aday.name === eski.name && aday.width === eski.width && aday.height === eski.height) return { degismedi: true };
  const digerleri = liste.filter((_, j) => j !== i);
  const hata = validatePaperSize(aday, [...STANDARD_PAPERS, ...digerleri], birim);
  if (hata) return { hata };
  return { liste: liste.map((k, j) => (j === i ? aday : k)) };
}

/** The saved list with a new size appended, or the validation message. */
export function kagitEkle(liste: readonly KagitEbadi[], m: KagitMetinleri, birim: Birim): KagitSonucu {
  const oku = (t: string) => (birim === 'mm' ? duzSayi(t.trim().replace(',', '.')) : parseInUnit(t, birim));
  const aday: KagitEbadi = { name: m.ad.trim(), width: oku(m.en), height: oku(m.boy) };
  const hata = validatePaperSize(aday, [...STANDARD_PAPERS, ...liste], birim);
  if (hata) return { hata };
  return { liste: [...liste, aday] };
}

export function kagitSil(liste: readonly KagitEbadi[], ad: string): KagitEbadi[] {
  return liste.filter((k) => k.name !== ad);
}

/** The rectangle of the preview: the size scaled into a 150 × 150 box, each side at least 18. */
export function kagitOnizlemesi(k: KagitEbadi): { w: number; h: number } {
  const kutu = 150;
  const olcek = kutu / Math.max(k.width, k.height);
  return { w: Math.max(18, k.width * olcek), h: Math.max(18, k.height * olcek) };
}
