// What the character codes of a PDF font mean and how wide they are: glyph names to Unicode,
// ToUnicode CMaps, simple-font encodings and widths, the font model of a font dictionary and
// small helpers over font dictionaries. Nothing here throws on a damaged file: missing or
// malformed parts give defaults, and `engel` says when the text cannot be edited.

import type { Font, IFontNames } from '@pdf-lib/standard-fonts';
import { PDFArray, PDFDict, PDFName, PDFNumber, PDFRef, PDFStream, type PDFContext, type PDFObject } from 'pdf-lib';
import { pdfAdiniCoz } from '../preflight/baytSiniflari';
import { akisiCoz, iskeletAkisiMi } from '../skeleton/pdfNesneleri';
import { aglTablosu } from './aglTablosu';
import { adliKodlama, standardKodlamasi, symbolKodlamasi, zapfDingbatsKodlamasi } from './kodlamalar';
import { standartOlculeri, standartYaziTipiEslesmesi } from './standartYaziTipleri';

export type Cozucu = (o: PDFObject | undefined) => PDFObject | undefined;

/** A resolver over the document: references become objects, any failure nothing. */
export function cozucu(context: PDFContext): Cozucu {
  return (o) => {
    try {
      return o instanceof PDFRef ? context.lookup(o) : o;
    } catch {
      return undefined;
    }
  };
}

const ad = (s: string) => PDFName.of(s);
const sozlukMu = (o: PDFObject | undefined): o is PDFDict => o instanceof PDFDict;
const sayi = (o: PDFObject | undefined): number | undefined => (o instanceof PDFNumber ? o.asNumber() : undefined);
const adMetni = (o: PDFObject | undefined): string | undefined =>
  o instanceof PDFName ? pdfAdiniCoz(o.asString()) : undefined;

// ---- Glyph names and Unicode ----

export function aglKodu(glif: string): number | undefined {
  return aglTablosu().get(glif);
}

const BAGLAR: Record<number, string> = {
  0xfb00: 'ff',
  0xfb01: 'fi',
  0xfb02: 'fl',
  0xfb03: 'ffi',
  0xfb04: 'ffl',
  0xfb05: 'ſt',
  0xfb06: 'st',
};

/** The text a glyph name stands for, or nothing. */
export function glifAdiMetni(glif: string): string | undefined {
  const nokta = glif.indexOf('.');
  const ad_ = nokta >= 0 ? glif.slice(0, nokta) : glif;
  if (ad_ === '') return undefined;
  const k = aglKodu(ad_);
  if (k !== undefined) return BAGLAR[k] ?? String.fromCodePoint(k);
  if (/^uni(?:[0-9A-F]{4})+$/.test(ad_)) {
    let s = '';
    for (let i = 3; i < ad_.length; i += 4) {
      const b = parseInt(ad_.slice(i, i + 4), 16);
      if (b >= 0xd800 && b <= 0xdfff) return undefined;
      s += String.fromCharCode(b);
    }
    return s;
  }
  if (/^u[0-9A-F]{4,6}$/.test(ad_)) {
    const k2 = parseInt(ad_.slice(1), 16);
    if (k2 <= 0x10ffff && !(k2 >= 0xd800 && k2 <= 0xdfff)) return String.fromCodePoint(k2);
  }
  return undefined;
}

const TO_UNICODE_SINIRI = 4 * 1024 * 1024;
const TO_UNICODE_KAYIT_SINIRI = 70_000;

function onaltiliBaytlar(s: string): number[] {
  const r = s.replace(/[^0-9A-Fa-f]/g, '');
  const b: number[] = [];
  for (let i = 0; i < r.length; i += 2) b.push(parseInt(r.slice(i, i + 2).padEnd(2, '0'), 16));
  return b;
}

function utf16(b: number[]): string {
  let s = '';
  for (let i = 0; i + 1 < b.length; i += 2) s += String.fromCharCode((b[i] << 8) | b[i + 1]);
  return s;
}

const kodDegeri = (b: number[]) => b.reduce((v, x) => v * 256 + x, 0);

type CmapOgesi = { hex: number[] } | { ad: string } | '[' | ']';

function cmapOgeleri(s: string): CmapOgesi[] {
  const ogeler: CmapOgesi[] = [];
  const re = /<([^>]*)>|\/([^\s/<>[\](){}%]*)|(\[)|(\])/g;
  for (let m = re.exec(s); m; m = re.exec(s)) {
    if (m[1] !== undefined) ogeler.push({ hex: onaltiliBaytlar(m[1]) });
    else if (m[2] !== undefined) ogeler.push({ ad: m[2] });
    else ogeler.push(m[3] ? '[' : ']');
  }
  return ogeler;
}

