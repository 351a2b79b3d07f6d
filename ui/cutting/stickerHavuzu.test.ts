import { afterEach, describe, expect, it, vi } from 'vitest';

import { ElleSaat } from '../sources/sinama/elleSaat';
import { isciHavuzuBoyu } from './dosyaTurleri';
import {
  bicakIziIste,
  STICKER_ISCISI_SESSIZLIK_MS,
  havuzBellegiGb,
  stickerHavuzOrtaminiKur,
  stickerHavuzunuHazirla,
  stickerIscileri,
  stickerIscisiAdedi,
  type StickerIscisiBenzeri,
} from './stickerHavuzu';
import type { IzIstekIletisi } from './stickerIscisiGirisi';
import { bosBicakIzi, type BicakIzi, type BicakIziIstegi } from './stickerIzi';

/** A worker that holds every request until the test answers or fails it. */
function tutanIsci() {
  const alinan: IzIstekIletisi[] = [];
  const w: StickerIscisiBenzeri & { alinan: IzIstekIletisi[]; sonlandi: boolean; cevapla(no: number, iz: BicakIzi): void; coksun(): void } = {
    alinan,
    sonlandi: false,
    onmessage: null,
    onerror: null,
    postMessage: (i) => void alinan.push(i),
    terminate() {
      w.sonlandi = true;
    },
    cevapla: (no, iz) => w.onmessage?.({ data: { no, tur: 'bitti', iz } }),
    coksun: () => w.onerror?.({ preventDefault() {} }),
  };
  return w;
}

const istek = (n: number): BicakIziIstegi => ({
  resim: { rgba: new Uint8ClampedArray(4), genislik: 1, yukseklik: 1 },
  dogal: { w: n, h: n },
  kontur: {},
  donmeIzni: true,
  tasma: 0,
});
const izOf = (i: BicakIziIstegi) => bosBicakIzi(i.dogal, 'saydam', 'saydam');

afterEach(() => stickerHavuzOrtaminiKur(null));

