import { describe, expect, it } from 'vitest';

import {
  B64Cozucu,
  base64Yaz,
  BuyuyenBaytlar,
  DUZEN_DOSYASI_YEDEK_DEGIL,
  yedekDosyaAdi,
  YEDEK_DEGIL,
  YEDEK_OKUNAMADI,
  YEDEK_YENI_SURUM,
  yedekOku,
  yedekYaz,
  type YedekIcerigi,
} from './yedekDosyasi';

const dosya = (metin: string | string[]) => new Blob(Array.isArray(metin) ? metin : [metin]);

function icerik(fazla: Partial<YedekIcerigi> = {}): YedekIcerigi {
  return {
    tarih: '2026-12-17T09:00:00.000Z',
    uygulama: '1.0.32',
    tercihler: { birim: 'cm', firma: { ad: 'Baskı "Ev"i' } },
    kagitlar: [{ name: 'Kuşe', width: 350, height: 500 }],
    sablonlar: { Kartvizit: { mode: 'multi', cols: 2 }, 'İç, "tırnaklı"': {} },
    gorseller: {},
    isler: [],
    ...fazla,
  };
}

const is = (id: string, bytes?: Uint8Array) => ({ id, name: id + '.pdf', created: 1, source: bytes ? { bytes } : {} });

async function hepsi<T>(g: AsyncGenerator<T>): Promise<T[]> {
  const l: T[] = [];
  for await (const x of g) l.push(x);
  return l;
}

describe('writing a backup', () => {
  it('writes the members in order, compact, ending with empty gorseller and isler', () => {
    const metin = yedekYaz(icerik()).join('');
    expect(Object.keys(JSON.parse(metin))).toEqual([
      'app', 'tur', 'surum', 'tarih', 'uygulama', 'tercihler', 'kagitlar', 'sablonlar', 'gorseller', 'isler',
    ]);
    expect(metin).toMatch(/^\{"app":"VelmarQuin","tur":"yedek","surum":1,/);
    expect(metin.endsWith('"gorseller":{},"isler":[]}')).toBe(true);
    expect(metin).not.toMatch(/\n/);
  });

  it('names the file after the local date', () => {
    expect(yedekDosyaAdi(new Date(2026, 0, 5, 23, 59))).toBe('VelmarQuin-ayarlar-2026-01-05.json');
  });

  it('encodes bytes in pieces that join to the whole base64', () => {
    const b = new Uint8Array(100_000).map((_, i) => (i * 7) % 256);
    expect(base64Yaz(b)).toBe(Buffer.from(b).toString('base64'));
  });
});

describe('reading a backup', () => {
  it('round-trips settings and 3 bytes written as a short and as a long string', async () => {
    const uc = new Uint8Array([1, 2, 3]);
    const parcalar = yedekYaz(icerik({ isler: [is('a', uc), is('b', uc)], gorseller: { a: [{ key: 'k', bytes: uc }] } }));
    expect(parcalar.join('')).toContain('{"$b64":"AQID"}');
    for (const uzunDize of [1_000_000, 4]) {
      // Tiny slices make every string and name cross slice boundaries.
      const y = await yedekOku(dosya(parcalar), { uzunDize, dilim: 7 });
      expect(y.tercihler).toEqual(icerik().tercihler);
      expect(y.kagitlar).toEqual(icerik().kagitlar);
      expect(Object.keys(y.sablonlar)).toEqual(['Kartvizit', 'İç, "tırnaklı"']);
      const isler = await hepsi(y.isler());
      expect(isler.map((i) => (i?.source as { bytes: Uint8Array }).bytes)).toEqual([uc, uc]);
      expect(y.gorselKimlikleri).toEqual(['a']);
      expect(await y.gorseller('a')).toEqual([{ key: 'k', bytes: uc }]);
      expect(await y.gorseller('b')).toEqual([]);
    }
  });

  it('decodes a long string cut into steps anywhere, with and without padding', async () => {
    for (const boy of [997, 998, 999]) {
      const b = new Uint8Array(boy).map((_, i) => (i * 131 + 7) % 256);
      const metin = yedekYaz(icerik({ isler: [is('a', b)] })).join('');
      for (const parca of [1, 2, 3, 5, 7, 4096]) {
        const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 8, dilim: 11, parca })).isler());
        expect((isler[0]?.source as { bytes: Uint8Array }).bytes).toEqual(b);
      }
    }
  });

  it('refuses a long string with a character that is no base64 in any step', async () => {
    const metin = yedekYaz(icerik({ isler: [is('a', new Uint8Array(300).fill(200))] })).join('');
    const yer = metin.indexOf('"$b64":"') + 8;
    for (const [kac, bozuk] of [[0, '*'], [201, ' '], [398, '='], [399, '-']] as const) {
      const b = metin.slice(0, yer + kac) + bozuk + metin.slice(yer + kac + 1);
      for (const parca of [3, 5, 4096]) {
        const isler = await hepsi((await yedekOku(dosya(b), { uzunDize: 8, parca })).isler());
        expect(isler).toEqual([null]);
      }
    }
  });

  it('counts a job without its PDF or with broken base64 as unreadable, and reads the others', async () => {
    const metin = yedekYaz(icerik({ isler: [is('a'), is('b', new Uint8Array([9])), { id: 'c', name: 'c', source: { bytes: { $b64: 'A*==' } } }] })).join('');
    for (const uzunDize of [1_000_000, 3]) {
      const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize })).isler());
      expect(isler.map((i) => i?.id ?? null)).toEqual([null, 'b', null]);
    }
  });

  it('refuses a job whose base64 would exceed the byte limit', async () => {
    const metin = yedekYaz(icerik({ isler: [is('a', new Uint8Array(30))] })).join('');
    const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 8, baytSiniri: 29 })).isler());
    expect(isler).toEqual([null]);
  });

  it.each([
    ['a layout file', JSON.stringify({ app: 'VelmarQuin', version: 1, config: {} }), DUZEN_DOSYASI_YEDEK_DEGIL],
    ['surum 2', JSON.stringify({ app: 'VelmarQuin', tur: 'yedek', surum: 2 }), YEDEK_YENI_SURUM],
    ['no surum', JSON.stringify({ app: 'VelmarQuin', tur: 'yedek' }), YEDEK_YENI_SURUM],
    ['another program', JSON.stringify({ app: 'Başka', tur: 'yedek', surum: 1 }), YEDEK_DEGIL],
    ['a JSON list', '[{"app":"VelmarQuin"}]', YEDEK_DEGIL],
    ['an empty object', ' {} ', YEDEK_DEGIL],
    ['non-JSON text', 'merhaba dünya', YEDEK_OKUNAMADI],
    ['a cut-off file', '{"app":"VelmarQuin","tur":"yedek","surum":1,"sablonlar":{"a":', YEDEK_OKUNAMADI],
    ['a broken member', '{"app":"VelmarQuin","tur":"yedek","surum":1,"sablonlar":{"a":tru}}', YEDEK_OKUNAMADI],
  ])('%s', async (_ad, metin, cumle) => {
    await expect(yedekOku(dosya(metin))).rejects.toThrow(cumle);
  });

  it('refuses a settings member over the text limit', async () => {
    const metin = yedekYaz(icerik({ sablonlar: { a: { not: 'x'.repeat(200) } } })).join('');
    await expect(yedekOku(dosya(metin), { metinSiniri: 100 })).rejects.toThrow(YEDEK_OKUNAMADI);
  });
});

