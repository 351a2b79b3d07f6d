import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';
import { PDFArray, PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';
import pako from 'pako';
import { afterAll, describe, expect, it, vi } from 'vitest';

import {
  dosyaImzasiTuru,
  jpegBoyutunuDenetle,
  jpegCokBuyukMetni,
  jpegExifDonusu,
  pngBoyutunuDenetle,
  pngCokBuyukMetni,
  resimBilgisiOku,
  tiffMi,
  yonMatrisi,
} from './resimBilgisi';
import { resimPdfiHazirla, resmiPdfeCevir, tiffCokBuyukMetni, tiffiPdfeCevir } from './resimPdf';
import { TIFF_OKUNAMADI } from './tiffYapisi';
import {
  be32,
  exifBlogu,
  exifBolumu,
  griGirdiler,
  jfifBolumu,
  jpegBasligi,
  jpegBolumleriyle,
  jpegBolumu,
  metin,
  ornekResim,
  pngBasligi,
  pngParcasi,
  pngYap,
  photoshopBolumu,
  tiffYaz,
  type TiffGirdisi,
} from './sinama/resimYapici';

const gecici = mkdtempSync(join(tmpdir(), 'resim-pdf-'));
afterAll(() => rmSync(gecici, { recursive: true, force: true }));

const yon1 = ornekResim('yon-1.jpg');
const yuvarla = (n: number, b = 2) => Math.round(n * 10 ** b) / 10 ** b;

async function sayfaBoyutlari(pdf: Uint8Array): Promise<[number, number][]> {
  const belge = await PDFDocument.load(pdf);
  return belge.getPages().map((p) => [yuvarla(p.getWidth()), yuvarla(p.getHeight())]);
}

/** The first page's content streams as text. */
async function icerik(pdf: Uint8Array): Promise<string> {
  const belge = await PDFDocument.load(pdf);
  const ic = belge.getPage(0).node.Contents();
  const akislar: PDFRawStream[] =
    ic instanceof PDFArray ? ic.asArray().map((r) => belge.context.lookup(r) as PDFRawStream) : ic instanceof PDFRawStream ? [ic] : [];
  return akislar.map((a) => Buffer.from(a.dict.get(PDFName.of('Filter')) ? inflateSync(a.contents) : a.contents).toString('latin1')).join('\n');
}

function resimAkislari(belge: PDFDocument): PDFRawStream[] {
  return belge.context
    .enumerateIndirectObjects()
    .map(([, o]) => o)
    .filter((o): o is PDFRawStream => o instanceof PDFRawStream && o.dict.get(PDFName.of('Subtype')) === PDFName.of('Image'));
}

describe('sniffing', () => {
  it.each([
    ['png', pngBasligi(1, 1), 'png'],
    ['jpeg', yon1, 'jpeg'],
    ['pdf after a preamble', new Uint8Array([...metin('xx\n%PDF-1.7\n')]), 'pdf'],
    ['too short a PNG', new Uint8Array([0x89, 0x50, 0x4e, 0x47]), undefined],
    ['text', new Uint8Array(metin('merhaba dünya')), undefined],
  ])('%s', (_, b, tur) => expect(dosyaImzasiTuru(b)).toBe(tur));

  it('knows a TIFF by either byte order', () => {
    expect([tiffMi(ornekResim('iki-resim.tif')), tiffMi(new Uint8Array([0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0])), tiffMi(yon1)]).toEqual([true, true, false]);
  });
});

describe('resolution of a JPEG: Photoshop, then EXIF, then JFIF, else 300 assumed', () => {
  const exif300 = exifBolumu([
    { etiket: 282, oran: [300, 1] },
    { etiket: 283, oran: [300, 1] },
    { etiket: 296, kisa: 2 },
  ]);
  it.each([
    ['JFIF 72 and EXIF 300', [jfifBolumu(1, 72, 72), exif300], 300, false],
    ['JFIF 72, EXIF 300 and Photoshop 150', [jfifBolumu(1, 72, 72), exif300, photoshopBolumu(150)], 150, false],
    ['JFIF units 0 and nothing else', [jfifBolumu(0, 72, 72)], 300, true],
    ['JFIF in dots per centimetre', [jfifBolumu(2, 100, 100)], 254, false],
    ['EXIF in centimetres', [exifBolumu([{ etiket: 282, oran: [100, 1] }, { etiket: 283, oran: [100, 1] }, { etiket: 296, kisa: 3 }])], 254, false],
    ['EXIF with an unknown unit falls to JFIF', [jfifBolumu(1, 200, 200), exifBolumu([{ etiket: 282, oran: [300, 1] }, { etiket: 283, oran: [300, 1] }, { etiket: 296, kisa: 9 }])], 200, false],
    ['a zero denominator is no value', [jfifBolumu(1, 200, 200), exifBolumu([{ etiket: 282, oran: [300, 0] }, { etiket: 283, oran: [300, 1] }])], 200, false],
    ['1 dpi would give a 7.6 m page: 300 assumed', [jfifBolumu(1, 1, 1)], 300, true],
    // Offsets and lengths outside their block make the value absent, never a failure.
    ['EXIF whose directory lies outside its block', [jfifBolumu(1, 200, 200), jpegBolumu(0xe1, [...metin('Exif\0\0MM\0*'), ...be32(4000)])], 200, false],
    [
      'EXIF whose rational lies outside its block',
      [jfifBolumu(1, 200, 200), jpegBolumu(0xe1, [...metin('Exif\0\0'), ...exifBlogu([{ etiket: 282, oran: [300, 1] }, { etiket: 283, oran: [300, 1] }]).slice(0, 34)])],
      200,
      false,
    ],
    ['Photoshop block longer than its segment', [jfifBolumu(1, 200, 200), photoshopBolumu(150, 200)], 200, false],
  ])('%s', (_, bolumler, dpi, tahmini) => {
    const b = resimBilgisiOku(jpegBolumleriyle(yon1, bolumler));
    expect([yuvarla(b.dpiX, 4), yuvarla(b.dpiY, 4), b.dpiTahmini]).toEqual([dpi, dpi, tahmini]);
  });

  it('a JPEG with orientation 6 at 30 dpi stands upright: 200 × 300 px, 169.33 × 254 mm, drawn with [0 −h w 0 0 h]', async () => {
    const jpeg = ornekResim('yon-6.jpg');
    const b = resimBilgisiOku(jpeg);
    expect([b.yon, b.genislik, b.yukseklik, yuvarla(b.genislikMm), yuvarla(b.yukseklikMm), b.dpiTahmini]).toEqual([6, 200, 300, 169.33, 254, false]);
    expect(jpegExifDonusu(jpeg)).toBe(90);
    const pdf = await resmiPdfeCevir(jpeg, { ad: 'yon-6.jpg' });
    expect(await sayfaBoyutlari(pdf)).toEqual([[480, 720]]);
    expect(await icerik(pdf)).toMatch(/q\s+0 -720 480 0 0 720 cm\s+\/Resim\S* Do\s+Q/);
    const belge = await PDFDocument.load(pdf, { updateMetadata: false });
    expect([belge.getTitle(), belge.getProducer(), belge.getCreator()]).toEqual(['yon-6.jpg', 'VelmarQuin', 'VelmarQuin']);
    // The JPEG's data go into the PDF unchanged.
    const [resim] = resimAkislari(belge);
    expect(Buffer.from(resim.contents).equals(Buffer.from(jpeg))).toBe(true);
  });

  it.each([
    [1, 0],
    [3, 180],
    [4, 180],
    [5, 90],
    [7, 270],
    [8, 270],
  ])('EXIF orientation %i is a rotation of %i', (yon, donus) => {
    expect(jpegExifDonusu(ornekResim(`yon-${yon}.jpg`))).toBe(donus);
  });

  it.each([
    ['no frame', jpegBolumleriyle(yon1, []).subarray(0, 20)],
    ['a segment length below 2', new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 1, 0, 0])],
    ['a byte other than FF where a marker is expected', new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0x12, 0x34])],
  ])('damage: %s', (_, b) => expect(() => resimBilgisiOku(b)).toThrow('Resim dosyası bozuk ya da eksik.'));
});

