// What the job-type cards, the layout-mode cards, the label layouts, "Temiz ayar" and the template
// controls do to a job's layout: each choice is one patch for the change function (the clean reset
// is one step of its own). Pure over the effective layout, the preferences and the first-page size.

import { sourceMediaSize, type SablonDurumu, type SeciliSablon } from '../imposition/calismaAlani';
import type { DuzenAyarlari, DuzenTuru, IsTipi } from '../imposition/duzenAyarlari';
import { multiLayoutForSheet } from '../imposition/sigdirma';
import { yeniDuzenVarsayilanlari, type Tercihler } from '../imposition/tercihler';
import type { KesimAdayi, KomsuHizmetler } from './komsuHizmetler';
import { kopyaDuzeniCikar, sablonIcinAyikla, sablondanFarkliMi, temizAyar, type Sablon, type Sablonlar } from './sablonlar';
import { etiketKenarPayi } from './yardimcilar';

export const TEMIZ_AYAR_BILDIRIMI =
  'Temiz ayara dönüldü: iş yeni eklenmiş gibi montajsız. Sayfalar ve değişken veri yerinde; Geri al ile eski düzen gelir.';
export const SABLON_KAYDEDILDI = 'Şablon kaydedildi.';

export function sablonGuncellendiBildirimi(ad: string): string {
  return `"${ad}" şablonu bu işin ayarlarıyla güncellendi.`;
}

export interface IsTuruKarti {
  tur: IsTipi;
  baslik: string;
  ipucu: string;
}

export const IS_TURU_KARTLARI: readonly IsTuruKarti[] = [
  { tur: 'kartvizit', baslik: 'Kartvizit ön + arka', ipucu: 'Çift taraflı, tabakayı doldurur' },
  { tur: 'etiket', baslik: 'Etiket / tek yüz', ipucu: 'Tabakaya en çok sığan dizilim' },
  { tur: 'kitapcik', baslik: 'Kitapçık / dergi', ipucu: 'Sırttan dikiş, sayfa sırası hazır' },
  { tur: 'montajsiz', baslik: 'Montajsız bas', ipucu: 'Her sayfa kendi ebadında' },
];

export const ARKA_YUZ_YOK = 'PDF’te arka yüz sayfası yok';

/** The hint of a card and whether it can be chosen for this layout. */
export function isTuruKartDurumu(k: IsTuruKarti, c: Pick<DuzenAyarlari, 'order'>): { ipucu: string; kapali: boolean } {
  if (k.tur === 'kartvizit' && (Array.isArray(c.order) ? c.order.length : 0) < 2) return { ipucu: ARKA_YUZ_YOK, kapali: true };
  return { ipucu: k.ipucu, kapali: false };
}

/** Whether the "Bu iş ne?" cards are shown. */
export function isTuruSorulurMu(c: Pick<DuzenAyarlari, 'mode' | 'isTipi' | 'etiketIsi'>): boolean {
  return c.mode === 'none' && !c.isTipi && !c.etiketIsi;
}

/** Whether the label-layout cards are shown. */
export function etiketDizimiSorulurMu(c: Pick<DuzenAyarlari, 'mode' | 'isTipi' | 'etiketIsi'>): boolean {
  return c.mode === 'none' && !!c.etiketIsi && c.isTipi !== 'sticker';
}

export interface TurBaglami {
  /** The effective layout. */
  etkin: DuzenAyarlari;
  /** The first-page size of the layout (mm). */
  ilkSayfa: { width: number; height: number };
  tercihler: Tercihler;
  hizmetler: Pick<KomsuHizmetler, 'stickerAyariniNormallestir'>;
}

