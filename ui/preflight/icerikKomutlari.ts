// The page's one tokenizer of content streams. Every operation keeps the byte range of its
// operands and operator, so rewriters copy what they do not change byte for byte. String contents
// are not kept (a reader that needs them re-reads the range), and nothing here throws: malformed
// content gives the operations that could be formed.

import {
  AYIRAC,
  BAYT_SINIFI,
  BOSLUK,
  DUZENLI,
  boslukAtla,
  duzenliSonu,
  latin1,
  sozlukSonu,
  yaziSonu,
} from './baytSiniflari';

export interface AdOgesi {
  ad: string;
}
export interface YaziOgesi {
  yazi: true;
}
export interface SozlukOgesi {
  sozluk: Map<string, IcerikOgesi>;
}
export type IcerikOgesi = number | boolean | null | AdOgesi | YaziOgesi | SozlukOgesi | IcerikOgesi[];

export interface IcerikKomutu {
  op: string;
  args: IcerikOgesi[];
  /** Offset of the first operand (its "[" or "<<"), or of the operator when there is none. */
  bas: number;
  /** Offset just past the operator; for an inline image just past its "EI". */
  son: number;
}

export function adOgesiMi(o: IcerikOgesi | undefined): o is AdOgesi {
  return typeof o === 'object' && o !== null && !Array.isArray(o) && 'ad' in o;
}

export function sozlukOgesiMi(o: IcerikOgesi | undefined): o is SozlukOgesi {
  return typeof o === 'object' && o !== null && !Array.isArray(o) && 'sozluk' in o;
}

const YAZI: YaziOgesi = Object.freeze({ yazi: true }) as YaziOgesi;

// Exact powers of ten: a decimal of at most 15 digits divided by one of these is the correctly
// rounded double, the same number `parseFloat` gives for its text.
const ONUN_KUVVETLERI = Array.from({ length: 16 }, (_, k) => 10 ** k);

/**
 * The number at the start of a run of regular bytes: any "+" and "-" signs, then digits with at
 * most one decimal point and at least one digit; whatever follows is ignored. Nothing when the run
 * does not start that way.
 */
export function sayiOku(veri: Uint8Array, bas: number, son: number): number | undefined {
  let i = bas;
  let eksi = false;
  while (i < son && (veri[i] === 43 || veri[i] === 45)) {
    if (veri[i] === 45) eksi = true;
    i++;
  }
  const rakamBasi = i;
  let nokta = false;
  let rakam = false;
  // Digits are gathered as an integer while it stays exact; longer numbers are read from text.
  let tam = 0;
  let rakamSayisi = 0;
  let ondalik = 0;
  for (; i < son; i++) {
    const b = veri[i];
    if (b >= 48 && b <= 57) {
      rakam = true;
      tam = tam * 10 + (b - 48);
      rakamSayisi++;
      if (nokta) ondalik++;
    } else if (b === 46 && !nokta) nokta = true;
    else break;
  }
  if (!rakam) return undefined;
  let deger: number;
  if (rakamSayisi <= 15) deger = ondalik === 0 ? tam : tam / ONUN_KUVVETLERI[ondalik];
  else {
    deger = Number.parseFloat(latin1(veri, rakamBasi, i));
    // A run of hundreds of digits is no finite double; keep it the largest one.
    if (!Number.isFinite(deger)) deger = Number.MAX_VALUE;
  }
  return eksi ? -deger : deger;
}

// Operators and resource names repeat thousands of times in a content stream: a run of up to four
// bytes is made into a text once and that text is handed out again (a bounded number of them).
const KISA_METIN_SINIRI = 8192;
const kisaMetinler = new Map<number, string>();

/** `latin1` of a run of bytes, shared for short runs. */
export function kisaMetin(veri: Uint8Array, bas: number, son: number): string {
  const n = son - bas;
  if (n < 1 || n > 4) return latin1(veri, bas, son);
  let anahtar = n;
  for (let i = bas; i < son; i++) anahtar = anahtar * 256 + veri[i];
  let metin = kisaMetinler.get(anahtar);
  if (metin === undefined) {
    metin = latin1(veri, bas, son);
    if (kisaMetinler.size < KISA_METIN_SINIRI) kisaMetinler.set(anahtar, metin);
  }
  return metin;
}