describe('a growing byte array', () => {
  it('grows past its first capacity, keeping what it holds, and stops at its limit', () => {
    const g = new BuyuyenBaytlar(2, 10_000);
    for (let i = 0; i < 5000; i++) expect(g.ekle(new Uint8Array([i & 255, (i >> 8) & 255]))).toBe(true);
    expect(g.kapasite).toBe(10_000);
    expect(g.ekle(new Uint8Array(1))).toBe(false);
    const b = g.bitir();
    expect(b.length).toBe(10_000);
    expect([b[0], b[1], b[9998], b[9999]]).toEqual([0, 0, 4999 & 255, 4999 >> 8]);
  });

  it('grows once to the expected length when its first capacity is passed', () => {
    const g = new BuyuyenBaytlar(10, 1_000_000, 50_000);
    g.ekle(new Uint8Array(11));
    expect(g.kapasite).toBe(50_000);
    g.ekle(new Uint8Array(60_000));
    expect(g.kapasite).toBe(100_000);
    expect(g.bitir().length).toBe(60_011);
  });

  it('answers a view when the capacity was about right and a copy when much was left over', () => {
    const yakin = new BuyuyenBaytlar(1_000_000, Infinity);
    yakin.ekle(new Uint8Array(999_990).fill(7));
    const v = yakin.bitir();
    expect(v.length).toBe(999_990);
    expect(v.buffer.byteLength).toBe(1_000_000);

    const uzak = new BuyuyenBaytlar(1_000_000, Infinity);
    uzak.ekle(new Uint8Array(100_000).fill(7));
    const k = uzak.bitir();
    expect(k.length).toBe(100_000);
    expect(k.buffer.byteLength).toBe(100_000);
    expect(k.every((x) => x === 7)).toBe(true);
  });
});

