// The spot colours and layers of a customer PDF, page by page, and the cut-line candidates made
// of them. Reading never fails: a part that cannot be read is skipped. Objects reached by
// reference are read once and remembered, so a sheet of many equal placements costs one read.

import { PDFArray, PDFBool, PDFDict, PDFDocument, PDFHexString, PDFName, PDFRef, PDFStream, PDFString, type PDFObject } from 'pdf-lib';

import { pdfAdiniCoz } from '../preflight/baytSiniflari';
import { GIZLI_KATMAN_ANAHTARI } from '../sources/katmanlar';
import { type KesimAdayi, kesimCizgisiTurunuBul } from './kesimSecimi';

const KAYNAK_DERINLIGI = 8;

const ad = (s: string) => PDFName.of(s);

function coz(doc: PDFDocument, d: PDFObject | undefined): PDFObject | undefined {
  try {
    return d instanceof PDFRef ? doc.context.lookup(d) : d;
  } catch {
    return undefined;
  }
}

function sozlugu(doc: PDFDocument, d: PDFObject | undefined): PDFDict | undefined {
  const c = coz(doc, d);
  if (c instanceof PDFDict) return c;
  if (c instanceof PDFStream) return c.dict;
  return undefined;
}

function dizisi(doc: PDFDocument, d: PDFObject | undefined): PDFArray | undefined {
  const c = coz(doc, d);
  return c instanceof PDFArray ? c : undefined;
}

/** The display text of a name object, or nothing. */
export function adMetni(d: PDFObject | undefined): string | undefined {
  return d instanceof PDFName ? pdfAdiniCoz(d.asString()) : undefined;
}

/** A layer's name: its /Name as a text string, or as a name. */
export function katmanAdi(doc: PDFDocument, grup: PDFDict): string {
  const n = coz(doc, grup.get(ad('Name')));
  if (n instanceof PDFString || n instanceof PDFHexString) return n.decodeText();
  return adMetni(n) ?? '';
}

/** The groups of an optional-content entry: a membership dictionary's /OCGs, or the group itself. */
export function katmanGruplari(doc: PDFDocument, giris: PDFObject | undefined): PDFDict[] {
  const d = sozlugu(doc, giris);
  if (!d) return [];
  if (d.get(ad('Type')) === ad('OCMD')) {
    const g = coz(doc, d.get(ad('OCGs')));
    if (g instanceof PDFArray) {
      const sonuc: PDFDict[] = [];
      for (let i = 0; i < g.size(); i++) {
        const x = sozlugu(doc, g.get(i));
        if (x) sonuc.push(x);
      }
      return sonuc;
    }
    const tek = sozlugu(doc, g);
    return tek ? [tek] : [];
  }
  return [d];
}

/**
 * The hidden layers: those off in the default configuration (by its OFF list, or every one not
 * in its ON list when its base state is OFF), those whose print state is off, and those marked
 * hidden when the source was prepared. A damaged entry ends the reading with what was found.
 */
export function gizliKatmanlar(doc: PDFDocument): Set<PDFDict> {
  const gizli = new Set<PDFDict>();
  try {
    for (const [, nesne] of doc.context.enumerateIndirectObjects()) {
      if (nesne instanceof PDFDict && nesne.get(ad('Type')) === ad('OCG') && nesne.get(GIZLI_KATMAN_ANAHTARI) === PDFBool.True) gizli.add(nesne);
    }
    const ozellikler = sozlugu(doc, doc.catalog.get(ad('OCProperties')));
    if (!ozellikler) return gizli;
    const liste = (d: PDFObject | undefined) => {
      const a = dizisi(doc, d);
      const sonuc: PDFDict[] = [];
      if (a) for (let i = 0; i < a.size(); i++) {
        const g = sozlugu(doc, a.get(i));
        if (g) sonuc.push(g);
      }
      return sonuc;
    };
    const gruplar = liste(ozellikler.get(ad('OCGs')));
    const d = sozlugu(doc, ozellikler.get(ad('D')));
    if (d) {
      for (const g of liste(d.get(ad('OFF')))) gizli.add(g);
      if (coz(doc, d.get(ad('BaseState'))) === ad('OFF')) {
        const acik = new Set(liste(d.get(ad('ON'))));
        for (const g of gruplar) if (!acik.has(g)) gizli.add(g);
      }
    }
    for (const g of gruplar) {
      const baski = sozlugu(doc, sozlugu(doc, g.get(ad('Usage')))?.get(ad('Print')));
      if (baski && coz(doc, baski.get(ad('PrintState'))) === ad('OFF')) gizli.add(g);
    }
  } catch {
    // what was found stays
  }
  return gizli;
}

