// Hidden layers survive copying pages between documents: a hidden optional-content group carries
// the private mark /VelmarQuinKapali true on its own dictionary, so the mark travels with every
// copied page, and the target's layer properties are rebuilt from the marks afterwards.

import { PDFArray, PDFBool, PDFDict, PDFName, PDFRef, type PDFDocument, type PDFObject } from 'pdf-lib';

export const GIZLI_KATMAN_ANAHTARI = PDFName.of('VelmarQuinKapali');

function sozluk(belge: PDFDocument, deger: PDFObject | undefined): PDFDict | undefined {
  const d = deger instanceof PDFRef ? belge.context.lookup(deger) : deger;
  return d instanceof PDFDict ? d : undefined;
}

function dizi(belge: PDFDocument, deger: PDFObject | undefined): PDFArray | undefined {
  const d = deger instanceof PDFRef ? belge.context.lookup(deger) : deger;
  return d instanceof PDFArray ? d : undefined;
}

function sozlukler(belge: PDFDocument, liste: PDFArray | undefined): PDFDict[] {
  if (!liste) return [];
  const sonuc: PDFDict[] = [];
  for (let i = 0; i < liste.size(); i++) {
    const d = sozluk(belge, liste.get(i));
    if (d) sonuc.push(d);
  }
  return sonuc;
}

/**
 * Marks the hidden groups of the document: those in /D /OFF, with /BaseState /OFF those not in
 * /D /ON, and with `yazdirma` those whose print state is off. Marks are only added; a failure ends
 * the marking silently.
 */
export function gizliKatmanlariIsaretle(document: PDFDocument, yazdirma = false): void {
  try {
    const ozellikler = sozluk(document, document.catalog.get(PDFName.of('OCProperties')));
    if (!ozellikler) return;
    const gruplar = sozlukler(document, dizi(document, ozellikler.get(PDFName.of('OCGs'))));
    const d = sozluk(document, ozellikler.get(PDFName.of('D')));
    const isaretle = (g: PDFDict) => g.set(GIZLI_KATMAN_ANAHTARI, PDFBool.True);
    if (d) {
      for (const g of sozlukler(document, dizi(document, d.get(PDFName.of('OFF'))))) isaretle(g);
      if (d.get(PDFName.of('BaseState')) === PDFName.of('OFF')) {
        const acik = new Set(sozlukler(document, dizi(document, d.get(PDFName.of('ON')))));
        for (const g of gruplar) if (!acik.has(g)) isaretle(g);
      }
    }
    if (yazdirma) {
      for (const g of gruplar) {
        const kullanim = sozluk(document, g.get(PDFName.of('Usage')));
        const baski = kullanim && sozluk(document, kullanim.get(PDFName.of('Print')));
        if (baski && baski.get(PDFName.of('PrintState')) === PDFName.of('OFF')) isaretle(g);
      }
    }
  } catch {
    // a damaged layer dictionary leaves the rest unmarked
  }
}

/** Rebuilds /OCProperties from the marks of every group in the document; nothing without groups. */
export function katmanOzellikleriniKur(document: PDFDocument): void {
  const hepsi: PDFRef[] = [];
  const kapali: PDFRef[] = [];
  for (const [ref, nesne] of document.context.enumerateIndirectObjects()) {
    if (!(nesne instanceof PDFDict) || nesne.get(PDFName.of('Type')) !== PDFName.of('OCG')) continue;
    hepsi.push(ref);
    if (nesne.get(GIZLI_KATMAN_ANAHTARI) === PDFBool.True) kapali.push(ref);
  }
  if (hepsi.length === 0) return;
  const acik = hepsi.filter((r) => !kapali.includes(r));
  const ctx = document.context;
  document.catalog.set(
    PDFName.of('OCProperties'),
    ctx.obj({
      OCGs: ctx.obj(hepsi),
      D: ctx.obj({ OFF: ctx.obj(kapali), ON: ctx.obj(acik) }),
    }),
  );
}
