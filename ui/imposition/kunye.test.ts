import { describe, expect, it } from 'vitest';
import {
  ciktiProfiliAdi,
  defaultKunyeAyari,
  KUNYE_ALANLARI,
  kunyeAnahtariKatla,
  kunyeAyariniDuzelt,
  kunyeKenarKonumu,
  kunyeKenarTuru,
  kunyeKoseKonumu,
  kunyeKutusu,
  kunyeMetni,
  kunyeYaziNoktasi,
  kunyeYuzdeMi,
  VARSAYILAN_KUNYE_KALIBI,
  type Kunye,
} from './kunye';

describe('defaultKunyeAyari', () => {
  it('gives the default slug, a new object each time', () => {
    const a = defaultKunyeAyari();
    expect(a).toEqual({
      enabled: false,
      template: '{Müşteri} · {Referans} · {Dosya} · Tabaka {Tabaka}/{Toplam} · {Yüz} · {Tarih}',
      x: 5,
      y: 0,
      size: 8,
      rotation: 0,
      faces: 'all',
      info: { name: '', customer: '', reference: '', notes: '' },
    });
    a.info.name = 'değişti';
    expect(defaultKunyeAyari().info.name).toBe('');
    expect(VARSAYILAN_KUNYE_KALIBI).toContain(' \u00b7 ');
  });
});

describe('kunyeAyariniDuzelt', () => {
  it.each([undefined, null, 'slug', 5])('answers the defaults for %j', (v) => {
    expect(kunyeAyariniDuzelt(v)).toEqual(defaultKunyeAyari());
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['size 2', { size: 2 }, { size: 3 }],
    ['size 100', { size: 100 }, { size: 72 }],
    ['size "9"', { size: '9' }, { size: 9 }],
    ['size ""', { size: '' }, { size: 3 }],
    ['size "abc"', { size: 'abc' }, { size: 8 }],
    ['x null', { x: null }, { x: 0 }],
    ['y "12,5"', { y: '12,5' }, { y: 0 }],
    ['y true', { y: true }, { y: 0 }],
    ['x Infinity', { x: Infinity }, { x: 5 }],
    ['rotation 45', { rotation: 45 }, { rotation: 0 }],
    ['rotation "90"', { rotation: '90' }, { rotation: 90 }],
    ['rotation 270', { rotation: 270 }, { rotation: 270 }],
    ['faces "both"', { faces: 'both' }, { faces: 'all' }],
    ['faces "back"', { faces: 'back' }, { faces: 'back' }],
  ])('%s', (_ad, kayit, beklenen) => {
    expect(kunyeAyariniDuzelt(kayit)).toMatchObject(beklenen);
  });

  it('keeps stored members as stored and completes the job information', () => {
    const k = kunyeAyariniDuzelt({ enabled: true, template: '{İş no}', extra: 1, info: { customer: 'Ak', isNo: '2026-0001' } });
    expect(k).toMatchObject({ enabled: true, template: '{İş no}', extra: 1 });
    expect(k.info).toEqual({ name: '', customer: 'Ak', reference: '', notes: '', isNo: '2026-0001' });
  });
});

