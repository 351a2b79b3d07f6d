// Seeded random damage to sound data files, read as the import dialog reads them: every case ends
// with a table or with one of the reader's Turkish sentences, never with any other failure. The
// seed of each case is in its name, so a failure is replayed by running that case alone.

import { describe, expect, it } from 'vitest';
import * as X from 'xlsx';

import {
  EXCEL_ACIK_COK_BUYUK,
  EXCEL_DOSYA_COK_BUYUK,
  EXCEL_OKUNAMADI,
  EXCEL_SAYFA_YOK,
  excelHucreCokFazla,
  excelOku,
  excelSatirCokFazla,
} from './excelOku';
import {
  ayraciTahminEt,
  ayracliMetniCozumle,
  baytlariMetneCevir,
  ilkSatirBaslikMi,
  kodlamaTahminEt,
  kodlamaUyarisi,
  VERI_HUCRE_SINIRI,
  VERI_SUTUN_SINIRI,
} from './veriTablosu';

/** mulberry32: a small generator whose stream is fixed by its seed. */
function uretec(tohum: number): () => number {
  let a = tohum >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const UC_DEGERLER = [0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0xffffffff];

/** One to four kinds of damage: flipped, inserted, deleted, repeated bytes, a cut end, extreme 16 and 32-bit fields. */
function boz(kaynak: Uint8Array, tohum: number): Uint8Array {
  const r = uretec(tohum);
  const sayi = (n: number) => Math.floor(r() * n);
  let b = kaynak.slice();
  for (let adim = 1 + sayi(4); adim > 0; adim--) {
    const yer = sayi(Math.max(1, b.length));
    switch (sayi(7)) {
      case 0:
        for (let k = 1 + sayi(8); k > 0; k--) b[sayi(b.length)] ^= 1 << sayi(8);
        break;
      case 1: {
        const ek = Uint8Array.from({ length: 1 + sayi(32) }, () => sayi(256));
        b = Uint8Array.from([...b.subarray(0, yer), ...ek, ...b.subarray(yer)]);
        break;
      }
      case 2:
        b = Uint8Array.from([...b.subarray(0, yer), ...b.subarray(Math.min(b.length, yer + 1 + sayi(64)))]);
        break;
      case 3: {
        const parca = b.slice(yer, yer + 1 + sayi(256));
        b = Uint8Array.from([...b.subarray(0, yer), ...parca, ...parca, ...b.subarray(yer)]);
        break;
      }
      case 4:
        b = b.slice(0, yer);
        break;
      case 5:
        if (yer + 4 <= b.length) new DataView(b.buffer).setUint32(yer, UC_DEGERLER[sayi(UC_DEGERLER.length)], r() < 0.5);
        break;
      default:
        if (yer + 2 <= b.length) new DataView(b.buffer).setUint16(yer, UC_DEGERLER[sayi(UC_DEGERLER.length)] & 0xffff, true);
    }
  }
  return b;
}

/** Damage aimed at a zip's headers: a size, count or offset field of a signature made extreme. */
function zipBasliginiBoz(kaynak: Uint8Array, tohum: number): Uint8Array {
  const r = uretec(tohum);
  const b = kaynak.slice();
  const dv = new DataView(b.buffer);
  const imzalar: [number, number[]][] = [];
  for (let i = 0; i + 4 <= b.length; i++) {
    const v = dv.getUint32(i, true);
    if (v === 0x04034b50) imzalar.push([i, [14, 18, 22, 26, 28]]);
    else if (v === 0x02014b50) imzalar.push([i, [16, 20, 24, 28, 30, 32, 42]]);
    else if (v === 0x06054b50) imzalar.push([i, [8, 10, 12, 16, 20]]);
  }
  for (let k = 1 + Math.floor(r() * 3); k > 0 && imzalar.length; k--) {
    const [yer, alanlar] = imzalar[Math.floor(r() * imzalar.length)];
    const alan = yer + alanlar[Math.floor(r() * alanlar.length)];
    const deger = UC_DEGERLER[Math.floor(r() * UC_DEGERLER.length)];
    if (alan + 4 <= b.length) dv.setUint32(alan, deger, true);
  }
  return b;
}

const CSV_ORNEKLERI = [
  'Ad;Soyad;Şehir\r\nAli;Kaya;İzmir\r\nAyşe;"Yıl\r\nmaz";Muğla\r\n',
  'Ürün,EAN,Fiyat\n"Çay, siyah",8690504012345,"12,50"\nŞeker,8690504000001,30\n',
  'Ad\tNo\nVeli\t7\n"Tırnak ""içinde"""\t8\n',
  '1|2|3\n4|5|6',
];

function kitap(bicim: X.BookType): Uint8Array {
  const wb = X.utils.book_new();
  const ws = X.utils.aoa_to_sheet([['Liste'], ['Ad', 'Soyad', 'EAN'], ['Şule', 'Işık', 8690504012345], ['Ali', 'Kaya', 12]]);
  ws['!merges'] = [{ s: { r: 0, c: 0 }, e: { r: 0, c: 2 } }];
  ws['!rows'] = [{}, {}, { hidden: true }];
  X.utils.book_append_sheet(wb, ws, 'Sayfa1');
  X.utils.book_append_sheet(wb, X.utils.aoa_to_sheet([['x', 'y'], [1, 2]]), 'İkinci');
  return new Uint8Array(X.write(wb, { type: 'array', bookType: bicim, cellStyles: true }));
}

/** The sentences the spreadsheet reader may end with (the sheet-named ones by their shape). */
function excelCumlesiMi(metin: string): boolean {
  if ([EXCEL_OKUNAMADI, EXCEL_SAYFA_YOK, EXCEL_ACIK_COK_BUYUK, EXCEL_DOSYA_COK_BUYUK].includes(metin)) return true;
  const ad = /"(.*)"/s.exec(metin)?.[1];
  return ad !== undefined && (metin === excelSatirCokFazla(ad) || metin === excelHucreCokFazla(ad));
}

/** The text's path through the dialog: guesses, the parse, the warnings. Only the refusal sentence may come out. */
function metniOku(baytlar: Uint8Array): void {
  const kodlama = kodlamaTahminEt(baytlar);
  const metin = baytlariMetneCevir(baytlar, kodlama);
  const ayrac = ayraciTahminEt(metin);
  for (const tirnak of ['"', "'", '']) {
    const baslik = ilkSatirBaslikMi(metin, ayrac, tirnak);
    const { tablo, hata } = ayracliMetniCozumle(metin, ayrac, tirnak, baslik);
    if (hata !== null) expect(hata).toMatch(/^Veri dosyası çok (geniş|büyük): /);
    expect(tablo.columns.length).toBeLessThanOrEqual(VERI_SUTUN_SINIRI);
    expect(tablo.rows.length * tablo.columns.length).toBeLessThanOrEqual(VERI_HUCRE_SINIRI);
  }
  kodlamaUyarisi(baytlar, kodlama);
}

const DURUM = 150;
const tohumlar = (taban: number) => Array.from({ length: DURUM }, (_, i) => taban + i);

describe('damaged delimited text', () => {
  const ornekler = CSV_ORNEKLERI.map((m) => new TextEncoder().encode(m));
  it.each(tohumlar(1000))('seed %i', (tohum) => {
    const kaynak = ornekler[tohum % ornekler.length];
    metniOku(boz(kaynak, tohum));
  });
});

describe('damaged spreadsheets', () => {
  const ornekler: [string, Uint8Array][] = [
    ['xlsx', kitap('xlsx')],
    ['xls', kitap('biff8')],
    ['ods', kitap('ods')],
  ];
  const oku = async (baytlar: Uint8Array) => {
    let sonuc: Awaited<ReturnType<typeof excelOku>> | null = null;
    try {
      sonuc = await excelOku(baytlar, { acik: 8 << 20 });
    } catch (e) {
      expect(e).toBeInstanceOf(Error);
      const metin = (e as Error).message;
      if (!excelCumlesiMi(metin)) throw new Error(`not the reader's sentence: ${metin}`);
      return;
    }
    for (const ad of sonuc.adlar) metniOku(new TextEncoder().encode(sonuc.sheets[ad]));
  };

  it.each(tohumlar(2000))('anywhere, seed %i', async (tohum) => {
    const [, kaynak] = ornekler[tohum % ornekler.length];
    await oku(boz(kaynak, tohum));
  });

  it.each(tohumlar(3000))('in the zip headers, seed %i', async (tohum) => {
    const [, kaynak] = ornekler[tohum % 2 === 0 ? 0 : 2];
    await oku(zipBasliginiBoz(kaynak, tohum));
  });
});
