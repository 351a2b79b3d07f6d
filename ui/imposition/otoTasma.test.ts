import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { MM_BASINA_NOKTA } from './birimler';
import {
  bitisikKenarlar,
  icerikKutusu,
  matrisCarp,
  otoTasmaDegisikligi,
  otoTasmaGerekirMi,
  otoTasmaOnerilsinMi,
  resimTasmaMatrisleri,
  stickerOtoTasmasi,
  tasmaMatrisi,
  tasmaOtomatikMi,
  tasmaSeritleri,
  type Kutu,
  type Matris,
} from './otoTasma';
import { kullanilabilirTasma } from './otoTasmaPdf';
import { imposeSheetFaces } from './tabakaDizici';
import { duzen } from './tabakaSinama';

// Lengths of these examples are millimetres; tolerance and strip are given in the same unit.
const kesim: Kutu = { x0: 0, y0: 0, x1: 100, y1: 100 };
const tasmali: Kutu = { x0: -3, y0: -3, x1: 103, y1: 103 };
const seritler = (icerik: Kutu, kip: 'aynala' | 'uzat' = 'aynala') =>
  tasmaSeritleri({ icerik, kesim, tasmali, kip, tolerans: 0.25, serit: 0.1 });

const uygula = (m: Matris, x: number, y: number) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];

describe('decisions', () => {
  it('sets the default bleed when the mode is switched on without one', () => {
    expect(otoTasmaDegisikligi({ bleed: 0 }, 'aynala')).toEqual({ otoTasma: 'aynala', bleed: 2 });
    expect(otoTasmaDegisikligi({ bleed: 3 }, 'uzat')).toEqual({ otoTasma: 'uzat' });
    expect(otoTasmaDegisikligi({ bleed: 0 }, 'kapali')).toEqual({ otoTasma: 'kapali' });
  });

  it.each([
    [3, 2.995, true, false],
    [3, 2.98, true, true],
    [0, 1, true, true],
    [0, 2, true, false],
  ])('with bleed %s and a PDF bleed of %s the settings show: %s/%s', (bleed, pdf, _, beklenen) => {
    expect(otoTasmaGerekirMi({ mode: 'multi', bleed }, pdf)).toBe(beklenen);
  });

  it('shows the settings while the mode is on and never in mode none', () => {
    expect(otoTasmaGerekirMi({ mode: 'multi', bleed: 3, otoTasma: 'uzat' }, 5)).toBe(true);
    expect(otoTasmaGerekirMi({ mode: 'none', bleed: 3, otoTasma: 'uzat' }, 0)).toBe(false);
  });

  it('proposes the mode once, to label jobs without bleed in their PDF', () => {
    const etiket = { isTipi: 'etiket' as const, mode: 'multi' as const };
    expect(otoTasmaOnerilsinMi(etiket, 0)).toBe(true);
    expect(otoTasmaOnerilsinMi({ ...etiket, otoTasma: 'kapali' }, 0)).toBe(false);
    expect(otoTasmaOnerilsinMi(etiket, 0.01)).toBe(false);
    expect(otoTasmaOnerilsinMi({ ...etiket, isTipi: 'kartvizit' }, 0)).toBe(false);
    expect(otoTasmaOnerilsinMi({ ...etiket, mode: 'none' }, 0)).toBe(false);
  });

  it('tells automatic bleed apart and picks the sticker mode', () => {
    expect(tasmaOtomatikMi({ autoBleed: true })).toBe(true);
    expect(tasmaOtomatikMi({ otoTasma: 'aynala' })).toBe(true);
    expect(tasmaOtomatikMi({ otoTasma: 'kapali' })).toBe(false);
    expect(stickerOtoTasmasi('uzat', 0)).toBe('uzat');
    expect(stickerOtoTasmasi('uzat', 1)).toBeUndefined();
    expect(stickerOtoTasmasi('kapali', 0)).toBeUndefined();
  });
});

