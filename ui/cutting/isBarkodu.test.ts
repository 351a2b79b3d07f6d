import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, PDFName, StandardFonts, type PDFDict } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';
import { dejavuOkuyucusunuAyarla } from '../export/dejavu';
import { sinamaKaynagi } from '../export/sinama/kaynakPdf';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { duzen } from '../imposition/tabakaSinama';
import {
  code128Genisligi,
  isBarkoduIsaretCakismalari,
  isBarkoduIsUstundeMi,
  isBarkoduKonumUyarisi,
  isBarkoduYeniYeri,
  isBarkoduKutusu,
  isBarkoduMetni,
  isBarkodunuCiz,
  isBarkoduUret,
  isBarkoduUyarilari,
} from './isBarkodu';
import type { EyeMark } from '../imposition/duzenAyarlari';
import { makineIsaretiniNormallestir, makineIsaretleri } from './makineIsareti';

describe('job barcode text and box', () => {
  it.each([
    ['2025-0042', 3, '202500420003'],
    ['2025-0042', 10003, '202500420003'],
    ['2025-0042', 0, '202500420000'],
    ['2025-0042', -4, '202500420000'],
    ['2025-0042', 2.9, '202500420002'],
  ])('%s sheet %s gives %s', (no, tabaka, beklenen) => {
    expect(isBarkoduMetni(no, tabaka)).toBe(beklenen);
  });

  it.each([
    [12, 101],
    [13, 123],
    [1, 57],
  ])('%s digits take %s modules', (n, m) => {
    expect(code128Genisligi(n)).toBe(m);
  });

  it('box widths 36.3 and 42.9 mm, 11.2 mm high, measured from the bottom', () => {
    const k = isBarkoduKutusu({ isNo: '2025-0042', x: 10, y: 5 }, { w: 320, h: 450 });
    expect(k.x).toBe(10);
    expect(k.y).toBeCloseTo(433.8, 9);
    expect(k.y + k.h).toBeCloseTo(445, 9);
    expect(k.w).toBeCloseTo(36.3, 9);
    expect(isBarkoduKutusu({ isNo: '2025-00042', x: 10, y: 5 }, { w: 320, h: 450 }).w).toBeCloseTo(42.9, 9);
  });
});

describe('place warnings', () => {
  const tabaka = { width: 320, height: 450 };
  const kutu = { x: 10, y: 433.8, w: 36.3, h: 11.2 };
  const goz = (x: number, y: number, page: number | null = 1) => ({ page, x, y, w: 100, h: 50 });
  it.each([
    ['inside, away from the work', kutu, [], 0, null],
    ['0.005 mm past the left edge', { ...kutu, x: -0.005 }, [], 0, null],
    ['0.02 mm past the left edge', { ...kutu, x: -0.02 }, [], 0, isBarkoduUyarilari.disarida],
    ['0.02 mm past the bottom', { ...kutu, y: 450 - 11.2 + 0.02 }, [], 0, isBarkoduUyarilari.disarida],
    ['touching the bleed of a cell', kutu, [goz(10, 433.8 - 50 - 3)], 3, null],
    ['overlapping the bleed of a cell', kutu, [goz(10, 433.8 - 50 - 2.9)], 3, isBarkoduUyarilari.isUstunde],
    ['over a blank cell', kutu, [goz(10, 420, null)], 0, null],
  ])('%s', (_, k, gozler, tasma, beklenen) => {
    expect(isBarkoduKonumUyarisi(k, tabaka, gozler, tasma)).toBe(beklenen);
  });

  it('knows the warning the editor leaves out after saving', () => {
    expect(isBarkoduIsUstundeMi(isBarkoduUyarilari.isUstunde)).toBe(true);
    expect(isBarkoduIsUstundeMi(isBarkoduUyarilari.disarida)).toBe(false);
  });
});

