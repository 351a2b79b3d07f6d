import { spawnSync } from 'node:child_process';

import { PDFDocument, PDFName, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { formEkle, sayfaEkle } from '../preflight/sinama/pdfKurucu';
import { kesimCizgileriniAyikla } from './kesimCizgisiMotoru';
import { icerikAnahtari, icerikOzeti, kesimDosyalariniUret, kesimKatmaniTuru, sayfaKesimCizgileri } from './kesimDosyasiUretimi';
import { aracVarMi, ezdxfIleOku, hp2xxIleCiz, plakalar, qpdfDenetimi } from './sinama/araclar';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { duzen } from '../imposition/tabakaSinama';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';

const MM = 72 / 25.4;
const SECIM = { spot: ['CutContour', 'KissCut', 'Thru-Cut'], katman: [] as string[] };
const ezdxfVar = spawnSync('/usr/bin/python3', ['-c', 'import ezdxf']).status === 0 && spawnSync('hp2xx', ['-h']).error === undefined;

function ayirma(doc: PDFDocument, spot: string): PDFRef {
  const islev = doc.context.register(doc.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: [0, 1, 0, 0], N: 1 }));
  return doc.context.register(doc.context.obj([PDFName.of('Separation'), PDFName.of(spot), PDFName.of('DeviceCMYK'), islev]));
}

/** A rectangle in content at mm from the page's top-left corner (page height h mm). */
function dikdortgen(x: number, y: number, w: number, h: number, sayfaH: number): string {
  const r = (v: number) => Math.round(v * MM * 10000) / 10000;
  return `${r(x)} ${r(sayfaH - y - h)} ${r(w)} ${r(h)} re`;
}

/** A sheet of 110 × 50 mm: two label rectangles through a shared form, plus an extra content line. */
async function tabakalar(ekler: string[], kur?: (doc: PDFDocument, k: Record<string, PDFRef>) => void): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const k = { CS0: ayirma(doc, 'CutContour'), CS1: ayirma(doc, 'KissCut'), CS2: ayirma(doc, 'Thru-Cut') };
  const etiket = formEkle(doc, `/CS0 CS 1 SCN ${dikdortgen(0, 0, 40, 30, 30)} S`, {
    kaynaklar: { ColorSpace: { CS0: k.CS0 } },
    bbox: [0, 0, 40 * MM, 30 * MM],
  });
  for (const ek of ekler) {
    const icerik = [
      `q 1 0 0 1 ${10 * MM} ${10 * MM} cm /E Do Q`,
      `q 1 0 0 1 ${60 * MM} ${10 * MM} cm /E Do Q`,
      ek,
    ].join('\n');
    sayfaEkle(doc, icerik, { ColorSpace: k, XObject: { E: etiket } }, [110 * MM, 50 * MM]);
  }
  kur?.(doc, k);
  return doc.save({ useObjectStreams: false });
}

describe('cut kinds of names', () => {
  it('classes spot and layer names into the five kinds', () => {
    const tablo: [string, string][] = [
      ['CutContour', 'CutContour'],
      ['Thru-Cut', 'ThruCut'],
      ['Tam kesim', 'ThruCut'],
      ['Perforation thrucut', 'Perf'],
      ['Kiss Cut', 'KissCut'],
      ['Rillen', 'Crease'],
      ['', 'CutContour'],
    ];
    for (const [ad, tur] of tablo) expect(kesimKatmaniTuru(ad), ad).toBe(tur);
  });
});

