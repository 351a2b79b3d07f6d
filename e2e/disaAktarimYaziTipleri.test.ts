// Fonts a customer PDF uses without embedding them, through the export dialog as a user exports:
// drop the PDF, open the job, "Montajsız bas", Ctrl+E, "Aktar", answer the save dialog. The
// standard fonts are replaced by their metric twins; a font whose file is installed on this
// computer (the test host's font root) is named in the dialog and embedded from that file, and so
// is a font whose file the user picks in the dialog.

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import fontkit from '@pdf-lib/fontkit';
import { inflate } from 'pako';
import { PDFDict, PDFDocument, PDFName, PDFRawStream, StandardFonts } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..');
const DEJAVU = join(kok, 'ui/public/vdp/DejaVuSans.ttf');
const DEJAVU_KALIN = join(kok, 'ui/public/vdp/DejaVuSans-Bold.ttf');
const STANDART = join(kok, 'node_modules/pdfjs-dist/standard_fonts');

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-disa-yazi-'));
  mkdirSync(join(klasor, 'kok', 'kurulu'), { recursive: true });
  copyFileSync(DEJAVU, join(klasor, 'kok', 'kurulu', 'DejaVuSans.ttf'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat({ yaziKokleri: { k: join(klasor, 'kok') } }), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });

/** Drops the PDF, opens its job as "Montajsız bas" and opens the export dialog. */
async function disaAktarimPenceresiniAc(p: Page, ad: string, pdf: Uint8Array): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik: pdf }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
  await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Montajsız bas/ }).click();
  await duzen(p).locator('.editor-adim').click();
  await p.keyboard.press('Control+e');
  await pencere(p).waitFor();
}

