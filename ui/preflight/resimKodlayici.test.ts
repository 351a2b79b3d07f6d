import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import pako from 'pako';
import { JpegImage } from 'pdfjs-dist/image_decoders/pdf.image_decoders.mjs';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { flateSikistir, ongorucuyuGeriAl, pngOngorucuUygula } from '../sources/sikistirma';
import { jpegYaz } from './jpegYaz';
import { jpegBasliginiOku, resimIsiniCalistir, resimVerisiniCoz } from './resimKodlayici';
import type { ResimIsi } from './resimKucultme';

const FIXTURE = join(__dirname, '../../tests/fixtures/resim');
const oku = (ad: string) => new Uint8Array(readFileSync(join(FIXTURE, ad)));

type Cozucu = {
  parse(v: Uint8Array): void;
  adobe: unknown;
  width: number;
  height: number;
  getData(o: object): Uint8ClampedArray;
};
const Jpeg = JpegImage as unknown as { new (o: object): Cozucu; prototype: Cozucu };

/** The samples as coded: the renderer's decoder with every colour conversion switched off. */
function kodlandigiGibi(v: Uint8Array): Uint8Array {
  const j = new Jpeg({ colorTransform: 0 });
  j.parse(v);
  j.adobe = null;
  return new Uint8Array(j.getData({ width: j.width, height: j.height, isSourcePDF: true }));
}

function is(veri: Uint8Array, en: number, boy: number, bilesen: number, ek: Partial<ResimIsi> = {}): ResimIsi {
  return { tur: 'dct', veri, en, boy, bilesen, yeniEn: Math.max(1, en >> 1), yeniBoy: Math.max(1, boy >> 1), ...ek };
}

afterEach(() => {
  vi.restoreAllMocks();
});

// The host's table (tests/iskelet_resim_test.cpp, ColourDecisionPerFile), row for row.
test.each([
  ['gri-13x7.jpg', 13, 7, 1, -1, false],
  ['rgb-17x9.jpg', 17, 9, 3, -1, true],
  ['rgb-17x9.jpg', 17, 9, 3, 0, false],
  ['rgb-17x9-adobe.jpg', 17, 9, 3, 0, true],
  ['rgb-kimlikli.jpg', 17, 9, 3, -1, false],
  ['rgb-kimlikli.jpg', 17, 9, 3, 1, false],
  ['cmyk-11x5-adobe.jpg', 11, 5, 4, 1, false],
  ['cmyk-11x5.jpg', 11, 5, 4, -1, false],
  ['cmyk-11x5.jpg', 11, 5, 4, 0, false],
  ['cmyk-11x5.jpg', 11, 5, 4, 1, true],
  ['ycck-11x5-adobe.jpg', 11, 5, 4, 0, true],
  ['tek-piksel.jpg', 1, 1, 3, -1, true],
] as const)('%s with /ColorTransform %i: converted = %s, as on the host', async (ad, en, boy, c, donusum, donusturulur) => {
  const v = oku(ad);
  const r = await resimVerisiniCoz(is(v, en, boy, c, { renkDonusumu: donusum }));
  if (typeof r === 'string') throw new Error(r);
  expect(Buffer.from(r.ham).equals(Buffer.from(kodlandigiGibi(v)))).toBe(!donusturulur);
  expect(r.adobe).toBe(ad.includes('adobe'));
});

test('the writer\'s RGB comes back as RGB, and a photograph keeps 40 dB at quality 95', async () => {
  const ornek = oku('rgb-17x9.raw');
  const r = await resimVerisiniCoz(is(oku('rgb-17x9.jpg'), 17, 9, 3));
  if (typeof r === 'string') throw new Error(r);
  let fark = 0;
  for (let i = 0; i < ornek.length; i++) fark += Math.abs(ornek[i] - r.ham[i]);
  expect(fark / ornek.length).toBeLessThanOrEqual(3);

  const foto = oku('foto-61x45.raw');
  const f = await resimVerisiniCoz(is(jpegYaz(foto, 61, 45, 3), 61, 45, 3));
  if (typeof f === 'string') throw new Error(f);
  let kare = 0;
  for (let i = 0; i < foto.length; i++) kare += (foto[i] - f.ham[i]) ** 2;
  expect(10 * Math.log10((255 * 255) / (kare / foto.length))).toBeGreaterThanOrEqual(40);
});

