import { describe, expect, it } from 'vitest';
import {
  bosKayitlar,
  kalipOzelTurleri,
  kayitDegerleri,
  numarayiKaldir,
  type OzelAlanVdp,
  ozelAlanEkle,
  ozelSutunlar,
  sabitTarihiOku,
  type SayfaNoAyari,
  sayfaNoAlanlariniEle,
  sayfaNoMetni,
  tarihMetni,
  saatMetni,
  tekrarlananDegerler,
  tumSutunlar,
} from './ozelAlanlar';

const vdp = (columns: string[] = ['Ad'], rows = [{ Ad: 'Ali' }, { Ad: 'Ece' }]): OzelAlanVdp => ({
  data: { columns, rows, numbering: null },
  copies: 5,
  fields: [],
});

const sayfa = (s: Partial<SayfaNoAyari> = {}): SayfaNoAyari => ({
  ad: 'Sayfa', bicim: 'sayi', hane: 2, baslangic: 1, atla: 0, sabitAtla: true, ...s,
});

describe('special column names', () => {
  it('a data column "Tarih" pushes the date to its fallback name, and that to a numbered one', () => {
    expect(ozelAlanEkle(vdp(), 'tarih').ad).toBe('Tarih');
    expect(ozelAlanEkle(vdp(['Tarih']), 'tarih').ad).toBe('Tarih (bugün)');
    expect(ozelAlanEkle(vdp(['tarih', 'TARİH (BUGÜN)']), 'tarih').ad).toBe('Tarih (bugün) 2');
  });

  it('creates each kind with its defaults, once', () => {
    let v = vdp();
    for (const tur of ['numara', 'tarih', 'saat', 'sira', 'toplam', 'sayfa'] as const) v = ozelAlanEkle(v, tur).vdp;
    expect(v.data.numbering).toEqual({ column: 'Numara', start: 1, step: 1, pad: 0, prefix: '', suffix: '', perCopies: 1 });
    expect(v.ozel).toEqual({
      tarih: { ad: 'Tarih', bicim: 'gg.aa.yyyy' },
      saat: { ad: 'Saat', bicim: 'ss:dd' },
      sira: { ad: 'Sıra' },
      toplam: { ad: 'Toplam' },
      sayfa: { ad: 'Sayfa', bicim: 'sayi', hane: 2, baslangic: 1, atla: 0, sabitAtla: true },
    });
    expect(ozelAlanEkle(v, 'saat').vdp).toBe(v);
    expect(tumSutunlar(v)).toEqual(['Ad', 'Numara', 'Tarih', 'Saat', 'Sıra', 'Toplam', 'Sayfa']);
  });

  it('a data column shadows a special column until it is added again under a new name', () => {
    const v = { ...vdp(['Ad', 'sira']), ozel: { sira: { ad: 'Sıra' } } };
    expect(ozelSutunlar(v)).toEqual([]);
    const { vdp: yeni, ad } = ozelAlanEkle(v, 'sira');
    expect(ad).toBe('Sıra (kayıt)');
    expect(ozelSutunlar(yeni)).toEqual([{ tur: 'sira', ad: 'Sıra (kayıt)' }]);
  });

  it('the numbering is never shadowed; another special name counts as taken', () => {
    const v = ozelAlanEkle({ ...vdp(['Numara']), ozel: { toplam: { ad: 'Numara (sayaç)' } } }, 'numara');
    expect(v.ad).toBe('Numara (sayaç) 2');
    expect(ozelSutunlar(v.vdp).map((o) => o.tur)).toEqual(['numara', 'toplam']);
  });

  it('finds the special kinds a template uses and removes the numbering with its references', () => {
    const v = ozelAlanEkle(ozelAlanEkle(vdp(), 'numara').vdp, 'sayfa').vdp;
    const metin = { template: 'No $Numara / {sayfa}' };
    const sabit = { template: '$Ad' };
    expect(kalipOzelTurleri(metin.template, v)).toEqual(['numara', 'sayfa']);
    const kaldirildi = numarayiKaldir({ ...v, fields: [metin, sabit] });
    expect(kaldirildi.data.numbering).toBeNull();
    expect(kaldirildi.fields[0]).toEqual({ template: 'No  / {sayfa}' });
    expect(kaldirildi.fields[1]).toBe(sabit);
  });
});

