import { describe, expect, it } from 'vitest';
import { defaultLayoutConfig, type DuzenAyarlari } from './duzenAyarlari';
import { olcuAraligiMesaji, validateLayoutConfig } from './dogrulama';

const temel = (): DuzenAyarlari => defaultLayoutConfig(2, 90, 50);
const dogrula = (degisiklik: Record<string, unknown>, birim: 'mm' | 'cm' | 'in' = 'mm') =>
  validateLayoutConfig({ ...temel(), ...degisiklik }, birim);

const GORSEL = 'Eye mark görseli veya ölçüsü geçersiz.';
const SERIT = 'CMYK şeridi konumu geçersiz.';
const BOSLUK = 'Boşluk ve taşma ölçüleri geçersiz.';
const OLCU = 'Tabaka ve sayfa ölçüleri 0–2000 mm arasında olmalı.';
const IZGARA = 'Satır ve sütun sayısı 1–100 arasında olmalı.';
const SAYFA_YOK = 'İşte en az bir sayfa bulunmalı.';

const isaret = { png: 'data:image/png;base64,AA', x: 0, y: 0, width: 5, height: 5 };

describe('validateLayoutConfig: one check at a time', () => {
  it.each<[string, Record<string, unknown>, string[]]>([
    ['a valid eye mark', { eyeMarks: [isaret, { ...isaret, png: undefined, pdf: 'data:application/pdf;base64,AA' }] }, []],
    ['an eye mark of another picture type', { eyeMarks: [{ ...isaret, png: 'data:image/jpeg;base64,AA' }] }, [GORSEL]],
    ['an eye mark with zero width', { eyeMarks: [{ ...isaret, width: 0 }] }, [GORSEL]],
    ['an eye mark left of the sheet', { eyeMarks: [{ ...isaret, x: -0.1 }] }, [GORSEL]],
    ['an eye mark with a text size', { eyeMarks: [{ ...isaret, height: '5' }] }, [GORSEL]],
    ['an eye mark that is not an object', { eyeMarks: [null] }, [GORSEL]],
    ['eye marks that are not a list', { eyeMarks: 'x' }, [GORSEL]],
    ['the strip with its default settings', { strip: true }, []],
    ['the strip with stripLength null', { strip: true, stripLength: null }, [SERIT]],
    ['the strip on an unknown edge', { strip: true, stripEdge: 'middle' }, [SERIT]],
    ['the strip with a negative margin', { strip: true, stripMargin: -1 }, [SERIT]],
    ['the strip with NaN x', { strip: true, stripX: Number.NaN }, [SERIT]],
    ['the strip off with odd settings', { strip: false, stripEdge: 'middle', stripAlign: 'x' }, []],
    ['fixedFront 0 (off)', { fixedFront: 0 }, []],
    ['fixedFront 1.5', { fixedFront: 1.5 }, ['Sabit ön yüz sayfası geçersiz: tam sayı olmalı (0 = kapalı).']],
    ['fixedFront -1', { fixedFront: -1 }, ['Sabit ön yüz sayfası geçersiz: tam sayı olmalı (0 = kapalı).']],
    ['fixedBack "2"', { fixedBack: '2' }, ['Sabit arka yüz sayfası geçersiz: tam sayı olmalı (0 = kapalı).']],
    ['an unknown mode', { mode: 'grid' }, ['Geçersiz düzen türü.']],
    ['an unknown pattern', { mode: 'single', pattern: 'Cut' }, ['Geçersiz montaj türü.']],
    ['gx -1 and bleed 3000', { gx: -1, bleed: 3000 }, [BOSLUK]],
    ['a NaN gap', { gy: Number.NaN }, [BOSLUK]],
    ['a null creep', { creep: null }, [BOSLUK]],
    ['signature 12', { signature: 12 }, ['Geçersiz forma boyutu.']],
    ['signature 16 in multi', { mode: 'multi', signature: 16 }, []],
    ['an unknown crop box', { crop: 'page' }, ['Geçersiz kırpma kutusu.']],
    ['an unknown automatic bleed', { otoTasma: 'acik' }, ['Otomatik taşma ayarı geçersiz.']],
    ['a label flag as text', { etiketIsi: 'true' }, ['Etiket işi ayarı geçersiz.']],
    ['an unknown stagger', { saskin: 'capraz' }, ['Şaşırtmalı dizilim ayarı geçersiz.']],
    ['a die corner of 51 mm', { kesim: { otomatik: { kose: 51 } } }, ['Bıçak izinin köşe yuvarlaklığı 0–50 mm olmalı.']],
    ['an unknown die shape', { kesim: { otomatik: { sekil: 'yildiz' } } }, ['Bıçak izinin şekli geçersiz.']],
    ['an unknown knife', { kesim: { otomatik: { bicak: 'kesim' } } }, ['Bıçak izinin kesim türü geçersiz.']],
    ['a backing margin of 0.4 mm', { kesim: { otomatik: { tamPay: 0.4 } } }, ['Arka kâğıt payı 0,5–10 mm olmalı.']],
    ['a valid die line', { kesim: { otomatik: { kose: 50, sekil: 'oval', bicak: 'yarimTam', tamPay: 10 } } }, []],
    ['a kesim that is not an object', { kesim: 'x' }, []],
    ['a null kesim and a null die line', { kesim: null, eyeMarks: null }, []],
    ['a die line that is not an object', { kesim: { otomatik: 4 } }, []],
    ['scale 0 %', { scalePercent: 0 }, ['Ölçek sıfırdan büyük olmalı.']],
    ['sheet width 0', { sw: 0 }, [OLCU]],
    ['page height 2000.001', { h: 2000.001 }, [OLCU]],
    ['a null page width', { w: null }, [OLCU]],
    ['cols 101', { cols: 101 }, [IZGARA]],
    ['cols 0 in a booklet', { mode: 'booklet', cols: 0 }, [IZGARA]],
    ['rows 2.5', { rows: 2.5 }, [IZGARA]],
    ['a negative inset', { contentInset: -1 }, ['İçerik kenar boşluğu eksi olamaz.']],
    ['a null inset', { contentInset: null }, ['İçerik kenar boşluğu eksi olamaz.']],
    ['no inset', { contentInset: undefined }, []],
    ['inset 5 on a 10 mm page', { contentInset: 5, artW: 0, w: 10, h: 50 }, ['İçerik kenar boşluğu sayfanın yarısından küçük olmalı.']],
    ['inset 5 on a 10.01 mm page', { contentInset: 5, artW: 0, w: 10.01, h: 50 }, []],
    ['inset 5 with a 10 mm art height', { contentInset: 5, artH: 10 }, ['İçerik kenar boşluğu sayfanın yarısından küçük olmalı.']],
    ['splitEvery 0', { splitEvery: 0 }, []],
    ['splitEvery 2.5', { splitEvery: 2.5 }, ['Bölme aralığı en az 1 tabaka olmalı.']],
    ['splitEvery null', { splitEvery: null }, ['Bölme aralığı en az 1 tabaka olmalı.']],
    ['an empty order', { order: [] }, [SAYFA_YOK]],
    ['a null order', { order: null }, [SAYFA_YOK]],
    ['an order with odd entries', { order: [99, null, 1, 1] }, []],
  ])('%s', (_ad, degisiklik, beklenen) => {
    expect(dogrula(degisiklik)).toEqual(beklenen);
  });
});

