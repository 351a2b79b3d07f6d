import { describe, expect, it } from 'vitest';
import type { DuzenAyarlari } from './duzenAyarlari';
import {
  CIFT_YUZ_EBAT_MESAJI,
  copiesPerSheet,
  dieSlotSize,
  flowMixedSizes,
  KARISIK_EBAT_DUZEN_MESAJI,
  mixedSizeModeError,
  mostCommonPageSize,
  repeatCount,
  sayfaSigmiyorMesaji,
  TABAKADA_YER_YOK_MESAJI,
} from './karisikEbat';
import { buildSheetFaces } from './miktar';
import { imposeSheetFaces } from './tabakaDizici';
import { duzen, geometriler, ozet } from './tabakaSinama';

/** A several-up job whose pages have the given sizes. */
const karisik = (olculer: [number, number][], yama: Partial<DuzenAyarlari> = {}) =>
  duzen(olculer.length, olculer[0][0], olculer[0][1], {
    mode: 'multi',
    sw: 320,
    sh: 200,
    pageGeometries: geometriler(...olculer),
    ...yama,
  });

const konumlar = (yuzler: { cells: { x: number; y: number }[] }[], k = 0) =>
  yuzler[k].cells.map((g) => [Math.round(g.x * 1000) / 1000, Math.round(g.y * 1000) / 1000]);

describe('where mixed sizes are laid out', () => {
  it('refuses booklets and cut-and-stack patterns and lets mode none through', () => {
    const c = karisik([
      [90, 50],
      [100, 60],
    ]);
    expect(mixedSizeModeError({ ...c, mode: 'booklet' })).toBe(KARISIK_EBAT_DUZEN_MESAJI);
    expect(mixedSizeModeError({ ...c, pattern: 'cut-row' })).toBe(KARISIK_EBAT_DUZEN_MESAJI);
    expect(mixedSizeModeError({ ...c, mode: 'single' })).toBe(KARISIK_EBAT_DUZEN_MESAJI);
    expect(mixedSizeModeError({ ...c, mode: 'none' })).toBeUndefined();
    expect(mixedSizeModeError(c)).toBeUndefined();
    expect(mixedSizeModeError({ ...c, ownSizes: false, mode: 'booklet' })).toBeUndefined();
  });

  it('finds the most common size, the first met winning a tie', () => {
    const c = karisik([
      [100, 60],
      [90, 50],
      [90.001, 50],
      [100.004, 60],
      [70, 40],
    ]);
    expect(mostCommonPageSize(c)).toEqual({ w: 100, h: 60 });
    // Only the first slot of each page counts, and blank pages not at all.
    const tekrar = { ...c, order: [2, 2, 2, 1, 5], pageGeometries: c.pageGeometries!.map((g, i) => (i === 4 ? { ...g, bos: true as const } : g)) };
    expect(mostCommonPageSize(tekrar)).toEqual({ w: 90, h: 50 });
    expect(mostCommonPageSize({ ...c, pageGeometries: [] })).toBeNull();
  });
});

describe('copies per sheet', () => {
  it('counts 3 × 3 cards of 85 × 55 on 300 × 200 with gaps 3; 6 limited to 2 columns', () => {
    const c = karisik([[85, 55]], { sw: 300, sh: 200, gx: 3, gy: 3 });
    expect(copiesPerSheet(c, 85, 55)).toBe(9);
    expect(copiesPerSheet({ ...c, mixedLimit: true, cols: 2, rows: 10 }, 85, 55)).toBe(6);
    expect(copiesPerSheet(c, 400, 400)).toBe(1);
    expect(copiesPerSheet({ ...c, sw: 2000, sh: 2000, gx: 0, gy: 0 }, 0.1, 0.1)).toBe(10000);
  });

  it('repeatCount follows the pattern and the turned page size', () => {
    const c = karisik(
      [
        [85, 55],
        [100, 60],
      ],
      { sw: 300, sh: 200, gx: 3, gy: 3, cols: 4, rows: 2 },
    );
    expect(repeatCount({ ...c, pattern: 'rows' }, 0)).toBe(4);
    expect(repeatCount({ ...c, pattern: 'columns' }, 0)).toBe(2);
    expect(repeatCount(c, 0)).toBe(1);
    expect(repeatCount({ ...c, pattern: 'repeat' }, 0)).toBe(9);
    // 55 × 85 turned: 5 across, 2 down.
    expect(repeatCount({ ...c, pattern: 'repeat', rotations: { 'page:0': 90 } }, 0)).toBe(10);
  });
});

