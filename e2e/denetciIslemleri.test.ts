// The inspector's page operations as a user meets them: turning all pages or the chosen source
// page, taking each page to its printed area, and a label job's files, image size and automatic
// bleed, each one step of the history, read back from the layout file.

import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';

import { PDFDocument, rgb } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;
const GORUNTU = process.env.VQ_EKRAN_KLASORU;

/** A PNG of w × h opaque pixels at 300 dpi, a blue block on white. */
function png(w: number, h: number): Uint8Array {
  const parca = (tur: string, veri: Uint8Array) => {
    const b = Buffer.alloc(12 + veri.length);
    b.writeUInt32BE(veri.length, 0);
    b.write(tur, 4, 'latin1');
    Buffer.from(veri).copy(b, 8);
    b.writeUInt32BE(crc32(b.subarray(4, 8 + veri.length)), 8 + veri.length);
    return b;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const phys = Buffer.alloc(9);
  phys.writeUInt32BE(11811, 0);
  phys.writeUInt32BE(11811, 4);
  phys[8] = 1;
  const satirlar = Buffer.alloc(h * (1 + 3 * w), 255);
  for (let y = 0; y < h; y++) {
    satirlar[y * (1 + 3 * w)] = 0;
    for (let x = Math.floor(w / 5); x < w - Math.floor(w / 5); x++) satirlar.set([20, 60, 200], y * (1 + 3 * w) + 1 + 3 * x);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), parca('IHDR', ihdr), parca('pHYs', phys), parca('IDAT', deflateSync(satirlar)), parca('IEND', new Uint8Array())]);
}

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-denetci-islem-'));
  // 472 × 236 px at 300 dpi: 40 × 20 mm.
  writeFileSync(join(klasor, 'bir.png'), png(472, 236));
  writeFileSync(join(klasor, 'iki.png'), png(472, 236));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;

/** A5 pages, each with a black block of the given size in mm in its middle. */
async function bloklu(bloklar: readonly [number, number][], w = 148, h = 210): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (const [bw, bh] of bloklar) {
    belge.addPage([w * MM, h * MM]).drawRectangle({ x: ((w - bw) / 2) * MM, y: ((h - bh) / 2) * MM, width: bw * MM, height: bh * MM, color: rgb(0, 0, 0) });
  }
  return belge.save();
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const denetci = (p: Page) => duzen(p).getByRole('complementary', { name: 'Ayarlar' });
const geriAl = (p: Page) => duzen(p).locator('.editor-topbar').getByRole('button', { name: 'Geri al' });

async function goruntu(p: Page, ad: string): Promise<void> {
  if (GORUNTU) await p.screenshot({ path: join(GORUNTU, `${ad}.png`) });
}

async function isEkleVeAc(p: Page, ad: string, icerik: Uint8Array): Promise<void> {
  await p.setViewportSize({ width: 1500, height: 950 });
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
}

let kayitNo = 0;
/** The layout file as Ctrl+S writes it through the save dialog. */
async function duzenDosyasi(p: Page): Promise<Record<string, unknown>> {
  const yol = join(klasor, `duzen-${++kayitNo}.json`);
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol });
  // Ctrl+S is the editor's only outside a text field: leave the field last typed in. (Clicking the
  // step line did that until a label job's grid, drawn over the line, took the click.)
  await p.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await p.keyboard.press('Control+s');
  await expect.poll(() => existsSync(yol)).toBe(true);
  return (JSON.parse(readFileSync(yol, 'utf8')) as { config: Record<string, unknown> }).config;
}

/** Opens a closed section of the inspector by its title. */
async function bolumAc(p: Page, baslik: string): Promise<void> {
  const d = denetci(p).locator('details', { has: p.locator(':scope > summary', { hasText: baslik }) }).first();
  await d.evaluate((e) => ((e as HTMLDetailsElement).open = true));
}