describe('failure sentences', () => {
  const jpeg = jpegYaz(new Uint8Array(64 * 48 * 3).map((_, i) => (i * 7) & 0xff), 64, 48, 3);
  const sof = jpeg.findIndex((b, i) => b === 0xff && jpeg[i + 1] === 0xc0);
  const degistir = (konum: number, ...baytlar: number[]) => {
    const k = jpeg.slice();
    k.set(baytlar, konum);
    return k;
  };
  // Frame header: FF C0 L L P H H W W N …
  const dev = degistir(sof + 5, 60_000 >> 8, 60_000 & 0xff, 60_000 >> 8, 60_000 & 0xff);
  // The last scan repeated until the file has 501 scans.
  const sos = jpeg.findIndex((b, i) => b === 0xff && jpeg[i + 1] === 0xda);
  const tarama = jpeg.subarray(sos, jpeg.length - 2);
  const taramali = new Uint8Array(sos + 501 * tarama.length + 2);
  taramali.set(jpeg.subarray(0, sos));
  for (let i = 0; i < 501; i++) taramali.set(tarama, sos + i * tarama.length);
  taramali.set([0xff, 0xd9], taramali.length - 2);
  const png = (satir: number) => flateSikistir(pngOngorucuUygula(new Uint8Array(10 * satir).fill(5), 10, 1));
  const ongorucu = { predictor: 15, colors: 1, bpc: 8, columns: 10 };

  test.each<[string, string, ResimIsi]>([
    ['target width 0', 'çok büyük', is(jpeg, 64, 48, 3, { yeniEn: 0 })],
    ['upscaling to 100000 × 100000 × 4', 'çok büyük', is(new Uint8Array(400), 10, 10, 4, { tur: 'ham', yeniEn: 100_000, yeniBoy: 100_000 })],
    ['a JPEG target wider than 65535', 'çok büyük', is(jpeg, 64, 48, 3, { yeniEn: 70_000, yeniBoy: 1 })],
    ['source past 300,000,000 samples', 'çok büyük', is(dev, 60_000, 60_000, 3)],
    ['no samples', 'çok büyük', is(new Uint8Array(0), 0, 10, 1, { tur: 'ham' })],
    ['a fractional width', 'çok büyük', is(jpeg, 64.5, 48, 3)],
    ['a 60,000 × 60,000 frame under a 100 × 100 dictionary', 'JPEG ölçüsü sözlükle uyuşmuyor', is(dev, 100, 100, 3)],
    ['a grey dictionary over an RGB frame', 'JPEG bileşen sayısı renk uzayıyla uyuşmuyor', is(jpeg, 64, 48, 1)],
    ['no frame header', 'JPEG okunamadı: başlık yok', is(new Uint8Array([0xff, 0xd8, 0xff, 0xfe, 0, 4, 0x41, 0x42, 0xff, 0xd9]), 64, 48, 3)],
    ['a segment length below 2', 'resim okunamadı', is(new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 1, 0, 0]), 64, 48, 3)],
    ['501 scans', 'JPEG okunamadı: 500 taramadan fazla', is(taramali, 64, 48, 3)],
    ['a 12-bit grey frame', '16 bit', is(degistir(sof + 4, 12, 0, 48, 0, 64, 1), 64, 48, 1)],
    ['Flate data that do not inflate', 'Flate verisi açılamadı', is(new Uint8Array([1, 2, 3, 4]), 10, 10, 1, { tur: 'flate' })],
    ['PNG rows fewer than the height', 'öngörücü desteklenmiyor', is(png(9), 10, 10, 1, { tur: 'flate', ongorucu })],
    ['predictor 5', 'öngörücü desteklenmiyor', is(png(10), 10, 10, 1, { tur: 'flate', ongorucu: { ...ongorucu, predictor: 5 } })],
    ['unfiltered data one byte short', 'resim verisi eksik', is(new Uint8Array(99), 10, 10, 1, { tur: 'ham' })],
  ])('%s: %s', async (_, cumle, i) => {
    const parse = vi.spyOn(Jpeg.prototype, 'parse');
    expect(await resimIsiniCalistir(i)).toEqual({ hata: cumle });
    // Refused from the marker walk: the decoder never sees the frame.
    expect(parse).not.toHaveBeenCalled();
  });

  test.each([
    ['data cut off in the scan', 200],
    ['only the end-of-image marker missing', 2],
  ])('%s: "JPEG verisi eksik", as the host says', async (_, kesik) => {
    expect(await resimIsiniCalistir(is(jpeg.subarray(0, jpeg.length - kesik), 64, 48, 3))).toEqual({ hata: 'JPEG verisi eksik' });
  });

  test('a damaged scan gives the decoder\'s own words after "JPEG okunamadı: "', async () => {
    const parse = vi.spyOn(Jpeg.prototype, 'parse');
    const kesik = jpeg.subarray(0, sof + 12);
    const r = await resimIsiniCalistir(is(kesik, 64, 48, 3));
    expect('hata' in r && r.hata).toMatch(/^JPEG okunamadı: .+/);
    expect(parse).toHaveBeenCalledTimes(1);
  });

  test('1 KiB of Flate that would inflate to 1 GiB is refused at 2 × D + 1024', async () => {
    const bomba = pako.deflate(new Uint8Array(1 << 20), { level: 9 });
    // A megabyte of zeros in about a kilobyte; repeated, the stream would inflate without end.
    expect(bomba.length).toBeLessThan(2048);
    expect(await resimIsiniCalistir(is(bomba, 100, 100, 1, { tur: 'flate' }))).toEqual({ hata: 'Flate verisi açılamadı' });
  });
});

