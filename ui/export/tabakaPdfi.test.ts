import { execFileSync } from 'node:child_process';
import { crc32, deflateSync } from 'node:zlib';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFArray, PDFDocument, PDFName, PDFNumber, PDFRawStream, decodePDFRawStream } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { loadPageGeometries } from '../imposition/sayfaOlcumu';
import { colorStripPatches, KESIM_ISARETLERI_DISARIDA } from '../imposition/isaretler';
import { buildSheetFaces, type TabakaYuzu } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import { jpegYaz } from '../preflight/jpegYaz';
import { dejavuOkuyucusunuAyarla } from './dejavu';
import { ciktiKancalariniAyarla, type SayfaYerlesimi } from './kancalar';
import { MUREKKEPLER, paletKaynagi, sinamaKaynagi, type SinamaSayfasi } from './sinama/kaynakPdf';
import { murekkepKapsami, pdfx4Denetle, sayfaGoruntusu, type Goruntu } from './sinama/pdfxDenetimi';
import {
  KAYNAK_SAYFA_YOK,
  KIRPMA_KUTUSU_GECERSIZ,
  KUNYE_DISARIDA,
  KUNYE_ISE_GELIYOR,
  KUNYE_SERIDE_GELIYOR,
  EYE_MARK_DISARIDA,
  TABAKA_YOK,
  TASMALAR_CAKISIYOR,
  YERLESIM_SIGMIYOR,
  YERLESIM_SIGMIYOR_ONIZLEME,
  tabakaPdfiOlustur,
} from './tabakaPdfi';

const AN = Date.UTC(2026, 0, 2, 3, 4, 5);
const PROFIL = {
  ad: 'FOGRA39L (Argyll colprof)',
  bytes: new Uint8Array(readFileSync(new URL('../public/icc/FOGRA39L_argyll.icc', import.meta.url))),
};

const kartlar = (n: number, ek: Partial<SinamaSayfasi> = {}) => Array.from({ length: n }, () => ({ w: 85, h: 55, tasma: 3, ...ek }));

function cok(yama: Partial<DuzenAyarlari> = {}, sayfa = 10): DuzenAyarlari {
  return duzen(sayfa, 85, 55, {
    mode: 'multi',
    cols: 2,
    rows: 5,
    sw: 320,
    sh: 450,
    gx: 4,
    gy: 4,
    bleed: 3,
    crop: 'trim',
    margin: 10,
    sourceSize: false,
    ...yama,
  });
}

/** The content streams of every page (not of the forms they draw), decoded, as text. */
async function sayfaIcerigi(bytes: Uint8Array): Promise<string> {
  const d = await PDFDocument.load(bytes);
  let metin = '';
  for (const s of d.getPages()) {
    const c = s.node.Contents();
    const akislar = c instanceof PDFArray ? c.asArray().map((r) => d.context.lookup(r)) : [c];
    for (const a of akislar) if (a instanceof PDFRawStream) metin += Buffer.from(decodePDFRawStream(a).decode()).toString('latin1') + '\n';
  }
  return metin;
}

