// Images as jobs, as a user adds them against the loopback test host: dropped images become jobs
// of their physical size, stored upright; an empty label job takes five images through its own
// button, converted by the image-to-PDF workers.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { KOK, SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, politikaIhlalleri, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const RESIMLER = join(KOK, 'ui/sources/sinama/resimler');
const gecici = mkdtempSync(join(tmpdir(), 'resim-isleri-'));
const GORUNTU = process.env.VELMARQUIN_GORUNTU_KLASORU;

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

async function goruntu(sayfa: Page, ad: string): Promise<void> {
  if (GORUNTU) await sayfa.screenshot({ path: join(GORUNTU, `${ad}.png`) });
}

/** The stored PDF of the job in the row named `ad`. */
async function depodakiPdf(sayfa: Page, ad: string): Promise<Uint8Array> {
  const id = await sayfa.locator('.isler-satir', { hasText: ad }).getAttribute('data-is');
  return new Uint8Array(await sunucu.yerelOku(`kaynaklar/kaynak-${id}.pdf`));
}

async function mediaBoxlar(pdf: Uint8Array): Promise<number[][]> {
  const belge = await PDFDocument.load(pdf);
  return belge.getPages().map((p) => {
    const m = p.getMediaBox();
    return [m.x, m.y, m.x + m.width, m.y + m.height].map((n) => Math.round(n * 100) / 100);
  });
}

/** The colours at the four corners of each page rendered by pdftoppm. */
function koseler(pdf: Uint8Array, ad: string): string[][] {
  const dosya = join(gecici, `${ad}.pdf`);
  writeFileSync(dosya, pdf);
  const sayi = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [dosya]).toString())![1]);
  const sonuc: string[][] = [];
  for (let s = 1; s <= sayi; s++) {
    const kok = join(gecici, `${ad}-${s}`);
    execFileSync('pdftoppm', ['-r', '20', '-f', String(s), '-l', String(s), '-singlefile', dosya, kok]);
    const ppm = readFileSync(`${kok}.ppm`);
    const [, w, h] = ppm.subarray(0, 32).toString('latin1').split(/\s+/).map(Number);
    const veri = ppm.subarray(ppm.length - w * h * 3);
    const renk = (fx: number, fy: number) => {
      const o = (Math.floor(fy * h) * w + Math.floor(fx * w)) * 3;
      const [r, g, b] = veri.subarray(o, o + 3);
      if (r > 180 && g < 90 && b < 90) return 'kırmızı';
      if (b > 180 && r < 90 && g < 90) return 'mavi';
      if (r < 60 && g < 60 && b < 60) return 'siyah';
      if (r > 200 && g > 200 && b > 200) return 'beyaz';
      return `${r},${g},${b}`;
    };
    sonuc.push([renk(0.05, 0.05), renk(0.95, 0.05), renk(0.05, 0.95), renk(0.95, 0.95)]);
  }
  return sonuc;
}

const oku = (ad: string) => new Uint8Array(readFileSync(join(RESIMLER, ad)));

