// Registration marks for cutting machines as a user sets them, in Chromium against the loopback
// host: the Duplo preset with its program barcode read back by zbarimg from the exported sheet, the
// job barcode of a machine set in the settings read back from every front, a preset whose marks fall on the labels fixed with one click under the paper, a customer PDF that
// already prints its own mark set, where the program's marks are removed with one click, and eye
// marks of the user's own files placed in centimetres and found in the print PDF.

import { execFileSync } from 'node:child_process';
import { crc32, deflateSync } from 'node:zlib';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, fill, popGraphicsState, pushGraphicsState, rectangle, setFillingCmykColor } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

/** Screenshots for a person to look at, when a folder is named. */
const GORUNTU = process.env.VELMARQUIN_GORUNTU_KLASORU;
async function goruntu(sayfa: Page, ad: string): Promise<void> {
  if (GORUNTU) await sayfa.screenshot({ path: join(GORUNTU, `${ad}.png`) });
}

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-isaret-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

/** A w × h mm label filled light cyan; `kareler` adds a black 3 mm square 5 mm inside each corner. */
async function etiketPdf(w: number, h: number, kareler = false): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const p = d.addPage([w * K, h * K]);
  p.pushOperators(pushGraphicsState(), setFillingCmykColor(0.2, 0, 0, 0), rectangle(20 * K, 20 * K, (w - 40) * K, (h - 40) * K), fill(), popGraphicsState());
  if (kareler) {
    for (const [x, y] of [
      [5, 5],
      [w - 8, 5],
      [5, h - 8],
      [w - 8, h - 8],
    ]) {
      p.pushOperators(pushGraphicsState(), setFillingCmykColor(0, 0, 0, 1), rectangle(x * K, y * K, 3 * K, 3 * K), fill(), popGraphicsState());
    }
  }
  return d.save({ useObjectStreams: false });
}

/** An n × n black RGB PNG. */
function siyahPng(n: number): Uint8Array {
  const parca = (tur: string, veri: Buffer) => {
    const b = Buffer.alloc(12 + veri.length);
    b.writeUInt32BE(veri.length, 0);
    b.write(tur, 4, 'latin1');
    veri.copy(b, 8);
    b.writeUInt32BE(crc32(b.subarray(4, 8 + veri.length)), 8 + veri.length);
    return b;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(n, 0);
  ihdr.writeUInt32BE(n, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const satirlar = Buffer.alloc(n * (1 + 3 * n));
  return new Uint8Array(
    Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), parca('IHDR', ihdr), parca('IDAT', deflateSync(satirlar)), parca('IEND', Buffer.alloc(0))]),
  );
}

