import 'fake-indexeddb/auto';

import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';

import { baytlariDepoyaYaz } from './depoIslemleri';
import { kaynakVeritabaniniAc, parcaVeritabani, type ParcaVeritabani } from './parcaVeritabani';
import { parcaPlani, tarayiciDeposu } from './tarayiciDeposu';

const B = 16; // a small chunk size keeps the cases readable; the page uses 32 MiB

function desen(n: number, tohum = 1): Uint8Array {
  return Uint8Array.from({ length: n }, (_, i) => (tohum + i * 7) & 0xff);
}

function kur() {
  const fabrika = new IDBFactory();
  const ac = kaynakVeritabaniniAc(() => fabrika);
  const db = parcaVeritabani(ac);
  return { db, ac, depo: tarayiciDeposu(db, B) };
}

/** Every chunk key in the database, in key order. */
async function anahtarlar(ac: () => Promise<IDBDatabase>): Promise<unknown[]> {
  const d = await ac();
  return new Promise((coz) => {
    const istek = d.transaction('parca').objectStore('parca').getAllKeys();
    istek.onsuccess = () => coz(istek.result as unknown[]);
  });
}

describe('read plan', () => {
  it('splits a read across chunk borders', () => {
    expect(parcaPlani(14, 10, 100, 16)).toEqual({
      adimlar: [
        { sira: 0, ic: 14, uzunluk: 2, hedef: 0 },
        { sira: 1, ic: 0, uzunluk: 8, hedef: 2 },
      ],
      toplam: 10,
    });
    expect(parcaPlani(95, 10, 100, 16).toplam).toBe(5);
    expect(parcaPlani(100, 10, 100, 16)).toEqual({ adimlar: [], toplam: 0 });
    expect(parcaPlani(150, 10, 100, 16)).toEqual({ adimlar: [], toplam: 0 });
    expect(parcaPlani(0, -5, 100, 16)).toEqual({ adimlar: [], toplam: 0 });
    expect(parcaPlani(-4, 8, 100, 16)).toEqual({ adimlar: [{ sira: 0, ic: 0, uzunluk: 4, hedef: 4 }], toplam: 4 });
  });
});

