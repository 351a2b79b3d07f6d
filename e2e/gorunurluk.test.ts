// What an operator sees at once in a 1440 × 900 window, in Chromium against the loopback host:
// the sheet's artwork stays visible under the pointer (on the paper and on a stream sheet), the
// "⋯" button of a job row that is open in a tab is whole and its menu fits the window, the field
// being edited in the inspector keeps its label in view under the summary row, the step line of a
// sticker job is not hidden by the footer, and the paper-size button draws its plus sign from the
// icon set instead of a character the fonts lack.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';

import { PDFDocument, rgb } from 'pdf-lib';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const GORUNTU = process.env.VELMARQUIN_GORUNTU_KLASORU;
let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-gorunurluk-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

async function goruntu(sayfa: Page, ad: string): Promise<void> {
  if (GORUNTU) await sayfa.screenshot({ path: join(GORUNTU, `${ad}.png`) });
}

const MM = 72 / 25.4;

/** Business cards filled edge to edge with one blue, so that any cover laid over them shows. */
async function kartlar(sayfa: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) {
    const s = belge.addPage([90 * MM, 50 * MM]);
    s.drawRectangle({ x: 0, y: 0, width: 90 * MM, height: 50 * MM, color: rgb(0.1, 0.4, 0.8) });
  }
  return belge.save();
}

/** A PNG of w × h RGBA pixels. */
function png(w: number, h: number, piksel: (x: number, y: number) => [number, number, number, number]): Uint8Array {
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
  ihdr.set([8, 6, 0, 0, 0], 8);
  const satirlar = Buffer.alloc(h * (1 + 4 * w));
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) satirlar.set(piksel(x, y), y * (1 + 4 * w) + 1 + 4 * x);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), parca('IHDR', ihdr), parca('IDAT', deflateSync(satirlar)), parca('IEND', new Uint8Array())]);
}

/**
 * The share of the on-screen pixels inside an element (6 px in from its edges, where a frame may
 * stand) that are the cards' blue; ImageMagick decodes the shot.
 */
async function maviPay(p: Page, oge: Locator): Promise<number> {
  const k = await oge.boundingBox();
  if (!k) throw new Error('öge görünmüyor');
  const kesit = { x: k.x + 6, y: k.y + 6, width: k.width - 12, height: k.height - 12 };
  const rgbVeri = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: await p.screenshot({ clip: kesit }) });
  let mavi = 0;
  for (let i = 0; i + 2 < rgbVeri.length; i += 3) {
    const [r, g, b] = [rgbVeri[i], rgbVeri[i + 1], rgbVeri[i + 2]];
    if (b > 150 && b > r + 80 && b > g + 40) mavi++;
  }
  return mavi / (rgbVeri.length / 3);
}

/** Whether the element is drawn whole and on top: inside `kap`, and the topmost thing at its corners and centre. */
async function gorunurMu(oge: Locator, kap: Locator): Promise<{ icinde: boolean; ustte: boolean }> {
  const k = await kap.boundingBox();
  return oge.evaluate((e, k) => {
    const r = e.getBoundingClientRect();
    const icinde = !!k && r.left >= k.x - 0.5 && r.right <= k.x + k.width + 0.5 && r.top >= k.y - 0.5 && r.bottom <= k.y + k.height + 0.5;
    const noktalar = [
      [r.left + 2, r.top + 2],
      [r.right - 2, r.top + 2],
      [r.left + 2, r.bottom - 2],
      [r.right - 2, r.bottom - 2],
      [(r.left + r.right) / 2, (r.top + r.bottom) / 2],
    ];
    const ustte = noktalar.every(([x, y]) => {
      const ust = document.elementFromPoint(x, y);
      return !!ust && (ust === e || e.contains(ust));
    });
    return { icinde, ustte };
  }, k);
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');

/** A two-sided business-card job on its own tab, its first face drawn. */
async function kartvizitIsi(p: Page, ad: string): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik: await kartlar(2) }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
  await duzen(p).locator('.is-turu-karti', { hasText: 'Kartvizit' }).first().click();
  await duzen(p).getByRole('img', { name: 'Tabaka 1 ön önizlemesi' }).waitFor({ timeout: 60_000 });
  await expect.poll(() => duzen(p).locator('.paper.rendering').count(), { timeout: 60_000 }).toBe(0);
}

