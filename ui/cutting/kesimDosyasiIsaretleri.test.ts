import { describe, expect, it } from 'vitest';
import type { EyeMark } from '../imposition/duzenAyarlari';
import { duzen } from '../imposition/tabakaSinama';
import { kesimDosyasiIsaretleri } from './kesimDosyasiIsaretleri';
import { DUPLO_BARKOD_KIMLIGI } from './makineIsareti';

const m = (ek: Partial<EyeMark>): EyeMark => ({ x: 10, y: 20, width: 3, height: 4, ...ek });
const yuz = (back: boolean, sheet = 0) => ({ sheet, back, width: 320, height: 450 });

describe('cut-file marks', () => {
  it('each printing mark as four corners; the barcode and print-only marks stay out', () => {
    const c = duzen(1, 100, 60, { mode: 'multi', eyeMarks: [m({}), m({ id: DUPLO_BARKOD_KIMLIGI }), m({ yalnizBaski: true }), m({ faces: 'back' })] });
    expect(kesimDosyasiIsaretleri(c, yuz(false))).toEqual([
      [
        [10, 20],
        [13, 20],
        [13, 24],
        [10, 24],
      ],
    ]);
    expect(kesimDosyasiIsaretleri({ ...c, mode: 'none' }, yuz(false))).toEqual([]);
  });

  it.each([
    ['horizontal', false, [307, 20]],
    ['vertical', false, [10, 426]],
    ['none', false, [10, 20]],
    ['horizontal', true, [10, 20]],
  ] as const)('on the back with %s turning (faces "back": %s) the first corner is %o', (backFlip, yalnizArka, ilk) => {
    const c = duzen(2, 100, 60, { mode: 'multi', duplex: true, backFlip, eyeMarks: [m(yalnizArka ? { faces: 'back' } : {})] });
    expect(kesimDosyasiIsaretleri(c, yuz(true))[0][0]).toEqual(ilk);
  });

  it('a one-sided job never mirrors', () => {
    const c = duzen(2, 100, 60, { mode: 'multi', duplex: false, backFlip: 'horizontal', eyeMarks: [m({})] });
    expect(kesimDosyasiIsaretleri(c, yuz(true))[0][0]).toEqual([10, 20]);
  });
});