/** The colourant names of a colour space, through Indexed and Pattern spaces to their base. */
function renkUzayiSpotlari(doc: PDFDocument, cs: PDFObject | undefined, hedef: Set<string>, derinlik = 0): void {
  const a = coz(doc, cs);
  if (!(a instanceof PDFArray) || a.size() === 0 || derinlik > KAYNAK_DERINLIGI) return;
  const tur = coz(doc, a.get(0));
  if (tur === ad('Separation')) {
    const n = adMetni(coz(doc, a.get(1)));
    if (n !== undefined) hedef.add(n);
  } else if (tur === ad('DeviceN')) {
    const adlar = dizisi(doc, a.get(1));
    if (adlar) for (let i = 0; i < adlar.size(); i++) {
      const n = adMetni(coz(doc, adlar.get(i)));
      if (n !== undefined) hedef.add(n);
    }
  } else if (tur === ad('Indexed') || tur === ad('Pattern')) {
    if (a.size() > 1) renkUzayiSpotlari(doc, a.get(1), hedef, derinlik + 1);
  }
}

function gecerliSpot(n: string): boolean {
  return n.trim() !== '' && n !== 'All' && n !== 'None';
}

export interface KatmanBulgusu {
  ad: string;
  grup: PDFDict;
}

/**
 * The reader of one document's spots and layers; the results for objects reached by reference
 * are remembered across pages.
 */
export class KaynakOkuyucu {
  private readonly spotlar = new Map<PDFRef, Set<string>>();
  private readonly katmanlar = new Map<PDFRef, KatmanBulgusu[]>();

  constructor(private readonly doc: PDFDocument) {}

  /** The spot names that the resources use, depth at most 8. */
  kaynakSpotlari(kaynaklar: PDFObject | undefined): Set<string> {
    const sonuc = new Set<string>();
    this.spotGez(kaynaklar, sonuc, 0, new Set());
    return sonuc;
  }

  private spotGez(kaynaklar: PDFObject | undefined, hedef: Set<string>, derinlik: number, yol: Set<PDFRef>): void {
    if (derinlik > KAYNAK_DERINLIGI) return;
    if (kaynaklar instanceof PDFRef) {
      const bilinen = this.spotlar.get(kaynaklar);
      if (bilinen) {
        for (const n of bilinen) hedef.add(n);
        return;
      }
      if (yol.has(kaynaklar)) return;
      yol.add(kaynaklar);
      const yeni = new Set<string>();
      this.spotGez(coz(this.doc, kaynaklar), yeni, derinlik, yol);
      yol.delete(kaynaklar);
      this.spotlar.set(kaynaklar, yeni);
      for (const n of yeni) hedef.add(n);
      return;
    }
    const k = sozlugu(this.doc, kaynaklar);
    if (!k) return;
    try {
      const cs = sozlugu(this.doc, k.get(ad('ColorSpace')));
      if (cs) for (const [, v] of cs.entries()) {
        const s = new Set<string>();
        renkUzayiSpotlari(this.doc, v, s);
        for (const n of s) if (gecerliSpot(n)) hedef.add(n);
      }
      for (const kategori of ['XObject', 'Pattern']) {
        const x = sozlugu(this.doc, k.get(ad(kategori)));
        if (!x) continue;
        for (const [, v] of x.entries()) this.nesneSpotlari(v, hedef, derinlik + 1, yol);
      }
    } catch {
      // an unreadable part is skipped
    }
  }

  /** The spots inside an XObject or pattern: those of its own resources. */
  private nesneSpotlari(v: PDFObject, hedef: Set<string>, derinlik: number, yol: Set<PDFRef>): void {
    if (v instanceof PDFRef) {
      const bilinen = this.spotlar.get(v);
      if (bilinen) {
        for (const n of bilinen) hedef.add(n);
        return;
      }
      if (yol.has(v)) return;
      yol.add(v);
      const yeni = new Set<string>();
      const d = sozlugu(this.doc, v);
      if (d) this.spotGez(d.get(ad('Resources')), yeni, derinlik, yol);
      yol.delete(v);
      this.spotlar.set(v, yeni);
      for (const n of yeni) hedef.add(n);
      return;
    }
    const d = sozlugu(this.doc, v);
    if (d) this.spotGez(d.get(ad('Resources')), hedef, derinlik, yol);
  }

  /** The layers that the resources name: Properties entries and the OC of XObjects, into forms. */
  kaynakKatmanlari(kaynaklar: PDFObject | undefined): KatmanBulgusu[] {
    const sonuc: KatmanBulgusu[] = [];
    this.katmanGez(kaynaklar, sonuc, 0, new Set());
    return sonuc;
  }

  private gruplariEkle(giris: PDFObject | undefined, hedef: KatmanBulgusu[]): void {
    for (const g of katmanGruplari(this.doc, giris)) hedef.push({ ad: katmanAdi(this.doc, g), grup: g });
  }

