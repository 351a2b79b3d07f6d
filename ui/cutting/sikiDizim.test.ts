import { describe, expect, it } from 'vitest';

import { dizimiDenetle, dizimiHizala, hizalamaUyarisi } from './dizimDenetimi';
import { donmeAcilari, enBuyukOlcuyeSigdir, yerlesimYollari, type DizimGirdisi, type DizimOgesi } from './dizimGeometri';
import { sikiDiz } from './sikiDizim';
import { daire, kare } from './dizimSinama';

const tabaka = { w: 320, h: 450 };
const girdi = (ogeler: DizimOgesi[], ek: Partial<DizimGirdisi> = {}): DizimGirdisi => ({ ogeler, tabaka, aralik: 2, ...ek });

function ihlalsiz(g: DizimGirdisi, s = sikiDiz(g)) {
  const d = dizimiDenetle(s, g);
  expect(d.ihlaller).toEqual([]);
  return { s, d };
}

describe('tight nesting', () => {
  it('places 50 squares of 10 mm on one sheet, 2 mm apart', () => {
    const { s, d } = ihlalsiz(girdi([{ id: 'a', sekil: kare(10), adet: 50 }]));
    expect(s.yerlesimler).toHaveLength(50);
    expect(s.tabakalar).toEqual([expect.objectContaining({ no: 1, adet: 50 })]);
    expect(d.enKisaAralik).toBeGreaterThanOrEqual(2 - 1e-6);
    expect(s.sigmayanlar).toEqual([]);
  });

  it('gives "buyuk" for an item larger than the usable area at every angle', () => {
    const s = sikiDiz(girdi([{ id: 'x', sekil: kare(400, 500), adet: 2 }, { id: 'd', sekil: kare(600) }], { tabakayiDoldur: true }));
    expect(s.sigmayanlar).toEqual([
      { id: 'x', adet: 2, neden: 'buyuk' },
      { id: 'd', adet: 'doldur', neden: 'buyuk' },
    ]);
  });

  it('places a rectangle of exactly the usable size, and 0.01 mm more is "buyuk"', () => {
    expect(sikiDiz(girdi([{ id: 'a', sekil: kare(310, 440), adet: 1 }], { donmeKipi: 'yok' })).yerlesimler).toHaveLength(1);
    expect(sikiDiz(girdi([{ id: 'a', sekil: kare(310.01, 440), adet: 1 }], { donmeKipi: 'yok' })).sigmayanlar[0].neden).toBe('buyuk');
  });

  it('makes every item "buyuk" when the margins leave no usable area', () => {
    const s = sikiDiz(girdi([{ id: 'a', sekil: kare(1), adet: 3 }], { tabaka: { w: 100, h: 100, kenarBosluklari: { sol: 60, sag: 60 } } }));
    expect(s.sigmayanlar).toEqual([{ id: 'a', adet: 3, neden: 'buyuk' }]);
  });

  it('stops at the sheet limit with the exact rest', () => {
    const g = girdi([{ id: 'a', sekil: kare(100), adet: 20 }], { tabakaSayisiSiniri: 1, donmeKipi: 'yok' });
    const s = sikiDiz(g);
    expect(s.tabakalar).toHaveLength(1);
    const yer = s.yerlesimler.length;
    expect(yer).toBe(12);
    expect(s.sigmayanlar).toEqual([{ id: 'a', adet: 20 - yer, neden: 'tabakaSiniri' }]);
  });

  it('copies a repeated sheet exactly as building it would', () => {
    const ogeler: DizimOgesi[] = [
      { id: 'a', sekil: kare(60, 30), adet: 250 },
      { id: 'b', sekil: daire(12), adet: 60 },
    ];
    const g = girdi(ogeler, { donmeKipi: 'dik' });
    const kisa = sikiDiz(g);
    const tek = sikiDiz(g, undefined, { tekrarKisayolu: false });
    expect(kisa.tabakalar.length).toBeGreaterThan(3);
    expect({ ...kisa, sureMs: 0 }).toEqual({ ...tek, sureMs: 0 });
    ihlalsiz(g, kisa);
  });

  it('keeps the gap between concave shapes at free angles, on every sheet', () => {
    const L = (w: number, h: number, t: number): DizimOgesi['sekil'] => ({
      yollar: [[{ x: 0, y: 0 }, { x: t, y: 0 }, { x: t, y: h - t }, { x: w, y: h - t }, { x: w, y: h }, { x: 0, y: h }]],
      kutu: { x: 0, y: 0, w, h },
    });
    const g = girdi(
      [
        { id: 'a', sekil: L(40, 30, 8), adet: 14 },
        { id: 'b', sekil: L(25, 45, 6), adet: 14 },
        { id: 'c', sekil: kare(35, 12), adet: 10 },
        { id: 'd', sekil: daire(9), adet: 10 },
      ],
      { tabaka: { w: 160, h: 120, kenarBosluklari: { ust: 5, alt: 5, sol: 5, sag: 5 } }, donmeKipi: 'serbest', aciAdimi: 15 },
    );
    const { s, d } = ihlalsiz(g);
    expect(s.tabakalar.length).toBeGreaterThan(1);
    expect(s.yerlesimler).toHaveLength(48);
    expect(d.enKisaAralik).toBeGreaterThanOrEqual(2 - 1e-6);
    expect(new Set(s.yerlesimler.map((y) => y.donme % 90)).size).toBeGreaterThan(1);
  });

  it('ignores adet 0 unless the sheet is to be filled', () => {
    expect(sikiDiz(girdi([{ id: 'a', sekil: kare(10), adet: 0 }])).yerlesimler).toHaveLength(0);
    const s = sikiDiz(girdi([{ id: 'a', sekil: kare(50), adet: 0 }], { tabakayiDoldur: true }));
    expect(s.yerlesimler.length).toBeGreaterThanOrEqual(30);
    expect(s.tabakalar).toHaveLength(1);
  });

  it('keeps angles: "yok" at 0°, sabitAci 45 everywhere, one raster for a square', () => {
    const yok = sikiDiz(girdi([{ id: 'a', sekil: kare(30, 10), adet: 20 }], { donmeKipi: 'yok' }));
    expect(new Set(yok.yerlesimler.map((y) => y.donme))).toEqual(new Set([0]));
    const g45 = girdi([{ id: 'a', sekil: kare(30, 10), adet: 10, sabitAci: 45 }], { donmeKipi: 'dik' });
    const s45 = sikiDiz(g45);
    expect(new Set(s45.yerlesimler.map((y) => y.donme))).toEqual(new Set([45]));
    ihlalsiz(g45, s45);
    const karem = sikiDiz(girdi([{ id: 'a', sekil: kare(20), adet: 30 }], { donmeKipi: 'dik' }));
    expect(new Set(karem.yerlesimler.map((y) => y.donme))).toEqual(new Set([0]));
  });

  it('never touches forbidden rectangles, and alignment stops short of them', () => {
    const yasak = [
      { x: 5, y: 5, w: 40, h: 40 },
      { x: 200, y: 300, w: 60, h: 20 },
    ];
    const g = girdi([{ id: 'a', sekil: daire(10), adet: 40 }], { tabaka: { ...tabaka, yasakAlanlar: yasak } });
    const { s, d } = ihlalsiz(g);
    expect(d.enYakinYasak).toBeGreaterThanOrEqual(1 - 1e-6);
    // Aligning to the bottom right would push the block over the second rectangle.
    const h = dizimiHizala(s, g, { yatay: 'orta', dikey: 'orta' });
    expect(h.kaymalar).toHaveLength(1);
    expect(dizimiDenetle(h.sonuc, g).ihlaller).toEqual([]);
    // A lone block whose centred place holds a forbidden rectangle.
    const gY = girdi([{ id: 'a', sekil: kare(100, 20), adet: 1 }], { tabaka: { ...tabaka, yasakAlanlar: [{ x: 150, y: 220, w: 20, h: 10 }] } });
    const hz = dizimiHizala(sikiDiz(gY), gY, { yatay: 'orta', dikey: 'orta' });
    expect(hz.kaymalar[0].sinirli).toBe(true);
    expect(dizimiDenetle(hz.sonuc, gY).ihlaller).toEqual([]);
    expect(hizalamaUyarisi(hz.kaymalar)).toBe(
      'Tabaka 1 tam hizalanamadı: eye mark, künye ya da barkodun üstüne gelmesin diye blok gidebildiği yere kadar kaydırıldı.',
    );
  });

  it('centres a block without obstacles exactly', () => {
    const g = girdi([{ id: 'a', sekil: kare(100), adet: 1 }]);
    const h = dizimiHizala(sikiDiz(g), g, { yatay: 'orta', dikey: 'orta' });
    expect(h.sonuc.yerlesimler[0]).toMatchObject({ x: 110, y: 175 });
    expect(h.kaymalar[0].sinirli).toBe(false);
    expect(hizalamaUyarisi(h.kaymalar)).toBe('');
  });

  it.each([
    [{ aralik: -1 }, 'Aralık eksi olamaz.'],
    [{ tabaka: { w: 0, h: 10 } }, 'Tabaka ölçüsü pozitif olmalı.'],
    [{ ogeler: [{ id: 'a', sekil: kare(1) }, { id: 'a', sekil: kare(1) }] }, 'Aynı adla iki öğe var: a'],
    [{ ogeler: [{ id: 'b', sekil: kare(1), adet: 1.5 }] }, 'b: adet 0 ya da pozitif tam sayı olmalı.'],
    [{ hucre: 0 }, 'Izgara hücresi pozitif olmalı.'],
  ])('refuses bad input (%#)', (ek, ileti) => {
    expect(() => sikiDiz(girdi([{ id: 'z', sekil: kare(1) }], ek as Partial<DizimGirdisi>))).toThrow(ileti);
  });

  it('marks unusable shapes "gecersiz"', () => {
    const s = sikiDiz(girdi([{ id: 'a', sekil: { yollar: [[{ x: 0, y: 0 }, { x: 1, y: 1 }]], kutu: { x: 0, y: 0, w: 1, h: 1 } }, adet: 2 }]));
    expect(s.sigmayanlar).toEqual([{ id: 'a', adet: 2, neden: 'gecersiz' }]);
  });

  it('thins the angles of the largest items to keep rasters in budget, right angles kept', () => {
    // A 460 mm bar fits the 310 × 440 mm usable area only on a slant.
    const g = girdi([{ id: 'a', sekil: kare(460, 8), adet: 1 }], { donmeKipi: 'serbest', aciAdimi: 15 });
    const tam = sikiDiz(g);
    expect(tam.yerlesimler).toHaveLength(1);
    expect(tam.yerlesimler[0].donme % 90).not.toBe(0);
    ihlalsiz(g, tam);
    expect(sikiDiz(g, undefined, { rasterButcesi: 1 }).sigmayanlar).toEqual([{ id: 'a', adet: 1, neden: 'buyuk' }]);
    const kare20 = girdi([{ id: 'b', sekil: kare(50, 20), adet: 12 }], { donmeKipi: 'serbest', aciAdimi: 15 });
    expect(sikiDiz(kare20, undefined, { rasterButcesi: 1 }).yerlesimler).toHaveLength(12);
  });

  it('skips later trials past the time budget, keeping the first', () => {
    let t = 0;
    const saat = () => (t += 50_000);
    const s = sikiDiz(girdi([{ id: 'a', sekil: daire(15), adet: 20 }]), undefined, { saat });
    expect(s.yerlesimler).toHaveLength(20);
  });
});