/** The code -> text map of a ToUnicode CMap (its bfchar and bfrange sections). */
export function toUnicodeHaritasi(veri: Uint8Array): Map<number, string> {
  const harita = new Map<number, string>();
  const n = Math.min(veri.length, TO_UNICODE_SINIRI);
  let metin = '';
  for (let i = 0; i < n; i += 8192) metin += String.fromCharCode(...veri.subarray(i, Math.min(n, i + 8192)));
  const bolum = /begin(bfchar|bfrange)([\s\S]*?)end\1/g;
  for (let m = bolum.exec(metin); m; m = bolum.exec(metin)) {
    const o = cmapOgeleri(m[2]);
    if (m[1] === 'bfchar') {
      for (let i = 0; i + 1 < o.length; i += 2) {
        const kaynak = o[i];
        const hedef = o[i + 1];
        if (typeof kaynak !== 'object' || !('hex' in kaynak) || typeof hedef !== 'object') continue;
        const t = 'hex' in hedef ? utf16(hedef.hex) : (glifAdiMetni(pdfAdiniCoz(hedef.ad)) ?? '');
        if (t !== '' && harita.size < TO_UNICODE_KAYIT_SINIRI) harita.set(kodDegeri(kaynak.hex), t);
      }
      continue;
    }
    let i = 0;
    while (i + 2 < o.length) {
      const alt = o[i];
      const ust = o[i + 1];
      const hedef = o[i + 2];
      if (typeof alt !== 'object' || !('hex' in alt) || typeof ust !== 'object' || !('hex' in ust)) {
        i++;
        continue;
      }
      const a = kodDegeri(alt.hex);
      const u = kodDegeri(ust.hex);
      if (hedef === '[') {
        let j = i + 3;
        let kod = a;
        while (j < o.length && o[j] !== ']') {
          const d = o[j];
          if (kod <= u && typeof d === 'object' && 'hex' in d) harita.set(kod, utf16(d.hex));
          kod++;
          j++;
        }
        i = j + 1;
        continue;
      }
      if (typeof hedef === 'object' && 'hex' in hedef && a <= u && u - a <= 65535) {
        for (let kod = a; kod <= u && harita.size < TO_UNICODE_KAYIT_SINIRI; kod++) {
          const b = hedef.hex.slice();
          let elde = kod - a;
          for (let k = b.length - 1; k >= 0 && elde > 0; k--) {
            const t = b[k] + elde;
            b[k] = t & 0xff;
            elde = Math.floor(t / 256);
          }
          harita.set(kod, utf16(b));
        }
      }
      i += 3;
    }
  }
  return harita;
}

// ---- Font dictionaries ----

export type YaziTuru = 'Type0' | 'Type1' | 'MMType1' | 'TrueType' | 'Type3' | 'bilinmez';

export function yaziTipiTuru(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): YaziTuru {
  const t = coz(sozluk.get(ad('Subtype')));
  const s = t instanceof PDFName ? t.decodeText() : '';
  return s === 'Type0' || s === 'Type1' || s === 'MMType1' || s === 'TrueType' || s === 'Type3' ? s : 'bilinmez';
}

function ilkTorun(sozluk: PDFDict, coz: Cozucu): PDFDict | undefined {
  const t = coz(sozluk.get(ad('DescendantFonts')));
  const ilk = t instanceof PDFArray && t.size() > 0 ? coz(t.get(0)) : undefined;
  return sozlukMu(ilk) ? ilk : undefined;
}

export function yaziTipiTanimlayicisi(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): PDFDict | null {
  const yazi = yaziTipiTuru(sozluk, coz) === 'Type0' ? ilkTorun(sozluk, coz) : sozluk;
  const t = yazi ? coz(yazi.get(ad('FontDescriptor'))) : undefined;
  return sozlukMu(t) ? t : null;
}

const GOMME = ['FontFile', 'FontFile2', 'FontFile3'].map(ad);

export function gomuluYaziTipiMi(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): boolean {
  if (yaziTipiTuru(sozluk, coz) === 'Type3') return true;
  const t = yaziTipiTanimlayicisi(sozluk, coz);
  return !!t && GOMME.some((a) => t.has(a));
}

export function tabanAdi(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): string {
  return adMetni(coz(sozluk.get(ad('BaseFont')))) ?? '';
}

