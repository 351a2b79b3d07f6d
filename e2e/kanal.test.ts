// The command channel and the page's start-up against the loopback test host in Chromium.

import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { invokeIle, politikaIhlalleri, sayfaAc, tarayiciBaslat } from './destek/tarayici';

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat({ enBuyukGovde: 1 << 20 }), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

/** Calls the page's own `invoke` inside the page; resolves {ok, deger | bayt} or {ok: false, hata}. */
function sayfadanCagir(sayfa: Page, ad: string, argumanlar: unknown, secenekler: unknown = {}, bayt = false) {
  return invokeIle(
    sayfa,
    `const arg2 = arg.bayt ? new Uint8Array(arg.argumanlar) : arg.argumanlar;
     try {
       const deger = await invoke(arg.ad, arg2, arg.secenekler);
       if (deger instanceof ArrayBuffer) return { ok: true, bayt: Array.from(new Uint8Array(deger)) };
       return { ok: true, deger };
     } catch (hata) {
       return { ok: false, hataTuru: typeof hata, hata: typeof hata === 'string' ? hata : String(hata) };
     }`,
    { ad, argumanlar, secenekler, bayt },
  );
}

describe('the page document', () => {
  test('inside the host: loads under its policy and shows the first screen', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.app-shell .brand-bar').waitFor();
      expect(await s.sayfa.title()).toBe('VelmarQuin');
      expect(await s.sayfa.locator('html').getAttribute('lang')).toBe('tr');
      expect(await s.sayfa.locator('html').getAttribute('spellcheck')).toBe('false');
      expect(await s.sayfa.locator('#root').count()).toBe(1);
      expect(await s.sayfa.locator('.login-screen').count()).toBe(0);
      // The first screen fetched the crash records (none): one call, answered.
      await expect.poll(() => s.istekler.filter((r) => new URL(r.url()).pathname === '/ipc/cokme_kayitlari').length).toBe(1);
      expect(politikaIhlalleri(s.konsol)).toEqual([]);
      expect(s.hatalar).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('a plain browser sees only the notice and makes no call', async () => {
    const s = await sayfaAc(tarayici, sunucu, { kopru: false });
    try {
      const kart = s.sayfa.locator('main.login-screen section.login-card[aria-labelledby="login-title"]');
      await kart.waitFor();
      expect(await s.sayfa.locator('h1#login-title').textContent()).toBe('VelmarQuin masaüstü programıdır');
      expect(await s.sayfa.locator('p.login-reason.subtle').textContent()).toMatch(/^Bu sayfa tarayıcıda çalışmaz\. /);
      expect(await s.sayfa.locator('.login-brand svg[aria-hidden="true"]').count()).toBe(1);
      await s.sayfa.waitForLoadState('networkidle');
      expect(s.istekler.filter((r) => new URL(r.url()).pathname.startsWith('/ipc/'))).toEqual([]);
      expect(await s.sayfa.locator('.app-shell').count()).toBe(0);
      expect(politikaIhlalleri(s.konsol)).toEqual([]);
    } finally {
      await s.kapat();
    }
  });

  test('the policy refuses evaluation of text as code', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      // A script element with inline text is refused; the page's own modules load.
      const sonuc = await invokeIle(
        s.sayfa,
        `const ihlal = new Promise((r) => document.addEventListener('securitypolicyviolation', (o) => r(o.violatedDirective), { once: true }));
         const e = document.createElement('script');
         e.textContent = 'window.__icerden = 1;';
         document.head.appendChild(e);
         const yonerge = await ihlal;
         return { icerden: window.__icerden ?? null, modul: typeof invoke, yonerge };`,
      );
      expect(sonuc).toEqual({ icerden: null, modul: 'function', yonerge: expect.stringMatching(/^script-src/) });
      expect(politikaIhlalleri(s.konsol).length).toBeGreaterThan(0);
    } finally {
      await s.kapat();
    }
  });
});

