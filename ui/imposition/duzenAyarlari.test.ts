import { describe, expect, it } from 'vitest';
import {
  backFlipInPlace,
  CELL_ROTATION_RESET_KEYS,
  defaultLayoutConfig,
  duzenAyarlariniTamamla,
  effectiveBackFlip,
  hasCellRotations,
  HUCRE_DONUSLERI_SIFIRLANDI,
  hucreDonusKurali,
  kayitliDuzeniNormallestir,
  MODE_LABELS,
  normalizeBackFlip,
  normalizePattern,
  PATTERN_LABELS,
  resetsCellRotations,
  withoutCellRotations,
  type DuzenAyarlari,
} from './duzenAyarlari';
import { validateLayoutConfig } from './dogrulama';
import { VARSAYILAN_KUNYE_KALIBI } from './kunye';

describe('defaultLayoutConfig', () => {
  it('rounds the first page size to 0.001 mm and numbers the pages', () => {
    const c = defaultLayoutConfig(3, 210.0004, 297.0006);
    expect([c.w, c.h, c.sw, c.sh]).toEqual([210, 297.001, 210, 297.001]);
    expect(c.order).toEqual([1, 2, 3]);
  });

  it('fills every field with its default', () => {
    const c = defaultLayoutConfig(1, 90, 50);
    expect(c).toMatchObject({
      mode: 'none',
      pattern: 'unique',
      cols: 1,
      rows: 1,
      artW: 0,
      artH: 0,
      sourceSize: true,
      margin: 0,
      gx: 0,
      gy: 0,
      position: 'center',
      offsetX: 0,
      offsetY: 0,
      rotation: 0,
      rotations: {},
      alternateRows: false,
      alternateColumns: false,
      duplex: false,
      backFlip: 'horizontal',
      mirrorBackPosition: true,
      backOffsetX: 0,
      backOffsetY: 0,
      quantities: {},
      frontPage: 1,
      binding: 'left',
      signature: 0,
      creep: 0,
      crop: 'media',
      cropLeft: 0,
      cropRight: 0,
      cropTop: 0,
      cropBottom: 0,
      scale: 'off',
      scalePercent: 100,
      contentRotation: 0,
      contentPosition: 'center',
      contentInset: 0,
      contentX: 0,
      contentY: 0,
      mirror: 'none',
      autoRotate: false,
      bleed: 0,
      marks: false,
      markLength: 3,
      markOffset: 1,
      innerMarks: true,
      strip: false,
      stripEdge: 'bottom',
      stripMargin: 5,
      stripX: 0,
      stripY: 0,
      pageNumbers: false,
      copies: 1,
      vdp: { enabled: false, data: { columns: [], rows: [], numbering: null }, fields: [], copies: 1, order: 'sheet' },
      paper: 'Standart',
      weight: 300,
      color: 'color',
      customFront: '1,2',
      customBack: '4,3',
    });
    expect(c.slug).toEqual({
      enabled: false,
      template: VARSAYILAN_KUNYE_KALIBI,
      x: 5,
      y: 0,
      size: 8,
      rotation: 0,
      faces: 'all',
      info: { name: '', customer: '', reference: '', notes: '' },
    });
    for (const yok of ['saskin', 'trimSlots', 'ownSizes', 'fixedFront', 'fixedBack', 'autoBleed', 'otoTasma', 'stripLength', 'stripAlign', 'splitEvery', 'eyeMarks', 'kesim', 'pageGeometries']) {
      expect(c).not.toHaveProperty(yok);
    }
    expect(validateLayoutConfig(c, 'mm')).toEqual([]);
  });

  it('gives an empty order for no pages, and fresh objects every call', () => {
    const a = defaultLayoutConfig(0, 320, 450);
    expect(a.order).toEqual([]);
    const b = defaultLayoutConfig(0, 320, 450);
    a.rotations['page:0'] = 90;
    a.slug.info.name = 'x';
    a.vdp.fields.push(1);
    expect(b.rotations).toEqual({});
    expect(b.slug.info.name).toBe('');
    expect(b.vdp.fields).toEqual([]);
  });
});

describe('label tables', () => {
  it('keeps the menu order', () => {
    expect(Object.entries(MODE_LABELS)).toEqual([
      ['none', 'Sayfa düzenlemesi yok'],
      ['single', 'Sayfada tek'],
      ['multi', 'Sayfada çok'],
      ['booklet', 'Kitapçık'],
      ['crossfold', 'Fransız katlaması'],
    ]);
    expect(Object.entries(PATTERN_LABELS)).toEqual([
      ['unique', 'Benzersiz'],
      ['repeat', 'Tekrar'],
      ['columns', 'Sütuna göre tekrarla'],
      ['rows', 'Satıra göre tekrarla'],
      ['mixed', 'Karma tekrar'],
      ['cut', 'Kes ve yığ'],
      ['cut-column', 'Sütuna göre kes ve yığ'],
      ['cut-row', 'Satıra göre kes ve yığ'],
    ]);
  });
});

