// Field templates: how a field's text is filled from a record. Two notations live side by side:
// a name in braces ({Ad Soyad}) and, for names that are one word, a dollar reference ($Ad). A
// template without "$" only knows braces; "{{" and "}}" always stand for single braces.

import type { Kayit } from './veriTablosu';

/** Key under which two column names are the same column (İl, IL, il). */
export function sutunAnahtari(ad: string): string {
  return ad.normalize('NFC').trim().replace(/\s+/g, ' ').replace(/[İIı]/g, 'i').toLowerCase();
}

/** Comparison form of text after a "$": like the key, but blanks stay as they are. */
const karsilastirma = (s: string) => s.normalize('NFC').replace(/[İIı]/g, 'i').toLowerCase();
const KELIME = /[\p{L}\p{N}_]/u;
const kelimeMi = (c: string | undefined) => c !== undefined && KELIME.test(c);

// Doubled braces are set aside before the placeholders are looked for.
const SOL = '\uE000';
const SAG = '\uE001';
const ayir = (t: string) => t.replaceAll('{{', SOL).replaceAll('}}', SAG);
const duzMetin = (t: string) => t.replaceAll(SOL, '{').replaceAll(SAG, '}');
const yazildigi = (t: string) => t.replaceAll(SOL, '{{').replaceAll(SAG, '}}');

export type KalipParcasi =
  | { tur: 'metin'; metin: string; ham: string }
  | { tur: 'kume'; ad: string; ham: string }
  | { tur: 'dolar'; ad: string; ham: string };

/**
 * The column named at `konum` of a text just after a "$": the longest name that matches there
 * without ending inside a word; on a tie the first in column order, unless a later one matches
 * the exact case and the first does not.
 */
export function dolarSutunuBul(metin: string, konum: number, sutunlar: readonly string[]): string | null {
  const adaylar = sutunlar.filter((s) => s.trim() !== '').sort((a, b) => b.length - a.length);
  let bulunan: string | null = null;
  for (const ad of adaylar) {
    if (bulunan !== null && ad.length < bulunan.length) break;
    const parca = metin.substr(konum, ad.length);
    if (parca.length !== ad.length || karsilastirma(parca) !== karsilastirma(ad)) continue;
    if (kelimeMi(metin[konum + ad.length]) && kelimeMi(ad[ad.length - 1])) continue;
    if (bulunan === null) bulunan = ad;
    else if (parca === ad && metin.substr(konum, bulunan.length) !== bulunan) return ad;
  }
  return bulunan;
}

const parcaOnbellegi = new Map<string, KalipParcasi[]>();

/** Splits a template into literal text and placeholders; cached per template and columns. */
export function kalibiParcala(kalip: string, sutunlar: readonly string[]): KalipParcasi[] {
  const anahtar = kalip + '\u0000' + sutunlar.join('\u0001');
  const onceki = parcaOnbellegi.get(anahtar);
  if (onceki) return onceki;
  const t = ayir(kalip);
  const dolarli = kalip.includes('$');
  const parcalar: KalipParcasi[] = [];
  let metin = '';
  const metniKapat = () => {
    if (metin) parcalar.push({ tur: 'metin', metin: duzMetin(metin), ham: yazildigi(metin) });
    metin = '';
  };
  for (let i = 0; i < t.length; ) {
    const c = t[i];
    if (c === '{') {
      const kapa = t.indexOf('}', i + 1);
      if (kapa > 0 && !t.slice(i + 1, kapa).includes('{')) {
        metniKapat();
        const ad = t.slice(i + 1, kapa);
        parcalar.push({ tur: 'kume', ad: duzMetin(ad), ham: yazildigi(t.slice(i, kapa + 1)) });
        i = kapa + 1;
        continue;
      }
    } else if (c === '$' && dolarli) {
      const cift = t[i + 1] === '$';
      const ad = dolarSutunuBul(t, i + (cift ? 2 : 1), sutunlar);
      if (ad !== null) {
        const uzunluk = (cift ? 2 : 1) + ad.length;
        const yazilan = t.slice(i, i + uzunluk);
        metniKapat();
        // "$$Ad" prints "$Ad" and is written back as it stood.
        parcalar.push(cift ? { tur: 'metin', metin: yazilan.slice(1), ham: yazilan } : { tur: 'dolar', ad, ham: yazilan });
        i += uzunluk;
        continue;
      }
    }
    metin += c;
    i++;
  }
  metniKapat();
  if (parcaOnbellegi.size >= 200) parcaOnbellegi.clear();
  parcaOnbellegi.set(anahtar, parcalar);
  return parcalar;
}

/** A record's value by the trimmed name, else by the key of the name. */
export function kayitDegeri(kayit: Kayit, ad: string): string {
  const kisa = ad.trim();
  if (Object.hasOwn(kayit, kisa)) return kayit[kisa];
  const anahtar = sutunAnahtari(kisa);
  for (const k of Object.keys(kayit)) if (sutunAnahtari(k) === anahtar) return kayit[k];
  return '';
}

export function kalibiDoldur(kalip: string, kayit: Kayit, sutunlar?: readonly string[]): string {
  let sonuc = '';
  for (const p of kalibiParcala(kalip, sutunlar ?? Object.keys(kayit))) {
    sonuc += p.tur === 'metin' ? p.metin : kayitDegeri(kayit, p.ad);
  }
  return sonuc;
}

