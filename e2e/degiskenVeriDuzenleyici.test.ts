// The "Veri" tab as a user works in it against the loopback test host: a windows-1254 CSV through
// the import dialog, pasted cells, fields added and dragged with and without snapping, arrow keys,
// the font picker and an uploaded font lacking letters, images from a folder, the records, search
// and replace with its undo in the data dialog, the wheel's zoom, and undo of each change. Then, in
// a job of several pages: the clipboard button and its paste box, the column strip's two rows, the
// fit check's record links, the pages stepped with the editor's page index and the quiet zone in
// the display unit.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { bicim4, cmapTablosu, maxpTablosu, sfntYaz, temelTablolar } from '../ui/fonts-vdp/sinama/sfntYazici';
import { pngBasligi } from '../ui/sources/sinama/resimYapici';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-vdp-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const MM = 72 / 25.4;
const KESIM = { w: 85, h: 55 };

const CP1254: Record<string, number> = { ç: 0xe7, Ç: 0xc7, ğ: 0xf0, Ğ: 0xd0, ı: 0xfd, İ: 0xdd, ö: 0xf6, Ö: 0xd6, ş: 0xfe, Ş: 0xde, ü: 0xfc, Ü: 0xdc };
const windows1254 = (s: string) => Uint8Array.from([...s].map((c) => CP1254[c] ?? c.charCodeAt(0)));

async function pdf(): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (const yuz of ['Ön', 'Arka']) belge.addPage([KESIM.w * MM, KESIM.h * MM]).drawText(yuz === 'Ön' ? 'On' : 'Arka', { x: 20, y: 40, size: 16 });
  return belge.save();
}

