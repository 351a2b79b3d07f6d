// Which fonts of a document are not embedded: the fonts of every page and of every form reached
// from a page (once each), by their BaseFont name without a subset tag. Type 3 fonts carry their
// glyphs and count as embedded.

import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef, PDFStream, type PDFObject } from 'pdf-lib';

function coz(belge: PDFDocument, o: PDFObject | undefined): PDFObject | undefined {
  return o instanceof PDFRef ? belge.context.lookup(o) : o;
}

function gomuluMu(belge: PDFDocument, yazi: PDFDict): boolean {
  const tur = coz(belge, yazi.get(PDFName.of('Subtype')));
  if (tur === PDFName.of('Type3')) return true;
  let tanim = coz(belge, yazi.get(PDFName.of('FontDescriptor')));
  if (tur === PDFName.of('Type0')) {
    const alt = coz(belge, yazi.get(PDFName.of('DescendantFonts')));
    const ilk = alt instanceof PDFArray ? coz(belge, alt.get(0)) : undefined;
    tanim = ilk instanceof PDFDict ? coz(belge, ilk.get(PDFName.of('FontDescriptor'))) : undefined;
  }
  if (!(tanim instanceof PDFDict)) return false;
  return ['FontFile', 'FontFile2', 'FontFile3'].some((k) => tanim.has(PDFName.of(k)));
}

function yaziAdi(belge: PDFDocument, yazi: PDFDict): string {
  const a = coz(belge, yazi.get(PDFName.of('BaseFont')));
  const ad = a instanceof PDFName ? a.decodeText() : 'Adsız yazı tipi';
  return ad.replace(/^[A-Z]{6}\+/, '');
}

/** The names of the fonts not embedded, in the order first met, each once. */
export function gomulmemisYaziTipleri(belge: PDFDocument): string[] {
  const adlar: string[] = [];
  const gorulen = new Set<PDFObject>();
  const kaynaklar = (r: PDFObject | undefined, derinlik: number) => {
    const d = coz(belge, r);
    if (!(d instanceof PDFDict) || gorulen.has(d) || derinlik > 16) return;
    gorulen.add(d);
    const yazilar = coz(belge, d.get(PDFName.of('Font')));
    if (yazilar instanceof PDFDict) {
      for (const [, v] of yazilar.entries()) {
        const y = coz(belge, v);
        if (!(y instanceof PDFDict) || gorulen.has(y)) continue;
        gorulen.add(y);
        if (!gomuluMu(belge, y)) {
          const ad = yaziAdi(belge, y);
          if (!adlar.includes(ad)) adlar.push(ad);
        }
      }
    }
    const xler = coz(belge, d.get(PDFName.of('XObject')));
    if (xler instanceof PDFDict) {
      for (const [, v] of xler.entries()) {
        const x = coz(belge, v);
        if (x instanceof PDFStream && x.dict.get(PDFName.of('Subtype')) === PDFName.of('Form')) {
          kaynaklar(x.dict.get(PDFName.of('Resources')), derinlik + 1);
        }
      }
    }
  };
  for (const s of belge.getPages()) kaynaklar(s.node.Resources(), 0);
  return adlar;
}
