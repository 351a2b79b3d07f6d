import { describe, expect, it } from 'vitest';
import { buildSheetFaces } from './miktar';
import {
  bestGridRotation,
  layoutFitsSheet,
  multiLayoutForSheet,
  orientationSuggestion,
  SAYFA_SIGMIYOR_MESAJI,
  sheetCapacity,
  signatureGroups,
  splitSheetGroups,
} from './sigdirma';
import { duzen, geometriler } from './tabakaSinama';

const kart = (yama = {}) => duzen(1, 90, 50, { mode: 'multi', sw: 320, sh: 450, ...yama });

describe('capacity and best rotation', () => {
  it('holds 27 cards upright and 30 turned; the turned grid wins', () => {
    const c = kart();
    expect(sheetCapacity(c, 0)).toEqual({ rows: 9, cols: 3, cells: 27 });
    expect(sheetCapacity(c, 90)).toEqual({ rows: 5, cols: 6, cells: 30 });
    expect(bestGridRotation(c)).toEqual({ rows: 5, cols: 6, rotation: 90 });
  });

  it('keeps rotation 0 on a tie: gaps of 3 give 24 either way', () => {
    const c = kart({ gx: 3, gy: 3 });
    expect(sheetCapacity(c, 0)).toEqual({ rows: 8, cols: 3, cells: 24 });
    expect(sheetCapacity(c, 90)).toEqual({ rows: 4, cols: 6, cells: 24 });
    expect(bestGridRotation({ ...c, rotation: 270 })).toEqual({ rows: 8, cols: 3, rotation: 0 });
  });

  it('refuses a page larger than the sheet in both orientations', () => {
    expect(() => bestGridRotation(duzen(1, 500, 700, { mode: 'multi', sw: 320, sh: 450 }))).toThrow(
      SAYFA_SIGMIYOR_MESAJI,
    );
  });

  it('stops each axis at 100 cells', () => {
    expect(sheetCapacity(duzen(1, 2, 2, { mode: 'multi', sw: 320, sh: 450 }), 0)).toEqual({
      rows: 100,
      cols: 100,
      cells: 10000,
    });
  });

  it('counts the margins', () => {
    expect(sheetCapacity(kart({ margin: 10 }), 0)).toEqual({ rows: 8, cols: 3, cells: 24 });
  });

  it('fits staggered rows: 7 in one row, 14 × 7 = 98 as a grid', () => {
    const c = duzen(1, 40, 30, { mode: 'multi', sw: 320, sh: 450, gx: 2, gy: 2, saskin: 'satir' });
    expect(sheetCapacity(c, 0)).toEqual({ rows: 14, cols: 7, cells: 98 });
    // A sheet with room for one row only keeps the one-row answer.
    expect(sheetCapacity({ ...c, sh: 40 }, 0)).toEqual({ rows: 1, cols: 7, cells: 7 });
    expect(sheetCapacity(duzen(1, 40, 500, { ...c, w: 40, h: 500 }), 0).cells).toBe(0);
  });

  it('fits staggered columns', () => {
    const c = duzen(1, 40, 30, { mode: 'multi', sw: 320, sh: 450, gx: 2, gy: 2, saskin: 'sutun' });
    // py 32 and a shift of 16: 14 rows with the shift, 7 columns.
    expect(sheetCapacity(c, 0)).toEqual({ rows: 13, cols: 7, cells: 91 });
    expect(sheetCapacity({ ...c, sw: 60 }, 0)).toEqual({ rows: 14, cols: 1, cells: 14 });
  });
});

