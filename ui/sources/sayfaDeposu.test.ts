// The page's own connections: the store client over the real `invoke` (its HTTP answered by a fake
// host) and a fake `window.chrome.webview`, as inside a web engine that offers shared buffers.

import 'fake-indexeddb/auto';

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { depoBaglantilariniKur, dosyayiDepoyaYaz, kaynakDeposu, sayfaninBaglantilari } from './kaynakDeposu';
import { SahteHost, SahteWebview } from './sinama/sahteHost';

const MB = 1024 * 1024;

function desen(n: number): Uint8Array {
  const b = new Uint8Array(n);
  for (let i = 0; i < n; i++) b[i] = (i * 13 + (i >>> 10)) & 0xff;
  return b;
}

/** A fetch that answers "/ipc/<name>" the way the host's transport does, from the fake store. */
function ipcGetiricisi(host: SahteHost) {
  return vi.fn(async (adres: string, istek: RequestInit) => {
    const ad = decodeURIComponent(adres.slice(adres.lastIndexOf('/') + 1));
    const basliklar = istek.headers as Record<string, string>;
    const ham = basliklar['content-type'] === 'application/octet-stream';
    const arg = ham ? (istek.body as Uint8Array) : JSON.parse(istek.body as string);
    const ozel = Object.fromEntries(Object.entries(basliklar).filter(([k]) => k.startsWith('x-')));
    try {
      const deger = await host.cagri(ad, arg, { headers: ozel });
      if (deger instanceof ArrayBuffer) return new Response(deger, { headers: { 'content-type': 'application/octet-stream' } });
      return new Response(JSON.stringify(deger ?? null), { headers: { 'content-type': 'application/json' } });
    } catch (hata) {
      return new Response(JSON.stringify((hata as Error).message), { status: 400, headers: { 'content-type': 'application/json' } });
    }
  });
}

describe("the page's store over the real bridge", () => {
  let webview: SahteWebview;
  let host: SahteHost;
  let depolama: Map<string, string>;

  beforeEach(() => {
    webview = new SahteWebview();
    host = new SahteHost(webview);
    depolama = new Map();
    vi.stubGlobal('window', {
      __VELMARQUIN_KOPRU__: { kanal: '/ipc/' },
      chrome: { webview },
      localStorage: { getItem: (k: string) => depolama.get(k) ?? null },
    });
    vi.stubGlobal('__VELMARQUIN_KOPRU__', { kanal: '/ipc/' });
    vi.stubGlobal('fetch', ipcGetiricisi(host));
    depoBaglantilariniKur(sayfaninBaglantilari);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('chooses the disk store and uploads a file through the shared buffer in 32 MiB pieces', async () => {
    const depo = await kaynakDeposu();
    expect(depo.tur).toBe('disk');
    expect(await kaynakDeposu()).toBe(depo);
    const b = desen(32 * MB + 1000);
    const dosya = { size: b.length, slice: (s: number, e: number) => ({ arrayBuffer: async () => b.slice(s, e).buffer }) };
    const ilerleme: number[] = [];
    expect(await dosyayiDepoyaYaz(depo, 'is', dosya, (n) => ilerleme.push(n))).toBe(b.length);
    expect(ilerleme).toEqual([32 * MB, 32 * MB + 1000]);
    expect(host.komutlar()).toEqual(['kaynak_depo_bilgi', 'kaynak_tampon_ac', 'kaynak_yaz_tampon', 'kaynak_yaz_tampon', 'kaynak_bitir']);
    expect(Buffer.compare(host.tamam.get('is')!, b)).toBe(0);
    expect(await depo.oku('is', 32 * MB + 997, 10)).toEqual(b.slice(-3));
  }, 30_000);

  it('with the switch off, pieces are raw bodies of 2 MiB', async () => {
    depolama.set('velmarquin-tampon', 'kapali');
    const depo = await kaynakDeposu();
    const b = desen(10 * MB);
    const dosya = { size: b.length, slice: (s: number, e: number) => ({ arrayBuffer: async () => b.slice(s, e).buffer }) };
    await dosyayiDepoyaYaz(depo, 'is', dosya);
    expect(host.komutlar()).toEqual(['kaynak_depo_bilgi', ...Array<string>(5).fill('kaynak_yaz'), 'kaynak_bitir']);
    expect(host.cagrilar.slice(1, 6).map((c) => c.basliklar?.['x-konum'])).toEqual(['0', '2097152', '4194304', '6291456', '8388608']);
    expect(Buffer.compare(host.tamam.get('is')!, b)).toBe(0);
    expect(host.cagrilar[1].basliklar).toEqual({
      'x-kimlik': 'is',
      'x-yukleme': expect.stringMatching(/^[0-9a-f]{32}$/),
      'x-konum': '0',
      'x-toplam': String(10 * MB),
    });
  });

  it('a host sentence reaches the caller unchanged', async () => {
    const depo = await kaynakDeposu();
    await expect(depo.oku('yok', 0, 1)).rejects.toThrow("PDF diskten okunamadı: PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle.");
  });
});
