import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { dosyayiParcalayarakYaz } from './depoIslemleri';
import { diskDeposu, yeniYuklemeKimligi } from './diskDeposu';
import { tamponYoluOlustur, type TamponYolu } from './paylasimliTampon';
import { BUYUK_PARCA_BOYU, HAM_PARCA_BOYU, PARCA_BOYU, TAMPON_BOYU } from './sabitler';
import { SahteHost, SahteWebview } from './sinama/sahteHost';

const MB = 1024 * 1024;

// Several cases move 64 to 160 MiB through the fake host. The limit only ends a test that would
// never end: thirty seconds was a race with a machine under full load (two cases ran 35 to 80 s).
vi.setConfig({ testTimeout: 300_000 });

// Byte-wise comparison of large arrays (deep equality of a 32 MiB array is far too slow).
function ayni(a: Uint8Array | undefined, b: Uint8Array): boolean {
  return a !== undefined && a.length === b.length && Buffer.compare(a, b) === 0;
}

function desen(n: number, tohum = 1): Uint8Array {
  const b = new Uint8Array(n);
  for (let i = 0; i < n; i++) b[i] = (tohum + i * 31 + (i >>> 9)) & 0xff;
  return b;
}

function dosya(b: Uint8Array) {
  return { size: b.length, slice: (s: number, e: number) => ({ arrayBuffer: async () => b.slice(s, e).buffer }) };
}

function kur(secenek: { webview?: boolean; kapali?: boolean } = {}) {
  const webview = new SahteWebview();
  const host = new SahteHost(webview);
  const tampon: TamponYolu = tamponYoluOlustur({
    cagri: host.cagri,
    webviewNesnesi: () => (secenek.webview === false ? undefined : webview),
    tamponKapatildiMi: () => secenek.kapali === true,
    setTimeout: (f, ms) => setTimeout(f, ms),
    clearTimeout: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
  });
  // Upload ids in order (y1, y2, ...) so that the calls can be compared exactly.
  let yuklemeler = 0;
  return { host, webview, tampon, depo: diskDeposu(host.cagri, tampon, () => `y${++yuklemeler}`) };
}

const hamBasliklar = (host: SahteHost) => host.cagrilar.filter((c) => c.komut === 'kaynak_yaz').map((c) => c.basliklar);

