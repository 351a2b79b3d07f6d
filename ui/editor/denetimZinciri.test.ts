import { describe, expect, it } from 'vitest';

import type { KaynakTaramaSecenekleri } from '../sources/kaynakTaramalari';
import { DenetimZinciri, type TaramaAdi, type ZincirGirdisi, type ZincirTaramalari } from './denetimZinciri';

interface Cagri {
  ad: TaramaAdi;
  s: KaynakTaramaSecenekleri;
  arg?: unknown;
  coz: (v: unknown) => void;
  reddet: (e: unknown) => void;
}

/** Scans that wait until the test finishes them, and a clock the test moves. */
function kur(yaziDosyasi = true) {
  const cagrilar: Cagri[] = [];
  const saat = { t: 0 };
  const sahte =
    (ad: TaramaAdi) =>
    (_b: Uint8Array, a: unknown, b?: unknown) =>
      new Promise((coz, reddet) => {
        const s = (b ?? a) as KaynakTaramaSecenekleri;
        cagrilar.push({ ad, s, arg: b ? a : undefined, coz, reddet });
      });
  const taramalar = {
    overprint: sahte('overprint'),
    saydamlik: sahte('saydamlik'),
    karisimVeYazi: sahte('karisimVeYazi'),
    denetim: sahte('denetim'),
    ...(yaziDosyasi ? { yaziDosyasi: sahte('yaziDosyasi') } : {}),
  } as unknown as ZincirTaramalari<string[]>;
  const z = new DenetimZinciri<string[]>(taramalar, { simdi: () => saat.t, birak: () => Promise.resolve() });
  const son = (ad: TaramaAdi) => [...cagrilar].reverse().find((c) => c.ad === ad);
  const adlar = () => cagrilar.map((c) => c.ad);
  return { z, cagrilar, saat, son, adlar };
}

const bekle = () => new Promise((r) => setTimeout(r, 0));
const A = new Uint8Array([1]);
const B = new Uint8Array([2]);
const girdi = (g: Partial<ZincirGirdisi<string[]>> = {}): ZincirGirdisi<string[]> => ({ bytes: A, sayfaSayisi: 10, aktif: true, sticker: false, ...g });