describe('record values', () => {
  const an = new Date(2026, 9, 7, 14, 5, 9);

  it('fills the special columns beside the data, and a data column of the same key wins', () => {
    let v: OzelAlanVdp = { ...vdp(['Ad', 'Sıra']), ozel: { sira: { ad: 'sıra' } } };
    for (const tur of ['numara', 'tarih', 'saat', 'toplam', 'sayfa'] as const) v = ozelAlanEkle(v, tur).vdp;
    v = { ...v, data: { ...v.data, rows: [{ Ad: 'Ali', Sıra: 'x' }, { Ad: 'Ece' }] } };
    expect(kayitDegerleri(v, 1, { an, sayfa: { sira: 3, toplam: 8, sabit: false } })).toEqual({
      Ad: 'Ece', Sıra: '', Numara: '2', Tarih: '07.10.2026', Saat: '14:05', Toplam: '5', Sayfa: '3',
    });
    expect(kayitDegerleri(v, 0, { an, toplamKayit: 13 })).toMatchObject({ Sıra: 'x', Toplam: '13', Sayfa: '1' });
  });

  it.each([
    ['2026-02-30', false],
    ['2024-02-29', true],
    ['2026-2-3', false],
    ['0099-12-31', true],
    ['yarın', false],
  ])('fixed date %j is valid: %s', (metin, gecerli) => expect(sabitTarihiOku(metin) !== null).toBe(gecerli));

  it('an invalid fixed date (30 February) prints the day of export, a valid one itself', () => {
    const v = { ...vdp(), ozel: { tarih: { ad: 'Tarih', bicim: 'g ay yyyy', sabit: '2026-02-30' } } };
    expect(kayitDegerleri(v, 0, { an }).Tarih).toBe('7 Ekim 2026');
    v.ozel.tarih.sabit = '2025-12-01';
    expect(kayitDegerleri(v, 0, { an }).Tarih).toBe('1 Aralık 2025');
  });

  it.each([
    ['gg.aa.yyyy', '07.10.2026'],
    ['g ay yyyy', '7 Ekim 2026'],
    ['gg.aa.yy', '07.10.26'],
    ['yyyy-aa-gg', '2026-10-07'],
    ['başka', '07.10.2026'],
  ])('date format %j gives %j', (bicim, metin) => expect(tarihMetni(an, bicim)).toBe(metin));

  it('time formats', () => {
    expect(saatMetni(an, 'ss:dd')).toBe('14:05');
    expect(saatMetni(an, 'ss:dd:sn')).toBe('14:05:09');
  });
});

describe('page numbers', () => {
  it.each<[Partial<SayfaNoAyari>, number, number, boolean, string]>([
    [{ atla: 1 }, 1, 24, false, ''],
    [{ atla: 1 }, 2, 24, false, '1'],
    [{ atla: 1, bicim: 'bolu' }, 2, 24, false, '1 / 23'],
    [{ bicim: 'bolu' }, 30, 24, false, '30 / 30'],
    [{ bicim: 'roma' }, 4, 9, false, 'iv'],
    [{ bicim: 'roma' }, 1994, 2000, false, 'mcmxciv'],
    [{ bicim: 'roma', baslangic: 0 }, 1, 9, false, '0'],
    [{ bicim: 'roma', baslangic: 4000 }, 1, 9, false, '4000'],
    [{ bicim: 'hane', hane: 3 }, 7, 9, false, '007'],
    [{ bicim: 'hane', baslangic: -5 }, 1, 9, false, '-05'],
    [{ bicim: 'sayfa' }, 2, 9, false, 'Sayfa 2'],
    [{ bicim: 'tire' }, 2, 9, false, '- 2 -'],
    [{}, 2, 9, true, ''],
    [{ sabitAtla: false }, 2, 9, true, '2'],
    [{}, 0, 9, false, ''],
  ])('%j on page %d of %d (fixed %s) prints %j', (ayar, sira, toplam, sabit, metin) => {
    expect(sayfaNoMetni(sayfa(ayar), { sira, toplam, sabit })).toBe(metin);
  });

  it('leaves the fields showing the page number out of a page whose number is skipped', () => {
    const v = { ...vdp(), ozel: { sayfa: sayfa({ atla: 1 }) } };
    const alanlar = [{ template: 'Sayfa {SAYFA}' }, { template: '$Ad' }];
    expect(sayfaNoAlanlariniEle(alanlar, v, { sira: 1, toplam: 4, sabit: false })).toEqual([alanlar[1]]);
    expect(sayfaNoAlanlariniEle(alanlar, v, { sira: 2, toplam: 4, sabit: false })).toEqual(alanlar);
  });
});

describe('record checks', () => {
  it('finds repeated and empty values by record number', () => {
    expect(tekrarlananDegerler(['A', ' A ', 'B', '', 'B', 'C', 'A'])).toEqual([
      { deger: 'A', kayitlar: [1, 2, 7] },
      { deger: 'B', kayitlar: [3, 5] },
    ]);
    expect(bosKayitlar(['x', ' ', '', 'y'])).toEqual([2, 3]);
  });
});