describe('what the operator sees at 1440 × 900', () => {
  test('a cell under the pointer leaves the artwork visible, on the paper and on a stream sheet', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await kartvizitIsi(p, 'hucre.pdf');

    const hucre = duzen(p).locator('.paper .cell-hit').nth(7);
    const once = await maviPay(p, hucre);
    expect(once).toBeGreaterThan(0.6);
    await hucre.hover();
    // The mark of the cell under the pointer is there (an outline) and the artwork stays under it.
    await expect.poll(() => hucre.evaluate((e) => getComputedStyle(e).outlineStyle)).toBe('solid');
    await goruntu(p, 'hucre-ustunde');
    expect(await maviPay(p, hucre)).toBeGreaterThan(once * 0.85);

    // The back face is a stream sheet below the paper: its cells keep the artwork too.
    const akis = duzen(p).locator('.stream-sheet[data-face="1"]');
    await akis.scrollIntoViewIfNeeded();
    const akisHucresi = akis.locator('.stream-hit').nth(7);
    await akisHucresi.waitFor();
    await expect.poll(() => maviPay(p, akisHucresi), { timeout: 60_000 }).toBeGreaterThan(0.6);
    const akisOnce = await maviPay(p, akisHucresi);
    await akisHucresi.hover();
    await expect.poll(() => akisHucresi.evaluate((e) => getComputedStyle(e).outlineStyle)).toBe('solid');
    await goruntu(p, 'akis-hucre-ustunde');
    expect(await maviPay(p, akisHucresi)).toBeGreaterThan(akisOnce * 0.85);
  });

  test('the "⋯" button of a job open in a tab is whole, and its menu fits the window', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await kartvizitIsi(p, 'sekmede-acik-bir-is.pdf');
    await p.locator('.tab').first().click();
    const satir = p.locator('.isler-satir', { hasText: 'sekmede-acik-bir-is.pdf' });
    const ac = satir.getByRole('button', { name: 'Sekmeye geç' });
    await ac.waitFor();
    await goruntu(p, 'is-satiri-sekmede');
    const hucre = satir.locator('td.k-eylem');
    const nokta = satir.getByRole('button', { name: 'sekmede-acik-bir-is.pdf için işlemler' });
    expect(await gorunurMu(nokta, hucre)).toEqual({ icinde: true, ustte: true });
    expect(await gorunurMu(ac, hucre)).toEqual({ icinde: true, ustte: true });
    // The label is not cut short either.
    expect(await ac.evaluate((e) => e.scrollWidth <= e.clientWidth)).toBe(true);

    await nokta.click();
    const menu = p.getByRole('menu');
    await menu.waitFor();
    expect(await gorunurMu(menu, p.locator('body'))).toMatchObject({ icinde: true });
    await p.keyboard.press('Escape');
  });

  test('the field being edited in the inspector keeps its label in view under the summary row', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await kartvizitIsi(p, 'denetci.pdf');
    const liste = duzen(p).locator('.inspector-scroll');
    const satir = duzen(p).getByRole('textbox', { name: 'Satır' }).or(duzen(p).getByRole('spinbutton', { name: 'Satır' }));
    // The list scrolled so that the "Satır" field is cut at its top edge, as a user leaves it after
    // scrolling; then Shift+Tab from the next control into the field: the engine brings the field
    // into view at the top of the list.
    await satir.evaluate((e) => {
      const kap = e.closest('.inspector-scroll') as HTMLElement;
      kap.scrollTop += e.getBoundingClientRect().top - kap.getBoundingClientRect().top + 6;
    });
    await duzen(p)
      .getByRole('button', { name: 'Tasarım yönünde' })
      .evaluate((e: HTMLElement) => e.focus({ preventScroll: true }));
    await p.keyboard.press('Shift+Tab');
    await expect.poll(() => satir.evaluate((e) => e === document.activeElement)).toBe(true);
    await goruntu(p, 'denetci-satir-alani');
    const etiket = duzen(p).getByRole('group', { name: 'Sütun × Satır' }).locator(':scope > span').first();
    expect(await etiket.textContent()).toBe('Sütun × Satır');
    expect(await gorunurMu(etiket, liste)).toEqual({ icinde: true, ustte: true });
    expect(await gorunurMu(satir, liste)).toEqual({ icinde: true, ustte: true });
  });

  test('the paper-size button and the picker draw their plus sign from the icon set', async () => {
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await kartvizitIsi(p, 'ebat.pdf');
    const en = duzen(p).getByRole('textbox', { name: 'Tabaka eni' }).or(duzen(p).getByRole('spinbutton', { name: 'Tabaka eni' }));
    await en.fill('333');
    await en.press('Enter');
    const dugme = duzen(p).getByRole('button', { name: 'Kâğıt ebatlarına ekle' });
    await dugme.scrollIntoViewIfNeeded();
    await goruntu(p, 'kagit-ebatlarina-ekle');
    expect(await dugme.textContent()).not.toContain('\uff0b');
    expect(await dugme.locator('svg.lucide-plus').count()).toBe(1);

    await duzen(p).getByRole('combobox', { name: 'Tabaka formatı' }).click();
    const yeni = p.getByRole('option', { name: 'Yeni kâğıt ebadı ekle…' });
    await yeni.scrollIntoViewIfNeeded();
    await goruntu(p, 'kagit-secici');
    expect(await yeni.textContent()).not.toContain('\uff0b');
    expect(await yeni.locator('svg.lucide-plus').count()).toBe(1);
    await p.keyboard.press('Escape');
  });

  test('the step line of a sticker job stays in view above its sheets, not under the footer', async () => {
    writeFileSync(join(klasor, 'daire.png'), png(240, 240, (x, y) => (Math.hypot(x - 120, y - 120) < 100 ? [220, 30, 30, 255] : [0, 0, 0, 0])));
    const { sayfa: p } = await sayfaAc(tarayici, sunucu);
    await p.locator('.isler').waitFor();
    await p.locator('.home-add-etiket').click();
    const ekle = p.locator('.editor-host:not([hidden]) .etiket-sekmesi button.primary');
    await ekle.waitFor();
    await dosyaSec(p, () => ekle.click(), [join(klasor, 'daire.png')]);
    await duzen(p).getByRole('region', { name: 'Etiket dizimi' }).getByRole('button', { name: /Sticker dizimi/ }).click();
    await expect.poll(() => duzen(p).locator('.sticker-onizlemesi svg.sticker-tabaka').count(), { timeout: 60_000 }).toBe(1);
    await duzen(p).getByRole('button', { name: 'Ekrana sığdır' }).click();
    await goruntu(p, 'sticker-adim-satiri');
    const adim = duzen(p).locator('.editor-adim');
    expect(await adim.textContent()).toMatch(/^Adım \d+ \/ \d+ · ilk sayfa /);
    expect(await gorunurMu(adim, duzen(p).locator('.canvas-scroll'))).toEqual({ icinde: true, ustte: true });
    expect(await gorunurMu(duzen(p).locator('.canvas-bottom'), duzen(p))).toMatchObject({ icinde: true });
  });
});
