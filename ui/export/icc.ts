// Reading the header and the description of an ICC colour profile: enough to name a profile, tell
// its colour space and class, and refuse files that are not profiles. Nothing here trusts a length
// read from the file: every offset is checked against the bytes before it is used.

import { dortHarfOku, u32beOku } from '../sources/sikistirma';

export type RenkUzayi = 'CMYK' | 'RGB' | 'Gri' | 'Lab' | 'Diğer';

export interface IccBilgisi {
  ad: string;
  renkUzayi: RenkUzayi;
  /** The class as a word ("baskı", "ekran" ...), or the raw field for an unknown class. */
  sinif: string;
  /** Major and minor version, "2.1". */
  surum: string;
  /** The raw four-character class field ("prtr" for an output profile). */
  sinifAlani: string;
}

export const ICC_DEGIL = 'Bu dosya ICC renk profili değil.';
export const ICC_EKSIK = 'Profil dosyası eksik (yarım inmiş olabilir).';
export const ADSIZ_PROFIL = 'Adsız profil';

/** The longest name kept (characters); a longer description is cut and marked with an ellipsis. */
export const PROFIL_ADI_SINIRI = 128;
/** The most bytes of a description read: a length claimed beyond this is not followed. */
const ACIKLAMA_OKUMA_SINIRI = 4096;

const UZAYLAR: Readonly<Record<string, RenkUzayi>> = { CMYK: 'CMYK', 'RGB ': 'RGB', GRAY: 'Gri', 'Lab ': 'Lab' };

const SINIFLAR: Readonly<Record<string, string>> = {
  prtr: 'baskı',
  mntr: 'ekran',
  scnr: 'tarayıcı',
  spac: 'renk uzayı',
  link: 'bağlantı',
  abst: 'soyut',
};

function latin1(b: Uint8Array, bas: number, son: number): string {
  let s = '';
  for (let i = bas; i < son; i++) s += String.fromCharCode(b[i]);
  return s;
}

function utf16be(b: Uint8Array, bas: number, uzunluk: number): string {
  let s = '';
  for (let i = 0; i + 1 < uzunluk; i += 2) s += String.fromCharCode((b[bas + i] << 8) | b[bas + i + 1]);
  return s;
}

/** The raw name of the first "desc" tag, or empty when it cannot be read within the bytes. */
function aciklamaOku(b: Uint8Array): string {
  const etiketSayisi = u32beOku(b, 128);
  for (let i = 0; i < etiketSayisi; i++) {
    const giris = 132 + 12 * i;
    if (giris + 12 > b.length) break;
    if (dortHarfOku(b, giris) !== 'desc') continue;
    const konum = u32beOku(b, giris + 4);
    if (konum + 12 > b.length) return '';
    const tur = dortHarfOku(b, konum);
    if (tur === 'desc') {
      const L = u32beOku(b, konum + 8);
      if (L < 1) return '';
      // A hostile length reads what is there, and no more than a name could need.
      return latin1(b, konum + 12, Math.min(b.length, konum + 12 + L - 1, konum + 12 + ACIKLAMA_OKUMA_SINIRI));
    }
    if (tur === 'mluc') {
      if (konum + 28 > b.length) return '';
      if (u32beOku(b, konum + 8) === 0) return '';
      const uzunluk = u32beOku(b, konum + 20);
      const veri = konum + u32beOku(b, konum + 24);
      // The record's offset and length must lie inside the file, like the "desc" length.
      if (veri > b.length || uzunluk > b.length - veri) return '';
      return utf16be(b, veri, Math.min(uzunluk, 2 * ACIKLAMA_OKUMA_SINIRI));
    }
    return '';
  }
  return '';
}

/** The name cut to `PROFIL_ADI_SINIRI` characters (never between the halves of a surrogate pair). */
function adiKisalt(ad: string): string {
  if (ad.length <= PROFIL_ADI_SINIRI) return ad;
  let son = PROFIL_ADI_SINIRI - 1;
  const c = ad.charCodeAt(son - 1);
  if (c >= 0xd800 && c <= 0xdbff) son--;
  return ad.slice(0, son).trimEnd() + '…';
}

/** The profile's name, colour space, class and version; throws the refusal sentence. */
export function iccProfiliOku(bytes: Uint8Array): IccBilgisi {
  if (bytes.length < 132 || dortHarfOku(bytes, 36) !== 'acsp') throw new Error(ICC_DEGIL);
  if (u32beOku(bytes, 0) > bytes.length) throw new Error(ICC_EKSIK);
  const sinifAlani = dortHarfOku(bytes, 12);
  const ad = adiKisalt(aciklamaOku(bytes).replace(/\u0000/g, '').trim());
  return {
    ad: ad || ADSIZ_PROFIL,
    renkUzayi: UZAYLAR[dortHarfOku(bytes, 16)] ?? 'Diğer',
    sinif: SINIFLAR[sinifAlani] ?? sinifAlani.trim(),
    surum: `${bytes[8]}.${bytes[9] >> 4}`,
    sinifAlani,
  };
}

export interface CiktiKosulu {
  kimlik: string;
  kosul: string;
  bilgi: string;
}

/** The output-condition identifiers a RIP checks, derived from the profile's name. */
export function ciktiKosulu(profilAdi: string): CiktiKosulu {
  const n = (profilAdi ?? '').trim() || 'Custom';
  let kimlik = 'Custom';
  if (/iso\s*coated\s*v2/i.test(n)) kimlik = 'FOGRA39';
  else if (/pso\s*coated\s*v3/i.test(n)) kimlik = 'FOGRA51';
  else if (/pso\s*uncoated\s*v3/i.test(n)) kimlik = 'FOGRA52';
  else {
    const m = /fogra\s*(\d)(\d)/i.exec(n);
    // Only the first "FOGRA" counts, and it must be followed by two digits.
    const ilk = /fogra/i.exec(n);
    if (m && ilk && m.index === ilk.index) kimlik = 'FOGRA' + m[1] + m[2];
  }
  return { kimlik, kosul: n, bilgi: n };
}
