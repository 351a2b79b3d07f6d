// One image's knife trace: the outline the nesting places (fitted into the largest size when one is
// set), with the kiss-cut, bleed and white outlines at their own offsets. All outlines of one image
// share one background decision, so the image is analysed once.

import { turkceSayi } from '../imposition/birimler';
import { enBuyukOlcuyeSigdir } from './dizimGeometri';
import { konturCikar, konturKaynaginiSec } from './konturCikar';
import {
  konturSecenekleriniNormallestir,
  type Cokgen,
  type KaynakKarari,
  type Kontur,
  type KonturKaynagi,
  type KonturResmi,
  type KonturSecenekleri,
  type Kutu,
  type ZeminOzeti,
} from './konturSecenekleri';

export interface Olcu {
  w: number;
  h: number;
}

export interface BicakIziIstegi {
  resim: KonturResmi;
  /** Natural size of the image in mm. */
  dogal: Olcu;
  kontur: Partial<KonturSecenekleri>;
  enBuyuk?: Olcu | null;
  /** Rotation by 90° allowed when fitting into the largest size. */
  donmeIzni: boolean;
  tamKesim?: number;
  tasma: number;
  beyaz?: number;
}

export type BosNedeni = 'ince' | 'saydam' | 'olcu';

export interface BicakIzi {
  bos: boolean;
  bosNedeni?: BosNedeni;
  olcuHatasi?: string;
  olcek: number;
  resimMm: Olcu;
  sekil: { yollar: Cokgen[]; kutu: Kutu };
  delikler: Cokgen[];
  yarimKesim?: Cokgen[];
  tasmaYollari: Cokgen[];
  beyazYollari?: Cokgen[];
  kaynak: KonturKaynagi;
  zemin?: ZeminOzeti;
}

/** The widest total of knife offset and through-cut margin. */
export const EN_COK_OFSET = 10;
/** The smallest image left inside a white border. */
export const EN_KUCUK_RESIM = 2;

/** Numbers in sticker texts: Turkish format, at most one decimal. */
export function sayiYaz(n: number): string {
  return turkceSayi(n, 1);
}

export function bosBicakIzi(dogal: Olcu, kaynak: KonturKaynagi, neden: BosNedeni): BicakIzi {
  return {
    bos: true,
    bosNedeni: neden,
    olcek: 1,
    resimMm: { w: dogal.w, h: dogal.h },
    sekil: { yollar: [], kutu: { x: 0, y: 0, w: dogal.w, h: dogal.h } },
    delikler: [],
    tasmaYollari: [],
    kaynak,
  };
}

export function beyazKenarUyarisi(
  enBuyuk: Olcu | null | undefined,
  beyazKenar: number,
  bicakIceri = 0,
): { metin: string; enCokKenar: number } | null {
  const a = beyazKenar - bicakIceri;
  if (!enBuyuk || !(a > 0)) return null;
  const s = Math.min(enBuyuk.w, enBuyuk.h);
  if (s - 2 * a >= EN_KUCUK_RESIM - 1e-9) return null;
  const r = Math.max(0, Math.floor(((s - 2) / 2 + bicakIceri) * 10 + 1e-9) / 10);
  const metin =
    `${sayiYaz(enBuyuk.w)} × ${sayiYaz(enBuyuk.h)} mm'de ${sayiYaz(beyazKenar)} mm beyaz kenar` +
    (bicakIceri > 0 ? ` (bıçak ${sayiYaz(bicakIceri)} mm içeride)` : '') +
    ' sığmıyor' +
    (r > 0 ? `: kenar en çok ${sayiYaz(r)} mm olabilir.` : ': beyaz kenarı 0 yap ya da ölçüyü büyüt.');
  return { metin, enCokKenar: r };
}

/** The longer side in pixels of the raster an image is traced from. */
export function rasterBoyu(dogal: Olcu, enBuyuk?: Olcu | null, pikselBoyu = 0): number {
  const a = enBuyuk ? Math.max(enBuyuk.w, enBuyuk.h) : Math.max(dogal.w, dogal.h);
  const yogunluk = Math.max(12, Math.min(40, 300 / (a + 7)));
  let boy = Math.min(2000, Math.max(400, Math.ceil((a * yogunluk * 2) / 100) * 100));
  if (pikselBoyu > 0) boy = Math.min(boy, Math.max(100, pikselBoyu));
  return boy;
}

function yuvarla(n: unknown): string {
  if (typeof n !== 'number' || !Number.isFinite(n)) return n === undefined || n === null ? '' : String(n);
  return String(Math.round(n * 1e6) / 1e6);
}

