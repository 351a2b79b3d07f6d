// Hostile and careless customer files given to the page as a user gives them (dropped on the window
// or chosen in a dialog), one fresh page each: the page answers with its sentence, stays responsive,
// and its renderer grows by no more than a few hundred MiB (peak included). Every file is made here:
// JPEGs of headers alone that declare huge frames, PNGs cut inside their image data, fonts whose
// composite glyphs hold themselves.

import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument, PDFName } from 'pdf-lib';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { bilesikGlif, glifliYaziTipi, kareGlif } from '../ui/fonts-vdp/sinama/sfntYazici';
import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { jpegBasligi, pngYap } from '../ui/sources/sinama/resimYapici';
import { kotuGirdiyiDene, type KotuGirdi } from './destek/kotuGirdiKosumu';
import { KOK, SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

const klasor = mkdtempSync(join(tmpdir(), 'vq-kotu-girdi-'));
const DEJAVU = join(KOK, 'ui/public/vdp/DejaVuSans.ttf');

/**
 * DejaVu Sans with its first composite glyph made to hold itself: every width stays as it was, so
 * only the outlines tell that the file is broken.
 */
function kendiniIcerenDejavu(): { bayt: Uint8Array; glif: number } {
  const b = new Uint8Array(readFileSync(DEJAVU));
  const g = new DataView(b.buffer);
  const tablo = (etiket: string) => {
    for (let i = 0; i < g.getUint16(4); i++) {
      const r = 12 + 16 * i;
      if (String.fromCharCode(...b.subarray(r, r + 4)) === etiket) return g.getUint32(r + 8);
    }
    throw new Error(etiket);
  };
  const glyf = tablo('glyf');
  const loca = tablo('loca');
  const uzun = g.getUint16(tablo('head') + 50) === 1;
  const yer = (i: number) => (uzun ? g.getUint32(loca + 4 * i) : 2 * g.getUint16(loca + 2 * i));
  for (let i = 1; ; i++) {
    if (yer(i + 1) > yer(i) && g.getInt16(glyf + yer(i)) < 0) {
      g.setUint16(glyf + yer(i) + 12, i);
      return { bayt: b, glif: i };
    }
  }
}

const dosyalar = {
  devJpeg: join(klasor, 'dev.jpg'),
  buyukJpeg: join(klasor, 'buyuk.jpg'),
  kesikPng: join(klasor, 'kesik.png'),
  kesikPng1kb: join(klasor, 'kesik-1kb.png'),
  kirikYazi: join(klasor, 'kirik.ttf'),
};
const kirikDejavu = kendiniIcerenDejavu();

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  writeFileSync(dosyalar.devJpeg, jpegBasligi(65535, 65535, 1000));
  writeFileSync(dosyalar.buyukJpeg, jpegBasligi(20000, 20000, 3000));
  const png = pngYap(128, 128);
  writeFileSync(dosyalar.kesikPng, png.subarray(0, 109));
  writeFileSync(dosyalar.kesikPng1kb, png.subarray(0, 1000));
  writeFileSync(dosyalar.kirikYazi, glifliYaziTipi('Kirik-Regular', [new Uint8Array(0), kareGlif(), bilesikGlif([2])]));
  // The computer's fonts: DejaVu Sans, broken as above.
  mkdirSync(join(klasor, 'kok'), { recursive: true });
  writeFileSync(join(klasor, 'kok', 'DejaVuSans.ttf'), kirikDejavu.bayt);
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat({ yaziKokleri: { k: join(klasor, 'kok') } }), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const oku = (yol: string) => new Uint8Array(readFileSync(yol));
const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const banner = (s: AcikSayfa) => s.sayfa.locator('.global-error');
const isler = async (s: AcikSayfa) => s.sayfa.locator('.isler').waitFor();

/** A blank two-sided card as a job, opened as "Kartvizit ön + arka", on its "Veri" tab. */
async function veriSekmesi(s: AcikSayfa): Promise<void> {
  const p = s.sayfa;
  await isler(s);
  const belge = await PDFDocument.create();
  belge.addPage([85 * K, 55 * K]);
  belge.addPage([85 * K, 55 * K]);
  await dosyaBirak(p, '.workspace', [{ ad: 'kart.pdf', tur: 'application/pdf', icerik: await belge.save() }]);
  await p.locator('.isler-satir', { hasText: 'kart.pdf' }).locator('.job-ac').click();
  await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
  await duzen(p).getByRole('tab', { name: 'Veri' }).click();
  await duzen(p).locator('.vdp-paneli').waitFor();
}

/** A customer PDF that uses DejaVuSans without embedding it, with the widths of the real file. */
async function dejavuKullananPdf(): Promise<Uint8Array> {
  const kaynak = await PDFDocument.create();
  const c = kaynak.context;
  const f = fontkit.create(Buffer.from(readFileSync(DEJAVU)));
  const genislikler: number[] = [];
  for (let k = 32; k <= 126; k++) genislikler.push(Math.round((f.glyphForCodePoint(k).advanceWidth * 1000) / f.unitsPerEm));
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
  const sayfa = kaynak.addPage([85 * K, 55 * K]);
  sayfa.node.set(PDFName.of('Resources'), c.obj({ Font: { F1: yazi } }));
  sayfa.node.set(PDFName.of('Contents'), c.register(c.flateStream('BT /F1 18 Tf 20 70 Td (Kartvizit 2026) Tj ET')));
  return kaynak.save();
}

const JPEG_65535 = 'dev.jpg: JPEG çok büyük (65535 × 65535 piksel); en çok 40 megapiksel.';
const PNG_KESIK = (ad: string) => `${ad}: Resim dosyası bozuk ya da eksik.`;
const KABUL = 'PNG, JPEG, WebP, GIF, BMP ve PDF (vektör logo) kabul edilir.';
const DONGU = (g: number) => `Yazı tipinin ${g}. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk`;

const GIRDILER: KotuGirdi[] = [
  {
    ad: 'a JPEG of 394 bytes declaring 65,535 × 65,535 at 1,000 dpi, dropped on the jobs home',
    hazirla: isler,
    ver: (s) => dosyaBirak(s.sayfa, '.workspace', [{ ad: 'dev.jpg', tur: 'image/jpeg', icerik: oku(dosyalar.devJpeg) }]),
    yer: banner,
    cumle: JPEG_65535,
  },
  {
    ad: 'a JPEG declaring 20,000 × 20,000 at 3,000 dpi, chosen with "İş ekle"',
    hazirla: isler,
    ver: (s) => dosyaSec(s.sayfa, () => s.sayfa.locator('.home-add').click(), [dosyalar.buyukJpeg]),
    yer: banner,
    cumle: 'buyuk.jpg: JPEG çok büyük (20000 × 20000 piksel); en çok 40 megapiksel.',
  },
  {
    ad: 'a PNG cut inside its image data at 109 bytes, dropped on the jobs home',
    hazirla: isler,
    ver: (s) => dosyaBirak(s.sayfa, '.workspace', [{ ad: 'kesik.png', tur: 'image/png', icerik: oku(dosyalar.kesikPng) }]),
    yer: banner,
    cumle: PNG_KESIK('kesik.png'),
  },
  {
    ad: 'a 128 × 128 PNG cut at 1 KB, chosen with "İş ekle"',
    hazirla: isler,
    ver: (s) => dosyaSec(s.sayfa, () => s.sayfa.locator('.home-add').click(), [dosyalar.kesikPng1kb]),
    yer: banner,
    cumle: PNG_KESIK('kesik-1kb.png'),
  },
  {
    ad: 'the three bad images through an empty label job\u2019s button (converted by the image-to-PDF workers)',
    hazirla: async (s) => {
      await isler(s);
      await s.sayfa.locator('.home-add-etiket').click();
      await s.sayfa.locator('.editor-host:not([hidden]) .bos-etiket').waitFor();
    },
    ver: (s) =>
      dosyaSec(s.sayfa, () => s.sayfa.locator('.editor-host:not([hidden]) .etiket-sekmesi button.primary').click(), [
        dosyalar.devJpeg,
        dosyalar.kesikPng,
        dosyalar.kesikPng1kb,
      ]),
    yer: (s) => s.sayfa.locator('.editor-host:not([hidden]) .etiket-sekmesi .license-error > span'),
    cumle: [JPEG_65535, PNG_KESIK('kesik.png'), PNG_KESIK('kesik-1kb.png')].join('\n'),
  },
  {
    ad: 'a huge JPEG frame and a cut PNG as variable-data images',
    hazirla: veriSekmesi,
    ver: async (s) => {
      const veri = duzen(s.sayfa).locator('.vdp-paneli');
      await veri.locator('summary', { hasText: 'Görseller' }).click();
      await dosyaSec(s.sayfa, () => veri.getByRole('button', { name: 'Dosya ekle' }).click(), [dosyalar.devJpeg, dosyalar.kesikPng]);
    },
    yer: (s) => duzen(s.sayfa).locator('.vdp-hatalar li'),
    cumle: [
      `dev.jpg: görsel çok büyük (65535 × 65535 piksel; en çok 100 megapiksel). ${KABUL}`,
      `kesik.png: PNG dosyası eksik ya da bozuk (yarıda kesilmiş olabilir). ${KABUL}`,
    ].join('\n'),
  },
  {
    ad: 'a font whose composite glyph holds itself, uploaded for a variable-data text',
    hazirla: async (s) => {
      await veriSekmesi(s);
      await duzen(s.sayfa).locator('.vdp-paneli').getByRole('button', { name: 'Metin', exact: true }).click();
    },
    ver: (s) =>
      dosyaSec(s.sayfa, () => duzen(s.sayfa).locator('.vdp-paneli').getByRole('button', { name: 'Kendi yazı tipini yükle (TTF / OTF)…' }).click(), [
        dosyalar.kirikYazi,
      ]),
    yer: (s) => duzen(s.sayfa).locator('.vdp-paneli .vdp-hata'),
    cumle: `kirik.ttf: ${DONGU(2)}`,
  },
  {
    ad: 'an installed font whose widths all match but whose composite glyph holds itself, met in the export dialog',
    hazirla: isler,
    ver: async (s) => {
      const p = s.sayfa;
      await dosyaBirak(p, '.workspace', [{ ad: 'Kurulu.pdf', tur: 'application/pdf', icerik: await dejavuKullananPdf() }]);
      await p.locator('.isler-satir', { hasText: 'Kurulu.pdf' }).locator('.job-ac').click();
      await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Montajsız bas/ }).click();
      await duzen(p).locator('.editor-adim').click();
      await p.keyboard.press('Control+e');
    },
    yer: (s) => s.sayfa.getByRole('dialog', { name: 'PDF dışa aktar' }).locator('.gomulemeyen-yazilar li'),
    cumle: `DejaVuSans (${DONGU(kirikDejavu.glif)})`,
    sonra: async (s) => {
      // Not offered for embedding, and nothing says its widths were checked.
      const satir = s.sayfa.getByRole('dialog', { name: 'PDF dışa aktar' }).locator('.disa-yazi');
      expect(await satir.textContent()).not.toContain('doğrulandı');
      expect(await satir.getByRole('checkbox', { name: /Gömülmemiş yazı tiplerini göm/ }).count()).toBe(0);
    },
  },
];

describe('hostile inputs through the real intake', { timeout: 300_000 }, () => {
  test.each(GIRDILER.map((g) => [g.ad, g] as const))('%s', async (_, g) => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      const r = await kotuGirdiyiDene(tarayici, s, g);
      // Nothing was taken on: no job was made of the bad file, and nothing was said as sound.
      expect(await s.sayfa.locator('.isler-satir', { hasText: /dev\.|buyuk\.|kesik/ }).count()).toBe(0);
      expect(r.metin).not.toContain('doğrulandı');
      expect(s.hatalar).toEqual([]);
      if (process.env.VELMARQUIN_GORUNTU_KLASORU) await s.sayfa.screenshot({ path: join(process.env.VELMARQUIN_GORUNTU_KLASORU, `kotu-girdi-${GIRDILER.indexOf(g)}.png`) });
    } finally {
      await s.kapat();
    }
  });
});
