import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { basiliAlanYamasi, basiliOlcu, dondurYamasi, GOZ_SEC, type BasiliSayfa } from './sayfaDuzeltmeleri';

const PT = 25.4 / 72;

function is(n: number, ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return { ...defaultLayoutConfig(n, 90, 50), ...ek };
}

describe('turning by scope', () => {
  const izgara = is(1, { mode: 'multi', pattern: 'repeat', cols: 3, rows: 2, sw: 320, sh: 450, alternateRows: true });
  const yuzler = buildSheetFaces(izgara);
  const donuk = { ...izgara, rotations: { 'cell:0:0:2': 90, 'cell:0:0:1': 90 } };

  it('writes the key of each scope and needs a picked cell for cells', () => {
    const tablo: { ad: string; sonuc: unknown; beklenen: unknown }[] = [
      { ad: 'all turns the content', sonuc: dondurYamasi({ ...izgara, contentRotation: 270 }, 180, 'all', 0, null, yuzler), beklenen: { yama: { contentRotation: 90 } } },
      { ad: 'page starts from the job rotation', sonuc: dondurYamasi({ ...izgara, rotation: 90 }, 90, 'page', 0, null, yuzler), beklenen: { yama: { rotations: { 'page:0': 180 } } } },
      { ad: 'a cell scope without a picked cell', sonuc: dondurYamasi(izgara, 90, 'row', 0, null, yuzler), beklenen: { hata: GOZ_SEC } },
      {
        ad: 'a row of an alternating grid: the half turn of the odd row is taken out first',
        sonuc: dondurYamasi(izgara, 90, 'row', 0, { face: 0, cell: 4 }, yuzler),
        beklenen: { yama: { rotations: { 'slot:3': 90, 'slot:4': 90, 'slot:5': 90 } } },
      },
      { ad: 'a column', sonuc: dondurYamasi(izgara, 180, 'col', 0, { face: 0, cell: 1 }, yuzler), beklenen: { yama: { rotations: { 'slot:1': 180, 'slot:4': 180 } } } },
      {
        ad: 'a cell on every sheet replaces its per-sheet keys',
        sonuc: dondurYamasi(donuk, 90, 'cell', 0, { face: 0, cell: 2 }, buildSheetFaces(donuk)),
        beklenen: { yama: { rotations: { 'cell:0:0:1': 90, 'slot:2': 180 } } },
      },
      { ad: 'a cell of this sheet only', sonuc: dondurYamasi(izgara, 90, 'sheet', 0, { face: 0, cell: 2 }, yuzler), beklenen: { yama: { rotations: { 'cell:0:0:2': 90 } } } },
    ];
    for (const { ad, sonuc, beklenen } of tablo) expect(sonuc, ad).toEqual(beklenen);
  });
});

describe('printed area', () => {
  const mm = (v: number) => v;
  const sayfa = (ink: BasiliSayfa['ink'], ek: Partial<BasiliSayfa> = {}): BasiliSayfa => ({
    media: { x: 0, y: 0, width: mm(100), height: mm(60) },
    crop: { x: 0, y: 0, width: mm(100), height: mm(60) },
    rotate: 0,
    ink,
    ...ek,
  });
  const geo = (width: number, height: number) => ({ width, height, bleed: 0 });

  it('measures from the MediaBox through the CropBox', () => {
    // A CropBox 10 pt in from the left and 5 mm down from the top.
    const o = basiliOlcu({
      media: { x: 0, y: 0, width: 100, height: 60 },
      crop: { x: 10 * PT, y: 0, width: 100 - 10 * PT, height: 55 },
      ink: { x: 2, y: 3, width: 50.04, height: 40 },
    });
    expect(o).toEqual({ left: 5.5, top: 8, width: 50, height: 40, right: 44.4, bottom: 12 });
  });

  it('gives one common crop for pages of one size and own overrides for mixed sizes', () => {
    const c = is(2, { mode: 'multi', pageGeometries: [geo(100, 60), geo(100, 60)], copyOverrides: { '1': { width: 80, fit: true } } });
    const olcumler = new Map([
      [1, sayfa({ x: 10, y: 5, width: 80, height: 50 })],
      [2, sayfa({ x: 5, y: 8, width: 85, height: 40 })],
    ]);
    const ortak = basiliAlanYamasi(c, 'hepsi', olcumler, c.pageGeometries, 'mm');
    expect(ortak).toEqual({
      yama: { crop: 'custom', cropLeft: 5, cropTop: 5, cropRight: 10, cropBottom: 5, w: 85, h: 50, artW: 85, artH: 50, trimSlots: false, copyOverrides: { '1': { fit: true } } },
      bildirim: '2 sayfanın basılı alanı ölçüldü; hepsini kapsayan 85 × 50 mm ortak kesim oldu; kroslar işin kenarında, sütun/satır düzeni korunur.',
    });

    const karisik = is(2, { mode: 'multi', pageGeometries: [geo(100, 60), geo(150, 60)] });
    const r = basiliAlanYamasi(karisik, 'hepsi', new Map([[1, sayfa({ x: 10, y: 5, width: 80, height: 50 })], [2, sayfa(null)]]), karisik.pageGeometries, 'mm');
    expect(r).toEqual({
      yama: { ownSizes: true, copyOverrides: { '0': { width: 80, height: 50, bleed: 0, crop: { l: 10, t: 5, r: 10, b: 5 }, fit: false } } },
      bildirim: 'Basılı alanlar ayrı ayrı ölçüldü (1. sayfa 80×50); her sayfanın kesimi ve krosları kendi kenarında. Atlanan: sayfa 2: basılı alan yok.',
    });
  });

  it('freezes the other entries when one entry of a one-size job is measured', () => {
    const c = is(3, { mode: 'multi', w: 90, h: 50, bleed: 2, pageGeometries: [geo(90, 50), geo(90, 50), geo(90, 50)], order: [1, null, 2] });
    const r = basiliAlanYamasi(c, 0, new Map([[1, sayfa({ x: 0, y: 0, width: 60, height: 40 })]]), c.pageGeometries, 'mm');
    expect(r && 'yama' in r && r.yama.copyOverrides).toEqual({
      '0': { width: 60, height: 40, bleed: 0, crop: { l: 0, t: 0, r: 40, b: 20 }, fit: false },
      '2': { width: 90, height: 50, bleed: 2 },
    });
  });

  it('reports what it could not measure', () => {
    const c = is(1, { pageGeometries: [geo(100, 60)] });
    expect(basiliAlanYamasi(c, 'hepsi', new Map([[1, sayfa({ x: 0, y: 0, width: 1, height: 1 }, { rotate: 90 })]]), c.pageGeometries, 'mm')).toEqual({
      hata: "Basılı alan ölçülemedi: sayfa 1: PDF'te döndürülmüş.",
    });
    expect(basiliAlanYamasi(is(1, { order: [null] }), 'hepsi', new Map(), undefined, 'mm')).toBeNull();
  });
});
