import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { base64Baytlar } from '../export/sayfaFormu';
import { griGirdiler, ornekResim, tiffYaz } from '../sources/sinama/resimYapici';
import { pngBoyutu } from '../sources/resimBilgisi';
import {
  EYE_MARK_COK_BUYUK,
  EYE_MARK_EN_BUYUK_BAYT,
  EYE_MARK_GORSEL_OKUNAMADI,
  EYE_MARK_PDF_COK_SAYFA,
  EYE_MARK_PDF_OKUNAMADI,
  EYE_MARK_PDF_SAYFA_YOK,
  EYE_MARK_PNG_COK_BUYUK,
  EYE_MARK_TIFF_COK_SAYFA,
  EYE_MARK_TIFF_OLCU,
  EYE_MARK_TIFF_RENK,
  EYE_MARK_TURU_YANLIS,
  eyeMarkDosyasiOku,
  rgbaPng,
} from './eyeMarkDosyasi';
import { eyeMarkBicimi, eyeMarkKatmani, tabakaListesiniCoz } from './eyeMarkKurallari';

const dosya = (name: string, bytes: Uint8Array, size = bytes.length) => ({
  name,
  size,
  arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer,
});
const araclar = { yeniKimlik: () => 'kimlik-1' };
const sayfaliPdf = async (sayfalar: [number, number][], trim?: [number, number, number, number]) => {
  const d = await PDFDocument.create();
  for (const s of sayfalar) {
    const p = d.addPage(s);
    if (trim) p.setTrimBox(...trim);
  }
  return d.save();
};
const hata = (s: Promise<unknown>) => s.then(() => 'başardı', (e: Error) => e.message);

describe('tabakaListesiniCoz', () => {
  it.each([
    ['1-3, 5;7', [1, 2, 3, 5, 7]],
    ['3 , 1 - 2  40', [1, 2, 3, 40]],
    ['0, 4', [4]],
    ['2-2', [2]],
  ])('%s → %j', (metin, beklenen) => {
    expect([...(tabakaListesiniCoz(metin) ?? [])].sort((a, b) => a - b)).toEqual(beklenen);
  });

  it.each(['', '   ', '3-1', '0', 'abc', '1-200000', '-4', undefined, 7])('%j gives nothing', (metin) => {
    expect(tabakaListesiniCoz(metin)).toBeNull();
  });
});

describe('layer and kind of a mark', () => {
  it.each([
    [{ layer: 'under' }, 'under'],
    [{ layer: 'over' }, 'over'],
    [{}, 'over'],
    [{ layer: 'başka' }, 'over'],
  ])('%j → %s', (m, beklenen) => expect(eyeMarkKatmani(m)).toBe(beklenen));

  it('is a PDF mark only when it carries a PDF', () => {
    expect(eyeMarkBicimi({ pdf: 'data:application/pdf;base64,AA' })).toBe('pdf');
    expect(eyeMarkBicimi({ png: 'data:image/png;base64,AA' } as { pdf?: string })).toBe('png');
  });
});

