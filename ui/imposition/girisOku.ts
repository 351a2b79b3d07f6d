// The feed-direction arrow ("Yön oku"): label and sticker sheets enter the cutting machine with
// one edge first, and the arrow, printed on the front at that edge and pointing at it, tells the
// operator which. This module reads and cleans its settings (the stored record's type lives with
// the other mark settings in isaretAyarlari.ts), draws it (with the optional word "GİRİŞ" from
// built-in stroke letters) as a tiny one-page PDF, finds a free place along the entering edge,
// and words the result. The arrow travels as an eye mark printed only in the print PDF.

import { duzSayiMetni, MM_BASINA_NOKTA, roundTo } from './birimler';
import type { DuzenAyarlari, EyeMark } from './duzenAyarlari';
import type { GirisYonu } from './isaretAyarlari';
import { boundingRect, type Dikdortgen, type IsaretYuzu } from './isaretTurleri';
import { cropMarks, trimBoxes } from './kesimIsaretleri';
import { nesneMi } from './metinKurallari';
import { colorStripPatches, type SeritAyari } from './renkSeridi';
import { tekSayfaPdfUri } from './tekSayfaPdf';

export type { GirisYonu } from './isaretAyarlari';

export type GirisKenari = 'ust' | 'alt';

/** The effective settings. */
export interface YonOkuAyari {
  acik: boolean;
  kenar: GirisKenari;
  boyut: number;
  yazi: boolean;
}

export const YON_OKU_OLCULERI = {
  boyutAraligi: [5, 20] as const,
  varsayilanBoyut: 10,
  yazi: 'GİRİŞ',
  kenarPayi: 5,
  kenarPayiEnAz: 3,
  ara: 1,
  bosluk: 1,
} as const;

export const GIRIS_KENARI_ADLARI: Readonly<Record<GirisKenari, string>> = { ust: 'Üst', alt: 'Alt' };

type Nokta = readonly [number, number];

/** A stroke letter: advance width and open polylines, in cap heights, y up from the baseline. */
export interface OkHarfi {
  ilerleme: number;
  cizgiler: readonly (readonly Nokta[])[];
}

export const YON_OKU_HARFLERI: Readonly<Record<string, OkHarfi>> = {
  G: {
    ilerleme: 0.62,
    cizgiler: [
      [[0.6, 0.8], [0.48, 1], [0.14, 1], [0, 0.84], [0, 0.16], [0.14, 0], [0.48, 0], [0.62, 0.16], [0.62, 0.46], [0.34, 0.46]],
    ],
  },
  İ: {
    ilerleme: 0,
    cizgiler: [
      [[0, 0], [0, 1]],
      [[0, 1.2], [0, 1.26]],
    ],
  },
  R: {
    ilerleme: 0.62,
    cizgiler: [
      [[0, 0], [0, 1]],
      [[0, 1], [0.46, 1], [0.62, 0.86], [0.62, 0.62], [0.46, 0.48], [0, 0.48]],
      [[0.36, 0.48], [0.62, 0]],
    ],
  },
  Ş: {
    ilerleme: 0.62,
    cizgiler: [
      [[0.6, 0.84], [0.48, 1], [0.14, 1], [0, 0.86], [0, 0.66], [0.14, 0.52], [0.48, 0.48], [0.62, 0.34], [0.62, 0.14], [0.48, 0], [0.14, 0], [0, 0.14]],
      [[0.31, 0], [0.31, -0.15], [0.42, -0.22], [0.42, -0.32], [0.3, -0.38], [0.18, -0.34]],
    ],
  },
};

/** The arrow drawing, mm in its own frame (origin top-left, y downward). */
export interface YonOkuCizimi {
  w: number;
  h: number;
  /** The arrow polygon, 7 points. */
  ok: Nokta[];
  /** The letter polylines. */
  yazi: Nokta[][];
  /** Stroke width of the letters. */
  kalinlik: number;
  /** x of the arrow's tip and axis. */
  okOrtasi: number;
}

export type YonOkuDurumuTuru = 'orta' | 'kaydi' | 'yok';

export interface YonOkuYerlesimi {
  ayar: YonOkuAyari;
  cizim: YonOkuCizimi;
  isaret: EyeMark | null;
  kutu: Dikdortgen | null;
  durum: YonOkuDurumuTuru;
  /** Shift from the centred position, mm, one decimal; 0 when there is no room. */
  kayma: number;
  /** Without room only: the largest smaller size that fits. */
  sigarBoyut?: number;
  /** The free strip the edge needs, mm, one decimal. */
  gerekenSerit: number;
}