describe('the barcode against the cutter\'s marks', () => {
  // Graphtec ARMS: 10 mm L marks 10 mm from the edges with 5 mm of clear paper around them. With the
  // barcode at its defaults (10 mm from the left, 5 mm from the bottom) its bars cross the
  // bottom-left L, which stands at x 10..20, y 430..440 on a 320 × 450 mm sheet.
  const tabaka = { w: 320, h: 450 };
  const graphtec = makineIsaretleri(makineIsaretiniNormallestir({ tur: 'graphtec' })!, tabaka);
  const varsayilan = { isNo: '2025-0042', x: 10, y: 5 };
  const kutu = isBarkoduKutusu(varsayilan, tabaka);
  const yer = (x: number, y: number) => isBarkoduKutusu({ ...varsayilan, x, y }, tabaka);
  const sayfa = { width: 320, height: 450 };
  const isaret = (ek: Partial<EyeMark>): EyeMark => ({ id: 'e', name: 'Elle', png: 'data:image/png;base64,', x: 100, y: 430, width: 5, height: 5, faces: 'all', layer: 'over', ...ek });

  it('the defaults put the bars over the bottom-left L: a warning of its own', () => {
    const cakisma = isBarkoduIsaretCakismalari(kutu, graphtec);
    expect(cakisma).toEqual([{ ad: 'Graphtec ARMS 3', tur: 'isaret', kutu: { x: 10, y: 430, w: 10, h: 10 }, bosluk: 5 }]);
    expect(isBarkoduKonumUyarisi(kutu, sayfa, [], 0, graphtec)).toBe(isBarkoduUyarilari.isaretUstunde);
    expect(isBarkoduIsUstundeMi(isBarkoduUyarilari.isaretUstunde)).toBe(false);
  });

  it.each([
    ['right of the clear area, touching it', yer(25, 5), graphtec, []],
    ['0.005 mm into the clear area', yer(24.995, 5), graphtec, []],
    ['0.02 mm into the clear area', yer(24.98, 5), graphtec, ['bosluk']],
    ['above the clear area', yer(10, 25), graphtec, []],
    ['a back-only mark', kutu, [isaret({ x: 20, faces: 'back' })], []],
    ['a mark printed only, not read by the cutter', kutu, [isaret({ x: 20, yalnizBaski: true })], []],
    ['a mark of sheet 2 only, on sheet 1', kutu, [isaret({ x: 20, sheets: '2' })], []],
    ['a mark without clear area, beside the box', kutu, [isaret({ x: 46.3 })], []],
    ['a mark with clear area, beside the box', kutu, [isaret({ x: 47.3, bosluk: 2 })], ['bosluk']],
  ] as const)('%s', (_, k, isaretler, turler) => {
    expect(isBarkoduIsaretCakismalari(k, isaretler).map((c) => c.tur)).toEqual(turler);
  });

  it('a mark limited to sheet 2 counts on sheet 2', () => {
    expect(isBarkoduIsaretCakismalari(kutu, [isaret({ x: 20, sheets: '2' })], 2).map((c) => c.tur)).toEqual(['isaret']);
  });

  it('the Duplo program barcode is a mark the job barcode must not cover', () => {
    const duplo = makineIsaretleri(makineIsaretiniNormallestir({ tur: 'duplo', barkodNo: 7 })!, tabaka);
    const program = duplo.find((m) => m.name === 'Duplo barkod 007')!;
    const ust = { x: program.x - 40, y: program.y, w: 36.3, h: 11.2 };
    expect(isBarkoduIsaretCakismalari(ust, duplo)).toEqual([]);
    expect(isBarkoduIsaretCakismalari({ ...ust, x: program.x - 30 }, duplo).map((c) => [c.ad, c.tur])).toEqual([['Duplo barkod 007', 'isaret']]);
  });

  it('off the sheet comes first; over a mark and over the work names the mark', () => {
    expect(isBarkoduKonumUyarisi({ ...kutu, x: -1 }, sayfa, [], 0, graphtec)).toBe(isBarkoduUyarilari.disarida);
    const goz = { page: 1, x: 30, y: 400, w: 100, h: 40 };
    expect(isBarkoduKonumUyarisi(kutu, sayfa, [goz], 0, graphtec)).toBe(isBarkoduUyarilari.isaretUstunde);
    expect(isBarkoduKonumUyarisi(kutu, sayfa, [goz], 0, [])).toBe(isBarkoduUyarilari.isUstunde);
  });

  describe('the one-click place', () => {
    it('slides the barcode along the bottom edge past the clear area: 25 mm from the left', () => {
      expect(isBarkoduYeniYeri(varsayilan, tabaka, [], 0, graphtec)).toEqual({ x: 25, y: 5 });
    });

    it('keeps off the labels (grown by the bleed) as well as the marks', () => {
      // The labels with their bleed come down to 8 mm above the bottom edge and 3 mm right of the left marks'
      // clear area: no room on the bottom row, so the barcode goes above the labels.
      const gozler = [{ page: 1, x: 30, y: 300, w: 260, h: 140 }];
      const yeni = isBarkoduYeniYeri(varsayilan, tabaka, gozler, 2, graphtec);
      expect(yeni).toEqual({ x: 10, y: 152 });
      const k = isBarkoduKutusu({ ...varsayilan, ...yeni! }, tabaka);
      expect(isBarkoduKonumUyarisi(k, sayfa, gozler, 2, graphtec)).toBeNull();
    });

    it('on a sheet too narrow between the bottom marks it moves up above their clear area', () => {
      const dar = { w: 80, h: 200 };
      const isaretler = makineIsaretleri(makineIsaretiniNormallestir({ tur: 'graphtec' })!, dar);
      expect(isBarkoduYeniYeri(varsayilan, dar, [], 0, isaretler)).toEqual({ x: 10, y: 25 });
    });

    it('nothing when no place on the sheet is clear', () => {
      const gozler = [{ page: 1, x: 0, y: 0, w: 320, h: 450 }];
      expect(isBarkoduYeniYeri(varsayilan, tabaka, gozler, 0, graphtec)).toBeNull();
    });

    it('whole millimetres within the profile\'s range, and the place is clear for every sheet size tried', () => {
      for (const [w, h] of [
        [210, 297],
        [320, 450],
        [330, 487],
        [500, 700],
      ]) {
        for (const tur of ['summa', 'graphtec', 'mimaki', 'zund', 'vulcan', 'saga', 'diger']) {
          const isaretler = makineIsaretleri(makineIsaretiniNormallestir({ tur })!, { w, h });
          const yeni = isBarkoduYeniYeri(varsayilan, { w, h }, [], 0, isaretler);
          expect(yeni, `${tur} ${w}×${h}`).not.toBeNull();
          expect(Number.isInteger(yeni!.x) && Number.isInteger(yeni!.y)).toBe(true);
          const k = isBarkoduKutusu({ ...varsayilan, ...yeni! }, { w, h });
          expect(isBarkoduKonumUyarisi(k, { width: w, height: h }, [], 0, isaretler), `${tur} ${w}×${h}`).toBeNull();
        }
      }
    });
  });
});

