import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef, PDFString } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { baytlar, formEkle, sayfaEkle, type Kaynaklar } from '../preflight/sinama/pdfKurucu';
import { sifirBombasi } from '../sources/sinama/flateBombasi';
import { flateAc } from '../sources/sikistirma';
import { gizliKatmanlar, kesimAdaylari, pdfSpotRenkleri, sayfaSpotRenkleri } from './kesimAdaylari';
import { kesimCizgileriniAyikla, kesimYollariniOlc } from './kesimCizgisiMotoru';
import { kesimYollariniCizgiyeCevir } from './kesimYollari';
import { aracVarMi, plakalar, qpdfDenetimi } from './sinama/araclar';

const araclarVar = aracVarMi('qpdf') && aracVarMi('gs');
const SECIM = { spot: ['CutContour'], katman: [] as string[] };
const MM = 72 / 25.4;

function ayirma(doc: PDFDocument, spot: string, c1 = [0, 1, 0, 0]): PDFRef {
  const islev = doc.context.register(doc.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: c1, N: 1 }));
  return doc.context.register(doc.context.obj([PDFName.of('Separation'), PDFName.of(spot), PDFName.of('DeviceCMYK'), islev]));
}

async function belge(kur: (doc: PDFDocument, kesim: PDFRef) => void): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  kur(doc, ayirma(doc, 'CutContour'));
  return doc.save({ useObjectStreams: false });
}

/** The decoded page contents (all streams joined) of each page. */
async function sayfaMetinleri(pdf: Uint8Array): Promise<string[]> {
  const doc = await PDFDocument.load(pdf);
  return doc.getPages().map((s) => {
    const c = s.node.Contents();
    const akislar = c instanceof PDFArray ? c.asArray().map((r) => doc.context.lookup(r)) : c ? [c] : [];
    return akislar.map((a) => new TextDecoder('latin1').decode(flateAc((a as PDFRawStream).contents))).join('\n');
  });
}

/** The content of the form a page's resources name, decoded. */
function formMetni(doc: PDFDocument, sayfa: number, ad: string): string {
  const x = doc.getPage(sayfa).node.Resources()!.lookup(PDFName.of('XObject'), PDFDict);
  const f = x.lookup(PDFName.of(ad)) as PDFRawStream;
  return new TextDecoder('latin1').decode(flateAc(f.contents));
}

const sadele = (s: string) => s.trim().split(/\s*\n\s*/).join('\n');

