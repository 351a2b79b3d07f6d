// The pages panel's operations and the heavier canvas cases against the loopback test host: a PDF
// appended through the store and its skeleton (the temporary store entry gone, the stored PDF
// valid with the new page count), a skeleton job's face filled by the host, the context menu and
// "Hepsine", a 1,000-page job streaming at most 60 sheets on each side, a pan that ends over a
// cell, "Tüm tabakalar" and the two-column width.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, PDFName, rgb } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-sayfa-islem-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;

async function pdf(sayfa: number, w = 148, h = 210): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) {
    const s = belge.addPage([w * MM, h * MM]);
    s.drawRectangle({ x: w * 0.15 * MM, y: h * 0.45 * MM, width: w * 0.7 * MM, height: h * 0.4 * MM, color: rgb(0.1, 0.4, 0.8) });
    s.drawText(`${i + 1}`, { x: w * 0.15 * MM, y: h * 0.2 * MM, size: Math.min(40, w) });
  }
  return belge.save();
}

/** Pages with a 75 KB picture each: large enough that a skeleton keeps it on the host. */
async function resimliPdf(sayfa: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) {
    const veri = new Uint8Array(160 * 160 * 3);
    for (let j = 0; j < veri.length; j += 3) {
      veri[j] = (j / 3) % 160;
      veri[j + 1] = 40 * i;
      veri[j + 2] = 200;
    }
    const resim = belge.context.register(
      belge.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: 160, Height: 160, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }),
    );
    const s = belge.addPage([148 * MM, 210 * MM]);
    const ad = s.node.newXObject('Im', resim).asString();
    s.node.set(PDFName.of('Contents'), belge.context.register(belge.context.stream(`q ${120 * MM} 0 0 ${150 * MM} ${14 * MM} ${30 * MM} cm ${ad} Do Q`)));
  }
  return belge.save({ useObjectStreams: false });
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const panel = (p: Page) => duzen(p).getByRole('complementary', { name: 'Sayfalar' });

async function isAc(p: Page, ad: string, icerik: Uint8Array): Promise<void> {
  await p.setViewportSize({ width: 1500, height: 950 });
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click({ timeout: 120_000 });
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
}

/** The share of the paper image's pixels that are not white. */
async function murekkepOrani(p: Page): Promise<number> {
  return duzen(p)
    .locator('.paper-img')
    .evaluate(async (r: HTMLImageElement) => {
      await r.decode();
      const c = document.createElement('canvas');
      c.width = 200;
      c.height = Math.round((200 * r.naturalHeight) / r.naturalWidth);
      const ctx = c.getContext('2d');
      if (!ctx) return 0;
      ctx.drawImage(r, 0, 0, c.width, c.height);
      const d = ctx.getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] < 240 || d[i + 1] < 240 || d[i + 2] < 240) n++;
      return n / (d.length / 4);
    });
}

const depodakiler = () => readdirSync(join(sunucu.yerel, 'kaynaklar')).filter((a) => a.endsWith('.pdf'));