/** The whole file with every stream uncompressed, as text. */
function icerikMetni(bytes: Uint8Array): string {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-icerik-'));
  try {
    writeFileSync(join(klasor, 'a.pdf'), bytes);
    return execFileSync('qpdf', ['--qdf', '--object-streams=disable', join(klasor, 'a.pdf'), '-'], { maxBuffer: 1 << 28 }).toString('latin1');
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

// How pdftoppm shows each test ink; learned from a swatch page so the tests never hard-code a
// colour conversion.
let palet: [number, number, number][] = [];
beforeAll(async () => {
  dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
  const g = sayfaGoruntusu(await paletKaynagi());
  palet = MUREKKEPLER.map((_, i) => g.piksel(i * 20 + 10, 10));
});

/** The index of the test ink the pixel shows, -1 for white, -2 for anything else. */
function murekkep(g: Goruntu, xMm: number, yMm: number): number {
  const p = g.piksel(xMm * 2, yMm * 2);
  if (p.every((v) => v > 245)) return -1;
  let enIyi = -2;
  let enAz = 30;
  palet.forEach((q, i) => {
    const d = Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
    if (d < enAz) {
      enAz = d;
      enIyi = i;
    }
  });
  return enIyi;
}

async function yuzler(kaynak: Uint8Array, c: DuzenAyarlari): Promise<TabakaYuzu[]> {
  return buildSheetFaces({ ...c, pageGeometries: await loadPageGeometries(kaynak) });
}

/** Every placed cell shows its page's ink at its centre. */
function hucrelerYerinde(g: Goruntu, yuz: TabakaYuzu): void {
  for (const h of yuz.cells) {
    if (h.page === null) continue;
    expect(murekkep(g, h.x + h.w / 2, h.y + h.h / 2), `sayfa ${h.page}`).toBe((h.page - 1) % MUREKKEPLER.length);
  }
}

describe('output assembly: failures and notes', { timeout: 30_000 }, () => {
  it('fails with no existing face, and builds only the valid faces of a mixed list', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    await expect(tabakaPdfiOlustur(k, cok(), [5, -1])).rejects.toThrow(TABAKA_YOK);
    const cikti = await tabakaPdfiOlustur(k, cok({ duplex: false }, 10), [0, 7], null, null, [], null, { an: AN });
    expect((await PDFDocument.load(cikti)).getPageCount()).toBe(1);
  });

  it('fails on a page beyond the source and on a crop box outside the MediaBox', async () => {
    const k = await sinamaKaynagi(kartlar(2));
    await expect(tabakaPdfiOlustur(k, cok({ order: [1, 2, 3] }, 2))).rejects.toThrow(KAYNAK_SAYFA_YOK);
    const disari = cok({ crop: 'custom', cropLeft: 200, cropRight: 0, cropTop: 0, cropBottom: 0 }, 2);
    await expect(tabakaPdfiOlustur(k, disari)).rejects.toThrow(KIRPMA_KUTUSU_GECERSIZ);
  });

  it.each([
    ['bleed 3, gaps 4', {}, true],
    ['with autoBleed', { autoBleed: true }, false],
    ['with automatic bleed', { otoTasma: 'aynala' as const }, false],
  ])('notes overlapping bleeds: %s', async (_ad, yama, beklenen) => {
    const notlar: string[] = [];
    await tabakaPdfiOlustur(await sinamaKaynagi(kartlar(10)), cok(yama), null, null, null, notlar, null, { an: AN });
    expect(notlar.includes(TASMALAR_CAKISIYOR)).toBe(beklenen);
  });

  it('in a preview collects the out-of-sheet sentence and still answers; an export stops with its own', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    const disari = cok({ margin: 0, offsetX: 40, position: 'center' });
    const uyarilar: string[] = [];
    const pdf = await tabakaPdfiOlustur(k, { ...disari, sw: 180, sh: 320 }, 0, uyarilar, null, null, null, { an: AN });
    expect(uyarilar).toContain(YERLESIM_SIGMIYOR_ONIZLEME);
    expect(pdf.length).toBeGreaterThan(0);
    await expect(tabakaPdfiOlustur(k, { ...disari, sw: 180, sh: 320 }, 0, null, null, [], null, { an: AN })).rejects.toThrow(
      YERLESIM_SIGMIYOR,
    );
  });

  it('scales "stretch" uniformly like "fill"', async () => {
    const k = await sinamaKaynagi([{ w: 100, h: 50 }]);
    const yer = async (scale: DuzenAyarlari['scale']) => {
      const y: SayfaYerlesimi[] = [];
      await tabakaPdfiOlustur(k, duzen(1, 80, 60, { mode: 'single', sw: 200, sh: 200, sourceSize: false, scale, crop: 'media' }), 0, null, null, [], null, {
        an: AN,
        yerlesimler: y,
      });
      return y[0].m;
    };
    const germe = await yer('stretch');
    expect(germe).toEqual(await yer('fill'));
    expect(Math.abs(germe[0])).toBeCloseTo(Math.abs(germe[3]), 9);
  });

  it('leaves the cells of a blank source page empty', async () => {
    const k = await sinamaKaynagi([{ w: 85, h: 55, tasma: 3 }, { w: 85, h: 55, tasma: 3, bos: true }]);
    const c = cok({ cols: 2, rows: 1, sw: 220, sh: 100, order: [1, 2] }, 2);
    const g = sayfaGoruntusu(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN }));
    const [y] = await yuzler(k, c);
    const [dolu, bos] = y.cells;
    expect(murekkep(g, dolu.x + dolu.w / 2, dolu.y + dolu.h / 2)).toBe(0);
    expect(murekkep(g, bos.x + bos.w / 2, bos.y + bos.h / 2)).toBe(-1);
  });

  it('a cut file has no marks, strip, slug or page numbers and is never PDF/X-4', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    const c = cok({ marks: true, strip: true, pageNumbers: true, slug: { ...cok().slug, enabled: true } });
    const cikti = await tabakaPdfiOlustur(k, c, 0, null, null, [], null, {
      an: AN,
      kesimDosyasi: true,
      pdfx: { baslik: 'x' },
      ciktiAmaci: PROFIL,
    });
    expect(Buffer.from(cikti.subarray(0, 8)).toString()).toBe('%PDF-1.7');
    expect(icerikMetni(cikti)).not.toMatch(/GTS_PDFXVersion|\/Helvetica|DejaVu/);
    const sayfa = await sayfaIcerigi(cikti);
    expect(sayfa).not.toMatch(/ re\s+f\b/);
    expect(sayfa).not.toMatch(/ l\s+S\b/);
    expect(sayfa).not.toMatch(/\bTj\b/);
  });

  it('the print file of the same job draws marks, strip, slug and page numbers', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    const c = cok({ marks: true, strip: true, stripEdge: 'bottom', pageNumbers: true, slug: { ...cok().slug, enabled: true, x: 12, y: 2 } });
    const notlar: string[] = [];
    const sayfa = await sayfaIcerigi(await tabakaPdfiOlustur(k, c, 0, null, null, notlar, null, { an: AN }));
    expect(sayfa).toMatch(/ re\s+f\b/);
    expect(sayfa).toMatch(/ l\s+S\b/);
    expect(sayfa.match(/\bTj\b/g)?.length).toBe(2);
    expect(notlar).toEqual([TASMALAR_CAKISIYOR, expect.stringMatching(/^PDF'te gömülmemiş yazı tipi var: Helvetica\./)]);
  });

  it.each([
    ['outside the sheet', { x: 300, y: 440 }, KUNYE_DISARIDA],
    ['over a card', { x: 100, y: 100 }, KUNYE_ISE_GELIYOR],
  ])('notes a slug %s', async (_ad, yer, cumle) => {
    const notlar: string[] = [];
    const c = cok({ slug: { ...cok().slug, enabled: true, ...yer } });
    await tabakaPdfiOlustur(await sinamaKaynagi(kartlar(10)), c, 0, null, null, notlar, null, { an: AN });
    expect(notlar).toContain(cumle);
  });

  it('notes the slug over the colour strip, an eye-mark PDF that cannot be read, and marks that do not fit', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    const temel = cok({ strip: true, stripEdge: 'bottom' });
    const [y] = await yuzler(k, temel);
    const [ilk] = colorStripPatches(y, temel);
    const c = cok({
      strip: true,
      stripEdge: 'bottom',
      slug: { ...cok().slug, enabled: true, x: ilk.x, y: ilk.y },
      eyeMarks: [{ x: 2, y: 2, width: 4, height: 4, pdf: 'data:application/pdf;base64,JVBERi0xLjcKYm96dWs=', name: 'Sol üst' }],
    });
    const notlar: string[] = [];
    await tabakaPdfiOlustur(k, c, 0, null, null, notlar, null, { an: AN });
    expect(notlar).toContain(KUNYE_SERIDE_GELIYOR);
    expect(notlar).toContain('Sol üst eye mark PDF olarak gömülemedi; bu işaret basılmadı.');
    const sigmaz = cok({ marks: true, markOffset: 3, markLength: 5, margin: 0, sw: 174, sh: 291 });
    const n2: string[] = [];
    await tabakaPdfiOlustur(k, sigmaz, 0, null, null, n2, null, { an: AN });
    expect(n2).toContain(`${KESIM_ISARETLERI_DISARIDA} İşaretler tabakaya sığacak şekilde kırpıldı.`);
  });

  it('notes printable comments on the pages the output uses', async () => {
    const d = await PDFDocument.load(await sinamaKaynagi(kartlar(2)));
    const ek = d.context.obj({ Type: 'Annot', Subtype: 'Square', Rect: [10, 10, 50, 50], F: 4 });
    d.getPage(1).node.set(PDFName.of('Annots'), d.context.obj([d.context.register(ek)]));
    const k = await d.save();
    const tek = cok({ cols: 1, rows: 1, sw: 120, sh: 90, order: [1, 2] }, 2);
    const notlar = async (yuz: number) => {
      const n: string[] = [];
      await tabakaPdfiOlustur(k, tek, yuz, null, null, n, null, { an: AN });
      return n;
    };
    const cumle = `PDF'te 1 yorum/damga var; çıktıya basılmaz. Basılması gerekiyorsa Acrobat'ta "PDF olarak yazdır" ile düzleştirip yeniden ekle.`;
    expect(await notlar(0)).not.toContain(cumle);
    expect(await notlar(1)).toContain(cumle);
  });

  it('writes page numbers in DeviceGray under PDF/X-4, in RGB otherwise', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    const c = cok({ pageNumbers: true });
    const x4 = await sayfaIcerigi(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN, pdfx: { baslik: 'a' }, ciktiAmaci: PROFIL }));
    const duz = await sayfaIcerigi(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN }));
    expect(x4).toMatch(/0\.25 g\b/);
    expect(x4).not.toMatch(/0\.25 0\.25 0\.25 rg/);
    expect(duz).toMatch(/0\.25 0\.25 0\.25 rg/);
  });

  it('gives the same bytes for the same title, time, faces and kind, another ID for another time', async () => {
    const k = await sinamaKaynagi(kartlar(10));
    const raporlar: unknown[] = [];
    const yap = (an: number) =>
      tabakaPdfiOlustur(k, cok(), 0, null, null, [], null, { an, pdfx: { baslik: 'İş' }, ciktiAmaci: PROFIL, rapor: (r) => raporlar.push(r) });
    const a = await yap(AN);
    expect(raporlar).toEqual([expect.objectContaining({ kazanc: expect.any(Number), yenidenSikistirilan: expect.any(Number) })]);
    const b = await yap(AN);
    expect(Buffer.from(a).equals(Buffer.from(b))).toBe(true);
    const id = (x: Uint8Array) => /\/ID \[ <([0-9A-F]+)>/.exec(Buffer.from(x).toString('latin1'))?.[1];
    expect(id(a)).toMatch(/^[0-9A-F]{32}$/);
    expect(id(await yap(AN + 1000))).not.toBe(id(a));
  });
});

