// The export worker in Chromium: the page's own worker script and pool (bundled by the test and
// run from blob addresses, which the page's policy allows for workers) against the main-thread
// assembly, with a fixed clock.

import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { DISA_AKTARIM_ISCISI, paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let isciKodu = '';
let kosumKodu = '';

beforeAll(async () => {
  [sunucu, tarayici, isciKodu, kosumKodu] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle(DISA_AKTARIM_ISCISI),
    paketle({ giris: 'e2e/destek/disaAktarimKosumu.ts', bicim: 'iife', ad: '__disaAktarim' }),
  ]);
});

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
});

// One page for every test: loading the bundles into a page is the slow part.
let s: AcikSayfa;
async function hazirla(): Promise<AcikSayfa> {
  if (s) return s;
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kosumKodu);
  await s.sayfa.evaluate((kod) => {
    (window as unknown as { __isciAdresi: string }).__isciAdresi = URL.createObjectURL(new Blob([kod], { type: 'text/javascript' }));
  }, isciKodu);
  return s;
}

test('a part built by an export worker is byte-identical to the main-thread build', async () => {
  await hazirla();
  const sonuc = await s.sayfa.evaluate(async () => {
    const H = (window as never as { __disaAktarim: any }).__disaAktarim;
    const adres = (window as never as { __isciAdresi: string }).__isciAdresi;
    const kaynak = await H.sinamaKaynagi(Array.from({ length: 6 }, () => ({ w: 85, h: 55, tasma: 3 })));
    const c = { ...H.defaultLayoutConfig(6, 85, 55), mode: 'multi', cols: 2, rows: 2, sw: 220, sh: 150, gx: 4, gy: 4, bleed: 3, crop: 'trim', marks: true, sourceSize: false };
    const secenek = { an: Date.UTC(2026, 0, 2, 3, 4, 5) };
    const parcalar: Uint8Array[] = [];
    const ilerleme: number[][] = [];
    await H.iscilerleDisaAktar([{ yuzler: [0] }, { yuzler: [1] }], { bytes: kaynak, c, secenek, sayfaAdresi: location.href }, 2, {
      ilerleme: (no: number, biten: number, toplam: number) => ilerleme.push([no, biten, toplam]),
      bitti: (no: number, out: Uint8Array) => void (parcalar[no] = out),
    }, { isciYap: () => new Worker(adres, { type: 'module' }), cekirdek: 4 });
    const ayni: boolean[] = [];
    for (const [i, p] of parcalar.entries()) {
      const ana: Uint8Array = await H.tabakaPdfiOlustur(kaynak, c, [i], null, null, [], null, secenek);
      ayni.push(ana.length === p.length && ana.every((b, k) => b === p[k]));
    }
    return { ayni, ilerleme: ilerleme.length, boy: parcalar.map((p) => p.length) };
  });
  expect(sonuc.ayni).toEqual([true, true]);
  expect(sonuc.ilerleme).toBeGreaterThanOrEqual(4);
  expect(s.hatalar).toEqual([]);
});

test('a job sent before the set-up answers with the sentence', async () => {
  await hazirla();
  const yanit = await s.sayfa.evaluate(
    () =>
      new Promise((coz) => {
        const w = new Worker((window as never as { __isciAdresi: string }).__isciAdresi, { type: 'module' });
        w.onmessage = (e) => {
          coz(e.data);
          w.terminate();
        };
        w.postMessage({ tur: 'is', no: 3, yuzler: [0] });
      }),
  );
  expect(yanit).toEqual({ tur: 'hata', no: 3, ileti: 'Worker kurulmadan iş geldi.' });
});

test('workers that fail to start give the worker failure, and the main thread builds the part instead', async () => {
  await hazirla();
  const sonuc = await s.sayfa.evaluate(async () => {
    const H = (window as never as { __disaAktarim: any }).__disaAktarim;
    const kaynak = await H.sinamaKaynagi([{ w: 85, h: 55 }]);
    const c = H.defaultLayoutConfig(1, 85, 55);
    const kurulum = { bytes: kaynak, c, secenek: { an: 0 }, sayfaAdresi: location.href };
    const sonuclar: string[] = [];
    for (const isciYap of [
      () => {
        throw new Error('Worker yok');
      },
      () => new Worker('/olmayan-isci.js', { type: 'module' }),
    ]) {
      try {
        await H.iscilerleDisaAktar([{}], kurulum, 1, { bitti: () => true }, { isciYap, cekirdek: 2 });
        sonuclar.push('bitti');
      } catch (e) {
        if (!(e instanceof H.DisaAktarimIscisiHatasi)) throw e;
        const yedek: Uint8Array = await H.tabakaPdfiOlustur(kaynak, c, null, null, null, [], null, { an: 0 });
        sonuclar.push(`${(e as Error).message} → ${yedek.length > 0 ? 'ana iş parçacığı' : 'boş'}`);
      }
    }
    return sonuclar;
  });
  expect(sonuc).toEqual(['Worker yok → ana iş parçacığı', expect.stringMatching(/ → ana iş parçacığı$/)]);
});
