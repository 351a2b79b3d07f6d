// The settings page and the two libraries as a user goes through them against the loopback test
// host: a paper size added, refused, edited and deleted; company, unit and machine settings; a
// backup taken through the save dialog and restored in a fresh profile (twice, the second time
// adding nothing), this computer's problem-report answer kept; an old backup carrying a job
// restored with its PDF in the host store; the clean-up of old jobs that leaves pinned jobs and
// jobs open in another window; the about dialog and the shortcut list reached from the page.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { defaultLayoutConfig } from '../ui/imposition/duzenAyarlari';
import { yedekYaz } from '../ui/editor/yedekDosyasi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaSec, politikaIhlalleri, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
const klasor = mkdtempSync(join(tmpdir(), 'vq-ayarlar-'));
const GORUNTU = process.env.VELMARQUIN_GORUNTU_KLASORU;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

async function goruntu(sayfa: Page, ad: string): Promise<void> {
  if (GORUNTU) await sayfa.screenshot({ path: join(GORUNTU, `${ad}.png`), fullPage: true });
}

async function bolumeGit(sayfa: Page, ad: string): Promise<void> {
  await sayfa.locator('.isler, .home-pane').first().waitFor();
  await sayfa.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: ad }).click();
}

const tercih = (sayfa: Page) => sayfa.evaluate(() => JSON.parse(localStorage.getItem('velmarquin-preferences') ?? '{}'));

async function kartPdf(sayfa: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([255.12, 141.73]);
  return belge.save();
}

