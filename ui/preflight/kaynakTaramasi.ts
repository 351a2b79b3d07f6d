// A light scanner over decoded content bytes: which named resources the content uses and where it
// draws XObjects, and whether it could be read with certainty. It builds no tokens for strings,
// arrays or dictionaries and parses numbers without building strings, because it runs over every
// page and form of a document. Callers treat an uncertain result as incomplete.

import { BAYT_SINIFI, BOSLUK, DUZENLI, latin1, sozlukSonu, yaziSonu } from './baytSiniflari';
import { BIRIM_MATRIS, donusumuBirlestir, type Matris } from './matris';

export type KaynakTuru = 'XObject' | 'Font' | 'ExtGState' | 'Shading' | 'Pattern' | 'ColorSpace';
export const KAYNAK_TURLERI: readonly KaynakTuru[] = ['XObject', 'Font', 'ExtGState', 'Shading', 'Pattern', 'ColorSpace'];

export interface XObjectCizimi {
  ad: string;
  m: Matris;
}

export interface IcerikKaynaklari {
  adlar: Record<KaynakTuru, Set<string>>;
  cizimler: XObjectCizimi[];
  belirsiz: boolean;
}

export interface SatirIciResimSonu {
  renkAdlari: string[];
  son: number;
}

/** The operators of PDF content; anything else makes a scan uncertain. */
export const STANDART_OPERATORLER: readonly string[] = [
  'b', 'B', 'b*', 'B*', 'BDC', 'BI', 'BMC', 'BT', 'BX', 'c', 'cm', 'CS', 'cs', 'd', 'd0', 'd1', 'Do',
  'DP', 'EI', 'EMC', 'ET', 'EX', 'f', 'F', 'f*', 'G', 'g', 'gs', 'h', 'i', 'ID', 'j', 'J', 'K', 'k',
  'l', 'm', 'M', 'MP', 'n', 'q', 'Q', 're', 'RG', 'rg', 'ri', 's', 'S', 'SC', 'sc', 'SCN', 'scn', 'sh',
  'T*', 'Tc', 'Td', 'TD', 'Tf', 'TJ', 'Tj', 'TL', 'Tm', 'Tr', 'Ts', 'Tw', 'Tz', 'v', 'w', 'W', 'W*',
  'y', "'", '"',
];

/** Operators are at most three bytes: their bytes packed into one number name them. */
function anahtarMetni(s: string): number {
  let k = 0;
  for (let i = 0; i < s.length; i++) k |= s.charCodeAt(i) << (8 * i);
  return k;
}
const STANDART = new Set(STANDART_OPERATORLER.map(anahtarMetni));
const K = {
  q: anahtarMetni('q'),
  Q: anahtarMetni('Q'),
  cm: anahtarMetni('cm'),
  Do: anahtarMetni('Do'),
  Tf: anahtarMetni('Tf'),
  gs: anahtarMetni('gs'),
  sh: anahtarMetni('sh'),
  cs: anahtarMetni('cs'),
  CS: anahtarMetni('CS'),
  scn: anahtarMetni('scn'),
  SCN: anahtarMetni('SCN'),
  BI: anahtarMetni('BI'),
  ID: anahtarMetni('ID'),
  EI: anahtarMetni('EI'),
};

/** The colour spaces an inline image may name without a resource. */
const AYGIT_RENKLERI = new Set(['G', 'RGB', 'CMYK', 'I', 'DeviceGray', 'DeviceRGB', 'DeviceCMYK', 'Indexed', 'Pattern']);

/**
 * A whole token that is a number: any signs (each "-" flips), digits with at most one decimal
 * point and at least one digit, nothing else. NaN when the token is not one.
 */
function kesinSayi(veri: Uint8Array, bas: number, son: number): number {
  let i = bas;
  let isaret = 1;
  while (i < son && (veri[i] === 43 || veri[i] === 45)) {
    if (veri[i] === 45) isaret = -isaret;
    i++;
  }
  let tam = 0;
  let kesir = 0;
  let bolen = 1;
  let nokta = false;
  let rakam = false;
  for (; i < son; i++) {
    const b = veri[i];
    if (b >= 48 && b <= 57) {
      rakam = true;
      if (nokta) {
        if (bolen < 1e17) {
          kesir = kesir * 10 + (b - 48);
          bolen *= 10;
        }
      } else tam = tam * 10 + (b - 48);
    } else if (b === 46 && !nokta) nokta = true;
    else return NaN;
  }
  if (!rakam || !Number.isFinite(tam)) return NaN;
  return isaret * (tam + kesir / bolen);
}

