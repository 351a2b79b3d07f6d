// The export dialog as a user drives it in Chromium against the loopback host: Ctrl+E, the rows, the
// options, the primary button, the host's save and folder dialogs, the toast, and Ctrl+E while a
// run is busy. The editor around it is a stand-in (e2e/destek/disaAktarimSahnesi.tsx) until the
// job editor is in the program; the dialog, its hook, the run and the services are the page's own.

import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { pdfx4Denetle } from '../ui/export/sinama/pdfxDenetimi';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { KART_DUZENI, kartKaynagi } from './destek/kartKaynagi';
import { DISA_AKTARIM_ISCISI, paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;
let isciKodu = '';
let sahneKodu = '';
let klasor = '';
let kaynak: number[] = [];

beforeAll(async () => {
  [sunucu, tarayici, isciKodu, sahneKodu] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle({ ...DISA_AKTARIM_ISCISI, uretim: true }),
    paketle({ giris: 'e2e/destek/disaAktarimSahnesi.tsx', bicim: 'iife', ad: '__sahne', uretim: true }),
  ]);
  kaynak = [...(await kartKaynagi())];
  klasor = mkdtempSync(join(tmpdir(), 'vq-e2e-pencere-'));
}, 120_000);

afterAll(async () => {
  await acik?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
  if (klasor) rmSync(klasor, { recursive: true, force: true });
});

// One page for every test (loading the page and the bundles is the slow part); each test mounts
// its own stand-in editor in place of the one before.
let acik: AcikSayfa | undefined;

/** The stand-in editor of the card job, its layout laid over the card's. */
async function sahne(yama: Record<string, unknown> = {}): Promise<AcikSayfa> {
  if (!acik) {
    acik = await sayfaAc(tarayici, sunucu);
    await acik.sayfa.evaluate(sahneKodu);
  }
  const s = acik;
  await s.sayfa.evaluate(
    async ({ isciKodu, kaynak, duzen }) => {
      const w = window as never as { __isciAdresi: string; __sahne: any };
      w.__isciAdresi = URL.createObjectURL(new Blob([isciKodu], { type: 'text/javascript' }));
      await w.__sahne.sahneyiKur(new Uint8Array(kaynak), { ...w.__sahne.defaultLayoutConfig(2, 85, 55), ...duzen });
    },
    { isciKodu, kaynak, duzen: { ...KART_DUZENI, ...yama } },
  );
  await s.sayfa.locator('.sahne .disa-dugme').waitFor();
  return s;
}

const pencere = (s: AcikSayfa) => s.sayfa.getByRole('dialog', { name: 'PDF dışa aktar' });
const birincil = (s: AcikSayfa) => pencere(s).locator('button.primary');
const bildirim = (s: AcikSayfa) => s.sayfa.locator('.sahne-bildirim');