  private katmanGez(kaynaklar: PDFObject | undefined, hedef: KatmanBulgusu[], derinlik: number, yol: Set<PDFRef>): void {
    if (derinlik > KAYNAK_DERINLIGI) return;
    const k = sozlugu(this.doc, kaynaklar);
    if (!k) return;
    try {
      const p = sozlugu(this.doc, k.get(ad('Properties')));
      if (p) for (const [, v] of p.entries()) this.gruplariEkle(v, hedef);
      const x = sozlugu(this.doc, k.get(ad('XObject')));
      if (x) for (const [, v] of x.entries()) {
        if (v instanceof PDFRef) {
          let bilinen = this.katmanlar.get(v);
          if (!bilinen) {
            if (yol.has(v)) continue;
            yol.add(v);
            bilinen = [];
            this.xobjectKatmanlari(v, bilinen, derinlik + 1, yol);
            yol.delete(v);
            this.katmanlar.set(v, bilinen);
          }
          hedef.push(...bilinen);
        } else this.xobjectKatmanlari(v, hedef, derinlik + 1, yol);
      }
    } catch {
      // an unreadable part is skipped
    }
  }

  private xobjectKatmanlari(v: PDFObject, hedef: KatmanBulgusu[], derinlik: number, yol: Set<PDFRef>): void {
    const d = sozlugu(this.doc, v);
    if (!d) return;
    this.gruplariEkle(d.get(ad('OC')), hedef);
    if (coz(this.doc, d.get(ad('Subtype'))) === ad('Form')) this.katmanGez(d.get(ad('Resources')), hedef, derinlik, yol);
  }
}

/** Per page, the spot-colour names its resources use. */
export function sayfaSpotRenkleri(doc: PDFDocument): string[][] {
  const okuyucu = new KaynakOkuyucu(doc);
  return doc.getPages().map((s) => {
    try {
      return [...okuyucu.kaynakSpotlari(s.node.get(ad('Resources')) ?? s.node.Resources())];
    } catch {
      return [];
    }
  });
}

const turkce = new Intl.Collator('tr');

function pantoneMi(n: string): boolean {
  return /pantone|pms/i.test(n);
}

/** The distinct spot names of the whole PDF, Pantone names first; empty when it does not load. */
export async function pdfSpotRenkleri(pdf: Uint8Array): Promise<string[]> {
  let doc: PDFDocument;
  try {
    doc = await PDFDocument.load(pdf, { updateMetadata: false, ignoreEncryption: true });
  } catch {
    return [];
  }
  const hepsi = new Set<string>();
  for (const s of sayfaSpotRenkleri(doc)) for (const n of s) hepsi.add(n);
  return [...hepsi].sort((a, b) => Number(pantoneMi(b)) - Number(pantoneMi(a)) || turkce.compare(a, b));
}

/**
 * The cut-line candidates of the document: every spot and every named layer with the pages it
 * occurs on and its recognised kind; recognised first, spots before layers, then by name.
 */
export function kesimAdaylari(doc: PDFDocument): KesimAdayi[] {
  const okuyucu = new KaynakOkuyucu(doc);
  const gizli = gizliKatmanlar(doc);
  const spotlar = new Map<string, Set<number>>();
  const katmanlar = new Map<string, { sayfalar: Set<number>; gruplar: Set<PDFDict> }>();
  doc.getPages().forEach((s, i) => {
    const kaynaklar = s.node.Resources();
    try {
      for (const n of okuyucu.kaynakSpotlari(s.node.get(ad('Resources')) ?? kaynaklar)) {
        let k = spotlar.get(n);
        if (!k) spotlar.set(n, (k = new Set()));
        k.add(i + 1);
      }
    } catch {
      // spots of this page left out
    }
    try {
      for (const k of okuyucu.kaynakKatmanlari(kaynaklar)) {
        if (k.ad.trim() === '') continue;
        let g = katmanlar.get(k.ad);
        if (!g) katmanlar.set(k.ad, (g = { sayfalar: new Set(), gruplar: new Set() }));
        g.sayfalar.add(i + 1);
        g.gruplar.add(k.grup);
      }
    } catch {
      // layers of this page left out
    }
  });
  const sirala = (s: Set<number>) => [...s].sort((a, b) => a - b);
  const adaylar: KesimAdayi[] = [];
  for (const [n, s] of spotlar) adaylar.push({ ad: n, tur: 'spot', sayfalar: sirala(s), taninan: kesimCizgisiTurunuBul(n) });
  for (const [n, k] of katmanlar) {
    adaylar.push({
      ad: n,
      tur: 'katman',
      sayfalar: sirala(k.sayfalar),
      taninan: kesimCizgisiTurunuBul(n),
      gizli: [...k.gruplar].every((g) => gizli.has(g)),
    });
  }
  return adaylar.sort(
    (a, b) =>
      Number(b.taninan !== null) - Number(a.taninan !== null) ||
      Number(a.tur === 'katman') - Number(b.tur === 'katman') ||
      turkce.compare(a.ad, b.ad),
  );
}
