// Registration marks that have to live with the rest of a cut sheet, as a user meets them in
// Chromium against the loopback host: a Graphtec label job whose job barcode, at the profile's
// defaults, prints over the bottom-left L mark (warned under the paper, in the export dialog and in
// the export notes, moved clear with one click), and a sticker job sent to a cutter with the
// machine's own marks (on the print PDF, on the REGMARK layer of its DXF, no sticker on their clear
// paper). Every file is judged by independent tools: qpdf, pdftoppm and Ghostscript, zbarimg, ezdxf.

import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';

import { PDFDocument, fill, popGraphicsState, pushGraphicsState, rectangle, setFillingCmykColor } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { ezdxfIleOku } from '../ui/cutting/sinama/araclar';
import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

/** Screenshots for a person to look at, when a folder is named. */
const GORUNTU = process.env.VELMARQUIN_GORUNTU_KLASORU;
async function goruntu(sayfa: Page, ad: string, tam = false): Promise<void> {
  if (GORUNTU) await sayfa.screenshot({ path: join(GORUNTU, `${ad}.png`), fullPage: tam });
}
/** A region (mm from the top-left) of page 1 of a PDF as a PNG beside the screenshots. */
function tabakaGoruntusu(pdf: string, ad: string, x: number, y: number, w: number, h: number, dpi = 150): void {
  if (!GORUNTU) return;
  const px = (mm: number) => String(Math.round((mm * dpi) / 25.4));
  execFileSync('pdftoppm', ['-r', String(dpi), '-f', '1', '-l', '1', '-x', px(x), '-y', px(y), '-W', px(w), '-H', px(h), '-png', '-singlefile', pdf, join(GORUNTU, ad)]);
}

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-isaretli-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const bolum = (p: Page, baslik: string) => duzen(p).locator('details', { has: p.locator('summary', { hasText: baslik }) });
const acik = async (p: Page, baslik: string) => {
  const d = bolum(p, baslik);
  await d.evaluate((e) => ((e as HTMLDetailsElement).open = true));
  return d;
};

/** A machine in the settings: its type, and the job barcode when asked; back to the jobs. */
async function makineEkle(p: Page, tur: string, barkod: boolean, sicak?: string): Promise<void> {
  await p.locator('.isler, .home-pane').first().waitFor();
  await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
  await p.getByRole('button', { name: 'Makine ekle' }).click();
  const makine = p.getByRole('group', { name: /^Kesim makinesi / });
  await makine.getByLabel('Tür').selectOption(tur);
  if (barkod) await makine.getByRole('checkbox', { name: 'Tabakaya iş barkodu bas' }).check();
  if (sicak) {
    await sunucu.diyalogYanitla({ tur: 'klasor', yol: sicak });
    await makine.getByRole('button', { name: 'Klasör seç…' }).click();
    await expect.poll(() => makine.textContent()).toContain(sicak);
  }
  await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();
  await p.locator('.isler').waitFor();
}

/** The barcode's offsets as the settings page shows them. */
async function barkodYeri(p: Page): Promise<[string, string]> {
  await p.locator('.tab', { hasText: 'İşler' }).click();
  await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
  const makine = p.getByRole('group', { name: /^Kesim makinesi / });
  const yer: [string, string] = [await makine.getByLabel('Soldan').inputValue(), await makine.getByLabel('Alttan').inputValue()];
  await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();
  return yer;
}

/**
 * Saves the print PDF through the export dialog and waits for the run to end: the file is there
 * and the export button is no longer busy (the notes dialog, when there are notes, comes in the
 * same update). The notes dialog's text, closed again, or '' when there was none.
 */
async function disaAktar(p: Page, hedef: string): Promise<string> {
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
  await duzen(p).locator('.editor-adim').click();
  await p.keyboard.press('Control+e');
  const pencere = p.getByRole('dialog', { name: 'PDF dışa aktar' });
  await pencere.waitFor();
  await pencere.locator('button.primary').click();
  await expect.poll(() => existsSync(hedef), { timeout: 120_000 }).toBe(true);
  await expect.poll(() => duzen(p).locator('.disa-dugme[aria-busy="true"]').count(), { timeout: 120_000 }).toBe(0);
  const notlar = p.getByRole('dialog', { name: 'Kayıt notları' });
  if ((await notlar.count()) === 0) return '';
  const metin = (await notlar.textContent()) ?? '';
  await notlar.getByRole('button', { name: 'Tamam' }).click();
  return metin;
}

