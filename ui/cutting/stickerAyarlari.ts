// The sticker settings of a job and of each image, the knife offsets they give, the tracer options
// handed out per image, the nesting input built from the traces, and the short texts of the
// sticker panel. Stored values are repaired here, on every read.

import { gecerliBicakTuruMu, tamPayiSinirla, type BicakTuru } from './bicakIzi';
import { hizalamaAyari, type Hizalama } from './dizimDenetimi';
import type { DikdortgenAlan, DizimGirdisi, DizimOgesi, DizimSonucu, DonmeKipi } from './dizimGeometri';
import { ZEMIN_TOLERANSI_EN_AZ, ZEMIN_TOLERANSI_EN_COK, type KonturSecenekleri } from './konturSecenekleri';
import { EN_COK_OFSET, sayiYaz, type BicakIzi, type Olcu } from './stickerIzi';

export type DizimSekliSecimi = 'siki' | 'izgara';
export type StickerKaynagi = 'otomatik' | 'saydam' | 'beyaz' | 'zemin' | 'yok';

export interface StickerAyarlari {
  enBuyuk: Olcu | null;
  beyazKenar: number;
  bicakIceri: number;
  aralik: number;
  dizimSekli: DizimSekliSecimi;
  donmeKipi: DonmeKipi;
  tabakayiDoldur: boolean;
  kenarBoslugu: number;
  yumusatma: number;
  resimIcinden: number;
  kesimBicagi: BicakTuru;
  tamPay: number;
  hizala?: Hizalama;
  parca: 'tek' | 'ayri';
  icBosluklariKes: boolean;
  kaynak: StickerKaynagi;
  saydamlikEsigi: number;
  beyazEsigi: number;
  zeminRengi: [number, number, number] | null;
  zeminToleransi: number | null;
  aciAdimi: number;
}

export interface ZeminSecimi {
  renk?: [number, number, number];
  nokta?: [number, number];
  tolerans?: number;
  yok?: boolean;
}

export interface StickerOgesi {
  adet?: number;
  aci?: number;
  zemin?: ZeminSecimi;
}

export type StickerOgeleri = Record<string, StickerOgesi>;

export const stickerOlcuOnAyarlari: readonly Olcu[] = [
  { w: 5, h: 5 },
  { w: 10, h: 10 },
  { w: 30, h: 30 },
  { w: 30, h: 40 },
];

export const DIZIM_SEKILLERI: readonly { kimlik: DizimSekliSecimi; ad: string; ipucu: string }[] = [
  {
    kimlik: 'siki',
    ad: 'Sıkı (nesting)',
    ipucu: 'Sticker’lar iç içe girer, tabakaya en çok adet sığar (daireler petek gibi dizilir)',
  },
  {
    kimlik: 'izgara',
    ad: 'Düzenli ızgara',
    ipucu: 'Satırlar ve sütunlar tam hizalı: sütunlar aynı genişlikte, her satır en uzun sticker’ı kadar; kesim ve ayırma kolay',
  },
];

export const DIZIM_SEKLI_IPUCU = 'Sıkı: en az fire, daireler petek dizilir. Izgara: satır ve sütunlar hizalı, kesim kolay.';

export const STICKER_TABAKA_SINIRI = 200;
export const STICKER_EN_COK_ADET = 100000;

const sayi = (v: unknown, varsayilan: number, enAz: number, enCok: number): number => {
  const n = typeof v === 'number' && Number.isFinite(v) ? v : varsayilan;
  return Math.min(enCok, Math.max(enAz, n));
};

function renkOku(v: unknown): [number, number, number] | null {
  if (!Array.isArray(v) || v.length < 3) return null;
  const r = v.slice(0, 3);
  if (!r.every((n) => typeof n === 'number' && Number.isFinite(n))) return null;
  return r.map((n: number) => Math.min(255, Math.max(0, Math.round(n)))) as [number, number, number];
}

const KAYNAKLAR = new Set(['otomatik', 'saydam', 'beyaz', 'zemin', 'yok']);

