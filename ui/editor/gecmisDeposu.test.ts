import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import { defaultLayoutConfig, type DuzenAyarlari, type EyeMark } from '../imposition/duzenAyarlari';
import {
  BLOB_ONEKI,
  derinEsit,
  gecmisDeposuOlustur,
  gecmisiBirlestir,
  gecmisiPaketle,
  gecmisPaketiniAc,
  GecmisYazici,
  type GecmisDeposu,
  type GecmisPaketi,
} from './gecmisDeposu';

const adim = (n: number, ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({ ...defaultLayoutConfig(1, 90, 50), gx: n, ...ek });
const isaret = (ek: Partial<EyeMark>): EyeMark => ({ x: 0, y: 0, width: 5, height: 5, ...ek });

describe('packing a history', () => {
  const gecmis = Array.from({ length: 120 }, (_, i) => adim(i));

  it.each([
    [119, 70, 49],
    [30, 30, 0],
    [0, 0, 0],
  ])('120 steps, cursor %i: stored from step %i with cursor %i', (cursor, ilk, yeniCursor) => {
    const p = gecmisiPaketle('is', gecmis, cursor);
    expect(p.steps).toHaveLength(50);
    expect(p.steps[0].gx).toBe(ilk);
    expect(p.steps[49].gx).toBe(ilk + 49);
    expect(p.cursor).toBe(yeniCursor);
  });

  it('stores long mark images once and shared lists once; short ones stay inline', () => {
    const uzun = 'd'.repeat(4096);
    const kisa = 'k'.repeat(4095);
    const liste = [isaret({ png: uzun, pdf: 'x'.repeat(5000) }), isaret({ pdf: 'x'.repeat(5000), png: kisa })];
    const p = gecmisiPaketle('is', [adim(0, { eyeMarks: liste }), adim(1, { eyeMarks: liste }), adim(2)], 2);
    expect(p.blobs).toEqual([uzun, 'x'.repeat(5000)]);
    expect(p.steps[0].eyeMarks).toBe(p.steps[1].eyeMarks);
    expect(p.steps[0].eyeMarks![0]).toMatchObject({ png: `${BLOB_ONEKI}0`, pdf: `${BLOB_ONEKI}1` });
    expect(p.steps[0].eyeMarks![1]).toMatchObject({ png: kisa, pdf: `${BLOB_ONEKI}1` });
    expect(liste[0].png).toBe(uzun); // the editor's steps are not touched
    const acik = gecmisPaketiniAc(p)!;
    expect(acik.history[1].eyeMarks).toEqual(liste);
  });
});

describe('unpacking a stored record', () => {
  const kayit = (ek: Partial<GecmisPaketi> & Record<string, unknown>) => ({ id: 'is', cursor: 0, steps: [adim(0), adim(1), adim(2)], blobs: [], ...ek });

  it.each([
    ['2.7', 2],
    [-5, 0],
    [99, 2],
    ['abc', 0],
  ])('cursor %j restores %i', (cursor, beklenen) => {
    expect(gecmisPaketiniAc(kayit({ cursor: cursor as number }))?.cursor).toBe(beklenen);
  });

  it('ignores a record whose blob reference cannot be resolved, and empty records', () => {
    const steps = [adim(0, { eyeMarks: [isaret({ png: `${BLOB_ONEKI}3` })] })];
    expect(gecmisPaketiniAc({ id: 'is', cursor: 0, steps, blobs: ['a', 'b'] })).toBeNull();
    expect(gecmisPaketiniAc({ id: 'is', cursor: 0, steps: [] })).toBeNull();
    expect(gecmisPaketiniAc(undefined)).toBeNull();
  });
});

describe('structural equality', () => {
  it.each([
    [{ a: 1, b: undefined }, { a: 1 }, true],
    [[1, 2], { 0: 1, 1: 2 }, false],
    [{ a: NaN }, { a: NaN }, false],
    [{ a: [1, { b: 2 }] }, { a: [1, { b: 2 }] }, true],
    [null, {}, false],
  ])('%j vs %j', (a, b, sonuc) => {
    expect(derinEsit(a, b)).toBe(sonuc);
  });
});

describe('restoring when the editor opens the job', () => {
  const guncel = adim(5);

  it('adopts a stored history whose current step is the job', () => {
    const kayit = gecmisiPaketle('is', [adim(3), adim(4), adim(5)], 2);
    expect(gecmisiBirlestir(kayit, [guncel], guncel)).toMatchObject({ cursor: 2 });
  });

  it('keeps the editor\'s single step for a one-step record equal to the job', () => {
    expect(gecmisiBirlestir(gecmisiPaketle('is', [adim(5)], 0), [guncel], guncel)).toBeNull();
  });

  it('appends the job when it changed after the history was written', () => {
    const kayit = gecmisiPaketle('is', [adim(1), adim(2), adim(3)], 1);
    const s = gecmisiBirlestir(kayit, [guncel], guncel)!;
    expect(s.history.map((c) => c.gx)).toEqual([1, 2, 5]);
    expect(s.cursor).toBe(2);
  });

  it('leaves an editor alone that already has more than one step', () => {
    expect(gecmisiBirlestir(gecmisiPaketle('is', [adim(1), adim(5)], 1), [adim(4), guncel], guncel)).toBeNull();
  });
});

describe('history store and writer', () => {
  it('reads, writes and deletes records', async () => {
    const fabrika = new IDBFactory();
    const depo = gecmisDeposuOlustur(() => fabrika);
    const paket = gecmisiPaketle('is-1', [adim(1), adim(2)], 1);
    await depo.gecmisiYaz(paket);
    expect(await depo.gecmisiOku('is-1')).toEqual(paket);
    await depo.gecmisiSil('is-1');
    expect(await depo.gecmisiOku('is-1')).toBeUndefined();
  });

  function sahte(kayit?: GecmisPaketi) {
    const yazilan: GecmisPaketi[] = [];
    const depo: GecmisDeposu = {
      gecmisiOku: async () => kayit,
      gecmisiYaz: async (p) => {
        yazilan.push(p);
      },
      gecmisiSil: async () => undefined,
    };
    return { depo, yazilan };
  }

  it('ten changes 100 ms apart cause one write, 600 ms after the last', async () => {
    vi.useFakeTimers();
    try {
      const { depo, yazilan } = sahte();
      const y = new GecmisYazici(depo, 'is', globalThis);
      await y.geriYukle(() => ({ history: [adim(0)], cursor: 0, config: adim(0) }), () => undefined);
      expect(yazilan).toHaveLength(0);
      const gecmis = [adim(0)];
      for (let i = 1; i <= 10; i++) {
        gecmis.push(adim(i));
        y.degisti([...gecmis], i);
        vi.advanceTimersByTime(100);
      }
      expect(yazilan).toHaveLength(0);
      vi.advanceTimersByTime(499);
      expect(yazilan).toHaveLength(0);
      vi.advanceTimersByTime(1);
      expect(yazilan).toHaveLength(1);
      expect(yazilan[0].cursor).toBe(10);
    } finally {
      vi.useRealTimers();
    }
  });

  it('writes a changed job\'s history at once after restoring, and flushes on close', async () => {
    vi.useFakeTimers();
    try {
      const { depo, yazilan } = sahte(gecmisiPaketle('is', [adim(1), adim(2)], 1));
      const y = new GecmisYazici(depo, 'is', globalThis);
      let alinan: number[] = [];
      await y.geriYukle(
        () => ({ history: [adim(7)], cursor: 0, config: adim(7) }),
        (g) => (alinan = g.history.map((c) => c.gx)),
      );
      expect(alinan).toEqual([1, 2, 7]);
      expect(yazilan).toHaveLength(1);
      y.degisti([adim(1), adim(2), adim(7), adim(8)], 3);
      y.kapat();
      expect(yazilan).toHaveLength(2);
      expect(yazilan[1].steps).toHaveLength(4);
      y.degisti([adim(9)], 0);
      vi.advanceTimersByTime(1000);
      expect(yazilan).toHaveLength(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it('a damaged record is ignored as a whole: the editor keeps its step and its history is written again', async () => {
    for (const steps of [[adim(0), null], [adim(0), 5], ['x']]) {
      expect(gecmisPaketiniAc({ id: 'is', cursor: 0, steps, blobs: [] })).toBeNull();
    }
    // A broken mark entry is left as it is, never a failure.
    const bozukIsaret = adim(0, { eyeMarks: [null as unknown as EyeMark] });
    expect(gecmisPaketiniAc({ id: 'is', cursor: 0, steps: [bozukIsaret], blobs: [] })?.history).toEqual([bozukIsaret]);
    vi.useFakeTimers();
    try {
      const { depo, yazilan } = sahte({ id: 'is', cursor: 1, steps: [adim(0), null], blobs: [] } as unknown as GecmisPaketi);
      const y = new GecmisYazici(depo, 'is', globalThis);
      const uygula = vi.fn();
      await y.geriYukle(() => ({ history: [adim(7)], cursor: 0, config: adim(7) }), uygula);
      expect(uygula).not.toHaveBeenCalled();
      y.degisti([adim(7), adim(8)], 1);
      vi.advanceTimersByTime(1000);
      expect(yazilan.map((p) => p.steps.map((c) => c.gx))).toEqual([[7, 8]]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('changes before the restore has finished arm nothing', async () => {
    vi.useFakeTimers();
    try {
      const { depo, yazilan } = sahte();
      const y = new GecmisYazici(depo, 'is', globalThis);
      y.degisti([adim(0), adim(1)], 1);
      vi.advanceTimersByTime(1000);
      expect(yazilan).toHaveLength(0);
    } finally {
      vi.useRealTimers();
    }
  });
});
