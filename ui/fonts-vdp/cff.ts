// The page's strict reader of CFF programs (version 1, Type 2 charstrings). Every CFF program
// the page is about to embed is parsed and its charstrings walked here first: a malformed program
// would otherwise fail only on the press's RIP.

import fontkit from '@pdf-lib/fontkit';
import { PDFArray, PDFDict, PDFDocument, PDFFont, PDFName, PDFRef, type PDFContext } from 'pdf-lib';
import { altKumeEtiketle } from './altKumeEtiketi';
import { cffStandartDizeleri } from './cffStandartDizeleri';

export { cffStandartDizeleri };

/** A structural fault of a CFF program, with its reason. */
export class CffHatasi extends Error {
  constructor(readonly neden: string) {
    super(`CFF yazı tipi verisi bozuk (${neden}).`);
  }
}

const bozuk = (neden: string): never => {
  throw new CffHatasi(neden);
};

/** Interpreted operators allowed for one glyph, subroutine bodies included. */
export const HARF_IS_SINIRI = 100_000;
/** Interpreted operators allowed for the whole program. */
export const PROGRAM_IS_SINIRI = 50_000_000;

export class CffOkuyucu {
  constructor(readonly b: Uint8Array) {}
  private denetle(k: number, boy: number): void {
    if (!Number.isInteger(k) || k < 0 || k + boy > this.b.length) bozuk('sınır dışı okuma');
  }
  bayt(k: number): number {
    this.denetle(k, 1);
    return this.b[k];
  }
  u16(k: number): number {
    this.denetle(k, 2);
    return (this.b[k] << 8) | this.b[k + 1];
  }
  ofset(k: number, boy: number): number {
    this.denetle(k, boy);
    let v = 0;
    for (let i = 0; i < boy; i++) v = v * 256 + this.b[k + i];
    return v;
  }
  dilim(k: number, boy: number): Uint8Array {
    this.denetle(k, boy);
    return this.b.subarray(k, k + boy);
  }
}

export function cffOkuyucu(b: Uint8Array): CffOkuyucu {
  return new CffOkuyucu(b);
}

export interface CffDizini {
  sayi: number;
  parca(i: number): Uint8Array;
  son: number;
}

export function cffDizini(o: CffOkuyucu, konum: number): CffDizini {
  const sayi = o.u16(konum);
  if (sayi === 0) return { sayi: 0, parca: () => bozuk('sınır dışı okuma'), son: konum + 2 };
  const boy = o.bayt(konum + 2);
  if (boy < 1 || boy > 4) bozuk(`dizin konum boyu ${boy}`);
  const ofsetler = new Array<number>(sayi + 1);
  for (let i = 0; i <= sayi; i++) {
    ofsetler[i] = o.ofset(konum + 3 + i * boy, boy);
    if (i === 0 && ofsetler[0] !== 1) bozuk(`dizin ilk konumu ${ofsetler[0]}`);
    if (i > 0 && ofsetler[i] < ofsetler[i - 1]) bozuk('dizin konumları sırasız');
  }
  const veri = konum + 3 + (sayi + 1) * boy - 1;
  o.dilim(veri + 1, ofsetler[sayi] - 1);
  return {
    sayi,
    parca: (i) => o.dilim(veri + ofsetler[i], ofsetler[i + 1] - ofsetler[i]),
    son: veri + ofsetler[sayi],
  };
}

export type CffSozlugu = Map<number, number[]>;

const GERCEK_DORTLUK = '0123456789.EE?-';

