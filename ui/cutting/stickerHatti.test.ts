import { beforeEach, describe, expect, it, vi } from 'vitest';

import { dizVeDenetle, dizimSekliyleDiz } from './dizim';
import { kare } from './dizimSinama';
import { stickerAyariniNormallestir } from './stickerAyarlari';
import {
  guncelDurum,
  stickerDiziminiCalistir,
  stickerGirdiImzasi,
  stickerHazirlikMetni,
  type StickerDurumu,
  type StickerGirdisi,
  type StickerHattiHizmetleri,
} from './stickerHatti';
import type { BicakIzi, BicakIziIstegi } from './stickerIzi';
import {
  BaytliOnbellek,
  SiraliOnbellek,
  stickerOnbellekleri,
  stickerOnbelleginiTemizle,
  DIZIM_SINIRI,
  IZ_SINIRI,
  OZET_SINIRI,
  ONIZLEME_SINIRI,
} from './stickerOnbellekleri';

function iz(w: number, olcuHatasi?: string): BicakIzi {
  const s = kare(w);
  return {
    bos: false,
    olcek: 1,
    resimMm: { w, h: w },
    sekil: { yollar: s.yollar.map((p) => [...p]), kutu: s.kutu },
    delikler: [],
    tasmaYollari: s.yollar.map((p) => [...p]),
    kaynak: 'saydam',
    ...(olcuHatasi ? { olcuHatasi } : {}),
  };
}

/** Stand-ins that count every call; page n is an n×10 mm square image. */
function sahteler(ek: Partial<StickerHattiHizmetleri> = {}) {
  const sayac = { olcu: 0, ciz: 0, iz: 0, diz: 0, ozet: 0 };
  const h: StickerHattiHizmetleri = {
    sayfaOlcusu: async (_b, s) => (sayac.olcu++, { w: s * 10, h: s * 10 }),
    sayfayiCiz: async (_b, s, boy, ist) => {
      sayac.ciz++;
      return {
        ...(ist.raster ? { raster: { rgba: new Uint8ClampedArray(16), genislik: 2, yukseklik: 2, dogal: { w: s * 10, h: s * 10 } } } : {}),
        ...(ist.onizleme ? { onizleme: { adres: `veri:${s}:${boy}`, bayt: 10 } } : {}),
      };
    },
    isciAdedi: async () => 2,
    bicakIziIste: async (i: BicakIziIstegi) => (sayac.iz++, iz(i.dogal.w)),
    diz: async (girdi, s) => (sayac.diz++, s.ilerleme(0.5), dizVeDenetle(girdi)),
    ozet: async (girdi) => {
      sayac.ozet++;
      const r = dizimSekliyleDiz(girdi);
      return { adet: r.yerlesimler.length, tabaka: r.tabakalar.length };
    },
    saat: () => 0,
    ...ek,
  };
  return { h, sayac };
}

function girdi(ek: Partial<StickerGirdisi> = {}): StickerGirdisi {
  return {
    etkin: true,
    isId: 'is1',
    kaynak: new Uint8Array([1]),
    sayfalar: [1, 2],
    ayar: stickerAyariniNormallestir({ tabakayiDoldur: false }),
    ogeler: { '1': { adet: 3 }, '2': { adet: 2 } },
    kaynaklar: {},
    tabaka: { w: 200, h: 200 },
    yasakAlanlar: [],
    ...ek,
  };
}

async function calistir(g: StickerGirdisi, h: StickerHattiHizmetleri, iptal = new AbortController().signal) {
  const durumlar: StickerDurumu[] = [];
  const karsilastirma: unknown[] = [];
  await stickerDiziminiCalistir(g, h, iptal, { yaz: (d) => durumlar.push(d), karsilastirma: (_a, k) => karsilastirma.push(k) });
  return { durumlar, son: durumlar.at(-1)!, karsilastirma };
}

beforeEach(() => {
  for (const o of Object.values(stickerOnbellekleri)) o.temizle();
});

