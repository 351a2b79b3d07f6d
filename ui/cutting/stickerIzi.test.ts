import { afterEach, describe, expect, it, vi } from 'vitest';

import { beyazKenarUyarisi, bicakIziHesapla, izAnahtari, rasterBoyu, type BicakIziIstegi } from './stickerIzi';
import { izTamponuBaytlari } from './konturCikar';
import { IZ_TAMPONU_BEKLEME_MS, stickerIscisiGirisi, type IzSonucIletisi } from './stickerIscisiGirisi';
import type { KonturResmi } from './konturSecenekleri';

function resim(w: number, h: number, f: (x: number, y: number) => [number, number, number, number]): KonturResmi {
  const rgba = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) rgba.set(f(x + 0.5, y + 0.5), (y * w + x) * 4);
  return { rgba, genislik: w, yukseklik: h };
}

const disk = resim(120, 120, (x, y) => (Math.hypot(x - 60, y - 60) < 45 ? [200, 20, 20, 255] : [0, 0, 0, 0]));
const istek = (ek: Partial<BicakIziIstegi> = {}): BicakIziIstegi => ({
  resim: disk,
  dogal: { w: 40, h: 40 },
  kontur: { kenarPayi: 2, yumusatma: 0.5 },
  donmeIzni: true,
  tasma: 1,
  ...ek,
});

describe('white-border warning', () => {
  it.each([
    [{ w: 5, h: 5 }, 2, 0, "5 × 5 mm'de 2 mm beyaz kenar sığmıyor: kenar en çok 1,5 mm olabilir.", 1.5],
    [{ w: 2, h: 2 }, 1, 0, "2 × 2 mm'de 1 mm beyaz kenar sığmıyor: beyaz kenarı 0 yap ya da ölçüyü büyüt.", 0],
    [{ w: 5, h: 8 }, 3, 0.5, "5 × 8 mm'de 3 mm beyaz kenar (bıçak 0,5 mm içeride) sığmıyor: kenar en çok 2 mm olabilir.", 2],
  ])('%j with %s mm', (enBuyuk, kenar, iceri, metin, enCok) => {
    expect(beyazKenarUyarisi(enBuyuk, kenar, iceri)).toEqual({ metin, enCokKenar: enCok });
  });

  it('says nothing when the border fits or there is no largest size', () => {
    expect(beyazKenarUyarisi({ w: 6, h: 6 }, 2)).toBeNull();
    expect(beyazKenarUyarisi(null, 2)).toBeNull();
    expect(beyazKenarUyarisi({ w: 1, h: 1 }, 2, 2)).toBeNull();
  });
});

describe('raster size', () => {
  it.each([
    [{ w: 300, h: 100 }, undefined, 0, 2000],
    [{ w: 30, h: 20 }, undefined, 0, 800],
    [{ w: 300, h: 100 }, { w: 10, h: 10 }, 0, 400],
    [{ w: 100, h: 100 }, undefined, 250, 250],
    [{ w: 100, h: 100 }, undefined, 50, 100],
  ])('%j, largest %j, %s px → %s', (dogal, enBuyuk, px, boy) => {
    expect(rasterBoyu(dogal, enBuyuk, px)).toBe(boy);
  });
});

