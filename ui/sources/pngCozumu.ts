// The decoding of a user's PNG for a PDF, apart from the document it goes into: the file's
// structure is checked first (pngYapisi), then the PDF library's own decoder gives 8-bit colour and
// alpha, which are compressed as the library compresses them. The result is plain data, so the
// work can run in a worker and only the compressed streams come back. `cozulmusPngyiGom` puts them
// into a document as the library's own PNG embedding would.

import pako from 'pako';
import { PDFImage, PngEmbedder, type PDFContext, type PDFDocument, type PDFRef } from 'pdf-lib';
import { pngBoyutunuDenetle, RESIM_BOZUK } from './resimBilgisi';
import { pngYapisiniDenetle } from './pngYapisi';

/** A decoded PNG as the PDF needs it: colour (DeviceRGB, 8 bits) and alpha, each zlib-compressed. */
export interface CozulmusPng {
  genislik: number;
  yukseklik: number;
  renk: Uint8Array;
  /** Only when some pixel is not opaque. */
  alfa?: Uint8Array;
}

/** Checks and decodes a PNG; throws the sentence of a damaged or too large image. */
export async function pngyiCoz(bytes: Uint8Array): Promise<CozulmusPng> {
  pngBoyutunuDenetle(bytes);
  pngYapisiniDenetle(bytes);
  let embedder: PngEmbedder;
  try {
    embedder = await PngEmbedder.for(bytes);
  } catch {
    throw new Error(RESIM_BOZUK);
  }
  const resim = (embedder as unknown as { image: { rgbChannel: Uint8Array; alphaChannel?: Uint8Array } }).image;
  const sonuc: CozulmusPng = { genislik: embedder.width, yukseklik: embedder.height, renk: pako.deflate(resim.rgbChannel) };
  if (resim.alphaChannel) sonuc.alfa = pako.deflate(resim.alphaChannel);
  return sonuc;
}

/** The buffers of a result, for handing it over without a copy. */
export function cozulmusPngTamponlari(c: CozulmusPng): ArrayBuffer[] {
  const l = [c.renk.buffer as ArrayBuffer];
  if (c.alfa) l.push(c.alfa.buffer as ArrayBuffer);
  return l;
}

/** The decoded PNG as an image of the document (and its soft mask), like the library's embedding. */
export async function cozulmusPngyiGom(belge: PDFDocument, c: CozulmusPng): Promise<PDFImage> {
  // The document takes only the library's own embedders; this one has their shape and its data.
  const gomucu = Object.assign(Object.create(PngEmbedder.prototype) as PngEmbedder, {
    width: c.genislik,
    height: c.yukseklik,
    async embedIntoContext(context: PDFContext, ref?: PDFRef): Promise<PDFRef> {
      const ortak = { Type: 'XObject', Subtype: 'Image', BitsPerComponent: 8, Width: c.genislik, Height: c.yukseklik, Filter: 'FlateDecode' };
      const maske = c.alfa ? context.register(context.stream(c.alfa, { ...ortak, ColorSpace: 'DeviceGray', Decode: [0, 1] })) : undefined;
      const akis = context.stream(c.renk, { ...ortak, ColorSpace: 'DeviceRGB', ...(maske ? { SMask: maske } : {}) });
      if (ref) {
        context.assign(ref, akis);
        return ref;
      }
      return context.register(akis);
    },
  });
  const resim = PDFImage.of(belge.context.nextRef(), belge, gomucu);
  await resim.embed();
  return resim;
}
