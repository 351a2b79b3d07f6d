import { describe, expect, it } from 'vitest';

import type { IsKaydi } from '../editor/isKaydi';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  aramayaUyar,
  gorunumOku,
  hizliTeslimTarihleri,
  isleriSirala,
  kisaTarihMetni,
  gunFarki,
  kopyaAdi,
  yeniAdKarari,
  montajOzeti,
  siraOku,
  sonDuzenlemeMetni,
  suzgectenGecer,
  teslimDurumu,
  teslimTarihiniCoz,
  type SiraAnahtari,
} from './islerMantigi';

const gun = (y: number, m: number, d: number) => new Date(y, m - 1, d);
const ymd = (t: Date | null) => (t ? [t.getFullYear(), t.getMonth() + 1, t.getDate()] : null);

describe('teslimTarihiniCoz', () => {
  it.each([
    ['5.3.2026', gun(2026, 1, 10), [2026, 3, 5]],
    ['5.3.26', gun(2026, 1, 10), [2026, 3, 5]],
    ['5/3/2026', gun(2026, 1, 10), [2026, 3, 5]],
    ['5/3/26', gun(2026, 1, 10), [2026, 3, 5]],
    ['2026-03-05', gun(2026, 1, 10), [2026, 3, 5]],
    ['2026-03-05T10:00', gun(2026, 1, 10), [2026, 3, 5]],
    [' 05.03.2026 ', gun(2026, 1, 10), [2026, 3, 5]],
    // Without a year: this year's date ahead …
    ['15.09', gun(2026, 3, 1), [2026, 9, 15]],
    // … or next year's when this year's lies more than 182 days back (190 here).
    ['1.2', gun(2026, 8, 10), [2027, 2, 1]],
    // 182 days back still means this year.
    ['1.2', gun(2026, 8, 2), [2026, 2, 1]],
    ['31.02', gun(2026, 1, 10), null],
    ['31.02.2026', gun(2026, 1, 10), null],
    ['2026-02-30', gun(2026, 1, 10), null],
    ['pazartesi', gun(2026, 1, 10), null],
    ['5.3/2026', gun(2026, 1, 10), null],
    ['', gun(2026, 1, 10), null],
  ])('%j on %s', (metin, bugun, beklenen) => {
    expect(ymd(teslimTarihiniCoz(metin, bugun))).toEqual(beklenen);
  });
});

describe('teslimDurumu', () => {
  const bugun = gun(2026, 3, 5); // a Thursday
  const is = (teslim?: string, teslimEdildi?: number) => ({ info: teslim === undefined ? undefined : { teslim }, teslimEdildi });
  it.each([
    [is(), 'yok', 'Tarih yok', undefined],
    [is('31.02'), 'metin', '31.02', undefined],
    [is('acil'), 'metin', 'acil', undefined],
    [is('02.03.2026'), 'gec', '3 gün gecikti', 'Pzt 2 Mar'],
    [is('5.3.26'), 'bugun', 'Bugün', undefined],
    [is('2026-03-06T09:00'), 'yarin', 'Yarın', undefined],
    [is('10.03.2026'), 'tarih', 'Sal 10 Mar', undefined],
    [is('10.01.2027'), 'tarih', 'Paz 10 Oca 2027', undefined],
    [is('02.03.2026', 1), 'edildi', 'Teslim edildi', 'Pzt 2 Mar'],
    [is('acil', 1), 'edildi', 'Teslim edildi', 'acil'],
    [is(undefined, 1), 'edildi', 'Teslim edildi', undefined],
  ])('%j', (girdi, tur, metin, ikincil) => {
    const d = teslimDurumu(girdi, bugun);
    expect([d.tur, d.metin, d.ikincil]).toEqual([tur, metin, ikincil]);
  });

  it('a delivered late job is not late and passes no date filter', () => {
    const teslimli = { info: { teslim: '02.03.2026' }, teslimEdildi: 5 };
    expect(suzgectenGecer(teslimli, 'gec', bugun)).toBe(false);
    expect(suzgectenGecer({ info: { teslim: '02.03.2026' } }, 'gec', bugun)).toBe(true);
    expect(suzgectenGecer({ info: { teslim: '31.02' } }, 'bugun', bugun)).toBe(false);
  });

  it('"Bu hafta" runs through the coming Sunday, on a Sunday today only', () => {
    const t = (teslim: string, g: Date) => suzgectenGecer({ info: { teslim } }, 'hafta', g);
    expect(t('08.03.2026', bugun)).toBe(true);
    expect(t('09.03.2026', bugun)).toBe(false);
    expect(t('08.03.2026', gun(2026, 3, 8))).toBe(true);
    expect(t('09.03.2026', gun(2026, 3, 8))).toBe(false);
    expect(suzgectenGecer({ pinned: true, teslimEdildi: 1 }, 'sabit', bugun)).toBe(true);
  });
});

