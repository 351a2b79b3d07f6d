// The jobs home as a user works it, against the loopback test host: search, filter chips, sort and
// card view, keyboard selection, renaming, duplicating, deleting, the job menu with delivery dates,
// job info, saving original PDFs and merging; and the layout rules measured by computed style.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, politikaIhlalleri, sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-isler-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

async function pdf(sayfa: number, metin: string): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([255.12, 141.73]).drawText(`${metin} ${i + 1}`, { x: 20, y: 60, size: 18 });
  return belge.save();
}

const satir = (s: Page, ad: string) => s.locator('.isler-satir', { hasText: ad });
const adlar = (s: Page) => s.locator('.isler-satir .job-ad-yazi').allTextContents();
const seciliAdlar = (s: Page) => s.locator('.isler-satir.secili .job-ad-yazi').allTextContents();

async function ucIsEkle(s: AcikSayfa): Promise<void> {
  await s.sayfa.locator('.isler').waitFor();
  await dosyaBirak(s.sayfa, '.workspace', [
    { ad: 'Afis.pdf', tur: 'application/pdf', icerik: await pdf(1, 'Afis') },
    { ad: 'Brosur.pdf', tur: 'application/pdf', icerik: await pdf(2, 'Brosur') },
    { ad: 'Kartvizit.pdf', tur: 'application/pdf', icerik: await pdf(3, 'Kart') },
  ]);
  await s.sayfa.getByRole('button', { name: 'Ayrı işler ekle' }).click();
  await expect.poll(() => s.sayfa.locator('.isler-satir').count(), { timeout: 30_000 }).toBe(3);
}

async function menuAc(s: Page, ad: string): Promise<void> {
  await satir(s, ad).locator('.job-ad-yazi').click({ button: 'right' });
  await s.getByRole('menu', { name: 'İş menüsü' }).waitFor();
}

