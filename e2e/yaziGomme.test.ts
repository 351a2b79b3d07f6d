// A customer PDF that uses a font without embedding it, with the font's file installed in the
// test host's font root: the page's scan finds it on this computer, and the print PDF built with
// font embedding on carries it (pdffonts says so).

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import fontkit from '@pdf-lib/fontkit';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { pdfDenetle } from './destek/ciktiDenetimi';
import { paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { sayfaAc, tarayiciBaslat } from './destek/tarayici';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..');
const DEJAVU = join(kok, 'ui/public/vdp/DejaVuSans.ttf');
let yaziKoku: string;
let sunucu: SinamaSunucusu;
let tarayici: Browser;
let kosumKodu = '';

beforeAll(async () => {
  yaziKoku = mkdtempSync(join(tmpdir(), 'velmarquin-yazi-koku-'));
  mkdirSync(join(yaziKoku, 'kurulu'));
  copyFileSync(DEJAVU, join(yaziKoku, 'kurulu', 'DejaVuSans.ttf'));
  [sunucu, tarayici, kosumKodu] = await Promise.all([
    SinamaSunucusu.baslat({ yaziKokleri: { k: join(yaziKoku, 'kurulu') } }),
    tarayiciBaslat(),
    paketle({ giris: 'e2e/destek/yaziGommeKosumu.ts', bicim: 'iife', ad: '__yaziGomme' }),
  ]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(yaziKoku, { recursive: true, force: true });
});

test('a font installed on this computer is found by the scan and embedded into the print PDF', async () => {
  // The customer file's widths are those of the installed file, as a real PDF made with it has them.
  const f = fontkit.create(readFileSync(DEJAVU));
  const genislikler: number[] = [];
  for (let k = 32; k <= 126; k++) genislikler.push(Math.round((f.glyphForCodePoint(k).advanceWidth * 1000) / f.unitsPerEm));

  const s = await sayfaAc(tarayici, sunucu);
  try {
    await s.sayfa.locator('.app-shell').waitFor();
    await s.sayfa.evaluate(kosumKodu);
    const sonuc = await s.sayfa.evaluate(async (genislikler) => {
      const H = (window as never as { __yaziGomme: any }).__yaziGomme;
      const belge = await H.PDFDocument.create();
      const c = belge.context;
      const yazi = c.register(
        c.obj({
          Type: 'Font',
          Subtype: 'TrueType',
          BaseFont: 'DejaVuSans',
          FirstChar: 32,
          LastChar: 126,
          Widths: genislikler,
          Encoding: 'WinAnsiEncoding',
          FontDescriptor: c.register(c.obj({ Type: 'FontDescriptor', FontName: 'DejaVuSans', Flags: 32, FontBBox: [-1021, -463, 1793, 1232], ItalicAngle: 0, Ascent: 928, Descent: -236, CapHeight: 729, StemV: 80 })),
        }),
      );
      const sayfa = belge.addPage([241, 156]);
      sayfa.node.set(H.PDFName.of('Resources'), c.obj({ Font: { F1: yazi } }));
      sayfa.node.set(H.PDFName.of('Contents'), c.register(c.flateStream('BT /F1 18 Tf 20 70 Td (Kartvizit 2026) Tj ET')));
      const kaynak: Uint8Array = await belge.save();

      // The export dialog's scan: the library and this computer's fonts.
      const adaylar = await H.yaziTipiAdaylari();
      const tarama = await H.gomulmemisYaziTipleriniTara(
        await H.PDFDocument.load(kaynak),
        H.yaziTipiKaynaklariniBirlestir(H.kitaplikYaziTipiKaynagi(), H.adayYaziTipiKaynagi(adaylar ?? [], H.adayYaziTipiBaytlari)),
      );
      const notlar: string[] = [];
      const dosyalar = await H.yaziTipiAdayDosyalari(tarama.bulunan, notlar);
      const cikti: Uint8Array = await H.tabakaPdfiOlustur(kaynak, H.defaultLayoutConfig(1, 85, 55), null, null, null, notlar, null, {
        an: 0,
        yaziTipiGom: true,
        yaziTipiAdaylari: dosyalar,
      });
      return {
        adaylar: (adaylar ?? []).map((a: { dosya: string }) => a.dosya),
        ozet: H.bulunanYaziTipleriOzeti(tarama),
        aciklama: H.yaziTipiGommeAciklamasi(tarama),
        notlar,
        cikti: Array.from(cikti),
      };
    }, genislikler);

    expect(sonuc.adaylar).toEqual(['k:DejaVuSans.ttf']);
    expect(sonuc.ozet).toBe('bilgisayarda bulundu: DejaVuSans');
    expect(sonuc.aciklama).toBe('Yazı tipi bu bilgisayarda kurulu dosyasından gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.');
    expect(sonuc.notlar).toContain('Bu bilgisayarda kurulu yazı tipinden gömüldü: DejaVuSans.');
    expect(s.hatalar).toEqual([]);

    const klasor = mkdtempSync(join(tmpdir(), 'vq-yazi-gomme-'));
    try {
      writeFileSync(join(klasor, 'baski.pdf'), Uint8Array.from(sonuc.cikti));
      const satir = execFileSync('pdffonts', [join(klasor, 'baski.pdf')], { encoding: 'utf8' })
        .split('\n')
        .find((l) => l.startsWith('DejaVuSans'));
      expect(satir?.split(/\s+/).slice(-5, -4)).toEqual(['yes']);
      await pdfDenetle(join(klasor, 'baski.pdf'), { metinler: ['Kartvizit 2026'] });
    } finally {
      rmSync(klasor, { recursive: true, force: true });
    }
  } finally {
    await s.kapat();
  }
});
