import { describe, expect, it } from 'vitest';

import {
  eksikVarliklar,
  GORSEL_SIGDIRMA_KIPLERI,
  gorselSigdir,
  gorselYerlesimi,
  paketle,
  paketten,
  uzantisizAnahtar,
  varlikAnahtari,
  VarlikKitapligi,
  type Varlik,
} from './varlikKitapligi';

const varlik = (name: string, kind: Varlik['kind'] = 'png'): Varlik => ({ key: varlikAnahtari(name), name, kind, bytes: new Uint8Array([1, 2, 3]) });

function kitaplik(...adlar: (string | [string, Varlik['kind']])[]): VarlikKitapligi {
  const k = new VarlikKitapligi();
  for (const a of adlar) k.add(Array.isArray(a) ? varlik(a[0], a[1]) : varlik(a));
  return k;
}

describe('the asset library', () => {
  it.each([
    ['C:\\İşler\\LOGO.PNG', 'logo.png'],
    ['logo.png', 'logo.png'],
    ['DİLEK.jpg', 'dilek.jpg'],
    ['dilek.JPG', 'dilek.jpg'],
    ['  klasör/alt/ IŞIK.Tiff ', 'işik.tiff'],
    [null, ''],
  ])('the key of %j is %j', (ad, anahtar) => expect(varlikAnahtari(ad)).toBe(anahtar));

  it.each([
    ['logo.png', 'logo'],
    ['arsiv.tar.gz', 'arsiv.tar'],
    ['not.uzantisi', 'not.uzantisi'],
    ['logo', 'logo'],
  ])('the stem of %s is %s', (k, kok) => expect(uzantisizAnahtar(k)).toBe(kok));

  const durumlar: [string, () => unknown, unknown][] = [
    ['Logo finds logo.png', () => kitaplik('logo.png').find('Logo')?.name, 'logo.png'],
    ['LOGO.JPG finds logo.png when there is no logo.jpg', () => kitaplik('logo.png').find('LOGO.JPG')?.name, 'logo.png'],
    ['a folder and "İ" in the asked name', () => kitaplik('dilek.jpg').find('D:\\Müşteri\\DİLEK.JPG')?.name, 'dilek.jpg'],
    ['an empty name finds nothing', () => kitaplik('logo.png').find('  '), undefined],
    ['a.png before a.jpg: a finds a.png', () => kitaplik('a.png', 'a.jpg').find('a')?.name, 'a.png'],
    [
      'after a.png is removed, a finds a.jpg',
      () => {
        const k = kitaplik('a.png', 'a.jpg');
        k.remove('a.png');
        return [k.find('a')?.name, k.byStem.get('a')?.name, k.size];
      },
      ['a.jpg', 'a.jpg', 1],
    ],
    [
      'removing the last of a stem drops the stem',
      () => {
        const k = kitaplik('a.png');
        k.remove('a.png');
        return [k.byStem.size, k.find('a')];
      },
      [0, undefined],
    ],
    [
      'an image under a font’s key removes the font',
      () => {
        const k = kitaplik(['marka.ttf', 'font']);
        k.add(varlik('marka.ttf', 'pdf'));
        return [k.yaziTipleri().length, k.size];
      },
      [0, 1],
    ],
    [
      'a font under an image’s key leaves the image',
      () => {
        const k = kitaplik('marka.ttf');
        k.add(varlik('marka.ttf', 'font'));
        return [k.find('marka.ttf')?.kind, k.yaziTipi('marka.ttf')?.kind, k.size];
      },
      ['png', 'font', 1],
    ],
    ['size counts only images and PDFs', () => kitaplik('a.png', ['b.pdf', 'pdf'], ['c.ttf', 'font']).size, 2],
    [
      'a refusal is found by the name and by its stem',
      () => {
        const k = new VarlikKitapligi();
        k.reddet('Resimler/Kapak.WEBP', 'WebP desteklenmiyor');
        return [k.reddedilmeSebebi('kapak.webp'), k.reddedilmeSebebi('KAPAK'), k.reddedilmeSebebi('arka')];
      },
      ['WebP desteklenmiyor', 'WebP desteklenmiyor', undefined],
    ],
    ['eksikVarliklar: a, " a ", "" and b against a.png answer only b', () => eksikVarliklar(kitaplik('a.png'), ['a', ' a ', '', 'b', 'b']), ['b']],
  ];
  it.each(durumlar)('%s', (_, f, beklenen) => expect(f()).toEqual(beklenen));

  it('travels as a package that survives structuredClone, stems and refusals as they were', () => {
    const k = kitaplik('a.png', 'a.jpg', ['yazi.ttf', 'font'], 'b.pdf');
    k.reddet('c.gif', 'GIF desteklenmiyor');
    const paket = structuredClone(paketle(k));
    expect(paket.varliklar.map((v) => v.name)).toEqual(['a.png', 'a.jpg', 'b.pdf', 'yazi.ttf']);
    const geri = paketten(paket);
    expect([geri.find('a')?.name, geri.size, geri.yaziTipi('yazi.ttf')?.name, geri.reddedilmeSebebi('c')]).toEqual(['a.png', 3, 'yazi.ttf', 'GIF desteklenmiyor']);
    expect([...geri.find('b')!.bytes]).toEqual([1, 2, 3]);
  });
});

