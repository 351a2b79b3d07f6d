import { afterEach, describe, expect, test, vi } from 'vitest';

const cagri = vi.hoisted(() => ({ fn: vi.fn() }));
vi.mock('./kopru/komutCagir', () => ({ komutCagir: cagri.fn }));

import { BellekDeposu } from '../imposition/depolama';
import { calismaKipi, masaustuMu } from './calismaKipi';
import { cokmeBildirimMetni, cokmeKayitlariniOku, sonBildirilecekCokme, type CokmeKaydi } from './cokmeKayitlari';
import { migrateStorageKey } from './depolamaAnahtari';
import { KOPRU_ADI } from './kopru/kopruNesnesi';
import { sistemBelleginiOku } from './sistemBellegi';

const kok = globalThis as unknown as Record<string, unknown>;

function hostIcinde<T>(f: () => Promise<T>): Promise<T> {
  kok.window = { [KOPRU_ADI]: { kanal: '/ipc/' } };
  return f().finally(() => {
    delete kok.window;
  });
}

afterEach(() => {
  cagri.fn.mockReset();
  delete kok.window;
});

describe('run mode', () => {
  test('masaustuMu looks for the bridge object at every call', () => {
    expect(masaustuMu(undefined)).toBe(false);
    const pencere: Record<string, unknown> = {};
    expect(masaustuMu(pencere)).toBe(false);
    pencere[KOPRU_ADI] = { kanal: '/ipc/' };
    expect(masaustuMu(pencere)).toBe(true);
    pencere[KOPRU_ADI] = { kanal: 5 };
    expect(masaustuMu(pencere)).toBe(false);
    pencere[KOPRU_ADI] = null;
    expect(masaustuMu(pencere)).toBe(false);
  });

  test('calismaKipi', () => {
    expect(calismaKipi(true, false)).toBe('masaustu');
    expect(calismaKipi(true, true)).toBe('masaustu');
    expect(calismaKipi(false, true)).toBe('gelistirme');
    expect(calismaKipi(false, false)).toBe('kapali');
    expect(calismaKipi()).toBe('kapali'); // node: no window, and this build is not a development build
  });
});

describe('migrateStorageKey', () => {
  test('moves, keeps the newer value, does nothing without an old value', () => {
    const d = new BellekDeposu({ 'vesmarin-paper-sizes': '[1]' });
    migrateStorageKey('velmarquin-paper-sizes', 'vesmarin-paper-sizes', d);
    expect(Object.fromEntries(d.kayitlar)).toEqual({ 'velmarquin-paper-sizes': '[1]' });

    const iki = new BellekDeposu({ 'vesmarin-templates': 'eski', 'velmarquin-templates': 'yeni' });
    migrateStorageKey('velmarquin-templates', 'vesmarin-templates', iki);
    expect(Object.fromEntries(iki.kayitlar)).toEqual({ 'velmarquin-templates': 'yeni' });

    const bos = new BellekDeposu({ 'velmarquin-templates': 'yeni' });
    migrateStorageKey('velmarquin-templates', 'vesmarin-templates', bos);
    expect(Object.fromEntries(bos.kayitlar)).toEqual({ 'velmarquin-templates': 'yeni' });
  });

  test('a refused write leaves both keys and is swallowed', () => {
    const d = new BellekDeposu({ 'vesmarin-paper-sizes': '[1]' });
    d.yazmaHatasi = new Error('QuotaExceededError');
    expect(() => migrateStorageKey('velmarquin-paper-sizes', 'vesmarin-paper-sizes', d)).not.toThrow();
    expect(Object.fromEntries(d.kayitlar)).toEqual({ 'vesmarin-paper-sizes': '[1]' });
  });
});