function sozlugeCevir(ogeler: IcerikOgesi[]): SozlukOgesi {
  const sozluk = new Map<string, IcerikOgesi>();
  for (let i = 0; i + 1 < ogeler.length; i += 2) {
    const k = ogeler[i];
    if (adOgesiMi(k)) sozluk.set(k.ad, ogeler[i + 1]);
  }
  return { sozluk };
}

interface Cerceve {
  sozluk: boolean;
  ogeler: IcerikOgesi[];
}

/** Just past the ">" that ends a hexadecimal string opened at `i`, or the end. */
function onaltilikSonu(veri: Uint8Array, i: number): number {
  const k = veri.indexOf(62, i + 1);
  return k < 0 ? veri.length : k + 1;
}

/**
 * Reads an inline image's dictionary from just after "BI": the dictionary object, and where the
 * data begin (past "ID" and one whitespace byte), or the end when no "ID" comes.
 */
function satirIciSozlugu(veri: Uint8Array, i: number): { sozluk: SozlukOgesi; veriBasi: number } {
  const n = veri.length;
  const yigin: IcerikOgesi[][] = [[]];
  for (;;) {
    i = boslukAtla(veri, i);
    if (i >= n) return { sozluk: sozlugeCevir(yigin[0]), veriBasi: n };
    const b = veri[i];
    const ust = yigin[yigin.length - 1];
    if (b === 40) {
      i = yaziSonu(veri, i).son;
      ust.push(YAZI);
    } else if (b === 60) {
      // A nested dictionary or a hexadecimal string: skipped and read as a string.
      i = veri[i + 1] === 60 ? sozlukSonu(veri, i) : onaltilikSonu(veri, i);
      ust.push(YAZI);
    } else if (b === 91) {
      yigin.push([]);
      i++;
    } else if (b === 93) {
      i++;
      if (yigin.length > 1) {
        const dizi = yigin.pop() as IcerikOgesi[];
        yigin[yigin.length - 1].push(dizi);
      }
    } else if (b === 47) {
      const son = duzenliSonu(veri, i + 1);
      ust.push({ ad: latin1(veri, i + 1, son) });
      i = son;
    } else if (BAYT_SINIFI[b] === AYIRAC) {
      i++;
    } else {
      const son = duzenliSonu(veri, i);
      if (son - i === 2 && b === 73 && veri[i + 1] === 68 && (son >= n || BAYT_SINIFI[veri[son]] === BOSLUK)) {
        while (yigin.length > 1) {
          const dizi = yigin.pop() as IcerikOgesi[];
          yigin[yigin.length - 1].push(dizi);
        }
        return { sozluk: sozlugeCevir(yigin[0]), veriBasi: Math.min(n, i + 3) };
      }
      const sayi = b === 43 || b === 45 || b === 46 || (b >= 48 && b <= 57) ? sayiOku(veri, i, son) : undefined;
      const metin = latin1(veri, i, son);
      if (sayi !== undefined) ust.push(sayi);
      else if (metin === 'true') ust.push(true);
      else if (metin === 'false') ust.push(false);
      else ust.push({ ad: metin });
      i = son;
    }
  }
}

/** True when "EI" stands at `i` and is followed by whitespace, a delimiter or the end. */
function eiBurada(veri: Uint8Array, i: number): boolean {
  return (
    veri[i] === 69 && veri[i + 1] === 73 && (i + 2 >= veri.length || BAYT_SINIFI[veri[i + 2]] !== 0)
  );
}

/** Just past the "EI" of an inline image whose data begin at `veriBasi`, or the end. */
function satirIciSonu(veri: Uint8Array, sozluk: SozlukOgesi, veriBasi: number): number {
  const n = veri.length;
  const uzunluk = sozluk.sozluk.get('L') ?? sozluk.sozluk.get('Length');
  if (typeof uzunluk === 'number' && uzunluk >= 0 && veriBasi + uzunluk <= n) {
    let i = veriBasi + Math.floor(uzunluk);
    while (i < n && BAYT_SINIFI[veri[i]] === BOSLUK) i++;
    if (veri[i] === 69 && veri[i + 1] === 73) return i + 2;
  }
  for (let i = veriBasi; i + 1 < n; i++) {
    if (veri[i] !== 69 || veri[i + 1] !== 73) continue;
    if (i > veriBasi && BAYT_SINIFI[veri[i - 1]] !== BOSLUK) continue;
    if (eiBurada(veri, i)) return i + 2;
  }
  return n;
}