describe('patches', () => {
  it('patches a side only when the content reaches the trim within the tolerance', () => {
    expect(seritler({ x0: 0.3, y0: -3, x1: 103, y1: 103 })).toEqual([]);
    expect(seritler({ x0: 0.2, y0: -3, x1: 103, y1: 103 }).map((p) => p.ad)).toEqual(['sol']);
  });

  it('fills the missing 2 mm of a page with 1 mm of its own bleed, mirrored at the content edge', () => {
    const yamalar = seritler({ x0: -1, y0: -1, x1: 101, y1: 101 });
    expect(yamalar.map((p) => p.ad)).toEqual(['sol', 'sag', 'alt', 'ust', 'sol-alt', 'sol-ust', 'sag-alt', 'sag-ust']);
    const sol = yamalar[0];
    expect(sol.kirp).toEqual({ x0: -3, y0: -1, x1: -1, y1: 101 });
    expect(uygula(sol.matris, 1, 50)).toEqual([-3, 50]);
    expect(uygula(sol.matris, -1, 50)).toEqual([-1, 50]);
    // A side whose own bleed is complete gets nothing.
    expect(seritler({ x0: -3, y0: -3, x1: 103, y1: 101 }).map((p) => p.ad)).toEqual(['ust']);
  });

  it('gives only the short sides and their corner: sol, alt, sol-alt', () => {
    const yamalar = seritler({ x0: 0, y0: 0, x1: 103, y1: 103 });
    expect(yamalar.map((p) => p.ad)).toEqual(['sol', 'alt', 'sol-alt']);
    expect(yamalar[2].kirp).toEqual({ x0: -3, y0: -3, x1: 0, y1: 0 });
  });

  it('stretches a 0.1 mm strip over the gap: factor 20 for 2 mm; narrow content uses half its width', () => {
    const [sol] = seritler({ x0: -1, y0: -3, x1: 103, y1: 103 }, 'uzat');
    expect(sol.matris).toEqual(tasmaMatrisi(-1, undefined, 20, 1));
    expect(uygula(sol.matris, -0.9, 0)[0]).toBeCloseTo(-3, 12);
    const dar = tasmaSeritleri({
      icerik: { x0: 0, y0: -3, x1: 0.1, y1: 103 },
      kesim: { x0: 0, y0: 0, x1: 0.1, y1: 100 },
      tasmali: { x0: -3, y0: -3, x1: 3.1, y1: 103 },
      kip: 'uzat',
      tolerans: 0.25,
      serit: 0.1,
    });
    expect(dar[0].matris[0]).toBeCloseTo(-3 / 0.05, 9);
  });

  it('skips excluded sides, empty content and works in points by default', () => {
    expect(
      tasmaSeritleri({ icerik: { x0: 0, y0: 0, x1: 100, y1: 100 }, kesim, tasmali, kip: 'aynala', haric: { sol: true, alt: true } })
        .map((p) => p.ad),
    ).toEqual(['sag', 'ust', 'sag-ust']);
    expect(tasmaSeritleri({ icerik: { x0: 0, y0: 0, x1: 0.005, y1: 100 }, kesim, tasmali, kip: 'aynala' })).toEqual([]);
    // 0.25 mm in points is about 0.709: content 0.7 pt inside the trim still counts.
    const pt = tasmaSeritleri({ icerik: { x0: 0.7, y0: -3, x1: 103, y1: 103 }, kesim, tasmali, kip: 'aynala' });
    expect(pt.map((p) => p.ad)).toEqual(['sol']);
    expect(0.25 * MM_BASINA_NOKTA).toBeGreaterThan(0.7);
  });
});