describe('taking cut lines out and keeping them alone', () => {
  it('splits fill and stroke, keeps clips, hides cut text and drops empty text objects', async () => {
    const pdf = await belge((doc, cs) => {
      const k: Kaynaklar = { ColorSpace: { CS0: cs }, Font: { F1: doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica' }) } };
      sayfaEkle(
        doc,
        [
          '/CS0 CS 1 SCN 1 g 10 10 50 50 re B',
          'q 0 0 100 100 re W n /CS0 cs 1 scn 5 5 5 5 re f Q',
          '/CS0 cs 1 scn BT /F1 12 Tf 10 10 Td (kesim) Tj ET',
          '0 g BT /F1 12 Tf 4 Tr 20 20 Td (baski) Tj ET',
        ].join('\n'),
        k,
      );
    });
    const cikar = await kesimCizgileriniAyikla(pdf, SECIM, 'cikar');
    expect([cikar.kesim, cikar.diger, cikar.sayfalar, cikar.okunamayan]).toEqual([3, 2, [1], 0]);
    expect(sadele((await sayfaMetinleri(cikar.bytes))[0])).toBe(
      [
        '/CS0 CS', '1 SCN', '1 g', '10 10 50 50 re', 'f',
        'q', '0 0 100 100 re', 'W', 'n', '/CS0 cs', '1 scn', 'Q',
        '/CS0 cs', '1 scn', 'BT', '/F1 12 Tf', '10 10 Td', '3 Tr', '(kesim) Tj', '0 Tr', 'ET',
        '0 g', 'BT', '/F1 12 Tf', '4 Tr', '20 20 Td', '(baski) Tj', 'ET',
      ].join('\n'),
    );
    const yalniz = await kesimCizgileriniAyikla(pdf, SECIM, 'yalniz');
    expect(sadele((await sayfaMetinleri(yalniz.bytes))[0])).toBe(
      [
        '/CS0 CS', '1 SCN', '1 g', '10 10 50 50 re', 'S',
        'q', '0 0 100 100 re', 'W', 'n', '/CS0 cs', '1 scn', '5 5 5 5 re', 'f', 'Q',
        '/CS0 cs', '1 scn', 'BT', '/F1 12 Tf', '10 10 Td', '(kesim) Tj', 'ET',
        '0 g',
      ].join('\n'),
    );
    // The cut file keeps the font (text was kept) and the colour space.
    const doc = await PDFDocument.load(yalniz.bytes);
    const k = doc.getPage(0).node.Resources()!;
    expect(k.has(PDFName.of('Font'))).toBe(true);
    expect(k.has(PDFName.of('ColorSpace'))).toBe(true);
  });

  it('turns soft masks off in the cut file, one copy of a graphics state for every page', async () => {
    const pdf = await belge((doc, cs) => {
      const maske = doc.context.register(doc.context.obj({ Type: 'Mask', S: 'Luminosity' }));
      const gs = doc.context.register(doc.context.obj({ Type: 'ExtGState', SMask: maske, ca: 0.5 }));
      for (let i = 0; i < 3; i++) sayfaEkle(doc, '/G0 gs /CS0 CS 1 SCN 0 0 m 9 9 l S', { ColorSpace: { CS0: cs }, ExtGState: { G0: gs } });
    });
    const yalniz = await kesimCizgileriniAyikla(pdf, SECIM, 'yalniz');
    const doc = await PDFDocument.load(yalniz.bytes);
    const gsler = doc.getPages().map((s) => s.node.Resources()!.lookup(PDFName.of('ExtGState'), PDFDict).get(PDFName.of('G0')));
    expect(new Set(gsler).size).toBe(1);
    const g = doc.context.lookup(gsler[0] as PDFRef, PDFDict);
    expect(g.get(PDFName.of('SMask'))).toBe(PDFName.of('None'));
    expect(g.get(PDFName.of('ca'))?.toString()).toBe('0.5');
  });

  it('leaves the position of dropped quote texts and a page without cut lines as it was', async () => {
    const pdf = await belge((doc, cs) => {
      const f = doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica' });
      sayfaEkle(doc, "BT /F1 9 Tf 0 g (a) ' 1 2 (b) \" /CS0 cs (c) Tj ET", { ColorSpace: { CS0: cs }, Font: { F1: f } });
      sayfaEkle(doc, '0 0 1 rg 0 0 10 10 re f', {});
    });
    const yalniz = await kesimCizgileriniAyikla(pdf, SECIM, 'yalniz');
    const [ilk, ikinci] = await sayfaMetinleri(yalniz.bytes);
    // Colour operators inside the text object go out in place; the text object only once kept.
    expect(sadele(ilk)).toBe(['0 g', '/CS0 cs', 'BT', '/F1 9 Tf', 'T*', '1 Tw', '2 Tc', 'T*', '(c) Tj', 'ET'].join('\n'));
    expect(sadele(ikinci)).toBe('0 0 1 rg');
    const cikar = await kesimCizgileriniAyikla(pdf, SECIM, 'cikar');
    const once = await PDFDocument.load(pdf);
    const sonra = await PDFDocument.load(cikar.bytes);
    expect(sonra.getPage(1).node.get(PDFName.of('Contents'))).toEqual(once.getPage(1).node.get(PDFName.of('Contents')));
  });

  it('rewrites a form used on 50 pages once, drops an all-cut form from the print and names the cut one VQKesim', async () => {
    let formRef: PDFRef | undefined;
    const pdf = await belge((doc, cs) => {
      formRef = formEkle(doc, '/CS0 CS 1 SCN 0 0 10 10 re S', { kaynaklar: { ColorSpace: { CS0: cs } } });
      const karma = formEkle(doc, '/CS0 CS 1 SCN 0 0 10 10 re S 0 g 2 2 3 3 re f', { kaynaklar: { ColorSpace: { CS0: cs } } });
      for (let i = 0; i < 50; i++) sayfaEkle(doc, '/Fx Do /Fk Do 0 g 1 1 1 1 re f', { XObject: { Fx: formRef, Fk: karma } });
    });
    const onceki = (await PDFDocument.load(pdf)).context.enumerateIndirectObjects().length;
    const cikar = await kesimCizgileriniAyikla(pdf, SECIM, 'cikar');
    expect(cikar.sayfalar).toHaveLength(50);
    const baski = await PDFDocument.load(cikar.bytes);
    const metinler = await sayfaMetinleri(cikar.bytes);
    expect(sadele(metinler[0])).toMatch(/^\/VQKesim\d+ Do\n0 g\n1 1 1 1 re\nf$/);
    const yeniAd = /^\/(VQKesim\d+)/.exec(sadele(metinler[0]))![1];
    // One new form for the mixed one; the all-cut one is no longer drawn.
    expect(baski.context.enumerateIndirectObjects().length - onceki).toBeLessThanOrEqual(50 + 2);
    const formlar = new Set(baski.getPages().map((s) => s.node.Resources()!.lookup(PDFName.of('XObject'), PDFDict).get(PDFName.of(yeniAd))));
    expect(formlar.size).toBe(1);
    expect(sadele(formMetni(baski, 7, yeniAd))).toBe(['/CS0 CS', '1 SCN', '0 g', '2 2 3 3 re', 'f'].join('\n'));

    const yalniz = await kesimCizgileriniAyikla(pdf, SECIM, 'yalniz');
    const kesimBelgesi = await PDFDocument.load(yalniz.bytes);
    const km = sadele((await sayfaMetinleri(yalniz.bytes))[3]);
    const adlar = [...km.matchAll(/\/(VQKesim\d+) Do/g)].map((m) => m[1]);
    expect(adlar).toHaveLength(2);
    expect(sadele(formMetni(kesimBelgesi, 3, adlar[0]))).toBe(['/CS0 CS', '1 SCN', '0 0 10 10 re', 'S'].join('\n'));
    expect(sadele(formMetni(kesimBelgesi, 3, adlar[1]))).toBe(['/CS0 CS', '1 SCN', '0 0 10 10 re', 'S', '0 g'].join('\n'));
    const x = kesimBelgesi.getPage(3).node.Resources()!.lookup(PDFName.of('XObject'), PDFDict);
    expect(x.entries().map(([k]) => k.decodeText()).sort()).toEqual([...adlar].sort());
  });

  it('finds a hidden cut layer as a candidate and prints it in the cut file', async () => {
    const pdf = await belge((doc) => {
      // Hidden both by the file and by the mark intake puts on hidden layers.
      const katman = doc.context.register(doc.context.obj({ Type: 'OCG', Name: PDFString.of('Kesim'), VelmarQuinKapali: true }));
      const baska = doc.context.register(doc.context.obj({ Type: 'OCG', Name: PDFString.of('Metin') }));
      doc.catalog.set(PDFName.of('OCProperties'), doc.context.obj({ OCGs: [katman, baska], D: { ON: [baska], OFF: [katman] } }));
      sayfaEkle(doc, '/OC /K1 BDC 0 0 0 1 K 5 5 m 50 50 l S EMC /OC /K2 BDC 0 0 0 1 k 1 1 5 5 re f EMC', {
        ColorSpace: {},
      }).node.Resources()!.set(PDFName.of('Properties'), doc.context.obj({ K1: katman, K2: baska }));
    });
    const doc = await PDFDocument.load(pdf);
    expect(gizliKatmanlar(doc).size).toBe(1);
    const adaylar = kesimAdaylari(doc);
    expect(adaylar).toEqual([
      { ad: 'Kesim', tur: 'katman', sayfalar: [1], taninan: 'kesim', gizli: true },
      { ad: 'Metin', tur: 'katman', sayfalar: [1], taninan: null, gizli: false },
    ]);
    const yalniz = await kesimCizgileriniAyikla(pdf, { spot: [], katman: ['Kesim'] }, 'yalniz');
    expect(sadele((await sayfaMetinleri(yalniz.bytes))[0])).toBe(
      ['/OC /K1 BDC', '0 0 0 1 K', '5 5 m', '50 50 l', 'S', 'EMC', '/OC /K2 BDC', '0 0 0 1 k', 'EMC'].join('\n'),
    );
    const kesimDoc = await PDFDocument.load(yalniz.bytes);
    const d = kesimDoc.catalog.lookup(PDFName.of('OCProperties'), PDFDict).lookup(PDFName.of('D'), PDFDict);
    expect(d.has(PDFName.of('OFF'))).toBe(false);
    for (const [, n] of kesimDoc.context.enumerateIndirectObjects()) {
      if (n instanceof PDFDict && n.get(PDFName.of('Type')) === PDFName.of('OCG')) expect(n.has(PDFName.of('VelmarQuinKapali'))).toBe(false);
    }
  });

  it('lists spot colours per page and of the whole file, Pantone first', async () => {
    const pdf = await belge((doc, cs) => {
      const pantone = ayirma(doc, 'PANTONE 185 C');
      const devicen = doc.context.register(
        doc.context.obj([PDFName.of('DeviceN'), [PDFName.of('Beyaz'), PDFName.of('None')], PDFName.of('DeviceCMYK'), doc.context.obj({})]),
      );
      const indexli = doc.context.register(doc.context.obj([PDFName.of('Indexed'), pantone, 1, PDFString.of('ab')]));
      const form = formEkle(doc, '', { kaynaklar: { ColorSpace: { A: devicen } } });
      sayfaEkle(doc, '', { ColorSpace: { CS0: cs, I: indexli }, XObject: { F: form } });
      sayfaEkle(doc, '', { XObject: { F: form } });
    });
    const doc = await PDFDocument.load(pdf);
    expect(sayfaSpotRenkleri(doc).map((s) => s.sort())).toEqual([['Beyaz', 'CutContour', 'PANTONE 185 C'], ['Beyaz']]);
    expect(await pdfSpotRenkleri(pdf)).toEqual(['PANTONE 185 C', 'Beyaz', 'CutContour']);
    expect(await pdfSpotRenkleri(baytlar('PDF değil'))).toEqual([]);
  });

  it.skipIf(!araclarVar)('gives print and cut files that qpdf passes, with the cut spot only in the cut file', async () => {
    const pdf = await belge((doc, cs) => {
      const form = formEkle(doc, '/CS0 CS 1 SCN 2 w 10 10 80 80 re S', { kaynaklar: { ColorSpace: { CS0: cs } } });
      sayfaEkle(doc, '0 0 0 1 k 20 20 30 30 re f /F Do', { XObject: { F: form } });
    });
    const cikar = await kesimCizgileriniAyikla(pdf, SECIM, 'cikar');
    const yalniz = await kesimCizgileriniAyikla(pdf, SECIM, 'yalniz');
    for (const b of [cikar.bytes, yalniz.bytes]) expect(qpdfDenetimi(b).durum).toBe(0);
    const baski = plakalar(cikar.bytes);
    expect(baski.get('Black')).toBeGreaterThan(0);
    expect(baski.get('CutContour') ?? 0).toBe(0);
    const kesim = plakalar(yalniz.bytes);
    expect(kesim.get('CutContour')).toBeGreaterThan(0);
    expect(kesim.get('Black')).toBe(0);
  });
});

describe('bounded reading of customer content', () => {
  it('counts a stream that inflates past the cap as unreadable, and empties it in the cut file', async () => {
    const bomba = sifirBombasi(1 + 258 * 15_000);
    expect(bomba.length).toBeLessThan(4096);
    const pdf = await belge((doc) => {
      const s = doc.addPage([100, 100]);
      s.node.set(PDFName.of('Contents'), doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as PDFDict, bomba)));
    });
    const sonuc = await kesimCizgileriniAyikla(pdf, SECIM, 'yalniz', { sinir: 1024 * 1024 });
    expect(sonuc.okunamayan).toBe(1);
    expect((await sayfaMetinleri(sonuc.bytes))[0]).toBe('');
    const cikar = await kesimCizgileriniAyikla(pdf, SECIM, 'cikar', { sinir: 1024 * 1024 });
    expect(cikar.okunamayan).toBe(1);
  });

  it('ends a form graph that fans out 10 ways over 12 levels within the page budget', async () => {
    const pdf = await belge((doc, cs) => {
      // Forms without own resources: every level reads the page's, where A0 … A11 live;
      // the leaf A0 is the twelfth level below the page.
      const x: Record<string, PDFRef> = { A0: formEkle(doc, '/CS0 CS 1 SCN 0 0 1 1 re S 0 g 0 0 1 1 re f') };
      for (let d = 1; d <= 11; d++) {
        x[`A${d}`] = formEkle(doc, Array.from({ length: 10 }, (_, i) => `q 1 0 0 1 ${i} 0 cm /A${d - 1} Do Q`).join('\n'));
      }
      sayfaEkle(doc, '/A11 Do', { XObject: x, ColorSpace: { CS0: cs } });
    });
    const doc = await PDFDocument.load(pdf);
    const yollar = kesimYollariniOlc(doc, SECIM, undefined, { butce: 200_000 });
    expect(yollar.okunamayan).toBe(1);
    // Rewriting walks each level once: well within the same budget.
    for (const kip of ['cikar', 'yalniz'] as const) {
      const s = await kesimCizgileriniAyikla(pdf, SECIM, kip, { butce: 200_000 });
      expect(s.okunamayan).toBe(0);
      expect(s.sayfalar).toEqual([1]);
    }
  });
});

