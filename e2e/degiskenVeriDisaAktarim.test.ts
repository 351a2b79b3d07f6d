// Variable data through the export dialog, as a user does it in Chromium against the loopback
// host: drop a one-page card PDF, open the job, save its layout file (Ctrl+S), give that file 13
// records with Turkish names, a numbering, an EAN-13 and a QR field, open it again ("Düzen
// dosyası aç"), press Ctrl+E and "Aktar". The saved PDF passes the output checker, its codes are
// read back by zbarimg in its default mode and its names by pdftotext; 300 cards with a QR code, a
// Code 128 and an EAN-13 each read back to their records; the same layout with one bad EAN-13
// stops the export with its sentence.

import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { sinamaKaynagi } from '../ui/export/sinama/kaynakPdf';
import { yeniAlan } from '../ui/fonts-vdp/vdpAlan';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-vdp-disa-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
}, 120_000);

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
});

const ADLAR = [
  'Çağla Işık', 'Gökhan Öztürk', 'Şule Ağaoğlu', 'İlker Ünal', 'Ayşe Çelik', 'Oğuz Şahin', 'Gülşen Doğan',
  'Ümit Yıldız', 'Büşra Güneş', 'Ilgın Sönmez', 'Çiğdem Kılıç', 'Ömer Ağırbaş', 'Şükrü İnce',
];

function ean13(i: number): string {
  const g = `8690504${String(20000 + i).slice(-5)}`;
  const t = [...g].reduce((s, c, k) => s + Number(c) * (k % 2 ? 3 : 1), 0);
  return g + ((10 - (t % 10)) % 10);
}

/** n different Turkish full names, every one with letters beyond ASCII. */
function yuzlerceAd(n: number): string[] {
  const adlar = ['Çağla', 'Gökhan', 'Şule', 'İlker', 'Ayşe', 'Oğuz', 'Gülşen', 'Ümit', 'Büşra', 'Ilgın', 'Çiğdem', 'Ömer', 'Şükrü', 'Eylül', 'Özge', 'Tuğçe', 'Yiğit', 'Işıl', 'Doğa', 'Gözde'];
  const soyadlar = ['Işık', 'Öztürk', 'Ağaoğlu', 'Ünal', 'Çelik', 'Şahin', 'Doğan', 'Yıldız', 'Güneş', 'Sönmez', 'Kılıç', 'Ağırbaş', 'İnce', 'Eğilmez', 'Çağlayan'];
  if (n > adlar.length * soyadlar.length) throw new Error('too many names asked');
  return Array.from({ length: n }, (_, i) => `${adlar[i % adlar.length]} ${soyadlar[Math.floor(i / adlar.length)]}`);
}

const MM = 72 / 25.4;
const DPI = 300;

/** A part of a PGM (pixels), as a new PGM. */
function pgmKesiti(pgm: Buffer, x: number, y: number, w: number, h: number): Buffer {
  const m = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 40).toString('latin1'))!;
  const [W, H, bas] = [Number(m[1]), Number(m[2]), m[0].length];
  const x0 = Math.max(0, Math.round(x));
  const y0 = Math.max(0, Math.round(y));
  const x1 = Math.min(W, Math.round(x + w));
  const y1 = Math.min(H, Math.round(y + h));
  const satirlar: Uint8Array[] = [Buffer.from(`P5 ${x1 - x0} ${y1 - y0} 255\n`)];
  for (let r = y0; r < y1; r++) satirlar.push(pgm.subarray(bas + r * W + x0, bas + r * W + x1));
  return Buffer.concat(satirlar);
}

/**
 * What zbarimg reads in its default mode (every symbology; the character set guessed unless the
 * code names it) from each card, as "TYPE:text" lines. Each page is rendered at 300 dpi and every
 * card cut out by its name line (centred 3 mm inside a card 85 mm wide, its top 2 mm down): zbar
 * misses some of many QR codes in one image, which says nothing about the codes. Two pages at a
 * time, each image deleted once read.
 */