function bosAdlar(): Record<KaynakTuru, Set<string>> {
  return {
    XObject: new Set(),
    Font: new Set(),
    ExtGState: new Set(),
    Shading: new Set(),
    Pattern: new Set(),
    ColorSpace: new Set(),
  };
}

const YER_TUTUCU = 0;
const SAYI = 1;
const AD = 2;

/** The resource names used by decoded content, its XObject draws and whether it read cleanly. */
export function icerikKaynaklariniTara(veri: Uint8Array): IcerikKaynaklari {
  const n = veri.length;
  const adlar = bosAdlar();
  const cizimler: XObjectCizimi[] = [];
  let belirsiz = false;
  let derinlik = 0;
  // Pending operands at depth 0: their kind, a number's value or a name's start, a name's end.
  const tur: number[] = [];
  const deger: number[] = [];
  const adSonu: number[] = [];
  let ctm: Matris = BIRIM_MATRIS;
  const saklanan: Matris[] = [];
  const it = (t: number, d: number, s: number) => {
    tur.push(t);
    deger.push(d);
    adSonu.push(s);
  };
  const sonAd = (geri: number): string | undefined => {
    const k = tur.length - geri;
    return k >= 0 && tur[k] === AD ? latin1(veri, deger[k], adSonu[k]) : undefined;
  };
  let i = 0;
  while (i < n) {
    const b = veri[i];
    const sinif = BAYT_SINIFI[b];
    if (sinif === BOSLUK) {
      i++;
      continue;
    }
    if (sinif !== DUZENLI) {
      if (b === 37) {
        while (i < n && veri[i] !== 10 && veri[i] !== 13) i++;
      } else if (b === 40) {
        const y = yaziSonu(veri, i);
        if (y.acik) belirsiz = true;
        if (derinlik === 0) it(YER_TUTUCU, 0, 0);
        i = y.son;
      } else if (b === 60) {
        if (veri[i + 1] === 60) {
          if (derinlik === 0) it(YER_TUTUCU, 0, 0);
          derinlik++;
          i += 2;
        } else {
          const k = veri.indexOf(62, i + 1);
          if (k < 0) {
            belirsiz = true;
            i = n;
          } else i = k + 1;
          if (derinlik === 0) it(YER_TUTUCU, 0, 0);
        }
      } else if (b === 62) {
        if (veri[i + 1] === 62) {
          if (derinlik > 0) derinlik--;
          else belirsiz = true;
          i += 2;
        } else {
          belirsiz = true;
          i++;
        }
      } else if (b === 91) {
        if (derinlik === 0) it(YER_TUTUCU, 0, 0);
        derinlik++;
        i++;
      } else if (b === 93) {
        if (derinlik > 0) derinlik--;
        else belirsiz = true;
        i++;
      } else if (b === 47) {
        let s = i + 1;
        while (s < n && BAYT_SINIFI[veri[s]] === DUZENLI) s++;
        if (derinlik === 0) it(AD, i + 1, s);
        i = s;
      } else {
        // "{", "}" and a stray ")" belong to no content operand.
        belirsiz = true;
        i++;
      }
      continue;
    }
    let son = i + 1;
    while (son < n && BAYT_SINIFI[veri[son]] === DUZENLI) son++;
    if (b === 43 || b === 45 || b === 46 || (b >= 48 && b <= 57)) {
      const s = kesinSayi(veri, i, son);
      if (Number.isNaN(s)) {
        belirsiz = true;
        if (derinlik === 0) it(YER_TUTUCU, 0, 0);
      } else if (derinlik === 0) it(SAYI, s, 0);
      i = son;
      continue;
    }
    const uzunluk = son - i;
    if (
      (uzunluk === 4 && latin1(veri, i, son) === 'true') ||
      (uzunluk === 5 && latin1(veri, i, son) === 'false') ||
      (uzunluk === 4 && latin1(veri, i, son) === 'null')
    ) {
      if (derinlik === 0) it(YER_TUTUCU, 0, 0);
      i = son;
      continue;
    }
    // An operator.
    if (derinlik !== 0) {
      belirsiz = true;
      derinlik = 0;
    }
    let anahtar = -1;
    if (uzunluk <= 3) {
      anahtar = veri[i];
      if (uzunluk > 1) anahtar |= veri[i + 1] << 8;
      if (uzunluk > 2) anahtar |= veri[i + 2] << 16;
    }
    if (!STANDART.has(anahtar)) belirsiz = true;
    i = son;
    if (anahtar === K.q) saklanan.push(ctm);
    else if (anahtar === K.Q) ctm = saklanan.pop() ?? BIRIM_MATRIS;
    else if (anahtar === K.cm) {
      const k = tur.length - 6;
      let tamam = k >= 0;
      for (let j = Math.max(0, k); tamam && j < tur.length; j++) if (tur[j] !== SAYI) tamam = false;
      if (tamam)
        ctm = donusumuBirlestir([deger[k], deger[k + 1], deger[k + 2], deger[k + 3], deger[k + 4], deger[k + 5]], ctm);
      else belirsiz = true;
    } else if (anahtar === K.Do) {
      const ad = sonAd(1);
      if (ad === undefined) belirsiz = true;
      else {
        adlar.XObject.add(ad);
        cizimler.push({ ad, m: ctm });
      }
    } else if (anahtar === K.Tf) {
      const ad = sonAd(2);
      if (ad === undefined) belirsiz = true;
      else adlar.Font.add(ad);
    } else if (anahtar === K.gs || anahtar === K.sh || anahtar === K.cs || anahtar === K.CS) {
      const ad = sonAd(1);
      if (ad === undefined) belirsiz = true;
      else (anahtar === K.gs ? adlar.ExtGState : anahtar === K.sh ? adlar.Shading : adlar.ColorSpace).add(ad);
    } else if (anahtar === K.scn || anahtar === K.SCN) {
      const ad = sonAd(1);
      if (ad !== undefined) adlar.Pattern.add(ad);
    } else if (anahtar === K.BI) {
      const resim = satirIciResimSonu(veri, i);
      if (!resim) {
        belirsiz = true;
        break;
      }
      for (const r of resim.renkAdlari) if (!AYGIT_RENKLERI.has(r)) adlar.ColorSpace.add(r);
      i = resim.son;
    } else if (anahtar === K.ID || anahtar === K.EI) belirsiz = true;
    tur.length = 0;
    deger.length = 0;
    adSonu.length = 0;
  }
  if (derinlik !== 0) belirsiz = true;
  return { adlar, cizimler, belirsiz };
}