describe('knife trace', () => {
  it('traces the outline, the bleed and the white outline at their offsets', () => {
    const iz = bicakIziHesapla(istek({ beyaz: 3 }));
    expect(iz.bos).toBe(false);
    expect(iz.olcek).toBe(1);
    expect(iz.kaynak).toBe('saydam');
    // Disc of radius 15 mm: knife at 2 mm, bleed 1 mm further, white at 3 mm.
    expect(iz.sekil.kutu.w).toBeCloseTo(34, 0);
    expect(iz.tasmaYollari).toHaveLength(1);
    expect(iz.beyazYollari).toHaveLength(1);
  });

  it('fits into the largest size, knife included', () => {
    const iz = bicakIziHesapla(istek({ enBuyuk: { w: 20, h: 20 } }));
    expect(iz.sekil.kutu.w).toBeLessThanOrEqual(20 + 0.01);
    expect(iz.sekil.kutu.w).toBeGreaterThan(19.5);
    expect(iz.olcek).toBeLessThan(1);
  });

  it('adds the kiss cut inside the through cut', () => {
    const iz = bicakIziHesapla(istek({ tamKesim: 2 }));
    expect(iz.yarimKesim).toHaveLength(1);
    expect(iz.sekil.kutu.w - 4).toBeCloseTo(34, 0);
  });

  it('is empty: "saydam" for nothing visible, "ince" for hairlines, "olcu" for a size problem', () => {
    const bos = resim(50, 50, () => [0, 0, 0, 0]);
    expect(bicakIziHesapla(istek({ resim: bos, kontur: { kaynak: 'saydam' } }))).toMatchObject({ bos: true, bosNedeni: 'saydam' });
    // A cross of 0.5 mm lines: cutting 2 mm inside leaves nothing.
    const ince = resim(120, 120, (x, y) => (Math.abs(x - 60) < 0.6 || Math.abs(y - 60) < 0.6 ? [0, 0, 0, 255] : [0, 0, 0, 0]));
    const r = bicakIziHesapla(istek({ resim: ince, dogal: { w: 60, h: 60 }, kontur: { kaynak: 'saydam', kenarPayi: -2 } }));
    expect(r).toMatchObject({ bos: true, bosNedeni: 'ince' });
    const o = bicakIziHesapla(istek({ enBuyuk: { w: 5, h: 5 } }));
    expect(o).toMatchObject({ bos: true, bosNedeni: 'olcu', olcuHatasi: "5 × 5 mm'de 2 mm beyaz kenar sığmıyor: kenar en çok 1,5 mm olabilir." });
  });

  it('keys change with every input that changes the trace', () => {
    const temel = istek();
    const a = izAnahtari('is|1', 600, temel);
    const degisik: BicakIziIstegi[] = [
      { ...temel, dogal: { w: 41, h: 40 } },
      { ...temel, kontur: { ...temel.kontur, kenarPayi: 2.5 } },
      { ...temel, kontur: { ...temel.kontur, yumusatma: 1 } },
      { ...temel, kontur: { ...temel.kontur, kaynak: 'beyaz' } },
      { ...temel, kontur: { ...temel.kontur, saydamlikEsigi: 100 } },
      { ...temel, kontur: { ...temel.kontur, beyazEsigi: 200 } },
      { ...temel, kontur: { ...temel.kontur, zeminRengi: [1, 2, 3] } },
      { ...temel, kontur: { ...temel.kontur, zeminNoktasi: [0.5, 0.5] } },
      { ...temel, kontur: { ...temel.kontur, zeminToleransi: 20 } },
      { ...temel, kontur: { ...temel.kontur, icBosluklariDoldur: false } },
      { ...temel, kontur: { ...temel.kontur, parca: 'ayri' } },
      { ...temel, enBuyuk: { w: 30, h: 30 } },
      { ...temel, donmeIzni: false },
      { ...temel, tasma: 0.5 },
      { ...temel, beyaz: 3 },
      { ...temel, tamKesim: 2 },
    ];
    const anahtarlar = new Set([a, izAnahtari('is|2', 600, temel), izAnahtari('is|1', 800, temel), ...degisik.map((d) => izAnahtari('is|1', 600, d))]);
    expect(anahtarlar.size).toBe(degisik.length + 3);
    expect(izAnahtari('is|1', 600, { ...temel })).toBe(a);
  });
});

describe('sticker worker handler', () => {
  it('answers with the in-thread trace, and errors as "hata"', () => {
    const y: IzSonucIletisi[] = [];
    stickerIscisiGirisi({ no: 7, istek: istek() }, (m) => y.push(structuredClone(m)));
    expect(y).toEqual([{ no: 7, tur: 'bitti', iz: bicakIziHesapla(istek()) }]);
    const h: IzSonucIletisi[] = [];
    stickerIscisiGirisi({ no: 8, istek: istek({ dogal: { w: 0, h: 10 } }) }, (m) => h.push(m));
    expect(h).toEqual([{ no: 8, tur: 'hata', ileti: 'Resim ölçüsü geçersiz.' }]);
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  it('keeps the tracer scratch from one trace to the next and lets it go after a quiet while', () => {
    vi.useFakeTimers();
    const y: IzSonucIletisi[] = [];
    stickerIscisiGirisi({ no: 1, istek: istek() }, (m) => y.push(m));
    const tutulan = izTamponuBaytlari();
    expect(tutulan).toBeGreaterThan(0);
    vi.advanceTimersByTime(IZ_TAMPONU_BEKLEME_MS - 1);
    stickerIscisiGirisi({ no: 2, istek: istek() }, (m) => y.push(m));
    // The same scratch served the second trace, and its wait started again.
    expect(izTamponuBaytlari()).toBe(tutulan);
    vi.advanceTimersByTime(IZ_TAMPONU_BEKLEME_MS - 1);
    expect(izTamponuBaytlari()).toBe(tutulan);
    vi.advanceTimersByTime(1);
    expect(izTamponuBaytlari()).toBe(0);
    // A trace after the release answers as before.
    stickerIscisiGirisi({ no: 3, istek: istek() }, (m) => y.push(m));
    expect(y.map((m) => m.tur)).toEqual(['bitti', 'bitti', 'bitti']);
    expect(y[2]).toEqual({ ...y[0], no: 3 });
  });
});
