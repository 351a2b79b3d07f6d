import { beforeEach, describe, expect, test, vi } from 'vitest';

const cagri = vi.hoisted(() => ({ fn: vi.fn() }));
vi.mock('./komutCagir', () => ({ komutCagir: cagri.fn }));

import {
  diskKomutu,
  iskeletKomutu,
  kesimKomutuCagir,
  pickExportFolder,
  saveExport,
  saveExportInto,
  saveExportYanina,
} from './komutlar';
import { komutHatasi } from './komutHatasi';

beforeEach(() => {
  cagri.fn.mockReset();
});

describe('komutHatasi', () => {
  test('a sentence, an Error, anything else', () => {
    expect(komutHatasi('PDF diskten okunamadı.', 'x').message).toBe('PDF diskten okunamadı.');
    const e = new Error('kendi');
    expect(komutHatasi(e, 'x')).toBe(e);
    expect(komutHatasi({ kod: 1 }, 'Disk işlemi yapılamadı.').message).toBe('Disk işlemi yapılamadı.');
    expect(komutHatasi(undefined, 'İşlem yapılamadı.').message).toBe('İşlem yapılamadı.');
  });
});

describe('family wrappers', () => {
  test('each family has its fallback text and passes sentences and TAMPON_YOK unchanged', async () => {
    const durumlar: [() => Promise<unknown>, string][] = [
      [() => diskKomutu('kaynak_sil', { kimlik: 'a' }), 'Disk işlemi yapılamadı.'],
      [() => iskeletKomutu('iskeletli_iptal', { oturum: 'o' }), 'İşlem yapılamadı.'],
      [() => kesimKomutuCagir('kesime_gonder', new Uint8Array([1])), 'İşlem tamamlanamadı.'],
      [() => saveExport(new Uint8Array([1]), 'a.pdf', 'pdf'), 'Dosya kaydedilemedi.'],
      [() => saveExportInto(new Uint8Array([1]), 'a.pdf', 'pdf'), 'Dosya kaydedilemedi.'],
      [() => saveExportYanina(new Uint8Array([1]), 'kesim'), 'Dosya kaydedilemedi.'],
      [() => pickExportFolder('iş'), 'Klasör seçilemedi.'],
    ];
    for (const [cagir, yedek] of durumlar) {
      cagri.fn.mockRejectedValueOnce({ nesne: true });
      await expect(cagir()).rejects.toThrow(new Error(yedek));
      cagri.fn.mockRejectedValueOnce('Kayıt durumu okunamadı.');
      await expect(cagir()).rejects.toThrow(new Error('Kayıt durumu okunamadı.'));
    }
    cagri.fn.mockRejectedValueOnce('TAMPON_YOK');
    await expect(diskKomutu('kaynak_yaz_tampon', {})).rejects.toThrow(new Error('TAMPON_YOK'));
  });

  test('save wrappers send the bytes with their headers', async () => {
    cagri.fn.mockResolvedValue({ saved: true });
    const b = new Uint8Array([1, 2]);
    await saveExport(b, 'Müşteri/iş #1.pdf', 'pdf');
    expect(cagri.fn).toHaveBeenLastCalledWith('save_export', b, {
      headers: { 'x-kind': 'pdf', 'x-file-name': 'M%C3%BC%C5%9Fteri%2Fi%C5%9F%20%231.pdf' },
    });
    await saveExportInto(b, 'ayar.json', 'json');
    expect(cagri.fn).toHaveBeenLastCalledWith('save_export_into', b, { headers: { 'x-kind': 'json', 'x-file-name': 'ayar.json' } });
    await saveExportYanina(b, 'kesim');
    expect(cagri.fn).toHaveBeenLastCalledWith('save_export_yanina', b, { headers: { 'x-ek': 'kesim', 'x-uzanti': 'pdf' } });
    await saveExportYanina(b, 'kesim-2', 'dxf');
    expect(cagri.fn).toHaveBeenLastCalledWith('save_export_yanina', b, { headers: { 'x-ek': 'kesim-2', 'x-uzanti': 'dxf' } });
    cagri.fn.mockResolvedValue(null);
    expect(await pickExportFolder('iş')).toBeNull();
    expect(cagri.fn).toHaveBeenLastCalledWith('pick_export_folder', { name: 'iş' }, undefined);
  });

  test('skeleton byte answers become Uint8Arrays; the store keeps ArrayBuffers', async () => {
    const ab = new Uint8Array([7]).buffer;
    cagri.fn.mockResolvedValue(ab);
    const s = await iskeletKomutu('sayfa_pdf', { kimlik: 'a', sayfa: 1 });
    expect(s).toBeInstanceOf(Uint8Array);
    expect(Array.from(s as Uint8Array)).toEqual([7]);
    expect(await diskKomutu('kaynak_oku', {})).toBe(ab);
  });

  test('a failed kesim_klasorleri is an empty map, a failed kesim_klasorunu_unut is ignored', async () => {
    cagri.fn.mockImplementation(async () => {
      throw 'Uygulama klasörü bulunamadı: x';
    });
    expect(await kesimKomutuCagir('kesim_klasorleri')).toEqual({});
    expect(await kesimKomutuCagir('kesim_klasorunu_unut', { profil: 'p' })).toBeNull();
    await expect(kesimKomutuCagir('kesim_klasoru_sec', { profil: 'p' })).rejects.toThrow(new Error('Uygulama klasörü bulunamadı: x'));
  });
});