export function cffSozlugu(b: Uint8Array): CffSozlugu {
  const s: CffSozlugu = new Map();
  let islenenler: number[] = [];
  const yarim = (k: number) => {
    if (k >= b.length) bozuk('sözlük yarım');
  };
  let i = 0;
  while (i < b.length) {
    const b0 = b[i];
    if (b0 <= 21) {
      let op = b0;
      if (b0 === 12) {
        yarim(i + 1);
        op = 1200 + b[i + 1];
        i++;
      }
      i++;
      s.set(op, islenenler);
      islenenler = [];
    } else if (b0 === 28) {
      yarim(i + 2);
      const v = (b[i + 1] << 8) | b[i + 2];
      islenenler.push(v >= 0x8000 ? v - 0x10000 : v);
      i += 3;
    } else if (b0 === 29) {
      yarim(i + 4);
      islenenler.push((b[i + 1] << 24) | (b[i + 2] << 16) | (b[i + 3] << 8) | b[i + 4]);
      i += 5;
    } else if (b0 === 30) {
      let metin = '';
      let bitti = false;
      i++;
      while (!bitti) {
        yarim(i);
        for (const n of [b[i] >> 4, b[i] & 15]) {
          if (bitti) break;
          if (n === 15) bitti = true;
          else if (n === 12) metin += 'E-';
          else if (n !== 13) metin += GERCEK_DORTLUK[n];
        }
        i++;
      }
      const v = Number(metin);
      islenenler.push(Number.isFinite(v) && metin !== '' ? v : 0);
    } else if (b0 >= 32 && b0 <= 246) {
      islenenler.push(b0 - 139);
      i++;
    } else if (b0 >= 247 && b0 <= 250) {
      yarim(i + 1);
      islenenler.push((b0 - 247) * 256 + b[i + 1] + 108);
      i += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      yarim(i + 1);
      islenenler.push(-(b0 - 251) * 256 - b[i + 1] - 108);
      i += 2;
    } else bozuk(`sözlükte geçersiz bayt ${b0}`);
  }
  return s;
}

const deger = (s: CffSozlugu, op: number): number | undefined => {
  const l = s.get(op);
  return l && l.length > 0 ? l[l.length - 1] : undefined;
};

export interface CffYaziTipi {
  surum: number;
  basBoyu: number;
  ofsetBoyu: number;
  ad: string;
  cid: boolean;
  ros: [string, string, number] | null;
  glifSayisi: number;
  charset: number[];
  fdSayisi: number;
  fdSecimi: number[] | Uint8Array;
  cizimTuru: number;
  ic: {
    cizimler: CffDizini;
    genel: CffDizini;
    yerelAltlar: (CffDizini | null)[];
    sid(sid: number): string;
    charsetKonumu: number;
  };
}

function latin1(b: Uint8Array): string {
  let s = '';
  for (let i = 0; i < b.length; i++) s += String.fromCharCode(b[i]);
  return s;
}

/** The local subroutines of a top or font DICT's Private DICT, or null. */
function yerelAltYordamlar(o: CffOkuyucu, s: CffSozlugu): CffDizini | null {
  const ozel = s.get(18);
  if (!ozel || ozel.length !== 2) return null;
  const [boy, konum] = ozel;
  const ozelSozluk = cffSozlugu(o.dilim(konum, boy));
  const altlar = deger(ozelSozluk, 19);
  if (altlar === undefined) return null;
  return cffDizini(o, konum + altlar);
}