describe('sticker worker pool', () => {
  it('sizes itself from the host memory when the web engine tells none', async () => {
    expect(await havuzBellegiGb(undefined, async () => ({ toplamMb: 16384 }))).toBe(16);
    expect(await havuzBellegiGb(6, async () => ({ toplamMb: 16384 }))).toBe(6);
    expect(await havuzBellegiGb(undefined, async () => null)).toBeUndefined();
    expect(await havuzBellegiGb(undefined, () => Promise.reject(new Error('yok')))).toBeUndefined();

    const isciler: ReturnType<typeof tutanIsci>[] = [];
    stickerHavuzOrtaminiKur({
      isciYap: () => (isciler.push(tutanIsci()), isciler.at(-1)!),
      islemci: 8,
      sistemBellegi: async () => ({ toplamMb: 16 * 1024 }),
    });
    await stickerHavuzunuHazirla();
    // Eight processors with 16 GB: four workers (three when the 16 GB would not be known).
    expect(isciler).toHaveLength(4);
    expect(stickerIscisiAdedi()).toBe(isciHavuzuBoyu(8, 16));
  });

  it('gives each request to the worker with the fewest pending, the first on a tie', async () => {
    const isciler: ReturnType<typeof tutanIsci>[] = [];
    stickerHavuzOrtaminiKur({ isciYap: () => (isciler.push(tutanIsci()), isciler.at(-1)!), islemci: 4, bellekGb: 8, saat: new ElleSaat() });
    const vaatler = [1, 2, 3].map((n) => bicakIziIste(istek(n)));
    await vi.waitFor(() => expect(isciler.map((w) => w.alinan.length)).toEqual([1, 1, 1]));
    // The second worker answers: it is now the least busy and takes the next one.
    const ikinci = isciler[1].alinan[0];
    isciler[1].cevapla(ikinci.no, izOf(ikinci.istek));
    expect((await vaatler[1]).resimMm).toEqual({ w: 2, h: 2 });
    void bicakIziIste(istek(4));
    await vi.waitFor(() => expect(isciler.map((w) => w.alinan.length)).toEqual([1, 2, 1]));
    expect(isciler[1].alinan[1].no).toBe(4);
  });

  it('after a worker failure computes the pending traces on this thread and never uses workers again', async () => {
    const isciler: ReturnType<typeof tutanIsci>[] = [];
    const hesapla = vi.fn(izOf);
    stickerHavuzOrtaminiKur({ isciYap: () => (isciler.push(tutanIsci()), isciler.at(-1)!), islemci: 2, bellekGb: 4, hesapla, saat: new ElleSaat() });
    const vaatler = [5, 6, 7].map((n) => bicakIziIste(istek(n)));
    await vi.waitFor(() => expect(isciler[0]?.alinan).toHaveLength(3));
    isciler[0].coksun();
    const izler = await Promise.all(vaatler);
    expect(izler.map((i) => i.resimMm.w)).toEqual([5, 6, 7]);
    expect(hesapla).toHaveBeenCalledTimes(3);
    expect(isciler[0].sonlandi).toBe(true);
    expect(stickerIscileri()).toBeNull();
    expect(stickerIscisiAdedi()).toBe(1);
    // The next run: straight on this thread, no new worker.
    expect((await bicakIziIste(istek(8))).resimMm.w).toBe(8);
    expect(hesapla).toHaveBeenCalledTimes(4);
    expect(isciler).toHaveLength(1);
  });

  it('a worker that holds requests and says nothing for two minutes ends the pool like a failure; answers start the silence again', async () => {
    const saat = new ElleSaat();
    const isciler: ReturnType<typeof tutanIsci>[] = [];
    const hesapla = vi.fn(izOf);
    stickerHavuzOrtaminiKur({ isciYap: () => (isciler.push(tutanIsci()), isciler.at(-1)!), islemci: 2, bellekGb: 4, hesapla, saat });
    const vaatler = [1, 2, 3].map((n) => bicakIziIste(istek(n)));
    await vi.waitFor(() => expect(isciler[0]?.alinan).toHaveLength(3));
    const w = isciler[0];
    // A slow worker: an answer every 100 s keeps it alive.
    saat.ilerle(100_000);
    w.cevapla(w.alinan[0].no, izOf(w.alinan[0].istek));
    saat.ilerle(100_000);
    w.cevapla(w.alinan[1].no, izOf(w.alinan[1].istek));
    expect((await Promise.all(vaatler.slice(0, 2))).map((i) => i.resimMm.w)).toEqual([1, 2]);
    expect(hesapla).not.toHaveBeenCalled();
    // Then nothing more: the third request was taken by a worker that has died without a word.
    saat.ilerle(STICKER_ISCISI_SESSIZLIK_MS - 1_000);
    expect(stickerIscileri()).not.toBeNull();
    saat.ilerle(1_000);
    expect((await vaatler[2]).resimMm.w).toBe(3);
    expect(hesapla).toHaveBeenCalledOnce();
    expect(w.sonlandi).toBe(true);
    expect(stickerIscileri()).toBeNull();
    expect(saat.kurulu).toBe(0);
  });

  it('an idle worker is not watched: a pool without requests lives on however long', async () => {
    const saat = new ElleSaat();
    const w = tutanIsci();
    stickerHavuzOrtaminiKur({ isciYap: () => w, islemci: 2, saat });
    const v = bicakIziIste(istek(4));
    await vi.waitFor(() => expect(w.alinan).toHaveLength(1));
    w.cevapla(w.alinan[0].no, izOf(w.alinan[0].istek));
    await v;
    expect(saat.kurulu).toBe(0);
    saat.ilerle(3_600_000);
    expect(stickerIscileri()).not.toBeNull();
  });

  it('turns a worker error reply into an error with its text', async () => {
    const w = tutanIsci();
    stickerHavuzOrtaminiKur({ isciYap: () => w, islemci: 2, saat: new ElleSaat() });
    const v = bicakIziIste(istek(1));
    await vi.waitFor(() => expect(w.alinan).toHaveLength(1));
    w.onmessage?.({ data: { no: w.alinan[0].no, tur: 'hata', ileti: 'Resim okunamadı.' } });
    await expect(v).rejects.toThrow('Resim okunamadı.');
    expect(stickerIscileri()).not.toBeNull();
  });

  it('runs on this thread without worker support', async () => {
    const hesapla = vi.fn(izOf);
    stickerHavuzOrtaminiKur({ hesapla });
    expect((await bicakIziIste(istek(3))).resimMm.w).toBe(3);
    expect(hesapla).toHaveBeenCalledOnce();
    expect(stickerIscileri()).toBeNull();
  });
});