/** The program's output judged by the shared output checker (qpdf, both renders, fonts). */
async function temizCizilir(pdf: string): Promise<void> {
  await pdfDenetle(pdf);
}

/** A grey render of a region (mm from the top-left) of page 1 at 300 dpi: the share of dark pixels. */
function koyuOrani(pdf: string, x: number, y: number, w: number, h: number): number {
  const px = (mm: number) => String(Math.round((mm * 300) / 25.4));
  const kok = join(klasor, `k${Date.now()}${Math.random().toString(36).slice(2, 6)}`);
  execFileSync('pdftoppm', ['-r', '300', '-f', '1', '-l', '1', '-x', px(x), '-y', px(y), '-W', px(w), '-H', px(h), '-gray', '-singlefile', pdf, kok]);
  const pgm = readFileSync(`${kok}.pgm`);
  let i = 0;
  for (let alan = 0; alan < 4; i++) if (pgm[i] === 10 || pgm[i] === 32) alan++;
  const piksel = pgm.subarray(i);
  return piksel.filter((v) => v < 128).length / piksel.length;
}

/** What zbarimg reads in a region (mm from the top-left) of page 1 at 600 dpi. */
function barkodOku(pdf: string, x: number, y: number, w: number, h: number): string[] {
  const px = (mm: number) => String(Math.round((mm * 600) / 25.4));
  const kok = join(klasor, `b${Date.now()}`);
  execFileSync('pdftoppm', ['-r', '600', '-f', '1', '-l', '1', '-x', px(x), '-y', px(y), '-W', px(w), '-H', px(h), '-gray', '-png', '-singlefile', pdf, kok]);
  const r = spawnSync('zbarimg', ['-q', `${kok}.png`], { encoding: 'utf8' });
  return r.stdout.trim() ? r.stdout.trim().split('\n') : [];
}

async function sayfaOlcusu(pdf: string): Promise<{ sw: number; sh: number }> {
  const { width, height } = (await PDFDocument.load(readFileSync(pdf))).getPage(0).getSize();
  return { sw: (width * 25.4) / 72, sh: (height * 25.4) / 72 };
}

/** A w × h mm label filled light cyan inside a 20 mm white border. */
async function etiketPdf(w: number, h: number): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const p = d.addPage([w * K, h * K]);
  p.pushOperators(pushGraphicsState(), setFillingCmykColor(0.2, 0, 0, 0), rectangle(10 * K, 10 * K, (w - 20) * K, (h - 20) * K), fill(), popGraphicsState());
  return d.save({ useObjectStreams: false });
}

/** A PNG of w × h RGBA pixels at 300 dpi. */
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
  const phys = Buffer.alloc(9);
  phys.writeUInt32BE(11811, 0);
  phys.writeUInt32BE(11811, 4);
  phys[8] = 1;
  const satirlar = Buffer.alloc(h * (1 + 4 * w));
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) satirlar.set(piksel(x, y), y * (1 + 4 * w) + 1 + 4 * x);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), parca('IHDR', ihdr), parca('pHYs', phys), parca('IDAT', deflateSync(satirlar)), parca('IEND', new Uint8Array())]);
}

/** The share of clearly red pixels in a region (mm from the top-left) of page 1 at 72 dpi. */
function kirmiziOrani(pdf: string, x: number, y: number, w: number, h: number): number {
  const px = (mm: number) => String(Math.max(1, Math.round((mm * 72) / 25.4)));
  const ppm = execFileSync('pdftoppm', ['-r', '72', '-f', '1', '-l', '1', '-x', px(x), '-y', px(y), '-W', px(w), '-H', px(h), '-singlefile', pdf], { maxBuffer: 64 << 20 });
  const baslik = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(ppm.subarray(0, 40).toString('latin1'))!;
  const veri = ppm.subarray(baslik[0].length);
  let kirmizi = 0;
  for (let i = 0; i + 2 < veri.length; i += 3) if (veri[i] > 150 && veri[i + 1] < 90 && veri[i + 2] < 90) kirmizi++;
  return kirmizi / (veri.length / 3);
}

