// A source page as a form XObject of the output: its content streams joined and re-compressed, its
// resources copied once per page (one copier per source, so shared fonts and images are copied
// once), its transparency group along. Names of the XObjects on an output page are numbered per
// page, so the same input always gives the same bytes.

import {
  PDFArray,
  PDFDocument,
  PDFName,
  PDFObjectCopier,
  PDFRawStream,
  PDFRef,
  PDFStream,
  decodePDFRawStream,
  type PDFObject,
  type PDFPage,
} from 'pdf-lib';
import type { Dortlu } from './kutular';

export interface KaynakBelge {
  belge: PDFDocument;
  kopyalayici: ReturnType<typeof PDFObjectCopier.for>;
  kaynaklar: Map<number, PDFObject | undefined>;
  gruplar: Map<number, PDFObject | undefined>;
}

export function kaynakBelge(kaynak: PDFDocument, hedef: PDFDocument): KaynakBelge {
  return { belge: kaynak, kopyalayici: PDFObjectCopier.for(kaynak.context, hedef.context), kaynaklar: new Map(), gruplar: new Map() };
}

export function icerikBaytlari(belge: PDFDocument, sayfa: PDFPage): Uint8Array {
  const ham = sayfa.node.get(PDFName.of('Contents'));
  const icerik = ham instanceof PDFRef ? belge.context.lookup(ham) : ham;
  const akislar: PDFObject[] = [];
  if (icerik instanceof PDFArray) for (let i = 0; i < icerik.size(); i++) akislar.push(belge.context.lookup(icerik.get(i)) ?? icerik.get(i));
  else if (icerik) akislar.push(icerik);
  const parcalar: Uint8Array[] = [];
  for (const a of akislar) {
    if (a instanceof PDFRawStream) parcalar.push(decodePDFRawStream(a).decode());
    else if (a instanceof PDFStream) parcalar.push((a as unknown as { getUnencodedContents(): Uint8Array }).getUnencodedContents());
    parcalar.push(new Uint8Array([10]));
  }
  let n = 0;
  for (const p of parcalar) n += p.length;
  const sonuc = new Uint8Array(n);
  let o = 0;
  for (const p of parcalar) {
    sonuc.set(p, o);
    o += p.length;
  }
  return sonuc;
}

/**
 * The page as a form XObject of the output showing `bolge` of its own space. Resources are copied
 * once per page and shared by every form of it; a transparency group goes along with the form.
 */
export function sayfaFormu(hedef: PDFDocument, kb: KaynakBelge, sayfaNo: number, bolge: Dortlu): PDFRef {
  const sayfa = kb.belge.getPage(sayfaNo - 1);
  if (!kb.kaynaklar.has(sayfaNo)) {
    const r = sayfa.node.Resources();
    kb.kaynaklar.set(sayfaNo, r ? kb.kopyalayici.copy(r) : undefined);
    const g = sayfa.node.get(PDFName.of('Group'));
    kb.gruplar.set(sayfaNo, g ? kb.kopyalayici.copy(g) : undefined);
  }
  const sozluk: Record<string, unknown> = {
    Type: 'XObject',
    Subtype: 'Form',
    FormType: 1,
    BBox: bolge,
    Matrix: [1, 0, 0, 1, 0, 0],
  };
  const kaynaklar = kb.kaynaklar.get(sayfaNo);
  const form = hedef.context.flateStream(icerikBaytlari(kb.belge, sayfa), sozluk as never);
  if (kaynaklar) form.dict.set(PDFName.of('Resources'), kaynaklar);
  const grup = kb.gruplar.get(sayfaNo);
  if (grup) form.dict.set(PDFName.of('Group'), grup);
  return hedef.context.register(form);
}

/** A resource name for an XObject on the page, numbered per page so the output is repeatable. */
export class SayfaAdlari {
  private sayac = 0;
  constructor(private readonly sayfa: PDFPage) {}
  xobject(ref: PDFRef, onek = 'VQSayfa'): PDFName {
    for (;;) {
      const ad = PDFName.of(`${onek}${++this.sayac}`);
      const x = this.sayfa.node.normalizedEntries().XObject;
      if (!x.has(ad)) {
        this.sayfa.node.setXObject(ad, ref);
        return ad;
      }
    }
  }
}

/** The bytes of a base64 text or a data address; nothing when it does not decode. */
export function base64Baytlar(veri: string): Uint8Array | undefined {
  try {
    const ham = veri.startsWith('data:') ? veri.slice(veri.indexOf(',') + 1) : veri;
    const ikili = atob(ham.replace(/\s+/g, ''));
    const b = new Uint8Array(ikili.length);
    for (let i = 0; i < ikili.length; i++) b[i] = ikili.charCodeAt(i);
    return b;
  } catch {
    return undefined;
  }
}
