// A PDF heavy per page (13 MiB over four pages of uncompressed pictures) added through "İş ekle" as
// a user would: the file reaches the store whole in raw pieces of at most 2 MiB, the close guard is
// asked for once instead of without pause when the host has no such facility, the job opens, and
// its thumbnails and face preview show (drawn from the light preview copy).

import { readFileSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, PDFName } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-agir-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;

/** Four A5 pages, each carrying a 1200 × 950 RGB picture stored raw (3.4 MB a page). */
async function agirPdf(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const en = 1200;
  const boy = 950;
  for (let i = 0; i < 4; i++) {
    const veri = new Uint8Array(en * boy * 3);
    let x = 12345 + i;
    for (let j = 0; j < veri.length; j++) {
      x = (x * 1103515245 + 12345) >>> 0;
      veri[j] = x >>> 24;
    }
    const resim = belge.context.register(
      belge.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: en, Height: boy, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }),
    );
    const s = belge.addPage([148 * MM, 210 * MM]);
    const ad = s.node.newXObject('Im', resim).asString();
    s.node.set(PDFName.of('Contents'), belge.context.register(belge.context.stream(`q ${148 * MM} 0 0 ${150 * MM} 0 ${30 * MM} cm ${ad} Do Q`)));
  }
  return belge.save({ useObjectStreams: false });
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');

/** The share of the face image's pixels that are not white. */
function murekkepOrani(p: Page): Promise<number> {
  return duzen(p)
    .locator('.paper-img:not(.gecis)')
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

test('a 13 MiB PDF of four heavy pages added through "İş ekle" opens and previews', { timeout: 300_000 }, async () => {
  const bytes = await agirPdf();
  expect(bytes.length).toBeGreaterThan(13 * 1048576);
  const yol = join(klasor, 'agir.pdf');
  writeFileSync(yol, bytes);
  const s = await sayfaAc(tarayici, sunucu);
  const p = s.sayfa;
  try {
    await p.setViewportSize({ width: 1500, height: 950 });
    await p.locator('.isler').waitFor();
    await dosyaSec(p, () => p.getByRole('button', { name: 'İş ekle' }).first().click(), [yol]);
    const satir = p.locator('.isler-satir', { hasText: 'agir.pdf' });
    await satir.locator('.job-ac').waitFor({ timeout: 180_000 });

    // In the store whole, sent in raw pieces of at most 2 MiB at consecutive offsets.
    const depoda = readdirSync(join(sunucu.yerel, 'kaynaklar')).filter((a) => a.endsWith('.pdf'));
    expect(depoda).toHaveLength(1);
    expect(Buffer.compare(readFileSync(join(sunucu.yerel, 'kaynaklar', depoda[0])), Buffer.from(bytes))).toBe(0);
    const parcalar = s.istekler.filter((r) => r.url().endsWith('/ipc/kaynak_yaz'));
    expect(parcalar.length).toBe(Math.ceil(bytes.length / 2097152));
    const konumlar = parcalar.map((r) => Number(r.headers()['x-konum']));
    expect(konumlar).toEqual(konumlar.map((_, i) => i * 2097152));

    await satir.locator('.job-ac').click();
    await duzen(p).locator('.editor-is-adi', { hasText: 'agir.pdf' }).waitFor({ timeout: 120_000 });
    const panel = duzen(p).getByRole('complementary', { name: 'Sayfalar' });
    for (const n of [1, 2, 3]) await panel.getByRole('img', { name: `Sayfa ${n}`, exact: true }).waitFor({ timeout: 180_000 });
    await duzen(p).getByRole('img', { name: 'Sayfa 1 önizlemesi' }).waitFor({ timeout: 180_000 });
    await expect.poll(() => murekkepOrani(p), { timeout: 120_000 }).toBeGreaterThan(0.3);
    await p.screenshot({ path: join(klasor, 'agir.png') });
    if (process.env.VQ_EKRAN_KOPYASI) writeFileSync(process.env.VQ_EKRAN_KOPYASI, await p.screenshot());

    // The test host has no close-guard facility: it is asked once per arming, not in a loop.
    expect(s.istekler.filter((r) => r.url().includes('plugin%3Aevent%7Clisten')).length).toBeLessThanOrEqual(4);
    expect(s.hatalar).toEqual([]);
  } finally {
    await s.kapat();
  }
});