/** The operations of decoded content bytes, in stream order. */
export function icerikKomutlari(veri: Uint8Array): IcerikKomutu[] {
  const n = veri.length;
  const komutlar: IcerikKomutu[] = [];
  let bekleyen: IcerikOgesi[] = [];
  let baslangic = -1;
  const cerceveler: Cerceve[] = [];
  const it = (o: IcerikOgesi, konum: number) => {
    if (cerceveler.length > 0) cerceveler[cerceveler.length - 1].ogeler.push(o);
    else {
      if (baslangic < 0) baslangic = konum;
      bekleyen.push(o);
    }
  };
  let i = 0;
  for (;;) {
    i = boslukAtla(veri, i);
    if (i >= n) break;
    const b = veri[i];
    if (b === 40) {
      const bas = i;
      i = yaziSonu(veri, i).son;
      it(YAZI, bas);
    } else if (b === 60) {
      if (veri[i + 1] === 60) {
        if (cerceveler.length === 0 && baslangic < 0) baslangic = i;
        cerceveler.push({ sozluk: true, ogeler: [] });
        i += 2;
      } else {
        const bas = i;
        i = onaltilikSonu(veri, i);
        it(YAZI, bas);
      }
    } else if (b === 62) {
      if (veri[i + 1] === 62) {
        i += 2;
        const c = cerceveler.pop();
        if (c?.sozluk) it(sozlugeCevir(c.ogeler), i);
      } else i++;
    } else if (b === 91) {
      if (cerceveler.length === 0 && baslangic < 0) baslangic = i;
      cerceveler.push({ sozluk: false, ogeler: [] });
      i++;
    } else if (b === 93) {
      i++;
      const c = cerceveler.pop();
      if (c && !c.sozluk) it(c.ogeler, i);
    } else if (b === 123 || b === 125) {
      i++;
    } else if (b === 47) {
      const son = duzenliSonu(veri, i + 1);
      it({ ad: kisaMetin(veri, i + 1, son) }, i);
      i = son;
    } else {
      const son = duzenliSonu(veri, i);
      if (son === i) {
        i++;
        continue;
      }
      const sayi = b === 43 || b === 45 || b === 46 || (b >= 48 && b <= 57) ? sayiOku(veri, i, son) : undefined;
      if (sayi !== undefined) {
        it(sayi, i);
        i = son;
        continue;
      }
      const metin = kisaMetin(veri, i, son);
      if (metin === 'true' || metin === 'false') {
        it(metin === 'true', i);
        i = son;
        continue;
      }
      if (metin === 'null') {
        it(null, i);
        i = son;
        continue;
      }
      cerceveler.length = 0;
      const bas = bekleyen.length > 0 ? baslangic : i;
      if (metin === 'BI') {
        const { sozluk, veriBasi } = satirIciSozlugu(veri, son);
        const bitis = satirIciSonu(veri, sozluk, veriBasi);
        komutlar.push({ op: 'BI', args: [sozluk], bas, son: bitis });
        i = bitis;
      } else {
        komutlar.push({ op: metin, args: bekleyen, bas, son });
        i = son;
      }
      bekleyen = [];
      baslangic = -1;
    }
  }
  return komutlar;
}

// ---- the lean scan of the operations that select fonts and show text --------------------------

/** What `yaziIslemleriniTara` reports, one code per kind of operation. */
export const YAZI_GOSTER = 1; // Tj, TJ, ' and "
export const KAYDET = 2; // q
export const GERI_YUKLE = 3; // Q
export const YAZI_SEC = 4; // Tf
export const DURUM_SEC = 5; // gs
export const NESNE_CIZ = 6; // Do
export const DESEN_SEC = 7; // scn and SCN

