// The editor's checks as a user meets them, in Chromium against the loopback host: the "PDF
// denetimi" badge and panel over a PDF with a white box set to overprint, an RGB image of 3 ppi and
// a font the PDF does not embed; a row's page button selecting the page, showing its face and
// framing the objects; the white-overprint fix as one undo step that turns the export dialog's
// alert into its note, and an export whose plates (Ghostscript, overprint simulated) show the box
// knocked out. The "Renkler" panel reading a K 100 page as K 100 and listing a page's Pantone
// spot, and the editor answering clicks while the checks of a 300-page PDF are held mid-scan.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { denetimKaynagi, siyahKaynak, spotKaynak, uzunKaynak } from './destek/denetimKaynaklari';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-denetim-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const panel = (p: Page) => duzen(p).getByRole('dialog', { name: 'PDF denetimi' });
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });
const adim = async (p: Page) => Number(/Adım (\d+)/.exec((await duzen(p).locator('.editor-adim').textContent()) ?? '')?.[1]);

async function isEkleVeAc(p: Page, ad: string, icerik: Uint8Array): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
}

/** CMYK plate values (0–255) of one page at 18 dpi, overprint simulated, at (x, y) points from the bottom-left. */
function levha(pdf: string, sayfa: number): (x: number, y: number) => number[] {
  const cikti = join(klasor, `levha-${sayfa}.pam`);
  execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-sDEVICE=pamcmyk32', '-dOverprint=/simulate', '-r18', `-dFirstPage=${sayfa}`, `-dLastPage=${sayfa}`, '-o', cikti, pdf]);
  const b = readFileSync(cikti);
  const baslik = b.subarray(0, 200).toString('latin1');
  const w = Number(/WIDTH (\d+)/.exec(baslik)![1]);
  const h = Number(/HEIGHT (\d+)/.exec(baslik)![1]);
  const bas = b.indexOf('ENDHDR\n') + 7;
  return (x, y) => {
    const o = bas + ((h - 1 - Math.floor((y * 18) / 72)) * w + Math.floor((x * 18) / 72)) * 4;
    return [...b.subarray(o, o + 4)];
  };
}

