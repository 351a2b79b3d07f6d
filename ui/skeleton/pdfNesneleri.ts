// The small set of operations on pdf-lib objects that the size optimiser, the transparency
// conversion, the overprint and blend-space fixes and the font code share: walking an object
// graph without following references, what the trailer reaches, redirecting references,
// recognising and sizing skeleton placeholders without touching their data, filters and decode
// parameters, decoding a stream's data, and comparing objects and bytes for deduplication.
// Pure: no DOM, no React; the export worker uses the same module.

import {
  PDFArray,
  PDFBool,
  PDFDict,
  PDFHexString,
  PDFName,
  PDFNull,
  PDFNumber,
  PDFRawStream,
  PDFRef,
  PDFStream,
  PDFString,
  decodePDFRawStream,
  type PDFContext,
  type PDFObject,
} from 'pdf-lib';

import { ICERIK_AKISI_SINIRI, flateAc, ongorucuyuGeriAl, type AcmaOdasi } from '../sources/sikistirma';

/** The interned name object for the text. */
export function pdfAdi(anahtar: string): PDFName {
  return PDFName.of(anahtar);
}

const VQ_ISKELET = PDFName.of('VQIskelet');
const FILTER = PDFName.of('Filter');
const DECODE_PARMS = PDFName.of('DecodeParms');
const LENGTH = PDFName.of('Length');

/** Every value of a dictionary, every element of an array, every value of a stream's dictionary. */
export function cocuklariGez(deger: PDFObject, ziyaretci: (cocuk: PDFObject) => void): void {
  const sozluk = deger instanceof PDFStream ? deger.dict : deger;
  if (sozluk instanceof PDFDict) {
    for (const [, v] of sozluk.entries()) ziyaretci(v);
  } else if (sozluk instanceof PDFArray) {
    for (let i = 0; i < sozluk.size(); i++) ziyaretci(sozluk.get(i));
  }
}

/**
 * Walks from the value with an explicit stack: a reference goes to the callback and is not
 * followed; any other value is expanded once (the seen set remembers it).
 */
export function referanslariGez(
  deger: PDFObject,
  geriCagri: (ref: PDFRef) => void,
  gorulen: Set<PDFObject> = new Set(),
): void {
  const yigin: PDFObject[] = [deger];
  while (yigin.length > 0) {
    const d = yigin.pop() as PDFObject;
    if (d instanceof PDFRef) {
      geriCagri(d);
      continue;
    }
    if (gorulen.has(d)) continue;
    gorulen.add(d);
    cocuklariGez(d, (c) => yigin.push(c));
  }
}

type Izler = { Root?: PDFObject; Info?: PDFObject; Encrypt?: PDFObject; ID?: PDFObject };

function trailerGirdileri(context: PDFContext): PDFObject[] {
  const t = context.trailerInfo as Izler;
  return [t.Root, t.Info, t.Encrypt, t.ID].filter((d): d is PDFObject => d !== undefined);
}

/**
 * The references reachable from the trailer entries Root, Info, Encrypt and ID, following every
 * reference found. A reference whose object does not exist is still in the set.
 */
export function erisilebilirNesneler(context: PDFContext): Set<PDFRef> {
  const sonuc = new Set<PDFRef>();
  const kuyruk: PDFRef[] = [];
  const ekle = (r: PDFRef) => {
    if (sonuc.has(r)) return;
    sonuc.add(r);
    kuyruk.push(r);
  };
  for (const d of trailerGirdileri(context)) referanslariGez(d, ekle, new Set());
  while (kuyruk.length > 0) {
    const r = kuyruk.pop() as PDFRef;
    const nesne = context.lookup(r);
    if (nesne !== undefined) referanslariGez(nesne, ekle, new Set());
  }
  return sonuc;
}

/**
 * Rewrites every reference that is a key of the map into its value, in every indirect object
 * (dictionaries, arrays, stream dictionaries, through direct objects) and in the trailer entries.
 * One step only: a replacement is not looked up again.
 */
export function referanslariDegistir(context: PDFContext, harita: Map<PDFRef, PDFRef>): void {
  if (harita.size === 0) return;
  const gorulen = new Set<PDFObject>();
  const yigin: PDFObject[] = [];
  for (const [, nesne] of context.enumerateIndirectObjects()) yigin.push(nesne);
  while (yigin.length > 0) {
    const d = yigin.pop() as PDFObject;
    if (gorulen.has(d)) continue;
    gorulen.add(d);
    const kap = d instanceof PDFStream ? d.dict : d;
    if (kap instanceof PDFDict) {
      if (kap !== d) gorulen.add(kap);
      for (const [k, v] of kap.entries()) {
        const yeni = v instanceof PDFRef ? harita.get(v) : undefined;
        if (yeni) kap.set(k, yeni);
        else yigin.push(v);
      }
    } else if (kap instanceof PDFArray) {
      for (let i = 0; i < kap.size(); i++) {
        const v = kap.get(i);
        const yeni = v instanceof PDFRef ? harita.get(v) : undefined;
        if (yeni) kap.set(i, yeni);
        else yigin.push(v);
      }
    }
  }
  const t = context.trailerInfo as Izler;
  for (const anahtar of ['Root', 'Info', 'Encrypt', 'ID'] as const) {
    const v = t[anahtar];
    const yeni = v instanceof PDFRef ? harita.get(v) : undefined;
    if (yeni) t[anahtar] = yeni;
  }
}

