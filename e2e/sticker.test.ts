// A sticker job as a user makes one, in Chromium against the loopback host: two PNG images (one
// cut out on transparency, one on white paper) added to an empty label job, the sticker layout
// chosen, knife traces and sheets shown (which also proves that the contour and nesting workers
// load under the page's policy), settings changed, and the sheets exported with a DXF cut file
// beside them and in the hot folder of the job's cutter.

import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { ezdxfIleOku, qpdfDenetimi } from '../ui/cutting/sinama/araclar';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaSec, politikaIhlalleri, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const GORUNTU = process.env.VELMARQUIN_GORUNTU_KLASORU;
let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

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

/** Pixels of a binary PPM (pdftoppm's output) that are clearly red, clearly blue and white. */
function ppmRenkleri(ppm: Buffer): { kirmizi: number; mavi: number; beyaz: number } {
  const baslik = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(ppm.subarray(0, 40).toString('latin1'));
  if (!baslik) throw new Error('PPM okunamadı');
  const veri = ppm.subarray(baslik[0].length);
  const r = { kirmizi: 0, mavi: 0, beyaz: 0 };
  for (let i = 0; i + 2 < veri.length; i += 3) {
    const [k, y, m] = [veri[i], veri[i + 1], veri[i + 2]];
    if (k > 150 && y < 90 && m < 90) r.kirmizi++;
    else if (m > 140 && k < 90 && y < 120) r.mavi++;
    else if (k > 245 && y > 245 && m > 245) r.beyaz++;
  }
  return r;
}

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-sticker-'));
  // 240 px at 300 dpi: about 20 mm. A red disc on transparency; a blue star-ish square on white.
  writeFileSync(join(klasor, 'daire.png'), png(240, 240, (x, y) => (Math.hypot(x - 120, y - 120) < 100 ? [220, 30, 30, 255] : [0, 0, 0, 0])));
  writeFileSync(join(klasor, 'kare.png'), png(240, 200, (x, y) => (x > 30 && x < 210 && y > 30 && y < 170 ? [20, 60, 200, 255] : [255, 255, 255, 255])));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