/** Presses "Aktar", answers the save dialog with `hedef` and waits for the toast. */
async function aktar(p: Page, hedef: string): Promise<string> {
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
  await pencere(p).locator('button.primary').click();
  const bildirim = duzen(p).locator('.toast[role="status"]');
  await expect.poll(() => bildirim.textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
  return (await bildirim.textContent()) ?? '';
}

/** pdffonts' rows: name, type and the "emb" column. */
function yaziTipleri(yol: string): { ad: string; tur: string; gomulu: string }[] {
  return execFileSync('pdffonts', [yol], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .slice(2)
    .map((s) => {
      const m = /^(\S+)\s+(.+?)\s+(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$/.exec(s)!;
      return { ad: m[1], tur: m[2], gomulu: m[4] };
    });
}

/** The embedded font programs of a PDF by the font's BaseFont: decoded bytes and their kind. */
async function gomuluProgramlar(pdf: Uint8Array): Promise<Map<string, { tur: string; veri: Uint8Array }>> {
  const belge = await PDFDocument.load(pdf);
  const c = belge.context;
  const sonuc = new Map<string, { tur: string; veri: Uint8Array }>();
  for (const [, o] of c.enumerateIndirectObjects()) {
    if (!(o instanceof PDFDict) || o.get(PDFName.of('Type')) !== PDFName.of('Font')) continue;
    const tanim = c.lookup(o.get(PDFName.of('FontDescriptor')));
    if (!(tanim instanceof PDFDict)) continue;
    for (const tur of ['FontFile2', 'FontFile3']) {
      const akis = c.lookup(tanim.get(PDFName.of(tur)));
      if (akis instanceof PDFRawStream) sonuc.set(String(o.get(PDFName.of('BaseFont'))).slice(1), { tur, veri: inflate(akis.contents) });
    }
  }
  return sonuc;
}

describe('fonts in the export dialog', { timeout: 180_000 }, () => {
  test('Helvetica and Times-Roman not embedded: the saved file carries Liberation Sans and Foxit Serif', async () => {
    const kaynak = await PDFDocument.create();
    const sayfa = kaynak.addPage([85 * K, 55 * K]);
    sayfa.drawText('Baski Hazirligi 2026', { x: 12, y: 110, size: 14, font: await kaynak.embedFont(StandardFonts.Helvetica) });
    sayfa.drawText('Times Roman metin', { x: 12, y: 70, size: 14, font: await kaynak.embedFont(StandardFonts.TimesRoman) });
    const kaynakYolu = join(klasor, 'standart-kaynak.pdf');
    writeFileSync(kaynakYolu, await kaynak.save());
    expect(yaziTipleri(kaynakYolu).map((y) => [y.ad, y.gomulu])).toEqual([
      ['Helvetica', 'no'],
      ['Times-Roman', 'no'],
    ]);

    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await disaAktarimPenceresiniAc(p, 'Standart.pdf', readFileSync(kaynakYolu));
      const hedef = join(klasor, 'standart.pdf');
      await aktar(p, hedef);
      await pdfDenetle(hedef, { metinler: ['Baski Hazirligi 2026', 'Times Roman metin'] });

      // pdffonts names the fonts as the PDF does; both are embedded, in the substitutes' formats.
      expect(yaziTipleri(hedef)).toEqual([
        { ad: 'Helvetica', tur: 'TrueType', gomulu: 'yes' },
        { ad: 'Times-Roman', tur: 'Type 1C', gomulu: 'yes' },
      ]);
      // The programs are the substitute files themselves: Liberation Sans (TrueType) and Foxit
      // Serif (a bare CFF program), byte for byte.
      const programlar = await gomuluProgramlar(new Uint8Array(readFileSync(hedef)));
      const sans = programlar.get('Helvetica')!;
      expect(sans.tur).toBe('FontFile2');
      expect(fontkit.create(Buffer.from(sans.veri)).postscriptName).toBe('LiberationSans');
      expect(Buffer.from(sans.veri).equals(readFileSync(join(STANDART, 'LiberationSans-Regular.ttf')))).toBe(true);
      const serif = programlar.get('Times-Roman')!;
      expect(serif.tur).toBe('FontFile3');
      expect(Buffer.from(serif.veri).equals(readFileSync(join(STANDART, 'FoxitSerif.pfb')))).toBe(true);
      const metin = (y: string) => execFileSync('pdftotext', [y, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ').trim();
      expect(metin(hedef)).toBe(metin(kaynakYolu));
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a font installed on this computer and one from a file the user picks: named in the dialog, both embedded', async () => {
    // The customer file's widths are those of the font files, as a real PDF made with them has them.
    const kaynak = await PDFDocument.create();
    const c = kaynak.context;
    const yaziTipi = (ad: string, dosya: string) => {
      const f = fontkit.create(readFileSync(dosya));
      const genislikler: number[] = [];
      for (let k = 32; k <= 126; k++) genislikler.push(Math.round((f.glyphForCodePoint(k).advanceWidth * 1000) / f.unitsPerEm));
      return c.register(
        c.obj({
          Type: 'Font',
          Subtype: 'TrueType',
          BaseFont: ad,
          FirstChar: 32,
          LastChar: 126,
          Widths: genislikler,
          Encoding: 'WinAnsiEncoding',
          FontDescriptor: c.register(
            c.obj({ Type: 'FontDescriptor', FontName: ad, Flags: 32, FontBBox: [-1021, -463, 1793, 1232], ItalicAngle: 0, Ascent: 928, Descent: -236, CapHeight: 729, StemV: 80 }),
          ),
        }),
      );
    };
    const sayfa = kaynak.addPage([85 * K, 55 * K]);
    sayfa.node.set(PDFName.of('Resources'), c.obj({ Font: { F1: yaziTipi('DejaVuSans', DEJAVU), F2: yaziTipi('DejaVuSans-Bold', DEJAVU_KALIN) } }));
    sayfa.node.set(PDFName.of('Contents'), c.register(c.flateStream('BT /F1 18 Tf 20 70 Td (Kartvizit 2026) Tj /F2 12 Tf 0 -30 Td (Kalin satir) Tj ET')));
    const kaynakYolu = join(klasor, 'dejavu-kaynak.pdf');
    writeFileSync(kaynakYolu, await kaynak.save());

    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await disaAktarimPenceresiniAc(p, 'Kurulu.pdf', readFileSync(kaynakYolu));
      const satir = pencere(p).locator('.disa-yazi');
      await expect.poll(() => satir.textContent(), { timeout: 60_000 }).toContain('Gömülmemiş yazı tiplerini göm (bilgisayarda bulundu: DejaVuSans)');
      const kutu = satir.getByRole('checkbox', { name: /Gömülmemiş yazı tiplerini göm/ });
      expect(await kutu.isChecked()).toBe(true);
      expect(await satir.locator('.hint').textContent()).toBe(
        'Yazı tipi bu bilgisayarda kurulu dosyasından gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.',
      );
      // The bold face is on this computer neither: the customer's file may be picked for it.
      expect(await satir.locator('.gomulemeyen-yazilar li').textContent()).toBe('DejaVuSans-Bold (bu bilgisayarda yok)Yazı tipi dosyasını seç…');
      await p.screenshot({ path: join(tmpdir(), 'vq-disa-yazi-bilgisayarda.png') });
      const sec = satir.getByRole('button', { name: 'DejaVuSans-Bold için yazı tipi dosyasını seç' });
      const not = satir.locator('.gomulemeyen-yazilar [role="status"]');

      // A file of another font is refused with both names ...
      await dosyaSec(p, () => sec.click(), [DEJAVU]);
      await expect.poll(() => not.textContent(), { timeout: 30_000 }).toBe(
        '«DejaVuSans.ttf» DejaVuSans-Bold için kullanılmadı: adı tutmuyor (PDF\'te "DejaVuSans-Bold", dosyada "DejaVuSans").',
      );
      // ... the right one is registered for the job and the scan finds the font in it.
      await dosyaSec(p, () => sec.click(), [DEJAVU_KALIN]);
      await expect.poll(() => not.textContent(), { timeout: 30_000 }).toBe(
        '«DejaVuSans-Bold.ttf» DejaVuSans-Bold için eklendi (bu işte, bu oturumda). Harfleri ve genişlikleri tutarsa kayıtta gömülür.',
      );
      await expect
        .poll(() => satir.locator('.disa-kutu').textContent(), { timeout: 30_000 })
        .toBe('Gömülmemiş yazı tiplerini göm (bilgisayarda bulundu: DejaVuSans; seçilen dosyadan: DejaVuSans-Bold)');
      expect(await satir.locator('.gomulemeyen-yazilar li').count()).toBe(0);
      await p.screenshot({ path: join(tmpdir(), 'vq-disa-yazi-secilen.png') });

      const hedef = join(klasor, 'kurulu.pdf');
      const toast = await aktar(p, hedef);
      expect(toast).toContain(' Bu bilgisayarda kurulu yazı tipinden gömüldü: DejaVuSans.');
      expect(toast).toContain(' Seçtiğin yazı tipi dosyasından gömüldü: DejaVuSans-Bold.');
      await pdfDenetle(hedef, { metinler: ['Kartvizit 2026', 'Kalin satir'] });
      expect(yaziTipleri(hedef)).toEqual([
        { ad: 'DejaVuSans', tur: 'TrueType', gomulu: 'yes' },
        { ad: 'DejaVuSans-Bold', tur: 'TrueType', gomulu: 'yes' },
      ]);
      const programlar = await gomuluProgramlar(new Uint8Array(readFileSync(hedef)));
      expect(Buffer.from(programlar.get('DejaVuSans')!.veri).equals(readFileSync(DEJAVU))).toBe(true);
      expect(Buffer.from(programlar.get('DejaVuSans-Bold')!.veri).equals(readFileSync(DEJAVU_KALIN))).toBe(true);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});
