// The source store through the real channel: a large PDF added on the jobs home, stored byte for
// byte; a large upload in raw pieces from the page, read back in ranges; an upload abandoned mid-way that the next start's clean-up removes once it is old.

import { mkdtempSync, rmSync } from 'node:fs';
import { readdir, readFile, utimes, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { resimliPdfYaz } from './destek/buyukPdf';
import { SinamaSunucusu } from './destek/sinama';
import { invokeIle, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const MIB = 1024 * 1024;
const PARCA = 8 * MIB;

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

// The bytes of the test file at absolute positions, the same in the page and in node.
const DESEN = `const desen = (bas, n) => {
  const b = new Uint8Array(n);
  for (let i = 0; i < n; i++) { const x = bas + i; b[i] = (Math.imul(x, 2654435761) >>> 24) ^ (x >>> 20); }
  return b;
};`;
function desen(bas: number, n: number): Uint8Array {
  const b = new Uint8Array(n);
  for (let i = 0; i < n; i++) {
    const x = bas + i;
    b[i] = ((Math.imul(x, 2654435761) >>> 24) ^ (x >>> 20)) & 0xff;
  }
  return b;
}

/**
 * Sends pieces [0, kac) of an upload of `toplam` bytes from the page, as the disk writer does, each
 * `parca` bytes long.
 */
function parcalariGonder(sayfa: Page, kimlik: string, toplam: number, kac: number, parca = PARCA) {
  return invokeIle<number[]>(
    sayfa,
    `${DESEN}
     const yanitlar = [];
     for (let k = 0, konum = 0; k < arg.kac && konum < arg.toplam; k++) {
       const parca = desen(konum, Math.min(arg.parca, arg.toplam - konum));
       const headers = { 'x-kimlik': arg.kimlik, 'x-yukleme': 'e2e', 'x-konum': String(konum) };
       if (konum === 0) headers['x-toplam'] = String(arg.toplam);
       yanitlar.push(await invoke('kaynak_yaz', parca, { headers }));
       konum += parca.length;
     }
     return yanitlar;`,
    { kimlik, toplam, kac, parca },
  );
}

describe('source store through the channel', () => {
  test('a large PDF added on the jobs home arrives in the store byte for byte (pieces in flight, in any order)', async () => {
    // 40 pages of 1 MiB images: twenty 2 MiB bodies, several travelling at once, and a source
    // above the skeleton threshold, so the job opens as a skeleton from the stored file.
    const klasor = mkdtempSync(join(tmpdir(), 'vq-e2e-buyuk-pdf-'));
    const s = await sayfaAc(tarayici, sunucu);
    try {
      const yol = join(klasor, 'buyuk.pdf');
      resimliPdfYaz(yol, 40, 605, 578);
      const kaynak = await readFile(yol);
      await s.sayfa.locator('.app-shell').waitFor();
      await s.sayfa.locator('input[type=file][multiple]').setInputFiles(yol);
      const satir = s.sayfa.locator('.isler-satir', { hasText: 'buyuk.pdf' });
      await expect.poll(() => satir.locator('.job-montaj').textContent(), { timeout: 600_000 }).toMatch(/^40 sayfa/);
      await expect.poll(() => satir.locator('.job-thumb img').evaluate((i: HTMLImageElement) => i.complete && i.naturalWidth > 0)).toBe(true);
      const depodakiler = (await readdir(join(sunucu.yerel, 'kaynaklar'))).filter((a) => a.endsWith('.pdf'));
      const ayni = [];
      for (const a of depodakiler) {
        const b = await sunucu.yerelOku(`kaynaklar/${a}`);
        if (b.length === kaynak.length && Buffer.compare(b, kaynak) === 0) ayni.push(a);
      }
      expect(ayni).toHaveLength(1);
      // Nothing of the upload is left behind.
      expect((await readdir(join(sunucu.yerel, 'kaynaklar'))).filter((a) => a.endsWith('.yaziliyor'))).toEqual([]);
    } finally {
      await s.kapat();
      rmSync(klasor, { recursive: true, force: true });
    }
  });

  test('a 70 MiB upload in 8 MiB pieces is stored and read back byte for byte in ranges', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      const kimlik = '3f2c9b1e-8a4d-4c1e-9f7a-2b6d5e8c1a90';
      const toplam = 70 * MIB;
      const yanitlar = await parcalariGonder(s.sayfa, kimlik, toplam, 100);
      expect(yanitlar).toEqual(Array.from({ length: 9 }, (_, k) => Math.min(toplam, (k + 1) * PARCA)));
      // Not finished: no size yet, only the partial file.
      expect((await sunucu.komut('kaynak_boyut', { kimlik })).deger).toBeNull();
      const sonuc = await invokeIle<{ boyut: unknown; yanlis: [number, number, number][] }>(
        s.sayfa,
        `${DESEN}
         await invoke('kaynak_bitir', { kimlik: arg.kimlik, yukleme: 'e2e', boyut: arg.toplam });
         const boyut = await invoke('kaynak_boyut', { kimlik: arg.kimlik });
         const yanlis = [];
         for (const [bas, uz] of arg.araliklar) {
           const b = new Uint8Array(await invoke('kaynak_oku', { kimlik: arg.kimlik, baslangic: bas, uzunluk: uz }));
           const n = Math.max(0, Math.min(uz, arg.toplam - bas));
           const beklenen = desen(bas, n);
           let ilk = -1;
           for (let i = 0; i < n && ilk < 0; i++) if (b[i] !== beklenen[i]) ilk = i;
           if (b.length !== n || ilk >= 0) yanlis.push([bas, b.length, ilk]);
         }
         return { boyut, yanlis };`,
        {
          kimlik,
          toplam,
          araliklar: [
            [0, 1000],
            [PARCA - 5, 10],
            [3 * PARCA + 12_345, 2 * MIB],
            [0, 64 * MIB],
            [64 * MIB, 64 * MIB],
            [toplam - 100, 200],
            [toplam, 10],
          ],
        },
      );
      expect(sonuc).toEqual({ boyut: toplam, yanlis: [] });
      const disk = await sunucu.yerelOku(`kaynaklar/kaynak-${kimlik}.pdf`);
      expect(disk.length).toBe(toplam);
      expect(Buffer.compare(disk, desen(0, toplam))).toBe(0);
      // The failures of the store reach the page as its sentences.
      const hatalar = await invokeIle<string[]>(
        s.sayfa,
        `const h = [];
         for (const [ad, a, o] of arg) { try { await invoke(ad, a, o); h.push('ok'); } catch (e) { h.push(e); } }
         return h;`,
        [
          ['kaynak_yaz', [1, 2, 3], { headers: { 'x-kimlik': kimlik, 'x-yukleme': 'e2e', 'x-konum': '0x10' } }],
          ['kaynak_oku', { kimlik: 'YOK', baslangic: 0, uzunluk: 268_435_457 }],
          ['kaynak_kopyala', { kaynak: kimlik, hedef: kimlik }],
          ['kaynak_bitir', { kimlik: 'yok', yukleme: 'e2e', boyut: 1 }],
        ],
      );
      expect(hatalar).toEqual([
        'Yazılacak veri alınamadı.', // a JSON array is no byte body
        'Okunacak aralık çok büyük.',
        'Aynı işe kopyalanamaz.',
        'PDF diske yazılamadı: yarım dosya bulunamadı; dosyayı yeniden ekle.',
      ]);
    } finally {
      await s.kapat();
    }
  });

  test('uploads of a program that ended are gone at the next start; others once they are older than a day', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const eski = 'a-yarim';
    const genc = 'b-yarim';
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      // Small pieces: what the clean-up does does not depend on their size (the large upload is the test above).
      expect(await parcalariGonder(s.sayfa, eski, 5 * MIB, 2, MIB)).toEqual([MIB, 2 * MIB]);
      expect(await parcalariGonder(s.sayfa, genc, 5 * MIB, 1, MIB)).toEqual([MIB]);
    } finally {
      await s.kapat(); // the page goes away in the middle of both uploads
    }
    const yarim = (k: string, y = 'e2e') => `kaynaklar/kaynak-${k}.pdf.${y}.yaziliyor`;
    expect((await sunucu.yerelOku(yarim(eski))).length).toBe(2 * MIB);
    expect((await sunucu.komut('kaynak_boyut', { kimlik: eski })).deger).toBeNull();
    // A stored source of any age is never touched by the clean-up.
    await sunucu.komut('kaynak_yaz', desen(0, 1000), { 'x-kimlik': 'tam', 'x-yukleme': 'e2e', 'x-konum': '0' });
    await sunucu.komut('kaynak_bitir', { kimlik: 'tam', yukleme: 'e2e', boyut: 1000 });
    // Partial files no record names (another window's, or left by an earlier version): the one-day rule.
    await writeFile(join(sunucu.yerel, yarim('c-yarim', 'baska')), desen(0, 10));
    await writeFile(join(sunucu.yerel, yarim('d-yarim', 'baska')), desen(0, 10));

    const gunOncesi = new Date(Date.now() - (86_400 + 60) * 1000);
    for (const ad of [yarim('d-yarim', 'baska'), 'kaynaklar/kaynak-tam.pdf']) {
      await utimes(join(sunucu.yerel, ad), gunOncesi, gunOncesi);
    }
    sunucu = await sunucu.yenidenBaslat();

    // The program that sent them has ended: its uploads go whatever their age.
    await expect(sunucu.yerelOku(yarim(eski))).rejects.toMatchObject({ code: 'ENOENT' });
    await expect(sunucu.yerelOku(yarim(genc))).rejects.toMatchObject({ code: 'ENOENT' });
    await expect(sunucu.yerelOku(yarim('d-yarim', 'baska'))).rejects.toMatchObject({ code: 'ENOENT' });
    expect((await sunucu.yerelOku(yarim('c-yarim', 'baska'))).length).toBe(10);
    expect((await sunucu.komut('kaynak_boyut', { kimlik: 'tam' })).deger).toBe(1000);
    // Cancelling removes the young one at once.
    expect((await sunucu.komut('kaynak_iptal', { kimlik: 'c-yarim', yukleme: 'baska' })).durum).toBe(200);
    await expect(sunucu.yerelOku(yarim('c-yarim', 'baska'))).rejects.toMatchObject({ code: 'ENOENT' });
  });
});
