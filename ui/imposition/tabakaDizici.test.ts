import { describe, expect, it } from 'vitest';
import { alternateRotation, layoutBlock, positionOffset } from './blok';
import { KARISIK_EBAT_DUZEN_MESAJI } from './karisikEbat';
import { imposeSheetFaces, sourceSizedFaces } from './tabakaDizici';
import { duzen, geometriler, ozet, sayfalar } from './tabakaSinama';
import { TabakaHatasi } from './tabakaTurleri';

describe('block and cell positions', () => {
  it('places 90 × 50 cards 3 × 8 on 320 × 450 with marks: insets 4, free 42, origin 25', () => {
    const c = duzen(1, 90, 50, {
      mode: 'multi',
      pattern: 'repeat',
      cols: 3,
      rows: 8,
      sw: 320,
      sh: 450,
      marks: true,
      markOffset: 1,
      markLength: 3,
      bleed: 0,
    });
    expect(layoutBlock(c)).toMatchObject({ w: 90, h: 50, cols: 3, rows: 8, width: 270, height: 400 });
    const [yuz] = imposeSheetFaces(c);
    expect(yuz).toMatchObject({ sheet: 0, back: false, width: 320, height: 450 });
    expect(yuz.cells).toHaveLength(24);
    expect(yuz.cells[0]).toMatchObject({ x: 25, y: 25, w: 90, h: 50, cell: 0, creep: 0 });
    expect(yuz.cells[4]).toMatchObject({ x: 115, y: 75, cell: 4, page: 1, orderIndex: 0 });
  });

  it('keeps the margin as a hard minimum and lets marks take only the room there is', () => {
    const c = duzen(1, 100, 100, { mode: 'single', sw: 104, sh: 200, margin: 1, marks: true, bleed: 3 });
    // Marks would want max(1, 3) + 3 = 6 mm; only 2 mm is there across, so the margin of 1 rules
    // the inset there being less than the 2 mm the marks can get.
    const [yuz] = imposeSheetFaces(c);
    expect(yuz.cells[0].x).toBe(2);
    expect(yuz.cells[0].y).toBe(50);
  });

  it('turns the cell for 90 and 270 only and sizes the cell from art or trim', () => {
    expect(layoutBlock(duzen(1, 90, 50, { rotation: 90 }))).toMatchObject({ w: 50, h: 90 });
    expect(layoutBlock(duzen(1, 90, 50, { rotation: 180 }))).toMatchObject({ w: 90, h: 50 });
    expect(layoutBlock(duzen(1, 90, 50, { artW: 96, artH: 56 }))).toMatchObject({ w: 96, h: 56 });
    expect(layoutBlock(duzen(1, 90, 50, { artW: 96, artH: 0 }))).toMatchObject({ w: 96, h: 50 });
    expect(layoutBlock(duzen(1, 90, 50, { artW: 96, artH: 56, trimSlots: true }))).toMatchObject({ w: 90, h: 50 });
    // Trimmed slots only apply to unscaled pages.
    expect(
      layoutBlock(duzen(1, 90, 50, { artW: 96, artH: 56, trimSlots: true, scale: 'fit' })),
    ).toMatchObject({ w: 96, h: 56 });
    expect(layoutBlock(duzen(1, 90, 50, { mode: 'booklet', cols: 5 }))).toMatchObject({ cols: 2, rows: 1, width: 180 });
    expect(layoutBlock(duzen(1, 90, 50, { mode: 'crossfold', gx: 4, gy: 2 }))).toMatchObject({
      cols: 2,
      rows: 2,
      width: 184,
      height: 102,
    });
    expect(layoutBlock(duzen(1, 90, 50, { mode: 'single', cols: 5, rows: 5 }))).toMatchObject({ cols: 1, rows: 1 });
  });

  it('reads only the words left, right, top and bottom of a position', () => {
    expect(positionOffset('top-left', 40, 20)).toEqual({ x: 0, y: 0 });
    expect(positionOffset('bottom-right', 40, 20)).toEqual({ x: 40, y: 20 });
    expect(positionOffset('center', 40, 20)).toEqual({ x: 20, y: 10 });
    expect(positionOffset('right', -40, 20)).toEqual({ x: -40, y: 10 });
    expect(positionOffset(undefined, 40, 20)).toEqual({ x: 20, y: 10 });
  });

  it('lets a block wider than the sheet run off the right edge at "left" and overhang both at "center"', () => {
    const c = duzen(1, 90, 50, { mode: 'multi', pattern: 'repeat', cols: 4, sw: 320, sh: 100, margin: 5 });
    const sol = imposeSheetFaces({ ...c, position: 'left' })[0].cells;
    expect(sol[0].x).toBe(5);
    expect(sol[3].x + sol[3].w).toBe(365);
    const orta = imposeSheetFaces(c)[0].cells;
    expect(orta[0].x).toBe(-20);
    expect(orta[3].x + orta[3].w).toBe(340);
  });

  it('answers new objects on every call', () => {
    const c = duzen(2, 90, 50, { mode: 'multi', cols: 2, sw: 200, sh: 100 });
    const a = imposeSheetFaces(c);
    a[0].cells[0].x = 999;
    expect(imposeSheetFaces(c)[0].cells[0].x).not.toBe(999);
  });
});

