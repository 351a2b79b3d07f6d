import fontkit from '@pdf-lib/fontkit';
import { readFileSync } from 'node:fs';
import { PDFDocument, type PDFFont, type PDFPage } from 'pdf-lib';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { barkodlariHazirla, barkodOnbellegi, barkodIsciOrtaminiAyarla, type BarkodHaritasi } from './barkodHazirligi';
import { yeniAlan, type VeriAlani } from './vdpAlan';
import { barkodYazisiPuntosu, vdpAlanlariniCiz, type VdpCizimSecenekleri } from './vdpCizimi';

const TEK_PIKSEL_PNG = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg=='),
  (c) => c.charCodeAt(0),
);
const oku = (ad: string) => new Uint8Array(readFileSync(new URL(`../public/vdp/${ad}`, import.meta.url)));
let belge: PDFDocument;
let fonts: { regular: PDFFont; bold: PDFFont };

beforeAll(async () => {
  barkodIsciOrtaminiAyarla({ islemci: 8 });
});
beforeEach(async () => {
  barkodOnbellegi.kayitlar.clear();
  belge = await PDFDocument.create();
  belge.registerFontkit(fontkit);
  fonts = {
    regular: await belge.embedFont(oku('DejaVuSans.ttf'), { subset: true }),
    bold: await belge.embedFont(oku('DejaVuSans-Bold.ttf'), { subset: true }),
  };
});

/** A page whose operators are recorded as text. */
function kayitliSayfa(): { sayfa: PDFPage; ops: string[] } {
  const sayfa = belge.addPage([300, 300]);
  const ops: string[] = [];
  const asil = sayfa.pushOperators.bind(sayfa);
  sayfa.pushOperators = (...o) => {
    ops.push(...o.map((x) => x.toString()));
    asil(...o);
  };
  return { sayfa, ops };
}

const kart = { w: 85, h: 55 };
const secenek = (fields: VeriAlani[], ek: Partial<VdpCizimSecenekleri> = {}): VdpCizimSecenekleri => ({
  fields,
  values: { Ad: 'Çağla Işık', Kod: '869050400147' },
  adlar: ['Ad', 'Kod'],
  fonts,
  cell: { x: 10, y: 10, w: 85, h: 55 },
  trim: kart,
  cellRotation: 0,
  faceHeight: 100,
  ...ek,
});