export function cffCoz(veri: Uint8Array): CffYaziTipi {
  const o = new CffOkuyucu(veri);
  const surum = o.bayt(0);
  if (surum !== 1) bozuk(`sürüm ${surum}; yalnız CFF 1 okunur`);
  const basBoyu = o.bayt(2);
  if (basBoyu < 4) bozuk(`başlık boyu ${basBoyu}`);
  const ofsetBoyu = o.bayt(3);
  const adlar = cffDizini(o, basBoyu);
  if (adlar.sayi === 0) bozuk('ad yok');
  const ustler = cffDizini(o, adlar.son);
  if (ustler.sayi !== 1) bozuk(`${ustler.sayi} yazı tipi; bir bekleniyor`);
  const dizeler = cffDizini(o, ustler.son);
  const genel = cffDizini(o, dizeler.son);
  const sid = (n: number): string => {
    if (n < cffStandartDizeleri.length) return cffStandartDizeleri[n] ?? '';
    const i = n - cffStandartDizeleri.length;
    return i < dizeler.sayi ? latin1(dizeler.parca(i)) : '';
  };

  const ust = cffSozlugu(ustler.parca(0));
  const rosListesi = ust.get(1230);
  let ros: [string, string, number] | null = null;
  if (rosListesi) {
    if (rosListesi.length !== 3) bozuk('ROS');
    ros = [sid(rosListesi[0]), sid(rosListesi[1]), rosListesi[2]];
  }
  const cid = ros !== null;
  const cizimTuru = deger(ust, 1206) ?? 2;
  const cizimKonumu = deger(ust, 17);
  if (cizimKonumu === undefined) bozuk('harf çizimleri yok');
  const cizimler = cffDizini(o, cizimKonumu as number);
  if (cizimler.sayi === 0) bozuk('harf çizimi yok');
  const glifSayisi = cizimler.sayi;

  const charsetKonumu = deger(ust, 15) ?? 0;
  let charset: number[];
  if (charsetKonumu > 2) {
    charset = [0];
    let k = charsetKonumu;
    const bicim = o.bayt(k++);
    if (bicim === 0) {
      for (let g = 1; g < glifSayisi; g++, k += 2) charset.push(o.u16(k));
    } else if (bicim === 1 || bicim === 2) {
      while (charset.length < glifSayisi) {
        const ilk = o.u16(k);
        const kalan = bicim === 1 ? o.bayt(k + 2) : o.u16(k + 2);
        k += bicim === 1 ? 3 : 4;
        if (charset.length + kalan + 1 > glifSayisi) bozuk('charset harf sayısını aşıyor');
        for (let j = 0; j <= kalan; j++) charset.push(ilk + j);
      }
    } else bozuk(`charset biçimi ${bicim}`);
  } else {
    if (cid) bozuk('CID yazı tipinde öntanımlı charset');
    charset = Array.from({ length: glifSayisi }, (_, i) => i);
  }

  let fdSayisi = 1;
  let fdSecimi: number[] | Uint8Array;
  let yerelAltlar: (CffDizini | null)[];
  if (cid) {
    const fdDizisi = deger(ust, 1236);
    const fdSecimKonumu = deger(ust, 1237);
    if (fdDizisi === undefined || fdSecimKonumu === undefined) bozuk('CID: FDArray / FDSelect yok');
    const fdler = cffDizini(o, fdDizisi as number);
    if (fdler.sayi === 0) bozuk('FDArray boş');
    fdSayisi = fdler.sayi;
    yerelAltlar = [];
    for (let i = 0; i < fdler.sayi; i++) yerelAltlar.push(yerelAltYordamlar(o, cffSozlugu(fdler.parca(i))));
    let k = fdSecimKonumu as number;
    const bicim = o.bayt(k++);
    if (bicim === 0) {
      fdSecimi = o.dilim(k, glifSayisi);
    } else if (bicim === 3) {
      const araliklar = o.u16(k);
      if (araliklar < 1) bozuk('FDSelect aralıksız');
      const secim = new Uint8Array(glifSayisi);
      const sonKonum = o.u16(k + 2 + 3 * araliklar);
      if (sonKonum !== glifSayisi) bozuk(`FDSelect sonu ${sonKonum}/${glifSayisi} harf`);
      if (o.u16(k + 2) !== 0) bozuk('FDSelect 0. harften başlamıyor');
      for (let r = 0; r < araliklar; r++) {
        const bas = o.u16(k + 2 + 3 * r);
        const fd = o.bayt(k + 4 + 3 * r);
        const son = r + 1 < araliklar ? o.u16(k + 2 + 3 * (r + 1)) : sonKonum;
        if (r + 1 < araliklar ? son <= bas : son < bas) bozuk('FDSelect sırasız');
        secim.fill(fd, bas, son);
      }
      fdSecimi = secim;
    } else bozuk(`FDSelect biçimi ${bicim}`);
    for (let g = 0; g < glifSayisi; g++)
      if (fdSecimi![g] >= fdSayisi) bozuk(`FDSelect ${fdSecimi![g]}/${fdSayisi}`);
  } else {
    yerelAltlar = [yerelAltYordamlar(o, ust)];
    fdSecimi = new Uint8Array(glifSayisi);
  }

  return {
    surum,
    basBoyu,
    ofsetBoyu,
    ad: latin1(adlar.parca(0)),
    cid,
    ros,
    glifSayisi,
    charset,
    fdSayisi,
    fdSecimi: fdSecimi!,
    cizimTuru,
    ic: { cizimler, genel, yerelAltlar: yerelAltlar!, sid, charsetKonumu },
  };
}