const ALT_KUME = /^[A-Z]{6}\+/;

export function altKumeOnekisiz(metin: string): string {
  return metin.replace(ALT_KUME, '') || '?';
}

function bayraklar(sozluk: PDFDict, coz: Cozucu): number {
  const t = yaziTipiTanimlayicisi(sozluk, coz);
  return (t && sayi(coz(t.get(ad('Flags'))))) || 0;
}

export function simgeselMi(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): boolean {
  const b = bayraklar(sozluk, coz);
  return (b & 4) !== 0 && (b & 32) === 0;
}

export interface TanimlayiciBilgisi {
  gomulu: boolean;
  ust: number;
  alt: number;
  simgesel: boolean;
  eksik: number;
}

export function tanimlayiciBilgisi(tanim: PDFDict | null, coz: Cozucu): TanimlayiciBilgisi {
  if (!tanim) return { gomulu: false, ust: 780, alt: -220, simgesel: false, eksik: 0 };
  const ust = sayi(coz(tanim.get(ad('Ascent'))));
  const alt = sayi(coz(tanim.get(ad('Descent'))));
  return {
    gomulu: GOMME.some((a) => coz(tanim.get(a)) instanceof PDFStream),
    ust: ust !== undefined && ust > 100 && ust < 2000 ? ust : 780,
    alt: alt !== undefined && alt > -1000 && alt < 0 ? alt : -220,
    simgesel: ((sayi(coz(tanim.get(ad('Flags')))) ?? 0) & 4) !== 0,
    eksik: sayi(coz(tanim.get(ad('MissingWidth')))) ?? 0,
  };
}

function farklariUygula(hedef: (string | null)[], farklar: PDFObject | undefined, coz: Cozucu, baslangic: number): void {
  if (!(farklar instanceof PDFArray)) return;
  let kod = baslangic;
  for (let i = 0; i < farklar.size(); i++) {
    const o = coz(farklar.get(i));
    if (o instanceof PDFNumber) kod = o.asNumber();
    else if (o instanceof PDFName) {
      if (Number.isInteger(kod) && kod >= 0 && kod <= 255) hedef[kod] = pdfAdiniCoz(o.asString());
      kod++;
    }
  }
}

/** The 256 glyph names of a simple font's /Encoding value over a base table, or null. */
export function basitKodlama(
  deger: PDFObject | undefined,
  coz: Cozucu,
  taban: readonly string[] | null,
): string[] | null {
  const d = coz(deger);
  const kopya = () => (taban ? [...taban] : null);
  if (d === undefined) return kopya();
  if (d instanceof PDFName) {
    const t = adliKodlama(d.decodeText());
    return t ? [...t] : kopya();
  }
  if (!sozlukMu(d)) return kopya();
  const tabanAdi_ = coz(d.get(ad('BaseEncoding')));
  const t = tabanAdi_ instanceof PDFName ? adliKodlama(tabanAdi_.decodeText()) : undefined;
  const sonuc: string[] = t ? [...t] : taban ? [...taban] : Array<string>(256).fill('');
  farklariUygula(sonuc, coz(d.get(ad('Differences'))), coz, 0);
  return sonuc;
}

/** The glyph name per code (null for none) as the font's encoding gives it. */
export function kodAdlariniOku(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): (string | null)[] {
  const taban: readonly string[] | null = simgeselMi(sozluk, coz) ? null : standardKodlamasi;
  const bos = () => Array<string | null>(256).fill(null);
  const tablo = (t: readonly string[] | null | undefined) => (t ? t.map((a) => a || null) : bos());
  const k = coz(sozluk.get(ad('Encoding')));
  if (k === undefined) return tablo(taban);
  if (k instanceof PDFName) return tablo(adliKodlama(k.decodeText()));
  if (!sozlukMu(k)) return bos();
  const b = coz(k.get(ad('BaseEncoding')));
  const sonuc: (string | null)[] =
    b === undefined ? tablo(taban) : b instanceof PDFName ? tablo(adliKodlama(b.decodeText())) : bos();
  farklariUygula(sonuc, coz(k.get(ad('Differences'))), coz, -1);
  return sonuc.map((a) => a || null);
}

