import { describe, expect, it } from 'vitest';
import { ayar, goz, izgaraYuzu, yuvarla } from './isaretDeneme';
import { benzersizKonumlar, type IsaretCizgisi } from './isaretTurleri';
import { cropMarks, KESIM_ISARETLERI_DISARIDA, trimBoxes } from './kesimIsaretleri';

const dikey = (c: IsaretCizgisi) => c.x1 === c.x2;
const yatay = (c: IsaretCizgisi) => c.y1 === c.y2;

describe('trimBoxes', () => {
  it('centres the laid trim in each placed cell, skips blanks and takes creep back out', () => {
    const face = {
      width: 300,
      height: 200,
      cells: [goz(10, 20, 56, 106, { creep: 0.5 }), goz(80, 20, 56, 106, { page: null })],
    };
    const b = trimBoxes(face, ayar({ w: 50, h: 100 }));
    expect(b).toHaveLength(1);
    expect(b[0]).toMatchObject({ x: 12.5, y: 23, w: 50, h: 100, creep: 0.5, page: 1 });
  });

  it('swaps the trim for a quarter turn of the layout and keeps own-bleed cells as they are', () => {
    const face = { width: 300, height: 200, cells: [goz(0, 0, 100, 50), goz(120, 0, 30, 40, { bleed: 2 })] };
    const b = trimBoxes(face, ayar({ w: 50, h: 100, rotation: 270 }));
    expect(b.map(({ x, y, w, h }) => ({ x, y, w, h }))).toEqual([
      { x: 0, y: 0, w: 100, h: 50 },
      { x: 120, y: 0, w: 30, h: 40 },
    ]);
  });
});