describe('the flow', () => {
  it('breaks a row that would end beyond the usable width and centres the short row', () => {
    const c = karisik(
      [
        [100, 50],
        [100, 50],
        [120, 50],
      ],
      { sw: 310, sh: 200, gx: 5, gy: 5 },
    );
    const yuzler = imposeSheetFaces(c);
    expect(yuzler).toHaveLength(1);
    expect(yuzler[0].cells.map((g) => [g.layoutRow, g.layoutCol])).toEqual([
      [0, 0],
      [0, 1],
      [1, 0],
    ]);
    // Block 205 × 105 centred on 310 × 200; the second row is shifted by (205 − 120) / 2 = 42.5.
    expect(konumlar(yuzler)).toEqual([
      [52.5, 47.5],
      [157.5, 47.5],
      [95, 102.5],
    ]);
    expect(yuzler[0].cells[2]).toMatchObject({ page: 3, orderIndex: 2, cell: 2, w: 120, h: 50, bleed: 0, creep: 0 });
  });

  it('centres every page across its row', () => {
    const yuzler = imposeSheetFaces(
      karisik(
        [
          [100, 50],
          [100, 60],
        ],
        { sw: 200, sh: 60, position: 'top-left' },
      ),
    );
    expect(konumlar(yuzler)).toEqual([
      [0, 5],
      [100, 0],
    ]);
    // "start" neither centres lines nor cells.
    const bas = imposeSheetFaces({ ...karisik([[100, 50], [100, 60]], { sw: 200, sh: 60, position: 'top-left' }), mixedAlign: 'start' });
    expect(konumlar(bas)).toEqual([
      [0, 0],
      [100, 0],
    ]);
  });

  it('flows down columns when asked', () => {
    const yuzler = imposeSheetFaces(
      karisik(
        [
          [50, 100],
          [50, 100],
          [50, 120],
        ],
        { sw: 200, sh: 210, gx: 5, gy: 5, mixedFlow: 'columns', position: 'top-left' },
      ),
    );
    expect(yuzler[0].cells.map((g) => [g.layoutRow, g.layoutCol])).toEqual([
      [0, 0],
      [1, 0],
      [0, 1],
    ]);
    expect(konumlar(yuzler)).toEqual([
      [0, 0],
      [0, 105],
      [55, 42.5],
    ]);
  });

  it('begins a new sheet when the next row does not fit', () => {
    const c = karisik(
      [
        [100, 80],
        [120, 80],
        [100, 80],
      ],
      { sw: 130, sh: 170, gy: 5 },
    );
    expect(ozet(imposeSheetFaces(c))).toEqual(['0f 1,2', '1f 3']);
  });

  it('limits the flow to the grid and fills empty die positions of a common slot', () => {
    const olculer: [number, number][] = [
      [90, 50],
      [90.6, 50],
      [90, 50],
      [90, 50],
    ];
    const c = karisik(olculer, { mixedLimit: true, cols: 3, rows: 2, gx: 2, gy: 2 });
    expect(dieSlotSize(c)).toEqual({ w: 90, h: 50 });
    const [yuz] = imposeSheetFaces(c);
    expect(yuz.cells.map((g) => [g.page, g.orderIndex, g.layoutRow, g.layoutCol])).toEqual([
      [1, 0, 0, 0],
      [2, 1, 0, 1],
      [3, 2, 0, 2],
      [4, 3, 1, 0],
      [null, -1, 1, 1],
      [null, -1, 1, 2],
    ]);
    // Block 274 × 102 centred; the wider page is centred in its slot.
    expect(konumlar([yuz])).toEqual([
      [23, 49],
      [114.7, 49],
      [207, 49],
      [23, 101],
      [115, 101],
      [207, 101],
    ]);
    expect(yuz.cells[4]).toMatchObject({ w: 90, h: 50, rotation: 0 });

    // Gaps of 0: the 90.6 mm page exceeds the slot by more than the gap, so there is none; the
    // blank positions take the widths of their columns.
    const bosluksuz = { ...c, gx: 0, gy: 0 };
    expect(dieSlotSize(bosluksuz)).toBeNull();
    const [yuz0] = imposeSheetFaces(bosluksuz);
    expect(yuz0.cells.slice(4).map((g) => [g.page, g.w, g.h])).toEqual([
      [null, 90.6, 50],
      [null, 90, 50],
    ]);
    // Without die positions the second row's page is centred on the first.
    const [yuzK] = imposeSheetFaces({ ...bosluksuz, kalipYeri: false });
    expect(yuzK.cells).toHaveLength(4);
    expect(yuzK.cells[3].x - yuzK.cells[0].x).toBeCloseTo(90.3, 9);
  });

  it('starts a new sheet when the grid is full', () => {
    const olculer: [number, number][] = [
      [90, 50],
      [90.6, 50],
      [90, 50],
      [90, 50],
      [90, 50],
    ];
    const c = karisik(olculer, { mixedLimit: true, cols: 2, rows: 2, gx: 2, gy: 2 });
    const yuzler = imposeSheetFaces(c);
    expect(ozet(yuzler)).toEqual(['0f 1,2,3,4', '1f 5,-,-,-']);
  });

  it('gives the last front of an odd duplex flow a blank back and mirrors the backs', () => {
    const c = karisik(
      [
        [90, 50],
        [90, 50],
        [100, 60],
      ],
      { duplex: true, sw: 300, sh: 100, position: 'left' },
    );
    const yuzler = imposeSheetFaces(c);
    expect(ozet(yuzler)).toEqual(['0f 1,3', '0b 2,-']);
    const [on, arka] = yuzler;
    on.cells.forEach((f, k) => {
      const b = arka.cells[k];
      expect(b.x).toBeCloseTo(300 - f.x - b.w, 9);
      expect(b.y).toBe(f.y);
    });
    expect(arka.cells[1]).toMatchObject({ page: null, orderIndex: -1, w: 100, h: 60 });
    const dikey = imposeSheetFaces({ ...c, backFlip: 'vertical', mirrorBackPosition: false, backOffsetX: 1 });
    dikey[0].cells.forEach((f, k) => {
      const b = dikey[1].cells[k];
      // Without mirroring the back is mirrored about the block: 2 · origin + block height.
      expect(b.y).toBeCloseTo(2 * 20 + 60 - f.y - b.h, 9);
      expect(b.x).toBe(f.x + 1);
      expect(b.rotation).toBe(180);
    });
  });

  it('stands a blank back slot exactly behind its front page', () => {
    const c = karisik(
      [
        [60, 40],
        [90, 50],
        [100, 60],
      ],
      { duplex: true, order: [1, null, 3], backFlip: 'inplace', sw: 300, sh: 100 },
    );
    const [on, arka] = imposeSheetFaces(c);
    expect(arka.cells[0]).toMatchObject({ page: null, orderIndex: 1, w: 60, h: 40, x: on.cells[0].x, y: on.cells[0].y });
  });

  it('pairs a fixed front with every flowing page; both fixed make one sheet', () => {
    const c = karisik(
      [
        [90, 50],
        [90, 50],
        [90, 50],
        [100, 60],
      ],
      { duplex: true, fixedFront: 1, sw: 300, sh: 100 },
    );
    // The pair (1, 4) has sides of different sizes.
    expect(() => imposeSheetFaces(c)).toThrow(CIFT_YUZ_EBAT_MESAJI);
    expect(ozet(imposeSheetFaces({ ...c, fixedBack: 2 }))).toEqual(['0f 1', '0b 2']);
  });

  it('repeats a design on a sheet of its own for the pattern "repeat"', () => {
    const c = karisik(
      [
        [100, 60],
        [140, 90],
      ],
      { pattern: 'repeat', sw: 300, sh: 200 },
    );
    expect(ozet(imposeSheetFaces(c))).toEqual(['0f 1,1,1,1,1,1,1,1,1', '1f 2,2,2,2']);
  });

  it('repeats pairs along rows and groups along columns', () => {
    const olculer: [number, number][] = [
      [60, 40],
      [70, 40],
      [80, 40],
    ];
    expect(ozet(imposeSheetFaces(karisik(olculer, { pattern: 'rows', cols: 2, sw: 300 })))).toEqual([
      '0f 1,1,2,2,3,3',
    ]);
    expect(ozet(imposeSheetFaces(karisik(olculer, { pattern: 'columns', cols: 2, rows: 2, sw: 300 })))).toEqual([
      '0f 1,2,1,2,3,3',
    ]);
  });

  it('widens the bleed with automatic bleed and remembers the source bleed', () => {
    const c = karisik([[90, 50], [100, 60]], { bleed: 2, otoTasma: 'aynala' });
    c.pageGeometries![0] = { ...c.pageGeometries![0], bleed: 1 };
    c.pageGeometries![1] = { ...c.pageGeometries![1], bleed: 3 };
    const [yuz] = imposeSheetFaces(c);
    expect(yuz.cells[0]).toMatchObject({ bleed: 2, kaynakTasma: 1 });
    expect(yuz.cells[1].bleed).toBe(3);
    expect(yuz.cells[1].kaynakTasma).toBeUndefined();
    const kapali = imposeSheetFaces({ ...c, otoTasma: 'kapali' })[0];
    expect(kapali.cells.map((g) => [g.bleed, g.kaynakTasma])).toEqual([
      [1, undefined],
      [3, undefined],
    ]);
    // The mark allowance takes the largest cell bleed: max(1, 3) + 3 = 6, so the block stands at
    // inset 6 on a full sheet.
    const isaretli = imposeSheetFaces({ ...c, marks: true, position: 'top-left' })[0];
    expect(isaretli.cells[0].x).toBe(6);
  });
});