type SozlukDegeri = number | string | SozlukDegeri[] | null;

function yazdirilabilirMi(veri: Uint8Array, bas: number): boolean {
  const son = Math.min(veri.length, bas + 16);
  for (let i = bas; i < son; i++) {
    const b = veri[i];
    if (!((b >= 32 && b <= 126) || (b >= 9 && b <= 13))) return false;
  }
  return true;
}

function bilesenSayisi(renk: SozlukDegeri | undefined, maske: boolean): number | undefined {
  if (maske) return 1;
  if (Array.isArray(renk)) return 1;
  if (typeof renk !== 'string') return undefined;
  switch (renk) {
    case '/G':
    case '/DeviceGray':
    case '/I':
    case '/Indexed':
      return 1;
    case '/RGB':
    case '/DeviceRGB':
      return 3;
    case '/CMYK':
    case '/DeviceCMYK':
      return 4;
    default:
      return undefined;
  }
}

/**
 * The end of an inline image whose dictionary begins at `i` (just after "BI"): the colour-space
 * names it uses and the offset just past its "EI", or nothing when no end can be found.
 */
export function satirIciResimSonu(veri: Uint8Array, i: number): SatirIciResimSonu | undefined {
  const n = veri.length;
  const yigin: SozlukDegeri[][] = [[]];
  let veriBasi = -1;
  while (i < n) {
    const b = veri[i];
    const sinif = BAYT_SINIFI[b];
    if (sinif === BOSLUK) {
      i++;
      continue;
    }
    const ust = yigin[yigin.length - 1];
    if (b === 37) {
      while (i < n && veri[i] !== 10 && veri[i] !== 13) i++;
    } else if (b === 40) {
      i = yaziSonu(veri, i).son;
      ust.push(null);
    } else if (b === 60) {
      if (veri[i + 1] === 60) i = sozlukSonu(veri, i);
      else {
        const k = veri.indexOf(62, i + 1);
        i = k < 0 ? n : k + 1;
      }
      ust.push(null);
    } else if (b === 91) {
      yigin.push([]);
      i++;
    } else if (b === 93) {
      i++;
      if (yigin.length > 1) {
        const dizi = yigin.pop() as SozlukDegeri[];
        yigin[yigin.length - 1].push(dizi);
      }
    } else if (b === 47) {
      let s = i + 1;
      while (s < n && BAYT_SINIFI[veri[s]] === DUZENLI) s++;
      ust.push(latin1(veri, i, s));
      i = s;
    } else if (sinif !== DUZENLI) {
      i++;
    } else {
      let s = i + 1;
      while (s < n && BAYT_SINIFI[veri[s]] === DUZENLI) s++;
      if (yigin.length === 1 && s - i === 2 && b === 73 && veri[i + 1] === 68) {
        veriBasi = s + 1;
        break;
      }
      const sayi = b === 43 || b === 45 || b === 46 || (b >= 48 && b <= 57) ? kesinSayi(veri, i, s) : NaN;
      ust.push(Number.isNaN(sayi) ? latin1(veri, i, s) : sayi);
      i = s;
    }
  }
  if (veriBasi < 0) return undefined;
  const sozluk = new Map<string, SozlukDegeri>();
  const ogeler = yigin[0];
  for (let k = 0; k + 1 < ogeler.length; k += 2) {
    const a = ogeler[k];
    if (typeof a === 'string' && a.startsWith('/') && !sozluk.has(a.slice(1))) sozluk.set(a.slice(1), ogeler[k + 1]);
  }
  const al = (kisa: string, uzun: string) => (sozluk.has(kisa) ? sozluk.get(kisa) : sozluk.get(uzun));
  const renk = al('CS', 'ColorSpace');
  const renkAdlari: string[] = [];
  for (const r of Array.isArray(renk) ? renk : [renk])
    if (typeof r === 'string' && r.startsWith('/')) renkAdlari.push(r.slice(1));

  let beklenen: number | undefined;
  const l = al('L', 'Length');
  if (typeof l === 'number') beklenen = l;
  else {
    const filtre = al('F', 'Filter');
    if (filtre === undefined || (Array.isArray(filtre) && filtre.length === 0)) {
      const g = al('W', 'Width');
      const y = al('H', 'Height');
      const maske = al('IM', 'ImageMask') === 'true';
      const bpc = al('BPC', 'BitsPerComponent');
      const bit = typeof bpc === 'number' ? bpc : maske ? 1 : undefined;
      const bilesen = bilesenSayisi(renk, maske);
      if (typeof g === 'number' && typeof y === 'number' && bit !== undefined && bilesen !== undefined)
        beklenen = Math.ceil((g * bilesen * bit) / 8) * y;
    }
  }
  const veriBasiSinirli = Math.min(veriBasi, n);
  if (beklenen !== undefined && beklenen >= 0 && veriBasiSinirli + beklenen <= n) {
    let k = veriBasiSinirli + Math.floor(beklenen);
    while (k < n && BAYT_SINIFI[veri[k]] === BOSLUK) k++;
    if (veri[k] === 69 && veri[k + 1] === 73 && (k + 2 >= n || BAYT_SINIFI[veri[k + 2]] !== DUZENLI))
      return { renkAdlari, son: k + 2 };
  }
  for (const siki of [true, false]) {
    for (let k = veriBasiSinirli; k + 1 < n; k++) {
      if (veri[k] !== 69 || veri[k + 1] !== 73) continue;
      if (siki && k > veriBasiSinirli && BAYT_SINIFI[veri[k - 1]] !== BOSLUK) continue;
      if (k + 2 < n && BAYT_SINIFI[veri[k + 2]] !== BOSLUK) continue;
      if (yazdirilabilirMi(veri, k + 2)) return { renkAdlari, son: k + 2 };
    }
  }
  return undefined;
}