describe('Flate data past the size the dictionary gives', () => {
  // The same cases stand in the host's tests (ResimKucult.FlatePastItsSizeIsRefusedWithThePagesSentence),
  // with the same sentences: host and page refuse such an image alike.
  const D = 64 * 48 * 3;
  const ornekler = Uint8Array.from({ length: D }, (_, i) => (i * 7) & 0xff);
  const ardina = (n: number, deger: number) => {
    const b = new Uint8Array(D + n).fill(deger);
    b.set(ornekler);
    return pako.deflate(b);
  };
  test.each([
    ['one byte past 2 × D + 1024', ardina(D + 1025, 0x78), 'Flate verisi açılamadı'],
    ['exactly 2 × D + 1024', ardina(D + 1024, 0x78), null],
    ['a megabyte of zeros after the samples', ardina(1 << 20, 0), 'Flate verisi açılamadı'],
  ])('%s', async (_, veri, cumle) => {
    const r = await resimIsiniCalistir(is(veri, 64, 48, 3, { tur: 'flate', yeniEn: 32, yeniBoy: 24 }));
    if (cumle === null) expect(r).toMatchObject({ tur: 'flate' });
    else expect(r).toEqual({ hata: cumle });
  });
});

describe('re-encoding', () => {
  test('an RGB JPEG with APP14 gets APP14 transform 1 again; a grey one never gets it', async () => {
    const rgb = await resimIsiniCalistir(is(oku('rgb-17x9-adobe.jpg'), 17, 9, 3, { yeniEn: 9, yeniBoy: 5 }));
    const gri = await resimIsiniCalistir(is(oku('gri-13x7.jpg'), 13, 7, 1, { yeniEn: 7, yeniBoy: 4 }));
    if (!('veri' in rgb) || !('veri' in gri)) throw new Error('hata');
    expect(rgb.tur).toBe('dct');
    expect(jpegBasliginiOku(rgb.veri)).toMatchObject({ adobe: true, adobeDonusumu: 1, en: 9, boy: 5, bilesen: 3 });
    expect(jpegBasliginiOku(gri.veri)).toMatchObject({ adobe: false, en: 7, boy: 4, bilesen: 1 });
  });

  test('unfiltered samples come back as Flate of the host\'s resampling, within 1 per sample', async () => {
    const r = await resimIsiniCalistir(is(oku('foto-61x45.raw'), 61, 45, 3, { tur: 'ham', yeniEn: 23, yeniBoy: 17 }));
    if (!('veri' in r)) throw new Error(r.hata);
    expect(r.tur).toBe('flate');
    const acik = pako.inflate(r.veri);
    const ornek = r.ongorucu ? ongorucuyuGeriAl(acik, { predictor: 15, colors: 3, bpc: 8, columns: 23 }, 17)! : acik;
    const host = oku('foto-61x45-23x17.raw');
    expect(ornek.length).toBe(host.length);
    expect(ornek.every((v, i) => Math.abs(v - host[i]) <= 1)).toBe(true);
  });

  test('Flate: equal predicted and plain lengths give the predicted data', async () => {
    let esit = 0;
    for (let en = 8; en <= 64 && esit < 3; en++) {
      const sifir = new Uint8Array(en * en);
      const A = flateSikistir(pngOngorucuUygula(sifir, en, 1));
      const B = flateSikistir(sifir);
      const r = await resimIsiniCalistir(is(sifir, en, en, 1, { tur: 'ham', yeniEn: en, yeniBoy: en }));
      if (!('veri' in r)) throw new Error(r.hata);
      expect(r.ongorucu).toBe(A.length <= B.length);
      expect(r.veri.length).toBe(Math.min(A.length, B.length));
      if (A.length === B.length) esit++;
    }
    expect(esit).toBeGreaterThan(0);
  });

  test('the caller\'s bytes are untouched', async () => {
    const v = oku('rgb-17x9.jpg');
    const kopya = v.slice();
    await resimIsiniCalistir(is(v, 17, 9, 3));
    expect(Buffer.from(v).equals(Buffer.from(kopya))).toBe(true);
  });
});

