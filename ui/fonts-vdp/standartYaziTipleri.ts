// Standard-font substitution: a print PDF must carry every font it uses, so each non-embedded
// standard font (Helvetica, Times, Courier, Symbol, ZapfDingbats and their Windows look-alikes)
// that the content really uses gets a metric-compatible font program from the font folder. The
// font keeps its name and its codes; only its program, descriptor, widths and, where needed, an
// explicit encoding are added, so the text prints where it did before.

import { Font, type IFontNames } from '@pdf-lib/standard-fonts';
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFNumber,
  PDFRef,
  PDFStream,
  type PDFContext,
  type PDFObject,
} from 'pdf-lib';
import { pdfAdiniCoz } from '../preflight/baytSiniflari';
import { icerikKaynaklariniTara } from '../preflight/kaynakTaramasi';
import { akisiCoz, iskeletAkisiMi } from '../skeleton/pdfNesneleri';
import { flateSikistir } from '../sources/sikistirma';
import { adliKodlama, standardKodlamasi, symbolKodlamasi, winAnsiKodlamasi, zapfDingbatsKodlamasi } from './kodlamalar';

export { macRomanKodlamasi, standardKodlamasi, symbolKodlamasi, winAnsiKodlamasi, zapfDingbatsKodlamasi } from './kodlamalar';

export const YAZI_TIPI_KLASORU = 'yazi-tipleri/';

export type StandartAile = 'sans' | 'serif' | 'mono' | 'sembol' | 'dingbats';

const DOSYALAR: Record<StandartAile, (string | null)[]> = {
  sans: ['LiberationSans-Regular.ttf', 'LiberationSans-Bold.ttf', 'LiberationSans-Italic.ttf', 'LiberationSans-BoldItalic.ttf'],
  serif: ['FoxitSerif.pfb', 'FoxitSerifBold.pfb', 'FoxitSerifItalic.pfb', 'FoxitSerifBoldItalic.pfb'],
  mono: ['FoxitFixed.pfb', 'FoxitFixedBold.pfb', 'FoxitFixedItalic.pfb', 'FoxitFixedBoldItalic.pfb'],
  sembol: ['FoxitSymbol.pfb', null, null, null],
  dingbats: ['FoxitDingbats.pfb', null, null, null],
};

const OLCULER: Record<StandartAile, (IFontNames | null)[]> = {
  sans: ['Helvetica', 'Helvetica-Bold', 'Helvetica-Oblique', 'Helvetica-BoldOblique'],
  serif: ['Times-Roman', 'Times-Bold', 'Times-Italic', 'Times-BoldItalic'],
  mono: ['Courier', 'Courier-Bold', 'Courier-Oblique', 'Courier-BoldOblique'],
  sembol: ['Symbol', null, null, null],
  dingbats: ['ZapfDingbats', null, null, null],
};

/** The thirteen substitute files of the font folder. */
export const YEDEK_DOSYALAR: readonly string[] = Object.values(DOSYALAR)
  .flat()
  .filter((d): d is string => d !== null);

export const standartAileleri: ReadonlyMap<string, StandartAile> = new Map<string, StandartAile>([
  ['helvetica', 'sans'],
  ['helv', 'sans'],
  ['arial', 'sans'],
  ['times', 'serif'],
  ['timesroman', 'serif'],
  ['timesnewroman', 'serif'],
  ['tiro', 'serif'],
  ['courier', 'mono'],
  ['couriernew', 'mono'],
  ['cour', 'mono'],
  ['symbol', 'sembol'],
  ['symb', 'sembol'],
  ['zapfdingbats', 'dingbats'],
  ['zadb', 'dingbats'],
  ['dingbats', 'dingbats'],
]);

export interface StandartEslesme {
  aile: StandartAile;
  dosya: string;
  afm: IFontNames;
}

export interface StandartGomSonucu {
  gomulen: Map<string, string>;
  kalan: string[];
}

export type YedekYukleyici = (dosya: string) => Promise<Uint8Array>;

const ALT_KUME_ONEKI = /^[A-Z]{6}\+/;

function olagan(s: string): string {
  let t = s.toLowerCase();
  while (t.endsWith('mt') || t.endsWith('ps')) t = t.slice(0, -2);
  return t;
}