describe('cut files from the cut PDF', () => {
  it('reads 10 equal sheets once and gives one file with ek kesim and sheets 1 to 10', async () => {
    const pdf = await tabakalar(Array.from({ length: 10 }, () => ''));
    const doc = await PDFDocument.load(pdf);
    expect(icerikOzeti(doc)).toEqual(Array(10).fill(0));
    const sayfalar = sayfaKesimCizgileri(doc, SECIM);
    expect(new Set(sayfalar.map((s) => s.cizgiler)).size).toBe(1);
    const [c] = sayfalar;
    expect(c.genislik).toBeCloseTo(110, 9);
    expect(c.cizgiler.map((k) => [k.tur, k.kapali, k.noktalar.map((p) => [+p.x.toFixed(3), +p.y.toFixed(3)])])).toEqual([
      ['CutContour', true, [[10, 40], [50, 40], [50, 10], [10, 10]]],
      ['CutContour', true, [[60, 40], [100, 40], [100, 10], [60, 10]]],
    ]);
    const dosyalar = await kesimDosyalariniUret(pdf, 'dxf', SECIM);
    expect(dosyalar.map((d) => [d.ek, d.uzanti, d.tabakalar, d.cizgi])).toEqual([['kesim', 'dxf', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], 2]]);
    expect(await kesimDosyalariniUret(pdf, 'pdf', SECIM)).toEqual([{ ek: 'kesim', uzanti: 'pdf', bytes: pdf, tabakalar: [], cizgi: 0 }]);
  });

  it('tells apart sheets whose hashes collide, and sheets that differ in marks', async () => {
    const pdf = await tabakalar(['', `/CS1 CS 1 SCN ${dikdortgen(5, 5, 100, 40, 50)} S`]);
    const doc = await PDFDocument.load(pdf);
    const carpisan = () => 'ayni';
    expect(icerikOzeti(doc, carpisan)).toEqual([0, 1]);
    const iki = await kesimDosyalariniUret(pdf, 'plt', SECIM, [], 'ust', carpisan);
    expect(iki.map((d) => [d.ek, d.tabakalar, d.cizgi])).toEqual([
      ['kesim-1', [1], 2],
      ['kesim-2', [2], 3],
    ]);
    const es = await tabakalar(['', '']);
    const isaret = [[{ x: 1, y: 1 }, { x: 4, y: 1 }, { x: 4, y: 4 }, { x: 1, y: 4 }]];
    const farkli = await kesimDosyalariniUret(es, 'dxf', SECIM, [isaret, [isaret[0].map((p) => ({ x: p.x + 100, y: p.y }))]]);
    expect(farkli.map((d) => d.ek)).toEqual(['kesim-1', 'kesim-2']);
    expect(icerikAnahtari('')).toBe('2166136261-5381-0');
  });

  it('leaves out sheets without cut lines and gives nothing when no sheet has any', async () => {
    const pdf = await tabakalar(['', ''], (doc) => {
      doc.addPage([100, 100]);
    });
    const dosyalar = await kesimDosyalariniUret(pdf, 'dxf', SECIM);
    expect(dosyalar.map((d) => d.tabakalar)).toEqual([[1, 2]]);
    expect(await kesimDosyalariniUret(pdf, 'dxf', { spot: ['Başka'], katman: [] })).toEqual([]);
  });

  it('writes two identical rectangles drawn twice on one page once', async () => {
    const pdf = await tabakalar([`/E Do /E Do`]);
    const doc = await PDFDocument.load(pdf);
    expect(sayfaKesimCizgileri(doc, SECIM)[0].cizgiler).toHaveLength(3);
  });

  it.skipIf(!ezdxfVar || !aracVarMi('qpdf'))('writes DXF and PLT of a kept cut PDF that ezdxf and hp2xx read as drawn', async () => {
    const ek = [`/CS1 CS 1 SCN ${dikdortgen(5, 5, 100, 40, 50)} S`, `/CS2 CS 1 SCN 0 0 m ${105 * MM} ${45 * MM} l S`, '0 g 1 1 5 5 re f'].join('\n');
    const kaynak = await tabakalar([ek]);
    const kesim = await kesimCizgileriniAyikla(kaynak, SECIM, 'yalniz');
    expect(qpdfDenetimi(kesim.bytes).durum).toBe(0);
    const [dxf] = await kesimDosyalariniUret(kesim.bytes, 'dxf', SECIM);
    const [okunan] = ezdxfIleOku([new TextDecoder().decode(dxf.bytes)]);
    expect(okunan.surum).toBe('AC1009');
    expect(okunan.hatalar).toBe(0);
    expect(okunan.katmanlar).toEqual([
      ['0', 7],
      ['KISSCUT', 4],
      ['CUTCONTOUR', 6],
      ['THRUCUT', 1],
    ]);
    expect(okunan.cizgiler.map((c) => [c.katman, c.kapali, c.noktalar.length])).toEqual([
      ['KISSCUT', true, 4],
      ['CUTCONTOUR', true, 4],
      ['CUTCONTOUR', true, 4],
      ['THRUCUT', false, 2],
    ]);
    // The first label from the machine origin (bottom-left): its corner nearest (0, 0) in DXF space.
    expect(okunan.cizgiler[1].noktalar[0].map((v) => +v.toFixed(3))).toEqual([10, 10]);
    const [plt] = await kesimDosyalariniUret(kesim.bytes, 'plt', SECIM);
    const r = hp2xxIleCiz(new TextDecoder().decode(plt.bytes));
    expect([r.durum, r.yok, r.beklenmedik]).toEqual([0, 0, 0]);
    expect(r.aralik).toBe('(0, 0) ... (4200, 1800)');
  });
});

