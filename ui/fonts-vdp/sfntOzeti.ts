// The page's reader of sfnt font files (TrueType and CFF-based OpenType): strict about the
// structure a font cannot work without, tolerant about the optional tables. Also the extraction of
// one face of a TrueType collection as a standalone font.

import { cffCizimleriniDogrula, cffCoz } from './cff';
import { macGlifAdlari } from './macGlifAdlari';

export const BOZUK_YAZI_TIPI = 'Yazı tipi dosyası bozuk ya da tanınmıyor.';
export const KOLEKSIYON_OKUNMUYOR = 'Yazı tipi koleksiyonu (.ttc) bu sürümde okunmuyor.';
export const BOZUK_KOLEKSIYON = 'Yazı tipi koleksiyonu (.ttc) bozuk ya da tanınmıyor.';

export interface YaziTipiOzeti {
  tur: 'truetype' | 'cff';
  birim: number;
  glifSayisi: number;
  psAdi: string;
  aile: string;
  stil: string;
  tipoAile: string;
  tipoStil: string;
  fsType: number | null;
  agirlik: number;
  buyukHarf: number | null;
  kutu: [number, number, number, number];
  italikAci: number;
  esitAralik: boolean;
  yukselis: number;
  inis: number;
  italik: boolean;
  genislik(glif: number): number;
  unicode(kod: number): number;
  simge(kod: number): number;
  mac(kod: number): number;
  adla(ad: string): number;
  cmapler: { unicode: boolean; simge: boolean; mac: boolean };
  postAdlari: boolean;
  cffTablosu?: Uint8Array;
}

/** A bounds-checked big-endian reader; every fault throws `hata`. */
class Okuyucu {
  constructor(
    readonly b: Uint8Array,
    private readonly hata: string,
  ) {}
  private denetle(konum: number, boy: number): void {
    if (!Number.isInteger(konum) || konum < 0 || konum + boy > this.b.length) throw new Error(this.hata);
  }
  u8(k: number): number {
    this.denetle(k, 1);
    return this.b[k];
  }
  u16(k: number): number {
    this.denetle(k, 2);
    return (this.b[k] << 8) | this.b[k + 1];
  }
  i16(k: number): number {
    const v = this.u16(k);
    return v >= 0x8000 ? v - 0x10000 : v;
  }
  u32(k: number): number {
    this.denetle(k, 4);
    return ((this.b[k] << 24) >>> 0) + ((this.b[k + 1] << 16) | (this.b[k + 2] << 8) | this.b[k + 3]);
  }
  etiket(k: number): string {
    this.denetle(k, 4);
    return String.fromCharCode(this.b[k], this.b[k + 1], this.b[k + 2], this.b[k + 3]);
  }
}

interface Tablo {
  konum: number;
  boy: number;
}

type Arama = (kod: number) => number;

/** A lookup of one cmap subtable, or nothing for a format this reader does not handle. */
function cmapAramasi(o: Okuyucu, t: number, glifSayisi: number): Arama | undefined {
  const bicim = o.u16(t);
  let ham: Arama;
  if (bicim === 0) {
    ham = (kod) => (kod >= 0 && kod <= 255 ? o.u8(t + 6 + kod) : 0);
  } else if (bicim === 4) {
    const segX2 = o.u16(t + 6);
    const seg = segX2 >> 1;
    const sonlar = t + 14;
    const baslar = sonlar + segX2 + 2;
    const farklar = baslar + segX2;
    const aralikKonumlari = farklar + segX2;
    if (seg > 0) o.u16(aralikKonumlari + segX2 - 2);
    ham = (kod) => {
      if (kod < 0 || kod > 0xffff) return 0;
      let alt = 0;
      let ust = seg - 1;
      let bulunan = -1;
      while (alt <= ust) {
        const orta = (alt + ust) >> 1;
        if (o.u16(sonlar + 2 * orta) >= kod) {
          bulunan = orta;
          ust = orta - 1;
        } else alt = orta + 1;
      }
      if (bulunan < 0) return 0;
      const bas = o.u16(baslar + 2 * bulunan);
      if (bas > kod) return 0;
      const fark = o.u16(farklar + 2 * bulunan);
      const kendiKonumu = aralikKonumlari + 2 * bulunan;
      const aralik = o.u16(kendiKonumu);
      if (aralik === 0) return (kod + fark) & 0xffff;
      const g = o.u16(kendiKonumu + aralik + 2 * (kod - bas));
      return g === 0 ? 0 : (g + fark) & 0xffff;
    };
  } else if (bicim === 6) {
    const ilk = o.u16(t + 6);
    const adet = o.u16(t + 8);
    ham = (kod) => (kod >= ilk && kod < ilk + adet ? o.u16(t + 10 + 2 * (kod - ilk)) : 0);
  } else if (bicim === 12) {
    const gruplar = o.u32(t + 12);
    if (gruplar > 0) o.u32(t + 16 + 12 * gruplar - 4);
    ham = (kod) => {
      let alt = 0;
      let ust = gruplar - 1;
      while (alt <= ust) {
        const orta = Math.floor((alt + ust) / 2);
        const g = t + 16 + 12 * orta;
        const bas = o.u32(g);
        const son = o.u32(g + 4);
        if (kod < bas) ust = orta - 1;
        else if (kod > son) alt = orta + 1;
        else return o.u32(g + 8) + (kod - bas);
      }
      return 0;
    };
  } else return undefined;
  return (kod) => {
    try {
      const g = ham(kod);
      return g > 0 && g < glifSayisi ? g : 0;
    } catch {
      return 0;
    }
  };
}