export function kodlamaAciklamasi(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): string {
  const k = coz(sozluk.get(ad('Encoding')));
  if (k === undefined) return yaziTipiTuru(sozluk, coz) === 'Type3' ? 'farklar' : 'yerleşik';
  if (k instanceof PDFName) return pdfAdiniCoz(k.asString());
  if (k instanceof PDFStream) return 'gömülü CMap';
  if (sozlukMu(k)) {
    const b = adMetni(coz(k.get(ad('BaseEncoding'))));
    return b ? `${b} + farklar` : 'farklar';
  }
  return 'bilinmiyor';
}

export function genislikOkuyucu(sozluk: PDFDict, coz: Cozucu = cozucu(sozluk.context)): (kod: number) => number | null {
  const w = coz(sozluk.get(ad('Widths')));
  if (!(w instanceof PDFArray)) return () => null;
  const ilk = sayi(coz(sozluk.get(ad('FirstChar')))) ?? 0;
  const tanim = yaziTipiTanimlayicisi(sozluk, coz);
  const eksik = (tanim && sayi(coz(tanim.get(ad('MissingWidth'))))) || 0;
  return (kod) => {
    const i = kod - ilk;
    if (i >= 0 && i < w.size()) return sayi(coz(w.get(i))) ?? 0;
    return eksik;
  };
}

let tampon = new Uint8Array(256);

/** The string operands between `bas` and `son` of content bytes, as byte arrays. */
export function dizgeBaytlari(veri: Uint8Array, bas: number, son: number): Uint8Array[] {
  const sonuc: Uint8Array[] = [];
  dizgeleriGez(veri, bas, son, (d, n) => sonuc.push(d.slice(0, n)));
  return sonuc;
}

/**
 * The string operands between `bas` and `son` of content bytes, one after another: `ver` gets each
 * string's bytes as the first `n` bytes of a scratch buffer that the next string overwrites (for
 * readers that only look at the bytes, without an array per string).
 */
export function dizgeleriGez(veri: Uint8Array, bas: number, son: number, ver: (d: Uint8Array, n: number) => void): void {
  dizgeleriCoz(veri, bas, son, ver, null, null);
}

/**
 * The codes of a one-byte font shown by the string operands between `bas` and `son`: every byte
 * whose flag in `gorulen` is still 0 gets its flag and goes into `kodlar`, in the order the strings
 * hold them. The same reading as `dizgeleriGez` without a scratch copy of each string and a second
 * pass over it (this runs for every text operation of every page).
 */
export function tekBaytKodlariniTopla(veri: Uint8Array, bas: number, son: number, gorulen: Uint8Array, kodlar: Set<number>): void {
  dizgeleriCoz(veri, bas, son, null, gorulen, kodlar);
}

/**
 * `dizgeleriGez` (`gorulen` null), or `tekBaytKodlariniTopla`: the one reading of string operands.
 * Each decoded byte either goes into the scratch copy of its string or is recorded as a code.
 */
function dizgeleriCoz(
  veri: Uint8Array,
  bas: number,
  son: number,
  ver: ((d: Uint8Array, n: number) => void) | null,
  gorulen: Uint8Array | null,
  kodlar: Set<number> | null,
): void {
  let i = bas;
  const bitis = Math.min(son, veri.length);
  // A string is never longer than the bytes that write it: one scratch buffer of that size serves.
  if (gorulen === null && tampon.length < bitis - bas) tampon = new Uint8Array(Math.max(bitis - bas, 2 * tampon.length));
  const d = tampon;
  while (i < bitis) {
    const b = veri[i];
    if (b === 0x25) {
      while (i < bitis && veri[i] !== 10 && veri[i] !== 13) i++;
    } else if (b === 0x28) {
      let n = 0;
      let derinlik = 1;
      i++;
      while (i < bitis) {
        let x = veri[i++];
        if (x === 0x5c) {
          if (i >= bitis) break;
          const e = veri[i++];
          if (e === 0x6e) x = 10;
          else if (e === 0x72) x = 13;
          else if (e === 0x74) x = 9;
          else if (e === 0x62) x = 8;
          else if (e === 0x66) x = 12;
          else if (e === 13) {
            if (i < bitis && veri[i] === 10) i++;
            continue;
          } else if (e === 10) {
            // A line end after a backslash is nothing.
            continue;
          } else if (e >= 0x30 && e <= 0x37) {
            let v = e - 0x30;
            for (let k = 0; k < 2 && i < bitis && veri[i] >= 0x30 && veri[i] <= 0x37; k++) v = v * 8 + (veri[i++] - 0x30);
            x = v & 0xff;
          } else x = e;
        } else if (x === 0x28) derinlik++;
        else if (x === 0x29 && --derinlik === 0) break;
        if (gorulen === null) d[n++] = x;
        else if (gorulen[x] === 0) {
          gorulen[x] = 1;
          kodlar!.add(x);
        }
      }
      if (ver !== null) ver(d, n);
    } else if (b === 0x3c && veri[i + 1] !== 0x3c) {
      let n = 0;
      let yarim = -1;
      i++;
      while (i < bitis && veri[i] !== 0x3e) {
        const c = veri[i++];
        const h = c >= 0x30 && c <= 0x39 ? c - 0x30 : c >= 0x41 && c <= 0x46 ? c - 55 : c >= 0x61 && c <= 0x66 ? c - 87 : -1;
        if (h < 0) continue;
        if (yarim < 0) {
          yarim = h;
          continue;
        }
        const x = (yarim << 4) | h;
        yarim = -1;
        if (gorulen === null) d[n++] = x;
        else if (gorulen[x] === 0) {
          gorulen[x] = 1;
          kodlar!.add(x);
        }
      }
      if (yarim >= 0) {
        const x = yarim << 4;
        if (gorulen === null) d[n++] = x;
        else if (gorulen[x] === 0) {
          gorulen[x] = 1;
          kodlar!.add(x);
        }
      }
      i++;
      if (ver !== null) ver(d, n);
    } else if (b === 0x3c) i += 2;
    else i++;
  }
}

