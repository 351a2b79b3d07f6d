// Transparency conversion and the size optimiser through the export dialog, as a user exports: drop
// a PDF with a soft-masked image and two copies of one photo, open the job, "Montajsız bas",
// Ctrl+E, keep "Dosya boyutunu küçült" and "Dijital baskı uyumu" (both on by default), "Aktar".
// The saved file is checked by qpdf, pdfimages and Ghostscript without transparency.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { boyutMetni } from '../ui/preflight/boyutRaporu';
import { maskeEkle, resimEkle, sayfaEkle } from '../ui/preflight/sinama/pdfKurucu';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-disa-boyut-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });

/**
 * A card: a black image whose soft mask hides its left half (100 pt square), and a grey photo of
 * 160 × 160 noisy samples stored twice as two objects with the same bytes, each drawn once.
 */
async function kaynak(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const alfa = Uint8Array.from({ length: 100 * 100 }, (_, i) => (i % 100 < 50 ? 0 : 255));
  const siyah = resimEkle(doc, { g: 100, y: 100, gri: new Uint8Array(100 * 100).fill(0), smask: maskeEkle(doc, 100, 100, alfa) });
  let tohum = 7;
  const foto = Uint8Array.from({ length: 160 * 160 }, () => {
    tohum = (tohum * 1103515245 + 12345) >>> 0;
    return 64 + ((tohum >>> 16) % 192);
  });
  const kopya1 = resimEkle(doc, { g: 160, y: 160, gri: foto });
  const kopya2 = resimEkle(doc, { g: 160, y: 160, gri: foto.slice() });
  sayfaEkle(
    doc,
    'q 100 0 0 100 10 28 cm /Siyah Do Q q 50 0 0 50 130 28 cm /K1 Do Q q 50 0 0 50 185 28 cm /K2 Do Q',
    { XObject: { Siyah: siyah, K1: kopya1, K2: kopya2 } },
    [85 * K, 55 * K],
  );
  return doc.save({ useObjectStreams: false });
}

/** Black pixels (below 20) of page 1 rendered by Ghostscript at 100 dpi, with or without transparency. */
function siyahPiksel(pdf: string, saydamliksiz: boolean): number {
  const cikti = join(klasor, `gs-${saydamliksiz}.pgm`);
  execFileSync('gs', ['-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', ...(saydamliksiz ? ['-dNOTRANSPARENCY'] : []), '-sDEVICE=pgmraw', '-r100', '-dFirstPage=1', '-dLastPage=1', '-o', cikti, pdf]);
  const b = readFileSync(cikti);
  // "P5\n<w> <h>\n255\n" then the samples
  let satir = 0;
  let i = 0;
  while (satir < 3) if (b[i++] === 0x0a) satir++;
  let n = 0;
  for (; i < b.length; i++) if (b[i] < 20) n++;
  return n;
}

