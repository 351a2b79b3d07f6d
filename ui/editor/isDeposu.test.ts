import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import { isMetasi, metayiBirlestir, type IsKaydi } from './isKaydi';
import { ESKI_IS_VERITABANI, ISKELET_KAYDEDILEMEZ, isDeposuOlustur } from './isDeposu';
import { ornekIs, ornekKaynak, SahteKaynakDeposu, sahteBaglantilar } from './sinama/sahteDepo';
import { istekSonucu, tekIslem, veritabaniAc } from './veritabani';

function kur(tur: 'disk' | 'tarayici' = 'disk') {
  const fabrika = new IDBFactory();
  const depo = new SahteKaynakDeposu(tur);
  const iskeletler = new WeakMap<Uint8Array, { kimlik: string; boyut: number }>();
  const is = isDeposuOlustur(sahteBaglantilar(fabrika, depo, iskeletler));
  return { fabrika, depo, is, iskeletler };
}

function hamKayit(fabrika: IDBFactory, ad: string, depoAdi: string, id: string) {
  return tekIslem(() => veritabaniAc(fabrika, ad, depoAdi), depoAdi, 'readonly', (d) => istekSonucu(d.get(id)));
}

function hamYaz(fabrika: IDBFactory, ad: string, depoAdi: string, kayit: unknown) {
  return tekIslem(() => veritabaniAc(fabrika, ad, depoAdi), depoAdi, 'readwrite', (d) => istekSonucu(d.put(kayit)));
}

describe('laying a light record over a full one', () => {
  const kayit = (updated: number | undefined, order: (number | null)[], frontPage?: number): IsKaydi =>
    ornekIs('a', {
      updated,
      name: 'kayit',
      config: { ...defaultLayoutConfig(3, 90, 50), order, ...(frontPage ? { frontPage } : {}) },
    });
  const meta = (updated: number, order: (number | null)[], frontPage = 6) =>
    isMetasi(ornekIs('a', { name: 'meta', config: { ...defaultLayoutConfig(3, 90, 50), order, frontPage } }), updated);

  it.each([
    ['newer meta wins, order trimmed', kayit(100, [1, 2, 3]), meta(200, [1, 5, null, 2, null, 7]), 'meta', [1, null, 2], 3],
    ['meta of the same millisecond wins', kayit(100, [1, 2, 3]), meta(100, [3, 2, 1]), 'meta', [3, 2, 1], 6],
    ['nothing left gives [1]', kayit(100, [1]), meta(300, [5, 6]), 'meta', [1], 1],
    ['older meta loses, stored order untrimmed', kayit(300, [1, 9]), meta(200, [2]), 'kayit', [1, 9], 1],
    ['record without updated counts at created', kayit(undefined, [1]), meta(400, [2]), 'kayit', [1], 1],
    ['a meta newer than created wins', kayit(undefined, [1]), meta(600, [2]), 'meta', [2], 6],
  ])('%s', (_ad, k, m, ad, order, frontPage) => {
    const sonuc = metayiBirlestir(k, m);
    expect(sonuc.name).toBe(ad);
    expect(sonuc.config.order).toEqual(order);
    expect(sonuc.config.frontPage).toBe(frontPage);
    expect(sonuc.source).toBe(k.source);
  });

  it('keeps a record without a meta', () => {
    const k = kayit(1, [1, 7]);
    expect(metayiBirlestir(k, undefined)).toBe(k);
  });
});

