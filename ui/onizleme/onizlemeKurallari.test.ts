import { describe, expect, it, vi } from 'vitest';

import { tumOnbelleklerdenAt } from '../sources/lruOnbellek';
import {
  OrtakBelgeler,
  SIFIR_KAPLAMA,
  agirlikliKaplama,
  kaplamaCiftleri,
  kaplamaSeviyesi,
  karelerisizCiz,
  kucukResimOlcegi,
  murekkepKaplamasi,
  murekkepKutusu,
  murekkepOlcusu,
  murekkepPikseliMi,
  rgbdenCmyk,
  tuvalBoyutu,
  yuzOlcegi,
} from './onizlemeKurallari';

describe('preview rules', () => {
  it.each([
    [0, 'hafif'],
    [119.9, 'hafif'],
    [120, 'orta'],
    [259.9, 'orta'],
    [260, 'agir'],
  ])('coverage %d is %s', (toplam, seviye) => {
    expect(kaplamaSeviyesi(toplam).seviye).toBe(seviye);
  });

  it('thumbnail sizes', () => {
    const boyut = (w: number, h: number) => {
      const s = kucukResimOlcegi(w, h);
      return tuvalBoyutu(w * s, h * s);
    };
    expect(boyut(100, 50)).toEqual({ width: 220, height: 110 });
    expect(boyut(1000, 2000)).toEqual({ width: 110, height: 220 });
    expect(boyut(10000, 1)).toEqual({ width: 220, height: 1 });
  });
});

describe('OrtakBelgeler', () => {
  it('keeps four documents, destroys the least recently used, and drops a failed open', async () => {
    const kapanan: string[] = [];
    let basarisiz = true;
    const ac = vi.fn(async (b: Uint8Array) => {
      if (b[0] === 9 && basarisiz) throw new Error('Worker was destroyed');
      return `belge${b[0]}`;
    });
    const ob = new OrtakBelgeler<string>(4, ac, (b) => kapanan.push(b));
    const baytlar = [1, 2, 3, 4, 5].map((n) => new Uint8Array([n]));
    for (const b of baytlar.slice(0, 4)) await ob.al(b);
    await ob.al(baytlar[0]);
    await ob.al(baytlar[4]);
    expect(kapanan).toEqual(['belge2']);
    expect(ac).toHaveBeenCalledTimes(5);

    const bozuk = new Uint8Array([9]);
    await expect(ob.al(bozuk)).rejects.toThrow('Worker was destroyed');
    basarisiz = false;
    await expect(ob.al(bozuk)).resolves.toBe('belge9');

    // A job's tab closing drops its bytes from every cache.
    expect(tumOnbelleklerdenAt(bozuk)).toBeGreaterThan(0);
    expect(kapanan).toContain('belge9');
  });
});

const raster = (pikseller: [number, number, number, number][]) => Uint8ClampedArray.from(pikseller.flat());

