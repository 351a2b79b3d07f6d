// The print export from the job editor as a user does it, in Chromium against the loopback host:
// drop the two-page card PDF, open the job, choose the business-card type, press Ctrl+E, keep
// PDF/X-4, press "Aktar" and answer the save dialog. The same with the job kept as a skeleton
// (threshold lowered with `__iskeletEsigi`) goes through a host session.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { murekkepKapsami, pdfx4Denetle } from '../ui/export/sinama/pdfxDenetimi';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { kartKaynagi } from './destek/kartKaynagi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-duzen-disa-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });

async function kartviziteDisaAktar(p: Page, ad: string, hedef: string): Promise<string> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik: await kartKaynagi() }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
  await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
  await duzen(p).locator('.editor-adim').click();
  await p.keyboard.press('Control+e');
  await pencere(p).waitFor();
  expect(await pencere(p).getByRole('checkbox', { name: /PDF\/X-4:2008/ }).isChecked()).toBe(true);
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
  await pencere(p).locator('button.primary').click();
  const bildirim = duzen(p).locator('.toast[role="status"]');
  await expect.poll(() => bildirim.textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
  return (await bildirim.textContent()) ?? '';
}

/** Drops the card PDF, opens its job as the business-card type and opens the export dialog. */
async function kartvizitPenceresi(p: Page, ad: string): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik: await kartKaynagi() }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
  await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
  await duzen(p).locator('.editor-adim').click();
  await p.keyboard.press('Control+e');
  await pencere(p).waitFor();
}

describe('export from the job editor', { timeout: 180_000 }, () => {
  test.each([false, true])('the business card, Ctrl+E, Aktar (skeleton: %s)', async (iskelet) => {
    const s = await sayfaAc(tarayici, sunucu, iskelet ? { onceki: 'window.__iskeletEsigi = 1000;' } : {});
    const p = s.sayfa;
    try {
      const hedef = join(klasor, `kart-${iskelet}.pdf`);
      const toast = await kartviziteDisaAktar(p, `Kartvizit-${iskelet ? 'iskelet' : 'bellek'}.pdf`, hedef);
      expect(toast).toMatch(/^2 yüzlü PDF hazır\. /);
      expect((await sunucu.gosterilenDiyaloglar()).at(-1)?.onerilenAd).toBe(`Kartvizit-${iskelet ? 'iskelet' : 'bellek'}_duzen.pdf`);
      await pdfDenetle(hedef);
      const pdf = new Uint8Array(readFileSync(hedef));
      expect(Buffer.from(pdf).includes(Buffer.from('%VQISKELET'))).toBe(false);
      expect(pdfx4Denetle(pdf, { kimlik: 'FOGRA39', baslik: `Kartvizit-${iskelet ? 'iskelet' : 'bellek'}` }).sorunlar).toEqual([]);
      // Front cyan, back magenta, each on its own side and over the same area; the sheet is SRA3.
      const [on, arka] = murekkepKapsami(pdf);
      expect(on[0]).toBeGreaterThan(0.2);
      expect(on[1]).toBeLessThan(0.01);
      expect(arka[1]).toBeGreaterThan(0.2);
      expect(arka[0]).toBeLessThan(0.01);
      expect(Math.abs(on[0] - arka[1]) / on[0]).toBeLessThan(0.02);
      const { width, height } = (await PDFDocument.load(pdf)).getPage(0).getSize();
      expect([Math.round((width * 25.4) / 72), Math.round((height * 25.4) / 72)]).toEqual([320, 450]);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  // The save dialog answered with a folder that was deleted meanwhile: the failure names that folder
  // and sends the user to an existing one; nothing says to delete the job or to mend the layout.
  test.each([false, true])('a save into a folder that no longer exists names the folder (skeleton: %s)', async (iskelet) => {
    const s = await sayfaAc(tarayici, sunucu, iskelet ? { onceki: 'window.__iskeletEsigi = 1000;' } : {});
    const p = s.sayfa;
    try {
      await kartvizitPenceresi(p, `Kartvizit-yok-${iskelet}.pdf`);
      const gitti = join(klasor, `silinen klasör ${iskelet}`);
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: join(gitti, 'Kartvizit_duzen.pdf') });
      await pencere(p).locator('button.primary').click();
      const hata = p.getByRole('dialog', { name: 'Dışa aktarma başarısız' });
      await hata.waitFor({ timeout: 90_000 });
      const [cumle, ipucu] = await hata.locator('p').allTextContents();
      const yer = `klasör bulunamadı: ${gitti}. Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör seçip yeniden kaydet.`;
      // The system's own words stay only in the detail at the end.
      if (iskelet) expect(cumle).toBe(`PDF yazılamadı: ${yer}`);
      else expect(cumle.startsWith(`Dosya yazılamadı: ${yer} (Ayrıntı: `) && cumle.endsWith(', hata 2)')).toBe(true);
      expect(ipucu).toBe('Düzende değişiklik gerekmez: kaydetmedeki sorunu giderip yeniden aktar.');
      await p.screenshot({ path: join(klasor, `klasor-yok-${iskelet}.png`) });
      if (process.env.VELMARQUIN_GORUNTU_KLASORU) await p.screenshot({ path: join(process.env.VELMARQUIN_GORUNTU_KLASORU, `klasor-yok-${iskelet}.png`) });
      // A failed save is a problem event: the first one of a page load asks, over the failure, whether
      // problem reports may be sent. The operator answers it before closing the failure.
      const soru = p.getByRole('dialog', { name: 'Hata raporu gönderilsin mi' });
      await soru.waitFor();
      await soru.getByRole('button', { name: 'Hayır' }).click();
      await soru.waitFor({ state: 'detached' });
      await hata.getByRole('button', { name: 'Tamam' }).click();
      expect(await hata.count()).toBe(0);
      // The job is whole: the same export into an existing folder saves it.
      const hedef = join(klasor, `kart-yeniden-${iskelet}.pdf`);
      await p.keyboard.press('Control+e');
      await pencere(p).waitFor();
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere(p).locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 90_000 }).toMatch(/^2 yüzlü PDF hazır\. /);
      expect(pdfx4Denetle(new Uint8Array(readFileSync(hedef)), { kimlik: 'FOGRA39', baslik: `Kartvizit-yok-${iskelet}` }).sorunlar).toEqual([]);
      await pdfDenetle(hedef);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
