import { describe, expect, it } from 'vitest';

import { stickerAyariniNormallestir } from '../cutting/stickerAyarlari';
import { isBarkoduKutusu } from '../cutting/isBarkodu';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { yonOkuCizimi, yonOkuIsareti, yonOkuSvgYollari } from '../imposition/girisOku';
import { defaultKunyeAyari } from '../imposition/isaretAyarlari';
import { stickerGirdisiKur, stickerSayfalari, stickerYasakAlanlari } from './stickerGirdisi';
import type { StickerDurumu } from '../cutting/stickerHatti';
import { stickerAltCubukMetni, stickerOgesiniBirlestir, zeminiHepsineYamasi } from './useStickerCalismaAlani';
import { dizVeDenetle } from '../cutting/dizim';
import { kutusu, yerlesimYollari } from '../cutting/dizimGeometri';
import { daire } from '../cutting/dizimSinama';
import { isaretHizmetleri } from '../cutting/isaretHizmetleri';
import { makineIsaretiMi } from '../cutting/makineIsareti';
import { etkinAyar, tabanAyar, type EtkinBaglam } from './duzenCekirdegi';
import { YEDEK_HIZMETLER } from './komsuHizmetler';

const taban = (): DuzenAyarlari => ({ ...defaultLayoutConfig(3, 50, 50), isTipi: 'sticker', sw: 320, sh: 450 });

describe('sticker keep-out areas', () => {
  it('grow eye marks by their clear area, add the slug box for sheet 1 of 99 and the job barcode', () => {
    const c: DuzenAyarlari = {
      ...taban(),
      eyeMarks: [
        { id: 'a', name: 'Sol üst', x: 10, y: 10, width: 5, height: 5, bosluk: 2 },
        { id: 'b', x: 300, y: 10, width: 5, height: 5 },
      ],
      slug: { ...defaultKunyeAyari(), enabled: true, x: 20, y: 430, size: 6, rotation: 0 },
      isBarkodu: { isNo: '1234', x: 100, y: 5 },
    };
    const metinler: string[] = [];
    const alanlar = stickerYasakAlanlari(c, (m) => (metinler.push(m), 60), 0);
    expect(alanlar.slice(0, 2)).toEqual([
      { x: 8, y: 8, w: 9, h: 9, ad: 'Sol üst' },
      { x: 300, y: 10, w: 5, h: 5, ad: 'Eye mark' },
    ]);
    const h = (6 * 25.4) / 72 * 1.25;
    expect(alanlar[2].ad).toBe('Künye');
    expect(alanlar[2].x).toBeCloseTo(19);
    expect(alanlar[2].y).toBeCloseTo(429);
    expect(alanlar[2].w).toBeCloseTo(64);
    expect(alanlar[2].h).toBeCloseTo(h + 2);
    expect(metinler[0]).toMatch(/1\/99|1 \/ 99|99/);
    expect(alanlar[3]).toEqual({ ...isBarkoduKutusu(c.isBarkodu!, { w: 320, h: 450 }), ad: 'İş barkodu' });
    expect(stickerYasakAlanlari(taban(), () => 0, 0)).toEqual([]);
  });

  it('the feed arrow keeps its clear area and carries its own drawing for the preview', () => {
    const cizim = yonOkuCizimi(10, true, 'alt');
    const ok = yonOkuIsareti(cizim, 150, 440);
    const c: DuzenAyarlari = { ...taban(), girisYonu: { ok: true, kenar: 'alt', boyut: 10, yazi: true }, eyeMarks: [ok] };
    const [alan] = stickerYasakAlanlari(c, () => 0, 0);
    expect(alan).toMatchObject({ x: 149, y: 439, w: cizim.w + 2, h: 12, ad: 'Yön oku', yonOku: true });
    expect(alan.cizim).toEqual({ x: 150, y: 440, ...yonOkuSvgYollari(cizim) });
    expect(alan.cizim!.yazi.length).toBeGreaterThan(0);
    // A mark made with other settings (no lettering now): the clear area alone, not a wrong arrow.
    const [eski] = stickerYasakAlanlari({ ...c, girisYonu: { ok: true, kenar: 'alt', boyut: 10 } }, () => 0, 0);
    expect(eski.yonOku).toBe(true);
    expect(eski.cizim).toBeUndefined();
  });

  it('take each page of the order once, within the source', () => {
    expect(stickerSayfalari({ order: [1, 2, 2, null, 9, 3, 1] }, 3)).toEqual([1, 2, 3]);
  });

  it('build the pipeline input from the repaired configuration', () => {
    const c = { ...taban(), sticker: { beyazKenar: 99 }, stickerOgeler: { '1': { adet: 3.7 }, x: 5 }, stickerKaynaklar: { '1': { ad: 'a.png', px: [10, 20] }, '2': { px: 'bozuk' } } };
    const g = stickerGirdisiKur({ c, isId: 'is', kaynak: new Uint8Array(), sayfaSayisi: 3, etkin: true, yasakAlanlar: [] });
    expect(g.ayar.beyazKenar).toBe(10);
    expect(g.ogeler).toEqual({ '1': { adet: 3 } });
    expect(g.kaynaklar).toEqual({ '1': { ad: 'a.png', px: [10, 20] }, '2': {} });
    expect(g.tabaka).toEqual({ w: 320, h: 450 });
    expect(g.etkin).toBe(true);
    expect(stickerGirdisiKur({ c: { ...c, isTipi: 'etiket' }, isId: 'is', kaynak: new Uint8Array(), sayfaSayisi: 3, etkin: true, yasakAlanlar: [] }).etkin).toBe(false);
  });
});