describe('job store', () => {
  it('saves the PDF into the source store, the record without bytes, and lists it light', async () => {
    const { is, depo, fabrika } = kur();
    const job = ornekIs('is-1');
    await is.isiKaydet(job, 2000);
    expect(depo.dosyalar.get('is-1')).toEqual(job.source.bytes);
    const ham = (await hamKayit(fabrika, 'velmarquin-jobs', 'jobs', 'is-1')) as IsKaydi;
    expect(ham.source.bytes.length).toBe(0);
    expect(ham.source.diskte).toBe(true);
    expect(ham.source.boyut).toBe(job.source.bytes.length);
    const liste = await is.isleriListele();
    expect(liste.map((j) => j.id)).toEqual(['is-1']);
    expect(liste[0].source.bytes.length).toBe(0);
    expect(liste[0].source.boyut).toBe(7);
    expect(await is.isPdfiNerede('is-1')).toBe('disk');
  });

  it('writes the same bytes once, and again after a failed verification', async () => {
    const { is, depo } = kur();
    const job = ornekIs('is-1');
    await is.isiKaydet(job);
    await is.isiKaydet({ ...job, name: 'yeni ad' });
    expect(depo.cagrilar.filter((c) => c.startsWith('yaz'))).toHaveLength(1);

    const ikinci = ornekIs('is-2');
    depo.eksikYaz = 2;
    await expect(is.isiKaydet(ikinci)).rejects.toThrow('PDF depoya eksik yazıldı (5 / 7 bayt).');
    depo.eksikYaz = 0;
    await is.isiKaydet(ikinci);
    expect(depo.cagrilar.filter((c) => c === 'yaz is-2')).toHaveLength(2);
  });

  it('writes earlier bytes again when they come back after others replaced them (an undone source change)', async () => {
    const { is, depo } = kur();
    const eski = ornekIs('is-1');
    const yeni = ornekIs('is-1', {}, new TextEncoder().encode('%PDF-yeni'));
    await is.isiKaydet(eski);
    await is.isiKaydet(yeni);
    await is.isiKaydet(eski);
    expect(depo.cagrilar.filter((c) => c === 'yaz is-1')).toHaveLength(3);
    expect(depo.dosyalar.get('is-1')).toEqual(eski.source.bytes);
    // The same bytes saved under another id are written there too.
    await is.isiKaydet({ ...eski, id: 'is-2' });
    expect(depo.dosyalar.get('is-2')).toEqual(eski.source.bytes);
    await is.isiKaydet({ ...eski, name: 'yeni ad' });
    expect(depo.cagrilar.filter((c) => c === 'yaz is-1')).toHaveLength(3);
  });

  it('refuses skeleton bytes without touching the store', async () => {
    const { is, depo, iskeletler, fabrika } = kur();
    await is.isiKaydet(ornekIs('is-1'));
    const isaretli = new TextEncoder().encode('%PDF-1.7\n%VQISKELET 1\n');
    await expect(is.isiKaydet(ornekIs('is-1', { name: 'x' }, isaretli))).rejects.toThrow(ISKELET_KAYDEDILEMEZ);
    const kayitli = new Uint8Array([1, 2, 3]);
    iskeletler.set(kayitli, { kimlik: 'is-1', boyut: 99 });
    await expect(is.isiKaydet(ornekIs('is-1', { name: 'y' }, kayitli))).rejects.toThrow(ISKELET_KAYDEDILEMEZ);
    expect(depo.cagrilar).toEqual(['yaz is-1']);
    expect(depo.dosyalar.get('is-1')?.length).toBe(7);
    expect(((await hamKayit(fabrika, 'velmarquin-jobs', 'jobs', 'is-1')) as IsKaydi).name).toBe('is-1.pdf');
  });

  it('keeps a PDF inline for an id the store refuses', async () => {
    const { is, depo } = kur();
    await is.isiKaydet(ornekIs('Buyuk-Harf'));
    expect(depo.cagrilar).toEqual([]);
    expect(await is.isPdfiNerede('Buyuk-Harf')).toBe('kayit');
    expect(await is.isPdfiNerede('yok')).toBeNull();
  });

  it('normalises listed records and sorts newest first', async () => {
    const { is, fabrika } = kur();
    const eski = { ...ornekIs('a', { pinned: 'yes' as unknown as boolean }), source: ornekKaynak(new Uint8Array([1])) };
    delete eski.updated;
    await hamYaz(fabrika, 'velmarquin-jobs', 'jobs', { ...eski, created: 100, config: { ...eski.config, pattern: 'garip' } });
    await hamYaz(fabrika, 'velmarquin-jobs', 'jobs', { ...ornekIs('b'), updated: 300 });
    const liste = await is.isleriListele();
    expect(liste.map((j) => [j.id, j.updated, j.pinned])).toEqual([
      ['b', 300, false],
      ['a', 100, false],
    ]);
    expect(liste[1].config.pattern).toBe('unique');
    expect(liste[1].source.bytes.length).toBe(0);
    // A record without a meta got one on the way.
    expect(await hamKayit(fabrika, 'velmarquin-meta', 'meta', 'a')).toMatchObject({ id: 'a', kaynak: { boyut: 1 } });
  });

  it('loads a stored job with its PDF, the given fields winning with ignored stored times', async () => {
    const { is } = kur();
    const job = ornekIs('is-1');
    await is.isiKaydet(job, 5000);
    const [liste] = await is.isleriListele();
    const yuklenen = await is.isiPdfiyleYukle({ ...liste, name: 'kabuktaki ad', updated: 10 }, true, true, true);
    expect(yuklenen.source.bytes).toEqual(job.source.bytes);
    expect(yuklenen.name).toBe('kabuktaki ad');
    const kayitta = await is.isiPdfiyleYukle({ ...liste, name: 'eski ad', updated: 10 });
    expect(kayitta.name).toBe('is-1.pdf');
  });

  it('refuses a PDF held in the other kind of store', async () => {
    const disk = kur('disk');
    await disk.is.isiKaydet(ornekIs('is-1'));
    const tarayici = isDeposuOlustur(sahteBaglantilar(disk.fabrika, new SahteKaynakDeposu('tarayici')));
    const [liste] = await tarayici.isleriListele();
    await expect(tarayici.isiPdfiyleYukle(liste)).rejects.toThrow(
      `"is-1.pdf" işinin PDF'i bu ortamın deposunda değil; programın masaüstü sürümünde aç.`,
    );
    await expect(tarayici.cogaltilanIsiKaydet('is-1', ornekIs('is-2'))).rejects.toThrow(
      "İşin PDF'i bu ortamın deposunda değil.",
    );
  });

  it('moves an inline PDF into the disk store when it is first loaded', async () => {
    const { is, fabrika, depo } = kur();
    await hamYaz(fabrika, 'velmarquin-jobs', 'jobs', { ...ornekIs('eski'), updated: 50 });
    const [liste] = await is.isleriListele();
    const yuklenen = await is.isiPdfiyleYukle(liste);
    expect(yuklenen.source.bytes.length).toBe(7);
    // The move runs in the background: wait for the record to say so, however long that takes.
    await vi.waitFor(async () => expect(await is.isPdfiNerede('eski')).toBe('disk'), { timeout: 30_000 });
    await is.isSirasiniBekle('eski');
    expect(depo.dosyalar.has('eski')).toBe(true);
  });

  it('duplicates a stored job by copying its PDF inside the store', async () => {
    const { is, depo } = kur();
    await is.isiKaydet(ornekIs('asil'));
    const [liste] = await is.isleriListele();
    await is.cogaltilanIsiKaydet('asil', { ...liste, id: 'kopya', name: 'asil (kopya).pdf' }, 9000);
    expect(depo.cagrilar).toContain('kopyala asil kopya');
    const kopya = (await is.isleriListele()).find((j) => j.id === 'kopya');
    expect(kopya?.source.diskte).toBe(true);
    expect(kopya?.updated).toBe(9000);
  });

  it('refuses to save a job whose PDF is not in the store as stored', async () => {
    const { is } = kur();
    await expect(is.depodakiIsiKaydet(ornekIs('x'))).rejects.toThrow('İşin PDF’i depoda değil.');
  });
});