function utf16Oku(b: Uint8Array, bas: number, boy: number): string {
  let s = '';
  for (let i = 0; i + 1 < boy; i += 2) s += String.fromCharCode((b[bas + i] << 8) | b[bas + i + 1]);
  return s;
}

function baytMetni(b: Uint8Array, bas: number, boy: number): string {
  let s = '';
  for (let i = 0; i < boy; i++) s += String.fromCharCode(b[bas + i]);
  return s;
}

const AD_KIMLIKLERI = [1, 2, 6, 16, 17];

function adlariOku(o: Okuyucu, t: Tablo | undefined): Map<number, string> {
  const adlar = new Map<number, string>();
  if (!t) return adlar;
  const dereceler = new Map<number, number>();
  try {
    const sayi = o.u16(t.konum + 2);
    const depo = t.konum + o.u16(t.konum + 4);
    for (let i = 0; i < sayi; i++) {
      const r = t.konum + 6 + 12 * i;
      const platform = o.u16(r);
      const kodlama = o.u16(r + 2);
      const dil = o.u16(r + 4);
      const kimlik = o.u16(r + 6);
      if (!AD_KIMLIKLERI.includes(kimlik)) continue;
      let derece = 0;
      if (platform === 3 && (kodlama === 0 || kodlama === 1)) derece = dil === 1033 ? 4 : 3;
      else if (platform === 0) derece = 2;
      else if (platform === 1 && kodlama === 0) derece = 1;
      if (derece === 0 || derece <= (dereceler.get(kimlik) ?? 0)) continue;
      const boy = o.u16(r + 8);
      const bas = depo + o.u16(r + 10);
      let metin = '';
      if (bas + boy <= o.b.length)
        metin = (derece === 1 ? baytMetni(o.b, bas, boy) : utf16Oku(o.b, bas, boy)).trim();
      if (metin === '') continue;
      adlar.set(kimlik, metin);
      dereceler.set(kimlik, derece);
    }
  } catch {
    // A damaged name table keeps the names read so far.
  }
  return adlar;
}

function postAdlariniOku(o: Okuyucu, t: Tablo, glifSayisi: number): Map<string, number> | undefined {
  try {
    const sayi = o.u16(t.konum + 32);
    const sinir = t.konum + t.boy;
    const ozel: string[] = [];
    let k = t.konum + 34 + 2 * sayi;
    if (k > sinir) return undefined;
    while (k < sinir) {
      const boy = o.u8(k);
      if (k + 1 + boy > sinir) throw new Error();
      ozel.push(baytMetni(o.b, k + 1, boy).trim());
      k += 1 + boy;
    }
    const adlar = new Map<string, number>();
    const n = Math.min(sayi, glifSayisi);
    for (let g = 0; g < n; g++) {
      const sira = o.u16(t.konum + 34 + 2 * g);
      let ad: string;
      if (sira < 258) ad = macGlifAdlari[sira];
      else {
        if (sira - 258 >= ozel.length) throw new Error();
        ad = ozel[sira - 258];
      }
      if (!adlar.has(ad)) adlar.set(ad, g);
    }
    return adlar;
  } catch {
    return undefined;
  }
}