describe('pages panel operations', { timeout: 240_000 }, () => {
  test('a skeleton job previews through the host fill; "PDF sayfaları ekle" goes through the store and the skeleton', async () => {
    const s = await sayfaAc(tarayici, sunucu, { onceki: 'window.__iskeletEsigi = 1000;' });
    const p = s.sayfa;
    try {
      const once = new Set(depodakiler());
      await isAc(p, 'iskelet.pdf', await resimliPdf(3));
      await duzen(p).getByRole('img', { name: 'Sayfa 1 önizlemesi' }).waitFor({ timeout: 60_000 });
      await expect.poll(() => murekkepOrani(p), { timeout: 30_000 }).toBeGreaterThan(0.05);
      expect(s.istekler.some((r) => r.url().includes('/ipc/iskelet_doldur'))).toBe(true);
      const [isDosyasi] = depodakiler().filter((a) => !once.has(a));
      expect(isDosyasi).toBeDefined();

      const ek = join(klasor, 'ek.pdf');
      writeFileSync(ek, await resimliPdf(2));
      await dosyaSec(p, () => panel(p).getByRole('button', { name: 'PDF sayfaları ekle' }).click(), [ek]);
      await expect.poll(() => panel(p).locator('.page-entry').count(), { timeout: 60_000 }).toBe(5);
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent()).toBe('PDF sayfaları eklendi.');
      // The temporary store entry is gone; the job's stored PDF is valid and has five pages.
      await expect.poll(() => depodakiler().filter((a) => !once.has(a))).toEqual([isDosyasi]);
      const yol = join(sunucu.yerel, 'kaynaklar', isDosyasi);
      execFileSync('qpdf', ['--check', yol]);
      expect(execFileSync('qpdf', ['--show-npages', yol]).toString().trim()).toBe('5');
      await panel(p).locator('.page-entry-btn').nth(4).click();
      await panel(p).getByRole('img', { name: 'Sayfa 5' }).waitFor({ timeout: 60_000 });
      writeFileSync(join(tmpdir(), 'vq-sayfa-ekle.png'), await p.screenshot());
      await duzen(p).getByRole('img', { name: 'Sayfa 5 önizlemesi' }).waitFor({ timeout: 60_000 });
      await expect.poll(() => murekkepOrani(p), { timeout: 30_000 }).toBeGreaterThan(0.05);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('the context menu duplicates and blanks; "Hepsine" sets every quantity in one step', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isAc(p, 'menu.pdf', await pdf(3));
      const girdiler = panel(p).locator('.page-entry');
      await panel(p).getByRole('img', { name: 'Sayfa 2' }).click({ button: 'right' });
      const menu = p.getByRole('menu');
      await menu.getByRole('menuitem', { name: 'Sayfayı çoğalt' }).click();
      await expect.poll(() => girdiler.count()).toBe(4);
      expect(await duzen(p).locator('.toast[role="status"]').textContent()).toBe(
        'Sayfa 2 çoğaltıldı; kopya hemen altında (sayfa 3). Ebadını sağdan ayrı ayarlayabilirsin.',
      );
      await panel(p).getByRole('img', { name: 'Sayfa 1' }).click({ button: 'right' });
      await p.getByRole('menu').getByRole('menuitem', { name: 'Üstüne boş sayfa ekle' }).click();
      await expect.poll(() => girdiler.count()).toBe(5);
      expect(await girdiler.nth(0).locator('.bos-sayfa').textContent()).toBe('Boş sayfa');

      const hepsine = panel(p).getByRole('textbox', { name: 'Hepsine' });
      expect(await hepsine.inputValue()).toBe('1');
      await hepsine.fill('3');
      await hepsine.press('Enter');
      await expect.poll(() => panel(p).getByRole('textbox', { name: 'Sayfa 4 adedi' }).inputValue()).toBe('3');
      expect(await panel(p).getByRole('textbox', { name: 'Sayfa 2 adedi' }).inputValue()).toBe('3');
      await duzen(p).locator('.paper-caption').click();
      await p.keyboard.press('Control+z');
      await expect.poll(() => panel(p).getByRole('textbox', { name: 'Sayfa 4 adedi' }).inputValue()).toBe('1');
      expect(await girdiler.count()).toBe(5);
      writeFileSync(join(tmpdir(), 'vq-sayfa-menu.png'), await p.screenshot());
    } finally {
      await s.kapat();
    }
  });
});