export function stickerAyariniNormallestir(deger: unknown): StickerAyarlari {
  const yok = !deger || typeof deger !== 'object';
  const d = (yok ? {} : deger) as Record<string, unknown>;
  const eb = d.enBuyuk as { w?: unknown; h?: unknown } | null | undefined;
  const enBuyuk =
    eb && typeof eb === 'object' && typeof eb.w === 'number' && typeof eb.h === 'number' && Number.isFinite(eb.w) && Number.isFinite(eb.h) && eb.w > 0 && eb.h > 0
      ? { w: Math.min(2000, Math.max(1, eb.w)), h: Math.min(2000, Math.max(1, eb.h)) }
      : null;
  const beyazKenar = sayi(d.beyazKenar, 2, 0, 10);
  const tol = d.zeminToleransi;
  const ayar: StickerAyarlari = {
    enBuyuk,
    beyazKenar,
    bicakIceri: sayi(d.bicakIceri, 0, 0, beyazKenar),
    aralik: sayi(d.aralik, 2, 0, 50),
    dizimSekli: d.dizimSekli === 'izgara' ? 'izgara' : 'siki',
    donmeKipi: d.donmeKipi === 'dik' || d.donmeKipi === 'yok' ? d.donmeKipi : 'serbest',
    tabakayiDoldur: d.tabakayiDoldur !== false,
    kenarBoslugu: sayi(d.kenarBoslugu, 5, 0, 100),
    yumusatma: sayi(d.yumusatma, 0.5, 0, 5),
    resimIcinden: sayi(d.resimIcinden, 0.3, 0, 5),
    kesimBicagi: gecerliBicakTuruMu(d.kesimBicagi) ? d.kesimBicagi : 'kesim',
    tamPay: tamPayiSinirla(d.tamPay),
    parca: d.parca === 'ayri' ? 'ayri' : 'tek',
    icBosluklariKes: d.icBosluklariKes === true,
    kaynak: typeof d.kaynak === 'string' && KAYNAKLAR.has(d.kaynak) ? (d.kaynak as StickerKaynagi) : 'otomatik',
    saydamlikEsigi: Math.round(sayi(d.saydamlikEsigi, 128, 1, 255)),
    beyazEsigi: Math.round(sayi(d.beyazEsigi, 240, 1, 255)),
    zeminRengi: renkOku(d.zeminRengi),
    zeminToleransi:
      tol === null || tol === undefined
        ? null
        : Math.min(ZEMIN_TOLERANSI_EN_COK, Math.max(ZEMIN_TOLERANSI_EN_AZ, typeof tol === 'number' && Number.isFinite(tol) ? tol : 12)),
    aciAdimi: sayi(d.aciAdimi, 15, 1, 90),
  };
  const hizala = yok ? { yatay: 'orta' as const, dikey: 'orta' as const } : hizalamaAyari(d.hizala);
  if (hizala) ayar.hizala = hizala;
  return ayar;
}

export interface StickerOfsetleri {
  /** White between the image and the knife. */
  bicakMesafesi: number;
  /** The knife's offset from the image edge (negative: inside the image). */
  kenarPayi: number;
  /** The white outline beyond the knife, when there is one. */
  beyaz?: number;
  tasma: number;
  tamKesim: number;
}

export function stickerOfsetleri(a: StickerAyarlari): StickerOfsetleri {
  const bicakMesafesi = Math.max(0, a.beyazKenar - a.bicakIceri);
  const kenarPayi = bicakMesafesi > 0 ? bicakMesafesi : -a.resimIcinden;
  const tamKesim = a.kesimBicagi === 'yarimTam' ? Math.max(0, Math.min(a.tamPay, EN_COK_OFSET - Math.max(0, kenarPayi))) : 0;
  return {
    bicakMesafesi,
    kenarPayi,
    ...(a.beyazKenar > 0 && a.bicakIceri > 0 ? { beyaz: a.beyazKenar } : {}),
    tasma: Math.min(1, Math.max(0, a.aralik / 2)),
    tamKesim,
  };
}

export function konturSecenekleriniKur(a: StickerAyarlari): Partial<KonturSecenekleri> {
  return {
    kaynak: a.kaynak,
    saydamlikEsigi: a.saydamlikEsigi,
    beyazEsigi: a.beyazEsigi,
    zeminRengi: a.zeminRengi,
    zeminToleransi: a.zeminToleransi,
    kenarPayi: stickerOfsetleri(a).kenarPayi,
    yumusatma: a.yumusatma,
    icBosluklariDoldur: !a.icBosluklariKes,
    parca: a.parca,
  };
}