describe('output assembly: page boxes', { timeout: 30_000 }, () => {
  const kutu = (d: PDFDocument, ad: 'TrimBox' | 'BleedBox') => {
    const b = d.getPage(0).node.lookup(PDFName.of(ad), PDFArray).asArray().map((n) => (n as PDFNumber).asNumber());
    return b.map((v) => Math.round(v * 100) / 100);
  };

  it.each([
    ['MediaBox shown: the page keeps its own TrimBox', 'media', [8.5, 8.5, 249.45, 164.41]],
    ['TrimBox chosen: the face grows by the bleed around it', 'trim', [8.5, 8.5, 249.45, 164.41]],
  ])('mode none, %s', async (_ad, crop, trim) => {
    const k = await sinamaKaynagi([{ w: 85, h: 55, tasma: 3 }]);
    const c = duzen(1, 85, 55, { crop: crop as DuzenAyarlari['crop'], bleed: 3 });
    const d = await PDFDocument.load(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN }));
    expect(kutu(d, 'TrimBox')).toEqual(trim);
    expect(kutu(d, 'BleedBox')).toEqual([0, 0, 257.95, 172.91]);
  });
});

describe('output assembly: geometry by render', { timeout: 30_000 }, () => {
  it('places a single page with its bleed at its cell, crop marks at the trim corners', async () => {
    const k = await sinamaKaynagi([{ w: 90, h: 50, tasma: 3, kesimMurekkebi: MUREKKEPLER[1] }]);
    const c = duzen(1, 90, 50, { mode: 'single', sw: 140, sh: 100, sourceSize: false, bleed: 3, crop: 'trim', marks: true, markOffset: 3, markLength: 5 });
    const g = sayfaGoruntusu(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN }));
    const [y] = await yuzler(k, c);
    const h = y.cells[0];
    expect(murekkep(g, h.x + h.w / 2, h.y + h.h / 2)).toBe(1);
    expect(murekkep(g, h.x - 1.5, h.y + h.h / 2)).toBe(0); // the bleed
    expect(murekkep(g, h.x - 4, h.y + h.h / 2)).toBe(-1); // beyond the bleed
    // The horizontal mark left of the top-left corner, on the trim line.
    const satir = [h.y - 0.5, h.y, h.y + 0.5].map((yy) => murekkep(g, h.x - 3 - 2.5, yy));
    expect(satir).toContain(6);
  });

  it.each([
    ['autoBleed: each page stops in the middle of the gap', { autoBleed: true }, [1, 3], [0, 1]],
    ['no automatic bleed: the later cell covers past the middle', {}, [1.5, 3], [1, 1]],
  ])('multi 2 × 5, bleed 3, gaps 4, %s', async (_ad, yama, noktalar, beklenen) => {
    const k = await sinamaKaynagi(kartlar(10));
    const c = cok(yama);
    const cikti = await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN });
    const g = sayfaGoruntusu(cikti);
    const [y] = await yuzler(k, c);
    hucrelerYerinde(g, y);
    const [a] = y.cells;
    const ortaY = a.y + a.h / 2;
    // Inner side, into the 4 mm gap.
    expect(noktalar.map((d) => murekkep(g, a.x + a.w + d, ortaY))).toEqual(beklenen);
    // Outer side keeps its full 3 mm.
    expect([murekkep(g, a.x - 2.5, ortaY), murekkep(g, a.x - 3.5, ortaY)]).toEqual([0, -1]);
  });

  it('turns a rotated cell clockwise', async () => {
    const k = await sinamaKaynagi([{ w: 60, h: 40, murekkep: MUREKKEPLER[0], ustMurekkep: MUREKKEPLER[1] }]);
    const c = duzen(1, 60, 40, { mode: 'single', sw: 120, sh: 120, sourceSize: false, rotation: 90, crop: 'media' });
    const g = sayfaGoruntusu(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN }));
    const [y] = await yuzler(k, c);
    const h = y.cells[0];
    expect(h.rotation % 360).toBe(90);
    // The page's top half lands on the right.
    expect([murekkep(g, h.x + h.w * 0.25, h.y + h.h / 2), murekkep(g, h.x + h.w * 0.75, h.y + h.h / 2)]).toEqual([0, 1]);
  });

  it('mirrors the back of a duplex job and the content when asked', async () => {
    const k = await sinamaKaynagi(kartlar(4));
    const c = cok({ cols: 2, rows: 1, sw: 220, sh: 100, duplex: true, backFlip: 'horizontal', order: [1, 2, 3, 4] }, 4);
    const cikti = await tabakaPdfiOlustur(k, c, null, null, null, [], null, { an: AN });
    const hepsi = await yuzler(k, c);
    expect(hepsi.map((y) => y.back)).toEqual([false, true]);
    hepsi.forEach((y, i) => hucrelerYerinde(sayfaGoruntusu(cikti, i + 1), y));
    const yarim = await sinamaKaynagi([{ w: 60, h: 40, murekkep: MUREKKEPLER[0], ustMurekkep: MUREKKEPLER[1] }]);
    const ayna = duzen(1, 60, 40, { mode: 'single', sw: 100, sh: 100, sourceSize: false, mirror: 'vertical', crop: 'media' });
    const g = sayfaGoruntusu(await tabakaPdfiOlustur(yarim, ayna, 0, null, null, [], null, { an: AN }));
    const [h] = (await yuzler(yarim, ayna))[0].cells;
    expect([murekkep(g, h.x + h.w / 2, h.y + h.h * 0.25), murekkep(g, h.x + h.w / 2, h.y + h.h * 0.75)]).toEqual([0, 1]);
  });

  it('lays out a booklet', async () => {
    const k = await sinamaKaynagi(Array.from({ length: 8 }, () => ({ w: 100, h: 140, tasma: 3 })));
    const c = duzen(8, 100, 140, { mode: 'booklet', sw: 230, sh: 170, sourceSize: false, bleed: 3, crop: 'trim', marks: true });
    const cikti = await tabakaPdfiOlustur(k, c, null, null, null, [], null, { an: AN });
    const hepsi = await yuzler(k, c);
    expect(hepsi.length).toBe(4);
    hepsi.forEach((y, i) => hucrelerYerinde(sayfaGoruntusu(cikti, i + 1), y));
  });
});

