// The barcode workers in Chromium: the page's own worker script ("sembolIscisi", bundled by the
// test and run from a blob address) behind the page's own pool, against the same barcodes drawn
// in the page's thread.

import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let s: AcikSayfa;

beforeAll(async () => {
  let isciKodu: string;
  let kosumKodu: string;
  [sunucu, tarayici, isciKodu, kosumKodu] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle({ giris: 'ui/workers/sembolIscisi.ts', bicim: 'es' }),
    paketle({ giris: 'e2e/destek/barkodKosumu.ts', bicim: 'iife', ad: '__barkod' }),
  ]);
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kosumKodu);
  await s.sayfa.evaluate((kod) => {
    (window as unknown as { __isciAdresi: string }).__isciAdresi = URL.createObjectURL(new Blob([kod], { type: 'text/javascript' }));
  }, isciKodu);
});

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
});

test('1,000 barcodes on 4 processors go to 3 workers and come back as the page draws them', async () => {
  const sonuc = await s.sayfa.evaluate(async () => {
    const B = (window as never as { __barkod: any }).__barkod;
    const adres = (window as never as { __isciAdresi: string }).__isciAdresi;
    let isci = 0;
    B.barkodIsciOrtaminiAyarla({ isciYap: () => (isci++, new Worker(adres, { type: 'module', name: 'sembolIscisi' })), islemci: 4 });
    const ogeler = Array.from({ length: 1000 }, (_, i) =>
      i % 100 === 7 ? { symbology: 'ean13', text: '8690504001471' } : { symbology: i % 2 ? 'qrcode' : 'code128', text: `VQ-${i}` },
    );
    const hedef = new Map();
    const ilerleme: number[] = [];
    await B.barkodlariHazirla(ogeler, { hedef, ilerleme: (b: number) => ilerleme.push(b) });
    const ham = await B.barkodKutuphanesi();
    let ayni = 0;
    for (const o of ogeler) {
      if (o.symbology === 'ean13') continue;
      const burada = B.barkodUret(o.symbology, o.text, ham);
      const orada = B.hazirBarkod(o.symbology, o.text, hedef);
      if (JSON.stringify(burada) === JSON.stringify(orada)) ayni++;
    }
    return { isci, boy: hedef.size, ilerleme, ayni, hata: B.barkodHataIletisi('ean13', '8690504001471', hedef) };
  });
  expect(sonuc.isci).toBe(3);
  expect(sonuc.boy).toBe(991);
  expect(sonuc.ilerleme.at(-1)).toBe(991);
  expect(sonuc.ilerleme).toHaveLength(5);
  expect(sonuc.ayni).toBe(990);
  expect(sonuc.hata).toMatch(/^EAN-13: kontrol hanesi tutmuyor\. /);
  expect(s.hatalar).toEqual([]);
});

test('workers that cannot load leave the barcodes to the page, without a word', async () => {
  const sonuc = await s.sayfa.evaluate(async () => {
    const B = (window as never as { __barkod: any }).__barkod;
    B.barkodIsciOrtaminiAyarla({ isciYap: () => new Worker('/olmayan-isci.js', { type: 'module' }), islemci: 8 });
    const hedef = new Map();
    await B.barkodlariHazirla(Array.from({ length: 400 }, (_, i) => ({ symbology: 'datamatrix', text: `DM${i}` })), { hedef });
    return [...hedef.values()].filter((k) => k instanceof Error).length + '/' + hedef.size;
  });
  expect(sonuc).toBe('0/400');
});
