// The inspector as a user meets it: a card job laid out several-up from the right-hand panel alone
// (mode, sheet, grid, bleed), one undo, and what the summary chips then say; a chip finds its field.

import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-denetci-'));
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

const kartPdf = () => pdf(1, 90, 50);

async function isEkleVeAc(p: Page, ad: string, icerik: Uint8Array): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await p.locator('.editor-host:not([hidden]) .duzen-ekrani .editor-is-adi', { hasText: ad }).waitFor();
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const denetci = (p: Page) => duzen(p).getByRole('complementary', { name: 'Ayarlar' });
const bildirim = (p: Page) => duzen(p).locator('.toast[role="status"]');

/** The layout file as Ctrl+S writes it through the save dialog. */
async function duzenDosyasi(p: Page, ad: string): Promise<{ config: Record<string, unknown> }> {
  const yol = join(klasor, ad);
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol });
  await duzen(p).locator('.editor-adim').click(); // the keys go to the editor, not to a field
  await p.keyboard.press('Control+s');
  // An earlier save's notice may still stand: the file itself tells that this one is done.
  await expect.poll(() => existsSync(yol)).toBe(true);
  expect(await bildirim(p).textContent()).toBe('Düzen dosyası kaydedildi.');
  return JSON.parse(readFileSync(yol, 'utf8')) as { config: Record<string, unknown> };
}

const ozet = async (p: Page) => (await denetci(p).locator('.settings-summary button').allTextContents()).join(' | ');

