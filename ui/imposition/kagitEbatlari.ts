// Paper sizes: the built-in A, B and SRA series, the user's own saved sizes (one JSON array in local
// storage, announced by a window event), labels, comparison, the validation of a new size, and the
// rules of the two drop-downs built on them (sheet size and several-up pattern): which option is
// current, where the list opens and how the keys move through it.

import { duzSayiMetni, formatInUnit, UNIT_LABELS, type Birim } from './birimler';
import { pencereOlayi, tarayiciDeposu, type AnahtarDeposu, type OlayYayici } from './depolama';
import type { MontajTuru } from './duzenAyarlari';

export interface KagitEbadi {
  name: string;
  /** mm, as the paper lies: the landscape form of a size is a paper of its own. */
  width: number;
  height: number;
}

export interface KagitGrubu {
  label: string;
  papers: readonly KagitEbadi[];
}

export const PAPER_SIZES_KEY = 'velmarquin-paper-sizes';
export const PAPER_SIZES_EVENT = 'velmarquin-paper-sizes';
export const EN_BUYUK_KAGIT = 2000;

function seri(satirlar: readonly [string, number, number][]): KagitEbadi[] {
  return satirlar.flatMap(([name, width, height]) => [
    { name, width, height },
    { name: `${name} yatay`, width: height, height: width },
  ]);
}

export const PAPER_GROUPS: readonly KagitGrubu[] = [
  {
    label: 'A serisi',
    papers: seri([
      ['A0', 841, 1189],
      ['A1', 594, 841],
      ['A2', 420, 594],
      ['A3', 297, 420],
      ['A4', 210, 297],
      ['A5', 148, 210],
    ]),
  },
  {
    label: 'B serisi',
    papers: seri([
      ['B0', 1000, 1414],
      ['B1', 707, 1000],
      ['B2', 500, 707],
      ['B3', 353, 500],
      ['B4', 250, 353],
      ['B5', 176, 250],
      ['B6', 125, 176],
      ['B7', 88, 125],
    ]),
  },
  {
    label: 'SRA (baskı fazlalıklı)',
    papers: seri([
      ['SRA0', 900, 1280],
      ['SRA1', 640, 900],
      ['SRA2', 450, 640],
      ['SRA3', 320, 450],
      ['SRA4', 225, 320],
    ]),
  },
];

export const STANDARD_PAPERS: readonly KagitEbadi[] = PAPER_GROUPS.flatMap((g) => g.papers);

/** "A4 (210 × 297 mm)"; other units follow their number format ("A4 (21 × 29,7 cm)"). */
export function paperLabel(paper: KagitEbadi, unit: Birim): string {
  const yaz = (mm: number) => formatInUnit(mm, unit, duzSayiMetni);
  return `${paper.name} (${yaz(paper.width)} × ${yaz(paper.height)} ${UNIT_LABELS[unit]})`;
}

function gecerliKagit(x: unknown): x is KagitEbadi {
  if (typeof x !== 'object' || x === null) return false;
  const k = x as Record<string, unknown>;
  const olcu = (v: unknown) => typeof v === 'number' && Number.isFinite(v) && v > 0;
  return typeof k.name === 'string' && olcu(k.width) && olcu(k.height);
}

/** The saved list; bad entries are skipped, unreadable storage or bad JSON give an empty list. */
export function savedPaperSizes(depo: AnahtarDeposu = tarayiciDeposu): KagitEbadi[] {
  try {
    const ham: unknown = JSON.parse(depo.getItem(PAPER_SIZES_KEY) ?? '[]');
    if (!Array.isArray(ham)) return [];
    return ham.filter(gecerliKagit).map((k) => ({ name: k.name, width: k.width, height: k.height }));
  } catch {
    return [];
  }
}

/** Stores the list and announces it; false (and no event) when storage refused the write. */
export function savePaperSizes(
  liste: readonly KagitEbadi[],
  depo: AnahtarDeposu = tarayiciDeposu,
  yay: OlayYayici = pencereOlayi,
): boolean {
  try {
    depo.setItem(PAPER_SIZES_KEY, JSON.stringify(liste));
  } catch {
    return false;
  }
  yay(PAPER_SIZES_EVENT);
  return true;
}

/** The paper measures w × h or h × w, each side within 0.01 mm. */
export function samePaperSize(paper: KagitEbadi, w: number, h: number): boolean {
  const yakin = (a: number, b: number) => Math.abs(a - b) < 0.01;
  return (yakin(paper.width, w) && yakin(paper.height, h)) || (yakin(paper.width, h) && yakin(paper.height, w));
}

export const KAGIT_KAYITLI = 'Bu kâğıt ebadı zaten kayıtlı; tabaka formatından seçebilirsin.';
export const KAGIT_ADI_KAYITLI = 'Bu isim kayıtlı. Farklı bir ad kullan.';
export const KAGIT_KAYDEDILEMEDI =
  'Kâğıt ebadı kaydedilemedi: depolama alanı dolmuş olabilir. Eski işleri ya da kullanmadığın şablonları silip yeniden dene.';

