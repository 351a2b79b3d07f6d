// The settings of the printer's marks as the layout record stores them: the spine and hinge marks,
// the feed-direction arrow, the brochure folds and the slug line, with the slug's defaults and the
// normaliser every stored slug passes through. These records sit on the model's ground floor beside
// the layout record that carries them; the mark modules that read them to place and draw the marks
// stand above the sheet builder and re-export these names.

import { nesneMi } from './metinKurallari';

// ---------------------------------------------------------------------------------------------
// Spine and hinge marks

export type SirtRengi = 'red' | 'cyan' | 'magenta' | 'black';

/** The `spine` field of a layout. Every member may be missing in a stored record. */
export interface SirtAyarlari {
  enabled?: boolean;
  anchor?: 'center' | 'left' | 'right';
  /** Older form of the anchor, read only when `anchor` is missing: false means "left". */
  centered?: boolean;
  /** Spine thickness, mm. */
  width?: number;
  /** Back-cover width from the left trim edge (anchor "left"), mm. */
  backWidth?: number;
  /** Front-cover width from the right trim edge (anchor "right"), mm; missing means `backWidth`. */
  frontWidth?: number;
  /** Added to the spine position, positive to the right, mm. */
  shift?: number;
  hinge?: boolean;
  /** Distance of each hinge line outward from the spine line, mm; 6 when missing. */
  hingeDistance?: number;
  hingeColor?: 'cyan' | 'magenta' | 'black';
  spineColor?: 'red' | 'black';
  /** Centre mark; missing counts as on. */
  center?: boolean;
  edges?: 'both' | 'top' | 'bottom';
  /** Length of a mark, mm. */
  length?: number;
  /** Least gap between the trim edge and a mark, mm. */
  offset?: number;
  /** Printed line width, mm. */
  thickness?: number;
}

// ---------------------------------------------------------------------------------------------
// Feed-direction arrow

/** The `girisYonu` field of a layout; every member optional. */
export interface GirisYonu {
  /** "alt": the sheet enters with its bottom edge; missing means the top edge. */
  kenar?: 'alt';
  /** Arrow printed. */
  ok?: boolean;
  /** Arrow height, mm; read rounded to 0.5 mm and held to 5..20 mm, 10 when missing. */
  boyut?: number;
  /** The word "GİRİŞ" is drawn after the arrow. */
  yazi?: true;
}

// ---------------------------------------------------------------------------------------------
// Brochure folds

export type BrosurTuru = 'ikili' | 'sargi' | 'z' | 'kapi' | 'akordeon4' | 'pencere';

/** The `brosur` field of a layout; missing means no folds. */
export interface BrosurKatlamasi {
  tur: BrosurTuru;
  /** "dikey": panels side by side, vertical folds; "yatay": panels stacked, horizontal folds. */
  yon: 'dikey' | 'yatay';
  /** How much shorter the folded-in panels are, mm (kinds with a short panel only). */
  kisa?: number;
  /** Page 1 is the inner side. */
  ters?: boolean;
}

// ---------------------------------------------------------------------------------------------
// Slug line

export type YuzSecimi = 'all' | 'front' | 'back';

/** Job information the slug placeholders read; the editor keeps it in step with the job. */
export interface KunyeBilgileri {
  name: string;
  customer: string;
  reference: string;
  notes: string;
  firma?: string;
  telefon?: string;
  web?: string;
  isNo?: string;
  kagit?: string;
  makine?: string;
  teslim?: string;
}

/** The `slug` field of a layout. */
export interface Kunye {
  enabled: boolean;
  template: string;
  /** Top-left corner of the slug's box on the sheet, mm, y downwards. */
  x: number;
  y: number;
  /** Text size in points, 3..72. */
  size: number;
  rotation: 0 | 90 | 180 | 270;
  faces: YuzSecimi;
  info: KunyeBilgileri;
}

export const VARSAYILAN_KUNYE_KALIBI =
  '{Müşteri} · {Referans} · {Dosya} · Tabaka {Tabaka}/{Toplam} · {Yüz} · {Tarih}';

export const KUNYE_BOYUT_ARALIGI = { min: 3, max: 72 } as const;

function bosBilgiler(): KunyeBilgileri {
  return { name: '', customer: '', reference: '', notes: '' };
}

/** The default slug settings, a new object each time. */
export function defaultKunyeAyari(): Kunye {
  return {
    enabled: false,
    template: VARSAYILAN_KUNYE_KALIBI,
    x: 5,
    y: 0,
    size: 8,
    rotation: 0,
    faces: 'all',
    info: bosBilgiler(),
  };
}

// A number, a numeric text or null converts; empty text and null count as 0.
function sayiya(v: unknown): number {
  if (typeof v === 'number') return v;
  if (typeof v === 'string' || v === null) return Number(v);
  return Number.NaN;
}

function sayiVeyaVarsayilan(v: unknown, varsayilan: number): number {
  const n = sayiya(v);
  return Number.isFinite(n) ? n : varsayilan;
}

/**
 * Completes a stored slug: every stored member is kept, then position and size are made finite
 * numbers, the size held to 3..72 pt, the rotation to a quarter turn, the faces to a known choice,
 * and the job information filled with empty texts where missing.
 */
export function kunyeAyariniDuzelt(n?: unknown): Kunye {
  const v = defaultKunyeAyari();
  if (!nesneMi(n)) return v;
  const k = { ...v, ...n } as Kunye & Record<string, unknown>;
  k.x = sayiVeyaVarsayilan(n.x, v.x);
  k.y = sayiVeyaVarsayilan(n.y, v.y);
  const boyut = sayiVeyaVarsayilan(n.size, v.size);
  k.size = Math.min(KUNYE_BOYUT_ARALIGI.max, Math.max(KUNYE_BOYUT_ARALIGI.min, boyut));
  const aci = typeof n.rotation === 'number' || typeof n.rotation === 'string' ? sayiya(n.rotation) : NaN;
  k.rotation = aci === 90 || aci === 180 || aci === 270 ? aci : 0;
  k.faces = n.faces === 'front' || n.faces === 'back' ? n.faces : 'all';
  k.info = { ...bosBilgiler(), ...(nesneMi(n.info) ? (n.info as Partial<KunyeBilgileri>) : {}) };
  return k;
}