describe('sticker pipeline run', () => {
  it('renders, traces and nests each page once; the same inputs again touch nothing', async () => {
    const { h, sayac } = sahteler();
    const g = girdi();
    const { son, durumlar } = await calistir(g, h);
    expect(son.asama).toBe('hazir');
    expect(son.gosterim!.sonuc.yerlesimler).toHaveLength(5);
    expect(son.gosterim!.imza).toBe(stickerGirdiImzasi(g));
    expect(Object.keys(son.gosterim!.resimler)).toEqual(['1', '2']);
    expect(durumlar[0].yazi).toBe('Resimler hazırlanıyor (0 / 2)…');
    expect(durumlar.map((d) => d.yazi)).toContain('Tabakaya diziliyor (%50)…');
    expect(sayac).toMatchObject({ olcu: 2, ciz: 2, iz: 2, diz: 1 });
    await calistir(g, h);
    expect(sayac).toMatchObject({ olcu: 2, ciz: 2, iz: 2, diz: 1 });
  });

  it('an alignment change keeps the run key, so nothing reruns', () => {
    const g = girdi();
    const sag = { ...g, ayar: { ...g.ayar, hizala: { yatay: 'sag' as const } } };
    expect(stickerGirdiImzasi(sag)).toBe(stickerGirdiImzasi(g));
    expect(stickerGirdiImzasi({ ...g, yasakAlanlar: [{ x: 1, y: 1, w: 5, h: 5 }] })).not.toBe(stickerGirdiImzasi(g));
  });

  it('a superseded run writes no state and caches nothing after its abort', async () => {
    const iptal = new AbortController();
    let birak!: () => void;
    const bekle = new Promise<void>((c) => (birak = c));
    const { h, sayac } = sahteler({ bicakIziIste: async (i) => (await bekle, iz(i.dogal.w)) });
    const yazilan: StickerDurumu[] = [];
    const run = stickerDiziminiCalistir(girdi(), h, iptal.signal, { yaz: (d) => yazilan.push(d) });
    await vi.waitFor(() => expect(sayac.ciz).toBe(2));
    const once = yazilan.length;
    iptal.abort();
    birak();
    await run;
    expect(yazilan).toHaveLength(once);
    expect(sayac.diz).toBe(0);
    expect(stickerOnbellekleri.dizimler.size).toBe(0);
  });

  it('fails with the first size problem in page order, before nesting', async () => {
    const { h, sayac } = sahteler({
      bicakIziIste: async (i) => iz(i.dogal.w, i.dogal.w === 20 ? 'İkinci sığmıyor.' : i.dogal.w === 30 ? 'Üçüncü sığmıyor.' : undefined),
    });
    const { son } = await calistir(girdi({ sayfalar: [3, 1, 2] }), h);
    expect(son).toMatchObject({ asama: 'hata', hata: 'Üçüncü sığmıyor.', gosterim: null });
    expect(sayac.diz).toBe(0);
  });

  it('renders on while traces are in flight, up to twice the workers in flight, and keeps page order', async () => {
    const bekleyen: (() => void)[] = [];
    const cizilen: number[] = [];
    let ucusta = 0;
    let enCok = 0;
    const { h } = sahteler({
      isciAdedi: async () => 2,
      sayfayiCiz: async (_b, s, boy) => {
        cizilen.push(s);
        return { raster: { rgba: new Uint8ClampedArray(16), genislik: 2, yukseklik: 2, dogal: { w: s * 10, h: s * 10 } }, onizleme: { adres: `veri:${s}:${boy}`, bayt: 10 } };
      },
      bicakIziIste: (i: BicakIziIstegi) =>
        new Promise<BicakIzi>((coz) => {
          enCok = Math.max(enCok, ++ucusta);
          bekleyen.push(() => {
            ucusta--;
            coz(iz(i.dogal.w));
          });
        }),
    });
    const sayfalar = [1, 2, 3, 4, 5, 6, 7, 8];
    const ogeler = Object.fromEntries(sayfalar.map((s) => [String(s), { adet: 1 }]));
    const is = calistir(girdi({ sayfalar, ogeler, tabaka: { w: 400, h: 400 } }), h);
    // Three page loops, but four slots: the fourth page is rendered while three traces are out.
    await vi.waitFor(() => expect(bekleyen.length).toBe(4));
    expect(cizilen).toEqual([1, 2, 3, 4]);
    // The last trace answers first: its slot lets the fifth page in.
    bekleyen.splice(3, 1)[0]();
    await vi.waitFor(() => expect(cizilen).toEqual([1, 2, 3, 4, 5]));
    while (cizilen.length < sayfalar.length || bekleyen.length > 0) {
      bekleyen.shift()?.();
      await new Promise((r) => setTimeout(r, 0));
    }
    const { son } = await is;
    expect(enCok).toBe(4);
    expect(son.asama).toBe('hazir');
    expect(Object.keys(son.gosterim!.resimler).map(Number)).toEqual(sayfalar);
  });

  it('a failing trace fails the run with its text', async () => {
    const { h } = sahteler({
      bicakIziIste: async (i: BicakIziIstegi) => {
        if (i.dogal.w === 20) throw new Error('İz çıkarılamadı.');
        return iz(i.dogal.w);
      },
    });
    const { son } = await calistir(girdi({ sayfalar: [1, 2, 3] }), h);
    expect(son).toMatchObject({ asama: 'hata', hata: 'İz çıkarılamadı.' });
  });

  it('a failing page fails the run with its text and releases the waiting pages', async () => {
    const { h } = sahteler({
      isciAdedi: async () => 1,
      sayfayiCiz: async (_b, s) => {
        if (s === 2) throw new Error('Resim çizilemedi (tuval açılamadı).');
        return { raster: { rgba: new Uint8ClampedArray(4), genislik: 1, yukseklik: 1, dogal: { w: 1, h: 1 } }, onizleme: { adres: 'a', bayt: 1 } };
      },
    });
    const { son } = await calistir(girdi({ sayfalar: [1, 2, 3, 4, 5, 6] }), h);
    expect(son).toMatchObject({ asama: 'hata', hata: 'Resim çizilemedi (tuval açılamadı).' });
  });

  it.each([
    ['no pages', { sayfalar: [] }, 'Dizilecek resim yok.'],
    ['a white border that does not fit', { ayar: stickerAyariniNormallestir({ enBuyuk: { w: 5, h: 5 }, beyazKenar: 2 }) }, "5 × 5 mm'de 2 mm beyaz kenar sığmıyor: kenar en çok 1,5 mm olabilir."],
  ])('%s ends at once', async (_ad, ek, metin) => {
    const { h, sayac } = sahteler();
    const { son } = await calistir(girdi(ek as Partial<StickerGirdisi>), h);
    expect(son).toMatchObject({ asama: 'hata', hata: metin });
    expect(sayac.ciz).toBe(0);
  });

  it('brings the other shape’s summary in the background, then finds it in the cache', async () => {
    const { h, sayac } = sahteler();
    const g = girdi();
    const ilk = await calistir(g, h);
    expect(ilk.son.gosterim!.karsilastirma).toBeUndefined();
    await vi.waitFor(() => expect(ilk.karsilastirma).toHaveLength(1));
    expect(ilk.karsilastirma[0]).toEqual({ siki: { adet: 5, tabaka: 1 }, izgara: { adet: 5, tabaka: 1 } });
    const ikinci = await calistir(g, h);
    expect(ikinci.son.gosterim!.karsilastirma).toEqual({ siki: { adet: 5, tabaka: 1 }, izgara: { adet: 5, tabaka: 1 } });
    expect(sayac.ozet).toBe(1);
  });

  it('a changed source misses every cache, even with the same job and pages', async () => {
    const { h, sayac } = sahteler();
    await calistir(girdi(), h);
    await calistir(girdi({ kaynak: new Uint8Array([1]) }), h);
    expect(sayac).toMatchObject({ olcu: 4, ciz: 4, iz: 4 });
  });

  it('clearing one source forgets only its entries', async () => {
    const { h } = sahteler();
    const a = new Uint8Array([1]);
    await calistir(girdi({ kaynak: a }), h);
    await calistir(girdi({ kaynak: new Uint8Array([2]) }), h);
    expect(stickerOnbellekleri.izler.size).toBe(4);
    stickerOnbelleginiTemizle(a);
    expect(stickerOnbellekleri.izler.size).toBe(2);
    expect(stickerOnbellekleri.onizlemeler.size).toBe(2);
    expect(stickerOnbellekleri.rasterler.size).toBe(2);
  });
});

