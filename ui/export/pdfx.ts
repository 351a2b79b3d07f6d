// The finishing of every exported PDF: the CMYK output intent, the PDF/X-4 marking (document ID,
// Info, XMP, consistent boxes, named layer configurations, no OPI) and the final save without
// object streams. A RIP reads these first; they must never claim what the file is not, and they
// must come out the same for the same title, time and faces, so nothing here reads the clock.

import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFNumber,
  PDFRawStream,
  PDFRef,
  PDFStream,
  PDFString,
  type PDFObject,
} from 'pdf-lib';
import { flateSikistir } from '../sources/sikistirma';
import { ciktiKosulu, iccProfiliOku, type CiktiKosulu } from './icc';

export interface CiktiProfili {
  ad: string;
  bytes: Uint8Array;
}

export const PDFX_PROFIL_YOK = 'PDF/X-4 için çıktı amacı (profil) yok.';
/** The ICC registry that PDF/X names for registered characterisations. */
export const ICC_KAYIT_ADRESI = 'http://www.color.org';

const ad = (s: string) => PDFName.of(s);

function coz(belge: PDFDocument, o: PDFObject | undefined): PDFObject | undefined {
  return o instanceof PDFRef ? belge.context.lookup(o) : o;
}

// ---------------------------------------------------------------------------------------------
// Output intent

const sikistirilmisProfiller = new WeakMap<Uint8Array, Uint8Array>();

/**
 * Attaches the profile as the only output intent. Refuses a profile that is not CMYK, and one that
 * is not an output (printer) profile: PDF/X takes only those as the destination profile.
 */
export function ciktiAmaciEkle(belge: PDFDocument, profil: CiktiProfili, kosul?: CiktiKosulu): void {
  const bilgi = iccProfiliOku(profil.bytes);
  if (bilgi.renkUzayi !== 'CMYK') throw new Error(`"${bilgi.ad}" CMYK profil değil (${bilgi.renkUzayi}).`);
  if (bilgi.sinifAlani !== 'prtr') throw new Error(`"${bilgi.ad}" baskı profili değil (${bilgi.sinif}).`);
  let sikistirilmis = sikistirilmisProfiller.get(profil.bytes);
  if (!sikistirilmis) {
    sikistirilmis = flateSikistir(profil.bytes);
    sikistirilmisProfiller.set(profil.bytes, sikistirilmis);
  }
  const ctx = belge.context;
  const profilAkisi = PDFRawStream.of(ctx.obj({ N: 4, Filter: 'FlateDecode', Length: sikistirilmis.length }), sikistirilmis);
  const profilRef = ctx.register(profilAkisi);
  const k = kosul ?? { kimlik: profil.ad, kosul: profil.ad, bilgi: profil.ad };
  const amac = ctx.obj({
    Type: 'OutputIntent',
    S: 'GTS_PDFX',
    OutputConditionIdentifier: PDFString.of(pdfMetniKacis(k.kimlik)),
    OutputCondition: PDFString.of(pdfMetniKacis(k.kosul)),
    Info: PDFString.of(pdfMetniKacis(k.bilgi)),
    RegistryName: PDFString.of(ICC_KAYIT_ADRESI),
    DestOutputProfile: profilRef,
  });
  belge.catalog.set(ad('OutputIntents'), ctx.obj([ctx.register(amac)]));
}

/** The identifiers from the profile name (what PDF/X-4 exports use). */
export { ciktiKosulu };

