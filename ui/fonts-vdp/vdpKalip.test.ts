import { describe, expect, it } from 'vitest';
import {
  alanDegeri,
  bilinmeyenDolarAdlari,
  eksikSutunlar,
  harfDonustur,
  kalibaSutunEkle,
  kalibiDoldur,
  kalipSutunlari,
  kaliptanSutunuSil,
  sutunAnahtari,
  sutunBasvurusu,
} from './vdpKalip';

const kayit = { Ad: 'Ali', Adres: 'Ankara', 'Ad Soyad': 'Ali Kaya', İl: 'İzmir', Kod: 'K1' };
const sutunlar = Object.keys(kayit);

describe('filling templates', () => {
  it.each<[string, string]>([
    ['{Ad} {{x}}', 'Ali {x}'],
    ['{Yok}!', '!'],
    ['{ Ad }', 'Ali'],
    ['{IL}', 'İzmir'],
    ['{il}', 'İzmir'],
    ['{Ad Soyad}', 'Ali Kaya'],
    ['{{Ad}}', '{Ad}'],
    ['$Adres', 'Ankara'],
    ['$Ad, hoş geldin', 'Ali, hoş geldin'],
    ['$Adx', '$Adx'],
    ['$Ad_', '$Ad_'],
    ['$$Ad', '$Ad'],
    ['$$Adres $Ad', '$Adres Ali'],
    ['$il / $IL', 'İzmir / İzmir'],
    ['Fiyat 5$ {Ad}', 'Fiyat 5$ Ali'],
    ['$Ad{{$Kod}}', 'Ali{K1}'],
    ['$Ad Soyad', 'Ali Kaya'],
    ['$Ad-$Kod', 'Ali-K1'],
    ['{Ad', '{Ad'],
  ])('%j prints %j', (kalip, beklenen) => expect(kalibiDoldur(kalip, kayit, sutunlar)).toBe(beklenen));

  it('uses the record keys when no columns are given', () => {
    expect(kalibiDoldur('$Adres', { Adres: 'x' })).toBe('x');
  });

  it('prefers a column matching the exact case among names of the same length', () => {
    expect(kalibiDoldur('$ad', { AD: '1', ad: '2' }, ['AD', 'ad'])).toBe('2');
    expect(kalibiDoldur('$Ad', { AD: '1', ad: '2' }, ['AD', 'ad'])).toBe('1');
  });

  it.each([
    ['İl', 'il'],
    ['  Ad   Soyad ', 'ad soyad'],
    ['ILIK', 'ilik'],
    ['Işık', 'işik'],
  ])('key of %j is %j', (ad, anahtar) => expect(sutunAnahtari(ad)).toBe(anahtar));
});

describe('references', () => {
  it.each([
    ['Ad', '$Ad'],
    ['_x1', '$_x1'],
    ['Ad Soyad', '{Ad Soyad}'],
    ['1. Satır', '{1. Satır}'],
    ['Şehir', '$Şehir'],
  ])('%j is referenced as %j', (ad, ref) => expect(sutunBasvurusu(ad)).toBe(ref));

  it.each<[string, number, number, string, { kalip: string; ek: string; imlec: number }]>([
    ['Sayın ', 6, 6, 'Ad', { kalip: 'Sayın $Ad', ek: '$Ad', imlec: 9 }],
    ['Sayın ', 6, 6, 'Ad Soyad', { kalip: 'Sayın {Ad Soyad}', ek: '{Ad Soyad}', imlec: 16 }],
    ['Fiyat $', 7, 7, 'Kod', { kalip: 'Fiyat ${Kod}', ek: '{Kod}', imlec: 12 }],
    ['res', 0, 0, 'Ad', { kalip: '{Ad}res', ek: '{Ad}', imlec: 4 }],
    ['{Adres} x', 3, 3, 'Kod', { kalip: '{Adres}$Kod x', ek: '$Kod', imlec: 11 }],
    ['abc', 1, 2, 'Kod', { kalip: 'a{Kod}c', ek: '{Kod}', imlec: 6 }],
    ['abc', -4, 99, 'Kod', { kalip: '$Kod', ek: '$Kod', imlec: 4 }],
  ])('inserting into %j at %d..%d the column %j', (kalip, bas, son, sutun, beklenen) => {
    expect(kalibaSutunEkle(kalip, bas, son, sutun, sutunlar)).toMatchObject(beklenen);
  });

  it('lists referenced, missing and unknown names', () => {
    expect(kalipSutunlari('$Ad {Kod} $Ad {Yok}', sutunlar)).toEqual(['Ad', 'Kod', 'Yok']);
    expect(kalipSutunlari('{A} $B')).toEqual(['A']);
    expect(eksikSutunlar([{ name: 'Metin', template: '{Ad} {Yok} {il}' }, { name: 'Barkod', template: '$Kod' }], sutunlar)).toEqual([
      ['Metin', '{Yok}'],
    ]);
    expect(bilinmeyenDolarAdlari('$Ad $Soyad $Adx 5$ $$Ad $_9', sutunlar)).toEqual(['$Soyad', '$Adx', '$_9']);
  });

  it.each([
    ['Sayın $Ad, {Kod}', 'Ad', 'Sayın , {Kod}'],
    ['{ad} {{x}} $$Ad $Adres', 'AD', ' {{x}} $$Ad $Adres'],
    ['{İL}-$il', 'il', '-'],
    ['{A}{{B}}', 'B', '{A}{{B}}'],
  ])('removing from %j the column %j gives %j', (kalip, sutun, beklenen) => {
    expect(kaliptanSutunuSil(kalip, sutun, sutunlar)).toBe(beklenen);
  });
});

describe('case options', () => {
  it.each<[string, '' | 'buyuk' | 'kucuk' | 'bas', string]>([
    ['istanbul-ıspARTA', 'bas', 'İstanbul-Isparta'],
    ["ali'nin (ilk) kitabı/ışık \"iz\" “ıl”", 'bas', "Ali'Nin (İlk) Kitabı/Işık \"İz\" “Il”"],
    ['iğdır ırmak', 'buyuk', 'İĞDIR IRMAK'],
    ['İSTANBUL IRMAK', 'kucuk', 'istanbul ırmak'],
    ['Olduğu Gibi', '', 'Olduğu Gibi'],
  ])('%j with %j is %j', (metin, harf, beklenen) => expect(harfDonustur(metin, harf)).toBe(beklenen));

  it('applies to text fields only', () => {
    expect(alanDegeri({ kind: 'text', template: '$Adres', harf: 'buyuk' }, kayit, sutunlar)).toBe('ANKARA');
    expect(alanDegeri({ kind: 'code', template: '$Adres', harf: 'buyuk' }, kayit, sutunlar)).toBe('Ankara');
  });
});