/** An image's own background choice over the job's contour options. */
export function zeminSeciminiUygula(k: Partial<KonturSecenekleri>, z?: ZeminSecimi | null): Partial<KonturSecenekleri> {
  if (!z) return k;
  const s = { ...k };
  if (z.yok) s.kaynak = 'yok';
  else if (z.renk) {
    s.kaynak = 'zemin';
    s.zeminRengi = z.renk;
    s.zeminNoktasi = z.nokta ?? null;
  }
  if (typeof z.tolerans === 'number' && Number.isFinite(z.tolerans))
    s.zeminToleransi = Math.min(ZEMIN_TOLERANSI_EN_COK, Math.max(ZEMIN_TOLERANSI_EN_AZ, z.tolerans));
  return s;
}

function ogeOku(v: unknown): StickerOgesi | null {
  if (!v || typeof v !== 'object') return null;
  const d = v as Record<string, unknown>;
  const o: StickerOgesi = {};
  if (typeof d.adet === 'number' && Number.isFinite(d.adet)) o.adet = Math.min(STICKER_EN_COK_ADET, Math.max(0, Math.floor(d.adet)));
  if (typeof d.aci === 'number' && Number.isFinite(d.aci)) o.aci = Math.min(359, Math.max(0, d.aci));
  const z = d.zemin as Record<string, unknown> | undefined;
  if (z && typeof z === 'object') {
    const zs: ZeminSecimi = {};
    const renk = renkOku(z.renk);
    if (renk) zs.renk = renk;
    if (Array.isArray(z.nokta) && z.nokta.length >= 2 && z.nokta.every((n) => typeof n === 'number' && Number.isFinite(n)))
      zs.nokta = [Math.min(1, Math.max(0, z.nokta[0])), Math.min(1, Math.max(0, z.nokta[1]))];
    if (typeof z.tolerans === 'number' && Number.isFinite(z.tolerans))
      zs.tolerans = Math.min(ZEMIN_TOLERANSI_EN_COK, Math.max(ZEMIN_TOLERANSI_EN_AZ, z.tolerans));
    if (z.yok === true) zs.yok = true;
    if (Object.keys(zs).length) o.zemin = zs;
  }
  return Object.keys(o).length ? o : null;
}

/** The per-image entries keyed by page number, repaired; entries with nothing left are dropped. */
export function stickerOgeleriniOku(deger: unknown): StickerOgeleri {
  const s: StickerOgeleri = {};
  if (!deger || typeof deger !== 'object') return s;
  for (const [k, v] of Object.entries(deger as Record<string, unknown>)) {
    const o = ogeOku(v);
    if (o) s[k] = o;
  }
  return s;
}

/** The quantity all pages share, or null. */
export function ortakStickerAdedi(sayfalar: readonly number[], ogeler: StickerOgeleri): number | null {
  let ortak: number | undefined;
  for (const s of sayfalar) {
    const a = ogeler[String(s)]?.adet;
    if (a === undefined) return null;
    if (ortak === undefined) ortak = a;
    else if (a !== ortak) return null;
  }
  return ortak ?? null;
}

function guncelle(sayfalar: readonly number[], ogeler: StickerOgeleri, degistir: (o: StickerOgesi) => StickerOgesi): StickerOgeleri {
  const s: StickerOgeleri = { ...ogeler };
  for (const p of sayfalar) {
    const o = degistir({ ...(ogeler[String(p)] ?? {}) });
    if (Object.keys(o).length) s[String(p)] = o;
    else delete s[String(p)];
  }
  return s;
}

export function stickerAdediniAyarla(sayfalar: readonly number[], ogeler: StickerOgeleri, adet?: number | null): StickerOgeleri {
  return guncelle(sayfalar, ogeler, (o) => {
    if (typeof adet === 'number' && Number.isFinite(adet)) o.adet = Math.min(STICKER_EN_COK_ADET, Math.max(0, Math.floor(adet)));
    else delete o.adet;
    return o;
  });
}