test('a soft-masked image and two copies of a photo: 1-bit mask, one photo object, the size sentence of the file', { timeout: 180_000 }, async () => {
  const kaynakYolu = join(klasor, 'kaynak.pdf');
  writeFileSync(kaynakYolu, await kaynak());
  // The hidden half of the black image: about 50 × 50 mm² · (100 / 25.4)² ≈ 9,650 pixels at 100 dpi.
  const yari = (100 * 50 * 100 * 100) / (72 * 72);
  // Without transparency the source prints the hidden half as a black box.
  expect(siyahPiksel(kaynakYolu, true) - siyahPiksel(kaynakYolu, false)).toBeGreaterThan(0.9 * yari);

  const s = await sayfaAc(tarayici, sunucu);
  const p = s.sayfa;
  try {
    await p.locator('.isler').waitFor();
    await dosyaBirak(p, '.workspace', [{ ad: 'Saydam.pdf', tur: 'application/pdf', icerik: readFileSync(kaynakYolu) }]);
    await p.locator('.isler-satir', { hasText: 'Saydam.pdf' }).locator('.job-ac').click();
    await duzen(p).locator('.editor-is-adi', { hasText: 'Saydam.pdf' }).waitFor();
    await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Montajsız bas/ }).click();
    await duzen(p).locator('.editor-adim').click();
    await p.keyboard.press('Control+e');
    await pencere(p).waitFor();
    const kucult = pencere(p).getByRole('checkbox', { name: /Dosya boyutunu küçült/ });
    expect(await kucult.isChecked()).toBe(true);
    // The transparency scan finds the image: the digital-press option shows, on by default.
    const dijital = pencere(p).getByRole('checkbox', { name: /Dijital baskı uyumu/ });
    await dijital.waitFor({ timeout: 60_000 });
    expect(await dijital.isChecked()).toBe(true);
    expect(await pencere(p).locator('.disa-saydam .hint').textContent()).toMatch(/^1 sayfada saydam arka planlı resim var \(sayfa 1\)\. Saydamlığı tanımayan RIP’ler için/);
    await p.screenshot({ path: join(tmpdir(), 'vq-disa-boyut-pencere.png') });

    const hedef = join(klasor, 'saydam.pdf');
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
    await pencere(p).locator('button.primary').click();
    const bildirim = duzen(p).locator('.toast[role="status"]');
    await expect.poll(() => bildirim.textContent(), { timeout: 90_000 }).toMatch(/yüzlü PDF hazır\./);
    const toast = (await bildirim.textContent()) ?? '';

    // The size sentence names the file that was written, and the merged copy.
    const cumle = /(Dosya: .*?\.)(?: |$)/.exec(toast)?.[1] ?? '';
    expect(cumle).toMatch(new RegExp(`^Dosya: \\S+ (KB|MB) → ${boyutMetni(statSync(hedef).size).replace(/[.,]/g, '\\$&')} \\(`));
    expect(cumle).toContain('(2 aynı resim birleştirildi).');
    // The dialog, opened again, shows the same sentence as the last save.
    await p.keyboard.press('Control+e');
    await pencere(p).waitFor();
    expect(await pencere(p).locator('.disa-boyut-son').textContent()).toBe(` Son kayıt: ${cumle}`);
    await p.screenshot({ path: join(tmpdir(), 'vq-disa-boyut-son-kayit.png') });
    await pencere(p).getByRole('button', { name: 'Vazgeç' }).click();

    await pdfDenetle(hedef);

    // pdfimages: the soft-masked image and one object for both photo draws. Poppler lists the soft
    // mask and not the 1-bit mask beside it; qpdf's object dump shows that one.
    const liste = execFileSync('pdfimages', ['-list', hedef], { encoding: 'utf8' })
      .split('\n')
      .slice(2)
      .filter(Boolean)
      .map((l) => l.trim().split(/\s+/));
    expect(liste.map((l) => `${l[2]} ${l[3]}x${l[4]}`)).toEqual(['image 100x100', 'smask 100x100', 'image 160x160', 'image 160x160']);
    const fotolar = liste.filter((l) => l[3] === '160');
    expect(fotolar[0][10]).toBe(fotolar[1][10]);
    const nesneler = (JSON.parse(execFileSync('qpdf', ['--json', '--json-key=qpdf', hedef], { encoding: 'utf8' })) as {
      qpdf: [unknown, Record<string, { stream?: { dict: Record<string, unknown> } }>];
    }).qpdf[1];
    const maskeli = Object.values(nesneler).find((n) => n.stream?.dict['/SMask'] !== undefined)?.stream?.dict;
    const maske = nesneler['obj:' + String(maskeli?.['/Mask'])]?.stream?.dict;
    expect(maske).toMatchObject({ '/ImageMask': true, '/BitsPerComponent': 1 });
    expect(Object.values(nesneler).filter((n) => n.stream?.dict['/Width'] === 160)).toHaveLength(1);

    // Ghostscript without transparency: no box where the soft mask is 0 (the same black as with it).
    const saydamli = siyahPiksel(hedef, false);
    expect(Math.abs(siyahPiksel(hedef, true) - saydamli)).toBeLessThan(0.05 * yari);
    expect(saydamli).toBeGreaterThan(0.9 * yari);
    expect(s.hatalar).toEqual([]);
  } finally {
    await s.kapat();
  }
});
