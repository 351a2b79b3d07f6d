// The scale that makes every placed page fit its cell: each page is measured once (by its ink when
// the caller measured it, else by the source box the configuration names), turned as it is placed,
// and the smallest fit over all cells wins. Also the source box of one page in points.

import { PDFDocument, type PDFPage } from 'pdf-lib';
import { MM_BASINA_NOKTA } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { etkinKutu, type Kutu } from '../imposition/sayfaOlcumu';

export const OLCEKLEME_SAYFASI_YOK = 'Ölçeklendirmek için bir kaynak sayfa gerekli.';

/** What a measure says of a page: blank, not measurable, or the size of its ink in mm. */
export type SayfaOlcumuYaniti = 'bos' | 'olculemedi' | { width: number; height: number };

export interface SayfaOlcegi {
  scale: number;
  /** The page that decided (1-based). */
  page: number;
  /** The page as placed (turned), mm. */
  pageMm: { width: number; height: number };
  /** The room of the cell it was fitted into, mm. */
  boxMm: { width: number; height: number };
  measured: 'ink' | 'page';
}

type KutuAyari = Pick<DuzenAyarlari, 'crop' | 'cropLeft' | 'cropRight' | 'cropTop' | 'cropBottom'>;

const KUTU_ADLARI = { trim: 'TrimBox', crop: 'CropBox', media: 'MediaBox', bleed: 'BleedBox', art: 'ArtBox' } as const;

const sayi = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/**
 * The size in points of the box the configuration's `crop` names, cut to the MediaBox: a named
 * box of the page, or for "custom" the MediaBox inset by the four crop margins (mm).
 */
export function kaynakKutusuBoyutu(page: PDFPage, c: KutuAyari): { width: number; height: number } {
  const medya = etkinKutu(page, 'MediaBox');
  let kutu: Kutu;
  if (c.crop === 'custom') {
    const sol = sayi(c.cropLeft) * MM_BASINA_NOKTA;
    const sag = sayi(c.cropRight) * MM_BASINA_NOKTA;
    const ust = sayi(c.cropTop) * MM_BASINA_NOKTA;
    const alt = sayi(c.cropBottom) * MM_BASINA_NOKTA;
    kutu = { x: medya.x + sol, y: medya.y + alt, width: medya.width - sol - sag, height: medya.height - ust - alt };
  } else {
    kutu = etkinKutu(page, KUTU_ADLARI[c.crop as keyof typeof KUTU_ADLARI] ?? 'TrimBox');
  }
  const x0 = Math.max(kutu.x, medya.x);
  const y0 = Math.max(kutu.y, medya.y);
  const x1 = Math.min(kutu.x + kutu.width, medya.x + medya.width);
  const y1 = Math.min(kutu.y + kutu.height, medya.y + medya.height);
  return { width: Math.max(0, x1 - x0), height: Math.max(0, y1 - y0) };
}

interface Olcum {
  w: number;
  h: number;
  donus: number;
  nasil: 'ink' | 'page';
}

const derece = (a: number) => ((Math.round(a) % 360) + 360) % 360;

/**
 * The largest scale at which every placed page fits its cell (inside the content inset), or null
 * when no cell could be measured. `measure` answers per page; without it every page is measured
 * by its source box. Fails with the sentence to show when the order places no page.
 */
export async function sayfayaGoreOlcek(
  bytes: Uint8Array,
  c: DuzenAyarlari,
  measure?: (page: number) => SayfaOlcumuYaniti | Promise<SayfaOlcumuYaniti>,
): Promise<SayfaOlcegi | null> {
  if (!Array.isArray(c.order) || !c.order.some((p) => typeof p === 'number')) throw new Error(OLCEKLEME_SAYFASI_YOK);
  const belge = await PDFDocument.load(bytes, { updateMetadata: false, ignoreEncryption: true });
  const yuzler = buildSheetFaces(c);
  const sayfaSayisi = belge.getPageCount();
  const olcumler = new Map<number, Olcum | null>();
  const olc = async (p: number): Promise<Olcum | null> => {
    if (olcumler.has(p)) return olcumler.get(p)!;
    const yanit = measure ? await measure(p) : 'olculemedi';
    let o: Olcum | null;
    if (yanit === 'bos') o = null;
    else if (yanit === 'olculemedi') {
      const sayfa = belge.getPage(p - 1);
      const k = kaynakKutusuBoyutu(sayfa, c);
      o = { w: k.width, h: k.height, donus: sayfa.getRotation().angle, nasil: 'page' };
    } else o = { w: yanit.width * MM_BASINA_NOKTA, h: yanit.height * MM_BASINA_NOKTA, donus: 0, nasil: 'ink' };
    olcumler.set(p, o);
    return o;
  };

  let enIyi: SayfaOlcegi | null = null;
  const icPay = sayi(c.contentInset);
  for (const yuz of yuzler) {
    for (const goz of yuz.cells) {
      const p = goz.page;
      if (p === null || !Number.isInteger(p) || p < 1 || p > sayfaSayisi) continue;
      const o = await olc(p);
      if (!o) continue;
      const f = Math.max(0, Math.min(icPay, Math.min(goz.w, goz.h) / 2 - 0.01));
      const odaW = (goz.w - 2 * f) * MM_BASINA_NOKTA;
      const odaH = (goz.h - 2 * f) * MM_BASINA_NOKTA;
      if (!(odaW > 0) || !(odaH > 0) || !(o.w > 0) || !(o.h > 0)) continue;
      const donus = derece(-sayi(goz.rotation) - sayi(c.contentRotation) - o.donus);
      const ceyrek = donus === 90 || donus === 270;
      const sayfaW = ceyrek ? o.h : o.w;
      const sayfaH = ceyrek ? o.w : o.h;
      const olcek = Math.min(odaW / sayfaW, odaH / sayfaH);
      if (enIyi === null || olcek < enIyi.scale) {
        enIyi = {
          scale: olcek,
          page: p,
          pageMm: { width: sayfaW / MM_BASINA_NOKTA, height: sayfaH / MM_BASINA_NOKTA },
          boxMm: { width: odaW / MM_BASINA_NOKTA, height: odaH / MM_BASINA_NOKTA },
          measured: o.nasil,
        };
      }
    }
  }
  return enIyi;
}
