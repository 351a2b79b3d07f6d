import { PDFDocument, PDFName, degrees, type PDFPage } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { MM_BASINA_NOKTA } from './birimler';
import {
  detectPageBleed,
  etkinKutu,
  isBlankPage,
  isUsableBox,
  kendiKutusuVarMi,
  loadPageGeometries,
  measurePageGeometries,
  mediaMargins,
  sanitizePageBoxes,
} from './sayfaOlcumu';

const pt = (mm: number) => mm * MM_BASINA_NOKTA;

type KutuMm = [number, number, number, number]; // x, y, width, height in mm

interface SayfaTarifi {
  medya?: KutuMm;
  crop?: KutuMm;
  trim?: KutuMm;
  bleed?: KutuMm;
  /** A raw box entry, written as given (points). */
  ham?: Partial<Record<'CropBox' | 'TrimBox' | 'BleedBox' | 'ArtBox', number[]>>;
  donus?: number;
  /** Content streams: text, or a text with a filter. */
  akislar?: (string | { metin: string; filtre: string } | { sikistir: string })[];
}

// Builds a one-page-per-entry PDF with pdf-lib, writes it and reads it back, so that the pages are
// measured as the program measures files from customers.
async function pdf(sayfalar: SayfaTarifi[]): Promise<PDFDocument> {
  const belge = await PDFDocument.create();
  for (const s of sayfalar) {
    const [mx, my, mw, mh] = s.medya ?? [0, 0, 100, 150];
    const sayfa = belge.addPage([pt(mw), pt(mh)]);
    sayfa.setMediaBox(pt(mx), pt(my), pt(mw), pt(mh));
    const kutu = (ad: 'CropBox' | 'TrimBox' | 'BleedBox', k?: KutuMm) => {
      if (k) sayfa.node.set(PDFName.of(ad), belge.context.obj([pt(k[0]), pt(k[1]), pt(k[0] + k[2]), pt(k[1] + k[3])]));
    };
    kutu('CropBox', s.crop);
    kutu('TrimBox', s.trim);
    kutu('BleedBox', s.bleed);
    for (const [ad, dizi] of Object.entries(s.ham ?? {})) sayfa.node.set(PDFName.of(ad), belge.context.obj(dizi));
    if (s.donus !== undefined) sayfa.setRotation(degrees(s.donus));
    if (s.akislar) {
      const refs = s.akislar.map((a) => {
        const akis =
          typeof a === 'string'
            ? belge.context.stream(a)
            : 'sikistir' in a
              ? belge.context.flateStream(a.sikistir)
              : belge.context.stream(a.metin, { Filter: a.filtre });
        return belge.context.register(akis);
      });
      sayfa.node.set(PDFName.of('Contents'), refs.length === 1 ? refs[0] : belge.context.obj(refs));
    }
  }
  return PDFDocument.load(await belge.save({ useObjectStreams: false }));
}

async function tekSayfa(s: SayfaTarifi): Promise<PDFPage> {
  return (await pdf([s])).getPage(0);
}

describe('page boxes', () => {
  it('orders swapped corners', async () => {
    const sayfa = await tekSayfa({ ham: { TrimBox: [pt(90), pt(140), pt(10), pt(10)] } });
    const trim = etkinKutu(sayfa, 'TrimBox');
    expect(trim.x).toBeCloseTo(pt(10));
    expect(trim.width).toBeCloseTo(pt(80));
    expect(trim.height).toBeCloseTo(pt(130));
    const [g] = measurePageGeometries(sayfa.doc);
    expect(g.width).toBeCloseTo(80, 9);
    expect(g.height).toBeCloseTo(130, 9);
  });

  it('falls back from TrimBox to CropBox to MediaBox', async () => {
    const sayfa = await tekSayfa({ crop: [5, 5, 90, 140] });
    expect(etkinKutu(sayfa, 'TrimBox').width).toBeCloseTo(pt(90));
    expect(etkinKutu(sayfa, 'BleedBox').height).toBeCloseTo(pt(140));
    const yalin = await tekSayfa({});
    expect(etkinKutu(yalin, 'ArtBox').width).toBeCloseTo(pt(100));
  });

  it.each([
    ['inside', { x: 10, y: 10, width: 50, height: 50 }, true],
    ['0.5 pt wide', { x: 10, y: 10, width: 0.5, height: 50 }, false],
    ['overlapping by 0.5 pt', { x: 99.5, y: 10, width: 50, height: 50 }, false],
    ['overlapping by exactly 1 pt, reaching outside', { x: 99, y: -20, width: 50, height: 50 }, true],
    ['not finite', { x: Number.NaN, y: 0, width: 10, height: 10 }, false],
  ])('isUsableBox: %s', (_ad, b, beklenen) => {
    expect(isUsableBox(b, { x: 0, y: 0, width: 100, height: 100 })).toBe(beklenen);
  });
});

