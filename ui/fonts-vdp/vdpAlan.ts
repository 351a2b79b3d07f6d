// The fields of a variable-data job: their shape, where a new one goes, which column it starts
// with, where a field lands on the sheet and how fields follow a change of the card size.
// Positions and sizes are millimetres from the top-left corner of the trim.

import { barkodTuru } from './barkodTurleri';
import type { HarfDonusumu } from './vdpKalip';
import { sutunAnahtari, sutunBasvurusu } from './vdpKalip';

export type AlanTuru = 'text' | 'code' | 'image';

export interface CmykRengi {
  c: number;
  m: number;
  y: number;
  k: number;
}

export interface VeriAlani {
  id: string;
  kind: AlanTuru;
  name: string;
  template: string;
  x: number;
  y: number;
  w: number;
  h: number;
  size: number;
  bold: boolean;
  italic?: boolean;
  underline?: boolean;
  align: 'left' | 'center' | 'right';
  rotation: 0 | 90 | 180 | 270;
  gray: number;
  color?: CmykRengi;
  autoShrink: boolean;
  cokSatir?: boolean;
  satirAraligi?: number;
  harf?: HarfDonusumu;
  showValue: boolean;
  symbology: string;
  quiet: number;
  background: boolean;
  fit: 'contain' | 'cover' | 'stretch';
  font?: string;
  yuz?: 'ikisi' | 'on' | 'arka';
}

export interface Olcu {
  w: number;
  h: number;
}

export const alanTuruAdlari: Readonly<Record<AlanTuru, string>> = { text: 'Metin', code: 'Barkod', image: 'Görsel' };

// Square symbols (the symbology table's flag) grow in both directions at once.
export const kareSembolMu = (sembol: string) => barkodTuru(sembol).kare;
const kareKodMu = (a: Pick<VeriAlani, 'kind' | 'symbology'>) => a.kind === 'code' && kareSembolMu(a.symbology);

// ---------------------------------------------------------------------------------------------
// Colour

const yuzdeye = (v: unknown) => (typeof v === 'number' && !Number.isNaN(v) ? Math.max(0, Math.min(100, Math.round(v))) : 0);

export function cmyk(c: unknown, m: unknown, y: unknown, k: unknown): CmykRengi {
  return { c: yuzdeye(c), m: yuzdeye(m), y: yuzdeye(y), k: yuzdeye(k) };
}

export const renklerAyniMi = (a: CmykRengi, b: CmykRengi) => a.c === b.c && a.m === b.m && a.y === b.y && a.k === b.k;

export function ekranRengi(r: CmykRengi): string {
  const kanal = (v: number) => Math.round(255 * (1 - v / 100) * (1 - r.k / 100));
  return `rgb(${kanal(r.c)}, ${kanal(r.m)}, ${kanal(r.y)})`;
}

export function alanRengi(a: Pick<VeriAlani, 'color' | 'gray'>): CmykRengi {
  if (a.color) return a.color;
  const g = typeof a.gray === 'number' ? a.gray : 0;
  if (g <= 0.01) return cmyk(0, 0, 0, 100);
  if (g >= 0.99) return cmyk(0, 0, 0, 0);
  return cmyk(0, 0, 0, (1 - g) * 100);
}

export const alanRenkPaleti: readonly { ad: string; renk: CmykRengi }[] = (
  [
    ['Siyah', 0, 0, 0, 100], ['Koyu gri', 0, 0, 0, 70], ['Gri', 0, 0, 0, 40], ['Beyaz', 0, 0, 0, 0],
    ['Cyan', 100, 0, 0, 0], ['Magenta', 0, 100, 0, 0], ['Sarı', 0, 0, 100, 0], ['Kırmızı', 0, 100, 100, 0],
    ['Yeşil', 100, 0, 100, 0], ['Mavi', 100, 100, 0, 0], ['Lacivert', 100, 80, 0, 40], ['Turuncu', 0, 60, 100, 0],
  ] as const
).map(([ad, c, m, y, k]) => ({ ad, renk: { c, m, y, k } }));

// ---------------------------------------------------------------------------------------------
// New fields

let sayac = 0;

