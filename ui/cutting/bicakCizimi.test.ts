import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef, PDFString, cmyk } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { flateAc } from '../sources/sikistirma';
import { otomatikKesimCizgileri } from './bicakIzi';
import { icerikSayisi, kesimIcinBosKopya, kesimYollariniCiz } from './bicakCizimi';
import { aracVarMi, plakalar, qpdfDenetimi } from './sinama/araclar';

const araclarVar = aracVarMi('qpdf') && aracVarMi('gs');

function sonIcerik(belge: PDFDocument, sayfa = 0): string {
  const d = belge.getPage(sayfa).node.lookup(PDFName.of('Contents'));
  const ref = d instanceof PDFArray ? d.get(d.size() - 1) : belge.getPage(sayfa).node.get(PDFName.of('Contents'));
  const akis = belge.context.lookup(ref as PDFRef) as PDFRawStream;
  return new TextDecoder('latin1').decode(flateAc(akis.contents));
}

function kategori(belge: PDFDocument, ad: string, sayfa = 0): PDFDict {
  const k = belge.getPage(sayfa).node.Resources()!;
  return k.lookup(PDFName.of(ad), PDFDict);
}

describe('die lines in a page', () => {
  it('writes the stroke in the spot colour with overprint, in its layer, in points', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([200, 100]);
    kesimYollariniCiz(sayfa, [[{ x: 0, y: 0 }, { x: 25.4, y: 0 }, { x: 25.4, y: 10 }], [{ x: 1, y: 1 }]], 100 / (72 / 25.4));
    expect(sonIcerik(belge)).toBe(
      [
        '/OC /VQKesimOC0 BDC',
        'q',
        '/VQKesimGS0 gs',
        '/VQKesimCS0 CS 1 SCN',
        '0.25 w 0 J 0 j',
        '0 100 m',
        '72 100 l',
        '72 71.6535 l',
        'h',
        'S',
        'Q',
        'EMC',
        '',
      ].join('\n'),
    );
    const cs = kategori(belge, 'ColorSpace').lookup(PDFName.of('VQKesimCS0'), PDFArray);
    expect(cs.get(0)).toBe(PDFName.of('Separation'));
    expect(cs.get(1)).toBe(PDFName.of('CutContour'));
    const islev = cs.lookup(3, PDFDict);
    expect(islev.lookup(PDFName.of('C1'), PDFArray).asArray().map(String)).toEqual(['0', '1', '0', '0']);
    const gs = kategori(belge, 'ExtGState').lookup(PDFName.of('VQKesimGS0'), PDFDict);
    expect([gs.get(PDFName.of('OP')), gs.get(PDFName.of('op')), gs.get(PDFName.of('OPM'))].map(String)).toEqual(['true', 'true', '1']);
    const oc = belge.catalog.lookup(PDFName.of('OCProperties'), PDFDict);
    const grup = kategori(belge, 'Properties').get(PDFName.of('VQKesimOC0'));
    expect(oc.lookup(PDFName.of('OCGs'), PDFArray).asArray()).toEqual([grup]);
    const d = oc.lookup(PDFName.of('D'), PDFDict);
    expect(d.lookup(PDFName.of('ON'), PDFArray).asArray()).toEqual([grup]);
    expect(d.lookup(PDFName.of('OFF'), PDFArray).size()).toBe(0);
    expect((belge.context.lookup(grup as PDFRef, PDFDict).lookup(PDFName.of('Name')) as PDFString).decodeText()).toBe('CutContour');
  });

  it('reuses the names on a second drawing and skips a name that holds something else', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([200, 100]);
    const yabanci = belge.context.register(belge.context.obj([PDFName.of('ICCBased')]));
    sayfa.node.set(PDFName.of('Resources'), belge.context.obj({ ColorSpace: { VQKesimCS0: yabanci } }));
    const yol = [[{ x: 1, y: 1 }, { x: 5, y: 1 }]];
    kesimYollariniCiz(sayfa, yol, 30, { spot: 'ThruCut', katman: null, acik: true });
    kesimYollariniCiz(sayfa, yol, 30, { spot: 'ThruCut', katman: '', acik: true, kalinlik: 0.5 });
    const metin = sonIcerik(belge);
    expect(metin).toBe('q\n/VQKesimGS0 gs\n/VQKesimCS1 CS 1 SCN\n0.5 w 0 J 0 j\n2.8346 82.2047 m\n14.1732 82.2047 l\nS\nQ\n');
    const cs = kategori(belge, 'ColorSpace');
    expect(cs.get(PDFName.of('VQKesimCS0'))).toBe(yabanci);
    expect(cs.lookup(PDFName.of('VQKesimCS1'), PDFArray).lookup(3, PDFDict).lookup(PDFName.of('C1'), PDFArray).asArray().map(String)).toEqual(['1', '0', '0', '0']);
    expect(belge.catalog.get(PDFName.of('OCProperties'))).toBeUndefined();
    const icerik = belge.getPage(0).node.lookup(PDFName.of('Contents'), PDFArray);
    expect(icerik.size()).toBe(2);
  });

  it('keeps existing layers and adds the die-line layer to the list and the default ON list', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([100, 100]);
    const eski = belge.context.register(belge.context.obj({ Type: 'OCG', Name: PDFString.of('Arka') }));
    belge.catalog.set(PDFName.of('OCProperties'), belge.context.obj({ OCGs: [eski], D: { ON: [], OFF: [eski] } }));
    kesimYollariniCiz(sayfa, [[{ x: 1, y: 1 }, { x: 5, y: 1 }, { x: 5, y: 5 }]], 30, { spot: 'KissCut' });
    const oc = belge.catalog.lookup(PDFName.of('OCProperties'), PDFDict);
    const gruplar = oc.lookup(PDFName.of('OCGs'), PDFArray).asArray();
    expect(gruplar).toHaveLength(2);
    expect(gruplar[0]).toBe(eski);
    const d = oc.lookup(PDFName.of('D'), PDFDict);
    expect(d.lookup(PDFName.of('ON'), PDFArray).asArray()).toEqual([gruplar[1]]);
    expect(d.lookup(PDFName.of('OFF'), PDFArray).asArray()).toEqual([eski]);
  });

  it('makes the inherited resources the page own before adding to them', async () => {
    const belge = await PDFDocument.create();
    const a = belge.addPage([100, 100]);
    const b = belge.addPage([100, 100]);
    const ortak = belge.context.obj({ ColorSpace: {} });
    for (const s of [a, b]) s.node.delete(PDFName.of('Resources'));
    belge.catalog.Pages().set(PDFName.of('Resources'), ortak);
    kesimYollariniCiz(a, [[{ x: 1, y: 1 }, { x: 5, y: 1 }]], 30);
    expect(b.node.Resources()).toBe(ortak);
    expect(ortak.lookup(PDFName.of('ColorSpace'), PDFDict).entries()).toHaveLength(0);
    expect(a.node.Resources()!.lookup(PDFName.of('ColorSpace'), PDFDict).entries()).toHaveLength(1);
  });

  it('writes numbers with at most four decimals, no trailing zeros, no -0', () => {
    const tablo: [number, string][] = [
      [0, '0'],
      [-0.00001, '0'],
      [12.34567, '12.3457'],
      [210, '210'],
      [-3.5, '-3.5'],
      [Number.NaN, '0'],
    ];
    for (const [v, s] of tablo) expect(icerikSayisi(v)).toBe(s);
  });

  it('empties every page for a cut PDF and keeps its boxes and resources', async () => {
    const belge = await PDFDocument.create();
    const s = belge.addPage([300, 200]);
    s.drawRectangle({ x: 10, y: 10, width: 50, height: 50 });
    s.node.set(PDFName.of('TrimBox'), belge.context.obj([5, 5, 295, 195]));
    s.node.set(PDFName.of('Annots'), belge.context.obj([]));
    belge.addPage([100, 100]);
    const kopya = await PDFDocument.load(await kesimIcinBosKopya(await belge.save()));
    const [ilk, ikinci] = kopya.getPages();
    expect(ilk.node.get(PDFName.of('Contents'))).toBe(ikinci.node.get(PDFName.of('Contents')));
    expect(ilk.node.get(PDFName.of('Annots'))).toBeUndefined();
    expect(ilk.getTrimBox()).toEqual({ x: 5, y: 5, width: 290, height: 190 });
    expect(ilk.node.Resources()).toBeDefined();
    const akis = kopya.context.lookup(ilk.node.get(PDFName.of('Contents')) as PDFRef) as PDFRawStream;
    expect(flateAc(akis.contents)).toEqual(new Uint8Array(0));
  });

  it.skipIf(!araclarVar)('prints die lines only on their spot plates, in a file qpdf passes', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([283.4646, 141.7323]);
    sayfa.drawRectangle({ x: 20, y: 20, width: 40, height: 40, color: cmyk(0, 0, 0, 1) });
    const kutular = [
      { x: 10, y: 10, w: 30, h: 20 },
      { x: 40, y: 10, w: 30, h: 20 },
    ];
    for (const c of otomatikKesimCizgileri(kutular, { bicak: 'yarimTam', tamPay: 2 })) kesimYollariniCiz(sayfa, c.yollar, 50, { spot: c.spot, acik: c.acik });
    const pdf = await belge.save({ useObjectStreams: false });
    const denetim = qpdfDenetimi(pdf);
    expect(denetim.durum, denetim.metin).toBe(0);
    const p = plakalar(pdf);
    expect(p.get('KissCut')).toBeGreaterThan(0);
    expect(p.get('ThruCut')).toBeGreaterThan(0);
    // The rectangle is 100 % K: only the Black plate carries it, and no die line reaches a process plate.
    expect(p.get('Black')).toBeGreaterThan(0);
    expect(p.get('Cyan')).toBe(0);
    expect(p.get('Magenta')).toBe(0);
    expect(p.get('Yellow')).toBe(0);
    expect(p.has('CutContour')).toBe(false);
  });
});
