// The options of the contour tracer with their defaults and ranges, the shapes of its results, and
// the small texts shown with a trace (status sentence, SVG path data, colour in hexadecimal).

export type KonturKaynagiSecimi = 'otomatik' | 'saydam' | 'beyaz' | 'zemin' | 'yok';

export interface KonturSecenekleri {
  kaynak: KonturKaynagiSecimi;
  saydamlikEsigi: number;
  beyazEsigi: number;
  kenarPayi: number;
  yumusatma: number;
  icBosluklariDoldur: boolean;
  parca: string;
  enKucukParcaMm2: number;
  enKucukDelikMm2: number;
  sadelestirme: number;
  pikselMm: number;
  zeminRengi: [number, number, number] | null;
  zeminNoktasi: [number, number] | null;
  zeminToleransi: number | null;
  [anahtar: string]: unknown;
}

export const ZEMIN_TOLERANSI_EN_AZ = 2;
export const ZEMIN_TOLERANSI_EN_COK = 60;
export const ZEMIN_BULUNAMADI_METNI = 'Zemin bulunamadı: dikdörtgen kesilecek';

export const varsayilanKonturSecenekleri: Readonly<KonturSecenekleri> = Object.freeze({
  kaynak: 'otomatik',
  saydamlikEsigi: 128,
  beyazEsigi: 240,
  kenarPayi: 2,
  yumusatma: 0.5,
  icBosluklariDoldur: true,
  parca: 'tek',
  enKucukParcaMm2: 0.25,
  enKucukDelikMm2: 1,
  sadelestirme: 0.03,
  pikselMm: 12,
  zeminRengi: null,
  zeminNoktasi: null,
  zeminToleransi: null,
}) as Readonly<KonturSecenekleri>;