async function kartlariOku(pdf: string): Promise<string[]> {
  const sayfaSayisi = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))![1]);
  const kelimeler = [...execFileSync('pdftotext', ['-bbox', pdf, '-'], { encoding: 'utf8' }).matchAll(/<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)<\/word>/g)];
  const kartlar: { x: number; y: number }[][] = [];
  let sayfa = -1;
  let satir: { x0: number; y: number } | undefined;
  for (const k of kelimeler) {
    if (k[0] === '<page') {
      kartlar[++sayfa] = [];
      satir = undefined;
      continue;
    }
    const [x0, y, x1] = [Number(k[1]), Number(k[2]), Number(k[3])];
    if (!satir || satir.y !== y) satir = { x0, y };
    if (/^VQ\d{3}$/.test(k[4])) {
      kartlar[sayfa].push({ x: (satir.x0 + x1) / 2 / MM - 3 - 79 / 2, y: y / MM - 2 });
      satir = undefined;
    }
  }
  const calistir = (komut: string, argumanlar: string[]) =>
    new Promise<string>((coz, reddet) => execFile(komut, argumanlar, { encoding: 'utf8', maxBuffer: 1 << 24 }, (h, cikti) => (h && komut !== 'zbarimg' ? reddet(h) : coz(cikti))));
  const okunan: string[] = [];
  let sonraki = 1;
  const isci = async () => {
    for (let i = sonraki++; i <= sayfaSayisi; i = sonraki++) {
      const kok = join(klasor, `zb-${i}`);
      await calistir('pdftoppm', ['-r', String(DPI), '-gray', '-f', String(i), '-l', String(i), '-singlefile', pdf, kok]);
      const pgm = readFileSync(`${kok}.pgm`);
      const px = DPI / 25.4;
      const kesitler = kartlar[i - 1].map((k, j) => {
        const yol = `${kok}-${j}.pgm`;
        writeFileSync(yol, pgmKesiti(pgm, (k.x - 3) * px, (k.y - 3) * px, 91 * px, 61 * px));
        return yol;
      });
      okunan.push(...(await calistir('zbarimg', ['-q', ...kesitler])).split('\n').filter(Boolean));
      for (const y of [`${kok}.pgm`, ...kesitler]) rmSync(y);
    }
  };
  await Promise.all([isci(), isci()]);
  return okunan;
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });

type Alan = ReturnType<typeof yeniAlan>;
const KART = { w: 85, h: 55 };
const alan = (kind: 'text' | 'code', template: string, kutu: number[], ek: object = {}): Alan => ({
  ...yeniAlan(kind, KART, template, (ek as { symbology?: string }).symbology),
  x: kutu[0], y: kutu[1], w: kutu[2], h: kutu[3], ...ek,
});

/** The job's own layout file with the given records and fields, 8 cards a sheet, as text. */
function vdpDuzeni(kayitli: string, columns: string[], rows: Record<string, string>[], fields: Alan[]): string {
  const dosya = JSON.parse(kayitli);
  dosya.config = {
    ...dosya.config,
    mode: 'multi', cols: 2, rows: 4, sw: 200, sh: 250, gx: 6, gy: 6, margin: 5, bleed: 0, crop: 'trim', sourceSize: false,
    vdp: {
      enabled: true,
      copies: rows.length,
      order: 'sheet',
      data: { columns, rows, numbering: { column: 'No', start: 1, step: 1, pad: 3, prefix: 'VQ', suffix: '', perCopies: 1 } },
      fields,
    },
  };
  return JSON.stringify(dosya);
}

/** The 13 cards: name and number, an EAN-13 and a QR code of the name. */
const onUcKart = (kayitli: string, kodlar: string[]) =>
  vdpDuzeni(kayitli, ['Ad', 'Kod'], ADLAR.map((Ad, i) => ({ Ad, Kod: kodlar[i] })), [
    alan('text', '{Ad} $No', [3, 2, 79, 7], { size: 11 }),
    alan('code', '$Kod', [5, 13, 36, 16], { name: 'EAN', symbology: 'ean13' }),
    alan('code', '{Ad}', [50, 13, 30, 30], { name: 'QR', symbology: 'qrcode', showValue: false }),
  ]);

async function vdpliIsAc(p: Page, ad: string, duzenle: (kayitli: string) => string): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik: await sinamaKaynagi([{ w: 85, h: 55, murekkep: [0, 0, 0.1, 0] }]) }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
  const kayit = join(klasor, `${ad}_duzen.json`);
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol: kayit });
  await p.keyboard.press('Control+s');
  await expect.poll(() => { try { return readFileSync(kayit, 'utf8').length; } catch { return 0; } }, { timeout: 30_000 }).toBeGreaterThan(0);
  await duzen(p).locator('input[data-duzen-dosyasi]').setInputFiles({ name: `${ad}_duzen.json`, mimeType: 'application/json', buffer: Buffer.from(duzenle(readFileSync(kayit, 'utf8'))) });
}

