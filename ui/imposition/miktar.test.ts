import { describe, expect, it } from 'vitest';
import { MAX_QUANTITY, type DuzenAyarlari } from './duzenAyarlari';
import {
  ADETLER_SIFIR_MESAJI,
  buildSheetFaces,
  copiesPerDesign,
  expandedOrder,
  expandVdpOrder,
  fixedFacePages,
  isPairedDuplex,
  movePagePair,
  pageQuantity,
  quantityOrderIndices,
  quantityTotals,
  vdpCardConfig,
  vdpCardTotals,
  vdpPrintCounts,
  vdpRowsAndCards,
} from './miktar';
import { duzen, geometriler, ozet } from './tabakaSinama';

const vdp = (copies: number, satir = 0): DuzenAyarlari['vdp'] => ({
  enabled: true,
  data: { columns: [], rows: new Array(satir).fill({}), numbering: null },
  fields: [],
  copies,
  order: 'sheet',
});

const kartlar = (n: number, yama: Partial<DuzenAyarlari> = {}) =>
  duzen(n, 90, 50, { mode: 'multi', cols: 2, rows: 5, sw: 200, sh: 300, ...yama });

describe('quantities', () => {
  it.each([
    [2.7, 2],
    [-3, 1],
    [undefined, 1],
    [Number.NaN, 1],
    [0, 0],
    [1e9, MAX_QUANTITY],
  ])('pageQuantity of %s is %i', (deger, beklenen) => {
    const quantities: Record<string, number> = deger === undefined ? {} : { '0': deger };
    expect(pageQuantity({ quantities }, 0)).toBe(beklenen);
  });

  it('fills a repeat sheet with one design: 250 copies on 2 × 5 take 25 sheets', () => {
    const c = kartlar(1, { pattern: 'repeat', quantities: { '0': 250 } });
    expect(copiesPerDesign(c)(0)).toBe(10);
    expect(expandedOrder(c)).toEqual(new Array(25).fill(1));
    const yuzler = buildSheetFaces(c);
    expect(yuzler).toHaveLength(25);
    expect(quantityTotals(c, yuzler)).toEqual({ istenen: 250, basilan: 250 });
    expect(copiesPerDesign({ ...c, pattern: 'rows' })(0)).toBe(2);
    expect(copiesPerDesign({ ...c, pattern: 'columns' })(0)).toBe(5);
    expect(copiesPerDesign({ ...c, vdp: vdp(3) })(0)).toBe(1);
  });

  it('repeats and drops slots: quantities 3, 0 and 1 give 1, 1, 1, 3 with listIndex 0, 0, 0, 2', () => {
    const c = kartlar(3, { cols: 2, rows: 2, quantities: { '0': 3, '1': 0, '2': 1 } });
    expect(quantityOrderIndices(c)).toEqual([0, 0, 0, 2]);
    expect(expandedOrder(c)).toEqual([1, 1, 1, 3]);
    const [yuz] = buildSheetFaces(c);
    expect(yuz.cells.map((g) => [g.page, g.listIndex])).toEqual([
      [1, 0],
      [1, 0],
      [1, 0],
      [3, 2],
    ]);
  });

  it('does not expand when the quantities change nothing', () => {
    const c = kartlar(3, { quantities: { '0': 1 } });
    expect(quantityOrderIndices(c)).toBeNull();
    expect(expandedOrder(c)).toBe(c.order);
    expect(buildSheetFaces(c)[0].cells.every((g) => g.listIndex === undefined)).toBe(true);
  });

  it('counts the front slot of a duplex card for the whole card', () => {
    const c = kartlar(3, { duplex: true, quantities: { '0': 2 } });
    expect(isPairedDuplex(c)).toBe(true);
    expect(quantityOrderIndices(c)).toEqual([0, 1, 0, 1, 2, -1]);
    expect(quantityOrderIndices({ ...c, quantities: { '0': 1 } })).toBeNull();
    expect(quantityTotals(c, buildSheetFaces(c))).toEqual({ istenen: 3, basilan: 3 });
  });

  it('stops the expanded order at 100,000 entries', () => {
    const c = kartlar(2, { quantities: { '0': 100000 } });
    const q = quantityOrderIndices(c)!;
    expect(q).toHaveLength(MAX_QUANTITY);
    expect(q.every((i) => i === 0)).toBe(true);
  });

  it('refuses a job whose every quantity is 0 instead of printing every slot once', () => {
    const c = kartlar(2, { quantities: { '0': 0, '1': 0 } });
    expect(quantityOrderIndices(c)).toEqual([]);
    expect(expandedOrder(c)).toEqual([]);
    expect(() => buildSheetFaces(c)).toThrow(ADETLER_SIFIR_MESAJI);
    const cift = kartlar(3, { duplex: true, quantities: { '0': 0, '2': 0 } });
    expect(() => buildSheetFaces(cift)).toThrow(ADETLER_SIFIR_MESAJI);
  });

  it('moves the per-slot rotations and copy sizes with their slots', () => {
    const c = kartlar(2, {
      cols: 1,
      rows: 1,
      quantities: { '1': 2 },
      rotations: { 'page:1': 90 },
      pageGeometries: geometriler([90, 50], [90, 50]),
      copyOverrides: { '1': { crop: { l: 1, t: 1, r: 1, b: 1 } } },
      ownSizes: false,
    });
    const yuzler = buildSheetFaces(c);
    expect(yuzler.map((y) => [y.cells[0].page, y.cells[0].rotation, y.cells[0].crop?.l])).toEqual([
      [1, 0, undefined],
      [2, 90, 1],
      [2, 90, 1],
    ]);
  });

  it('movePagePair gives a lone card moved inward a blank partner', () => {
    expect(movePagePair(5, 2, 0)).toEqual([4, -1, 0, 1, 2, 3]);
    expect(movePagePair(4, 0, 1)).toEqual([2, 3, 0, 1]);
    expect(movePagePair(5, 0, 2)).toEqual([2, 3, 4, -1, 0, 1]);
    expect(movePagePair(5, 1, 1)).toBeNull();
    expect(movePagePair(5, 3, 0)).toBeNull();
    expect(movePagePair(5, -1, 0)).toBeNull();
  });

  it('counts fixed pages out of the totals', () => {
    const c = kartlar(3, { duplex: true, cols: 2, rows: 1, fixedBack: 3, quantities: { '0': 2 } });
    expect(fixedFacePages(c)).toEqual([3]);
    expect(isPairedDuplex(c)).toBe(false);
    const yuzler = buildSheetFaces(c);
    expect(ozet(yuzler)).toEqual(['0f 1,1', '0b 3,3', '1f 2,-', '1b -,3']);
    expect(quantityTotals(c, yuzler)).toEqual({ istenen: 3, basilan: 3 });
  });
});

