// The job editor against the loopback test host: a job type as one undo step, the layout file
// saved with Ctrl+S through the scripted save dialog, undo and redo by key and button, the history
// surviving a closed tab, and a template carried to a job of another PDF.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-duzen-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;

async function pdf(sayfa: number, w: number, h: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([w * MM, h * MM]).drawText(`Sayfa ${i + 1}`, { x: 20, y: 40, size: 16 });
  return belge.save();
}

async function isEkleVeAc(p: Page, ad: string, icerik: Uint8Array): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await p.locator('.editor-host:not([hidden]) .duzen-ekrani .editor-is-adi', { hasText: ad }).waitFor();
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const geriAl = (p: Page) => duzen(p).getByRole('button', { name: 'Geri al' });
const yinele = (p: Page) => duzen(p).getByRole('button', { name: 'Yinele' });
const bildirim = (p: Page) => duzen(p).locator('.toast[role="status"]');

async function duzeniKaydet(p: Page, yol: string): Promise<Record<string, unknown>> {
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol });
  await duzen(p).locator('.editor-adim').click(); // the keys go to the editor, not to a field
  await p.keyboard.press('Control+s');
  await expect.poll(() => bildirim(p).textContent()).toBe('Düzen dosyası kaydedildi.');
  return JSON.parse(readFileSync(yol, 'utf8')) as Record<string, unknown>;
}

describe('the job editor', () => {
  test('job type, layout file, undo and redo, history after a closed tab, a template on another PDF', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'kart.pdf', await pdf(2, 90, 50));
      const kartlar = duzen(p).getByRole('region', { name: 'Bu iş ne?' });
      await kartlar.waitFor();
      expect(await geriAl(p).isDisabled()).toBe(true);
      await p.screenshot({ path: join(tmpdir(), 'vq-duzen-yeni.png') });

      await kartlar.getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
      await expect.poll(() => geriAl(p).isEnabled()).toBe(true);
      expect(await kartlar.count()).toBe(0);
      expect(await duzen(p).locator('.mode-card.on').textContent()).toBe('Çok');

      // Ctrl+S writes the layout file through the save dialog.
      const ilkDosya = join(klasor, 'kart.pdf_duzen.json');
      const dosya = await duzeniKaydet(p, ilkDosya);
      expect(dosya).toMatchObject({ app: 'VelmarQuin', version: 2 });
      expect(dosya.config).toMatchObject({ mode: 'multi', duplex: true, backFlip: 'horizontal', pattern: 'repeat', sw: 320, sh: 450, order: [1, 2] });
      const diyalog = (await sunucu.gosterilenDiyaloglar()).at(-1);
      expect(diyalog).toMatchObject({ tur: 'kaydet', yanit: ilkDosya });
      await p.screenshot({ path: join(tmpdir(), 'vq-duzen-kartvizit.png') });

      // Ctrl+Z goes back to the first step, "Yinele" forward again.
      await p.keyboard.press('Control+z');
      await expect.poll(() => geriAl(p).isDisabled()).toBe(true);
      expect(await duzen(p).locator('.mode-card.on').textContent()).toBe('Yok');
      await yinele(p).click();
      await expect.poll(() => geriAl(p).isEnabled()).toBe(true);
      expect(await yinele(p).isDisabled()).toBe(true);

      // Closing the tab and opening the job again: the history comes from the store.
      await p.getByRole('button', { name: 'kart.pdf sekmesini kapat' }).click();
      await p.locator('.isler').waitFor();
      await p.locator('.isler-satir', { hasText: 'kart.pdf' }).locator('.job-ac').click();
      await duzen(p).waitFor();
      await expect.poll(() => geriAl(p).isEnabled(), { timeout: 15_000 }).toBe(true);
      expect(await duzen(p).locator('.mode-card.on').textContent()).toBe('Çok');

      // A template saved here ...
      await duzen(p).getByRole('button', { name: 'Şablon kaydet' }).click();
      const pencere = p.getByRole('dialog', { name: 'Şablon olarak kaydet' });
      await pencere.getByRole('textbox', { name: 'Şablon adı' }).fill('Kartvizit 90x50');
      await pencere.getByRole('button', { name: 'Kaydet' }).click();
      await expect.poll(() => bildirim(p).textContent()).toBe('Şablon kaydedildi.');
      expect(await duzen(p).locator('.toolbar-template-ad').textContent()).toBe('Kartvizit 90x50');

      // ... applied on a job of another PDF gives its layout with that job's own order.
      await p.locator('.tab', { hasText: 'İşler' }).click();
      await isEkleVeAc(p, 'baska.pdf', await pdf(3, 85, 55));
      await duzen(p).getByRole('combobox', { name: 'Şablon' }).selectOption({ label: 'Kartvizit 90x50' });
      await expect.poll(() => geriAl(p).isEnabled()).toBe(true);
      const ikinci = await duzeniKaydet(p, join(klasor, 'baska_duzen.json'));
      expect(ikinci.config).toMatchObject({ mode: 'multi', duplex: true, pattern: 'repeat', sw: 320, sh: 450, order: [1, 2, 3], sablonAdi: 'Kartvizit 90x50' });

      // The first job's layout file opened here belongs to another PDF.
      await duzen(p).getByRole('button', { name: 'Şablon kaydet' }).click();
      await dosyaSec(p, () => p.getByRole('dialog', { name: 'Şablon olarak kaydet' }).getByRole('button', { name: 'Düzen dosyası aç' }).click(), [ilkDosya]);
      await expect.poll(() => bildirim(p).textContent()).toBe(
        'Düzen dosyası başka bir PDF’in: yalnız düzen uygulandı; bu işin sayfa sırası, adetleri ve verisi korundu.',
      );
      await p.screenshot({ path: join(tmpdir(), 'vq-duzen-sablon.png') });
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
