// Hostile and careless files through the page's real intakes, as a customer's file would arrive:
// data files chosen in the "Veri" tab, backups restored and colour profiles added in Settings, and
// files and typed names that become job names. Each case waits for its sentence (a state of the
// page, never a clock) and then checks the renderer's resident memory against its level before
// the case; the figures are printed for the record.

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { IS_ADI_BOS, IS_ADI_YON_TEMIZLENDI } from '../ui/editor/isAdi';
import { profilCokBuyuk } from '../ui/export/renkProfilleri';
import { EXCEL_ACIK_COK_BUYUK, EXCEL_OKUNAMADI } from '../ui/fonts-vdp/excelOku';
import { kodlamaUyarisi, nulUyarisi, tirnakUyarisi, veriSutunCokFazla } from '../ui/fonts-vdp/veriTablosu';
import { defaultLayoutConfig } from '../ui/imposition/duzenAyarlari';
import {
  coklukAdliProfil,
  devProfil,
  genisCsv,
  ikiSonKayitliExcel,
  isliYedek,
  kagitYedegi,
  MB,
  metinDosyasi,
  RendererBellegi,
  utf16leBomsuz,
  uzunAdliProfil,
  yalanBoyutluExcel,
} from './destek/dusmanGirdiKosumu';
import { SinamaSunucusu } from './destek/sinama';
import { dosyaBirak, dosyaSec, sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

/** A few hundred MB: what the renderer may keep above its level before a case, once it has collected its garbage. */
const BELLEK_PAYI = 400 * MB;
/** Safety net of every wait for a sentence: it only ends a wait that would never end. */
const AG = { timeout: 240_000 };

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let klasor: string;
const olcumler: Record<string, unknown>[] = [];

beforeAll(async () => {
  klasor = mkdtempSync(join(tmpdir(), 'vq-dusman-'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(klasor, { recursive: true, force: true });
  if (olcumler.length > 0) {
    writeFileSync(join(tmpdir(), 'vq-dusman-girdiler-olcumler.json'), JSON.stringify(olcumler, null, 1));
    console.log(JSON.stringify(olcumler));
  }
});

const MM = 72 / 25.4;

/** A business card of `sayfa` pages (front and back make the two-sided layout available). */
async function kartPdf(sayfa = 1): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([85 * MM, 55 * MM]);
  return belge.save();
}

/**
 * Runs one case between two readings of the renderer's memory (after collecting garbage), waiting
 * for `bitti`: the state in which the intake has answered, whatever it answered.
 */
async function olcerek(ad: string, bellek: RendererBellegi, sayfa: Page, yap: () => Promise<unknown>, bitti: Locator): Promise<void> {
  await bellek.topla();
  const once = bellek.yerlesik();
  bellek.tepeyiSifirla();
  await yap();
  await bitti.first().waitFor(AG);
  // The page still answers: its event loop is free once the answer is there.
  expect(await sayfa.evaluate(() => document.readyState)).toBe('complete');
  await bellek.topla();
  const sonra = bellek.yerlesik();
  olcumler.push({ durum: ad, onceMb: Math.round(once / MB), sonraMb: Math.round(sonra / MB), tepeMb: Math.round(bellek.tepe() / MB) });
  expect(sonra - once).toBeLessThan(BELLEK_PAYI);
}

const duzen = (p: Page) => p.locator('.editor-host:not([hidden]) .duzen-ekrani');

describe('data files chosen in the "Veri" tab', () => {
  let s: AcikSayfa;
  let bellek: RendererBellegi;

  beforeAll(async () => {
    s = await sayfaAc(tarayici, sunucu);
    const p = s.sayfa;
    await p.locator('.isler').waitFor();
    await dosyaBirak(p, '.workspace', [{ ad: 'kart.pdf', tur: 'application/pdf', icerik: await kartPdf(2) }]);
    await p.locator('.isler-satir', { hasText: 'kart.pdf' }).locator('.job-ac').click();
    await duzen(p).getByRole('region', { name: 'Bu iş ne?' }).getByRole('button', { name: /Kartvizit ön \+ arka/ }).click();
    await duzen(p).getByRole('tab', { name: 'Veri' }).click();
    await duzen(p).locator('.vdp-paneli').waitFor();
    bellek = await RendererBellegi.bul(tarayici, p);
  });

  afterAll(async () => {
    await s?.kapat();
  });

  const unclosed = ['Ad;Not', 'Ali;iyi', 'Veli;"açık kaldı', ...Array.from({ length: 100_000 }, (_, i) => `Kişi ${i};not ${i}`)].join('\r\n') + '\r\n';
  const utf16Metin = 'Ad;Şehir\r\nAli;İzmir\r\nAyşe;Muğla\r\n';

  // [case, file maker, the sentence, whether it is an alert (refusal) or a hint (warning)]
  const durumlar: [string, () => string, string, 'alert' | 'uyari'][] = [
    ['an .xlsx whose headers understate its sizes, 1.5 GB inflated', () => yalanBoyutluExcel(klasor, 'yalan-1-5.xlsx', 1536), EXCEL_ACIK_COK_BUYUK, 'alert'],
    ['an .xlsx whose headers understate its sizes, 3.5 GB inflated', () => yalanBoyutluExcel(klasor, 'yalan-3-5.xlsx', 3584), EXCEL_ACIK_COK_BUYUK, 'alert'],
    ['an .xlsx with a second, cut end record, 3.3 GB inflated', () => ikiSonKayitliExcel(klasor, 'iki-son.xlsx', 3380), EXCEL_OKUNAMADI, 'alert'],
    ['a CSV of 1,000,000 columns', () => metinDosyasi(klasor, 'genis.csv', genisCsv(1_000_000)), veriSutunCokFazla(1, 1_000_000), 'alert'],
    ['a CSV with NUL bytes in its cells', () => metinDosyasi(klasor, 'nul.csv', 'Ad;Kod\r\nAli;1\r\nVe\u0000li;2\r\nCan;3\u0000\r\n'), nulUyarisi(3, 2), 'uyari'],
    ['a CSV whose quote never closes, swallowing 100,000 rows', () => metinDosyasi(klasor, 'tirnak.csv', unclosed), tirnakUyarisi(3, 100_000, '"'), 'uyari'],
    ['a UTF-16 CSV without a byte-order mark', () => metinDosyasi(klasor, 'utf16.csv', utf16leBomsuz(utf16Metin)), kodlamaUyarisi(utf16leBomsuz(utf16Metin), 'utf-8')!, 'uyari'],
  ];

  test.each(durumlar)('%s', async (ad, dosya, cumle, tur) => {
    const p = s.sayfa;
    const yol = dosya();
    const veri = duzen(p).locator('.vdp-paneli');
    const aktarma = p.getByRole('dialog', { name: 'Veri dosyasını içe aktar' });
    // Read: the preview or a refusal is shown.
    const okundu = aktarma.locator('.vdp-onizleme-tablosu, [role="alert"]');
    try {
      await olcerek(ad, bellek, p, () => dosyaSec(p, () => veri.getByRole('button', { name: 'Excel veya CSV yükle' }).click(), [yol]), okundu);
      if (tur === 'alert') {
        expect(await aktarma.getByRole('alert').allTextContents()).toEqual([cumle]);
        expect(await aktarma.getByRole('button', { name: 'İçe aktar' }).isDisabled()).toBe(true);
      } else {
        expect(await aktarma.locator('.vdp-uyari').allTextContents()).toContain(cumle);
      }
      await p.screenshot({ path: join(tmpdir(), `vq-dusman-veri-${durumlar.findIndex((d) => d[0] === ad)}.png`) });
    } finally {
      // The next case starts from the panel, whatever this one showed.
      if (await aktarma.count()) await aktarma.getByRole('button', { name: 'İptal et' }).click();
      await aktarma.waitFor({ state: 'detached' });
    }
    expect(s.hatalar).toEqual([]);
  });

  test('a table wider than the preview shows its first 100 columns and says so', async () => {
    const p = s.sayfa;
    const yol = metinDosyasi(klasor, 'bes-bin.csv', genisCsv(5000));
    await dosyaSec(p, () => duzen(p).locator('.vdp-paneli').getByRole('button', { name: 'Excel veya CSV yükle' }).click(), [yol]);
    const aktarma = p.getByRole('dialog', { name: 'Veri dosyasını içe aktar' });
    await aktarma.getByText('İlk 100 sütun gösteriliyor; 5.000 sütunun tamamı aktarılır.').waitFor(AG);
    expect(await aktarma.getByRole('columnheader').count()).toBe(101);
    await p.screenshot({ path: join(tmpdir(), 'vq-dusman-genis.png') });
    await aktarma.getByRole('button', { name: 'İptal et' }).click();
    await aktarma.waitFor({ state: 'detached' });
  });
});

async function bolumeGit(sayfa: Page, ad: string): Promise<void> {
  await sayfa.locator('.isler, .home-pane').first().waitFor();
  await sayfa.getByRole('navigation', { name: 'Ana ekran' }).getByRole('button', { name: ad }).click();
}

describe('backups and colour profiles in Settings', () => {
  let s: AcikSayfa;
  let bellek: RendererBellegi;

  beforeAll(async () => {
    s = await sayfaAc(tarayici, sunucu);
    await bolumeGit(s.sayfa, 'Ayarlar');
    bellek = await RendererBellegi.bul(tarayici, s.sayfa);
  });

  afterAll(async () => {
    await s?.kapat();
  });

  test('a backup of 20,000 paper sizes (about 900 KB) is restored', async () => {
    const p = s.sayfa;
    const yol = kagitYedegi(klasor, 20_000);
    const yedek = p.getByRole('region', { name: 'Yedek' });
    await olcerek('a backup of 20,000 paper sizes', bellek, p, () => dosyaSec(p, () => p.getByRole('button', { name: 'Yedekten geri yükle' }).click(), [yol]), yedek.locator('[role="status"], [role="alert"]'));
    expect(await yedek.getByRole('status').textContent()).toBe('0 iş, 0 şablon, 20000 kâğıt ebadı eklendi; ayarlar yedektekiyle değişti.');
    expect(await p.evaluate(() => JSON.parse(localStorage.getItem('velmarquin-paper-sizes') ?? '[]').length)).toBe(20_000);
    expect(s.hatalar).toEqual([]);
  });

  const profiller = (p: Page) => p.getByRole('region', { name: 'Renk profilleri' });

  test.each<[string, () => string, string]>([
    ['a profile whose description claims 4 GB, in a 20 MB file', () => uzunAdliProfil(klasor, 20), 'A'.repeat(127) + '…'],
    ['a profile whose multi-language description holds 5.2 million characters', () => coklukAdliProfil(klasor, 5_200_000), 'Ş'.repeat(127) + '…'],
  ])('%s is stored under a name of 128 characters', async (ad, dosya, isim) => {
    const p = s.sayfa;
    const yol = dosya();
    const dosyaAdi = yol.slice(yol.lastIndexOf('/') + 1);
    const bolum = profiller(p);
    const girdi = bolum.locator('li', { hasText: dosyaAdi });
    await olcerek(ad, bellek, p, () => dosyaSec(p, () => bolum.getByRole('button', { name: 'Profil ekle (.icc / .icm)' }).click(), [yol]), girdi.or(bolum.getByRole('alert')));
    expect(await girdi.locator('strong').textContent()).toBe(isim);
    // The next action is at once: the profile deleted and the list read again.
    await girdi.getByRole('button', { name: /profilini sil$/ }).click();
    await girdi.waitFor({ state: 'detached', ...AG });
  });

  test('a profile of 300 MB is refused by its size before it is read', async () => {
    const p = s.sayfa;
    const yol = devProfil(klasor, 300);
    const bolum = profiller(p);
    await olcerek('a profile of 300 MB', bellek, p, () => dosyaSec(p, () => bolum.getByRole('button', { name: 'Profil ekle (.icc / .icm)' }).click(), [yol]), bolum.locator('[role="alert"], li'));
    expect(await bolum.getByRole('alert').textContent()).toBe(`dev.icc: ${profilCokBuyuk(300 * MB)}`);
    expect(s.hatalar).toEqual([]);
  });
});

describe('job names', () => {
  let s: AcikSayfa;
  const satir = (p: Page, ad: string) => p.locator('.isler-satir', { hasText: ad });
  const uyari = (p: Page) => p.locator('.global-error span');

  beforeAll(async () => {
    s = await sayfaAc(tarayici, sunucu);
    await s.sayfa.locator('.isler').waitFor();
  });

  afterAll(async () => {
    await s?.kapat();
  });

  const adlar = (p: Page) => p.locator('.isler-satir .job-ad-yazi').allTextContents();
  const eklenince = async (p: Page, dosya: { ad: string; tur: string; icerik: Uint8Array }) => {
    const n = (await adlar(p)).length;
    await dosyaBirak(p, '.workspace', [dosya]);
    await expect.poll(async () => (await adlar(p)).length, AG).toBe(n + 1);
  };

  test('a file name with a right-to-left override, and one with nothing visible, become clean job names', async () => {
    const p = s.sayfa;
    await eklenince(p, { ad: 'fatura\u202efdp.exe.pdf', tur: 'application/pdf', icerik: await kartPdf() });
    expect(await uyari(p).allTextContents()).toEqual(['faturafdp.exe.pdf: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.']);
    await eklenince(p, { ad: '\u2067 \u200b\u2069.pdf', tur: 'application/pdf', icerik: await kartPdf() });
    expect(await uyari(p).allTextContents()).toEqual(['Adı boş (görünen harfi olmayan) bir iş "Adsız iş.pdf" adını aldı.']);
    expect((await adlar(p)).sort()).toEqual(['Adsız iş.pdf', 'faturafdp.exe.pdf']);
  });

  test('a rename typed with direction controls is cleaned, a blank one refused', async () => {
    const p = s.sayfa;
    const bildirim = p.locator('.isler-bildirim');
    const kutu = p.getByRole('textbox', { name: 'İş adı' });
    const yeniden = async (eski: string, yazilan: string) => {
      await satir(p, eski).locator('.job-ad-yazi').click();
      await p.keyboard.press('F2');
      await kutu.fill(yazilan);
      await kutu.press('Enter');
      await kutu.waitFor({ state: 'detached' });
    };
    await yeniden('faturafdp.exe.pdf', 'Teklif \u202efdp.exe');
    expect((await adlar(p)).sort()).toEqual(['Adsız iş.pdf', 'Teklif fdp.exe']);
    expect(await bildirim.allTextContents()).toEqual([IS_ADI_YON_TEMIZLENDI]);
    await yeniden('Teklif fdp.exe', ' \u202e ');
    expect((await adlar(p)).sort()).toEqual(['Adsız iş.pdf', 'Teklif fdp.exe']);
    expect(await bildirim.allTextContents()).toEqual([IS_ADI_BOS]);
  });

  test('a backup holding a job named with a right-to-left override restores it under a clean name', async () => {
    const p = s.sayfa;
    const yol = isliYedek(klasor, 'isli.json', [
      { id: 'rlo-is-0000-0000-0000-000000000001', name: 'sözleşme\u202efdp.scr', config: defaultLayoutConfig(1, 85, 55), pdf: await kartPdf() },
    ]);
    await bolumeGit(p, 'Ayarlar');
    await dosyaSec(p, () => p.getByRole('button', { name: 'Yedekten geri yükle' }).click(), [yol]);
    const yedek = p.getByRole('region', { name: 'Yedek' });
    await yedek.locator('[role="status"], [role="alert"]').first().waitFor(AG);
    expect(await yedek.locator('[role="status"], [role="alert"]').allTextContents()).toEqual([
      '1 iş, 0 şablon, 0 kâğıt ebadı eklendi; 1 işin adı düzeltildi (görünmez yazı yönü karakteri ya da boş ad); ayarlar yedektekiyle değişti.',
    ]);
    await bolumeGit(p, 'İşler');
    await expect.poll(() => adlar(p), AG).toContain('sözleşmefdp.scr');
    expect(s.hatalar).toEqual([]);
  });
});