/** One reported operation; the scan hands out the same object each time. */
export interface YaziIslemi {
  tur: number;
  /** As in `IcerikKomutu`: the first operand's offset (or the operator's), and past the operator. */
  bas: number;
  son: number;
  /** The first operand's name text when it is a name (read for Tf only). */
  ilkAd: string | undefined;
  /** The last operand's name text when it is a name (read for gs, Do, scn and SCN only). */
  sonAd: string | undefined;
  /**
   * Set by the reader, kept by the scan from operation to operation: the table of a one-byte font's
   * recorded codes (1 for a code recorded) with its codes, when the scan is to record the codes of
   * shown strings as it reads them; null when the reader reads them itself.
   */
  kodTablosu: Uint8Array | null;
  kodlar: Set<number> | null;
  /** On a text operation: its strings' codes went into `kodTablosu` and `kodlar`. */
  kodlarOkundu: boolean;
}

/**
 * Codes recorded since the last operator, taken back when the operator shows no text (strings in
 * marked-content properties, or operands of an operator never given). At most one entry per code;
 * a scan started from within another (a form drawn) starts at an operator, when this is empty.
 */
const bekleyenKodlar = new Uint8Array(256);
let bekleyenSayisi = 0;

/**
 * A new code recorded in the table, as taken back if its operator shows no text. Callers test the
 * table first: a string's bytes are mostly codes recorded already, and a call per byte would cost
 * most while the scan still runs unoptimised, on a document's first pages.
 */
function kodKaydet(tablo: Uint8Array, kodlar: Set<number>, x: number): void {
  tablo[x] = 1;
  kodlar.add(x);
  bekleyenKodlar[bekleyenSayisi++] = x;
}

/** The codes recorded since the last operator taken back. */
function bekleyenleriGeriAl(tablo: Uint8Array | null, kodlar: Set<number> | null): void {
  for (let j = 0; j < bekleyenSayisi; j++) {
    const x = bekleyenKodlar[j];
    tablo![x] = 0;
    kodlar!.delete(x);
  }
  bekleyenSayisi = 0;
}

/**
 * A literal string opened at `i` read to its end, as the scan finds the end (just past the ")"
 * that closes it, or `n`), its bytes recorded as codes with the escapes read as
 * `tekBaytKodlariniTopla` reads them.
 */
function dizgeKodlari(veri: Uint8Array, i: number, n: number, tablo: Uint8Array, kodlar: Set<number>): number {
  let derinlik = 1;
  i++;
  while (i < n) {
    let x = veri[i++];
    if (x === 92) {
      if (i >= n) return n;
      const e = veri[i++];
      if (e === 0x6e) x = 10;
      else if (e === 0x72) x = 13;
      else if (e === 0x74) x = 9;
      else if (e === 0x62) x = 8;
      else if (e === 0x66) x = 12;
      else if (e === 13) {
        if (i < n && veri[i] === 10) i++;
        continue;
      } else if (e === 10) continue;
      else if (e >= 0x30 && e <= 0x37) {
        let v = e - 0x30;
        for (let k = 0; k < 2 && i < n && veri[i] >= 0x30 && veri[i] <= 0x37; k++) v = v * 8 + (veri[i++] - 0x30);
        x = v & 0xff;
      } else x = e;
    } else if (x === 40) derinlik++;
    else if (x === 41 && --derinlik === 0) return i;
    if (tablo[x] === 0) kodKaydet(tablo, kodlar, x);
  }
  return n;
}

/** A hexadecimal string opened at `i` read to its end (as `onaltilikSonu`), its bytes recorded as codes. */
function onaltilikKodlari(veri: Uint8Array, i: number, n: number, tablo: Uint8Array, kodlar: Set<number>): number {
  let yarim = -1;
  i++;
  while (i < n && veri[i] !== 62) {
    const c = veri[i++];
    const h = c >= 0x30 && c <= 0x39 ? c - 0x30 : c >= 0x41 && c <= 0x46 ? c - 55 : c >= 0x61 && c <= 0x66 ? c - 87 : -1;
    if (h < 0) continue;
    if (yarim < 0) {
      yarim = h;
      continue;
    }
    const x = (yarim << 4) | h;
    if (tablo[x] === 0) kodKaydet(tablo, kodlar, x);
    yarim = -1;
  }
  if (yarim >= 0 && tablo[yarim << 4] === 0) kodKaydet(tablo, kodlar, yarim << 4);
  return i < n ? i + 1 : n;
}