/** The sheet a booklet or cross fold needs around its pages and marks. */
export function katlamaTabakasi(mode: DuzenTuru, c: DuzenAyarlari, ilkSayfa: { width: number; height: number }): Partial<DuzenAyarlari> {
  if (mode !== 'booklet' && mode !== 'crossfold') return {};
  const P = c.mode === 'none' ? ilkSayfa : { width: c.w, height: c.h };
  const s = Math.max(c.markOffset, c.bleed) + c.markLength + 2;
  const W = Math.ceil(2 * P.width + 2 * s);
  const H = Math.ceil((mode === 'booklet' ? P.height : 2 * P.height) + 2 * s);
  if (!c.sourceSize && c.sw >= W && c.sh >= H) return {};
  if (!c.sourceSize && c.sh >= W && c.sw >= H) return { sw: c.sh, sh: c.sw };
  return { sw: W, sh: H, sourceSize: false };
}

function cokTabaka(b: TurBaglami): { w: number; h: number } {
  const c = b.etkin;
  return c.sourceSize ? { w: b.tercihler.cokTabaka.w, h: b.tercihler.cokTabaka.h } : { w: c.sw, h: c.sh };
}

/** The patch of a layout-mode switch, with the extra patch laid over last. */
export function duzenTuruYamasi(mode: DuzenTuru, ek: Partial<DuzenAyarlari>, b: TurBaglami): Partial<DuzenAyarlari> {
  const c = b.etkin;
  let baslangic: Partial<DuzenAyarlari> = {};
  if (c.mode === 'none' && mode !== 'none') {
    baslangic = {
      ...yeniDuzenVarsayilanlari(b.tercihler, c, mode),
      w: b.ilkSayfa.width,
      h: b.ilkSayfa.height,
      artW: b.ilkSayfa.width,
      artH: b.ilkSayfa.height,
    };
  }
  if (mode === 'multi') {
    const ara = { ...c, ...baslangic, ...ek } as DuzenAyarlari;
    return { ...baslangic, ...multiLayoutForSheet(ara, cokTabaka(b)), ...ek };
  }
  const kat: Partial<DuzenAyarlari> =
    mode === 'booklet'
      ? { cols: 2, rows: 1, duplex: true, rotation: 0 }
      : mode === 'crossfold'
        ? { cols: 2, rows: 2, duplex: true, rotation: 0 }
        : {};
  return { mode, ...baslangic, ...kat, ...katlamaTabakasi(mode, c, b.ilkSayfa), ...ek };
}

/** The patch of a job-type card. */
export function isTuruYamasi(tur: IsTipi | string, b: TurBaglami): Partial<DuzenAyarlari> {
  switch (tur) {
    case 'kartvizit':
      return duzenTuruYamasi('multi', { duplex: true, backFlip: 'horizontal', pattern: 'repeat', isTipi: 'kartvizit' }, b);
    case 'etiket':
      return duzenTuruYamasi('multi', { duplex: false, isTipi: 'etiket', margin: etiketKenarPayi(b.tercihler.kenarPayi) }, b);
    case 'kitapcik':
      return duzenTuruYamasi('booklet', { isTipi: 'kitapcik' }, b);
    case 'sticker': {
      const t = cokTabaka(b);
      return { isTipi: 'sticker', sticker: b.hizmetler.stickerAyariniNormallestir(b.etkin.sticker), sw: t.w, sh: t.h };
    }
    default:
      return { isTipi: tur as IsTipi };
  }
}

/** The patch of a label-layout card; the cut-line candidates decide the automatic die line. */
export function etiketDizimiYamasi(secim: 'izgara' | 'sticker', b: TurBaglami, adaylar: readonly KesimAdayi[]): Partial<DuzenAyarlari> {
  const c = b.etkin;
  if (secim === 'izgara') {
    const yama = duzenTuruYamasi('multi', { duplex: false, isTipi: 'etiket', margin: etiketKenarPayi(b.tercihler.kenarPayi) }, b);
    if (!adaylar.some((a) => a.taninan) && !c.kesim?.otomatik) yama.kesim = { ...(c.kesim ?? {}), otomatik: { kose: 0 } };
    return yama;
  }
  if (c.mode === 'none') return isTuruYamasi('sticker', b);
  return duzenTuruYamasi(
    'none',
    { isTipi: 'sticker', sticker: b.hizmetler.stickerAyariniNormallestir(c.sticker), sw: c.sw, sh: c.sh, sourceSize: false },
    b,
  );
}