/** A black PNG of 2 × 2 pixels as a data address. */
function siyahPng(): string {
  const parca = (tur: string, veri: Buffer) => {
    const b = Buffer.alloc(12 + veri.length);
    b.writeUInt32BE(veri.length, 0);
    b.write(tur, 4, 'latin1');
    veri.copy(b, 8);
    b.writeUInt32BE(crc32(Buffer.concat([Buffer.from(tur, 'latin1'), veri])), 8 + veri.length);
    return b;
  };
  const ihdr = Buffer.from([0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0]);
  const satirlar = Buffer.from([0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
  const png = Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    parca('IHDR', ihdr),
    parca('IDAT', deflateSync(satirlar)),
    parca('IEND', Buffer.alloc(0)),
  ]);
  return 'data:image/png;base64,' + png.toString('base64');
}

describe('skeleton sources', { timeout: 30_000 }, () => {
  it('keep their placeholders: the output is a skeleton the host fills', async () => {
    const d = await PDFDocument.create();
    const ctx = d.context;
    const isaret = new TextEncoder().encode('%VQISKELET 0 7\n');
    const yer = ctx.register(
      PDFRawStream.of(
        ctx.obj({ Type: 'XObject', Subtype: 'Image', Width: 2000, Height: 2000, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8, Filter: 'DCTDecode', VQIskelet: [0, 7, 5_000_000] }) as never,
        isaret,
      ),
    );
    const s = d.addPage([85 * 72 / 25.4, 55 * 72 / 25.4]);
    s.node.setXObject(PDFName.of('Im0'), yer);
    s.node.set(PDFName.of('Contents'), ctx.register(ctx.flateStream(`q ${s.getWidth()} 0 0 ${s.getHeight()} 0 0 cm /Im0 Do Q`)));
    const k = await d.save({ useObjectStreams: false });
    const cikti = await tabakaPdfiOlustur(k, cok({ order: [1] }, 1), 0, null, null, [], null, { an: AN, kucult: true });
    const geri = await PDFDocument.load(cikti);
    const yerTutucular = [...geri.context.enumerateIndirectObjects()].filter(
      ([, o]) => o instanceof PDFRawStream && o.dict.has(PDFName.of('VQIskelet')),
    );
    expect(yerTutucular).toHaveLength(1);
    expect(Buffer.from((yerTutucular[0][1] as PDFRawStream).contents).toString()).toBe('%VQISKELET 0 7\n');
  });
});

