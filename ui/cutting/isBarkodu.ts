// The job barcode some cutting machines read off each sheet to pick the job: Code 128 of the job
// number's digits followed by the sheet number, on the front of every sheet, on a layer of its own
// ("Barkod") with a small caption. The machine profile says whether and where; this module gives
// the text, the box, the warnings about its place (off the sheet, over the cutter's registration
// marks or their clear paper, over the work), a clear place to move it to, and the drawing.

import {
  PDFDict,
  PDFHexString,
  PDFName,
  PDFOperator,
  PDFRef,
  cmyk,
  fill,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  setFillingColor,
  type PDFDocument,
  type PDFFont,
  type PDFPage,
} from 'pdf-lib';
import { MM_BASINA_NOKTA as K } from '../imposition/birimler';
import type { EyeMark, IsBarkodu } from '../imposition/duzenAyarlari';
import { barkodKutuphanesi, barkodUret, type BarkodCizimi } from '../fonts-vdp/barkod';
import { eyeMarkBuYuzdeMi } from './eyeMarkKurallari';

export const isBarkoduOlculeri = { modul: 0.3, yukseklik: 8, sessiz: 10, yazi: 6, aralik: 0.8, kutu: 11.2 } as const;
export const BARKOD_KATMANI = 'Barkod';
const KATMAN_ONEKI = 'VQBarkod';

export const isBarkoduUyarilari = {
  disarida: 'İş barkodu tabakanın dışına taşıyor. Ayarlar → Kesim makineleri’nden barkodun yerini düzelt.',
  isUstunde:
    'İş barkodu işin üzerine geliyor; kesimden sonra etiketin üstünde kalır. Ayarlar → Kesim makineleri’nden barkodun yerini değiştir ya da tabaka kenar payını büyüt.',
  isaretUstunde:
    'İş barkodu kesim makinesinin işaretine ya da işaretin çevresindeki boş alana geliyor; makine işareti bulamayabilir. Önizlemedeki "Tek tıkla düzelt" ile barkodu kaydır ya da Ayarlar → Kesim makineleri’nden barkodun yerini değiştir.',
} as const;