describe('a CMYK JPEG', () => {
  it('keeps the library /Decode with an Adobe segment and loses it without', async () => {
    const adobeli = ornekResim('cmyk.jpg');
    const adobesiz = jpegBolumleriyle(adobeli, []);
    expect([resimBilgisiOku(adobeli).renk, resimBilgisiOku(adobeli).adobe, resimBilgisiOku(adobesiz).adobe]).toEqual(['cmyk', true, false]);
    const decode = async (b: Uint8Array) => resimAkislari(await PDFDocument.load(await resmiPdfeCevir(b))).map((a) => a.dict.get(PDFName.of('Decode'))?.toString());
    expect(await decode(adobeli)).toEqual(['[ 1 0 1 0 1 0 1 0 ]']);
    expect(await decode(adobesiz)).toEqual([undefined]);
  });
});

describe('a PNG', () => {
  const png = ornekResim('etiket.png');

  it('at 11,811 pixels per metre is 299.9994 dpi', () => {
    const b = resimBilgisiOku(png);
    expect([b.renk, yuvarla(b.dpiX, 4), b.dpiTahmini]).toEqual(['palet', 299.9994, false]);
  });

  it.each([
    ['pHYs unit 0 falls back to EXIF', true, 200, false],
    ['pHYs unit 0 without EXIF: 300 assumed', false, 300, true],
  ])('%s', (_, exifVar, dpi, tahmini) => {
    const exif = exifBlogu([
      { etiket: 282, oran: [200, 1] },
      { etiket: 283, oran: [200, 1] },
    ]);
    const b = resimBilgisiOku(pngBasligi(10, 10, [pngParcasi('pHYs', [...be32(1000), ...be32(1000), 0]), ...(exifVar ? [pngParcasi('eXIf', exif)] : [])]));
    expect([b.dpiX, b.dpiTahmini]).toEqual([dpi, tahmini]);
  });

  it.each([
    ['zero width', pngBasligi(0, 10)],
    ['depth 16 for a palette', pngBasligi(10, 10, [], 3, 16)],
    ['too short', pngBasligi(10, 10).subarray(0, 30)],
  ])('damage: %s', (_, b) => expect(() => resimBilgisiOku(b)).toThrow('Resim dosyası bozuk ya da eksik.'));

  it('declaring 50,000 × 50,000 pixels is refused from its header, without decoding', async () => {
    // The file is a header alone: only the header can have refused it (no clock: the test's own
    // time limit stops work that would start on 2.5 gigapixels).
    await expect(resmiPdfeCevir(pngBasligi(50_000, 50_000))).rejects.toThrow(pngCokBuyukMetni(50_000, 50_000));
    expect(pngCokBuyukMetni(50_000, 50_000)).toBe('PNG çok büyük (50000 × 50000 piksel); en çok 40 megapiksel.');
  });

  it.each([
    ['two animation frames', [pngParcasi('fcTL', [...be32(0), ...be32(10), ...be32(10), ...be32(0), ...be32(0), 0, 1, 0, 1, 0, 0]), pngParcasi('fcTL', [...be32(1), ...be32(10), ...be32(10), ...be32(0), ...be32(0), 0, 1, 0, 1, 0, 0])]],
    ['a frame larger than the image', [pngParcasi('fcTL', [...be32(0), ...be32(60_000), ...be32(60_000), ...be32(0), ...be32(0), 0, 1, 0, 1, 0, 0])]],
  ])('an animated PNG with %s is refused from its chunk headers', (_, parcalar) => {
    expect(() => pngBoyutunuDenetle(pngBasligi(10, 10, parcalar))).toThrow('Resim dosyası bozuk ya da eksik.');
    expect(() => pngBoyutunuDenetle(pngBasligi(10, 10, parcalar.slice(0, 0)))).not.toThrow();
  });

  it('becomes one page of its size with its image', async () => {
    const sonuc = await resimPdfiHazirla('etiket.png', png);
    expect(sonuc).toMatchObject({ tur: 'pdf', genislik: 300, yukseklik: 200, dpiTahmini: false });
    if (sonuc.tur !== 'pdf') return;
    expect(await sayfaBoyutlari(sonuc.pdf)).toEqual([[72, 48]]);
  });

  it('of another kind is refused when its facts are asked', () => {
    expect(() => resimBilgisiOku(new Uint8Array(metin('GIF89a......')))).toThrow('Bu dosya PNG ya da JPEG değil.');
  });
});

