// Small PDFs for the preflight tests, built object by object with pdf-lib: images with soft
// masks, forms, graphics states and pages whose content is given as text.

import { PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef, type PDFObject } from 'pdf-lib';

import { flateSikistir } from '../../sources/sikistirma';

export const baytlar = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

export type Kaynaklar = Partial<Record<'XObject' | 'ExtGState' | 'Font' | 'ColorSpace' | 'Pattern' | 'Shading', Record<string, PDFObject>>>;

function kaynakSozlugu(doc: PDFDocument, k: Kaynaklar): PDFDict {
  const d = doc.context.obj({}) as PDFDict;
  for (const [tur, girdiler] of Object.entries(k)) {
    const alt = doc.context.obj({}) as PDFDict;
    for (const [ad, deger] of Object.entries(girdiler ?? {})) alt.set(PDFName.of(ad), deger);
    d.set(PDFName.of(tur), alt);
  }
  return d;
}

export interface AkisSecenekleri {
  sozluk?: Record<string, unknown>;
  /** Stored as it is, without Flate. */
  ham?: boolean;
}

/** Registers a stream with the data deflated (or stored as they are). */
export function akisEkle(doc: PDFDocument, veri: Uint8Array, s: AkisSecenekleri = {}): PDFRef {
  const sozluk = doc.context.obj({ ...(s.ham ? {} : { Filter: 'FlateDecode' }), ...(s.sozluk ?? {}) }) as PDFDict;
  return doc.context.register(PDFRawStream.of(sozluk, s.ham ? veri : flateSikistir(veri)));
}

export interface ResimSecenekleri {
  g: number;
  y: number;
  /** Grey samples; mid grey by default. */
  gri?: Uint8Array;
  smask?: PDFRef;
  sozluk?: Record<string, unknown>;
  /** Samples stored without Flate. */
  ham?: boolean;
}

export function resimEkle(doc: PDFDocument, r: ResimSecenekleri): PDFRef {
  return akisEkle(doc, r.gri ?? new Uint8Array(r.g * r.y).fill(100), {
    ham: r.ham,
    sozluk: {
      Type: 'XObject',
      Subtype: 'Image',
      Width: r.g,
      Height: r.y,
      ColorSpace: 'DeviceGray',
      BitsPerComponent: 8,
      ...(r.smask ? { SMask: r.smask } : {}),
      ...(r.sozluk ?? {}),
    },
  });
}

/** A soft mask: the given alpha samples, or one value everywhere. */
export function maskeEkle(doc: PDFDocument, g: number, y: number, alfa: Uint8Array | number, sozluk: Record<string, unknown> = {}): PDFRef {
  const veri = typeof alfa === 'number' ? new Uint8Array(g * y).fill(alfa) : alfa;
  return akisEkle(doc, veri, {
    sozluk: { Type: 'XObject', Subtype: 'Image', Width: g, Height: y, ColorSpace: 'DeviceGray', BitsPerComponent: 8, ...sozluk },
  });
}

export function formEkle(
  doc: PDFDocument,
  icerik: string,
  s: { kaynaklar?: Kaynaklar; bbox?: number[]; matris?: number[]; sozluk?: Record<string, unknown> } = {},
): PDFRef {
  const ref = akisEkle(doc, baytlar(icerik), {
    sozluk: {
      Type: 'XObject',
      Subtype: 'Form',
      BBox: s.bbox ?? [0, 0, 100, 100],
      ...(s.matris ? { Matrix: s.matris } : {}),
      ...(s.sozluk ?? {}),
    },
  });
  if (s.kaynaklar) (doc.context.lookup(ref) as PDFRawStream).dict.set(PDFName.of('Resources'), kaynakSozlugu(doc, s.kaynaklar));
  return ref;
}

export function gsEkle(doc: PDFDocument, girdiler: Record<string, unknown>): PDFRef {
  return doc.context.register(doc.context.obj({ Type: 'ExtGState', ...girdiler }));
}

/** A page of the size with the content and resources; the content is deflated. */
export function sayfaEkle(doc: PDFDocument, icerik: string | Uint8Array, kaynaklar: Kaynaklar = {}, boyut: [number, number] = [200, 200]) {
  const sayfa = doc.addPage(boyut);
  const veri = typeof icerik === 'string' ? baytlar(icerik) : icerik;
  sayfa.node.set(PDFName.of('Contents'), akisEkle(doc, veri));
  sayfa.node.set(PDFName.of('Resources'), kaynakSozlugu(doc, kaynaklar));
  return sayfa;
}
