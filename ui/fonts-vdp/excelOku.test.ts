import { describe, expect, it, vi } from 'vitest';
import * as X from 'xlsx';
import {
  okuyucuyaVerilecek,
  baslikSatirlariniAt,
  EXCEL_ACIK_COK_BUYUK,
  EXCEL_DOSYA_COK_BUYUK,
  EXCEL_OKUNAMADI,
  excelDosyasiMi,
  excelHucreCokFazla,
  excelOku,
  excelSatirCokFazla,
} from './excelOku';
import { ayracliMetniOku } from './veriTablosu';
import { ikiSonKayitliBomba, tekduzeAkis, yalanBoyutluBomba, zipUyeleri, zipYaz } from './sinama/zipYapici';

type Hucre = string | number | null;

function kitap(sayfalar: Record<string, X.WorkSheet> | [string, X.WorkSheet][], tur: X.BookType = 'xlsx'): Uint8Array {
  const wb = X.utils.book_new();
  for (const [ad, ws] of Array.isArray(sayfalar) ? sayfalar : Object.entries(sayfalar)) X.utils.book_append_sheet(wb, ws, ad);
  return new Uint8Array(X.write(wb, { type: 'array', bookType: tur, cellStyles: true }));
}

/** Rewrites the first sheet's XML inside an .xlsx, for claims SheetJS would not write itself. */
function sayfaXmliniDegistir(xlsx: Uint8Array, degistir: (xml: string) => string): Uint8Array {
  const zip = X.CFB.read(xlsx, { type: 'array' });
  const giris = ilkSayfa(zip);
  giris.content = new TextEncoder().encode(degistir(new TextDecoder().decode(giris.content)));
  return new Uint8Array(X.CFB.write(zip, { type: 'array', fileType: 'zip', compression: true }));
}

function ilkSayfa(zip: ReturnType<typeof X.CFB.read>) {
  return X.CFB.find(zip, zip.FullPaths.find((p: string) => p.endsWith('xl/worksheets/sheet1.xml'))!);
}

const aoa = (satirlar: Hucre[][]) => X.utils.aoa_to_sheet(satirlar);