describe('measuring cut paths', () => {
  it('maps a rectangle in a form placed at scale 2 into page points', async () => {
    const pdf = await belge((doc, cs) => {
      const form = formEkle(doc, '/CS0 CS 1 SCN 1 2 3 4 re S 0 g 0 0 5 5 re f', { kaynaklar: { ColorSpace: { CS0: cs } }, matris: [1, 0, 0, 1, 10, 0] });
      sayfaEkle(doc, 'q 2 0 0 2 100 100 cm /F Do Q /CS0 CS 0 0 m 10 0 l 10 10 0 10 5 5 c s', { XObject: { F: form }, ColorSpace: { CS0: cs } });
    });
    const doc = await PDFDocument.load(pdf);
    const yollar = kesimYollariniOlc(doc, SECIM);
    expect(yollar).toHaveLength(2);
    expect(yollar[0]).toEqual({
      sayfa: 1,
      ad: 'CutContour',
      parcalar: [
        { tur: 'M', x: 122, y: 104 },
        { tur: 'L', x: 128, y: 104 },
        { tur: 'L', x: 128, y: 112 },
        { tur: 'L', x: 122, y: 112 },
        { tur: 'Z' },
      ],
      kutu: [122, 104, 128, 112],
    });
    expect(yollar[1].parcalar.map((p) => p.tur)).toEqual(['M', 'L', 'C', 'Z']);
    expect(kesimYollariniOlc(doc, SECIM, (i) => i > 0)).toHaveLength(0);
  });

  it('turns segments into closed and open polylines', () => {
    const e = 0.005 * MM;
    const tablo = kesimYollariniCizgiyeCevir([
      { tur: 'M', x: 0, y: 0 },
      { tur: 'L', x: 10, y: 0 },
      { tur: 'L', x: 10, y: 10 },
      { tur: 'L', x: e, y: 0 },
      { tur: 'M', x: 50, y: 50 },
      { tur: 'L', x: 60, y: 50 },
      { tur: 'M', x: 0, y: 100 },
      { tur: 'L', x: 5, y: 100 },
      { tur: 'L', x: 5, y: 105 },
      { tur: 'L', x: 0, y: 100 },
      { tur: 'Z' },
      { tur: 'L', x: -5, y: 100 },
      { tur: 'M', x: 7, y: 7 },
    ]);
    expect(tablo.kapali).toEqual([
      [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }, { x: e, y: 0 }],
      [{ x: 0, y: 100 }, { x: 5, y: 100 }, { x: 5, y: 105 }],
    ]);
    expect(tablo.acik).toBe(2);
    expect(tablo.aciklar).toEqual([
      [{ x: 50, y: 50 }, { x: 60, y: 50 }],
      [{ x: 0, y: 100 }, { x: -5, y: 100 }],
    ]);
    // A quarter circle of radius 100 pt: by tolerance and by control-polygon length.
    const k = 0.5523 * 100;
    const ceyrek = [{ tur: 'M' as const, x: 100, y: 0 }, { tur: 'C' as const, x1: 100, y1: k, x2: k, y2: 100, x: 0, y: 100 }];
    const tol = kesimYollariniCizgiyeCevir(ceyrek, e).aciklar[0];
    const d = Math.hypot(k - 100, 100 - 2 * k);
    expect(tol).toHaveLength(Math.ceil(Math.sqrt((0.75 * d) / e)) + 1);
    const poligon = k + Math.hypot(100 - k, 100 - k) + k;
    expect(kesimYollariniCizgiyeCevir(ceyrek).aciklar[0]).toHaveLength(Math.ceil(poligon / (0.25 * MM)) + 1);
    // Long curves stop at 256 steps.
    const uzun = [{ tur: 'M' as const, x: 0, y: 0 }, { tur: 'C' as const, x1: 0, y1: 1000, x2: 1000, y2: 1000, x: 1000, y: 0 }];
    expect(kesimYollariniCizgiyeCevir(uzun).aciklar[0]).toHaveLength(257);
    for (const p of tol) expect(Math.hypot(p.x, p.y)).toBeCloseTo(100, 0);
  });
});