/** The page size of the clean reset: the MediaBox of page 1 when the layout starts with it. */
export function temizAyarOlcusu(
  c: Pick<DuzenAyarlari, 'order'>,
  kaynak: Parameters<typeof sourceMediaSize>[0],
  ilkSayfa: { width: number; height: number },
): { width: number; height: number } {
  const ilk = (Array.isArray(c.order) ? c.order : []).find((p) => p !== null);
  return ilk === undefined || ilk === 1 ? sourceMediaSize(kaynak) : ilkSayfa;
}

/** The fresh layout of the clean reset, with the data fields rescaled to its trim. */
export function temizAyarAdimi(
  etkin: DuzenAyarlari,
  olcu: { width: number; height: number },
  algilananTasma: number,
  vdpTabani: unknown,
  hizmetler: Pick<KomsuHizmetler, 'alanlariYenidenOlcekle'>,
): { ayar: DuzenAyarlari; vdpTabani?: unknown } {
  let ayar = temizAyar(etkin, olcu, algilananTasma);
  const alanlar = Array.isArray(ayar.vdp?.fields) ? ayar.vdp.fields : [];
  if (alanlar.length > 0 && (ayar.w !== etkin.w || ayar.h !== etkin.h)) {
    const r = hizmetler.alanlariYenidenOlcekle(vdpTabani, { w: etkin.w, h: etkin.h, fields: alanlar }, ayar);
    if (r.fields !== alanlar) ayar = { ...ayar, vdp: { ...ayar.vdp, fields: [...r.fields] } };
    return { ayar, vdpTabani: r.taban };
  }
  return { ayar };
}

// ---------------------------------------------------------------------------------------------
// Templates

/** The template state of a job, or null when it has none. */
export function sablonDurumu(etkin: DuzenAyarlari, sablonlar: Sablonlar): SeciliSablon | null {
  const ad = etkin.sablonAdi;
  if (!ad) return null;
  const t = Object.prototype.hasOwnProperty.call(sablonlar, ad) ? sablonlar[ad] : undefined;
  const durum: SablonDurumu = !t ? 'yok' : sablondanFarkliMi(t, etkin) ? 'degisti' : 'ayni';
  return { ad, durum };
}

/** What a template keeps of the job: the layout and, for repeated pages, their copy layout. */
export function sablonIcerigi(etkin: DuzenAyarlari): Sablon {
  return { ...sablonIcinAyikla(etkin), kopyaDuzeni: kopyaDuzeniCikar(etkin) };
}

export type SablonKaydiSonucu =
  | { tur: 'bos' }
  | { tur: 'hata'; bildirim: string }
  | { tur: 'tamam'; bildirim: string; yama: Partial<DuzenAyarlari> | null };

/** Saves the effective layout as a template; a changed name becomes the job's template by one change. */
export async function sablonOlarakKaydet(
  ad: string,
  etkin: DuzenAyarlari,
  sablonlar: Sablonlar,
  kaydet: (ad: string, sablon: Sablon) => Promise<string>,
): Promise<SablonKaydiSonucu> {
  const temiz = ad.trim();
  if (temiz === '') return { tur: 'bos' };
  const ustuneYaz = Object.prototype.hasOwnProperty.call(sablonlar, temiz);
  const hata = await kaydet(temiz, sablonIcerigi(etkin));
  if (hata) return { tur: 'hata', bildirim: hata };
  return {
    tur: 'tamam',
    bildirim: ustuneYaz ? sablonGuncellendiBildirimi(temiz) : SABLON_KAYDEDILDI,
    yama: etkin.sablonAdi === temiz ? null : { sablonAdi: temiz },
  };
}