export function yeniAlan(kind: AlanTuru, kesim: Olcu, template = '', symbology = 'code128'): VeriAlani {
  const kare = kind === 'code' && kareSembolMu(symbology);
  const w =
    kind === 'image' ? Math.min(30, 0.4 * kesim.w)
    : kind === 'code' ? (kare ? Math.min(25, kesim.w / 3) : Math.min(60, 0.6 * kesim.w))
    : Math.min(50, 0.6 * kesim.w);
  const h = kind === 'image' || kare ? w : kind === 'code' ? 15 : 8;
  const kod = kind === 'code';
  return {
    id: 'f' + Date.now().toString(36) + (sayac++).toString(36),
    kind,
    name: alanTuruAdlari[kind],
    template,
    x: Math.max(0, (kesim.w - w) / 2),
    y: Math.max(0, (kesim.h - h) / 2),
    w,
    h,
    size: 10,
    bold: false,
    align: 'center',
    rotation: 0,
    gray: 0,
    ...(kind !== 'image' ? { color: cmyk(0, 0, 0, 100) } : {}),
    autoShrink: true,
    showValue: kod && !kare,
    symbology,
    quiet: kod ? 2 : 0,
    background: kod,
    fit: 'contain',
  };
}

const GORSEL_ADLARI = ['foto', 'görsel', 'gorsel', 'resim', 'image', 'img', 'logo', 'dosya'];

/** The column a new text or image field starts with, or null without columns. */
export function yeniAlanSutunu(kind: AlanTuru, sutunlar: readonly string[]): string | null {
  if (kind === 'code') return yeniKodAlaniSutunu(sutunlar)?.sutun ?? null;
  if (kind === 'image') {
    const bulunan = sutunlar.find((s) => {
      const k = s.toLocaleLowerCase('tr-TR');
      return GORSEL_ADLARI.some((a) => k.includes(a) || s.toLowerCase().includes(a));
    });
    if (bulunan !== undefined) return bulunan;
  }
  return sutunlar[0] ?? null;
}

/** The column and symbology of a new barcode field: a QR-like name picks QR, else Code 128. */
export function yeniKodAlaniSutunu(sutunlar: readonly string[]): { sutun: string; symbology: string } | null {
  const sade = (s: string) => sutunAnahtari(s).replace(/[^a-zçğıöşü0-9 ]/g, ' ');
  const qr = sutunlar.find((s) => /^(qr|kare ?kod)/.test(sade(s)));
  if (qr !== undefined) return { sutun: qr, symbology: 'qrcode' };
  const barkod = sutunlar.find((s) => /barkod|barcode/.test(sade(s)));
  if (barkod !== undefined) return { sutun: barkod, symbology: 'code128' };
  return sutunlar.length ? { sutun: sutunlar[0], symbology: 'code128' } : null;
}

/** The starting template of a new field: a reference to its column, or empty. */
export const yeniAlanKalibi = (sutun: string | null) => (sutun === null ? '' : sutunBasvurusu(sutun));

const pay = (a: VeriAlani) => Math.max(1, a.kind === 'code' ? a.quiet : 0);

/** Moves a new field to a free place: where it is, below or above the last field, else the nearest free millimetre. */
export function alaniBosYereKoy(alan: VeriAlani, kesim: Olcu, alanlar: readonly VeriAlani[]): VeriAlani {
  if (!alanlar.length) return alan;
  const p = pay(alan);
  const icinde = (x: number, y: number) => x >= -1e-6 && y >= -1e-6 && x + alan.w <= kesim.w + 1e-6 && y + alan.h <= kesim.h + 1e-6;
  const bos = (x: number, y: number) =>
    icinde(x, y) &&
    alanlar.every((b) => {
      const q = pay(b);
      return x - p >= b.x + b.w + q || x + alan.w + p <= b.x - q || y - p >= b.y + b.h + q || y + alan.h + p <= b.y - q;
    });
  if (bos(alan.x, alan.y)) return alan;
  const son = alanlar[alanlar.length - 1];
  const ortaX = (kesim.w - alan.w) / 2;
  const bosluk = pay(son) + p;
  for (const y of [son.y + son.h + bosluk, son.y - bosluk - alan.h]) if (bos(ortaX, y)) return { ...alan, x: ortaX, y };
  const ortaY = (kesim.h - alan.h) / 2;
  let enIyi: { x: number; y: number; d: number } | null = null;
  for (let y = 0; y + alan.h <= kesim.h + 1e-6; y++) {
    for (let x = 0; x + alan.w <= kesim.w + 1e-6; x++) {
      const d = (x - ortaX) ** 2 + (y - ortaY) ** 2;
      if ((!enIyi || d < enIyi.d) && bos(x, y)) enIyi = { x, y, d };
    }
  }
  return enIyi ? { ...alan, x: enIyi.x, y: enIyi.y } : alan;
}

