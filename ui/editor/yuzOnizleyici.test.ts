import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { CizimSirasi } from '../onizleme/cizimSirasi';
import { YuzOnizleyici, type UretilenKare, type YuzOnizlemeGirdisi } from './yuzOnizleyici';

function kur(pikselHesabi: (detay: number) => number = (d) => d * d) {
  const cizilen: number[] = [];
  const birakilan: string[] = [];
  let hata: Error | null = null;
  const o = new YuzOnizleyici({
    uret: (g: YuzOnizlemeGirdisi): Promise<UretilenKare> => {
      cizilen.push(g.detail);
      if (hata) return Promise.reject(hata);
      return Promise.resolve({
        image: `blob:yuz-${g.index}-${g.detail}-${cizilen.length}`,
        warnings: [],
        width: 100,
        height: 70,
        face: undefined,
        pixels: pikselHesabi(g.detail),
        yerlesimler: [],
      });
    },
    sira: (p) => new CizimSirasi(3, (f) => setTimeout(f, 0)).al(p),
    resmiBirak: (url) => birakilan.push(url),
  });
  return { o, cizilen, birakilan, hataVer: (e: Error | null) => (hata = e) };
}

const bytes = new Uint8Array([1]);
const config = { mode: 'multi' } as unknown as DuzenAyarlari;
const girdi = (index: number, detail: number, c: DuzenAyarlari = config): YuzOnizlemeGirdisi => ({ bytes, config: c, index, enabled: true, detail });

describe('face preview frames', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('reuse a sharper frame and sharpen a coarser one after a pause', async () => {
    const { o, cizilen } = kur();
    o.girdi(girdi(0, 2000));
    expect(o.sonuc().pending).toBe(true);
    await vi.advanceTimersByTimeAsync(16);
    expect(cizilen).toEqual([2000]);
    expect(o.sonuc().snapshot?.detail).toBe(2000);
    expect(o.sonuc().pending).toBe(false);

    o.girdi(girdi(0, 1400));
    await vi.advanceTimersByTimeAsync(1000);
    expect(cizilen).toEqual([2000]);
    expect(o.sonuc()).toMatchObject({ pending: false, sharpening: false });
    expect(o.sonuc().snapshot?.detail).toBe(2000);

    o.girdi(girdi(0, 2800));
    expect(o.sonuc()).toMatchObject({ pending: false, sharpening: true });
    await vi.advanceTimersByTimeAsync(249);
    expect(cizilen).toEqual([2000]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(cizilen).toEqual([2000, 2800]);
    expect(o.sonuc()).toMatchObject({ pending: false, sharpening: false });
    expect(o.kareSayisi).toBe(1);
  });

  it('drop the least recent frame past six, and keep a lone frame above the pixel budget', async () => {
    const { o, birakilan } = kur(() => 10);
    for (let i = 0; i < 7; i++) {
      o.girdi(girdi(i, 1400));
      await vi.advanceTimersByTimeAsync(20);
    }
    expect(o.kareSayisi).toBe(6);
    expect(birakilan).toEqual([expect.stringContaining('blob:yuz-0-')]);

    const buyuk = kur(() => 50_000_000);
    buyuk.o.girdi(girdi(0, 1400));
    await vi.advanceTimersByTimeAsync(20);
    expect(buyuk.o.kareSayisi).toBe(1);
    buyuk.o.girdi(girdi(1, 1400));
    await vi.advanceTimersByTimeAsync(20);
    expect(buyuk.o.kareSayisi).toBe(1);
    expect(buyuk.o.sonuc().snapshot?.index).toBe(1);
  });

  it('report a failure for its inputs only, keep the earlier frame, and ignore a cancelled run', async () => {
    const { o, cizilen, hataVer, birakilan } = kur();
    o.girdi(girdi(0, 1400));
    await vi.advanceTimersByTimeAsync(20);
    hataVer(new Error('Kaynak sayfa bulunamadı.'));
    const baska = { mode: 'multi', gx: 3 } as unknown as DuzenAyarlari;
    o.girdi(girdi(0, 1400, baska));
    await vi.advanceTimersByTimeAsync(20);
    expect(o.sonuc()).toMatchObject({ error: 'Kaynak sayfa bulunamadı.', pending: false });
    expect(o.sonuc().snapshot?.index).toBe(0);
    hataVer(null);
    o.girdi(girdi(1, 1400));
    o.girdi(girdi(2, 1400));
    await vi.advanceTimersByTimeAsync(20);
    expect(cizilen.slice(-1)).toEqual([1400]);
    expect(o.sonuc().snapshot?.index).toBe(2);
    o.kapat();
    expect(birakilan.length).toBe(2);
  });
});