describe('DenetimZinciri', () => {
  it('starts overprint and transparency together, then blend-and-font, then the PDF checks', async () => {
    const { z, son, adlar } = kur();
    z.guncelle(girdi());
    expect(adlar()).toEqual(['overprint', 'saydamlik']);
    expect(z.anlik().overprint).toMatchObject({ durum: 'taraniyor', biten: 0, toplam: 10 });
    expect(z.anlik().saydamlik).toMatchObject({ durum: 'taraniyor', toplam: 10 });

    const saydamRapor = { sayfalar: [] };
    son('saydamlik')!.coz(saydamRapor);
    await bekle();
    expect(adlar()).toEqual(['overprint', 'saydamlik', 'karisimVeYazi']);
    expect(son('karisimVeYazi')!.arg).toBe(saydamRapor);

    son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    expect(adlar()).toContain('denetim');
    expect(z.anlik().denetim).toMatchObject({ durum: 'taraniyor', biten: 0, toplam: 0 });
    // Overprint runs on by itself.
    expect(z.calisiyor('overprint')).toBe(true);
    const rapor = { resim: null };
    son('denetim')!.coz(rapor);
    await bekle();
    expect(z.anlik().denetim).toMatchObject({ durum: 'hazir', rapor });
  });

  it.each([
    ['a failed transparency scan', 'saydamlik'],
    ['a failed blend-and-font scan', 'karisimVeYazi'],
  ] as const)('starts the PDF checks after %s', async (_ad, hangisi) => {
    const { z, son, adlar } = kur();
    z.guncelle(girdi());
    if (hangisi === 'saydamlik') son('saydamlik')!.reddet(new Error('bozuk'));
    else {
      son('saydamlik')!.coz({ sayfalar: [] });
      await bekle();
      son('karisimVeYazi')!.reddet(new Error('bozuk'));
    }
    await bekle();
    expect(adlar()).toContain('denetim');
    if (hangisi === 'saydamlik') {
      expect(z.anlik().saydamlik?.durum).toBe('hata');
      // The blend scan still runs, without a transparency report.
      expect(son('karisimVeYazi')!.arg).toBeNull();
    } else expect(z.anlik().karisimVeYazi).toBeUndefined();
    // Nothing is started twice for the same bytes.
    const n = adlar().length;
    z.guncelle(girdi());
    expect(adlar().length).toBe(n);
  });

  it('runs the user-font scan only with chosen files and after the blend-and-font result', async () => {
    const { z, son, adlar } = kur();
    z.guncelle(girdi());
    son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    z.guncelle(girdi({ secilenDosyalar: ['a.ttf'] }));
    expect(adlar()).not.toContain('yaziDosyasi');
    son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    expect(adlar().filter((a) => a === 'yaziDosyasi')).toHaveLength(1);
    const ilk = son('yaziDosyasi')!;
    // A new choice stops the old run and starts one for the new files.
    const yeni = ['a.ttf', 'b.otf'];
    z.guncelle(girdi({ secilenDosyalar: yeni }));
    expect(ilk.s.signal!.aborted).toBe(true);
    expect(son('yaziDosyasi')!.arg).toBe(yeni);
    son('yaziDosyasi')!.coz({ bulunan: [], bulunamayan: [] });
    await bekle();
    expect(z.anlik().yaziDosyasi).toMatchObject({ durum: 'hazir', dosyalar: yeni });

    const bos = kur();
    bos.z.guncelle(girdi({ secilenDosyalar: [] }));
    bos.son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    bos.son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    expect(bos.adlar()).not.toContain('yaziDosyasi');
  });

  it('a new source aborts every scan and ignores its late result', async () => {
    const { z, son, cagrilar } = kur();
    z.guncelle(girdi());
    son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    const eski = [...cagrilar];
    z.guncelle(girdi({ bytes: B }));
    for (const c of eski.filter((c) => c.ad !== 'saydamlik')) expect(c.s.signal!.aborted).toBe(true);
    // The new source's scans run; the old overprint's late answer and progress change nothing.
    eski[0].s.ilerleme?.(5, 10);
    eski[0].coz({ beyaz: 3 });
    await bekle();
    expect(z.anlik().overprint).toMatchObject({ durum: 'taraniyor', bytes: B, biten: 0 });
    expect(z.anlik().saydamlik).toMatchObject({ durum: 'taraniyor', bytes: B });
  });

  it('leaving the tab aborts only blend-and-font and the PDF checks, which resume on return', async () => {
    const { z, son, adlar } = kur();
    z.guncelle(girdi());
    son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    const karisim = son('karisimVeYazi')!;
    const overprint = son('overprint')!;
    z.guncelle(girdi({ aktif: false }));
    expect(karisim.s.signal!.aborted).toBe(true);
    expect(overprint.s.signal!.aborted).toBe(false);
    karisim.coz({ karisim: null });
    await bekle();
    expect(adlar()).not.toContain('denetim');
    z.guncelle(girdi());
    expect(adlar().filter((a) => a === 'karisimVeYazi')).toHaveLength(2);
    son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    const denetim = son('denetim')!;
    z.guncelle(girdi({ aktif: false }));
    expect(denetim.s.signal!.aborted).toBe(true);
    z.guncelle(girdi());
    expect(adlar().filter((a) => a === 'denetim')).toHaveLength(2);
    // The overprint scan survived both switches.
    expect(adlar().filter((a) => a === 'overprint')).toHaveLength(1);
  });

  it('throttles progress: 250 ms with the final count for overprint, 500 and 400 ms without it for the others', async () => {
    const { z, son, saat } = kur();
    z.guncelle(girdi());
    const op = son('overprint')!.s.ilerleme!;
    const sy = son('saydamlik')!.s.ilerleme!;
    const tablo: [number, number, number | null, number | null][] = [
      // time, done, overprint shows, transparency shows
      [0, 1, 1, 1],
      [100, 2, 1, 1],
      [249, 3, 1, 1],
      [250, 4, 4, 1],
      [499, 5, 4, 1],
      [500, 6, 6, 6],
      [510, 10, 10, 6],
    ];
    for (const [t, biten, beklenenOp, beklenenSy] of tablo) {
      saat.t = t;
      op(biten, 10);
      sy(biten, 10);
      expect([t, z.anlik().overprint!.biten]).toEqual([t, beklenenOp]);
      expect([t, z.anlik().saydamlik!.biten]).toEqual([t, beklenenSy]);
    }
    son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    const dn = son('denetim')!.s.ilerleme!;
    for (const [t, biten, beklenen] of [
      [1000, 1, 1],
      [1399, 2, 1],
      [1400, 3, 3],
      [2000, 30, 3],
    ]) {
      saat.t = t;
      dn(biten, 30);
      expect([t, z.anlik().denetim!.biten]).toEqual([t, beklenen]);
    }
  });

  it('a sticker job runs the transparency and blend scans but neither overprint nor the PDF checks', async () => {
    const { z, son, adlar } = kur();
    z.guncelle(girdi({ sticker: true }));
    expect(adlar()).toEqual(['saydamlik']);
    son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    expect(adlar()).toEqual(['saydamlik', 'karisimVeYazi']);
  });

  it('an empty source or an inactive tab starts nothing; closing aborts all', () => {
    const { z, adlar, cagrilar } = kur();
    z.guncelle(girdi({ sayfaSayisi: 0 }));
    z.guncelle(girdi({ bytes: B, aktif: false }));
    expect(adlar()).toEqual([]);
    z.guncelle(girdi({ bytes: B }));
    z.kapat();
    expect(cagrilar.every((c) => c.s.signal!.aborted)).toBe(true);
  });

  it('does not scan again what finished for these bytes when the tab comes back', async () => {
    const { z, son, adlar } = kur();
    z.guncelle(girdi());
    son('overprint')!.coz({ beyaz: 0 });
    son('saydamlik')!.coz({ sayfalar: [] });
    await bekle();
    son('karisimVeYazi')!.coz({ karisim: null });
    await bekle();
    son('denetim')!.coz({ resim: null });
    await bekle();
    const hazir = z.anlik();
    z.guncelle(girdi({ aktif: false }));
    z.guncelle(girdi());
    expect(adlar()).toEqual(['overprint', 'saydamlik', 'karisimVeYazi', 'denetim']);
    expect(z.anlik()).toBe(hazir);
  });
});