describe('kunyeMetni', () => {
  const baglam = { sheet: 1, sheets: 3, back: false, copies: 500, at: new Date(2026, 11, 14, 9, 5) };
  const slug = (template: unknown, info: Record<string, unknown> = {}) =>
    ({ ...defaultKunyeAyari(), template, info: { ...defaultKunyeAyari().info, ...info } }) as Kunye;

  it('drops empty fields with their separators from the default template', () => {
    expect(kunyeMetni(slug(VARSAYILAN_KUNYE_KALIBI, { name: 'kartvizit' }), baglam)).toBe(
      'kartvizit · Tabaka 1/3 · Ön yüz · 14.12.2026',
    );
    expect(kunyeMetni(slug(VARSAYILAN_KUNYE_KALIBI, { name: 'kartvizit', customer: 'Ak' }), { ...baglam, back: true })).toBe(
      'Ak · kartvizit · Tabaka 1/3 · Arka yüz · 14.12.2026',
    );
  });

  it.each([
    ['{İŞ NO}', '2026-0042'],
    ['{is no}', '2026-0042'],
    ['{ İş no }', '2026-0042'],
    ['{Müsteri}', 'Ak Matbaa'],
    ['{MÜŞTERİ}', 'Ak Matbaa'],
    ['{Fatura}', ''],
    ['{{Dosya}}', '{kartvizit}'],
    ['{Adet} adet, {Saat}', '500 adet, 09:05'],
    ['{renk PROFİLİ}', 'ISO Coated v2'],
    ['{Kâğıt}/{kagit}', '350 g kuşe/350 g kuşe'],
    ['{Dosya', '{Dosya'],
  ])('expands %s to %j', (template, beklenen) => {
    const s = slug(template, { isNo: '2026-0042', customer: 'Ak Matbaa', name: 'kartvizit', kagit: '350 g kuşe' });
    expect(kunyeMetni(s, { ...baglam, renkProfili: 'ISO Coated v2' })).toBe(beklenen);
  });

  it('folds separators and blanks: "A ·· · B" becomes "A · B"', () => {
    expect(kunyeMetni(slug('A ·· · B'), baglam)).toBe('A · B');
    expect(kunyeMetni(slug(' · A  \t B · '), baglam)).toBe('A B');
  });

  it('gives empty text for a template of empty placeholders only', () => {
    expect(kunyeMetni(slug('{Müşteri} · {Referans} · {Not}'), baglam)).toBe('');
  });

  it('reads a stored template or information that is not text without failing', () => {
    expect(kunyeMetni(slug(42), baglam)).toBe('42');
    expect(kunyeMetni(slug(null), baglam)).toBe('');
    expect(kunyeMetni(slug({ a: 1 }), baglam)).toBe('');
    expect(kunyeMetni(slug('{Müşteri}|{Not}', { customer: 7, notes: { x: 1 } }), baglam)).toBe('7|');
    expect(kunyeMetni({ ...slug('{Dosya}'), info: undefined } as unknown as Kunye, baglam)).toBe('');
  });

  it('takes the time from its caller and writes nothing for an invalid one', () => {
    expect(kunyeMetni(slug('{Tarih} {Saat}'), { ...baglam, at: new Date(2027, 0, 2, 23, 59).getTime() })).toBe(
      '02.01.2027 23:59',
    );
    expect(kunyeMetni(slug('x {Tarih} {Saat} y'), { ...baglam, at: Number.NaN })).toBe('x y');
  });

  it('lists the 18 placeholders in the editor’s order', () => {
    expect(KUNYE_ALANLARI.map((a) => a.key)).toEqual([
      'Müşteri', 'Referans', 'Not', 'Dosya', 'Tabaka', 'Toplam', 'Yüz', 'Adet', 'Tarih', 'Saat',
      'Firma', 'Telefon', 'Web', 'İş no', 'Kâğıt', 'Makine', 'Teslim', 'Renk profili',
    ]);
    expect(KUNYE_ALANLARI[17].hint).toBe('PDF’e gömülen CMYK renk profili');
  });
});

describe('small slug rules', () => {
  it('folds keys the Turkish way', () => {
    expect(kunyeAnahtariKatla('  İŞ   NO ')).toBe('is no');
    expect(kunyeAnahtariKatla('Işık Çğöşü ÂÎÛ')).toBe('isik cgosu aiu');
  });

  it('names the output profile by the text before the first "|"', () => {
    expect(ciktiProfiliAdi('ISO Coated v2|1234|x')).toBe('ISO Coated v2');
    expect(ciktiProfiliAdi('PSO')).toBe('PSO');
    expect(ciktiProfiliAdi(undefined)).toBe('');
    expect(ciktiProfiliAdi('')).toBe('');
  });

  it.each([
    ['all', false, true],
    ['all', true, true],
    ['front', true, false],
    ['front', false, true],
    ['back', true, true],
    ['back', false, false],
  ] as const)('faces %s on a back face %s prints: %s', (faces, back, beklenen) => {
    expect(kunyeYuzdeMi({ faces }, back)).toBe(beklenen);
  });
});