export interface Nokta {
  x: number;
  y: number;
}
export type Cokgen = Nokta[];
export interface Kutu {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** An RGBA raster: 4 bytes a pixel, rows from the top, straight alpha. */
export interface KonturResmi {
  rgba: Uint8Array | Uint8ClampedArray;
  genislik: number;
  yukseklik: number;
}

export type ZeminTuru = 'zemin' | 'beyaz' | 'dikdortgen';
export type ZeminNedeni = 'tek-renk' | 'beyaz-kenar' | 'zemin-yok' | 'cerceve' | 'elle' | 'zemin-rengi';

export interface ZeminOzeti {
  renk: [number, number, number] | null;
  tolerans: number;
  guven: number;
  neden: ZeminNedeni;
  uyari: string;
  bilgi: string;
}

export interface ZeminKarari extends ZeminOzeti {
  tur: ZeminTuru;
  /** Per-pixel content field (positive = content) for "zemin", else null. */
  fark: Float32Array | null;
}

export type KonturKaynagi = 'saydam' | 'beyaz' | 'dikdortgen' | 'zemin';

export interface KaynakKarari {
  kaynak: KonturKaynagi;
  zemin: ZeminKarari | null;
  /** The content field once computed, kept for the next offset of the same image. */
  fark?: Float32Array;
  farkGenislik?: number;
  farkYukseklik?: number;
}

export interface Kontur {
  yollar: Cokgen[];
  delikler: Cokgen[];
  kutu: Kutu;
  kaynak: KonturKaynagi;
  zemin?: ZeminOzeti;
  bos: boolean;
  pikselMm: number;
}

function sinirla(v: unknown, varsayilan: number, enAz: number, enCok: number): number {
  const n = typeof v === 'number' && Number.isFinite(v) ? v : varsayilan;
  return Math.min(enCok, Math.max(enAz, n));
}

function renkOku(v: unknown): [number, number, number] | null {
  if (!Array.isArray(v) || v.length < 3) return null;
  const r: number[] = [];
  for (let i = 0; i < 3; i++) {
    const n = v[i];
    if (typeof n !== 'number' || !Number.isFinite(n)) return null;
    r.push(Math.min(255, Math.max(0, Math.round(n))));
  }
  return [r[0], r[1], r[2]];
}

function noktaOku(v: unknown): [number, number] | null {
  if (!Array.isArray(v) || v.length < 2) return null;
  const [x, y] = v;
  if (typeof x !== 'number' || typeof y !== 'number' || !Number.isFinite(x) || !Number.isFinite(y)) return null;
  return [Math.min(1, Math.max(0, x)), Math.min(1, Math.max(0, y))];
}

const KAYNAKLAR = new Set(['saydam', 'beyaz', 'zemin', 'yok']);

export function konturSecenekleriniNormallestir(s?: Partial<KonturSecenekleri> | null): KonturSecenekleri {
  const g = (s ?? {}) as Record<string, unknown>;
  const v = varsayilanKonturSecenekleri;
  const tol = g.zeminToleransi;
  return {
    ...g,
    kaynak: (typeof g.kaynak === 'string' && KAYNAKLAR.has(g.kaynak) ? g.kaynak : 'otomatik') as KonturKaynagiSecimi,
    saydamlikEsigi: sinirla(g.saydamlikEsigi, v.saydamlikEsigi, 1, 255),
    beyazEsigi: sinirla(g.beyazEsigi, v.beyazEsigi, 1, 255),
    kenarPayi: sinirla(g.kenarPayi, v.kenarPayi, -5, 10),
    yumusatma: sinirla(g.yumusatma, v.yumusatma, 0, 5),
    icBosluklariDoldur: typeof g.icBosluklariDoldur === 'boolean' ? g.icBosluklariDoldur : v.icBosluklariDoldur,
    parca: typeof g.parca === 'string' ? g.parca : v.parca,
    enKucukParcaMm2: sinirla(g.enKucukParcaMm2, v.enKucukParcaMm2, 0, Infinity),
    enKucukDelikMm2: sinirla(g.enKucukDelikMm2, v.enKucukDelikMm2, 0, Infinity),
    sadelestirme: sinirla(g.sadelestirme, v.sadelestirme, 0, 1),
    pikselMm: sinirla(g.pikselMm, v.pikselMm, 2, 40),
    zeminRengi: renkOku(g.zeminRengi),
    zeminNoktasi: noktaOku(g.zeminNoktasi),
    zeminToleransi:
      typeof tol === 'number' && Number.isFinite(tol) ? Math.min(ZEMIN_TOLERANSI_EN_COK, Math.max(ZEMIN_TOLERANSI_EN_AZ, tol)) : null,
  };
}

function hex2(n: number): string {
  return Math.min(255, Math.max(0, Math.round(n))).toString(16).toUpperCase().padStart(2, '0');
}

export function renkHex(renk: readonly number[]): string {
  return '#' + hex2(renk[0]) + hex2(renk[1]) + hex2(renk[2]);
}

/** The sentence shown with a trace: what its shape was taken from. */
export function konturDurumMetni(
  kaynak: KonturKaynagi | string,
  ozet?: Partial<ZeminOzeti> | null,
  zeminYok = false,
): string {
  if (zeminYok) return 'Zemin yok seçili: resmin dikdörtgeni kesilecek.';
  if (kaynak === 'saydam') return 'Saydam kenar: şekil resmin saydamlığından çıkarıldı.';
  if (kaynak === 'beyaz') return 'Beyaz zemin: kenardaki beyaz kâğıt sayıldı.';
  if (kaynak === 'zemin' && ozet?.renk) {
    const tol = Math.round(ozet.tolerans ?? 0);
    if (ozet.neden === 'elle') return `Zemin rengi ${renkHex(ozet.renk)} (seçtiğin renk), tolerans ${tol}.`;
    return `Zemin rengi ${renkHex(ozet.renk)} (kenardan bulundu, kenarın %${Math.round(100 * (ozet.guven ?? 0))}'i), tolerans ${tol}.`;
  }
  if (ozet?.neden === 'tek-renk') return 'Resim tek renk: dikdörtgen kesilecek.';
  if (ozet?.neden === 'cerceve') return 'Kenarda çerçeve var: dikdörtgen kesilecek.';
  return ZEMIN_BULUNAMADI_METNI + '.';
}

function kisaSayi(n: number): string {
  const r = Math.round(n * 1000) / 1000;
  return String(Object.is(r, -0) ? 0 : r);
}

/** SVG path data of closed polygons (3 points or more). */
export function svgYolu(cokgenler: readonly (readonly Nokta[])[]): string {
  let s = '';
  for (const c of cokgenler) {
    if (c.length < 3) continue;
    s += 'M' + c.map((p) => kisaSayi(p.x) + ' ' + kisaSayi(p.y)).join('L') + 'Z';
  }
  return s;
}
