import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFArray, PDFDocument, PDFRawStream, decodePDFRawStream } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import { dejavuOkuyucusunuAyarla } from './dejavu';
import { isEmriPdfi, isEmriQrMetni, isEmriSatirlari, type IsEmriBilgileri } from './isEmri';
import { sinamaKaynagi } from './sinama/kaynakPdf';

beforeAll(() => {
  dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
});

function bilgi(c: DuzenAyarlari, ek: Partial<IsEmriBilgileri> = {}): IsEmriBilgileri {
  return {
    isAdi: 'Kartvizit Ayşe',
    isNo: '2026-0042',
    musteri: 'Örnek Matbaa',
    referans: 'R-17',
    notlar: '',
    kagit: '350 g kuşe',
    makine: 'SM 74',
    teslim: 'Cuma',
    firma: 'VelmarQuin Baskı',
    tarih: new Date(Date.UTC(2026, 2, 4, 9, 30)),
    kaynak: { sayfa: c.order.length, kesimW: c.w, kesimH: c.h },
    c,
    faces: buildSheetFaces({ ...c, pageGeometries: c.order.map(() => ({ width: c.w, height: c.h, bleed: 0 })) }),
    ...ek,
  };
}

const cok = (yama: Partial<DuzenAyarlari> = {}) =>
  duzen(2, 85, 55, { mode: 'multi', cols: 3, rows: 4, sw: 320, sh: 250, gx: 4, gy: 4, bleed: 3, sourceSize: false, marks: true, ...yama });

/** The page's own content streams, decoded. */
async function sayfaIcerigi(pdf: Uint8Array): Promise<string> {
  const d = await PDFDocument.load(pdf);
  const c = d.getPage(0).node.Contents();
  const akislar = c instanceof PDFArray ? c.asArray().map((r) => d.context.lookup(r)) : [c];
  return akislar.map((a) => (a instanceof PDFRawStream ? Buffer.from(decodePDFRawStream(a).decode()).toString('latin1') : '')).join('\n');
}

interface Kelime {
  metin: string;
  x: number;
  y: number;
}

/** The words of the page with their positions (pdftotext), x from the left, y from the top, points. */
function kelimeler(pdf: Uint8Array): Kelime[] {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-isemri-'));
  try {
    writeFileSync(join(klasor, 'a.pdf'), pdf);
    const html = execFileSync('pdftotext', ['-bbox', join(klasor, 'a.pdf'), '-'], { encoding: 'utf8' });
    return [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)<\/word>/g)].map((m) => ({
      metin: m[3],
      x: Number(m[1]),
      y: Number(m[2]),
    }));
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

describe('isEmriSatirlari', { timeout: 30_000 }, () => {
  it('a mode-none job lists "sayfa ebadında" and no trim or crop-mark rows', () => {
    const s = new Map(isEmriSatirlari(bilgi(duzen(2, 85, 55))));
    expect(s.get('Tabaka')).toBe('sayfa ebadında · 2 tabaka · tek taraflı');
    expect(s.has('Kesim ebadı')).toBe(false);
    expect(s.has('Kesim işareti')).toBe(false);
  });

  it('a duplex multi job turned on the top edge', () => {
    const s = new Map(isEmriSatirlari(bilgi(cok({ duplex: true, backFlip: 'vertical' }))));
    expect(s.get('Tabaka')).toMatch(/ · çift taraflı \(üstten çevir\)$/);
    expect(s.get('Dizilim')).toBe('3 sütun × 4 satır = 12 göz · bıçak boşluğu 4 / 4 mm');
    expect(s.get('Kesim ebadı')).toBe('85 × 55 mm · taşma 3 mm');
    expect(s.get('Kesim işareti')).toBe('var (kros)');
  });

  it('a booklet without a signature is stitched and gets the binding step', async () => {
    const c = duzen(8, 100, 140, { mode: 'booklet', sw: 230, sh: 170, sourceSize: false });
    expect(new Map(isEmriSatirlari(bilgi(c))).get('Cilt')).toBe('tel dikiş');
    expect(kelimeler(await isEmriPdfi(bilgi(c, { isNo: null }))).map((k) => k.metin)).toContain('Cilt');
  });
});