describe('the inspector', () => {
  test('several-up 2 × 5 on SRA3 with 3 mm bleed, one undo, the summary after it', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await p.locator('.isler').waitFor();
      await dosyaBirak(p, '.workspace', [{ ad: 'kart.pdf', tur: 'application/pdf', icerik: await kartPdf() }]);
      await p.locator('.isler-satir', { hasText: 'kart.pdf' }).locator('.job-ac').click();
      await denetci(p).waitFor();
      const geriAl = duzen(p).getByRole('button', { name: 'Geri al' });

      // Without a layout there are no tabs; the mode cards stand in "Sayfa düzeni".
      expect(await denetci(p).getByRole('tablist').count()).toBe(0);
      await denetci(p).getByRole('group', { name: 'Düzen türü' }).getByRole('button', { name: 'Çok' }).click();
      await denetci(p).getByRole('tablist', { name: 'Ayar kategorileri' }).waitFor();

      // The sheet from the picker, then the grid typed into the fields.
      const kagit = denetci(p).getByRole('combobox', { name: 'Tabaka formatı' });
      await kagit.scrollIntoViewIfNeeded();
      await kagit.click();
      await p.getByRole('option', { name: /^SRA3 \(/ }).click({ timeout: 5_000 });
      await expect.poll(() => denetci(p).getByRole('combobox', { name: 'Tabaka formatı' }).textContent()).toMatch(/^SRA3/);
      const sutun = denetci(p).getByRole('textbox', { name: 'Sütun', exact: true });
      await sutun.fill('2');
      await sutun.press('Tab');
      const satir = denetci(p).getByRole('textbox', { name: 'Satır', exact: true });
      await satir.fill('5');
      await satir.press('Tab');
      await expect.poll(() => ozet(p)).toContain('2×5');
      expect(await ozet(p)).toContain('320×450');

      // Bleed on the marks tab: no bleed in the file, so 3 mm of what the file has.
      await denetci(p).getByRole('tab', { name: 'İşaretler' }).click();
      await denetci(p).getByRole('checkbox', { name: "PDF'deki mevcut taşmayı kullan" }).check();
      await expect.poll(() => ozet(p)).toContain('taşma 3');
      expect(await denetci(p).getByRole('textbox', { name: 'Kullanılacak mevcut taşma' }).inputValue()).toBe('3');
      await p.screenshot({ path: join(tmpdir(), 'vq-denetci-tasma.png') });

      // One undo takes the bleed back and nothing else.
      await geriAl.click();
      await expect.poll(() => ozet(p)).toContain('taşma yok');
      const sonra = await ozet(p);
      expect(sonra).toContain('2×5');
      expect(sonra).toContain('320×450');
      expect(sonra).toContain('90×50');
      expect(await denetci(p).getByRole('checkbox', { name: "PDF'deki mevcut taşmayı kullan" }).isChecked()).toBe(false);

      // A chip opens its category and focuses its field; a closed section stays closed across tabs.
      await denetci(p).locator('.settings-summary button', { hasText: '2×5' }).click();
      await expect.poll(() => p.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Sütun');
      expect(await denetci(p).getByRole('tab', { name: 'Düzen' }).getAttribute('aria-selected')).toBe('true');
      const gelismis = denetci(p).locator('#gelismis-ayarlar');
      expect(await gelismis.evaluate((d) => (d as HTMLDetailsElement).open)).toBe(false);
      await denetci(p).getByRole('tab', { name: 'İşaretler' }).click();
      await denetci(p).getByRole('tab', { name: 'Düzen' }).click();
      expect(await gelismis.evaluate((d) => (d as HTMLDetailsElement).open)).toBe(false);

      // Typing 3 columns is one step; one undo brings 2 back.
      await sutun.fill('3');
      await sutun.press('Tab');
      await expect.poll(() => ozet(p)).toContain('3×5');
      await geriAl.click();
      await expect.poll(() => ozet(p)).toContain('2×5');
      expect(await sutun.inputValue()).toBe('2');

      // The source-box chip opens the closed sections around its select and focuses it.
      await denetci(p).locator('.settings-summary button', { hasText: 'kaynak:' }).click();
      await expect.poll(() => p.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Kaynak kutu');
      expect(await gelismis.evaluate((d) => (d as HTMLDetailsElement).open)).toBe(true);
      await p.screenshot({ path: join(tmpdir(), 'vq-denetci-ozet.png') });
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('as a new user: a two-sided card on SRA3 with crop marks and a slug line, the job turned, from the panel alone', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'kartvizit.pdf', await pdf(2, 90, 50));
      const d = denetci(p);
      await d.getByRole('group', { name: 'Düzen türü' }).getByRole('button', { name: 'Çok' }).click();
      const kagit = d.getByRole('combobox', { name: 'Tabaka formatı' });
      await kagit.scrollIntoViewIfNeeded();
      await kagit.click();
      await p.getByRole('option', { name: /^SRA3 \(/ }).click();
      await d.getByRole('combobox', { name: 'Çift taraflı baskı' }).selectOption('horizontal');
      await expect.poll(() => ozet(p)).toContain('çift yüz');

      await d.getByRole('tab', { name: 'İşaretler' }).click();
      await d.getByRole('checkbox', { name: 'Kesim işaretleri' }).check();
      await d.locator('#kunye-ayarlari > summary').click();
      await d.getByRole('checkbox', { name: 'Künyeyi tabakaya bas' }).check();
      await d.getByRole('textbox', { name: 'Müşteri' }).fill('Ahmet Matbaa');
      await expect.poll(() => d.locator('#kunye-ayarlari .hint strong').textContent()).toContain('Ahmet Matbaa');
      await p.screenshot({ path: join(tmpdir(), 'vq-denetci-kunye.png') });

      // "İşi çevir" in the rotation section turns the job by 90°.
      await d.getByRole('tab', { name: 'Düzen' }).click();
      const once = (await duzenDosyasi(p, 'once_duzen.json')).config;
      await d.locator('#dondurme-ayarlari > summary').click();
      await d.getByRole('button', { name: 'İşi çevir' }).click();
      const dosya = (await duzenDosyasi(p, 'kartvizit_duzen.json')).config;
      expect(dosya).toMatchObject({ mode: 'multi', sw: 320, sh: 450, duplex: true, backFlip: 'horizontal', marks: true });
      expect(dosya.rotation).toBe(((once.rotation as number) + 90) % 360);
      // The slug went to the bottom-left corner, 5 mm in (one 8 pt line is 3.5 mm high).
      expect(dosya.slug).toMatchObject({ enabled: true, x: 5, y: 441.5 });
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a 32-page booklet: the creep calculator applies 0,2 mm', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'kitap.pdf', await pdf(32, 148, 210));
      const d = denetci(p);
      await d.getByRole('group', { name: 'Düzen türü' }).getByRole('button', { name: 'Kitapçık' }).click();
      await d.getByRole('button', { name: 'Kaymayı hesapla' }).click();
      const hesap = d.getByRole('group', { name: 'İç tabaka kaymasını hesapla' });
      expect(await hesap.locator('.hint strong').textContent()).toBe('0,2 mm');
      await hesap.getByRole('button', { name: 'Kaymayı uygula' }).click();
      await expect.poll(() => d.getByRole('textbox', { name: 'İç tabaka kayması' }).inputValue()).toBe('0,2');
      const dosya = await duzenDosyasi(p, 'kitap_duzen.json');
      expect(dosya.config).toMatchObject({ mode: 'booklet', creep: 0.2 });
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
