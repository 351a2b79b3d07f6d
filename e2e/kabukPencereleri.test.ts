// The shell's dialogs against the loopback test host and its stand-ins of the maker's service and
// version feed: problem reports with consent, feedback, the update notice and the shortcut list.

import { PDFDocument } from 'pdf-lib';
import type { Browser, Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu, type ServisKaydi } from './destek/sinama';
import { dosyaBirak, sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

const EKRAN = process.env.VELMARQUIN_EKRAN_GORUNTUSU;
async function goruntu(sayfa: Page, ad: string) {
  if (EKRAN) await sayfa.screenshot({ path: `${EKRAN}/${ad}.png` });
}

async function kayitlar(yol: string): Promise<ServisKaydi[]> {
  return (await sunucu.servisKayitlari()).filter((k) => k.yol === yol);
}

const RAPOR = '/sahte-servis/sendErrorReport';
const GERI_BILDIRIM = '/sahte-servis/sendFeedback';
const FEED = '/sahte-surum/surum.json';

/** Sets local storage of the page's origin and reloads, as a later start would find it. */
async function depoylaYenidenYukle(s: AcikSayfa, degerler: Record<string, string | null>) {
  await s.sayfa.evaluate((d) => {
    for (const [k, v] of Object.entries(d)) {
      if (v === null) localStorage.removeItem(k);
      else localStorage.setItem(k, v);
    }
  }, degerler);
  await s.sayfa.reload();
  await s.sayfa.locator('.isler').waitFor();
}

const kuyruk = (s: AcikSayfa) =>
  s.sayfa.evaluate(() => JSON.parse(localStorage.getItem('velmarquin-hata-kuyrugu') ?? 'null') as { olaylar: { ileti?: string; tur: string }[] } | null);
const tercih = (s: AcikSayfa) => s.sayfa.evaluate(() => (JSON.parse(localStorage.getItem('velmarquin-preferences') ?? '{}') as { hataRaporu?: string }).hataRaporu);

function sayfaHatasi(s: AcikSayfa, ileti: string) {
  return s.sayfa.evaluate((m) => {
    setTimeout(() => {
      throw new Error(m);
    });
  }, ileti);
}

/**
 * Counts the ticks of the page's freeze watch (its one repeating one-second timer) in
 * `window.__tik`; with `tut` > 0 it also holds the page's thread that many milliseconds right after
 * the watch is installed, as a machine busy with other programs holds a starting page.
 */
const tikSayaci = (tut = 0) => `(() => {
  const asil = window.setInterval.bind(window);
  window.__tik = 0;
  window.setInterval = (f, ms, ...a) => {
    if (ms !== 1000) return asil(f, ms, ...a);
    if (${tut} > 0) setTimeout(() => { const t = performance.now(); while (performance.now() - t < ${tut}) {} window.__tutuldu = true; }, 0);
    return asil((...b) => { f(...b); window.__tik++; }, ms, ...a);
  };
})();`;

/** Waits until the freeze watch has ticked `n` more times. */
async function tiklar(s: AcikSayfa, n: number) {
  const t = await s.sayfa.evaluate(() => (window as never as { __tik: number }).__tik);
  await s.sayfa.waitForFunction((h) => (window as never as { __tik: number }).__tik >= h, t + n);
}

describe('problem reports', () => {
  test('a start held up by a busy machine is not a freeze: no question, and F1 still opens the list', async () => {
    const s = await sayfaAc(tarayici, sunucu, { servisler: true, onceki: tikSayaci(7_000) });
    try {
      await s.sayfa.locator('.isler').waitFor();
      await s.sayfa.waitForFunction(() => (window as never as { __tutuldu?: boolean }).__tutuldu === true);
      // The watch has judged the 7 s gap and a tick after it.
      await tiklar(s, 2);
      expect((await kuyruk(s))?.olaylar ?? []).toEqual([]);
      expect(await s.sayfa.locator('[role="dialog"][aria-label="Hata raporu gönderilsin mi"]').count()).toBe(0);
      await s.sayfa.keyboard.press('F1');
      await s.sayfa.locator('[role="dialog"][aria-label="Klavye kısayolları"]').waitFor();
    } finally {
      await s.kapat();
    }
  });

  test('a hang once the page has settled is still a freeze: the page held for 7 s raises the question', async () => {
    const s = await sayfaAc(tarayici, sunucu, { servisler: true, onceki: tikSayaci() });
    try {
      // The job list is drawn (adding is enabled), and the page then keeps time for a few ticks.
      await expect.poll(() => s.sayfa.locator('button.home-add').isEnabled()).toBe(true);
      await tiklar(s, 5);
      expect((await kuyruk(s))?.olaylar ?? []).toEqual([]);
      await s.sayfa.evaluate(() => {
        const t = performance.now();
        while (performance.now() - t < 7_000);
      });
      await s.sayfa.locator('[role="dialog"][aria-label="Hata raporu gönderilsin mi"]').waitFor();
      const [olay] = (await kuyruk(s))!.olaylar as { tur: string; sure?: number }[];
      expect(olay.tur).toBe('donma');
      expect(olay.sure).toBeGreaterThanOrEqual(7_000);
    } finally {
      await s.kapat();
    }
  });

  test('an uncaught error raises the consent prompt once; yes sends one scrubbed report', async () => {
    await sunucu.servisYaniti(RAPOR, 200);
    const s = await sayfaAc(tarayici, sunucu, { servisler: true });
    try {
      await s.sayfa.locator('.isler').waitFor();
      const soru = s.sayfa.locator('[role="dialog"][aria-label="Hata raporu gönderilsin mi"]');
      await sayfaHatasi(s, 'Error opening file /home/ayse/İşler/kart.pdf: Permission denied');
      await soru.waitFor();
      await goruntu(s.sayfa, 'hata-izni');
      await expect.poll(() => s.sayfa.evaluate(() => document.activeElement?.textContent)).toBe('Evet, gönderilsin');
      await sayfaHatasi(s, 'ikinci hata "Ayşe Kartvizit" için');
      await expect.poll(async () => (await kuyruk(s))?.olaylar.length).toBe(2);
      expect(await soru.count()).toBe(1);
      expect(await kayitlar(RAPOR)).toEqual([]);
      await s.sayfa.getByRole('button', { name: 'Evet, gönderilsin' }).click();
      await soru.waitFor({ state: 'detached' });
      expect(await tercih(s)).toBe('evet');
      await expect.poll(async () => (await kayitlar(RAPOR)).length, { timeout: 5_000 }).toBe(1);
      const [k] = await kayitlar(RAPOR);
      expect(k).toMatchObject({ yontem: 'POST', icerikTuru: 'application/json', referer: null, cookie: null });
      const govde = JSON.parse(k.govde) as Record<string, unknown> & { olaylar: { tur: string; ileti: string }[] };
      expect(Object.keys(govde)).toEqual(['kurulum', 'surum', 'platform', 'cekirdek', 'bellek', 'isSayisi', 'isMb', 'acikIs', 'olaylar']);
      expect(govde).toMatchObject({ surum: '1.0.32', platform: 'Linux x86_64', isSayisi: 0, acikIs: null });
      expect(govde.olaylar.map((o) => o.tur)).toEqual(['program-hatasi', 'program-hatasi']);
      expect(govde.olaylar[0].ileti).toMatch(/^Uncaught Error: Error opening file \[yol\]: Permission denied @/);
      expect(govde.olaylar[1].ileti).toMatch(/^Uncaught Error: ikinci hata "…" için @/);
      expect(k.govde).not.toContain('ayse');
      await expect.poll(async () => (await kuyruk(s))?.olaylar.length).toBe(0);
    } finally {
      await s.kapat();
    }
  });

  test('twenty queued events go as ten, then ten; 500 keeps a batch, 400 removes it', async () => {
    const s = await sayfaAc(tarayici, sunucu, { servisler: true });
    try {
      await s.sayfa.locator('.isler').waitFor();
      const olaylar = Array.from({ length: 20 }, (_, i) => ({ zaman: Date.UTC(2026, 0, 1) + i, tur: 'kayit-hatasi', ileti: `hata ${i}` }));
      const onceki = (await kayitlar(RAPOR)).length;
      await sunucu.servisYaniti(RAPOR, 500);
      await depoylaYenidenYukle(s, {
        'velmarquin-preferences': JSON.stringify({ hataRaporu: 'evet' }),
        'velmarquin-hata-kuyrugu': JSON.stringify({ olaylar, gun: '2026-01-01', gunluk: 20 }),
      });
      await expect.poll(async () => (await kayitlar(RAPOR)).length, { timeout: 5_000 }).toBe(onceki + 1);
      await s.sayfa.waitForTimeout(500);
      expect((await kuyruk(s))?.olaylar).toHaveLength(20);

      await sunucu.servisYaniti(RAPOR, 400);
      await s.sayfa.reload();
      await expect.poll(async () => (await kayitlar(RAPOR)).length, { timeout: 8_000 }).toBe(onceki + 3);
      const iki = (await kayitlar(RAPOR)).slice(onceki + 1);
      // The second batch follows the first success after 3 s (timers never fire early).
      expect(iki[1].ms - iki[0].ms).toBeGreaterThanOrEqual(2_999);
      const gidenler = iki.map((k) => (JSON.parse(k.govde) as { olaylar: { ileti: string }[] }).olaylar);
      expect(gidenler.map((o) => o.length)).toEqual([10, 10]);
      expect(gidenler[0][0].ileti).toBe('hata 0');
      expect(gidenler[1][0].ileti).toBe('hata 10');
      await expect.poll(async () => (await kuyruk(s))?.olaylar.length).toBe(0);
    } finally {
      await sunucu.servisYaniti(RAPOR, 200);
      await s.kapat();
    }
  });

  test('"Hayır" empties the queue; Esc is "Şimdi değil" and changes no preference', async () => {
    const s = await sayfaAc(tarayici, sunucu, { servisler: true });
    try {
      await s.sayfa.locator('.isler').waitFor();
      const soru = s.sayfa.locator('[role="dialog"][aria-label="Hata raporu gönderilsin mi"]');
      await sayfaHatasi(s, 'birinci');
      await soru.waitFor();
      await s.sayfa.keyboard.press('Escape');
      await soru.waitFor({ state: 'detached' });
      expect(await tercih(s)).toBeUndefined();
      expect((await kuyruk(s))?.olaylar).toHaveLength(1);

      await s.sayfa.reload();
      await s.sayfa.locator('.isler').waitFor();
      await sayfaHatasi(s, 'ikinci');
      await soru.waitFor();
      await s.sayfa.getByRole('button', { name: 'Hayır' }).click();
      await soru.waitFor({ state: 'detached' });
      expect(await tercih(s)).toBe('hayir');
      expect(await kuyruk(s)).toEqual({ olaylar: [], gun: '', gunluk: 0 });
      await sayfaHatasi(s, 'üçüncü');
      await s.sayfa.waitForTimeout(300);
      expect((await kuyruk(s))?.olaylar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('host crash records become "cokme" events and the crash sentence', async () => {
    const kayit = { zaman: Date.now() - 1000, tur: 'sayfa', sebep: 'cokme', cikisKodu: 0, bellek: { toplamMb: 2048, bosMb: 100, yuzde: 93 }, neYapildi: 'yeniden-yuklendi' };
    await sunucu.yerelYaz('cokmeler.json', JSON.stringify([kayit]));
    const s = await sayfaAc(tarayici, sunucu, { servisler: true });
    try {
      const banner = s.sayfa.locator('.global-error[role="alert"]');
      await banner.waitFor();
      expect(await banner.textContent()).toContain('Program az önce bilgisayarın belleği yetmediği için yeniden yüklendi (bellek %93 doluydu).');
      await expect.poll(async () => (await kuyruk(s))?.olaylar.at(-1)).toMatchObject({
        tur: 'cokme',
        ileti: 'sayfa/cokme',
        ayrinti: { tur: 'sayfa', sebep: 'cokme', cikisKodu: 0, neYapildi: 'yeniden-yuklendi', bellekYuzde: 93, bosMb: 100, toplamMb: 2048 },
      });
    } finally {
      await s.kapat();
    }
  });
});

describe('feedback', () => {
  test('five letters enable sending; the service gets the body; its error and a lost connection are shown; Esc closes after success', async () => {
    const s = await sayfaAc(tarayici, sunucu, { servisler: true });
    try {
      await s.sayfa.locator('.isler').waitFor();
      await s.sayfa.locator('.brandbar button', { hasText: 'Geri bildirim' }).click();
      const dialog = s.sayfa.locator('[role="dialog"][aria-label="Geri bildirim"]');
      await dialog.waitFor();
      const gonder = dialog.getByRole('button', { name: 'Gönder' });
      await expect.poll(() => s.sayfa.evaluate(() => document.activeElement?.tagName)).toBe('TEXTAREA');
      await dialog.locator('textarea').fill('   abcd   ');
      expect(await gonder.isDisabled()).toBe(true);
      await dialog.locator('textarea').fill('  abcde ');
      expect(await gonder.isDisabled()).toBe(false);
      await dialog.getByRole('button', { name: 'Bir şey çalışmıyor' }).click();
      expect(await dialog.getByRole('button', { name: 'Bir şey çalışmıyor' }).getAttribute('aria-pressed')).toBe('true');
      await goruntu(s.sayfa, 'geri-bildirim');

      await sunucu.servisYaniti(GERI_BILDIRIM, 429, { error: 'Bugün çok geri bildirim geldi, yarın tekrar dene.' });
      await gonder.click();
      await dialog.locator('[role="alert"]').waitFor();
      expect(await dialog.locator('[role="alert"]').textContent()).toBe('Bugün çok geri bildirim geldi, yarın tekrar dene.');
      await goruntu(s.sayfa, 'geri-bildirim-hata');
      const [k] = await kayitlar(GERI_BILDIRIM);
      expect(JSON.parse(k.govde)).toMatchObject({ message: '  abcde ', kind: 'hata', email: '', screen: 'ana ekran', appVersion: '1.0.32' });
      expect(k.referer).toBeNull();

      await s.sayfa.route('**/sahte-servis/sendFeedback', (r) => r.abort('connectionrefused'));
      await gonder.click();
      await expect
        .poll(() => dialog.locator('[role="alert"]').textContent())
        .toBe('İnternete bağlanılamadı. Bağlantını kontrol edip tekrar dene.');
      await s.sayfa.unroute('**/sahte-servis/sendFeedback');

      await sunucu.servisYaniti(GERI_BILDIRIM, 200);
      await gonder.click();
      await dialog.locator('.feedback-done').waitFor();
      await goruntu(s.sayfa, 'geri-bildirim-tesekkur');
      await s.sayfa.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
    } finally {
      await s.kapat();
    }
  });

  test('without the maker\'s address the dialog gives the connection sentence and nothing is requested', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      const onceki = (await sunucu.servisKayitlari()).length;
      await s.sayfa.locator('.brandbar button', { hasText: 'Geri bildirim' }).click();
      const dialog = s.sayfa.locator('[role="dialog"][aria-label="Geri bildirim"]');
      await dialog.locator('textarea').fill('bir deneme');
      await dialog.getByRole('button', { name: 'Gönder' }).click();
      await expect.poll(() => dialog.locator('[role="alert"]').textContent()).toBe('İnternete bağlanılamadı. Bağlantını kontrol edip tekrar dene.');
      expect((await sunucu.servisKayitlari()).length).toBe(onceki);
      expect(s.istekler.filter((r) => !r.url().startsWith(sunucu.koken))).toEqual([]);
    } finally {
      await s.kapat();
    }
  });
});

describe('update notice', () => {
  test('a newer feed version is announced, stays dismissed for that version, and opens only the configured page', async () => {
    await sunucu.servisYaniti(FEED, 200, { surum: '1.0.33' });
    const s = await sayfaAc(tarayici, sunucu, { servisler: true });
    try {
      const chip = s.sayfa.locator('.brandbar .update-chip');
      await chip.waitFor();
      expect(await chip.locator('button').first().textContent()).toBe(' Yeni sürüm 1.0.33');
      await goruntu(s.sayfa, 'guncelleme');
      await chip.locator('button').first().click();
      await expect.poll(() => sunucu.acilanlar()).toEqual(['https://indirme.sinama.invalid/velmarquin']);
      // An address other than the configured one is refused by the host.
      const red = await s.sayfa.evaluate(async (kanal) => {
        const y = await fetch(`${kanal}plugin%3Aopener%7Copen_url`, {
          method: 'POST',
          headers: { 'content-type': 'application/json', ...(window as unknown as { __VELMARQUIN_KOPRU__: { basliklar: Record<string, string> } }).__VELMARQUIN_KOPRU__.basliklar },
          body: JSON.stringify({ url: 'https://kotu.ornek.net/' }),
        });
        return y.status;
      }, '/ipc/');
      expect(red).toBeGreaterThanOrEqual(400);
      expect(await sunucu.acilanlar()).toHaveLength(1);

      await chip.getByRole('button', { name: 'Sürüm duyurusunu kapat' }).click();
      await chip.waitFor({ state: 'detached' });
      const istekSayisi = (await kayitlar(FEED)).length;
      await s.sayfa.reload();
      await expect.poll(async () => (await kayitlar(FEED)).length).toBe(istekSayisi + 1);
      await s.sayfa.waitForTimeout(300);
      expect(await chip.count()).toBe(0);

      await sunucu.servisYaniti(FEED, 200, { surum: '1.0.34' });
      await s.sayfa.reload();
      await chip.waitFor();
      expect(await chip.textContent()).toContain('Yeni sürüm 1.0.34');

    } finally {
      await s.kapat();
    }
  });

  test('with the notice switched off or outside the host no request is made', async () => {
    await sunucu.servisYaniti(FEED, 200, { surum: '1.0.33' });
    const kapali = await sayfaAc(tarayici, sunucu, {
      servisler: true,
      onceki: `localStorage.setItem('velmarquin-preferences', JSON.stringify({ surumDuyurusu: false }));`,
    });
    const disarida = await sayfaAc(tarayici, sunucu, { kopru: false });
    try {
      await kapali.sayfa.locator('.isler').waitFor();
      await disarida.sayfa.waitForLoadState('networkidle');
      await kapali.sayfa.waitForTimeout(500);
      for (const s of [kapali, disarida]) expect(s.istekler.filter((r) => r.url().includes('/sahte-'))).toEqual([]);
      expect(await kapali.sayfa.locator('.update-chip').count()).toBe(0);
    } finally {
      await kapali.kapat();
      await disarida.kapat();
    }
  });
});

describe('shortcut list', () => {
  test('F1 opens the list and Esc closes it', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.isler').waitFor();
      await s.sayfa.keyboard.press('F1');
      const dialog = s.sayfa.locator('[role="dialog"][aria-label="Klavye kısayolları"]');
      await dialog.waitFor();
      expect(await dialog.locator('section[aria-label="Genel"] kbd').first().textContent()).toBe('Ctrl');
      await goruntu(s.sayfa, 'kisayollar');
      await s.sayfa.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
    } finally {
      await s.kapat();
    }
  });
});

describe('close confirmation', () => {
  test('while a file is being added a close request asks first, and Esc keeps the window', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    let birak: () => void = () => undefined;
    const bekletilen = new Promise<void>((coz) => (birak = coz));
    try {
      // The desktop grants the close-request channel; the test host has no window, so the test does.
      await s.sayfa.route('**/ipc/plugin%3Aevent%7Clisten', (r: Route) => r.fulfill({ status: 200, contentType: 'application/json', body: '7' }));
      // Hold the end of the upload so that the add stays under way.
      await s.sayfa.route('**/ipc/kaynak_bitir', async (r: Route) => {
        await bekletilen;
        await r.continue();
      });
      await s.sayfa.locator('.isler').waitFor();
      const belge = await PDFDocument.create();
      belge.addPage([255.12, 141.73]);
      await dosyaBirak(s.sayfa, '.workspace', [{ ad: 'uzun.pdf', tur: 'application/pdf', icerik: await belge.save() }]);
      const onay = s.sayfa.locator('[role="dialog"][aria-label="Program kapatılsın mı"]');
      await expect
        .poll(async () => {
          await s.sayfa.evaluate(() => window.dispatchEvent(new Event('velmarquin-kapanma-istegi', { cancelable: true })));
          return onay.count();
        })
        .toBe(1);
      await expect.poll(() => s.sayfa.evaluate(() => document.activeElement?.textContent)).toBe('Kapatma');
      await goruntu(s.sayfa, 'kapanis-onayi');
      await s.sayfa.keyboard.press('Escape');
      await onay.waitFor({ state: 'detached' });
      expect(s.istekler.filter((r) => r.url().includes('plugin%3Awindow%7Cdestroy'))).toEqual([]);
    } finally {
      birak();
      await s.kapat();
    }
  });
});