describe('pixel sizes judged from the headers before anything decodes', () => {
  it.each([
    ['65,535 × 65,535 at 1,000 dpi', 65535, 65535, 1000],
    ['20,000 × 20,000 at 3,000 dpi', 20000, 20000, 3000],
    ['6,325 × 6,325 (a little over 40 megapixels)', 6325, 6325, 300],
  ])('a JPEG whose frame declares %s is refused with its size', async (_, w, h, dpi) => {
    const jpeg = jpegBasligi(w, h, dpi);
    expect(jpeg.length).toBeLessThan(500);
    const metin = jpegCokBuyukMetni(w, h);
    await expect(resmiPdfeCevir(jpeg)).rejects.toThrow(metin);
    await expect(resimPdfiHazirla('dev.jpg', jpeg)).rejects.toThrow(metin);
    expect(() => jpegBoyutunuDenetle(jpeg)).toThrow(metin);
  });

  it('the JPEG sentence; 8000 × 5000 (40 megapixels exactly) still becomes a page, undecoded', async () => {
    expect(jpegCokBuyukMetni(65535, 65535)).toBe('JPEG çok büyük (65535 × 65535 piksel); en çok 40 megapiksel.');
    expect(() => jpegBoyutunuDenetle(jpegBasligi(8000, 5000))).not.toThrow();
    expect(await sayfaBoyutlari(await resmiPdfeCevir(jpegBasligi(8000, 5000, 1000)))).toEqual([[576, 360]]);
  });

  it('a JPEG turned by its EXIF orientation is named by its frame, as stored', () => {
    const jpeg = jpegBolumleriyle(jpegBasligi(9000, 5000), [exifBolumu([{ etiket: 274, kisa: 6 }])]);
    expect(() => jpegBoyutunuDenetle(jpeg)).toThrow(jpegCokBuyukMetni(9000, 5000));
  });

  it('a JPEG without a frame is damage, as its facts are', () => {
    expect(() => jpegBoyutunuDenetle(new Uint8Array([0xff, 0xd8, 0xff, 0xd9]))).toThrow('Resim dosyası bozuk ya da eksik.');
  });

  it('the pixel size is what a too-large image is refused for, before its page size', async () => {
    // 65,535 pixels at an assumed 300 dpi would also be a page of 5,548 mm.
    const jpeg = jpegBolumleriyle(jpegBasligi(65535, 1000), []);
    await expect(resmiPdfeCevir(jpeg)).rejects.toThrow(jpegCokBuyukMetni(65535, 1000));
  });
});

