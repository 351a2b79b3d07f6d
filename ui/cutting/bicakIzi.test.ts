import { describe, expect, it } from 'vitest';

import {
  bicakSpotlari,
  bicakSpotu,
  bicakTuruAciklamalari,
  bicakTuruAdlari,
  bicakTuruKimlikleri,
  elipsYolu,
  gecerliBicakTuruMu,
  hucreKesimYolu,
  ortakKenarlariBirlestir,
  otomatikKesimCizgileri,
  otomatikKesimYolu,
  ovalKesimYolu,
  tamKesimAralikUyarisi,
  tamPayiSinirla,
  yuvarlakDikdortgenYolu,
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

describe('die-line shapes', () => {
  const izgara = (kolon: number, satir: number, w: number, h: number, aralik = 0) => {
    const kutular: { x: number; y: number; w: number; h: number }[] = [];
    for (let s = 0; s < satir; s++) for (let k = 0; k < kolon; k++) kutular.push({ x: 10 + k * (w + aralik), y: 20 + s * (h + aralik), w, h });
    return kutular;
  };

  it('cuts a grid of touching square labels along each shared edge once', () => {
    const [c] = otomatikKesimCizgileri(izgara(3, 2, 50, 30), {});
    expect(c.spot).toBe('CutContour');
    expect(c.acik).toBe(true);
    expect(c.yollar).toEqual([
      [{ x: 10, y: 20 }, { x: 160, y: 20 }],
      [{ x: 10, y: 50 }, { x: 160, y: 50 }],
      [{ x: 10, y: 80 }, { x: 160, y: 80 }],
      [{ x: 10, y: 20 }, { x: 10, y: 80 }],
      [{ x: 60, y: 20 }, { x: 60, y: 80 }],
      [{ x: 110, y: 20 }, { x: 110, y: 80 }],
      [{ x: 160, y: 20 }, { x: 160, y: 80 }],
    ]);
  });

  it('cuts rounded, oval and spaced labels as closed outlines', () => {
    const yuvarlak = otomatikKesimCizgileri(izgara(3, 2, 50, 30), { kose: 2 });
    expect(yuvarlak).toHaveLength(1);
    expect(yuvarlak[0].acik).toBe(false);
    expect(yuvarlak[0].yollar.map((y) => y.length)).toEqual([52, 52, 52, 52, 52, 52]);
    const aralikli = otomatikKesimCizgileri(izgara(2, 1, 50, 30, 3), {});
    expect(aralikli[0].acik).toBe(false);
    expect(aralikli[0].yollar[0]).toEqual([
      { x: 10, y: 20 },
      { x: 60, y: 20 },
      { x: 60, y: 50 },
      { x: 10, y: 50 },
    ]);
    expect(ortakKenarlariBirlestir(izgara(2, 1, 50, 30, 3))).toBeNull();
    const oval = otomatikKesimCizgileri(izgara(2, 1, 50, 30), { sekil: 'oval' });
    expect(oval[0].acik).toBe(false);
    expect(oval[0].yollar).toHaveLength(2);
  });

  it('limits the corner radius and grows it with the backing margin of the through cut', () => {
    const etiket = { x: 0, y: 0, w: 40, h: 20 };
    const [yarim, tam] = otomatikKesimCizgileri([etiket], { kose: 80, bicak: 'yarimTam', tamPay: 2 });
    expect(yarim.spot).toBe('KissCut');
    expect(tam.spot).toBe('ThruCut');
    // The first arc starts on the left edge at the radius below the top.
    expect(yarim.yollar[0][0]).toEqual({ x: 0, y: 10 });
    expect(yarim.yollar[0][12]).toEqual({ x: 10, y: 0 });
    const t = tam.yollar[0];
    expect(t).toHaveLength(52);
    expect(t[0]).toEqual({ x: -2, y: 10 });
    expect(t[12]).toEqual({ x: 10, y: -2 });
    const xs = t.map((p) => p.x);
    const ys = t.map((p) => p.y);
    expect([Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)]).toEqual([-2, 42, -2, 22]);
    for (const p of t.slice(0, 13)) expect(Math.hypot(p.x - 10, p.y - 10)).toBeCloseTo(12, 9);
  });

  it('gives an ellipse as many segments as its larger semi-axis needs, a multiple of 4', () => {
    const tablo: [number, number, number][] = [
      [4, 4, 48],
      [10, 10, 72],
      [100, 100, 224],
      [1000, 800, 704],
      [0, 0, 48],
    ];
    for (const [w, h, n] of tablo) expect(elipsYolu({ x: 0, y: 0, w, h })).toHaveLength(n);
    const e = elipsYolu({ x: 0, y: 0, w: 10, h: 6 });
    expect([e[0], e[18], e[36], e[54]]).toEqual([
      { x: 0, y: 3 },
      { x: 5, y: 0 },
      { x: 10, y: 3 },
      { x: 5, y: 6 },
    ]);
    for (const p of e) expect(((p.x - 5) / 5) ** 2 + ((p.y - 3) / 3) ** 2).toBeCloseTo(1, 12);
  });

  it('puts the parallel curve of an oval at the offset from the ellipse', () => {
    const r = { x: 0, y: 0, w: 40, h: 20 };
    const yol = ovalKesimYolu(r, 2);
    expect(yol.length % 4).toBe(0);
    expect(yol[0]).toEqual({ x: -2, y: 10 });
    expect(yol[yol.length / 4]).toEqual({ x: 20, y: -2 });
    expect(ovalKesimYolu(r, 0)).toEqual(elipsYolu(r));
    // A flat oval has finite points everywhere.
    for (const p of ovalKesimYolu({ x: 0, y: 0, w: 0, h: 10 }, 1)) expect(Number.isFinite(p.x) && Number.isFinite(p.y)).toBe(true);
    const oval = otomatikKesimYolu(r, { sekil: 'oval' }, 2);
    expect(oval).toEqual(yol);
    expect(hucreKesimYolu(r, { sekil: 'oval' })).toEqual(elipsYolu(r));
    expect(hucreKesimYolu(r, { kose: 0.0005 })).toHaveLength(4);
    expect(yuvarlakDikdortgenYolu(r, 80)).toHaveLength(52);
  });

  it('warns when the through cuts of close kiss-cut labels would cross', () => {
    const uc = izgara(2, 1, 40, 20, 3);
    expect(tamKesimAralikUyarisi({ bicak: 'yarimTam', tamPay: 2 }, uc)).toBe(
      'Etiketler arası 3 mm: tam kesim çizgileri birbirine biner. Aralık en az 4 mm (2 × arka kâğıt payı) olmalı ya da payı küçült.',
    );
    expect(tamKesimAralikUyarisi({ bicak: 'yarimTam', tamPay: 2 }, izgara(2, 1, 40, 20, 4))).toBeNull();
    expect(tamKesimAralikUyarisi({ bicak: 'yarimTam', tamPay: 2.6 }, izgara(2, 1, 40, 20, 2.5))).toBe(
      'Etiketler arası 2,5 mm: tam kesim çizgileri birbirine biner. Aralık en az 5,2 mm (2 × arka kâğıt payı) olmalı ya da payı küçült.',
    );
    // Diagonal neighbours count by the corner distance.
    const capraz = [
      { x: 0, y: 0, w: 10, h: 10 },
      { x: 13, y: 14, w: 10, h: 10 },
    ];
    expect(tamKesimAralikUyarisi({ bicak: 'yarimTam', tamPay: 3 }, capraz)).toContain('arası 5 mm');
    expect(tamKesimAralikUyarisi({ bicak: 'yarim' }, uc)).toBeNull();
    expect(tamKesimAralikUyarisi({ bicak: 'yarimTam' }, uc.slice(0, 1))).toBeNull();
    expect(tamKesimAralikUyarisi(undefined, uc)).toBeNull();
  });
});