describe('face scale and ink measures', () => {
  it.each([
    [2000, 2000, 4000, 4000 * 4000],
    [2000, 2000, 5000, 4000 * 4000],
    [595, 842, 1400, Math.ceil(595 * (1400 / 842)) * 1400],
  ])('a %d × %d pt face at detail %d has %d pixels', (w, h, detay, piksel) => {
    const s = yuzOlcegi(w, h, detay);
    const { width, height } = tuvalBoyutu(w * s, h * s);
    expect(width * height).toBe(piksel);
  });

  it.each([
    [[255, 255, 255, 255], false],
    [[246, 250, 255, 255], false],
    [[245, 250, 255, 255], true],
    [[0, 0, 0, 9], false],
    [[0, 0, 0, 10], true],
  ] as const)('pixel %j carries ink: %s', (p, beklenen) => {
    expect(murekkepPikseliMi(p[0], p[1], p[2], p[3])).toBe(beklenen);
  });

  it('finds the smallest box of ink pixels, or null on a blank page', () => {
    const B: [number, number, number, number] = [255, 255, 255, 255];
    const S: [number, number, number, number] = [0, 0, 0, 255];
    // 4 × 3 raster, ink at (1,0) and (2,2)
    expect(murekkepKutusu(raster([B, S, B, B, B, B, B, B, B, B, S, B]), 4, 3)).toEqual({ x: 1, y: 0, width: 2, height: 3 });
    expect(murekkepKutusu(raster([B, B, [250, 250, 250, 255], B]), 2, 2)).toBeNull();
    expect(murekkepOlcusu({ x: 0, y: 0, width: 280, height: 140 }, 560, 280, 210, 105)).toEqual({ width: 105, height: 52.5 });
    expect(murekkepOlcusu(null, 560, 280, 210, 105)).toBeNull();
  });

  it.each([
    [[0, 0, 0], [0, 0, 0, 1]],
    [[1, 1, 1], [0, 0, 0, 0]],
    [[0, 1, 1], [1, 0, 0, 0]],
    [[0.5, 0.5, 0.5], [0, 0, 0, 0.5]],
  ])('rgb %j is cmyk %j', (rgb, cmyk) => {
    expect(rgbdenCmyk(rgb[0], rgb[1], rgb[2]).map((v) => Math.round(v * 1000) / 1000)).toEqual(cmyk);
  });

  it('measures coverage over every pixel, transparent ones counted but adding nothing', () => {
    const k = murekkepKaplamasi(raster([[0, 0, 0, 255], [255, 255, 255, 255], [0, 255, 255, 255], [0, 0, 0, 0]]));
    expect(k).toEqual({ c: 25, m: 0, y: 0, k: 25, total: 50, pixels: 4 });
  });

  it('weights page coverages, rounding each channel and the total', () => {
    const sayfa = (c: number) => ({ c, m: 0, y: 0, k: 0, total: c, pixels: 10 });
    expect(agirlikliKaplama([{ kaplama: sayfa(30), agirlik: 2 }, { kaplama: sayfa(0), agirlik: 1 }])).toEqual({
      c: 20, m: 0, y: 0, k: 0, total: 20, pixels: 20,
    });
    expect(agirlikliKaplama([])).toEqual(SIFIR_KAPLAMA);
    expect(kaplamaCiftleri([[1, 0], [0, 2], [2, 1], [3, -1]])).toEqual([[2, 1]]);
  });
});

describe('thumbnail draws without animation frames', () => {
  it('turns the render task off frames and continues each slice in a task of its own', async () => {
    const ic = { _useRequestAnimationFrame: true };
    const gorev: { _internalRenderTask: typeof ic; onContinue?: unknown } = { _internalRenderTask: ic };
    karelerisizCiz(gorev);
    expect(ic._useRequestAnimationFrame).toBe(false);
    const sira: string[] = [];
    const bitti = new Promise<void>((coz) => {
      (gorev.onContinue as (devam: () => void) => void)(() => {
        sira.push('devam');
        coz();
      });
    });
    // Not called on the spot, nor before promise reactions queued after it.
    sira.push('sonra');
    await Promise.resolve();
    sira.push('mikro');
    await bitti;
    expect(sira).toEqual(['sonra', 'mikro', 'devam']);
  });

  it('leaves a task without the frame switch to its frames, still continuing it', async () => {
    const gorev: { onContinue?: unknown } = {};
    karelerisizCiz(gorev);
    await new Promise<void>((coz) => (gorev.onContinue as (devam: () => void) => void)(coz));
    const garip = { _internalRenderTask: { _useRequestAnimationFrame: 'evet' }, onContinue: undefined as unknown };
    karelerisizCiz(garip);
    expect(garip._internalRenderTask._useRequestAnimationFrame).toBe('evet');
  });

  it('continues several waiting slices in the order they were handed in', async () => {
    const sira: number[] = [];
    const gorev: { onContinue?: unknown } = {};
    karelerisizCiz(gorev);
    const devam = gorev.onContinue as (f: () => void) => void;
    await Promise.all([1, 2, 3].map((n) => new Promise<void>((coz) => devam(() => (sira.push(n), coz())))));
    expect(sira).toEqual([1, 2, 3]);
  });
});
