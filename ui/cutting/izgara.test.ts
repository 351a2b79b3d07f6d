import { describe, expect, it } from 'vitest';

import { dizimiDenetle } from './dizimDenetimi';
import type { DizimGirdisi, DizimOgesi } from './dizimGeometri';
import { dizVeDenetle } from './dizim';
import { izgaraAcilari, sekleGoreDiz } from './izgara';
import { daire, kare } from './dizimSinama';

const tabaka = { w: 320, h: 450 };
const girdi = (ogeler: DizimOgesi[], ek: Partial<DizimGirdisi> = {}): DizimGirdisi => ({
  ogeler,
  tabaka,
  aralik: 2,
  dizimSekli: 'izgara',
  ...ek,
});

function denetle(g: DizimGirdisi) {
  const s = sekleGoreDiz(g);
  expect(dizimiDenetle(s, g).ihlaller).toEqual([]);
  return s;
}

describe('grid nesting', () => {
  it('lays 140 unturned 40 × 20 stickers: both plans hold 140, turning nothing wins', () => {
    const s = denetle(girdi([{ id: 'a', sekil: kare(40, 20) }], { tabakayiDoldur: true, donmeKipi: 'serbest', aciAdimi: 7 }));
    expect(s.yerlesimler).toHaveLength(140);
    expect(new Set(s.yerlesimler.map((y) => y.donme))).toEqual(new Set([0]));
    expect(s.hucre).toBe(0);
    expect(new Set(s.yerlesimler.map((y) => y.x)).size).toBe(7);
  });

  it.each([
    [0.2, 49],
    [0.3, 48.7],
  ])('heights %s mm apart: the third row starts at %s mm', (fark, ucuncu) => {
    // Nine columns of 30 mm: a fills the first row, b the next two. In one class b's rows are as
    // high as a (20 mm), in a class of its own as high as b itself.
    const s = denetle(
      girdi(
        [
          { id: 'a', sekil: kare(30, 20), adet: 9 },
          { id: 'b', sekil: kare(30, 20 - fark), adet: 18 },
        ],
        { donmeKipi: 'yok' },
      ),
    );
    const satirlar = [...new Set(s.yerlesimler.map((y) => y.y))].sort((p, q) => p - q);
    expect(satirlar).toHaveLength(3);
    expect(satirlar[2]).toBeCloseTo(ucuncu, 9);
  });

  it('uses only right angles, whatever the angle step', () => {
    expect(izgaraAcilari({ id: 'a', sekil: kare(1) }, { ogeler: [], tabaka, donmeKipi: 'serbest', aciAdimi: 15 })).toEqual([0, 90, 180, 270]);
    expect(izgaraAcilari({ id: 'a', sekil: kare(1), sabitAci: 30 }, { ogeler: [], tabaka })).toEqual([30]);
    expect(izgaraAcilari({ id: 'a', sekil: kare(1) }, { ogeler: [], tabaka, donmeKipi: 'yok' })).toEqual([0]);
  });

  it('spreads a large quantity over sheets and stops at the sheet limit', () => {
    const s = denetle(girdi([{ id: 'a', sekil: kare(40, 20), adet: 300 }], { donmeKipi: 'yok' }));
    expect(s.tabakalar.map((t) => t.adet)).toEqual([140, 140, 20]);
    const l = sekleGoreDiz(girdi([{ id: 'a', sekil: kare(40, 20), adet: 300 }], { donmeKipi: 'yok', tabakaSayisiSiniri: 2 }));
    expect(l.sigmayanlar).toEqual([{ id: 'a', adet: 20, neden: 'tabakaSiniri' }]);
  });

  it('copies repeated sheets exactly as building every sheet would', () => {
    const g = girdi(
      [
        { id: 'a', sekil: kare(40, 20), adet: 400 },
        { id: 'b', sekil: daire(9), adet: 150 },
      ],
      { donmeKipi: 'serbest' },
    );
    const kisa = denetle(g);
    expect(kisa.tabakalar.length).toBeGreaterThan(3);
    expect({ ...kisa, sureMs: 0 }).toEqual({ ...sekleGoreDiz(g, undefined, { tekrarKisayolu: false }), sureMs: 0 });
  });

  it('places an item of exactly the usable size, and 0.01 mm more is "buyuk"', () => {
    expect(sekleGoreDiz(girdi([{ id: 'a', sekil: kare(310, 440), adet: 1 }], { donmeKipi: 'yok' })).yerlesimler).toHaveLength(1);
    expect(sekleGoreDiz(girdi([{ id: 'a', sekil: kare(310, 440.01), adet: 1 }], { donmeKipi: 'yok' })).sigmayanlar).toEqual([
      { id: 'a', adet: 1, neden: 'buyuk' },
    ]);
  });

  it('leaves the first columns free near a forbidden corner and steps rows down by 0.25 mm', () => {
    const g = girdi([{ id: 'a', sekil: kare(40, 20) }], {
      tabakayiDoldur: true,
      donmeKipi: 'yok',
      tabaka: { ...tabaka, yasakAlanlar: [{ x: 0, y: 0, w: 60, h: 40 }] },
    });
    const s = denetle(g);
    const ilkSatir = s.yerlesimler.filter((y) => y.y === 5);
    // Columns every 42 mm from 5 mm: the first two come closer than 1.002 mm to the corner.
    expect(ilkSatir.map((y) => y.x)).toEqual([89, 131, 173, 215, 257]);
    expect(s.yerlesimler.filter((y) => y.y > 45 && y.y < 50)).toHaveLength(7);
    const fullRow = sekleGoreDiz(
      girdi([{ id: 'a', sekil: kare(40, 20), adet: 1 }], { donmeKipi: 'yok', tabaka: { ...tabaka, yasakAlanlar: [{ x: 0, y: 0, w: 320, h: 10 }] } }),
    );
    // The first row where the item keeps 1.002 mm from the band's edge, on the 0.25 mm steps.
    expect(fullRow.yerlesimler[0].y).toBeCloseTo(11.25, 9);
  });

  it('ignores adet 0 unless the sheet is to be filled', () => {
    expect(sekleGoreDiz(girdi([{ id: 'a', sekil: kare(40, 20), adet: 0 }])).yerlesimler).toHaveLength(0);
    expect(denetle(girdi([{ id: 'a', sekil: kare(40, 20), adet: 0 }], { tabakayiDoldur: true })).yerlesimler).toHaveLength(140);
  });

  it('lays out the others when one item is too large', () => {
    const s = sekleGoreDiz(girdi([{ id: 'x', sekil: kare(400), adet: 1 }, { id: 'a', sekil: daire(10), adet: 5 }]));
    expect(s.sigmayanlar).toEqual([{ id: 'x', adet: 1, neden: 'buyuk' }]);
    expect(s.yerlesimler).toHaveLength(5);
  });

  it('gives "buyuk" when margins leave nothing, and checks input like the tight engine', () => {
    const s = sekleGoreDiz(girdi([{ id: 'a', sekil: kare(1), adet: 2 }], { tabaka: { w: 20, h: 20, kenarBosluklari: { ust: 15, alt: 15 } } }));
    expect(s.sigmayanlar).toEqual([{ id: 'a', adet: 2, neden: 'buyuk' }]);
    expect(() => sekleGoreDiz(girdi([], { aralik: -2 }))).toThrow('Aralık eksi olamaz.');
  });

  it('is chosen by the layout shape', () => {
    const { sonuc, denetim } = dizVeDenetle(girdi([{ id: 'a', sekil: kare(10), adet: 4 }]));
    expect(sonuc.hucre).toBe(0);
    expect(denetim.ihlaller).toEqual([]);
    expect(dizVeDenetle({ ...girdi([{ id: 'a', sekil: kare(10), adet: 4 }]), dizimSekli: 'siki' }).sonuc.hucre).toBe(0.25);
  });
});