/**
 * The stored (encoded) contents of a stream, to be read, not written: a read stream's own bytes
 * (the library's getter copies them, and the size optimiser asks for every stream's length), the
 * encoded contents of a stream built in the document.
 */
export function hamAkisIcerigi(akis: PDFStream): Uint8Array {
  return akis instanceof PDFRawStream ? akis.contents : akis.getContents();
}

/** True when the stream's dictionary has a /VQIskelet entry, whatever its value. */
export function iskeletAkisiMi(akis: PDFStream): boolean {
  return akis.dict.has(VQ_ISKELET);
}

/** The third element of /VQIskelet when it is an array of exactly three with a number there. */
export function iskeletVeriBoyu(akis: PDFStream): number | undefined {
  const d = akis.dict.get(VQ_ISKELET);
  if (!(d instanceof PDFArray) || d.size() !== 3) return undefined;
  const s = d.get(2);
  return s instanceof PDFNumber ? s.asNumber() : undefined;
}

/** The size estimate of a stream: its data (the host's length for a placeholder), its dictionary, 40. */
export function akisBoyutTahmini(akis: PDFStream): number {
  const veri = iskeletVeriBoyu(akis) ?? akis.getContentsSize();
  return veri + akis.dict.sizeInBytes() + 40;
}

/**
 * The decoded text of a filter name, decoded once: every stream read asks for its filter, and
 * pdf-lib keeps one object per name for the page's life, so the few filter names stay few.
 */
const filtreMetinleri = new Map<PDFName, string>();
function adMetni(a: PDFName): string {
  let m = filtreMetinleri.get(a);
  if (m === undefined) {
    m = a.decodeText();
    if (filtreMetinleri.size < 256) filtreMetinleri.set(a, m);
  }
  return m;
}

/** The /Filter names: [] when absent; nothing when /Filter is not a name or an array of names. */
export function filtreAdlari(sozluk: PDFDict): string[] | undefined {
  const f = sozluk.lookup(FILTER);
  if (f === undefined) return [];
  if (f instanceof PDFName) return [adMetni(f)];
  if (f instanceof PDFArray) {
    const adlar: string[] = [];
    for (let i = 0; i < f.size(); i++) {
      const e = f.lookup(i);
      if (!(e instanceof PDFName)) return undefined;
      adlar.push(adMetni(e));
    }
    return adlar;
  }
  return undefined;
}

/** /DecodeParms when it is a dictionary, or the first element of an array when that is one. */
export function cozmeParametreleri(sozluk: PDFDict): PDFDict | undefined {
  const p = sozluk.lookup(DECODE_PARMS);
  if (p instanceof PDFDict) return p;
  if (p instanceof PDFArray && p.size() > 0) {
    const ilk = p.lookup(0);
    if (ilk instanceof PDFDict) return ilk;
  }
  return undefined;
}

/** The entry's number when the dictionary is given and the entry is a number; else the default. */
export function sozlukSayisi(sozluk: PDFDict | undefined, anahtar: string, varsayilan: number): number {
  if (!sozluk) return varsayilan;
  const d = sozluk.lookup(PDFName.of(anahtar));
  return d instanceof PDFNumber ? d.asNumber() : varsayilan;
}

interface KodlanmamisIcerik {
  getUnencodedContents(): Uint8Array;
}

/** How much pdf-lib's decoders are asked for at a time while the output is counted. */
const COZUCU_PARCASI = 1024 * 1024;

/**
 * One non-Flate filter through pdf-lib's decoder, read piece by piece: nothing when it fails or
 * when its output passes the cap.
 */
function tekFiltreyiCoz(
  veri: Uint8Array,
  filtre: string,
  parametre: PDFObject | undefined,
  context: PDFContext,
  sinir: number,
): Uint8Array | undefined {
  const sozluk = PDFDict.withContext(context);
  sozluk.set(FILTER, PDFName.of(filtre));
  if (parametre !== undefined) sozluk.set(DECODE_PARMS, parametre);
  const parcalar: Uint8Array[] = [];
  let toplam = 0;
  try {
    const akis = decodePDFRawStream({ dict: sozluk, contents: veri } as PDFRawStream);
    for (;;) {
      const p = akis.getBytes(COZUCU_PARCASI);
      if (p.length === 0) break;
      toplam += p.length;
      if (toplam > sinir) return undefined;
      parcalar.push(new Uint8Array(p));
    }
  } catch {
    return undefined;
  }
  const sonuc = new Uint8Array(toplam);
  let konum = 0;
  for (const p of parcalar) {
    sonuc.set(p, konum);
    konum += p.length;
  }
  return sonuc;
}