describe('page-held images', { timeout: 60_000 }, () => {
  it('are downsampled by the page image codec when the size optimiser is on', async () => {
    // 1600 × 1040 pixels over an 85 mm card: about 478 ppi, above the 450 ppi threshold.
    const en = 1600;
    const boy = 1040;
    const ornek = Uint8Array.from({ length: en * boy * 3 }, (_, i) => (Math.floor(i / 3) % en) * 0.15 + (i % 3) * 40);
    const d = await PDFDocument.create();
    const ctx = d.context;
    const resim = ctx.register(
      PDFRawStream.of(
        ctx.obj({ Type: 'XObject', Subtype: 'Image', Width: en, Height: boy, ColorSpace: 'DeviceRGB', BitsPerComponent: 8, Filter: 'DCTDecode' }) as never,
        jpegYaz(ornek, en, boy, 3, 95, true),
      ),
    );
    const s = d.addPage([85 * 72 / 25.4, 55 * 72 / 25.4]);
    s.node.setXObject(PDFName.of('Im0'), resim);
    s.node.set(PDFName.of('Contents'), ctx.register(ctx.flateStream(`q ${s.getWidth()} 0 0 ${s.getHeight()} 0 0 cm /Im0 Do Q`)));
    const k = await d.save({ useObjectStreams: false });
    const resimler = async (kucult: boolean) => {
      const geri = await PDFDocument.load(await tabakaPdfiOlustur(k, cok({ order: [1] }, 1), 0, null, null, [], null, { an: AN, kucult }));
      return [...geri.context.enumerateIndirectObjects()]
        .map(([, o]) => o)
        .filter((o): o is PDFRawStream => o instanceof PDFRawStream && o.dict.get(PDFName.of('Subtype')) === PDFName.of('Image'))
        .map((o) => [o.dict.get(PDFName.of('Width'))?.toString(), o.dict.get(PDFName.of('Filter'))?.toString()]);
    };
    expect(await resimler(false)).toEqual([['1600', '/DCTDecode']]);
    const [[w, filtre]] = await resimler(true);
    expect(filtre).toBe('/DCTDecode');
    expect(Number(w)).toBeGreaterThan(1100);
    expect(Number(w)).toBeLessThan(1250);
  });
});