function altYordamKaymasi(sayi: number): number {
  return sayi < 1240 ? 107 : sayi < 33900 ? 1131 : 32768;
}

const YOL_ISLECLERI = new Set([21, 22, 4, 5, 6, 7, 8, 24, 25, 26, 27, 30, 31]);
const TEK_ISLENENLI = new Set([9, 14, 26, 21, 29, 5]);
const IKI_ISLENENLI = new Set([3, 4, 10, 11, 12, 15, 24]);
const BILINMEZ = Number.NaN;

/**
 * Walks every charstring; throws on the first fault. The work is bounded per glyph and per
 * program, so subroutines that call each other many times over cannot stall the caller.
 */
export function cffCizimleriniDogrula(f: CffYaziTipi): { seac: number[] } {
  if (f.cizimTuru !== 2) bozuk(`harf çizimi türü ${f.cizimTuru}; yalnız Type 2`);
  const seac: number[] = [];
  let programIsi = 0;
  for (let g = 0; g < f.glifSayisi; g++) {
    const yerel = f.ic.yerelAltlar[f.fdSecimi[g]] ?? null;
    const yigin: number[] = [];
    let ipucu = 0;
    let bitti = false;
    let harfIsi = 0;

    const calistir = (c: Uint8Array, derinlik: number): void => {
      let i = 0;
      const ekle = (v: number) => {
        yigin.push(v);
        if (yigin.length > 48) bozuk(`${g}. harfte yığın taştı`);
      };
      const ihtiyac = (n: number) => {
        if (yigin.length < n) bozuk(`${g}. harfte boş yığın`);
      };
      while (i < c.length) {
        const b0 = c[i];
        if (b0 >= 32 || b0 === 28) {
          if (b0 === 28) {
            if (i + 2 >= c.length) bozuk(`${g}. harf yarım`);
            const v = (c[i + 1] << 8) | c[i + 2];
            ekle(v >= 0x8000 ? v - 0x10000 : v);
            i += 3;
          } else if (b0 <= 246) {
            ekle(b0 - 139);
            i++;
          } else if (b0 <= 254) {
            if (i + 1 >= c.length) bozuk(`${g}. harf yarım`);
            ekle(b0 <= 250 ? (b0 - 247) * 256 + c[i + 1] + 108 : -(b0 - 251) * 256 - c[i + 1] - 108);
            i += 2;
          } else {
            if (i + 4 >= c.length) bozuk(`${g}. harf yarım`);
            ekle(((c[i + 1] << 24) | (c[i + 2] << 16) | (c[i + 3] << 8) | c[i + 4]) / 65536);
            i += 5;
          }
          continue;
        }
        i++;
        if (++harfIsi > HARF_IS_SINIRI) bozuk(`${g}. harfte çizim çok uzun`);
        if (++programIsi > PROGRAM_IS_SINIRI) bozuk('harf çizimleri çok uzun');
        if (b0 === 1 || b0 === 3 || b0 === 18 || b0 === 23) {
          ipucu += yigin.length >> 1;
          yigin.length = 0;
        } else if (b0 === 19 || b0 === 20) {
          ipucu += yigin.length >> 1;
          yigin.length = 0;
          const maske = (ipucu + 7) >> 3;
          if (i + maske > c.length) bozuk(`${g}. harfte ipucu maskesi yarım`);
          i += maske;
        } else if (b0 === 10 || b0 === 29) {
          const altlar = b0 === 10 ? yerel : f.ic.genel;
          const n = yigin.pop();
          if (!altlar || n === undefined || !Number.isInteger(n))
            bozuk(`${g}. harfte alt yordam çağrısı doğrulanamadı`);
          const sira = (n as number) + altYordamKaymasi(altlar!.sayi);
          if (sira < 0 || sira >= altlar!.sayi) bozuk(`${g}. harfte alt yordam ${sira} yok`);
          if (derinlik + 1 > 10) bozuk(`${g}. harfte alt yordamlar çok derin`);
          calistir(altlar!.parca(sira), derinlik + 1);
          if (bitti) return;
        } else if (b0 === 11) {
          if (derinlik === 0) bozuk(`${g}. harfte alt yordam dışında return`);
          return;
        } else if (b0 === 14) {
          if (yigin.length >= 4) seac.push(g);
          bitti = true;
          return;
        } else if (b0 === 12) {
          if (i >= c.length) bozuk(`${g}. harf yarım`);
          const x = c[i++];
          if (x === 0 || (x >= 34 && x <= 37)) yigin.length = 0;
          else if (TEK_ISLENENLI.has(x)) {
            ihtiyac(1);
            yigin[yigin.length - 1] = BILINMEZ;
          } else if (IKI_ISLENENLI.has(x)) {
            ihtiyac(2);
            yigin.length -= 1;
            yigin[yigin.length - 1] = BILINMEZ;
          } else if (x === 28) {
            ihtiyac(2);
            yigin[yigin.length - 1] = BILINMEZ;
            yigin[yigin.length - 2] = BILINMEZ;
          } else if (x === 18) {
            ihtiyac(1);
            yigin.length -= 1;
          } else if (x === 20 || x === 30) {
            ihtiyac(2);
            yigin.length -= 2;
          } else if (x === 22) {
            ihtiyac(4);
            yigin.length -= 3;
            yigin[yigin.length - 1] = BILINMEZ;
          } else if (x === 23 || x === 27) ekle(BILINMEZ);
          else bozuk(`${g}. harfte tanınmayan işleç 12 ${x}`);
        } else if (YOL_ISLECLERI.has(b0)) yigin.length = 0;
        else bozuk(`${g}. harfte tanınmayan işleç ${b0}`);
      }
    };
    calistir(f.ic.cizimler.parca(g), 0);
    if (!bitti) bozuk(`${g}. harf endchar ile bitmiyor`);
  }
  return { seac };
}