describe('variable data', () => {
  it('gives 500 records of one page their own cell: 50 sheets, copy 0 … 499 in order', () => {
    const c = kartlar(1, { vdp: vdp(500) });
    const yuzler = buildSheetFaces(c);
    expect(yuzler).toHaveLength(50);
    const kopyalar = yuzler.flatMap((y) => y.cells.map((g) => g.copy));
    expect(kopyalar).toEqual(Array.from({ length: 500 }, (_, i) => i));
    expect(yuzler[3].cells.every((g) => g.listIndex === 0)).toBe(true);
    expect(vdpCardTotals(c)).toEqual({ records: 500, cards: 500 });
  });

  it('shares one record between the front and the back of a duplex card', () => {
    const c = kartlar(1, { vdp: vdp(500), duplex: true });
    expect(expandVdpOrder(c)!.order).toHaveLength(1000);
    const yuzler = buildSheetFaces(c);
    expect(yuzler).toHaveLength(100);
    for (let s = 0; s < 50; s++) {
      const [on, arka] = [yuzler[2 * s], yuzler[2 * s + 1]];
      expect(on.cells.map((g) => g.copy)).toEqual(Array.from({ length: 10 }, (_, k) => s * 10 + k));
      // Back cell c backs the front cell of the mirrored column.
      arka.cells.forEach((g, k) => {
        const satir = Math.floor(k / 2);
        const ayna = satir * 2 + (1 - (k % 2));
        expect(g.copy).toBe(on.cells[ayna].copy);
      });
    }
    expect(vdpPrintCounts(c)).toEqual({ records: 500, printed: 500 });
  });

  it('repeats a two-slot card once per record', () => {
    const c = kartlar(2, { vdp: vdp(3), duplex: true });
    expect(expandVdpOrder(c)!.order).toEqual([1, 2, 1, 2, 1, 2]);
  });

  it('prints behind every front the record of that front on a common back', () => {
    const c = kartlar(2, { cols: 2, rows: 2, duplex: true, fixedBack: 2, vdp: vdp(100) });
    const v = expandVdpOrder(c)!;
    expect(v.order).toEqual([1, 2, ...new Array(99).fill(1)]);
    const yuzler = buildSheetFaces(c);
    expect(yuzler).toHaveLength(50);
    const onler = yuzler.filter((y) => !y.back).flatMap((y) => y.cells.map((g) => g.copy));
    expect(onler).toEqual(Array.from({ length: 100 }, (_, i) => i));
    for (let s = 0; s < 25; s++) {
      const [on, arka] = [yuzler[2 * s], yuzler[2 * s + 1]];
      arka.cells.forEach((g, k) => {
        expect(g.page).toBe(2);
        expect(g.copy).toBe(on.cells[Math.floor(k / 2) * 2 + (1 - (k % 2))].copy);
        expect(g.listIndex).toBe(1);
      });
    }
    expect(vdpCardTotals(c)).toEqual({ records: 100, cards: 100 });
  });

  it('gives the common back of a single-up face the record of its one front cell', () => {
    // The record still holds a several-up grid from before; the face has one cell.
    const c = duzen(2, 90, 50, { mode: 'single', cols: 3, rows: 2, duplex: true, fixedBack: 2, vdp: vdp(3), sw: 100, sh: 60 });
    const yuzler = buildSheetFaces(c);
    expect(yuzler.map((y) => [y.cells[0].page, y.cells[0].copy])).toEqual([
      [1, 0],
      [2, 0],
      [1, 1],
      [2, 1],
      [1, 2],
      [2, 2],
    ]);
  });

  it('repeats a whole booklet per record: 12 faces, signatures 0 … 2, copy per job copy', () => {
    const c = duzen(8, 148, 210, { mode: 'booklet', sw: 300, sh: 210, vdp: vdp(3) });
    const yuzler = buildSheetFaces(c);
    expect(yuzler.map((y) => y.sheet)).toEqual([0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5]);
    expect(yuzler.map((y) => y.signature)).toEqual([0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2]);
    expect(yuzler.map((y) => y.cells[0].copy)).toEqual([0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2]);
    expect(yuzler[0].cells[0].listIndex).toBeUndefined();
    const hic = buildSheetFaces({ ...c, vdp: vdp(0) });
    expect(hic).toHaveLength(4);
    expect(hic.flatMap((y) => y.cells.map((g) => g.copy))).toEqual(new Array(8).fill(0));
    expect(vdpCardTotals({ ...c, vdp: vdp(0) })).toEqual({ records: 0, cards: 1 });
    // A blank page of a booklet prints no record.
    const alti = buildSheetFaces({ ...c, order: [1, 2, 3, 4, 5, 6] });
    expect(alti[0].cells.map((g) => g.copy)).toEqual([null, 0]);
  });

  it("gives a cross fold's positions beyond the order no slot and no record", () => {
    // One page repeated per record: the faces are built from the one-page order, so positions
    // 1 … 7 are blanks that keep their index but show no slot of the order.
    const bir = duzen(1, 100, 140, { mode: 'crossfold', sw: 220, sh: 300, vdp: vdp(3) });
    const [on, arka] = buildSheetFaces(bir);
    expect(on.cells.map((g) => [g.page, g.orderIndex, g.listIndex, g.copy])).toEqual([
      [null, 4, -1, null],
      [null, 3, -1, null],
      [null, 7, -1, null],
      [1, 0, 0, 0],
    ]);
    expect(arka.cells.every((g) => g.page === null && g.listIndex === -1 && g.copy === null)).toBe(true);
    // Quantities: slot 0 three times gives the order 1, 1, 1, 2; positions 4 … 7 are blanks.
    const adetli = duzen(2, 100, 140, { mode: 'crossfold', sw: 220, sh: 300, quantities: { '0': 3 } });
    const [on2, arka2] = buildSheetFaces(adetli);
    expect(on2.cells.map((g) => [g.page, g.orderIndex, g.listIndex])).toEqual([
      [null, 4, -1],
      [2, 3, 1],
      [null, 7, -1],
      [1, 0, 0],
    ]);
    expect(arka2.cells.map((g) => [g.page, g.orderIndex, g.listIndex])).toEqual([
      [1, 2, 0],
      [null, 5, -1],
      [1, 1, 0],
      [null, 6, -1],
    ]);
  });

  it('grows the records to the cards the quantities ask for', () => {
    const c = kartlar(2, { cols: 2, rows: 2, quantities: { '0': 2 }, vdp: vdp(1) });
    const [yuz] = buildSheetFaces(c);
    expect(yuz.cells.map((g) => [g.page, g.copy, g.listIndex])).toEqual([
      [1, 0, 0],
      [1, 1, 0],
      [2, 2, 1],
      [null, null, -1],
    ]);
  });

  it('prints no record beyond the records asked for', () => {
    const c = kartlar(4, { cols: 2, rows: 2, vdp: vdp(2, 7) });
    const [yuz] = buildSheetFaces(c);
    expect(yuz.cells.map((g) => g.copy)).toEqual([0, 1, null, null]);
    expect(vdpPrintCounts(c)).toEqual({ records: 2, printed: 2 });
    expect(vdpRowsAndCards(c)).toEqual({ satir: 7, kart: 4 });
    expect(vdpRowsAndCards(kartlar(1))).toBeNull();
  });

  it('caps the records at 100,000', () => {
    expect(expandVdpOrder(kartlar(1, { vdp: vdp(250000) }))!.records).toBe(MAX_QUANTITY);
    expect(expandVdpOrder(kartlar(1, { vdp: { ...vdp(5), enabled: false } }))).toBeNull();
  });

  it('builds the record of a one-card view', () => {
    const c = kartlar(2, {
      artW: 96,
      artH: 56,
      duplex: true,
      marks: true,
      bleed: 3,
      rotations: { 'page:1': 90 },
      slug: { ...duzen(1, 1, 1).slug, enabled: true },
    });
    const kart = vdpCardConfig(c, vdp(4), 7, c.slug);
    expect(kart).toMatchObject({
      mode: 'none',
      pattern: 'unique',
      sw: 96,
      sh: 56,
      duplex: false,
      marks: false,
      bleed: 0,
      rotations: {},
      sourceSize: false,
      eyeMarks: [],
      vdp: { enabled: true, copies: 4, imagesRev: 7 },
    });
    expect(kart.slug.enabled).toBe(false);
    const karisik = kartlar(2, { pageGeometries: geometriler([90, 50], [100, 70]) });
    expect(vdpCardConfig(karisik, vdp(1), 0, c.slug, 1)).toMatchObject({ w: 100, h: 70, sw: 100, sh: 70, crop: 'trim' });
  });
});