/** The summary of an sfnt font file (TrueType or CFF-based OpenType); throws with a Turkish sentence. */
export function yaziTipiDosyasiniOku(veri: Uint8Array): YaziTipiOzeti {
  const o = new Okuyucu(veri, BOZUK_YAZI_TIPI);
  if (veri.length < 12) throw new Error(BOZUK_YAZI_TIPI);
  const surum = o.etiket(0);
  let tur: 'truetype' | 'cff';
  if (surum === 'ttcf') throw new Error(KOLEKSIYON_OKUNMUYOR);
  if (surum === 'OTTO') tur = 'cff';
  else if (surum === '\0\x01\0\0' || surum === 'true') tur = 'truetype';
  else throw new Error(BOZUK_YAZI_TIPI);

  const tablolar = new Map<string, Tablo>();
  const tabloSayisi = o.u16(4);
  for (let i = 0; i < tabloSayisi; i++) {
    const r = 12 + 16 * i;
    const etiket = o.etiket(r);
    const konum = o.u32(r + 8);
    const boy = o.u32(r + 12);
    if (konum + boy > veri.length) throw new Error(BOZUK_YAZI_TIPI);
    tablolar.set(etiket, { konum, boy });
  }
  const gerekli = (etiket: string): Tablo => {
    const t = tablolar.get(etiket);
    if (!t) throw new Error(`${BOZUK_YAZI_TIPI} (${etiket.replace(/ /g, '')} tablosu yok)`);
    return t;
  };
  const head = gerekli('head');
  const maxp = gerekli('maxp');
  const hhea = gerekli('hhea');
  const hmtx = gerekli('hmtx');
  const anaTablo = tablolar.get(tur === 'truetype' ? 'glyf' : 'CFF ');
  if (!anaTablo) throw new Error(BOZUK_YAZI_TIPI);

  // Reads of a required table stay inside that table.
  const icinde = (t: Tablo, bas: number, boy: number): number => {
    if (bas + boy > t.boy) throw new Error(BOZUK_YAZI_TIPI);
    return t.konum + bas;
  };
  if (o.u32(icinde(head, 12, 4)) !== 0x5f0f3cf5) throw new Error(BOZUK_YAZI_TIPI);
  const birim = o.u16(icinde(head, 18, 2));
  if (birim < 16 || birim > 16384) throw new Error(BOZUK_YAZI_TIPI);
  const kutu: [number, number, number, number] = [
    o.i16(icinde(head, 36, 2)),
    o.i16(icinde(head, 38, 2)),
    o.i16(icinde(head, 40, 2)),
    o.i16(icinde(head, 42, 2)),
  ];
  const macStyle = o.u16(icinde(head, 44, 2));
  const glifSayisi = o.u16(icinde(maxp, 4, 2));
  const ascender = o.i16(icinde(hhea, 4, 2));
  const descender = o.i16(icinde(hhea, 6, 2));
  const uzunOlcuSayisi = o.u16(icinde(hhea, 34, 2));
  if (uzunOlcuSayisi < 1 || uzunOlcuSayisi > glifSayisi) throw new Error(BOZUK_YAZI_TIPI);
  icinde(hmtx, 4 * uzunOlcuSayisi - 4, 4);
  const genislik = (g: number): number => {
    if (!Number.isInteger(g) || g < 0 || g >= glifSayisi) return 0;
    return o.u16(hmtx.konum + 4 * Math.min(g, uzunOlcuSayisi - 1));
  };

  // cmap: the best Unicode subtable, the last symbol one and the last Macintosh one.
  let unicode: Arama | undefined;
  let unicodeDerecesi = 0;
  let simge: Arama | undefined;
  let mac: Arama | undefined;
  const cmap = tablolar.get('cmap');
  if (cmap) {
    let sayi = 0;
    try {
      sayi = o.u16(cmap.konum + 2);
    } catch {
      sayi = 0;
    }
    for (let i = 0; i < sayi; i++) {
      try {
        const r = cmap.konum + 4 + 8 * i;
        const platform = o.u16(r);
        const kodlama = o.u16(r + 2);
        const arama = cmapAramasi(o, cmap.konum + o.u32(r + 4), glifSayisi);
        if (!arama) continue;
        let derece = 0;
        if (platform === 3 && kodlama === 10) derece = 3;
        else if (platform === 3 && kodlama === 1) derece = 2;
        else if (platform === 0) derece = 1;
        if (derece > unicodeDerecesi) {
          unicode = arama;
          unicodeDerecesi = derece;
        }
        if (platform === 3 && kodlama === 0) simge = arama;
        if (platform === 1 && kodlama === 0) mac = arama;
      } catch {
        // A damaged subtable is skipped.
      }
    }
  }

  let italikAci = 0;
  let esitAralik = false;
  let postAdlari: Map<string, number> | undefined;
  const post = tablolar.get('post');
  if (post) {
    try {
      if (post.boy >= 16) {
        italikAci = o.i16(post.konum + 4) + o.u16(post.konum + 6) / 65536;
        esitAralik = o.u32(post.konum + 12) !== 0;
      }
      if (o.u32(post.konum) === 0x00020000) postAdlari = postAdlariniOku(o, post, glifSayisi);
    } catch {
      // An unreadable post table leaves its defaults.
    }
  }

  const adlar = adlariOku(o, tablolar.get('name'));

  let fsType: number | null = null;
  let agirlik = 400;
  let fsSelection = 0;
  let buyukHarf: number | null = null;
  const os2 = tablolar.get('OS/2');
  if (os2) {
    // fsType sits at the same place in every version of the table, the oldest included.
    if (os2.boy >= 10) fsType = o.u16(os2.konum + 8);
    if (os2.boy >= 78) {
      agirlik = o.u16(os2.konum + 4);
      fsSelection = o.u16(os2.konum + 62);
      if (o.u16(os2.konum) >= 2 && os2.boy >= 90) {
        const v = o.i16(os2.konum + 88);
        buyukHarf = v === 0 ? null : v;
      }
    }
  }

  const ozet: YaziTipiOzeti = {
    tur,
    birim,
    glifSayisi,
    psAdi: adlar.get(6) ?? '',
    aile: adlar.get(1) ?? '',
    stil: adlar.get(2) ?? '',
    tipoAile: adlar.get(16) ?? '',
    tipoStil: adlar.get(17) ?? '',
    fsType,
    agirlik,
    buyukHarf,
    kutu,
    italikAci,
    esitAralik,
    yukselis: ascender > 0 ? ascender : kutu[3],
    inis: descender < 0 ? descender : kutu[1],
    italik: (macStyle & 2) !== 0 || (fsSelection & 1) !== 0 || italikAci !== 0,
    genislik,
    unicode: (kod) => (unicode ? unicode(kod) : 0),
    simge: (kod) => (simge ? simge(kod) : 0),
    mac: (kod) => (mac ? mac(kod) : 0),
    adla: (ad) => postAdlari?.get(ad) ?? -1,
    cmapler: { unicode: !!unicode, simge: !!simge, mac: !!mac },
    postAdlari: !!postAdlari,
  };
  if (tur === 'cff') ozet.cffTablosu = veri.subarray(anaTablo.konum, anaTablo.konum + anaTablo.boy);
  return ozet;
}