describe('browser chunk store', () => {
  it('writes chunks of exactly the chunk size, whatever the pieces', async () => {
    const { depo, db, ac } = kur();
    const b = desen(40);
    const y = depo.yazici('is');
    for (const [s, e] of [
      [0, 5],
      [5, 5],
      [5, 30],
      [30, 40],
    ])
      await y.ekle(b.subarray(s, e));
    expect(await y.bitir()).toBe(40);
    const bas = await db.basOku('is');
    expect(bas).toMatchObject({ id: 'is', boyut: 40, parca: 3 });
    const parcalar = await Promise.all([0, 1, 2].map((s) => db.parcaOku('is', bas!.surum, s)));
    expect(parcalar.map((p) => p?.length)).toEqual([16, 16, 8]);
    expect(await depo.oku('is', 0, 100)).toEqual(b);
    expect(await depo.oku('is', 14, 10)).toEqual(b.subarray(14, 24));
    expect(await depo.oku('is', 38, 10)).toEqual(b.subarray(38));
    expect(await depo.oku('is', 40, 10)).toEqual(new Uint8Array(0));
    expect(await depo.boyut('is')).toBe(40);
    expect(await anahtarlar(ac)).toHaveLength(3);
  });

  it('a rewrite becomes visible at bitir and leaves only its own chunks', async () => {
    const { depo, ac } = kur();
    await baytlariDepoyaYaz(depo, 'is', desen(40, 1));
    const y = depo.yazici('is');
    await y.ekle(desen(20, 2));
    expect(await depo.oku('is', 0, 40)).toEqual(desen(40, 1));
    expect(await anahtarlar(ac)).toHaveLength(4);
    await y.bitir();
    expect(await depo.oku('is', 0, 40)).toEqual(desen(20, 2));
    expect(await anahtarlar(ac)).toHaveLength(2);
  });

  it('cancelling removes the unfinished chunks and keeps the stored version', async () => {
    const { depo, ac } = kur();
    const y0 = depo.yazici('yeni');
    await y0.ekle(desen(40));
    await y0.iptal();
    expect(await anahtarlar(ac)).toHaveLength(0);
    await baytlariDepoyaYaz(depo, 'is', desen(20, 3));
    const y = depo.yazici('is');
    await y.ekle(desen(40, 4));
    await y.iptal();
    expect(await depo.oku('is', 0, 100)).toEqual(desen(20, 3));
    expect(await anahtarlar(ac)).toHaveLength(2);
  });

  it('an empty write fails with its sentence', async () => {
    const { depo } = kur();
    await expect(baytlariDepoyaYaz(depo, 'is', new Uint8Array(0))).rejects.toThrow('PDF boş; depoya yazılmadı.');
    expect(await depo.boyut('is')).toBeNull();
  });

  it('missing records and chunks have their sentences', async () => {
    const { depo, db } = kur();
    await expect(depo.oku('yok', 0, 1)).rejects.toThrow("İşin PDF'i depoda bulunamadı.");
    await expect(depo.kopyala('yok', 'b')).rejects.toThrow("İşin PDF'i depoda bulunamadı.");
    await baytlariDepoyaYaz(depo, 'is', desen(40));
    const bas = (await db.basOku('is'))!;
    await db.parcaYaz('is', bas.surum, 1, desen(3));
    await expect(depo.oku('is', 0, 40)).rejects.toThrow("İşin PDF'i depoda eksik; PDF'i yeniden ekle.");
    expect(await depo.oku('is', 0, 16)).toEqual(desen(16));
    await db.parcalariSil('is');
    await expect(depo.oku('is', 0, 1)).rejects.toThrow("İşin PDF'i depoda eksik; PDF'i yeniden ekle.");
    await expect(depo.kopyala('is', 'b')).rejects.toThrow("İşin PDF'i depoda eksik.");
    expect(await depo.boyut('b')).toBeNull();
  });

  it('copies and deletes', async () => {
    const { depo, ac } = kur();
    await baytlariDepoyaYaz(depo, 'a', desen(33));
    await depo.kopyala('a', 'b');
    expect(await depo.oku('b', 0, 100)).toEqual(desen(33));
    await depo.sil('a');
    expect(await depo.boyut('a')).toBeNull();
    expect(await depo.oku('b', 0, 100)).toEqual(desen(33));
    expect(await anahtarlar(ac)).toHaveLength(3);
    // Ids that extend one another keep apart.
    await baytlariDepoyaYaz(depo, 'b-2', desen(5));
    await depo.sil('b');
    expect(await depo.oku('b-2', 0, 5)).toEqual(desen(5));
  });

  it('a transaction that aborts without an error fails as an AbortError', async () => {
    const { ac } = kur();
    const db: ParcaVeritabani = parcaVeritabani(async () => {
      const d = await ac();
      return {
        transaction: (ad: string, kip: IDBTransactionMode) => {
          const tx = d.transaction(ad, kip);
          queueMicrotask(() => tx.abort());
          return tx;
        },
      } as unknown as IDBDatabase;
    });
    await expect(db.basOku('x')).rejects.toMatchObject({ name: 'AbortError', message: 'Kayıt iptal edildi' });
  });

  it('opens the database once and again after a version change', async () => {
    const fabrika = new IDBFactory();
    let acilis = 0;
    const ac = kaynakVeritabaniniAc(() => (acilis++, fabrika));
    const d1 = await ac();
    expect(await ac()).toBe(d1);
    expect([...d1.objectStoreNames].sort()).toEqual(['bas', 'parca']);
    expect(acilis).toBe(1);
    d1.onversionchange?.(new Event('versionchange') as IDBVersionChangeEvent);
    const d2 = await ac();
    expect(d2).not.toBe(d1);
    expect(acilis).toBe(2);
  });
});