describe('a PNG cut short or damaged', () => {
  const png = pngYap(128, 128);
  it.each([
    ['cut inside its image data at 109 bytes', png.subarray(0, 109)],
    ['cut inside its image data at 1,000 bytes', png.subarray(0, 1000)],
    ['with image data that inflate short', pngYap(128, 128, { ham: new Uint8Array(100) })],
  ])('%s is refused as damaged, never handed to the decoder', async (_, b) => {
    await expect(resmiPdfeCevir(b)).rejects.toThrow('Resim dosyası bozuk ya da eksik.');
  });

  it('a sound one of the same kind becomes a page with its pixels', async () => {
    const pdf = await resmiPdfeCevir(png);
    const belge = await PDFDocument.load(pdf);
    const [akis] = resimAkislari(belge);
    expect([akis.dict.get(PDFName.of('Width'))?.toString(), akis.dict.get(PDFName.of('ColorSpace'))?.toString()]).toEqual(['128', '/DeviceRGB']);
    expect(inflateSync(akis.contents).length).toBe(128 * 128 * 3);
  });
});

describe('image sizes out of bounds', () => {
  it.each([
    ['a size given as 0', { genislikMm: 0 }],
    ['a side above 5,000 mm', { genislikMm: 5000.1 }],
  ])('%s: "Resim ölçüsü geçersiz."', async (_, secenek) => {
    await expect(resmiPdfeCevir(yon1, secenek)).rejects.toThrow('Resim ölçüsü geçersiz.');
  });

  it('a side above 5,000 mm even at 300 dpi is refused', async () => {
    // A 60,000 × 100 JPEG frame: 5,080 mm wide at 300 dpi.
    const genis = jpegBolumleriyle(yon1, []);
    const sof = genis.findIndex((x, i) => x === 0xff && genis[i + 1] === 0xc0);
    genis[sof + 7] = 60_000 >> 8;
    genis[sof + 8] = 60_000 & 0xff;
    expect(resimBilgisiOku(genis).dpiTahmini).toBe(true);
    await expect(resmiPdfeCevir(genis)).rejects.toThrow('Resim ölçüsü geçersiz.');
  });
});

