import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { tercihleriDuzelt } from '../imposition/tercihler';
import { KAPANAN_SEKMELER, SEKME_DURUMLARI, sekmeDurumunuUnut } from './duzenCekirdegi';
import { DuzenYoneticisi, ESKI_KAYNAK_BUTCESI, type DuzenBaglantilari } from './duzenYoneticisi';
import { gecmisiPaketle, type GecmisDeposu, type GecmisPaketi } from './gecmisDeposu';
import type { IsKaydi } from './isKaydi';
import { YEDEK_HIZMETLER } from './komsuHizmetler';

const ayar = (gx: number): DuzenAyarlari => ({ ...defaultLayoutConfig(2, 90, 50), gx });

function is(config: DuzenAyarlari, ek: Partial<IsKaydi> = {}): IsKaydi {
  return {
    id: 'is-1',
    name: 'Kart.pdf',
    created: 1,
    no: '2026-0001',
    config,
    source: {
      name: 'Kart.pdf',
      bytes: new Uint8Array(0),
      pageCount: 2,
      firstPageMm: { width: 90, height: 50 },
      thumbnails: [],
      detectedBleed: 0,
      pageGeometries: [
        { width: 90, height: 50, bleed: 0 },
        { width: 90, height: 50, bleed: 0 },
      ],
      geometriSurumu: 3,
    },
    ...ek,
  };
}

class BellekGecmisi implements GecmisDeposu {
  kayitlar = new Map<string, GecmisPaketi>();
  yazilan: GecmisPaketi[] = [];
  async gecmisiOku(id: string) {
    return this.kayitlar.get(id);
  }
  async gecmisiYaz(p: GecmisPaketi) {
    this.yazilan.push(p);
    this.kayitlar.set(p.id, p);
  }
  async gecmisiSil(id: string) {
    this.kayitlar.delete(id);
  }
}

function kur(job: IsKaydi, depo = new BellekGecmisi(), ek: Partial<DuzenBaglantilari> = {}) {
  const guncellenen: IsKaydi[] = [];
  const b: DuzenBaglantilari = {
    update: (j) => void guncellenen.push(j),
    gecmisDeposu: depo,
    simdi: () => 0,
    yazmaOturumu: () => null,
    birim: () => 'mm',
    tercihler: () => tercihleriDuzelt({}),
    hizmetler: () => YEDEK_HIZMETLER,
    metinGenisligi: (m, p) => m.length * p * 0.21,
    ...ek,
  };
  const y = new DuzenYoneticisi(job, b);
  return { y, depo, guncellenen };
}

/** The job's config after the slug information was synced once, as the stored steps hold it. */
function esitlenmis(config: DuzenAyarlari): DuzenAyarlari {
  const { y } = kur(is(config));
  void y.baslat(); // the sync runs before the first wait
  return y.anlik().gecmis.history[0];
}