// ---- The font model ----

export interface YaziTipiModeli {
  ad: string;
  tur: YaziTuru;
  gomulu: boolean;
  altKume: boolean;
  ikiBayt: boolean;
  engel: string | null;
  temel: boolean;
  genislik(kod: number): number;
  coz(kod: number): string | undefined;
  temeldeVar(kod: number): boolean;
  ust: number;
  alt: number;
}

function toUnicodeOku(sozluk: PDFDict, coz: Cozucu): Map<number, string> {
  const t = coz(sozluk.get(ad('ToUnicode')));
  if (!(t instanceof PDFStream) || iskeletAkisiMi(t)) return new Map();
  // A CMap past the reading cap is treated as missing: its text is never half-read.
  const veri = akisiCoz(t, TO_UNICODE_SINIRI);
  return veri ? toUnicodeHaritasi(veri) : new Map();
}

function genislikGruplari(w: PDFObject | undefined, coz: Cozucu): Map<number, number> {
  const g = new Map<number, number>();
  if (!(w instanceof PDFArray)) return g;
  const o = w.asArray().map(coz);
  let i = 0;
  while (i < o.length && g.size < 65536) {
    const ilk = sayi(o[i]);
    const ikinci = o[i + 1];
    if (ilk === undefined) break;
    if (ikinci instanceof PDFArray) {
      ikinci.asArray().forEach((v, j) => {
        const n = sayi(coz(v));
        if (n !== undefined && g.size < 65536) g.set(ilk + j, n);
      });
      i += 2;
    } else {
      const son = sayi(ikinci);
      const gen = sayi(o[i + 2]);
      if (son !== undefined && gen !== undefined && son - ilk < 65536)
        for (let k = ilk; k <= son && g.size < 65536; k++) g.set(k, gen);
      i += 3;
    }
  }
  return g;
}

const modeller = new WeakMap<PDFDict, YaziTipiModeli>();

export const ENGEL = {
  dikey: 'Dikey yazı düzenlenemiyor.',
  cmap: 'Bu yazı tipinin kodlaması (CMap) desteklenmiyor.',
  toUnicode: 'Yazı tipinin harf karşılıkları (ToUnicode) dosyada yok.',
  type3: 'Bu yazı tipi kendi çizimini taşıyor (Type3); düzenlenemiyor.',
  tur: 'Yazı tipinin türü tanınmadı.',
  gomulmemis: 'Yazı tipi dosyaya gömülmemiş; bilgisayarda olmadan düzenlenemez.',
  karsilik: 'Yazı tipinin harf karşılıkları (ToUnicode / Encoding) dosyada yok.',
} as const;

/** The font model of a font dictionary, kept for the life of that dictionary. */
export function yaziTipiModeli(sozluk: PDFDict, context: PDFContext = sozluk.context): YaziTipiModeli {
  let m = modeller.get(sozluk);
  if (!m) {
    m = modelKur(sozluk, cozucu(context));
    modeller.set(sozluk, m);
  }
  return m;
}

