import { describe, expect, it } from 'vitest';
import { veriTablosunuDuzelt } from '../imposition/duzenAyarlari';
import {
  ayracliMetniCozumle,
  ayracliMetniOku,
  ayraciTahminEt,
  kodlamaUyarisi,
  gosterilenHucre,
  nulUyarisi,
  tirnakUyarisi,
  veriHucreCokFazla,
  veriSutunCokFazla,
  baytlariMetneCevir,
  hucreyiYaz,
  ilkSatirBaslikMi,
  kayitAra,
  kodlamaTahminEt,
  metinDosyasiBoyutHatasi,
  numaraDegeri,
  okumaHatasiMetni,
  tabloyuIceAktar,
  yapistirilanVeriDosyasi,
  type Numaralama,
  satirEkle,
  satirSil,
  sutunAdlariniTeklestir,
  sutunEkle,
  sutunSil,
  tumunuDegistir,
  type VeriTablosu,
  veriKaydi,
  veriSutunlari,
  vdpKayitSayisi,
} from './veriTablosu';

const numara = (n: Partial<Numaralama> = {}): Numaralama => ({
  column: 'Numara', start: 1, step: 1, pad: 0, prefix: '', suffix: '', perCopies: 1, ...n,
});

describe('reading delimited text', () => {
  it.each<[string, string, string | undefined, string, boolean, string[], Record<string, string>[]]>([
    ['semicolon guessed, names from a first row without numbers', 'a;b\n1;2', undefined, '"', true, ['a', 'b'], [{ a: '1', b: '2' }]],
    ['a repeated name', 'Ad,Soyad,Ad\nAli,Kaya,Veli', undefined, '"', true, ['Ad', 'Soyad', 'Ad 2'], [{ Ad: 'Ali', Soyad: 'Kaya', 'Ad 2': 'Veli' }]],
    ['an empty header cell', 'Ad;Soyad;\nAli;Kaya;x', undefined, '"', true, ['Ad', 'Soyad', 'Sütun 3'], [{ Ad: 'Ali', Soyad: 'Kaya', 'Sütun 3': 'x' }]],
    ['a quoted newline and a doubled quote', 'A;B\n"satır 1\nsatır 2";"o ""büyük"" gün"', undefined, '"', true, ['A', 'B'], [{ A: 'satır 1\nsatır 2', B: 'o "büyük" gün' }]],
    ['a quote inside an unquoted field starts quoting', 'A;B\nab"c;d"e;f', ';', '"', true, ['A', 'B'], [{ A: 'abc;de', B: 'f' }]],
    ['no quote character: quotes are text', 'A;B\n"x;y"', ';', '', true, ['A', 'B'], [{ A: '"x', B: 'y"' }]],
    ['single quote as quote character', "A,B\n'x,y',z", ',', "'", true, ['A', 'B'], [{ A: 'x,y', B: 'z' }]],
    ['no header: names by position from the longest row', '1,2\n3,4,5', ',', '"', false, ['Sütun 1', 'Sütun 2', 'Sütun 3'], [{ 'Sütun 1': '1', 'Sütun 2': '2', 'Sütun 3': '' }, { 'Sütun 1': '3', 'Sütun 2': '4', 'Sütun 3': '5' }]],
    ['a line without any delimiter', 'Ad\nAli Kaya', undefined, '"', true, ['Ad'], [{ Ad: 'Ali Kaya' }]],
    ['blank rows dropped, a half-filled row kept', 'A;B\n;\n \n;x\n\n', undefined, '"', true, ['A', 'B'], [{ A: '', B: 'x' }]],
    ['BOM, CR LF and lone CR, cells trimmed and extra cells dropped', '\uFEFFA;B\r\n 1 ; 2 ;3\r4', undefined, '"', true, ['A', 'B'], [{ A: '1', B: '2' }, { A: '4', B: '' }]],
    ['CR LF and lone CR inside quotes become LF', 'A\r\n"x\r\ny\rz"\r\n', undefined, '"', true, ['A'], [{ A: 'x\ny\nz' }]],
    ['tab-separated pasted cells', 'Ad\tSoyad\nAli\tKaya\n', undefined, '"', true, ['Ad', 'Soyad'], [{ Ad: 'Ali', Soyad: 'Kaya' }]],
  ])('%s', (_ad, metin, ayrac, tirnak, baslik, columns, rows) => {
    expect(ayracliMetniOku(metin, ayrac, tirnak, baslik)).toEqual({ columns, rows, numbering: null });
  });

  it('a blank text gives the empty table', () => {
    expect(ayracliMetniOku(' \r\n\t\n')).toEqual({ columns: [], rows: [], numbering: null });
  });

  it.each([
    ['a;b\n1;2', ';'],
    ['a,b,c;d', ','],
    ['\n\n a\tb | c', '\t'],
    ['a|b;c|d,e', '|'],
    ['a;b,c', ';'],
    ['tek sütun', ','],
    ['\r\n \r,\r\na;b', ','],
    ['\r\n\r\na;b,c', ';'],
  ])('delimiter of %j is %j', (metin, ayrac) => expect(ayraciTahminEt(metin)).toBe(ayrac));

  it.each<[string, boolean]>([
    ['a;b\n1;2', true],
    ['1,2', false],
    ['Ad;Kod\nAli;AB-123', true],
    ['Ali;AB-123', false],
    ['Ali;TR_2024', false],
    ['Ali;-1.234,5', false],
    ['Ali;ABCDEFG123', true],
    ['', true],
    ['\n\nAli;12', false],
  ])('first row of %j is names: %s', (metin, beklenen) => expect(ilkSatirBaslikMi(metin)).toBe(beklenen));

  it('the single line 1,2 read with the guessed header gives Sütun 1 and Sütun 2 and one row', () => {
    const metin = '1,2';
    expect(ayracliMetniOku(metin, undefined, '"', ilkSatirBaslikMi(metin))).toEqual({
      columns: ['Sütun 1', 'Sütun 2'], rows: [{ 'Sütun 1': '1', 'Sütun 2': '2' }], numbering: null,
    });
  });

  it.each([
    [['Ad', 'Ad', 'Ad'], ['Ad', 'Ad 2', 'Ad 3']],
    [['Ad', 'Ad', 'Ad 2'], ['Ad', 'Ad 3', 'Ad 2']],
    [['x', 'y'], ['x', 'y']],
  ])('unique names of %j', (adlar, beklenen) => expect(sutunAdlariniTeklestir(adlar)).toEqual(beklenen));
});

