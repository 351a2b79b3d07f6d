// The job ticket as a user makes it from the jobs home, against the loopback test host: the info
// typed in the ticket dialog is kept even after "Vazgeç", a cancelled or failed save keeps the dialog
// open, and the saved ticket passes the output checker with every text the user typed drawn, with
// and without the montage picture of sheet 1.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, rgb } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { rgbaPng } from '../ui/cutting/eyeMarkDosyasi';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-isemri-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

/** A business card whose face is mostly ink, so that its picture on the ticket cannot go unseen. */
async function kartvizit(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const sayfa = belge.addPage([255.12, 141.73]);
  sayfa.drawRectangle({ x: 10, y: 10, width: 235, height: 121, color: rgb(0.1, 0.1, 0.1) });
  return belge.save();
}

/** A card with a photo of noise: its image stream is far above what a skeleton keeps in the page. */
async function fotografliKart(): Promise<Uint8Array> {
  const w = 240;
  const h = 160;
  const rgba = new Uint8Array(w * h * 4);
  let x = 12345;
  for (let i = 0; i < rgba.length; i++) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    rgba[i] = i % 4 === 3 ? 255 : x & 0xff;
  }
  const belge = await PDFDocument.create();
  const sayfa = belge.addPage([255.12, 141.73]);
  const resim = await belge.embedPng(rgbaPng(rgba, w, h));
  sayfa.drawImage(resim, { x: 10, y: 10, width: 235, height: 121 });
  return belge.save();
}

/** Dark pixels (below 128 of 255) in the middle of the ticket, where the montage picture goes. */
function montajAlanindakiKoyuPiksel(pdf: string): number {
  // At 30 dpi an A4 page is 248 × 351 px; the band from 130 mm to 240 mm below the top edge and
  // 20 mm from the sides lies inside the montage area whatever the rows above it hold.
  const cikti = join(klasor, 'alan');
  execFileSync('pdftoppm', ['-r', '30', '-gray', '-singlefile', '-x', '24', '-y', '154', '-W', '200', '-H', '129', pdf, cikti]);
  const pgm = readFileSync(`${cikti}.pgm`);
  const baslik = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 40).toString('latin1'));
  if (!baslik) throw new Error('pdftoppm wrote no PGM');
  const pikseller = pgm.subarray(baslik[0].length);
  expect(pikseller.length).toBe(Number(baslik[1]) * Number(baslik[2]));
  return pikseller.reduce((n, v) => n + (v < 128 ? 1 : 0), 0);
}

/** What the user typed and the ticket's own fixed texts: each must be drawn, not only extractable. */
const BILET_METINLERI = [
  'İŞ EMRİ',
  'Kartvizit.pdf',
  'Ayşe Yılmaz',
  'SP-2026/17',
  '350 g kuşe mat',
  'Heidelberg SM74',
  'Çift yüz selefon; köşeler yuvarlak kesilecek.',
  'İmza / tarih',
  'VelmarQuin ile hazırlandı',
];

async function isEmriniAc(p: Page): Promise<void> {
  await p.locator('.isler-satir', { hasText: 'Kartvizit.pdf' }).locator('.job-ad-yazi').click({ button: 'right' });
  await p.getByRole('menuitem', { name: 'İş emri…' }).click();
  await p.getByRole('dialog', { name: 'İş emri' }).waitFor();
}

