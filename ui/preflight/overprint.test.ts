import { PDFDict, PDFDocument, PDFName, PDFRawStream, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { akisiCoz } from '../skeleton/pdfNesneleri';
import {
  beyazOverprintiKapat,
  beyazOverprintMetni,
  nesneKutusuMm,
  overprintCerceveleriniHesapla,
  overprintRaporunuSirayaUyarla,
  overprintRaporunuSuz,
  overprintRozeti,
  overprintTara,
  renkliOverprintMetni,
  yerlesimMatrisi,
  type OverprintRaporu,
} from './overprint';
import { formEkle, gsEkle, sayfaEkle, type Kaynaklar } from './sinama/pdfKurucu';

const OP = (doc: PDFDocument, e: Record<string, unknown> = { OP: true, op: true, OPM: 1 }) => gsEkle(doc, e);

async function belge(icerik: string, k: (doc: PDFDocument) => Kaynaklar = () => ({})): Promise<PDFDocument> {
  const doc = await PDFDocument.create();
  sayfaEkle(doc, icerik, k(doc));
  return doc;
}

function yaziTipi(doc: PDFDocument): PDFRef {
  return doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica' }));
}

describe('overprintTara', () => {
  const durumlar: [string, string, (d: PDFDocument) => Kaynaklar, { beyaz: number; renkli: number; siyah: number }][] = [
    ['white 1 g text under op', '/GS gs BT /F1 10 Tf 1 g (Ab) Tj ET', (d) => ({ ExtGState: { GS: OP(d) }, Font: { F1: yaziTipi(d) } }), { beyaz: 1, renkli: 0, siyah: 0 }],
    ['100 % K text is black', '/GS gs BT /F1 10 Tf 0 0 0 1 k (Ab) Tj ET', (d) => ({ ExtGState: { GS: OP(d) }, Font: { F1: yaziTipi(d) } }), { beyaz: 0, renkli: 0, siyah: 1 }],
    ['0 0 0 0 k with OPM 0 is white', '/GS gs 0 0 0 0 k 0 0 10 10 re f', (d) => ({ ExtGState: { GS: OP(d, { OP: true, op: true, OPM: 0 }) } }), { beyaz: 1, renkli: 0, siyah: 0 }],
    ['50 % cyan with OPM 0 does not count', '/GS gs 0.5 0 0 0 k 0 0 10 10 re f', (d) => ({ ExtGState: { GS: OP(d, { OP: true, op: true, OPM: 0 }) } }), { beyaz: 0, renkli: 0, siyah: 0 }],
    ['50 % cyan with OPM 1 is coloured', '/GS gs 0.5 0 0 0 k 0 0 10 10 re f', (d) => ({ ExtGState: { GS: OP(d) } }), { beyaz: 0, renkli: 1, siyah: 0 }],
    ['CutContour never counts', '/GS gs /CS0 CS 1 SCN 0 0 m 10 10 l S', (d) => ({ ExtGState: { GS: OP(d) }, ColorSpace: { CS0: d.context.obj(['Separation', 'CutContour', 'DeviceCMYK', d.context.obj({})]) as never } }), { beyaz: 0, renkli: 0, siyah: 0 }],
    ['a selected cut spot of any name never counts', '/GS gs /CS0 CS 1 SCN 0 0 m 10 10 l S', (d) => ({ ExtGState: { GS: OP(d) }, ColorSpace: { CS0: d.context.obj(['Separation', 'Kontur 2', 'DeviceCMYK', d.context.obj({})]) as never } }), { beyaz: 0, renkli: 0, siyah: 0 }],
    ['All at tint 1 is coloured', '/GS gs /CS0 CS 1 SCN 0 0 m 10 10 l S', (d) => ({ ExtGState: { GS: OP(d) }, ColorSpace: { CS0: d.context.obj(['Separation', 'All', 'DeviceCMYK', d.context.obj({})]) as never } }), { beyaz: 0, renkli: 1, siyah: 0 }],
    ['OP without op turns both on', '/GS gs 1 g 0 0 10 10 re f', (d) => ({ ExtGState: { GS: OP(d, { OP: true }) } }), { beyaz: 1, renkli: 0, siyah: 0 }],
    ['op off: nothing overprints', '1 g 0 0 10 10 re f', () => ({}), { beyaz: 0, renkli: 0, siyah: 0 }],
    ['stroke only: fill overprint alone does not count a stroke', '/GS gs 1 G 0 0 m 9 9 l S', (d) => ({ ExtGState: { GS: OP(d, { op: true }) } }), { beyaz: 0, renkli: 0, siyah: 0 }],
    ['render mode 3 text paints nothing', '/GS gs BT /F1 10 Tf 3 Tr 1 g (Ab) Tj ET', (d) => ({ ExtGState: { GS: OP(d) }, Font: { F1: yaziTipi(d) } }), { beyaz: 0, renkli: 0, siyah: 0 }],
    ['Lab white', '/GS gs /L cs 100 0 0 sc 0 0 5 5 re f', (d) => ({ ExtGState: { GS: OP(d) }, ColorSpace: { L: d.context.obj(['Lab', d.context.obj({ WhitePoint: [0.95, 1, 1.09] })]) as never } }), { beyaz: 1, renkli: 0, siyah: 0 }],
    ['DeviceN black', '/GS gs /N cs 0 1 sc 0 0 5 5 re f', (d) => ({ ExtGState: { GS: OP(d) }, ColorSpace: { N: d.context.obj(['DeviceN', ['Cyan', 'Black'], 'DeviceCMYK', d.context.obj({})]) as never } }), { beyaz: 0, renkli: 0, siyah: 1 }],
  ];
  it.each(durumlar)('%s', async (_, icerik, k, beklenen) => {
    const r = await overprintTara(await belge(icerik, k), { kesimAdlari: ['Kontur 2'] });
    expect({ beyaz: r.beyaz, renkli: r.renkli, siyah: r.siyah }).toEqual(beklenen);
    if (beklenen.siyah > 0 && beklenen.beyaz + beklenen.renkli === 0) expect(r.sayfalar[0].nesneler).toEqual([]);
  });

  it('lists white objects first with their boxes clipped, and the media box', async () => {
    const doc = await belge('/GS gs 0.5 0 0 0 k 0 0 10 10 re f 1 g 20 20 10 10 re f 0 0 15 15 re W n 1 g 0 0 50 50 re f', (d) => ({ ExtGState: { GS: OP(d) } }));
    const r = await overprintTara(doc);
    expect(r.sayfalar[0].nesneler.map((n) => [n.sinif, n.tur, n.kutu])).toEqual([
      ['beyaz', 'dolgu', [20, 20, 30, 30]],
      ['beyaz', 'dolgu', [0, 0, 15, 15]],
      ['renkli', 'dolgu', [0, 0, 10, 10]],
    ]);
    expect(r.sayfalar[0].medya).toEqual([0, 0, 200, 200]);
  });

  it('reads a form placed 100 times once per state and does not walk a self-drawing form inside itself', async () => {
    const doc = await PDFDocument.create();
    const gs = OP(doc);
    const form = formEkle(doc, '1 g 0 0 10 10 re f', { kaynaklar: {} });
    const kendi = formEkle(doc, '/Ben Do 1 g 0 0 5 5 re f');
    (doc.context.lookup(kendi) as PDFRawStream).dict.set(PDFName.of('Resources'), doc.context.obj({ XObject: { Ben: kendi } }));
    sayfaEkle(doc, '/GS gs ' + '/Fm Do '.repeat(100) + '/K Do', { ExtGState: { GS: gs }, XObject: { Fm: form, K: kendi } });
    const akis = doc.context.lookup(form) as PDFRawStream;
    let okuma = 0;
    const asil = akis.contents;
    Object.defineProperty(akis, 'contents', { get: () => (okuma++, asil) });
    const r = await overprintTara(doc);
    expect(r.beyaz).toBe(101);
    expect(okuma).toBe(1);
  });

  it('counts an undecodable form as unreadable and aborts between pages', async () => {
    const doc = await PDFDocument.create();
    const bozuk = doc.context.register(PDFRawStream.of(doc.context.obj({ Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 1, 1], Filter: 'FlateDecode' }) as PDFDict, Uint8Array.of(1, 2, 3)));
    sayfaEkle(doc, '/X Do', { XObject: { X: bozuk } });
    expect((await overprintTara(doc)).okunamayan).toBe(1);
    const ac = new AbortController();
    ac.abort();
    await expect(overprintTara(doc, { signal: ac.signal })).rejects.toThrow('Tarama durduruldu.');
  });

  it('keeps a 22-level form chain within the page budget', async () => {
    const doc = await PDFDocument.create();
    let ic = formEkle(doc, '/GS gs 1 g 0 0 1 1 re f', { kaynaklar: { ExtGState: { GS: OP(doc) } } });
    for (let i = 0; i < 22; i++) ic = formEkle(doc, '/A Do /A Do', { kaynaklar: { XObject: { A: ic } } });
    sayfaEkle(doc, '/A Do', { XObject: { A: ic } });
    const r = await overprintTara(doc, { isButcesi: 10_000 });
    // Depth stops the walk at 12 forms; the cache keeps it linear.
    expect(r.okunamayan).toBe(0);
  });
});