describe('streamed base64', () => {
  const coz = (parcalar: string[], kapasite = 0, sinir = Infinity) => {
    const c = new B64Cozucu(new BuyuyenBaytlar(kapasite, sinir));
    for (const p of parcalar) c.yaz(new TextEncoder().encode(p));
    return c.bitir();
  };

  it.each([
    ['no padding', ['AQID'], [1, 2, 3]],
    ['one "="', ['AQI', '='], [1, 2]],
    ['two "="', ['A', 'Q', '=='], [1]],
    ['cut inside quads', ['AQ', 'IDBA', 'U', 'G'], [1, 2, 3, 4, 5, 6]],
    ['empty', [], []],
  ])('decodes %s', (_ad, parcalar, beklenen) => {
    expect(Array.from(coz(parcalar as string[]) ?? [-1])).toEqual(beklenen);
  });

  it.each([
    ['a quad left unfinished', ['AQIDB']],
    ['"=" before the end', ['AQ==', 'AQID']],
    ['"=" inside a quad', ['A=ID']],
    ['a blank', ['AQ D']],
    ['a backslash', ['AQ\/']],
  ])('refuses %s', (_ad, parcalar) => {
    expect(coz(parcalar)).toBeNull();
  });

  it('decodes any length at any alignment of text and target alike', () => {
    for (let n = 0; n < 80; n++) {
      const b = new Uint8Array(n).map((_, i) => (i * 97 + n * 31 + 11) % 256);
      const metin = new TextEncoder().encode(Buffer.from(b).toString('base64'));
      for (const kayma of [0, 1, 2, 3]) {
        for (const hedefKaymasi of [0, 1, 2, 3]) {
          const kaynak = new Uint8Array(metin.length + kayma);
          kaynak.set(metin, kayma);
          const cikti = new BuyuyenBaytlar(0, Infinity);
          cikti.yerAc(hedefKaymasi);
          cikti.uzunluk = hedefKaymasi;
          const c = new B64Cozucu(cikti);
          c.yaz(kaynak, kayma);
          expect(Array.from(c.bitir()?.subarray(hedefKaymasi) ?? [-1])).toEqual(Array.from(b));
        }
      }
      if (n % 3 === 0 && n > 0) {
        const bozuk = new TextEncoder().encode(Buffer.from(b).toString('base64'));
        bozuk[(n * 7) % bozuk.length] = 0x2d;
        const c = new B64Cozucu(new BuyuyenBaytlar(0, Infinity));
        c.yaz(bozuk);
        expect(c.bitir()).toBeNull();
      }
    }
  });

  it('refuses bytes past its limit', () => {
    expect(coz(['AQIDBAUG'], 0, 5)).toBeNull();
    expect(coz(['AQIDBAUG'], 0, 6)?.length).toBe(6);
  });
});

describe('reading a backup in one pass', () => {
  const desen = (n: number, tohum: number) => new Uint8Array(n).map((_, i) => (i * 131 + tohum * 17 + (i >> 7)) % 256);

  it('decodes the first job while walking and the later ones from their places, all alike', async () => {
    const baytlar = [desen(3000, 1), desen(20_000, 2), desen(7, 3), desen(4500, 4)];
    const metin = yedekYaz(icerik({ isler: baytlar.map((b, i) => is(`is-${i}`, b)) })).join('');
    for (const [dilim, parca, ilkKapasite] of [[7, 5, 64 << 20], [1 << 20, 4096, 64 << 20], [1 << 20, 4096, 100]]) {
      const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 64, dilim, parca, ilkKapasite, tahminSiniri: ilkKapasite })).isler());
      expect(isler.map((i) => i?.id)).toEqual(['is-0', 'is-1', 'is-2', 'is-3']);
      isler.forEach((i, k) => expect((i?.source as { bytes: Uint8Array }).bytes).toEqual(baytlar[k]));
    }
  });

  it('walks on past an unreadable first job and decodes the next one as it goes', async () => {
    const b = desen(2000, 5);
    const fazla = is('fazla', desen(3000, 6));
    const metin = yedekYaz(icerik({ isler: [fazla, is('bos'), is('iyi', b)] })).join('');
    const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 64, dilim: 13, baytSiniri: 2500 })).isler());
    expect(isler.map((i) => i?.id ?? null)).toEqual([null, null, 'iyi']);
    expect((isler[2]?.source as { bytes: Uint8Array }).bytes).toEqual(b);
  });

  it('counts a job whose text is over the limit as unreadable, whichever way it is decoded', async () => {
    const uzunAd = { ...is('uzun', desen(300, 7)), name: 'x'.repeat(500) };
    const metin = yedekYaz(icerik({ isler: [uzunAd, is('kisa', desen(300, 8)), uzunAd] })).join('');
    const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 64, metinSiniri: 400 })).isler());
    expect(isler.map((i) => i?.id ?? null)).toEqual([null, 'kisa', null]);
  });

  it('counts a long "$b64" string made of escapes as unreadable', async () => {
    const metin = yedekYaz(icerik({ isler: [{ id: 'a', name: 'a', source: { bytes: { $b64: '\n'.repeat(100) } } }] }))
      .join('')
      .replace(/\\n/g, '\n');
    expect(metin).toContain('"$b64":"\n\n');
    const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 64 })).isler());
    expect(isler).toEqual([null]);
  });

  it('refuses a file cut off anywhere in or after a large job', async () => {
    const metin = yedekYaz(icerik({ isler: [is('a', desen(5000, 9))] })).join('');
    for (const kesim of [metin.indexOf('"$b64":"') + 100, metin.length - 300, metin.length - 2, metin.length - 1]) {
      await expect(yedekOku(dosya(metin.slice(0, kesim)), { uzunDize: 64, dilim: 97 })).rejects.toThrow(YEDEK_OKUNAMADI);
    }
  });

  it('still finds members written after the jobs', async () => {
    const parcalar = yedekYaz(icerik({ isler: [is('a', desen(500, 10))] }));
    const metin = parcalar.join('').slice(0, -1) + ',"kagitlar":[{"name":"Sonra","width":1,"height":2}]}';
    const y = await yedekOku(dosya(metin), { uzunDize: 64 });
    expect(y.kagitlar).toEqual([{ name: 'Sonra', width: 1, height: 2 }]);
    expect((await hepsi(y.isler())).map((i) => i?.id)).toEqual(['a']);
  });
});