describe('validateLayoutConfig: order, repetition and the unit', () => {
  it('keeps the fixed order and names each message once', () => {
    const mesajlar = dogrula({
      order: [],
      splitEvery: -1,
      contentInset: -1,
      cols: 0,
      rows: 0,
      sw: 0,
      sh: 0,
      scalePercent: -1,
      kesim: { otomatik: { tamPay: 0, bicak: 'x', sekil: 'x', kose: -1 } },
      saskin: 1,
      etiketIsi: 1,
      otoTasma: 1,
      crop: 1,
      signature: 1,
      gx: -1,
      gy: -1,
      pattern: 'x',
      mode: 'x',
      fixedBack: -1,
      fixedFront: -1,
      strip: true,
      stripEdge: 'x',
      eyeMarks: [{}],
    });
    expect(mesajlar).toEqual([
      GORSEL,
      SERIT,
      'Sabit ön yüz sayfası geçersiz: tam sayı olmalı (0 = kapalı).',
      'Sabit arka yüz sayfası geçersiz: tam sayı olmalı (0 = kapalı).',
      'Geçersiz düzen türü.',
      'Geçersiz montaj türü.',
      BOSLUK,
      'Geçersiz forma boyutu.',
      'Geçersiz kırpma kutusu.',
      'Otomatik taşma ayarı geçersiz.',
      'Etiket işi ayarı geçersiz.',
      'Şaşırtmalı dizilim ayarı geçersiz.',
      'Bıçak izinin köşe yuvarlaklığı 0–50 mm olmalı.',
      'Bıçak izinin şekli geçersiz.',
      'Bıçak izinin kesim türü geçersiz.',
      'Arka kâğıt payı 0,5–10 mm olmalı.',
      'Ölçek sıfırdan büyük olmalı.',
      OLCU,
      IZGARA,
      'İçerik kenar boşluğu eksi olamaz.',
      'Bölme aralığı en az 1 tabaka olmalı.',
      SAYFA_YOK,
    ]);
  });

  it.each([
    ['mm', 'Tabaka ve sayfa ölçüleri 0–2000 mm arasında olmalı.'],
    ['cm', 'Tabaka ve sayfa ölçüleri 0–200 cm arasında olmalı.'],
    ['in', 'Tabaka ve sayfa ölçüleri 0–78,74 inç arasında olmalı.'],
  ] as const)('writes the size limit in %s', (birim, beklenen) => {
    expect(olcuAraligiMesaji(birim)).toBe(beklenen);
    expect(dogrula({ sw: 0 }, birim)).toEqual([beklenen]);
  });

  it('does not change the record', () => {
    const c = { ...temel(), gx: -1, order: [] as (number | null)[] };
    const kopya = structuredClone(c);
    validateLayoutConfig(c, 'mm');
    expect(c).toEqual(kopya);
  });

  it.each([null, undefined, 42, 'config', []])('answers sentences for %j instead of failing', (v) => {
    const mesajlar = validateLayoutConfig(v, 'mm');
    expect(mesajlar).toContain('Geçersiz düzen türü.');
    expect(mesajlar.at(-1)).toBe(SAYFA_YOK);
  });
});