/** The cache key of a trace: everything that changes its result. */
export function izAnahtari(rasterAnahtari: string, rasterBoy: number, istek: BicakIziIstegi): string {
  const k = konturSecenekleriniNormallestir(istek.kontur);
  return [
    rasterAnahtari,
    yuvarla(rasterBoy),
    `${yuvarla(istek.dogal.w)}x${yuvarla(istek.dogal.h)}`,
    k.kaynak,
    yuvarla(k.saydamlikEsigi),
    yuvarla(k.beyazEsigi),
    k.zeminRengi ? k.zeminRengi.map(yuvarla).join(',') : '',
    k.zeminNoktasi ? k.zeminNoktasi.map(yuvarla).join(',') : '',
    yuvarla(k.zeminToleransi),
    yuvarla(k.kenarPayi),
    yuvarla(k.yumusatma),
    k.icBosluklariDoldur ? 'D' : 'd',
    k.parca,
    istek.enBuyuk ? `${yuvarla(istek.enBuyuk.w)}x${yuvarla(istek.enBuyuk.h)}` : '-',
    istek.donmeIzni ? 'r' : '-',
    yuvarla(istek.tasma),
    yuvarla(istek.beyaz),
    yuvarla(istek.tamKesim),
  ].join('|');
}

/** Whether some pixel counts as content under the decision (an empty trace is then "ince"). */
function icerikVarMi(resim: KonturResmi, kaynak: KonturKaynagi, k: KonturSecenekleri): boolean {
  if (kaynak === 'zemin' || kaynak === 'dikdortgen') return true;
  const { rgba } = resim;
  const n = resim.genislik * resim.yukseklik;
  for (let i = 0; i < n; i++) {
    const o = i * 4;
    if (kaynak === 'saydam') {
      if (rgba[o + 3] >= k.saydamlikEsigi) return true;
    } else if (((255 - Math.min(rgba[o], rgba[o + 1], rgba[o + 2])) * rgba[o + 3]) / 255 > 255 - k.beyazEsigi) return true;
  }
  return false;
}

export function bicakIziHesapla(istek: BicakIziIstegi): BicakIzi {
  const { resim, dogal } = istek;
  const secenek = konturSecenekleriniNormallestir(istek.kontur);
  const s = typeof istek.kontur?.kenarPayi === 'number' ? secenek.kenarPayi : 0;
  const o = Math.max(0, Math.min(istek.tamKesim || 0, EN_COK_OFSET - Math.max(0, s)));
  const l = s + o;
  let karar: KaynakKarari | null = null;
  const seviye = (M: number, q: number): Kontur => {
    karar ??= konturKaynaginiSec(resim, secenek);
    return konturCikar(resim, { genislikMm: dogal.w * M, yukseklikMm: dogal.h * M }, { ...secenek, kenarPayi: q }, karar);
  };
  const bos = (c: Kontur) => bosBicakIzi(dogal, c.kaynak, icerikVarMi(resim, c.kaynak, secenek) ? 'ince' : 'saydam');

  let M = 1;
  let hedef: Olcu | null = null;
  if (istek.enBuyuk) {
    const uyari = beyazKenarUyarisi(istek.enBuyuk, l);
    if (uyari) return { ...bosBicakIzi(dogal, 'dikdortgen', 'olcu'), olcuHatasi: uyari.metin };
    const c1 = seviye(1, l);
    if (c1.bos) return bos(c1);
    try {
      const f = enBuyukOlcuyeSigdir({ yollar: c1.yollar, kutu: c1.kutu }, istek.enBuyuk, istek.donmeIzni, l);
      M = f.olcek;
      hedef = f.donme === 90 ? { w: istek.enBuyuk.h, h: istek.enBuyuk.w } : { ...istek.enBuyuk };
    } catch {
      return {
        ...bosBicakIzi(dogal, c1.kaynak, 'olcu'),
        olcuHatasi: `${sayiYaz(istek.enBuyuk.w)} × ${sayiYaz(istek.enBuyuk.h)} mm'ye sığdırılamadı: ölçüyü büyüt ya da beyaz kenarı küçült.`,
      };
    }
  }
  let c = seviye(M, l);
  if (c.bos) return bos(c);
  if (hedef && (c.kutu.w > hedef.w + 0.01 || c.kutu.h > hedef.h + 0.01)) {
    const k = Math.min((hedef.w - 2 * l) / (c.kutu.w - 2 * l), (hedef.h - 2 * l) / (c.kutu.h - 2 * l)) * (1 - 1e-4);
    if (k > 0 && k < 1) {
      M *= k;
      c = seviye(M, l);
      if (c.bos) return bos(c);
    }
  }
  let yarimKesim: Cokgen[] | undefined;
  let delikler = c.delikler;
  let ic = c.yollar;
  if (o > 0) {
    const kiss = seviye(M, s);
    yarimKesim = kiss.yollar;
    delikler = kiss.delikler;
    ic = kiss.yollar;
  }
  const v = Math.max(0, Math.min(istek.tasma, EN_COK_OFSET - s));
  const tasmaYollari = v > 0 ? seviye(M, s + v).yollar : ic;
  const beyazYollari =
    typeof istek.beyaz === 'number' && istek.beyaz > s + 0.01 ? seviye(M, Math.min(istek.beyaz, EN_COK_OFSET)).yollar : undefined;
  return {
    bos: false,
    olcek: M,
    resimMm: { w: dogal.w * M, h: dogal.h * M },
    sekil: { yollar: c.yollar, kutu: c.kutu },
    delikler,
    ...(yarimKesim ? { yarimKesim } : {}),
    tasmaYollari,
    ...(beyazYollari ? { beyazYollari } : {}),
    kaynak: c.kaynak,
    ...(c.zemin ? { zemin: c.zemin } : {}),
  };
}