describe('a long base64 string decoded during the walk', () => {
  const desen = (n: number) => new Uint8Array(n).map((_, i) => (i * 193 + (i >> 5) * 7 + 3) % 256);

  it('gives the same bytes at every start alignment, slice size and first capacity', async () => {
    const b = desen(3001);
    for (const kimlik of ['a', 'ab', 'abc', 'abcd']) {
      const metin = yedekYaz(icerik({ isler: [is(kimlik, b)] })).join('');
      for (const [dilim, ilkKapasite] of [[1 << 20, 64 << 20], [61, 64 << 20], [64, 100], [4096, 1500], [1 << 20, 3]]) {
        const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 64, dilim, ilkKapasite, tahminSiniri: ilkKapasite })).isler());
        expect((isler[0]?.source as { bytes: Uint8Array }).bytes).toEqual(b);
      }
    }
  });

  it('keeps no spare room when the expected length ran into a later job', async () => {
    const kisa = desen(2000);
    const uzun = desen(60_000);
    const metin = yedekYaz(icerik({ isler: [is('kisa', kisa), is('uzun', uzun)] })).join('');
    const isler = await hepsi((await yedekOku(dosya(metin), { uzunDize: 64 })).isler());
    const [a, b] = isler.map((i) => (i?.source as { bytes: Uint8Array }).bytes);
    expect(a).toEqual(kisa);
    expect(b).toEqual(uzun);
    expect(a.buffer.byteLength).toBeLessThanOrEqual(kisa.length + 4096);
  });

  it('counts the job unreadable for a bad character anywhere in the string, as the decoder alone does', async () => {
    const b = desen(600);
    const metin = yedekYaz(icerik({ isler: [is('a', b), is('b', desen(9))] })).join('');
    const yer = metin.indexOf('"$b64":"') + 8;
    const uzunluk = 800;
    // A blank, a letter outside base64, "=" before the end, an escaped quote and a lone backslash.
    for (const bozuk of [' ', '-', '=', '\\"', '\\\\', '\\u0041']) {
      for (let kac = 100; kac < uzunluk; kac += 37) {
        const b2 = metin.slice(0, yer + kac) + bozuk + metin.slice(yer + kac + 1);
        for (const dilim of [1 << 20, 29]) {
          const isler = await hepsi((await yedekOku(dosya(b2), { uzunDize: 64, dilim, ilkKapasite: 200, tahminSiniri: 200 })).isler());
          expect(isler.map((i) => i?.id ?? null)).toEqual([null, 'b']);
        }
      }
    }
  });

  it('refuses a file cut off inside the string, and reads a string cut short as its whole quads only', async () => {
    const b = desen(900);
    const metin = yedekYaz(icerik({ isler: [is('a', b)] })).join('');
    const yer = metin.indexOf('"$b64":"') + 8;
    for (let kac = 200; kac < 216; kac++) {
      await expect(yedekOku(dosya(metin.slice(0, yer + kac)), { uzunDize: 64 })).rejects.toThrow(YEDEK_OKUNAMADI);
      const kisa = metin.slice(0, yer + kac) + '"}}}]}';
      const isler = await hepsi((await yedekOku(dosya(kisa), { uzunDize: 64, ilkKapasite: 120, tahminSiniri: 120 })).isler());
      const beklenen = kac % 4 === 0 ? b.slice(0, (kac / 4) * 3) : null;
      expect((isler[0]?.source as { bytes: Uint8Array } | undefined)?.bytes ?? null).toEqual(beklenen);
    }
  });
});