export interface YonOkuDurumu {
  baslik: string;
  detay: string;
  metin: string;
  uyari: boolean;
}

// ---------------------------------------------------------------------------------------------
// Settings

function boyutOku(v: unknown): number {
  const n = typeof v === 'number' && Number.isFinite(v) ? v : YON_OKU_OLCULERI.varsayilanBoyut;
  const [en, es] = YON_OKU_OLCULERI.boyutAraligi;
  return Math.min(es, Math.max(en, Math.round(n * 2) / 2));
}

/** "alt" when the stored `kenar` is "alt", else "ust". */
export function girisKenari(girisYonu?: unknown): GirisKenari {
  return nesneMi(girisYonu) && girisYonu.kenar === 'alt' ? 'alt' : 'ust';
}

/** The effective settings of a stored value (anything, or nothing). */
export function yonOkuAyari(girisYonu?: unknown): YonOkuAyari {
  const g = nesneMi(girisYonu) ? girisYonu : {};
  return { acik: g.ok === true, kenar: girisKenari(g), boyut: boyutOku(g.boyut), yazi: g.yazi === true };
}

/** The clean stored form, or undefined for a value that is not an object. */
export function girisYonuNormallestir(deger: unknown): GirisYonu | undefined {
  if (!nesneMi(deger)) return undefined;
  const sonuc: GirisYonu = {};
  if (deger.kenar === 'alt') sonuc.kenar = 'alt';
  if (typeof deger.ok === 'boolean') sonuc.ok = deger.ok;
  if (typeof deger.boyut === 'number' && Number.isFinite(deger.boyut)) sonuc.boyut = boyutOku(deger.boyut);
  if (deger.yazi === true) sonuc.yazi = true;
  return sonuc;
}

/** A patch laid over the clean stored value: a member set to undefined is removed. */
export function girisYonuGuncelle(deger: unknown, yama: Readonly<Record<string, unknown>>): GirisYonu {
  const sonuc: Record<string, unknown> = { ...(girisYonuNormallestir(deger) ?? {}) };
  for (const [k, v] of Object.entries(yama)) {
    if (v === undefined) delete sonuc[k];
    else sonuc[k] = v;
  }
  if (sonuc.kenar !== 'alt') delete sonuc.kenar;
  return sonuc as GirisYonu;
}

/**
 * The first machine preset chosen for a job without arrow settings switches the arrow on (at
 * the machine's entering edge); a job that has settings keeps them (undefined: no change).
 */
export function girisYonuIlkAyari(deger: unknown, makineKenari: GirisKenari): GirisYonu | undefined {
  if (deger !== undefined && deger !== null) return undefined;
  return makineKenari === 'alt' ? { ok: true, kenar: 'alt' } : { ok: true };
}

/** The stored value with the entering edge of the job's cutting machine. */
export function girisYonuMakineKenari(deger: unknown, makineKenari: GirisKenari): GirisYonu {
  const { kenar: _eski, ...kalan } = girisYonuNormallestir(deger) ?? { ok: true };
  return makineKenari === 'alt' ? { ...kalan, kenar: 'alt' } : kalan;
}

/** True for the generated feed-arrow mark. */
export function yonOkuMu(isaret: unknown): boolean {
  return nesneMi(isaret) && isaret.id === 'yon-oku';
}

// ---------------------------------------------------------------------------------------------
// Drawing