describe('drawing into a page', () => {
  const props = (p: PDFDocument, i: number) =>
    (p.getPage(i).node.Resources()!.lookup(PDFName.of('Properties')) as PDFDict);

  it('one layer per document, reused by name; a taken name moves the barcode to the next', async () => {
    const belge = await PDFDocument.create();
    const a = belge.addPage([500, 500]);
    const b = belge.addPage([500, 500]);
    const baska = belge.context.register(belge.context.obj({ Type: 'OCG', Name: 'Başka' }));
    b.node.normalizedEntries().Resources.set(PDFName.of('Properties'), belge.context.obj({ VQBarkod0: baska }));
    const cizim = await isBarkoduUret('202500420003');
    const font = await belge.embedFont(StandardFonts.Helvetica);
    const kutu = isBarkoduKutusu({ isNo: '2025-0042', x: 10, y: 5 }, { w: 176, h: 176 });
    isBarkodunuCiz(a, cizim, kutu, 176, font, '202500420003');
    isBarkodunuCiz(a, cizim, kutu, 176);
    isBarkodunuCiz(b, cizim, kutu, 176);
    const katmanA = props(belge, 0).get(PDFName.of('VQBarkod0'));
    expect(props(belge, 0).keys().map(String)).toEqual(['/VQBarkod0']);
    expect(props(belge, 1).get(PDFName.of('VQBarkod1'))).toBe(katmanA);
    expect(props(belge, 1).get(PDFName.of('VQBarkod0'))).toBe(baska);
    const ocg = belge.context.lookup(katmanA) as PDFDict;
    expect(ocg.get(PDFName.of('Name'))!.toString()).toBe('<FEFF004200610072006B006F0064>');
  });
});