describe('date texts', () => {
  it('short date and last edit', () => {
    const simdi = new Date(2026, 2, 5, 16, 0);
    expect(kisaTarihMetni(gun(2026, 8, 31), simdi)).toBe('Pzt 31 Ağu');
    expect(sonDuzenlemeMetni(new Date(2026, 2, 5, 9, 7).getTime(), simdi)).toBe('Bugün 09:07');
    expect(sonDuzenlemeMetni(new Date(2026, 2, 4, 23, 59).getTime(), simdi)).toBe('Dün 23:59');
    expect(sonDuzenlemeMetni(new Date(2026, 0, 2, 8, 0).getTime(), simdi)).toBe('2 Oca 08:00');
    expect(sonDuzenlemeMetni(new Date(2025, 11, 31, 8, 0).getTime(), simdi)).toBe('31 Ara 2025');
  });

  it('quick dates from a Friday go to the next Friday and Monday', () => {
    expect(hizliTeslimTarihleri(gun(2026, 3, 6))).toEqual([
      { ad: 'Bugün', metin: '06.03.2026' },
      { ad: 'Yarın', metin: '07.03.2026' },
      { ad: 'Cuma · 13 Mar', metin: '13.03.2026' },
      { ad: 'Gelecek pazartesi · 9 Mar', metin: '09.03.2026' },
    ]);
  });
});

describe('aramayaUyar', () => {
  const isler = [
    { name: 'Broşür', no: '2026-0042', info: { customer: 'Kuse Ltd' } },
    { name: 'Afiş', no: '2026-0420', info: { customer: 'İstanbul Matbaa', reference: 'PO-77' } },
    { name: 'Kartvizit 2', no: undefined, info: undefined },
  ];
  const bulunan = (q: string) => isler.filter((j) => aramayaUyar(j, q)).map((j) => j.name);
  it.each([
    ['', ['Broşür', 'Afiş', 'Kartvizit 2']],
    ['2026-0042', ['Broşür']],
    ['kuşe', ['Broşür']],
    ['ISTANBUL', ['Afiş']],
    ['brosur', ['Broşür']],
    ['po-77', ['Afiş']],
    ['0420', ['Afiş']],
    ['kartvizit', ['Kartvizit 2']],
    ['yok', []],
  ])('%j finds %j', (q, beklenen) => {
    expect(bulunan(q)).toEqual(beklenen);
  });
});

describe('isleriSirala', () => {
  const bugun = gun(2026, 3, 5);
  const j = (name: string, created: number, extra: Partial<IsKaydi> = {}) =>
    ({ name, created, updated: created, ...extra }) as Pick<IsKaydi, 'name' | 'created' | 'updated' | 'pinned' | 'teslimEdildi' | 'info'>;
  const isler = [
    j('İş 10', 1, { info: { teslim: '10.03.2026' } }),
    j('İş 2', 2, { info: { teslim: '01.03.2026' }, teslimEdildi: 9 }),
    j('Pinli B', 3, { pinned: true, info: { teslim: '20.03.2026' } }),
    j('Afiş', 4, { info: { teslim: 'acil' } }),
    j('Pinli A', 5, { pinned: true, info: { teslim: '06.03.2026' } }),
    j('Broşür', 6, { info: { teslim: '06.03.2026' } }),
    j('Eski teslim', 7, { info: { teslim: '20.02.2026' }, teslimEdildi: 9 }),
  ];
  it.each<[SiraAnahtari, string[]]>([
    ['duzenleme', ['Pinli A', 'Pinli B', 'Eski teslim', 'Broşür', 'Afiş', 'İş 2', 'İş 10']],
    ['eklenme', ['Pinli A', 'Pinli B', 'Eski teslim', 'Broşür', 'Afiş', 'İş 2', 'İş 10']],
    ['ad', ['Pinli A', 'Pinli B', 'Afiş', 'Broşür', 'Eski teslim', 'İş 2', 'İş 10']],
    ['teslim', ['Pinli A', 'Pinli B', 'Broşür', 'İş 10', 'İş 2', 'Eski teslim', 'Afiş']],
  ])('%s keeps pinned jobs first', (sira, beklenen) => {
    expect(isleriSirala(isler, sira, bugun).map((x) => x.name)).toEqual(beklenen);
  });
});

