// Variable data through the export dialog, as a user does it in Chromium against the loopback
// host: drop a one-page card PDF, open the job, save its layout file (Ctrl+S), give that file 13
// records with Turkish names, a numbering, an EAN-13 and a QR field, open it again ("Düzen
// dosyası aç"), press Ctrl+E and "Aktar". The saved PDF's codes are read back by zbarimg and its
// names by pdftotext; the same layout with one bad EAN-13 stops the export with its sentence.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { sinamaKaynagi } from '../ui/export/sinama/kaynakPdf';
import { yeniAlan } from '../ui/fonts-vdp/vdpAlan';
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

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');
const pencere = (p: Page) => p.getByRole('dialog', { name: 'PDF dışa aktar' });

/** The job's own layout file with the variable data of the test, as text. */
function vdpDuzeni(kayitli: string, kodlar: string[]): string {
  const dosya = JSON.parse(kayitli);
  const kart = { w: 85, h: 55 };
  const alan = (kind: 'text' | 'code', template: string, kutu: number[], ek: object = {}) => ({
    ...yeniAlan(kind, kart, template, (ek as { symbology?: string }).symbology),
    x: kutu[0], y: kutu[1], w: kutu[2], h: kutu[3], ...ek,
  });
  dosya.config = {
    ...dosya.config,
    mode: 'multi', cols: 2, rows: 4, sw: 200, sh: 250, gx: 6, gy: 6, margin: 5, bleed: 0, crop: 'trim', sourceSize: false,
    vdp: {
      enabled: true,
      copies: 13,
      order: 'sheet',
      data: { columns: ['Ad', 'Kod'], rows: ADLAR.map((Ad, i) => ({ Ad, Kod: kodlar[i] })), numbering: { column: 'No', start: 1, step: 1, pad: 3, prefix: 'VQ', suffix: '', perCopies: 1 } },
      fields: [
        alan('text', '{Ad} $No', [3, 2, 79, 7], { size: 11 }),
        alan('code', '$Kod', [5, 13, 36, 16], { name: 'EAN', symbology: 'ean13' }),
        alan('code', '{Ad}', [50, 13, 30, 30], { name: 'QR', symbology: 'qrcode', showValue: false }),
      ],
    },
  };
  return JSON.stringify(dosya);
}

async function vdpliIsAc(p: Page, ad: string, kodlar: string[]): Promise<void> {
  await p.locator('.isler').waitFor();
  await dosyaBirak(p, '.workspace', [{ ad, tur: 'application/pdf', icerik: await sinamaKaynagi([{ w: 85, h: 55, murekkep: [0, 0, 0.1, 0] }]) }]);
  await p.locator('.isler-satir', { hasText: ad }).locator('.job-ac').click();
  await duzen(p).locator('.editor-is-adi', { hasText: ad }).waitFor();
  const kayit = join(klasor, `${ad}_duzen.json`);
  await sunucu.diyalogYanitla({ tur: 'kaydet', yol: kayit });
  await p.keyboard.press('Control+s');
  await expect.poll(() => { try { return readFileSync(kayit, 'utf8').length; } catch { return 0; } }, { timeout: 30_000 }).toBeGreaterThan(0);
  await duzen(p).locator('input[data-duzen-dosyasi]').setInputFiles({ name: `${ad}_duzen.json`, mimeType: 'application/json', buffer: Buffer.from(vdpDuzeni(readFileSync(kayit, 'utf8'), kodlar)) });
}

describe('variable data through the export dialog', { timeout: 240_000 }, () => {
  test('13 records with an EAN-13 and a QR code: every code decodes and every name is in the text', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      await vdpliIsAc(p, 'Kartlar.pdf', ADLAR.map((_, i) => ean13(i).slice(0, 12)));
      await p.keyboard.press('Control+e');
      await pencere(p).waitFor();
      const hedef = join(klasor, 'kartlar.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await pencere(p).locator('button.primary').click();
      await expect.poll(() => duzen(p).locator('.toast[role="status"]').textContent(), { timeout: 120_000 }).toMatch(/yüzlü PDF hazır\./);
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

  test('one bad EAN-13 stops the export with its sentence', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    try {
      const kodlar = ADLAR.map((_, i) => ean13(i).slice(0, 12));
      kodlar[4] = ean13(4).slice(0, 12) + String((Number(ean13(4).at(-1)) + 1) % 10);
      await vdpliIsAc(p, 'Hatali.pdf', kodlar);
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
