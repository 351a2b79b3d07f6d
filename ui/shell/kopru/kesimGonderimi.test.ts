import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

const cagri = vi.hoisted(() => ({ fn: vi.fn() }));
vi.mock('./komutCagir', () => ({ komutCagir: cagri.fn }));

import {
  KESIM_KLASORU_OLAYI,
  dosyaAdiTabani,
  kesimDosyalariniGonder,
  kesimKlasorleriniGetir,
  kesimKlasoruSec,
  kesimKlasorunuUnut,
  kesimeGonder,
  kesimeGonderildiIletisi,
} from './kesimGonderimi';

let olaylar = 0;
beforeEach(() => {
  cagri.fn.mockReset();
  olaylar = 0;
  const hedef = new EventTarget();
  hedef.addEventListener(KESIM_KLASORU_OLAYI, () => olaylar++);
  vi.stubGlobal('window', hedef);
});
afterEach(() => vi.unstubAllGlobals());

describe('hot-folder commands', () => {
  test('choosing fires the event only when a folder was chosen', async () => {
    cagri.fn.mockResolvedValueOnce('/sicak/saga');
    expect(await kesimKlasoruSec('km-abc123')).toBe('/sicak/saga');
    expect(cagri.fn).toHaveBeenLastCalledWith('kesim_klasoru_sec', { profil: 'km-abc123' }, undefined);
    cagri.fn.mockResolvedValueOnce(null);
    expect(await kesimKlasoruSec('km-abc123')).toBeNull();
    expect(olaylar).toBe(1);
    cagri.fn.mockRejectedValueOnce('Seçilen yer bir klasör değil.');
    await expect(kesimKlasoruSec('km-abc123')).rejects.toThrow(new Error('Seçilen yer bir klasör değil.'));
  });

  test('the map is {} on failure; forgetting ignores failures and always fires the event', async () => {
    cagri.fn.mockResolvedValueOnce({ 'km-a': '/a' });
    expect(await kesimKlasorleriniGetir()).toEqual({ 'km-a': '/a' });
    cagri.fn.mockResolvedValueOnce(null);
    expect(await kesimKlasorleriniGetir()).toEqual({});
    cagri.fn.mockRejectedValueOnce('Uygulama klasörü bulunamadı: x');
    expect(await kesimKlasorleriniGetir()).toEqual({});
    cagri.fn.mockRejectedValueOnce('Klasör kaydı yazılamadı: disk dolu');
    await kesimKlasorunuUnut('km-a');
    expect(cagri.fn).toHaveBeenLastCalledWith('kesim_klasorunu_unut', { profil: 'km-a' }, undefined);
    expect(olaylar).toBe(1);
  });

  test('sending passes the bytes and the headers, the name percent-encoded', async () => {
    const b = new Uint8Array([48, 10]);
    cagri.fn.mockResolvedValueOnce({ saved: true, ad: 'Müşteri iş_kesim.dxf' });
    expect(await kesimeGonder('km-a', b, 'Müşteri iş', 'kesim', 'dxf')).toEqual({ saved: true, ad: 'Müşteri iş_kesim.dxf' });
    expect(cagri.fn).toHaveBeenLastCalledWith('kesime_gonder', b, {
      headers: { 'x-profil': 'km-a', 'x-ad': 'M%C3%BC%C5%9Fteri%20i%C5%9F', 'x-ek': 'kesim', 'x-uzanti': 'dxf' },
    });
  });
});

describe('base name of the files', () => {
  test.each([
    ['Kartvizit.pdf', 'Kartvizit'],
    ['Kartvizit.PDF', 'Kartvizit'],
    ['Etiket.pdf.pdf', 'Etiket.pdf'],
    ['a/b\\c:d*e?f"g<h>i|j', 'a-b-c-d-e-f-g-h-i-j'],
    ['sekme\there', 'sekme-here'],
    ['a...b', 'a.b'],
    ['  çok   boşluk  ', 'çok boşluk'],
    ['..gizli..', 'gizli'],
    ['', 'VelmarQuin'],
    ['...', 'VelmarQuin'],
    ['ş'.repeat(130), 'ş'.repeat(120)],
    [`${'a'.repeat(119)} b`, 'a'.repeat(119)],
  ])('%j gives %j', (ad, taban) => expect(dosyaAdiTabani(ad)).toBe(taban));
});

describe('sending the files of a job', () => {
  const dosyalar = [
    { ek: 'kesim-1', uzanti: 'dxf', bytes: new Uint8Array([1]) },
    { ek: 'kesim-2', uzanti: 'dxf', bytes: new Uint8Array([2]) },
  ];

  test('inside the host each file goes to the folder and the host names are collected', async () => {
    cagri.fn.mockResolvedValueOnce({ saved: true, ad: 'Is_kesim-1.dxf' }).mockResolvedValueOnce({ saved: true, ad: 'Is_kesim-2-2.dxf' });
    expect(await kesimDosyalariniGonder({ id: 'km-a' }, dosyalar, 'Is.pdf')).toEqual(['Is_kesim-1.dxf', 'Is_kesim-2-2.dxf']);
  });

  test('outside the host the callback saves under base_ek.uzanti; the first failure ends the loop', async () => {
    const kaydet = vi.fn().mockResolvedValueOnce(true).mockResolvedValueOnce(false);
    expect(await kesimDosyalariniGonder({ id: 'km-a' }, dosyalar, 'Is', kaydet)).toEqual(['Is_kesim-1.dxf']);
    expect(kaydet).toHaveBeenCalledWith(dosyalar[0].bytes, 'Is_kesim-1.dxf', 'dxf');
    cagri.fn.mockRejectedValueOnce('Kesim klasörü bulunamadı: /x. Ayarlar → Kesim makineleri\'nden klasörü yeniden seç.');
    await expect(kesimDosyalariniGonder({ id: 'km-a' }, dosyalar, 'Is')).rejects.toThrow(/^Kesim klasörü bulunamadı/);
    expect(cagri.fn).toHaveBeenCalledTimes(1);
  });

  test.each([
    [[], ''],
    [['Is_kesim.dxf'], 'Kesim dosyası Saga klasörüne gönderildi: Is_kesim.dxf'],
    [['a.dxf', 'b.dxf'], '2 kesim dosyası Saga klasörüne gönderildi: a.dxf, b.dxf'],
  ])('the status line for %j', (adlar, metin) => expect(kesimeGonderildiIletisi('Saga', adlar)).toBe(metin));
});