describe('fit', () => {
  it('takes the block against the margins with 10⁻⁶ mm of slack', () => {
    const c = duzen(1, 100, 50, { mode: 'multi', cols: 3, rows: 2, gx: 5, sw: 320, sh: 200, margin: 5 });
    expect(layoutFitsSheet(c)).toBe(true);
    expect(layoutFitsSheet({ ...c, sw: 319.99999 })).toBe(false);
    // Position, offsets and marks do not count; other modes always fit.
    expect(layoutFitsSheet({ ...c, offsetX: 500, marks: true })).toBe(true);
    expect(layoutFitsSheet({ ...c, mode: 'single', sw: 10 })).toBe(true);
  });

  it('checks every built cell of a mixed-size layout', () => {
    const c = duzen(2, 90, 50, {
      mode: 'multi',
      sw: 200,
      sh: 100,
      margin: 5,
      pageGeometries: geometriler([90, 50], [80, 60]),
    });
    expect(layoutFitsSheet(c)).toBe(true);
    expect(layoutFitsSheet({ ...c, offsetX: 20 })).toBe(false);
    // A page that does not fit fails the build: not fitting, not an error.
    expect(layoutFitsSheet({ ...c, sh: 50 })).toBe(false);
  });

  it('suggests the turned grid and tries 90 for a layout at 180', () => {
    const c = kart({ cols: 3, rows: 9, rotation: 180 });
    expect(orientationSuggestion(c)).toEqual({
      keep: { patch: { rows: 9, cols: 3 }, cells: 27 },
      turn: { patch: { rows: 5, cols: 6, rotation: 90 }, cells: 30 },
      fits: true,
      ready: true,
    });
    expect(orientationSuggestion({ ...c, mode: 'single' })).toBeNull();
    const sigmaz = orientationSuggestion(duzen(1, 400, 300, { mode: 'multi', sw: 320, sh: 450 }));
    expect(sigmaz).toEqual({
      keep: null,
      turn: { patch: { rows: 1, cols: 1, rotation: 90 }, cells: 1 },
      fits: false,
      ready: false,
    });
  });

  it('switches to several-up on a sheet with the best grid', () => {
    expect(multiLayoutForSheet(duzen(1, 90, 50), { w: 320, h: 450 })).toEqual({
      mode: 'multi',
      sw: 320,
      sh: 450,
      rows: 5,
      cols: 6,
      rotation: 90,
      pattern: 'repeat',
    });
    expect(multiLayoutForSheet(duzen(3, 90, 50), { w: 320, h: 450 })).toMatchObject({ pattern: 'unique' });
    const karisik = duzen(2, 90, 50, { pageGeometries: geometriler([90, 50], [100, 70]) });
    expect(multiLayoutForSheet(karisik, { w: 320, h: 450 })).toEqual({
      mode: 'multi',
      sw: 320,
      sh: 450,
      pattern: 'unique',
      rotation: 0,
    });
    // A mixed page that does not fit the sheet makes the build fail: only the sheet is set.
    expect(multiLayoutForSheet(karisik, { w: 95, h: 60 })).toEqual({ mode: 'multi', sw: 95, sh: 60 });
  });
});

describe('splitting', () => {
  const yuzler = [0, 0, 1, 1, 2, 2].map((sheet, i) => ({ sheet, back: i % 2 === 1, width: 1, height: 1, cells: [] }));

  it('keeps front and back of a sheet together', () => {
    expect(splitSheetGroups(yuzler, 2)).toEqual([
      [0, 1, 2, 3],
      [4, 5],
    ]);
    expect(splitSheetGroups(yuzler, 1.9)).toEqual([[0, 1], [2, 3], [4, 5]]);
    expect(splitSheetGroups(yuzler, 3)).toBeNull();
    expect(splitSheetGroups(yuzler, 0)).toBeNull();
    expect(splitSheetGroups(yuzler, Number.NaN)).toBeNull();
  });

  it('groups faces by signature', () => {
    expect(signatureGroups(kart({ cols: 2, order: [1, 1, 1, 1, 1] }))).toEqual([[0, 1, 2]]);
    const kitap = duzen(10, 148, 210, { mode: 'booklet', signature: 4, sw: 300, sh: 210 });
    expect(signatureGroups(kitap)).toEqual([
      [0, 1],
      [2, 3],
      [4, 5],
    ]);
    expect(buildSheetFaces(kitap)).toHaveLength(6);
  });
});