describe('settings', () => {
  test('paper sizes, company, unit and machines; a backup restored in a fresh profile keeps its answer about reports', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      // The paper pane: add, refuse a size beside SRA3, edit, and a second size deleted.
      await bolumeGit(p, 'Kâğıt ebatları');
      await p.getByText('Henüz kendi ebadın yok').waitFor();
      const ekle = async (ad: string, en: string, boy: string) => {
        await p.getByLabel('Yeni ebat adı').fill(ad);
        await p.getByLabel('Yeni ebat eni (mm)').fill(en);
        await p.getByLabel('Yeni ebat boyu (mm)').fill(boy);
        await p.getByRole('button', { name: 'Ekle', exact: true }).click();
      };
      await ekle('Kuşe 35×50', '350', '500');
      await ekle('Benim SRA3', '320', '450');
      await expect.poll(() => p.locator('.kagit-ekle .ayar-hata').textContent()).toBe('Bu kâğıt ebadı zaten kayıtlı; tabaka formatından seçebilirsin.');
      await ekle('Silinecek', '200', '300');
      await p.getByRole('button', { name: 'Kuşe 35×50 ebadını düzenle' }).click();
      await p.getByLabel('Boy (mm)').fill('510');
      await p.getByLabel('Boy (mm)').press('Enter');
      await expect.poll(() => p.locator('.kagit-tablosu tbody tr').first().textContent()).toBe('Kuşe 35×50350510Dikey');
      await p.getByRole('button', { name: 'Silinecek ebadını düzenle' }).click();
      await p.getByRole('button', { name: 'Silinecek ebadını sil' }).click();
      await p.getByRole('button', { name: 'Evet, sil' }).click();
      await expect.poll(() => p.locator('.kagit-tablosu tbody tr').count()).toBe(1);
      await goruntu(p, 'kagit-ebatlari');

      // Settings: a company field stores once on leaving it; the unit sample follows cm; a
      // machine whose name is cleared is called after its type.
      await bolumeGit(p, 'Ayarlar');
      const firma = p.getByRole('textbox', { name: 'Matbaa / firma adı' });
      await firma.fill('Örnek Matbaa');
      await firma.press('Tab');
      await expect.poll(async () => (await tercih(p)).profil?.firma).toBe('Örnek Matbaa');
      // Leaving the field again with the same text stores nothing.
      await p.evaluate(() => {
        let n = 0;
        window.addEventListener('velmarquin-preferences-changed', () => n++);
        (window as unknown as { __yazim: () => number }).__yazim = () => n;
      });
      await firma.focus();
      await firma.press('Tab');
      expect(await p.evaluate(() => (window as unknown as { __yazim: () => number }).__yazim())).toBe(0);
      await p.getByRole('button', { name: 'Firma adını künye kalıbının başına ekle' }).click();
      await expect.poll(async () => (await tercih(p)).kunyeKalibi).toMatch(/^\{Firma\} · /);

      await p.getByRole('group', { name: 'Ölçü birimi' }).getByRole('button', { name: /santimetre/i }).click();
      await expect.poll(() => p.getByText('Örnek: SRA3 tabaka').textContent()).toBe('Örnek: SRA3 tabaka 32 × 45 cm.');
      await p.getByRole('group', { name: 'Ölçü birimi' }).getByRole('button', { name: /milimetre/i }).click();

      await p.getByRole('button', { name: 'Makine ekle' }).click();
      const makine = p.getByRole('group', { name: /^Kesim makinesi / });
      const ad = makine.getByLabel('Makine adı');
      await ad.fill('');
      await ad.press('Enter');
      await expect.poll(() => ad.inputValue()).toBe('Summa');
      await expect.poll(async () => (await tercih(p)).kesimMakineleri?.[0]?.ad).toBe('Summa');
      await makine.getByRole('button', { name: 'Alt' }).click();
      await makine.getByRole('button', { name: 'Üst' }).click();
      await expect.poll(async () => 'girenKenar' in ((await tercih(p)).kesimMakineleri?.[0] ?? {})).toBe(false);

      // Reports answered "evet" here, then a backup through the save dialog.
      await p.getByRole('checkbox', { name: 'Sorun olunca teknik rapor gönder' }).check();
      await expect.poll(async () => (await tercih(p)).hataRaporu).toBe('evet');
      await goruntu(p, 'ayarlar');
      const yedek = join(klasor, 'yedek.json');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: yedek });
      await p.getByRole('button', { name: 'Yedek al' }).click();
      await expect.poll(() => p.locator('.ayar-durum').first().textContent()).toBe(
        'Yedek alındı: 0 şablon, 1 kâğıt ebadı ve ayarlar (işler yedeğe girmez).',
      );
      const gosterilen = (await sunucu.gosterilenDiyaloglar()).filter((d) => d.tur === 'kaydet');
      expect(gosterilen.at(-1)?.onerilenAd).toMatch(/^VelmarQuin-ayarlar-\d{4}-\d{2}-\d{2}\.json$/);
      const metin = readFileSync(yedek, 'utf8');
      expect(metin.endsWith('"gorseller":{},"isler":[]}')).toBe(true);
      expect(JSON.parse(metin).kagitlar).toEqual([{ name: 'Kuşe 35×50', width: 350, height: 510 }]);

      // About and shortcuts from the page.
      await p.getByRole('button', { name: 'Hakkında' }).click();
      const hakkinda = p.getByRole('dialog', { name: 'VelmarQuin hakkında' });
      await hakkinda.getByRole('button', { name: 'Açık kaynak lisanslarını göster' }).click();
      await expect.poll(() => hakkinda.textContent()).toContain('pdfjs-dist');
      // "Geri bildirim gönder" leaves exactly the feedback dialog open.
      await hakkinda.getByRole('button', { name: 'Geri bildirim gönder' }).click();
      await p.getByRole('dialog', { name: 'Geri bildirim' }).waitFor();
      expect(await p.getByRole('dialog').count()).toBe(1);
      await p.keyboard.press('Escape');
      await expect.poll(() => p.getByRole('dialog').count()).toBe(0);
      await p.getByRole('button', { name: 'Hakkında' }).click();
      await hakkinda.getByRole('button', { name: 'Tamam' }).click();
      await p.getByRole('button', { name: 'Klavye kısayolları' }).click();
      await p.getByRole('dialog', { name: /kısayol/i }).waitFor();
      await p.keyboard.press('Escape');
      expect(politikaIhlalleri(s.konsol)).toEqual([]);
      expect(s.hatalar).toEqual([]);

      // A fresh profile restores it twice: sizes and settings come, the answer stays unasked.
      const t = await sayfaAc(tarayici, sunucu);
      try {
        const q = t.sayfa;
        await bolumeGit(q, 'Ayarlar');
        const geriYukle = () => dosyaSec(q, () => q.getByRole('button', { name: 'Yedekten geri yükle' }).click(), [yedek]);
        await geriYukle();
        await expect.poll(() => q.locator('.ayar-durum').first().textContent()).toMatch(/^0 iş, 0 şablon, 1 kâğıt ebadı eklendi/);
        const ilk = await q.locator('.ayar-durum').first().textContent();
        expect((await tercih(q)).hataRaporu).toBe('sorulmadi');
        expect((await tercih(q)).profil?.firma).toBe('Örnek Matbaa');
        await geriYukle();
        await expect.poll(() => q.locator('.ayar-durum').first().textContent()).not.toBe(ilk);
        expect(await q.locator('.ayar-durum').first().textContent()).toMatch(/^0 iş, 0 şablon, 0 kâğıt ebadı eklendi/);
        await bolumeGit(q, 'Kâğıt ebatları');
        await expect.poll(() => q.locator('.kagit-tablosu tbody tr').allTextContents()).toEqual(['Kuşe 35×50350510Dikey']);
        expect(t.hatalar).toEqual([]);
      } finally {
        await t.kapat();
      }
    } finally {
      await s.kapat();
    }
  });

  test('an old backup with a job restores it; the clean-up leaves pinned jobs and jobs open elsewhere', async () => {
    const gun = 86_400_000;
    const simdi = Date.now();
    const pdf = await kartPdf(2);
    const is = (id: string, ad: string, gunOnce: number, ek: Record<string, unknown> = {}) => ({
      id,
      name: ad,
      no: undefined,
      created: simdi - gunOnce * gun,
      updated: simdi - gunOnce * gun,
      config: defaultLayoutConfig(2, 90, 50),
      source: { name: ad, bytes: pdf, pageCount: 2, firstPageMm: { width: 90, height: 50 }, thumbnails: [], detectedBleed: 0 },
      ...ek,
    });
    const eski = join(klasor, 'eski-yedek.json');
    writeFileSync(
      eski,
      yedekYaz({
        tarih: '2025-01-01T00:00:00.000Z',
        tercihler: { birim: 'mm' } as never,
        kagitlar: [],
        sablonlar: {},
        gorseller: {},
        isler: [
          is('eski-is-0000-0000-0000-000000000001', 'Eski kartvizit.pdf', 100),
          is('eski-is-0000-0000-0000-000000000002', 'Sabit katalog.pdf', 200, { pinned: true }),
          is('eski-is-0000-0000-0000-000000000003', 'Öbür pencerede.pdf', 150),
        ] as never,
      }).join(''),
    );

    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await bolumeGit(p, 'Ayarlar');
      await dosyaSec(p, () => p.getByRole('button', { name: 'Yedekten geri yükle' }).click(), [eski]);
      await expect.poll(() => p.locator('.ayar-durum').first().textContent()).toMatch(/^3 iş, 0 şablon, 0 kâğıt ebadı eklendi/);
      // The restored job's PDF is in the host store, byte for byte.
      const depodaki = await sunucu.komut('kaynak_oku', { kimlik: 'eski-is-0000-0000-0000-000000000001', baslangic: 0, uzunluk: pdf.length });
      expect(Buffer.from(depodaki.deger as Uint8Array).equals(Buffer.from(pdf))).toBe(true);
      await bolumeGit(p, 'İşler');
      await expect.poll(() => p.locator('.isler-satir', { hasText: 'Eski kartvizit.pdf' }).locator('.job-montaj').textContent()).toMatch(/^2 sayfa · /);

      // A second window of the same profile opens one of the old jobs. It is busy: its answers to
      // "which jobs are open?" leave only when the test lets them go, as late as a window reading a
      // large job answers.
      const ikinci = await s.baglam.newPage();
      await ikinci.addInitScript(`(() => {
        const gonder = BroadcastChannel.prototype.postMessage;
        const tutulan = (window.__tutulanCevaplar = []);
        BroadcastChannel.prototype.postMessage = function (m) {
          if (m && m.tur === 'bunlar') tutulan.push(() => gonder.call(this, m));
          else gonder.call(this, m);
        };
        window.__cevaplariSal = () => { for (const f of tutulan.splice(0)) f(); };
      })();`);
      await ikinci.goto(p.url());
      await ikinci.locator('.isler-satir', { hasText: 'Öbür pencerede.pdf' }).dblclick();
      await ikinci.locator('.tab', { hasText: 'Öbür pencerede.pdf' }).first().waitFor();

      await bolumeGit(p, 'Ayarlar');
      const temizlik = p.getByRole('region', { name: 'Eski işleri temizle' });
      const tutulan = () => ikinci.evaluate(() => (window as never as { __tutulanCevaplar: unknown[] }).__tutulanCevaplar.length);
      await expect.poll(tutulan).toBeGreaterThan(0);
      // No answer yet: the job open elsewhere still counts.
      expect(await temizlik.getByRole('button', { name: /işi sil$/ }).textContent()).toBe('2 işi sil');
      await ikinci.evaluate(() => (window as never as { __cevaplariSal(): void }).__cevaplariSal());
      await expect.poll(() => temizlik.getByRole('button', { name: /işi sil$/ }).textContent()).toBe('1 işi sil');
      await temizlik.getByRole('button', { name: '1 işi sil' }).click();
      const onay = p.getByRole('dialog', { name: 'Eski işleri silmeyi onayla' });
      expect(await onay.textContent()).toContain('Son düzenlemesi 90 günden eski, sabitlenmemiş işler: Eski kartvizit.pdf.');
      await onay.getByRole('button', { name: 'Sil' }).click();
      await expect.poll(() => temizlik.locator('.ayar-durum').textContent()).toBe('1 iş silindi.');
      await bolumeGit(p, 'İşler');
      await expect.poll(() => p.locator('.isler-satir .job-ad-yazi').allTextContents()).toEqual(
        expect.arrayContaining(['Sabit katalog.pdf', 'Öbür pencerede.pdf']),
      );
      expect(await p.locator('.isler-satir', { hasText: 'Eski kartvizit.pdf' }).count()).toBe(0);
      await ikinci.close();
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});