describe('slug box and placement', () => {
  const s8 = { ...defaultKunyeAyari(), x: 10, y: 20 };

  it('is one line of 1.25 × the size, turned with the text, with the baseline at 0.8 of it', () => {
    const kutu = kunyeKutusu(s8, 100);
    expect(kutu.h).toBeCloseTo(3.5278, 4);
    expect(kutu).toMatchObject({ x: 10, y: 20, w: 100 });
    expect(kunyeYaziNoktasi(s8, kutu).y - 20).toBeCloseTo(2.8222, 4);
    const dik = kunyeKutusu({ ...s8, rotation: 90 }, 100);
    expect(dik.h).toBe(100);
    expect(dik.w).toBeCloseTo(3.5278, 4);
  });

  it.each([
    [90, { x: 10 + 3.5278 - 2.8222, y: 20 }],
    [180, { x: 110, y: 20 + 3.5278 - 2.8222 }],
    [270, { x: 10 + 2.8222, y: 120 }],
  ] as const)('starts the text of rotation %i at its baseline corner', (rotation, beklenen) => {
    const kutu = kunyeKutusu({ ...s8, rotation }, 100);
    const n = kunyeYaziNoktasi({ ...s8, rotation }, kutu);
    expect(n.x).toBeCloseTo(beklenen.x, 3);
    expect(n.y).toBeCloseTo(beklenen.y, 3);
  });

  it('puts the box into a corner 5 mm in, rounded to 0.1 mm', () => {
    const tabaka = { width: 320, height: 450 };
    const kutu = { w: 100, h: 3.5278 };
    expect(kunyeKoseKonumu('bottom-right', kutu, tabaka)).toEqual({ x: 215, y: 441.5 });
    expect(kunyeKoseKonumu('top-left', kutu, tabaka)).toEqual({ x: 5, y: 5 });
    expect(kunyeKoseKonumu('bottom-left', kutu, tabaka, 10)).toEqual({ x: 10, y: 436.5 });
    expect(kunyeKoseKonumu('top-right', kutu, tabaka)).toEqual({ x: 215, y: 5 });
  });

  it('centres along the long or short edge, moving above an obstacle it cannot pass', () => {
    const tabaka = { width: 320, height: 450 };
    const s = defaultKunyeAyari();
    expect(kunyeKenarKonumu('long', s, 100, tabaka)).toEqual({ x: 5, y: 175, rotation: 270 });
    expect(kunyeKenarKonumu('short', s, 100, tabaka)).toEqual({ x: 110, y: 441.5, rotation: 0 });
    const serit = { x: 102.5, y: 440, w: 115, h: 5 };
    expect(kunyeKenarKonumu('short', s, 100, tabaka, 5, serit)).toEqual({ x: 110, y: 433.5, rotation: 0 });
    // a short text goes left of the obstacle, 3 mm apart
    expect(kunyeKenarKonumu('short', s, 40, tabaka, 5, serit)).toEqual({ x: 59.5, y: 441.5, rotation: 0 });
    // along the left edge: above the obstacle
    expect(kunyeKenarKonumu('long', s, 100, tabaka, 5, { x: 0, y: 200, w: 20, h: 20 })).toEqual({ x: 5, y: 97, rotation: 270 });
  });

  it('tells which edge the slug runs along', () => {
    expect(kunyeKenarTuru({ rotation: 0 }, { width: 700, height: 500 })).toBe('long');
    expect(kunyeKenarTuru({ rotation: 270 }, { width: 700, height: 500 })).toBe('short');
    expect(kunyeKenarTuru({ rotation: 90 }, { width: 320, height: 450 })).toBe('long');
    expect(kunyeKenarTuru({ rotation: 180 }, { width: 320, height: 450 })).toBe('short');
  });
});
