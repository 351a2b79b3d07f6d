// Cut files as a user makes them, in Chromium against the loopback host: a cutting machine added in
// the settings with its hot folder, a label job from a PDF with CutContour lines, the separate DXF
// cut file and the machine chosen in the inspector's cut-line section, then the export: the print
// PDF, its cut file beside it, the machine's copy in the hot folder, the toast; a second export gets
// the next name; a deleted hot folder, or one replaced by a link, still saves the print PDF and
// says why in the notes. An automatic die line gives a cut PDF holding only the die lines. A machine renamed and switched
// between PLT and DXF on the settings page changes the file the open job sends.

import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  PDFDocument,
  PDFName,
  closePath,
  fill,
  lineTo,
  moveTo,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  setFillingCmykColor,
  setLineWidth,
  stroke,
  PDFOperator,
  PDFOperatorNames as Op,
} from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { ezdxfIleOku, hp2xxIleCiz, plakalar, qpdfDenetimi } from '../ui/cutting/sinama/araclar';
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
  klasor = mkdtempSync(join(tmpdir(), 'vq-kesim-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

/** A 50 × 30 mm label filled cyan; with `kesim`, a CutContour rectangle 1 mm inside its edge. */
async function etiketPdf(kesim: boolean): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  const p = d.addPage([50 * K, 30 * K]);
  const ops: PDFOperator[] = [pushGraphicsState(), setFillingCmykColor(1, 0, 0, 0), rectangle(0, 0, 50 * K, 30 * K), fill(), popGraphicsState()];
  if (kesim) {
    const islev = d.context.register(d.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: [0, 1, 0, 0], N: 1 }));
    const cs = d.context.register(d.context.obj([PDFName.of('Separation'), PDFName.of('CutContour'), PDFName.of('DeviceCMYK'), islev]));
    p.node.Resources()!.set(PDFName.of('ColorSpace'), d.context.obj({ CS0: cs }));
    ops.push(
      pushGraphicsState(),
      PDFOperator.of(Op.StrokingColorspace, [PDFName.of('CS0')]),
      PDFOperator.of(Op.StrokingColorN, [d.context.obj(1)]),
      setLineWidth(0.25),
      moveTo(K, K),
      lineTo(49 * K, K),
      lineTo(49 * K, 29 * K),
      lineTo(K, 29 * K),
      closePath(),
      stroke(),
      popGraphicsState(),
    );
  }
  p.pushOperators(...ops);
  return d.save({ useObjectStreams: false });
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });
const bolum = (p: Page) => duzen(p).locator('details', { has: p.locator('summary', { hasText: 'Kesim çizgisi (bıçak izi)' }) });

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
  await bolum(p).waitFor();
  await bolum(p).evaluate((d) => ((d as HTMLDetailsElement).open = true));
}

