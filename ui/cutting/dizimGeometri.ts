// The nesting input and result, and the small geometry the nesting engines, their check and the
// sticker shapes share: angles, fitting a shape into a largest size, the placement matrix, and
// distances between outlines.

import type { Cokgen, Kutu, Nokta } from './konturSecenekleri';

export type DonmeKipi = 'serbest' | 'dik' | 'yok';

export interface DizimSekli {
  yollar: readonly (readonly Nokta[])[];
  kutu: Kutu;
}

export interface DizimOgesi {
  id: string;
  sekil: DizimSekli;
  adet?: number | 'doldur';
  olcek?: number;
  sabitAci?: number;
}

export interface DikdortgenAlan {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface KenarBosluklari {
  ust: number;
  alt: number;
  sol: number;
  sag: number;
}

export interface DizimGirdisi {
  ogeler: readonly DizimOgesi[];
  tabaka: { w: number; h: number; kenarBosluklari?: Partial<KenarBosluklari>; yasakAlanlar?: readonly DikdortgenAlan[] };
  aralik?: number;
  dizimSekli?: string;
  tabakayiDoldur?: boolean;
  donmeKipi?: DonmeKipi | string;
  aciAdimi?: number;
  tabakaSayisiSiniri?: number;
  hucre?: number;
}

export interface DizimYerlesimi {
  id: string;
  tabaka: number;
  x: number;
  y: number;
  donme: number;
  olcek: number;
}

export type SigmamaNedeni = 'gecersiz' | 'buyuk' | 'tabakaSiniri';

export interface SigmayanOge {
  id: string;
  adet: number | 'doldur';
  neden: SigmamaNedeni;
}

export interface DizimTabakasi {
  no: number;
  adet: number;
  doluluk: number;
}

export interface DizimSonucu {
  yerlesimler: DizimYerlesimi[];
  tabakalar: DizimTabakasi[];
  sigmayanlar: SigmayanOge[];
  hucre: number;
  sureMs: number;
}

export interface DizimDenetimi {
  enKisaAralik: number;
  enYakinYasak: number;
  ihlaller: string[];
}

export type IlerlemeBildirimi = (oran: number) => void;

export const VARSAYILAN_KENAR_BOSLUGU = 5;

/** The angle in [0, 360), rounded to 10^-9. */
export function aciyiNormallestir(derece: number): number {
  let a = derece % 360;
  if (a < 0) a += 360;
  a = Math.round(a * 1e9) / 1e9;
  return a >= 360 ? 0 : a === 0 ? 0 : a;
}

export function donmeAcilari(donmeKipi: string | undefined, aciAdimi = 15): number[] {
  if (donmeKipi === 'yok') return [0];
  if (donmeKipi === 'dik' || !(aciAdimi > 0)) return [0, 90, 180, 270];
  const n = Math.max(1, Math.round(360 / aciAdimi));
  return Array.from({ length: n }, (_, i) => (360 * i) / n);
}

export function gecerliCokgenler(sekil: DizimSekli | undefined): Nokta[][] {
  const yollar = sekil?.yollar;
  if (!Array.isArray(yollar)) return [];
  return yollar.filter((c) => Array.isArray(c) && c.length >= 3) as Nokta[][];
}

export function kutusu(cokgenler: readonly (readonly Nokta[])[]): Kutu | null {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const c of cokgenler)
    for (const p of c) {
      if (p.x < x0) x0 = p.x;
      if (p.x > x1) x1 = p.x;
      if (p.y < y0) y0 = p.y;
      if (p.y > y1) y1 = p.y;
    }
  return x0 === Infinity ? null : { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

/** Rotation and scale: x' = a x + c y, y' = b x + d y (exact for right angles). */
export function donmeMatrisi(derece: number, s: number): [number, number, number, number] {
  const a = aciyiNormallestir(derece);
  if (a === 0) return [s, 0, 0, s];
  if (a === 90) return [0, s, -s, 0];
  if (a === 180) return [-s, 0, 0, -s];
  if (a === 270) return [0, -s, s, 0];
  const r = (a * Math.PI) / 180;
  return [s * Math.cos(r), s * Math.sin(r), -s * Math.sin(r), s * Math.cos(r)];
}

export function cokgenleriDondur(cokgenler: readonly (readonly Nokta[])[], derece: number, s = 1): Cokgen[] {
  const [a, b, c, d] = donmeMatrisi(derece, s);
  return cokgenler.map((p) => p.map((q) => ({ x: a * q.x + c * q.y, y: b * q.x + d * q.y })));
}

function kutuKoseleri(k: Kutu): Nokta[] {
  return [
    { x: k.x, y: k.y },
    { x: k.x + k.w, y: k.y },
    { x: k.x + k.w, y: k.y + k.h },
    { x: k.x, y: k.y + k.h },
  ];
}

/** The affine matrix [a b c d e f] taking the shape's coordinates to the sheet for a placement. */
export function stickerYerlesimMatrisi(
  y: Pick<DizimYerlesimi, 'x' | 'y' | 'donme' | 'olcek'>,
  sekil: DizimSekli,
): [number, number, number, number, number, number] {
  const [a, b, c, d] = donmeMatrisi(y.donme, y.olcek ?? 1);
  const cok = gecerliCokgenler(sekil);
  const kaynak = cok.length ? cok : sekil?.kutu ? [kutuKoseleri(sekil.kutu)] : [];
  const k = kutusu(cokgenleriDondur(kaynak, y.donme, y.olcek ?? 1)) ?? { x: 0, y: 0, w: 0, h: 0 };
  return [a, b, c, d, y.x - k.x, y.y - k.y];
}

export function yerlesimYollari(y: Pick<DizimYerlesimi, 'x' | 'y' | 'donme' | 'olcek'>, sekil: DizimSekli): Cokgen[] {
  const [a, b, c, d, e, f] = stickerYerlesimMatrisi(y, sekil);
  return gecerliCokgenler(sekil).map((p) => p.map((q) => ({ x: a * q.x + c * q.y + e, y: b * q.x + d * q.y + f })));
}

export interface OlcuSigdirma {
  olcek: number;
  donme: 0 | 90;
  w: number;
  h: number;
  buyutme: boolean;
}

/** The largest scale at which the shape (less twice the margin) fits the largest size. */
export function enBuyukOlcuyeSigdir(sekil: DizimSekli, enBuyuk: { w: number; h: number }, donme90: boolean, pay = 0): OlcuSigdirma {
  const k = kutusu(gecerliCokgenler(sekil)) ?? sekil?.kutu;
  const iw = (k?.w ?? 0) - 2 * pay;
  const ih = (k?.h ?? 0) - 2 * pay;
  if (!(iw > 0) || !(ih > 0)) throw new Error('Şeklin ölçüsü sıfır (ya da kenar payının iki katından küçük).');
  const hw = enBuyuk.w - 2 * pay;
  const hh = enBuyuk.h - 2 * pay;
  if (!(hw > 0) || !(hh > 0)) throw new Error('En büyük ölçü kenar payının iki katından büyük olmalı.');
  const duz = Math.min(hw / iw, hh / ih);
  const donuk = Math.min(hw / ih, hh / iw);
  const cevir = donme90 && donuk > duz * (1 + 1e-9);
  const olcek = cevir ? donuk : duz;
  const w = (cevir ? ih : iw) * olcek + 2 * pay;
  const h = (cevir ? iw : ih) * olcek + 2 * pay;
  return { olcek, donme: cevir ? 90 : 0, w, h, buyutme: olcek > 1 + 1e-9 };
}

export function cokgenAlani(c: readonly Nokta[]): number {
  let s = 0;
  for (let i = 0; i < c.length; i++) {
    const p = c[i];
    const q = c[(i + 1) % c.length];
    s += p.x * q.y - q.x * p.y;
  }
  return Math.abs(s) / 2;
}

export function sekilAlani(cokgenler: readonly (readonly Nokta[])[]): number {
  return cokgenler.reduce((t, c) => t + cokgenAlani(c), 0);
}

/** Even-odd rule. */
export function noktaIcindeMi(p: Nokta, c: readonly Nokta[]): boolean {
  let ic = false;
  for (let i = 0, j = c.length - 1; i < c.length; j = i++) {
    const a = c[i];
    const b = c[j];
    if (a.y > p.y !== b.y > p.y && p.x < ((b.x - a.x) * (p.y - a.y)) / (b.y - a.y) + a.x) ic = !ic;
  }
  return ic;
}

function noktaParcaUzakligi(p: Nokta, a: Nokta, b: Nokta): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const l2 = dx * dx + dy * dy;
  let t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return Math.hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

function yonu(a: Nokta, b: Nokta, c: Nokta): number {
  const v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

export function parcaUzakligi(a: Nokta, b: Nokta, c: Nokta, d: Nokta): number {
  if (yonu(a, b, c) * yonu(a, b, d) < 0 && yonu(c, d, a) * yonu(c, d, b) < 0) return 0;
  return Math.min(noktaParcaUzakligi(a, c, d), noktaParcaUzakligi(b, c, d), noktaParcaUzakligi(c, a, b), noktaParcaUzakligi(d, a, b));
}

interface Kenar {
  a: Nokta;
  b: Nokta;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

function kenarlar(cokgenler: readonly (readonly Nokta[])[], sinir: Kutu | null, limit: number): Kenar[] {
  const s: Kenar[] = [];
  for (const c of cokgenler)
    for (let i = 0; i < c.length; i++) {
      const a = c[i];
      const b = c[(i + 1) % c.length];
      const k = { a, b, x0: Math.min(a.x, b.x), y0: Math.min(a.y, b.y), x1: Math.max(a.x, b.x), y1: Math.max(a.y, b.y) };
      if (sinir && (k.x0 > sinir.x + sinir.w + limit || k.x1 < sinir.x - limit || k.y0 > sinir.y + sinir.h + limit || k.y1 < sinir.y - limit))
        continue;
      s.push(k);
    }
  return s;
}

/** The smallest distance between the outlines of two polygon sets; 0 when they overlap; ∞ past the limit. */
export function yolUzakligi(A: readonly (readonly Nokta[])[], B: readonly (readonly Nokta[])[], limit = Infinity): number {
  const a = A.filter((c) => c.length >= 3);
  const b = B.filter((c) => c.length >= 3);
  if (!a.length || !b.length) return Infinity;
  for (const p of a) for (const q of b) if (noktaIcindeMi(p[0], q) || noktaIcindeMi(q[0], p)) return 0;
  const ka = kutusu(a)!;
  const kb = kutusu(b)!;
  const ea = kenarlar(a, kb, limit).sort((p, q) => p.x0 - q.x0);
  const eb = kenarlar(b, ka, limit);
  let en = Infinity;
  for (const e of eb) {
    for (const f of ea) {
      const sinir = Math.min(en, limit);
      if (f.x0 - e.x1 >= sinir) break;
      const gx = Math.max(0, f.x0 - e.x1, e.x0 - f.x1);
      const gy = Math.max(0, f.y0 - e.y1, e.y0 - f.y1);
      if (gx >= sinir || gy >= sinir || Math.hypot(gx, gy) >= sinir) continue;
      const d = parcaUzakligi(e.a, e.b, f.a, f.b);
      if (d < en) en = d;
    }
  }
  return en < limit ? en : Infinity;
}

export function dikdortgenCokgeni(r: DikdortgenAlan): Nokta[] {
  return kutuKoseleri(r);
}

export interface KullanilirAlan {
  x: number;
  y: number;
  w: number;
  h: number;
  bosluk: KenarBosluklari;
}

export function kullanilirAlan(girdi: DizimGirdisi): KullanilirAlan {
  const k = girdi.tabaka.kenarBosluklari ?? {};
  const v = (n: unknown) => (typeof n === 'number' && Number.isFinite(n) ? n : VARSAYILAN_KENAR_BOSLUGU);
  const bosluk = { ust: v(k.ust), alt: v(k.alt), sol: v(k.sol), sag: v(k.sag) };
  return { x: bosluk.sol, y: bosluk.ust, w: girdi.tabaka.w - bosluk.sol - bosluk.sag, h: girdi.tabaka.h - bosluk.ust - bosluk.alt, bosluk };
}

export function yasakAlanlari(girdi: DizimGirdisi): DikdortgenAlan[] {
  return (girdi.tabaka.yasakAlanlar ?? []).filter((r) => r && r.w > 0 && r.h > 0);
}

/** The checks both engines make, in this order. */
export function girdiyiDenetle(girdi: DizimGirdisi): void {
  if ((girdi.aralik ?? 2) < 0) throw new Error('Aralık eksi olamaz.');
  const t = girdi.tabaka;
  if (!t || !(t.w > 0) || !(t.h > 0)) throw new Error('Tabaka ölçüsü pozitif olmalı.');
  const gorulen = new Set<string>();
  for (const o of girdi.ogeler) {
    if (gorulen.has(o.id)) throw new Error('Aynı adla iki öğe var: ' + o.id);
    gorulen.add(o.id);
  }
  for (const o of girdi.ogeler) {
    const a = o.adet;
    if (a !== undefined && a !== 'doldur' && !(typeof a === 'number' && Number.isInteger(a) && a >= 0))
      throw new Error(o.id + ': adet 0 ya da pozitif tam sayı olmalı.');
  }
}

export interface HazirOge {
  sira: number;
  oge: DizimOgesi;
  sabit: number;
  doldurur: boolean;
  olcek: number;
  cokgenler: Nokta[][];
  acilar: number[];
  alan: number;
}

/** Items as both engines take them: ignored, unusable ("gecersiz") or ready. */
export function ogeleriHazirla(
  girdi: DizimGirdisi,
  acilar: (o: DizimOgesi) => number[],
): { hazir: HazirOge[]; gecersiz: SigmayanOge[] } {
  const hazir: HazirOge[] = [];
  const gecersiz: SigmayanOge[] = [];
  girdi.ogeler.forEach((oge, sira) => {
    const sabit = typeof oge.adet === 'number' ? oge.adet : 0;
    const doldurur = oge.adet === 'doldur' || !!girdi.tabakayiDoldur;
    if (sabit === 0 && !doldurur) return;
    const olcek = oge.olcek ?? 1;
    const cokgenler = gecerliCokgenler(oge.sekil);
    const a = [...new Set(acilar(oge).filter(Number.isFinite).map(aciyiNormallestir))];
    const k = kutusu(cokgenler);
    const sonlu = cokgenler.every((c) => c.every((p) => Number.isFinite(p.x) && Number.isFinite(p.y)));
    if (!(olcek > 0) || !Number.isFinite(olcek) || !k || !(k.w > 0 && k.h > 0) || !a.length || !sonlu) {
      gecersiz.push({ id: oge.id, adet: sabit > 0 ? sabit : 'doldur', neden: 'gecersiz' });
      return;
    }
    hazir.push({ sira, oge, sabit, doldurur, olcek, cokgenler, acilar: a, alan: sekilAlani(cokgenler) * olcek * olcek });
  });
  return { hazir, gecersiz };
}

export function girdiSirasinaDiz(girdi: DizimGirdisi, s: SigmayanOge[]): SigmayanOge[] {
  const sira = new Map(girdi.ogeler.map((o, i) => [o.id, i]));
  return s.sort((a, b) => (sira.get(a.id) ?? 0) - (sira.get(b.id) ?? 0));
}

/** The feed arrow as the sticker preview draws it inside its clear area: where, the arrow's path,
 *  its label lines and the stroke width. */
export interface YonOkuOnizlemesi {
  x: number;
  y: number;
  ok: string;
  yazi: readonly string[];
  kalinlik: number;
}
