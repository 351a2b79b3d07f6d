import { PDFDocument, degrees } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { MM_BASINA_NOKTA } from '../imposition/birimler';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { OLCEKLEME_SAYFASI_YOK, kaynakKutusuBoyutu, sayfayaGoreOlcek } from './sayfaOlcegi';

const pt = (mm: number) => mm * MM_BASINA_NOKTA;

async function pdf(sayfalar: { w: number; h: number; donus?: number; trim?: [number, number, number, number] }[]): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  for (const s of sayfalar) {
    const p = d.addPage([pt(s.w), pt(s.h)]);
    if (s.donus) p.setRotation(degrees(s.donus));
    if (s.trim) p.setTrimBox(...s.trim);
  }
  return d.save();
}

/** A several-up grid of `cols` cells of w × h mm over the pages in order. */
function izgara(sayfa: number, cols: number, w: number, h: number, ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return { ...defaultLayoutConfig(sayfa, w, h), mode: 'multi', cols, rows: 1, sw: 700, sh: 500, w, h, autoRotate: false, ...ek };
}

describe('sayfayaGoreOlcek', () => {
  it('takes the smallest fit: 0.8 and 0.75 give 0.75 with the second cell’s page; a blank page never decides', async () => {
    const bytes = await pdf([{ w: 10, h: 10 }, { w: 10, h: 10 }, { w: 10, h: 10 }]);
    const olc = (p: number) => (p === 1 ? { width: 125, height: 125 } : p === 2 ? { width: 400 / 3, height: 400 / 3 } : ('bos' as const));
    const s = await sayfayaGoreOlcek(bytes, izgara(3, 3, 100, 100), olc);
    expect(s).not.toBeNull();
    expect(s!.scale).toBeCloseTo(0.75, 9);
    expect(s!.page).toBe(2);
    expect(s!.measured).toBe('ink');
    expect(s!.boxMm.width).toBeCloseTo(100, 9);
    expect(s!.pageMm.height).toBeCloseTo(400 / 3, 9);
  });

  it('measures a page turned by 90° in a portrait cell with its sides swapped', async () => {
    const bytes = await pdf([{ w: 100, h: 50, donus: 90 }]);
    const s = await sayfayaGoreOlcek(bytes, izgara(1, 1, 50, 100));
    expect(s!.measured).toBe('page');
    expect(s!.scale).toBeCloseTo(1, 6);
    expect(s!.pageMm.width).toBeCloseTo(50, 6);
    expect(s!.pageMm.height).toBeCloseTo(100, 6);
  });

  it('fits inside the content inset, and answers nothing when every page is blank', async () => {
    const bytes = await pdf([{ w: 100, h: 100 }]);
    const s = await sayfayaGoreOlcek(bytes, izgara(1, 1, 100, 100, { contentInset: 10 }));
    expect(s!.scale).toBeCloseTo(0.8, 6);
    expect(s!.boxMm).toEqual({ width: expect.closeTo(80, 6), height: expect.closeTo(80, 6) });
    expect(await sayfayaGoreOlcek(bytes, izgara(1, 1, 100, 100), () => 'bos')).toBeNull();
  });

  it('needs a placed page', async () => {
    const bytes = await pdf([{ w: 100, h: 100 }]);
    await expect(sayfayaGoreOlcek(bytes, { ...izgara(1, 1, 100, 100), order: [null] })).rejects.toThrow(OLCEKLEME_SAYFASI_YOK);
  });
});

describe('kaynakKutusuBoyutu', () => {
  it.each([
    ['trim', pt(80), pt(40)],
    ['media', pt(100), pt(50)],
    ['art (absent: the crop box, here the MediaBox)', pt(100), pt(50)],
  ] as const)('%s box', async (crop, w, h) => {
    const d = await PDFDocument.load(await pdf([{ w: 100, h: 50, trim: [pt(10), pt(5), pt(80), pt(40)] }]));
    const k = kaynakKutusuBoyutu(d.getPage(0), { ...izgara(1, 1, 10, 10), crop: crop.split(' ')[0] as 'trim' });
    expect(k.width).toBeCloseTo(w, 6);
    expect(k.height).toBeCloseTo(h, 6);
  });

  it('insets the MediaBox by a custom crop and cuts what passes the MediaBox', async () => {
    const d = await PDFDocument.load(await pdf([{ w: 100, h: 50 }]));
    const c = { ...izgara(1, 1, 10, 10), crop: 'custom' as const, cropLeft: 10, cropRight: 5, cropTop: 2, cropBottom: 3 };
    const k = kaynakKutusuBoyutu(d.getPage(0), c);
    expect(k.width).toBeCloseTo(pt(85), 6);
    expect(k.height).toBeCloseTo(pt(45), 6);
    const ters = kaynakKutusuBoyutu(d.getPage(0), { ...c, cropLeft: -20, cropTop: 60 });
    expect(ters.width).toBeCloseTo(pt(95), 6);
    expect(ters.height).toBe(0);
  });
});