describe('isEmriQrMetni', { timeout: 30_000 }, () => {
  it('drops the last lines first, never the first two', () => {
    const b = bilgi(cok());
    const tam = isEmriQrMetni(b, 10_000).split('\n');
    expect(tam.slice(0, 2)).toEqual(['İŞ EMRİ · İş no 2026-0042', 'İş: Kartvizit Ayşe']);
    expect(tam.at(-1)).toBe('Firma: VelmarQuin Baskı');
    const kisa = isEmriQrMetni(b, new TextEncoder().encode(tam.join('\n')).length - 1).split('\n');
    expect(kisa).toEqual(tam.slice(0, -1));
    expect(isEmriQrMetni({ ...b, isAdi: 'x'.repeat(600) }).split('\n')).toHaveLength(2);
  });
});

describe('isEmriPdfi', { timeout: 30_000 }, () => {
  it('a 300 dpi render reads the Code 128 job number and the QR text', async () => {
    const b = bilgi(cok());
    const pdf = await isEmriPdfi(b);
    const klasor = mkdtempSync(join(tmpdir(), 'vq-isemri-'));
    try {
      writeFileSync(join(klasor, 'a.pdf'), pdf);
      // Only the top band of the page, where both codes are: the whole A4 page at 300 dpi is slow.
      execFileSync('pdftoppm', ['-r', '300', '-gray', '-png', '-singlefile', '-x', '0', '-y', '0', '-W', '2480', '-H', '700', join(klasor, 'a.pdf'), join(klasor, 'a')]);
      const kod = execFileSync('zbarimg', ['-q', '-Sdisable', '-Scode128.enable', join(klasor, 'a.png')], { stdio: ['ignore', 'pipe', 'ignore'] }).toString('utf8');
      expect(kod.trim()).toBe('CODE-128:20260042');
      // The default mode, as a scanner that guesses the character set: the UTF-8 designator decides.
      const qr = execFileSync('zbarimg', ['-q', '--raw', '-Sdisable', '-Sqrcode.enable', join(klasor, 'a.png')], { stdio: ['ignore', 'pipe', 'ignore'] });
      expect(qr.toString('utf8').replace(/\n$/, '')).toBe(isEmriQrMetni(b));
    } finally {
      rmSync(klasor, { recursive: true, force: true });
    }
    const d = await PDFDocument.load(pdf);
    expect(d.getTitle()).toBe('İş emri · Kartvizit Ayşe');
    expect(d.context.trailerInfo.ID).toBeDefined();
    expect(Buffer.from(pdf).toString('latin1')).not.toMatch(/\/ObjStm/);
  });

  it('a job without a number has no barcodes and the company and date on the right', async () => {
    const pdf = await isEmriPdfi(bilgi(cok(), { isNo: '' }));
    const icerik = await sayfaIcerigi(pdf);
    expect(icerik).not.toMatch(/\bf\b/);
    expect(await sayfaIcerigi(await isEmriPdfi(bilgi(cok())))).toMatch(/\bf\b/);
    const k = kelimeler(pdf);
    const firma = k.find((w) => w.metin === 'VelmarQuin' && w.y < 100);
    expect(firma && firma.x).toBeGreaterThan(300);
    expect(k.some((w) => w.metin === 'no')).toBe(false);
  });

  it('leaves the montage picture out when 60 pt or less are left above the steps', async () => {
    const montaj = await sinamaKaynagi([{ w: 320, h: 250 }]);
    const uzunNot = Array.from({ length: 40 }, (_, i) => `Not satırı ${i + 1}`).join('\n');
    const var_ = await PDFDocument.load(await isEmriPdfi(bilgi(cok()), montaj));
    const yok = await PDFDocument.load(await isEmriPdfi(bilgi(cok(), { notlar: uzunNot }), montaj));
    const formlar = (d: PDFDocument) => d.getPage(0).node.normalizedEntries().XObject.keys().length;
    expect(formlar(var_)).toBe(1);
    expect(formlar(yok)).toBe(0);
  });
});