// ---------------------------------------------------------------------------------------------
// A printed sheet read back by independent tools

function gecici<T>(is: (k: string) => T): T {
  const k = mkdtempSync(join(tmpdir(), 'isbarkodu-'));
  try {
    return is(k);
  } finally {
    rmSync(k, { recursive: true, force: true });
  }
}

/** Two 100 × 60 mm cyan labels on a 220 × 160 mm sheet, two sheets (four pages). */
function etiketIsi(ek: Partial<DuzenAyarlari>): DuzenAyarlari {
  return duzen(4, 100, 60, {
    mode: 'multi',
    cols: 2,
    rows: 1,
    sw: 220,
    sh: 160,
    gx: 4,
    gy: 0,
    margin: 8,
    bleed: 0,
    crop: 'trim',
    sourceSize: false,
    marks: false,
    etiketIsi: true,
    ...ek,
  });
}

/** The grey value at (x, y) mm of a 600 dpi PGM render. */
function gri(pgm: Buffer): (x: number, y: number) => number {
  const m = /^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(pgm.toString('latin1', 0, 64))!;
  const w = Number(m[1]);
  const bas = m[0].length;
  return (x, y) => pgm[bas + Math.round((y / 25.4) * 600) * w + Math.round((x / 25.4) * 600)];
}

let kaynak: Uint8Array;
beforeAll(async () => {
  dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
  kaynak = await sinamaKaynagi([0, 1, 2, 3].map(() => ({ w: 100, h: 60, murekkep: [1, 0, 0, 0] as [number, number, number, number] })));
});

describe('exported sheets read back', () => {
  it('zbarimg reads the program number and the job number with the sheet on every front', { timeout: 120_000 }, async () => {
    const tabaka = { w: 220, h: 160 };
    const duplo = makineIsaretiniNormallestir({ tur: 'duplo', barkodNo: 7 })!;
    const c = etiketIsi({
      eyeMarks: makineIsaretleri(duplo, tabaka, 'ust'),
      isBarkodu: { isNo: '2025-0042', x: 10, y: 5 },
    });
    const notlar: string[] = [];
    const pdf = await tabakaPdfiOlustur(kaynak, c, null, null, null, notlar, null, { an: Date.UTC(2025, 0, 2) });
    expect(notlar).toEqual([]);
    gecici((k) => {
      const dosya = join(k, 'tabaka.pdf');
      writeFileSync(dosya, pdf);
      expect(execFileSync('qpdf', ['--check', dosya]).toString()).toMatch(/No syntax or stream encoding errors found/);
      // The layer is listed for viewers and RIPs.
      const json = JSON.parse(execFileSync('qpdf', ['--json=2', '--json-key=qpdf', dosya]).toString()) as {
        qpdf: [unknown, Record<string, { value?: Record<string, unknown> }>];
      };
      const nesneler = Object.values(json.qpdf[1]).map((o) => o.value ?? {});
      const katalog = nesneler.find((o) => o['/Type'] === '/Catalog')!;
      const ozellik = katalog['/OCProperties'] as { '/OCGs': string[] };
      const ocg = nesneler.filter((o) => o['/Type'] === '/OCG');
      expect(ocg.map((o) => o['/Name'])).toEqual(['u:Barkod']);
      expect(ozellik['/OCGs']).toHaveLength(1);

      execFileSync('pdftoppm', ['-r', '600', '-gray', dosya, join(k, 's')]);
      const sayfalar = readdirSync(k).filter((f) => f.endsWith('.pgm')).sort();
      expect(sayfalar).toHaveLength(2);
      sayfalar.forEach((s, i) => {
        const okunan = execFileSync('zbarimg', ['-q', '-Sdisable', '-Scode39.enable', '-Scode128.enable', join(k, s)])
          .toString()
          .trim()
          .split('\n')
          .sort();
        expect(okunan).toEqual(['CODE-128:2025004200' + String(i + 1).padStart(2, '0'), 'CODE-39:007']);
        // The Duplo L sits 5 mm from the top and right edges, its arms along the top and the right.
        const g = gri(readFileSync(join(k, s)));
        expect(g(214.5, 7)).toBeLessThan(60);
        expect(g(208, 5.5)).toBeLessThan(60);
        expect(g(208, 8)).toBeGreaterThan(200);
        expect(g(214.5, 15.5)).toBeGreaterThan(200);
        expect(g(203, 7)).toBeGreaterThan(200);
      });

      // Generated marks and barcodes print on the black plate only.
      execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-r72', '-sDEVICE=tiffsep', `-sOutputFile=${join(k, 'a%d.tif')}`, dosya]);
      const plakalar = readdirSync(k).filter((f) => /^a1.*\.tif$/.test(f));
      const murekkepli = (ad: string) => {
        const f = plakalar.find((p) => p.includes(`(${ad})`));
        expect(f).toBeTruthy();
        const ist = execFileSync('convert', [join(k, f!), '-format', '%[fx:minima.intensity]', 'info:']).toString();
        return Number(ist) < 0.5;
      };
      expect(murekkepli('Black')).toBe(true);
      expect(murekkepli('Magenta')).toBe(false);
      expect(murekkepli('Yellow')).toBe(false);
    });
  });
});