describe('automatic bleed', { timeout: 30_000 }, () => {
  const c = (yama: Partial<DuzenAyarlari> = {}) => cok({ cols: 2, rows: 1, sw: 220, sh: 100, gx: 8, order: [1, 2], ...yama }, 2);

  it.each([
    ['off: the bleed stays white', {}, -1],
    ['mirrored', { otoTasma: 'aynala' as const }, 0],
    ['stretched', { otoTasma: 'uzat' as const }, 0],
  ])('a page without bleed, %s', async (_ad, yama, beklenen) => {
    const k = await sinamaKaynagi(kartlar(2, { tasma: 0 }));
    const g = sayfaGoruntusu(await tabakaPdfiOlustur(k, c(yama), 0, null, null, [], null, { an: AN }));
    const [y] = await yuzler(k, c(yama));
    const a = y.cells[0];
    expect(murekkep(g, a.x - 1.5, a.y + a.h / 2)).toBe(beklenen);
    expect(murekkep(g, a.x + a.w / 2, a.y + a.h / 2)).toBe(0);
  });

  it('takes the patches from the copy without cut lines, and notes its unreadable streams', async () => {
    const k = await sinamaKaynagi(kartlar(2, { tasma: 0 }));
    const kopya = await PDFDocument.load(await sinamaKaynagi(kartlar(2, { tasma: 0, murekkep: MUREKKEPLER[4] })));
    const onceki = ciktiKancalariniAyarla({ kesimCizgisizBelge: async () => ({ doc: kopya, okunamayan: 2 }) });
    try {
      const notlar: string[] = [];
      const g = sayfaGoruntusu(await tabakaPdfiOlustur(k, c({ otoTasma: 'aynala' }), 0, null, null, notlar, null, { an: AN }));
      const [y] = await yuzler(k, c());
      const a = y.cells[0];
      expect([murekkep(g, a.x - 1.5, a.y + a.h / 2), murekkep(g, a.x + a.w / 2, a.y + a.h / 2)]).toEqual([4, 0]);
      expect(notlar).toContain(
        "Otomatik taşma: PDF'teki 2 içerik akışı okunamadı; kesim çizgisi taşma alanına aynalanmış olabilir. Kesim PDF'ini kontrol et.",
      );
    } finally {
      ciktiKancalariniAyarla({ kesimCizgisizBelge: onceki.kesimCizgisizBelge });
    }
  });
});