describe('ordered saves and deletes', () => {
  it('runs the operations of one key in order, whatever the earlier ones did', async () => {
    const { is } = kur();
    const sira: string[] = [];
    const yavas = is.isSirasindaCalistir('k', async () => {
      await new Promise((r) => setTimeout(r, 15));
      sira.push('bir');
      throw new Error('bir bozuldu');
    });
    const hizli = is.isSirasindaCalistir('k', async () => {
      sira.push('iki');
      return 2;
    });
    const baska = is.isSirasindaCalistir('baska', async () => {
      sira.push('baska');
    });
    await expect(yavas).rejects.toThrow('bir bozuldu');
    await expect(hizli).resolves.toBe(2);
    await baska;
    expect(sira).toEqual(['baska', 'bir', 'iki']);
    await is.isSirasiniBekle('k');
  });

  it('never brings a deleted job back: queued and later saves are dropped', async () => {
    const { is, depo } = kur();
    await is.isiKaydet(ornekIs('is-1'));
    // Hold the queue so the next save is still waiting when the job is deleted.
    let birak!: () => void;
    void is.isSirasindaCalistir('is-1', () => new Promise<void>((r) => (birak = r)));
    const bekleyen = is.isiKaydet(ornekIs('is-1', { name: 'geç kayıt' }, new Uint8Array([9, 9, 9])));
    await is.isiSil('is-1');
    birak();
    await bekleyen;
    await is.isSirasiniBekle('is-1');
    // The closing tab saves again afterwards: dropped as well.
    await is.isiKaydet(ornekIs('is-1', { name: 'sekme kapandı' }));
    await is.isMetasiniKaydet(ornekIs('is-1'));
    await is.isSirasiniBekle('is-1');
    expect(await is.isleriListele()).toEqual([]);
    expect(await is.isPdfiNerede('is-1')).toBeNull();
    expect(depo.dosyalar.has('is-1')).toBe(false);
    expect(depo.cagrilar.slice(-2)).toEqual(['sil is-1', 'sil is-1-orijinal']);
    expect(is.silindiMi('is-1')).toBe(true);
  });

  it('drops a save whose record write had not begun when the job was deleted', async () => {
    // The save has passed its own checks and waits for the jobs database to open; the deletion
    // completes meanwhile. The save's record must not land after the deletion.
    const gercek = new IDBFactory();
    let kapiKur = false;
    let yakala!: () => void;
    const yakalandi = new Promise<void>((r) => (yakala = r));
    let birak!: () => void;
    const kapi = new Promise<void>((r) => (birak = r));
    const fabrika = {
      open(ad: string, surum?: number) {
        const istek = gercek.open(ad, surum);
        if (!kapiKur || ad !== 'velmarquin-jobs') return istek;
        kapiKur = false;
        yakala();
        // The connection opens at once; its success reaches the store only when the gate opens.
        return new Proxy(istek, {
          get: (t, p) => {
            const v = Reflect.get(t, p, t) as unknown;
            return typeof v === 'function' ? (v as (...a: unknown[]) => unknown).bind(t) : v;
          },
          set: (t, p, v) => {
            if (p === 'onsuccess') t.onsuccess = (e) => void kapi.then(() => (v as (e: Event) => void).call(t, e));
            else Reflect.set(t, p, v, t);
            return true;
          },
        });
      },
      deleteDatabase: (ad: string) => gercek.deleteDatabase(ad),
      databases: () => gercek.databases(),
      cmp: (a: unknown, b: unknown) => gercek.cmp(a, b),
    } as unknown as IDBFactory;
    const is = isDeposuOlustur(sahteBaglantilar(fabrika, new SahteKaynakDeposu()));
    await is.isiKaydet(ornekIs('is-3'));
    kapiKur = true;
    const kayit = is.isiKaydet(ornekIs('is-3', { name: 'geç kayıt' }, new Uint8Array([7, 7, 7])));
    await yakalandi;
    await is.isiSil('is-3');
    birak();
    await kayit;
    await is.isSirasiniBekle('is-3');
    expect(await hamKayit(gercek, 'velmarquin-jobs', 'jobs', 'is-3')).toBeUndefined();
    expect(await is.isleriListele()).toEqual([]);
  });

  it('a deletion that fails keeps the job as it was last saved, its light record included', async () => {
    const gercek = new IDBFactory();
    let kir = false;
    const fabrika = {
      open(ad: string, surum?: number) {
        if (kir && ad === 'velmarquin-jobs') {
          kir = false;
          throw new DOMException('disk hatası', 'UnknownError');
        }
        return gercek.open(ad, surum);
      },
      deleteDatabase: (ad: string) => gercek.deleteDatabase(ad),
      databases: () => gercek.databases(),
      cmp: (a: unknown, b: unknown) => gercek.cmp(a, b),
    } as unknown as IDBFactory;
    const is = isDeposuOlustur(sahteBaglantilar(fabrika, new SahteKaynakDeposu()));
    await is.isiKaydet(ornekIs('is-4', { name: 'ilk' }));
    await is.isMetasiniKaydet({ ...ornekIs('is-4', { name: 'son hali' }), source: (await is.isleriListele())[0].source });
    kir = true;
    await expect(is.isiSil('is-4')).rejects.toThrow('disk hatası');
    expect(is.silindiMi('is-4')).toBe(false);
    expect((await is.isleriListele()).map((j) => j.name)).toEqual(['son hali']);
  });

  it('deletes the stored PDF only after the saves queued before it', async () => {
    const { is, depo } = kur();
    await is.isiKaydet(ornekIs('is-2'));
    await is.isiSil('is-2');
    await is.isSirasiniBekle('is-2');
    expect(depo.cagrilar).toEqual(['yaz is-2', 'sil is-2', 'sil is-2-orijinal']);
  });
});