/** A font with (empty) glyphs for printable ASCII only. */
function harfiEksikYaziTipi(): Uint8Array {
  const harita: [number, number][] = [];
  for (let k = 32; k < 127; k++) harita.push([k, 1]);
  const tablolar = temelTablolar().map(([ad, t]): [string, Uint8Array] =>
    ad === 'cmap' ? [ad, cmapTablosu([[3, 1, bicim4(harita)]])] : ad === 'maxp' ? [ad, maxpTablosu(4)] : [ad, t],
  );
  // Short glyph offsets, all zero: every glyph is empty, and the font can be subset and embedded.
  tablolar.splice(tablolar.findIndex(([ad]) => ad === 'maxp'), 0, ['loca', new Uint8Array(10)]);
  return sfntYaz(0x00010000, tablolar);
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const kutu = (p: Page, sira: number) => duzen(p).locator('svg.vdp-alan-katmani g[data-vdp-alan]').nth(sira).locator('rect').first();
const kutuX = async (p: Page, sira: number) => Number(await kutu(p, sira).getAttribute('x'));

async function surukle(p: Page, k: Locator, dxPx: number): Promise<void> {
  const b = (await k.boundingBox())!;
  const x = b.x + b.width / 2;
  const y = b.y + b.height / 2;
  await p.mouse.move(x, y);
  await p.mouse.down();
  await p.mouse.move(x + dxPx / 2, y, { steps: 3 });
  await p.mouse.move(x + dxPx, y, { steps: 3 });
  await p.mouse.up();
}

describe('the variable-data editor', () => {
  test('import, paste, fields, snapping, fonts, images, records, the data dialog, zoom and undo', async () => {
    const csv = join(klasor, 'liste.csv');
    writeFileSync(csv, windows1254('Ad;Şehir;Kod\r\nAli;İzmir;1001\r\nAyşe;Muğla;1002\r\nÇağrı;Iğdır;1003\r\n'));
    const gorseller = join(klasor, 'gorseller');
    mkdirSync(join(gorseller, 'a'), { recursive: true });
    mkdirSync(join(gorseller, 'b'), { recursive: true });
    writeFileSync(join(gorseller, 'a', 'foto.png'), pngBasligi(4, 4));
    writeFileSync(join(gorseller, 'b', 'foto.png'), pngBasligi(5, 5));
    writeFileSync(join(gorseller, 'kart.tiff'), Uint8Array.from([0x49, 0x49, 0x2a, 0, 8, 0, 0, 0, 0, 0, 0, 0]));
    const yazi = join(klasor, 'harfsiz.ttf');
    writeFileSync(yazi, harfiEksikYaziTipi());

    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await p.locator('.isler').waitFor();
      await dosyaBirak(p, '.workspace', [{ ad: 'kart.pdf', tur: 'application/pdf', icerik: await pdf() }]);
      await p.locator('.isler-satir', { hasText: 'kart.pdf' }).locator('.job-ac').click();
      await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
      await duzen(p).getByRole('tab', { name: 'Veri' }).click();
      const veri = duzen(p).locator('.vdp-paneli');
      await veri.waitFor();

      // The file is read once; every choice in the dialog parses the kept bytes again.
      await p.evaluate(() => {
        const w = window as unknown as { vqOkuma: number };
        w.vqOkuma = 0;
        const asil = Blob.prototype.arrayBuffer;
        Blob.prototype.arrayBuffer = function (this: Blob) {
          if (this instanceof File && this.name === 'liste.csv') w.vqOkuma++;
          return asil.call(this);
        };
      });
      await dosyaSec(p, () => veri.getByRole('button', { name: 'Excel veya CSV yükle' }).click(), [csv]);
      const aktarma = p.getByRole('dialog', { name: 'Veri dosyasını içe aktar' });
      await aktarma.getByRole('cell', { name: 'Çağrı' }).waitFor();
      expect(await aktarma.getByLabel('Kodlama').inputValue()).toBe('windows-1254');
      expect(await aktarma.getByRole('columnheader').allTextContents()).toEqual(['#', 'Ad', 'Şehir', 'Kod']);
      await aktarma.getByRole('radio', { name: 'Virgül', exact: true }).check();
      await aktarma.getByText('Tek sütun görünüyor. Ayracı ya da kodlamayı değiştirmeyi dene.').waitFor();
      await aktarma.getByRole('radio', { name: 'Noktalı virgül' }).check();
      await aktarma.getByRole('cell', { name: 'Iğdır' }).waitFor();
      expect(await aktarma.getByText('Tek sütun görünüyor.', { exact: false }).count()).toBe(0);
      expect(await p.evaluate(() => (window as unknown as { vqOkuma: number }).vqOkuma)).toBe(1);
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-ice-aktarma.png') });
      await aktarma.getByRole('button', { name: 'İçe aktar' }).click();
      await veri.getByText('3 kayıt · 3 sütun ·').waitFor();
      // The copies do not follow the rows by themselves; the link sets them.
      await veri.getByRole('button', { name: 'Adedi 3 yap' }).click();
      await duzen(p).locator('.vdp-sayfa-araclari').getByText('/ 3').waitFor();

      // Cells pasted outside any input open the dialog with the tab delimiter.
      await p.evaluate(() => {
        const dt = new DataTransfer();
        dt.setData('text/plain', 'Ad\tKod\nVeli\t7\n');
        document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
      });
      await aktarma.waitFor();
      await expect.poll(() => aktarma.getByRole('radio', { name: 'Tab', exact: true }).isChecked()).toBe(true);
      await aktarma.getByRole('button', { name: 'İptal et' }).click();
      await aktarma.waitFor({ state: 'detached' });

      await veri.getByRole('button', { name: 'Metin', exact: true }).click();
      await veri.getByRole('button', { name: 'Barkod / QR' }).click();
      await expect.poll(() => duzen(p).locator('svg.vdp-alan-katmani g[data-vdp-alan]').count()).toBe(2);

      // The barcode box dragged with its left edge 2 px right of the trim's centre line snaps; with Alt it does not.
      const katman = duzen(p).locator('svg.vdp-alan-katmani');
      const kart = (await katman.boundingBox())!;
      const orta = kart.x + kart.width / 2;
      const mmPiksel = KESIM.w / kart.width;
      await surukle(p, kutu(p, 1), orta + 2 - (await kutu(p, 1).boundingBox())!.x);
      await expect.poll(() => kutuX(p, 1)).toBe(KESIM.w / 2);
      await p.keyboard.down('Alt');
      await surukle(p, kutu(p, 1), 2);
      await p.keyboard.up('Alt');
      const serbest = Math.round((KESIM.w / 2 + 2 * mmPiksel) * 10) / 10;
      await expect.poll(() => kutuX(p, 1)).toBe(serbest);
      expect(serbest).not.toBe(KESIM.w / 2);

      // Arrow keys move the selected box by 0.1 mm.
      await duzen(p).locator('.vdp-sayfa-kaydirici').focus();
      await p.keyboard.press('ArrowRight');
      await expect.poll(() => kutuX(p, 1)).toBe(Math.round((serbest + 0.1) * 10) / 10);
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-sayfa.png') });

      // Each change is one undo step.
      await p.keyboard.press('Control+z');
      await expect.poll(() => kutuX(p, 1)).toBe(serbest);
      await p.keyboard.press('Control+z');
      await expect.poll(() => kutuX(p, 1)).toBe(KESIM.w / 2);

      // The wheel with Ctrl zooms and keeps the box under the pointer.
      const b = (await kutu(p, 1).boundingBox())!;
      const nokta = { x: b.x + b.width * 0.3, y: b.y + b.height * 0.5 };
      await p.mouse.move(nokta.x, nokta.y);
      const yakinlik = duzen(p).locator('.vdp-yakinlik');
      const once = await yakinlik.getAttribute('data-vdp-yakinlik');
      await p.keyboard.down('Control');
      await p.mouse.wheel(0, -300);
      await p.keyboard.up('Control');
      await expect.poll(() => yakinlik.getAttribute('data-vdp-yakinlik')).not.toBe(once);
      const kimlik = await duzen(p).locator('svg.vdp-alan-katmani g[data-vdp-alan]').nth(1).getAttribute('data-vdp-alan');
      await expect
        .poll(() => p.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest('[data-vdp-alan]')?.getAttribute('data-vdp-alan') ?? null, nokta))
        .toBe(kimlik);
      const sonra = (await kutu(p, 1).boundingBox())!;
      expect(sonra.width).toBeGreaterThan(b.width * 1.5);
      await duzen(p).getByRole('button', { name: 'Sığdır', exact: true }).click();

      // The font picker: search "inter" and pick it; an uploaded font without "ğ" is named for the records holding it.
      await veri.locator('.vdp-alan-secimi').first().click();
      await veri.locator('.vdp-yazi-dugmesi').click();
      // The whole list stands under its group headings.
      await expect
        .poll(async () => (await veri.locator('.vdp-yazi-grup-basligi').allTextContents()).slice(0, 5))
        .toEqual(['Yalın', 'Tırnaklı', 'El yazısı', 'Başlık', 'Eşit aralıklı']);
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-yazi-secici.png') });
      await veri.getByLabel('Yazı tipi ara').fill('inter');
      await p.keyboard.press('Enter');
      await expect.poll(() => veri.locator('.vdp-yazi-dugmesi').textContent()).toBe('Inter');
      await dosyaSec(p, () => veri.getByRole('button', { name: 'Kendi yazı tipini yükle (TTF / OTF)…' }).click(), [yazi]);
      const eksik = veri.getByText(/^Bu yazı tipinde olmayan harf:/);
      await eksik.waitFor();
      expect(await eksik.textContent()).toMatch(/ğ.*\(2 kayıtta: 2, 3\)\. Boş basılırdı; dışa aktarım durur\./);

      // A folder with two images of one name and a TIFF (the section opens by its title).
      await veri.locator('summary', { hasText: 'Görseller' }).click();
      await dosyaSec(p, () => veri.getByRole('button', { name: 'Klasör ekle' }).click(), [gorseller]);
      const hatalar = veri.locator('.vdp-hatalar');
      await hatalar.waitFor();
      const metinler = await hatalar.locator('li').allTextContents();
      expect(metinler.some((m) => m.startsWith('2 görsel aynı adı taşıyor (gorseller/a/foto.png, gorseller/b/foto.png)'))).toBe(true);
      expect(metinler).toContain('kart.tiff: TIFF desteklenmez; PNG ya da JPEG olarak kaydet. PNG, JPEG, WebP, GIF, BMP ve PDF (vektör logo) kabul edilir.');
      await veri.getByText('1 görsel yüklü ·', { exact: false }).waitFor();

      // Stepping through the records shows their values.
      const gorunum = duzen(p).locator('.vdp-sayfa-gorunumu');
      await gorunum.getByText('Ad: Ali · Şehir: İzmir · Kod: 1001').waitFor();
      await gorunum.getByRole('button', { name: 'Sonraki kayıt' }).click();
      await gorunum.getByText('Ad: Ayşe · Şehir: Muğla · Kod: 1002').waitFor();

      // Search, replace all and undo in the data dialog.
      await veri.getByRole('button', { name: 'Tabloyu büyük pencerede aç' }).click();
      const tablo = p.getByRole('dialog', { name: 'Veri tablosu' });
      await tablo.getByLabel('Ara').fill('ğ');
      await tablo.getByText('2 kayıtta var').waitFor();
      await tablo.getByLabel('Yerine').fill('g');
      await tablo.getByRole('button', { name: 'Tümünü değiştir' }).click();
      await tablo.getByText('3 hücrede değiştirildi.').waitFor();
      expect(await tablo.getByLabel('3. kayıt Ad').inputValue()).toBe('Çagrı');
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-tablo.png') });
      await tablo.getByRole('button', { name: 'Geri al' }).click();
      await tablo.getByText('Değiştirme geri alındı.').waitFor();
      expect(await tablo.getByLabel('3. kayıt Ad').inputValue()).toBe('Çağrı');
      await tablo.getByRole('button', { name: 'Tamam' }).click();

      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('the clipboard button and its paste box, the column strip, record links, pages and the quiet zone’s unit', async () => {
    const belge = await PDFDocument.create();
    for (let i = 1; i <= 3; i++) belge.addPage([KESIM.w * MM, KESIM.h * MM]).drawText(`Sayfa ${i}`, { x: 20, y: 40, size: 16 });
    const sutunlar = Array.from({ length: 12 }, (_, i) => `Sütun${i + 1}`);
    const satirlar = [1, 2, 3].map((k) => sutunlar.map((c, i) => (i === 0 ? `Kayıt ${k} için epeyce uzun bir ad soyad satırı` : `${c}-${k}`)).join('\t'));
    const pano = [sutunlar.join('\t'), ...satirlar].join('\n') + '\n';

    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await p.locator('.isler').waitFor();
      await s.baglam.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(p.url()).origin });
      await dosyaBirak(p, '.workspace', [{ ad: 'uc-sayfa.pdf', tur: 'application/pdf', icerik: await belge.save() }]);
      await p.locator('.isler-satir', { hasText: 'uc-sayfa.pdf' }).locator('.job-ac').click();
      await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Etiket \/ tek yüz/ }).click();
      await duzen(p).getByRole('tab', { name: 'Veri' }).click();
      const veri = duzen(p).locator('.vdp-paneli');
      await veri.waitFor();
      const aktarma = p.getByRole('dialog', { name: 'Veri dosyasını içe aktar' });

      // A blank clipboard opens the paste box; cells pasted there open the import dialog.
      await p.evaluate(() => navigator.clipboard.writeText(''));
      await veri.getByRole('button', { name: "Excel'den yapıştır" }).click();
      const kutuAlani = veri.getByLabel("Excel'den yapıştırılacak veri");
      await kutuAlani.waitFor();
      expect(await veri.locator('.vdp-yapistirma .hint').textContent()).toBe("Program panoyu kendisi okuyamadı. Buraya tıkla ve Ctrl+V yap; Excel'de kopyaladığın hücreler gelir.");
      await kutuAlani.evaluate((el) => {
        const dt = new DataTransfer();
        dt.setData('text/plain', 'Ad\tKod\nVeli\t7\n');
        el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
      });
      await aktarma.getByRole('cell', { name: 'Veli' }).waitFor();
      await aktarma.getByRole('button', { name: 'İptal et' }).click();
      await aktarma.waitFor({ state: 'detached' });
      expect(await kutuAlani.count()).toBe(0);

      // The button reads the clipboard itself when the engine allows it.
      await p.evaluate((t) => navigator.clipboard.writeText(t), pano);
      await veri.getByRole('button', { name: "Excel'den yapıştır" }).click();
      await aktarma.getByRole('cell', { name: 'Sütun12-3' }).waitFor();
      expect(await aktarma.textContent()).toContain('Veriyi içe aktar: Yapıştırılan veri.txt');
      expect(await aktarma.getByRole('radio', { name: 'Tab', exact: true }).isChecked()).toBe(true);
      await aktarma.getByRole('button', { name: 'İçe aktar' }).click();
      await veri.getByText('3 kayıt · 12 sütun ·').waitFor();
      await veri.getByRole('button', { name: 'Adedi 3 yap' }).click();

      // A job of several pages steps through its pages, and the page is the editor's own.
      const gorunum = duzen(p).locator('.vdp-sayfa-gorunumu');
      await gorunum.locator('.vdp-sayfa-araclari').getByText('Sayfa', { exact: false }).waitFor();
      await gorunum.locator('.vdp-sayfa-araclari').getByText('/ 3').waitFor();
      await gorunum.getByRole('button', { name: 'Sonraki sayfa' }).click();
      await expect.poll(() => gorunum.getByLabel('Gösterilen sayfa').inputValue()).toBe('2');
      await gorunum.getByText('Sütun2: Sütun2-2', { exact: false }).waitFor();
      await expect.poll(() => duzen(p).locator('.page-entry.selected').count()).toBe(1);
      expect(await duzen(p).locator('.page-entry').nth(1).getAttribute('class')).toContain('selected');
      await duzen(p).locator('.page-entry').nth(2).click();
      await expect.poll(() => gorunum.getByLabel('Gösterilen sayfa').inputValue()).toBe('3');
      await duzen(p).locator('.page-entry').nth(0).click();
      await expect.poll(() => gorunum.getByLabel('Gösterilen sayfa').inputValue()).toBe('1');

      // The column strip: two rows of chips, the rest in the select.
      await veri.getByRole('button', { name: 'Metin', exact: true }).click();
      const serit = veri.locator('.vdp-sutun-seridi');
      const kalan = serit.getByLabel('Öbür sütunlar');
      await kalan.waitFor();
      const cipler = await serit.locator('.vdp-sutun').count();
      const ilk = await kalan.locator('option').first().textContent();
      expect(ilk).toBe(`+${12 - cipler} sütun`);
      expect(cipler).toBeGreaterThan(1);
      await serit.scrollIntoViewIfNeeded();
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-serit.png') });
      const tepeler = new Set(await serit.locator('.vdp-sutun').evaluateAll((l) => l.map((e) => Math.round(e.getBoundingClientRect().top))));
      expect(tepeler.size).toBe(2);
      const icerik = veri.getByLabel('İçerik');
      await icerik.fill('');
      await kalan.selectOption('Sütun12');
      await expect.poll(() => icerik.inputValue()).toBe('$Sütun12');
      await icerik.fill('$Sütun1');

      // The fit check's record numbers open that record's page.
      await veri.locator('label.toggle', { hasText: 'Sığdır' }).locator('input').uncheck();
      const tasan = veri.locator('.vdp-sigma .vdp-uyari');
      await expect.poll(() => tasan.textContent()).toBe('3 kayıtta yazı kutudan taşıyor (kayıt 1, 2, 3). “Sığdır”ı aç ya da kutuyu genişlet.');
      await tasan.getByRole('button', { name: '3', exact: true }).click();
      await expect.poll(() => gorunum.getByLabel('Gösterilen sayfa').inputValue()).toBe('3');
      await expect.poll(() => veri.locator('.vdp-kayit-gezinme').textContent()).toContain('3 / 3');

      // A moved field stands in its new place until the card is drawn again.
      await gorunum.locator('img.vdp-kart-resmi').waitFor();
      await surukle(p, kutu(p, 0), 40);
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-tasima.png') });
      await expect.poll(() => gorunum.locator('[data-vdp-eski-resim]').count(), { timeout: 30_000 }).toBe(0);

      // The quiet zone in the display unit.
      await p.locator('.tab', { hasText: 'İşler' }).click();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
      await p.getByRole('group', { name: 'Ölçü birimi' }).getByRole('button', { name: /santimetre/i }).click();
      await p.locator('.tab', { hasText: 'uc-sayfa.pdf' }).first().click();
      await veri.getByRole('button', { name: 'Barkod / QR' }).click();
      const sessiz = veri.getByLabel('Sessiz');
      await expect.poll(() => sessiz.inputValue()).toBe('0,2');
      expect(await veri.locator('label.control', { hasText: 'Sessiz' }).locator('.birim').textContent()).toBe('cm');
      await sessiz.scrollIntoViewIfNeeded();
      await p.screenshot({ path: join(tmpdir(), 'vq-vdp-sessiz.png') });
      await sessiz.fill('0,5');
      await sessiz.press('Enter');
      await p.locator('.tab', { hasText: 'İşler' }).click();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
      await p.getByRole('group', { name: 'Ölçü birimi' }).getByRole('button', { name: /milimetre/i }).click();
      await p.locator('.tab', { hasText: 'uc-sayfa.pdf' }).first().click();
      // The editor opens again with the tab: the field is chosen anew when it is not.
      const kodSecimi = veri.locator('.vdp-alan-secimi').nth(1);
      if ((await kodSecimi.getAttribute('aria-pressed')) !== 'true') await kodSecimi.click();
      await expect.poll(() => veri.getByLabel('Sessiz').inputValue()).toBe('5');

      // A value the barcode type cannot take is named, and the type's sample can replace it.
      await veri.getByLabel('Tür').selectOption('ean13');
      const denetim = veri.locator('.vdp-barkod-denetimi');
      await expect.poll(() => denetim.getByRole('button', { name: 'örnek veriyi yaz' }).count(), { timeout: 30_000 }).toBe(1);
      await denetim.getByRole('button', { name: 'örnek veriyi yaz' }).click();
      await expect.poll(() => veri.getByLabel('İçerik').inputValue()).toBe('869050400147');
      await expect.poll(() => denetim.textContent(), { timeout: 30_000 }).toBe('Ürün barkodu: 12 hane (13. hane hesaplanır). Kutu yalnız kodu sarar; koyu zeminde beyaz zemin aç.');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