describe('fitting and placing an image', () => {
  it('has three fit modes', () => expect(GORSEL_SIGDIRMA_KIPLERI.map((k) => [k.id, k.label])).toEqual([['contain', 'Sığdır (orantılı)'], ['cover', 'Doldur (kırp)'], ['stretch', 'Esnet']]));

  it.each([
    ['contain', { x: 0, y: 10, w: 40, h: 20 }],
    ['cover', { x: -20, y: 0, w: 80, h: 40 }],
    ['stretch', { x: 0, y: 0, w: 40, h: 40 }],
  ] as const)('a 100 × 50 image in a 40 × 40 box, %s', (kip, kutu) => expect(gorselSigdir({ w: 40, h: 40 }, { w: 100, h: 50 }, kip)).toEqual(kutu));

  it('an image without a size fills the box', () => expect(gorselSigdir({ w: 40, h: 30 }, { w: 0, h: 5 }, 'contain')).toEqual({ x: 0, y: 0, w: 40, h: 30 }));

  const k = 72 / 25.4;
  /** The bounding box, in points, of the image rectangle turned about its lower-left corner. */
  function kaplama(y: ReturnType<typeof gorselYerlesimi>) {
    const a = (y.rotate * Math.PI) / 180;
    const koseler = [
      [0, 0],
      [y.width, 0],
      [0, y.height],
      [y.width, y.height],
    ].map(([u, v]) => [y.x + u * Math.cos(a) - v * Math.sin(a), y.y + u * Math.sin(a) + v * Math.cos(a)]);
    const r = (n: number) => Math.round(n * 1000) / 1000;
    const xs = koseler.map((c) => c[0]);
    const ys = koseler.map((c) => c[1]);
    return [r(Math.min(...xs)), r(Math.min(...ys)), r(Math.max(...xs) - Math.min(...xs)), r(Math.max(...ys) - Math.min(...ys))];
  }

  it.each([0, 90, 180, 270, -90, 450])('a stretched image covers the field box exactly at %i degrees', (rotation) => {
    const alan = { x: 10, y: 20, w: 40, h: 20, rotation };
    const y = gorselYerlesimi(alan, { w: 3, h: 7 }, 'stretch', 297);
    const r = (n: number) => Math.round(n * 1000) / 1000;
    expect(kaplama(y)).toEqual([r(10 * k), r((297 - 20 - 20) * k), r(40 * k), r(20 * k)]);
    expect(y.clip).toBeUndefined();
  });

  it('a portrait image in a landscape field turned by 90 fills it like a landscape image in a portrait box', () => {
    const dondurulmus = gorselYerlesimi({ x: 0, y: 0, w: 40, h: 20, rotation: 90 }, { w: 10, h: 20 }, 'contain', 100);
    const dik = gorselYerlesimi({ x: 0, y: 0, w: 20, h: 40 }, { w: 20, h: 10 }, 'contain', 100);
    expect([dondurulmus.width / k, dondurulmus.height / k, dondurulmus.rotate].map((n) => Math.round(n * 1000) / 1000)).toEqual([20, 40, -90]);
    expect([dik.width / k, dik.height / k].map((n) => Math.round(n * 1000) / 1000)).toEqual([20, 10]);
    expect(kaplama(dondurulmus)).toEqual([0, Math.round(80 * k * 1000) / 1000, Math.round(40 * k * 1000) / 1000, Math.round(20 * k * 1000) / 1000]);
  });

  it('cover clips to the field box in points', () => {
    const y = gorselYerlesimi({ x: 10, y: 20, w: 40, h: 40 }, { w: 100, h: 50 }, 'cover', 297);
    expect([y.width / k, y.height / k].map(Math.round)).toEqual([80, 40]);
    expect(y.clip).toEqual({ x: 10 * k, y: (297 - 20 - 40) * k, width: 40 * k, height: 40 * k });
  });
});