describe('moving the earlier program\'s jobs', () => {
  it('copies records whose id is new, keeps existing ones and deletes the old database', async () => {
    const fabrika = new IDBFactory();
    await hamYaz(fabrika, ESKI_IS_VERITABANI, 'jobs', { ...ornekIs('ortak'), name: 'eski ortak' });
    await hamYaz(fabrika, ESKI_IS_VERITABANI, 'jobs', { ...ornekIs('yalniz-eski'), updated: 10 });
    await hamYaz(fabrika, 'velmarquin-jobs', 'jobs', { ...ornekIs('ortak'), name: 'yeni ortak', updated: 20 });
    const is = isDeposuOlustur(sahteBaglantilar(fabrika, new SahteKaynakDeposu()));
    const liste = await is.isleriListele();
    expect(liste.map((j) => [j.id, j.name]).sort()).toEqual([
      ['ortak', 'yeni ortak'],
      ['yalniz-eski', 'yalniz-eski.pdf'],
    ]);
    const adlar = (await fabrika.databases()).map((d) => d.name);
    expect(adlar).not.toContain(ESKI_IS_VERITABANI);
  });

  it('does nothing when there is no old database', async () => {
    const fabrika = new IDBFactory();
    const is = isDeposuOlustur(sahteBaglantilar(fabrika, new SahteKaynakDeposu()));
    expect(await is.isleriListele()).toEqual([]);
    expect((await fabrika.databases()).map((d) => d.name)).not.toContain(ESKI_IS_VERITABANI);
  });
});