describe('export readiness', () => {
  it.each<[string, Partial<StickerDurumu>, boolean, string | null]>([
    ['ready and current', {}, true, null],
    ['shown layout made from other inputs', {}, false, 'Sticker dizimi hesaplanıyor; bitince yeniden dene.'],
    ['still working', { asama: 'dizim' }, true, 'Sticker dizimi hesaplanıyor; bitince yeniden dene.'],
    ['failed', { asama: 'hata', hata: 'Bozuk resim.', gosterim: null }, true, 'Bozuk resim.'],
  ])('%s', async (_ad, ek, ayni, beklenen) => {
    const { h } = sahteler();
    const g = girdi();
    const { son } = await calistir(g, h);
    const imza = ayni ? stickerGirdiImzasi(g) : stickerGirdiImzasi({ ...g, yasakAlanlar: [{ x: 0, y: 0, w: 10, h: 10 }] });
    expect(stickerHazirlikMetni({ ...son, ...ek }, g.ayar, imza)).toBe(beklenen);
  });

  it('a finished layout whose inputs changed reads as waiting at once, its sheets kept on screen', async () => {
    const { h } = sahteler();
    const g = girdi();
    const { son } = await calistir(g, h);
    expect(guncelDurum(son, stickerGirdiImzasi(g))).toBe(son);
    // The alignment is applied without a rerun: still ready.
    expect(guncelDurum(son, stickerGirdiImzasi({ ...g, ayar: { ...g.ayar, hizala: { yatay: 'sol', dikey: 'ust' } } }))).toBe(son);
    const yeni = stickerGirdiImzasi({ ...g, ayar: { ...g.ayar, aralik: g.ayar.aralik + 1 } });
    const d = guncelDurum(son, yeni);
    expect(d).toMatchObject({ asama: 'bekliyor', oran: null, yazi: 'Hazırlanıyor…', hata: '' });
    expect(d.gosterim).toBe(son.gosterim);
    expect(stickerHazirlikMetni(d, g.ayar, yeni)).toBe('Sticker dizimi hesaplanıyor; bitince yeniden dene.');
    // A failure or a run in progress is left as it is.
    const hata: StickerDurumu = { asama: 'hata', oran: null, yazi: '', hata: 'Bozuk resim.', gosterim: null };
    expect(guncelDurum(hata, yeni)).toBe(hata);
    const calisan: StickerDurumu = { ...son, asama: 'dizim', oran: 0.5, yazi: 'Tabakaya diziliyor (%50)…' };
    expect(guncelDurum(calisan, yeni)).toBe(calisan);
  });

  it('nothing placed names the fill switch', async () => {
    const { h } = sahteler();
    const g = girdi({ ogeler: {} });
    const { son } = await calistir(g, h);
    expect(stickerHazirlikMetni(son, g.ayar, stickerGirdiImzasi(g))).toBe('Tabakaya hiç sticker yerleşmedi: adet gir ya da "Tabakayı doldur"u aç.');
  });
});