describe('the export notes a barcode over the marks', () => {
  it.each([
    ['at its defaults, over the bottom-left L', 10, [isBarkoduUyarilari.isaretUstunde]],
    ['moved clear of the clear area', 25, []],
  ])('%s', { timeout: 60_000 }, async (_, x, beklenen) => {
    const tabaka = { w: 220, h: 160 };
    const c = etiketIsi({
      eyeMarks: makineIsaretleri(makineIsaretiniNormallestir({ tur: 'graphtec' })!, tabaka),
      isBarkodu: { isNo: '2025-0042', x, y: 5 },
    });
    const notlar: string[] = [];
    await tabakaPdfiOlustur(kaynak, c, null, null, null, notlar, null, { an: Date.UTC(2025, 0, 2) });
    expect(notlar).toEqual(beklenen);
  });
});

describe('generated square marks in the print', () => {
  it('sit where the layout puts them, on the black plate only', { timeout: 120_000 }, async () => {
    const tabaka = { w: 220, h: 160 };
    const summa = makineIsaretiniNormallestir({ tur: 'summa', kenar: 5, ara: 60 })!;
    const isaretler = makineIsaretleri(summa, tabaka);
    // Landscape: intermediate pairs along the top and bottom rows.
    expect(isaretler).toHaveLength(4 + 2 * 3);
    const pdf = await tabakaPdfiOlustur(kaynak, etiketIsi({ eyeMarks: isaretler }), null, null, null, null, null, { an: Date.UTC(2025, 0, 2) });
    gecici((k) => {
      const dosya = join(k, 'summa.pdf');
      writeFileSync(dosya, pdf);
      expect(execFileSync('qpdf', ['--check', dosya]).toString()).toMatch(/No syntax or stream encoding errors found/);
      execFileSync('pdftoppm', ['-r', '600', '-gray', '-f', '1', '-l', '1', dosya, join(k, 's')]);
      const g = gri(readFileSync(join(k, readdirSync(k).find((f) => f.endsWith('.pgm'))!)));
      for (const m of isaretler) {
        expect(g(m.x + 1.5, m.y + 1.5)).toBeLessThan(60);
        // Clear paper just outside each square.
        expect(g(m.x - 0.7, m.y + 1.5)).toBeGreaterThan(200);
      }
      execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-r72', '-dFirstPage=1', '-dLastPage=1', '-sDEVICE=tiffsep', `-sOutputFile=${join(k, 'a%d.tif')}`, dosya]);
      const plaka = (ad: string) => Number(execFileSync('convert', [join(k, readdirSync(k).find((f) => f.includes(`(${ad})`))!), '-format', '%[fx:minima.intensity]', 'info:']).toString());
      expect(plaka('Black')).toBeLessThan(0.5);
      expect(plaka('Magenta')).toBeGreaterThan(0.5);
      expect(plaka('Yellow')).toBeGreaterThan(0.5);
    });
  });
});