const trKucuk = (s: string) => s.toLocaleLowerCase('tr-TR');

// Sizes are indexed by their short and long side in cells of 0.02 mm: two papers that match
// within 0.01 mm on each side (in either orientation) have sorted sides less than 0.01 mm apart,
// so they lie in the same cell or a neighbouring one.
const HUCRE = 0.02;
const hucreAnahtari = (kisa: number, uzun: number) => `${kisa}|${uzun}`;

/**
 * The saved and built-in papers indexed for the checks of a new size: by lower-cased name and by
 * size, so that checking and adding one paper costs the same however long the list is.
 */
export class KagitDizini {
  private readonly adlar = new Set<string>();
  private readonly olculer = new Map<string, KagitEbadi[]>();

  constructor(kagitlar: Iterable<KagitEbadi> = []) {
    for (const k of kagitlar) this.ekle(k);
  }

  ekle(k: KagitEbadi): void {
    if (typeof k.name === 'string') this.adlar.add(trKucuk(k.name));
    if (!Number.isFinite(k.width) || !Number.isFinite(k.height)) return;
    const a = hucreAnahtari(Math.floor(Math.min(k.width, k.height) / HUCRE), Math.floor(Math.max(k.width, k.height) / HUCRE));
    const liste = this.olculer.get(a);
    if (liste) liste.push(k);
    else this.olculer.set(a, [k]);
  }

  ayniOlcuVar(w: number, h: number): boolean {
    const kisa = Math.floor(Math.min(w, h) / HUCRE);
    const uzun = Math.floor(Math.max(w, h) / HUCRE);
    for (let i = -1; i <= 1; i++) {
      for (let j = -1; j <= 1; j++) {
        if (this.olculer.get(hucreAnahtari(kisa + i, uzun + j))?.some((k) => samePaperSize(k, w, h))) return true;
      }
    }
    return false;
  }

  adVar(ad: string): boolean {
    return this.adlar.has(trKucuk(ad));
  }

  /** An empty text when the candidate may be saved beside the indexed papers, else the message. */
  denetle(aday: KagitEbadi, unit: Birim): string {
    const ad = typeof aday.name === 'string' ? aday.name.trim() : '';
    const kenar = (v: unknown) => typeof v === 'number' && Number.isFinite(v) && v > 0 && v <= EN_BUYUK_KAGIT;
    if (ad === '' || !kenar(aday.width) || !kenar(aday.height)) {
      return `Bir ad ve 0–${formatInUnit(EN_BUYUK_KAGIT, unit, duzSayiMetni)} ${UNIT_LABELS[unit]} arasında en/boy gir.`;
    }
    if (this.ayniOlcuVar(aday.width, aday.height)) return KAGIT_KAYITLI;
    if (this.adVar(ad)) return KAGIT_ADI_KAYITLI;
    return '';
  }
}

/** An empty text when the candidate may be saved, else the message. */
export function validatePaperSize(aday: KagitEbadi, mevcut: readonly KagitEbadi[], unit: Birim): string {
  return new KagitDizini(mevcut).denetle(aday, unit);
}

/** The name of the first paper of that size, " yatay" removed (the jobs list names a sheet so). */
export function kagitAdi(w: number, h: number, kayitli: readonly KagitEbadi[]): string | undefined {
  const k = [...STANDARD_PAPERS, ...kayitli].find((p) => samePaperSize(p, w, h));
  return k?.name.replace(/ yatay$/, '');
}

// ---------------------------------------------------------------------------------------------
// The sheet-size drop-down

export const SECICI_GRUBU_KAYITLI = 'Kaydettiklerin';
/** The last option's label; the option draws its plus sign from the icon set (a fullwidth ＋ is an empty box where the fonts lack it). */
export const YENI_KAGIT_SECENEGI = 'Yeni kâğıt ebadı ekle…';

export interface KagitSecenekleri {
  gruplar: KagitGrubu[];
  /** Every paper of the groups in order; the add option follows them (index `kagitlar.length`). */
  kagitlar: KagitEbadi[];
  /** The index of the current paper, or -1 when the size is not listed. */
  mevcut: number;
  /** The paper shown on the trigger ({name "Özel"} when not listed). */
  gosterilen: KagitEbadi;
}

export function kagitSecenekleri(w: number, h: number, kayitli: readonly KagitEbadi[]): KagitSecenekleri {
  const gruplar = [...(kayitli.length > 0 ? [{ label: SECICI_GRUBU_KAYITLI, papers: kayitli }] : []), ...PAPER_GROUPS];
  const kagitlar = gruplar.flatMap((g) => [...g.papers]);
  const mevcut = kagitlar.findIndex((k) => k.width === w && k.height === h);
  return { gruplar, kagitlar, mevcut, gosterilen: mevcut >= 0 ? kagitlar[mevcut] : { name: 'Özel', width: w, height: h } };
}

