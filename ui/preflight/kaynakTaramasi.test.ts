import { describe, expect, it } from 'vitest';

import { STANDART_OPERATORLER, icerikKaynaklariniTara, satirIciResimSonu } from './kaynakTaramasi';

const b = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

/** Only the categories that are not empty, as sorted lists. */
function tara(s: string) {
  const r = icerikKaynaklariniTara(b(s));
  const adlar = Object.fromEntries(
    Object.entries(r.adlar)
      .filter(([, v]) => v.size > 0)
      .map(([k, v]) => [k, [...v].sort()]),
  );
  return { adlar, cizimler: r.cizimler.map((c) => [c.ad, ...c.m]), belirsiz: r.belirsiz };
}

// 4 RGB pixels whose bytes spell " EI " in the middle: only the computed length finds the end.
const rgb = 'ab EI fghijk';

describe('icerikKaynaklariniTara', () => {
  it.each([
    ['', {}, [], false],
    ['1 0 0 1 50 50 cm /Im1 Do', { XObject: ['Im1'] }, [['Im1', 1, 0, 0, 1, 50, 50]], false],
    ['q 2 0 0 2 0 0 cm Q /X Do', { XObject: ['X'] }, [['X', 1, 0, 0, 1, 0, 0]], false],
    ['2 0 0 2 0 0 cm 1 0 0 1 10 10 cm /X Do', { XObject: ['X'] }, [['X', 2, 0, 0, 2, 20, 20]], false],
    ['/F1 12 Tf', { Font: ['F1'] }, [], false],
    ['12 /F1 Tf', {}, [], true],
    ['1.2.3 w', {}, [], true],
    ['-+-.5 0 0 1 0 0 cm /X Do', { XObject: ['X'] }, [['X', 0.5, 0, 0, 1, 0, 0]], false],
    ['0 0 1 0 0 cm', {}, [], true],
    ['1 0 0 1 0 0 foo', {}, [], true],
    ['/G0 gs /S0 sh /C0 cs /C1 CS /P0 scn 0.5 SCN', { ExtGState: ['G0'], Shading: ['S0'], ColorSpace: ['C0', 'C1'], Pattern: ['P0'] }, [], false],
    ['/OC <</MCID 0 /S [1 (a) <0a>]>> BDC EMC [(a) 5 (b)] TJ', {}, [], false],
    ['/OC <</MCID 0 BDC', {}, [], true],
    ['>> n', {}, [], true],
    ['] n', {}, [], true],
    ['{ } n', {}, [], true],
    ['(never closed', {}, [], true],
    ['[1 2', {}, [], true],
    ['EI', {}, [], true],
    // Inline images: the stated length, the computed one, a named colour space, a truncated one.
    [`BI /W 4 /H 1 /L 12 ID ${rgb} EI /X Do`, { XObject: ['X'] }, [['X', 1, 0, 0, 1, 0, 0]], false],
    [`BI /W 4 /H 1 /CS /RGB /BPC 8 ID ${rgb} EI /X Do`, { XObject: ['X'] }, [['X', 1, 0, 0, 1, 0, 0]], false],
    [`BI /W 4 /H 1 /CS /CS0 /BPC 8 /L 12 ID ${rgb} EI /X Do`, { XObject: ['X'], ColorSpace: ['CS0'] }, [['X', 1, 0, 0, 1, 0, 0]], false],
    ['BI /W 4 /H 1 /CS /RGB /BPC 8 ID \x00\x01\x02\x03 /X Do', {}, [], true],
  ] as const)('%j', (icerik, adlar, cizimler, belirsiz) => {
    expect(tara(icerik)).toEqual({ adlar, cizimler, belirsiz });
  });

  it('knows the 73 operators of PDF content', () => {
    expect(new Set(STANDART_OPERATORLER).size).toBe(73);
    expect(tara(STANDART_OPERATORLER.filter((o) => !['BI', 'ID', 'EI'].includes(o)).join(' ')).belirsiz).toBe(true);
    expect(tara('q Q BT ET n h W n f F f* B B* b b* S s').belirsiz).toBe(false);
  });
});

describe('satirIciResimSonu', () => {
  it('prefers an "EI" between whitespace and then one followed by printable bytes', () => {
    const veri = b('BI /W 9 /H 1 /F /Fl ID x\x00EI yy EI\x01\x02 EI Q');
    expect(satirIciResimSonu(veri, 2)).toEqual({ renkAdlari: [], son: 38 });
    // Only a loose candidate: glued to the data in front, printable behind.
    expect(satirIciResimSonu(b('BI /F /Fl ID xyEI Q'), 2)).toEqual({ renkAdlari: [], son: 17 });
    expect(satirIciResimSonu(b('BI /CS [/Indexed /DeviceRGB 1 <00>] ID xy'), 2)).toBeUndefined();
    expect(satirIciResimSonu(b('BI /CS [/Indexed /RGB 1 (ab)] /W 1 /H 1 /BPC 8 ID x EI'), 2)).toEqual({
      renkAdlari: ['Indexed', 'RGB'],
      son: 54,
    });
  });
});