/**
 * The decoded contents: an in-memory stream's own contents; no filter as stored; FlateDecode
 * alone with its predictor undone; other chains filter by filter (Flate with the bounded inflate,
 * the rest through pdf-lib's decoders) when no predictor is asked. Nothing when the data cannot
 * be decoded or when any step's output would pass `sinir` bytes (the cap for one content stream
 * unless the caller knows a tighter size). A placeholder decodes to its marker line or to
 * nothing, so callers that need real data test `iskeletAkisiMi` first. With `oda` the answer of
 * plain Flate may be a view of that output room (see `AcmaOdasi`).
 */
export function akisiCoz(akis: PDFStream, sinir: number = ICERIK_AKISI_SINIRI, oda?: AcmaOdasi): Uint8Array | undefined {
  if (!(akis instanceof PDFRawStream)) {
    const k = akis as unknown as Partial<KodlanmamisIcerik>;
    return typeof k.getUnencodedContents === 'function' ? k.getUnencodedContents() : undefined;
  }
  const filtreler = filtreAdlari(akis.dict);
  if (!filtreler) return undefined;
  if (filtreler.length === 0) return akis.contents.length > sinir ? undefined : akis.contents;
  const parametreler = cozmeParametreleri(akis.dict);
  const ongorucu = sozlukSayisi(parametreler, 'Predictor', 1);
  if (filtreler.length === 1 && filtreler[0] === 'FlateDecode') {
    // The room serves only an answer that is the inflate's own: a predictor's undoing reads it.
    const acilan = flateAc(akis.contents, sinir, ongorucu <= 1 ? oda : undefined);
    if (!acilan) return undefined;
    if (ongorucu <= 1) return acilan;
    return ongorucuyuGeriAl(acilan, {
      predictor: ongorucu,
      colors: sozlukSayisi(parametreler, 'Colors', 1),
      bpc: sozlukSayisi(parametreler, 'BitsPerComponent', 8),
      columns: sozlukSayisi(parametreler, 'Columns', 1),
    });
  }
  if (ongorucu > 1) return undefined;
  const tumParametreler = akis.dict.lookup(DECODE_PARMS);
  let veri: Uint8Array | undefined = akis.contents;
  for (let i = 0; i < filtreler.length && veri; i++) {
    let parametre: PDFObject | undefined;
    if (tumParametreler instanceof PDFArray) {
      const p = i < tumParametreler.size() ? tumParametreler.lookup(i) : undefined;
      parametre = p instanceof PDFDict ? p : undefined;
    } else if (tumParametreler instanceof PDFDict && filtreler.length === 1) parametre = tumParametreler;
    veri =
      filtreler[i] === 'FlateDecode'
        ? flateAc(veri, sinir)
        : tekFiltreyiCoz(veri, filtreler[i], parametre, akis.dict.context, sinir);
  }
  return veri;
}

function utf16Karsilastir(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * The canonical text used to tell equal objects: references followed up to 8 levels (a stream, a
 * missing object, a cycle or a deeper reference is "@" + number + "." + generation); arrays as
 * "[" + elements + "]"; streams as their dictionary; dictionaries as "<<" + their entries except
 * /Length, sorted, + ">>".
 */
export function kanonikMetin(deger: PDFObject, context: PDFContext): string {
  const yol = new Set<PDFObject>();
  const metin = (d: PDFObject, derinlik: number): string => {
    if (d instanceof PDFRef) {
      const nesne = context.lookup(d);
      if (nesne === undefined || nesne instanceof PDFStream || yol.has(nesne) || derinlik > 8)
        return `@${d.objectNumber}.${d.generationNumber}`;
      yol.add(nesne);
      const s = metin(nesne, derinlik + 1);
      yol.delete(nesne);
      return s;
    }
    if (d instanceof PDFName) return d.toString();
    if (d instanceof PDFNumber) return String(d.asNumber());
    if (d instanceof PDFString || d instanceof PDFHexString || d instanceof PDFBool || d === PDFNull)
      return d.toString();
    if (d instanceof PDFArray) {
      const parcalar: string[] = [];
      for (let i = 0; i < d.size(); i++) parcalar.push(metin(d.get(i), derinlik));
      return `[${parcalar.join(' ')}]`;
    }
    if (d instanceof PDFStream) return metin(d.dict, derinlik);
    if (d instanceof PDFDict) {
      const girdiler: string[] = [];
      for (const [k, v] of d.entries()) {
        if (k === LENGTH) continue;
        girdiler.push(`${k.toString()} ${metin(v, derinlik)}`);
      }
      girdiler.sort(utf16Karsilastir);
      return `<<${girdiler.join(' ')}>>`;
    }
    return d.toString();
  };
  return metin(deger, 0);
}

/** FNV-1a over the bytes: offset basis 2166136261, prime 16777619, unsigned 32-bit. */
export function fnv1a32(baytlar: Uint8Array): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < baytlar.length; i++) {
    h ^= baytlar[i];
    h = Math.imul(h, 0x01000193);
  }
  return h >>> 0;
}

/** True when both have the same length and the same bytes. */
export function baytlarAyni(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}
