import { describe, expect, it, vi } from 'vitest';

import { dizVeDenetle, dizimSekliyleDiz } from './dizim';
import type { DizimGirdisi } from './dizimGeometri';
import { ElleSaat } from '../sources/sinama/elleSaat';
import { DIZIM_ISCISI_SESSIZLIK_MS, isciyleDiz, isciyleDizimOzeti, type DizimIscisiBenzeri } from './dizimIscisi';
import { dizimIscisiGirisi, type DizimIstegi, type DizimYaniti } from './dizimIscisiGirisi';
import { kare } from './dizimSinama';

const girdi: DizimGirdisi = { ogeler: [{ id: 'a', sekil: kare(20), adet: 30 }], tabaka: { w: 200, h: 200 }, aralik: 2 };
const hatali: DizimGirdisi = { ...girdi, aralik: -1 };

/** A stand-in worker that runs the real handler after a tick, like a worker thread would. */
function sahteIsci(ayar: { bekle?: boolean; cokmeli?: boolean } = {}) {
  const kayit = { sonlandi: 0, gonderilen: [] as DizimIstegi[] };
  const isci: DizimIscisiBenzeri = {
    onmessage: null,
    onerror: null,
    postMessage(ileti) {
      kayit.gonderilen.push(ileti);
      if (ayar.bekle) return;
      setTimeout(() => {
        if (ayar.cokmeli) {
          isci.onerror?.({ preventDefault() {} });
          return;
        }
        let t = 0;
        dizimIscisiGirisi(ileti, (y) => isci.onmessage?.({ data: structuredClone(y) }), () => (t += 150));
      }, 0);
    },
    terminate() {
      kayit.sonlandi++;
    },
  };
  return { isci, kayit };
}

describe('nesting worker handler', () => {
  it('answers a layout with the in-thread result, progress at most every 100 ms', () => {
    const yanitlar: DizimYaniti[] = [];
    const anlar: number[] = [];
    let t = 0;
    dizimIscisiGirisi(
      { girdi },
      (y) => {
        yanitlar.push(structuredClone(y));
        if (y.tur === 'ilerleme') anlar.push(t);
      },
      () => (t += 40),
    );
    const son = yanitlar.at(-1)!;
    expect(son.tur).toBe('bitti');
    const burada = dizVeDenetle(girdi);
    if (son.tur === 'bitti') {
      expect({ ...son.sonuc, sureMs: 0 }).toEqual({ ...burada.sonuc, sureMs: 0 });
      expect(son.denetim).toEqual(burada.denetim);
    }
    // The clock moves 40 ms per reading: reports come, but never closer than 100 ms.
    expect(anlar.length).toBeGreaterThan(2);
    for (let i = 1; i < anlar.length; i++) expect(anlar[i] - anlar[i - 1]).toBeGreaterThanOrEqual(100);
  });

  it('answers a summary with counts, and an engine error as "hata"', () => {
    const y: DizimYaniti[] = [];
    dizimIscisiGirisi({ girdi: { ...girdi, dizimSekli: 'izgara' }, yalnizOzet: true }, (m) => y.push(m));
    const s = dizimSekliyleDiz({ ...girdi, dizimSekli: 'izgara' });
    expect(y.at(-1)).toEqual({ tur: 'ozet', adet: s.yerlesimler.length, tabaka: s.tabakalar.length });
    const h: DizimYaniti[] = [];
    dizimIscisiGirisi({ girdi: hatali }, (m) => h.push(m));
    expect(h).toEqual([{ tur: 'hata', ileti: 'Aralık eksi olamaz.' }]);
  });
});

describe('running the nesting in a worker', () => {
  it('returns the worker\'s result and ends the worker', async () => {
    const { isci, kayit } = sahteIsci();
    const ilerleme = vi.fn();
    const r = await isciyleDiz(girdi, { isciYap: () => isci, ilerleme });
    expect(r.sonuc.yerlesimler).toHaveLength(30);
    expect(r.denetim.ihlaller).toEqual([]);
    expect(kayit.sonlandi).toBe(1);
    const o = await isciyleDizimOzeti(girdi, { isciYap: () => sahteIsci().isci });
    expect(o).toEqual({ adet: 30, tabaka: 1 });
  });

  it('rejects an engine error with its message', async () => {
    const { isci, kayit } = sahteIsci();
    await expect(isciyleDiz(hatali, { isciYap: () => isci })).rejects.toThrow('Aralık eksi olamaz.');
    expect(kayit.sonlandi).toBe(1);
  });

  it('aborts with "Dizim iptal edildi." and leaves no worker running', async () => {
    const { isci, kayit } = sahteIsci({ bekle: true });
    const d = new AbortController();
    const p = isciyleDiz(girdi, { isciYap: () => isci, iptal: d.signal });
    d.abort();
    await expect(p).rejects.toMatchObject({ name: 'AbortError', message: 'Dizim iptal edildi.' });
    expect(kayit.sonlandi).toBe(1);
    const once = new AbortController();
    once.abort();
    const yap = vi.fn(() => isci);
    await expect(isciyleDiz(girdi, { isciYap: yap, iptal: once.signal })).rejects.toMatchObject({ name: 'AbortError' });
    expect(yap).not.toHaveBeenCalled();
  });

  it('runs on the main thread when no worker can start, or when the worker fails', async () => {
    const burada = dizVeDenetle(girdi);
    const r = await isciyleDiz(girdi, {
      isciYap: () => {
        throw new Error('güvenlik ilkesi');
      },
    });
    expect({ ...r.sonuc, sureMs: 0 }).toEqual({ ...burada.sonuc, sureMs: 0 });
    const { isci, kayit } = sahteIsci({ cokmeli: true });
    const c = await isciyleDiz(girdi, { isciYap: () => isci });
    expect(c.sonuc.yerlesimler).toHaveLength(30);
    expect(kayit.sonlandi).toBe(1);
  });

  it('a worker that says nothing for five minutes is ended and the layout is made here; progress keeps a slow one alive', async () => {
    const saat = new ElleSaat();
    const { isci, kayit } = sahteIsci({ bekle: true });
    const oranlar: number[] = [];
    let sonuc: Awaited<ReturnType<typeof isciyleDiz>> | undefined;
    const p = isciyleDiz(girdi, { isciYap: () => isci, saat, ilerleme: (o) => oranlar.push(o) }).then((r) => (sonuc = r));
    for (let i = 1; i <= 10; i++) {
      saat.ilerle(DIZIM_ISCISI_SESSIZLIK_MS - 1_000);
      isci.onmessage?.({ data: { tur: 'ilerleme', oran: i / 20 } });
    }
    await Promise.resolve();
    expect(sonuc).toBeUndefined();
    saat.ilerle(DIZIM_ISCISI_SESSIZLIK_MS);
    await p;
    // The worker's progress, then the main thread's own from the start.
    expect(oranlar.slice(0, 10)).toEqual(Array.from({ length: 10 }, (_, i) => (i + 1) / 20));
    expect(oranlar.at(-1)).toBe(1);
    expect({ ...sonuc!.sonuc, sureMs: 0 }).toEqual({ ...dizVeDenetle(girdi).sonuc, sureMs: 0 });
    expect(kayit.sonlandi).toBe(1);
    expect(saat.kurulu).toBe(0);
  });
});