/** The code of the operator between `i` and `i + n`, or 0 for one the scan does not report. */
function yaziIslemiTuru(veri: Uint8Array, i: number, n: number): number {
  const a = veri[i];
  if (n === 1) return a === 113 ? KAYDET : a === 81 ? GERI_YUKLE : a === 39 || a === 34 ? YAZI_GOSTER : 0;
  if (n === 2) {
    const b = veri[i + 1];
    if (a === 84) return b === 106 || b === 74 ? YAZI_GOSTER : b === 102 ? YAZI_SEC : 0;
    if (a === 103 && b === 115) return DURUM_SEC;
    if (a === 68 && b === 111) return NESNE_CIZ;
    return 0;
  }
  if (n === 3) {
    const b = veri[i + 1];
    const c = veri[i + 2];
    if ((a === 115 && b === 99 && c === 110) || (a === 83 && b === 67 && c === 78)) return DESEN_SEC;
  }
  return 0;
}

/** Whether a run of regular bytes reads as a number (the test `sayiOku` makes, without reading it). */
function sayiMi(veri: Uint8Array, i: number, son: number): boolean {
  while (i < son && (veri[i] === 43 || veri[i] === 45)) i++;
  let nokta = false;
  for (; i < son; i++) {
    const b = veri[i];
    if (b >= 48 && b <= 57) return true;
    if (b === 46 && !nokta) nokta = true;
    else return false;
  }
  return false;
}

/**
 * The operations a font inventory reads (text shown, graphics state saved and restored, font,
 * graphics state, form and pattern selected), reported in stream order with the same offsets and
 * operands `icerikKomutlari` gives them, but without building an object for every operation and
 * operand: the scan keeps only where the operands began and whether the first and the last were
 * names. Inline images are skipped exactly as the tokenizer skips them.
 */
