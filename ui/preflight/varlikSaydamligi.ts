// Whether a variable-data image or an eye-mark file has a transparent background: a PNG with
// alpha, or a PDF whose first page draws a transparent image.

import { PDFContext, PDFDocument, PDFName, PDFStream, PngEmbedder } from 'pdf-lib';

import { dortHarfOku, u32beOku } from '../sources/sikistirma';
import { SaydamlikTarayici } from './saydamlikTaramasi';

interface PngGoruntusu {
  rgbChannel?: Uint8Array;
  alphaChannel?: Uint8Array;
}

/** True when the PNG header or chunks announce alpha: colour type 4 or 6, or a tRNS chunk. */
function pngAlfaBildiriyor(v: Uint8Array): boolean {
  if (v.length < 33 || v[0] !== 137 || v[1] !== 80 || v[2] !== 78 || v[3] !== 71) return false;
  if (v[25] === 4 || v[25] === 6) return true;
  let konum = 8;
  // Each chunk: length, type, data, CRC. A length running past the data ends the walk.
  while (konum + 8 <= v.length) {
    const uzunluk = u32beOku(v, konum);
    const tur = dortHarfOku(v, konum + 4);
    if (tur === 'tRNS') return true;
    if (tur === 'IDAT' || tur === 'IEND') return false;
    const sonraki = konum + 12 + uzunluk;
    if (sonraki > v.length) return false;
    konum = sonraki;
  }
  return false;
}

/** True when the PNG has pixels that are not fully opaque. */
export async function pngSaydamMi(v: Uint8Array): Promise<boolean> {
  if (!pngAlfaBildiriyor(v)) return false;
  try {
    const gomucu = await PngEmbedder.for(v);
    const goruntu = (gomucu as unknown as { image?: PngGoruntusu }).image;
    if (goruntu?.rgbChannel) return goruntu.alphaChannel !== undefined;
    const ctx = PDFContext.create();
    const ref = await gomucu.embedIntoContext(ctx);
    const resim = ctx.lookup(ref);
    return resim instanceof PDFStream && resim.dict.has(PDFName.of('SMask'));
  } catch {
    return false;
  }
}

/** True when the first page of the PDF draws an image with a transparent soft mask. */
export async function pdfSaydamMi(v: Uint8Array): Promise<boolean> {
  try {
    const doc = await PDFDocument.load(v, { ignoreEncryption: true, updateMetadata: false });
    const ilk = doc.getPages()[0];
    if (!ilk) return false;
    return new SaydamlikTarayici(doc).sayfa(ilk.node).resim > 0;
  } catch {
    return false;
  }
}

const varlikOnbellegi = new WeakMap<Uint8Array, Promise<boolean>>();

/** Transparency of a variable-data asset: PNG and PDF only, cached per byte array. */
export function varlikSaydamMi(tur: string, v: Uint8Array): Promise<boolean> {
  if (tur !== 'png' && tur !== 'pdf') return Promise.resolve(false);
  let s = varlikOnbellegi.get(v);
  if (!s) {
    s = tur === 'png' ? pngSaydamMi(v) : pdfSaydamMi(v);
    varlikOnbellegi.set(v, s);
  }
  return s;
}

const isaretOnbellegi = new Map<string, Promise<boolean>>();
const ISARET_ONBELLEGI = 32;

function veriAdresiniCoz(adres: string): Uint8Array | undefined {
  if (!adres.startsWith('data:')) return undefined;
  const k = adres.indexOf(';base64,');
  if (k < 0) return undefined;
  try {
    const ikili = atob(adres.slice(k + 8));
    return Uint8Array.from(ikili, (c) => c.charCodeAt(0));
  } catch {
    return undefined;
  }
}

/** Transparency of an eye-mark file given as data URIs: the PDF when there is one, else the PNG. */
export function eyeMarkSaydamMi(isaret: { pdf?: string; png?: string }): Promise<boolean> {
  const pdf = !!isaret.pdf;
  const adres = isaret.pdf || isaret.png;
  if (!adres) return Promise.resolve(false);
  const bilinen = isaretOnbellegi.get(adres);
  if (bilinen) return bilinen;
  const v = veriAdresiniCoz(adres);
  const s = !v ? Promise.resolve(false) : pdf ? pdfSaydamMi(v) : pngSaydamMi(v);
  isaretOnbellegi.set(adres, s);
  while (isaretOnbellegi.size > ISARET_ONBELLEGI) isaretOnbellegi.delete(isaretOnbellegi.keys().next().value as string);
  return s;
}