describe('the inspector\'s page operations', { timeout: 240_000 }, () => {
  test('"90° döndür" turns all pages in one step, then only the chosen source page; each undone', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'dondur.pdf', await bloklu([[60, 40], [60, 40]], 90, 50));
      await denetci(p).getByRole('button', { name: 'Çok', exact: true }).click();
      await bolumAc(p, 'Döndürme ve ters–düz');
      const kapsam = denetci(p).getByLabel('Neyi döndüreyim');
      await kapsam.selectOption('all');
      await denetci(p).getByRole('button', { name: '90° döndür' }).click();
      expect((await duzenDosyasi(p)).contentRotation).toBe(90);
      await goruntu(p, 'dondur-hepsi');
      await geriAl(p).click();
      expect((await duzenDosyasi(p)).contentRotation ?? 0).toBe(0);

      // The chosen source page: page 2 in the pages panel, turned 180°, alone.
      await duzen(p).getByRole('complementary', { name: 'Sayfalar' }).locator('.page-entry-btn').nth(1).click();
      await kapsam.selectOption('page');
      await denetci(p).getByRole('button', { name: '180° çevir' }).click();
      // The page turns from the layout's own rotation (the card may stand turned on the sheet).
      const c = await duzenDosyasi(p);
      expect(c.rotations).toEqual({ 'page:1': ((c.rotation as number) + 180) % 360 });
      expect(c.contentRotation ?? 0).toBe(0);
      await geriAl(p).click();
      expect((await duzenDosyasi(p)).rotations ?? {}).toEqual({});
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('"Hepsini basılı alanlarına göre al" on pages of one size takes one crop around all printed areas in one step; undo', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await isEkleVeAc(p, 'basili.pdf', await bloklu([[100, 60], [80, 40]]));
      const ozet = async () => (await denetci(p).locator('.settings-summary button').allTextContents()).join(' | ');
      expect(await ozet()).toBe('148×210 | kaynak: PDF sayfası');
      await denetci(p).getByRole('button', { name: 'Hepsini basılı alanlarına göre al' }).click();
      // Both pages share one size: one crop that holds the larger printed area, 100 × 60 mm.
      await expect.poll(ozet, { timeout: 90_000 }).toBe('148×210 | 100×60 | kaynak: elle kırpma');
      await goruntu(p, 'basili-alan');
      expect((await duzenDosyasi(p)).crop).toBe('custom');
      await geriAl(p).click();
      await expect.poll(ozet).toBe('148×210 | kaynak: PDF sayfası');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a label job: "Dosyalar" adds an image, "Resim ölçüsü" sets every image to 90 × 50, the bleed proposal mirrors 2 mm', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await p.setViewportSize({ width: 1500, height: 950 });
      await p.locator('.isler').waitFor();
      await p.getByRole('button', { name: 'Yeni etiket işi' }).first().click();
      const bos = p.locator('.editor-host:not([hidden]) .bos-etiket');
      await bos.waitFor();
      await dosyaSec(p, () => bos.getByRole('button', { name: /Dosya ekle \(PDF \/ resim\)/ }).click(), [join(klasor, 'bir.png')]);
      await duzen(p).getByRole('region', { name: 'Etiket dizimi' }).getByRole('button', { name: /Izgara dizim/ }).click();

      // "Dosyalar": a second image becomes a second page.
      await dosyaSec(p, () => denetci(p).getByRole('button', { name: 'Dosya ekle (PDF / resim)' }).click(), [join(klasor, 'iki.png')]);
      await expect.poll(() => duzen(p).locator('.pages-baslik .sayac').textContent(), { timeout: 60_000 }).toBe('2');
      const liste = denetci(p).getByRole('list', { name: 'Resimlerin ölçüsü' });
      await expect.poll(() => liste.textContent()).toContain('40 × 20 mm · 300 dpi');

      // "Resim ölçüsü": both images to 90 × 50 in one step.
      await denetci(p).getByRole('group', { name: 'Hazır resim ölçüleri' }).getByRole('button', { name: '90×50' }).click();
      await denetci(p).getByRole('button', { name: 'Bütün resimlere uygula' }).click();
      await expect.poll(() => liste.textContent(), { timeout: 60_000 }).toContain('90 × 50 mm');
      await goruntu(p, 'etiket-resim-olcusu');

      // The proposal stands under the grid while the PDF has no bleed; "Aynala" is one change.
      const oneri = denetci(p).getByRole('group', { name: 'Taşma önerisi' });
      await oneri.scrollIntoViewIfNeeded();
      await goruntu(p, 'etiket-tasma-onerisi');
      await oneri.getByRole('button', { name: 'Aynala (2 mm)' }).click();
      await expect(oneri.count()).resolves.toBe(0);
      const secim = denetci(p).getByRole('group', { name: 'Otomatik taşma', exact: true });
      await expect.poll(() => secim.getByRole('button', { name: 'Aynala' }).getAttribute('aria-pressed')).toBe('true');
      await secim.scrollIntoViewIfNeeded();
      await goruntu(p, 'etiket-oto-tasma');
      const c = await duzenDosyasi(p);
      expect([c.otoTasma, c.bleed]).toEqual(['aynala', 2]);
      await geriAl(p).click();
      await oneri.waitFor();
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
