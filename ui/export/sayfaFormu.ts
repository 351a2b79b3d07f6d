// A source page as a form XObject of the output: its content streams joined and re-compressed, its
// resources copied once per page (one copier per source, so shared fonts and images are copied
// once), its transparency group along. Names of the XObjects on an output page are numbered per
// page, so the same input always gives the same bytes.

import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFObjectCopier,
  PDFRawStream,
  PDFRef,
  PDFStream,
  type PDFObject,
  type PDFPage,
} from 'pdf-lib';
import { akisiCoz } from '../skeleton/pdfNesneleri';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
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

function icerikAkislari(belge: PDFDocument, sayfa: PDFPage): PDFStream[] {
  const ham = sayfa.node.get(PDFName.of('Contents'));
  const icerik = ham instanceof PDFRef ? belge.context.lookup(ham) : ham;
  const akislar: PDFStream[] = [];
  if (icerik instanceof PDFArray) {
    for (let i = 0; i < icerik.size(); i++) {
      const a = belge.context.lookup(icerik.get(i));
      if (a instanceof PDFStream) akislar.push(a);
    }
  } else if (icerik instanceof PDFStream) akislar.push(icerik);
  return akislar;
}

/**
 * The page's content streams decoded and joined, within the cap of one content stream in all: a
 * few kilobytes of hostile Flate never inflate to gigabytes here.
 */
export function icerikBaytlari(belge: PDFDocument, sayfa: PDFPage, sayfaNo: number, sinir = ICERIK_AKISI_SINIRI): Uint8Array {
  const parcalar: Uint8Array[] = [];
  let n = 0;
  for (const a of icerikAkislari(belge, sayfa)) {
    const veri = akisiCoz(a, sinir - n);
    if (!veri) throw new Error(`Sayfa ${sayfaNo} içeriği okunamadı (bozuk ya da çok büyük bir içerik akışı).`);
    parcalar.push(veri, SATIR_SONU);
    n += veri.length + 1;
  }
  const sonuc = new Uint8Array(n);
  let o = 0;
  for (const p of parcalar) {
    sonuc.set(p, o);
    o += p.length;
  }
  return sonuc;
}

const SATIR_SONU = new Uint8Array([10]);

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
  // One Flate stream without parameters is taken as it is stored: nothing to inflate or deflate.
  const akislar = icerikAkislari(kb.belge, sayfa);
  const tek = akislar.length === 1 && akislar[0] instanceof PDFRawStream ? akislar[0] : undefined;
  const tekFlate = tek && tek.dict.get(PDFName.of('Filter')) === PDFName.of('FlateDecode') && !tek.dict.has(PDFName.of('DecodeParms'));
  const form = tekFlate
    ? PDFRawStream.of(hedef.context.obj({ ...sozluk, Filter: 'FlateDecode' } as never) as unknown as PDFDict, tek.contents)
    : hedef.context.flateStream(icerikBaytlari(kb.belge, sayfa, sayfaNo), sozluk as never);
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
