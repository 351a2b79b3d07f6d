import { describe, expect, it } from 'vitest';
import {
  alanBuYuzdeMi,
  alaniBosYereKoy,
  alanKesimDisindaMi,
  alanlariOlcekle,
  alanlariYenidenOlcekle,
  alanRengi,
  alanRenkPaleti,
  cmyk,
  donmusOlcu,
  ekranRengi,
  hucredekiAlanKutusu,
  yeniAlan,
  yeniAlanKalibi,
  yeniAlanSutunu,
  yeniKodAlaniSutunu,
} from './vdpAlan';

const kart = { w: 85, h: 55 };

describe('new fields', () => {
  it.each<['text' | 'code' | 'image', string, { x: number; y: number; w: number; h: number }]>([
    ['text', 'code128', { x: 17.5, y: 23.5, w: 50, h: 8 }],
    ['code', 'code128', { x: 17, y: 20, w: 51, h: 15 }],
    ['code', 'qrcode', { x: 30, y: 15, w: 25, h: 25 }],
    ['image', 'code128', { x: 27.5, y: 12.5, w: 30, h: 30 }],
  ])('a new %s (%s) on an 85 × 55 mm card', (kind, symbology, kutu) => {
    expect(yeniAlan(kind, kart, '', symbology)).toMatchObject(kutu);
  });

  it('starts with the defaults of its kind and a fresh id', () => {
    const a = yeniAlan('code', kart, '$Kod');
    expect(a).toMatchObject({ name: 'Barkod', template: '$Kod', size: 10, align: 'center', showValue: true, quiet: 2, background: true, color: { c: 0, m: 0, y: 0, k: 100 } });
    expect(yeniAlan('code', kart, '', 'qrcode').showValue).toBe(false);
    expect(yeniAlan('text', kart).id).not.toBe(yeniAlan('text', kart).id);
    expect(yeniAlan('text', { w: 10, h: 5 })).toMatchObject({ x: 2, y: 0, w: 6 });
  });

  it.each<[string[], { sutun: string; symbology: string } | null]>([
    [['Ad', 'QR Link', 'Barkod No'], { sutun: 'QR Link', symbology: 'qrcode' }],
    [['Ad', 'Karekod'], { sutun: 'Karekod', symbology: 'qrcode' }],
    [['Ad', 'KARE KOD'], { sutun: 'KARE KOD', symbology: 'qrcode' }],
    [['Ad', 'Ürün Barkodu'], { sutun: 'Ürün Barkodu', symbology: 'code128' }],
    [['Ad', 'barcode'], { sutun: 'barcode', symbology: 'code128' }],
    [['Ad', 'Liste (QR)'], { sutun: 'Ad', symbology: 'code128' }],
    [[], null],
  ])('a barcode among %j starts with %j', (sutunlar, beklenen) => expect(yeniKodAlaniSutunu(sutunlar)).toEqual(beklenen));

  it('an image takes a picture-like column, text the first column', () => {
    expect(yeniAlanSutunu('image', ['Ad', 'Fotoğraf'])).toBe('Fotoğraf');
    expect(yeniAlanSutunu('image', ['Ad', 'LOGO dosyası'])).toBe('LOGO dosyası');
    expect(yeniAlanSutunu('image', ['Ad', 'Soyad'])).toBe('Ad');
    expect(yeniAlanSutunu('text', ['Ad Soyad'])).toBe('Ad Soyad');
    expect(yeniAlanKalibi(yeniAlanSutunu('text', ['Ad Soyad']))).toBe('{Ad Soyad}');
    expect(yeniAlanKalibi(yeniAlanSutunu('text', []))).toBe('');
  });
});

describe('placing a new field', () => {
  const ilk = yeniAlan('text', kart);

  it('a second field that would overlap the first goes just below it, centred', () => {
    expect(alaniBosYereKoy(yeniAlan('text', kart), kart, [ilk])).toMatchObject({ x: 17.5, y: 33.5 });
  });

  it('goes above when below is full, else to the nearest free millimetre, else stays', () => {
    const alt = { ...ilk, y: 45 };
    expect(alaniBosYereKoy({ ...ilk, id: 'y' }, kart, [alt])).toMatchObject({ x: 17.5, y: 23.5 });
    const ust = { ...yeniAlan('text', kart), y: 2 };
    expect(alaniBosYereKoy({ ...ilk, y: 2, id: 'y' }, kart, [ust])).toMatchObject({ x: 17.5, y: 12 });
    const kapla = { ...yeniAlan('text', kart), x: 0, y: 0, w: 85, h: 55 };
    expect(alaniBosYereKoy(ilk, kart, [kapla])).toBe(ilk);
    const yan = { ...yeniAlan('text', { w: 30, h: 10 }), x: 0, y: 0, w: 14, h: 10 };
    expect(alaniBosYereKoy({ ...yeniAlan('text', { w: 30, h: 10 }), x: 8, y: 1, w: 12, h: 8 }, { w: 30, h: 10 }, [yan])).toMatchObject({ x: 16, y: 1 });
  });

  it('keeps a barcode quiet zone free around both', () => {
    const kod = yeniAlan('code', kart);
    expect(alaniBosYereKoy(yeniAlan('code', kart), kart, [kod]).y).toBeCloseTo(kod.y + kod.h + 4);
  });
});