describe('cropMarks', () => {
  const izgara = izgaraYuzu(200, 200, 50, 50, 2, 2, 50, 50);
  const isaretli = ayar({ marks: true, markOffset: 1, markLength: 3, bleed: 0, w: 50, h: 50 });

  it('is empty with the marks off or only blank cells', () => {
    expect(cropMarks(izgara, ayar({ w: 50, h: 50 }))).toEqual([]);
    const bos = { ...izgara, cells: izgara.cells.map((c) => ({ ...c, page: null })) };
    expect(cropMarks(bos, isaretli)).toEqual([]);
  });

  it('marks a 2 × 2 grid without gaps with 12 outer lines, inner marks or not', () => {
    const ic = cropMarks(izgara, isaretli);
    const dis = cropMarks(izgara, { ...isaretli, innerMarks: false });
    expect(ic).toEqual(dis);
    expect(ic).toHaveLength(12);
    // three x positions above and below, three y positions left and right
    expect(ic.filter(dikey).map((c) => c.x1)).toEqual([50, 50, 100, 100, 150, 150]);
    expect(ic.filter(yatay).map((c) => c.y1)).toEqual([50, 50, 100, 100, 150, 150]);
    expect(ic.slice(0, 2)).toEqual([
      { x1: 50, y1: 46, x2: 50, y2: 49 },
      { x1: 50, y1: 151, x2: 50, y2: 154 },
    ]);
    expect(ic[6]).toEqual({ x1: 46, y1: 50, x2: 49, y2: 50 });
  });

  it('adds the per-cell marks in gutters wider than twice the gap plus the length', () => {
    const oluklu = izgaraYuzu(200, 200, 40, 40, 2, 2, 50, 50, 10, 10);
    const ic = cropMarks(oluklu, isaretli);
    const dis = cropMarks(oluklu, { ...isaretli, innerMarks: false });
    expect(dis).toHaveLength(16);
    expect(ic.slice(0, 16)).toEqual(dis);
    // below the top-left cell, in the gutter between the rows
    expect(ic).toContainEqual({ x1: 40, y1: 91, x2: 40, y2: 94 });
    expect(dis).not.toContainEqual({ x1: 40, y1: 91, x2: 40, y2: 94 });
    expect(ic).toHaveLength(32);
  });

  it('marks a booklet spread only at its four outer corners, not at the fold', () => {
    const yayilim = izgaraYuzu(440, 317, 10, 10, 2, 1, 210, 297);
    const c = cropMarks(yayilim, ayar({ mode: 'booklet', marks: true, w: 210, h: 297 }));
    expect(c).toHaveLength(8);
    expect(c.some((l) => dikey(l) && l.x1 === 220)).toBe(false);
    expect(new Set(c.filter(dikey).map((l) => l.x1))).toEqual(new Set([10, 430]));
    expect(new Set(c.filter(yatay).map((l) => l.y1))).toEqual(new Set([10, 307]));
  });

  it('keeps booklet marks on the trim before creep, so they line up across the spread', () => {
    const kaymali = {
      width: 440,
      height: 317,
      cells: [goz(10.2, 10, 210, 297, { creep: 0.2 }), goz(219.8, 10, 210, 297, { creep: -0.2 })],
    };
    const duz = izgaraYuzu(440, 317, 10, 10, 2, 1, 210, 297);
    const cfg = ayar({ mode: 'booklet', marks: true, w: 210, h: 297 });
    expect(yuvarla(cropMarks(kaymali, cfg))).toEqual(cropMarks(duz, cfg));
  });

  it('starts the marks at the edge of an art box 3 mm larger than the trim', () => {
    const face = { width: 200, height: 200, cells: [goz(50, 50, 56, 56)] };
    const c = cropMarks(face, { ...isaretli, markOffset: 1 });
    // trim 53..103; the mark above its left edge ends 3 mm above the trim, at the slot edge
    expect(c[0]).toEqual({ x1: 53, y1: 47, x2: 53, y2: 50 });
    expect(c).toContainEqual({ x1: 47, y1: 53, x2: 50, y2: 53 });
  });

  it('marks every cell of a mixed-size face at its own gap, without outer marks', () => {
    const face = {
      width: 300,
      height: 200,
      cells: [goz(20, 20, 100, 60, { bleed: 3 }), goz(150, 20, 40, 40, { bleed: 0 })],
    };
    const c = cropMarks(face, { ...isaretli, innerMarks: false, markOffset: 1 });
    expect(c).toHaveLength(16);
    expect(c[0]).toEqual({ x1: 20, y1: 14, x2: 20, y2: 17 }); // 3 mm: the cell's own bleed
    expect(c[8]).toEqual({ x1: 150, y1: 16, x2: 150, y2: 19 }); // 1 mm: the mark offset
  });

  it('fails when a mark leaves the sheet, and answers the same lines unchecked with allowOutside', () => {
    const yakin = izgaraYuzu(106, 106, 3, 3, 2, 2, 50, 50);
    expect(() => cropMarks(yakin, isaretli)).toThrow(KESIM_ISARETLERI_DISARIDA);
    const c = cropMarks(yakin, isaretli, true);
    expect(c).toHaveLength(12);
    expect(c[0]).toEqual({ x1: 3, y1: -1, x2: 3, y2: 2 });
    expect(cropMarks(yakin, { ...isaretli, markLength: 1 })).toHaveLength(12);
  });

  it('allows 0.01 mm over the sheet edge', () => {
    const kenarda = { width: 58, height: 58, cells: [goz(3.995, 3.995, 50, 50)] };
    expect(() => cropMarks(kenarda, isaretli)).not.toThrow();
    const disarida = { width: 58, height: 58, cells: [goz(3.98, 3.98, 50, 50)] };
    expect(() => cropMarks(disarida, isaretli)).toThrow(KESIM_ISARETLERI_DISARIDA);
  });

  it('marks every cell of a staggered grid and drops the lines that leave the sheet, without error', () => {
    const cfg = { ...isaretli, mode: 'multi' as const, saskin: 'satir' as const, order: [1] };
    const face = {
      width: 130,
      height: 120,
      cells: [goz(2, 2, 50, 50), goz(60, 2, 50, 50), goz(27, 58, 50, 50), goz(85, 58, 50, 50)],
    };
    const c = cropMarks(face, cfg);
    for (const l of c) {
      expect(Math.min(l.x1, l.x2)).toBeGreaterThanOrEqual(0);
      expect(Math.max(l.x1, l.x2)).toBeLessThanOrEqual(130);
      expect(Math.min(l.y1, l.y2)).toBeGreaterThanOrEqual(0);
    }
    // no outer marks: nothing reaches left of the first cell's own marks
    expect(c).toContainEqual({ x1: 27, y1: 109, x2: 27, y2: 112 });
    expect(c.some((l) => l.y1 === -2 || l.y2 === -2)).toBe(false);
  });

  it('drops duplicates within 0.001 mm and keeps the first', () => {
    const face = { width: 200, height: 200, cells: [goz(50, 50, 50, 50), goz(100.0004, 50, 50, 50)] };
    const c = cropMarks(face, isaretli);
    expect(c.filter((l) => dikey(l) && l.y1 < 50).map((l) => l.x1)).toEqual([50, 100, 150.0004]);
  });

  it('gives the same lines with a spatial index on a face of thousands of cells', () => {
    const buyuk = izgaraYuzu(1000, 1000, 5, 5, 60, 60, 10, 10, 6, 6);
    const cfg = { ...isaretli, w: 10, h: 10 };
    const c = cropMarks(buyuk, cfg);
    // 60 columns × 2 edges, above and below; the same for rows; plus the inner marks of the gutters
    const disCizgi = 60 * 2 * 2 * 2;
    expect(cropMarks(buyuk, { ...cfg, innerMarks: false })).toHaveLength(disCizgi);
    expect(c.length).toBe(60 * 60 * 8);
  });
});

describe('benzersizKonumlar', () => {
  it('rounds to 0.0001 mm, keeps the first of equal values and the order met', () => {
    expect(benzersizKonumlar([3, 1.00004, 1.00001, 3.00005, -0.00001, 0])).toEqual([3, 1, 3.0001, 0]);
  });
});