describe('patterns', () => {
  const grid = (pattern: string, cols: number, rows: number, n: number) =>
    duzen(n, 10, 10, { mode: 'multi', pattern: pattern as never, cols, rows, sw: 100, sh: 100 });

  it.each([
    ['cut', 2, 1, 6, ['0f 1,4', '1f 2,5', '2f 3,6']],
    ['cut-column', 2, 2, 8, ['0f 1,5,2,6', '1f 3,7,4,8']],
    ['cut-row', 2, 2, 8, ['0f 1,2,5,6', '1f 3,4,7,8']],
    ['repeat', 2, 2, 3, ['0f 1,1,1,1', '1f 2,2,2,2', '2f 3,3,3,3']],
    ['unique', 2, 2, 6, ['0f 1,2,3,4', '1f 5,6,-,-']],
    ['rows', 3, 2, 3, ['0f 1,1,1,2,2,2', '1f 3,3,3,-,-,-']],
    ['columns', 3, 2, 4, ['0f 1,2,3,1,2,3', '1f 4,-,-,4,-,-']],
    ['mixed', 2, 2, 5, ['0f 1,2,3,4', '1f 5,-,-,-']],
  ])('%s on %i × %i with %i pages', (pattern, cols, rows, n, beklenen) => {
    expect(ozet(imposeSheetFaces(grid(pattern, cols, rows, n)))).toEqual(beklenen);
  });

  it('keeps blank slots of the order in the flow with their index', () => {
    const c = { ...grid('unique', 2, 1, 3), order: [1, null, 3] };
    const [yuz, ikinci] = imposeSheetFaces(c);
    expect(yuz.cells.map((g) => [g.page, g.orderIndex])).toEqual([
      [1, 0],
      [null, 1],
    ]);
    expect(ikinci.cells.map((g) => [g.page, g.orderIndex])).toEqual([
      [3, 2],
      [null, -1],
    ]);
  });

  it('lays modes none and single one page per face', () => {
    expect(ozet(imposeSheetFaces(duzen(3, 90, 50, { mode: 'single', sw: 200, sh: 200 })))).toEqual([
      '0f 1',
      '1f 2',
      '2f 3',
    ]);
    expect(ozet(imposeSheetFaces(duzen(3, 90, 50, { duplex: true })))).toEqual(['0f 1', '0b 2', '1f 3', '1b -']);
  });

  it('makes only fronts for the "mixed" pattern, duplex or not', () => {
    const yuzler = imposeSheetFaces({ ...grid('mixed', 2, 1, 4), duplex: true });
    expect(ozet(yuzler)).toEqual(['0f 1,2', '1f 3,4']);
  });
});