describe('matrices and boxes', () => {
  it('composes matrices with the second applied first', () => {
    const kaydir: Matris = [1, 0, 0, 1, 10, 0];
    const olcek: Matris = [2, 0, 0, 2, 0, 0];
    expect(uygula(matrisCarp(kaydir, olcek), 1, 1)).toEqual([12, 2]);
    expect(uygula(matrisCarp(olcek, kaydir), 1, 1)).toEqual([22, 2]);
  });

  it('finds where a turned, scaled and mirrored page lands', () => {
    expect(icerikKutusu({ x: 10, y: 20, w: 100, h: 50, sx: 1, sy: 1, aci: 0 })).toEqual({ x0: 10, y0: 20, x1: 110, y1: 70 });
    expect(icerikKutusu({ x: 10, y: 20, w: 100, h: 50, sx: 0.5, sy: 1, aci: 90 })).toEqual({
      x0: -40,
      y0: 20,
      x1: 10,
      y1: 70,
    });
    expect(icerikKutusu({ x: 0, y: 0, w: 10, h: 5, sx: 1, sy: 1, aci: -90, aynaX: 0 })).toEqual({
      x0: -5,
      y0: -10,
      x1: 0,
      y1: 0,
    });
    expect(icerikKutusu({ x: 0, y: 0, w: 10, h: 5, sx: 1, sy: 1, aci: 45 })).toBeUndefined();
  });

  it('gives a sticker image reaching 1 mm beyond on every side eight copies: edges, then corners', () => {
    const m = resimTasmaMatrisleri({ w: 20, h: 10 }, { x: -1, y: -1, w: 22, h: 12 }, 'aynala');
    expect(m).toEqual([
      tasmaMatrisi(0, undefined),
      tasmaMatrisi(20, undefined),
      tasmaMatrisi(undefined, 0),
      tasmaMatrisi(undefined, 10),
      tasmaMatrisi(0, 0),
      tasmaMatrisi(0, 10),
      tasmaMatrisi(20, 0),
      tasmaMatrisi(20, 10),
    ]);
    const uzat = resimTasmaMatrisleri({ w: 20, h: 10 }, { x: 0, y: 0, w: 22, h: 10 }, 'uzat');
    expect(uzat).toEqual([tasmaMatrisi(20, undefined, 20, 1)]);
  });
});

describe('neighbours', () => {
  it('gives the pages meeting at the spine no patch there, also next to a blank page', () => {
    const [on] = imposeSheetFaces(duzen(6, 148, 210, { mode: 'booklet', sw: 320, sh: 230 }));
    expect(on.cells[0].page).toBeNull();
    expect(bitisikKenarlar(on.cells[1], on.cells)).toEqual({ sol: true, sag: false, alt: false, ust: false });
    expect(bitisikKenarlar(on.cells[0], on.cells)).toEqual({ sol: false, sag: true, alt: false, ust: false });
    const arali = imposeSheetFaces(duzen(6, 148, 210, { mode: 'booklet', sw: 320, sh: 230, gx: 1 }))[0];
    expect(bitisikKenarlar(arali.cells[1], arali.cells).sol).toBe(false);
  });

  it('finds the neighbours above and below on a cross fold', () => {
    const [on] = imposeSheetFaces(duzen(8, 100, 140, { mode: 'crossfold', sw: 220, sh: 300 }));
    expect(bitisikKenarlar(on.cells[0], on.cells)).toEqual({ sol: false, sag: true, alt: true, ust: false });
    expect(bitisikKenarlar(on.cells[3], on.cells)).toEqual({ sol: true, sag: false, alt: false, ust: true });
  });
});

describe('the source bleed a page may show', () => {
  it('reads the BleedBox, else a CropBox within 5.01 mm beyond a TrimBox, else nothing', async () => {
    const doc = await PDFDocument.create();
    const a = doc.addPage([300, 300]);
    a.setTrimBox(10, 10, 280, 280);
    a.setBleedBox(5, 5, 290, 292);
    expect(kullanilabilirTasma(a, 'kutu')).toEqual({ sol: 5, alt: 5, sag: 5, ust: 7 });

    const b = doc.addPage([300, 300]);
    b.setTrimBox(10, 10, 280, 280);
    b.setCropBox(0, 0, 300, 300);
    expect(kullanilabilirTasma(b, 'kutu')).toEqual({ sol: 10, alt: 10, sag: 10, ust: 10 });
    b.setCropBox(-20, 0, 340, 300);
    // 30 pt is beyond 5.01 mm: that side shows nothing.
    expect(kullanilabilirTasma(b, 'kutu')).toEqual({ sol: 0, alt: 10, sag: 0, ust: 10 });

    const c = doc.addPage([300, 300]);
    c.setCropBox(10, 10, 280, 280);
    expect(kullanilabilirTasma(c, 'kutu')).toEqual({ sol: 0, alt: 0, sag: 0, ust: 0 });
    expect(kullanilabilirTasma(c, 'serbest').sol).toBe(Infinity);
    expect(kullanilabilirTasma(a, 'yok')).toEqual({ sol: 0, alt: 0, sag: 0, ust: 0 });
  });
});
