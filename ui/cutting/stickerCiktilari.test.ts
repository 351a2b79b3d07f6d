import { PDFDict, PDFDocument, PDFName, PDFRawStream, rgb } from 'pdf-lib';
import { spawnSync } from 'node:child_process';
import { inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import { sayfaGoruntusu } from '../export/sinama/pdfxDenetimi';
import type { DizimSonucu, DizimYerlesimi } from './dizimGeometri';
import { aracVarMi, ezdxfIleOku, hp2xxIleCiz, plakalar, qpdfDenetimi } from './sinama/araclar';
import { dpiHesapla, resimMatrisi, stickerBaskiPdfi, stickerKesimDosyalari, stickerTabakaDuzeni, tabakaKesimYollari } from './stickerCiktilari';
import type { BicakIzi } from './stickerIzi';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import { yonOkuCizimi, yonOkuIsareti } from '../imposition/girisOku';
import { makineIsaretiniNormallestir, makineIsaretleri } from './makineIsareti';

const kareYol = (x0: number, y0: number, x1: number, y1: number) => [
  { x: x0, y: y0 },
  { x: x1, y: y0 },
  { x: x1, y: y1 },
  { x: x0, y: y1 },
];

/** A 20 × 20 mm image; the knife on its edge, a hole in the middle, the bleed outline as given. */
function iz(tasma = kareYol(0, 0, 20, 20), ek: Partial<BicakIzi> = {}): BicakIzi {
  return {
    bos: false,
    olcek: 1,
    resimMm: { w: 20, h: 20 },
    sekil: { yollar: [kareYol(0, 0, 20, 20)], kutu: { x: 0, y: 0, w: 20, h: 20 } },
    delikler: [kareYol(8, 8, 12, 12)],
    tasmaYollari: [tasma],
    kaynak: 'saydam',
    ...ek,
  };
}

const yer = (tabaka: number, x: number, y: number, id = 's1', donme = 0): DizimYerlesimi => ({ id, tabaka, x, y, donme, olcek: 1 });
function sonuc(yerlesimler: DizimYerlesimi[]): DizimSonucu {
  const n = Math.max(0, ...yerlesimler.map((y) => y.tabaka + 1));
  return { yerlesimler, tabakalar: Array.from({ length: n }, (_, i) => ({ no: i + 1, adet: 0, doluluk: 0 })), sigmayanlar: [], hucre: 0, sureMs: 0 };
}

/** A one-page source: a 20 × 20 mm page painted red all over. */
async function kirmiziKaynak(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const k = 72 / 25.4;
  d.addPage([20 * k, 20 * k]).drawRectangle({ x: 0, y: 0, width: 20 * k, height: 20 * k, color: rgb(1, 0, 0) });
  return d.save();
}

function sayfaIcerigi(d: PDFDocument, i = 0): string {
  const c = d.getPage(i).node.lookup(PDFName.of('Contents'));
  return inflateSync((c as PDFRawStream).contents).toString('latin1');
}

const qpdf = aracVarMi('qpdf');
const pdftoppm = aracVarMi('pdftoppm', '-v');
const gs = aracVarMi('gs');
const ezdxf = spawnSync('/usr/bin/python3', ['-c', 'import ezdxf']).status === 0;
const hp2xx = spawnSync('hp2xx', ['-h']).error === undefined;

describe('knife paths of a sheet', () => {
  it('outer lines and holes go to the blade’s spot; a kiss cut splits into KissCut and ThruCut', () => {
    const s = sonuc([yer(0, 10, 10), yer(0, 40, 10), yer(1, 10, 10)]);
    const duz = tabakaKesimYollari({ 1: iz() }, s, 0, 'kesim');
    expect(duz.map((g) => [g.spot, g.yollar.length])).toEqual([['CutContour', 4]]);
    expect(duz[0].yollar[0][0]).toEqual({ x: 10, y: 10 });
    expect(duz[0].yollar[2][0]).toEqual({ x: 40, y: 10 });
    const yarimTam = tabakaKesimYollari({ 1: iz(undefined, { yarimKesim: [kareYol(1, 1, 19, 19)] }) }, s, 0);
    expect(yarimTam.map((g) => [g.spot, g.yollar.length])).toEqual([
      ['KissCut', 4],
      ['ThruCut', 2],
    ]);
    expect(tabakaKesimYollari({ 1: iz() }, s, 0, 'yarim').map((g) => g.spot)).toEqual(['KissCut']);
    expect(tabakaKesimYollari({ 1: { ...iz(), bos: true } }, s, 0)).toEqual([]);
  });
});

describe('sticker cut files', () => {
  const s = sonuc([yer(0, 10, 10), yer(0, 40, 10), yer(1, 10, 10), yer(1, 40, 10), yer(2, 10, 10)]);

  it('two equal sheets share one "kesim" file; a third different one makes kesim-1 and kesim-2', () => {
    const iki = stickerKesimDosyalari({ 1: iz() }, s, { w: 100, h: 80 }, [0, 1], 'dxf');
    expect(iki.map((d) => [d.ek, d.tabakalar])).toEqual([['kesim', [1, 2]]]);
    const uc = stickerKesimDosyalari({ 1: iz() }, s, { w: 100, h: 80 }, [0, 1, 2], 'plt');
    expect(uc.map((d) => [d.ek, d.uzanti, d.tabakalar, d.cizgi])).toEqual([
      ['kesim-1', 'plt', [1, 2], 4],
      ['kesim-2', 'plt', [3], 2],
    ]);
    // Different marks make different files.
    const isaretli = stickerKesimDosyalari({ 1: iz() }, s, { w: 100, h: 80 }, [0, 1], 'dxf', (t) => (t === 1 ? [[[1, 1], [5, 1], [5, 5], [1, 5]]] : []));
    expect(isaretli.map((d) => d.ek)).toEqual(['kesim-1', 'kesim-2']);
    expect(stickerKesimDosyalari({}, s, { w: 100, h: 80 }, [0], 'dxf')).toEqual([]);
  });

  it.skipIf(!ezdxf)('ezdxf reads one closed path per placement, two for a kiss and through cut', () => {
    const tek = { 1: iz() };
    tek[1].delikler = [];
    const [duz] = stickerKesimDosyalari(tek, s, { w: 100, h: 80 }, [0], 'dxf');
    const [yarimTam] = stickerKesimDosyalari({ 1: iz(undefined, { delikler: [], yarimKesim: [kareYol(1, 1, 19, 19)] }) }, s, { w: 100, h: 80 }, [0], 'dxf', () => [], 'yarimTam');
    const [a, b] = ezdxfIleOku([new TextDecoder().decode(duz.bytes), new TextDecoder().decode(yarimTam.bytes)]);
    expect(a.hatalar).toBe(0);
    expect(a.cizgiler.map((c) => [c.katman, c.kapali])).toEqual([
      ['CUTCONTOUR', true],
      ['CUTCONTOUR', true],
    ]);
    expect(b.cizgiler.map((c) => c.katman).sort()).toEqual(['KISSCUT', 'KISSCUT', 'THRUCUT', 'THRUCUT']);
    expect(b.cizgiler.every((c) => c.kapali)).toBe(true);
  });

  it.skipIf(!hp2xx)('hp2xx plots the PLT file without complaint', () => {
    const [plt] = stickerKesimDosyalari({ 1: iz() }, s, { w: 100, h: 80 }, [0], 'plt');
    const r = hp2xxIleCiz(new TextDecoder().decode(plt.bytes));
    expect(r.durum).toBe(0);
    expect(r.yok || 0).toBe(0);
    expect(r.siyah).toBeGreaterThan(0);
  });
});

describe('sticker print PDF', () => {
  it('a 320 × 450 mm sheet is a page of 907.09 × 1275.59 pt, made by VelmarQuin', async () => {
    const pdf = await stickerBaskiPdfi(null, {}, sonuc([yer(0, 0, 0)]), { w: 320, h: 450 }, { resim: false, cizgi: false });
    const d = await PDFDocument.load(pdf, { updateMetadata: false });
    const { width, height } = d.getPage(0).getSize();
    expect(width).toBeCloseTo(907.09, 2);
    expect(height).toBeCloseTo(1275.59, 2);
    expect(d.getProducer()).toBe('VelmarQuin');
    expect(d.getCreator()).toBe('VelmarQuin');
  });

  it('embeds an image placed 40 times once, under one "Stk" name on the page', async () => {
    const yerler = Array.from({ length: 40 }, (_, i) => yer(0, 5 + (i % 8) * 25, 5 + Math.floor(i / 8) * 25));
    const pdf = await stickerBaskiPdfi(await kirmiziKaynak(), { 1: iz() }, sonuc(yerler), { w: 210, h: 140 }, { resim: true, cizgi: false });
    const d = await PDFDocument.load(pdf, { updateMetadata: false });
    const formlar = d.context.enumerateIndirectObjects().filter(([, o]) => o instanceof PDFRawStream && o.dict.get(PDFName.of('Subtype')) === PDFName.of('Form'));
    expect(formlar).toHaveLength(1);
    const xo = (d.getPage(0).node.Resources()!.lookup(PDFName.of('XObject')) as PDFDict).keys().map((k) => k.asString());
    expect(xo).toHaveLength(1);
    expect(xo[0]).toMatch(/^\/Stk/);
    const icerik = sayfaIcerigi(d);
    expect(icerik.match(/ Do/g)).toHaveLength(40);
    expect(icerik.match(/W n/g)).toHaveLength(40);
    if (qpdf) expect(qpdfDenetimi(pdf).durum).toBe(0);
  });

  it('"aynala" draws the image and one mirrored copy per side and corner, all inside the clip', async () => {
    const tasmali = iz(kareYol(-2, -2, 22, 22));
    const pdf = await stickerBaskiPdfi(await kirmiziKaynak(), { 1: tasmali }, sonuc([yer(0, 10, 10)]), { w: 60, h: 60 }, { resim: true, cizgi: false, otoTasma: 'aynala' });
    const d = await PDFDocument.load(pdf, { updateMetadata: false });
    const satirlar = sayfaIcerigi(d).trim().split('\n');
    // q, four path points and h, clip, then the image and 8 copies each in its own q … Q, and Q.
    expect(satirlar.slice(0, 7)).toEqual(['q', '22.6772 147.4016 m', '90.7087 147.4016 l', '90.7087 79.3701 l', '22.6772 79.3701 l', 'h', 'W n']);
    const govde = satirlar.slice(7, -1);
    expect(govde).toHaveLength(9 * 3);
    for (let i = 0; i < 9; i++) expect([govde[3 * i], govde[3 * i + 2]]).toEqual(['q', 'Q']);
    expect(satirlar.at(-1)).toBe('Q');
    const duz = await stickerBaskiPdfi(await kirmiziKaynak(), { 1: tasmali }, sonuc([yer(0, 10, 10)]), { w: 60, h: 60 }, { resim: true, cizgi: false });
    expect(sayfaIcerigi(await PDFDocument.load(duz)).match(/ Do/g)).toHaveLength(1);

    if (!pdftoppm) return;
    // 2 px per mm. The image is at 10..30 mm; the bleed reaches 8..32 mm.
    const aynali = sayfaGoruntusu(pdf);
    const yalin = sayfaGoruntusu(duz);
    expect(aynali.piksel(2 * 20, 2 * 20)).toEqual([255, 0, 0]);
    expect(aynali.piksel(2 * 9, 2 * 20)).toEqual([255, 0, 0]);
    expect(aynali.piksel(2 * 9, 2 * 9)).toEqual([255, 0, 0]);
    expect(aynali.piksel(2 * 31, 2 * 31)).toEqual([255, 0, 0]);
    expect(yalin.piksel(2 * 9, 2 * 20)).toEqual([255, 255, 255]);
    // Outside the bleed outline the paper stays white.
    expect(aynali.piksel(2 * 6, 2 * 20)).toEqual([255, 255, 255]);
    expect(aynali.piksel(2 * 34, 2 * 34)).toEqual([255, 255, 255]);
  });

  it.skipIf(!pdftoppm || !qpdf)('clips every image to its bleed outline: paper white outside it', async () => {
    const elmas = [
      { x: 10, y: 0 },
      { x: 20, y: 10 },
      { x: 10, y: 20 },
      { x: 0, y: 10 },
    ];
    const s = sonuc([yer(0, 10, 10), yer(0, 40, 10, 's1', 90)]);
    const pdf = await stickerBaskiPdfi(await kirmiziKaynak(), { 1: iz(elmas) }, s, { w: 70, h: 40 }, { resim: true, cizgi: true });
    expect(qpdfDenetimi(pdf).durum).toBe(0);
    const g = sayfaGoruntusu(pdf);
    for (const x0 of [10, 40]) {
      expect(g.piksel(2 * (x0 + 10), 2 * 20)).toEqual([255, 0, 0]);
      // The image's corner lies outside the diamond.
      expect(g.piksel(2 * (x0 + 2), 2 * 12)).toEqual([255, 255, 255]);
      expect(g.piksel(2 * (x0 + 18), 2 * 28)).toEqual([255, 255, 255]);
    }
  });

  it.skipIf(!gs || !qpdf)('the cut PDF carries the knife on its spot plate alone', async () => {
    const s = sonuc([yer(0, 10, 10)]);
    const cut = await stickerBaskiPdfi(null, { 1: iz() }, s, { w: 40, h: 40 }, { resim: false, cizgi: true });
    expect(qpdfDenetimi(cut).durum).toBe(0);
    const p = plakalar(cut, 72);
    expect(p.get('CutContour')).toBeGreaterThan(0);
    for (const ad of ['Cyan', 'Magenta', 'Yellow', 'Black']) expect(p.get(ad) ?? 0).toBe(0);
    const kiss = await stickerBaskiPdfi(null, { 1: iz(undefined, { yarimKesim: [kareYol(1, 1, 19, 19)] }) }, s, { w: 40, h: 40 }, { resim: false, cizgi: true, bicak: 'yarimTam' });
    const k = plakalar(kiss, 72);
    expect(k.get('KissCut')).toBeGreaterThan(0);
    expect(k.get('ThruCut')).toBeGreaterThan(0);
    expect(k.get('CutContour') ?? 0).toBe(0);
  });

  it.skipIf(!pdftoppm || !qpdf)('the cut PDF of the sheets, assembled one-up, carries the machine\'s marks and not the print-only feed arrow', async () => {
    const tabaka = { w: 120, h: 120 };
    const summa = makineIsaretleri(makineIsaretiniNormallestir({ tur: 'summa' })!, tabaka);
    const ok = yonOkuIsareti(yonOkuCizimi(8, false, 'ust'), 50, 2);
    const cizgiler = await stickerBaskiPdfi(null, { 1: iz() }, sonuc([yer(0, 50, 50)]), tabaka, { resim: false, cizgi: true });
    const duzen = stickerTabakaDuzeni({ ...defaultLayoutConfig(1, 20, 20), sw: 120, sh: 120, eyeMarks: [...summa, ok] } as never, 1);
    const notlar: string[] = [];
    const pdf = await tabakaPdfiOlustur(cizgiler, duzen, null, null, null, notlar, null, { kesimDosyasi: true });
    expect(notlar).toEqual([]);
    expect(qpdfDenetimi(pdf).durum).toBe(0);
    const g = sayfaGoruntusu(pdf, 1, 50.8);
    // 2 px per mm: every 3 mm square is black at its centre; the arrow's place stays white.
    for (const m of summa) expect(Math.max(...g.piksel(Math.round(2 * (m.x + 1.5)), Math.round(2 * (m.y + 1.5))))).toBeLessThan(80);
    expect(g.piksel(Math.round(2 * (ok.x + ok.width / 2)), Math.round(2 * (ok.y + ok.height / 2)))).toEqual([255, 255, 255]);
  });
});

describe('small figures', () => {
  it('the image matrix maps the embedded page onto the placement', () => {
    // A 20 mm image embedded as 56.69 pt, at (10, 10) mm unrotated on a 60 mm sheet.
    const m = resimMatrisi([1, 0, 0, 1, 10, 10], { w: 20, h: 20 }, { w: 56.6929, h: 56.6929 }, 60);
    expect(m.map((v) => Math.round(v * 1000) / 1000 + 0)).toEqual([1, 0, 0, 1, 28.346, 85.039]);
  });

  it.each([
    [2000, 169.33, 300],
    [100, 0, 0],
  ])('%i px over %s mm is %i dpi', (px, mm, dpi) => expect(Math.round(dpiHesapla(px, mm))).toBe(dpi));

  it('the one-up layout of the sticker sheets keeps the job’s marks and nothing else of its layout', () => {
    const c = { ...defaultLayoutConfig(3, 100, 100), sw: 320, sh: 450, margin: 7, gx: 3, bleed: 2, marks: true, pageNumbers: true, ciktiProfili: 'fogra', eyeMarks: [], kesim: { ayriDosya: true } } as never;
    const d = stickerTabakaDuzeni(c, 4);
    expect(d).toMatchObject({
      mode: 'multi',
      pattern: 'unique',
      rows: 1,
      cols: 1,
      sw: 320,
      sh: 450,
      w: 320,
      h: 450,
      artW: 320,
      artH: 450,
      gx: 0,
      gy: 0,
      margin: 0,
      bleed: 0,
      marks: false,
      innerMarks: false,
      crop: 'media',
      scale: 'off',
      sourceSize: false,
      rotation: 0,
      copies: 1,
      pageNumbers: true,
      ciktiProfili: 'fogra',
      eyeMarks: [],
      kesim: { ayriDosya: true },
    });
    expect(d.order).toHaveLength(4);
  });
});