function adParcalari(ad: string): { aile: string; stil: string } {
  const temiz = ad.replace(ALT_KUME_ONEKI, '').replace(/\s/g, '');
  const ayrac = temiz.search(/[-,]/);
  return ayrac < 0 ? { aile: temiz, stil: '' } : { aile: temiz.slice(0, ayrac), stil: temiz.slice(ayrac + 1) };
}

export function standartYaziTipiEslesmesi(ad: string): StandartEslesme | null {
  const p = adParcalari(ad);
  const aile = standartAileleri.get(olagan(p.aile));
  if (!aile) return null;
  let stil = olagan(p.stil.replace(/[-,]/g, ''));
  const kalin = stil.includes('bold');
  const italik = stil.includes('italic') || stil.includes('oblique');
  for (const s of ['bold', 'italic', 'oblique', 'roman', 'regular', 'normal', 'book']) stil = stil.split(s).join('');
  if (stil !== '') return null;
  if ((aile === 'sembol' || aile === 'dingbats') && (kalin || italik)) return null;
  const sira = (kalin ? 1 : 0) + (italik ? 2 : 0);
  return { aile, dosya: DOSYALAR[aile][sira]!, afm: OLCULER[aile][sira]! };
}

/** Whether the name is a Windows look-alike of a standard font (Arial, Times New Roman, Courier New). */
export function yedekliAdMi(ad: string): boolean {
  if (!standartYaziTipiEslesmesi(ad)) return false;
  const aile = olagan(adParcalari(ad).aile);
  return aile === 'arial' || aile === 'timesnewroman' || aile === 'couriernew';
}

function klasorAdresi(dosya: string): URL {
  const g = globalThis as { document?: { baseURI?: string }; __sayfaAdresi?: string };
  const taban = g.document?.baseURI ?? g.__sayfaAdresi;
  // Without the page's own address there is nothing safe to ask: never guess a local server.
  if (!taban) throw new Error(`${dosya} okunamadı (sayfa adresi yok)`);
  return new URL(YAZI_TIPI_KLASORU + dosya, taban);
}

/** The bytes of a file in the font folder. */
export async function yaziTipiDosyasiniGetir(dosya: string): Promise<Uint8Array> {
  if (!/^[A-Za-z0-9_./-]+$/.test(dosya) || dosya.includes('..')) throw new Error(`${dosya} geçersiz`);
  const adres = klasorAdresi(dosya);
  let yanit: Response;
  try {
    yanit = await fetch(adres);
  } catch {
    throw new Error(`${dosya} okunamadı (bağlantı yok)`);
  }
  if (!yanit.ok) throw new Error(`${dosya} okunamadı (${yanit.status})`);
  return new Uint8Array(await yanit.arrayBuffer());
}

/** The bytes of one of the thirteen substitute files. */
export async function yedekDosyasiniGetir(dosya: string): Promise<Uint8Array> {
  if (!YEDEK_DOSYALAR.includes(dosya)) throw new Error(`${dosya} yok`);
  return yaziTipiDosyasiniGetir(dosya);
}

interface YuklenenYedek {
  ham: number;
  veri: Uint8Array;
}

/** zlib data of the bytes: the web engine's own deflate when it has one, else pako's. */
export async function sikistir(b: Uint8Array): Promise<Uint8Array> {
  if (typeof CompressionStream !== 'function') return flateSikistir(b);
  const akis = new Blob([b as BlobPart]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(akis).arrayBuffer());
}

/** Loaded substitutes of this page or worker, compressed once and reused by every later output. */
const yedekYaziTipleri = new WeakMap<YedekYukleyici, Map<string, Promise<YuklenenYedek>>>();

function yedekYukle(yukleyici: YedekYukleyici, dosya: string): Promise<YuklenenYedek> {
  let harita = yedekYaziTipleri.get(yukleyici);
  if (!harita) yedekYaziTipleri.set(yukleyici, (harita = new Map()));
  let bekleyen = harita.get(dosya);
  if (!bekleyen) {
    bekleyen = yukleyici(dosya).then(async (b) => ({ ham: b.length, veri: await sikistir(b) }));
    harita.set(dosya, bekleyen);
    // A failed load is forgotten, so a later run tries again.
    bekleyen.catch(() => {
      if (harita!.get(dosya) === bekleyen) harita!.delete(dosya);
    });
  }
  return bekleyen;
}