describe('encodings', () => {
  const utf8 = (s: string) => new TextEncoder().encode(s);
  it.each<[string, Uint8Array, string, string]>([
    ['UTF-8 with a byte-order mark', new Uint8Array([0xef, 0xbb, 0xbf, ...utf8('Ad;Şehir')]), 'utf-8', 'Ad;Şehir'],
    ['Windows-1254 with ş', new Uint8Array([0x41, 0x3b, 0xfe, 0x65, 0x68, 0x69, 0x72]), 'windows-1254', 'A;şehir'],
    ['UTF-16 LE', new Uint8Array([0xff, 0xfe, 0x5f, 0x01, 0x41, 0x00]), 'utf-16le', 'şA'],
    ['UTF-16 BE', new Uint8Array([0xfe, 0xff, 0x01, 0x5f, 0x00, 0x41]), 'utf-16be', 'şA'],
    ['plain ASCII', utf8('a,b'), 'utf-8', 'a,b'],
  ])('%s', (_ad, baytlar, kodlama, metin) => {
    expect(kodlamaTahminEt(baytlar)).toBe(kodlama);
    expect(baytlariMetneCevir(baytlar, kodlama)).toBe(metin);
  });

  it('ISO-8859-9 is decoded when the user chooses it, never guessed', () => {
    const baytlar = new Uint8Array([0xdd, 0x6c]);
    expect(kodlamaTahminEt(baytlar)).toBe('windows-1254');
    expect(baytlariMetneCevir(baytlar, 'iso-8859-9')).toBe('İl');
  });

  it('refuses a text file above the size bound with its own sentence', () => {
    expect(metinDosyasiBoyutHatasi(1024)).toBeNull();
    expect(metinDosyasiBoyutHatasi(101 * 1024 * 1024)).toMatch(/^Veri dosyası çok büyük/);
  });
});