describe('damaged customer content', () => {
  it('never throws on broken operators, missing resources and odd objects', async () => {
    let tohum = 99;
    const r = () => ((tohum = (Math.imul(tohum, 1103515245) + 12345) >>> 0) / 2 ** 32);
    const parcalar = ['q', 'Q', 'cm', '/CS0', 'CS', 'cs', '1', '-2.5', 'm', 'l', 'c', 're', 'h', 'S', 'B*', 'n', 'W', 'BT', 'ET', 'Tj', "'",
      '"', '(a)', '<41>', '[', ']', '<<', '>>', 'BDC', '/OC', '/K', 'EMC', 'Do', '/F', '/Yok', 'BI', 'ID', 'EI', 'sh', '/S', 'Tr', 'TJ', '%x\n'];
    const pdf = await belge((doc, cs) => {
      const bozukForm = formEkle(doc, '/CS0 CS 0 0 m 5 5 l S /F Do', { kaynaklar: { ColorSpace: { CS0: cs } } });
      const golge = doc.context.obj({ ShadingType: 2, ColorSpace: cs, Coords: [0, 0, 1, 1], Function: doc.context.obj({}) });
      for (let s = 0; s < 20; s++) {
        const icerik = Array.from({ length: 300 }, () => parcalar[Math.floor(r() * parcalar.length)]).join(' ');
        sayfaEkle(doc, icerik, { ColorSpace: { CS0: cs }, XObject: { F: bozukForm }, Shading: { S: golge } }).node.Resources()!
          .set(PDFName.of('Properties'), doc.context.obj({ K: doc.context.obj({ Type: 'OCMD', OCGs: 5 }) }));
      }
      const garip = doc.addPage([50, 50]);
      garip.node.set(PDFName.of('Contents'), doc.context.obj([PDFName.of('Yok'), 3]));
    });
    for (const kip of ['cikar', 'yalniz'] as const) {
      const s = await kesimCizgileriniAyikla(pdf, { spot: ['CutContour'], katman: ['K'] }, kip);
      expect(s.okunamayan).toBeGreaterThanOrEqual(1);
      const q = araclarVar ? qpdfDenetimi(s.bytes) : { durum: 0, metin: '' };
      // Garbage operators are copied as they came, so qpdf may warn about them; the file itself is sound.
      expect([0, 3], kip + q.metin).toContain(q.durum);
    }
    const doc = await PDFDocument.load(pdf);
    expect(() => kesimYollariniOlc(doc, SECIM)).not.toThrow();
    expect(() => kesimAdaylari(doc)).not.toThrow();
  });
});