const standartOlculer = new Map<IFontNames, Font | null>();

/** The metrics of a standard font (pdf-lib's AFM data), loaded once; null when they do not load. */
export function standartOlculeri(ad: IFontNames): Font | null {
  let f = standartOlculer.get(ad);
  if (f === undefined) {
    try {
      f = Font.load(ad);
    } catch {
      f = null;
    }
    standartOlculer.set(ad, f);
  }
  return f;
}

const AD = {
  Type: PDFName.of('Type'),
  Subtype: PDFName.of('Subtype'),
  BaseFont: PDFName.of('BaseFont'),
  Font: PDFName.of('Font'),
  FontDescriptor: PDFName.of('FontDescriptor'),
  DescendantFonts: PDFName.of('DescendantFonts'),
  Encoding: PDFName.of('Encoding'),
  BaseEncoding: PDFName.of('BaseEncoding'),
  Differences: PDFName.of('Differences'),
  Resources: PDFName.of('Resources'),
  XObject: PDFName.of('XObject'),
  Pattern: PDFName.of('Pattern'),
  ExtGState: PDFName.of('ExtGState'),
  SMask: PDFName.of('SMask'),
  G: PDFName.of('G'),
  Form: PDFName.of('Form'),
  Widths: PDFName.of('Widths'),
  Contents: PDFName.of('Contents'),
};
const GOMME_ANAHTARLARI = ['FontFile', 'FontFile2', 'FontFile3'].map((a) => PDFName.of(a));
const YAZI_TURLERI = new Set(['Type1', 'MMType1', 'TrueType', 'Type0', 'Type3'].map((a) => PDFName.of(a)));

function ara(context: PDFContext, d: PDFObject | undefined): PDFObject | undefined {
  try {
    return d instanceof PDFRef ? context.lookup(d) : d;
  } catch {
    return undefined;
  }
}

/** Whether the font counts as embedded: Type3 always; Type0 by its first descendant. */
export function gomuluMu(sozluk: PDFDict): boolean {
  const c = sozluk.context;
  const tur = ara(c, sozluk.get(AD.Subtype));
  if (tur === PDFName.of('Type3')) return true;
  let yazi: PDFDict = sozluk;
  if (tur === PDFName.of('Type0')) {
    const torunlar = ara(c, sozluk.get(AD.DescendantFonts));
    const ilk = torunlar instanceof PDFArray && torunlar.size() > 0 ? ara(c, torunlar.get(0)) : undefined;
    if (!(ilk instanceof PDFDict)) return true;
    yazi = ilk;
  }
  const tanim = ara(c, yazi.get(AD.FontDescriptor));
  return tanim instanceof PDFDict && GOMME_ANAHTARLARI.some((a) => tanim.has(a));
}

function yerlesikTaban(aile: StandartAile): readonly string[] {
  return aile === 'sembol' ? symbolKodlamasi : aile === 'dingbats' ? zapfDingbatsKodlamasi : standardKodlamasi;
}

/** The 256 glyph names the font's codes select, or null when they cannot be told. */
export function etkinKodlama(sozluk: PDFDict, aile: StandartAile): string[] | null {
  const c = sozluk.context;
  const kodlama = ara(c, sozluk.get(AD.Encoding));
  if (kodlama === undefined) return [...yerlesikTaban(aile)];
  if (kodlama instanceof PDFName) {
    const t = adliKodlama(kodlama.decodeText());
    return t ? [...t] : null;
  }
  if (!(kodlama instanceof PDFDict)) return null;
  const taban = ara(c, kodlama.get(AD.BaseEncoding));
  let sonuc: string[];
  if (taban === undefined) sonuc = [...yerlesikTaban(aile)];
  else if (taban instanceof PDFName && adliKodlama(taban.decodeText())) sonuc = [...adliKodlama(taban.decodeText())!];
  else return null;
  const farklar = ara(c, kodlama.get(AD.Differences));
  if (farklar instanceof PDFArray) {
    let kod = 0;
    for (let i = 0; i < farklar.size(); i++) {
      const o = ara(c, farklar.get(i));
      if (o instanceof PDFNumber) kod = o.asNumber();
      else if (o instanceof PDFName && Number.isInteger(kod) && kod >= 0 && kod <= 255) {
        sonuc[kod] = pdfAdiniCoz(o.asString());
        kod++;
      }
    }
  }
  return sonuc;
}