export function zeminSecimleriniKaldir(sayfalar: readonly number[], ogeler: StickerOgeleri): StickerOgeleri {
  return guncelle(sayfalar, ogeler, (o) => {
    delete o.zemin;
    return o;
  });
}

/** The nesting input of the traced pages (in the order given). */
export function dizimGirdisiHazirla(
  izler: ReadonlyMap<number, BicakIzi>,
  a: StickerAyarlari,
  ogeler: StickerOgeleri,
  tabaka: Olcu,
  yasakAlanlar: readonly DikdortgenAlan[] = [],
): DizimGirdisi {
  const liste: DizimOgesi[] = [];
  for (const [sayfa, iz] of izler) {
    if (!iz || iz.bos || !iz.sekil.yollar.some((c) => c.length >= 3)) continue;
    const o = ogeler[String(sayfa)];
    const adet = typeof o?.adet === 'number' && Number.isFinite(o.adet) && o.adet >= 0 ? Math.round(o.adet) : a.tabakayiDoldur ? 1 : undefined;
    if (adet === 0) continue;
    const oge: DizimOgesi = { id: 's' + sayfa, sekil: iz.sekil };
    if (adet !== undefined) oge.adet = adet;
    if (typeof o?.aci === 'number' && Number.isFinite(o.aci)) oge.sabitAci = o.aci;
    liste.push(oge);
  }
  const k = a.kenarBoslugu;
  return {
    ogeler: liste,
    tabaka: {
      w: tabaka.w,
      h: tabaka.h,
      kenarBosluklari: { ust: k, alt: k, sol: k, sag: k },
      yasakAlanlar: yasakAlanlar.filter((r) => r.w > 0 && r.h > 0),
    },
    aralik: a.aralik,
    donmeKipi: a.donmeKipi,
    aciAdimi: a.aciAdimi,
    tabakayiDoldur: a.tabakayiDoldur,
    tabakaSayisiSiniri: STICKER_TABAKA_SINIRI,
    ...(a.dizimSekli === 'izgara' ? { dizimSekli: 'izgara' } : {}),
  };
}

/** The cache key of a layout: the items with their trace keys, and everything else of the input. */
export function dizimGirdisiAnahtari(girdi: DizimGirdisi, izAnahtarlari: Readonly<Record<string, string>>): string {
  return JSON.stringify([
    girdi.ogeler.map((o) => [o.id, izAnahtarlari[o.id] ?? null, o.adet ?? null, o.sabitAci ?? null]),
    girdi.tabaka,
    girdi.aralik,
    girdi.donmeKipi,
    girdi.aciAdimi,
    girdi.tabakayiDoldur,
    girdi.dizimSekli ?? 'siki',
  ]);
}

export function stickerOzeti(sonuc: DizimSonucu, enKisaAralik?: number | null): string {
  const parcalar = [`${sayiYaz(sonuc.yerlesimler.length)} sticker`, `${sayiYaz(sonuc.tabakalar.length)} tabaka`];
  if (typeof enKisaAralik === 'number' && Number.isFinite(enKisaAralik)) parcalar.push(`en kısa aralık ${sayiYaz(enKisaAralik)} mm`);
  return parcalar.join(' · ');
}

/** Placements per page number. */
export function yerlesenAdetleri(sonuc: DizimSonucu): Record<number, number> {
  const s: Record<number, number> = {};
  for (const y of sonuc.yerlesimler) {
    const p = Number(y.id.replace(/^s/, ''));
    if (Number.isFinite(p)) s[p] = (s[p] ?? 0) + 1;
  }
  return s;
}

type Ozet = { adet: number; tabaka: number };

export function dizimKarsilastirmaNotu(k: { siki?: Ozet | null; izgara?: Ozet | null }): string {
  const { siki, izgara } = k;
  if (!siki || !izgara || (siki.adet === izgara.adet && siki.tabaka === izgara.tabaka)) return '';
  const yaz = (o: Ozet) => `${sayiYaz(o.adet)} sticker` + (o.tabaka > 1 ? `, ${sayiYaz(o.tabaka)} tabaka` : '');
  return `Bu işte Sıkı dizimde ${yaz(siki)}, Düzenli ızgarada ${yaz(izgara)} sığıyor.`;
}