describe('both sides', () => {
  const kart = (yama = {}) =>
    duzen(4, 90, 50, { mode: 'multi', cols: 2, rows: 1, sw: 200, sh: 100, duplex: true, ...yama });

  it('reads the order in front/back pairs and mirrors the back on the horizontal edge', () => {
    expect(ozet(imposeSheetFaces(kart()))).toEqual(['0f 1,3', '0b 4,2']);
  });

  it('mirrors rows on the vertical edge and turns every back cell half a turn', () => {
    const c = duzen(8, 90, 50, {
      mode: 'multi',
      cols: 2,
      rows: 2,
      sw: 200,
      sh: 200,
      duplex: true,
      backFlip: 'vertical',
      rotation: 270,
      rotations: { 'cell:0:1:1': 90 },
    });
    const [on, arka] = imposeSheetFaces(c);
    expect(sayfalar(on)).toEqual([1, 3, 5, 7]);
    // Back cell c backs the front cell of the mirrored row.
    expect(sayfalar(arka)).toEqual([6, 8, 2, 4]);
    expect(on.cells.map((g) => g.rotation)).toEqual([270, 270, 270, 270]);
    // 270 + 180 reduced to 90; the per-cell value replaces the automatic turn.
    expect(arka.cells.map((g) => g.rotation)).toEqual([90, 90, 90, 90]);
    const c2 = { ...c, rotation: 0, rotations: { 'cell:0:1:1': 90 } };
    expect(imposeSheetFaces(c2)[1].cells.map((g) => g.rotation)).toEqual([180, 90, 180, 180]);
  });

  it('does not turn backs for "horizontal" or "inplace" duplex', () => {
    for (const backFlip of ['horizontal', 'inplace'] as const) {
      const [, arka] = imposeSheetFaces(kart({ backFlip }));
      expect(arka.cells.map((g) => g.rotation)).toEqual([0, 0]);
    }
    // In place the back is printed in the same cells as the front.
    expect(ozet(imposeSheetFaces(kart({ backFlip: 'inplace' })))).toEqual(['0f 1,3', '0b 2,4']);
  });

  it('mirrors the block position on the back: a 270 mm block at "left" with inset 4 starts at 4 and 46', () => {
    const c = duzen(6, 90, 50, {
      mode: 'multi',
      cols: 3,
      rows: 1,
      sw: 320,
      sh: 100,
      duplex: true,
      marks: true,
      position: 'left',
    });
    const [on, arka] = imposeSheetFaces(c);
    expect(on.cells[0].x).toBe(4);
    expect(arka.cells[0].x).toBe(46);
    // Without mirroring the back block stands where the front block does, plus the back offset.
    const duz = imposeSheetFaces({ ...c, mirrorBackPosition: false, backOffsetX: 1.5, backOffsetY: -2 });
    expect(duz[1].cells[0].x).toBe(5.5);
    expect(duz[1].cells[0].y).toBe(duz[0].cells[0].y - 2);
  });

  it('puts a fixed back behind every front cell except behind blanks', () => {
    const c = duzen(5, 90, 50, {
      mode: 'multi',
      cols: 2,
      rows: 2,
      sw: 200,
      sh: 200,
      duplex: true,
      order: [1, 2, 3, 5],
      fixedBack: 5,
    });
    expect(ozet(imposeSheetFaces(c))).toEqual(['0f 1,2,3,-', '0b 5,5,-,5']);
  });

  it('makes exactly one sheet when both faces are fixed', () => {
    const c = duzen(9, 90, 50, {
      mode: 'multi',
      cols: 2,
      rows: 1,
      sw: 200,
      sh: 100,
      duplex: true,
      fixedFront: 3,
      fixedBack: 7,
    });
    expect(ozet(imposeSheetFaces(c))).toEqual(['0f 3,3', '0b 7,7']);
  });

  it('fills a fixed front over a flowing back, and ignores fixed pages without duplex', () => {
    const c = kart({ order: [9, 1, 2, 3], fixedFront: 9 });
    expect(ozet(imposeSheetFaces(c))).toEqual(['0f 9,9', '0b 2,1', '1f 9,-', '1b -,3']);
    expect(ozet(imposeSheetFaces({ ...c, duplex: false }))).toEqual(['0f 9,1', '1f 2,3']);
  });
});

describe('rotation', () => {
  it('adds the alternating turn without reducing it: rotation 270 gives 450 on odd rows', () => {
    const c = duzen(1, 90, 50, {
      mode: 'multi',
      pattern: 'repeat',
      cols: 2,
      rows: 2,
      sw: 300,
      sh: 300,
      rotation: 270,
      alternateRows: true,
    });
    expect(imposeSheetFaces(c)[0].cells.map((g) => g.rotation)).toEqual([270, 270, 450, 450]);
  });

  it.each([
    [true, false, [0, 0, 0, 180, 180, 180]],
    [false, true, [0, 180, 0, 0, 180, 0]],
    [true, true, [0, 180, 0, 180, 0, 180]],
  ])('alternateRotation rows %s columns %s', (alternateRows, alternateColumns, beklenen) => {
    const c = { alternateRows, alternateColumns };
    expect([0, 1, 2, 3, 4, 5].map((s) => alternateRotation(c, s, 3))).toEqual(beklenen);
  });

  it('takes the most specific key: cell, then slot, then page, then the layout rotation', () => {
    const c = duzen(4, 90, 50, {
      mode: 'multi',
      cols: 2,
      rows: 1,
      sw: 200,
      sh: 100,
      rotation: 0,
      rotations: { 'page:2': 270, 'slot:1': 90, 'cell:1:0:1': 180 },
    });
    const yuzler = imposeSheetFaces(c);
    expect(yuzler.map((y) => y.cells.map((g) => g.rotation))).toEqual([
      [0, 90],
      [270, 180],
    ]);
  });

  it('gives a back cell the slot key of the front slot it backs', () => {
    const c = duzen(4, 90, 50, {
      mode: 'multi',
      cols: 2,
      rows: 1,
      sw: 200,
      sh: 100,
      duplex: true,
      rotations: { 'slot:0': 90 },
      alternateColumns: true,
    });
    const [on, arka] = imposeSheetFaces(c);
    expect(on.cells.map((g) => g.rotation)).toEqual([90, 180]);
    // Back cell 1 backs front slot 0: its key and its (even-column) alternating turn.
    expect(arka.cells.map((g) => g.rotation)).toEqual([180, 90]);
  });
});