/** The arrow of height n (held to 5..20 mm), with or without lettering, pointing at the edge. */
export function yonOkuCizimi(n: number, yazili: boolean, kenar: GirisKenari = 'ust'): YonOkuCizimi {
  const [en, es] = YON_OKU_OLCULERI.boyutAraligi;
  const a = Math.min(es, Math.max(en, Number.isFinite(n) ? n : YON_OKU_OLCULERI.varsayilanBoyut));
  const i = 0.7 * a;
  const r = i / 2;
  const s = (0.3 * a) / 2;
  const o = 0.45 * a;
  let ok: Nokta[] = [
    [r, 0],
    [i, o],
    [r + s, o],
    [r + s, a],
    [r - s, a],
    [r - s, o],
    [0, o],
  ];
  const f = Math.max(0.3, 0.05 * a);
  let W = i;
  let yazi: Nokta[][] = [];
  if (yazili) {
    const t = 0.4 * a;
    const taban = a / 2 + t / 2;
    let x = i + 0.25 * a + f / 2;
    const harfler = [...YON_OKU_OLCULERI.yazi.normalize('NFC')].filter((h) => YON_OKU_HARFLERI[h] !== undefined);
    harfler.forEach((h, k) => {
      const harf = YON_OKU_HARFLERI[h];
      for (const cizgi of harf.cizgiler) yazi.push(cizgi.map(([u, v]) => [x + u * t, taban - v * t] as const));
      x += harf.ilerleme * t + (k < harfler.length - 1 ? 0.3 * t + f : 0);
    });
    W = x + f / 2;
  }
  W = roundTo(W, 2);
  let eksen = r;
  if (kenar === 'alt') {
    const cevir = ([x, y]: Nokta): Nokta => [W - x, a - y];
    ok = ok.map(cevir);
    yazi = yazi.map((c) => c.map(cevir));
    eksen = W - r;
  }
  const p = ([x, y]: Nokta): Nokta => [roundTo(x, 4) + 0, roundTo(y, 4) + 0];
  return {
    w: W,
    h: roundTo(a, 2),
    ok: ok.map(p),
    yazi: yazi.map((c) => c.map(p)),
    kalinlik: roundTo(f, 3),
    okOrtasi: roundTo(eksen, 4),
  };
}

function pt(n: number): string {
  return duzSayiMetni(roundTo(n, 4) + 0);
}

/** The PDF content stream of the drawing: the arrow filled, the letters stroked, all in K 100. */
export function yonOkuIcerigi(cizim: YonOkuCizimi): string {
  const nokta = ([x, y]: Nokta) => pt(x * MM_BASINA_NOKTA) + ' ' + pt((cizim.h - y) * MM_BASINA_NOKTA);
  const satirlar = ['0 0 0 1 k'];
  cizim.ok.forEach((n, i) => satirlar.push(nokta(n) + (i === 0 ? ' m' : ' l')));
  satirlar.push('h', 'f');
  if (cizim.yazi.length > 0) {
    satirlar.push('0 0 0 1 K', pt(cizim.kalinlik * MM_BASINA_NOKTA) + ' w 1 J 1 j');
    for (const c of cizim.yazi) {
      c.forEach((n, i) => satirlar.push(nokta(n) + (i === 0 ? ' m' : ' l')));
      satirlar.push('S');
    }
  }
  return satirlar.join('\n');
}

/** SVG texts of the drawing for the editor's overlay. */
export function yonOkuSvgYollari(cizim: YonOkuCizimi): { ok: string; yazi: string[]; kalinlik: number } {
  return {
    ok: cizim.ok.map(([x, y]) => duzSayiMetni(x) + ',' + duzSayiMetni(y)).join(' '),
    yazi: cizim.yazi.map((c) =>
      c.map(([x, y], i) => (i === 0 ? 'M' : 'L') + duzSayiMetni(x) + ' ' + duzSayiMetni(y)).join(' '),
    ),
    kalinlik: cizim.kalinlik,
  };
}

/** The arrow as an eye mark at (x, y) mm, front only, printed over the page and never cut. */
export function yonOkuIsareti(cizim: YonOkuCizimi, x: number, y: number): EyeMark {
  return {
    id: 'yon-oku',
    name: 'Yön oku',
    pdf: tekSayfaPdfUri(cizim.w * MM_BASINA_NOKTA, cizim.h * MM_BASINA_NOKTA, yonOkuIcerigi(cizim)),
    x: roundTo(x, 2),
    y: roundTo(y, 2),
    width: cizim.w,
    height: cizim.h,
    faces: 'front',
    layer: 'over',
    bosluk: YON_OKU_OLCULERI.bosluk,
    yalnizBaski: true,
  };
}

// ---------------------------------------------------------------------------------------------
// Placement

const EPS = 1e-6;

/**
 * The allowed position nearest the target within lo..hi that lies strictly inside none of the
 * forbidden intervals (touching an end is allowed); ties go to the left. Undefined when none.
 */
export function enYakinSerbestKonum(
  hedef: number,
  lo: number,
  hi: number,
  araliklar: readonly (readonly [number, number])[],
): number | undefined {
  const serbest = (p: number) =>
    p >= lo - EPS && p <= hi + EPS && !araliklar.some(([a, b]) => a + EPS < p && p < b - EPS);
  const adaylar = [Math.min(hi, Math.max(lo, hedef)), lo, hi];
  for (const [a, b] of araliklar) adaylar.push(a, b);
  let en: number | undefined;
  for (const p of adaylar) {
    if (!serbest(p)) continue;
    if (en === undefined) {
      en = p;
      continue;
    }
    const d = Math.abs(p - hedef);
    const e = Math.abs(en - hedef);
    if (d < e - EPS || (Math.abs(d - e) <= EPS && p < en)) en = p;
  }
  return en;
}