describe('placement on the sheet', () => {
  const a = { x: 10, y: 5, w: 20, h: 8, rotation: 0 as const };
  const hucre = { x: 100, y: 200, w: 85, h: 85 };
  it.each<[number, { x: number; y: number; w: number; h: number; rotation: number }]>([
    [0, { x: 110, y: 220, w: 20, h: 8, rotation: 0 }],
    [90, { x: 100 + 15 + 42, y: 210, w: 8, h: 20, rotation: 90 }],
    [180, { x: 155, y: 257, w: 20, h: 8, rotation: 180 }],
    [-90, { x: 120, y: 255, w: 8, h: 20, rotation: 270 }],
  ])('turned by %d', (r, kutu) => expect(hucredekiAlanKutusu(a, hucre, kart, r)).toEqual(kutu));

  it('sizes, trim and faces', () => {
    expect(donmusOlcu({ w: 1, h: 2 }, 90)).toEqual({ w: 2, h: 1 });
    expect(donmusOlcu({ w: 1, h: 2 }, 180)).toEqual({ w: 1, h: 2 });
    expect(alanKesimDisindaMi({ x: -0.005, y: 0, w: 85.01, h: 55 }, kart)).toBe(false);
    expect(alanKesimDisindaMi({ x: 0, y: 0, w: 85.02, h: 55 }, kart)).toBe(true);
    expect([undefined, 'ikisi', 'on', 'arka'].map((yuz) => [alanBuYuzdeMi({ yuz: yuz as never }, false), alanBuYuzdeMi({ yuz: yuz as never }, true)])).toEqual([
      [true, true], [true, true], [true, false], [false, true],
    ]);
  });
});

describe('colours', () => {
  it.each([
    [{ gray: 0 }, cmyk(0, 0, 0, 100)],
    [{ gray: 0.995 }, cmyk(0, 0, 0, 0)],
    [{ gray: 0.3 }, cmyk(0, 0, 0, 70)],
    [{ gray: 0.3, color: cmyk(100, 0, 0, 0) }, cmyk(100, 0, 0, 0)],
  ])('ink of %j', (a, renk) => expect(alanRengi(a)).toEqual(renk));

  it('rounds and clamps entries and shows CMYK on screen', () => {
    expect(cmyk(12.6, -4, 'x', 250)).toEqual({ c: 13, m: 0, y: 0, k: 100 });
    expect(ekranRengi(cmyk(0, 60, 100, 0))).toBe('rgb(255, 102, 0)');
    expect(alanRenkPaleti).toHaveLength(12);
    expect(alanRenkPaleti.find((p) => p.ad === 'Lacivert')?.renk).toEqual({ c: 100, m: 80, y: 0, k: 40 });
  });
});

describe('following the card size', () => {
  it('a square QR field stays square from 85 × 55 to 90 × 50', () => {
    const qr = { ...yeniAlan('code', kart, '', 'qrcode'), x: 10, y: 10 };
    const metin = { ...yeniAlan('text', kart), x: 10, y: 10 };
    const [q, m] = alanlariOlcekle([qr, metin], 90 / 85, 50 / 55);
    const k = Math.min(90 / 85, 50 / 55);
    expect(q).toMatchObject({ x: 10.588, y: 9.091, w: 22.727, h: 22.727, size: Math.round(10 * k * 100) / 100, quiet: 1.818 });
    expect(m).toMatchObject({ w: 52.941, h: 7.273 });
  });

  it('returns the same fields for factors of 1 or invalid ones', () => {
    const alanlar = [yeniAlan('text', kart)];
    for (const [sx, sy] of [[1, 1], [0, 1], [NaN, 2], [Infinity, 1]]) expect(alanlariOlcekle(alanlar, sx, sy)).toBe(alanlar);
  });

  it('repeated changes scale from the first state without drift; an edit in between starts a new base', () => {
    const alanlar = [{ ...yeniAlan('text', kart), x: 10, w: 33.333 }];
    let durum = { w: 85, h: 55, fields: alanlar as readonly ReturnType<typeof yeniAlan>[] };
    let taban = null as ReturnType<typeof alanlariYenidenOlcekle>['taban'] | null;
    for (const w of [91, 97, 101, 85]) {
      const r = alanlariYenidenOlcekle(taban, durum, { w, h: 55 });
      taban = r.taban;
      durum = { w, h: 55, fields: r.fields };
    }
    expect(durum.fields[0]).toMatchObject({ x: 10, w: 33.333 });
    const elle = [{ ...durum.fields[0], x: 20 }];
    const r = alanlariYenidenOlcekle(taban, { w: 85, h: 55, fields: elle }, { w: 170, h: 55 });
    expect(r.fields[0].x).toBe(40);
    expect(r.taban.fields).toBe(elle);
  });
});