describe('per-image edits', () => {
  it('merge under the page, drop keys set to nothing and items left empty', () => {
    const o = { '1': { adet: 2, aci: 90 }, '2': { adet: 1 } };
    expect(stickerOgesiniBirlestir(o, 1, { aci: undefined })).toEqual({ '1': { adet: 2 }, '2': { adet: 1 } });
    expect(stickerOgesiniBirlestir(o, 2, { adet: undefined })).toEqual({ '1': { adet: 2, aci: 90 } });
    expect(stickerOgesiniBirlestir(o, 3, { zemin: { yok: true } })).toEqual({ ...o, '3': { zemin: { yok: true } } });
  });

  it.each([
    [{ yok: true }, { kaynak: 'yok' }],
    [{ renk: [10, 20, 30] as [number, number, number], tolerans: 30 }, { kaynak: 'zemin', zeminRengi: [10, 20, 30], zeminToleransi: 30 }],
  ])('"Hepsine uygula" with %j', (zemin, beklenen) => {
    const ayar = stickerAyariniNormallestir({});
    const r = zeminiHepsineYamasi(ayar, { '1': { zemin }, '2': { adet: 3, zemin: { yok: true } } }, [1, 2], 1);
    expect(r.sticker).toMatchObject(beklenen);
    expect(r.stickerOgeler).toEqual({ '2': { adet: 3 } });
  });
});

describe('the canvas bottom bar of a sticker job', () => {
  const sonuc = { yerlesimler: Array.from({ length: 1234 }, (_, i) => ({ id: `s${i % 2 ? 1 : 2}` })), tabakalar: [{}, {}], sigmayanlar: [], hucre: 1, sureMs: 0 };
  const hazir = { asama: 'hazir', yazi: '', hata: '', gosterim: { sonuc, enKisaAralik: 2 } } as unknown as StickerDurumu;
  it.each([
    ['a finished layout, in mm', hazir, 'mm', '1.234 sticker · 2 tabaka · en kısa aralık 2 mm · tabaka 320 × 450 mm'],
    ['sheet size in whole inches', hazir, 'in', '1.234 sticker · 2 tabaka · en kısa aralık 2 mm · tabaka 13 × 18 inç'],
    ['the old sheets while a new run waits', { ...hazir, asama: 'bekliyor', yazi: 'Hazırlanıyor…' }, 'mm', 'Hazırlanıyor…'],
    ['progress', { ...hazir, asama: 'iz', yazi: 'Bıçak izleri çıkarılıyor (3 / 8)…', gosterim: null }, 'mm', 'Bıçak izleri çıkarılıyor (3 / 8)…'],
    ['an error', { ...hazir, asama: 'hata', hata: 'Dizilecek resim yok.', gosterim: null }, 'mm', 'Dizilecek resim yok.'],
    ['an error without text', { ...hazir, asama: 'hata', gosterim: null }, 'mm', 'Sticker dizimi yapılamadı.'],
  ] as const)('%s', (_, durum, birim, metin) => {
    expect(stickerAltCubukMetni(durum as StickerDurumu, { w: 320, h: 450 }, birim)).toBe(metin);
  });
});

describe('a sticker sheet with the machine\'s registration marks', () => {
  // The sticker job's effective configuration as the editor derives it: the Graphtec ARMS preset
  // gives four 10 mm L marks 10 mm from the edges, each with 5 mm of clear paper around it.
  const baglam: EtkinBaglam = {
    geometriler: undefined,
    makineler: [],
    isNo: undefined,
    hizmetler: { ...YEDEK_HIZMETLER, ...isaretHizmetleri },
    metinGenisligi: () => 0,
    zaman: 0,
  };
  const adim: DuzenAyarlari = { ...taban(), etiketIsi: true, makineIsareti: { tur: 'graphtec' } };
  const etkin = etkinAyar(tabanAyar(adim, baglam), baglam);
  const isaretler = (etkin.eyeMarks ?? []).filter(makineIsaretiMi);
  const alanlar = stickerYasakAlanlari(etkin, () => 0, 0);

  it('the marks are generated and each keeps its clear area out of the nesting', () => {
    expect(isaretler.map((m) => [m.x, m.y, m.width])).toEqual([
      [10, 10, 10],
      [300, 10, 10],
      [10, 430, 10],
      [300, 430, 10],
    ]);
    for (const m of isaretler) expect(alanlar).toContainEqual({ x: m.x - 5, y: m.y - 5, w: 20, h: 20, ad: m.name });
  });

  it.each(['siki', 'izgara'] as const)('%s nesting of a full sheet leaves every clear area empty', (dizimSekli) => {
    const sekil = daire(12);
    const girdi = { ogeler: [{ id: 'a', sekil }], tabaka: { w: 320, h: 450, yasakAlanlar: alanlar }, aralik: 2, tabakayiDoldur: true, dizimSekli };
    const { sonuc, denetim } = dizVeDenetle(girdi);
    expect(denetim.ihlaller).toEqual([]);
    expect(sonuc.yerlesimler.length).toBeGreaterThan(100);
    // Independently of the checker: no sticker's box enters a mark's clear area.
    for (const y of sonuc.yerlesimler) {
      const k = kutusu(yerlesimYollari(y, sekil))!;
      for (const m of isaretler) {
        const ayri = k.x + k.w <= m.x - 5 || k.x >= m.x + m.width + 5 || k.y + k.h <= m.y - 5 || k.y >= m.y + m.height + 5;
        expect(ayri, `${dizimSekli} ${JSON.stringify(k)} ${m.name}`).toBe(true);
      }
    }
    // And the corners are used up to the clear areas: some sticker stands in the top-left 40 mm square.
    const yakin = sonuc.yerlesimler.some((y) => {
      const k = kutusu(yerlesimYollari(y, sekil))!;
      return k.x < 40 && k.y < 40;
    });
    expect(yakin).toBe(true);
  });
});