describe('sticker caches', () => {
  it('drop the oldest inserted beyond their counts: 600 traces, 12 layouts, 24 summaries', () => {
    expect([IZ_SINIRI, DIZIM_SINIRI, OZET_SINIRI]).toEqual([600, 12, 24]);
    const c = new SiraliOnbellek<number>(DIZIM_SINIRI);
    for (let i = 0; i < 15; i++) c.set('k' + i, i);
    expect([...c.kayitlar.keys()]).toEqual(Array.from({ length: 12 }, (_, i) => 'k' + (i + 3)));
  });

  it('keep rasters within the byte budget, oldest first, the newest always', () => {
    const r = new BaytliOnbellek<Uint8Array>(Infinity, 100, (v) => v.byteLength);
    r.set('a', new Uint8Array(40));
    r.set('b', new Uint8Array(40));
    r.set('c', new Uint8Array(40));
    expect([...r.kayitlar.keys()]).toEqual(['b', 'c']);
    expect(r.bayt).toBe(80);
    r.set('dev', new Uint8Array(500));
    expect([...r.kayitlar.keys()]).toEqual(['dev']);
    expect(r.bayt).toBe(500);
  });

  it('bound previews by count and bytes, revoking the addresses they drop', () => {
    const birakilan: string[] = [];
    const p = new BaytliOnbellek<{ adres: string; bayt: number }>(3, 1000, (v) => v.bayt, (v) => birakilan.push(v.adres));
    for (const a of ['a', 'b', 'c', 'd']) p.set(a, { adres: 'blob:' + a, bayt: 100 });
    expect(birakilan).toEqual(['blob:a']);
    p.set('e', { adres: 'blob:e', bayt: 950 });
    expect([...p.kayitlar.keys()]).toEqual(['e']);
    expect(birakilan).toEqual(['blob:a', 'blob:b', 'blob:c', 'blob:d']);
    p.onekleAt('');
    expect(birakilan.at(-1)).toBe('blob:e');
    expect(ONIZLEME_SINIRI).toBe(2000);
  });

  it('revoke object addresses of the shared preview cache', () => {
    const iptal = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    stickerOnbellekleri.onizlemeler.set('x|1', { adres: 'blob:x', bayt: 1 });
    stickerOnbelleginiTemizle({});
    expect(iptal).not.toHaveBeenCalled();
    stickerOnbellekleri.onizlemeler.temizle();
    expect(iptal).toHaveBeenCalledWith('blob:x');
    iptal.mockRestore();
  });
});