/** {dosya, yuz} for a font id naming a face of a collection ("…​.ttc#2"), else null. */
export function koleksiyonYuzu(kimlik: string): { dosya: string; yuz: number } | null {
  const m = /^(.*\.ttc)#(\d{1,3})$/i.exec(kimlik);
  if (!m) return null;
  return { dosya: m[1], yuz: Number(m[2]) };
}

function saglamaToplami(b: Uint8Array, bas: number, boy: number): number {
  let toplam = 0;
  for (let i = 0; i < boy; i += 4) {
    const k = bas + i;
    const sozcuk = ((b[k] << 24) | (b[k + 1] << 16) | (b[k + 2] << 8) | b[k + 3]) >>> 0;
    toplam = (toplam + sozcuk) >>> 0;
  }
  return toplam;
}

/** One face of a TrueType collection written out as a standalone font; throws with a Turkish sentence. */
export function koleksiyondanYuzAl(veri: Uint8Array, yuz: number): Uint8Array {
  const o = new Okuyucu(veri, BOZUK_KOLEKSIYON);
  if (veri.length < 12 || o.etiket(0) !== 'ttcf') throw new Error(BOZUK_KOLEKSIYON);
  const yuzSayisi = o.u32(8);
  if (!Number.isInteger(yuz) || yuz < 0 || yuz >= yuzSayisi)
    throw new Error(`Koleksiyonda ${yuz}. yazı tipi yok (${yuzSayisi} yazı tipi var).`);
  o.u8(12 + 4 * yuzSayisi - 1);
  const dizin = o.u32(12 + 4 * yuz);
  const surum = o.u32(dizin);
  if (surum !== 0x00010000 && o.etiket(dizin) !== 'OTTO' && o.etiket(dizin) !== 'true')
    throw new Error(BOZUK_KOLEKSIYON);
  const sayi = o.u16(dizin + 4);
  if (sayi < 1 || sayi > 512) throw new Error(BOZUK_KOLEKSIYON);
  const tablolar: { etiket: string; ham: Uint8Array; konum: number; boy: number }[] = [];
  const gorulen = new Set<string>();
  for (let i = 0; i < sayi; i++) {
    const r = dizin + 12 + 16 * i;
    const ham = o.b.subarray(r, r + 4);
    const etiket = o.etiket(r);
    const konum = o.u32(r + 8);
    const boy = o.u32(r + 12);
    if (konum + boy > veri.length || gorulen.has(etiket)) throw new Error(BOZUK_KOLEKSIYON);
    gorulen.add(etiket);
    tablolar.push({ etiket, ham, konum, boy });
  }
  tablolar.sort((a, b) => {
    for (let i = 0; i < 4; i++) if (a.ham[i] !== b.ham[i]) return a.ham[i] - b.ham[i];
    return 0;
  });
  const head = tablolar.find((t) => t.etiket === 'head');
  if (head && head.boy < 12) throw new Error(BOZUK_KOLEKSIYON);

  const dizinBoyu = 12 + 16 * sayi;
  let toplam = dizinBoyu;
  for (const t of tablolar) toplam += (t.boy + 3) & ~3;
  const cikti = new Uint8Array(toplam);
  const g = new DataView(cikti.buffer);
  cikti.set(veri.subarray(dizin, dizin + 4), 0);
  let us = 0;
  while (2 ** (us + 1) <= sayi) us++;
  const aramaAraligi = 16 * 2 ** us;
  g.setUint16(4, sayi);
  g.setUint16(6, aramaAraligi);
  g.setUint16(8, us);
  g.setUint16(10, 16 * sayi - aramaAraligi);
  let konum = dizinBoyu;
  let headKonumu = -1;
  tablolar.forEach((t, i) => {
    cikti.set(veri.subarray(t.konum, t.konum + t.boy), konum);
    if (t.etiket === 'head') {
      headKonumu = konum;
      g.setUint32(konum + 8, 0);
    }
    const r = 12 + 16 * i;
    cikti.set(t.ham, r);
    g.setUint32(r + 4, saglamaToplami(cikti, konum, (t.boy + 3) & ~3));
    g.setUint32(r + 8, konum);
    g.setUint32(r + 12, t.boy);
    konum += (t.boy + 3) & ~3;
  });
  if (headKonumu >= 0) g.setUint32(headKonumu + 8, (0xb1b0afba - saglamaToplami(cikti, 0, cikti.length)) >>> 0);
  return cikti;
}

