import { describe, expect, it } from 'vitest';
import { ayar, goz, yuvarla } from './isaretDeneme';
import type { IsaretYuzu } from './isaretTurleri';
import {
  cellPointMapper,
  PILYAJ_KAPAGA_SIGMIYOR,
  PILYAJ_MESAFESI_GECERSIZ,
  SIRT_KAPAGA_SIGMIYOR,
  SIRT_KOMSUYA_GELIYOR,
  SIRT_OLCULERI_GECERSIZ,
  SIRT_TABAKA_DISINDA,
  spineAnchor,
  spineGuides,
  spineLinePositions,
  spineMarkColor,
  spineMarkInk,
  spineMarks,
  spinePosition,
  varsayilanSirtAyari,
  type SirtAyarlari,
} from './sirtIsaretleri';

function kapak(spine: SirtAyarlari, alanlar: Parameters<typeof ayar>[0] = {}) {
  return ayar({ mode: 'single', w: 310, h: 220, spine: { ...varsayilanSirtAyari(), enabled: true, ...spine }, ...alanlar });
}

const tekKapak = (ek: Parameters<typeof goz>[4] = {}): IsaretYuzu => ({
  width: 400,
  height: 300,
  cells: [goz(10, 20, 310, 220, ek)],
});

describe('spine positions', () => {
  it('puts hinge, spine, centre, spine, hinge at 143, 149, 155, 161, 167 on a 310 mm cover', () => {
    expect(spineLinePositions(kapak({ hinge: true }))).toEqual([
      { x: 143, kind: 'hinge' },
      { x: 149, kind: 'spine' },
      { x: 155, kind: 'center' },
      { x: 161, kind: 'spine' },
      { x: 167, kind: 'hinge' },
    ]);
  });

  it('measures from the anchor', () => {
    expect(spinePosition(kapak({ anchor: 'left', backWidth: 150 }))).toBe(150);
    expect(spineLinePositions(kapak({ anchor: 'left', backWidth: 150, center: false })).map((p) => p.x)).toEqual([150, 162]);
    const sag = kapak({ anchor: 'right', frontWidth: 150 }, { w: 312 });
    expect(spineLinePositions({ ...sag, spine: { ...sag.spine, center: false } }).map((p) => p.x)).toEqual([150, 162]);
    // a missing front width is the back width; the shift moves the spine right
    expect(spinePosition(kapak({ anchor: 'right', frontWidth: undefined, backWidth: 100, shift: 2 }, { w: 312 }))).toBe(202);
  });

  it.each([
    [{ anchor: 'left' }, 'left'],
    [{ anchor: undefined, centered: false }, 'left'],
    [{ anchor: undefined, centered: true }, 'center'],
    [{ anchor: undefined, centered: undefined }, 'center'],
    [{ anchor: 'right', centered: false }, 'right'],
  ] as const)('anchor of %j is %s', (spine, beklenen) => {
    expect(spineAnchor({ spine })).toBe(beklenen);
  });

  it('is empty when off or in mode "none"', () => {
    expect(spineLinePositions(kapak({ enabled: false }))).toEqual([]);
    expect(spineLinePositions(kapak({}, { mode: 'none' }))).toEqual([]);
    expect(spineLinePositions(ayar({ mode: 'single' }))).toEqual([]);
  });

  it.each([
    [{ width: 0 }, SIRT_OLCULERI_GECERSIZ],
    [{ length: 0 }, SIRT_OLCULERI_GECERSIZ],
    [{ offset: -1 }, SIRT_OLCULERI_GECERSIZ],
    [{ thickness: Number.NaN }, SIRT_OLCULERI_GECERSIZ],
    [{ anchor: 'left', backWidth: undefined }, SIRT_OLCULERI_GECERSIZ],
    [{ anchor: 'left', backWidth: 0 }, SIRT_KAPAGA_SIGMIYOR],
    [{ shift: 149 }, SIRT_KAPAGA_SIGMIYOR],
    [{ hinge: true, hingeDistance: 0 }, PILYAJ_MESAFESI_GECERSIZ],
    [{ hinge: true, hingeDistance: 149 }, PILYAJ_KAPAGA_SIGMIYOR],
    [{ hinge: true, anchor: 'left', backWidth: 6 }, PILYAJ_KAPAGA_SIGMIYOR],
  ] as const)('refuses %j', (spine, mesaj) => {
    expect(() => spineLinePositions(kapak(spine as SirtAyarlari))).toThrow(mesaj);
  });

  it('spells the hinge sentence with a typographic apostrophe', () => {
    expect(PILYAJ_MESAFESI_GECERSIZ).toBe('Pilyaj mesafesi 0\u2019dan büyük olmalı.');
  });
});

