import { describe, expect, it } from 'vitest';
import { layoutBlock } from './blok';
import { activeStagger, ovalStaggerPitch, staggerLayout, staggerPitch } from './saskin';
import { duzen, geometriler } from './tabakaSinama';

const etiket = (w: number, h: number, yama = {}) =>
  duzen(1, w, h, { mode: 'multi', saskin: 'satir', kesim: { otomatik: { sekil: 'oval' } }, ...yama });

describe('staggered pitches', () => {
  it('packs round labels hexagonally: 40 mm rounds, gaps 3, py = √(43² − 21.5²)', () => {
    const s = staggerLayout(etiket(40, 40, { gx: 3, gy: 3 }), 40, 40)!;
    expect(s.px).toBe(43);
    expect(s.kayma).toBe(21.5);
    expect(s.py).toBeCloseTo(Math.sqrt(43 ** 2 - 21.5 ** 2), 9);
    expect(s.py).toBeCloseTo(37.239, 3);
    // A rectangular die keeps the straight row step.
    expect(staggerLayout(etiket(40, 40, { gx: 3, gy: 3, kesim: {} }), 40, 40)).toEqual({
      saskin: 'satir',
      px: 43,
      py: 43,
      kayma: 21.5,
    });
  });

  it.each([
    ['satir', 52, 27.75, 26],
    ['sutun', 45.109, 32, 16],
  ] as const)('ovals of 50 × 30 in 50 × 30 cells, gaps 2, %s', (saskin, px, py, kayma) => {
    const s = staggerLayout(etiket(50, 30, { gx: 2, gy: 2, saskin }), 50, 30)!;
    expect(s.px).toBeCloseTo(px, 3);
    expect(s.py).toBeCloseTo(py, 3);
    expect(s.kayma).toBe(kayma);
  });

  it('keeps the row clearance of an oval narrower than its cell', () => {
    // 40 × 30 ovals in 100 × 30 cells: the clearance between ovals of a row is 62 mm.
    const s = staggerPitch('satir', 100, 30, 40, 30, 2, 2, true);
    expect(s.py).toBeCloseTo(79.866, 3);
    expect(s.py).toBeGreaterThan(32);
  });

  it('stands rows two apart at least one oval plus the clearance apart', () => {
    // The offset along the rows already keeps the clearance: the floor decides.
    expect(ovalStaggerPitch(10, 5, 2, 50)).toBe(6);
  });

  it('turns the die with the layout', () => {
    const s = staggerLayout(etiket(50, 30, { gx: 2, gy: 2, rotation: 90 }), 30, 50)!;
    const duz = staggerLayout(etiket(30, 50, { gx: 2, gy: 2 }), 30, 50)!;
    expect(s).toEqual(duz);
  });

  it('is active only in the several-up mode with pages of one size', () => {
    expect(activeStagger(etiket(40, 40))).toBe('satir');
    expect(activeStagger(etiket(40, 40, { mode: 'single' }))).toBeUndefined();
    const karisik = etiket(40, 40, { order: [1, 2], pageGeometries: geometriler([40, 40], [60, 40]) });
    expect(activeStagger(karisik)).toBeUndefined();
    expect(layoutBlock({ ...etiket(40, 40, { cols: 3, rows: 2 }), mode: 'single' }).saskin).toBeUndefined();
  });
});
