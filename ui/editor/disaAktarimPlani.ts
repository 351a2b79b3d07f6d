// What a print export will produce, as the export dialog tells it before the button is pressed and
// the run names its files: the sheet count, the split groups, the file names, the button's label
// and the texts of the dialog's rows. Pure: the dialog and the run call the same functions, so the
// names shown are the names saved.

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { signatureGroups, splitSheetGroups } from '../imposition/sigdirma';
import type { TabakaYuzu } from '../imposition/tabaka';
import type { TasmaDurumu } from '../imposition/tasmaKontrolu';
import type { RgbTaramasi } from '../export/rgbTarama';
import { sayiTr } from './disaAktarmaIlerlemesi';

/** The job's name without a final ".pdf" in any letter case: the base of every output name. */
export function isTabanAdi(ad: string): string {
  return ad.replace(/\.pdf$/i, '');
}

export const duzenDosyaAdi = (taban: string) => `${taban}_duzen.pdf`;
export const provaDosyaAdi = (taban: string) => `${taban}_prova.pdf`;
export const bolumDosyaAdi = (taban: string, slug: string, i: number) => `${taban}_${slug}-${i}.pdf`;

/** The number of sheets: distinct sheet numbers among the faces. */
export function tabakaSayisi(yuzler: readonly Pick<TabakaYuzu, 'sheet'>[]): number {
  return new Set(yuzler.map((y) => y.sheet)).size;
}

export interface DisaAktarimBolumleri {
  groups: number[][];
  label: 'Forma' | 'Bölüm';
  slug: 'forma' | 'bolum';
}

/**
 * The face groups of a split export: one per signature when the job asks for it and has more than
 * one, else `her` sheets at a time; null for one file (`her` below 1, not a number, or not smaller
 * than the sheet count).
 */
export function disaAktarimBolumleri(c: DuzenAyarlari, yuzler: readonly TabakaYuzu[], her: number): DisaAktarimBolumleri | null {
  if (c.splitSignatures) {
    let formalar: number[][] = [];
    try {
      formalar = signatureGroups(c);
    } catch {
      formalar = [];
    }
    if (formalar.length > 1) return { groups: formalar, label: 'Forma', slug: 'forma' };
  }
  const gruplar = typeof her === 'number' ? splitSheetGroups(yuzler, her) : null;
  return gruplar ? { groups: gruplar, label: 'Bölüm', slug: 'bolum' } : null;
}

/** The dialog's initial split step from the configuration: whole, at least 0. */
export function baslangicBolmesi(splitEvery: unknown): number {
  const n = typeof splitEvery === 'number' && Number.isFinite(splitEvery) ? Math.floor(splitEvery) : 0;
  return Math.max(0, n);
}

/** A typed sheet count rounded and held within 1 .. the sheet count; empty or unreadable gives 1. */
export function provaSayisiniSinirla(deger: number | null | undefined, tabaka: number): number {
  if (deger === null || deger === undefined || !Number.isFinite(deger)) return 1;
  return Math.min(Math.max(1, tabaka), Math.max(1, Math.round(deger)));
}

/** The primary button: proof, split into n files, or one file. */
export function birincilDugmeMetni(prova: number, tabaka: number, bolumSayisi: number | null): string {
  if (prova > 0) return `Prova aktar (${sayiTr(Math.min(prova, tabaka))} tabaka)`;
  if (bolumSayisi !== null && bolumSayisi > 1) return `${sayiTr(bolumSayisi)} dosya olarak aktar`;
  return 'Aktar';
}

/** What the overflow row asks the user to fix, by the kind of overflow. */
export function tasmaDuzeltmeYeri(kind: TasmaDurumu['kind']): string {
  if (kind === 'back') return 'arka yüz kaydırmasını';
  if (kind === 'offset') return 'tabakadaki konumu';
  return 'ölçüleri ya da montajı';
}

/** The parenthesised count and pages of the RGB row, or null when nothing RGB was found. */
export function rgbOzeti(r: RgbTaramasi | null | undefined): string | null {
  if (!r || (r.gorsel <= 0 && r.renkKomutu <= 0)) return null;
  const parcalar: string[] = [];
  if (r.gorsel > 0) parcalar.push(`${sayiTr(r.gorsel)} görsel`);
  if (r.renkKomutu > 0) parcalar.push(`${sayiTr(r.renkKomutu)} renkli yazı / çizim`);
  let metin = parcalar.join(', ');
  if (r.sayfalar.length > 0) {
    metin += ' · sayfa ' + r.sayfalar.slice(0, 6).map(sayiTr).join(', ') + (r.sayfalar.length > 6 ? '…' : '');
  }
  return metin;
}

export const RGB_SATIRI_ACIKLAMASI =
  'program renkleri değiştirmez, RIP ya da baskı makinesi RGB’yi kendi ayarıyla CMYK’ya çevirir; ofsette dosyayı önceden CMYK hazırlamak daha güvenli.';

/** The PDF/X-4 hint when the box is on; `profil` is the chosen profile's name or the program's. */
export function pdfxIpucu(profil: string): string {
  return `Renk profili (${profil}) dosyaya gömülür; renkler değişmez, RIP dosyayı baskı standardıyla okur.`;
}
export const DUZ_PDF_IPUCU = 'Düz PDF: PDF/X işaretleri yazılmaz.';

export function boyutIpucu(kucult: boolean): string {
  return (
    (kucult ? "Basıldığı ölçüde 450 ppi'yi aşan resimler 350 ppi'ye indirilir" : 'Resimlerin çözünürlüğüne dokunulmaz') +
    '; aynı resimler tek kez yazılır, kullanılmayan veri atılır (kayıpsız).'
  );
}

/** The profile options of the dialog: "Yok" first, then every CMYK profile, then a named one missing here. */
export function profilSecenekleri(
  profiller: readonly { id: string; ad: string }[],
  secili: string | undefined,
): { deger: string; ad: string }[] {
  const secenekler = [{ deger: '', ad: 'Yok' }, ...profiller.map((p) => ({ deger: p.id, ad: p.ad }))];
  if (secili && !profiller.some((p) => p.id === secili)) {
    const ad = secili.split('|')[0] ?? secili;
    secenekler.push({ deger: secili, ad: `${ad} (bu bilgisayarda yok)` });
  }
  return secenekler;
}