describe('staggered grids', () => {
  it('shifts odd rows and mirrors the back slot by slot', () => {
    const c = duzen(12, 40, 30, {
      mode: 'multi',
      cols: 3,
      rows: 2,
      gx: 2,
      gy: 2,
      saskin: 'satir',
      sw: 145,
      sh: 62,
      duplex: true,
    });
    const blok = layoutBlock(c);
    expect(blok).toMatchObject({ width: 145, height: 62, saskin: { px: 42, py: 32, kayma: 21 } });
    const [on, arka] = imposeSheetFaces(c);
    expect(on.cells.map((g) => [g.x, g.y])).toEqual([
      [0, 0],
      [42, 0],
      [84, 0],
      [21, 32],
      [63, 32],
      [105, 32],
    ]);
    expect(arka.cells[0].x).toBe(21);
    expect(arka.cells[3].x).toBe(0);
  });

  it('staggers columns downward', () => {
    const c = duzen(1, 40, 30, {
      mode: 'multi',
      pattern: 'repeat',
      cols: 2,
      rows: 2,
      gx: 2,
      gy: 2,
      saskin: 'sutun',
      sw: 82,
      sh: 78,
    });
    expect(layoutBlock(c)).toMatchObject({ width: 82, height: 78 });
    expect(imposeSheetFaces(c)[0].cells.map((g) => [g.x, g.y])).toEqual([
      [0, 0],
      [42, 16],
      [0, 32],
      [42, 48],
    ]);
  });
});

describe('refusals and own-size faces', () => {
  it('fails with the first validation sentence', () => {
    const c = duzen(2, 90, 50, { gx: -1, cols: 0 });
    expect(() => imposeSheetFaces(c)).toThrow(new TabakaHatasi('Boşluk ve taşma ölçüleri geçersiz.'));
    expect(() => imposeSheetFaces({ ...duzen(2, 90, 50), sw: 0 }, { birim: 'in' })).toThrow(
      'Tabaka ve sayfa ölçüleri 0–78,74 inç arasında olmalı.',
    );
  });

  it('refuses mixed sizes outside the several-up mode and in cut-and-stack patterns', () => {
    const pageGeometries = geometriler([90, 50], [100, 60]);
    for (const yama of [{ mode: 'booklet' }, { mode: 'multi', pattern: 'cut-row' }] as const) {
      expect(() => imposeSheetFaces(duzen(2, 90, 50, { pageGeometries, sw: 300, sh: 300, ...yama }))).toThrow(
        KARISIK_EBAT_DUZEN_MESAJI,
      );
    }
    expect(imposeSheetFaces(duzen(2, 90, 50, { pageGeometries }))).toHaveLength(2);
  });

  it('gives every face of mode none its own page size, the whole MediaBox for crop "media"', () => {
    const pageGeometries = [
      { width: 210, height: 297, bleed: 2 },
      { width: 148, height: 210, bleed: 0, medya: { l: 3, t: 3, r: 3, b: 3 } },
    ];
    const c = duzen(2, 210, 297, { pageGeometries, crop: 'media', bleed: 1 });
    const [a4, a5] = sourceSizedFaces(c);
    expect(a4).toMatchObject({ width: 210, height: 297 });
    expect(a4.cells[0]).toMatchObject({ x: 0, y: 0, w: 210, h: 297, bleed: 2 });
    expect(a5).toMatchObject({ width: 154, height: 216 });
    expect(a5.cells[0]).toMatchObject({ x: 0, y: 0, w: 154, h: 216, bleed: 0, medya: true });
    // Another box: the trim size and the page's own bleed; a quarter turn swaps the face.
    const kirp = sourceSizedFaces({ ...c, crop: 'trim', contentRotation: 90 });
    expect(kirp[1]).toMatchObject({ width: 210, height: 148 });
    expect(kirp[1].cells[0]).toMatchObject({ w: 210, h: 148, bleed: 0 });
    expect(kirp[1].cells[0].medya).toBeUndefined();
    // With a sheet size chosen the faces stay as built.
    expect(sourceSizedFaces({ ...c, sourceSize: false })[1]).toMatchObject({ width: 210, height: 297 });
  });

  it('carries a slot crop of a copy override into its cell', () => {
    const c = duzen(2, 90, 50, {
      mode: 'multi',
      cols: 2,
      sw: 200,
      sh: 100,
      ownSizes: false,
      pageGeometries: geometriler([90, 50], [90, 50]),
      copyOverrides: { '1': { crop: { l: 1, t: 2, r: 3, b: 4 } } },
    });
    const [yuz] = imposeSheetFaces(c);
    expect(yuz.cells[0].crop).toBeUndefined();
    expect(yuz.cells[1].crop).toEqual({ l: 1, t: 2, r: 3, b: 4 });
  });
});
