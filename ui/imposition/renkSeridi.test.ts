import { describe, expect, it } from 'vitest';
import { ayar, goz } from './isaretDeneme';
import type { IsaretYuzu, Murekkep } from './isaretTurleri';
import {
  alignOnEdge,
  COLOR_STRIP_PATCHES,
  colorStripPatches,
  inkPatchLabel,
  inkPreviewColor,
  resolveStripEdge,
  SERIT_ISARETLE_CAKISIYOR,
  SERIT_ISE_GELIYOR,
  SERIT_SIGMIYOR,
  slurPatchBars,
  STRIP_LENGTH,
} from './renkSeridi';

const bos = (width: number, height: number): IsaretYuzu => ({ width, height, cells: [] });
const serit = (alanlar: Parameters<typeof ayar>[0]) => ayar({ strip: true, ...alanlar });

function kutu(face: IsaretYuzu, alanlar: Parameters<typeof ayar>[0] = {}) {
  const r = colorStripPatches(face, serit(alanlar));
  const x = Math.min(...r.map((p) => p.x));
  const y = Math.min(...r.map((p) => p.y));
  return { x, y, w: Math.max(...r.map((p) => p.x + p.w)) - x, h: Math.max(...r.map((p) => p.y + p.h)) - y };
}

describe('resolveStripEdge and alignOnEdge', () => {
  it.each([
    [700, 500, {}, 'bottom'],
    [700, 500, { stripEdge: 'top' }, 'top'],
    [700, 500, { stripLength: 'short' }, 'right'],
    [700, 500, { stripLength: 'short', stripEdge: 'left' }, 'left'],
    [320, 450, {}, 'right'],
    [320, 450, { stripEdge: 'top' }, 'left'],
    [320, 450, { stripLength: 'short' }, 'bottom'],
    [400, 400, {}, 'bottom'],
  ] as const)('%i × %i with %j lies on %s', (w, h, alanlar, beklenen) => {
    expect(resolveStripEdge({ width: w, height: h }, serit(alanlar))).toBe(beklenen);
  });

  it('places the start by alignment; the margin plays no part when centred', () => {
    expect(alignOnEdge(700, 115, 5, 'start')).toBe(5);
    expect(alignOnEdge(700, 115, 5, 'end')).toBe(580);
    expect(alignOnEdge(700, 115, 5, 'center')).toBe(292.5);
    expect(alignOnEdge(700, 115, 5, undefined)).toBe(292.5);
  });
});

describe('colorStripPatches', () => {
  it('is empty with the strip off', () => {
    expect(colorStripPatches(bos(700, 500), ayar())).toEqual([]);
  });

  it.each([
    ['700 × 500, defaults', 700, 500, {}, { x: 292.5, y: 490, w: 115, h: 5 }],
    ['700 × 500, start', 700, 500, { stripAlign: 'start' }, { x: 5, y: 490, w: 115, h: 5 }],
    ['700 × 500, end', 700, 500, { stripAlign: 'end' }, { x: 580, y: 490, w: 115, h: 5 }],
    ['700 × 500, top, shifted', 700, 500, { stripEdge: 'top', stripX: 10, stripY: 2 }, { x: 302.5, y: 7, w: 115, h: 5 }],
    ['320 × 450, defaults', 320, 450, {}, { x: 310, y: 167.5, w: 5, h: 115 }],
    ['320 × 450, start', 320, 450, { stripAlign: 'start' }, { x: 310, y: 5, w: 5, h: 115 }],
    ['320 × 450, end', 320, 450, { stripAlign: 'end' }, { x: 310, y: 330, w: 5, h: 115 }],
    ['320 × 450, left', 320, 450, { stripEdge: 'left' }, { x: 5, y: 167.5, w: 5, h: 115 }],
    ['320 × 450, short edge', 320, 450, { stripLength: 'short' }, { x: 102.5, y: 440, w: 115, h: 5 }],
  ] as const)('%s', (_ad, w, h, alanlar, beklenen) => {
    expect(kutu(bos(w, h), alanlar)).toEqual(beklenen);
  });

  it('lays 22 solid patches and the slur target, in patch order, down a vertical strip', () => {
    const r = colorStripPatches(bos(320, 450), serit({}));
    expect(r).toHaveLength(37);
    expect(r[0]).toEqual({ x: 310, y: 167.5, w: 5, h: 5, ink: [1, 0, 0, 0] });
    expect(r[21]).toEqual({ x: 310, y: 167.5 + 105, w: 5, h: 5, ink: [1, 1, 1, 1] });
    // the slur target is not turned on a vertical strip
    expect(r[22]).toEqual({ x: 310, y: 167.5 + 110, w: 0.25, h: 5, ink: [0, 0, 0, 1] });
  });

  it('fails when the sheet is shorter than the strip', () => {
    expect(() => colorStripPatches(bos(110, 80), serit({}))).toThrow(SERIT_SIGMIYOR);
    expect(() => colorStripPatches(bos(700, 500), serit({ stripX: -300 }))).toThrow(SERIT_SIGMIYOR);
  });

  it('allows a strip that only touches a cell grown by the bleed, refuses one that enters it', () => {
    // strip at y 490..495; the cell grown by 3 mm of bleed ends at 490
    const dokunan: IsaretYuzu = { width: 700, height: 500, cells: [goz(300, 100, 100, 387)] };
    expect(colorStripPatches(dokunan, serit({ bleed: 3 }))).toHaveLength(37);
    expect(() => colorStripPatches(dokunan, serit({ bleed: 3.5 }))).toThrow(SERIT_ISE_GELIYOR);
    const bosGoz: IsaretYuzu = { ...dokunan, cells: [goz(300, 100, 100, 395, { page: null })] };
    expect(colorStripPatches(bosGoz, serit({}))).toHaveLength(37);
  });

  it('refuses a strip that meets a crop mark grown by 0.1 mm, after the cell test', () => {
    // marks below the cell reach from 481 to 484; with 9 mm they reach 490 and, grown by 0.1 mm, enter the strip
    const face: IsaretYuzu = { width: 700, height: 500, cells: [goz(300, 100, 100, 380)] };
    expect(colorStripPatches(face, serit({ marks: true, w: 100, h: 380 }))).toHaveLength(37);
    expect(() => colorStripPatches(face, serit({ marks: true, w: 100, h: 380, markLength: 9 }))).toThrow(
      SERIT_ISARETLE_CAKISIYOR,
    );
  });
});

