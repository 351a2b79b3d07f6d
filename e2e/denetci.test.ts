// The inspector as a user meets it: a card job laid out several-up from the right-hand panel alone
// (mode, sheet, grid, bleed), one undo, and what the summary chips then say; a chip finds its field.

import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

const MM = 72 / 25.4;

async function kartPdf(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  belge.addPage([90 * MM, 50 * MM]).drawText('Kart', { x: 20, y: 40, size: 16 });
  return belge.save();
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const denetci = (p: Page) => duzen(p).getByRole('complementary', { name: 'Ayarlar' });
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
      await p.screenshot({ path: join(tmpdir(), 'vq-denetci-ozet.png') });
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