/** The share of dark pixels in a region (mm from the top-left) of the first page at 72 dpi. */
function koyuOrani(pdf: string, x: number, y: number, w: number, h: number): number {
  const px = (mm: number) => String(Math.round((mm * 72) / 25.4));
  const kok = join(klasor, `k${Date.now()}`);
  execFileSync('pdftoppm', ['-r', '72', '-f', '1', '-l', '1', '-x', px(x), '-y', px(y), '-W', px(w), '-H', px(h), '-gray', '-singlefile', pdf, kok]);
  const pgm = readFileSync(`${kok}.pgm`);
  // P5 header: magic, width, height, maximum, each followed by one white-space byte.
  let i = 0;
  for (let alan = 0; alan < 4; i++) if (pgm[i] === 10 || pgm[i] === 32) alan++;
  const piksel = pgm.subarray(i);
  return piksel.filter((v) => v < 80).length / piksel.length;
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const isaretBolumu = (p: Page) => duzen(p).locator('details', { has: p.locator('summary', { hasText: 'Etiket kesimi (eye mark)' }) });

/** A new label job from the jobs home, its PDF added in the empty job's tab, laid out as a grid. */
async function etiketIsiAc(p: Page, ad: string, pdf: Uint8Array): Promise<void> {
  const yol = join(klasor, ad);
  writeFileSync(yol, pdf);
  await p.locator('.isler').waitFor();
  await p.getByRole('button', { name: 'Yeni etiket işi' }).first().click();
  const bos = p.locator('.editor-host:not([hidden]) .bos-etiket');
  await bos.waitFor();
  await dosyaSec(p, () => bos.getByRole('button', { name: /Dosya ekle \(PDF \/ resim\)/ }).click(), [yol]);
  await duzen(p).getByRole('region', { name: 'Etiket dizimi' }).getByRole('button', { name: /Izgara dizim/ }).click();
  await duzen(p).getByRole('tab', { name: 'İşaretler' }).click();
  await isaretBolumu(p).evaluate((d) => ((d as HTMLDetailsElement).open = true));
}

/** What zbarimg reads in a region (mm from the top-left) of a page (the first by default) rendered at 600 dpi. */
function barkodOku(pdf: string, x: number, y: number, w: number, h: number, sayfa = 1): string[] {
  const px = (mm: number) => String(Math.round((mm * 600) / 25.4));
  const kok = join(klasor, `r${Date.now()}-${sayfa}`);
  execFileSync('pdftoppm', ['-r', '600', '-f', String(sayfa), '-l', String(sayfa), '-x', px(x), '-y', px(y), '-W', px(w), '-H', px(h), '-gray', '-png', '-singlefile', pdf, kok]);
  try {
    return execFileSync('zbarimg', ['-q', `${kok}.png`], { encoding: 'utf8' }).trim().split('\n');
  } catch {
    return [];
  }
}

describe('machine marks', { timeout: 240_000 }, () => {
  test('Duplo DC with program 7: the saved sheet carries the Code 39 barcode "007"', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await etiketIsiAc(p, 'Duplo.pdf', await etiketPdf(90, 50));
      await isaretBolumu(p).getByLabel('Makineye göre işaret').selectOption('duplo');
      await isaretBolumu(p).getByRole('checkbox', { name: 'Program barkodu bas (Code 39)' }).check();
      const no = isaretBolumu(p).getByLabel('Program no');
      await no.fill('7');
      await no.press('Enter');
      await expect.poll(() => no.inputValue()).toBe('7');
      const hedef = join(klasor, 'Duplo_duzen.pdf');
      await p.keyboard.press('Control+e');
      const pencere = p.getByRole('dialog', { name: 'PDF dışa aktar' });
      await pencere.waitFor();
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere.locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
      await pdfDenetle(hedef);
      const { width } = (await PDFDocument.load(readFileSync(hedef))).getPage(0).getSize();
      const sw = (width * 25.4) / 72;
      // The barcode sits at the front edge's right: the top 60 mm of the right half.
      expect(barkodOku(hedef, sw / 2, 0, sw / 2, 60)).toContain('CODE-39:007');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a machine printing the job barcode (set in the settings): every front carries job number + sheet in Code 128', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await p.locator('.isler, .home-pane').first().waitFor();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
      await p.getByRole('button', { name: 'Makine ekle' }).click();
      const makine = p.getByRole('group', { name: /^Kesim makinesi / });
      await makine.getByLabel('Tür').selectOption('summa');
      await makine.getByRole('checkbox', { name: 'Tabakaya iş barkodu bas' }).check();
      await expect.poll(() => makine.textContent()).toContain('Barkod (Code 128: iş no + tabaka no)');
      await goruntu(p, 'ayarlar-is-barkodu');
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();

      await etiketIsiAc(p, 'Barkodlu.pdf', await etiketPdf(90, 50));
      await duzen(p).getByRole('tab', { name: 'Etiket' }).click();
      const kesim = duzen(p).locator('details', { has: p.locator('summary', { hasText: 'Kesim çizgisi (bıçak izi)' }) });
      await kesim.evaluate((d) => ((d as HTMLDetailsElement).open = true));
      await kesim.getByLabel('Kesime gönder').selectOption({ label: 'Summa' });
      // Enough labels for two sheets.
      const adet = duzen(p).getByLabel('Sayfa 1 adedi');
      await adet.fill('40');
      await adet.press('Enter');
      await expect.poll(() => duzen(p).locator('aside.sources').textContent()).toMatch(/2 tabaka/);

      const hedef = join(klasor, 'Barkodlu_duzen.pdf');
      await p.keyboard.press('Control+e');
      const pencere = p.getByRole('dialog', { name: 'PDF dışa aktar' });
      await pencere.waitFor();
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere.locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
      await pdfDenetle(hedef);
      const belge = await PDFDocument.load(readFileSync(hedef));
      expect(belge.getPageCount()).toBe(2);
      const { width, height } = belge.getPage(0).getSize();
      const [sw, sh] = [(width * 25.4) / 72, (height * 25.4) / 72];
      // The barcode stands 10 mm from the left and 5 mm from the bottom: read the bottom-left corner of each front.
      const okunan = [1, 2].map((sayfa) => barkodOku(hedef, 0, sh - 40, sw / 2, 40, sayfa));
      const yil = new Date().getFullYear();
      const [[bir], [iki]] = okunan;
      const desen = new RegExp(`^CODE-128:${yil}(\\d{4,6})(\\d{4})$`);
      expect(bir).toMatch(desen);
      expect(iki).toMatch(desen);
      expect(bir.slice(0, -4)).toBe(iki.slice(0, -4));
      expect([bir.slice(-4), iki.slice(-4)]).toEqual(['0001', '0002']);
      expect(okunan.flat()).toHaveLength(2);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('marks over the labels: the conflict under the paper, "Kenar payını N yap" clears it', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await etiketIsiAc(p, 'Sik.pdf', await etiketPdf(50, 30));
      await isaretBolumu(p).getByLabel('Makineye göre işaret').selectOption('summa');
      const cakisma = duzen(p).locator('.isaret-cakismasi');
      await cakisma.waitFor();
      expect(await cakisma.textContent()).toMatch(/^Eye mark/);
      await cakisma.scrollIntoViewIfNeeded();
      await goruntu(p, 'isaret-cakismasi');
      await isaretBolumu(p).scrollIntoViewIfNeeded();
      // The panel says where the feed arrow went: the marks leave the top edge's middle taken.
      await expect.poll(() => isaretBolumu(p).textContent()).toMatch(/Yön oku üst kenarın ortası/);
      await goruntu(p, 'makine-isareti-paneli');
      const dugme = cakisma.getByRole('button', { name: /^Kenar payını .* yap/ }).first();
      await dugme.click();
      await expect.poll(() => cakisma.count()).toBe(0);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a customer PDF with printed 3 mm squares plus the program\'s marks: two sets, and the program\'s removed with one click', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await etiketIsiAc(p, 'Hazir.pdf', await etiketPdf(280, 400, true));
      await isaretBolumu(p).getByLabel('Makineye göre işaret').selectOption('summa');
      const hazir = duzen(p).locator('.hazir-eye-mark');
      await expect.poll(() => hazir.locator('strong').first().textContent(), { timeout: 60_000 }).toBe('Tabakada iki takım eye mark olacak.');
      await hazir.scrollIntoViewIfNeeded();
      await goruntu(p, 'hazir-eye-mark');
      await hazir.getByRole('button', { name: /Programın işaretlerini kaldır/ }).click();
      await expect.poll(() => hazir.count()).toBe(0);
      await expect.poll(() => isaretBolumu(p).getByLabel('Makineye göre işaret').inputValue()).toBe('');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('eye marks of the user: a PNG and a one-page PDF, placed in cm, one restricted to sheet 1; the print PDF shows it there', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    const png = join(klasor, 'isaret.png');
    const pdf = join(klasor, 'isaret.pdf');
    writeFileSync(png, siyahPng(16));
    const d = await PDFDocument.create();
    d.addPage([5 * K, 5 * K]).pushOperators(setFillingCmykColor(0, 0, 0, 1), rectangle(0, 0, 5 * K, 5 * K), fill());
    writeFileSync(pdf, await d.save());
    try {
      await p.locator('.isler, .home-pane').first().waitFor();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
      await p.getByRole('group', { name: 'Ölçü birimi' }).getByRole('button', { name: /santimetre/i }).click();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();
      await etiketIsiAc(p, 'Isaretli.pdf', await etiketPdf(90, 50));
      const bolum = isaretBolumu(p);
      for (const yol of [png, pdf]) {
        const once = await bolum.locator('.eye-mark-card').count();
        await dosyaSec(p, () => bolum.getByRole('button', { name: 'Eye mark dosyası ekle' }).click(), [yol]);
        await expect.poll(() => bolum.locator('.eye-mark-card').count()).toBe(once + 1);
      }
      const kart = bolum.locator('.eye-mark-card').nth(1);
      expect(await kart.locator('.eye-mark-tur').textContent()).toBe('PDF');
      for (const [ad, deger] of [
        ['Eye mark X', '0,5'],
        ['Eye mark Y', '0,5'],
        ['Eye mark eni', '0,6'],
        ['Eye mark boyu', '0,6'],
      ]) {
        const alan = kart.getByLabel(ad);
        await alan.fill(deger);
        await alan.press('Tab');
        await expect.poll(() => alan.inputValue()).toBe(deger);
      }
      await kart.getByPlaceholder('boş = bütün tabakalar').fill('1');
      await expect.poll(() => kart.locator('.hint').textContent()).toBe('1 tabakaya basılır: 1');

      const hedef = join(klasor, 'Isaretli_duzen.pdf');
      await p.keyboard.press('Control+e');
      const pencere = p.getByRole('dialog', { name: 'PDF dışa aktar' });
      await pencere.waitFor();
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere.locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
      await pdfDenetle(hedef);
      // The 6 mm mark at 5 mm from the top-left corner: its inner 4 mm are black.
      expect(koyuOrani(hedef, 6, 6, 4, 4)).toBeGreaterThan(0.9);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