describe('shared geometry', () => {
  it('lists rotation angles', () => {
    expect(donmeAcilari('yok')).toEqual([0]);
    expect(donmeAcilari('dik', 15)).toEqual([0, 90, 180, 270]);
    expect(donmeAcilari('serbest', 0)).toEqual([0, 90, 180, 270]);
    expect(donmeAcilari('serbest', 120)).toEqual([0, 120, 240]);
  });

  it('fits a shape into a largest size, turning it when that is larger', () => {
    expect(enBuyukOlcuyeSigdir(kare(40, 20), { w: 10, h: 20 }, true)).toMatchObject({ olcek: 0.5, donme: 90, w: 10, h: 20 });
    expect(enBuyukOlcuyeSigdir(kare(40, 20), { w: 10, h: 20 }, false)).toMatchObject({ olcek: 0.25, donme: 0 });
    expect(() => enBuyukOlcuyeSigdir(kare(4), { w: 10, h: 10 }, true, 2)).toThrow('Şeklin ölçüsü sıfır');
    expect(() => enBuyukOlcuyeSigdir(kare(10), { w: 4, h: 10 }, true, 2)).toThrow('En büyük ölçü kenar payının');
  });

  it('maps a placement at 90° onto its box', () => {
    const y = yerlesimYollari({ x: 10, y: 20, donme: 90, olcek: 2 }, kare(30, 10));
    const xs = y[0].map((p) => p.x);
    const ys = y[0].map((p) => p.y);
    expect([Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)]).toEqual([10, 30, 20, 80]);
  });
});