describe('normalisers', () => {
  it.each([
    ['cut', 'cut'],
    ['cut-column', 'cut-column'],
    ['cut-row', 'cut-row'],
    ['mixed', 'mixed'],
    ['Repeat', 'unique'],
    [undefined, 'unique'],
    [null, 'unique'],
    ['', 'unique'],
    [3, 'unique'],
  ])('normalizePattern(%j) = %s', (v, beklenen) => {
    expect(normalizePattern(v)).toBe(beklenen);
  });

  it('turns a pattern given as another type to text first', () => {
    expect(normalizePattern({ toString: () => 'rows' })).toBe('rows');
  });

  it.each([
    ['vertical', 'vertical'],
    ['inplace', 'inplace'],
    ['none', 'none'],
    ['horizontal', 'horizontal'],
    [undefined, 'horizontal'],
    ['Vertical', 'horizontal'],
    [0, 'horizontal'],
  ])('normalizeBackFlip(%j) = %s', (v, beklenen) => {
    expect(normalizeBackFlip(v)).toBe(beklenen);
  });

  it.each([
    ['booklet', 'inplace', 'horizontal'],
    ['crossfold', 'inplace', 'horizontal'],
    ['booklet', 'none', 'none'],
    ['multi', 'inplace', 'inplace'],
    ['single', 'vertical', 'vertical'],
  ] as const)('effectiveBackFlip of %s with %s is %s', (mode, backFlip, beklenen) => {
    expect(effectiveBackFlip({ mode, backFlip })).toBe(beklenen);
  });

  it('knows an in-place back only with duplex on', () => {
    expect(backFlipInPlace({ duplex: true, backFlip: 'inplace' })).toBe(true);
    expect(backFlipInPlace({ duplex: true, backFlip: 'none' })).toBe(true);
    expect(backFlipInPlace({ duplex: false, backFlip: 'inplace' })).toBe(false);
    expect(backFlipInPlace({ duplex: true, backFlip: 'vertical' })).toBe(false);
  });

  it('normalises a read record: pattern always, backFlip only when stored', () => {
    expect(kayitliDuzeniNormallestir({ cols: 2 })).toEqual({ cols: 2, pattern: 'unique' });
    expect(kayitliDuzeniNormallestir({ pattern: 'cut-row', backFlip: 'sideways' })).toEqual({
      pattern: 'cut-row',
      backFlip: 'horizontal',
    });
  });
});

describe('per-cell rotations', () => {
  const config = { ...defaultLayoutConfig(8, 90, 50), mode: 'multi' as const, cols: 4, rows: 2 };
  const donusler = { 'slot:3': 90, 'cell:0:1:3': 180, 'page:2': 270 };

  it('lists the fields that reset them', () => {
    expect([...CELL_ROTATION_RESET_KEYS]).toEqual([
      'rows', 'cols', 'mode', 'pattern', 'duplex', 'alternateRows', 'alternateColumns', 'binding', 'signature', 'rotation',
    ]);
  });

  it('drops cell and slot keys when the grid changes, keeps page keys', () => {
    const patch = { cols: 5 };
    expect(resetsCellRotations(patch, config)).toBe(true);
    const sonuc = hucreDonusKurali(patch, config, { ...config, ...patch, rotations: donusler });
    expect(sonuc.ayar.rotations).toEqual({ 'page:2': 270 });
    expect(sonuc.bildirim).toBe(HUCRE_DONUSLERI_SIFIRLANDI);
  });

  it('keeps every key for other changes, unchanged values and patches that set rotations', () => {
    for (const patch of [{ gx: 3 }, { cols: 4 }, { cols: 5, rotations: donusler }] as Partial<DuzenAyarlari>[]) {
      const yeni = { ...config, ...patch, rotations: donusler };
      const sonuc = hucreDonusKurali(patch, config, yeni);
      expect(sonuc.ayar).toBe(yeni);
      expect(sonuc.bildirim).toBeUndefined();
    }
  });

  it('compares strictly', () => {
    expect(resetsCellRotations({ rotation: '0' as unknown as number }, config)).toBe(true);
    expect(resetsCellRotations({ mode: 'multi' }, config)).toBe(false);
  });

  it('finds and removes cell and slot keys', () => {
    expect(hasCellRotations(donusler)).toBe(true);
    expect(hasCellRotations({ 'page:0': 90 })).toBe(false);
    expect(hasCellRotations(undefined)).toBe(false);
    expect(withoutCellRotations(donusler)).toEqual({ 'page:2': 270 });
    expect(withoutCellRotations(null)).toEqual({});
  });
});