describe('sanitizePageBoxes', () => {
  it('deletes a TrimBox of 0.5 pt width; the page then measures its CropBox and has no bleed', async () => {
    const belge = await pdf([{ crop: [5, 5, 90, 140], ham: { TrimBox: [pt(10), pt(10), pt(10) + 0.5, pt(100)] } }]);
    const [g] = measurePageGeometries(belge);
    expect(kendiKutusuVarMi(belge.getPage(0), 'TrimBox')).toBe(false);
    expect(g.width).toBeCloseTo(90, 9);
    expect(g.height).toBeCloseTo(140, 9);
    expect(g.bleed).toBe(0);
  });

  it('deletes a box overlapping the MediaBox by less than 1 pt, keeps one overlapping by 1 pt', async () => {
    const w = pt(100);
    const belge = await pdf([
      { ham: { BleedBox: [w - 0.5, 0, w + 50, 50] } },
      { ham: { BleedBox: [w - 1, 0, w + 50, 50] } },
    ]);
    sanitizePageBoxes(belge);
    expect(kendiKutusuVarMi(belge.getPage(0), 'BleedBox')).toBe(false);
    expect(kendiKutusuVarMi(belge.getPage(1), 'BleedBox')).toBe(true);
  });

  it('re-reads the fall-back after removing a CropBox', async () => {
    // The TrimBox is usable against the MediaBox; the CropBox is not and goes first.
    const belge = await pdf([{ ham: { CropBox: [500, 500, 600, 600] }, trim: [10, 10, 80, 130] }]);
    sanitizePageBoxes(belge);
    const sayfa = belge.getPage(0);
    expect(kendiKutusuVarMi(sayfa, 'CropBox')).toBe(false);
    expect(kendiKutusuVarMi(sayfa, 'TrimBox')).toBe(true);
    expect(etkinKutu(sayfa, 'ArtBox').width).toBeCloseTo(pt(100));
  });

  it('treats a document once', async () => {
    const belge = await pdf([{}]);
    sanitizePageBoxes(belge);
    belge.getPage(0).node.set(PDFName.of('TrimBox'), belge.context.obj([0, 0, 0.2, 0.2]));
    sanitizePageBoxes(belge);
    expect(kendiKutusuVarMi(belge.getPage(0), 'TrimBox')).toBe(true);
  });
});

describe('detectPageBleed', () => {
  const trim: KutuMm = [10, 10, 80, 130];
  const etrafinda = (l: number, b: number, r: number, t: number): KutuMm => [10 - l, 10 - b, 80 + l + r, 130 + b + t];

  it.each<[string, SayfaTarifi, number]>([
    ['BleedBox 3 mm beyond on three sides, 1 mm on the fourth', { trim, bleed: etrafinda(3, 3, 3, 1) }, 1],
    ['BleedBox inside the trim on one side', { trim, bleed: etrafinda(3, 3, -1, 3) }, 0],
    ['CropBox 3 mm beyond on every side', { trim, crop: etrafinda(3, 3, 3, 3) }, 3],
    ['CropBox 3, 3, 3 and 6 mm beyond', { trim, crop: etrafinda(3, 3, 3, 6) }, 0],
    ['CropBox 0.4 mm beyond', { trim, crop: etrafinda(0.4, 0.4, 0.4, 0.4) }, 0],
    ['CropBox 5.01 mm beyond', { trim, crop: etrafinda(5.01, 5.01, 5.01, 5.01) }, 5.01],
    ['CropBox 0.5 mm beyond', { trim, crop: etrafinda(0.5, 0.5, 0.5, 0.5) }, 0.5],
    ['no TrimBox and no BleedBox', { crop: [3, 3, 94, 144] }, 0],
    ['only a MediaBox', {}, 0],
  ])('%s', async (_ad, tarif, beklenen) => {
    const sayfa = await tekSayfa(tarif);
    expect(detectPageBleed(sayfa)).toBeCloseTo(beklenen, 9);
    const [g] = measurePageGeometries(sayfa.doc);
    expect(g.bleed).toBeCloseTo(beklenen, 9);
  });

  it('does not round or cap the BleedBox margin', async () => {
    const sayfa = await tekSayfa({ trim, bleed: etrafinda(7.123, 8, 8, 8) });
    expect(detectPageBleed(sayfa)).toBeCloseTo(7.123, 9);
  });

  it('rounds the CropBox margin to 0.01 mm', async () => {
    const sayfa = await tekSayfa({ trim, crop: etrafinda(2.996, 3, 3, 3) });
    expect(detectPageBleed(sayfa)).toBe(3);
  });
});