describe('careless and hostile data files', () => {
  const utf16 = (metin: string, be = false) => {
    const b = new Uint8Array(metin.length * 2);
    for (let i = 0; i < metin.length; i++) {
      const c = metin.charCodeAt(i);
      b[2 * i + (be ? 1 : 0)] = c & 0xff;
      b[2 * i + (be ? 0 : 1)] = c >> 8;
    }
    return b;
  };

  it('a row of a million columns is refused at the scan with its figures, within the default limits', () => {
    const metin = Array.from({ length: 1_000_000 }, (_, i) => `s${i}`).join(',') + '\n' + '1,2\n';
    const sonuc = ayracliMetniCozumle(metin, ',');
    expect(sonuc.hata).toBe(veriSutunCokFazla(1, 1_000_000));
    expect(sonuc.hata).toContain('1.000.000 sütun');
    expect(sonuc.tablo).toEqual({ columns: [], rows: [], numbering: null });
    expect(() => ayracliMetniOku(metin, ',')).toThrow(veriSutunCokFazla(1, 1_000_000));
  });

  it.each<[string, string, boolean, string | null]>([
    ['the row of names too wide', 'a;b;c;d\n1;2;3;4', true, veriSutunCokFazla(1, 4, 3)],
    ['a data row too wide when names come from the longest row', 'a;b\n1;2;3;4', false, veriSutunCokFazla(2, 4, 3)],
    ['a data row too wide under names: its extra cells are dropped', 'a;b\n1;2;3;4', true, null],
    ['too many cells under names', 'a;b;c\n1;2;3\n4;5;6\n7;8;9\n10;11;12', true, veriHucreCokFazla(4, 3, 10)],
    ['too many cells without names', '1;2;3\n4;5;6\n7;8;9\n10;11;12', false, veriHucreCokFazla(4, 3, 10)],
    ['as many cells as allowed', 'a;b\n1;2\n3;4\n5;6\n7;8\n9;10', true, null],
  ])('%s', (_ad, metin, baslik, hata) => {
    const sonuc = ayracliMetniCozumle(metin, ';', '"', baslik, { sutun: 3, hucre: 10 });
    expect(sonuc.hata).toBe(hata);
    if (hata) expect(sonuc.tablo.rows).toEqual([]);
  });

  it('the preview draws at most 200 characters of a cell', () => {
    expect(gosterilenHucre('a'.repeat(200))).toBe('a'.repeat(200));
    expect(gosterilenHucre('a'.repeat(2_000_000))).toBe('a'.repeat(200) + '…');
    expect(gosterilenHucre(undefined)).toBeUndefined();
  });

  it('NUL characters are taken out of the cells, with the line they first stand on', () => {
    const sonuc = ayracliMetniCozumle('Ad;Kod\nAli;1\nVe\u0000li;2\u0000\r\nCan;3\n\u0000Ece;4', ';');
    expect(sonuc.tablo.rows).toEqual([
      { Ad: 'Ali', Kod: '1' }, { Ad: 'Veli', Kod: '2' }, { Ad: 'Can', Kod: '3' }, { Ad: 'Ece', Kod: '4' },
    ]);
    expect(sonuc.uyarilar).toEqual([{ tur: 'nul', metin: nulUyarisi(3, 2) }]);
    expect(nulUyarisi(3, 2)).toBe('3. satırda görünmez NUL karakteri var (toplam 2 satırda); hücrelerden çıkarıldı. Dosya bozuk ya da başka bir kodlamada olabilir.');
    expect(ayracliMetniOku('a\nb\u0000').rows).toEqual([{ a: 'b' }]);
  });

  it('a quote left open to the end names the line it opened on and the lines it swallowed', () => {
    const satirlar = ['Ad;Not', 'Ali;iyi', 'Veli;"açık kaldı', ...Array.from({ length: 100_000 }, (_, i) => `K${i};x`)];
    const sonuc = ayracliMetniCozumle(satirlar.join('\r\n') + '\r\n', ';');
    expect(sonuc.tablo.rows.length).toBe(2);
    expect(sonuc.uyarilar).toEqual([{ tur: 'tirnak', metin: tirnakUyarisi(3, 100_000, '"') }]);
    expect(tirnakUyarisi(3, 100_000, '"')).toBe(
      '3. satırda açılan tırnak (") dosyanın sonuna kadar kapanmıyor; sonraki 100.000 satır tek hücreye girdi. Dosyadaki tırnağı düzeltin ya da metin niteleyicisini "Yok" yapın.',
    );
    // A quote closed later, however far, is the file's own business; without quoting nothing is open.
    expect(ayracliMetniCozumle('a;b\n"x\ny";2', ';').uyarilar).toEqual([]);
    expect(ayracliMetniCozumle('a;b\n"x;2', ';', '').uyarilar).toEqual([]);
  });

  it.each<[string, Uint8Array, string, boolean]>([
    ['UTF-16 LE without a mark read as guessed', utf16('Ad;Şehir\r\nAli;İzmir\r\n'), 'utf-8', true],
    ['UTF-16 BE without a mark read as guessed', utf16('Ad;Şehir\r\nAli;İzmir\r\n', true), 'utf-8', true],
    ['UTF-16 LE without a mark read as UTF-16 LE', utf16('Ad;Şehir\r\nAli;İzmir\r\n'), 'utf-16le', false],
    ['UTF-16 LE with its mark', new Uint8Array([0xff, 0xfe, ...utf16('Ad;Şehir')]), 'utf-16le', false],
    ['plain UTF-8', new TextEncoder().encode('Ad;Şehir\nAli;İzmir'), 'utf-8', false],
    ['a binary file', Uint8Array.from({ length: 4096 }, (_, i) => (i * 7919) & 0xff), 'windows-1254', false],
  ])('%s: warned %s', (_ad, baytlar, kodlama, uyari) => {
    expect(kodlamaTahminEt(baytlar) === 'utf-8' || !uyari).toBe(true);
    const metin = kodlamaUyarisi(baytlar, kodlama);
    expect(metin !== null).toBe(uyari);
    if (uyari) expect(metin).toMatch(/^Dosya bayt sırası işareti olmayan UTF-16 metne benziyor: 1\. satırdan başlayarak .* Kodlama olarak "UTF-16 (LE|BE)" seçin\.$/);
  });
});

