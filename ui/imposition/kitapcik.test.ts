import { describe, expect, it } from 'vitest';
import { imposeSheetFaces } from './tabakaDizici';
import { duzen, ozet } from './tabakaSinama';

const kitapcik = (n: number, yama = {}) =>
  duzen(n, 148, 210, { mode: 'booklet', sw: 320, sh: 230, ...yama });

describe('booklets', () => {
  it.each([
    [8, 0, 'left', ['0f 8,1', '0b 2,7', '1f 6,3', '1b 4,5']],
    [8, 0, 'right', ['0f 1,8', '0b 7,2', '1f 3,6', '1b 5,4']],
    [6, 0, 'left', ['0f -,1', '0b 2,-', '1f 6,3', '1b 4,5']],
    [10, 4, 'left', ['0f 4,1', '0b 2,3', '1f 8,5', '1b 6,7', '2f -,9', '2b 10,-']],
    [10, 8, 'left', ['0f 8,1', '0b 2,7', '1f 6,3', '1b 4,5', '2f -,9', '2b 10,-']],
  ])('%i pages, signature %i, binding %s', (n, signature, binding, beklenen) => {
    const yuzler = imposeSheetFaces(kitapcik(n, { signature, binding }));
    expect(ozet(yuzler)).toEqual(beklenen);
  });

  it('numbers signatures and gives blank pages index -1', () => {
    const yuzler = imposeSheetFaces(kitapcik(10, { signature: 4 }));
    expect(yuzler.map((y) => y.signature)).toEqual([0, 0, 1, 1, 2, 2]);
    expect(yuzler[4].cells.map((g) => g.orderIndex)).toEqual([-1, 8]);
    expect(yuzler[5].cells.map((g) => g.orderIndex)).toEqual([9, -1]);
    expect(imposeSheetFaces(kitapcik(8)).every((y) => y.signature === 0)).toBe(true);
  });

  it('moves the pages of inner sheets towards the spine by the creep', () => {
    const c = kitapcik(16, { creep: 0.2, position: 'left', sw: 296 });
    const yuzler = imposeSheetFaces(c);
    expect(yuzler).toHaveLength(8);
    const [sol0, sag0] = yuzler[0].cells;
    expect([sol0.x, sag0.x, sol0.creep, sag0.creep]).toEqual([0, 148, 0, 0]);
    for (const yuz of yuzler.slice(6)) {
      const [sol, sag] = yuz.cells;
      expect(sol.x).toBeCloseTo(0.6, 12);
      expect(sag.x).toBeCloseTo(148 - 0.6, 12);
      expect(sol.creep).toBeCloseTo(0.6, 12);
      expect(sag.creep).toBeCloseTo(-0.6, 12);
    }
  });

  it('makes backs with duplex off, and mirrors the back block for "inplace"', () => {
    expect(imposeSheetFaces(kitapcik(4, { duplex: false })).map((y) => y.back)).toEqual([false, true]);
    const [on, arka] = imposeSheetFaces(kitapcik(4, { backFlip: 'inplace', position: 'left' }));
    expect(on.cells[0].x).toBe(0);
    expect(arka.cells[0].x).toBe(320 - 296);
    // No half turn on the backs of a booklet, even on the vertical edge.
    const dikey = imposeSheetFaces(kitapcik(4, { backFlip: 'vertical', position: 'top', duplex: true }));
    expect(dikey[1].cells.map((g) => g.rotation)).toEqual([0, 0]);
    expect(dikey[1].cells[0].y).toBe(230 - 210);
    // "none" leaves the back where the front is.
    const yok = imposeSheetFaces(kitapcik(4, { backFlip: 'none', position: 'left' }));
    expect(yok[1].cells[0].x).toBe(0);
  });

  it('ignores the pattern, fixed faces and the grid', () => {
    const c = kitapcik(8, { pattern: 'repeat', cols: 3, rows: 4, fixedFront: 1, duplex: true });
    expect(ozet(imposeSheetFaces(c))).toEqual(['0f 8,1', '0b 2,7', '1f 6,3', '1b 4,5']);
  });
});

describe('cross folds', () => {
  const capraz = (n: number, yama = {}) => duzen(n, 100, 140, { mode: 'crossfold', sw: 220, sh: 300, ...yama });

  it('lays 8 pages in the order of a sheet folded twice, the top row upside down', () => {
    const [on, arka] = imposeSheetFaces(capraz(8));
    expect(ozet([on, arka])).toEqual(['0f 5,4,8,1', '0b 3,6,2,7']);
    expect(on.cells.map((g) => g.rotation)).toEqual([180, 180, 0, 0]);
    expect(arka.cells.map((g) => g.rotation)).toEqual([180, 180, 0, 0]);
    expect([on.signature, arka.signature]).toEqual([0, 0]);
  });

  it('swaps the cells of each row for right binding', () => {
    expect(ozet(imposeSheetFaces(capraz(8, { binding: 'right' })))).toEqual(['0f 4,5,1,8', '0b 6,3,7,2']);
  });

  it('lays 10 pages on two sheets; the blanks of the second keep their positions as index', () => {
    const yuzler = imposeSheetFaces(capraz(10));
    expect(ozet(yuzler)).toEqual(['0f 5,4,8,1', '0b 3,6,2,7', '1f -,-,-,9', '1b -,-,10,-']);
    // The second front holds only page 9; its blanks are positions 13, 12 and 16 of the order.
    expect(yuzler[2].cells.map((g) => g.orderIndex)).toEqual([12, 11, 15, 8]);
    expect(yuzler[3].cells.map((g) => g.orderIndex)).toEqual([10, 13, 9, 14]);
    expect(yuzler[2].cells.map((g) => g.page)).toEqual([null, null, null, 9]);
    expect(yuzler.map((y) => y.signature)).toEqual([0, 0, 1, 1]);
    // Right binding swaps the blanks with their row neighbours like any other cell.
    const sag = imposeSheetFaces(capraz(10, { binding: 'right' }));
    expect(sag[2].cells.map((g) => g.orderIndex)).toEqual([11, 12, 8, 15]);
  });

  it('adds the top-row half turn to the layout rotation without reducing it', () => {
    const [on] = imposeSheetFaces(capraz(8, { rotation: 270, sw: 300, sh: 220 }));
    expect(on.cells.map((g) => g.rotation)).toEqual([450, 450, 270, 270]);
  });
});