async function disaAktar(p: Page, hedef: string): Promise<string> {
  const bildirim = duzen(p).locator('.toast[role="status"]');
  const onceki = (await bildirim.count()) ? await bildirim.textContent() : null;
  await p.keyboard.press('Control+e');
  await pencere(p).waitFor();
  await goruntu(p, 'kesim-disa-aktar');
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
  await pencere(p).locator('button.primary').click();
  await expect.poll(async () => ((await bildirim.count()) ? await bildirim.textContent() : null), { timeout: 90_000 }).not.toBe(onceki);
  await expect.poll(() => bildirim.textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
  return (await bildirim.textContent()) ?? '';
}

describe('cut files', { timeout: 240_000 }, () => {
  test('a Saga machine with a hot folder: DXF beside the print PDF and in the folder, the next name, a missing folder', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    const sicak = join(klasor, 'sicak');
    mkdirSync(sicak);
    try {
      // The machine in the settings: type Saga (DXF), its hot folder through the folder dialog.
      await p.locator('.isler, .home-pane').first().waitFor();
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
      await p.getByRole('button', { name: 'Makine ekle' }).click();
      const makine = p.getByRole('group', { name: /^Kesim makinesi / });
      await makine.getByLabel('Tür').selectOption('saga');
      await expect.poll(() => makine.getByLabel('Kesim dosyası').inputValue()).toBe('dxf');
      await sunucu.diyalogYanitla({ tur: 'klasor', yol: sicak });
      await makine.getByRole('button', { name: 'Klasör seç…' }).click();
      await expect.poll(() => makine.textContent()).toContain(sicak);
      await p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();

      await etiketIsiAc(p, 'Etiket.pdf', await etiketPdf(true));
      await expect.poll(() => bolum(p).locator('.kesim-durumu').textContent()).toBe('Kesim çizgisi: CutContour (spot renk) · 1 sayfada');
      await bolum(p).getByRole('checkbox', { name: 'Ayrı kesim dosyası da kaydet' }).check();
      await bolum(p).getByLabel('Kesim dosyası biçimi').selectOption('dxf');
      await bolum(p).getByLabel('Kesime gönder').selectOption({ label: 'Saga' });
      await expect.poll(() => bolum(p).textContent()).toContain(`DXF → ${sicak}`);
      await bolum(p).scrollIntoViewIfNeeded();
      await goruntu(p, 'kesim-paneli');

      const hedef = join(klasor, 'Etiket_duzen.pdf');
      const toast = await disaAktar(p, hedef);
      expect(toast).toContain('Kesim dosyası (DXF) de kaydedildi: Etiket_duzen_kesim.dxf');
      expect(toast).toContain('Kesim dosyası Saga klasörüne gönderildi: Etiket_kesim.dxf');
      expect(existsSync(hedef)).toBe(true);
      const yanindaki = readFileSync(join(klasor, 'Etiket_duzen_kesim.dxf'), 'utf8');
      expect(readdirSync(sicak)).toEqual(['Etiket_kesim.dxf']);
      expect(readFileSync(join(sicak, 'Etiket_kesim.dxf'), 'utf8')).toBe(yanindaki);
      expect(yanindaki).toContain('CUTCONTOUR');
      expect(qpdfDenetimi(new Uint8Array(readFileSync(hedef))).durum).toBe(0);
      await pdfDenetle(hedef);
      const [oku] = ezdxfIleOku([yanindaki]);
      expect([oku.surum, oku.hatalar]).toEqual(['AC1009', 0]);
      // Every label of the sheet is one closed cut line of 48 × 28 mm on the CutContour layer.
      expect(oku.cizgiler.length).toBeGreaterThan(1);
      for (const c of oku.cizgiler) {
        expect([c.katman, c.kapali]).toEqual(['CUTCONTOUR', true]);
        const xs = c.noktalar.map((n) => n[0]);
        const ys = c.noktalar.map((n) => n[1]);
        expect(Math.max(...xs) - Math.min(...xs)).toBeCloseTo(48, 1);
        expect(Math.max(...ys) - Math.min(...ys)).toBeCloseTo(28, 1);
      }
      // The print PDF lost its cut lines: no CutContour plate when rendered.
      expect(plakalar(new Uint8Array(readFileSync(hedef))).get('CutContour') ?? 0).toBe(0);

      // Again: the folder gives the next name.
      const ikinci = await disaAktar(p, join(klasor, 'Etiket-2_duzen.pdf'));
      expect(ikinci).toContain('Kesim dosyası Saga klasörüne gönderildi: Etiket_kesim-2.dxf');
      expect(readdirSync(sicak).sort()).toEqual(['Etiket_kesim-2.dxf', 'Etiket_kesim.dxf']);

      // The hot folder gone: the print PDF is saved, the notes say why.
      rmSync(sicak, { recursive: true, force: true });
      const ucuncu = join(klasor, 'Etiket-3_duzen.pdf');
      await disaAktar(p, ucuncu);
      expect(existsSync(ucuncu)).toBe(true);
      const notlar = p.getByRole('dialog', { name: 'Kayıt notları' });
      await notlar.waitFor();
      expect(await notlar.textContent()).toContain('Kesim klasörü bulunamadı');
      await notlar.getByRole('button', { name: 'Tamam' }).click();

      // The hot folder replaced by a link to another folder: nothing is sent where the link points,
      // and the notes say why.
      const baska = join(klasor, 'baska');
      mkdirSync(baska);
      symlinkSync(baska, sicak);
      const dorduncu = join(klasor, 'Etiket-4_duzen.pdf');
      await disaAktar(p, dorduncu);
      expect(existsSync(dorduncu)).toBe(true);
      await pdfDenetle(dorduncu);
      await notlar.waitFor();
      expect(await notlar.textContent()).toContain(`Kesim klasörünün yerinde bir bağlantı (symlink) var: ${sicak}.`);
      expect(readdirSync(baska)).toEqual([]);
      await goruntu(p, 'kesim-klasoru-baglanti');
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('the machine\'s settings drive the file sent: a renamed Summa sending PLT, then DXF after the settings change', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    const sicak = join(klasor, 'plotter');
    mkdirSync(sicak);
    const ayarlar = () => p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'Ayarlar' }).click();
    const isler = () => p.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: 'İşler' }).click();
    try {
      await p.locator('.isler, .home-pane').first().waitFor();
      await ayarlar();
      await p.getByRole('button', { name: 'Makine ekle' }).click();
      let makine = p.getByRole('group', { name: /^Kesim makinesi / });
      await makine.getByLabel('Tür').selectOption('summa');
      const ad = makine.getByLabel('Makine adı');
      await ad.fill('Plotter A');
      await ad.press('Tab');
      makine = p.getByRole('group', { name: 'Kesim makinesi Plotter A' });
      await makine.getByLabel('Kesim dosyası').selectOption('plt');
      await sunucu.diyalogYanitla({ tur: 'klasor', yol: sicak });
      await makine.getByRole('button', { name: 'Klasör seç…' }).click();
      await expect.poll(() => makine.textContent()).toContain(sicak);
      expect(await makine.textContent()).toContain('Gönderilen dosya: PLT');
      await goruntu(p, 'kesim-makinesi-ayarlari');
      await isler();

      await etiketIsiAc(p, 'Plotter.pdf', await etiketPdf(true));
      await bolum(p).getByLabel('Kesime gönder').selectOption({ label: 'Plotter A' });
      await expect.poll(() => bolum(p).textContent()).toContain(`PLT → ${sicak}`);
      const ilk = await disaAktar(p, join(klasor, 'Plotter_duzen.pdf'));
      expect(ilk).toContain('Kesim dosyası Plotter A klasörüne gönderildi: Plotter_kesim.plt');
      expect(readdirSync(sicak)).toEqual(['Plotter_kesim.plt']);
      await pdfDenetle(join(klasor, 'Plotter_duzen.pdf'));
      const plt = readFileSync(join(sicak, 'Plotter_kesim.plt'), 'latin1');
      const cizim = hp2xxIleCiz(plt);
      expect([cizim.durum, cizim.beklenmedik]).toEqual([0, 0]);
      expect(cizim.siyah).toBeGreaterThan(0);

      // The settings page changes the machine's file to DXF; the open job's next export follows.
      await p.locator('.tab', { hasText: 'İşler' }).click();
      await ayarlar();
      await p.getByRole('group', { name: 'Kesim makinesi Plotter A' }).getByLabel('Kesim dosyası').selectOption('dxf');
      await isler();
      await p.locator('.tab', { hasText: 'Plotter' }).click();
      await expect.poll(() => bolum(p).textContent()).toContain(`DXF → ${sicak}`);
      const ikinci = await disaAktar(p, join(klasor, 'Plotter-2_duzen.pdf'));
      expect(ikinci).toContain('Kesim dosyası Plotter A klasörüne gönderildi: Plotter_kesim.dxf');
      expect(readdirSync(sicak).sort()).toEqual(['Plotter_kesim.dxf', 'Plotter_kesim.plt']);
      const [oku] = ezdxfIleOku([readFileSync(join(sicak, 'Plotter_kesim.dxf'), 'utf8')]);
      expect([oku.surum, oku.hatalar]).toEqual(['AC1009', 0]);
      expect(oku.cizgiler.length).toBeGreaterThan(1);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('an automatic die line: the cut PDF holds only the die lines', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await etiketIsiAc(p, 'Bicaksiz.pdf', await etiketPdf(false));
      await expect.poll(() => bolum(p).locator('.kesim-durumu').textContent()).toMatch(/^Kesim çizgisi: otomatik bıçak izi \(her etiketin kesim ebadında/);
      await bolum(p).getByRole('checkbox', { name: 'Ayrı kesim dosyası da kaydet' }).check();
      const hedef = join(klasor, 'Bicaksiz_duzen.pdf');
      const toast = await disaAktar(p, hedef);
      expect(toast).toContain("Kesim PDF'i de kaydedildi: Bicaksiz_duzen_kesim.pdf");
      const kesim = new Uint8Array(readFileSync(join(klasor, 'Bicaksiz_duzen_kesim.pdf')));
      expect(qpdfDenetimi(kesim).durum).toBe(0);
      await pdfDenetle(kesim);
      await pdfDenetle(hedef);
      const plaka = plakalar(kesim);
      expect(plaka.get('CutContour') ?? 0).toBeGreaterThan(0);
      for (const m of ['Cyan', 'Magenta', 'Yellow', 'Black']) expect(plaka.get(m) ?? 0).toBe(0);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