// ---------------------------------------------------------------------------------------------
// Placement on the sheet

export function donmusOlcu(olcu: Olcu, rotation: number): Olcu {
  return Math.round(rotation) % 180 !== 0 ? { w: olcu.h, h: olcu.w } : olcu;
}

/** The field's box on the sheet for a card of size `kesim` centred in `hucre` and turned by `r`. */
export function hucredekiAlanKutusu(
  alan: Pick<VeriAlani, 'x' | 'y' | 'w' | 'h' | 'rotation'>,
  hucre: { x: number; y: number; w: number; h: number },
  kesim: Olcu,
  r: number,
): { x: number; y: number; w: number; h: number; rotation: number } {
  const d = ((Math.round(r) % 360) + 360) % 360;
  const { w: W, h: H } = kesim;
  const t = donmusOlcu(kesim, d);
  const ox = hucre.x + (hucre.w - t.w) / 2;
  const oy = hucre.y + (hucre.h - t.h) / 2;
  const { x, y, w, h } = alan;
  const [bx, by, bw, bh] =
    d === 90 ? [H - y - h, x, h, w]
    : d === 180 ? [W - x - w, H - y - h, w, h]
    : d === 270 ? [y, W - x - w, h, w]
    : [x, y, w, h];
  return { x: ox + bx, y: oy + by, w: bw, h: bh, rotation: (alan.rotation + d) % 360 };
}

export function alanKesimDisindaMi(a: Pick<VeriAlani, 'x' | 'y' | 'w' | 'h'>, kesim: Olcu): boolean {
  return a.x < -0.01 || a.y < -0.01 || a.x + a.w > kesim.w + 0.01 || a.y + a.h > kesim.h + 0.01;
}

export function alanBuYuzdeMi(a: Pick<VeriAlani, 'yuz'>, arka: boolean): boolean {
  if (!a.yuz || a.yuz === 'ikisi') return true;
  return a.yuz === 'arka' ? arka : !arka;
}

// ---------------------------------------------------------------------------------------------
// Following the card size

const mm = (v: number) => Math.round(v * 1000) / 1000;

export function alanlariOlcekle<F extends VeriAlani>(alanlar: readonly F[], sx: number, sy: number): readonly F[] {
  const gecerli = (v: number) => Number.isFinite(v) && v > 0;
  if (!gecerli(sx) || !gecerli(sy) || (sx === 1 && sy === 1)) return alanlar;
  const m = Math.min(sx, sy);
  return alanlar.map((a) => {
    const kare = kareKodMu(a);
    return {
      ...a,
      x: mm(a.x * sx),
      y: mm(a.y * sy),
      w: mm(a.w * (kare ? m : sx)),
      h: mm(a.h * (kare ? m : sy)),
      size: Math.round(a.size * m * 100) / 100,
      quiet: mm(a.quiet * m),
    };
  });
}

export interface OlcekTabani<F extends VeriAlani = VeriAlani> {
  w: number;
  h: number;
  fields: readonly F[];
  son: { w: number; h: number; fields: readonly F[] };
}

/**
 * Scales the fields to a new trim. Repeated changes scale again from the first state (no drift)
 * as long as nobody touched the fields or trim in between.
 */
export function alanlariYenidenOlcekle<F extends VeriAlani>(
  taban: OlcekTabani<F> | null | undefined,
  simdiki: { w: number; h: number; fields: readonly F[] },
  yeni: Olcu,
): { fields: readonly F[]; taban: OlcekTabani<F> } {
  const ayni =
    !!taban && taban.son.w === simdiki.w && taban.son.h === simdiki.h &&
    JSON.stringify(taban.son.fields) === JSON.stringify(simdiki.fields);
  const kaynak = ayni ? { w: taban!.w, h: taban!.h, fields: taban!.fields } : simdiki;
  const fields = alanlariOlcekle(kaynak.fields, yeni.w / kaynak.w, yeni.h / kaynak.h);
  return { fields, taban: { ...kaynak, son: { w: yeni.w, h: yeni.h, fields } } };
}