describe('checks in the editor', { timeout: 180_000 }, () => {
  test('the badge, a row jump with frames, the white-overprint fix at export', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'denetim.pdf', await denetimKaynagi());
      await duzen(p).getByRole('button', { name: /^PDF denetimi/ }).click();
      const ozet = panel(p).locator('.denetim-ozet');
      await expect.poll(() => ozet.textContent(), { timeout: 60_000 }).toBe('3 sorun 1 uyarı');
      await p.screenshot({ path: join(tmpdir(), 'vq-denetim-panel.png') });

      // The rows by group with their texts; the badge counts the rows that need attention.
      const satir = (baslik: string) => panel(p).locator('.denetim-satiri', { has: p.getByText(baslik, { exact: true }) });
      expect(await satir('Beyaz üst üste baskı').locator('p').first().textContent()).toBe('1 sayfada üst üste baskı ayarlı BEYAZ nesne var.');
      expect(await satir('Düşük çözünürlüklü resim').getAttribute('class')).toContain('hata');
      expect(await satir('Gömülmemiş yazı tipi').locator('p').first().textContent()).toMatch(/^Frutiger-Bold \(/);
      expect(await satir('RGB renk').locator('p').first().textContent()).toBe('1 RGB öğe (sayfa 3).');
      expect(await panel(p).getByRole('region', { name: 'Üst baskı' }).count()).toBe(1);
      expect(await panel(p).locator('summary', { hasText: /^Sorun yok: \d+ denetim$/ }).count()).toBe(1);
      const rozet = duzen(p).locator('.denetim-dugme .denetim-rozet');
      expect(await rozet.textContent()).toBe('4');
      expect(await rozet.getAttribute('class')).toContain('hata');

      // A page button selects the page, shows its face and frames the overprinting white box.
      await satir('Beyaz üst üste baskı').getByRole('button', { name: 's. 3' }).click();
      await expect.poll(() => duzen(p).locator('.page-entry').nth(2).getAttribute('class')).toContain('selected');
      await expect.poll(() => duzen(p).getByRole('combobox', { name: 'Gösterilen yüz' }).inputValue()).toBe('2');
      await duzen(p).locator('svg.overprint-cerceveleri rect.beyaz').first().waitFor({ timeout: 60_000 });
      // "Göster" on the image row frames the image.
      await satir('Düşük çözünürlüklü resim').getByRole('button', { name: 'Göster' }).click();
      await duzen(p).locator('svg.denetim-cerceveler rect.denetim-cerceve').first().waitFor();
      await p.screenshot({ path: join(tmpdir(), 'vq-denetim-cerceve.png') });

      // Before the fix the export dialog alerts; the fix is one undo step; then the dialog shows the note.
      await duzen(p).locator('.editor-adim').click();
      await p.keyboard.press('Control+e');
      await pencere(p).getByRole('alert').filter({ hasText: 'BEYAZ nesne var: baskıda kaybolur.' }).waitFor();
      await pencere(p).getByRole('button', { name: 'Vazgeç' }).click();
      if (!(await panel(p).isVisible())) await duzen(p).getByRole('button', { name: /^PDF denetimi/ }).click();
      const once = await adim(p);
      await satir('Beyaz üst üste baskı').getByRole('checkbox').check();
      await expect.poll(() => ozet.textContent()).toBe('2 sorun 1 uyarı 1 düzeltilecek');
      expect(await adim(p)).toBe(once + 1);
      await duzen(p).getByRole('button', { name: 'Geri al' }).click();
      await expect.poll(() => ozet.textContent()).toBe('3 sorun 1 uyarı');
      await duzen(p).getByRole('button', { name: 'Yinele' }).click();
      await expect.poll(() => ozet.textContent()).toBe('2 sorun 1 uyarı 1 düzeltilecek');
      expect(await rozet.textContent()).toBe('3');

      await duzen(p).locator('.editor-adim').click();
      await p.keyboard.press('Control+e');
      await pencere(p).getByText('Beyaz overprint kapalı: 1 beyaz nesne bu PDF’te üst üste basılmayacak (kaynak PDF değişmez).').waitFor();
      expect(await pencere(p).getByRole('button', { name: "Beyaz overprint'i kapat" }).count()).toBe(0);
      expect(await pencere(p).getByText(/^1 resim düşük çözünürlüklü \(en düşük 3 ppi; sayfa 3\) — .*\.$/).count()).toBe(1);
      expect(await pencere(p).getByText(/^Gömülmemiş yazı tipi — matbaada başka yazı tipiyle basılabilir/).count()).toBe(1);
      await p.screenshot({ path: join(tmpdir(), 'vq-denetim-pencere.png') });
      const hedef = join(klasor, 'denetim.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere(p).locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 90_000 }).toMatch(/PDF hazır\./);
      // Frutiger-Bold is on no computer here: the dialog said it stays out.
      await pdfDenetle(hedef, { gomulmemis: ['Frutiger-Bold'] });

      // The white box knocks the cyan out on the plates; the cyan around it stays.
      const deger = levha(hedef, 3);
      expect(deger(60 * K, 135 * K)[0]).toBeLessThan(10);
      expect(deger(120 * K, 190 * K)[0]).toBeGreaterThan(245);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('Renkler: a K 100 page reads K 100 and C, M, Y 0, a Pantone page lists its spot ink', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'siyah.pdf', await siyahKaynak());
      await duzen(p).getByRole('button', { name: 'Renkler' }).click();
      const renk = duzen(p).getByRole('region', { name: 'Renkler' });
      const sayi = (m: string) => renk.locator(`.kaplama-satir[data-murekkep="${m}"] .kaplama-sayi`).textContent();
      // The page is drawn on screen and read back through the renderer's own CMYK model, so the
      // dark grey the renderer paints for K 100 reads as K 100 again.
      const oku = async (m: string) => Number((await sayi(m))?.slice(1).replace(',', '.'));
      await expect.poll(() => oku('K'), { timeout: 60_000 }).toBe(100);
      expect([await oku('C'), await oku('M'), await oku('Y')]).toEqual([0, 0, 0]);
      expect(await renk.textContent()).toContain('Spot renk bulunamadı; iş yalnız CMYK.');
      await p.screenshot({ path: join(tmpdir(), 'vq-denetim-renkler.png') });

      await p.locator('.tab', { hasText: 'İşler' }).click();
      await isEkleVeAc(p, 'spot.pdf', await spotKaynak());
      await duzen(p).getByRole('button', { name: 'Renkler' }).click();
      const spot = duzen(p).getByRole('region', { name: 'Renkler' });
      await spot.locator('.spot-liste li', { hasText: 'PANTONE 185 C' }).waitFor({ timeout: 60_000 });
      expect(await spot.textContent()).toContain('Bu iş dört renge ek olarak 1 ayrı mürekkep istiyor; her biri ayrı kalıp demek.');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('the editor answers clicks while the checks of a 300-page PDF are held mid-scan', async () => {
    const s = await sayfaAc(tarayici, sunucu, { onceki: 'window.__denetimKapisi = new Promise((r) => (window.__denetimKapisiniAc = r));' });
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'uzun.pdf', await uzunKaynak(300));
      await duzen(p).getByRole('button', { name: /^PDF denetimi/ }).click();
      const ozet = panel(p).locator('.denetim-ozet');
      expect(await ozet.textContent()).toMatch(/^Denetleniyor…/);
      // The scans wait at their next turn; the editor still does what it is asked.
      const sayfalar = duzen(p).locator('aside.sources');
      const odak = duzen(p).getByRole('button', { name: 'Odak görünümü' });
      expect(await sayfalar.count()).toBe(1);
      await odak.click();
      await expect.poll(() => sayfalar.count()).toBe(0);
      await odak.click();
      await expect.poll(() => sayfalar.count()).toBe(1);
      await panel(p).getByRole('button', { name: 'Kapat' }).click();
      await duzen(p).getByRole('button', { name: /^PDF denetimi/ }).click();
      expect(await ozet.textContent()).toMatch(/^Denetleniyor…/);
      await p.evaluate(() => (window as unknown as { __denetimKapisiniAc: () => void }).__denetimKapisiniAc());
      await expect.poll(() => ozet.textContent(), { timeout: 120_000 }).toBe('✓ Sorun bulunmadı.');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
