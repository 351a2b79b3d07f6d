// Variable-data images that come back with an old backup, as a user meets them against the loopback
// test host: restored from the settings, they are in the job's image library when the job opens,
// they print in its card, and the job ticket's montage of sheet 1 (made from the jobs home, where
// the job is not open) shows them too.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { rgbaPng } from '../ui/cutting/eyeMarkDosyasi';
import { yedekYaz } from '../ui/editor/yedekDosyasi';
import { yeniAlan } from '../ui/fonts-vdp/vdpAlan';
import { varsayilanVdpAyari } from '../ui/fonts-vdp/vdpAyari';
import { defaultLayoutConfig } from '../ui/imposition/duzenAyarlari';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-vdp-gorsel-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;
const KESIM = { w: 85, h: 55 };
const IS_ID = 'vdp-yedek-0000-0000-0000-000000000001';

/** A blank card: whatever ink the card and the montage show comes from the variable-data image. */
async function bosKart(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  belge.addPage([KESIM.w * MM, KESIM.h * MM]);
  return belge.save();
}

function siyahPng(): Uint8Array {
  const rgba = new Uint8Array(16 * 16 * 4);
  for (let i = 3; i < rgba.length; i += 4) rgba[i] = 255;
  return rgbaPng(rgba, 16, 16);
}

/** Dark pixels (below 128 of 255) in the middle of the ticket, where the montage picture goes. */
function montajAlanindakiKoyuPiksel(pdf: string): number {
  const cikti = join(klasor, 'alan');
  execFileSync('pdftoppm', ['-r', '30', '-gray', '-singlefile', '-x', '24', '-y', '154', '-W', '200', '-H', '129', pdf, cikti]);
  const pgm = readFileSync(`${cikti}.pgm`);
  const baslik = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 40).toString('latin1'));
  if (!baslik) throw new Error('pdftoppm wrote no PGM');
  return pgm.subarray(baslik[0].length).reduce((n, v) => n + (v < 128 ? 1 : 0), 0);
}

/** The share of dark pixels in the card view's picture (0 while there is none). */
const kartinKoyuPayi = (p: Page) =>
  p.evaluate(() => {
    const img = document.querySelector<HTMLImageElement>('.editor-host:not([hidden]) img.vdp-kart-resmi');
    if (!img || !img.complete || !img.naturalWidth) return 0;
    const tuval = document.createElement('canvas');
    tuval.width = 85;
    tuval.height = 55;
    const c = tuval.getContext('2d')!;
    c.drawImage(img, 0, 0, 85, 55);
    const d = c.getImageData(0, 0, 85, 55).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 128) n++;
    return n / (85 * 55);
  });

describe('variable-data images of a backup', () => {
  test('restored with their job: in the "Veri" tab, in the card and in the ticket’s montage', async () => {
    const pdf = await bosKart();
    const alan = { ...yeniAlan('image', KESIM, 'logo'), x: 5, y: 5, w: 75, h: 45, fit: 'stretch' as const };
    const simdi = Date.now();
    const yedek = join(klasor, 'gorselli-yedek.json');
    writeFileSync(
      yedek,
      yedekYaz({
        tarih: '2025-06-01T00:00:00.000Z',
        tercihler: undefined,
        kagitlar: [],
        sablonlar: {},
        gorseller: { [IS_ID]: [{ key: 'logo.png', name: 'Logo.png', kind: 'png', bytes: siyahPng() }] },
        isler: [
          {
            id: IS_ID,
            name: 'Logolu kart.pdf',
            created: simdi,
            updated: simdi,
            config: { ...defaultLayoutConfig(1, KESIM.w, KESIM.h), vdp: { ...varsayilanVdpAyari(), enabled: true, fields: [alan] } },
            source: { name: 'Logolu kart.pdf', bytes: pdf, pageCount: 1, firstPageMm: { width: KESIM.w, height: KESIM.h }, thumbnails: [], detectedBleed: 0 },
          },
        ],
      }).join(''),
    );

    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    const ana = p.getByRole('navigation', { name: 'Ana ekran' });
    try {
      await p.locator('.isler, .home-pane').first().waitFor();
      await ana.getByRole('button', { name: 'Ayarlar' }).click();
      await dosyaSec(p, () => p.getByRole('button', { name: 'Yedekten geri yükle' }).click(), [yedek]);
      await expect.poll(() => p.locator('.ayar-durum').first().textContent(), { timeout: 30_000 }).toMatch(/^1 iş, 0 şablon, 0 kâğıt ebadı eklendi/);
      // The image is in the page's store under the job, as the backup had it.
      expect(
        await p.evaluate(
          (id) =>
            new Promise<string[]>((coz, reddet) => {
              const istek = indexedDB.open('velmarquin-images');
              istek.onerror = () => reddet(istek.error);
              istek.onsuccess = () => {
                const db = istek.result;
                const al = db.transaction('images').objectStore('images').index('job').getAll(id);
                al.onsuccess = () => {
                  db.close();
                  coz((al.result as { key: string; name: string; kind: string }[]).map((k) => `${k.key} ${k.name} ${k.kind}`));
                };
                al.onerror = () => reddet(al.error);
              };
            }),
          IS_ID,
        ),
      ).toEqual(['logo.png Logo.png png']);

      // The ticket from the jobs home prints the image in the montage of sheet 1.
      await ana.getByRole('button', { name: 'İşler' }).click();
      await p.locator('.isler-satir', { hasText: 'Logolu kart.pdf' }).locator('.job-ad-yazi').click({ button: 'right' });
      await p.getByRole('menuitem', { name: 'İş emri…' }).click();
      const pencere = p.getByRole('dialog', { name: 'İş emri' });
      await expect.poll(() => pencere.getByRole('status').textContent(), { timeout: 30_000 }).toMatch(/1 tabaka$/);
      const bilet = join(klasor, 'logolu-is-emri.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: bilet });
      await pencere.getByRole('button', { name: 'İş emri PDF’i kaydet' }).click();
      await pencere.waitFor({ state: 'detached', timeout: 60_000 });
      await pdfDenetle(bilet, { metinler: ['İŞ EMRİ', 'Logolu kart.pdf', 'İmza / tarih'], tumMetin: true });
      expect(montajAlanindakiKoyuPiksel(bilet)).toBeGreaterThan(1500);
      execFileSync('pdftoppm', ['-r', '40', '-png', '-singlefile', bilet, join(tmpdir(), 'vq-vdp-gorsel-bilet')]);

      // Opened, the job has the image in its library and its card.
      await p.locator('.isler-satir', { hasText: 'Logolu kart.pdf' }).locator('.job-ac').click();
      const duzen = p.locator('.editor-host:not([hidden]) .duzen-ekrani');
      await duzen.getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Etiket \/ tek yüz/ }).click();
      await duzen.getByRole('tab', { name: 'Veri' }).click();
      const veri = duzen.locator('.vdp-paneli');
      await veri.getByText('1 görsel yüklü ·', { exact: false }).waitFor({ timeout: 30_000 });
      await expect.poll(() => kartinKoyuPayi(p), { timeout: 30_000 }).toBeGreaterThan(0.5);
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-gorsel-kart.png') });
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