// A literal string: printable ASCII as it is (with its three escapes); any other text as UTF-16BE
// with a byte-order mark, every byte written as an octal escape, so no name is ever mangled.
function pdfMetniKacis(s: string): string {
  if (/^[\x20-\x7e]*$/.test(s)) return s.replace(/[\\()]/g, (c) => '\\' + c);
  const sekizli = (b: number) => '\\' + b.toString(8).padStart(3, '0');
  let r = sekizli(0xfe) + sekizli(0xff);
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    r += sekizli(c >> 8) + sekizli(c & 0xff);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Identifiers and dates

function yedekOzet(baytlar: Uint8Array): Uint8Array {
  let h1 = 1779033703;
  let h2 = 3144134277;
  let h3 = 1013904242;
  let h4 = 2773480762;
  for (const b of baytlar) {
    h1 = (h2 ^ Math.imul(h1 ^ b, 597399067)) >>> 0;
    h2 = (h3 ^ Math.imul(h2 ^ b, 2869860233)) >>> 0;
    h3 = (h4 ^ Math.imul(h3 ^ b, 951274213)) >>> 0;
    h4 = (h1 ^ Math.imul(h4 ^ b, 2716044179)) >>> 0;
  }
  const sonuc = new Uint8Array(16);
  const g = new DataView(sonuc.buffer);
  g.setUint32(0, h1);
  g.setUint32(4, h2);
  g.setUint32(8, h3);
  g.setUint32(12, h4);
  return sonuc;
}

/** The first 16 bytes of SHA-256 of the text; a 128-bit fallback hash without the crypto facility. */
export async function belgeKimligiOzeti(metin: string, yedekKullan = false): Promise<Uint8Array> {
  const baytlar = new TextEncoder().encode(metin);
  const subtle = (globalThis as { crypto?: Crypto }).crypto?.subtle;
  if (subtle && !yedekKullan) {
    try {
      return new Uint8Array(await subtle.digest('SHA-256', baytlar)).slice(0, 16);
    } catch {
      // the fallback below
    }
  }
  return yedekOzet(baytlar);
}

export function hexBuyuk(baytlar: Uint8Array): string {
  let s = '';
  for (const b of baytlar) s += b.toString(16).padStart(2, '0');
  return s.toUpperCase();
}

export function uuidBicimi(baytlar: Uint8Array): string {
  const h = hexBuyuk(baytlar).toLowerCase();
  return `uuid:${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20, 32)}`;
}

/** The moment as a PDF date and as an XMP date, both in UTC. */
export function pdfxTarihi(an: Date): { pdf: string; xmp: string } {
  const iki = (n: number) => String(n).padStart(2, '0');
  const Y = String(an.getUTCFullYear()).padStart(4, '0');
  const M = iki(an.getUTCMonth() + 1);
  const D = iki(an.getUTCDate());
  const h = iki(an.getUTCHours());
  const m = iki(an.getUTCMinutes());
  const s = iki(an.getUTCSeconds());
  return { pdf: `D:${Y}${M}${D}${h}${m}${s}+00'00'`, xmp: `${Y}-${M}-${D}T${h}:${m}:${s}+00:00` };
}

export function xmlKacis(metin: string): string {
  return metin
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F]/g, '');
}

export interface XmpAlanlari {
  baslik: string;
  tarih: string;
  belgeKimligi: string;
  ornekKimligi: string;
}

