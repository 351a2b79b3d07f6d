import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import { IsVarliklari } from '../editor/isVarliklari';
import { YEDEK_HIZMETLER } from '../editor/komsuHizmetler';
import { istekSonucu, islemde } from '../editor/veritabani';
import { be32, crcBoz, jpegBasligi, pngBasligi, pngYap } from '../sources/sinama/resimYapici';
import {
  GORSEL_DEPOSU,
  GORSEL_VERITABANI,
  gorselDeposuOlustur,
  gorselKimligi,
  gorselPikselBoyutu,
  gorselReddiSebebi,
  vdpGorselleriniOku,
  yedektekiGorselleriYaz,
  type GorselCevirici,
} from './gorselDeposu';

const KABUL = 'PNG, JPEG, WebP, GIF, BMP ve PDF (vektör logo) kabul edilir.';

const le16 = (n: number) => [n & 0xff, (n >> 8) & 0xff];
const le24 = (n: number) => [n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff];
const le32 = (n: number) => [n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff, (n >>> 24) & 0xff];
const ascii = (s: string) => [...s].map((c) => c.charCodeAt(0));

const gif = (w: number, h: number) => new Uint8Array([...ascii('GIF89a'), ...le16(w), ...le16(h), 0, 0, 0]);
const bmp = (w: number, h: number) => new Uint8Array([...ascii('BM'), ...le32(0), 0, 0, 0, 0, ...le32(54), ...le32(40), ...le32(w), ...le32(h), 1, 0, 24, 0]);
const webpX = (w: number, h: number) =>
  new Uint8Array([...ascii('RIFF'), ...le32(22), ...ascii('WEBPVP8X'), ...le32(10), 0, 0, 0, 0, ...le24(w - 1), ...le24(h - 1)]);
const webpL = (w: number, h: number) => {
  const v = ((w - 1) | ((h - 1) << 14)) >>> 0;
  return new Uint8Array([...ascii('RIFF'), ...le32(22), ...ascii('WEBPVP8L'), ...le32(10), 0x2f, ...le32(v), 0, 0, 0, 0, 0]);
};
const webp8 = (w: number, h: number) =>
  new Uint8Array([...ascii('RIFF'), ...le32(22), ...ascii('WEBPVP8 '), ...le32(10), 0, 0, 0, 0x9d, 0x01, 0x2a, ...le16(w), ...le16(h), 0, 0]);
const jpeg = (w: number, h: number) =>
  new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xc2, 0, 11, 8, ...be32(h).slice(2), ...be32(w).slice(2), 1, 1, 0x11, 0, 0xff, 0xd9]);

function dosya(ad: string, bytes: Uint8Array | number[], yol?: string, tur = ''): File {
  const f = new File([new Uint8Array(bytes) as BlobPart], ad, { type: tur });
  if (yol) Object.defineProperty(f, 'webkitRelativePath', { value: yol });
  return f;
}

/** Decodes nothing: answers a stand-in PNG after asking the size check about the given size. */
function sahteCevirici(w = 4, h = 3): GorselCevirici & { cagrilar: number } {
  const c = Object.assign(
    async (_b: Uint8Array, _t: string, sinir: (w: number, h: number) => void) => {
      c.cagrilar++;
      sinir(w, h);
      return pngBasligi(w, h);
    },
    { cagrilar: 0 },
  );
  return c;
}

const okunamaz: GorselCevirici = async () => {
  throw new Error('The source image cannot be decoded.');
};

describe('refusal reasons and header sizes', () => {
  it.each([
    ['kart.TIF', 'TIFF desteklenmez; PNG ya da JPEG olarak kaydet'],
    ['logo.svg', 'SVG (vektör) desteklenmez; PNG olarak dışa aktar'],
    ['IMG_1.HEIC', 'HEIC (telefon fotoğrafı) desteklenmez; JPEG olarak kaydet'],
    ['logo.ai', 'AI değişken veri görseli olarak desteklenmez; PNG ya da JPEG olarak kaydet'],
    ['kapak.psd', 'PSD değişken veri görseli olarak desteklenmez; PNG ya da JPEG olarak kaydet'],
    ['foto.webp', null],
    ['foto', null],
  ])('%s', (ad, sebep) => expect(gorselReddiSebebi(ad)).toBe(sebep));

  it.each([
    ['PNG', pngBasligi(640, 480), { w: 640, h: 480 }],
    ['JPEG (progressive frame after an APP0)', jpeg(1200, 800), { w: 1200, h: 800 }],
    ['GIF', gif(50_000, 50_000), { w: 50_000, h: 50_000 }],
    ['WebP extended', webpX(16_000, 9_000), { w: 16_000, h: 9_000 }],
    ['WebP lossless', webpL(300, 200), { w: 300, h: 200 }],
    ['WebP lossy', webp8(320, 240), { w: 320, h: 240 }],
    ['BMP stored top-down', bmp(100, -50), { w: 100, h: 50 }],
    ['TIFF', new Uint8Array([0x49, 0x49, 0x2a, 0, 8, 0, 0, 0, 0, 0]), undefined],
    ['PNG cut short', pngBasligi(10, 10).slice(0, 20), undefined],
  ])('%s', (_ad, bytes, boyut) => expect(gorselPikselBoyutu(bytes)).toEqual(boyut));
});