/** Glyph names by glyph index, or null for a CID font and for the Expert charsets. */
export function cffGlifAdlari(f: CffYaziTipi): string[] | null {
  if (f.cid || f.ic.charsetKonumu === 1 || f.ic.charsetKonumu === 2) return null;
  if (f.ic.charsetKonumu === 0)
    return Array.from({ length: f.glifSayisi }, (_, i) => (i <= 228 ? cffStandartDizeleri[i] : ''));
  return f.charset.map((s) => f.ic.sid(s));
}

export type BasitCffYaziTipi =
  | { tablo: Uint8Array; glifSayisi: number; adla(ad: string): number }
  | { hata: string };

const hataMetni = (e: unknown): string => (e instanceof Error ? e.message : String(e)).replace(/[.\s]+$/, '');

/** A simple (name-keyed) CFF font checked for use by glyph name; never throws. */
export function basitCffYaziTipi(veri: Uint8Array): BasitCffYaziTipi {
  try {
    const f = cffCoz(veri);
    if (f.cid) return { hata: 'CID anahtarlı OpenType (CFF) yazı tipi basit (Type1) yazı tipinin yerine bu sürümde gömülmüyor' };
    if (f.cizimTuru !== 2) return { hata: `harf çizimi türü ${f.cizimTuru} (yalnız Type 2) bu sürümde gömülmüyor` };
    const adlar = cffGlifAdlari(f);
    if (!adlar) return { hata: 'yazı tipinin harf adları okunamadı (Expert charset) — bu sürümde gömülmüyor' };
    cffCizimleriniDogrula(f);
    const harita = new Map<string, number>();
    adlar.forEach((ad, g) => {
      if (ad !== '' && !harita.has(ad)) harita.set(ad, g);
    });
    return { tablo: veri, glifSayisi: f.glifSayisi, adla: (ad) => harita.get(ad) ?? -1 };
  } catch (e) {
    return { hata: hataMetni(e) };
  }
}

export const SEAC_ALT_KUME =
  'yazı tipinin bazı harfleri eski bileşik yöntemle (seac) çizilmiş; bu harfler alt küme olarak gömülemiyor';