describe('editing the table', () => {
  const tablo = (): VeriTablosu => ({
    columns: ['Ad', 'Şehir'],
    rows: [
      { Ad: 'İpek', Şehir: 'Iğdır' },
      { Ad: 'ali', Şehir: 'istanbul' },
      { Ad: 'Işık', Şehir: 'İzmir' },
    ],
    numbering: numara({ column: 'No' }),
  });

  it('never changes its input', () => {
    const t = tablo();
    const kopya = structuredClone(t);
    sutunEkle(t, 'x'); sutunSil(t, 'Ad'); satirEkle(t, 1); satirSil(t, 0); hucreyiYaz(t, 0, 'Ad', 'y');
    tumunuDegistir(t, 'i', 'X'); kayitAra(t, 'i');
    expect(t).toEqual(kopya);
  });

  it('adds, removes and fills rows and columns', () => {
    expect(sutunEkle(tablo(), '  Ad ').columns).toEqual(['Ad', 'Şehir', 'Ad 2']);
    expect(sutunEkle(tablo(), ' ').columns).toEqual(['Ad', 'Şehir', 'Sütun']);
    expect(sutunEkle(tablo(), 'Not').rows[0]).toEqual({ Ad: 'İpek', Şehir: 'Iğdır', Not: '' });
    expect(sutunSil(tablo(), 'Şehir')).toMatchObject({ columns: ['Ad'], rows: [{ Ad: 'İpek' }, { Ad: 'ali' }, { Ad: 'Işık' }] });
    expect(satirEkle(tablo(), 1).rows[1]).toEqual({ Ad: '', Şehir: '' });
    expect(satirEkle(tablo()).rows).toHaveLength(4);
    expect(satirSil(tablo(), 0).rows[0].Ad).toBe('ali');
    expect(hucreyiYaz(tablo(), 2, 'Ad', 'Ece').rows[2]).toEqual({ Ad: 'Ece', Şehir: 'İzmir' });
  });

  it('removing the numbering column removes the numbering, another column keeps it', () => {
    expect(sutunSil(tablo(), 'No').numbering).toBeNull();
    expect(sutunSil(tablo(), 'Ad').numbering).toEqual(numara({ column: 'No' }));
  });

  it.each<[string, number[]]>([
    ['i', [0, 1, 2]], // İpek and istanbul and İzmir; never I
    [' İ ', [0, 1, 2]],
    ['ı', [0, 2]], // Iğdır, Işık
    ['I', [0, 2]],
    ['ALİ', [1]],
    ['', [0, 1, 2]],
    ['zz', []],
  ])('searching %j finds rows %j', (sorgu, satirlar) => expect(kayitAra(tablo(), sorgu)).toEqual(satirlar));

  it('replaces case-insensitively by Turkish rules, keeping the rest of the value', () => {
    const { data, hucre } = tumunuDegistir(tablo(), 'i', '*');
    expect(hucre).toBe(4);
    expect(data.rows.map((r) => [r.Ad, r.Şehir])).toEqual([
      ['*pek', 'Iğdır'],
      ['al*', '*stanbul'],
      ['Işık', '*zm*r'],
    ]);
  });

  it('skips a value whose lower case has another length and returns the same table when nothing changed', () => {
    const t: VeriTablosu = { columns: ['A'], rows: [{ A: 'I\u0307i' }], numbering: null };
    expect(tumunuDegistir(t, 'i', 'x')).toEqual({ data: t, hucre: 0 });
    expect(tumunuDegistir(t, 'i', 'x').data).toBe(t);
    const bos = tablo();
    expect(tumunuDegistir(bos, '  ', 'x').data).toBe(bos);
    expect(tumunuDegistir(bos, 'yok', 'x').data).toBe(bos);
  });
});