describe('eye marks', { timeout: 30_000 }, () => {
  const koyu = (g: Goruntu, x: number, y: number) => g.piksel(x * 2, y * 2).every((v) => v < 80);

  it('draws a PNG mark on the front and mirrors an all-faces mark on a duplex back', async () => {
    const k = await sinamaKaynagi(kartlar(4));
    const isaret = { x: 4, y: 4, width: 4, height: 4, png: siyahPng(), faces: 'all' as const };
    const c = cok({ cols: 2, rows: 1, sw: 220, sh: 100, duplex: true, backFlip: 'horizontal', order: [1, 2, 3, 4], eyeMarks: [isaret] }, 4);
    const cikti = await tabakaPdfiOlustur(k, c, null, null, null, [], null, { an: AN });
    const on = sayfaGoruntusu(cikti, 1);
    const arka = sayfaGoruntusu(cikti, 2);
    expect([koyu(on, 6, 6), koyu(on, 214, 6)]).toEqual([true, false]);
    expect([koyu(arka, 6, 6), koyu(arka, 214, 6)]).toEqual([false, true]);
  });

  it('notes a mark beyond the face, and leaves print-only marks out of the cut file', async () => {
    const k = await sinamaKaynagi(kartlar(2));
    const c = cok({ cols: 2, rows: 1, sw: 220, sh: 100, order: [1, 2], eyeMarks: [{ x: 218, y: 4, width: 4, height: 4, png: siyahPng(), yalnizBaski: true }] }, 2);
    const notlar: string[] = [];
    const baski = sayfaGoruntusu(await tabakaPdfiOlustur(k, c, 0, null, null, notlar, null, { an: AN }));
    expect(notlar).toContain(EYE_MARK_DISARIDA);
    expect(koyu(baski, 219, 6)).toBe(true);
    const kesim = sayfaGoruntusu(await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN, kesimDosyasi: true }));
    expect(koyu(kesim, 219, 6)).toBe(false);
  });
});