describe('isleriSirala on many jobs', () => {
  const bugun = gun(2026, 3, 5);
  type Is = Pick<IsKaydi, 'name' | 'created' | 'updated' | 'pinned' | 'teslimEdildi' | 'info'>;
  // A small seeded generator, so that a failure shows the same list again.
  const rastgele = (tohum: number) => () => {
    tohum = (tohum * 1_103_515_245 + 12_345) % 2 ** 31;
    return tohum / 2 ** 31;
  };
  const TESLIMLER = ['', 'acil', '1.3.2026', '5.3.2026', '6.3.2026', '20.2.2026', '2026-04-01', '31.02.2026'];
  const ADLAR = ['Afiş', 'afis', 'İş 2', 'İş 10', 'Broşür', 'Kartvizit', 'Ilık', 'ılık'];
  function liste(n: number, tohum: number, zaman: (r: () => number) => number): Is[] {
    const r = rastgele(tohum);
    return Array.from({ length: n }, () => {
      const created = zaman(r);
      return {
        name: ADLAR[Math.floor(r() * ADLAR.length)],
        created,
        // Some records carry no edit time: the creation time stands for it.
        updated: r() < 0.1 ? (undefined as never) : zaman(r),
        pinned: r() < 0.05 ? true : undefined,
        teslimEdildi: r() < 0.2 ? 1 : undefined,
        info: { teslim: TESLIMLER[Math.floor(r() * TESLIMLER.length)] },
      };
    });
  }
  // What the order means, written as plainly as possible: pinned first, then the sort's keys,
  // then the last edit, then the list's own order.
  const ad = new Intl.Collator('tr', { numeric: true, sensitivity: 'base' });
  const duzenleme = (j: Is) => (typeof j.updated === 'number' ? j.updated : j.created);
  function teslimAnahtari(j: Is): [number, number] {
    const t = teslimTarihiniCoz(j.info?.teslim, bugun);
    if (!t) return [2, 0];
    const fark = gunFarki(t, bugun);
    return typeof j.teslimEdildi === 'number' ? [1, -fark] : [0, fark];
  }
  const KARSILASTIR: Record<SiraAnahtari, (a: Is, b: Is) => number> = {
    duzenleme: (a, b) => duzenleme(b) - duzenleme(a),
    eklenme: (a, b) => b.created - a.created,
    ad: (a, b) => ad.compare(a.name, b.name) || duzenleme(b) - duzenleme(a),
    teslim: (a, b) => {
      const [ga, da] = teslimAnahtari(a);
      const [gb, db] = teslimAnahtari(b);
      return ga - gb || da - db || duzenleme(b) - duzenleme(a);
    },
  };
  const beklenen = (isler: Is[], sira: SiraAnahtari) =>
    [...isler].sort((a, b) => (a.pinned === true ? 0 : 1) - (b.pinned === true ? 0 : 1) || KARSILASTIR[sira](a, b));

  const ZAMANLAR: [string, (r: () => number) => number][] = [
    ['many equal times', (r) => 1_700_000_000_000 + Math.floor(r() * 20) * 60_000],
    ['times over decades', (r) => 1_000_000_000_000 + Math.floor(r() * 1e12)],
    // Too wide to pack with the positions: the comparing sort takes over.
    ['times across the whole number range', (r) => Math.floor((r() - 0.5) * 2 ** 52)],
    ['fractional times', (r) => 1_700_000_000_000 + Math.floor(r() * 50) + 0.5],
  ];
  for (const [ne, zaman] of ZAMANLAR) {
    it.each<SiraAnahtari>(['duzenleme', 'eklenme', 'ad', 'teslim'])(`${ne}: "%s" orders 2,000 jobs as a stable sort on its keys`, (sira) => {
      const isler = liste(2000, ne.length, zaman);
      expect(isleriSirala(isler, sira, bugun)).toEqual(beklenen(isler, sira));
    });
  }

  it('keeps the list as it is for no job and one job', () => {
    const bir = liste(1, 7, () => 5);
    expect(isleriSirala([], 'teslim', bugun)).toEqual([]);
    expect(isleriSirala(bir, 'ad', bugun)).toEqual(bir);
  });
});

describe('kopyaAdi', () => {
  it('takes the first free copy name', () => {
    const adlar = ['Kartvizit.pdf'];
    const bir = kopyaAdi('Kartvizit.pdf', adlar);
    expect(bir).toBe('Kartvizit (kopya).pdf');
    adlar.push(bir);
    const iki = kopyaAdi('Kartvizit.pdf', adlar);
    expect(iki).toBe('Kartvizit (kopya 2).pdf');
    adlar.push(iki);
    expect(kopyaAdi(iki, adlar)).toBe('Kartvizit (kopya 3).pdf');
    expect(kopyaAdi('Afiş (KOPYA).PDF', ['afiş (kopya).pdf'])).toBe('Afiş (kopya 2).PDF');
    expect(kopyaAdi('(kopya)', ['(kopya)'])).toBe('(kopya 2)');
    expect(kopyaAdi('Etiket', [])).toBe('Etiket (kopya)');
  });
});