/** The XMP packet of a PDF/X-4 file. */
export function xmpPaketi(a: XmpAlanlari): string {
  const s = '   ';
  return [
    '<?xpacket begin="\uFEFF" id="W5M0MpCehiHzreSzNTczkc9d"?>',
    '<x:xmpmeta xmlns:x="adobe:ns:meta/">',
    ' <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">',
    '  <rdf:Description rdf:about=""',
    '    xmlns:dc="http://purl.org/dc/elements/1.1/"',
    '    xmlns:xmp="http://ns.adobe.com/xap/1.0/"',
    '    xmlns:pdf="http://ns.adobe.com/pdf/1.3/"',
    '    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"',
    '    xmlns:pdfx="http://ns.adobe.com/pdfx/1.3/"',
    '    xmlns:pdfxid="http://www.npes.org/pdfx/ns/id/">',
    `${s}<dc:format>application/pdf</dc:format>`,
    `${s}<dc:title><rdf:Alt><rdf:li xml:lang="x-default">${xmlKacis(a.baslik)}</rdf:li></rdf:Alt></dc:title>`,
    `${s}<xmp:CreateDate>${a.tarih}</xmp:CreateDate>`,
    `${s}<xmp:ModifyDate>${a.tarih}</xmp:ModifyDate>`,
    `${s}<xmp:MetadataDate>${a.tarih}</xmp:MetadataDate>`,
    `${s}<xmp:CreatorTool>VelmarQuin</xmp:CreatorTool>`,
    `${s}<pdf:Producer>${xmlKacis('VelmarQuin')}</pdf:Producer>`,
    `${s}<pdf:Trapped>False</pdf:Trapped>`,
    `${s}<xmpMM:DocumentID>${a.belgeKimligi}</xmpMM:DocumentID>`,
    `${s}<xmpMM:InstanceID>${a.ornekKimligi}</xmpMM:InstanceID>`,
    `${s}<xmpMM:VersionID>1</xmpMM:VersionID>`,
    `${s}<xmpMM:RenditionClass>default</xmpMM:RenditionClass>`,
    `${s}<pdfx:GTS_PDFXVersion>PDF/X-4</pdfx:GTS_PDFXVersion>`,
    `${s}<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>`,
    '  </rdf:Description>',
    ' </rdf:RDF>',
    '</x:xmpmeta>',
    '<?xpacket end="w"?>',
  ].join('\n');
}

// ---------------------------------------------------------------------------------------------
// Boxes, layers, OPI

type Dortlu = [number, number, number, number];

function kutuOku(belge: PDFDocument, o: PDFObject | undefined): Dortlu | undefined {
  const d = coz(belge, o);
  if (!(d instanceof PDFArray) || d.size() !== 4) return undefined;
  const n: number[] = [];
  for (let i = 0; i < 4; i++) {
    const v = coz(belge, d.get(i));
    if (!(v instanceof PDFNumber)) return undefined;
    n.push(v.asNumber());
  }
  return [Math.min(n[0], n[2]), Math.min(n[1], n[3]), Math.max(n[0], n[2]), Math.max(n[1], n[3])];
}

function kesisim(a: Dortlu, dis: Dortlu): Dortlu {
  const k: Dortlu = [Math.max(a[0], dis[0]), Math.max(a[1], dis[1]), Math.min(a[2], dis[2]), Math.min(a[3], dis[3])];
  return k[2] - k[0] > 0.01 && k[3] - k[1] > 0.01 ? k : dis;
}

/** MediaBox ⊇ BleedBox ⊇ TrimBox on every page, ArtBox inside the MediaBox. */
export function kutulariDuzelt(belge: PDFDocument): void {
  const ctx = belge.context;
  for (const sayfa of belge.getPages()) {
    const n = sayfa.node;
    const M = kutuOku(belge, n.MediaBox());
    if (!M) continue;
    const B = kesisim(kutuOku(belge, n.get(ad('BleedBox'))) ?? M, M);
    const T = kesisim(kutuOku(belge, n.get(ad('TrimBox'))) ?? B, B);
    n.set(ad('BleedBox'), ctx.obj(B));
    n.set(ad('TrimBox'), ctx.obj(T));
    const A = kutuOku(belge, n.get(ad('ArtBox')));
    if (A) n.set(ad('ArtBox'), ctx.obj(kesisim(A, M)));
  }
}