describe('records and numbering', () => {
  it('3 rows for 7 copies repeat the rows cyclically', () => {
    const t = ayracliMetniOku('Ad\nA\nB\nC');
    expect(Array.from({ length: vdpKayitSayisi(t, 7) }, (_, i) => veriKaydi(t, i).Ad)).toEqual(['A', 'B', 'C', 'A', 'B', 'C', 'A']);
  });

  it('the number replaces a data column of its name and comes last among the record columns', () => {
    const t: VeriTablosu = { columns: ['Ad', 'No'], rows: [{ Ad: 'A', No: 'x' }], numbering: numara({ column: 'No', start: 7 }) };
    expect(veriKaydi(t, 1)).toEqual({ Ad: 'A', No: '8' });
    expect(veriSutunlari(t)).toEqual(['Ad', 'No']);
    expect(veriSutunlari({ ...t, numbering: numara() })).toEqual(['Ad', 'No', 'Numara']);
    expect(veriKaydi({ columns: [], rows: [], numbering: numara() }, 4)).toEqual({ Numara: '5' });
    expect(veriKaydi({ columns: [], rows: [], numbering: null }, 4)).toEqual({});
  });

  it.each<[Partial<Numaralama>, string[]]>([
    [{ start: -5, pad: 3 }, ['-005', '-004', '-003']],
    [{ start: 1, step: 2, perCopies: 3 }, ['1', '1', '1', '3', '3', '3', '5']],
    [{ start: 1, pad: 4, perCopies: 2 }, ['0001', '0001', '0002', '0002']],
    [{ start: 9, pad: 20, prefix: 'No ', suffix: '/A' }, ['No 000000000000009/A']],
    [{ start: 0, perCopies: 0 }, ['0', '1']],
    [{ start: 999_999_999_999_999 }, ['999999999999999', '1000000000000000']],
  ])('numbering %j gives %j', (ayar, beklenen) => {
    expect(beklenen.map((_, i) => numaraDegeri(numara(ayar), i))).toEqual(beklenen);
  });

  it.each([[7, 7], [7.9, 7], [0, 0], [-3, 0], [NaN, 0]])('copies %d print %d records', (copies, kayit) => {
    expect(vdpKayitSayisi(ayracliMetniOku('A\n1'), copies)).toBe(kayit);
  });
});

