import { describe, expect, it } from 'vitest';

import {
  bicakSpotlari,
  bicakSpotu,
  bicakTuruAciklamalari,
  bicakTuruAdlari,
  bicakTuruKimlikleri,
  gecerliBicakTuruMu,
  tamPayiSinirla,
} from './bicakIzi';

describe('blade kinds', () => {
  it('knows the four kinds, their spots and nothing else', () => {
    expect(bicakTuruKimlikleri).toEqual(['kesim', 'yarim', 'tam', 'yarimTam']);
    for (const t of bicakTuruKimlikleri) {
      expect(gecerliBicakTuruMu(t)).toBe(true);
      expect(bicakTuruAdlari[t]).not.toBe('');
      expect(bicakTuruAciklamalari[t]).not.toBe('');
    }
    for (const v of ['Kesim', 'yarim-tam', '', undefined, null, 1, {}]) expect(gecerliBicakTuruMu(v)).toBe(false);
    const tablo: [unknown, string, string[]][] = [
      ['kesim', 'CutContour', ['CutContour']],
      ['yarim', 'KissCut', ['KissCut']],
      ['tam', 'ThruCut', ['ThruCut']],
      ['yarimTam', 'KissCut', ['KissCut', 'ThruCut']],
      [undefined, 'CutContour', ['CutContour']],
      ['başka', 'CutContour', ['CutContour']],
    ];
    for (const [bicak, spot, spotlar] of tablo) {
      expect(bicakSpotu(bicak)).toBe(spot);
      expect(bicakSpotlari(bicak)).toEqual(spotlar);
    }
  });

  it('keeps the backing margin within 0.5 to 10 mm, 2 mm when it is no number', () => {
    const tablo: [unknown, number][] = [
      [0.1, 0.5],
      [25, 10],
      [undefined, 2],
      [Number.NaN, 2],
      [Infinity, 2],
      ['3', 2],
      [3.25, 3.25],
      [0.5, 0.5],
      [10, 10],
      [-4, 0.5],
    ];
    for (const [v, beklenen] of tablo) expect(tamPayiSinirla(v)).toBe(beklenen);
  });
});