/** The content of a /Differences array turning `taban` (or nothing) into `adlar`. */
export function farklarDizisi(adlar: readonly string[], taban?: readonly string[] | null): (number | string)[] {
  const sonuc: (number | string)[] = [];
  let onceki = -2;
  for (let kod = 0; kod < 256; kod++) {
    const ad = adlar[kod];
    if (!ad || (taban && taban[kod] === ad)) continue;
    if (kod !== onceki + 1) sonuc.push(kod);
    sonuc.push(ad);
    onceki = kod;
  }
  return sonuc;
}

function yaziTipiSozluguMu(d: PDFDict): boolean {
  const tur = d.get(AD.Subtype);
  return tur instanceof PDFName && YAZI_TURLERI.has(tur) && (d.has(AD.BaseFont) || d.get(AD.Type) === AD.Font);
}

/** The used, non-embedded fonts of the document, in the order found. */
function kullanilanAdaylar(belge: PDFDocument, adaylar: Set<PDFDict>): Set<PDFDict> {
  const c = belge.context;
  const kullanilan = new Set<PDFDict>();
  const taranan = new Map<PDFStream, Set<PDFDict>>();
  const sozlukAl = (d: PDFDict | undefined, a: PDFName): PDFDict | undefined => {
    const v = d ? ara(c, d.get(a)) : undefined;
    return v instanceof PDFDict ? v : undefined;
  };
  const yaziTipleri = (kaynaklar: PDFDict): PDFDict[] => {
    const f = sozlukAl(kaynaklar, AD.Font);
    if (!f) return [];
    return f.values().map((v) => ara(c, v)).filter((v): v is PDFDict => v instanceof PDFDict);
  };
  const hepsiniIsaretle = (kaynaklar: PDFDict) => {
    for (const y of yaziTipleri(kaynaklar)) if (adaylar.has(y)) kullanilan.add(y);
  };

  const durumDenetle = (gs: PDFObject | undefined, kaynaklar: PDFDict) => {
    if (!(gs instanceof PDFDict)) return;
    const yazi = ara(c, gs.get(AD.Font));
    if (yazi instanceof PDFArray && yazi.size() > 0) {
      const ilk = ara(c, yazi.get(0));
      if (ilk instanceof PDFDict && adaylar.has(ilk)) kullanilan.add(ilk);
    }
    const maske = ara(c, gs.get(AD.SMask));
    if (maske instanceof PDFDict) {
      const grup = ara(c, maske.get(AD.G));
      if (grup instanceof PDFStream) akisTara(grup, kaynaklar);
    }
  };

  const akisTara = (akis: PDFStream, devralinan: PDFDict): void => {
    const kaynaklar = sozlukAl(akis.dict, AD.Resources) ?? devralinan;
    let kez = taranan.get(akis);
    if (!kez) taranan.set(akis, (kez = new Set()));
    if (kez.has(kaynaklar)) return;
    kez.add(kaynaklar);
    const veri = iskeletAkisiMi(akis) ? undefined : akisiCoz(akis);
    const tarama = veri ? icerikKaynaklariniTara(veri) : undefined;
    // Content that cannot be read with certainty may use any of its fonts: keep them all.
    if (!tarama || tarama.belirsiz) hepsiniIsaretle(kaynaklar);
    if (!tarama) return;
    const yazilar = sozlukAl(kaynaklar, AD.Font);
    for (const ad of tarama.adlar.Font) {
      const y = yazilar ? ara(c, yazilar.get(PDFName.of(ad))) : undefined;
      if (y instanceof PDFDict && adaylar.has(y)) kullanilan.add(y);
    }
    const nesneler = sozlukAl(kaynaklar, AD.XObject);
    for (const ad of tarama.adlar.XObject) {
      const x = nesneler ? ara(c, nesneler.get(PDFName.of(ad))) : undefined;
      if (x instanceof PDFStream && ara(c, x.dict.get(AD.Subtype)) === AD.Form) akisTara(x, kaynaklar);
    }
    const desenler = sozlukAl(kaynaklar, AD.Pattern);
    for (const ad of tarama.adlar.Pattern) {
      const p = desenler ? ara(c, desenler.get(PDFName.of(ad))) : undefined;
      if (p instanceof PDFStream) akisTara(p, kaynaklar);
    }
    const durumlar = sozlukAl(kaynaklar, AD.ExtGState);
    for (const ad of tarama.adlar.ExtGState)
      durumDenetle(durumlar ? ara(c, durumlar.get(PDFName.of(ad))) : undefined, kaynaklar);
  };

  for (const sayfa of belge.getPages()) {
    const kaynaklar = sayfa.node.Resources();
    if (!kaynaklar) continue;
    if (yaziTipleri(kaynaklar).some((y) => adaylar.has(y))) {
      const icerik = ara(c, sayfa.node.get(AD.Contents));
      const akislar = icerik instanceof PDFArray ? icerik.asArray().map((e) => ara(c, e)) : [icerik];
      for (const a of akislar) if (a instanceof PDFStream) akisTara(a, kaynaklar);
      continue;
    }
    const nesneler = sozlukAl(kaynaklar, AD.XObject);
    for (const v of nesneler?.values() ?? []) {
      const x = ara(c, v);
      if (x instanceof PDFStream && ara(c, x.dict.get(AD.Subtype)) === AD.Form) akisTara(x, kaynaklar);
    }
    const desenler = sozlukAl(kaynaklar, AD.Pattern);
    for (const v of desenler?.values() ?? []) {
      const p = ara(c, v);
      if (p instanceof PDFStream) akisTara(p, kaynaklar);
    }
    const durumlar = sozlukAl(kaynaklar, AD.ExtGState);
    for (const v of durumlar?.values() ?? []) durumDenetle(ara(c, v), kaynaklar);
  }
  return kullanilan;
}