describe('spineMarks', () => {
  it('marks an unturned cover above and below its trim, the centre as a T', () => {
    const m = spineMarks(tekKapak(), kapak({}));
    // three positions × two edges, and a cross bar per centre mark
    expect(m).toHaveLength(8);
    expect(m[0]).toEqual({ x1: 159, y1: 17, x2: 159, y2: 14, kind: 'spine' });
    expect(m[1]).toEqual({ x1: 159, y1: 243, x2: 159, y2: 246, kind: 'spine' });
    expect(m[2]).toEqual({ x1: 165, y1: 17, x2: 165, y2: 14, kind: 'center' });
    expect(m[3]).toEqual({ x1: 163.5, y1: 14, x2: 166.5, y2: 14, kind: 'center' });
    expect(m[5]).toEqual({ x1: 163.5, y1: 246, x2: 166.5, y2: 246, kind: 'center' });
  });

  it('leaves out the centre mark and the bottom edge when asked', () => {
    const m = spineMarks(tekKapak(), kapak({ center: false, edges: 'top' }));
    expect(m).toEqual([
      { x1: 159, y1: 17, x2: 159, y2: 14, kind: 'spine' },
      { x1: 171, y1: 17, x2: 171, y2: 14, kind: 'spine' },
    ]);
    expect(spineMarks(tekKapak(), kapak({ center: false, edges: 'bottom' })).every((l) => l.y1 === 243)).toBe(true);
  });

  it('makes the cross bar 0.8 × the width of a thin spine', () => {
    const m = spineMarks(tekKapak(), kapak({ width: 2 }));
    const bar = m.find((l) => l.kind === 'center' && l.y1 === l.y2)!;
    expect(bar.x2 - bar.x1).toBeCloseTo(1.6, 10);
  });

  it('starts the marks at the bleed or half the extra art height when they are larger than the offset', () => {
    expect(spineMarks(tekKapak(), kapak({}, { bleed: 5 }))[0]).toEqual({ x1: 159, y1: 15, x2: 159, y2: 12, kind: 'spine' });
    const art = spineMarks(tekKapak(), kapak({}, { artH: 232 }))[0];
    expect(art).toEqual({ x1: 159, y1: 14, x2: 159, y2: 11, kind: 'spine' });
  });

  it('measures from the cover’s own left edge when the cell is turned or mirrored', () => {
    const cfg = kapak({ anchor: 'left', backWidth: 100, center: false, edges: 'top' });
    const duz = spineMarks(tekKapak(), cfg).map((l) => l.x1);
    expect(duz).toEqual([110, 122]);
    // turned by 180°: the left edge lies on the right, so the marks land mirrored across the centre
    const ters = spineMarks(tekKapak({ rotation: 180 }), cfg);
    expect(ters.map((l) => l.x1)).toEqual([220, 208]);
    expect(ters[0].y1).toBe(243);
    const ayna = spineMarks(tekKapak(), { ...cfg, mirror: 'horizontal' });
    expect(ayna.map((l) => l.x1)).toEqual([220, 208]);
  });

  it('maps a quarter-turned page to exact sheet coordinates', () => {
    const M = cellPointMapper(goz(0, 0, 220, 310, { rotation: 90 }), { mirror: 'none' });
    expect(M(-6, -113)).toEqual({ x: 110 + 113, y: 155 - 6 });
    expect(cellPointMapper(goz(0, 0, 10, 10, { rotation: 450 }), { mirror: 'vertical' })(1, 0)).toEqual({ x: 5, y: 4 });
  });

  it('fails when a mark leaves the sheet, unless allowed', () => {
    const dar: IsaretYuzu = { width: 330, height: 242, cells: [goz(10, 5, 310, 220)] };
    expect(() => spineMarks(dar, kapak({}))).toThrow(SIRT_TABAKA_DISINDA);
    expect(spineMarks(dar, kapak({}), true)).toHaveLength(8);
  });

  it('fails when a mark enters another cover laid without a gap', () => {
    const ikiKapak: IsaretYuzu = { width: 400, height: 500, cells: [goz(10, 20, 310, 220), goz(10, 240, 310, 220)] };
    expect(() => spineMarks(ikiKapak, kapak({}))).toThrow(SIRT_KOMSUYA_GELIYOR);
    expect(spineMarks(ikiKapak, kapak({}), true)).toHaveLength(16);
  });

  it('passes the settings errors through even with allowOutside', () => {
    expect(() => spineMarks(tekKapak(), kapak({ width: 0 }), true)).toThrow(SIRT_OLCULERI_GECERSIZ);
    expect(spineMarks(tekKapak(), kapak({ enabled: false }))).toEqual([]);
  });
});

describe('spineGuides', () => {
  it('draws one full-height guide per position per placed cover, and none for invalid settings', () => {
    const face: IsaretYuzu = { width: 700, height: 300, cells: [goz(10, 20, 310, 220), goz(330, 20, 310, 220, { page: null })] };
    const g = spineGuides(face, kapak({ hinge: true }));
    expect(yuvarla(g).map((l) => [l.x1, l.y1, l.x2, l.y2, l.kind])).toEqual([
      [153, 20, 153, 240, 'hinge'],
      [159, 20, 159, 240, 'spine'],
      [165, 20, 165, 240, 'center'],
      [171, 20, 171, 240, 'spine'],
      [177, 20, 177, 240, 'hinge'],
    ]);
    expect(spineGuides(face, kapak({ width: -1 }))).toEqual([]);
  });
});

describe('mark colours', () => {
  it('takes the hinge colour for hinges and the spine colour for the rest, with their inks', () => {
    const cfg = kapak({ hingeColor: 'magenta', spineColor: 'black' });
    expect(spineMarkColor('hinge', cfg)).toBe('magenta');
    expect(spineMarkColor('center', cfg)).toBe('black');
    expect(spineMarkInk('hinge', cfg)).toEqual([0, 1, 0, 0]);
    expect(spineMarkColor('spine', { spine: {} })).toBe('red');
    expect(spineMarkInk('spine', { spine: {} })).toEqual([0, 1, 1, 0]);
    expect(spineMarkInk('hinge', { spine: {} })).toEqual([1, 0, 0, 0]);
    expect(spineMarkInk('spine', { spine: { spineColor: 'mor' as 'red' } })).toBeUndefined();
  });
});