export interface Dikdortgen {
  top: number;
  bottom: number;
  left: number;
  right: number;
  width: number;
}

export interface ListeYeri {
  asagi: boolean;
  /** px from the window's top (below) or bottom (above). */
  dikey: number;
  left: number;
  width: number;
  maxHeight: number;
}

/** Where the sheet-size list opens beside its trigger in a window of the given size. */
export function kagitListesiYeri(t: Dikdortgen, pencereGen: number, pencereYuk: number): ListeYeri {
  const asagiYer = pencereYuk - t.bottom - 12;
  const yukariYer = t.top - 12;
  const asagi = asagiYer >= 280 || asagiYer >= yukariYer;
  const width = Math.min(Math.max(t.width, 270), pencereGen - 16);
  const left = Math.max(8, Math.min(t.left, pencereGen - 8 - width));
  const maxHeight = Math.min(380, Math.max(80, asagi ? asagiYer : yukariYer));
  return { asagi, dikey: asagi ? t.bottom + 4 : pencereYuk - t.top + 4, left, width, maxHeight };
}

/** The keyboard state of an open or closed list: the cursor and the type-ahead text. */
export interface SeciciDurumu {
  acik: boolean;
  imlec: number;
  arama: string;
  sonTus: number;
}

export type SeciciSonucu = { durum: SeciciDurumu; sec?: number; isle: boolean };

export const ARAMA_ARALIGI = 700;

/**
 * One key on the trigger of the sheet-size list. `adet` is the number of options including the
 * add option; `adlar` the names of the papers (for type-ahead); `simdi` a time in ms.
 */
export function kagitSeciciTusu(
  d: SeciciDurumu,
  e: { key: string; ctrlKey?: boolean; metaKey?: boolean; altKey?: boolean },
  adet: number,
  adlar: readonly string[],
  baslangic: number,
  simdi: number,
): SeciciSonucu {
  const ac = (): SeciciDurumu => ({ ...d, acik: true, imlec: baslangic });
  switch (e.key) {
    case 'Tab':
      return { durum: { ...d, acik: false }, isle: false };
    case 'Escape':
      return d.acik ? { durum: { ...d, acik: false }, isle: true } : { durum: d, isle: false };
    case 'ArrowDown':
    case 'ArrowUp':
    case 'Home':
    case 'End':
    case 'Enter':
    case ' ':
      if (!d.acik) return { durum: ac(), isle: true };
      if (e.key === 'Enter' || e.key === ' ') return { durum: { ...d, acik: false }, sec: d.imlec, isle: true };
      if (e.key === 'Home') return { durum: { ...d, imlec: 0 }, isle: true };
      if (e.key === 'End') return { durum: { ...d, imlec: adet - 1 }, isle: true };
      return { durum: { ...d, imlec: (d.imlec + (e.key === 'ArrowDown' ? 1 : -1) + adet) % adet }, isle: true };
    default: {
      if (e.key.length !== 1 || e.ctrlKey || e.metaKey || e.altKey) return { durum: d, isle: false };
      const arama = (simdi - d.sonTus < ARAMA_ARALIGI ? d.arama : '') + e.key;
      const aranan = trKucuk(arama);
      const bulunan = adlar.findIndex((a) => trKucuk(a).startsWith(aranan));
      const temel = d.acik ? d : ac();
      return { durum: { ...temel, arama, sonTus: simdi, imlec: bulunan >= 0 ? bulunan : temel.imlec }, isle: true };
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The pattern drop-down

export const CUT_PATTERNS: ReadonlySet<MontajTuru> = new Set<MontajTuru>(['cut', 'cut-column', 'cut-row']);

/** Opacities of the four squares of a pattern's icon: top left, top right, bottom left, bottom right. */
export const PATTERN_ICON_SHADES: Readonly<Record<MontajTuru, readonly [number, number, number, number]>> = {
  unique: [1, 0.62, 0.38, 0.18],
  repeat: [0.6, 0.6, 0.6, 0.6],
  columns: [1, 0.32, 1, 0.32],
  rows: [1, 1, 0.32, 0.32],
  mixed: [1, 1, 0.32, 0.6],
  cut: [1, 0.62, 0.38, 0.18],
  'cut-column': [1, 0.32, 1, 0.32],
  'cut-row': [1, 1, 0.32, 0.32],
};

/** Whether the pattern list opens below its trigger (8 rows of 28 px plus 8). */
export function desenListesiAsagi(t: Dikdortgen, pencereYuk: number): boolean {
  const asagi = pencereYuk - t.bottom - 8;
  return asagi >= 232 || asagi >= t.top - 8;
}