/** The column names a template refers to, each once, in order. */
export function kalipSutunlari(kalip: string, sutunlar: readonly string[] = []): string[] {
  const adlar = kalibiParcala(kalip, sutunlar).flatMap((p) => (p.tur === 'metin' ? [] : [p.ad.trim()]));
  return [...new Set(adlar)];
}

/** [field name, placeholder as written] for every brace placeholder that names no column. */
export function eksikSutunlar(
  alanlar: readonly { name: string; template: string }[],
  sutunlar: readonly string[],
): [string, string][] {
  const anahtarlar = new Set(sutunlar.map(sutunAnahtari));
  const sonuc: [string, string][] = [];
  for (const a of alanlar) {
    for (const p of kalibiParcala(a.template, sutunlar)) {
      if (p.tur === 'kume' && !anahtarlar.has(sutunAnahtari(p.ad))) sonuc.push([a.name, p.ham]);
    }
  }
  return sonuc;
}

/** "$" followed by a word that names no column, each once. */
export function bilinmeyenDolarAdlari(kalip: string, sutunlar: readonly string[]): string[] {
  const sonuc = new Set<string>();
  for (const m of kalip.matchAll(/\$[\p{L}_][\p{L}\p{N}_]*/gu)) {
    if (dolarSutunuBul(kalip, m.index + 1, sutunlar) === null) sonuc.add(m[0]);
  }
  return [...sonuc];
}

/** How a template refers to a column: $Name for one-word names, {Name} otherwise. */
export function sutunBasvurusu(ad: string): string {
  return /^[\p{L}_][\p{L}\p{N}_]*$/u.test(ad) ? '$' + ad : '{' + ad + '}';
}

export interface KalibaEkleme {
  kalip: string;
  ek: string;
  bas: number;
  son: number;
  imlec: number;
}

/** Inserts a reference to a column at the selection, never inside an open brace placeholder. */
export function kalibaSutunEkle(
  kalip: string,
  secimBasi: number,
  secimSonu: number,
  sutun: string,
  sutunlar: readonly string[],
): KalibaEkleme {
  let bas = Math.max(0, Math.min(kalip.length, Math.floor(secimBasi) || 0));
  let son = Math.max(bas, Math.min(kalip.length, Math.floor(secimSonu) || 0));
  const ac = kalip.lastIndexOf('{', bas - 1);
  if (ac >= 0 && !kalip.slice(ac, bas).includes('}')) {
    const kapa = kalip.indexOf('}', bas);
    const sonrakiAc = kalip.indexOf('{', bas);
    if (kapa >= 0 && (sonrakiAc < 0 || kapa < sonrakiAc)) bas = son = kapa + 1;
  }
  let ek = sutunBasvurusu(sutun);
  if (ek.startsWith('$')) {
    const deneme = kalip.slice(0, bas) + ek + kalip.slice(son);
    const sutunlarIle = sutunlar.includes(sutun) ? sutunlar : [...sutunlar, sutun];
    if (kalip[bas - 1] === '$' || dolarSutunuBul(deneme, bas + 1, sutunlarIle) !== sutun) ek = '{' + sutun + '}';
  }
  return { kalip: kalip.slice(0, bas) + ek + kalip.slice(son), ek, bas, son, imlec: bas + ek.length };
}

/** The template without any reference to the column; everything else stays as written. */
export function kaliptanSutunuSil(kalip: string, sutun: string, sutunlar: readonly string[]): string {
  const anahtar = sutunAnahtari(sutun);
  return kalibiParcala(kalip, sutunlar)
    .filter((p) => p.tur === 'metin' || sutunAnahtari(p.ad) !== anahtar)
    .map((p) => p.ham)
    .join('');
}

export type HarfDonusumu = '' | 'buyuk' | 'kucuk' | 'bas';

export const harfDonusumleri: readonly { id: HarfDonusumu; etiket: string }[] = [
  { id: '', etiket: 'Olduğu gibi' },
  { id: 'buyuk', etiket: 'BÜYÜK HARF' },
  { id: 'kucuk', etiket: 'küçük harf' },
  { id: 'bas', etiket: 'Baş Harfler Büyük' },
];

const BAS_ONCESI = new Set(['-', '‐', "'", '’', '(', '/', '"', '“']);

export function harfDonustur(metin: string, harf: HarfDonusumu | undefined): string {
  if (harf === 'buyuk') return metin.toLocaleUpperCase('tr-TR');
  if (harf === 'kucuk') return metin.toLocaleLowerCase('tr-TR');
  if (harf !== 'bas') return metin;
  let sonuc = '';
  let onceki: string | undefined;
  for (const c of metin.toLocaleLowerCase('tr-TR')) {
    const basta = onceki === undefined || /\s/u.test(onceki) || BAS_ONCESI.has(onceki);
    sonuc += basta && /\p{L}/u.test(c) ? c.toLocaleUpperCase('tr-TR') : c;
    onceki = c;
  }
  return sonuc;
}

/** The printed value of a field: text fields take their case option, others stay as filled. */
export function alanDegeri(
  alan: { kind: string; template: string; harf?: HarfDonusumu },
  kayit: Kayit,
  sutunlar?: readonly string[],
): string {
  const dolu = kalibiDoldur(alan.template, kayit, sutunlar);
  return alan.kind === 'text' ? harfDonustur(dolu, alan.harf) : dolu;
}