describe('media margins and rotation', () => {
  const tarif = (donus?: number): SayfaTarifi => ({ medya: [0, 0, 100, 150], trim: [1, 2, 100 - 1 - 3, 150 - 2 - 4], donus });

  it.each<[number | undefined, { l: number; t: number; r: number; b: number }]>([
    [undefined, { l: 1, t: 4, r: 3, b: 2 }],
    [90, { l: 2, t: 1, r: 4, b: 3 }],
    [180, { l: 3, t: 2, r: 1, b: 4 }],
    [270, { l: 4, t: 3, r: 2, b: 1 }],
    [-90, { l: 4, t: 3, r: 2, b: 1 }],
  ])('rotation %s', async (donus, beklenen) => {
    const sayfa = await tekSayfa(tarif(donus));
    expect(mediaMargins(sayfa)).toEqual(beklenen);
  });

  it('reports the trim height as width for a quarter turn, either way', async () => {
    for (const donus of [90, -90, 270]) {
      const [g] = measurePageGeometries(await pdf([tarif(donus)]));
      expect(g.width).toBeCloseTo(144, 9);
      expect(g.height).toBeCloseTo(96, 9);
    }
    const [duz] = measurePageGeometries(await pdf([tarif(180)]));
    expect(duz.width).toBeCloseTo(96, 9);
  });

  it('has no media margins within 0.01 mm, and no negative ones', async () => {
    const esit = await tekSayfa({ trim: [0.004, 0, 99.99, 150] });
    expect(mediaMargins(esit)).toBeUndefined();
    expect(measurePageGeometries(esit.doc)[0]).not.toHaveProperty('medya');
    const tasan = await tekSayfa({ ham: { TrimBox: [-pt(2), 0, pt(90), pt(150)] } });
    expect(mediaMargins(tasan)).toEqual({ l: 0, t: 0, r: 10, b: 0 });
  });
});

describe('isBlankPage', () => {
  const qQ = 'q\nQ\r\nq Q\n';

  it.each<[string, SayfaTarifi, boolean]>([
    ['no contents', {}, true],
    ['only q and Q with line breaks', { akislar: [qQ] }, true],
    ['an empty stream', { akislar: [''] }, true],
    ['a compressed stream of q and Q', { akislar: [{ sikistir: qQ }] }, true],
    ['an array of empty streams', { akislar: ['', qQ, ' \t\f'] }, true],
    ['the same text padded with blanks to 600 bytes', { akislar: [qQ.padEnd(600, ' ')] }, false],
    ['qQ written together', { akislar: ['qQ'] }, false],
    ['a drawing operator', { akislar: ['q 0 0 10 10 re f Q'] }, false],
    ['one drawing stream among empty ones', { akislar: ['', '0 g'] }, false],
    ['an unsupported filter', { akislar: [{ metin: 'q Q', filtre: 'DCTDecode' }] }, false],
    ['a broken compressed stream', { akislar: [{ metin: 'not deflate', filtre: 'FlateDecode' }] }, false],
    ['hex-encoded q Q', { akislar: [{ metin: '71 0A 51>', filtre: 'ASCIIHexDecode' }] }, true],
  ])('%s', async (_ad, tarif, beklenen) => {
    const sayfa = await tekSayfa(tarif);
    expect(isBlankPage(sayfa)).toBe(beklenen);
  });

  it('counts a missing reference as empty and any other object as content', async () => {
    const belge = await pdf([{}, {}]);
    const bos = belge.getPage(0);
    bos.node.set(PDFName.of('Contents'), belge.context.obj([belge.context.nextRef()]));
    expect(isBlankPage(bos)).toBe(true);
    const sayi = belge.getPage(1);
    sayi.node.set(PDFName.of('Contents'), belge.context.obj([5]));
    expect(isBlankPage(sayi)).toBe(false);
  });

  it('judges streams made in memory', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([100, 100]);
    expect(isBlankPage(sayfa)).toBe(true);
    sayfa.drawRectangle({ x: 1, y: 1, width: 5, height: 5 });
    expect(isBlankPage(sayfa)).toBe(false);
  });
});

describe('measurePageGeometries and loadPageGeometries', () => {
  it('measures every page in order, marking blank pages', async () => {
    const belge = await pdf([
      { trim: [10, 10, 80, 130], crop: [7, 7, 86, 136], akislar: ['0 g 0 0 1 1 re f'] },
      { medya: [0, 0, 210, 297] },
    ]);
    const bytes = await belge.save();
    const liste = await loadPageGeometries(bytes);
    expect(liste).toHaveLength(2);
    expect(liste[0].width).toBeCloseTo(80, 9);
    expect(liste[0].bleed).toBe(3);
    expect(liste[0].medya).toEqual({ l: 10, t: 10, r: 10, b: 10 });
    expect(liste[0]).not.toHaveProperty('bos');
    expect(liste[1]).toMatchObject({ bleed: 0, bos: true });
    expect(liste[1].width).toBeCloseTo(210, 9);
    expect(liste[1]).not.toHaveProperty('medya');
  });

  it('fails with the library’s error on a damaged file', async () => {
    await expect(loadPageGeometries(new TextEncoder().encode('%PDF-1.7 nothing else'))).rejects.toThrow();
  });

  it('fails on a box that is not four numbers', async () => {
    const belge = await pdf([{ ham: { TrimBox: [0, 0, 10] } }]);
    expect(() => measurePageGeometries(belge)).toThrow();
  });
});