export function yaziIslemleriniTara(
  veri: Uint8Array,
  geri: (islem: YaziIslemi) => void,
  kodTablosu: Uint8Array | null = null,
  kodlar: Set<number> | null = null,
): void {
  const n = veri.length;
  const islem: YaziIslemi = { tur: 0, bas: 0, son: 0, ilkAd: undefined, sonAd: undefined, kodTablosu, kodlar, kodlarOkundu: false };
  bekleyenSayisi = 0;
  // Operands at the top level since the last operator: how many, where the first began, and the
  // first's and the last's name bytes (start -1 when not a name).
  let oge = 0;
  let baslangic = -1;
  let ilkAdBas = -1;
  let ilkAdSon = -1;
  let sonAdBas = -1;
  let sonAdSon = -1;
  // Open arrays (false) and dictionaries (true), as the tokenizer's frames; `acik` of them open.
  const cerceveler: boolean[] = [];
  let acik = 0;
  let i = 0;
  // One token a turn. A token that ends as an operand at the top level falls through to the end of
  // the turn with where it counts from (`konum`) and, for a name, its bytes; every other token
  // continues. All in one function without closures: this loop runs over every byte of every
  // content stream, and it is compiled while the first pages are read.
  while (i < n) {
    const b = veri[i];
    const sinif = BAYT_SINIFI[b];
    if (sinif === BOSLUK) {
      i++;
      continue;
    }
    let konum = i;
    let adBas = -1;
    let adSon = -1;
    if (sinif === AYIRAC) {
      if (b === 40) {
        const tablo = islem.kodTablosu;
        if (tablo !== null) i = dizgeKodlari(veri, i, n, tablo, islem.kodlar!);
        else {
          let derinlik = 0;
          let son = n;
          for (let k = i; k < n; k++) {
            const c = veri[k];
            if (c === 92) k++;
            else if (c === 40) derinlik++;
            else if (c === 41 && --derinlik === 0) {
              son = k + 1;
              break;
            }
          }
          i = son;
        }
        if (acik !== 0) continue;
      } else if (b === 47) {
        let son = i + 1;
        while (son < n && BAYT_SINIFI[veri[son]] === DUZENLI) son++;
        adBas = i + 1;
        adSon = son;
        i = son;
        if (acik !== 0) continue;
      } else if (b === 37) {
        while (i < n && veri[i] !== 10 && veri[i] !== 13) i++;
        continue;
      } else if (b === 60) {
        if (veri[i + 1] === 60) {
          if (acik === 0 && baslangic < 0) baslangic = i;
          cerceveler[acik++] = true;
          i += 2;
          continue;
        }
        const tablo = islem.kodTablosu;
        i = tablo !== null ? onaltilikKodlari(veri, i, n, tablo, islem.kodlar!) : onaltilikSonu(veri, i);
        if (acik !== 0) continue;
      } else if (b === 62) {
        if (veri[i + 1] !== 62) {
          i++;
          continue;
        }
        i += 2;
        if (!(acik > 0 && cerceveler[--acik] === true && acik === 0)) continue;
        konum = i;
      } else if (b === 91) {
        if (acik === 0 && baslangic < 0) baslangic = i;
        cerceveler[acik++] = false;
        i++;
        continue;
      } else if (b === 93) {
        i++;
        if (!(acik > 0 && cerceveler[--acik] === false && acik === 0)) continue;
        konum = i;
      } else {
        // ")", "{" and "}" alone.
        i++;
        continue;
      }
    } else {
      let son = i + 1;
      while (son < n && BAYT_SINIFI[veri[son]] === DUZENLI) son++;
      const uzunluk = son - i;
      const deger =
        (b >= 48 && b <= 57) ||
        ((b === 43 || b === 45 || b === 46) && sayiMi(veri, i, son)) ||
        (uzunluk === 4 && b === 116 && veri[i + 1] === 114 && veri[i + 2] === 117 && veri[i + 3] === 101) ||
        (uzunluk === 5 && b === 102 && veri[i + 1] === 97 && veri[i + 2] === 108 && veri[i + 3] === 115 && veri[i + 4] === 101) ||
        (uzunluk === 4 && b === 110 && veri[i + 1] === 117 && veri[i + 2] === 108 && veri[i + 3] === 108);
      if (!deger) {
        // An operator.
        acik = 0;
        const tur = uzunluk === 2 && b === 66 && veri[i + 1] === 73 ? -1 : yaziIslemiTuru(veri, i, uzunluk);
        // The codes its strings gave stay only when it shows text and they lie in its operands'
        // range (which starts at the operator when no operand was completed at the top level).
        if (tur === YAZI_GOSTER && oge > 0) bekleyenSayisi = 0;
        else if (bekleyenSayisi > 0) bekleyenleriGeriAl(islem.kodTablosu, islem.kodlar);
        if (tur < 0) {
          const { sozluk, veriBasi } = satirIciSozlugu(veri, son);
          i = satirIciSonu(veri, sozluk, veriBasi);
        } else {
          if (tur !== 0) {
            islem.tur = tur;
            islem.kodlarOkundu = tur === YAZI_GOSTER && islem.kodTablosu !== null;
            islem.bas = oge > 0 ? baslangic : i;
            islem.son = son;
            islem.ilkAd = tur === YAZI_SEC && ilkAdBas >= 0 ? kisaMetin(veri, ilkAdBas, ilkAdSon) : undefined;
            islem.sonAd = tur >= DURUM_SEC && sonAdBas >= 0 ? kisaMetin(veri, sonAdBas, sonAdSon) : undefined;
            geri(islem);
          }
          i = son;
        }
        oge = 0;
        baslangic = -1;
        ilkAdBas = -1;
        sonAdBas = -1;
        continue;
      }
      i = son;
      if (acik !== 0) continue;
    }
    // An operand at the top level.
    if (baslangic < 0) baslangic = konum;
    if (oge === 0) {
      ilkAdBas = adBas;
      ilkAdSon = adSon;
    }
    oge++;
    sonAdBas = adBas;
    sonAdSon = adSon;
  }
  // Strings after the last operator show nothing.
  if (bekleyenSayisi > 0) bekleyenleriGeriAl(islem.kodTablosu, islem.kodlar);
}