describe('marks beside the rest of a cut sheet', { timeout: 600_000 }, () => {
  test('a Graphtec label job: the job barcode at its defaults crosses the bottom-left L; warned, moved with one click, clear on the render', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await makineEkle(p, 'graphtec', true);
      // A new label job with a 90 × 50 mm label, laid out as a grid.
      const yol = join(klasor, 'Graphtec.pdf');
      writeFileSync(yol, await etiketPdf(90, 50));
      await p.getByRole('button', { name: 'Yeni etiket işi' }).first().click();
      const bos = p.locator('.editor-host:not([hidden]) .bos-etiket');
      await bos.waitFor();
      await dosyaSec(p, () => bos.getByRole('button', { name: /Dosya ekle \(PDF \/ resim\)/ }).click(), [yol]);
      await duzen(p).getByRole('region', { name: 'Etiket dizimi' }).getByRole('button', { name: /Izgara dizim/ }).click();
      // The job goes to the Graphtec, which prints the job barcode; the marks are Graphtec ARMS.
      await duzen(p).getByRole('tab', { name: 'Etiket' }).click();
      const kesim = await acik(p, 'Kesim çizgisi (bıçak izi)');
      await kesim.getByLabel('Kesime gönder').selectOption({ label: 'Graphtec' });
      await expect.poll(() => kesim.textContent()).toContain('tabakaya iş barkodu basılır');
      await duzen(p).getByRole('tab', { name: 'İşaretler' }).click();
      const isaretler = await acik(p, 'Etiket kesimi (eye mark)');
      await isaretler.getByLabel('Makineye göre işaret').selectOption('graphtec');
      // 3 × 8 labels of 90 × 50 mm fill 270 × 400 mm: they end where the marks' clear paper begins.

      // The barcode's own warning under the paper, with its fix.
      const uyari = duzen(p).locator('.is-barkodu-cakismasi');
      await uyari.waitFor();
      expect(await uyari.locator('strong').textContent()).toBe('İş barkodu kesim makinesinin işaretinin üstüne geliyor (1 işaret).');
      expect(await uyari.textContent()).toContain('İşaretin üstünde: Graphtec ARMS 3.');
      const dugme = uyari.getByRole('button', { name: /^Barkodu soldan 25 mm, alttan 5 mm koy/ });
      await dugme.waitFor();
      await duzen(p).locator('.paper:not(.rendering) img.paper-img').waitFor({ timeout: 60_000 });
      await uyari.scrollIntoViewIfNeeded();
      await goruntu(p, 'barkod-isaret-uyarisi');

      // Exported as it is: the export dialog and the notes say it, and the bars cross the L's box.
      await duzen(p).locator('.editor-adim').click();
      await p.keyboard.press('Control+e');
      const pencere = p.getByRole('dialog', { name: 'PDF dışa aktar' });
      await pencere.waitFor();
      await expect.poll(() => pencere.textContent()).toContain('İş barkodu kesim makinesinin işaretinin üstüne geliyor (1 işaret).');
      await goruntu(p, 'barkod-isaret-disa-aktarim-penceresi');
      await pencere.getByRole('button', { name: 'Vazgeç' }).click();
      const once = join(klasor, 'Graphtec_once.pdf');
      const notlar = await disaAktar(p, once);
      expect(notlar).toContain('İş barkodu kesim makinesinin işaretine ya da işaretin çevresindeki boş alana geliyor; makine işareti bulamayabilir.');
      await temizCizilir(once);
      const { sw, sh } = await sayfaOlcusu(once);
      expect([Math.round(sw), Math.round(sh)]).toEqual([320, 450]);
      // Inside the L's box, off its arms (x 10..10.5 and y sh−10.5..sh−10): bars before the move.
      expect(koyuOrani(once, 13.5, sh - 16, 6, 5)).toBeGreaterThan(0.25);
      tabakaGoruntusu(once, 'barkod-once-sol-alt', 0, sh - 40, 80, 40, 300);

      // One click moves the barcode in the machine's profile; the warning goes.
      await dugme.click();
      await expect.poll(() => uyari.count()).toBe(0);
      const sonra = join(klasor, 'Graphtec_sonra.pdf');
      expect(await disaAktar(p, sonra)).not.toContain('İş barkodu');
      await temizCizilir(sonra);
      tabakaGoruntusu(sonra, 'barkod-sonra-sol-alt', 0, sh - 40, 80, 40, 300);
      tabakaGoruntusu(sonra, 'barkod-sonra-tabaka', 0, 0, sw, sh, 40);
      // The clear paper around the bottom-left L (5..25 mm, sh−25..sh−5) holds the L alone: its
      // arms (10 mm × 0.5 mm each) cover at most 5 % of the 400 mm² area.
      expect(koyuOrani(sonra, 5, sh - 25, 20, 20)).toBeLessThan(0.05);
      expect(koyuOrani(sonra, 11.5, sh - 19, 8, 8)).toBe(0);
      // The arms are there: the L stroke along the bottom of its box.
      expect(koyuOrani(sonra, 12, sh - 10.45, 6, 0.35)).toBeGreaterThan(0.5);
      // The barcode reads where the fix put it, right of the clear paper.
      const okunan = barkodOku(sonra, 25, sh - 20, 45, 20);
      expect(okunan).toHaveLength(1);
      expect(okunan[0]).toMatch(/^CODE-128:\d{12,14}$/);
      expect(await barkodYeri(p)).toEqual(['25', '5']);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a sticker job sent to a Saga with its marks: marks on the print PDF, REGMARK in the DXF, no sticker on their clear paper', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      const sicak = join(klasor, 'saga');
      mkdirSync(sicak);
      await makineEkle(p, 'saga', false, sicak);
      // Red discs on transparency, about 20 mm across.
      const daire = join(klasor, 'daire.png');
      writeFileSync(daire, png(240, 240, (x, y) => (Math.hypot(x - 120, y - 120) < 100 ? [220, 30, 30, 255] : [0, 0, 0, 0])));
      await p.locator('.home-add-etiket').click();
      const ekle = p.locator('.editor-host:not([hidden]) .etiket-sekmesi button.primary');
      await ekle.waitFor();
      await dosyaSec(p, () => ekle.click(), [daire]);
      await duzen(p).locator('.editor-is-adi', { hasText: 'daire' }).waitFor();
      await duzen(p).getByRole('region', { name: 'Etiket dizimi' }).getByRole('button', { name: /Sticker dizimi/ }).click();
      const panel = duzen(p).getByRole('region', { name: 'Sticker dizimi' });
      const durum = panel.locator('.sticker-durum p').first();
      await expect.poll(() => durum.textContent(), { timeout: 60_000 }).toMatch(/^\d+ sticker · 1 tabaka/);
      // As many stickers as fit.
      await panel.getByRole('checkbox', { name: 'Tabakayı doldur' }).check();

      // The cut file and the machine: a DXF beside the print file, and the Saga's folder.
      const kesim = await acik(p, 'Kesim çizgisi (bıçak izi)');
      await kesim.getByRole('checkbox', { name: 'Ayrı kesim dosyası da kaydet' }).check();
      await kesim.getByLabel('Kesim dosyası biçimi').selectOption('dxf');
      await kesim.getByLabel('Kesime gönder').selectOption({ label: 'Saga' });
      // The marks: the sticker job offers the machine's preset, the job's machine named.
      await duzen(p).getByRole('tab', { name: 'İşaretler' }).click();
      const isaretler = await acik(p, 'Etiket kesimi (eye mark)');
      const secim = isaretler.getByLabel('Makineye göre işaret');
      await expect.poll(() => secim.locator('option[value="saga"]').textContent()).toBe('Saga ARMS (bu işin kesim makinesi)');
      await secim.selectOption('saga');
      await expect.poll(() => isaretler.textContent()).toContain('4 köşe · 25 mm köşe (L), çizgi 1 mm · %100 siyah (K)');
      await isaretler.scrollIntoViewIfNeeded();
      await goruntu(p, 'sticker-makine-isareti-paneli');
      // The layout is made again around the marks.
      await duzen(p).getByRole('tab', { name: 'Etiket' }).click();
      await expect.poll(() => panel.locator('.sticker-durum[aria-busy="false"]').count(), { timeout: 90_000 }).toBe(1);
      await expect.poll(() => durum.textContent(), { timeout: 90_000 }).toMatch(/^\d+ sticker · 1 tabaka/);
      const adet = Number(/^(\d+) sticker/.exec((await durum.textContent()) ?? '')?.[1]);
      expect(adet).toBeGreaterThan(100);
      await goruntu(p, 'sticker-isaretli-dizim', true);

      const hedef = join(klasor, 'daire_duzen.pdf');
      await disaAktar(p, hedef);
      await temizCizilir(hedef);
      const { sh, sw } = await sayfaOlcusu(hedef);
      tabakaGoruntusu(hedef, 'sticker-isaretli-tabaka', 0, 0, sw, sh, 50);
      tabakaGoruntusu(hedef, 'sticker-isaretli-kose', 0, 0, 60, 60, 200);
      // Saga ARMS: 25 mm L marks 10 mm from the edges, 5 mm clear paper around each.
      const koseler = [
        [10, 10],
        [sw - 35, 10],
        [10, sh - 35],
        [sw - 35, sh - 35],
      ];
      for (const [x, y] of koseler) {
        // The mark's clear paper holds no sticker…
        expect(kirmiziOrani(hedef, x - 5, y - 5, 35, 35)).toBe(0);
        // …and the mark is printed: its L covers a clear share of its box.
        const koyu = koyuOrani(hedef, x, y, 25, 25);
        expect(koyu).toBeGreaterThan(0.04);
        expect(koyu).toBeLessThan(0.2);
      }
      expect(kirmiziOrani(hedef, 40, 40, sw - 80, sh - 80)).toBeGreaterThan(0.2);

      // The DXF beside the print file and in the Saga's folder: REGMARK holds the four marks, no
      // knife line enters their clear paper.
      const dxf = readFileSync(join(klasor, 'daire_duzen_kesim.dxf'), 'latin1');
      expect(readdirSync(sicak)).toEqual(['daire_kesim.dxf']);
      expect(readFileSync(join(sicak, 'daire_kesim.dxf'), 'latin1')).toBe(dxf);
      const [okunan] = ezdxfIleOku([dxf]);
      expect(okunan.hatalar).toBe(0);
      expect(okunan.katmanlar).toContainEqual(['REGMARK', 7]);
      const isaretKutulari = okunan.cizgiler.filter((c) => c.katman === 'REGMARK');
      expect(isaretKutulari).toHaveLength(4);
      // DXF y grows upwards from the bottom edge.
      const kutular = koseler.map(([x, y]) => ({ x0: x, x1: x + 25, y0: sh - y - 25, y1: sh - y }));
      for (const [i, c] of isaretKutulari.entries()) {
        expect(c.kapali).toBe(true);
        const xs = c.noktalar.map((n) => n[0]);
        const ys = c.noktalar.map((n) => n[1]);
        const k = kutular[i];
        expect([Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)].map((v) => Math.round(v * 100) / 100)).toEqual(
          [k.x0, k.x1, k.y0, k.y1].map((v) => Math.round(v * 100) / 100),
        );
      }
      const bicaklar = okunan.cizgiler.filter((c) => c.katman !== 'REGMARK');
      expect(bicaklar).toHaveLength(adet);
      for (const c of bicaklar) {
        const xs = c.noktalar.map((n) => n[0]);
        const ys = c.noktalar.map((n) => n[1]);
        for (const k of kutular) {
          const ayri = Math.max(...xs) <= k.x0 - 5 || Math.min(...xs) >= k.x1 + 5 || Math.max(...ys) <= k.y0 - 5 || Math.min(...ys) >= k.y1 + 5;
          expect(ayri).toBe(true);
        }
      }
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