describe('invoke', () => {
  let sayfa: Awaited<ReturnType<typeof sayfaAc>>;
  beforeAll(async () => {
    sayfa = await sayfaAc(tarayici, sunucu);
    await sayfa.sayfa.locator('.app-shell').waitFor();
  });
  afterAll(async () => {
    await sayfa?.kapat();
  });

  test('round-trips JSON, bytes and a Turkish sentence unchanged', async () => {
    const deger = { metin: 'Şükrü’nün ığdır çiçeği — ✓ 😀', sayi: 18446744073709552000, liste: [1, null, true], ic: { a: [] } };
    expect(await sayfadanCagir(sayfa.sayfa, 'sinama_yankisi', deger)).toEqual({ ok: true, deger });

    const bayt = Array.from({ length: 300 }, (_, i) => (i * 7) % 256);
    expect(await sayfadanCagir(sayfa.sayfa, 'sinama_yankisi', bayt, {}, true)).toEqual({ ok: true, bayt });
    expect(await sayfadanCagir(sayfa.sayfa, 'sinama_yankisi', [], {}, true)).toEqual({ ok: true, bayt: [] });

    const cumle = 'Kayıt oturumu bulunamadı; yeniden dışa aktar.';
    expect(await sayfadanCagir(sayfa.sayfa, 'sinama_yankisi', { hata: cumle })).toEqual({ ok: false, hataTuru: 'string', hata: cumle });
    // A byte call's failure, its sentence sent percent-encoded in a header.
    expect(
      await sayfadanCagir(sayfa.sayfa, 'sinama_yankisi', [1], { headers: { 'x-hata': encodeURIComponent(cumle) } }, true),
    ).toEqual({ ok: false, hataTuru: 'string', hata: cumle });
  });

  test('the dispatcher answers unknown names and mismatched arguments in its own words', async () => {
    expect(await sayfadanCagir(sayfa.sayfa, 'kaynak_okuu', {})).toEqual({
      ok: false,
      hataTuru: 'string',
      hata: 'Command kaynak_okuu not found',
    });
    expect(await sayfadanCagir(sayfa.sayfa, 'sinama_bekle', { ms: -1 })).toEqual({
      ok: false,
      hataTuru: 'string',
      hata: 'invalid args `ms` for command `sinama_bekle`: invalid value: integer `-1`, expected u64',
    });
    expect(await sayfadanCagir(sayfa.sayfa, 'sinama_bekle', [1, 2], {}, true)).toMatchObject({
      ok: false,
      hata: 'invalid args `ms` for command `sinama_bekle`: command sinama_bekle expected a value for key ms but the IPC call used a bytes payload',
    });
  });

  test('headers pass through; a value outside visible ASCII counts as absent', async () => {
    // The browser itself refuses to send a header value with "ç" (not a byte string): the page
    // must percent-encode, and what it sends arrives unchanged.
    const r = await sayfadanCagir(sayfa.sayfa, 'sinama_basliklari', {}, { headers: { 'x-ad': encodeURIComponent('çizim.pdf'), 'x-ek': 'kesim' } });
    expect(r).toEqual({ ok: true, deger: { 'x-ad': '%C3%A7izim.pdf', 'x-ek': 'kesim' } });
    // Raw bytes past ASCII sent by a client that allows them: absent for the command.
    const d = await sunucu.komut('sinama_basliklari', {}, { 'x-ad': Buffer.from('çizim', 'utf8').toString('latin1') });
    expect(d.deger).toEqual({ 'x-ad': null });
  });

  test('a synchronous command answers while a slow asynchronous one runs', async () => {
    // The slow command waits at a gate until the test opens it, however long the quick one takes.
    const sonuc = await invokeIle<{ oncedenBitti: boolean; bitti: boolean; bellek: unknown }>(
      sayfa.sayfa,
      `let bitti = false;
       const yavas = invoke('sinama_kapida_bekle', { kapi: 'kanal-esz' }).then(() => (bitti = true));
       const bellek = await invoke('sistem_bellegi');
       const oncedenBitti = bitti;
       await invoke('sinama_kapiyi_ac', { kapi: 'kanal-esz' });
       await yavas;
       return { oncedenBitti, bitti, bellek };`,
    );
    expect(sonuc.oncedenBitti).toBe(false);
    expect(sonuc.bitti).toBe(true);
    expect(sonuc.bellek).toMatchObject({ toplamMb: expect.any(Number), bosMb: expect.any(Number), yuzde: expect.any(Number) });
  });
});

