import { describe, expect, it } from 'vitest';

import {
  base64Yaz,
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
