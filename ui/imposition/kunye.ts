// The slug line ("künye"): one line of job information printed outside the work. This module holds
// its settings record, the defaults and the normaliser that every stored slug passes through.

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

function nesneMi(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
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