describe('reading spreadsheets', () => {
  it('keeps all 13 digits of a code the sheet shows in scientific notation', async () => {
    const ws = aoa([['Ürün', 'EAN'], ['Çay', 8690504012345]]);
    ws.B2.z = '0.00E+00';
    const { sheets } = await excelOku(kitap({ Liste: ws }));
    expect(ayracliMetniOku(sheets.Liste, ';').rows).toEqual([{ Ürün: 'Çay', EAN: '8690504012345' }]);
  });

  it('drops a title line above the header row, and blank lines before it', async () => {
    const { sheets } = await excelOku(kitap({ S: aoa([[null, null], ['Katılımcı listesi', null], [null, null], ['Ad', 'Soyad'], ['Şule', 'Işık']]) }));
    expect(ayracliMetniOku(sheets.S, ';')).toMatchObject({ columns: ['Ad', 'Soyad'], rows: [{ Ad: 'Şule', Soyad: 'Işık' }] });
  });

  it('fills merged cells from their top-left cell, imports hidden columns, leaves hidden rows out and counts them', async () => {
    const ws = aoa([['Ad', 'Şehir', 'Not'], ['Ali', 'Ankara', 'a'], ['Can', null, 'b'], ['Gizli', 'x', 'c'], ['Ece', 'İzmir', 'd']]);
    ws['!merges'] = [{ s: { r: 1, c: 1 }, e: { r: 2, c: 1 } }];
    ws['!rows'] = [{}, {}, {}, { hidden: true }];
    ws['!cols'] = [{}, {}, { hidden: true }];
    const sonuc = await excelOku(kitap([['Sayfa1', ws], ['2', aoa([['x']])]]));
    expect(sonuc.adlar).toEqual(['Sayfa1', '2']);
    expect(sonuc.gizli.Sayfa1).toEqual({ satir: 1 });
    expect(ayracliMetniOku(sonuc.sheets.Sayfa1, ';').rows).toEqual([
      { Ad: 'Ali', Şehir: 'Ankara', Not: 'a' },
      { Ad: 'Can', Şehir: 'Ankara', Not: 'b' },
      { Ad: 'Ece', Şehir: 'İzmir', Not: 'd' },
    ]);
  });

  it('reads the old .xls format too', async () => {
    const { sheets } = await excelOku(kitap({ S: aoa([['Ad', 'No'], ['Ayşe', 12]]) }, 'biff8'));
    expect(sheets.S).toBe('Ad;No\nAyşe;12');
  });

  // A whole-sheet merge and dimension claim 1.7e10 cells. Only the cells present count, so the
  // sheet is read (or refused by its real size) at once; no clock is asserted, since a walk over
  // the claimed range would simply never finish.
  it.each<[string, string, string | null]>([
    ['only a few cells', '', null],
    ['a cell far down', '<row r="200001"><c r="XFD200001" t="inlineStr"><is><t>uç</t></is></c></row>', excelSatirCokFazla('S')],
    ['a cell far right', '<row r="1000"><c r="XFD1000" t="inlineStr"><is><t>uç</t></is></c></row>', excelHucreCokFazla('S')],
  ])('a whole-sheet merge with %s', async (_ad, ekSatir, hata) => {
    const dosya = sayfaXmliniDegistir(kitap({ S: aoa([['Ad', 'Soyad'], ['Ali', 'Kaya']]) }), (xml) =>
      xml
        .replace(/<dimension ref="[^"]*"\/>/, '<dimension ref="A1:XFD1048576"/>')
        .replace('</sheetData>', `${ekSatir}</sheetData><mergeCells count="1"><mergeCell ref="A1:XFD1048576"/></mergeCells>`));
    expect(new TextDecoder().decode(ilkSayfa(X.CFB.read(dosya, { type: 'array' })).content)).toContain('<mergeCell ref="A1:XFD1048576"/>');
    if (hata) await expect(excelOku(dosya)).rejects.toThrow(hata);
    else expect((await excelOku(dosya)).sheets.S).toBe('Ad;Soyad\nAli;Kaya');
  });

  it.each<[string, () => Uint8Array, string]>([
    ['a sheet whose cells span too many rows', () => {
      const ws = aoa([['Ad']]);
      ws.A200001 = { t: 's', v: 'son' };
      ws['!ref'] = 'A1:A200001';
      return kitap({ Uzun: ws });
    }, excelSatirCokFazla('Uzun')],
    ['a file above the size bound', () => new Uint8Array(50 * 1024 * 1024 + 1), EXCEL_DOSYA_COK_BUYUK],
    ['a damaged file', () => new Uint8Array([0x50, 0x4b, 0x03, 0x04, 1, 2, 3]), EXCEL_OKUNAMADI],
  ])('refuses %s with its sentence', async (_ad, dosya, cumle) => {
    await expect(excelOku(dosya())).rejects.toThrow(cumle);
  });

  it('measures the inflated size itself instead of believing the sizes the zip declares', () => {
    const bomba = sayfaXmliniDegistir(kitap({ S: aoa([['Ad']]) }), (xml) => xml.replace('</worksheet>', `<!--${' '.repeat(2 << 20)}--></worksheet>`));
    expect(bomba.length).toBeLessThan(64 * 1024);
    expect(() => okuyucuyaVerilecek(X, bomba, 1 << 20)).toThrow(EXCEL_ACIK_COK_BUYUK);
    expect(() => okuyucuyaVerilecek(X, bomba, 4 << 20)).not.toThrow();
    // Declared sizes made small do not get it through.
    const yalan = bomba.slice();
    const dv = new DataView(yalan.buffer);
    for (let i = 0; i + 46 < yalan.length; i++) if (dv.getUint32(i, true) === 0x02014b50) dv.setUint32(i + 24, 10, true);
    expect(() => okuyucuyaVerilecek(X, yalan, 1 << 20)).toThrow(EXCEL_ACIK_COK_BUYUK);
  });

  // The bombs of customers' files, at a small scale: 64 MiB inflated against a bound of 8 MiB.
  describe('zips that lie about their sizes', () => {
    const saglam = () => kitap({ S: aoa([['Ad', 'Soyad'], ['Ali', 'Kaya']]) });
    const SINIR = { acik: 8 << 20 };

    it.each<[string, () => Uint8Array, string]>([
      ['a sheet whose headers understate its compressed and inflated sizes', () => yalanBoyutluBomba(saglam(), 64), EXCEL_ACIK_COK_BUYUK],
      ['a second, cut end record after a sound workbook', () => ikiSonKayitliBomba(saglam(), 64), EXCEL_OKUNAMADI],
      ['one bomb member listed many times', () => {
        const bomba = tekduzeAkis(1);
        const bir = zipYaz([{ ad: 'a', veri: bomba, yontem: 8 }]);
        // Twenty directory entries all pointing at the one member: 20 MiB from one 1 MiB stream.
        const dv = new DataView(bir.buffer);
        const merkez = dv.getUint32(bir.length - 6, true);
        const giris = bir.slice(merkez, bir.length - 22);
        const cogu = new Uint8Array(merkez + giris.length * 20 + 22);
        cogu.set(bir.subarray(0, merkez));
        for (let i = 0; i < 20; i++) cogu.set(giris, merkez + i * giris.length);
        cogu.set(bir.subarray(bir.length - 22), merkez + giris.length * 20);
        const cv = new DataView(cogu.buffer);
        cv.setUint16(cogu.length - 14, 20, true);
        cv.setUint16(cogu.length - 12, 20, true);
        cv.setUint32(cogu.length - 10, giris.length * 20, true);
        return cogu;
      }, EXCEL_ACIK_COK_BUYUK],
    ])('%s is refused', async (_ad, dosya, cumle) => {
      await expect(excelOku(dosya(), SINIR)).rejects.toThrow(cumle);
    });

    // The old binary format keeps its theme as a zip inside a record, which the reader inflates
    // when it reads styles; the record is closed before the reader sees it.
    it('a theme record of an .xls carrying a zip is never inflated', async () => {
      const xls = kitap({ S: aoa([['Ad', 'Soyad'], ['Ali', 'Kaya']]) }, 'biff8');
      const kap = X.CFB.read(xls, { type: 'array' });
      const giris = X.CFB.find(kap, 'Workbook');
      const akis = Uint8Array.from(giris.content as ArrayLike<number>);
      const tema = zipYaz([{ ad: 'theme/theme/theme1.xml', veri: tekduzeAkis(50), yontem: 8 }]);
      const kayit = new Uint8Array(4 + 16 + tema.length);
      const kv = new DataView(kayit.buffer);
      kv.setUint16(0, 0x0896, true);
      kv.setUint16(2, 16 + tema.length, true);
      kv.setUint16(4, 0x0896, true);
      kayit.set(tema, 20);
      const bof = 4 + new DataView(akis.buffer).getUint16(2, true);
      const yeni = new Uint8Array(akis.length + kayit.length);
      yeni.set(akis.subarray(0, bof));
      yeni.set(kayit, bof);
      yeni.set(akis.subarray(bof), bof + kayit.length);
      // The sheets' records moved by the inserted one: their positions in the sheet list follow.
      const yv = new DataView(yeni.buffer);
      for (let i = 0; i + 4 <= yeni.length; i += 4 + yv.getUint16(i + 2, true)) {
        if (yv.getUint16(i, true) === 0x0085) yv.setUint32(i + 4, yv.getUint32(i + 4, true) + kayit.length, true);
      }
      giris.content = yeni;
      giris.size = yeni.length;
      const dosya = new Uint8Array(X.CFB.write(kap, { type: 'array' }) as ArrayLike<number>);

      const okuma = vi.spyOn(X.CFB, 'read');
      try {
        expect((await excelOku(dosya)).sheets.S).toBe('Ad;Soyad\nAli;Kaya');
        const zipler = okuma.mock.calls.filter(([b]) => (b as Uint8Array)[0] === 0x50 && (b as Uint8Array)[1] === 0x4b);
        expect(zipler).toEqual([]);
      } finally {
        okuma.mockRestore();
      }
    });

    it('a sound workbook reaches the reader as stored members with their true sizes', async () => {
      const yeniden = zipYaz(zipUyeleri(saglam()).map(({ ad, acik }) => ({ ad, veri: acik, yontem: 0 as const })));
      expect((await excelOku(yeniden, SINIR)).sheets.S).toBe('Ad;Soyad\nAli;Kaya');
      expect((await excelOku(saglam(), SINIR)).sheets.S).toBe('Ad;Soyad\nAli;Kaya');
    });
  });

  it.each([['Liste.XLSX', true], ['eski.xls', true], ['veri.csv', false], ['xlsx.txt', false]])('%s is a spreadsheet: %s', (ad, evet) =>
    expect(excelDosyasiMi(ad)).toBe(evet));
});

describe('title lines', () => {
  it.each([
    ['Liste;;\nAd;Soyad;\nAli;Kaya;', 'Ad;Soyad;\nAli;Kaya;'],
    [';;\n  ; \nAd;Soyad', 'Ad;Soyad'],
    ['Liste;Liste\n\nAd;Soyad', 'Ad;Soyad'],
    ['Başlık\nAd\nAli', 'Başlık\nAd\nAli'], // the next line has a single value: not a title
    ['Başlık\nAli;12', 'Başlık\nAli;12'], // the next line is data
    ['Tek', 'Tek'],
  ])('%j becomes %j', (metin, beklenen) => expect(baslikSatirlariniAt(metin)).toBe(beklenen));
});