function icerikMetni(doc: PDFDocument, sayfa = 0): string {
  const c = doc.getPages()[sayfa].node.Contents();
  return new TextDecoder('latin1').decode(akisiCoz(c as PDFRawStream) ?? new Uint8Array());
}

describe('beyazOverprintiKapat', () => {
  it('wraps white text between the states VQOpD0 and VQOpD1', async () => {
    const doc = await belge('/GS gs BT /F1 10 Tf 1 g 10 10 Td (Ab) Tj ET', (d) => ({ ExtGState: { GS: OP(d) }, Font: { F1: yaziTipi(d) } }));
    const s = await beyazOverprintiKapat(await doc.save());
    expect(s.duzeltilen).toBe(1);
    const d2 = await PDFDocument.load(s.bytes);
    expect(icerikMetni(d2)).toContain('/VQOpD0 gs\n(Ab) Tj\n/VQOpD1 gs\n');
    const gs = d2.getPages()[0].node.Resources()!.lookup(PDFName.of('ExtGState'), PDFDict);
    expect(String(gs.lookup(PDFName.of('VQOpD0')))).toMatch(/\/op false/);
    expect(String(gs.lookup(PDFName.of('VQOpD0')))).not.toMatch(/\/OP /);
    expect((await overprintTara(d2)).beyaz).toBe(0);
  });

  it('rewrites a white filled clip path as the wrapped painting followed by the clip', async () => {
    const doc = await belge('/GS gs 1 g 0 0 10 10 re W f', (d) => ({ ExtGState: { GS: OP(d) } }));
    const s = await beyazOverprintiKapat(await doc.save());
    expect(icerikMetni(await PDFDocument.load(s.bytes))).toContain('q /VQOpD0 gs\n0 0 10 10 re\nf\nQ\n0 0 10 10 re\nW\nn\n');
  });

  it('turns both overprints off for a white stroke with a white fill', async () => {
    const doc = await belge('/GS gs 1 g 1 G 0 0 10 10 re B', (d) => ({ ExtGState: { GS: OP(d) } }));
    const s = await beyazOverprintiKapat(await doc.save());
    expect(icerikMetni(await PDFDocument.load(s.bytes))).toContain('q /VQOpS0D0 gs\n');
  });

  it('takes VQOpD0_2 when the resources hold another object under VQOpD0', async () => {
    const doc = await belge('/GS gs 1 g 0 0 10 10 re f', (d) => ({ ExtGState: { GS: OP(d), VQOpD0: gsEkle(d, { LW: 3 }) } }));
    const s = await beyazOverprintiKapat(await doc.save());
    expect(icerikMetni(await PDFDocument.load(s.bytes))).toContain('q /VQOpD0_2 gs\n');
  });

  it('restores both overprints after white stroked text and wraps a white image mask', async () => {
    const doc = await PDFDocument.create();
    const maske = doc.context.register(
      PDFRawStream.of(doc.context.obj({ Type: 'XObject', Subtype: 'Image', Width: 1, Height: 1, ImageMask: true, BitsPerComponent: 1 }) as PDFDict, Uint8Array.of(0)),
    );
    sayfaEkle(doc, '/GS gs BT /F1 10 Tf 1 Tr 1 G (A) Tj ET 1 g 10 0 0 10 0 0 cm /M Do', {
      ExtGState: { GS: OP(doc) },
      Font: { F1: yaziTipi(doc) },
      XObject: { M: maske },
    });
    const s = await beyazOverprintiKapat(await doc.save());
    expect(s.duzeltilen).toBe(2);
    const metin = icerikMetni(await PDFDocument.load(s.bytes));
    expect(metin).toContain('/VQOpS0D1 gs\n(A) Tj\n/VQOpS1D1 gs\n');
    expect(metin).toContain('q /VQOpD0 gs\n/M Do\nQ\n');
  });

  it('fixes a widget appearance that has resources of its own', async () => {
    const doc = await PDFDocument.create();
    const ap = formEkle(doc, '/GS gs 1 g 0 0 10 10 re f', { kaynaklar: { ExtGState: { GS: OP(doc) } } });
    const p = sayfaEkle(doc, '');
    const w = doc.context.register(doc.context.obj({ Type: 'Annot', Subtype: 'Widget', Rect: [0, 0, 10, 10], AP: { N: ap } }));
    p.node.set(PDFName.of('Annots'), doc.context.obj([w]));
    const s = await beyazOverprintiKapat(await doc.save());
    expect(s.duzeltilen).toBe(1);
    const d2 = await PDFDocument.load(s.bytes);
    expect(new TextDecoder().decode(akisiCoz(d2.context.lookup(ap) as PDFRawStream))).toContain('q /VQOpD0 gs');
  });

  it('gives the same bytes back when nothing is white', async () => {
    const doc = await belge('/GS gs 0 0 0 1 k 0 0 10 10 re f', (d) => ({ ExtGState: { GS: OP(d) } }));
    const girdi = await doc.save();
    const s = await beyazOverprintiKapat(girdi);
    expect(s.duzeltilen).toBe(0);
    expect(s.bytes).toBe(girdi);
  });

  it('keeps a shared form for its coloured use and fixes a copy for its white use', async () => {
    const doc = await PDFDocument.create();
    const form = formEkle(doc, '0 0 10 10 re f', { kaynaklar: {} });
    sayfaEkle(doc, '/GS gs 1 g /Fm Do 0.5 0 0 0 k /Fm Do', { ExtGState: { GS: OP(doc) }, XObject: { Fm: form } });
    const s = await beyazOverprintiKapat(await doc.save());
    expect(s.duzeltilen).toBe(1);
    const d2 = await PDFDocument.load(s.bytes);
    const metin = icerikMetni(d2);
    expect(metin).toContain('/VQOpX1 Do');
    expect(metin).toMatch(/k\n\/Fm Do/);
    const r = await overprintTara(d2);
    expect([r.beyaz, r.renkli]).toEqual([0, 1]);
  });

  it('rewrites a form in place when every use asks for the same change', async () => {
    const doc = await PDFDocument.create();
    const form = formEkle(doc, '1 g 0 0 10 10 re f', { kaynaklar: {} });
    sayfaEkle(doc, '/GS gs /Fm Do /Fm Do', { ExtGState: { GS: OP(doc) }, XObject: { Fm: form } });
    const s = await beyazOverprintiKapat(await doc.save());
    const d2 = await PDFDocument.load(s.bytes);
    expect(icerikMetni(d2)).not.toContain('VQOpX');
    const f2 = d2.context.lookup(form) as PDFRawStream;
    expect(new TextDecoder().decode(akisiCoz(f2))).toContain('q /VQOpD0 gs');
  });

  it('gives a form without resources a copy of each caller’s resources', async () => {
    const doc = await PDFDocument.create();
    const form = formEkle(doc, 'BT /F1 10 Tf 1 g (A) Tj ET');
    const f1 = yaziTipi(doc);
    const f2 = doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Courier' }));
    sayfaEkle(doc, '/GS gs /Fm Do', { ExtGState: { GS: OP(doc) }, XObject: { Fm: form }, Font: { F1: f1 } });
    sayfaEkle(doc, '/GS gs /Fm Do', { ExtGState: { GS: OP(doc) }, XObject: { Fm: form }, Font: { F1: f2 } });
    const s = await beyazOverprintiKapat(await doc.save());
    expect(s.duzeltilen).toBe(2);
    const d2 = await PDFDocument.load(s.bytes);
    const fontlar = d2.getPages().map((p) => {
      const xo = p.node.Resources()!.lookup(PDFName.of('XObject'), PDFDict);
      const kopya = xo.lookup(PDFName.of('VQOpX1')) as PDFRawStream;
      const r = kopya.dict.lookup(PDFName.of('Resources'), PDFDict).lookup(PDFName.of('Font'), PDFDict);
      return String(r.lookup(PDFName.of('F1'), PDFDict).get(PDFName.of('BaseFont')));
    });
    expect(fontlar).toEqual(['/Helvetica', '/Courier']);
  });
});