export const CIZIM_YERLERI_YOK = 'Yazı tipinde harf çizimlerinin yer tablosu (loca) yok; dosya eksik ya da bozuk.';
export const CIZIM_YERLERI_BOZUK = 'Yazı tipinin harf çizimi yer tablosu (loca) bozuk; dosya eksik ya da bozuk.';

/** How deep composite glyphs may nest (real fonts use two or three levels; FreeType stops at five). */
export const BILESIK_EN_DERIN = 16;
/** How many simple glyphs one composite glyph may draw once its parts are unfolded. */
export const BILESIK_EN_COK_PARCA = 10_000;

export const cizimYarimMetni = (g: number) => `Yazı tipinin ${g}. harfinin çizimi yarım; dosya eksik ya da bozuk.`;
export const bilesenYokMetni = (g: number, c: number) => `Yazı tipinin ${g}. harfi olmayan bir harfi (${c}) içeriyor; dosya bozuk.`;
export const bilesikDonguMetni = (g: number) => `Yazı tipinin ${g}. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk.`;
export const bilesikDerinMetni = (g: number) =>
  `Yazı tipinin ${g}. harfi iç içe çok fazla bileşik harften oluşuyor (en çok ${BILESIK_EN_DERIN} kat); dosya bozuk.`;
export const bilesikCokParcaMetni = (g: number) =>
  `Yazı tipinin ${g}. harfi çok fazla parçadan oluşuyor (en çok ${BILESIK_EN_COK_PARCA.toLocaleString('tr-TR')}); dosya bozuk.`;

