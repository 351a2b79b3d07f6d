import { describe, expect, it } from 'vitest';

import {
  type KesimAdayi,
  baskidaKesimKipi,
  kesimAdiNormallestir,
  kesimCizgisiTurunuBul,
  kesimSecimDurumu,
  kesimSecimiBosMu,
  secilenKesimCizgileri,
} from './kesimSecimi';

describe('cut-line names', () => {
  it('recognises the kind of cut a spot or layer name means', () => {
    const tablo: [string, string | null][] = [
      ['CutContour', 'kesim'],
      ['Cut Contour', 'kesim'],
      ['KISS CUT', 'yarim'],
      ['Perforation', 'perfore'],
      ['Bıçak İzi', 'kesim'],
      ['Kesim payı', null],
      ['Crop marks', null],
      ['Regmark', null],
      ['Rillung', 'bigleme'],
      ['Thru-Cut', 'kesim'],
      ['Stanzkontur', 'kesim'],
      ['Anstanzung', 'yarim'],
      ['perf', 'perfore'],
      ['PERFO', 'perfore'],
      ['Perfcut thrucut', 'perfore'],
      ['Crease', 'bigleme'],
      ['Bigleme hattı', 'bigleme'],
      ['Biglé', 'bigleme'],
      ['Dies', 'kesim'],
      ['Kontur', 'kesim'],
      ['Konturlar', null],
      ['Die Line', 'kesim'],
      ['Dekupe', 'kesim'],
      ['Yarım Kesim', 'yarim'],
      ['Bleed', null],
      ['Taşma', null],
      ['CutContour Eyemark', null],
      ['PANTONE 185 C', null],
      ['', null],
      ['   ', null],
    ];
    for (const [ad, tur] of tablo) expect(kesimCizgisiTurunuBul(ad), ad).toBe(tur);
    expect(kesimAdiNormallestir('Bıçak İzi – Ünlü')).toBe('bicakiziunlu');
    expect(kesimAdiNormallestir('IŞIK')).toBe('isik');
  });
});

describe('cut-line choice', () => {
  const adaylar: KesimAdayi[] = [
    { ad: 'CutContour', tur: 'spot', sayfalar: [1], taninan: 'kesim' },
    { ad: 'Kesim', tur: 'katman', sayfalar: [1, 2], taninan: 'kesim', gizli: true },
    { ad: 'PANTONE 185 C', tur: 'spot', sayfalar: [2], taninan: null },
  ];

  it('resolves automatic, none, a chosen candidate and a chosen candidate that is gone', () => {
    expect(secilenKesimCizgileri(adaylar, undefined)).toEqual({ spot: ['CutContour'], katman: ['Kesim'] });
    expect(secilenKesimCizgileri(adaylar, { secim: 'yok' })).toEqual({ spot: [], katman: [] });
    expect(secilenKesimCizgileri(adaylar, { secim: { tur: 'spot', ad: 'PANTONE 185 C' } })).toEqual({ spot: ['PANTONE 185 C'], katman: [] });
    expect(secilenKesimCizgileri(adaylar, { secim: { tur: 'spot', ad: 'Stanz' } })).toEqual({ spot: ['CutContour'], katman: ['Kesim'] });
    expect(kesimSecimDurumu(adaylar, { secim: { tur: 'spot', ad: 'Stanz' } })).toBe('oto');
    expect(kesimSecimDurumu(adaylar, { secim: { tur: 'katman', ad: 'Kesim' } })).toBe(adaylar[1]);
    expect(kesimSecimDurumu(adaylar, { secim: 'yok' })).toBe('yok');
    expect(kesimSecimDurumu(adaylar, null)).toBe('oto');
    expect(kesimSecimiBosMu({ spot: [], katman: [] })).toBe(true);
    expect(kesimSecimiBosMu({ spot: [], katman: ['a'] })).toBe(false);
  });

  it('takes cut lines out of the print when they go to a separate file, unless told otherwise', () => {
    expect(baskidaKesimKipi(undefined)).toBe('kalsin');
    expect(baskidaKesimKipi({ ayriDosya: true })).toBe('cikar');
    expect(baskidaKesimKipi({ ayriDosya: true, baskida: 'kalsin' })).toBe('kalsin');
    expect(baskidaKesimKipi({ baskida: 'cikar' })).toBe('cikar');
    expect(baskidaKesimKipi({ baskida: 'başka' })).toBe('kalsin');
  });
});
