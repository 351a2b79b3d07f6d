// The tag of a font subset: six capital letters and "+" before the font's name, so that readers and
// RIPs know the embedded program holds only part of the font and never take two different subsets
// of one font for the same font. Every subset the program writes gets its tag here.
//
// The letters come from what the subset is (the font file, its name and the glyphs it holds, in
// their order), not from when it was made: the same output gives the same names in every run and
// in every export worker, and two subsets that differ never share a tag in one document.

import type { PDFContext, PDFFont, PDFRef } from 'pdf-lib';

/** FNV-1a over the bytes, continuing from `h`. */
function fnv(h: number, baytlar: ArrayLike<number>): number {
  for (let i = 0; i < baytlar.length; i++) {
    h ^= baytlar[i] & 0xff;
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h;
}

const FNV_BASLANGIC = 0x811c9dc5;
const dosyaOzetleri = new WeakMap<Uint8Array, number>();

function dosyaOzeti(veri: Uint8Array): number {
  let h = dosyaOzetleri.get(veri);
  if (h === undefined) {
    h = fnv(FNV_BASLANGIC, veri);
    dosyaOzetleri.set(veri, h);
  }
  return h;
}

const HARF_KOMBINASYONU = 26 ** 6;

function harfler(h: number): string {
  let n = h % HARF_KOMBINASYONU;
  let t = '';
  for (let i = 0; i < 6; i++, n = Math.floor(n / 26)) t = String.fromCharCode(65 + (n % 26)) + t;
  return t;
}

/**
 * The six letters for a subset of the font file `veri` named `ad` holding `glifler` (glyph ids of
 * the original font, in the subset's order), salted by `deneme` when an earlier tag was taken.
 */
export function altKumeHarfleri(veri: Uint8Array, ad: string, glifler: readonly number[], deneme = 0): string {
  let h = dosyaOzeti(veri);
  h = fnv(h, new TextEncoder().encode(ad));
  const g = new Uint8Array(glifler.length * 2);
  glifler.forEach((id, i) => {
    g[2 * i] = id >>> 8;
    g[2 * i + 1] = id;
  });
  h = fnv(h, g);
  if (deneme > 0) h = fnv(h, [deneme, deneme >>> 8]);
  return harfler(h);
}

/** Is the name already tagged? */
export const altKumeEtiketliMi = (ad: string): boolean => /^[A-Z]{6}\+/.test(ad);

interface AltKumeGomucusu {
  fontName?: string;
  customName?: string;
  fontData?: Uint8Array;
  subset?: { glyphs?: unknown[] };
  embedIntoContext?: (context: PDFContext, ref?: PDFRef) => Promise<PDFRef>;
}

/** Per document, the tags given so far and what each stands for. */
const verilenler = new WeakMap<PDFContext, Map<string, string>>();

/**
 * Gives the subset font `yazi` (pdf-lib, embedded with `subset: true`) its tag when it is written:
 * its glyphs are known only then. A font that is not a subset is left alone.
 */
export function altKumeEtiketle(yazi: PDFFont): PDFFont {
  const gomucu = (yazi as unknown as { embedder: AltKumeGomucusu }).embedder;
  const gom = gomucu.embedIntoContext;
  const glifler = gomucu.subset?.glyphs;
  if (typeof gom !== 'function' || !Array.isArray(glifler) || !(gomucu.fontData instanceof Uint8Array)) return yazi;
  const ad = (gomucu.fontName ?? 'Font').replace(/^[A-Z]{6}\+/, '');
  gomucu.embedIntoContext = async (context, ref) => {
    const ids = glifler.map((g) => (typeof g === 'number' ? g : Number((g as { id?: unknown }).id) || 0));
    const imza = `${ad}|${dosyaOzeti(gomucu.fontData!)}|${ids.join(',')}`;
    let tablo = verilenler.get(context);
    if (!tablo) verilenler.set(context, (tablo = new Map()));
    let etiket = '';
    for (let deneme = 0; ; deneme++) {
      etiket = altKumeHarfleri(gomucu.fontData!, ad, ids, deneme);
      const onceki = tablo.get(etiket);
      if (onceki === undefined || onceki === imza) break;
    }
    tablo.set(etiket, imza);
    gomucu.customName = `${etiket}+${ad}`;
    return gom.call(gomucu, context, ref);
  };
  return yazi;
}