describe('memory figures and crash records from the host', () => {
  test('outside the host: null and an empty list, without a call', async () => {
    expect(await sistemBelleginiOku()).toBeNull();
    expect(await cokmeKayitlariniOku()).toEqual([]);
    expect(cagri.fn).not.toHaveBeenCalled();
  });

  test('inside the host: the figures, or null on any failure', async () => {
    cagri.fn.mockResolvedValueOnce({ toplamMb: 16384, bosMb: 4096, yuzde: 75 });
    expect(await hostIcinde(sistemBelleginiOku)).toEqual({ toplamMb: 16384, bosMb: 4096, yuzde: 75 });
    for (const kotu of [null, { toplamMb: 1 }, 'x', { toplamMb: -1, bosMb: 1, yuzde: 1 }]) {
      cagri.fn.mockResolvedValueOnce(kotu);
      expect(await hostIcinde(sistemBelleginiOku)).toBeNull();
    }
    cagri.fn.mockRejectedValueOnce('Command sistem_bellegi not found');
    expect(await hostIcinde(sistemBelleginiOku)).toBeNull();
  });

  test('crash records in order, each handed on; failures give an empty list', async () => {
    const a: CokmeKaydi = { zaman: 1, tur: 'gpu', sebep: 'cokme', cikisKodu: 0, bellek: null, neYapildi: 'kaydedildi' };
    const b: CokmeKaydi = { zaman: 2, tur: 'sayfa', sebep: 'bellek', cikisKodu: -1, bellek: { toplamMb: 8, bosMb: 1, yuzde: 88 }, neYapildi: 'yeniden-yuklendi' };
    cagri.fn.mockResolvedValueOnce([a, b]);
    const gorulen: CokmeKaydi[] = [];
    expect(await hostIcinde(() => cokmeKayitlariniOku((k) => gorulen.push(k)))).toEqual([a, b]);
    expect(gorulen).toEqual([a, b]);
    expect(sonBildirilecekCokme([a, b, a])).toBe(b);
    expect(sonBildirilecekCokme([a])).toBeNull();
    const bozukBellek = { ...b, bellek: { toplamMb: 8 } } as unknown as CokmeKaydi;
    cagri.fn.mockResolvedValueOnce([bozukBellek]);
    const [onarilan] = await hostIcinde(() => cokmeKayitlariniOku());
    expect(onarilan.bellek).toBeNull();
    expect(cokmeBildirimMetni(onarilan)).not.toContain('undefined');
    cagri.fn.mockRejectedValueOnce({});
    expect(await hostIcinde(() => cokmeKayitlariniOku())).toEqual([]);
    cagri.fn.mockResolvedValueOnce({});
    expect(await hostIcinde(() => cokmeKayitlariniOku())).toEqual([]);
  });

  test('the crash sentence', () => {
    const k = (p: Partial<CokmeKaydi>): CokmeKaydi => ({ zaman: 0, tur: 'sayfa', sebep: 'cokme', cikisKodu: 0, bellek: null, neYapildi: 'yeniden-yuklendi', ...p });
    expect(cokmeBildirimMetni(k({}))).toBe('Program az önce beklenmedik biçimde yeniden yüklendi. İşlerin kayıtlı. Sorun sürerse Geri bildirim ile bize yaz.');
    expect(cokmeBildirimMetni(k({ tur: 'ana', neYapildi: 'yeniden-baslatildi' }))).toBe(
      'Program az önce beklenmedik biçimde kapanıp yeniden başladı. İşlerin kayıtlı. Sorun sürerse Geri bildirim ile bize yaz.',
    );
    expect(cokmeBildirimMetni(k({ sebep: 'bellek' }))).toBe(
      'Program az önce bilgisayarın belleği yetmediği için yeniden yüklendi. İşlerin kayıtlı. Büyük işlerde açık başka programları (tarayıcı, ChatGPT…) kapatmak iyi gelir; sık oluyorsa bilgisayarın belleğini artırmak çözer.',
    );
    expect(cokmeBildirimMetni(k({ bellek: { toplamMb: 8, bosMb: 0, yuzde: 93 } }))).toBe(
      'Program az önce bilgisayarın belleği yetmediği için yeniden yüklendi (bellek %93 doluydu). İşlerin kayıtlı. Büyük işlerde açık başka programları (tarayıcı, ChatGPT…) kapatmak iyi gelir; sık oluyorsa bilgisayarın belleğini artırmak çözer.',
    );
  });
});

describe('the bridge object of the desktop program', () => {
  test('the host injects the object under the name the page looks for', async () => {
    const { readFileSync } = await import('node:fs');
    const metin = readFileSync(new URL('../../src/cekirdek/kopru_betigi.hpp', import.meta.url), 'utf8');
    expect(metin).toContain(`KOPRU_ADI = "${KOPRU_ADI}"`);
  });
});