describe('the canvas with many faces', { timeout: 240_000 }, () => {
  test('a 1,000-page job mounts at most 60 stream sheets on each side; far ones hold no image', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isAc(p, 'bin.pdf', await pdf(1000, 60, 40));
      await duzen(p).getByRole('img', { name: 'Sayfa 1 önizlemesi' }).waitFor({ timeout: 120_000 });
      const akis = duzen(p).locator('.stream-sheet');
      expect(await akis.count()).toBe(60);
      await duzen(p).getByRole('combobox', { name: 'Gösterilen yüz' }).selectOption({ label: 'Sayfa 500' });
      await duzen(p).getByRole('img', { name: 'Sayfa 500 önizlemesi' }).waitFor({ timeout: 120_000 });
      expect(await akis.count()).toBe(120);
      const sahne = duzen(p).locator('.paper-stage');
      const ustte = await sahne.evaluate((k) => {
        let n = 0;
        for (let e = k.previousElementSibling; e; e = e.previousElementSibling) if (e.classList.contains('stream-sheet')) n++;
        return n;
      });
      expect(ustte).toBe(60);
      expect(await duzen(p).locator('.stream-more').first().textContent()).toBe(
        "Üstte 439 tabaka daha var. Gitmek için soldaki sayfa listesini, yüz seçiciyi ya da Tüm tabakalar'ı kullan.",
      );
      // Only sheets near the view draw: the far end of the window holds no picture.
      const uzak = await akis.evaluateAll((l) => l.filter((e) => e.querySelector('img') === null).length);
      expect(uzak).toBeGreaterThan(80);
    } finally {
      await s.kapat();
    }
  });

  test('a pan that ends over a cell chooses nothing; "Tüm tabakalar" opens a face; two columns widen the panel to 250 and back', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isAc(p, 'kart.pdf', await pdf(2, 90, 50));
      await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
      await duzen(p).getByRole('img', { name: 'Tabaka 1 ön önizlemesi' }).waitFor({ timeout: 60_000 });
      const hucreler = duzen(p).locator('.paper .cell-hit');
      await expect.poll(() => hucreler.first().isEnabled(), { timeout: 60_000 }).toBe(true);

      // Zoom in until the paper overflows, then drag from one cell to another.
      await duzen(p).locator('.paper-caption').click();
      for (let i = 0; i < 4; i++) await p.keyboard.press('Control+=');
      await expect.poll(() => duzen(p).locator('.canvas-scroll').evaluate((t) => t.scrollHeight > t.clientHeight)).toBe(true);
      await expect.poll(() => hucreler.first().isEnabled(), { timeout: 60_000 }).toBe(true);
      const a = await hucreler.nth(0).boundingBox();
      const b = await hucreler.nth(1).boundingBox();
      if (!a || !b) throw new Error('hücre yok');
      await p.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
      await p.mouse.down();
      await p.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 6 });
      await p.mouse.up();
      expect(await duzen(p).locator('.cell-hit.chosen').count()).toBe(0);
      await hucreler.nth(0).click();
      await expect.poll(() => duzen(p).locator('.cell-hit.chosen').count()).toBe(1);

      // "Tüm tabakalar" shows every face; choosing the back opens it.
      await duzen(p).getByRole('button', { name: 'Tüm tabakalar' }).click();
      await duzen(p).locator('.grid-mode').waitFor();
      await duzen(p).getByRole('list', { name: 'Tüm tabakalar' }).getByRole('listitem').nth(1).click();
      await duzen(p).getByRole('img', { name: 'Tabaka 1 arka önizlemesi' }).waitFor({ timeout: 60_000 });

      // The pages panel at 180 px: two columns make it 250 px, one column brings 180 back.
      const sol = panel(p);
      const genislik = async () => Math.round((await sol.boundingBox())?.width ?? 0);
      const tutamak = duzen(p).getByRole('separator', { name: 'Sayfa listesinin genişliği' });
      const k = await tutamak.boundingBox();
      if (!k) throw new Error('tutamak yok');
      const fark = 180 - (await genislik());
      await p.mouse.move(k.x + k.width / 2, k.y + 200);
      await p.mouse.down();
      await p.mouse.move(k.x + k.width / 2 + fark, k.y + 200, { steps: 4 });
      await p.mouse.up();
      await expect.poll(genislik).toBe(180);
      await sol.getByRole('button', { name: 'İki sütun göster' }).click();
      await expect.poll(genislik).toBe(250);
      await sol.getByRole('button', { name: 'Tek sütun göster' }).click();
      await expect.poll(genislik).toBe(180);
    } finally {
      await s.kapat();
    }
  });
});
