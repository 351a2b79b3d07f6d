// The job barcode some cutting machines read off each sheet to pick the job: Code 128 of the job
// number's digits followed by the sheet number, on the front of every sheet, on a layer of its own
// ("Barkod") with a small caption. The machine profile says whether and where; this module gives
// the text, the box, the warnings about its place and the drawing.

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
import type { IsBarkodu } from '../imposition/duzenAyarlari';
import { barkodKutuphanesi, barkodUret, type BarkodCizimi } from '../fonts-vdp/barkod';

export const isBarkoduOlculeri = { modul: 0.3, yukseklik: 8, sessiz: 10, yazi: 6, aralik: 0.8, kutu: 11.2 } as const;
export const BARKOD_KATMANI = 'Barkod';
const KATMAN_ONEKI = 'VQBarkod';

export const isBarkoduUyarilari = {
  disarida: 'İş barkodu tabakanın dışına taşıyor. Ayarlar → Kesim makineleri’nden barkodun yerini düzelt.',
  isUstunde:
    'İş barkodu işin üzerine geliyor; kesimden sonra etiketin üstünde kalır. Ayarlar → Kesim makineleri’nden barkodun yerini değiştir ya da tabaka kenar payını büyüt.',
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

/** Off the sheet by more than 0.01 mm, or over a placed cell grown by the bleed; else null. */
export function isBarkoduKonumUyarisi(
  kutu: BarkodKutusu,
  tabaka: { width: number; height: number },
  gozler: readonly { page: number | null; x: number; y: number; w: number; h: number }[],
  tasma: number,
): string | null {
  if (
    kutu.x < -TOLERANS ||
    kutu.y < -TOLERANS ||
    kutu.x + kutu.w > tabaka.width + TOLERANS ||
    kutu.y + kutu.h > tabaka.height + TOLERANS
  ) {
    return isBarkoduUyarilari.disarida;
  }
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
