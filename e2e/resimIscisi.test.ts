// The image workers in Chromium: the page's own worker script ("resimIscisi", bundled by the test
// and run from a blob address under the page's policy) behind the page's own batch runner, against
// the same jobs run in the page's thread.

import { existsSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { politikaIhlalleri, sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..');
let sunucu: SinamaSunucusu;
let tarayici: Browser;
let s: AcikSayfa;

beforeAll(async () => {
  let isciKodu: string;
  let kosumKodu: string;
  [sunucu, tarayici, isciKodu, kosumKodu] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle({ giris: 'ui/workers/resimIscisi.ts', bicim: 'es' }),
    paketle({ giris: 'e2e/destek/resimKosumu.ts', bicim: 'iife', ad: '__resim' }),
  ]);
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kosumKodu);
  await s.sayfa.evaluate((kod) => {
    (window as unknown as { __isciAdresi: string }).__isciAdresi = URL.createObjectURL(new Blob([kod], { type: 'text/javascript' }));
  }, isciKodu);
}, 120_000);

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
});

test('a 4 MP batch runs on module image workers and equals the page thread\'s results', async () => {
  const sonuc = await s.sayfa.evaluate(async () => {
    const R = (window as never as { __resim: any }).__resim;
    const adres = (window as never as { __isciAdresi: string }).__isciAdresi;
    const foto = (en: number, boy: number, c: number) => {
      const v = new Uint8Array(en * boy * c);
      for (let y = 0, i = 0; y < boy; y++)
        for (let x = 0; x < en; x++) {
          const d = Math.sin(x * 0.03) * 60 + Math.cos(y * 0.02) * 50 + (((x >> 6) + (y >> 6)) % 2) * 30 + ((x * 7 + y * 13) % 9);
          for (let k = 0; k < c; k++) v[i++] = Math.max(0, Math.min(255, Math.round(110 + d + k * 20)));
        }
      return v;
    };
    // 1.2 + 1 + 1 + 0.8 MP and a few small ones: above the 4,000,000-pixel threshold.
    const isler = [
      { tur: 'dct', veri: R.jpegYaz(foto(1200, 1000, 3), 1200, 1000, 3, 92, true), en: 1200, boy: 1000, bilesen: 3, yeniEn: 700, yeniBoy: 583 },
      { tur: 'flate', veri: R.flateSikistir(foto(1000, 1000, 1)), en: 1000, boy: 1000, bilesen: 1, yeniEn: 583, yeniBoy: 583 },
      { tur: 'ham', veri: foto(1000, 1000, 4), en: 1000, boy: 1000, bilesen: 4, yeniEn: 400, yeniBoy: 400 },
      { tur: 'dct', veri: R.jpegYaz(foto(1000, 800, 1), 1000, 800, 1), en: 1000, boy: 800, bilesen: 1, yeniEn: 500, yeniBoy: 400 },
      { tur: 'dct', veri: R.jpegYaz(foto(40, 30, 4), 40, 30, 4, 95, false), en: 40, boy: 30, bilesen: 4, yeniEn: 20, yeniBoy: 15, renkDonusumu: 0 },
      { tur: 'flate', veri: new Uint8Array([1, 2, 3]), en: 10, boy: 10, bilesen: 1, yeniEn: 5, yeniBoy: 5 },
      { tur: 'dct', veri: R.jpegYaz(foto(64, 48, 3), 64, 48, 3), en: 100, boy: 100, bilesen: 3, yeniEn: 50, yeniBoy: 50 },
    ];
    const kopyalar = isler.map((is) => is.veri.slice());
    let yapilan = 0;
    let yanit = 0;
    R.resimIsciOrtaminiAyarla({
      islemci: 4,
      isciYap: () => {
        yapilan++;
        const w = new Worker(adres, { type: 'module', name: 'resimIscisi' });
        w.addEventListener('message', () => yanit++);
        return w;
      },
    });
    const havuz = await R.resimIsleriniCalistir(isler);
    const burada = [];
    for (const is of isler) burada.push(await R.resimIsiniCalistir(is));
    const ozet = (r: any) => ('hata' in r ? { hata: r.hata } : { tur: r.tur, ongorucu: r.ongorucu, boy: r.veri.length, veri: Array.from(r.veri as Uint8Array).join(',') });
    return {
      yapilan,
      yanit,
      havuz: havuz.map(ozet),
      burada: burada.map(ozet),
      veriAyni: isler.every((is, i) => is.veri.length === kopyalar[i].length && is.veri.every((b: number, j: number) => b === kopyalar[i][j])),
    };
  });
  expect(sonuc.yapilan).toBe(3);
  expect(sonuc.yanit).toBe(7);
  expect(sonuc.veriAyni).toBe(true);
  expect(sonuc.havuz).toEqual(sonuc.burada);
  expect(sonuc.havuz.map((r: any) => ('hata' in r ? r.hata : `${r.tur}${r.ongorucu ? '+png' : ''}`))).toEqual([
    'dct',
    expect.stringMatching(/^flate/),
    expect.stringMatching(/^flate/),
    'dct',
    'dct',
    'Flate verisi açılamadı',
    'JPEG ölçüsü sözlükle uyuşmuyor',
  ]);
  expect(politikaIhlalleri(s.konsol)).toEqual([]);
  expect(s.hatalar).toEqual([]);
}, 120_000);