beforeEach(() => {
  SEKME_DURUMLARI.clear();
  KAPANAN_SEKMELER.clear();
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe('the stored history when a job opens', () => {
  it('a history that ends in the job’s layout is adopted whole with its cursor', async () => {
    const c = esitlenmis(ayar(2));
    const depo = new BellekGecmisi();
    depo.kayitlar.set('is-1', gecmisiPaketle('is-1', [ayar(0), ayar(1), c, ayar(3)], 2));
    const { y } = kur(is(c), depo);
    await y.baslat();
    expect(y.anlik().gecmis.history.map((a) => a.gx)).toEqual([0, 1, 2, 3]);
    expect(y.anlik().gecmis.cursor).toBe(2);
  });

  it('a history whose cursor step differs is kept up to the cursor with the job’s layout appended', async () => {
    const c = esitlenmis(ayar(7));
    const depo = new BellekGecmisi();
    depo.kayitlar.set('is-1', gecmisiPaketle('is-1', [ayar(0), ayar(1), ayar(2)], 1));
    const { y } = kur(is(c), depo);
    await y.baslat();
    expect(y.anlik().gecmis.history.map((a) => a.gx)).toEqual([0, 1, 7]);
    expect(y.anlik().gecmis.cursor).toBe(2);
    expect(depo.yazilan).toHaveLength(1); // written at once
  });

  it('changes are written 600 ms after the last one, and at once when the editor goes', async () => {
    const { y, depo } = kur(is(esitlenmis(ayar(2))));
    await y.baslat();
    y.ayariDegistir({ gx: 3 });
    vi.advanceTimersByTime(599);
    expect(depo.yazilan).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(depo.yazilan.at(-1)?.steps.map((a) => a.gx)).toEqual([2, 3]);
    y.ayariDegistir({ gx: 4 });
    y.kapat();
    expect(depo.yazilan.at(-1)?.steps.map((a) => a.gx)).toEqual([2, 3, 4]);
  });
});

describe('the view across tabs', () => {
  it('a tab switch keeps history and view; a closed tab starts from the stored history, not the stash', async () => {
    const depo = new BellekGecmisi();
    const ilk = kur(is(esitlenmis(ayar(2))), depo);
    await ilk.y.baslat();
    ilk.y.ayariDegistir({ gx: 3 });
    ilk.y.gorunumuDegistir({ zoom: 150, category: 'marks' });
    const son = ilk.guncellenen.at(-1)!;
    ilk.y.kapat();

    const ikinci = kur(son, depo);
    expect(ikinci.y.anlik().gecmis.history.map((a) => a.gx)).toEqual([2, 3]);
    expect(ikinci.y.anlik().zoom).toBe(150);
    expect(ikinci.y.anlik().category).toBe('marks');
    await ikinci.y.baslat();
    ikinci.y.ayariDegistir({ gx: 4 });
    ikinci.y.gorunumuDegistir({ zoom: 200 });
    const sonra = ikinci.guncellenen.at(-1)!;
    sekmeDurumunuUnut('is-1');
    ikinci.y.kapat();
    expect(SEKME_DURUMLARI.has('is-1')).toBe(false);

    const ucuncu = kur(sonra, depo);
    expect(ucuncu.y.anlik().zoom).toBe(90);
    await ucuncu.y.baslat();
    expect(ucuncu.y.anlik().gecmis.history.map((a) => a.gx)).toEqual([2, 3, 4]);
    expect(ucuncu.y.anlik().gecmis.cursor).toBe(2);
  });

  it('a stash that no longer ends in the job’s layout is not used', () => {
    SEKME_DURUMLARI.set('is-1', { history: [ayar(1), ayar(5)], cursor: 1, category: 'size', selected: 0, face: 0, zoom: 120 });
    const { y } = kur(is(ayar(9)));
    expect(y.anlik().gecmis.history).toHaveLength(1);
    expect(y.anlik().zoom).toBe(90);
  });

  it('a stashed "size" category shows as "layout"', () => {
    const c = esitlenmis(ayar(1));
    SEKME_DURUMLARI.set('is-1', { history: [c], cursor: 0, category: 'size', selected: 0, face: 0, zoom: 120 });
    expect(kur(is(c)).y.anlik().category).toBe('layout');
  });
});

describe('slug information and the job record', () => {
  it('a renamed job rewrites the current step in place and hands the shell the new record', async () => {
    const { y, guncellenen } = kur(is(esitlenmis(ayar(2))));
    await y.baslat();
    y.ayariDegistir({ gx: 3 });
    const once = y.anlik().gecmis;
    y.isGuncelle({ ...y.is, name: 'Yeni ad.pdf' });
    const sonra = y.anlik().gecmis;
    expect(sonra.history).toHaveLength(once.history.length);
    expect(sonra.cursor).toBe(once.cursor);
    expect(sonra.history[sonra.cursor].slug.info.name).toBe('Yeni ad.pdf');
    expect(guncellenen.at(-1)?.config.slug.info.name).toBe('Yeni ad.pdf');
  });

  it('undo hands the shell the earlier base layout; a refused patch hands nothing and shows its message', async () => {
    const { y, guncellenen } = kur(is(esitlenmis(ayar(2))));
    await y.baslat();
    y.ayariDegistir({ gx: 3 });
    y.geriAl();
    expect(guncellenen.at(-1)?.config.gx).toBe(2);
    const sayi = guncellenen.length;
    expect(y.ayariDegistir({ cols: 0 })).toBe(false);
    expect(guncellenen).toHaveLength(sayi);
    expect(y.anlik().bildirim).not.toBe('');
  });
});

describe('a new source from a long operation', () => {
  it('keeps edits made meanwhile, adds one step and hands the shell the new source', async () => {
    const { y, guncellenen } = kur(is(esitlenmis(ayar(2))));
    await y.baslat();
    const once = y.anlik().gecmis.history.length;
    y.ayariDegistir({ gx: 5 }); // made while the file was read
    const yeni = { ...y.is.source, pageCount: 3, pageGeometries: [...(y.is.source.pageGeometries ?? []), { width: 90, height: 50, bleed: 0 }] };
    expect(y.kaynagiDegistir(y.is, yeni, (c) => ({ order: [...c.order, 3] }))).toBe(true);
    const g = y.anlik().gecmis;
    expect(g.history).toHaveLength(once + 2);
    expect(g.history[g.cursor]).toEqual(expect.objectContaining({ gx: 5, order: [1, 2, 3] }));
    expect(guncellenen.at(-1)?.source).toBe(yeni);
    expect(guncellenen.at(-1)?.config.order).toEqual([1, 2, 3]);
    y.geriAl();
    expect(y.etkin.order).toEqual([1, 2]);
  });

  it('a source without a layout change is a step of its own, and still reaches the shell', async () => {
    const { y, guncellenen } = kur(is(esitlenmis(ayar(2))));
    await y.baslat();
    const once = y.anlik().gecmis.history.length;
    const yeni = { ...y.is.source, name: 'yeni.pdf' };
    expect(y.kaynagiDegistir(y.is, yeni, () => null)).toBe(false);
    expect(y.anlik().gecmis.history).toHaveLength(once + 1);
    expect(guncellenen.at(-1)?.source).toBe(yeni);
  });
});

describe('undo and redo of a new source', () => {
  const pdf = (metin: string) => new TextEncoder().encode(`%PDF-1.7 ${metin}`);
  const kaynakli = (bytes: Uint8Array) => is(esitlenmis(ayar(2)), { source: { ...is(ayar(2)).source, bytes } });
  const kaynakSurumleri = (y: DuzenYoneticisi) => y.anlik().gecmis.history.map((c) => c.kaynakSurumu ?? '');

  it('undo brings the earlier source back to the editor and the shell, redo the new one again', async () => {
    const { y, guncellenen } = kur(kaynakli(pdf('eski')));
    await y.baslat();
    const eski = y.is.source;
    y.ayariDegistir({ gx: 3 });
    const yeni = { ...eski, bytes: pdf('yeni'), firstPageMm: { width: 40, height: 40 } };
    y.kaynagiDegistir(y.is, yeni, () => null); // a resize of some image pages: no layout change
    const [, , surum] = kaynakSurumleri(y);
    expect(kaynakSurumleri(y)).toEqual(['', '', surum]);
    expect(surum).not.toBe('');
    expect(guncellenen.at(-1)?.config.kaynakSurumu).toBe(surum);

    y.geriAl();
    expect(y.is.source).toBe(eski);
    expect(guncellenen.at(-1)?.source).toBe(eski);
    expect(guncellenen.at(-1)?.config).toEqual(expect.objectContaining({ gx: 3 }));
    expect(guncellenen.at(-1)?.config.kaynakSurumu).toBeUndefined();
    y.geriAl(); // a layout step: the source stays
    expect(y.is.source).toBe(eski);
    expect(y.etkin.gx).toBe(2);

    y.yinele();
    y.yinele();
    expect(y.is.source).toBe(yeni);
    expect(guncellenen.at(-1)?.source).toBe(yeni);
    expect(guncellenen.at(-1)?.config.kaynakSurumu).toBe(surum);
  });

  it('the source and its layout change are one step; later edits, templates and files keep its source', async () => {
    const { y } = kur(kaynakli(pdf('eski')));
    await y.baslat();
    const eski = y.is.source;
    const yeni = { ...eski, bytes: pdf('yeni') };
    expect(y.kaynagiDegistir(y.is, yeni, () => ({ w: 40, h: 40 }))).toBe(true);
    const surum = y.etkin.kaynakSurumu;
    // A layout file made with another job's source, and the clean reset's step, name none of their own.
    y.ayariDegistir({ gx: 4, kaynakSurumu: 'baska-is' });
    y.adimEkle({ ...y.taban, gx: 6, kaynakSurumu: undefined });
    expect(kaynakSurumleri(y).slice(-3)).toEqual([surum, surum, surum]);
    y.geriAl();
    y.geriAl();
    expect(y.is.source).toBe(yeni);
    expect(y.etkin.w).toBe(40);
    y.geriAl();
    expect(y.is.source).toBe(eski);
    expect(y.etkin.w).toBe(90);
    // A new edit after undo cuts the redo steps; the new source is dropped with them.
    y.ayariDegistir({ gx: 9 });
    expect(kaynakSurumleri(y)).toEqual(['', '']);
    expect(y.is.source).toBe(eski);
  });

  it('a source that cannot be kept (a skeleton) ends the way back: undo then changes only the layout', async () => {
    const iskeletBaytlari = pdf('%VQISKELET 1');
    const { y: y2, guncellenen } = kur(kaynakli(pdf('eski')), undefined, { kaynakTutulurMu: (s) => s.bytes !== iskeletBaytlari });
    await y2.baslat();
    const iskelet = { ...y2.is.source, bytes: iskeletBaytlari };
    const eski = y2.is.source;
    const yeni = { ...eski, bytes: pdf('yeni') };
    y2.kaynagiDegistir(y2.is, yeni, () => ({ gx: 5 }));
    y2.kaynagiDegistir(y2.is, iskelet, () => ({ gx: 6 }));
    y2.geriAl();
    y2.geriAl();
    expect(y2.etkin.gx).toBe(2);
    expect(y2.is.source).toBe(iskelet);
    expect(guncellenen.at(-1)?.source).toBe(iskelet);
    y2.yinele();
    y2.yinele();
    expect(y2.is.source).toBe(iskelet);
  });

  it('keeps earlier sources within the budget, dropping the oldest first', async () => {
    const buyuk = (n: number) => ({ length: ESKI_KAYNAK_BUTCESI / 2 + n }) as unknown as Uint8Array;
    const { y: y2 } = kur(kaynakli(pdf('eski')), undefined, { kaynakTutulurMu: () => true });
    await y2.baslat();
    const ilk = y2.is.source;
    const kaynaklar = [1, 2, 3].map((n) => ({ ...ilk, bytes: buyuk(n) }));
    for (const [i, k] of kaynaklar.entries()) y2.kaynagiDegistir(y2.is, k, () => ({ gx: 10 + i }));
    // Kept besides the current (third): the second; the first big one and the original are dropped.
    y2.geriAl();
    expect(y2.is.source).toBe(kaynaklar[1]);
    y2.geriAl();
    expect(y2.etkin.gx).toBe(10);
    expect(y2.is.source).toBe(kaynaklar[1]);
    y2.geriAl();
    expect(y2.etkin.gx).toBe(2);
    expect(y2.is.source).toBe(kaynaklar[1]);
    y2.yinele();
    y2.yinele();
    y2.yinele();
    expect(y2.is.source).toBe(kaynaklar[2]);
  });

  it('a hidden tab keeps its earlier sources, not its current one, within one budget for all hidden tabs', async () => {
    const buyuk = (n: number) => ({ length: ESKI_KAYNAK_BUTCESI / 2 + n }) as unknown as Uint8Array;
    // Both records first: making one opens an editor of "is-1" for a moment.
    const isler = [{ ...kaynakli(buyuk(0)), id: 'is-1' }, { ...kaynakli(buyuk(1)), id: 'is-2' }];
    const gizle = async (id: string) => {
      const { y } = kur(isler.find((j) => j.id === id)!, undefined, { kaynakTutulurMu: () => true });
      await y.baslat();
      y.kaynagiDegistir(y.is, { ...y.is.source, bytes: buyuk(1) }, () => null);
      y.kapat();
    };
    await gizle('is-1');
    await gizle('is-2');
    expect(SEKME_DURUMLARI.get('is-1')?.kaynaklar?.map(([surum, k]) => [surum, k.bytes.length])).toEqual([['', ESKI_KAYNAK_BUTCESI / 2]]);
    expect(SEKME_DURUMLARI.get('is-2')?.kaynaklar).toEqual([]);
  });

  it('the kept sources survive the editor going away with its tab still open', async () => {
    const { y, depo, guncellenen } = kur(kaynakli(pdf('eski')));
    await y.baslat();
    const eski = y.is.source;
    const yeni = { ...eski, bytes: pdf('yeni') };
    y.kaynagiDegistir(y.is, yeni, () => null);
    const job = guncellenen.at(-1)!;
    y.kapat();
    const { y: y2 } = kur(job, depo);
    await y2.baslat();
    expect(y2.anlik().gecmis.history).toHaveLength(2);
    expect(y2.is.source).toBe(yeni);
    y2.geriAl();
    expect(y2.is.source).toBe(eski);
    y2.kapat();
    sekmeDurumunuUnut('is-1');
  });
});

describe('the cutting machines of the preferences', () => {
  it('a machine whose barcode moves in the settings moves the barcode of the open job at once', () => {
    let makine = { id: 'km-000001', ad: 'Graphtec', tur: 'graphtec' as const, bicim: 'pdf' as const, barkod: true, barkodX: 10, barkodY: 5 };
    const hizmetler = {
      ...YEDEK_HIZMETLER,
      isBarkoduAyari: (_: DuzenAyarlari, m: readonly (typeof makine)[], isNo: string | undefined) =>
        m[0] && isNo ? { isNo, x: m[0].barkodX, y: m[0].barkodY } : undefined,
    };
    const { y } = kur(is({ ...ayar(0), etiketIsi: true, kesim: { makine: 'km-000001' } }), undefined, {
      tercihler: () => tercihleriDuzelt({ kesimMakineleri: [makine] }),
      hizmetler: () => hizmetler,
    });
    const once = y.anlik();
    expect(y.etkin.isBarkodu).toEqual({ isNo: '2026-0001', x: 10, y: 5 });
    let bildirildi = 0;
    y.abone(() => bildirildi++);
    // Nothing of the machines changed: the same layers, no redraw.
    y.tercihlerDegisti();
    expect(bildirildi).toBe(0);
    makine = { ...makine, barkodX: 25 };
    y.tercihlerDegisti();
    expect(y.etkin.isBarkodu).toEqual({ isNo: '2026-0001', x: 25, y: 5 });
    expect(bildirildi).toBe(1);
    expect(y.anlik()).not.toBe(once);
    y.kapat();
    sekmeDurumunuUnut('is-1');
  });
});
