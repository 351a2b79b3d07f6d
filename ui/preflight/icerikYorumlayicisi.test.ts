import { PDFDocument, PDFName, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { akisEkle, baytlar, formEkle, sayfaEkle, type Kaynaklar } from './sinama/pdfKurucu';
import {
  kilCizgiRaporunuSirayaUyarla,
  kilCizgiTara,
  sayfayiYorumla,
  zenginSiyahMi,
  zenginSiyahRaporunuSirayaUyarla,
  zenginSiyahTara,
} from './icerikYorumlayicisi';

function helvetica(doc: PDFDocument): PDFRef {
  return doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica' }));
}

async function belge(icerik: string, k: (d: PDFDocument) => Kaynaklar = (d) => ({ Font: { F1: helvetica(d) } })) {
  const doc = await PDFDocument.create();
  sayfaEkle(doc, icerik, k(doc));
  return doc;
}

describe('zenginSiyahMi', () => {
  it.each([
    [[0, 0, 0, 1], false],
    [[0.6, 0.5, 0.4, 1], true],
    [[0.04, 0.04, 0.04, 1], false],
    [[0.6, 0.5, 0.4, 0.79], false],
    [[0.05, 0, 0, 0.8], true],
  ])('%j → %s', (c, b) => expect(zenginSiyahMi(c)).toBe(b));
});

describe('zenginSiyahTara', () => {
  const icc = (d: PDFDocument) => akisEkle(d, new Uint8Array(4), { sozluk: { N: 4 } });
  it.each([
    ['10 pt rich black', 'BT /F1 10 Tf 0.6 0.5 0.4 1 k (Metin) Tj ET', undefined, 1],
    ['10 pt pure K', 'BT /F1 10 Tf 0 0 0 1 k (Metin) Tj ET', undefined, 0],
    ['12 pt is not small', 'BT /F1 12 Tf 0.6 0.5 0.4 1 k (Metin) Tj ET', undefined, 0],
    ['24 pt at scale 0.25 is 6 pt', '0.25 0 0 0.25 0 0 cm BT /F1 24 Tf 0.6 0.5 0.4 1 k (Metin) Tj ET', undefined, 1],
    ['render mode 3 is never counted', 'BT /F1 10 Tf 3 Tr 0.6 0.5 0.4 1 k (Metin) Tj ET', undefined, 0],
    ['render mode 2 counts', 'BT /F1 10 Tf 2 Tr 0.6 0.5 0.4 1 k (Metin) Tj ET', undefined, 1],
    ['blank text is not counted', 'BT /F1 10 Tf 0.6 0.5 0.4 1 k (   ) Tj ET', undefined, 0],
    ['ICCBased with four components', 'BT /F1 10 Tf /C cs 0.6 0.5 0.4 1 sc (Metin) Tj ET', (d: PDFDocument) => ({ Font: { F1: helvetica(d) }, ColorSpace: { C: d.context.obj(['ICCBased', icc(d)]) as never } }), 1],
    ['DeviceN of the four inks', 'BT /F1 10 Tf /C cs 1 0.3 0.3 0.3 scn (Metin) Tj ET', (d: PDFDocument) => ({ Font: { F1: helvetica(d) }, ColorSpace: { C: d.context.obj(['DeviceN', ['Black', 'Cyan', 'Magenta', 'Yellow'], 'DeviceCMYK', d.context.obj({})]) as never } }), 1],
    ['Separation Black is not', 'BT /F1 10 Tf /C cs 1 sc (Metin) Tj ET', (d: PDFDocument) => ({ Font: { F1: helvetica(d) }, ColorSpace: { C: d.context.obj(['Separation', 'Black', 'DeviceCMYK', d.context.obj({})]) as never } }), 0],
  ] as const)('%s', async (_, icerik, k, adet) => {
    const r = await zenginSiyahTara(await belge(icerik, k));
    expect(r.adet).toBe(adet);
  });

  it('records the size, text and box, and caps records at 200 a page while counting on', async () => {
    const r = await zenginSiyahTara(await belge('BT /F1 10 Tf 0.6 0.5 0.4 1 k 10 20 Td ' + '(Ab) Tj '.repeat(201) + 'ET'));
    expect(r.adet).toBe(201);
    expect(r.yazilar).toHaveLength(200);
    expect(r.yazilar[0]).toMatchObject({ sayfa: 1, punto: 10, metin: 'Ab' });
    // Helvetica: A 667, b 556 → 12.23 pt wide; descent and ascent from the defaults.
    const [x0, y0, x1, y1] = r.yazilar[0].kutu;
    expect([x0, y0, x1].map((v) => Math.round(v * 100) / 100)).toEqual([10, 17.8, 22.23]);
    expect(y1).toBeCloseTo(27.8);
    expect(r.sayfaAdetleri).toEqual([{ sayfa: 1, adet: 201 }]);
  });

  it('resolves fonts and colour spaces inherited from the page tree', async () => {
    const doc = await PDFDocument.create();
    const p = sayfaEkle(doc, 'BT /F1 10 Tf /C cs 0.6 0.5 0.4 1 sc (Metin) Tj ET');
    p.node.delete(PDFName.of('Resources'));
    doc.catalog.Pages().set(PDFName.of('Resources'), doc.context.obj({ Font: { F1: helvetica(doc) }, ColorSpace: { C: 'DeviceCMYK' } }));
    expect((await zenginSiyahTara(doc)).adet).toBe(1);
  });

  it('aborts between pages with the scan text', async () => {
    const ac = new AbortController();
    ac.abort();
    await expect(zenginSiyahTara(await belge(''), { signal: ac.signal })).rejects.toThrow('Tarama durduruldu.');
  });
});

describe('kilCizgiTara', () => {
  const ayri = (ad: string) => (d: PDFDocument) => ({ ColorSpace: { C: d.context.obj(['Separation', ad, 'DeviceCMYK', d.context.obj({})]) as never } });
  it.each([
    ['0.1 pt under scale 4 is 0.4 pt', '4 0 0 4 0 0 cm 0.1 w 0 0 m 10 0 l S', undefined, [0.4], 0],
    ['zero width', '0 w 0 0 m 10 0 l S', undefined, [0], 0],
    ['a fill is no stroke', '0.1 w 0 0 10 10 re f', undefined, [], 0],
    ['1 pt is no candidate', '1 w 0 0 m 10 0 l S', undefined, [], 0],
    ['0.5 pt is a candidate', '0.5 w 0 0 m 10 0 l S', undefined, [0.5], 0],
    ['All is left out', '/C CS 1 SC 0.2 w 0 0 m 10 0 l S', ayri('All'), [], 1],
    ['registration black is left out', '1 1 1 1 K 0.2 w 0 0 m 10 0 l S', undefined, [], 1],
    ['a spot of the cut lines is left out', '/C CS 1 SC 0.2 w 0 0 m 10 0 l S', ayri('CutContour'), [], 1],
  ] as const)('%s', async (_, icerik, k, kalinliklar, haric) => {
    const r = await kilCizgiTara(await belge(icerik, k ?? (() => ({}))));
    expect(r.adaylar.map((a) => Math.round(a.kalinlik * 1e6) / 1e6)).toEqual(kalinliklar);
    expect(r.haric).toBe(haric);
  });

  it('puts the page with a 301st candidate in sinirli', async () => {
    const r = await kilCizgiTara(await belge('0.1 w ' + '0 0 m 10 0 l S '.repeat(301), () => ({})));
    expect([r.adaylar.length, r.sinirli]).toEqual([300, [1]]);
  });

  it('does not walk a form inside itself and stops a chain at 13 forms', async () => {
    const doc = await PDFDocument.create();
    const kendi = formEkle(doc, '/Ben Do 0.1 w 0 0 m 5 0 l S');
    (doc.context.lookup(kendi) as unknown as { dict: { set: (a: PDFName, b: unknown) => void } }).dict.set(PDFName.of('Resources'), doc.context.obj({ XObject: { Ben: kendi } }));
    let zincir = formEkle(doc, '0.1 w 0 0 m 5 0 l S');
    for (let i = 0; i < 13; i++) zincir = formEkle(doc, '0.1 w 0 0 m 5 0 l S /A Do', { kaynaklar: { XObject: { A: zincir } } });
    sayfaEkle(doc, '/K Do', { XObject: { K: kendi } });
    sayfaEkle(doc, '/A Do', { XObject: { A: zincir } });
    const r = await kilCizgiTara(doc);
    expect(r.adaylar.filter((a) => a.sayfa === 1)).toHaveLength(1);
    expect(r.adaylar.filter((a) => a.sayfa === 2)).toHaveLength(13);
  });

  it('finishes the 22-level form DAG within the budget', async () => {
    const doc = await PDFDocument.create();
    let ic = formEkle(doc, '0.1 w 0 0 m 5 0 l S');
    for (let i = 0; i < 22; i++) ic = formEkle(doc, '/A Do /A Do', { kaynaklar: { XObject: { A: ic } } });
    sayfaEkle(doc, '/A Do', { XObject: { A: ic } });
    const r = await kilCizgiTara(doc, { isButcesi: 10_000 });
    expect(r.okunamayan).toBe(1);
  });

  it('walks nothing for a page outside the document', async () => {
    const doc = await belge('0.1 w 0 0 m 1 0 l S');
    let n = 0;
    sayfayiYorumla(doc, 2, { yol: () => n++ });
    sayfayiYorumla(doc, 1, { yol: () => n++ });
    expect(n).toBe(1);
    void baytlar;
  });
});

describe('adapting to the job', () => {
  it('multiplies hairline widths by the montage scale', () => {
    const r = { sayfaSayisi: 3, adaylar: [{ sayfa: 3, kalinlik: 0.3, kutu: [0, 0, 1, 1] as [number, number, number, number] }], sinirli: [3], haric: 0, okunamayan: 0 };
    expect(kilCizgiRaporunuSirayaUyarla(r, [3], 0.5).adaylar).toEqual([{ sayfa: 1, kalinlik: 0.15, kutu: [0, 0, 1, 1] }]);
    expect(kilCizgiRaporunuSirayaUyarla(r, [3], 1).adaylar).toEqual([]);
    expect(kilCizgiRaporunuSirayaUyarla(r, [1, 3]).sinirli).toEqual([2]);
  });
  it('recounts rich black over the kept pages', () => {
    const r = { sayfaSayisi: 3, yazilar: [], sayfaAdetleri: [{ sayfa: 1, adet: 2 }, { sayfa: 3, adet: 5 }], adet: 7, okunamayan: 0 };
    expect(zenginSiyahRaporunuSirayaUyarla(r, [3, null]).adet).toBe(5);
  });
});
