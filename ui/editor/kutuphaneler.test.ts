import { describe, expect, it } from 'vitest';

import { KAGIT_KAYITLI, type KagitEbadi } from '../imposition/kagitEbatlari';
import {
  alanMetni,
  duzenleyiciyiOku,
  izgaraHucreleri,
  KAGIT_DEPO_UYARISI,
  kagitBosAdimlari,
  kagitDuzenle,
  kagitEkle,
  kagitlariKaydet,
  kagitOnizlemesi,
  kagitYonu,
  karisikIpucuGorunur,
  SABLON_ALANLARI,
  sablonKartSatirlari,
  sablonOzeti,
  seciliKagit,
  sunulanAlanlar,
} from './kutuphaneler';
import { sablonuDuzenleHesapla, type Sablon } from './sablonlar';

describe('template card', () => {
  it('summarises the mode and the positive sizes', () => {
    expect(sablonOzeti({ mode: 'multi', cols: 3, rows: 0, sw: 320, sh: 450 })).toEqual({
      mode: 'multi',
      label: 'Sayfada çok',
      cols: 3,
      sw: 320,
      sh: 450,
    });
    expect(sablonOzeti({ mode: 'garip' as never }).label).toBe('garip');
    expect(sablonOzeti({}).label).toBe('Ayrıntı yok');
    expect(sablonKartSatirlari({ mode: 'multi', cols: 3, rows: 4, sw: 320, sh: 450 }, 'cm')).toEqual([
      ['Montaj', 'Sayfada çok'],
      ['Tabaka', '32 × 45 cm'],
      ['Izgara', '3 sütun × 4 satır'],
    ]);
  });

  it('draws a 1 × 1 grid without cols and rows and at most 12 columns', () => {
    expect(izgaraHucreleri(undefined, undefined).hucreler).toEqual([{ x: 7, y: 7, w: 154, h: 102 }]);
    const genis = izgaraHucreleri(20, 2);
    expect([genis.cols, genis.rows, genis.hucreler.length]).toEqual([12, 2, 24]);
  });
});

describe('template card editor', () => {
  const t: Sablon = { mode: 'multi', w: 85.123, h: 55, sw: 323.45, sh: 450, cols: 3, rows: 4, bleed: 3, autoBleed: true };

  it('offers cols and rows only for multi with sizes or mixedLimit', () => {
    const adlar = (s: Sablon, m?: string) => sunulanAlanlar(s, m).map((a) => a.key);
    expect(adlar(t, 'multi')).toContain('cols');
    expect(adlar(t, 'single')).not.toContain('cols');
    expect(adlar({ mode: 'multi' }, 'multi')).not.toContain('rows');
    expect(adlar({ mixedLimit: true }, 'multi')).toContain('rows');
    expect(karisikIpucuGorunur({ mode: 'multi' }, 'multi')).toBe(true);
    expect(karisikIpucuGorunur(t, 'multi')).toBe(false);
  });

  function metinler(s: Sablon, birim: 'mm' | 'cm' | 'in') {
    return Object.fromEntries(sunulanAlanlar(s, s.mode).map((a) => [a.key, alanMetni(s, a, birim)]));
  }

  it.each(['mm', 'cm', 'in'] as const)('saving untouched in %s leaves the template unchanged', (birim) => {
    const gosterilen = metinler(t, birim);
    expect(gosterilen.bleed).toBe('');
    const r = duzenleyiciyiOku(gosterilen, gosterilen, birim, { marks: t.marks !== false });
    expect('yama' in r).toBe(true);
    if (!('yama' in r)) return;
    const { result } = sablonuDuzenleHesapla({ A: t }, 'A', 'A', r.yama);
    expect(result.A).toEqual({ ...t, marks: true });
  });

  it('reads a changed cm field through the unit', () => {
    const gosterilen = metinler(t, 'cm');
    expect(gosterilen.sw).toBe('32,345');
    const r = duzenleyiciyiOku({ ...gosterilen, sw: '33,5' }, gosterilen, 'cm', { mode: 'single', marks: false });
    expect(r).toEqual({ yama: { sw: 335, mode: 'single', marks: false } });
  });

  it.each([
    ['cols', '0', 'mm', 'Sütun: 1 ya da daha büyük tam sayı yaz.'],
    ['cols', '2,5', 'mm', 'Sütun: 1 ya da daha büyük tam sayı yaz.'],
    ['cols', '2,5', 'cm', 'Sütun: 1 ya da daha büyük tam sayı yaz.'],
    ['sw', '0,05', 'cm', 'Tabaka eni: 0,1 ya da daha büyük sayı yaz.'],
    ['gx', '-1', 'mm', 'Yatay bıçak boşluğu: 0 ya da daha büyük sayı yaz.'],
    ['margin', 'abc', 'mm', 'Kenar payı: 0 ya da daha büyük sayı yaz.'],
  ] as const)('%s = %j in %s', (alan, metin, birim, hata) => {
    expect(duzenleyiciyiOku({ [alan]: metin }, {}, birim, { marks: true })).toEqual({ hata });
  });

  it('lists the fields in the table order', () => {
    expect(SABLON_ALANLARI.map((a) => a.key)).toEqual(['sw', 'sh', 'w', 'h', 'cols', 'rows', 'gx', 'gy', 'bleed', 'margin']);
  });
});

describe('paper sizes', () => {
  const liste: KagitEbadi[] = [
    { name: 'Kuşe 35×50', width: 350, height: 500 },
    { name: 'Kart', width: 330.2, height: 482.6 },
  ];

  it('refuses 320 × 450 beside SRA3 and appends a new size', () => {
    expect(kagitEkle(liste, { ad: 'Benim', en: '320', boy: '450' }, 'mm')).toEqual({ hata: KAGIT_KAYITLI });
    expect(kagitEkle(liste, { ad: ' Yeni ', en: '33,5', boy: '48' }, 'cm')).toEqual({
      liste: [...liste, { name: 'Yeni', width: 335, height: 480 }],
    });
  });

  it('edits a size keeping exact millimetres of an untouched field', () => {
    expect(kagitDuzenle(liste, 1, { ad: 'Kart', en: '33,02', boy: '48,26' }, 'cm')).toEqual({ degismedi: true });
    expect(kagitDuzenle(liste, 1, { ad: 'Kart 2', en: '13', boy: '19' }, 'in')).toEqual({
      liste: [liste[0], { name: 'Kart 2', width: 330.2, height: 482.6 }],
    });
    expect(kagitDuzenle(liste, 1, { ad: 'kuşe 35×50', en: '300', boy: '400' }, 'mm')).toHaveProperty('hata');
  });

  it('shows orientation, selection, preview and the storage notice', () => {
    expect([kagitYonu({ name: '', width: 1, height: 1 }), kagitYonu(liste[0]), kagitYonu({ name: '', width: 5, height: 1 })]).toEqual([
      'Kare',
      'Dikey',
      'Yatay',
    ]);
    expect(seciliKagit(liste, 'silinmiş')).toBe(liste[0]);
    expect(kagitOnizlemesi({ name: '', width: 1000, height: 50 })).toEqual({ w: 150, h: 18 });
    expect(kagitlariKaydet(liste, () => false)).toBe(KAGIT_DEPO_UYARISI);
    expect(kagitlariKaydet(liste, () => true)).toBe('');
    expect(kagitBosAdimlari('cm')[0]).toBe('Aşağıya ad ve ölçü yaz (örneğin "Kuşe 35×50": 35 × 50 cm; ölçü santimetre)');
  });
});
