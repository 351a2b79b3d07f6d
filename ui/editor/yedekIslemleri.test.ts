import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';

import { BellekDeposu } from '../imposition/depolama';
import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import { isNoAtamasi } from '../imposition/isNo';
import type { KagitEbadi } from '../imposition/kagitEbatlari';
import { tercihleriDuzelt, type Tercihler } from '../imposition/tercihler';
import type { IsKaydi } from './isKaydi';
import { SABLON_KAYDEDILEMEDI, sablonDeposuOlustur } from './sablonDeposu';
import { yedekYaz } from './yedekDosyasi';
import { yedekAl, yedektenGeriYukle, yeniOnce, type GeriYuklemeBaglantilari } from './yedekIslemleri';

function bilgisayar(isler: IsKaydi[] = [], yerel = new BellekDeposu()) {
  const fabrika = new IDBFactory();
  const sablonlar = sablonDeposuOlustur({ indexedDB: () => fabrika, yerel, yay: () => undefined, kanal: () => null });
  const d = {
    liste: [...isler],
    kayitlar: [] as IsKaydi[],
    gorseller: new Map<string, unknown[]>(),
    kagitlar: [] as KagitEbadi[],
    tercihler: tercihleriDuzelt({}),
    kaydetHatasi: null as ((j: IsKaydi) => boolean) | null,
    dosya: null as { bytes: Uint8Array; ad: string } | null,
  };
  const b: GeriYuklemeBaglantilari = {
    isler: () => d.liste,
    async isiKaydet(job) {
      if (d.kaydetHatasi?.(job)) throw new DOMException('dolu', 'QuotaExceededError');
      d.kayitlar.push(job);
    },
    async isGorselleriniYaz(id, g) {
      d.gorseller.set(id, g);
    },
    isNolariAta: (l) => isNoAtamasi(l, {}).atanan,
    listeyeEkle(yeni) {
      d.liste = yeniOnce([...d.liste, ...yeni]);
    },
    sablonlar,
    savedPaperSizes: () => [...d.kagitlar],
    savePaperSizes(l) {
      d.kagitlar = [...l];
      return true;
    },
    tercihleriOku: () => d.tercihler,
    tercihleriYaz(t) {
      d.tercihler = tercihleriDuzelt(t);
      return true;
    },
  };
  const al = () =>
    yedekAl({
      sablonlar,
      savedPaperSizes: b.savedPaperSizes,
      tercihleriOku: b.tercihleriOku,
      uygulama: '1.0.32',
      async kaydet(bytes, ad) {
        d.dosya = { bytes, ad };
        return { saved: true };
      },
      simdi: () => new Date(2026, 11, 17, 10),
    });
  return { d, b, sablonlar, al };
}

const pdf = new Uint8Array([0x25, 0x50, 0x44, 0x46]);

function eskiIs(id: string, fazla: Partial<IsKaydi> = {}): IsKaydi {
  return {
    id,
    name: id + '.pdf',
    created: Date.UTC(2026, 5, 1),
    config: defaultLayoutConfig(1, 90, 50),
    source: { bytes: pdf } as never,
    ...fazla,
  };
}

const eskiYedek = (isler: unknown[], fazla: Record<string, unknown> = {}) =>
  new Blob(
    yedekYaz({
      tarih: '2025-01-01T00:00:00.000Z',
      tercihler: { birim: 'cm', hataRaporu: 'evet' },
      kagitlar: [],
      sablonlar: {},
      gorseller: {},
      isler,
      ...fazla,
    }),
  );

describe('taking a backup', () => {
  it('reports templates and sizes, and writes no jobs', async () => {
    const { d, sablonlar, al } = bilgisayar();
    await sablonlar.sablonKaydet('A', { mode: 'multi' });
    await sablonlar.sablonKaydet('B', {});
    d.kagitlar = [{ name: 'Kuşe', width: 350, height: 500 }];
    expect(await al()).toBe('Yedek alındı: 2 şablon, 1 kâğıt ebadı ve ayarlar (işler yedeğe girmez).');
    expect(d.dosya?.ad).toBe('VelmarQuin-ayarlar-2026-12-17.json');
    expect(new TextDecoder().decode(d.dosya?.bytes).endsWith('"gorseller":{},"isler":[]}')).toBe(true);
  });

  it('answers an empty text when the dialog was cancelled', async () => {
    const { sablonlar } = bilgisayar();
    const sonuc = await yedekAl({
      sablonlar,
      savedPaperSizes: () => [],
      tercihleriOku: () => tercihleriDuzelt({}),
      uygulama: '1',
      kaydet: async () => ({ saved: false }),
    });
    expect(sonuc).toBe('');
  });
});