describe('reading picked image files', () => {
  it('keeps PNG, JPEG and PDF as they are and converts a WebP to PNG under its own name', async () => {
    const c = sahteCevirici(320, 240);
    const pdf = new Uint8Array([...ascii('%PDF-1.7\n'), 1, 2, 3]);
    const r = await vdpGorselleriniOku(
      [dosya('Logo.PNG', pngBasligi(8, 8)), dosya('ali.jpg', jpeg(30, 40)), dosya('amblem.pdf', pdf), dosya('Foto.webp', webp8(320, 240), undefined, 'image/webp')],
      undefined,
      c,
    );
    expect(r.errors).toEqual([]);
    expect(r.assets.map((v) => [v.key, v.name, v.kind])).toEqual([
      ['logo.png', 'Logo.PNG', 'png'],
      ['ali.jpg', 'ali.jpg', 'jpeg'],
      ['amblem.pdf', 'amblem.pdf', 'pdf'],
      ['foto.webp', 'Foto.webp', 'png'],
    ]);
    expect(r.assets[0].bytes).toEqual(pngBasligi(8, 8));
    expect(r.assets[3].bytes).toEqual(pngBasligi(320, 240));
    expect(c.cagrilar).toBe(1);
  });

  it('refuses TIFF with its reason after trying, and .ai, .eps, .cdr, .psd without reading them', async () => {
    const ai = dosya('logo.ai', [1, 2, 3]);
    const okuma = vi.spyOn(ai, 'arrayBuffer');
    const r = await vdpGorselleriniOku([ai, dosya('kart.tiff', [0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0]), dosya('not.txt', [1])], undefined, okunamaz);
    expect(okuma).not.toHaveBeenCalled();
    expect(r.assets).toEqual([]);
    expect(r.errors).toEqual([
      'logo.ai: AI değişken veri görseli olarak desteklenmez; PNG ya da JPEG olarak kaydet.',
      `kart.tiff: TIFF desteklenmez; PNG ya da JPEG olarak kaydet. ${KABUL}`,
    ]);
    expect(r.reddedilen.map((x) => x.ad)).toEqual(['logo.ai', 'kart.tiff']);
  });

  it('an undecodable file without a known extension is "görsel okunamadı"', async () => {
    const r = await vdpGorselleriniOku([dosya('bozuk.gif', [1, 2, 3], undefined, 'image/gif')], undefined, okunamaz);
    expect(r.errors).toEqual([`bozuk.gif: görsel okunamadı. ${KABUL}`]);
    expect(r.reddedilen).toEqual([{ ad: 'bozuk.gif', sebep: 'görsel okunamadı' }]);
  });

  it('refuses images declaring more than 100 megapixels before any decoding, and files above 100 MB unread', async () => {
    const c = sahteCevirici();
    const dev = dosya('dev.jpg', [0]);
    Object.defineProperty(dev, 'size', { value: 150 * 1024 * 1024 });
    const okuma = vi.spyOn(dev, 'arrayBuffer');
    const r = await vdpGorselleriniOku(
      [
        dosya('bomba.gif', gif(50_000, 50_000)),
        dosya('bomba.webp', webpX(16_384, 16_384)),
        dosya('bomba.png', pngBasligi(50_000, 50_000)),
        dosya('bomba.bmp', bmp(20_000, 20_000)),
        dev,
        dosya('sinirda.gif', gif(10_000, 10_000)),
      ],
      undefined,
      c,
    );
    expect(r.errors[0]).toBe(`bomba.gif: görsel çok büyük (50000 × 50000 piksel; en çok 100 megapiksel). ${KABUL}`);
    expect(r.errors[4]).toBe(`dev.jpg: görsel çok büyük (150 MB; en çok 100 MB). ${KABUL}`);
    expect(r.reddedilen.map((x) => x.ad)).toEqual(['bomba.gif', 'bomba.webp', 'bomba.png', 'bomba.bmp', 'dev.jpg']);
    expect(r.reddedilen[2].sebep).toMatch(/^görsel çok büyük/);
    expect(okuma).not.toHaveBeenCalled();
    // Only the 100-megapixel GIF reached the decoder.
    expect(c.cagrilar).toBe(1);
    expect(r.assets.map((v) => v.key)).toEqual(['sinirda.gif']);
  });

  it('a PNG cut short, or with a damaged chunk, is refused when picked; a JPEG frame of 65,535 × 65,535 too', async () => {
    const tam = pngYap(128, 128);
    const r = await vdpGorselleriniOku(
      [dosya('kesik.png', tam.subarray(0, 109)), dosya('bin.png', tam.subarray(0, 1000)), dosya('crc.png', crcBoz(tam, 'IDAT')), dosya('dev.jpg', jpegBasligi(65535, 65535, 1000)), dosya('tam.png', tam)],
      undefined,
      sahteCevirici(),
    );
    expect(r.errors).toEqual([
      `kesik.png: PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir). ${KABUL}`,
      `bin.png: PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir). ${KABUL}`,
      `crc.png: PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir). ${KABUL}`,
      `dev.jpg: görsel çok büyük (65535 × 65535 piksel; en çok 100 megapiksel). ${KABUL}`,
    ]);
    expect(r.reddedilen.map((x) => x.sebep)).toEqual([
      'PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir)',
      'PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir)',
      'PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir)',
      'görsel çok büyük (65535 × 65535 piksel; en çok 100 megapiksel)',
    ]);
    expect(r.assets.map((v) => v.key)).toEqual(['tam.png']);
  });

  it('a format without a readable header is refused by the decoded size before it is drawn', async () => {
    const c = sahteCevirici(20_000, 20_000);
    const r = await vdpGorselleriniOku([dosya('garip.avif', [0, 0, 0, 0x1c], undefined, 'image/avif')], undefined, c);
    expect(r.errors).toEqual([`garip.avif: görsel çok büyük (20000 × 20000 piksel; en çok 100 megapiksel). ${KABUL}`]);
  });

  it('two files of one name from a folder are named with both paths; the later one is kept last', async () => {
    const r = await vdpGorselleriniOku(
      [dosya('foto.jpg', jpeg(1, 1), 'kartlar/a/foto.jpg'), dosya('FOTO.jpg', jpeg(2, 2), 'kartlar/b/FOTO.jpg'), dosya('x.jpg', jpeg(1, 1))],
      undefined,
      sahteCevirici(),
    );
    expect(r.errors).toEqual([
      '2 görsel aynı adı taşıyor (kartlar/a/foto.jpg, kartlar/b/FOTO.jpg); dosya adı eşleştirmesinde ayırt edilemez, yalnız sonuncusu kullanılacak. Dosyaları farklı adlandır.',
    ]);
    expect(r.assets.filter((v) => v.key === 'foto.jpg').map((v) => v.name)).toEqual(['foto.jpg', 'FOTO.jpg']);
  });

  it('more than three of one name end in "…"; progress comes after each group of 16', async () => {
    const dosyalar = Array.from({ length: 20 }, (_, i) => dosya(`k${i < 4 ? 0 : i}.png`, pngBasligi(2, 2), `d${i}/k${i < 4 ? 0 : i}.png`));
    const ilerleme: [number, number][] = [];
    const r = await vdpGorselleriniOku(dosyalar, (a, b) => ilerleme.push([a, b]), sahteCevirici());
    expect(r.errors).toEqual([
      '4 görsel aynı adı taşıyor (d0/k0.png, d1/k0.png, d2/k0.png, …); dosya adı eşleştirmesinde ayırt edilemez, yalnız sonuncusu kullanılacak. Dosyaları farklı adlandır.',
    ]);
    expect(ilerleme).toEqual([
      [16, 20],
      [20, 20],
    ]);
  });
});