describe('what does not fit', () => {
  it('names the page and its size in the display unit', () => {
    const c = karisik([
      [500, 700],
      [90, 50],
    ]);
    expect(() => imposeSheetFaces(c)).toThrow(
      'Sayfa 1 (500 × 700 mm) tabakaya sığmıyor. Tabaka ebadını büyütün veya kenar payını azaltın.',
    );
    expect(() => imposeSheetFaces(c, { birim: 'cm' })).toThrow('Sayfa 1 (50 × 70 cm) tabakaya sığmıyor.');
    expect(sayfaSigmiyorMesaji(null, 90.555, 50.123, 'mm')).toBe(
      'Sayfa boş (90.56 × 50.12 mm) tabakaya sığmıyor. Tabaka ebadını büyütün veya kenar payını azaltın.',
    );
    expect(sayfaSigmiyorMesaji(3, 254, 127, 'in')).toContain('(10 × 5 inç)');
  });

  it('says when the margins leave no room', () => {
    const c = karisik([[90, 50], [100, 60]], { sw: 100, margin: 50 });
    expect(() => imposeSheetFaces(c)).toThrow(TABAKADA_YER_YOK_MESAJI);
  });

  it('ends a die slot taller than the usable area in the sentence instead of looping', () => {
    const c = karisik(
      [
        [90, 50],
        [90.8, 50],
      ],
      { mixedLimit: true, cols: 2, rows: 2, gx: 1, gy: 0, kalipGozu: { w: 90, h: 51 }, sw: 200, sh: 50.5 },
    );
    expect(dieSlotSize(c)).toEqual({ w: 90, h: 51 });
    expect(() => buildSheetFaces(c)).toThrow(
      'Sayfa 1 (90 × 51 mm) tabakaya sığmıyor. Tabaka ebadını büyütün veya kenar payını azaltın.',
    );
    expect(() => flowMixedSizes({ ...c, kalipGozu: { w: 91, h: 50 }, sw: 90.9, sh: 200 }, 'mm')).toThrow('(91 × 50 mm)');
  });

  it('turns the die slot with the layout and drops it when a page does not suit it', () => {
    const c = karisik(
      [
        [90, 50],
        [90.8, 50],
      ],
      { mixedLimit: true, gx: 1, gy: 1 },
    );
    expect(dieSlotSize(c)).toEqual({ w: 90, h: 50 });
    expect(dieSlotSize({ ...c, rotation: 90 })).toEqual({ w: 50, h: 90 });
    expect(dieSlotSize({ ...c, gx: 0.5 })).toBeNull();
    expect(dieSlotSize({ ...c, kalipYeri: false })).toBeNull();
    expect(dieSlotSize({ ...c, mixedLimit: false })).toBeNull();
    // A page falling short of the slot by more than max(1, gap) does not suit it either.
    expect(dieSlotSize({ ...c, kalipGozu: { w: 92.5, h: 50 } })).toBeNull();
  });
});
