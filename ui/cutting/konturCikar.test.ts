import { describe, expect, it } from 'vitest';

import { KONTUR_EN_COK_PIKSEL, konturCikar, konturKaynaginiSec, rasterOlcegi } from './konturCikar';
import { douglasPeucker, kendiniKesiyorMu } from './konturCizgisi';
import {
  konturDurumMetni,
  konturSecenekleriniNormallestir,
  renkHex,
  svgYolu,
  type Cokgen,
  type KonturResmi,
} from './konturSecenekleri';

type Piksel = [number, number, number, number];

function resimYap(w: number, h: number, f: (x: number, y: number) => Piksel): KonturResmi {
  const rgba = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) rgba.set(f(x + 0.5, y + 0.5), (y * w + x) * 4);
  return { rgba, genislik: w, yukseklik: h };
}

const SAYDAM: Piksel = [0, 0, 0, 0];
const SIYAH: Piksel = [20, 20, 20, 255];
const BEYAZ: Piksel = [255, 255, 255, 255];

/** A disc of radius r px at the centre of a w × w transparent image. */
const disk = (w: number, r: number, ic: Piksel = SIYAH, dis: Piksel = SAYDAM) =>
  resimYap(w, w, (x, y) => (Math.hypot(x - w / 2, y - w / 2) <= r ? ic : dis));

function dongu(c: Cokgen): Float64Array {
  return Float64Array.from(c.flatMap((p) => [p.x, p.y]));
}

/** Every outer path and hole of a contour is free of self-intersection. */
function kesismesiz(k: { yollar: Cokgen[]; delikler: Cokgen[] }) {
  for (const c of [...k.yollar, ...k.delikler]) expect(kendiniKesiyorMu(dongu(c))).toBe(false);
}

