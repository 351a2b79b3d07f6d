// Jobs in the application shell against the loopback test host: adding a PDF by dropping it, the
// job list surviving a reload, tabs, the two-window warning and the dialog keyboard rules.

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat, tuslariBas, yazim } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

/** A real PDF of `sayfa` business-card pages (90 × 50 mm). */
async function kartPdf(sayfa: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([255.12, 141.73]).drawText(`Kart ${i + 1}`, { x: 20, y: 60, size: 18 });
  return belge.save();
}

const PDF = 'application/pdf';

async function isEkle(sayfa: Page, ad: string, icerik: Uint8Array): Promise<void> {
  await sayfa.locator('.isler').waitFor();
  await dosyaBirak(sayfa, '.workspace', [{ ad, tur: PDF, icerik }]);
  await sayfa.locator('.isler-satir', { hasText: ad }).waitFor();
}

describe('adding a PDF', () => {
  test('a dropped PDF becomes a job with its page count, stored in the host store, kept over a reload', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      const icerik = await kartPdf(3);
      // An empty list shows the first job's steps beside the drop button.
      await s.sayfa.locator('.isler').waitFor();
      expect(await s.sayfa.getByRole('complementary', { name: 'İlk iş' }).locator('li').allTextContents()).toEqual([
        'PDF’ini ekle (sürükle bırak ya da Ctrl+O)',
        'Tabakayı ve düzeni seç',
        'İşaretleri koy, Ctrl+E ile PDF al',
      ]);
      await isEkle(s.sayfa, 'kartvizit.pdf', icerik);
      // Over the first jobs a tip says how to go on, until it is hidden for good.
      const ipucu = s.sayfa.locator('.ilk-is-ipucu');
      expect(await ipucu.textContent()).toContain('“Bu iş ne?” kartından türünü seç');
      await ipucu.getByRole('button', { name: 'Yol tarifini gizle' }).click();
      expect(await ipucu.count()).toBe(0);
      const satir = s.sayfa.locator('.isler-satir', { hasText: 'kartvizit.pdf' });
      // A new job has no layout yet: the montage column names its pages and sheet.
      expect(await satir.locator('.job-montaj').textContent()).toMatch(/^3 sayfa · /);
      expect(await satir.locator('.job-thumb img').count()).toBe(1);
      expect(await satir.locator('.job-no > span').first().textContent()).toMatch(/^20\d\d-\d{4}$/);
      const id = await satir.getAttribute('data-is');
      expect(id).toMatch(/^[0-9a-f-]{36}$/);

      // The host's store holds the very bytes.
      const boyut = await sunucu.komut('kaynak_boyut', { kimlik: id });
      expect(boyut.deger).toBe(icerik.length);
      const okunan = await sunucu.komut('kaynak_oku', { kimlik: id, baslangic: 0, uzunluk: icerik.length });
      expect(Buffer.from(okunan.deger as Uint8Array).equals(Buffer.from(icerik))).toBe(true);

      await s.sayfa.reload();
      await s.sayfa.locator('.isler-satir', { hasText: 'kartvizit.pdf' }).waitFor();
      expect(await s.sayfa.locator('.isler-satir').count()).toBe(1);
      expect(await s.sayfa.locator('.ilk-is-ipucu').count()).toBe(0);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a file that is not a PDF gives its line and adds nothing', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      const once = await s.sayfa.locator('.isler-satir').count();
      await dosyaBirak(s.sayfa, '.workspace', [{ ad: 'notlar.txt', tur: 'text/plain', icerik: new TextEncoder().encode('merhaba') }]);
      await expect.poll(() => s.sayfa.locator('.global-error').textContent()).toBe('notlar.txt: PDF, PNG, JPEG ya da TIFF seç.');
      expect(await s.sayfa.locator('.isler-satir').count()).toBe(once);
    } finally {
      await s.kapat();
    }
  });
});

describe('tabs', () => {
  test('two jobs open in two tabs; switching shows each and names the window', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await isEkle(s.sayfa, 'birinci.pdf', await kartPdf(1));
      await isEkle(s.sayfa, 'ikinci.pdf', await kartPdf(2));
      const ikinciId = await s.sayfa.locator('.isler-satir', { hasText: 'ikinci.pdf' }).getAttribute('data-is');
      await s.sayfa.locator('.isler-satir', { hasText: 'birinci.pdf' }).locator('.job-ac').click();
      await s.sayfa.locator('.editor-host:not([hidden]) .duzen-ekrani .editor-is-adi', { hasText: 'birinci.pdf' }).waitFor();
      expect(await s.sayfa.title()).toBe('birinci.pdf — VelmarQuin');
      await s.sayfa.locator('.tab', { hasText: 'İşler' }).click();
      await s.sayfa.locator('.isler-satir', { hasText: 'ikinci.pdf' }).locator('.job-ac').click();
      await s.sayfa.locator('.editor-host:not([hidden]) .duzen-ekrani .editor-is-adi', { hasText: 'ikinci.pdf' }).waitFor();
      expect(await s.sayfa.locator('.job-tab').count()).toBe(2);
      expect(await s.sayfa.locator('.job-tab.active').getAttribute('data-is')).toBe(ikinciId);
      // Ctrl+Tab goes round: second → home → first.
      await s.sayfa.keyboard.press('Control+Tab');
      expect(await s.sayfa.title()).toBe('VelmarQuin');
      await s.sayfa.keyboard.press('Control+Tab');
      await s.sayfa.locator('.editor-host:not([hidden]) .duzen-ekrani .editor-is-adi', { hasText: 'birinci.pdf' }).waitFor();
      // Ctrl+W closes the active tab and shows the jobs home.
      await s.sayfa.keyboard.press('Control+w');
      await s.sayfa.locator('.isler').waitFor();
      expect(await s.sayfa.locator('.job-tab').count()).toBe(1);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});

describe('a barcode scanner', () => {
  test('a job number typed as fast as a scanner opens its job; typed slowly it does nothing', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await isEkle(s.sayfa, 'elle.pdf', await kartPdf(1));
      await isEkle(s.sayfa, 'barkodlu.pdf', await kartPdf(1));
      const numara = async (ad: string) => (await s.sayfa.locator('.isler-satir', { hasText: ad }).locator('.job-no > span').first().textContent())!;
      const elle = await numara('elle.pdf');
      const barkodlu = await numara('barkodlu.pdf');
      await s.sayfa.locator('body').click({ position: { x: 5, y: 880 } });
      // The new job arrives selected and Enter would open it: clear the selection first.
      await s.sayfa.keyboard.press('Escape');
      // One job's number typed by hand (60 ms apart), then the other's from a scanner (5 ms
      // apart), the keys carrying those times: the page must tell them apart by the times alone.
      const yavas = yazim(elle, 60);
      const hizli = yazim(barkodlu, 5, yavas[yavas.length - 1].ms + 1000);
      const alinan = await tuslariBas(s.sayfa, [...yavas, ...hizli]);
      expect(alinan.slice(0, yavas.length)).toEqual(yavas.map(() => false));
      expect(alinan[alinan.length - 1]).toBe(true);
      // The keys were handled in order within one task: the hand-typed number opened nothing.
      await s.sayfa.locator('.job-tab.active', { hasText: 'barkodlu.pdf' }).waitFor();
      expect(await s.sayfa.locator('.job-tab').count()).toBe(1);
    } finally {
      await s.kapat();
    }
  });
});