describe('a TIFF', () => {
  it('with two images and a thumbnail gives two pages of their physical size', async () => {
    const { pdf, sayfalar } = await tiffiPdfeCevir(ornekResim('iki-resim.tif'), 'iki-resim.tif');
    expect(sayfalar.map((s) => [s.genislik, s.yukseklik, yuvarla(s.genislikMm), yuvarla(s.yukseklikMm), s.dpiTahmini])).toEqual([
      [300, 200, 50.8, 33.87, false],
      [200, 200, 50.8, 50.8, false],
    ]);
    expect(await sayfaBoyutlari(pdf)).toEqual([
      [144, 96],
      [144, 144],
    ]);
    const belge = await PDFDocument.load(pdf);
    expect(resimAkislari(belge).map((a) => a.dict.get(PDFName.of('ColorSpace'))?.toString())).toEqual(['/DeviceRGB', '/DeviceGray']);
  });

  const gri = (w: number, h: number, ek: Parameters<typeof griGirdiler>[2] = [], bit = 8) =>
    tiffYaz([{ girdiler: griGirdiler(w, h, ek, bit), veri: new Uint8Array(Math.ceil((w * bit) / 8) * h).fill(0x80) }]);

  it.each([
    ['72 dpi with unit 1 (no unit)', [{ etiket: 282, tur: 5, degerler: [72, 1] }, { etiket: 283, tur: 5, degerler: [72, 1] }, { etiket: 296, tur: 3, degerler: [1] }], 300, true],
    ['5 dpi', [{ etiket: 282, tur: 5, degerler: [5, 1] }, { etiket: 283, tur: 5, degerler: [5, 1] }], 300, true],
    ['no resolution', [], 300, true],
    ['100 dots per centimetre', [{ etiket: 282, tur: 5, degerler: [100, 1] }, { etiket: 283, tur: 5, degerler: [100, 1] }, { etiket: 296, tur: 3, degerler: [3] }], 254, false],
  ] as [string, TiffGirdisi[], number, boolean][])('%s', async (_, ek, dpi, tahmini) => {
    const { sayfalar } = await tiffiPdfeCevir(gri(10, 10, ek));
    expect([yuvarla((10 / sayfalar[0].genislikMm) * 25.4), sayfalar[0].dpiTahmini]).toEqual([dpi, tahmini]);
  });

  it('in 16-bit CMYK becomes RGB with a note whose bit count reads 16', async () => {
    const { sayfalar } = await tiffiPdfeCevir(ornekResim('cmyk16.tif'));
    expect(sayfalar[0].donusum).toBe("16 bit CMYK TIFF RGB'ye çevrildi; renkler değişebilir (8 bit CMYK kaydet)");
  });

  it('of 8000 × 5001 pixels is refused before decoding; 8000 × 5000 passes', async () => {
    const bir = (h: number) => tiffYaz([{ girdiler: griGirdiler(8000, h, [], 1) }]);
    await expect(tiffiPdfeCevir(bir(5001))).rejects.toThrow(tiffCokBuyukMetni(8000, 5001));
    expect(tiffCokBuyukMetni(8000, 5001)).toBe('TIFF çok büyük (8000 × 5001 piksel); en çok 40 megapiksel.');
    const { sayfalar } = await tiffiPdfeCevir(tiffYaz([{ girdiler: griGirdiler(8000, 5000, [], 1), veri: new Uint8Array(1000) }]));
    expect(sayfalar.map((s) => [s.genislik, s.yukseklik])).toEqual([[8000, 5000]]);
  });

  it('inflates a deflate strip only as far as the image needs', async () => {
    // 10 MB of zeros for a 100 × 100 grey image: only its 10,000 bytes are inflated.
    const bomba = new Uint8Array(deflateSync(Buffer.alloc(10 * 1024 * 1024)));
    const girdiler = griGirdiler(100, 100).map((g) => (g.etiket === 259 ? { ...g, degerler: [8] } : g));
    const sinirsiz = vi.spyOn(pako, 'inflate');
    const { pdf, sayfalar } = await tiffiPdfeCevir(tiffYaz([{ girdiler, veri: bomba }]));
    expect(sinirsiz).not.toHaveBeenCalled();
    sinirsiz.mockRestore();
    expect(sayfalar.map((s) => [s.genislik, s.yukseklik])).toEqual([[100, 100]]);
    const [resim] = resimAkislari(await PDFDocument.load(pdf));
    expect(inflateSync(resim.contents).length).toBe(10_000);
  });

  it.each([
    ['with tiles far larger than the image', tiffYaz([{ girdiler: griGirdiler(10, 10, [{ etiket: 322, tur: 4, degerler: [1 << 30] }, { etiket: 323, tur: 4, degerler: [16] }]), veri: new Uint8Array(100) }]), 'TIFF görüntüsü çözülemedi (sıkıştırma türü desteklenmiyor olabilir).'],
    ['with only a thumbnail', tiffYaz([{ girdiler: griGirdiler(4, 4, [{ etiket: 254, tur: 4, degerler: [1] }]), veri: new Uint8Array(16) }]), 'TIFF içinde görüntü bulunamadı.'],
    ['with a zero width', tiffYaz([{ girdiler: griGirdiler(0, 4), veri: new Uint8Array(4) }]), 'TIFF ölçüsü geçersiz.'],
  ])('%s is refused', async (_, b, ileti) => {
    await expect(tiffiPdfeCevir(b)).rejects.toThrow(ileti);
  });

  // Hostile structures that would run the decoder out of memory or into an endless loop.
  const kendineDonen = (() => {
    const b = new Uint8Array(64);
    b.set([0x49, 0x49, 0x2a, 0, 8, 0, 0, 0, 1, 0]);
    b.set([0, 1, 4, 0, 1, 0, 0, 0, 4, 0, 0, 0], 10); // width 4
    b.set([8, 0, 0, 0], 22); // next directory: itself
    return b;
  })();
  const dortMilyar = (() => {
    const b = new Uint8Array(64);
    b.set([0x49, 0x49, 0x2a, 0, 8, 0, 0, 0, 1, 0]);
    b.set([0x0e, 1, 2, 0, 0xff, 0xff, 0xff, 0xff, 0x20, 0, 0, 0], 10); // ASCII, 4,294,967,295 values
    return b;
  })();
  const donguluAlt = tiffYaz([{ girdiler: [...griGirdiler(2, 2), { etiket: 330, tur: 4, degerler: [0] }], veri: new Uint8Array(4) }]);
  {
    // point the sub-directory entry at its own directory
    const v = new DataView(donguluAlt.buffer);
    const dizin = v.getUint32(4, true);
    for (let i = 0; i < v.getUint16(dizin, true); i++) if (v.getUint16(dizin + 2 + i * 12, true) === 330) v.setUint32(dizin + 2 + i * 12 + 8, dizin, true);
  }
  it.each([
    ['a directory that points to itself', kendineDonen],
    ['an entry claiming four billion values', dortMilyar],
    ['a sub-directory that is its own parent', donguluAlt],
    ['a directory offset beyond the file', new Uint8Array([0x49, 0x49, 0x2a, 0, 0xff, 0, 0, 0, 0])],
    ['a chain of 1,025 directories', tiffYaz(Array.from({ length: 1025 }, () => ({ girdiler: griGirdiler(1, 1), veri: new Uint8Array(1) })))],
  ])('%s is refused, not followed for ever', async (_, b) => {
    // A loop would run into the test's time limit; a clock here would only measure the machine.
    await expect(tiffiPdfeCevir(b)).rejects.toThrow(TIFF_OKUNAMADI);
  });
});