describe('source decision', () => {
  it('takes transparency: alpha 127 is outside, 128 inside', () => {
    const yap = (a: number) => resimYap(100, 100, (x, y) => (x > 30 && x < 70 && y > 30 && y < 70 ? [0, 0, 0, a] : SAYDAM));
    expect(konturKaynaginiSec(yap(127)).kaynak).toBe('saydam');
    expect(konturCikar(yap(127), { genislikMm: 20, yukseklikMm: 20 }).bos).toBe(true);
    const k = konturCikar(yap(128), { genislikMm: 20, yukseklikMm: 20 }, { kenarPayi: 0, yumusatma: 0 });
    expect(k.bos).toBe(false);
    expect(k.kutu.w).toBeCloseTo(8, 0);
  });

  it('counts white paper around a motif as "beyaz"', () => {
    const r = disk(120, 30, SIYAH, BEYAZ);
    const k = konturKaynaginiSec(r);
    expect(k.kaynak).toBe('beyaz');
    const c = konturCikar(r, { genislikMm: 30, yukseklikMm: 30 }, { kenarPayi: 0, yumusatma: 0 });
    expect(c.yollar).toHaveLength(1);
    expect(c.kutu.w).toBeCloseTo(15, 0);
  });

  it('cuts the rectangle of a one-colour image and names its colour', () => {
    const k = konturKaynaginiSec(resimYap(90, 60, () => [200, 30, 40, 255]));
    expect(k.kaynak).toBe('dikdortgen');
    expect(k.zemin?.neden).toBe('tek-renk');
    const renk = k.zemin!.renk!;
    [200, 30, 40].forEach((c, i) => expect(Math.abs(renk[i] - c)).toBeLessThanOrEqual(1));
    expect(konturDurumMetni(k.kaynak, k.zemin)).toBe('Resim tek renk: dikdörtgen kesilecek.');
  });

  it('recognises a thin painted frame and cuts the rectangle', () => {
    const r = resimYap(200, 200, (x, y) => {
      if (x < 4 || y < 4 || x > 196 || y > 196) return [20, 40, 160, 255];
      return [200 + Math.round(40 * Math.sin(x / 9)), 120 + Math.round(60 * Math.cos(y / 7)), 30, 255];
    });
    const k = konturKaynaginiSec(r);
    expect(k.kaynak).toBe('dikdortgen');
    expect(k.zemin?.neden).toBe('cerceve');
    expect(k.zemin?.bilgi).toBe('Kenarda çerçeve var: resmin dikdörtgeni kesilecek.');
  });

  it('finds a coloured background and traces the motif on it', () => {
    const r = disk(150, 40, [220, 30, 30, 255], [40, 160, 60, 255]);
    const k = konturKaynaginiSec(r);
    expect(k.kaynak).toBe('zemin');
    expect(k.zemin?.neden).toBe('zemin-rengi');
    const c = konturCikar(r, { genislikMm: 30, yukseklikMm: 30 }, { kenarPayi: 0, yumusatma: 0 }, k);
    expect(c.yollar).toHaveLength(1);
    kesismesiz(c);
    expect(c.kutu.w).toBeCloseTo(16, 0);
    expect(konturDurumMetni(c.kaynak, c.zemin)).toMatch(/^Zemin rengi #[0-9A-F]{6} \(kenardan bulundu, kenarın %100'i\), tolerans \d+\.$/);
  });

  it('ignores a chosen colour that matches under 2 % of the border', () => {
    const r = disk(150, 40, [220, 30, 30, 255], [40, 160, 60, 255]);
    const k = konturKaynaginiSec(r, { zeminRengi: [0, 0, 255] });
    expect(k.kaynak).toBe('zemin');
    expect(k.zemin?.neden).toBe('zemin-rengi');
    const elle = konturKaynaginiSec(r, { zeminRengi: [40, 160, 60], kaynak: 'zemin' });
    expect(elle.zemin?.neden).toBe('elle');
    expect(konturDurumMetni(elle.kaynak, elle.zemin)).toMatch(/^Zemin rengi #28A03C \(seçtiğin renk\), tolerans \d+\.$/);
  });
});

describe('outline geometry', () => {
  // Distance from every outline point to a disc of radius R (mm) centred at c.
  const diskUzakligi = (c: Cokgen, cx: number, R: number) => c.map((p) => Math.hypot(p.x - cx, p.y - cx) - R);

  it.each([
    [2, 'a disc offset outwards'],
    [-2, 'a disc offset inwards'],
    [0, 'a disc on its edge'],
  ])('keeps kenarPayi %s within one raster cell (%s)', (pay) => {
    const r = disk(800, 320); // 40 mm image, disc radius 16 mm
    const k = konturCikar(r, { genislikMm: 40, yukseklikMm: 40 }, { kenarPayi: pay, yumusatma: 0 });
    expect(k.yollar).toHaveLength(1);
    const hucre = 1 / k.pikselMm;
    for (const u of diskUzakligi(k.yollar[0], 20, 16)) expect(Math.abs(u - pay)).toBeLessThanOrEqual(hucre);
    expect(kendiniKesiyorMu(dongu(k.yollar[0]))).toBe(false);
  });

  it('keeps a square outline at the offset from the square', () => {
    const r = resimYap(1000, 1000, (x, y) => (x > 200 && x < 800 && y > 200 && y < 800 ? SIYAH : SAYDAM));
    const k = konturCikar(r, { genislikMm: 50, yukseklikMm: 50 }, { kenarPayi: 3, yumusatma: 0 });
    kesismesiz(k);
    const hucre = 1 / k.pikselMm;
    // Square from 10 to 40 mm; the offset outline is its rounded grown copy.
    for (const p of k.yollar[0]) {
      const dx = Math.max(10 - p.x, 0, p.x - 40);
      const dy = Math.max(10 - p.y, 0, p.y - 40);
      expect(Math.abs(Math.hypot(dx, dy) - 3)).toBeLessThanOrEqual(hucre);
    }
  });

  it('joins two motifs 4 mm apart by a bridge, or keeps them apart', () => {
    // 60 × 30 mm at 5 px/mm: squares 10..25 mm and 29..44 mm wide, 8..22 mm high.
    const r = resimYap(300, 150, (x, y) => {
      const mx = x / 5;
      const my = y / 5;
      return my > 8 && my < 22 && ((mx > 10 && mx < 25) || (mx > 29 && mx < 44)) ? SIYAH : SAYDAM;
    });
    const olcu = { genislikMm: 60, yukseklikMm: 30 };
    const tek = konturCikar(r, olcu, { kenarPayi: 0.5, yumusatma: 0 });
    expect(tek.yollar).toHaveLength(1);
    kesismesiz(tek);
    // The bridge across the gap: the outline's points between the offset squares.
    // Where the outline crosses the vertical line through the middle of the gap.
    const c = tek.yollar[0];
    const ys: number[] = [];
    for (let i = 0; i < c.length; i++) {
      const a = c[i];
      const b = c[(i + 1) % c.length];
      if ((a.x - 27) * (b.x - 27) < 0) ys.push(a.y + ((27 - a.x) / (b.x - a.x)) * (b.y - a.y));
    }
    expect(ys).toHaveLength(2);
    const yari = (Math.max(...ys) - Math.min(...ys)) / 2;
    expect(yari).toBeGreaterThanOrEqual(1 - 0.2);
    expect(yari).toBeLessThanOrEqual(3 + 0.2);
    const ayri = konturCikar(r, olcu, { kenarPayi: 0.5, yumusatma: 0, parca: 'ayri' });
    expect(ayri.yollar).toHaveLength(2);
  });

  it('fills a 0.5 mm² hole even when holes are kept, and keeps a large one', () => {
    const yap = (delik: number) =>
      resimYap(200, 200, (x, y) => {
        const mx = x / 10;
        const my = y / 10;
        if (Math.abs(mx - 10) < delik / 2 && Math.abs(my - 10) < delik / 2) return SAYDAM;
        return mx > 3 && mx < 17 && my > 3 && my < 17 ? SIYAH : SAYDAM;
      });
    const s = { kenarPayi: 0, yumusatma: 0, icBosluklariDoldur: false };
    expect(konturCikar(yap(0.7), { genislikMm: 20, yukseklikMm: 20 }, s).delikler).toHaveLength(0);
    const buyuk = konturCikar(yap(4), { genislikMm: 20, yukseklikMm: 20 }, s);
    expect(buyuk.delikler).toHaveLength(1);
    kesismesiz(buyuk);
    expect(konturCikar(yap(4), { genislikMm: 20, yukseklikMm: 20 }, { ...s, icBosluklariDoldur: true }).delikler).toHaveLength(0);
  });

  it('reuses the content field of a decision for another offset', () => {
    const r = disk(100, 30);
    const karar = konturKaynaginiSec(r);
    const a = konturCikar(r, { genislikMm: 20, yukseklikMm: 20 }, { kenarPayi: 1 }, karar);
    const alan = karar.fark;
    expect(alan).toBeInstanceOf(Float32Array);
    const b = konturCikar(r, { genislikMm: 20, yukseklikMm: 20 }, { kenarPayi: 2 }, karar);
    expect(karar.fark).toBe(alan);
    expect(b.kutu.w).toBeGreaterThan(a.kutu.w + 1.5);
  });

  it('returns an empty contour with the image box when nothing is there', () => {
    const k = konturCikar(resimYap(50, 50, () => SAYDAM), { genislikMm: 10, yukseklikMm: 12 });
    expect(k).toMatchObject({ bos: true, yollar: [], delikler: [], kutu: { x: 0, y: 0, w: 10, h: 12 } });
  });
});

describe('raster and limits', () => {
  it('pads by offset, smoothing and half a millimetre', () => {
    const s = konturSecenekleriniNormallestir({ kenarPayi: 10, yumusatma: 5, parca: 'tek' });
    expect(rasterOlcegi({ genislikMm: 50, yukseklikMm: 50 }, s).m).toBe(15.5);
  });

  it('lays a 100 mm image on 1312 × 1312 cells with a 56-cell margin', () => {
    const r = rasterOlcegi({ genislikMm: 100, yukseklikMm: 100 }, konturSecenekleriniNormallestir());
    expect(r).toMatchObject({ p: 12, v: 56, gw: 1312, gh: 1312, m: 4.5 });
  });

  it.each([
    [{ rgba: new Uint8Array(0), genislik: 20000, yukseklik: 20000 }, 'Resim bıçak izi için çok büyük: en çok 16 milyon piksel işlenebilir.'],
    [{ rgba: new Uint8Array(0), genislik: KONTUR_EN_COK_PIKSEL + 1, yukseklik: 1 }, 'Resim bıçak izi için çok büyük: en çok 16 milyon piksel işlenebilir.'],
    [{ rgba: new Uint8Array(400), genislik: 10.5, yukseklik: 10 }, 'Resim pikselleri eksik.'],
    [{ rgba: new Uint8Array(399), genislik: 10, yukseklik: 10 }, 'Resim pikselleri eksik.'],
    [{ rgba: new Uint8Array(400), genislik: 0, yukseklik: 10 }, 'Resim pikselleri eksik.'],
  ])('refuses a bad image before allocating (%#)', (resim, ileti) => {
    expect(() => konturCikar(resim, { genislikMm: 10, yukseklikMm: 10 })).toThrow(ileti);
    expect(() => konturKaynaginiSec(resim)).toThrow(ileti);
  });

  it('refuses a size that is not positive', () => {
    expect(() => konturCikar(disk(20, 5), { genislikMm: 0, yukseklikMm: 10 })).toThrow('Resim ölçüsü geçersiz.');
  });

  it('simplifies a 300,000-point loop without running out of stack', () => {
    const n = 300_000;
    const d = new Float64Array(2 * n);
    // A rippled circle: the kept points nest the spans tens of levels deep at every ripple.
    for (let i = 0; i < n; i++) {
      const a = (2 * Math.PI * i) / n;
      const r = 1000 + 0.3 * Math.sin(i / 40);
      d[2 * i] = r * Math.cos(a);
      d[2 * i + 1] = r * Math.sin(a);
    }
    const s = douglasPeucker(d, 0.1);
    expect(s.length / 2).toBeGreaterThan(8);
    expect(s.length / 2).toBeLessThan(n);
  });
});

describe('texts', () => {
  it('normalises options, clamping and defaulting', () => {
    const s = konturSecenekleriniNormallestir({ kenarPayi: 99, yumusatma: Number.NaN, kaynak: 'x' as never, zeminRengi: [300, -4, 12.6], zeminToleransi: 1, ek: 1 });
    expect(s).toMatchObject({ kenarPayi: 10, yumusatma: 0.5, kaynak: 'otomatik', zeminRengi: [255, 0, 13], zeminToleransi: 2, ek: 1 });
  });

  it('writes SVG path data and hexadecimal colours', () => {
    expect(svgYolu([[{ x: 0, y: 0 }, { x: 1.23456, y: 0 }, { x: 1, y: -0.0001 }], [{ x: 1, y: 1 }]])).toBe('M0 0L1.235 0L1 0Z');
    expect(renkHex([255, 10, 0])).toBe('#FF0A00');
  });

  it.each([
    ['saydam', null, false, 'Saydam kenar: şekil resmin saydamlığından çıkarıldı.'],
    ['beyaz', null, false, 'Beyaz zemin: kenardaki beyaz kâğıt sayıldı.'],
    ['dikdortgen', null, true, 'Zemin yok seçili: resmin dikdörtgeni kesilecek.'],
    ['dikdortgen', { neden: 'cerceve' as const }, false, 'Kenarda çerçeve var: dikdörtgen kesilecek.'],
    ['dikdortgen', { neden: 'zemin-yok' as const }, false, 'Zemin bulunamadı: dikdörtgen kesilecek.'],
    ['zemin', { renk: [1, 2, 3] as [number, number, number], tolerans: 12.4, guven: 0.755, neden: 'zemin-rengi' as const }, false,
      "Zemin rengi #010203 (kenardan bulundu, kenarın %76'i), tolerans 12."],
  ])('status of %s', (kaynak, ozet, yok, metin) => {
    expect(konturDurumMetni(kaynak, ozet, yok)).toBe(metin);
  });
});
