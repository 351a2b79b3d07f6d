import 'fake-indexeddb/auto';

import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';

import type { DiskCagrisi } from './depoTurleri';
import { depoSecimiOlustur, type DepoBaglantilari } from './kaynakDeposu';
import { SahteWebview } from './sinama/sahteHost';

function baglantilar(masaustu: boolean, cagri: DiskCagrisi, ekler: Partial<DepoBaglantilari> = {}): DepoBaglantilari {
  return {
    masaustuMu: () => masaustu,
    cagri,
    webviewNesnesi: () => undefined,
    localStorage: () => undefined,
    indexedDB: () => new IDBFactory(),
    setTimeout: (f, ms) => setTimeout(f, ms),
    clearTimeout: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
    ...ekler,
  };
}

describe('choosing the store', () => {
  it('inside the host, a store that answers is the disk store, chosen once', async () => {
    const cagri = vi.fn(async () => ({ surum: 1, bosAlan: null }));
    const secim = depoSecimiOlustur(baglantilar(true, cagri));
    const a = await secim.kaynakDeposu();
    expect(a.tur).toBe('disk');
    expect(await secim.kaynakDeposu()).toBe(a);
    expect(cagri).toHaveBeenCalledTimes(1);
    expect(cagri).toHaveBeenCalledWith('kaynak_depo_bilgi');
  });

  it('a host without the store, or no host, gives the browser store', async () => {
    const reddeden = vi.fn(async () => Promise.reject(new Error('Command kaynak_depo_bilgi not found')));
    expect((await depoSecimiOlustur(baglantilar(true, reddeden)).kaynakDeposu()).tur).toBe('tarayici');
    const hic = vi.fn(async () => null);
    expect((await depoSecimiOlustur(baglantilar(false, hic)).kaynakDeposu()).tur).toBe('tarayici');
    expect(hic).not.toHaveBeenCalled();
  });

  it('reads the user switch from localStorage, a failing storage counting as on', () => {
    const webview = new SahteWebview();
    const kapali = { getItem: (k: string) => (k === 'velmarquin-tampon' ? 'kapali' : null) } as Storage;
    const bozuk = {
      getItem: () => {
        throw new Error('SecurityError');
      },
    } as unknown as Storage;
    const kullanilabilir = (s: Storage | undefined) =>
      depoSecimiOlustur(baglantilar(true, vi.fn(), { webviewNesnesi: () => webview, localStorage: () => s })).tampon.tamponKullanilabilir();
    expect(kullanilabilir(undefined)).toBe(true);
    expect(kullanilabilir(kapali)).toBe(false);
    expect(kullanilabilir(bozuk)).toBe(true);
    expect(depoSecimiOlustur(baglantilar(true, vi.fn(), { webviewNesnesi: () => ({}) })).tampon.tamponKullanilabilir()).toBe(false);
  });
});
