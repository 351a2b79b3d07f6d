// The editor's canvas against the loopback test host, as an operator uses it: a job opens on its
// face rendered by the output assembly, Ctrl+wheel and Ctrl+0 zoom, the pager and the face select
// move between faces, a pan that ends over a cell chooses nothing, and the measuring tool reads a
// distance between two clicks.

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, rgb } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-tuval-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;

/** A5 pages, each with a coloured block and its number, so that a blank render is told apart. */
async function pdf(sayfa: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) {
    const s = belge.addPage([148 * MM, 210 * MM]);
    s.drawRectangle({ x: 20 * MM, y: 100 * MM, width: 100 * MM, height: 80 * MM, color: rgb(0.1, 0.4, 0.8) });
    s.drawText(`Sayfa ${i + 1}`, { x: 20 * MM, y: 60 * MM, size: 40 });
  }
  return belge.save();
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');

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

describe('the sheet preview', () => {
  test('opens on the rendered face, zooms, pages through the faces and measures', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await p.setViewportSize({ width: 1500, height: 950 });
    await p.locator('.isler').waitFor();
    await dosyaBirak(p, '.workspace', [{ ad: 'brosur.pdf', tur: 'application/pdf', icerik: await pdf(4) }]);
    await p.locator('.isler-satir', { hasText: 'brosur.pdf' }).locator('.job-ac').click();
    await duzen(p).locator('.editor-is-adi', { hasText: 'brosur.pdf' }).waitFor();

    // The first face comes from the real assembly and is not blank.
    const resim = duzen(p).getByRole('img', { name: 'Sayfa 1 önizlemesi' });
    await resim.waitFor({ timeout: 60_000 });
    await expect.poll(() => murekkepOrani(p), { timeout: 30_000 }).toBeGreaterThan(0.05);
    expect(await duzen(p).locator('.paper-caption').textContent()).toBe('Sayfa 1');

    // Ctrl+0 fits; Ctrl+wheel over the paper zooms out around the pointer; Ctrl+0 fits again.
    const zoom = duzen(p).locator('.zoom-degeri');
    const yuzde = async () => Number((await zoom.textContent())?.replace('%', ''));
    await duzen(p).locator('.paper-caption').click();
    await p.keyboard.press('Control+0');
    const sigan = await yuzde();
    const kutu = await duzen(p).locator('.canvas-scroll').boundingBox();
    if (!kutu) throw new Error('tuval yok');
    await p.mouse.move(kutu.x + kutu.width / 2, kutu.y + kutu.height / 2);
    await p.keyboard.down('Control');
    await p.mouse.wheel(0, 300);
    await p.keyboard.up('Control');
    await expect.poll(yuzde).toBeLessThan(sigan);
    await p.keyboard.press('Control+0');
    await expect.poll(yuzde).toBe(sigan);

    // The pager and the face select reach the right face, and its own picture comes.
    await duzen(p).getByRole('button', { name: 'Sonraki yüz' }).click();
    await duzen(p).getByRole('img', { name: 'Sayfa 2 önizlemesi' }).waitFor({ timeout: 60_000 });
    expect(await duzen(p).locator('.paper-caption').textContent()).toMatch(/^Sayfa 2/);
    await duzen(p).getByRole('combobox', { name: 'Gösterilen yüz' }).selectOption({ label: 'Sayfa 4' });
    await duzen(p).getByRole('img', { name: 'Sayfa 4 önizlemesi' }).waitFor({ timeout: 60_000 });
    await expect.poll(() => murekkepOrani(p), { timeout: 30_000 }).toBeGreaterThan(0.05);
    await duzen(p).getByRole('button', { name: 'Önceki yüz' }).click();
    await duzen(p).getByRole('img', { name: 'Sayfa 3 önizlemesi' }).waitFor({ timeout: 60_000 });

    // Measuring: two clicks 30 mm across and 40 mm down read 50 mm; Escape clears.
    await duzen(p).getByRole('button', { name: 'Ölçü al' }).click();
    expect(await duzen(p).locator('.measure-readout').textContent()).toBe('İki noktaya tıkla');
    const katman = duzen(p).getByRole('img', { name: 'Ölçü alma katmanı' });
    const k = await katman.boundingBox();
    if (!k) throw new Error('ölçü katmanı yok');
    const mm = k.width / 148;
    await p.keyboard.down('Alt');
    await p.mouse.click(k.x + 37 * mm, k.y + 53 * mm);
    await p.mouse.click(k.x + 67 * mm, k.y + 93 * mm);
    await p.keyboard.up('Alt');
    const etiket = duzen(p).locator('.measure-label');
    await expect.poll(() => etiket.textContent()).toBe('50 mmΔx 30 · Δy 40');
    await p.screenshot({ path: join(klasor, 'tuval.png') });
    writeFileSync(join(tmpdir(), 'vq-tuval-son.png'), await p.screenshot());
    await p.keyboard.press('Escape');
    await expect.poll(() => etiket.count()).toBe(0);
  });

  test('the pages panel reaches faces, reorders, deletes with undo, and refuses every quantity at 0', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await p.setViewportSize({ width: 1500, height: 950 });
    await p.locator('.isler').waitFor();
    await dosyaBirak(p, '.workspace', [{ ad: 'liste.pdf', tur: 'application/pdf', icerik: await pdf(4) }]);
    await p.locator('.isler-satir', { hasText: 'liste.pdf' }).locator('.job-ac').click();
    const panel = duzen(p).getByRole('complementary', { name: 'Sayfalar' });
    await panel.getByRole('img', { name: 'Sayfa 3' }).waitFor({ timeout: 60_000 });

    // A click in the list shows the face that places the entry.
    await panel.getByRole('img', { name: 'Sayfa 3' }).click();
    await duzen(p).getByRole('img', { name: 'Sayfa 3 önizlemesi' }).waitFor({ timeout: 60_000 });
    expect(await duzen(p).locator('.paper-caption').textContent()).toMatch(/^Sayfa 3/);

    // Drag the first page below the second: the list reads 2, 1, 3, 4 and the step undoes.
    const girdiler = panel.locator('.page-entry-btn');
    const resmi = (i: number) => girdiler.nth(i).locator('img').getAttribute('src');
    await girdiler.nth(1).locator('img').waitFor();
    const [ilk, ikinci] = [await resmi(0), await resmi(1)];
    expect(ilk).not.toBe(ikinci);
    await girdiler.nth(0).dragTo(girdiler.nth(1), { targetPosition: { x: 20, y: 100 } });
    await expect.poll(() => resmi(0)).toBe(ikinci);
    expect(await resmi(1)).toBe(ilk);

    // Shift marks a range; Delete asks, "Sil" removes two; Ctrl+Z brings them back.
    await girdiler.nth(1).click();
    await girdiler.nth(2).click({ modifiers: ['Shift'] });
    await p.keyboard.press('Delete');
    const onay = p.getByRole('dialog', { name: 'Silmeyi onayla' });
    expect(await onay.getByRole('heading').textContent()).toBe('2 sayfa silinsin mi?');
    await onay.getByRole('button', { name: 'Sil' }).click();
    await expect.poll(() => panel.locator('.page-entry').count()).toBe(2);
    await duzen(p).locator('.paper-caption').click();
    await p.keyboard.press('Control+z');
    await expect.poll(() => panel.locator('.page-entry').count()).toBe(4);

    // Quantity 0 greys the row; the last printed one cannot go to 0.
    for (const i of [1, 2, 3]) {
      await panel.getByRole('textbox', { name: `Sayfa ${i} adedi` }).fill('0');
      await panel.getByRole('textbox', { name: `Sayfa ${i} adedi` }).press('Enter');
    }
    await expect.poll(() => panel.locator('.page-entry.atla').count()).toBe(3);
    const son = panel.getByRole('textbox', { name: 'Sayfa 4 adedi' });
    await son.fill('0');
    await son.press('Enter');
    await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent()).toBe('En az bir sayfa basılmalı; hepsinin adedi 0 olamaz.');
    await expect.poll(() => son.inputValue()).toBe('1');
    expect(await panel.locator('.page-entry.atla').count()).toBe(3);
    writeFileSync(join(tmpdir(), 'vq-sayfalar-son.png'), await p.screenshot());
  });

  test('a side panel dragged wider keeps its width after a reload; focus mode hides both panels until Escape', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await p.setViewportSize({ width: 1500, height: 950 });
    const ac = async () => {
      await p.locator('.isler').waitFor();
      await p.locator('.isler-satir', { hasText: 'panel.pdf' }).locator('.job-ac').click();
      await duzen(p).locator('.editor-is-adi', { hasText: 'panel.pdf' }).waitFor();
    };
    await p.locator('.isler').waitFor();
    await dosyaBirak(p, '.workspace', [{ ad: 'panel.pdf', tur: 'application/pdf', icerik: await pdf(2) }]);
    await ac();
    const sol = duzen(p).getByRole('complementary', { name: 'Sayfalar' });
    const sag = duzen(p).getByRole('complementary', { name: 'Ayarlar' });
    const genislik = async () => (await sol.boundingBox())?.width ?? 0;
    const once = await genislik();
    const tutamak = duzen(p).getByRole('separator', { name: 'Sayfa listesinin genişliği' });
    const k = await tutamak.boundingBox();
    if (!k) throw new Error('tutamak yok');
    await p.mouse.move(k.x + k.width / 2, k.y + 200);
    await p.mouse.down();
    await p.mouse.move(k.x + k.width / 2 + 60, k.y + 200, { steps: 4 });
    await p.mouse.up();
    await expect.poll(genislik).toBeCloseTo(once + 60, 0);

    await p.reload();
    const sekme = p.locator('.editor-host:not([hidden]) .duzen-ekrani');
    if (!(await sekme.count())) await ac();
    await sol.waitFor();
    await expect.poll(genislik).toBeCloseTo(once + 60, 0);

    await duzen(p).getByRole('button', { name: 'Odak görünümü' }).click();
    await expect.poll(() => sol.count()).toBe(0);
    expect(await sag.count()).toBe(0);
    await duzen(p).locator('.canvas-bottom').click();
    await p.keyboard.press('Escape');
    await sol.waitFor();
    await sag.waitFor();
  });
});