describe('variable data through the export dialog', { timeout: 240_000 }, () => {
  test('13 records with an EAN-13 and a QR code: every code decodes and every name is in the text', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await vdpliIsAc(p, 'Kartlar.pdf', (k) => onUcKart(k, ADLAR.map((_, i) => ean13(i).slice(0, 12))));
      await p.keyboard.press('Control+e');
      await pencere(p).waitFor();
      const hedef = join(klasor, 'kartlar.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere(p).locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 120_000 }).toMatch(/yüzlü PDF hazır\./);
      await pdfDenetle(hedef, { metinler: [`${ADLAR[0]} VQ001`, `${ADLAR[12]} VQ013`] });
      const metin = execFileSync('pdftotext', ['-layout', hedef, '-']).toString('utf8');
      ADLAR.forEach((ad, i) => expect(metin).toContain(`${ad} VQ${String(i + 1).padStart(3, '0')}`));
      execFileSync('pdftoppm', ['-r', '300', '-gray', hedef, join(klasor, 'k')]);
      const zbar = execFileSync('zbarimg', ['-q', '--raw', '-Sdisable', '-Sean13.enable', '-Sqrcode.enable', join(klasor, 'k-1.pgm'), join(klasor, 'k-2.pgm')], {
        stdio: ['ignore', 'pipe', 'ignore'],
      }).toString('utf8').split('\n').filter(Boolean);
      const sirala = (l: string[]) => [...l].sort();
      expect(sirala(zbar.filter((v) => /^\d{13}$/.test(v)))).toEqual(sirala(ADLAR.map((_, i) => ean13(i))));
      expect(sirala(zbar.filter((v) => !/^\d{13}$/.test(v)))).toEqual(sirala(ADLAR));
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('300 cards: every QR code, Code 128 and EAN-13 reads back in zbarimg’s default mode as its record, Turkish names exact', async () => {
    const adlar = yuzlerceAd(300);
    const satirlar = adlar.map((Ad, i) => ({ Ad, Kod: ean13(i).slice(0, 12), Ref: `SP-2026-${String(i + 1).padStart(4, '0')}` }));
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await vdpliIsAc(p, 'Uc yuz kart.pdf', (k) =>
        vdpDuzeni(k, ['Ad', 'Kod', 'Ref'], satirlar, [
          alan('text', '{Ad} $No', [3, 2, 79, 7], { size: 11 }),
          alan('code', '$Kod', [3, 12, 36, 16], { name: 'EAN', symbology: 'ean13' }),
          alan('code', '{Ad}', [58, 12, 24, 24], { name: 'QR', symbology: 'qrcode', showValue: false }),
          alan('code', '{Ref}', [3, 33, 50, 14], { name: 'Ref', symbology: 'code128', showValue: false }),
        ]),
      );
      await p.keyboard.press('Control+e');
      await pencere(p).waitFor();
      const hedef = join(klasor, 'uc-yuz-kart.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere(p).locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 240_000 }).toMatch(/yüzlü PDF hazır\./);
      await pdfDenetle(hedef, { metinler: [`${adlar[0]} VQ001`, `${adlar[157]} VQ158`, `${adlar[299]} VQ300`] });

      const okunan = await kartlariOku(hedef);
      expect(okunan.length).toBeGreaterThanOrEqual(900);
      const sirala = (l: string[]) => [...l].sort();
      const tur = (t: string) => sirala(okunan.filter((o) => o.startsWith(t + ':')).map((o) => o.slice(t.length + 1)));
      expect(tur('QR-Code')).toEqual(sirala(adlar));
      expect(tur('CODE-128')).toEqual(sirala(satirlar.map((r) => r.Ref)));
      expect(tur('EAN-13')).toEqual(sirala(adlar.map((_, i) => ean13(i))));
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('one bad EAN-13 stops the export with its sentence', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      const kodlar = ADLAR.map((_, i) => ean13(i).slice(0, 12));
      kodlar[4] = ean13(4).slice(0, 12) + String((Number(ean13(4).at(-1)) + 1) % 10);
      await vdpliIsAc(p, 'Hatali.pdf', (k) => onUcKart(k, kodlar));
      await p.keyboard.press('Control+e');
      await pencere(p).waitFor();
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: join(klasor, 'hatali.pdf') });
      await pencere(p).locator('button.primary').click();
      await expect
        .poll(() => p.locator('.disa-hata').textContent(), { timeout: 120_000 })
        .toContain(`Değişken veride 1 barkod basılamıyor: Kayıt 5 (EAN: “${kodlar[4]}”) EAN-13: kontrol hanesi tutmuyor.`);
    } finally {
      await s.kapat();
    }
  });
});
