import { describe, expect, it } from 'vitest';
import { defaultKunyeAyari, kunyeAyariniDuzelt, VARSAYILAN_KUNYE_KALIBI } from './kunye';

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