/** Every layer configuration named, none with an AS entry. */
function katmanAyarlariniAdlandir(belge: PDFDocument): void {
  const oc = coz(belge, belge.catalog.get(ad('OCProperties')));
  if (!(oc instanceof PDFDict)) return;
  const liste: PDFDict[] = [];
  const d = coz(belge, oc.get(ad('D')));
  if (d instanceof PDFDict) liste.push(d);
  const ayarlar = coz(belge, oc.get(ad('Configs')));
  if (ayarlar instanceof PDFArray) {
    for (let i = 0; i < ayarlar.size(); i++) {
      const c = coz(belge, ayarlar.get(i));
      if (c instanceof PDFDict) liste.push(c);
    }
  }
  liste.forEach((c, i) => {
    if (!c.has(ad('Name'))) c.set(ad('Name'), PDFHexString.fromText(i === 0 ? 'Varsayılan' : `Ayar ${i + 1}`));
    c.delete(ad('AS'));
  });
}

/** Removes OPI references from images and forms, and the objects only they used. */
export function opiKaldir(belge: PDFDocument): void {
  const ctx = belge.context;
  const degerler: PDFObject[] = [];
  for (const [, nesne] of ctx.enumerateIndirectObjects()) {
    if (!(nesne instanceof PDFStream)) continue;
    const tur = nesne.dict.get(ad('Subtype'));
    if (tur !== ad('Image') && tur !== ad('Form')) continue;
    const opi = nesne.dict.get(ad('OPI'));
    if (opi === undefined) continue;
    degerler.push(opi);
    nesne.dict.delete(ad('OPI'));
  }
  if (degerler.length === 0) return;
  // The dictionaries and arrays those values reached (bounded), streams left out.
  const toplanan = new Set<PDFRef>();
  const gez = (o: PDFObject | undefined, derinlik: number) => {
    if (o === undefined || derinlik > 6 || toplanan.size >= 256) return;
    if (o instanceof PDFRef) {
      if (toplanan.has(o)) return;
      const h = ctx.lookup(o);
      if (!(h instanceof PDFDict) && !(h instanceof PDFArray)) return;
      if (h instanceof PDFStream) return;
      toplanan.add(o);
      gez(h, derinlik + 1);
      return;
    }
    if (o instanceof PDFDict && !(o instanceof PDFStream)) for (const [, v] of o.entries()) gez(v, derinlik + 1);
    else if (o instanceof PDFArray) for (let i = 0; i < o.size(); i++) gez(o.get(i), derinlik + 1);
  };
  for (const v of degerler) gez(v, 0);
  if (toplanan.size === 0) return;
  // Who refers to a collected object from outside the collection keeps it (and what it reaches).
  const dogrudanRefler = (o: PDFObject | undefined, cikti: PDFRef[], d = 0) => {
    if (o === undefined || d > 32) return;
    if (o instanceof PDFRef) cikti.push(o);
    else if (o instanceof PDFStream) dogrudanRefler(o.dict, cikti, d + 1);
    else if (o instanceof PDFDict) for (const [, v] of o.entries()) dogrudanRefler(v, cikti, d + 1);
    else if (o instanceof PDFArray) for (let i = 0; i < o.size(); i++) dogrudanRefler(o.get(i), cikti, d + 1);
  };
  const kalan = new Set<PDFRef>();
  const koru = (r: PDFRef) => {
    if (!toplanan.has(r) || kalan.has(r)) return;
    kalan.add(r);
    const icindekiler: PDFRef[] = [];
    dogrudanRefler(ctx.lookup(r), icindekiler);
    icindekiler.forEach(koru);
  };
  for (const [ref, nesne] of ctx.enumerateIndirectObjects()) {
    if (toplanan.has(ref)) continue;
    const r: PDFRef[] = [];
    dogrudanRefler(nesne, r);
    r.forEach(koru);
  }
  const t = ctx.trailerInfo;
  for (const o of [t.Root, t.Info, t.Encrypt]) if (o instanceof PDFRef) koru(o);
  for (const r of toplanan) if (!kalan.has(r)) ctx.delete(r);
}

// ---------------------------------------------------------------------------------------------
// PDF/X-4 and the final save

export interface Pdfx4Ayari {
  baslik: string;
  an: Date;
  tohum: string;
}