describe('export dialog in Chromium', { timeout: 120_000 }, () => {
  test('Ctrl+E, keep PDF/X-4, Aktar, the save dialog: the toast and a sound file', async () => {
    const s = await sahne();
    try {
      await s.sayfa.keyboard.press('Control+e');
      await pencere(s).waitFor();
      await expect.poll(() => pencere(s).locator('p').first().textContent()).toBe('Bu işte 1 tabaka var (2 yüz: her tabakanın önü ve arkası).');
      const pdfx = pencere(s).getByRole('checkbox', { name: /PDF\/X-4:2008/ });
      expect(await pdfx.isChecked()).toBe(true);
      // The hint names the built-in profile once its load, started by the dialog, has ended.
      await expect.poll(() => pencere(s).textContent()).toContain('Renk profili (FOGRA39L (Argyll colprof)) dosyaya gömülür');
      expect(await birincil(s).textContent()).toBe('Aktar');
      await s.sayfa.screenshot({ path: join(klasor, 'pencere.png') });

      const hedef = join(klasor, 'kart.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await birincil(s).click();
      await expect.poll(() => bildirim(s).textContent(), { timeout: 60_000 }).toMatch(/^2 yüzlü PDF hazır\. /);
      expect(await pencere(s).count()).toBe(0);
      await pdfDenetle(hedef);
      expect(pdfx4Denetle(new Uint8Array(readFileSync(hedef)), { kimlik: 'FOGRA39', baslik: 'Kartvizit' }).sorunlar).toEqual([]);
      expect((await sunucu.gosterilenDiyaloglar()).at(-1)).toMatchObject({ tur: 'kaydet', onerilenAd: 'Kartvizit_duzen.pdf' });
      // The dialog now tells the last size.
      await s.sayfa.keyboard.press('Control+e');
      await expect.poll(() => pencere(s).textContent()).toMatch(/Son kayıt: Dosya: /);
      await pencere(s).getByRole('button', { name: 'Vazgeç' }).click();
      expect(await pencere(s).count()).toBe(0);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });

  test('Ctrl+E during a run does nothing; the button shows the run', async () => {
    const s = await sahne();
    try {
      await s.sayfa.evaluate(() => {
        const w = window as never as { __kayitKapisi: Promise<void>; __kapiyiAc: () => void };
        w.__kayitKapisi = new Promise((coz) => (w.__kapiyiAc = coz));
      });
      await s.sayfa.keyboard.press('Control+e');
      await birincil(s).click();
      const dugme = s.sayfa.locator('.sahne .disa-dugme');
      await expect.poll(() => dugme.getAttribute('aria-busy')).toBe('true');
      expect(await dugme.isDisabled()).toBe(true);
      await s.sayfa.keyboard.press('Control+e');
      await dugme.click({ force: true });
      expect(await pencere(s).count()).toBe(0);
      await s.sayfa.locator('.sahne').screenshot({ path: join(klasor, 'mesgul.png') });
      const hedef = join(klasor, 'kart-kapi.pdf');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      await s.sayfa.evaluate(() => (window as never as { __kapiyiAc: () => void }).__kapiyiAc());
      await expect.poll(() => bildirim(s).textContent(), { timeout: 60_000 }).toMatch(/^2 yüzlü PDF hazır\./);
      expect(await dugme.getAttribute('aria-busy')).toBeNull();
      expect(await s.sayfa.locator('.sahne-durum').getAttribute('data-mesgul')).toBe('1');
      await pdfDenetle(hedef);
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });

  test('a chosen profile missing from this computer: its note in "Kayıt notları"', async () => {
    const s = await sahne({ ciktiProfili: 'Kuşe 2|4000' });
    try {
      await s.sayfa.keyboard.press('Control+e');
      const secim = pencere(s).getByRole('combobox', { name: 'Renk profili (çıktı amacı)' });
      expect(await secim.locator('option:checked').textContent()).toBe('Kuşe 2 (bu bilgisayarda yok)');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: join(klasor, 'profilsiz.pdf') });
      await birincil(s).click();
      const notlar = s.sayfa.getByRole('dialog', { name: 'Kayıt notları' });
      await notlar.waitFor({ timeout: 60_000 });
      expect(await notlar.locator('li').allTextContents()).toEqual([
        'Seçili renk profili bu bilgisayarda yok (Ayarlar → Renk profilleri); PDF/X-4 programın profiliyle (FOGRA39L (Argyll colprof)) kaydedildi.',
      ]);
      await notlar.getByRole('button', { name: 'Tamam' }).click();
      expect(await notlar.count()).toBe(0);
      await pdfDenetle(join(klasor, 'profilsiz.pdf'));
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });

  test('a host save failure: "PDF üretilemedi" with the host\'s sentence', async () => {
    const s = await sahne();
    try {
      await s.sayfa.keyboard.press('Control+e');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: join(klasor, 'olmayan', 'alt', 'kart.pdf') });
      await birincil(s).click();
      const hata = s.sayfa.getByRole('dialog', { name: 'Dışa aktarma başarısız' });
      await hata.waitFor({ timeout: 60_000 });
      expect(await hata.locator('strong').textContent()).toBe('PDF üretilemedi');
      // The missing folder is named in Turkish (the system's words only as the detail), and the
      // hint does not send the user to the layout.
      const [cumle, ipucu] = await hata.locator('p').allTextContents();
      const bas = `Dosya yazılamadı: klasör bulunamadı: ${join(klasor, 'olmayan', 'alt')}. `;
      expect(cumle.startsWith(bas) && cumle.endsWith(', hata 2)') && cumle.includes(' (Ayrıntı: ')).toBe(true);
      expect(ipucu).toBe('Düzende değişiklik gerekmez: kaydetmedeki sorunu giderip yeniden aktar.');
      expect(await bildirim(s).textContent()).toBe('');
      await hata.getByRole('button', { name: 'Tamam' }).click();
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });

  test('an overflowing layout: the error row and a disabled button', async () => {
    const s = await sahne({ sw: 190, sh: 330 });
    try {
      await s.sayfa.keyboard.press('Control+e');
      await pencere(s).waitFor();
      expect(await pencere(s).textContent()).toContain(
        'Yerleşim tabakaya sığmıyor, PDF üretilemez: vazgeç deyip sağ paneldeki ölçüleri ya da montajı düzelt.',
      );
      expect(await birincil(s).isDisabled()).toBe(true);
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });

  test('split every 2 sheets of 5: the folder dialog, three parts, the toast naming the folder, the step kept', async () => {
    const s = await sahne({ quantities: { '0': 50 } });
    try {
      await s.sayfa.keyboard.press('Control+e');
      const kutu = pencere(s).getByRole('textbox', { name: 'Kaç tabakada bir bölünsün' });
      await kutu.fill('2');
      await kutu.press('Tab');
      await expect.poll(() => birincil(s).textContent()).toBe('3 dosya olarak aktar');
      expect(await pencere(s).textContent()).toContain('3 ayrı dosya olacak (Kartvizit_bolum-1.pdf…).');
      const yer = mkdtempSync(join(klasor, 'bolum-'));
      await sunucu.diyalogYanitla({ tur: 'klasor', yol: yer });
      await birincil(s).click();
      await expect.poll(() => bildirim(s).textContent(), { timeout: 60_000 }).toMatch(/^3 bölüm kaydedildi → /);
      const [yeni] = readdirSync(yer);
      expect(await bildirim(s).textContent()).toContain(`${yeni}.`);
      expect(readdirSync(join(yer, yeni)).sort()).toEqual(['Kartvizit_bolum-1.pdf', 'Kartvizit_bolum-2.pdf', 'Kartvizit_bolum-3.pdf']);
      for (const d of readdirSync(join(yer, yeni))) await pdfDenetle(join(yer, yeni, d));
      expect(await s.sayfa.locator('.sahne-durum').getAttribute('data-bolme')).toBe('2');
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });

  test('a proof of 1 sheet: {base}_prova.pdf, the split step unchanged', async () => {
    const s = await sahne({ quantities: { '0': 50 }, splitEvery: 2 });
    try {
      await s.sayfa.keyboard.press('Control+e');
      await pencere(s).getByRole('checkbox', { name: /Prova:/ }).check();
      await expect.poll(() => birincil(s).textContent()).toBe('Prova aktar (1 tabaka)');
      expect(await pencere(s).textContent()).toContain('Prova: ilk 1 tabaka (önü ve arkası) tek dosya olarak kaydedilir: Kartvizit_prova.pdf; bölme ayarı kullanılmaz.');
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: join(klasor, 'prova.pdf') });
      await birincil(s).click();
      await expect.poll(() => bildirim(s).textContent(), { timeout: 60_000 }).toMatch(/^Prova hazır: 2 yüz \(ilk 1 tabaka\)\./);
      expect((await sunucu.gosterilenDiyaloglar()).at(-1)?.onerilenAd).toBe('Kartvizit_prova.pdf');
      await pdfDenetle(join(klasor, 'prova.pdf'));
      expect(await s.sayfa.locator('.sahne-durum').getAttribute('data-bolme')).toBe('2');
    } finally {
      await s.sayfa.keyboard.press('Escape');
    }
  });
});