async function goruntu(sayfa: Page, ad: string): Promise<void> {
  if (GORUNTU) await sayfa.screenshot({ path: join(GORUNTU, `${ad}.png`), fullPage: true });
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const panel = (p: Page) => duzen(p).getByRole('region', { name: 'Sticker dizimi' });
const durum = (p: Page) => panel(p).locator('.sticker-durum p').first();

describe('a sticker job', { timeout: 600_000 }, () => {
  test('two images become traced stickers on a sheet, settings change them, and the sheets export', async () => {
    // Error reports already answered "no": on a loaded machine a busy moment of the page can count
    // as a freeze, and the question about sending reports would stand over the controls.
    const s = await sayfaAc(tarayici, sunucu, {
      onceki: `if (!localStorage.getItem('velmarquin-preferences')) localStorage.setItem('velmarquin-preferences', JSON.stringify({ hataRaporu: 'hayir' }));`,
    });
    const p = s.sayfa;
    try {
      // A cutter in the settings: type Saga (DXF), its hot folder through the folder dialog.
      const sicak = join(klasor, 'sicak');
      mkdirSync(sicak);
      await p.locator('.isler').waitFor();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
      await p.getByRole('button', { name: 'Makine ekle' }).click();
      const makine = p.getByRole('group', { name: /^Kesim makinesi / });
      await makine.getByLabel('Tür').selectOption('saga');
      await expect.poll(() => makine.getByLabel('Kesim dosyası').inputValue()).toBe('dxf');
      await sunucu.diyalogYanitla({ tur: 'klasor', yol: sicak });
      await makine.getByRole('button', { name: 'Klasör seç…' }).click();
      await expect.poll(() => makine.textContent()).toContain(sicak);
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();
      await p.locator('.isler').waitFor();
      await p.locator('.home-add-etiket').click();
      const ekle = p.locator('.editor-host:not([hidden]) .etiket-sekmesi button.primary');
      await ekle.waitFor();
      await dosyaSec(p, () => ekle.click(), [join(klasor, 'daire.png'), join(klasor, 'kare.png')]);
      await duzen(p).locator('.editor-is-adi', { hasText: 'daire ve 1 resim' }).waitFor();
      await duzen(p).getByRole('region', { name: 'Etiket dizimi' }).getByRole('button', { name: /Sticker dizimi/ }).click();

      // Traces and one sheet.
      await expect.poll(() => durum(p).textContent(), { timeout: 60_000 }).toMatch(/^\d+ sticker · 1 tabaka/);
      const onizleme = duzen(p).locator('.sticker-onizlemesi');
      await expect.poll(() => onizleme.locator('svg.sticker-tabaka').count()).toBe(1);
      expect(await onizleme.locator('g[id^="stk-"]').count()).toBe(2);
      // The bottom bar tells the same summary with the sheet size; the sheets are no layout faces to page through.
      const ozet = duzen(p).locator('.canvas-bottom').getByRole('status', { name: 'Sticker özeti' });
      await expect.poll(() => ozet.textContent()).toMatch(/^\d+ sticker · 1 tabaka( · en kısa aralık [\d,]+ mm)? · tabaka 320 × 450 mm$/);
      expect((await ozet.textContent())?.startsWith((await durum(p).textContent()) ?? '-')).toBe(true);
      expect(await duzen(p).locator('.canvas-bottom').getByRole('combobox', { name: 'Gösterilen yüz' }).count()).toBe(0);
      // The other shape's count arrives in the background and is compared.
      await expect.poll(() => panel(p).locator('.sticker-not').textContent(), { timeout: 60_000 }).toMatch(/^Bu işte Sıkı dizimde [\d.]+ sticker, Düzenli ızgarada [\d.]+ sticker sığıyor\.$/);
      await goruntu(p, 'sticker-ilk');

      // A quantity for the first image: at least that many of it.
      await panel(p).getByRole('textbox', { name: 'Resim 1 adedi' }).fill('7');
      await expect.poll(() => panel(p).locator('.sticker-adet').first().getAttribute('title'), { timeout: 60_000 }).toMatch(/^Bu resimden en az 7 adet\. Dizimde \d+ tane var\.$/);
      const yerlesen = Number(/Dizimde (\d+)/.exec((await panel(p).locator('.sticker-adet').first().getAttribute('title')) ?? '')?.[1]);
      expect(yerlesen).toBeGreaterThanOrEqual(7);
      // The pages panel holds the same per-image boxes instead of order quantities.
      const sayfalar = duzen(p).locator('.page-list');
      expect(await sayfalar.getByRole('textbox', { name: 'Resim 1 adedi' }).inputValue()).toBe('7');
      expect(await sayfalar.locator('.sticker-adet').first().getAttribute('title')).toBe(`Bu resimden en az 7 adet. Dizimde ${yerlesen} tane var.`);
      expect(await sayfalar.getByRole('textbox', { name: 'Resim 2 adedi' }).getAttribute('placeholder')).toBe('doldur');
      expect(await sayfalar.getByRole('textbox', { name: /^Sayfa \d+ adedi$/ }).count()).toBe(0);

      // The grid shape: the comparison note tells both counts when they differ.
      await panel(p).getByRole('button', { name: 'Düzenli ızgara' }).click();
      await expect.poll(() => panel(p).locator('.hint').first().textContent()).toBe('Resimlerden bıçak izi, tabakaya düzenli ızgara dizim');
      await expect.poll(() => durum(p).textContent(), { timeout: 60_000 }).toMatch(/sticker · 1 tabaka/);
      await goruntu(p, 'sticker-izgara');

      // "2,5" in the margin applies 2.5 mm at once; "abc" changes nothing and leaving restores it.
      const kenar = panel(p).getByRole('textbox', { name: 'Kenar payı (bıçak izi girmez)' });
      await kenar.fill('2,5');
      await expect.poll(() => duzen(p).locator('.sticker-tabaka rect[stroke-dasharray]').first().getAttribute('x')).toBe('2.5');
      await kenar.fill('abc');
      await kenar.blur();
      expect(await kenar.inputValue()).toBe('2,5');

      // The 5 × 5 preset with the 2 mm white border lowers the border and says so.
      await panel(p).getByRole('button', { name: '5×5' }).click();
      await expect.poll(() => panel(p).locator('.uyari[role="status"]').first().textContent()).toBe(
        "Beyaz kenar 1,5 mm'ye indirildi (5×5 mm'ye sığsın diye; en çok bu kadar olabilir).",
      );
      expect(await panel(p).getByRole('textbox', { name: 'Beyaz kenar' }).inputValue()).toBe('1,5');
      await panel(p).getByRole('button', { name: 'Kendi ölçüsü' }).click();

      // Pick a background by clicking the preview: a transparent spot keeps the choice and says why.
      await panel(p).locator('.sticker-adetleri button', { hasText: 'daire.png' }).click();
      await panel(p).getByRole('button', { name: 'Zemin rengi seç' }).click();
      const resim = panel(p).locator('img[data-zemin-sec]');
      await resim.waitFor();
      await resim.click({ position: { x: 2, y: 2 } });
      await expect.poll(() => panel(p).locator('.zemin-secimi .uyari').textContent()).toBe('Burası saydam: renk seçilemez. Zeminde başka bir yere tıkla.');
      expect(await panel(p).getByRole('button', { name: 'Otomatiğe dön' }).isDisabled()).toBe(true);
      await panel(p).locator('.sticker-adetleri button', { hasText: 'kare.png' }).click();
      await panel(p).getByRole('button', { name: 'Zemin rengi seç' }).click();
      await panel(p).locator('img[data-zemin-sec]').click({ position: { x: 3, y: 3 } });
      await expect.poll(() => panel(p).getByRole('button', { name: 'Otomatiğe dön' }).isDisabled()).toBe(false);
      await expect.poll(() => durum(p).textContent(), { timeout: 60_000 }).toMatch(/sticker · 1 tabaka/);
      // The picked colour is named beside its swatch.
      await expect.poll(() => panel(p).locator('.zemin-secimi > p.hint').first().textContent(), { timeout: 60_000 }).toMatch(/^Zemin rengi #FFFFFF \(seçtiğin renk\), tolerans \d+\.$/);
      await goruntu(p, 'sticker-ayarli');

      // The cut file: DXF beside the print file, and the job's cutter.
      const bolum = duzen(p).locator('details', { has: p.locator('summary', { hasText: 'Kesim çizgisi (bıçak izi)' }) });
      await bolum.evaluate((d) => ((d as HTMLDetailsElement).open = true));
      await bolum.getByRole('checkbox', { name: 'Ayrı kesim dosyası da kaydet' }).check();
      await bolum.getByLabel('Kesim dosyası biçimi').selectOption('dxf');
      await bolum.getByLabel('Kesime gönder').selectOption({ label: 'Saga' });
      await expect.poll(() => bolum.textContent()).toContain(`DXF → ${sicak}`);
      await expect.poll(() => durum(p).textContent(), { timeout: 60_000 }).toMatch(/sticker · 1 tabaka/);
      const adet = Number(/^(\d+) sticker/.exec((await durum(p).textContent()) ?? '')?.[1]);
      await bolum.scrollIntoViewIfNeeded();
      await goruntu(p, 'sticker-kesim');

      // What the user sees after "Aktar", recorded as it happens (the toast lives 5 s; reading it
      // later would race the machine): each change of the notes dialog and the toast.
      await p.evaluate(() => {
        const w = window as unknown as { __gorulen: string[] };
        w.__gorulen = [];
        const yaz = () => {
          const notlar = document.querySelector('[role="dialog"][aria-label="Kayıt notları"]') ? 'notlar' : '-';
          const toast = document.querySelector('.editor-host:not([hidden]) .duzen-ekrani .toast[role="status"]')?.textContent ?? '';
          const satir = `${notlar}|${toast}`;
          if (w.__gorulen.at(-1) !== satir) w.__gorulen.push(satir);
        };
        new MutationObserver(yaz).observe(document.body, { subtree: true, childList: true, characterData: true });
      });

      // Export: the save dialog gets "<base>_duzen.pdf". The stickers are RGB pictures, so the saved
      // file comes with the PDF/X-4 note about RGB; the result toast stays for its full time after
      // the notes dialog is closed.
      const hedef = join(klasor, 'daire ve 1 resim_duzen.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await duzen(p).locator('.editor-adim').click();
      await p.keyboard.press('Control+e');
      const pencere = p.getByRole('dialog', { name: 'PDF dışa aktar' });
      await pencere.waitFor();
      await pencere.locator('button.primary').click();
      const notlar = p.getByRole('dialog', { name: 'Kayıt notları' });
      await notlar.waitFor({ timeout: 90_000 });
      expect(await notlar.textContent()).toContain("Kaynak PDF'te RGB renkli öğe var");
      await goruntu(p, 'sticker-notlar');
      await notlar.getByRole('button', { name: 'Tamam' }).click();
      const gorulen = () => p.evaluate(() => (window as unknown as { __gorulen: string[] }).__gorulen);
      await expect.poll(async () => (await gorulen()).some((g) => g.startsWith('-|') && g.includes('PDF hazır'))).toBe(true);
      const sonuc = (await gorulen()).find((g) => g.startsWith('-|') && g.includes('PDF hazır'))!.slice(2);
      expect(sonuc).toMatch(new RegExp(`^${adet} sticker, 1 tabaka PDF hazır\\. `));
      expect(sonuc).toContain('Kesim dosyası (DXF) de kaydedildi: daire ve 1 resim_duzen_kesim.dxf');
      expect(sonuc).toMatch(/Kesim dosyası Saga klasörüne gönderildi: daire ve 1 resim_kesim\.dxf$/);
      // The toast was there while the notes were open, and is still there once they are closed.
      const sira = await gorulen();
      expect(sira.findIndex((g) => g === `notlar|${sonuc}`)).toBeGreaterThanOrEqual(0);
      expect(sira.findIndex((g) => g === `notlar|${sonuc}`)).toBeLessThan(sira.indexOf(`-|${sonuc}`));
      await goruntu(p, 'sticker-disa-aktarildi');
      expect((await sunucu.gosterilenDiyaloglar()).at(-1)?.onerilenAd).toBe('daire ve 1 resim_duzen.pdf');

      // The print file: sound, one 320 × 450 mm sheet, the red and the blue stickers on white paper.
      const baski = new Uint8Array(readFileSync(hedef));
      expect(qpdfDenetimi(baski).durum).toBe(0);
      await pdfDenetle(hedef);
      const pdf = await PDFDocument.load(baski);
      expect(pdf.getPageCount()).toBe(1);
      const { width, height } = pdf.getPage(0).getSize();
      expect([width, height].map((v) => Math.round((v / 72) * 25.4))).toEqual([320, 450]);
      const ppm = execFileSync('pdftoppm', ['-r', '10', '-singlefile', hedef]);
      const renkler = ppmRenkleri(ppm);
      expect(renkler.kirmizi).toBeGreaterThan(0);
      expect(renkler.mavi).toBeGreaterThan(0);
      expect(renkler.beyaz).toBeGreaterThan(0);

      // The cut file beside it and the one in the hot folder are the same: one closed knife line per sticker.
      const yanindaki = readFileSync(join(klasor, 'daire ve 1 resim_duzen_kesim.dxf'), 'latin1');
      expect(readdirSync(sicak)).toEqual(['daire ve 1 resim_kesim.dxf']);
      expect(readFileSync(join(sicak, 'daire ve 1 resim_kesim.dxf'), 'latin1')).toBe(yanindaki);
      const [oku] = ezdxfIleOku([yanindaki]);
      expect(oku.hatalar).toBe(0);
      expect(oku.cizgiler.length).toBe(adet);
      expect(oku.cizgiler.every((c) => c.kapali)).toBe(true);

      // A one-sheet proof of a two-sheet layout holds only sheet 1 and its stickers.
      await sayfalar.getByRole('textbox', { name: 'Resim 1 adedi' }).fill('400');
      await expect.poll(() => durum(p).textContent(), { timeout: 60_000 }).toMatch(/^\d+ sticker · 2 tabaka/);
      const ilk = Number(/^Tabaka 1 · [^·]+ · (\d+) sticker/.exec((await onizleme.locator('figcaption').first().textContent()) ?? '')?.[1]);
      expect(ilk).toBeGreaterThan(0);
      await p.evaluate(() => ((window as unknown as { __gorulen: string[] }).__gorulen = []));
      const prova = join(klasor, 'daire ve 1 resim_prova.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: prova });
      await duzen(p).locator('.editor-adim').click();
      await p.keyboard.press('Control+e');
      await pencere.waitFor();
      await pencere.getByRole('checkbox', { name: /Prova:/ }).check();
      await pencere.locator('button.primary').click();
      await notlar.waitFor({ timeout: 90_000 });
      await notlar.getByRole('button', { name: 'Tamam' }).click();
      // The first export's toast may still be on screen when this run starts: the proof's is the new one.
      const provaMi = (g: string) => g.startsWith('-|') && g.includes('PDF hazır') && g !== `-|${sonuc}`;
      await expect.poll(async () => (await gorulen()).some(provaMi)).toBe(true);
      const provaSonucu = (await gorulen()).find(provaMi)!.slice(2);
      expect(provaSonucu).toMatch(new RegExp(`^${ilk} sticker, 1 tabaka PDF hazır\\. `));
      expect(provaSonucu).toContain('Kesim dosyası (DXF) de kaydedildi: daire ve 1 resim_prova_kesim.dxf');
      expect(provaSonucu).toMatch(/Kesim dosyası Saga klasörüne gönderildi: daire ve 1 resim_prova_kesim\.dxf$/);
      const provaPdf = new Uint8Array(readFileSync(prova));
      expect(qpdfDenetimi(provaPdf).durum).toBe(0);
      await pdfDenetle(prova);
      expect((await PDFDocument.load(provaPdf)).getPageCount()).toBe(1);
      const provaKesim = readFileSync(join(klasor, 'daire ve 1 resim_prova_kesim.dxf'), 'latin1');
      expect(readFileSync(join(sicak, 'daire ve 1 resim_prova_kesim.dxf'), 'latin1')).toBe(provaKesim);
      expect(ezdxfIleOku([provaKesim])[0].cizgiler.length).toBe(ilk);
      await goruntu(p, 'sticker-prova');

      // Resizing an image, undoing and redoing it, and setting its old size back (the resize form's
      // own way back): the knife follows the new size, then the restored image. Images are resized
      // in the grid layout; the sticker layout traces whatever the source holds now.
      const seciliResim = panel(p).getByRole('group', { name: 'Seçili resim' });
      const bicakOlcusu = async () => /kare\.png ([\d,]+×[\d,]+ mm)/.exec((await seciliResim.textContent()) ?? '')?.[1] ?? '';
      const hazir = panel(p).locator('.sticker-durum[aria-busy="false"]');
      const dizim = duzen(p).getByRole('group', { name: 'Dizim' });
      const stickerSec = async () => {
        await dizim.getByRole('button', { name: /^Sticker/ }).click();
        await panel(p).locator('.sticker-adetleri button', { hasText: 'kare.png' }).click();
        await hazir.waitFor({ timeout: 60_000 });
      };
      const olcuVer = async (w: string, h: string) => {
        await dizim.getByRole('button', { name: /^Izgara/ }).click();
        await duzen(p).locator('.page-list .page-entry-btn').nth(1).click();
        const form = duzen(p).getByRole('group', { name: 'Resim ölçüsü' });
        const olculer = duzen(p).getByRole('list', { name: 'Resimlerin ölçüsü' });
        const eski = await olculer.textContent();
        const en = form.getByRole('textbox', { name: 'Resim eni' });
        const boy = form.getByRole('textbox', { name: 'Resim boyu' });
        const ilk = [await en.inputValue(), await boy.inputValue()] as const;
        await en.fill(w);
        await boy.fill(h);
        await duzen(p).getByRole('button', { name: 'Yalnız seçili resme uygula' }).click();
        await expect.poll(() => olculer.textContent(), { timeout: 60_000 }).not.toBe(eski);
        return { ilk, eski };
      };
      await panel(p).locator('.sticker-adetleri button', { hasText: 'kare.png' }).click();
      await hazir.waitFor();
      const onceki = await bicakOlcusu();
      expect(onceki).toMatch(/^\d+,\d×\d+,\d mm$/);
      const {
        ilk: [eskiEn, eskiBoy],
        eski: eskiListe,
      } = await olcuVer('40', '40');
      await stickerSec();
      await expect.poll(bicakOlcusu, { timeout: 60_000 }).not.toBe(onceki);
      const buyuk = await bicakOlcusu();
      expect(Number(buyuk.split('×')[0].replace(',', '.'))).toBeGreaterThan(1.5 * Number(onceki.split('×')[0].replace(',', '.')));
      await goruntu(p, 'sticker-boyut');

      // "Geri al" takes the resize back as a step of its own: two steps back (the sticker layout
      // chosen again, then the resize) the grid lists the old size; one more and the sticker layout
      // traces the restored image. "Yinele" brings the resized image and its knife back.
      const geriAl = duzen(p).getByRole('button', { name: 'Geri al' });
      const yinele = duzen(p).getByRole('button', { name: 'Yinele' });
      const olcuListesi = duzen(p).getByRole('list', { name: 'Resimlerin ölçüsü' });
      await geriAl.click();
      await expect.poll(() => olcuListesi.count()).toBe(1);
      await geriAl.click();
      await expect.poll(() => olcuListesi.textContent(), { timeout: 60_000 }).toBe(eskiListe);
      await goruntu(p, 'sticker-boyut-geri-alindi');
      await geriAl.click();
      await panel(p).locator('.sticker-adetleri button', { hasText: 'kare.png' }).click();
      await expect.poll(bicakOlcusu, { timeout: 60_000 }).toBe(onceki);
      await hazir.waitFor({ timeout: 60_000 });
      await goruntu(p, 'sticker-bicak-geri-alindi');
      for (let i = 0; i < 3; i++) await yinele.click();
      await expect.poll(bicakOlcusu, { timeout: 60_000 }).toBe(buyuk);
      await hazir.waitFor({ timeout: 60_000 });
      await goruntu(p, 'sticker-yinelendi');
      await olcuVer(eskiEn, eskiBoy);
      await stickerSec();
      await expect.poll(bicakOlcusu, { timeout: 60_000 }).toBe(onceki);
      await goruntu(p, 'sticker-geri-alindi');

      // The workers ran from the page's own origin, within its policy.
      expect(s.istekler.some((r) => /\/assets\/stickerIscisi-[A-Za-z0-9_-]{8}\.js$/.test(new URL(r.url()).pathname))).toBe(true);
      expect(s.istekler.some((r) => /\/assets\/dizimIscisi-[A-Za-z0-9_-]{8}\.js$/.test(new URL(r.url()).pathname))).toBe(true);
      expect(politikaIhlalleri(s.konsol)).toEqual([]);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