describe('images as jobs', () => {
  test('a JPEG with orientation 6, a PNG and a two-image TIFF kept as separate jobs: listed with their page counts, stored upright', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      await dosyaBirak(s.sayfa, '.workspace', [
        { ad: 'yon-6.jpg', tur: 'image/jpeg', icerik: oku('yon-6.jpg') },
        { ad: 'etiket.png', tur: 'image/png', icerik: oku('etiket.png') },
        { ad: 'iki-resim.tif', tur: 'image/tiff', icerik: oku('iki-resim.tif') },
      ]);
      const dialog = s.sayfa.locator('[role="dialog"][aria-modal="true"]');
      await dialog.waitFor();
      await goruntu(s.sayfa, 'resim-secim');
      await dialog.locator('button', { hasText: 'Ayrı işler ekle' }).click();
      for (const ad of ['yon-6.pdf', 'etiket.pdf', 'iki-resim.pdf']) await s.sayfa.locator('.isler-satir', { hasText: ad }).waitFor();
      await goruntu(s.sayfa, 'resim-isleri');
      const sayfaSayisi = (ad: string) => s.sayfa.locator('.isler-satir', { hasText: ad }).locator('.job-montaj').textContent().then((t) => t?.split(' · ')[0]);
      expect([await sayfaSayisi('yon-6.pdf'), await sayfaSayisi('etiket.pdf'), await sayfaSayisi('iki-resim.pdf')]).toEqual(['1 sayfa', '1 sayfa', '2 sayfa']);
      expect(await s.sayfa.locator('.global-error').count()).toBe(0);

      const jpeg = await depodakiPdf(s.sayfa, 'yon-6.pdf');
      const png = await depodakiPdf(s.sayfa, 'etiket.pdf');
      const tiff = await depodakiPdf(s.sayfa, 'iki-resim.pdf');
      // 200 × 300 upright at 30 dpi; 300 × 200 at 299.9994 dpi; 300 × 200 at 150 dpi and 200 × 200 at 100 dpi.
      expect(await mediaBoxlar(jpeg)).toEqual([[0, 0, 480, 720]]);
      expect(await mediaBoxlar(png)).toEqual([[0, 0, 72, 48]]);
      expect(await mediaBoxlar(tiff)).toEqual([
        [0, 0, 144, 96],
        [0, 0, 144, 144],
      ]);
      expect(koseler(jpeg, 'jpeg')).toEqual([['kırmızı', 'beyaz', 'beyaz', 'mavi']]);
      expect(koseler(png, 'png')).toEqual([['kırmızı', 'beyaz', 'beyaz', 'mavi']]);
      expect(koseler(tiff, 'tiff')).toEqual([
        ['kırmızı', 'beyaz', 'beyaz', 'mavi'],
        ['siyah', 'beyaz', 'beyaz', 'beyaz'],
      ]);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('an empty label job shows its screen; five images added through its button become five pages in file order, converted by the workers', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      await s.sayfa.locator('.home-add-etiket').click();
      const ekran = s.sayfa.locator('.editor-host:not([hidden]) .bos-etiket');
      await ekran.waitFor();
      const orta = ekran.getByRole('region', { name: 'Boş etiket işi' });
      expect(await orta.locator('strong').textContent()).toBe('Yeni etiket işi');
      expect(await orta.locator('p').textContent()).toBe(
        'Bu iş boş. Sağdaki Etiket sekmesinden dosyaları (PDF, PNG, JPEG, TIFF) ekle; her resim ya da PDF sayfası bir etiket olur, dizimi ve ölçüleri aynı sekmeden ayarlarsın.',
      );
      const sekme = ekran.getByRole('tablist', { name: 'Ayar kategorileri' }).getByRole('tab', { selected: true });
      expect((await sekme.textContent())?.trim()).toBe('Etiket');
      expect(await ekran.locator('.etiket-sekmesi input[type="file"]').getAttribute('accept')).toBe(
        '.pdf,.png,.jpg,.jpeg,.tif,.tiff,application/pdf,image/png,image/jpeg,image/tiff',
      );
      await goruntu(s.sayfa, 'bos-etiket');

      const dugme = ekran.locator('.etiket-sekmesi button.primary');
      expect((await dugme.textContent())?.trim()).toBe('Dosya ekle (PDF / resim)');
      // A broken image adds nothing and says why under the button.
      const bozuk = join(gecici, 'bozuk.png');
      writeFileSync(bozuk, Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]));
      await dosyaSec(s.sayfa, () => dugme.click(), [bozuk]);
      const hata = ekran.locator('.etiket-sekmesi p.license-error[role="alert"]');
      await expect.poll(() => hata.textContent()).toBe('bozuk.png: Resim dosyası bozuk ya da eksik.');
      await goruntu(s.sayfa, 'bos-etiket-hata');

      const sira = ['yon-1.jpg', 'yon-6.jpg', 'etiket.png', 'yon-5.jpg', 'yon-3.jpg'];
      await dosyaSec(s.sayfa, () => dugme.click(), sira.map((ad) => join(RESIMLER, ad)));

      const ad = 'yon-1 ve 4 resim';
      await s.sayfa.locator('.editor-host:not([hidden]) .duzen-ekrani .editor-is-adi', { hasText: ad }).waitFor();
      await goruntu(s.sayfa, 'etiket-dolu');
      expect(await s.sayfa.locator('.job-tab.active').textContent()).toContain(ad);
      await s.sayfa.locator('.tab', { hasText: 'İşler' }).click();
      const satir = s.sayfa.locator('.isler-satir', { hasText: ad });
      await expect.poll(async () => (await satir.locator('.job-montaj').textContent())?.split(' · ')[0]).toBe('5 sayfa');
      await expect.poll(async () => (await mediaBoxlar(await depodakiPdf(s.sayfa, ad))).length).toBe(5);
      expect(await mediaBoxlar(await depodakiPdf(s.sayfa, ad))).toEqual([
        [0, 0, 720, 480],
        [0, 0, 480, 720],
        [0, 0, 72, 48],
        [0, 0, 480, 720],
        [0, 0, 720, 480],
      ]);
      expect(koseler(await depodakiPdf(s.sayfa, ad), 'etiket').every((k) => k.join() === 'kırmızı,beyaz,beyaz,mavi')).toBe(true);

      // The conversion ran in module workers started from the page's own origin, within its policy.
      expect(s.istekler.some((r) => /\/assets\/resimPdfIscisi-[A-Za-z0-9_-]{8}\.js$/.test(new URL(r.url()).pathname))).toBe(true);
      expect(politikaIhlalleri(s.konsol)).toEqual([]);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