function modelKur(sozluk: PDFDict, coz: Cozucu): YaziTipiModeli {
  const tur = yaziTipiTuru(sozluk, coz);
  const ad_ = tabanAdi(sozluk, coz);
  const toUnicode = toUnicodeOku(sozluk, coz);
  const altKume = ALT_KUME.test(ad_);
  if (tur === 'Type0') {
    const torun = ilkTorun(sozluk, coz);
    const tanim = torun ? coz(torun.get(ad('FontDescriptor'))) : undefined;
    const bilgi = tanimlayiciBilgisi(sozlukMu(tanim) ? tanim : null, coz);
    const dw = (torun && sayi(coz(torun.get(ad('DW'))))) ?? 1000;
    const w = genislikGruplari(torun ? coz(torun.get(ad('W'))) : undefined, coz);
    const kodlama = coz(sozluk.get(ad('Encoding')));
    const kodlamaAdi = kodlama instanceof PDFName ? kodlama.decodeText() : undefined;
    const engel =
      kodlamaAdi === 'Identity-V'
        ? ENGEL.dikey
        : kodlamaAdi !== 'Identity-H'
          ? ENGEL.cmap
          : toUnicode.size === 0
            ? ENGEL.toUnicode
            : null;
    return {
      ad: ad_,
      tur,
      gomulu: bilgi.gomulu,
      altKume,
      ikiBayt: true,
      engel,
      temel: false,
      genislik: (kod) => w.get(kod) ?? dw,
      coz: (kod) => toUnicode.get(kod),
      temeldeVar: () => false,
      ust: bilgi.ust,
      alt: bilgi.alt,
    };
  }

  const tanim = coz(sozluk.get(ad('FontDescriptor')));
  const bilgi = tanimlayiciBilgisi(sozlukMu(tanim) ? tanim : null, coz);
  const gomulu = tur === 'Type3' || bilgi.gomulu;
  const ilk = sayi(coz(sozluk.get(ad('FirstChar')))) ?? 0;
  const wDizi = coz(sozluk.get(ad('Widths')));
  const genislikler = wDizi instanceof PDFArray ? wDizi.asArray().map((v) => sayi(coz(v)) ?? 0) : undefined;
  let olcek = 1;
  if (tur === 'Type3') {
    const fm = coz(sozluk.get(ad('FontMatrix')));
    const a = fm instanceof PDFArray && fm.size() > 0 ? sayi(coz(fm.get(0))) : undefined;
    if (a) olcek = a * 1000;
  }
  // Type3 counts as embedded, so only non-embedded fonts of the other kinds get standard metrics.
  const eslesme = !gomulu ? standartYaziTipiEslesmesi(ad_) : null;
  const olcu: Font | null = eslesme ? standartOlculeri(eslesme.afm as IFontNames) : null;
  const taban: readonly string[] | null = eslesme
    ? eslesme.aile === 'sembol'
      ? symbolKodlamasi
      : eslesme.aile === 'dingbats'
        ? zapfDingbatsKodlamasi
        : standardKodlamasi
    : bilgi.simgesel
      ? null
      : standardKodlamasi;
  const kodlama = basitKodlama(sozluk.get(ad('Encoding')), coz, taban);
  const glif = (kod: number) => (kodlama && kod >= 0 && kod <= 255 ? kodlama[kod] || undefined : undefined);

  let engel: string | null = null;
  if (tur === 'Type3') engel = ENGEL.type3;
  else if (tur === 'bilinmez') engel = ENGEL.tur;
  else if (!gomulu && !olcu) engel = ENGEL.gomulmemis;
  else if (toUnicode.size === 0 && !kodlama) engel = ENGEL.karsilik;

  return {
    ad: ad_,
    tur,
    gomulu,
    altKume,
    ikiBayt: false,
    engel,
    temel: !!olcu,
    genislik: (kod) => {
      if (genislikler) {
        const i = kod - ilk;
        return (i >= 0 && i < genislikler.length ? genislikler[i] : bilgi.eksik) * olcek;
      }
      const g = glif(kod);
      return (g !== undefined && olcu ? olcu.getWidthOfGlyph(g) : undefined) ?? 500;
    },
    coz: (kod) => {
      const t = toUnicode.get(kod);
      if (t !== undefined) return t;
      const g = glif(kod);
      return g !== undefined ? glifAdiMetni(g) : undefined;
    },
    temeldeVar: (kod) => {
      const g = glif(kod);
      return g !== undefined && !!olcu && olcu.getWidthOfGlyph(g) !== undefined;
    },
    ust: bilgi.ust,
    alt: bilgi.alt,
  };
}