describe('a label job from a customer PDF with CutContour lines', () => {
  it.skipIf(!ezdxfVar || !aracVarMi('qpdf') || !aracVarMi('gs'))(
    'gives a print without the cut lines and a cut PDF and DXF with them, at every label of the sheet',
    async () => {
      const kaynakDoc = await PDFDocument.create();
      const cs = ayirma(kaynakDoc, 'CutContour');
      for (let i = 0; i < 6; i++) {
        // A 50 × 30 mm label: its artwork in 100 % K and its die line 2 mm inside, in CutContour.
        sayfaEkle(kaynakDoc, `0 0 0 1 k ${dikdortgen(5, 5, 40, 20, 30)} f /CS0 CS 1 SCN 0.5 w ${dikdortgen(2, 2, 46, 26, 30)} S`, { ColorSpace: { CS0: cs } }, [50 * MM, 30 * MM]);
      }
      const kaynak = await kaynakDoc.save();
      const c = {
        ...duzen(6, 50, 30, { mode: 'multi', cols: 3, rows: 2, sw: 200, sh: 120, gx: 0, gy: 0, bleed: 0, crop: 'trim', margin: 10, sourceSize: false }),
        etiketIsi: true,
        kesim: { ayriDosya: true, bicim: 'dxf' },
      } as DuzenAyarlari;
      const secim = { spot: ['CutContour'], katman: [] as string[] };
      const baskiIcerigi = await kesimCizgileriniAyikla(kaynak, secim, 'cikar');
      const kesimIcerigi = await kesimCizgileriniAyikla(kaynak, secim, 'yalniz');
      const an = Date.UTC(2026, 0, 2);
      const baski = await tabakaPdfiOlustur(kaynak, c, 0, null, null, [], null, { an, icerik: baskiIcerigi.bytes, icerikKesimli: false });
      const kesimPdf = await tabakaPdfiOlustur(kaynak, c, 0, null, null, [], null, { an, kesimDosyasi: true, icerik: kesimIcerigi.bytes });
      // The assembly's trailer counts numbers of objects it dropped (a warning qpdf gives for any
      // print of it); nothing else may be wrong.
      for (const b of [baski, kesimPdf]) {
        const q = qpdfDenetimi(b);
        const uyarilar = q.metin.split('\n').filter((l) => /WARNING|ERROR/.test(l) && !/reported number of objects/.test(l));
        expect([0, 3]).toContain(q.durum);
        expect(uyarilar).toEqual([]);
      }
      const bp = plakalar(baski);
      expect(bp.get('Black')).toBeGreaterThan(0);
      expect(bp.get('CutContour') ?? 0).toBe(0);
      const kp = plakalar(kesimPdf);
      expect(kp.get('CutContour')).toBeGreaterThan(0);
      expect(kp.get('Black')).toBe(0);

      const [dxf] = await kesimDosyalariniUret(kesimPdf, 'dxf', secim);
      expect([dxf.ek, dxf.uzanti, dxf.cizgi]).toEqual(['kesim', 'dxf', 6]);
      const [okunan] = ezdxfIleOku([new TextDecoder().decode(dxf.bytes)]);
      expect(okunan.hatalar).toBe(0);
      expect(okunan.katmanlar).toEqual([['0', 7], ['CUTCONTOUR', 6]]);
      // Each label's die line: 46 × 26 mm, 2 mm inside its cell of the 3 × 2 block centred on the sheet.
      const kutular = okunan.cizgiler.map((k) => {
        const xs = k.noktalar.map((p) => p[0]);
        const ys = k.noktalar.map((p) => p[1]);
        return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)].map((v) => Math.round(v * 100) / 100);
      });
      expect(kutular.map(([x0, y0, x1, y1]) => [x1 - x0, y1 - y0].map((v) => Math.round(v * 100) / 100))).toEqual(Array(6).fill([46, 26]));
      expect(new Set(kutular.map((k) => k.join(','))).size).toBe(6);
      const [plt] = await kesimDosyalariniUret(kesimPdf, 'plt', secim);
      const r = hp2xxIleCiz(new TextDecoder().decode(plt.bytes));
      expect([r.durum, r.yok, r.beklenmedik]).toEqual([0, 0, 0]);
    },
  );
});
