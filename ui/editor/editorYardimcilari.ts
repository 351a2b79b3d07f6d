// Small rules the editor's views share: the zoom that fits the paper into the preview stage, the
// short labels of the job steps, the common-back suggestion for business cards, and the hint under
// an eye mark's sheet list.

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { tabakaListesiniCoz } from '../cutting/eyeMarkKurallari';

/** Room the stage keeps free around the paper, px. */
const SAHNE_YAN_PAYI = 100;
const SAHNE_DIKEY_PAYI = 80;
/** Below this height left for the paper, the blocks above it are left out of the fit. */
const EN_AZ_KAGIT_YUKSEKLIGI = 60;
const BLOKSUZ_EN_COK_YAKINLIK = 90;

/**
 * The zoom percent at which the paper (mm) fits the stage (px) below the blocks above it, given the
 * pixels per millimetre at 90 %, clamped to the least and largest zoom.
 */
export function ekranaSigdirmaYuzdesi(
  sahne: { en: number; boy: number },
  ustBloklar: number,
  kagit: { en: number; boy: number },
  doksanPikselMm: number,
  enAz: number,
  enCok: number,
): number {
  let yukseklik = sahne.boy - SAHNE_DIKEY_PAYI - ustBloklar;
  let tavan = enCok;
  if (ustBloklar > 0 && yukseklik < EN_AZ_KAGIT_YUKSEKLIGI) {
    yukseklik = sahne.boy - SAHNE_DIKEY_PAYI;
    tavan = Math.min(tavan, BLOKSUZ_EN_COK_YAKINLIK);
  }
  const pikselMm = Math.min((sahne.en - SAHNE_YAN_PAYI) / kagit.en, yukseklik / kagit.boy);
  const yuzde = Math.floor((pikselMm / doksanPikselMm) * 90);
  if (!Number.isFinite(yuzde)) return enAz;
  return Math.max(enAz, Math.min(tavan, yuzde));
}

const KISA_ADLAR: Readonly<Record<string, string>> = {
  'Tabakaya sığmıyor': 'Sığmıyor',
  'Ayarı düzelt': 'Düzelt',
  'Veride eksik sütun': 'Veri eksik',
  'Hesaplanıyor…': 'Bekle',
};

/** The short label of a job step for narrow step bars. */
export function adimKisaAdi(no: string, etiket: string, sticker: boolean): string {
  if (no === '1') return sticker ? 'Resim' : 'Dosya';
  if (no === '2') return sticker ? 'Dizim' : 'Düzen';
  if (no === '3') return 'Adet';
  return KISA_ADLAR[etiket] ?? 'PDF';
}

export interface OrtakArkaOnerisi {
  sayfa: number;
  ilk: number;
  son: number;
}

/**
 * A duplex several-up business-card job with an odd number (3 or more) of placed pages and no fixed
 * side probably has one common back: the last page. Nothing otherwise.
 */
export function ortakArkaOnerisi(
  c: Pick<DuzenAyarlari, 'isTipi' | 'mode' | 'duplex' | 'fixedFront' | 'fixedBack' | 'order'>,
): OrtakArkaOnerisi | null {
  if (c.isTipi !== 'kartvizit' || c.mode !== 'multi' || !c.duplex || c.fixedFront || c.fixedBack) return null;
  const sayfalar = (Array.isArray(c.order) ? c.order : []).filter((p): p is number => typeof p === 'number');
  if (sayfalar.length < 3 || sayfalar.length % 2 === 0) return null;
  return { sayfa: sayfalar.length, ilk: sayfalar[0], son: sayfalar[sayfalar.length - 1] };
}

/** Sheet numbers shown in the hint before it is cut short. */
const NOTTA_EN_COK = 12;

/** The hint under an eye mark's sheet list: which sheets it prints on, in this job of `tabakaSayisi` sheets. */
export function tabakaListesiNotu(mark: { readonly [alan: string]: unknown }, tabakaSayisi: number): string {
  const liste = tabakaListesiniCoz(mark.sheets);
  if (!liste) return 'Numara okunamadı; işaret BÜTÜN tabakalara basılacak. Örnek: 1,3,5 ya da 2-6.';
  const sirali = [...liste].sort((a, b) => a - b);
  const icinde = sirali.filter((n) => n <= tabakaSayisi);
  const disinda = sirali.length - icinde.length;
  if (icinde.length === 0) return `Yazılan tabakaların hiçbiri bu işte yok (${tabakaSayisi} tabaka var); işaret basılmaz.`;
  let not = `${icinde.length} tabakaya basılır: ${icinde.slice(0, NOTTA_EN_COK).join(', ')}${icinde.length > NOTTA_EN_COK ? '…' : ''}`;
  if (disinda > 0) not += ` · ${disinda} numara bu işte yok (${tabakaSayisi} tabaka var).`;
  return not;
}