/** The bytes of a subset CFF program to embed (a copy, header offSize possibly repaired); throws. */
export function altKumeCffDogrula(veri: Uint8Array, beklenen?: number): Uint8Array {
  if (veri.length < 4) bozuk('boş');
  const kopya = veri.slice();
  if (kopya[3] < 1 || kopya[3] > 4)
    kopya[3] = kopya.length <= 0xff ? 1 : kopya.length <= 0xffff ? 2 : kopya.length <= 0xffffff ? 3 : 4;
  const f = cffCoz(kopya);
  if (!f.cid || f.ros![0] !== 'Adobe' || f.ros![1] !== 'Identity') bozuk('alt küme Adobe-Identity CID yazı tipi değil');
  if (beklenen !== undefined && f.glifSayisi !== beklenen) bozuk(`alt kümede ${f.glifSayisi} harf; ${beklenen} bekleniyordu`);
  for (let g = 0; g < f.glifSayisi; g++) if (f.charset[g] !== g) bozuk(`alt kümede ${g}. harfin CID'i ${f.charset[g]}`);
  if (cffCizimleriniDogrula(f).seac.length > 0) throw new Error(SEAC_ALT_KUME);
  return kopya;
}

interface CffGomucusu {
  isCFF(): boolean;
  serializeFont?: () => Promise<Uint8Array>;
  embedIntoContext?: (context: PDFContext, ref?: PDFRef) => Promise<PDFRef>;
  subset?: { glyphs?: unknown[] };
  font?: { numGlyphs?: number };
}

/** A glyph the font's character map points to that the font does not have. */
export const olmayanHarfMetni = (g: number, sayi: number) =>
  `yazı tipinin harf tablosu (cmap) olmayan bir harfi (${g}) gösteriyor, yazı tipinde ${sayi} harf var; dosya bozuk`;

/**
 * Embeds a font file as a subset named with its subset tag. The glyphs of the subset must be glyphs
 * of the font: the parser takes what a damaged character map points to, and the subset writer,
 * reading a glyph that is not there, fails where nothing hears it, so the document would never
 * finish saving. A CFF subset passes the strict check before it is written, and its CID font loses
 * /CIDToGIDMap, which a CIDFontType0 font must not carry.
 */
export async function yaziTipiniAltKumeGom(belge: PDFDocument, veri: Uint8Array): Promise<PDFFont> {
  belge.registerFontkit(fontkit);
  const yazi = altKumeEtiketle(await belge.embedFont(veri, { subset: true }));
  const gomucu = (yazi as unknown as { embedder: CffGomucusu }).embedder;
  const dizi = gomucu.serializeFont;
  if (typeof dizi === 'function') {
    gomucu.serializeFont = async () => {
      const sayi = gomucu.font?.numGlyphs;
      const glifler = gomucu.subset?.glyphs;
      if (typeof sayi === 'number' && Array.isArray(glifler)) {
        for (const g of glifler) if (typeof g === 'number' && !(g >= 0 && g < sayi)) throw new Error(olmayanHarfMetni(g, sayi));
      }
      return dizi.call(gomucu);
    };
  }
  if (typeof gomucu.isCFF !== 'function' || !gomucu.isCFF()) return yazi;
  const gom = gomucu.embedIntoContext;
  if (typeof dizi !== 'function' || typeof gom !== 'function')
    throw new Error('OpenType (CFF) yazı tipi gömülemedi (gömücü beklenen biçimde değil)');
  const denetli = gomucu.serializeFont!;
  gomucu.serializeFont = async () => {
    const ham = await denetli.call(gomucu);
    const glifler = gomucu.subset?.glyphs;
    return altKumeCffDogrula(ham, Array.isArray(glifler) ? glifler.length : undefined);
  };
  gomucu.embedIntoContext = async (context, ref) => {
    const sonuc = await gom.call(gomucu, context, ref);
    const tip0 = context.lookup(sonuc);
    if (tip0 instanceof PDFDict) {
      const torunlar = tip0.lookup(PDFName.of('DescendantFonts'));
      const ilk = torunlar instanceof PDFArray && torunlar.size() > 0 ? torunlar.lookup(0) : undefined;
      if (ilk instanceof PDFDict) ilk.delete(PDFName.of('CIDToGIDMap'));
    }
    return sonuc;
  };
  return yazi;
}