describe('the per-job store', () => {
  const png = (n: number) => ({ key: `r${n}.png`, name: `R${n}.png`, kind: 'png' as const, bytes: pngBasligi(n, n) });

  it('writes, replaces by key, lists per job and deletes one job’s records only', async () => {
    const fabrika = new IDBFactory();
    const d = gorselDeposuOlustur(() => fabrika);
    await d.isGorselleriniYaz('a', [png(1), png(2)]);
    await d.isGorselleriniYaz('b', [png(3)]);
    await d.isGorselleriniYaz('a', [{ ...png(2), bytes: pngBasligi(9, 9) }]);
    await d.isGorselleriniYaz('a', []);
    const a = await d.isGorselleriniOku('a');
    expect(a.map((v) => [v.key, v.bytes.length])).toEqual([
      ['r1.png', pngBasligi(1, 1).length],
      ['r2.png', pngBasligi(9, 9).length],
    ]);
    expect(a[1].bytes).toEqual(pngBasligi(9, 9));
    await d.isGorselleriniSil('a');
    expect(await d.isGorselleriniOku('a')).toEqual([]);
    expect((await d.isGorselleriniOku('b')).map((v) => v.key)).toEqual(['r3.png']);
    const db = await new Promise<IDBDatabase>((coz) => {
      const i = fabrika.open(GORSEL_VERITABANI);
      i.onsuccess = () => coz(i.result);
    });
    const hepsi = await islemde(db, GORSEL_DEPOSU, 'readonly', (s) => istekSonucu(s.getAllKeys()));
    db.close();
    expect(hepsi).toEqual([gorselKimligi('b', 'r3.png')]);
  });

  it('records that fail the checks when read back are left out', async () => {
    const fabrika = new IDBFactory();
    const d = gorselDeposuOlustur(() => fabrika);
    await d.isGorselleriniYaz('a', [
      png(1),
      { key: 'bomba.png', name: 'bomba.png', kind: 'png', bytes: pngBasligi(50_000, 50_000) },
      { key: 'sahte.jpg', name: 'sahte.jpg', kind: 'jpeg', bytes: pngBasligi(2, 2) },
      { key: 'yazi.ttf', name: 'Yazı', kind: 'font', bytes: new Uint8Array([0, 1, 0, 0]) },
    ]);
    expect((await d.isGorselleriniOku('a')).map((v) => v.key)).toEqual(['r1.png', 'yazi.ttf']);
  });

  it('a backup’s images pass the same checks before they are stored', async () => {
    const fabrika = new IDBFactory();
    const d = gorselDeposuOlustur(() => fabrika);
    await yedektekiGorselleriYaz(d, 'a', [png(4), { key: 'x', name: 'x', kind: 'exe', bytes: new Uint8Array([1]) }, 'metin', { ...png(5), bytes: gif(50_000, 50_000) }]);
    expect((await d.isGorselleriniOku('a')).map((v) => v.key)).toEqual(['r4.png']);
  });

  it('through the job’s library: a same-name replacement is told, stored once, and values find their image', async () => {
    const fabrika = new IDBFactory();
    const depo = gorselDeposuOlustur(() => fabrika);
    const c = sahteCevirici();
    const h = { ...YEDEK_HIZMETLER, ...depo, vdpGorselleriniOku: (f: readonly File[]) => vdpGorselleriniOku(f, undefined, c) };
    const k = new IsVarliklari('is-1', () => h, () => undefined, () => undefined);
    expect(await k.gorselleriEkle([dosya('logo.PNG', pngBasligi(3, 3)), dosya('foto.jpg', jpeg(5, 5))])).toEqual([]);
    expect(await k.gorselleriEkle([dosya('Logo.png', pngBasligi(4, 4))])).toEqual([
      'Logo.png: kitaplıkta aynı adlı başka bir görsel vardı, yenisi onun yerine geçti.',
    ]);
    const yeniden = new IsVarliklari('is-1', () => h, () => undefined, () => undefined);
    await yeniden.yukle();
    expect(yeniden.kitaplik.assets().map((v) => v.name).sort()).toEqual(['Logo.png', 'foto.jpg']);
    expect(yeniden.kitaplik.find('logo.png')?.bytes).toEqual(pngBasligi(4, 4));
    expect(yeniden.kitaplik.find('foto')?.key).toBe('foto.jpg');
    expect(yeniden.kitaplik.find('FOTO.png')?.key).toBe('foto.jpg');
    await yeniden.gorselleriTemizle();
    expect(await depo.isGorselleriniOku('is-1')).toEqual([]);
  });
});