/** A place for the drawing along the edge, at 5, 4 or 3 mm from it, or undefined. */
export function yonOkuKenardaDene(
  cizim: YonOkuCizimi,
  kenar: GirisKenari,
  tabaka: { w: number; h: number },
  engeller: readonly Dikdortgen[],
): { x: number; y: number; kayma: number } | undefined {
  const lo = YON_OKU_OLCULERI.kenarPayiEnAz;
  const hi = tabaka.w - YON_OKU_OLCULERI.kenarPayiEnAz - cizim.w;
  if (hi < lo - EPS) return undefined;
  const ideal = tabaka.w / 2 - cizim.okOrtasi;
  const ara = YON_OKU_OLCULERI.ara;
  let en: { x: number; y: number; kayma: number } | undefined;
  for (const d of [5, 4, 3]) {
    const y = kenar === 'alt' ? tabaka.h - d - cizim.h : d;
    if (y < -EPS || y + cizim.h > tabaka.h + EPS) continue;
    const bandUst = y - ara;
    const bandAlt = y + cizim.h + ara;
    const yasak: [number, number][] = [];
    for (const e of engeller) {
      if (e.y < bandAlt - EPS && e.y + e.h > bandUst + EPS) yasak.push([e.x - cizim.w - ara, e.x + e.w + ara]);
    }
    const g = enYakinSerbestKonum(ideal, lo, hi, yasak);
    if (g === undefined) continue;
    const kayma = g - ideal;
    if (en === undefined || Math.abs(kayma) < Math.abs(en.kayma) - EPS) en = { x: g, y, kayma };
  }
  return en;
}

/** The placement of the arrow on a sheet among the obstacles, shrinking it in thought when it finds no room. */
export function yonOkuKonumuBul(
  ayar: YonOkuAyari,
  tabaka: { w: number; h: number },
  engeller: readonly Dikdortgen[],
): YonOkuYerlesimi {
  const D = yonOkuCizimi(ayar.boyut, ayar.yazi, ayar.kenar);
  const gerekenSerit = roundTo(YON_OKU_OLCULERI.kenarPayiEnAz + D.h + YON_OKU_OLCULERI.ara, 1);
  const P = yonOkuKenardaDene(D, ayar.kenar, tabaka, engeller);
  if (!P) {
    let sigarBoyut: number | undefined;
    for (let b = ayar.boyut - 0.5; b >= YON_OKU_OLCULERI.boyutAraligi[0] - EPS; b -= 0.5) {
      if (yonOkuKenardaDene(yonOkuCizimi(b, ayar.yazi, ayar.kenar), ayar.kenar, tabaka, engeller)) {
        sigarBoyut = b;
        break;
      }
    }
    const yok: YonOkuYerlesimi = { ayar, cizim: D, isaret: null, kutu: null, durum: 'yok', kayma: 0, gerekenSerit };
    if (sigarBoyut !== undefined) yok.sigarBoyut = sigarBoyut;
    return yok;
  }
  const kutu = { x: roundTo(P.x, 2), y: roundTo(P.y, 2), w: D.w, h: D.h };
  return {
    ayar,
    cizim: D,
    isaret: yonOkuIsareti(D, kutu.x, kutu.y),
    kutu,
    durum: Math.abs(P.kayma) < 0.5 ? 'orta' : 'kaydi',
    kayma: roundTo(P.kayma, 1) + 0,
    gerekenSerit,
  };
}

function gecerliDikdortgen(r: Dikdortgen): boolean {
  return [r.x, r.y, r.w, r.h].every(Number.isFinite) && r.w >= 0 && r.h >= 0;
}

const yuzdelik = (v: number) => Math.round(v * 100);

/**
 * What the arrow must keep clear of on the fronts: placed cells, trim boxes, crop marks and the
 * colour strip. Faces whose cells repeat a face already taken add nothing new and are skipped,
 * so a job of many sheets costs no more than its distinct faces.
 */