describe('restoring', () => {
  it('moves settings to another computer, keeps its problem-report answer and adds nothing twice', async () => {
    const eski = bilgisayar();
    await eski.sablonlar.sablonKaydet('Kartvizit', { mode: 'multi', cols: 2, rows: 5 });
    eski.d.kagitlar = [{ name: 'Kuşe', width: 350, height: 500 }];
    eski.d.tercihler = tercihleriDuzelt({ birim: 'cm', hataRaporu: 'evet' });
    await eski.al();
    const dosya = new Blob([eski.d.dosya!.bytes as BlobPart]);

    const yeni = bilgisayar();
    expect(await yedektenGeriYukle(dosya, yeni.b)).toBe('0 iş, 1 şablon, 1 kâğıt ebadı eklendi; ayarlar yedektekiyle değişti.');
    expect(yeni.sablonlar.kayitliSablonlar()).toEqual({ Kartvizit: { mode: 'multi', cols: 2, rows: 5 } });
    expect(yeni.d.kagitlar).toEqual(eski.d.kagitlar);
    expect(yeni.d.tercihler.birim).toBe('cm');
    expect((yeni.d.tercihler as Tercihler).hataRaporu).toBe('sorulmadi');
    expect(await yedektenGeriYukle(dosya, yeni.b)).toBe('0 iş, 0 şablon, 0 kâğıt ebadı eklendi; ayarlar yedektekiyle değişti.');
  });

  it('restores the jobs of an old backup: existing ids untouched, taken numbers renumbered, images kept', async () => {
    const mevcut = eskiIs('var', { no: '2026-0007', updated: Date.UTC(2026, 6, 1) });
    const { d, b } = bilgisayar([mevcut]);
    const gorsel = [{ key: 'logo', name: 'logo.png', kind: 'image', bytes: new Uint8Array([7]) }];
    const dosya = eskiYedek(
      [
        eskiIs('var', { name: 'başka içerik' }),
        eskiIs('cakisan', { no: '2026-0007' }),
        eskiIs('serbest', { no: '2026-0042', pinned: 'evet' as never }),
        { ...eskiIs('pdfsiz'), source: {} },
      ],
      { gorseller: { cakisan: gorsel, var: gorsel } },
    );
    expect(await yedektenGeriYukle(dosya, b)).toBe(
      "2 iş, 0 şablon, 0 kâğıt ebadı eklendi; 1 iş zaten vardı, dokunulmadı; 1 iş okunamadı (yedekte PDF'i yok ya da bozuk); ayarlar yedektekiyle değişti.",
    );
    const no = Object.fromEntries(d.kayitlar.map((j) => [j.id, j.no]));
    expect(no).toEqual({ cakisan: '2026-0008', serbest: '2026-0042' });
    expect(d.kayitlar.map((j) => (j.source as { bytes: Uint8Array }).bytes)).toEqual([pdf, pdf]);
    expect(d.kayitlar[1].pinned).toBe(false);
    expect(d.kayitlar[1].updated).toBe(d.kayitlar[1].created);
    expect([...d.gorseller.keys()]).toEqual(['cakisan']);
    expect(d.liste.map((j) => j.id)).toEqual(['var', 'cakisan', 'serbest']);
    expect(d.liste.slice(1).map((j) => (j.source as { bytes?: Uint8Array }).bytes?.length ?? 0)).toEqual([0, 0]);
  });

  it('restores jobs named with direction controls or nothing visible under clean names, and says how many', async () => {
    const { d, b } = bilgisayar();
    const dosya = eskiYedek([eskiIs('yon', { name: 'fatura\u202efdp.exe.pdf' }), eskiIs('bos', { name: '\u2066 \u2069' }), eskiIs('duz', { name: ' Afiş.pdf' })]);
    expect(await yedektenGeriYukle(dosya, b)).toBe(
      '3 iş, 0 şablon, 0 kâğıt ebadı eklendi; 2 işin adı düzeltildi (görünmez yazı yönü karakteri ya da boş ad); ayarlar yedektekiyle değişti.',
    );
    expect(d.kayitlar.map((j) => j.name)).toEqual(['faturafdp.exe.pdf', 'Adsız iş', ' Afiş.pdf']);
  });

  it('puts the jobs saved so far into the list before reporting a failing save', async () => {
    const { d, b } = bilgisayar();
    d.kaydetHatasi = (j) => j.id === 'iki';
    await expect(yedektenGeriYukle(eskiYedek([eskiIs('bir'), eskiIs('iki'), eskiIs('uc')]), b)).rejects.toThrow(
      /^iki\.pdf geri yüklenemedi: programın depolama alanı dolu\./,
    );
    expect(d.liste.map((j) => j.id)).toEqual(['bir']);
    expect(d.tercihler.birim).toBe('mm');
  });

  it('ends with the template store sentence and keeps the restored jobs in the list', async () => {
    const { d, b } = bilgisayar();
    b.sablonlar = { ...b.sablonlar, sablonlariEkle: async () => ({ eklenen: 0, hata: SABLON_KAYDEDILEMEDI }) };
    const dosya = eskiYedek([eskiIs('bir')], { sablonlar: { A: {} } });
    await expect(yedektenGeriYukle(dosya, b)).rejects.toThrow(SABLON_KAYDEDILEMEDI);
    expect(d.liste.map((j) => j.id)).toEqual(['bir']);
  });

  it('adds only paper sizes the paper pane would accept', async () => {
    const { d, b } = bilgisayar();
    d.kagitlar = [{ name: 'Kuşe', width: 350, height: 500 }];
    const kagitlar = [
      { name: 'Kuşe', width: 1, height: 1 },
      { name: 'kuşe', width: 300, height: 300 },
      { name: 'Dev', width: 3000, height: 100 },
      { name: 'Benim SRA3', width: 450, height: 320 },
      { name: 'Sonsuz', width: null, height: 5 },
      { name: 'İyi', width: 330, height: 480 },
    ];
    expect(await yedektenGeriYukle(eskiYedek([], { kagitlar }), b)).toMatch(/^0 iş, 0 şablon, 1 kâğıt ebadı eklendi/);
    expect(d.kagitlar.map((k) => k.name)).toEqual(['Kuşe', 'İyi']);
  });

  // The work of a restore is counted, not timed: a paper list of n sizes checked against each
  // other pair by pair lower-cases names n² times; checked through an index, a few times n.
  it('restores a thousand paper sizes with work linear in their number, refusing near and turned duplicates', async () => {
    const { d, b } = bilgisayar();
    d.kagitlar = [{ name: 'Kuşe', width: 350, height: 500 }];
    const n = 1000;
    const kagitlar: unknown[] = Array.from({ length: n }, (_, i) => ({ name: `Ebat ${i + 1}`, width: 10 + Math.floor(i / 100), height: 300 + (i % 100) }));
    kagitlar.push(
      { name: 'Yakın', width: 10.005, height: 299.995 },
      { name: 'Yatay', width: 300, height: 10 },
      { name: 'Kuşe yatay', width: 500.009, height: 349.991 },
      { name: 'A4 gibi', width: 297, height: 210 },
      { name: 'ebat 7', width: 1500, height: 1500 },
      { name: 'Yeni', width: 10.02, height: 300 },
    );
    const kucuk = vi.spyOn(String.prototype, 'toLocaleLowerCase');
    try {
      expect(await yedektenGeriYukle(eskiYedek([], { kagitlar }), b)).toMatch(new RegExp(`^0 iş, 0 şablon, ${n + 1} kâğıt ebadı eklendi`));
      expect(kucuk.mock.calls.length).toBeLessThan(10 * n);
    } finally {
      kucuk.mockRestore();
    }
    expect(d.kagitlar).toHaveLength(n + 2);
    expect(d.kagitlar.at(-1)).toEqual({ name: 'Yeni', width: 10.02, height: 300 });
  });

  it('stores the templates of a backup in one write, however many there are', async () => {
    const { d, b } = bilgisayar();
    let yazim = 0;
    const fabrika = new IDBFactory();
    const sablonlar = sablonDeposuOlustur({ indexedDB: () => fabrika, yerel: new BellekDeposu(), yay: () => void yazim++, kanal: () => null });
    b.sablonlar = sablonlar;
    await sablonlar.sablonKaydet('Var', { mode: 'multi' });
    yazim = 0;
    const dosyadakiler = Object.fromEntries(Array.from({ length: 500 }, (_, i) => [`Şablon ${i}`, { mode: 'multi', cols: i }]));
    const sonuc = await yedektenGeriYukle(eskiYedek([], { sablonlar: { ...dosyadakiler, Var: { mode: 'booklet' }, Bozuk: 3 } }), b);
    expect(sonuc).toMatch(/^0 iş, 500 şablon, 0 kâğıt ebadı eklendi/);
    expect(yazim).toBe(1);
    expect(Object.keys(sablonlar.kayitliSablonlar())).toHaveLength(501);
    expect(sablonlar.kayitliSablonlar().Var).toEqual({ mode: 'multi' });
    expect(d.tercihler.birim).toBe('cm');
  });

  it('changes nothing when the file is no backup', async () => {
    const { d, b } = bilgisayar();
    await expect(yedektenGeriYukle(new Blob(['[1,2]']), b)).rejects.toThrow('Bu dosya bir VelmarQuin yedeği değil.');
    expect(d.tercihler.birim).toBe('mm');
  });
});