function ayarla(d: PDFDict, anahtar: string, deger: PDFObject): void {
  d.set(PDFName.of(anahtar), deger);
}

/**
 * Gives every used, non-embedded standard font of the document a substitute font program. The
 * run itself does not fail: a font that cannot be matched or loaded is left as it was and named
 * in `kalan`.
 */
export async function standartYaziTipleriniGom(
  belge: PDFDocument,
  yukleyici: YedekYukleyici = yedekDosyasiniGetir,
): Promise<StandartGomSonucu> {
  const c = belge.context;
  const adaylar = new Set<PDFDict>();
  const fontSozluguAdayi = (v: PDFObject | undefined) => {
    const d = ara(c, v);
    if (d instanceof PDFDict && !gomuluMu(d)) adaylar.add(d);
  };
  for (const [, nesne] of c.enumerateIndirectObjects()) {
    const sozluk = nesne instanceof PDFDict ? nesne : nesne instanceof PDFStream ? nesne.dict : undefined;
    if (!sozluk) continue;
    if (nesne instanceof PDFDict && yaziTipiSozluguMu(nesne) && !gomuluMu(nesne)) adaylar.add(nesne);
    const kaynaklar = ara(c, sozluk.get(AD.Resources));
    const yazilar = kaynaklar instanceof PDFDict ? ara(c, kaynaklar.get(AD.Font)) : undefined;
    if (yazilar instanceof PDFDict) for (const v of yazilar.values()) fontSozluguAdayi(v);
  }
  const gomulen = new Map<string, string>();
  const kalan: string[] = [];
  if (adaylar.size === 0) return { gomulen, kalan };

  const akislar = new Map<string, PDFRef>();
  for (const yazi of kullanilanAdaylar(belge, adaylar)) {
    const taban = ara(c, yazi.get(AD.BaseFont));
    const ad = taban instanceof PDFName ? pdfAdiniCoz(taban.asString()).replace(ALT_KUME_ONEKI, '') || '?' : '?';
    const tur = ara(c, yazi.get(AD.Subtype));
    const basit = tur === PDFName.of('Type1') || tur === PDFName.of('MMType1') || tur === PDFName.of('TrueType');
    const eslesme = basit ? standartYaziTipiEslesmesi(ad) : null;
    const kodlama = eslesme ? etkinKodlama(yazi, eslesme.aile) : null;
    if (!eslesme || !kodlama) {
      kalan.push(ad);
      continue;
    }
    const olcu = standartOlculeri(eslesme.afm);
    if (!olcu) {
      kalan.push(ad);
      continue;
    }
    let yedek: YuklenenYedek;
    try {
      yedek = await yedekYukle(yukleyici, eslesme.dosya);
    } catch {
      kalan.push(ad);
      continue;
    }
    const ttf = eslesme.dosya.endsWith('.ttf');
    let akis = akislar.get(eslesme.dosya);
    if (!akis) {
      const ek: Record<string, PDFObject> = { Filter: PDFName.of('FlateDecode') };
      if (ttf) ek.Length1 = PDFNumber.of(yedek.ham);
      else ek.Subtype = PDFName.of('Type1C');
      akis = c.register(c.stream(yedek.veri, ek));
      akislar.set(eslesme.dosya, akis);
    }

    if (!(ara(c, yazi.get(AD.Widths)) instanceof PDFArray)) {
      const kodlar = kodlama.flatMap((n, k) => (n ? [k] : []));
      const ilk = kodlar.length ? kodlar[0] : 32;
      const son = kodlar.length ? kodlar[kodlar.length - 1] : 32;
      const sifir = olcu.getWidthOfGlyph('zero') ?? 500;
      const genislikler: number[] = [];
      for (let k = ilk; k <= son; k++) {
        const n = kodlama[k];
        genislikler.push(n ? (olcu.getWidthOfGlyph(n) ?? sifir) : 0);
      }
      ayarla(yazi, 'FirstChar', PDFNumber.of(ilk));
      ayarla(yazi, 'LastChar', PDFNumber.of(son));
      ayarla(yazi, 'Widths', c.obj(genislikler));
    }

    const mevcut = ara(c, yazi.get(AD.Encoding));
    const tabanAdi = mevcut instanceof PDFDict ? ara(c, mevcut.get(AD.BaseEncoding)) : mevcut;
    if (ttf) {
      const winMac = tabanAdi === PDFName.of('WinAnsiEncoding') || tabanAdi === PDFName.of('MacRomanEncoding');
      if (!winMac)
        yazi.set(
          AD.Encoding,
          c.obj({ Type: 'Encoding', BaseEncoding: 'WinAnsiEncoding', Differences: farklarNesnesi(c, kodlama, winAnsiKodlamasi) }),
        );
    } else if (mevcut === undefined || mevcut === PDFName.of('StandardEncoding')) {
      yazi.set(AD.Encoding, c.obj({ Type: 'Encoding', Differences: farklarNesnesi(c, kodlama, null) }));
    }

    yazi.set(AD.Subtype, PDFName.of(ttf ? 'TrueType' : 'Type1'));
    const kutu = olcu.FontBBox;
    const italikAci = olcu.ItalicAngle || 0;
    const bayraklar =
      (eslesme.aile === 'mono' ? 1 : 0) +
      (eslesme.aile === 'serif' ? 2 : 0) +
      (eslesme.aile === 'sembol' || eslesme.aile === 'dingbats' ? 4 : 32) +
      (italikAci !== 0 ? 64 : 0);
    const tanim = c.obj({
      Type: 'FontDescriptor',
      FontName: taban instanceof PDFName ? taban : PDFName.of(ad),
      Flags: bayraklar,
      FontBBox: [...kutu],
      ItalicAngle: italikAci,
      Ascent: olcu.Ascender ?? kutu[3],
      Descent: olcu.Descender ?? kutu[1],
      CapHeight: olcu.CapHeight ?? kutu[3],
      StemV: olcu.StdVW ?? 80,
    });
    tanim.set(PDFName.of(ttf ? 'FontFile2' : 'FontFile3'), akis);
    yazi.set(AD.FontDescriptor, c.register(tanim));
    gomulen.set(ad, eslesme.dosya.replace(/\.(ttf|pfb)$/, ''));
  }
  kalan.sort();
  return { gomulen, kalan };
}

function farklarNesnesi(c: PDFContext, adlar: readonly string[], taban: readonly string[] | null): PDFArray {
  const dizi = c.obj([]);
  for (const o of farklarDizisi(adlar, taban)) dizi.push(typeof o === 'number' ? PDFNumber.of(o) : PDFName.of(o));
  return dizi;
}