test('damaged JPEG and Flate data always end in a result or a sentence, never a throw', async () => {
  let t = 20261217;
  const rastgele = (n: number) => ((t = (Math.imul(t, 1103515245) + 12345) >>> 0) >>> 8) % n;
  const kaynaklar: [string, Uint8Array, number, number, number][] = [
    ['dct', oku('rgb-17x9-adobe.jpg'), 17, 9, 3],
    ['dct', oku('cmyk-11x5.jpg'), 11, 5, 4],
    ['dct', oku('gri-13x7.jpg'), 13, 7, 1],
    ['flate', flateSikistir(oku('foto-61x45.raw')), 61, 45, 3],
  ];
  const sonuclar = new Set<string>();
  for (let n = 0; n < 300; n++) {
    const [tur, asil, en, boy, c] = kaynaklar[n % kaynaklar.length];
    let v = asil.slice();
    if (n % 3 === 0) v = v.subarray(0, rastgele(v.length));
    else for (let k = 0, m = 1 + rastgele(6); k < m; k++) v[rastgele(v.length)] = rastgele(256);
    const r = await resimIsiniCalistir(is(v, en, boy, c, { tur }));
    if ('hata' in r) {
      expect(r.hata).toMatch(/\S/);
      sonuclar.add(r.hata.replace(/:.*/, ''));
    } else expect(r.veri.length).toBeGreaterThan(0);
  }
  // The damage reaches the decoders, not only the guards.
  expect(sonuclar.has('JPEG okunamadı')).toBe(true);
});