test('workers that cannot load leave the batch to the page thread', async () => {
  const sonuc = await s.sayfa.evaluate(async () => {
    const R = (window as never as { __resim: any }).__resim;
    R.resimIsciOrtaminiAyarla({ islemci: 8, isciYap: () => new Worker('/olmayan-isci.js', { type: 'module' }) });
    const isler = Array.from({ length: 5 }, () => ({ tur: 'ham', veri: new Uint8Array(1000 * 1000).fill(90), en: 1000, boy: 1000, bilesen: 1, yeniEn: 10, yeniBoy: 10 }));
    const r = await R.resimIsleriniCalistir(isler);
    return r.map((x: any) => ('veri' in x ? x.tur : x.hata));
  });
  expect(sonuc).toEqual(['flate', 'flate', 'flate', 'flate', 'flate']);
}, 120_000);

test('a worker that hangs on its job (its script loops for ever) is ended; its job is done on the page thread', async () => {
  const sonuc = await s.sayfa.evaluate(async (isciAdresi) => {
    const R = (window as never as { __resim: any }).__resim;
    const asili = URL.createObjectURL(new Blob(['self.onmessage = () => { for (;;) {} };'], { type: 'text/javascript' }));
    const yapilan: string[] = [];
    R.resimIsciOrtaminiAyarla({
      islemci: 4,
      // The product waits two minutes and more; the test's surroundings shorten the bound.
      sessizlikSiniri: 3_000,
      isciYap: () => {
        const adres = yapilan.length === 0 ? asili : isciAdresi;
        yapilan.push(adres === asili ? 'asili' : 'saglam');
        return new Worker(adres, { type: 'module', name: 'resimIscisi' });
      },
    });
    const isler = Array.from({ length: 4 }, (_, n) => ({
      tur: 'ham',
      veri: new Uint8Array(1000 * 1000).map((_, i) => (i * (n + 5)) & 0xff),
      en: 1000,
      boy: 1000,
      bilesen: 1,
      yeniEn: 200,
      yeniBoy: 200,
    }));
    const havuz = await R.resimIsleriniCalistir(isler);
    R.resimIsciOrtaminiAyarla(undefined);
    const burada = [];
    for (const is of isler) burada.push(await R.resimIsiniCalistir(is));
    const ozet = (r: any) => ('hata' in r ? r.hata : `${r.tur} ${r.ongorucu} ${Array.from(r.veri as Uint8Array).join(',')}`);
    return { yapilan, ayni: havuz.map(ozet).join('|') === burada.map(ozet).join('|'), turler: havuz.map((r: any) => r.tur ?? r.hata) };
  }, await s.sayfa.evaluate(() => (window as never as { __isciAdresi: string }).__isciAdresi));
  expect(sonuc).toEqual({ yapilan: ['asili', 'saglam', 'saglam'], ayni: true, turler: ['flate', 'flate', 'flate', 'flate'] });
  expect(s.hatalar).toEqual([]);
}, 120_000);

// The host embeds the page built before it: its own worker asset, served from the page's origin.
const paketliIsci = existsSync(join(kok, 'dist/assets'))
  ? readdirSync(join(kok, 'dist/assets')).find((a) => /^resimIscisi-[\w-]{8}\.js$/.test(a))
  : undefined;

test.runIf(paketliIsci)('the built page\'s own image worker, served by the host, answers as the page thread does', async () => {
  const sonuc = await s.sayfa.evaluate(async (adres) => {
    const R = (window as never as { __resim: any }).__resim;
    let yanit = 0;
    R.resimIsciOrtaminiAyarla({
      islemci: 3,
      isciYap: () => {
        const w = new Worker(adres, { type: 'module', name: 'resimIscisi' });
        w.addEventListener('message', () => yanit++);
        return w;
      },
    });
    const isler = Array.from({ length: 4 }, (_, n) => ({
      tur: n % 2 ? 'ham' : 'flate',
      veri: n % 2 ? new Uint8Array(1000 * 1000).map((_, i) => (i * (n + 3)) & 0xff) : R.flateSikistir(new Uint8Array(1000 * 1000).fill(40 * n)),
      en: 1000,
      boy: 1000,
      bilesen: 1,
      yeniEn: 300,
      yeniBoy: 300,
    }));
    const havuz = await R.resimIsleriniCalistir(isler);
    const burada = [];
    for (const is of isler) burada.push(await R.resimIsiniCalistir(is));
    const ozet = (r: any) => ('hata' in r ? r.hata : `${r.tur} ${r.ongorucu} ${Array.from(r.veri as Uint8Array).join(',')}`);
    return { yanit, ayni: havuz.map(ozet).join('|') === burada.map(ozet).join('|'), turler: havuz.map((r: any) => r.tur ?? r.hata) };
  }, `/assets/${paketliIsci}`);
  expect(sonuc).toEqual({ yanit: 4, ayni: true, turler: ['flate', 'flate', 'flate', 'flate'] });
  expect(politikaIhlalleri(s.konsol)).toEqual([]);
}, 120_000);