describe('duzenAyarlariniTamamla', () => {
  it('lays stored fields over the defaults of the source', () => {
    const c = duzenAyarlariniTamamla({ mode: 'multi', cols: 3, rows: 8, sw: 320, sh: 450, gx: 2 }, 2, 90, 50);
    expect(c).toMatchObject({ mode: 'multi', cols: 3, rows: 8, sw: 320, sh: 450, w: 90, h: 50, gx: 2, gy: 0, order: [1, 2] });
    expect(c.backFlip).toBe('horizontal');
    expect(c.pattern).toBe('unique');
  });

  it('answers the defaults for a record that is not an object', () => {
    expect(duzenAyarlariniTamamla(null, 1, 90, 50)).toEqual(defaultLayoutConfig(1, 90, 50));
    expect(duzenAyarlariniTamamla('x', 1, 90, 50)).toEqual(defaultLayoutConfig(1, 90, 50));
  });

  it('completes every field outside its set or range with its default', () => {
    const bozuk = {
      mode: 'grid',
      pattern: 'Cut',
      backFlip: 'diagonal',
      cols: 0,
      rows: 2.5,
      sw: 0,
      sh: 3000,
      w: Number.NaN,
      h: '50',
      gx: -1,
      bleed: 3000,
      markLength: null,
      markOffset: Infinity,
      creep: -0.1,
      signature: 12,
      crop: 'page',
      scalePercent: 0,
      contentInset: -2,
      fixedFront: 1.5,
      fixedBack: '2',
      splitEvery: 2.5,
      otoTasma: 'acik',
      etiketIsi: 'evet',
      saskin: 'capraz',
      stripEdge: 'middle',
      stripLength: null,
      stripAlign: 'left',
      stripMargin: -1,
      stripX: Number.NaN,
      order: null,
      rotations: 'x',
      quantities: [],
      copies: 0,
      slug: { size: 200, rotation: 45 },
      kesim: { otomatik: { kose: 60, sekil: 'yildiz', bicak: 'kesim', tamPay: 0.2 }, makine: 'km-1' },
      eyeMarks: [
        null,
        { png: 'data:image/png;base64,AA', x: 1, y: 2, width: 3, height: 4 },
        { png: 'data:image/jpeg;base64,AA', x: 1, y: 2, width: 3, height: 4 },
        { pdf: 'data:application/pdf;base64,AA', x: -1, y: 2, width: 3, height: 4 },
      ],
    };
    const c = duzenAyarlariniTamamla(bozuk, 2, 90, 50);
    const v = defaultLayoutConfig(2, 90, 50);
    expect(c).toMatchObject({
      mode: 'none',
      pattern: 'unique',
      backFlip: 'horizontal',
      cols: 1,
      rows: 1,
      sw: 90,
      sh: 50,
      w: 90,
      h: 50,
      gx: 0,
      bleed: 0,
      markLength: 3,
      markOffset: 1,
      creep: 0,
      signature: 0,
      crop: 'media',
      scalePercent: 100,
      contentInset: 0,
      stripEdge: 'bottom',
      stripMargin: 5,
      stripX: 0,
      order: [1, 2],
      rotations: {},
      quantities: {},
      copies: 1,
    });
    for (const yok of ['fixedFront', 'fixedBack', 'splitEvery', 'otoTasma', 'etiketIsi', 'saskin', 'stripLength', 'stripAlign']) {
      expect(c).not.toHaveProperty(yok);
    }
    expect(c.slug).toEqual({ ...v.slug, size: 72, rotation: 0 });
    expect(c.kesim).toEqual({ otomatik: {}, makine: 'km-1' });
    expect(c.eyeMarks).toEqual([{ png: 'data:image/png;base64,AA', x: 1, y: 2, width: 3, height: 4 }]);
    expect(validateLayoutConfig(c, 'mm')).toEqual([]);
  });

  it('keeps valid optional values and odd values the builder tolerates', () => {
    const kayit = {
      fixedFront: 0,
      fixedBack: 2,
      splitEvery: 0,
      otoTasma: 'uzat',
      saskin: 'sutun',
      stripLength: 'long',
      position: 'upper-left',
      rotation: 450,
      order: [3, null, 3, 99],
      kesim: { otomatik: { kose: 3, sekil: 'oval', bicak: 'yarimTam', tamPay: 2 } },
    };
    const c = duzenAyarlariniTamamla(kayit, 3, 90, 50);
    expect(c).toMatchObject(kayit);
  });

  it('drops a kesim that is not an object and a die line that is not one', () => {
    expect(duzenAyarlariniTamamla({ kesim: 5 }, 1, 90, 50)).not.toHaveProperty('kesim');
    expect(duzenAyarlariniTamamla({ kesim: { otomatik: null, makine: 'a' } }, 1, 90, 50).kesim).toEqual({ makine: 'a' });
    expect(duzenAyarlariniTamamla({ eyeMarks: 'x' }, 1, 90, 50)).not.toHaveProperty('eyeMarks');
  });

  it('drops an inset that would eat the whole cell', () => {
    expect(duzenAyarlariniTamamla({ contentInset: 5, w: 10, h: 50 }, 1, 90, 50).contentInset).toBe(0);
    expect(duzenAyarlariniTamamla({ contentInset: 5, w: 10.01, h: 50 }, 1, 90, 50).contentInset).toBe(5);
  });

  it('keeps a stored record without backFlip on the default', () => {
    expect(duzenAyarlariniTamamla({ duplex: true }, 1, 90, 50).backFlip).toBe('horizontal');
  });
});