describe('eyeMarkDosyasiOku', () => {
  it('takes a one-page PDF as a vector mark sized by its trim box', async () => {
    const pdf = await sayfaliPdf([[100, 100]], [10, 10, 28.3465, 14.1732]);
    const m = await eyeMarkDosyasiOku(dosya('isaret.PDF', pdf), araclar);
    expect(m).toMatchObject({ id: 'kimlik-1', name: 'isaret.PDF', x: 0, y: 0, width: 10, height: 5, faces: 'all', layer: 'over' });
    expect(m.png).toBeUndefined();
    expect(base64Baytlar(m.pdf!)).toEqual(pdf);
  });

  it('sizes a PDF without a trim box by its media box', async () => {
    const m = await eyeMarkDosyasiOku(dosya('a.pdf', await sayfaliPdf([[14.1732, 28.3465]])), araclar);
    expect([m.width, m.height]).toEqual([5, 10]);
  });

  it('keeps a PNG as it is, 5 mm wide and as high as its picture', async () => {
    const png = ornekResim('etiket.png');
    const { w, h } = pngBoyutu(png)!;
    const m = await eyeMarkDosyasiOku(dosya('etiket.png', png), araclar);
    expect(m.pdf).toBeUndefined();
    expect(m.png).toBe(`data:image/png;base64,${Buffer.from(png).toString('base64')}`);
    expect(m.width).toBe(5);
    expect(m.height).toBeCloseTo((5 * h) / w, 9);
  });

  it('turns a grey TIFF into a PNG mark', async () => {
    const tif = tiffYaz([{ girdiler: griGirdiler(4, 2), veri: new Uint8Array([0, 50, 100, 150, 200, 250, 255, 0]) }]);
    const m = await eyeMarkDosyasiOku(dosya('isaret.tif', tif), araclar);
    expect(m.png).toMatch(/^data:image\/png;base64,/);
    expect(pngBoyutu(base64Baytlar(m.png!)!)).toEqual({ w: 4, h: 2 });
    expect([m.width, m.height]).toEqual([5, 2.5]);
  });

  it('refuses what is no usable mark, each with its sentence', async () => {
    const ikiSayfa = await sayfaliPdf([
      [10, 10],
      [10, 10],
    ]);
    const bosPdf = await PDFDocument.create();
    bosPdf.addPage();
    bosPdf.removePage(0);
    const cmyk = tiffYaz([{ girdiler: griGirdiler(2, 2, [{ etiket: 262, tur: 3, degerler: [5] }, { etiket: 277, tur: 3, degerler: [4] }]), veri: new Uint8Array(16) }]);
    const iki = tiffYaz([
      { girdiler: griGirdiler(1, 1), veri: new Uint8Array(1) },
      { girdiler: griGirdiler(1, 1), veri: new Uint8Array(1) },
    ]);
    const dev = tiffYaz([{ girdiler: griGirdiler(5000, 4000), veri: new Uint8Array(1) }]);
    const durumlar: [string, ReturnType<typeof dosya>][] = [
      [EYE_MARK_PDF_COK_SAYFA, dosya('iki.pdf', ikiSayfa)],
      [EYE_MARK_COK_BUYUK, dosya('buyuk.pdf', ikiSayfa, 21 * 1024 * 1024)],
      [EYE_MARK_COK_BUYUK, dosya('buyuk.png', new Uint8Array(EYE_MARK_EN_BUYUK_BAYT + 1), 10)],
      [EYE_MARK_TIFF_RENK, dosya('cmyk.tiff', cmyk)],
      [EYE_MARK_TURU_YANLIS, dosya('foto.jpg', ornekResim('cmyk.jpg'))],
      [EYE_MARK_TURU_YANLIS, dosya('isaret.svg', new Uint8Array(4))],
      [EYE_MARK_PDF_OKUNAMADI, dosya('bozuk.pdf', new TextEncoder().encode('bu bir PDF değil'))],
      [EYE_MARK_PDF_SAYFA_YOK, dosya('bos.pdf', await bosPdf.save({ addDefaultPage: false }))],
      [EYE_MARK_TIFF_COK_SAYFA, dosya('iki.tif', iki)],
      [EYE_MARK_TIFF_OLCU, dosya('dev.tif', dev)],
    ];
    for (const [cumle, d] of durumlar) expect(await hata(eyeMarkDosyasiOku(d, araclar)), d.name).toBe(cumle);
  });

  it('refuses a PNG cut inside its image data, which a web engine may still draw as far as it goes', async () => {
    const png = rgbaPng(new Uint8Array(64 * 64 * 4).map((_, i) => (i * 37) & 0xff), 64, 64);
    expect(await hata(eyeMarkDosyasiOku(dosya('kesik.png', png.subarray(0, 200)), araclar))).toBe(EYE_MARK_GORSEL_OKUNAMADI);
    expect(await hata(eyeMarkDosyasiOku(dosya('tam.png', png), araclar))).toBe('başardı');
  });

  it('refuses a PNG above 16 megapixels', async () => {
    const png = rgbaPng(new Uint8Array(4), 1, 1);
    const buyuk = { ...araclar, pngBoyutu: async () => ({ w: 4001, h: 4000 }) };
    expect(await hata(eyeMarkDosyasiOku(dosya('b.png', png), buyuk))).toBe(EYE_MARK_PNG_COK_BUYUK);
  });
});