describe('slurPatchBars', () => {
  it('draws 5 upright bars and 10 lying ones at patch 23 of a strip starting at x = 0', () => {
    const r = colorStripPatches(bos(700, 500), serit({ stripAlign: 'start', stripMargin: 0 }));
    const hedef = r.slice(22);
    expect(hedef).toEqual(slurPatchBars(110, 495));
    expect(hedef.slice(0, 5).map((b) => [b.x, b.w, b.h])).toEqual([
      [110, 0.25, 5],
      [110.5, 0.25, 5],
      [111, 0.25, 5],
      [111.5, 0.25, 5],
      [112, 0.25, 5],
    ]);
    expect(hedef.slice(5).map((b) => [b.x, b.y - 495, b.w, b.h])).toEqual(
      [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5].map((o) => [112.5, o, 2.5, 0.25]),
    );
    expect(new Set(hedef.map((b) => b.ink.join()))).toEqual(new Set(['0,0,0,1']));
  });
});

describe('the patch table', () => {
  const ekran = [
    'rgb(0, 255, 255)', 'rgb(64, 255, 255)', 'rgb(128, 255, 255)', 'rgb(191, 255, 255)',
    'rgb(255, 0, 255)', 'rgb(255, 64, 255)', 'rgb(255, 128, 255)', 'rgb(255, 191, 255)',
    'rgb(255, 255, 0)', 'rgb(255, 255, 64)', 'rgb(255, 255, 128)', 'rgb(255, 255, 191)',
    'rgb(0, 0, 0)', 'rgb(64, 64, 64)', 'rgb(128, 128, 128)', 'rgb(191, 191, 191)',
    'rgb(0, 0, 255)', 'rgb(0, 255, 0)', 'rgb(255, 0, 0)', 'rgb(0, 0, 0)',
    'rgb(128, 153, 153)', 'rgb(0, 0, 0)',
  ];
  const etiket = [
    'C %100', 'C %75', 'C %50', 'C %25', 'M %100', 'M %75', 'M %50', 'M %25',
    'Y %100', 'Y %75', 'Y %50', 'Y %25', 'K %100', 'K %75', 'K %50', 'K %25',
    'C %100 + M %100', 'C %100 + Y %100', 'M %100 + Y %100', 'C %100 + M %100 + Y %100',
    'Gri denge · nötr çıkmalı', 'Register · dört kanal üst üste',
  ];

  it('holds 23 patches of 5 mm, the last the slur target', () => {
    expect(COLOR_STRIP_PATCHES).toHaveLength(23);
    expect(STRIP_LENGTH).toBe(115);
    expect(COLOR_STRIP_PATCHES[22]).toEqual({ kind: 'kayma' });
  });

  it('gives every solid patch its screen colour and label', () => {
    const murekkepler = COLOR_STRIP_PATCHES.flatMap((p) => (p.kind === 'duz' ? [p.ink] : []));
    expect(murekkepler.map(inkPreviewColor)).toEqual(ekran);
    expect(murekkepler.map(inkPatchLabel)).toEqual(etiket);
  });

  it('names paper and rounds odd percentages', () => {
    expect(inkPatchLabel([0, 0, 0, 0])).toBe('kâğıt');
    expect(inkPatchLabel([0.333, 0, 0, 0.005] as Murekkep)).toBe('C %33 + K %1');
    expect(inkPreviewColor([0.5, 0.4, 0.4, 0])).toBe('rgb(128, 153, 153)');
    expect(inkPreviewColor([0, 0, 0, 0.5])).toBe('rgb(128, 128, 128)');
  });
});
