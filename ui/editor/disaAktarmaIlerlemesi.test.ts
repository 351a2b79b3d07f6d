import { describe, expect, test, vi } from 'vitest';

import { BolumIlerlemesi, IlerlemeDeposu, ilerlemeBildirici, type IlerlemeOrtami } from './disaAktarmaIlerlemesi';

function ortam(gorunur = false) {
  let simdi = 0;
  const depo = new IlerlemeDeposu();
  const gorevCubugu: (number | null | undefined)[] = [];
  const birak = vi.fn(async () => undefined);
  const o: IlerlemeOrtami = {
    depo,
    gorevCubugu: (oran) => void gorevCubugu.push(oran),
    saat: () => simdi,
    gorunur: () => gorunur,
    birak,
  };
  return { o, depo, gorevCubugu, birak, ileri: (ms: number) => (simdi += ms) };
}

describe('IlerlemeDeposu', () => {
  test('replaces the value, notifies subscribers and unsubscribes', () => {
    const d = new IlerlemeDeposu();
    const a = vi.fn();
    const b = vi.fn();
    const birakA = d.abone(a);
    d.abone(b);
    expect(d.al()).toBeNull();
    d.koy({ oran: 0.5, yazi: 'x' });
    expect(d.al()).toEqual({ oran: 0.5, yazi: 'x' });
    birakA();
    d.koy(null);
    expect(a).toHaveBeenCalledTimes(1);
    expect(b).toHaveBeenCalledTimes(2);
    expect(d.al()).toBeNull();
  });
});

describe('ilerlemeBildirici', () => {
  test('drops calls within 120 ms of the last accepted one unless first or last', () => {
    const { o, gorevCubugu, ileri } = ortam();
    const bildir = ilerlemeBildirici(o, '');
    // [ms since the previous call, done, total, accepted]
    const satirlar: [number, number, number, boolean][] = [
      [0, 0, 10, true],
      [50, 1, 10, false],
      [69, 2, 10, false],
      [1, 3, 10, true], // 120 ms after the first
      [119, 4, 10, false],
      [0, 0, 10, true], // a first call always passes
      [10, 10, 10, true], // so does the last
      [10, 5, 10, false],
    ];
    const kabul: boolean[] = [];
    for (const [ms, biten, toplam] of satirlar) {
      ileri(ms);
      const once = gorevCubugu.length;
      bildir(biten, toplam);
      kabul.push(gorevCubugu.length > once);
    }
    expect(kabul).toEqual(satirlar.map((s) => s[3]));
  });

  test.each<[string, [number, number, string?][], number, string]>([
    ['the first face', [[0, 4]], 0, 'Tabaka 1 / 4'],
    ['half way', [[2, 4]], 0.5, 'Tabaka 3 / 4'],
    ['the end', [[4, 4]], 1, 'PDF yazılıyor…'],
    ['no faces counts as done', [[0, 0]], 1, 'PDF yazılıyor…'],
    ['barcodes take the first 0.3', [[50, 100, 'barkod']], 0.15, 'Barkod/QR 50 / 100'],
    ['after barcodes the faces take the rest', [[100, 100, 'barkod'], [1, 2]], 0.3 + 0.7 * 0.5, 'Tabaka 2 / 2'],
    ['numbers in Turkish format', [[1233, 5000]], 1233 / 5000, 'Tabaka 1.234 / 5.000'],
  ])('%s', (_ad, cagrilar, oran, yazi) => {
    const { o, depo, ileri, gorevCubugu } = ortam();
    const bildir = ilerlemeBildirici(o, '');
    for (const [b, t, a] of cagrilar) {
      ileri(200);
      bildir(b, t, a);
    }
    expect(depo.al()!.oran).toBeCloseTo(oran, 10);
    expect(depo.al()!.yazi).toBe(yazi);
    expect(gorevCubugu.at(-1)).toBeCloseTo(oran, 10);
  });

  test('a part of several: the prefix, and the fraction spread over the parts', () => {
    const { o, depo } = ortam();
    ilerlemeBildirici(o, 'Bölüm 2/4 · ', 1, 4)(1, 2);
    expect(depo.al()).toEqual({ oran: (1 + 0.5) / 4, yazi: 'Bölüm 2/4 · Tabaka 2 / 2' });
    ilerlemeBildirici(o, 'Prova · ')(3, 3);
    expect(depo.al()).toEqual({ oran: 1, yazi: 'Prova · PDF yazılıyor…' });
  });

  test('yields to the event loop only while the page is visible', async () => {
    const gizli = ortam(false);
    expect(ilerlemeBildirici(gizli.o, '')(0, 1)).toBeUndefined();
    expect(gizli.birak).not.toHaveBeenCalled();
    const acik = ortam(true);
    await ilerlemeBildirici(acik.o, '')(0, 1);
    expect(acik.birak).toHaveBeenCalledTimes(1);
  });
});

describe('BolumIlerlemesi', () => {
  test('the mean of the parts, barcodes at 0.3, finished parts at 1', () => {
    const { o, depo, gorevCubugu } = ortam();
    const t = new BolumIlerlemesi(o, 'Bölüm', 4, 2);
    t.ilerle(0, 1, 2);
    expect(depo.al()).toEqual({ oran: 0.5 / 4, yazi: 'Bölüm: 0 / 4 hazır · 2 worker' });
    t.ilerle(1, 10, 10, 'barkod');
    expect(t.oran()).toBeCloseTo((0.5 + 0.3) / 4);
    t.bitti(0);
    expect(depo.al()).toEqual({ oran: (1 + 0.3) / 4, yazi: 'Bölüm: 1 / 4 hazır · 2 worker' });
    t.ilerle(9, 1, 1);
    expect(gorevCubugu).toHaveLength(3);
  });
});
