import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';

import { BellekDeposu } from '../imposition/depolama';
import type { YayinKanali } from '../shell/acikIsler';
import {
  SABLON_ANAHTARI,
  SABLON_DEPOSU,
  SABLON_KAYDEDILEMEDI,
  SABLON_VERITABANI,
  SABLON_YEREL_ANAHTARI,
  SABLONLAR_DEGISTI,
  sablonDeposuOlustur,
} from './sablonDeposu';
import { SABLON_ADI_VAR, SABLON_BULUNAMADI } from './sablonlar';
import { istekSonucu, tekIslem, veritabaniAc } from './veritabani';

// A broadcast bus shared by the windows of one test.
function yayinAgi() {
  const kanallar: YayinKanali[] = [];
  return () => {
    const k: YayinKanali = {
      onmessage: null,
      postMessage: (m) => {
        for (const o of kanallar) if (o !== k) queueMicrotask(() => o.onmessage?.({ data: m }));
      },
      close: () => kanallar.splice(kanallar.indexOf(k), 1),
    };
    kanallar.push(k);
    return k;
  };
}

function pencere(fabrika: IDBFactory | null, yerel = new BellekDeposu(), kanal: () => YayinKanali | null = () => null) {
  const olaylar: string[] = [];
  const depo = sablonDeposuOlustur({ indexedDB: () => fabrika, yerel, yay: (a) => olaylar.push(a), kanal });
  return { depo, olaylar, yerel };
}

const kayitli = (f: IDBFactory) =>
  tekIslem(() => veritabaniAc(f, SABLON_VERITABANI, SABLON_DEPOSU, null), SABLON_DEPOSU, 'readonly', (d) =>
    istekSonucu(d.get(SABLON_ANAHTARI)),
  );

const bekle = () => new Promise((r) => setTimeout(r, 20));

describe('the start-up merge', () => {
  it('lays IndexedDB over local storage and then removes the local copy', async () => {
    const f = new IDBFactory();
    const ilk = pencere(f);
    await ilk.depo.sablonKaydet('Ortak', { mode: 'multi', cols: 2 });
    const yerel = new BellekDeposu({
      [SABLON_YEREL_ANAHTARI]: JSON.stringify({ Ortak: { mode: 'single' }, Eski: { pattern: 'yok' } }),
    });
    const w = pencere(f, yerel);
    expect(Object.keys(w.depo.kayitliSablonlar())).toEqual(['Ortak', 'Eski']);
    await w.depo.sablonDeposuHazir();
    expect(w.depo.kayitliSablonlar()).toEqual({ Ortak: { mode: 'multi', cols: 2 }, Eski: { pattern: 'unique' } });
    expect(yerel.kayitlar.has(SABLON_YEREL_ANAHTARI)).toBe(false);
    expect(Object.keys((await kayitli(f)) as object)).toEqual(['Ortak', 'Eski']);
    expect(w.olaylar).toContain(SABLONLAR_DEGISTI);
  });

  it('keeps local storage current and in place when the merge fails, and merges at the next start', async () => {
    const yerel = new BellekDeposu({ [SABLON_YEREL_ANAHTARI]: JSON.stringify({ Eski: { mode: 'single' } }) });
    const bozuk = { open: () => { throw new Error('kapalı'); } } as unknown as IDBFactory;
    const w = pencere(bozuk, yerel);
    await w.depo.sablonDeposuHazir();
    expect(w.depo.kayitliSablonlar()).toEqual({ Eski: { mode: 'single' } });
    expect(yerel.kayitlar.has(SABLON_YEREL_ANAHTARI)).toBe(true);

    const f = new IDBFactory();
    const sonraki = pencere(f, yerel);
    await sonraki.depo.sablonDeposuHazir();
    expect(await kayitli(f)).toEqual({ Eski: { mode: 'single' } });
    expect(yerel.kayitlar.has(SABLON_YEREL_ANAHTARI)).toBe(false);
  });
});

describe('two windows over one database', () => {
  it('both keep their template, and each window sees the other one after the broadcast', async () => {
    const f = new IDBFactory();
    const ag = yayinAgi();
    const a = pencere(f, new BellekDeposu(), ag);
    const b = pencere(f, new BellekDeposu(), ag);
    await Promise.all([a.depo.sablonDeposuHazir(), b.depo.sablonDeposuHazir()]);
    const sonuc = await Promise.all([a.depo.sablonKaydet('A', { mode: 'multi' }), b.depo.sablonKaydet('B', { mode: 'single' })]);
    expect(sonuc).toEqual(['', '']);
    expect(Object.keys((await kayitli(f)) as object).sort()).toEqual(['A', 'B']);
    await bekle();
    expect(Object.keys(a.depo.kayitliSablonlar()).sort()).toEqual(['A', 'B']);
    expect(Object.keys(b.depo.kayitliSablonlar()).sort()).toEqual(['A', 'B']);

    // A delete in one window does not bring back what the other saved meanwhile.
    await a.depo.sablonKaydet('C', {});
    expect(await b.depo.sablonuSil('A')).toBe('');
    expect(Object.keys((await kayitli(f)) as object)).toEqual(['B', 'C']);
    a.depo.kapat();
    b.depo.kapat();
  });
});

describe('edits, deletes and failures', () => {
  it('edits under the new name at the same place and answers rename errors without writing', async () => {
    const w = pencere(new IDBFactory());
    await w.depo.sablonKaydet('Bir', { w: 90 });
    await w.depo.sablonKaydet('İki', { w: 50 });
    expect(await w.depo.sablonuDuzenle('Bir', 'Üç', { w: 85 })).toBe('');
    expect(Object.keys(w.depo.kayitliSablonlar())).toEqual(['Üç', 'İki']);
    expect(await w.depo.sablonuDuzenle('Üç', 'iki', { w: 1 })).toBe(SABLON_ADI_VAR);
    expect(await w.depo.sablonuDuzenle('Yok', 'Var', {})).toBe(SABLON_BULUNAMADI);
    expect(w.depo.kayitliSablonlar()).toEqual({ Üç: { w: 85 }, İki: { w: 50 } });
  });

  it('reports a failing write with the store sentence and keeps the stored values', async () => {
    const yerel = new BellekDeposu();
    const w = pencere(null, yerel);
    expect(await w.depo.sablonKaydet('A', { w: 90, order: [1] } as never)).toBe('');
    expect(JSON.parse(yerel.kayitlar.get(SABLON_YEREL_ANAHTARI) ?? '')).toEqual({ A: { w: 90 } });
    yerel.yazmaHatasi = new Error('QuotaExceededError');
    expect(await w.depo.sablonKaydet('B', {})).toBe(SABLON_KAYDEDILEMEDI);
    expect(await w.depo.sablonuDuzenle('A', 'A', { w: 10 })).toBe(SABLON_KAYDEDILEMEDI);
    expect(await w.depo.sablonuSil('A')).toBe(SABLON_KAYDEDILEMEDI);
    expect(w.depo.kayitliSablonlar()).toEqual({ A: { w: 90 } });
    await expect(w.depo.sablonlariYaz({})).rejects.toThrow();
  });
});