describe('a stored table', () => {
  it('comes back as the same object when sound', () => {
    const t: VeriTablosu = { columns: ['Ad'], rows: [{ Ad: 'Ali' }], numbering: numara() };
    expect(veriTablosunuDuzelt(t)).toBe(t);
  });

  it.each<[unknown, VeriTablosu]>([
    [undefined, { columns: [], rows: [], numbering: null }],
    [{ columns: ['Ad', 'Ad', 3], rows: [{ Ad: 'A', No: 7, x: null }, 'satır'], numbering: { column: 'No' } }, { columns: ['Ad'], rows: [{ Ad: 'A', No: '7' }], numbering: null }],
    [{ columns: 'Ad', rows: null, numbering: numara({ pad: 16 }) }, { columns: [], rows: [], numbering: null }],
  ])('%j is repaired', (ham, beklenen) => expect(veriTablosunuDuzelt(ham)).toEqual(beklenen));
});

describe('strict UTF-8 check', () => {
  // Agrees with a fatal TextDecoder on every edge of the encoding.
  it.each([
    [[0x41]], [[0xc3, 0xa7]], [[0xc0, 0x80]], [[0xc1, 0xbf]], [[0xc2]], [[0xe0, 0x9f, 0x80]], [[0xe0, 0xa0, 0x80]],
    [[0xed, 0x9f, 0xbf]], [[0xed, 0xa0, 0x80]], [[0xef, 0xbf, 0xbf]], [[0xf0, 0x8f, 0x80, 0x80]], [[0xf0, 0x90, 0x80, 0x80]],
    [[0xf4, 0x8f, 0xbf, 0xbf]], [[0xf4, 0x90, 0x80, 0x80]], [[0xf5, 0x80, 0x80, 0x80]], [[0xe2, 0x82]], [[0x80]], [[0xe2, 0x28, 0xa1]],
    [[0xf0, 0x9f, 0x98, 0x80, 0x41]], [[0xfe]], [[]],
  ])('%j', (dizi) => {
    const b = new Uint8Array(dizi);
    let beklenen = true;
    try {
      new TextDecoder('utf-8', { fatal: true }).decode(b);
    } catch {
      beklenen = false;
    }
    expect(kodlamaTahminEt(b) === 'utf-8').toBe(beklenen);
  });
});

describe('import', () => {
  it('pasted cells become "Yapıştırılan veri.txt" unless blank', async () => {
    expect(yapistirilanVeriDosyasi(' \n\t')).toBeNull();
    const dosya = yapistirilanVeriDosyasi('Ad\tSoyad\nAli\tKaya')!;
    expect([dosya.name, dosya.type]).toEqual(['Yapıştırılan veri.txt', 'text/plain']);
    expect(ayracliMetniOku(await dosya.text()).columns).toEqual(['Ad', 'Soyad']);
  });

  it('replaces the table, keeps the numbering and the copies, and turns variable data on', () => {
    const vdp = { enabled: false, copies: 7, data: { columns: ['Eski'], rows: [{ Eski: '1' }], numbering: numara() } };
    expect(tabloyuIceAktar(vdp, ayracliMetniOku('Ad\nAli'))).toEqual({
      enabled: true, copies: 7, data: { columns: ['Ad'], rows: [{ Ad: 'Ali' }], numbering: numara() },
    });
  });

  it.each([[new Error('Excel dosyası okunamadı. Dosya bozuk ya da şifreli olabilir.'), 'Excel dosyası okunamadı. Dosya bozuk ya da şifreli olabilir.'], [new Error(''), 'Dosya okunamadı.'], ['x', 'Dosya okunamadı.']])(
    'a failure %s reads %j', (hata, metin) => expect(okumaHatasiMetni(hata)).toBe(metin));
});