describe('PDF/X-4 output', { timeout: 30_000 }, () => {
  it('passes the structural check, renders with the output intent, and a K-only job inks only K', async () => {
    const k = await sinamaKaynagi(kartlar(10, { murekkep: [0, 0, 0, 1] }));
    const c = cok({ marks: true, slug: { ...cok().slug, enabled: true, x: 12, y: 2 } });
    const cikti = await tabakaPdfiOlustur(k, c, null, null, null, [], null, { an: AN, pdfx: { baslik: 'Kartvizit' }, ciktiAmaci: PROFIL });
    const d = pdfx4Denetle(cikti, { kimlik: 'FOGRA39', baslik: 'Kartvizit', yazilarGomulu: true });
    expect(d.sorunlar).toEqual([]);
    const [[C, M, Y, K]] = murekkepKapsami(cikti);
    expect([C, M, Y]).toEqual([0, 0, 0]);
    expect(K).toBeGreaterThan(0.2);
  });

  it('notes the unembedded page-number font with the PDF/X-4 suffix', async () => {
    const notlar: string[] = [];
    await tabakaPdfiOlustur(await sinamaKaynagi(kartlar(10)), cok({ pageNumbers: true }), 0, null, null, notlar, null, {
      an: AN,
      pdfx: { baslik: 'a' },
      ciktiAmaci: PROFIL,
    });
    expect(notlar).toContain(
      "PDF'te gömülmemiş yazı tipi var: Helvetica. Matbaada başka yazı tipiyle basılabilir, Türkçe harfler kayabilir. Kaynağı yazı tiplerini gömerek (ya da yazıları eğriye çevirerek) yeniden kaydet. Bu yüzden dosya PDF/X-4 olarak işaretlendi ama tam uyumlu sayılmaz; RIP uyarı verebilir.",
    );
  });
});