describe('the test host refuses', () => {
  test('a call without the token, or with a wrong one', async () => {
    const y = await sunucu.komut('sistem_bellegi', {}, {}, false);
    expect(y.durum).toBe(403);
    const s = await sayfaAc(tarayici, sunucu, { anahtar: 'yanlis' });
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      const r = await s.sayfa.evaluate(async () => {
        const res = await fetch('/ipc/sistem_bellegi', { method: 'POST', body: '{}', headers: { 'content-type': 'application/json' } });
        return res.status;
      });
      expect(r).toBe(403);
    } finally {
      await s.kapat();
    }
  });

  test('a foreign Host header and a body over the cap', async () => {
    // Node's fetch does not let a caller set Host; a raw request does.
    const net = await import('node:net');
    const ham = await new Promise<string>((coz, reddet) => {
      const soket = net.connect(sunucu.port, '127.0.0.1', () => {
        soket.write(`POST /ipc/sistem_bellegi HTTP/1.1\r\nHost: ornek.com:${sunucu.port}\r\nx-sinama-anahtari: ${sunucu.anahtar}\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}`);
      });
      let veri = '';
      soket.on('data', (d) => (veri += d.toString()));
      soket.on('end', () => coz(veri));
      soket.on('error', reddet);
    });
    expect(ham.split('\r\n')[0]).toMatch(/^HTTP\/1\.1 421 /);

    const buyuk = await sunucu.komut('sinama_yankisi', new Uint8Array((1 << 20) + 1));
    expect(buyuk.durum).toBe(413);
    const sinirda = await sunucu.komut('sinama_yankisi', new Uint8Array(1 << 20));
    expect(sinirda.durum).toBe(200);
    expect((sinirda.deger as Uint8Array).length).toBe(1 << 20);
  });
});

describe('crash records reach the first screen', () => {
  test('a page failure recorded by the host is announced once and the file is gone', async () => {
    const kayit = { zaman: 1, tur: 'sayfa', sebep: 'cokme', cikisKodu: 0, bellek: null, neYapildi: 'yeniden-yuklendi' };
    await sunucu.yerelYaz('cokmeler.json', JSON.stringify([kayit]));
    const s = await sayfaAc(tarayici, sunucu);
    try {
      const banner = s.sayfa.locator('.error-banner[role="alert"]');
      await banner.waitFor();
      expect(await banner.textContent()).toBe(
        'Program az önce beklenmedik biçimde yeniden yüklendi. İşlerin kayıtlı. Sorun sürerse Geri bildirim ile bize yaz.',
      );
      await expect(sunucu.yerelOku('cokmeler.json')).rejects.toThrow();
    } finally {
      await s.kapat();
    }
  });
});

describe('scripted dialogs of the test host', () => {
  test('each dialog takes the next answer, owned by the window "main"', async () => {
    const hedef = `${sunucu.klasor('cikti')}/rapor.pdf`;
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef }, { yol: null }, { tur: 'klasor', yol: '/tmp' });
    const a = await sunucu.komut('sinama_diyalog', { tur: 'kaydet', baslik: 'PDF kaydet', ad: 'rapor: son?.pdf' });
    expect(a.deger).toBe(hedef);
    expect((await sunucu.komut('sinama_diyalog', { tur: 'ac', baslik: '', ad: '' })).deger).toBeNull();
    // A script for another kind of dialog cancels it.
    expect((await sunucu.komut('sinama_diyalog', { tur: 'kaydet', baslik: '', ad: '' })).deger).toBeNull();
    // Nothing scripted: cancelled.
    expect((await sunucu.komut('sinama_diyalog', { tur: 'klasor', baslik: '', ad: '' })).deger).toBeNull();
    const gosterilen = await sunucu.gosterilenDiyaloglar();
    expect(gosterilen.map((d) => [d.tur, d.yanit, d.sahipPencere])).toEqual([
      ['kaydet', hedef, 'main'],
      ['ac', null, 'main'],
      ['kaydet', null, 'main'],
      ['klasor', null, 'main'],
    ]);
    expect(gosterilen[0]).toMatchObject({ baslik: 'PDF kaydet', onerilenAd: 'rapor- son-.pdf', filtreler: [{ ad: 'PDF', uzantilar: ['pdf'] }] });
    expect(gosterilen[2].beklenenTur).toBe('klasor');
    expect(gosterilen[3].senaryoYok).toBe(true);
  });
});