describe('vdpAlanlariniCiz', () => {
  it('draws nothing for a value that is blank after trimming', () => {
    const { sayfa, ops } = kayitliSayfa();
    const uyarilar: string[] = [];
    vdpAlanlariniCiz(sayfa, secenek([yeniAlan('text', kart, '{Bos}'), yeniAlan('code', kart, '  ')], { onWarning: (m) => uyarilar.push(m) }));
    expect(ops).toEqual([]);
    expect(uyarilar).toEqual([]);
  });

  it('turns a text field rotated 90 degrees in a cell rotated 90 degrees by 180', () => {
    const { sayfa, ops } = kayitliSayfa();
    const alan: VeriAlani = { ...yeniAlan('text', kart, '$Ad'), x: 5, y: 2, w: 8, h: 50, rotation: 90 };
    const uyumlar: unknown[] = [];
    vdpAlanlariniCiz(sayfa, secenek([alan], { cellRotation: 90, cell: { x: 0, y: 0, w: 55, h: 85 }, onTextFit: (_a, s) => uyumlar.push(s) }));
    const tm = ops.find((o) => o.endsWith(' Tm'))!.split(' ').slice(0, 4).map(Number);
    expect(tm).toEqual([-1, 0, 0, -1]);
    expect(ops).toContain('0 0 0 1 k');
    expect(uyumlar).toEqual([{ tasma: null, size: 10 }]);
  });

  it('sets synthetic bold and italic with their own operators', () => {
    const { sayfa, ops } = kayitliSayfa();
    const alan = yeniAlan('text', kart, '$Ad');
    vdpAlanlariniCiz(sayfa, secenek([alan], { yaziBul: () => ({ font: fonts.regular, sahteKalin: true, sahteItalik: true }) }));
    expect(ops).toContain('2 Tr');
    expect(ops).toContain('0.3 w');
    const tm = ops.find((o) => o.endsWith(' Tm'))!.split(' ').map(Number);
    expect(tm[2]).toBeCloseTo(Math.tan((12 * Math.PI) / 180), 9);
  });

  it('places a 21-module QR code into a 20 × 30 mm box, centred across it', async () => {
    const { sayfa, ops } = kayitliSayfa();
    const alan: VeriAlani = { ...yeniAlan('code', kart, '$Ad', 'qrcode'), x: 5, y: 5, w: 20, h: 30, showValue: false, background: false };
    const semboller: BarkodHaritasi = new Map();
    // Plain ASCII: Turkish letters bring the UTF-8 designator, and with it a 25-module symbol.
    await barkodlariHazirla([{ symbology: 'qrcode', text: 'Cagla Isik' }], { hedef: semboller });
    vdpAlanlariniCiz(sayfa, secenek([alan], { semboller, values: { Ad: 'Cagla Isik' } }));
    const cm = ops.filter((o) => o.endsWith(' cm')).map((o) => o.split(' ').slice(0, 6).map(Number));
    const modul = 20 / 21;
    expect(cm[1][0]).toBeCloseTo(modul, 9);
    expect(cm[1][3]).toBeCloseTo(modul, 9);
    expect(cm[1][4]).toBeCloseTo(-4 * modul, 9);
    expect(cm[1][5]).toBeCloseTo(5 - 4 * modul, 9);
    expect(ops.filter((o) => o === 'f')).toHaveLength(1);
  });

  it('reports a field that cannot be drawn under its name and draws the others', () => {
    const { sayfa, ops } = kayitliSayfa();
    const uyarilar: string[] = [];
    const kod = { ...yeniAlan('code', kart, '$Kod', 'ean13'), name: 'EAN' };
    vdpAlanlariniCiz(sayfa, secenek([kod, yeniAlan('text', kart, '$Ad')], { onWarning: (m) => uyarilar.push(m) }));
    expect(uyarilar).toEqual(['EAN: Barkod hazırlanıyor; önizlemeyi yenile.']);
    expect(ops.some((o) => o.endsWith(' Tj'))).toBe(true);
  });

  it('whitens the quiet margin around a linear code outside its box and prints the value under it', async () => {
    const { sayfa, ops } = kayitliSayfa();
    const kod: VeriAlani = { ...yeniAlan('code', kart, '$Kod', 'ean13'), x: 0, y: 0, w: 40, h: 15, quiet: 2 };
    await barkodlariHazirla([{ symbology: 'ean13', text: '869050400147' }]);
    vdpAlanlariniCiz(sayfa, secenek([kod], { cell: { x: 0, y: 0, w: 85, h: 55 } }));
    expect(ops[1]).toBe('0 0 0 0 k');
    const K = 72 / 25.4;
    expect(ops[2]).toBe(`${-2 * K} ${(100 + 2) * K} m`.replace(/(\d+\.\d+)/g, (s) => String(Number(s))));
    expect(ops.some((o) => o.endsWith(' Tj'))).toBe(true);
  });

  it('underlines each line in the field colour and clips a covering image to its box', async () => {
    const { sayfa, ops } = kayitliSayfa();
    const yazi: VeriAlani = { ...yeniAlan('text', kart, '$Ad'), underline: true, color: { c: 0, m: 100, y: 0, k: 0 } };
    const resim = await belge.embedPng(TEK_PIKSEL_PNG);
    const gorsel: VeriAlani = { ...yeniAlan('image', kart, '$Ad'), x: 0, y: 0, w: 20, h: 10, fit: 'cover' };
    vdpAlanlariniCiz(sayfa, secenek([yazi, gorsel], { resolveImage: (d) => (d === 'Çağla Işık' ? { image: resim, rotation: 0 } : null) }));
    // The underline: a filled path in the field's magenta after the line's text.
    const tj = ops.findIndex((o) => o.endsWith(' Tj'));
    expect(ops.slice(tj).filter((o) => o === '0 1 0 0 k')).toHaveLength(1);
    expect(ops.slice(tj)).toContain('f');
    // The image: clipped to the 20 × 10 mm box, drawn 20 mm wide (its square grows to cover).
    const K = 72 / 25.4;
    const kirp = ops.find((o) => o.endsWith(' re'))!.split(' ').slice(0, 4).map(Number);
    expect(kirp[2]).toBeCloseTo(20 * K, 6);
    expect(kirp[3]).toBeCloseTo(10 * K, 6);
    expect(ops).toContain('W');
    // pdf-lib writes the image's own operators into the content stream directly.
    const akis = (sayfa as unknown as { contentStream: { operators: { toString(): string }[] } }).contentStream.operators.map(String);
    const w = akis.indexOf('W');
    const cm = akis.slice(w).filter((o) => o.endsWith(' cm')).map((o) => o.split(' ').map(Number));
    expect(cm.some((m) => Math.abs(m[0] - 20 * K) < 1e-6 && Math.abs(m[3] - 20 * K) < 1e-6)).toBe(true);
    expect(akis.slice(w).findIndex((o) => o.endsWith(' Do'))).toBeLessThan(akis.slice(w).lastIndexOf('Q'));
  });

  it('keeps the caption at 3 pt at the least', () => {
    expect(barkodYazisiPuntosu(3.5, 40, (p) => p * 2)).toBeCloseTo(3.5 * (72 / 25.4) * 0.85, 9);
    expect(barkodYazisiPuntosu(1, 40, () => 1)).toBe(4);
    expect(barkodYazisiPuntosu(3.5, 10, (p) => p * 2)).toBe(5);
    expect(barkodYazisiPuntosu(3.5, 10, (p) => p * 100)).toBe(3);
  });
});