describe('two windows', () => {
  test('both windows warn when the same job is open in both, over the broadcast channel', async () => {
    const a = await sayfaAc(tarayici, sunucu);
    try {
      await isEkle(a.sayfa, 'ortak.pdf', await kartPdf(1));
      const b = await a.baglam.newPage();
      await b.goto(`${sunucu.koken}/`);
      await b.locator('.isler-satir', { hasText: 'ortak.pdf' }).waitFor();
      await a.sayfa.locator('.isler-satir', { hasText: 'ortak.pdf' }).locator('.job-ac').click();
      await a.sayfa.locator('.job-tab.active').waitFor();
      expect(await b.locator('.global-error').count()).toBe(0);
      await b.locator('.isler-satir', { hasText: 'ortak.pdf' }).locator('.job-ac').click();
      const uyari = 'ortak.pdf başka bir VelmarQuin penceresinde de açık. İki pencerede birden değiştirirsen sonra kaydeden öbürünün değişikliğini siler; işi yalnız bir pencerede düzenle.';
      await expect.poll(() => b.locator('.global-error span').textContent()).toBe(uyari);
      await expect.poll(() => a.sayfa.locator('.global-error span').textContent()).toBe(uyari);
    } finally {
      await a.kapat();
    }
  });
});

describe('dialogs and the keyboard', () => {
  test('Tab stays inside the open dialog, Esc closes it and the focus returns', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await isEkle(s.sayfa, 'silinecek.pdf', await kartPdf(1));
      const kutu = s.sayfa.locator('.isler-satir', { hasText: 'silinecek.pdf' }).locator('input[type="checkbox"]');
      await kutu.check();
      await kutu.press('Delete');
      const dialog = s.sayfa.locator('[role="dialog"][aria-modal="true"]');
      await dialog.waitFor();
      // The focus moved into the dialog, on "Sil"; Tab and Shift+Tab cycle inside it.
      await expect.poll(() => s.sayfa.evaluate(() => document.activeElement?.textContent)).toBe('Sil');
      const gezinti: string[] = [];
      for (const tus of ['Tab', 'Tab', 'Shift+Tab', 'Shift+Tab']) {
        await s.sayfa.keyboard.press(tus);
        gezinti.push(await s.sayfa.evaluate(() => (document.activeElement?.closest('[aria-modal="true"]') ? document.activeElement.textContent : 'dışarıda') ?? ''));
      }
      expect(gezinti).toEqual(['Vazgeç', 'Sil', 'Vazgeç', 'Sil']);
      await s.sayfa.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await expect.poll(() => s.sayfa.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('silinecek.pdf seç');
      expect(await s.sayfa.locator('.isler-satir', { hasText: 'silinecek.pdf' }).count()).toBe(1);
    } finally {
      await s.kapat();
    }
  });

  test('browser keys do nothing; F5 does not reload the page', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      await s.sayfa.evaluate(() => {
        const w = window as unknown as { __isaret: number; __iptaller: string[] };
        w.__isaret = 1;
        w.__iptaller = [];
        // Last in the event's path: what the page decided. A cancelled key never reaches the
        // browser's own shortcut, so there is no reload to wait for.
        window.addEventListener('keydown', (e) => {
          if (e.key !== 'Control') w.__iptaller.push(`${e.ctrlKey ? 'Control+' : ''}${e.key}:${e.defaultPrevented}`);
        });
      });
      await s.sayfa.keyboard.press('F5');
      await s.sayfa.keyboard.press('Control+r');
      const { isaret, iptaller } = await s.sayfa.evaluate(() => {
        const w = window as unknown as { __isaret?: number; __iptaller?: string[] };
        return { isaret: w.__isaret, iptaller: w.__iptaller };
      });
      expect(iptaller).toEqual(['F5:true', 'Control+r:true']);
      expect(isaret).toBe(1);
    } finally {
      await s.kapat();
    }
  });
});