export function yonOkuEngelleri(faces: readonly IsaretYuzu[], config: SeritAyari): Dikdortgen[] {
  const sonuc: Dikdortgen[] = [];
  const gorulenYuz = new Set<string>();
  const gorulen = new Set<string>();
  const ekle = (r: Dikdortgen | undefined) => {
    if (!r || !gecerliDikdortgen(r)) return;
    const k = yuzdelik(r.x) + ',' + yuzdelik(r.y) + ',' + yuzdelik(r.w) + ',' + yuzdelik(r.h);
    if (gorulen.has(k)) return;
    gorulen.add(k);
    sonuc.push({ x: r.x, y: r.y, w: r.w, h: r.h });
  };
  for (const face of faces) {
    if (face.back) continue;
    const yerli = face.cells.filter((c) => c.page !== null);
    const anahtar = yerli.map((c) => yuzdelik(c.x) + ',' + yuzdelik(c.y) + ',' + yuzdelik(c.w) + ',' + yuzdelik(c.h)).join(';');
    if (gorulenYuz.has(anahtar)) continue;
    gorulenYuz.add(anahtar);
    for (const c of yerli) ekle(c);
    for (const b of trimBoxes(face, config)) ekle(b);
    try {
      for (const l of cropMarks(face, config, true)) {
        const x = Math.min(l.x1, l.x2);
        const y = Math.min(l.y1, l.y2);
        ekle({ x, y, w: Math.max(l.x1, l.x2) - x, h: Math.max(l.y1, l.y2) - y });
      }
    } catch {
      // marks that cannot be computed add nothing
    }
    try {
      ekle(boundingRect(colorStripPatches(face, config)));
    } catch {
      // a strip that does not fit is no obstacle
    }
  }
  return sonuc;
}

/** The clear areas of the eye marks other than the arrow and the back-only marks. */
export function eyeMarkEngelleri(isaretler: readonly EyeMark[] | undefined): Dikdortgen[] {
  const sonuc: Dikdortgen[] = [];
  for (const m of isaretler ?? []) {
    if (yonOkuMu(m) || m.faces === 'back') continue;
    const b = typeof m.bosluk === 'number' && Number.isFinite(m.bosluk) ? Math.max(0, m.bosluk) : 0;
    sonuc.push({ x: m.x - b, y: m.y - b, w: m.width + 2 * b, h: m.height + 2 * b });
  }
  return sonuc;
}

/** The arrow's placement on the layout's sheet, among the faces' work, the eye marks and the extras. */
export function yonOkuYerlestir(
  ayar: YonOkuAyari,
  config: SeritAyari & Pick<DuzenAyarlari, 'sw' | 'sh' | 'eyeMarks'>,
  faces?: readonly IsaretYuzu[] | null,
  ekEngeller: readonly Dikdortgen[] = [],
): YonOkuYerlesimi {
  const engeller = [...(faces ? yonOkuEngelleri(faces, config) : []), ...eyeMarkEngelleri(config.eyeMarks), ...ekEngeller];
  return yonOkuKonumuBul(ayar, { w: config.sw, h: config.sh }, engeller);
}

/** The status line of the placement; `bicim` writes millimetres in the user's unit. */
export function yonOkuDurumu(yer: YonOkuYerlesimi, bicim: (mm: number) => string): YonOkuDurumu {
  const E = yer.ayar.kenar === 'alt' ? 'alt' : 'üst';
  if (yer.durum === 'yok') {
    const baslik = 'Yön oku BASILMAYACAK';
    const detay =
      E +
      ' kenarda ' +
      bicim(yer.gerekenSerit) +
      ' boş şerit yok (etiket, işaret ya da künye var). ' +
      (yer.sigarBoyut !== undefined
        ? 'Oku ' + bicim(yer.sigarBoyut) + ' ya da daha küçük yaparsan sığar; ya da kenar payını büyüt.'
        : 'Kenar payını büyüt ya da tabakada o kenarı boş bırak.');
    return { baslik, detay, metin: baslik + ': ' + detay, uyari: true };
  }
  const detay =
    yer.durum === 'orta'
      ? E + ' kenarın ortasında (' + bicim(yer.ayar.boyut) + '); yalnız baskıda, kesim dosyasında yok.'
      : E +
        ' kenarın ortasına sığmadı (etiket, işaret ya da künye var): ' +
        bicim(Math.abs(yer.kayma)) +
        ' ' +
        (yer.kayma > 0 ? 'sağa' : 'sola') +
        ' kaydırıldı. Yalnız baskıda, kesim dosyasında yok.';
  return { baslik: 'Yön oku', detay, metin: 'Yön oku ' + detay, uyari: false };
}