/**
 * Reads every glyph of a glyf table as the font parser reads it (header, contour ends, instructions,
 * flags with their repeats, coordinates; for a composite its parts and their instructions) and
 * checks that what it reads lies within the glyph's own bytes: a parser reads on past them into
 * whatever follows, and past the end of the file it fails in the middle of writing a subset, which
 * then never finishes. Answers the parts of each composite glyph.
 */
function harfleriOku(o: Okuyucu, glyf: Tablo, yerler: number[], glifSayisi: number): Map<number, number[]> {
  const harita = new Map<number, number[]>();
  let bayraklar = new Uint8Array(0);
  for (let g = 0; g < glifSayisi; g++) {
    const bas = glyf.konum + yerler[g];
    const son = glyf.konum + yerler[g + 1];
    if (son === bas) continue;
    const yarim = () => new Error(cizimYarimMetni(g));
    if (son - bas < 10) throw yarim();
    const konturlar = o.i16(bas);
    let k = bas + 10;
    if (konturlar > 0) {
      if (k + 2 * konturlar + 2 > son) throw yarim();
      const noktalar = o.u16(k + 2 * konturlar - 2) + 1;
      k += 2 * konturlar;
      k += 2 + o.u16(k);
      // Flags, each with a repeat count when its bit 3 is set; a run may pass the last point.
      if (bayraklar.length < noktalar + 256) bayraklar = new Uint8Array(noktalar + 256);
      let n = 0;
      while (n < noktalar) {
        if (k >= son) throw yarim();
        const b = o.u8(k++);
        bayraklar[n++] = b;
        if (b & 0x8) {
          if (k >= son) throw yarim();
          const tekrar = o.u8(k++);
          bayraklar.fill(b, n, n + tekrar);
          n += tekrar;
        }
      }
      // x: one byte when short, none when the same as before, else two; y likewise with bits 2 and 5.
      for (let i = 0; i < n; i++) {
        const b = bayraklar[i];
        k += b & 0x2 ? 1 : b & 0x10 ? 0 : 2;
        k += b & 0x4 ? 1 : b & 0x20 ? 0 : 2;
      }
      if (k > son) throw yarim();
      continue;
    }
    if (konturlar === 0) continue;
    const parcalar: number[] = [];
    let komutlu = false;
    for (;;) {
      if (k + 4 > son) throw yarim();
      const bayrak = o.u16(k);
      const c = o.u16(k + 2);
      if (c >= glifSayisi) throw new Error(bilesenYokMetni(g, c));
      parcalar.push(c);
      if (bayrak & 0x100) komutlu = true;
      // The offsets, then one scale, an x and a y scale, or a 2 × 2 matrix (the first one set wins).
      k += 4 + (bayrak & 0x1 ? 4 : 2) + (bayrak & 0x8 ? 2 : bayrak & 0x40 ? 4 : bayrak & 0x80 ? 8 : 0);
      if (k > son) throw yarim();
      if (!(bayrak & 0x20)) break;
    }
    if (komutlu) {
      if (k + 2 > son) throw yarim();
      if (k + 2 + o.u16(k) > son) throw yarim();
    }
    harita.set(g, parcalar);
  }
  return harita;
}

/**
 * Walks the composite glyphs as a font parser unfolds them when it draws (a part at a time, with no
 * memory of what it drew): refuses a glyph that contains itself, nests deeper than
 * `BILESIK_EN_DERIN`, or unfolds into more than `BILESIK_EN_COK_PARCA` simple glyphs. The walk itself
 * visits each glyph once.
 */
