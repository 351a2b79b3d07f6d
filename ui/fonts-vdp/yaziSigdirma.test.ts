import { describe, expect, it } from 'vitest';
import {
  cokSatirliMi,
  hizaKaymasi,
  PT_MM,
  satirAraligi,
  satirlaraBol,
  type SigdirilanAlan,
  tekSatirKucult,
  tekSatirMetni,
  yaziTasmasi,
} from './yaziSigdirma';

const alan = (a: Partial<SigdirilanAlan> = {}): SigdirilanAlan => ({
  x: 10, y: 10, w: 30, h: 8, size: 10, rotation: 0, align: 'center', autoShrink: true, template: '', ...a,
});

/** Text widths proportional to the size: `mmBasina10pt` millimetres per character at 10 pt. */
const olcek = (mmBasina10pt: number) => (metin: string, punto: number) => (metin.length * mmBasina10pt * punto) / 10;

describe('one line', () => {
  it('a 40 mm line in a 30 mm box shrinks in steps of at most 0.94 to about 30/40 of the size', () => {
    const adimlar: number[] = [];
    const punto = tekSatirKucult('x', alan(), (p) => (adimlar.push(p), 4 * p));
    expect(punto).toBeLessThanOrEqual(7.5);
    expect(punto).toBeGreaterThan(7.4);
    for (let i = 1; i < adimlar.length; i++) expect(adimlar[i] / adimlar[i - 1]).toBeLessThanOrEqual(0.94 + 1e-12);
  });

  it.each<[Partial<SigdirilanAlan>, (p: number) => number, number]>([
    [{}, (p) => 1000 * p, 3],
    [{ autoShrink: false }, (p) => 4 * p, 10],
    [{}, (p) => 2 * p, 10],
    [{ rotation: 90, h: 20 }, (p) => 4 * p, 5],
    [{ size: 2.5 }, (p) => 4 * p, 2.5],
  ])('%j', (a, genislik, beklenen) => expect(tekSatirKucult('x', alan(a), genislik)).toBeCloseTo(beklenen, 1));

  it('joins line breaks and their blanks into one blank', () => {
    expect(tekSatirMetni('Ali  \r\n  Kaya\nAnkara')).toBe('Ali Kaya Ankara');
  });

  it.each([
    [{ cokSatir: true, template: '' }, true],
    [{ template: 'a\nb' }, true],
    [{ template: 'a b' }, false],
  ])('multi-line %j: %s', (a, evet) => expect(cokSatirliMi(a)).toBe(evet));

  it.each([[undefined, 1.2], [NaN, 1.2], [0.5, 0.8], [5, 3], [1.5, 1.5]])('line spacing %s is %s', (v, b) =>
    expect(satirAraligi({ satirAraligi: v })).toBe(b));
});

describe('several lines', () => {
  const g = olcek(2); // 2 mm a character at 10 pt

  it('breaks greedily at blanks, a long word on a line of its own, blank edge lines dropped', () => {
    const r = satirlaraBol('\n\nbir iki üç\tdört beşaltıyedisekiz on\n\n', alan({ autoShrink: false }), g, 20, 100, { sar: true, aralik: 1.2 });
    expect(r).toEqual({ size: 10, satirlar: ['bir iki üç', 'dört', 'beşaltıyedisekiz', 'on'] });
  });

  it('shrinks by 0.94 until the lines fit the height, never below 3 pt', () => {
    const r = satirlaraBol('a\nb\nc', alan(), g, 100, 6, { sar: false, aralik: 1.2 });
    const yukseklik = (p: number) => (2 * 1.2 + 1) * p * PT_MM;
    expect(yukseklik(r.size)).toBeLessThanOrEqual(6.01);
    expect(yukseklik(r.size / 0.94)).toBeGreaterThan(6.01);
    expect(satirlaraBol('a\nb\nc', alan(), g, 100, 0.1, { sar: false, aralik: 1.2 }).size).toBe(3);
  });
});

describe('overflow', () => {
  it.each<[Partial<SigdirilanAlan>, number, null | 'kutu' | 'kesim']>([
    [{}, 30.05, null],
    [{}, 40, 'kutu'],
    [{}, 60, 'kesim'],
    [{ align: 'left' }, 70, 'kutu'],
    [{ align: 'left' }, 76, 'kesim'],
    [{ align: 'right', x: 50 }, 70, 'kutu'],
    [{ align: 'right', x: 20 }, 70, 'kesim'],
    [{ rotation: 180, align: 'left', x: 50 }, 70, 'kutu'],
    [{ rotation: 180, align: 'left', x: 20 }, 70, 'kesim'],
    [{ rotation: 180, align: 'left' }, 35, 'kutu'],
    [{ rotation: 90, w: 8, h: 30, y: 10, align: 'left' }, 40, 'kutu'],
    [{ rotation: 90, w: 8, h: 30, y: 10, align: 'left' }, 50, 'kesim'],
  ])('%j with a %d mm text: %s', (a, genislik, beklenen) => {
    expect(yaziTasmasi(alan(a), { w: 85, h: 55 }, genislik)).toBe(beklenen);
  });

  it.each<['left' | 'center' | 'right', number]>([['left', 0], ['center', 5], ['right', 10]])('%s alignment shifts by %d', (align, k) =>
    expect(hizaKaymasi(alan({ align }), 20)).toBe(k));
});