export interface BarkodKutusu {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The job number's digits and the sheet number (modulo 10,000) in four digits. */
export function isBarkoduMetni(isNo: string, tabakaNo: number): string {
  const n = Number.isFinite(tabakaNo) ? Math.max(0, Math.floor(tabakaNo)) : 0;
  return String(isNo).replace(/\D/g, '') + String(n % 10000).padStart(4, '0');
}

/** Modules of a Code 128 symbol of n digits (code set C; an odd digit goes through set B). */
export function code128Genisligi(n: number): number {
  return n % 2 === 0 ? 35 + 5.5 * n : 35 + 5.5 * (n - 1) + 22;
}

export function isBarkoduKutusu(isBarkodu: IsBarkodu, tabaka: { w: number; h: number }): BarkodKutusu {
  const o = isBarkoduOlculeri;
  const hane = String(isBarkodu.isNo).replace(/\D/g, '').length + 4;
  return {
    x: isBarkodu.x,
    y: tabaka.h - isBarkodu.y - o.kutu,
    w: (code128Genisligi(hane) + 2 * o.sessiz) * o.modul,
    h: o.kutu,
  };
}

const TOLERANS = 0.01;

/** A mark the barcode runs into: over the mark itself ("isaret") or only into its clear area ("bosluk"). */
export interface BarkodIsaretCakismasi {
  ad: string;
  tur: 'isaret' | 'bosluk';
  kutu: BarkodKutusu;
  bosluk: number;
}

const sayiMi = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** Overlap by more than the tolerance on both axes: boxes that only touch are apart. */
function ortusur(a: BarkodKutusu, b: BarkodKutusu): boolean {
  return a.x < b.x + b.w - TOLERANS && b.x < a.x + a.w - TOLERANS && a.y < b.y + b.h - TOLERANS && b.y < a.y + a.h - TOLERANS;
}

/**
 * The registration marks of a front face (1-based sheet number) whose box or clear area the
 * barcode box enters. Marks printed only are no registration marks: the cutter does not read
 * them (the feed arrow is one, and it makes way for the barcode by itself).
 */
export function isBarkoduIsaretCakismalari(kutu: BarkodKutusu, isaretler: readonly EyeMark[], tabakaNo = 1): BarkodIsaretCakismasi[] {
  const sonuc: BarkodIsaretCakismasi[] = [];
  for (const m of isaretler) {
    if (!m || m.yalnizBaski === true || !eyeMarkBuYuzdeMi(m, tabakaNo, false)) continue;
    if (![m.x, m.y, m.width, m.height].every(sayiMi)) continue;
    const k = { x: m.x, y: m.y, w: m.width, h: m.height };
    const b = sayiMi(m.bosluk) ? Math.max(0, m.bosluk) : 0;
    let tur: BarkodIsaretCakismasi['tur'] | null = null;
    if (ortusur(kutu, k)) tur = 'isaret';
    else if (b > 0 && ortusur(kutu, { x: k.x - b, y: k.y - b, w: k.w + 2 * b, h: k.h + 2 * b })) tur = 'bosluk';
    if (tur) sonuc.push({ ad: typeof m.name === 'string' && m.name ? m.name : 'Eye mark', tur, kutu: k, bosluk: b });
  }
  return sonuc;
}

type Goz = { page: number | null; x: number; y: number; w: number; h: number };

/**
 * Off the sheet by more than 0.01 mm; else over a registration mark of the face or its clear
 * area (the cutter may then miss the mark, so this comes before the work); else over a placed
 * cell grown by the bleed; else null.
 */
export function isBarkoduKonumUyarisi(
  kutu: BarkodKutusu,
  tabaka: { width: number; height: number },
  gozler: readonly Goz[],
  tasma: number,
  isaretler: readonly EyeMark[] = [],
  tabakaNo = 1,
): string | null {
  if (
    kutu.x < -TOLERANS ||
    kutu.y < -TOLERANS ||
    kutu.x + kutu.w > tabaka.width + TOLERANS ||
    kutu.y + kutu.h > tabaka.height + TOLERANS
  ) {
    return isBarkoduUyarilari.disarida;
  }
  if (isBarkoduIsaretCakismalari(kutu, isaretler, tabakaNo).length > 0) return isBarkoduUyarilari.isaretUstunde;
  const t = Number.isFinite(tasma) ? Math.max(0, tasma) : 0;
  for (const g of gozler) {
    if (g.page === null) continue;
    const x0 = g.x - t;
    const y0 = g.y - t;
    const x1 = g.x + g.w + t;
    const y1 = g.y + g.h + t;
    if (Math.min(kutu.x + kutu.w, x1) - Math.max(kutu.x, x0) > 0 && Math.min(kutu.y + kutu.h, y1) - Math.max(kutu.y, y0) > 0) {
      return isBarkoduUyarilari.isUstunde;
    }
  }
  return null;
}

/** The widest offset a profile stores (`BARKOD_KONUM_ARALIGI`). */
const EN_COK_UZAKLIK = 2000;

/** A moved barcode keeps this far from each sheet edge (presses do not print up to the edge), unless it stood nearer. */
const KENAR_PAYI = 5;

/**
 * The nearest clear place for the barcode, as the profile's offsets {x from the left, y from the
 * bottom}, whole millimetres where it moves: off every registration mark and its clear area, off the placed
 * cells grown by the bleed, on the sheet and no nearer its edges than 5 mm (or than it stood).
 * The tried places put the box against those edge limits or beside a mark's clear area or the
 * work (all cells taken as one block; each cell is checked on its own), nearest first, staying
 * on the same line before moving up or down. Null when none is clear.
 */
export function isBarkoduYeniYeri(
  isBarkodu: IsBarkodu,
  tabaka: { w: number; h: number },
  gozler: readonly Goz[],
  tasma: number,
  isaretler: readonly EyeMark[],
  tabakaNo = 1,
): { x: number; y: number } | null {
  const k0 = isBarkoduKutusu(isBarkodu, tabaka);
  const { w, h } = k0;
  const t = Number.isFinite(tasma) ? Math.max(0, tasma) : 0;
  // What the box must stay beside: the marks' clear areas and the block of the work.
  const engeller: BarkodKutusu[] = [];
  for (const m of isaretler) {
    if (!m || m.yalnizBaski === true || !eyeMarkBuYuzdeMi(m, tabakaNo, false)) continue;
    if (![m.x, m.y, m.width, m.height].every(sayiMi)) continue;
    const b = sayiMi(m.bosluk) ? Math.max(0, m.bosluk) : 0;
    engeller.push({ x: m.x - b, y: m.y - b, w: m.width + 2 * b, h: m.height + 2 * b });
  }
  let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const g of gozler) {
    if (g.page === null) continue;
    x0 = Math.min(x0, g.x - t);
    y0 = Math.min(y0, g.y - t);
    x1 = Math.max(x1, g.x + g.w + t);
    y1 = Math.max(y1, g.y + g.h + t);
  }
  if (x0 < x1 && y0 < y1) engeller.push({ x: x0, y: y0, w: x1 - x0, h: y1 - y0 });
  const yukari = (v: number) => Math.ceil(v - 1e-6);
  const asagi = (v: number) => Math.floor(v + 1e-6);
  // The edge limits: the left, right, bottom and top distances the box keeps.
  const sol = yukari(Math.min(KENAR_PAYI, Math.max(0, k0.x)));
  const sag = yukari(Math.min(KENAR_PAYI, Math.max(0, tabaka.w - k0.x - w)));
  const alt = yukari(Math.min(KENAR_PAYI, Math.max(0, isBarkodu.y)));
  const ust = yukari(Math.min(KENAR_PAYI, Math.max(0, k0.y)));
  // Offsets from the left (x) and from the bottom (y) of the box's left and bottom edges.
  const xler = new Set<number>([isBarkodu.x, sol, asagi(tabaka.w - sag - w)]);
  const yler = new Set<number>([isBarkodu.y, alt, asagi(tabaka.h - ust - h)]);
  for (const e of engeller) {
    xler.add(yukari(e.x + e.w));
    xler.add(asagi(e.x - w));
    yler.add(yukari(tabaka.h - e.y));
    yler.add(asagi(tabaka.h - e.y - e.h - h));
  }
  const adaylar: { x: number; y: number; uzaklik: number }[] = [];
  for (const x of xler) {
    if (x < sol || x + w > tabaka.w - sag + TOLERANS || x > EN_COK_UZAKLIK) continue;
    for (const y of yler) {
      if (y < alt || tabaka.h - y - h < ust - TOLERANS || y > EN_COK_UZAKLIK) continue;
      const dy = Math.abs(y - isBarkodu.y);
      adaylar.push({ x, y, uzaklik: Math.abs(x - isBarkodu.x) + dy + (dy > 0 ? tabaka.w + tabaka.h : 0) });
    }
  }
  adaylar.sort((a, b) => a.uzaklik - b.uzaklik || a.y - b.y || a.x - b.x);
  const sayfa = { width: tabaka.w, height: tabaka.h };
  for (const a of adaylar) {
    const kutu = isBarkoduKutusu({ ...isBarkodu, x: a.x, y: a.y }, tabaka);
    if (isBarkoduKonumUyarisi(kutu, sayfa, gozler, t, isaretler, tabakaNo) === null) return { x: a.x, y: a.y };
  }
  return null;
}