function bilesikleriDenetle(harita: Map<number, number[]>): void {
  const durum = new Map<number, 1 | 2>();
  const parca = new Map<number, number>();
  const derinlik = new Map<number, number>();
  for (const kok of harita.keys()) {
    if (durum.has(kok)) continue;
    const yigin: { g: number; i: number }[] = [{ g: kok, i: 0 }];
    durum.set(kok, 1);
    while (yigin.length > 0) {
      const ust = yigin[yigin.length - 1];
      const cocuklar = harita.get(ust.g)!;
      if (ust.i < cocuklar.length) {
        const c = cocuklar[ust.i++];
        if (!harita.has(c) || durum.get(c) === 2) continue;
        if (durum.get(c) === 1) throw new Error(bilesikDonguMetni(c));
        if (yigin.length >= BILESIK_EN_DERIN) throw new Error(bilesikDerinMetni(kok));
        durum.set(c, 1);
        yigin.push({ g: c, i: 0 });
        continue;
      }
      let toplam = 0;
      let en = 0;
      for (const c of cocuklar) {
        toplam += parca.get(c) ?? 1;
        en = Math.max(en, derinlik.get(c) ?? 0);
      }
      if (toplam > BILESIK_EN_COK_PARCA) throw new Error(bilesikCokParcaMetni(ust.g));
      if (en + 1 > BILESIK_EN_DERIN) throw new Error(bilesikDerinMetni(ust.g));
      parca.set(ust.g, toplam);
      derinlik.set(ust.g, en + 1);
      durum.set(ust.g, 2);
      yigin.pop();
    }
  }
}

/**
 * Checks that every glyph's outline can be read before the font is taken into use: in a TrueType
 * file the glyph locations (loca, in head's format, one entry more than glyphs, never falling,
 * ending inside glyf), every glyph's data within its own bytes, and the composite glyphs (every part
 * a glyph of the font, no glyph containing itself, nesting and unfolding bounded); in a CFF-based file the
 * program with one charstring per glyph, each of which runs within its bounds. The summary alone does
 * not look that deep, and a font that fails here would only fail later, while drawing or printing
 * (a parser that unfolds a self-containing glyph runs out of stack). Throws a Turkish sentence.
 */
export function harfCizimleriniDenetle(veri: Uint8Array, ozet: YaziTipiOzeti): void {
  if (ozet.tur === 'cff') {
    const f = cffCoz(ozet.cffTablosu ?? new Uint8Array(0));
    if (f.glifSayisi < ozet.glifSayisi)
      throw new Error(`CFF yazı tipi verisi bozuk (${f.glifSayisi} harf çizimi var, ${ozet.glifSayisi} bekleniyordu).`);
    cffCizimleriniDogrula(f);
    return;
  }
  const o = new Okuyucu(veri, CIZIM_YERLERI_BOZUK);
  const tablo = (etiket: string): Tablo | undefined => {
    for (let i = 0; i < o.u16(4); i++) {
      const r = 12 + 16 * i;
      if (o.etiket(r) === etiket) return { konum: o.u32(r + 8), boy: o.u32(r + 12) };
    }
    return undefined;
  };
  const loca = tablo('loca');
  const glyf = tablo('glyf');
  const head = tablo('head');
  if (!loca || !glyf || !head) throw new Error(CIZIM_YERLERI_YOK);
  if (head.boy < 52) throw new Error(CIZIM_YERLERI_BOZUK);
  const uzun = o.u16(head.konum + 50);
  if (uzun > 1) throw new Error(CIZIM_YERLERI_BOZUK);
  const adim = uzun ? 4 : 2;
  const n = ozet.glifSayisi + 1;
  if (loca.boy < n * adim) throw new Error(CIZIM_YERLERI_BOZUK);
  if (glyf.konum + glyf.boy > veri.length) throw new Error(CIZIM_YERLERI_BOZUK);
  const yerler: number[] = new Array(n);
  let onceki = 0;
  for (let g = 0; g < n; g++) {
    const k = loca.konum + g * adim;
    const yer = uzun ? o.u32(k) : 2 * o.u16(k);
    if (yer < onceki || yer > glyf.boy) throw new Error(CIZIM_YERLERI_BOZUK);
    yerler[g] = yer;
    onceki = yer;
  }
  bilesikleriDenetle(harfleriOku(o, glyf, yerler, ozet.glifSayisi));
}

const denetlenen = new WeakMap<Uint8Array, string | null>();

/**
 * `harfCizimleriniDenetle` of a whole font file, remembered per byte array (the same bytes are
 * asked again by every output): the reason the outlines cannot be read, without a closing full
 * stop, or null when they can.
 */
export function harfCizimiEngeli(veri: Uint8Array): string | null {
  const onceki = denetlenen.get(veri);
  if (onceki !== undefined) return onceki;
  let sebep: string | null = null;
  try {
    harfCizimleriniDenetle(veri, yaziTipiDosyasiniOku(veri));
  } catch (e) {
    sebep = (e instanceof Error ? e.message : String(e)).replace(/[.\s]+$/, '');
  }
  denetlenen.set(veri, sebep);
  return sebep;
}