describe('renaming', () => {
  it.each<[string, string, string | null, string]>([
    ['Kartvizit.pdf', 'Afiş.pdf', 'Afiş.pdf', ''],
    ['Kartvizit.pdf', '  Afiş.pdf  ', 'Afiş.pdf', ''],
    ['Kartvizit.pdf', 'Kartvizit.pdf', null, ''],
    ['Kartvizit.pdf', '   ', null, 'İş adı boş olamaz; görünen en az bir harf yaz. Ad değişmedi.'],
    ['Kartvizit.pdf', '\u202e\u200b', null, 'İş adı boş olamaz; görünen en az bir harf yaz. Ad değişmedi.'],
    ['Kartvizit.pdf', 'fatura\u202efdp.exe', 'faturafdp.exe', 'İş adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.'],
    ['eski\u202eadı.pdf', 'eski\u202eadı.pdf', 'eskiadı.pdf', 'İş adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.'],
  ])('%j typed as %j', (eski, yazilan, ad, bildiri) => {
    expect(yeniAdKarari(eski, yazilan)).toEqual({ ad, bildiri });
  });
});

describe('stored choices', () => {
  const depo = (deger: string | null, hata = false) => ({
    getItem: () => {
      if (hata) throw new Error('kapalı');
      return deger;
    },
    setItem: () => undefined,
    removeItem: () => undefined,
  });
  it('an unknown value or a storage error gives the default', () => {
    expect(siraOku(depo('abc'))).toBe('duzenleme');
    expect(siraOku(depo('ad'))).toBe('ad');
    expect(siraOku(depo(null, true))).toBe('duzenleme');
    expect(gorunumOku(depo('kart'))).toBe('kart');
    expect(gorunumOku(depo('tablo'))).toBe('liste');
  });
});

describe('montajOzeti', () => {
  const temel = defaultLayoutConfig(4, 85, 55);
  const c = (ek: Partial<DuzenAyarlari>): Partial<DuzenAyarlari> => ({ ...temel, ...ek });
  const kayitli = [{ name: 'Dükkân 330', width: 330, height: 480 }];
  it.each([
    ['no layout yet', c({ mode: 'none', sw: 320, sh: 450 }), 'mm', ['Düzen seçilmedi', '4 sayfa · SRA3', 'Düzen seçilmedi']],
    ['several-up duplex on a turned sheet', c({ mode: 'multi', cols: 2, rows: 5, sw: 450, sh: 320, duplex: true }), 'mm', ['Sayfada çok', '2×5 · SRA3 · ön/arka', 'Çok · 2×5 · SRA3 · ön/arka']],
    ['booklet with spine marks', c({ mode: 'booklet', sw: 297, sh: 420, spine: { enabled: true } }), 'mm', ['Kitapçık', '4 sayfa · A3 · sırtlı', 'Kitapçık · 4 sayfa · A3 · sırtlı']],
    ['a saved size', c({ mode: 'single', sw: 480, sh: 330 }), 'mm', ['Sayfada tek', 'Dükkân 330', 'Tek · Dükkân 330']],
    ['an unnamed size in cm with variable data', c({ mode: 'multi', cols: 3, rows: 3, sw: 305.5, sh: 457, vdp: { ...temel.vdp, enabled: true } }), 'cm', ['Sayfada çok', '3×3 · 30,55 × 45,7 cm · değişken veri', 'Çok · 3×3 · 30,55 × 45,7 cm · değişken veri']],
    ['a sticker job', c({ isTipi: 'sticker', mode: 'multi', order: [0, 1, 2], sw: 320, sh: 450 }), 'mm', ['Sticker dizimi', '3 resim · SRA3', 'Sticker · 3 resim · SRA3']],
    ['a crossfold', c({ mode: 'crossfold', sw: 500, sh: 700 }), 'mm', ['Fransız katlaması', '4 sayfa · 500 × 700 mm', 'Fransız · 4 sayfa · 500 × 700 mm']],
  ] as const)('%s', (_ad, ayar, birim, [tur, ozet, cip]) => {
    const m = montajOzeti(ayar, birim, kayitli);
    expect([m.tur, m.ozet, m.cip]).toEqual([tur, ozet, cip]);
    expect(m.ipucu).toBe(`${tur} · ${ozet}`);
    expect(m.secilmedi).toBe(tur === 'Düzen seçilmedi');
  });

  it('reads a damaged record without failing', () => {
    expect(montajOzeti({}, 'mm', []).ozet).toBe('0 sayfa · 0 × 0 mm');
  });
});