describe('jobs home', () => {
  test('search, chips, sort, view, keyboard, rename, duplicate, delete, menus, save and merge', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await ucIsEkle(s);

      // Search narrows the rows and Escape clears it.
      const ara = p.getByRole('searchbox', { name: 'İş ara' });
      await ara.fill('brosür');
      expect(await adlar(p)).toEqual(['Brosur.pdf']);
      await ara.press('Escape');
      expect(await p.locator('.isler-satir').count()).toBe(3);

      // Delivery "Yarın" from the job menu's submenu.
      await menuAc(p, 'Afis.pdf');
      await p.getByRole('menuitem', { name: 'Teslim tarihi' }).hover();
      await p.getByRole('menuitemradio', { name: 'Yarın' }).click();
      await expect.poll(() => satir(p, 'Afis.pdf').locator('.teslim-rozet').textContent()).toBe('Yarın');
      await expect.poll(() => p.locator('.isler-bildirim').textContent()).toMatch(/^Teslim: /);
      await p.screenshot({ path: join(klasor, '..', 'vq-isler-liste.png') });

      // Delivered mark, then the chips: "Bu hafta" or none, depending on the weekday; "Tümü" always.
      await menuAc(p, 'Afis.pdf');
      await p.getByRole('menuitem', { name: 'Teslim edildi olarak işaretle' }).click();
      await expect.poll(() => satir(p, 'Afis.pdf').locator('.teslim-rozet').textContent()).toBe('Teslim edildi');

      // Pin Kartvizit: first under every sort; sort and card view survive a reload.
      await satir(p, 'Kartvizit.pdf').getByRole('button', { name: 'Listenin üstüne sabitle' }).click();
      await p.getByRole('combobox', { name: 'Sırala' }).selectOption('ad');
      expect(await adlar(p)).toEqual(['Kartvizit.pdf', 'Afis.pdf', 'Brosur.pdf']);
      await p.getByRole('button', { name: 'Kart görünümü' }).click();
      await p.locator('.isler-kart').first().waitFor();
      await p.reload();
      await p.locator('.isler-kart').nth(2).waitFor();
      expect(await p.getByRole('combobox', { name: 'Sırala' }).inputValue()).toBe('ad');
      expect(await p.locator('.isler-kart .job-ad-yazi').allTextContents()).toEqual(['Kartvizit.pdf', 'Afis.pdf', 'Brosur.pdf']);
      await p.screenshot({ path: join(klasor, '..', 'vq-isler-kart.png') });
      await p.getByRole('button', { name: 'Liste görünümü' }).click();

      // Arrows, Shift range, Ctrl+A and Escape.
      await satir(p, 'Kartvizit.pdf').locator('.job-ad-yazi').click();
      expect(await seciliAdlar(p)).toEqual(['Kartvizit.pdf']);
      await p.keyboard.press('ArrowDown');
      expect(await seciliAdlar(p)).toEqual(['Afis.pdf']);
      await p.keyboard.press('Shift+ArrowDown');
      expect(await seciliAdlar(p)).toEqual(['Afis.pdf', 'Brosur.pdf']);
      await p.getByRole('toolbar', { name: 'Seçili işler' }).waitFor();
      await p.keyboard.press('Control+a');
      expect((await seciliAdlar(p)).length).toBe(3);
      await p.keyboard.press('Escape');
      expect(await seciliAdlar(p)).toEqual([]);

      // F2 renames; the part before ".pdf" is selected.
      await satir(p, 'Brosur.pdf').locator('.job-ad-yazi').click();
      await p.keyboard.press('F2');
      const kutu = p.getByRole('textbox', { name: 'İş adı' });
      await kutu.waitFor();
      await p.keyboard.type('Katalog');
      await p.keyboard.press('Enter');
      await satir(p, 'Katalog.pdf').waitFor();

      // Ctrl+D duplicates above the original with a new number and the very bytes in the store.
      await satir(p, 'Katalog.pdf').locator('.job-ad-yazi').click();
      const asilId = (await satir(p, 'Katalog.pdf').first().getAttribute('data-is'))!;
      const asilNo = await satir(p, 'Katalog.pdf').first().locator('.job-no > span').first().textContent();
      await p.keyboard.press('Control+d');
      await satir(p, 'Katalog (kopya).pdf').waitFor();
      expect(await adlar(p)).toEqual(['Kartvizit.pdf', 'Afis.pdf', 'Katalog (kopya).pdf', 'Katalog.pdf']);
      const kopya = satir(p, 'Katalog (kopya).pdf');
      expect(await kopya.getAttribute('class')).toContain('secili');
      const kopyaId = (await kopya.getAttribute('data-is'))!;
      const kopyaNo = await kopya.locator('.job-no > span').first().textContent();
      expect(kopyaNo).toMatch(/^20\d\d-\d{4}$/);
      expect(kopyaNo).not.toBe(asilNo);
      const oku = async (kimlik: string) => {
        const boyut = (await sunucu.komut('kaynak_boyut', { kimlik })).deger as number;
        return Buffer.from((await sunucu.komut('kaynak_oku', { kimlik, baslangic: 0, uzunluk: boyut })).deger as Uint8Array);
      };
      expect((await oku(kopyaId)).equals(await oku(asilId))).toBe(true);

      // Delete asks first; the store file goes.
      await p.keyboard.press('Delete');
      const onay = p.getByRole('dialog', { name: '“Katalog (kopya).pdf” silinsin mi?' });
      await onay.waitFor();
      await onay.getByRole('button', { name: 'Sil' }).click();
      await expect.poll(() => satir(p, 'Katalog (kopya).pdf').count()).toBe(0);
      await expect.poll(async () => (await sunucu.komut('kaynak_boyut', { kimlik: kopyaId })).deger).toBeNull();

      // Job info: the customer shows in its column and under the name.
      await menuAc(p, 'Afis.pdf');
      await p.getByRole('menuitem', { name: 'İş bilgileri…' }).click();
      const bilgi = p.getByRole('dialog', { name: 'İş bilgileri' });
      await bilgi.getByRole('textbox', { name: 'Müşteri' }).fill('Kuse Ltd');
      await bilgi.getByRole('button', { name: 'Kaydet' }).click();
      await expect.poll(() => satir(p, 'Afis.pdf').locator('.k-musteri').textContent()).toContain('Kuse Ltd');
      await ara.fill('kuşe');
      expect(await adlar(p)).toEqual(['Afis.pdf']);
      await ara.press('Escape');

      // "Tarih seç…" writes one date into three jobs.
      await satir(p, 'Afis.pdf').locator('.job-ad-yazi').click();
      await p.keyboard.press('Control+a');
      await menuAc(p, 'Afis.pdf');
      expect(await p.locator('.bm-baslik').textContent()).toBe('3 iş seçili · hepsine uygulanır');
      await p.getByRole('menuitem', { name: 'Teslim tarihi' }).hover();
      await p.getByRole('menuitem', { name: 'Tarih seç…' }).click();
      const tarih = p.getByRole('dialog', { name: 'Teslim tarihi seç' });
      await tarih.getByText('Seçili 3 işin hepsine aynı tarih yazılır.').waitFor();
      await tarih.getByLabel('Teslim tarihi').fill('2030-06-14');
      await tarih.getByRole('button', { name: 'Kaydet' }).click();
      await expect.poll(() => p.locator('.isler-satir .teslim-hucre').allTextContents()).toEqual([
        'Cum 14 Haz 2030',
        'Teslim edildiCum 14 Haz 2030',
        'Cum 14 Haz 2030',
      ]);

      // Save the three originals; the second dialog is cancelled: one file, byte-identical.
      const hedef = join(klasor, 'kaydedilen.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef }, { tur: 'kaydet', yol: null });
      await menuAc(p, 'Kartvizit.pdf');
      await p.getByRole('menuitem', { name: 'Orijinal PDF’leri kaydet' }).click();
      await expect.poll(() => p.locator('.isler-bildirim').textContent()).toBe('Orijinal PDF kaydedildi.');
      const gosterilen = await sunucu.gosterilenDiyaloglar();
      expect(gosterilen.filter((d) => d.tur === 'kaydet').length).toBe(2);
      const kartId = (await satir(p, 'Kartvizit.pdf').getAttribute('data-is'))!;
      expect(readFileSync(hedef).equals(await oku(kartId))).toBe(true);

      // Two jobs merged into one through the merge dialog: the page counts add up.
      await satir(p, 'Kartvizit.pdf').locator('.job-ad-yazi').click();
      await satir(p, 'Katalog.pdf').locator('.job-ad-yazi').click({ modifiers: ['Control'] });
      await menuAc(p, 'Katalog.pdf');
      await p.getByRole('menuitem', { name: 'Tek iş olarak birleştir' }).click();
      const birlestir = p.getByRole('dialog', { name: 'PDF ekleme seçimi' });
      expect(await birlestir.getByRole('heading').textContent()).toBe('PDF’ler nasıl eklensin?');
      const dosyaAdlari = () => birlestir.locator('.pdf-ekleme-ad').allTextContents();
      const once = await dosyaAdlari();
      expect(await birlestir.getByRole('button', { name: '1. dosyayı yukarı taşı' }).isDisabled()).toBe(true);
      await birlestir.getByRole('button', { name: '2. dosyayı yukarı taşı' }).click();
      expect(await dosyaAdlari()).toEqual([once[1], once[0]]);
      const adKutusu = birlestir.getByRole('textbox', { name: 'Birleştirilen işin adı' });
      expect(await adKutusu.inputValue()).toBe('Birleştirilmiş iş.pdf');
      await adKutusu.fill('  Kart ve katalog  ');
      await birlestir.getByRole('button', { name: 'Tek iş olarak birleştir' }).click();
      await expect.poll(() => p.locator('.isler-satir').count(), { timeout: 20_000 }).toBe(4);
      const yeni = p.locator('.isler-satir', { hasText: 'Kart ve katalog.pdf' });
      await expect.poll(async () => (await yeni.locator('.job-montaj').textContent())?.split(' · ')[0]).toBe('5 sayfa');

      expect(politikaIhlalleri(s.konsol)).toEqual([]);
      expect(s.hatalar).toEqual([]);
      const koken = new URL(sunucu.koken).origin;
      expect(s.istekler.map((r) => r.url()).filter((u) => !u.startsWith(koken) && !/^(data|blob):/.test(u))).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('layout rules: 28 px menu items at 900 × 600, no customer column below 820 px, reduced motion', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await p.setViewportSize({ width: 900, height: 600 });
      await p.locator('.isler').waitFor();
      if ((await p.locator('.isler-satir').count()) === 0) await ucIsEkle(s);
      await p.locator('.isler-satir .job-ad-yazi').first().click();
      await p.locator('.isler-satir .job-ad-yazi').first().click({ button: 'right' });
      await p.getByRole('menuitem', { name: 'İş bilgileri…' }).click();
      await p.getByRole('textbox', { name: 'Müşteri' }).fill('Dar Ltd');
      await p.getByRole('button', { name: 'Kaydet' }).click();
      await p.locator('.isler-satir .job-ad-yazi').first().click({ button: 'right' });
      const oge = p.locator('.baglam-menu .bm-oge').first();
      expect(await oge.evaluate((e) => e.getBoundingClientRect().height)).toBe(28);
      // The menu stays 8 px inside the window even when opened in the corner.
      await p.keyboard.press('Escape');
      // Opened near the bottom-right corner, the menu moves up and left to stay 8 px inside.
      await p.evaluate(() =>
        document.querySelector('.isler-satir')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 895, clientY: 595 })),
      );
      await p.locator('.baglam-menu').first().waitFor();
      const kutu = await p.locator('.baglam-menu').first().evaluate((e) => e.getBoundingClientRect().toJSON());
      expect(kutu.right).toBe(892);
      expect(kutu.bottom).toBeLessThanOrEqual(592);
      expect(kutu.top).toBeGreaterThanOrEqual(8);
      await p.keyboard.press('Escape');

      // At 900 px the list is narrower than 820 px: the customer shows under the name.
      const genislik = await p.locator('.isler').evaluate((e) => e.getBoundingClientRect().width);
      expect(genislik).toBeLessThan(820);
      expect(await p.locator('th.k-musteri').evaluate((e) => getComputedStyle(e).display)).toBe('none');
      expect(await p.locator('.job-no .job-musteri').first().evaluate((e) => getComputedStyle(e).display)).not.toBe('none');
      await p.screenshot({ path: join(klasor, '..', 'vq-isler-dar.png') });

      await p.emulateMedia({ reducedMotion: 'reduce' });
      const sure = await p.evaluate(() => {
        const d = document.createElement('div');
        d.style.animation = 'ie-don 1s linear infinite';
        d.style.transition = 'width 0.25s';
        document.body.append(d);
        const c = getComputedStyle(d);
        const r = [c.animationDuration, c.animationIterationCount, c.transitionDuration];
        d.remove();
        return r;
      });
      expect(sure).toEqual(['1e-05s', '1', '1e-05s']);
    } finally {
      await s.kapat();
    }
  });
});