export function isBarkoduIsUstundeMi(metin: unknown): boolean {
  return metin === isBarkoduUyarilari.isUstunde;
}

/** The Code 128 drawing of the text; the barcode library is loaded on first use. */
export async function isBarkoduUret(metin: string): Promise<BarkodCizimi> {
  return barkodUret('code128', metin, await barkodKutuphanesi());
}

const katmanlar = new WeakMap<PDFDocument, PDFRef>();

function barkodKatmani(belge: PDFDocument): PDFRef {
  let ref = katmanlar.get(belge);
  if (!ref) {
    ref = belge.context.register(belge.context.obj({ Type: 'OCG', Name: PDFHexString.fromText(BARKOD_KATMANI) }));
    katmanlar.set(belge, ref);
  }
  return ref;
}

/** The page's own name for the layer: an entry already holding it, else the first free "VQBarkod" + n. */
function katmanAdi(sayfa: PDFPage, ref: PDFRef): PDFName {
  const { Resources } = sayfa.node.normalizedEntries();
  let ozellikler = Resources.lookupMaybe(PDFName.of('Properties'), PDFDict);
  if (!ozellikler) {
    ozellikler = sayfa.doc.context.obj({});
    Resources.set(PDFName.of('Properties'), ozellikler);
  }
  for (const [ad, deger] of ozellikler.entries()) if (deger === ref) return ad;
  let n = 0;
  while (ozellikler.has(PDFName.of(KATMAN_ONEKI + n))) n++;
  const ad = PDFName.of(KATMAN_ONEKI + n);
  ozellikler.set(ad, ref);
  return ad;
}

/**
 * Draws the barcode into its box (mm from the sheet's top-left, `H` the sheet height in mm): the
 * bars stretched to 8 mm in CMYK black, then the caption centred below them, all inside the
 * "Barkod" layer.
 */
export function isBarkodunuCiz(
  sayfa: PDFPage,
  cizim: Pick<BarkodCizimi, 'height' | 'rects'>,
  kutu: BarkodKutusu,
  H: number,
  yazi?: PDFFont,
  altYazi?: string,
): void {
  const o = isBarkoduOlculeri;
  const ad = katmanAdi(sayfa, barkodKatmani(sayfa.doc));
  const x0 = cizim.rects.reduce((m, r) => Math.min(m, r.x), Infinity);
  const olcek = o.yukseklik / (cizim.height || 1);
  const ops: PDFOperator[] = [
    PDFOperator.of('BDC' as never, [PDFName.of('OC'), ad]),
    pushGraphicsState(),
    setFillingColor(cmyk(0, 0, 0, 1)),
  ];
  for (const r of cizim.rects) {
    ops.push(
      rectangle(
        (kutu.x + o.sessiz * o.modul + (r.x - x0) * o.modul) * K,
        (H - kutu.y - (r.y + r.h) * olcek) * K,
        r.w * o.modul * K,
        r.h * olcek * K,
      ),
    );
  }
  ops.push(fill(), popGraphicsState());
  sayfa.pushOperators(...ops);
  if (yazi && altYazi) {
    const genislik = yazi.widthOfTextAtSize(altYazi, o.yazi);
    sayfa.drawText(altYazi, {
      x: (kutu.x + kutu.w / 2) * K - genislik / 2,
      y: (H - kutu.y - o.yukseklik - o.aralik) * K - o.yazi * 0.78,
      size: o.yazi,
      font: yazi,
      color: cmyk(0, 0, 0, 1),
    });
  }
  sayfa.pushOperators(PDFOperator.of('EMC' as never));
}