describe('job ticket', () => {
  test('from the jobs home: info kept after "Vazgeç", a cancelled and a failed save, the ticket with and without its montage', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    const pencere = p.getByRole('dialog', { name: 'İş emri' });
    const durum = pencere.getByRole('status');
    const kaydet = pencere.getByRole('button', { name: 'İş emri PDF’i kaydet' });
    try {
      await p.locator('.isler').waitFor();
      await dosyaBirak(p, '.workspace', [{ ad: 'Kartvizit.pdf', tur: 'application/pdf', icerik: await kartvizit() }]);
      await expect.poll(() => p.locator('.isler-satir').count(), { timeout: 30_000 }).toBe(1);

      // The info typed here is saved with the job at once, so "Vazgeç" keeps it.
      await isEmriniAc(p);
      await expect.poll(() => durum.textContent(), { timeout: 30_000 }).toBe('Sayfa düzenlemesi yok · sayfa ebadında · 1 tabaka');
      await pencere.getByLabel('Müşteri').fill('Ayşe Yılmaz');
      await pencere.getByLabel('İş / sipariş referansı').fill('SP-2026/17');
      await pencere.getByLabel('Kâğıt').fill('350 g kuşe mat');
      await pencere.getByLabel('Makine').fill('Heidelberg SM74');
      await pencere.getByLabel('Notlar').fill('Çift yüz selefon; köşeler yuvarlak kesilecek.');
      await pencere.locator('input[type="date"]').fill('2026-12-24');
      await p.screenshot({ path: join(tmpdir(), 'vq-isemri-pencere.png') });
      await pencere.getByRole('button', { name: 'Vazgeç' }).click();
      await pencere.waitFor({ state: 'detached' });
      await expect.poll(() => p.locator('.isler-satir .job-musteri').first().textContent()).toContain('Ayşe Yılmaz');
      await isEmriniAc(p);
      expect(await pencere.getByLabel('Müşteri').inputValue()).toBe('Ayşe Yılmaz');
      expect(await pencere.locator('input[type="date"]').inputValue()).toBe('2026-12-24');

      // A cancelled save dialog leaves the ticket dialog open and ready.
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: null });
      await kaydet.click();
      await expect.poll(async () => (await sunucu.gosterilenDiyaloglar()).filter((d) => d.tur === 'kaydet').length, { timeout: 30_000 }).toBe(1);
      await kaydet.waitFor();
      expect(await kaydet.isEnabled()).toBe(true);
      expect(await pencere.isVisible()).toBe(true);

      // A save the host cannot write says so in the dialog, which stays open.
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: join(klasor, 'yok', 'klasor', 'x.pdf') });
      await kaydet.click();
      const uyari = pencere.getByRole('alert');
      await uyari.waitFor({ timeout: 30_000 });
      expect(await uyari.textContent()).toMatch(/^İş emri hazırlanamadı: \S/);
      await kaydet.waitFor();

      // Saved with the montage picture.
      const ilk = join(klasor, 'montajli.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: ilk });
      await kaydet.click();
      await pencere.waitFor({ state: 'detached', timeout: 30_000 });
      await expect.poll(() => p.locator('.isler-bildirim').textContent()).toBe('İş emri kaydedildi.');
      const diyaloglar = (await sunucu.gosterilenDiyaloglar()).filter((d) => d.tur === 'kaydet');
      expect(diyaloglar.map((d) => d.onerilenAd)).toEqual(Array(3).fill('Kartvizit_is-emri.pdf'));
      await pdfDenetle(ilk, { metinler: [...BILET_METINLERI, '24.12.2026'], tumMetin: true });
      expect(montajAlanindakiKoyuPiksel(ilk)).toBeGreaterThan(2000);
      execFileSync('pdftoppm', ['-r', '40', '-png', '-singlefile', ilk, join(tmpdir(), 'vq-isemri-bilet')]);

      // With the option off the same area stays blank.
      await isEmriniAc(p);
      await expect.poll(() => durum.textContent(), { timeout: 30_000 }).toBe('Sayfa düzenlemesi yok · sayfa ebadında · 1 tabaka');
      await pencere.getByRole('checkbox', { name: '1. tabakanın montaj görüntüsünü ekle' }).uncheck();
      const ikinci = join(klasor, 'montajsiz.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: ikinci });
      await kaydet.click();
      await pencere.waitFor({ state: 'detached', timeout: 30_000 });
      await pdfDenetle(ikinci, { metinler: BILET_METINLERI, tumMetin: true });
      expect(montajAlanindakiKoyuPiksel(ikinci)).toBe(0);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a job above the skeleton threshold saves its ticket through a host session that fills the montage’s image', async () => {
    const kaynak = await fotografliKart();
    expect(kaynak.length).toBeGreaterThan(100_000);
    const s = await sayfaAc(tarayici, sunucu, { onceki: 'globalThis.__iskeletEsigi = 10000;' });
    const p = s.sayfa;
    const pencere = p.getByRole('dialog', { name: 'İş emri' });
    try {
      await p.locator('.isler').waitFor();
      await dosyaBirak(p, '.workspace', [{ ad: 'Foto.pdf', tur: 'application/pdf', icerik: kaynak }]);
      await p.locator('.isler-satir', { hasText: 'Foto.pdf' }).waitFor({ timeout: 30_000 });
      await p.locator('.isler-satir', { hasText: 'Foto.pdf' }).locator('.job-ad-yazi').click({ button: 'right' });
      await p.getByRole('menuitem', { name: 'İş emri…' }).click();
      await expect.poll(() => pencere.getByRole('status').textContent(), { timeout: 30_000 }).toBe('Sayfa düzenlemesi yok · sayfa ebadında · 1 tabaka');
      const hedef = join(klasor, 'iskeletli.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere.getByRole('button', { name: 'İş emri PDF’i kaydet' }).click();
      await pencere.waitFor({ state: 'detached', timeout: 60_000 });
      expect(s.istekler.some((r) => r.url().includes('iskeletli_kaydet'))).toBe(true);
      await pdfDenetle(hedef, { metinler: ['İŞ EMRİ', 'Foto.pdf', 'İmza / tarih', 'VelmarQuin ile hazırlandı'], tumMetin: true });
      const liste = execFileSync('pdfimages', ['-list', hedef], { encoding: 'utf8' });
      expect(liste).toMatch(/\n\s*1\s+\d+\s+image\s+240\s+160\s+rgb\b/);
      expect(montajAlanindakiKoyuPiksel(hedef)).toBeGreaterThan(2000);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