describe('the eight orientations', () => {
  it('match their table', () => {
    expect([1, 2, 3, 4, 5, 6, 7, 8, 9].map((y) => yonMatrisi(y, 10, 20).join(' '))).toEqual([
      '10 0 0 20 0 0',
      '-10 0 0 20 10 0',
      '-10 0 0 -20 10 20',
      '10 0 0 -20 0 20',
      '0 -20 -10 0 10 20',
      '0 -20 10 0 0 20',
      '0 20 10 0 0 0',
      '0 20 -10 0 10 0',
      '10 0 0 20 0 0',
    ]);
  });

  it.each([1, 2, 3, 4, 5, 6, 7, 8])('orientation %i renders with pdftoppm with the red corner at the top left', async (yon) => {
    const pdf = await resmiPdfeCevir(ornekResim(`yon-${yon}.jpg`));
    const dosya = join(gecici, `yon-${yon}.pdf`);
    writeFileSync(dosya, pdf);
    execFileSync('pdftoppm', ['-r', '10', '-singlefile', dosya, join(gecici, `yon-${yon}`)]);
    const ppm = readFileSync(join(gecici, `yon-${yon}.ppm`));
    // P6 header: magic, width, height, maxval, each followed by white space.
    const alanlar = ppm.subarray(0, 32).toString('latin1').split(/\s+/);
    const [w, h] = [Number(alanlar[1]), Number(alanlar[2])];
    const veri = ppm.subarray(ppm.length - w * h * 3);
    const renk = (fx: number, fy: number) => {
      const o = (Math.floor(fy * h) * w + Math.floor(fx * w)) * 3;
      const [r, g, b] = veri.subarray(o, o + 3);
      if (r > 180 && g < 90 && b < 90) return 'kırmızı';
      if (b > 180 && r < 90 && g < 90) return 'mavi';
      if (r > 200 && g > 200 && b > 200) return 'beyaz';
      return `${r},${g},${b}`;
    };
    expect(w > h).toBe(yon <= 4);
    expect([renk(0.05, 0.05), renk(0.95, 0.05), renk(0.05, 0.95), renk(0.95, 0.95)]).toEqual(['kırmızı', 'beyaz', 'beyaz', 'mavi']);
  });
});