describe('disk writer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('sends a 32 MiB file through the shared buffer as one piece', async () => {
    const { host, depo, tampon } = kur();
    const b = desen(BUYUK_PARCA_BOYU);
    expect(tampon.tamponKullanilabilir()).toBe(true);
    expect(await dosyayiParcalayarakYaz(depo, 'is', dosya(b), { buyukParcalar: true })).toBe(BUYUK_PARCA_BOYU);
    expect(host.komutlar()).toEqual(['kaynak_tampon_ac', 'kaynak_yaz_tampon', 'kaynak_bitir']);
    expect(host.cagrilar[0].argumanlar).toEqual({ boy: TAMPON_BOYU });
    expect(host.cagrilar[1].argumanlar).toEqual({ tampon: 1, kimlik: 'is', yukleme: 'y1', konum: 0, uzunluk: BUYUK_PARCA_BOYU, toplam: BUYUK_PARCA_BOYU });
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
  });

  it('sends raw pieces of 2 MiB with their offsets once the buffer path is given up', async () => {
    const { host, depo, tampon } = kur({ webview: false });
    const b = desen(BUYUK_PARCA_BOYU);
    expect(tampon.tamponKullanilabilir()).toBe(false);
    await dosyayiParcalayarakYaz(depo, 'is', dosya(b));
    expect(hamBasliklar(host)).toEqual([
      { 'x-kimlik': 'is', 'x-yukleme': 'y1', 'x-konum': '0', 'x-toplam': String(BUYUK_PARCA_BOYU) },
      ...Array.from({ length: 15 }, (_, i) => ({ 'x-kimlik': 'is', 'x-yukleme': 'y1', 'x-konum': String((i + 1) * 2097152) })),
    ]);
    expect(host.cagrilar.filter((c) => c.komut === 'kaynak_yaz').every((c) => (c.argumanlar as Uint8Array).length === HAM_PARCA_BOYU)).toBe(true);
    expect(host.komutlar()).not.toContain('kaynak_tampon_ac');
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('after TAMPON_YOK sends one raw piece at the right offset, then opens a new buffer', async () => {
    const { host, depo } = kur();
    const b = desen(3 * BUYUK_PARCA_BOYU);
    host.tamponYokSirasi = 2; // the second buffer write finds its buffer gone
    await dosyayiParcalayarakYaz(depo, 'is', dosya(b), { buyukParcalar: true });
    expect(host.komutlar()).toEqual([
      'kaynak_tampon_ac',
      'kaynak_yaz_tampon',
      'kaynak_yaz_tampon', // TAMPON_YOK
      'kaynak_yaz',
      'kaynak_tampon_ac',
      'kaynak_yaz_tampon',
      'kaynak_yaz_tampon',
      'kaynak_bitir',
    ]);
    expect(hamBasliklar(host)).toEqual([{ 'x-kimlik': 'is', 'x-yukleme': 'y1', 'x-konum': String(BUYUK_PARCA_BOYU) }]);
    const yazimlar = host.cagrilar.filter((c) => c.komut === 'kaynak_yaz_tampon').map((c) => c.argumanlar as Record<string, number>);
    expect(yazimlar.map((y) => [y.tampon, y.konum, y.uzunluk])).toEqual([
      [1, 0, BUYUK_PARCA_BOYU],
      [1, BUYUK_PARCA_BOYU, BUYUK_PARCA_BOYU],
      [2, BUYUK_PARCA_BOYU + HAM_PARCA_BOYU, BUYUK_PARCA_BOYU - HAM_PARCA_BOYU],
      [2, 2 * BUYUK_PARCA_BOYU, BUYUK_PARCA_BOYU],
    ]);
    expect(yazimlar.map((y) => y.toplam)).toEqual([3 * BUYUK_PARCA_BOYU, null, null, null]);
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
  });

  it('cancels an empty file and says so', async () => {
    const { host, depo } = kur();
    await expect(dosyayiParcalayarakYaz(depo, 'is', dosya(new Uint8Array(0)))).rejects.toThrow('PDF boş; diske yazılmadı.');
    expect(host.komutlar()).toEqual(['kaynak_iptal']);
  });

  it.each(['null', 'hata'] as const)('gives the buffer path up when opening answers %s', async (kip) => {
    const { host, depo, tampon } = kur();
    host.tamponKipi = kip;
    await dosyayiParcalayarakYaz(depo, 'a', dosya(desen(2 * MB)), { buyukParcalar: true });
    expect(tampon.vazgecildi).toBe(true);
    await dosyayiParcalayarakYaz(depo, 'b', dosya(desen(2 * MB)));
    expect(host.komutlar().filter((k) => k === 'kaynak_tampon_ac')).toHaveLength(1);
    expect(ayni(host.tamam.get('b'), desen(2 * MB))).toBe(true);
  });

  it('the user switch keeps the path off without asking the host', async () => {
    const { host, depo, tampon } = kur({ kapali: true });
    expect(tampon.tamponKullanilabilir()).toBe(false);
    await dosyayiParcalayarakYaz(depo, 'a', dosya(desen(MB)));
    expect(host.komutlar()).toEqual(['kaynak_yaz', 'kaynak_bitir']);
  });

  it('a buffer that never arrives sends raw pieces after 10 s and tries again after 15 s idle', async () => {
    const { host, depo, tampon } = kur();
    host.tamponKipi = 'sessiz';
    const yazim = dosyayiParcalayarakYaz(depo, 'a', dosya(desen(MB)), { buyukParcalar: true });
    await vi.advanceTimersByTimeAsync(9_999);
    expect(host.komutlar()).toEqual(['kaynak_tampon_ac']);
    await vi.advanceTimersByTimeAsync(1);
    await yazim;
    expect(host.komutlar()).toEqual(['kaynak_tampon_ac', 'kaynak_yaz', 'kaynak_bitir']);
    expect(tampon.vazgecildi).toBe(false);
    // Within the idle time the next upload goes raw without asking again.
    await dosyayiParcalayarakYaz(depo, 'b', dosya(desen(MB)));
    expect(host.komutlar().filter((k) => k === 'kaynak_tampon_ac')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(15_000);
    host.tamponKipi = 'ver';
    await dosyayiParcalayarakYaz(depo, 'c', dosya(desen(MB)));
    expect(host.komutlar().slice(-3)).toEqual(['kaynak_tampon_ac', 'kaynak_yaz_tampon', 'kaynak_bitir']);
  });

  it('a buffer whose memory cannot be taken counts as none', async () => {
    const { host, depo, tampon } = kur();
    host.tamponKipi = 'getBufferAtar';
    await dosyayiParcalayarakYaz(depo, 'a', dosya(desen(MB)));
    expect(host.komutlar()).toEqual(['kaynak_tampon_ac', 'kaynak_yaz', 'kaynak_bitir']);
    expect(tampon.vazgecildi).toBe(false);
  });

  it('gives the buffer back after 15 s idle and reuses it before', async () => {
    const { host, webview, depo } = kur();
    await dosyayiParcalayarakYaz(depo, 'a', dosya(desen(MB)));
    const ilkTampon = host.tamponlar.get(1);
    await vi.advanceTimersByTimeAsync(14_000);
    await dosyayiParcalayarakYaz(depo, 'b', dosya(desen(MB)));
    expect(host.komutlar().filter((k) => k === 'kaynak_tampon_ac')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(14_999);
    expect(webview.birakilan).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(webview.birakilan).toHaveLength(1);
    expect(webview.birakilan[0]).toBe(ilkTampon);
    expect(host.cagrilar.at(-1)).toEqual({ komut: 'kaynak_tampon_kapat', argumanlar: { tampon: 1 }, basliklar: undefined });
    expect(webview.dinleyiciler.size).toBe(0);
  });

  it('two uploads at once take turns piece by piece and both arrive whole', async () => {
    const { host, depo } = kur();
    const a = desen(3 * BUYUK_PARCA_BOYU, 3);
    const b = desen(2 * BUYUK_PARCA_BOYU + 5, 7);
    await Promise.all([
      dosyayiParcalayarakYaz(depo, 'a', dosya(a), { buyukParcalar: true }),
      dosyayiParcalayarakYaz(depo, 'b', dosya(b), { buyukParcalar: true }),
    ]);
    expect(ayni(host.tamam.get('a'), a)).toBe(true);
    expect(ayni(host.tamam.get('b'), b)).toBe(true);
    expect(host.komutlar().filter((k) => k === 'kaynak_tampon_ac')).toHaveLength(1);
  });

  it('a failing piece cancels the upload and passes the host sentence on', async () => {
    const { host, depo } = kur({ webview: false });
    const cagri = host.cagri;
    host.cagri = async (k, a, s) => {
      if (k === 'kaynak_yaz' && s?.headers?.['x-konum'] === String(PARCA_BOYU)) {
        throw new Error('PDF diske yazılamadı: diskte yer kalmadı. Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene.');
      }
      return cagri(k, a, s);
    };
    const d = diskDeposu(host.cagri, tamponYoluOlustur({ cagri: host.cagri, webviewNesnesi: () => undefined, tamponKapatildiMi: () => false, setTimeout, clearTimeout: () => undefined }));
    const ilerleme: number[] = [];
    await expect(
      dosyayiParcalayarakYaz(d, 'is', dosya(desen(3 * PARCA_BOYU)), { ilerleme: (n) => ilerleme.push(n) }),
    ).rejects.toThrow('PDF diske yazılamadı: diskte yer kalmadı.');
    expect(ilerleme).toEqual([PARCA_BOYU]);
    expect(host.komutlar().at(-1)).toBe('kaynak_iptal');
    expect(host.cagrilar.at(-1)?.argumanlar).toEqual({ kimlik: 'is', yukleme: expect.stringMatching(/^[0-9a-f]{32}$/) });
  });

  it('two uploads of one job never mix: each writer is an upload of its own', async () => {
    const { host, depo } = kur({ webview: false });
    const a = desen(3 * PARCA_BOYU, 3);
    const b = desen(3 * PARCA_BOYU, 9);
    // Interleaved piece by piece, the way two windows adding a file to one job would send them.
    const ya = depo.yazici('is', a.length);
    const yb = depo.yazici('is', b.length);
    for (let i = 0; i < 3; i++) {
      await ya.ekle(a.subarray(i * PARCA_BOYU, (i + 1) * PARCA_BOYU));
      await yb.ekle(b.subarray(i * PARCA_BOYU, (i + 1) * PARCA_BOYU));
    }
    const yuklemeler = new Set(host.cagrilar.map((c) => c.basliklar?.['x-yukleme']));
    expect(yuklemeler).toEqual(new Set(['y1', 'y2']));
    expect(await ya.bitir()).toBe(a.length);
    expect(ayni(host.tamam.get('is'), a)).toBe(true);
    expect(await yb.bitir()).toBe(b.length);
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
  });
});

describe('upload ids', () => {
  it('are 32 random hexadecimal digits, a new one for every writer', () => {
    const a = yeniYuklemeKimligi();
    expect(a).toMatch(/^[0-9a-f]{32}$/);
    expect(yeniYuklemeKimligi()).not.toBe(a);
  });
});

describe('disk store members', () => {
  it('map onto the store commands', async () => {
    const { host, depo } = kur({ webview: false });
    host.tamam.set('a', desen(100));
    expect(await depo.boyut('a')).toBe(100);
    expect(await depo.boyut('yok')).toBeNull();
    expect(await depo.oku('a', 90, 50)).toEqual(desen(100).slice(90));
    await depo.kopyala('a', 'b');
    await depo.sil('a');
    expect([...host.tamam.keys()]).toEqual(['b']);
    await expect(depo.oku('a', 0, 1)).rejects.toThrow('PDF diskten okunamadı: PDF dosyası bulunamadı.');
    expect(host.cagrilar.slice(0, 5).map((c) => [c.komut, c.argumanlar])).toEqual([
      ['kaynak_boyut', { kimlik: 'a' }],
      ['kaynak_boyut', { kimlik: 'yok' }],
      ['kaynak_oku', { kimlik: 'a', baslangic: 90, uzunluk: 50 }],
      ['kaynak_kopyala', { kaynak: 'a', hedef: 'b' }],
      ['kaynak_sil', { kimlik: 'a' }],
    ]);
  });

  it('a writer without a total sends no x-toplam', async () => {
    const { host, depo } = kur({ webview: false });
    const y = depo.yazici('a');
    await y.ekle(desen(10));
    await y.ekle(new Uint8Array(0));
    await y.ekle(desen(10));
    expect(await y.bitir()).toBe(20);
    expect(hamBasliklar(host)).toEqual([
      { 'x-kimlik': 'a', 'x-yukleme': 'y1', 'x-konum': '0' },
      { 'x-kimlik': 'a', 'x-yukleme': 'y1', 'x-konum': '10' },
    ]);
    expect(host.cagrilar.at(-1)?.argumanlar).toEqual({ kimlik: 'a', yukleme: 'y1', boyut: 20 });
  });
});

describe('disk writer: raw pieces in flight', () => {
  // Raw pieces wait at the fake host until the test lets them through, in the order it chooses.
  function bekletenHost(yoldaEnCok = 4) {
    const webview = new SahteWebview();
    const host = new SahteHost(webview);
    const tampon: TamponYolu = tamponYoluOlustur({
      cagri: host.cagri,
      webviewNesnesi: () => undefined,
      tamponKapatildiMi: () => false,
      setTimeout: (f, ms) => setTimeout(f, ms),
      clearTimeout: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
    });
    const bekleyen = new Map<number, { gec: () => void; dus: (e: Error) => void }>();
    let degisti: () => void = () => undefined;
    host.hamBekletici = (konum) =>
      new Promise<void>((gec, dus) => {
        bekleyen.set(konum, { gec, dus });
        degisti();
      });
    /** Resolves once the pieces at these positions are all waiting at the host. */
    const bekliyor = async (...konumlar: number[]) => {
      while (!konumlar.every((k) => bekleyen.has(k))) await new Promise<void>((coz) => (degisti = coz));
    };
    const birak = (konum: number, hata?: string) => {
      const b = bekleyen.get(konum)!;
      bekleyen.delete(konum);
      if (hata) b.dus(new Error(hata));
      else b.gec();
    };
    let no = 0;
    const depo = diskDeposu(host.cagri, tampon, { yuklemeKimligi: () => `y${++no}`, yoldaEnCok, siraVer: async () => undefined });
    return { host, depo, bekleyen, bekliyor, birak };
  }
  const P = HAM_PARCA_BOYU;

  it('sends the first piece alone, then keeps up to four in flight; answers in any order give the same file', async () => {
    const { host, depo, bekleyen, bekliyor, birak } = bekletenHost();
    const b = desen(7 * P + 123, 3); // the last piece is short
    const is = dosyayiParcalayarakYaz(depo, 'is', dosya(b));
    await bekliyor(0);
    expect([...bekleyen.keys()]).toEqual([0]); // nothing else before the first piece is written
    birak(0);
    await bekliyor(P, 2 * P, 3 * P, 4 * P);
    expect(bekleyen.size).toBe(4);
    birak(3 * P);
    await bekliyor(5 * P);
    birak(5 * P);
    birak(P);
    await bekliyor(6 * P, 7 * P);
    for (const k of [7 * P, 4 * P, 2 * P, 6 * P]) birak(k);
    expect(await is).toBe(b.length);
    expect(host.enCokYoldaki).toBe(4);
    expect(host.komutlar().at(-1)).toBe('kaynak_bitir');
    const basliklar = hamBasliklar(host);
    expect(basliklar[0]).toEqual({ 'x-kimlik': 'is', 'x-yukleme': 'y1', 'x-konum': '0', 'x-toplam': String(b.length) });
    expect(basliklar.slice(1).every((h) => h !== undefined && !('x-toplam' in h))).toBe(true);
    expect(host.cagrilar.filter((c) => c.komut === 'kaynak_yaz').map((c) => (c.argumanlar as Uint8Array).length).at(-1)).toBe(123);
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
  });

  it('a failing piece stops the upload: the pieces in flight are let finish, then it is cancelled', async () => {
    const { host, depo, bekleyen, bekliyor, birak } = bekletenHost();
    const b = desen(12 * P, 5);
    const is = dosyayiParcalayarakYaz(depo, 'is', dosya(b));
    await bekliyor(0);
    birak(0);
    await bekliyor(P, 2 * P, 3 * P, 4 * P);
    birak(2 * P, 'PDF diske yazılamadı: diskte yer kalmadı. Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene.');
    // Nothing more is sent, and the cancel waits for what is still travelling.
    for (let i = 0; i < 20; i++) await new Promise((coz) => setImmediate(coz));
    expect(host.komutlar()).not.toContain('kaynak_iptal');
    expect([...bekleyen.keys()].sort((a, b) => a - b)).toEqual([P, 3 * P, 4 * P]);
    for (const k of [...bekleyen.keys()]) birak(k);
    await expect(is).rejects.toThrow('PDF diske yazılamadı: diskte yer kalmadı.');
    const komutlar = host.komutlar();
    expect(komutlar.at(-1)).toBe('kaynak_iptal');
    expect(komutlar).not.toContain('kaynak_bitir');
    expect(komutlar.filter((k) => k === 'kaynak_yaz')).toHaveLength(5);
    expect(host.yarim.size).toBe(0);
    expect(host.tamam.has('is')).toBe(false);
  });

  it('a failing first piece sends nothing more', async () => {
    const { host, depo, bekliyor, birak } = bekletenHost();
    const is = dosyayiParcalayarakYaz(depo, 'is', dosya(desen(6 * P)));
    await bekliyor(0);
    birak(0, "PDF diske yazılamadı: diskte yer yok (PDF 12 MB, diskte 3 MB boş; program PDF'ten sonra diskte en az 64 MB boş yer bırakır). Diskte yer açıp yeniden ekle.");
    await expect(is).rejects.toThrow('diskte yer yok');
    expect(host.komutlar()).toEqual(['kaynak_yaz', 'kaynak_iptal']);
  });

  it.each([
    ['one piece', P],
    ['one byte', 1],
    ['a piece and a byte', P + 1],
  ])('%s: the last piece is short or the only one, and the upload is whole', async (_ad, n) => {
    const { host, depo } = bekletenHost();
    host.hamBekletici = null;
    const b = desen(n, 9);
    expect(await dosyayiParcalayarakYaz(depo, 'is', dosya(b))).toBe(n);
    const govdeler = host.cagrilar.filter((c) => c.komut === 'kaynak_yaz').map((c) => (c.argumanlar as Uint8Array).length);
    expect(govdeler).toEqual(n > P ? [P, n - P] : [n]);
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
  });

  it('an empty file is cancelled without a piece', async () => {
    const { host, depo } = bekletenHost();
    await expect(dosyayiParcalayarakYaz(depo, 'is', dosya(new Uint8Array(0)))).rejects.toThrow('PDF boş; diske yazılmadı.');
    expect(host.komutlar()).toEqual(['kaynak_iptal']);
  });

  it('one in flight sends the pieces one after another', async () => {
    const { host, depo } = bekletenHost(1);
    host.hamBekletici = null;
    const b = desen(5 * P + 7, 2);
    expect(await dosyayiParcalayarakYaz(depo, 'is', dosya(b))).toBe(b.length);
    expect(host.enCokYoldaki).toBe(1);
    expect(ayni(host.tamam.get('is'), b)).toBe(true);
  });
});