describe('overprint texts and frames', () => {
  const rapor: OverprintRaporu = {
    sayfaSayisi: 4,
    beyaz: 3,
    renkli: 2,
    siyah: 1,
    okunamayan: 0,
    sayfalar: [
      { sayfa: 1, beyaz: 2, renkli: 0, siyah: 1, nesneler: [{ sinif: 'beyaz', tur: 'dolgu', kutu: [0, 0, 72, 72] }], medya: [0, 0, 144, 144] },
      { sayfa: 3, beyaz: 1, renkli: 2, siyah: 0, nesneler: [{ sinif: 'renkli', tur: 'yazi', kutu: [10, 10, 20, 20] }], medya: [0, 0, 144, 144] },
    ],
  };
  it('words the findings', () => {
    expect(beyazOverprintMetni(rapor)).toBe('2 sayfada üst üste baskı ayarlı BEYAZ nesne var: baskıda kaybolur.');
    expect(renkliOverprintMetni(rapor)).toBe('2 nesnede renkli üst üste baskı var (tasarımcı bilerek yapmış olabilir)');
    expect(overprintRozeti(rapor, false)).toEqual({ metin: 'overprint ⚠ 3 beyaz', uyari: true });
    expect(overprintRozeti(rapor, true)?.metin).toBe('overprint · beyaz kapalı');
  });
  it('narrows and renumbers by the page order', () => {
    expect(overprintRaporunuSuz(rapor, [3, null]).sayfalar.map((s) => s.sayfa)).toEqual([3]);
    const u = overprintRaporunuSirayaUyarla(rapor, [3, 1, 3]);
    expect(u.sayfalar.map((s) => s.sayfa)).toEqual([1, 2]);
    expect([u.beyaz, u.renkli, u.siyah]).toEqual([3, 2, 1]);
  });
  it('measures boxes and frames in millimetres from the top', () => {
    expect(nesneKutusuMm([0, 0, 72, 72], [0, 0, 144, 144])).toEqual({ x: 0, y: 25.4, w: 25.4, h: 25.4 });
    const m = yerlesimMatrisi({ x: 100, y: 0, aci: 90, sx: 1, sy: 1, sol: 0, alt: 0 });
    expect(m.map((v) => Math.round(v * 1e9) / 1e9)).toEqual([0, 1, -1, 0, 100, 0]);
    const c = overprintCerceveleriniHesapla(rapor, [{ sayfa: 1, m: [1, 0, 0, 1, 0, 0], kirp: [0, 0, 36, 1000], yukseklik: 100 }], { beyaz: true, renkli: true });
    expect(c).toHaveLength(1);
    expect(c[0]).toMatchObject({ sinif: 'beyaz', x: 0, w: 12.7 });
    expect(c[0].y).toBeCloseTo(100 - 25.4);
    expect(overprintCerceveleriniHesapla(rapor, [{ sayfa: 1, m: [1, 0, 0, 1, 0, 0], kirp: [0, 0, 999, 999], yukseklik: 100 }], { beyaz: false, renkli: true })).toEqual([]);
  });
});