function kimlikDizisi(belge: PDFDocument, kimlik: Uint8Array) {
  const h = PDFHexString.of(hexBuyuk(kimlik));
  return belge.context.obj([h, PDFHexString.of(hexBuyuk(kimlik))]);
}

/** The title that Info and XMP share: trimmed, "VelmarQuin" when blank. */
export function pdfxBasligi(baslik: string | undefined): string {
  return (baslik ?? '').trim() || 'VelmarQuin';
}

/** Marks the document PDF/X-4; it must already carry an output intent. */
export async function pdfx4Uygula(belge: PDFDocument, a: Pdfx4Ayari): Promise<void> {
  const amaclar = coz(belge, belge.catalog.get(ad('OutputIntents')));
  if (!(amaclar instanceof PDFArray) || amaclar.size() === 0) throw new Error(PDFX_PROFIL_YOK);
  const d = pdfxTarihi(a.an);
  const r = await belgeKimligiOzeti('VelmarQuin|' + a.tohum);
  const s = await belgeKimligiOzeti('VelmarQuin|ornek|' + a.tohum);
  const ctx = belge.context;
  ctx.trailerInfo.ID = kimlikDizisi(belge, r);

  let info = coz(belge, ctx.trailerInfo.Info);
  if (!(info instanceof PDFDict)) {
    info = ctx.obj({});
    ctx.trailerInfo.Info = ctx.register(info as PDFDict);
  }
  const bilgi = info as PDFDict;
  const baslik = pdfxBasligi(a.baslik);
  bilgi.set(ad('Title'), PDFHexString.fromText(baslik));
  bilgi.set(ad('Creator'), PDFHexString.fromText('VelmarQuin'));
  bilgi.set(ad('Producer'), PDFHexString.fromText('VelmarQuin'));
  bilgi.set(ad('CreationDate'), PDFString.of(d.pdf));
  bilgi.set(ad('ModDate'), PDFString.of(d.pdf));
  bilgi.set(ad('Trapped'), ad('False'));
  bilgi.set(ad('GTS_PDFXVersion'), PDFString.of('PDF/X-4'));

  const xmp = new TextEncoder().encode(
    xmpPaketi({ baslik, tarih: d.xmp, belgeKimligi: uuidBicimi(r), ornekKimligi: uuidBicimi(s) }),
  );
  const meta = PDFRawStream.of(ctx.obj({ Type: 'Metadata', Subtype: 'XML', Length: xmp.length }), xmp);
  belge.catalog.set(ad('Metadata'), ctx.register(meta));

  kutulariDuzelt(belge);
  katmanAyarlariniAdlandir(belge);
  opiKaldir(belge);
}

/** Saves without object streams; a document ID when none; the header says 1.6 under PDF/X-4. */
export async function pdfKaydet(belge: PDFDocument, tohum: string, pdfx4: boolean): Promise<Uint8Array> {
  const ctx = belge.context;
  if (!ctx.trailerInfo.ID) ctx.trailerInfo.ID = kimlikDizisi(belge, await belgeKimligiOzeti('VelmarQuin|' + tohum));
  // The trailer's /Size is one more than the highest object number; objects the optimiser dropped
  // at the end must not leave it counting them (readers warn about such a file). Fonts, images and
  // pages copied from other documents hold numbers taken when they were added but are written only
  // when the document is flushed: they are written first, so the count never falls below a number
  // already given out and no later object can take it again.
  await belge.flush();
  let enBuyuk = 0;
  for (const [ref] of ctx.enumerateIndirectObjects()) enBuyuk = Math.max(enBuyuk, ref.objectNumber);
  ctx.largestObjectNumber = enBuyuk;
  const baytlar = await belge.save({ useObjectStreams: false, updateFieldAppearances: false });
  if (pdfx4 && baytlar.length > 8 && String.fromCharCode(...baytlar.subarray(0, 8)) === '%PDF-1.7') baytlar[7] = 0x36;
  return baytlar;
}
