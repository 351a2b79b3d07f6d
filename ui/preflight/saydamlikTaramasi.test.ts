import { PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { sifirBombasi } from '../sources/sinama/flateBombasi';
import { flateSikistir } from '../sources/sikistirma';
import { saydamlikTara } from './saydamlikTaramasi';
import { akisEkle, formEkle, gsEkle, maskeEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';

describe('saydamlikTara', () => {
  it('finds transparent images and effects with their boxes, opacity at the 0.999 threshold', async () => {
    const doc = await PDFDocument.create();
    const saydam = resimEkle(doc, { g: 4, y: 4, smask: maskeEkle(doc, 4, 4, 100) });
    const opak = resimEkle(doc, { g: 4, y: 4, smask: maskeEkle(doc, 4, 4, 255) });
    const kaynaklar = {
      XObject: { S: saydam, O: opak },
      ExtGState: {
        Az: gsEkle(doc, { ca: 0.9995 }),
        Cok: gsEkle(doc, { ca: 0.998 }),
        Carp: gsEkle(doc, { BM: ['Multiply'] }),
        Golge: gsEkle(doc, { SMask: { S: 'Luminosity' } }),
        Yok: gsEkle(doc, { SMask: 'None', BM: 'Normal' }),
      },
    };
    sayfaEkle(doc, 'q 10 0 0 20 5 5 cm /S Do Q q 50 0 0 50 0 0 cm /O Do Q', kaynaklar);
    sayfaEkle(doc, 'q /Az gs 0 0 10 10 re f Q q /Cok gs 0 0 10 10 re f 1 1 m 5 5 l S Q', kaynaklar);
    sayfaEkle(doc, 'q /Carp gs 0 0 10 10 re B Q q /Golge gs (a) Tj /Yok gs (b) Tj Q', kaynaklar);
    const r = await saydamlikTara(doc);
    expect(r).toMatchObject({ sayfaSayisi: 3, resim: 1, efekt: 3, okunamayan: 0 });
    expect(r.sayfalar).toEqual([
      { sayfa: 1, resim: 1, efekt: 0, nesneler: [{ tur: 'resim', kutu: [5, 5, 15, 25] }], medya: [0, 0, 200, 200] },
      { sayfa: 2, resim: 0, efekt: 1, nesneler: [{ tur: 'efekt', neden: 'opaklik', kutu: [0, 0, 10, 10] }], medya: [0, 0, 200, 200] },
      {
        sayfa: 3,
        resim: 0,
        efekt: 2,
        nesneler: [
          { tur: 'efekt', neden: 'karisim', kutu: [0, 0, 10, 10] },
          { tur: 'efekt', neden: 'yumusak-maske', kutu: null },
        ],
        medya: [0, 0, 200, 200],
      },
    ]);
  });

  it('reports a form drawn under opacity once, with its transformed /BBox', async () => {
    const doc = await PDFDocument.create();
    const icteki = resimEkle(doc, { g: 2, y: 2, smask: maskeEkle(doc, 2, 2, 0) });
    const yari = gsEkle(doc, { ca: 0.5 });
    const form = formEkle(doc, '/Yari gs 0 0 5 5 re f /R Do', {
      bbox: [0, 0, 10, 20],
      matris: [2, 0, 0, 2, 0, 0],
      kaynaklar: { XObject: { R: icteki }, ExtGState: { Yari: yari } },
    });
    sayfaEkle(doc, '/Yari gs 1 0 0 1 30 40 cm /Fm Do', { XObject: { Fm: form }, ExtGState: { Yari: yari } });
    const r = await saydamlikTara(doc);
    expect(r.sayfalar[0].nesneler).toEqual([
      { tur: 'efekt', neden: 'opaklik', kutu: [30, 40, 50, 80] },
      { tur: 'resim', kutu: [30, 40, 32, 42] },
    ]);
    expect([r.resim, r.efekt]).toEqual([1, 1]);
  });

  it('rejects with "Tarama durduruldu." between pages and yields to the page', async () => {
    const doc = await PDFDocument.create();
    for (let i = 0; i < 3; i++) sayfaEkle(doc, '0 0 1 1 re f');
    const denetci = new AbortController();
    const ilerleme: number[] = [];
    const tarama = saydamlikTara(doc, {
      signal: denetci.signal,
      dilim: 0,
      birak: async () => {
        denetci.abort();
      },
      ilerleme: (y) => ilerleme.push(y),
    });
    await expect(tarama).rejects.toMatchObject({ message: 'Tarama durduruldu.', name: 'AbortError' });
    expect(ilerleme).toEqual([1]);
  });

  it('counts content that inflates past the cap as unreadable without inflating it all', async () => {
    const doc = await PDFDocument.create();
    // A few hundred bytes that, deflated twice, would be a gigabyte of content.
    const bomba = flateSikistir(sifirBombasi(1 + 258 * 4_161_790));
    expect(bomba.length).toBeLessThan(4096);
    const sayfa = doc.addPage([100, 100]);
    sayfa.node.set(PDFName.of('Contents'), akisEkle(doc, bomba, { ham: true, sozluk: { Filter: ['FlateDecode', 'FlateDecode'] } }));
    sayfaEkle(doc, '0 0 1 1 re f');
    const r = await saydamlikTara(doc, { icerikSiniri: 1024 * 1024 });
    expect(r).toMatchObject({ sayfaSayisi: 2, okunamayan: 1, sayfalar: [] });
  }, 30_000);

  it('ends a page whose forms double at every level at its work budget and counts it', async () => {
    const doc = await PDFDocument.create();
    const saydam = resimEkle(doc, { g: 2, y: 2, smask: maskeEkle(doc, 2, 2, 0) });
    let alt = formEkle(doc, '/R Do', { kaynaklar: { XObject: { R: saydam } } });
    // 22 levels, each drawing the next four times: the 12 levels the scan follows alone would be
    // 16 million walks. (Drawing it twice stays within the budget: 4,096 walks at depth 12.)
    for (let i = 0; i < 22; i++)
      alt = formEkle(doc, 'q /A Do Q q /A Do Q q /A Do Q q /A Do Q', { kaynaklar: { XObject: { A: alt } } });
    sayfaEkle(doc, '/F Do', { XObject: { F: alt } });
    sayfaEkle(doc, '/R Do', { XObject: { R: saydam } });
    // A small budget keeps the test quick; the walk it stops is the same.
    const r = await saydamlikTara(doc, { isButcesi: 20_000 });
    expect(r).toMatchObject({ okunamayan: 1, resim: 1 });
    expect(r.sayfalar.map((s) => s.sayfa)).toEqual([2]);
  }, 30_000);
});
