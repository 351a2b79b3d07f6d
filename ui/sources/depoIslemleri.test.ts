import { afterEach, describe, expect, it, vi } from 'vitest';

import { baytlariDepoyaYaz, cokBuyukPdfMetni, depodanTamOku, dosyayiParcalayarakYaz, isPdfiniOku } from './depoIslemleri';
import type { DepoTuru, DepoYazicisi, KaynakDeposu } from './depoTurleri';
import { iskeletBilgisi } from './iskeletBilgisi';
import { OKUMA_BLOGU_BOYU, PARCA_BOYU } from './sabitler';

/** A store whose size and reads are scripted; reads are recorded. */
function sahteDepo(tur: DepoTuru, boyut: number | null, oku?: (bas: number, uz: number) => Uint8Array) {
  const okumalar: [number, number][] = [];
  const olaylar: string[] = [];
  const depo: KaynakDeposu = {
    tur,
    yazici(): DepoYazicisi {
      return {
        ekle: async (p) => void olaylar.push(`ekle ${p.length}`),
        bitir: async () => (olaylar.push('bitir'), 0),
        iptal: async () => void olaylar.push('iptal'),
      };
    },
    async oku(_k, bas, uz) {
      okumalar.push([bas, uz]);
      return oku ? oku(bas, uz) : new Uint8Array(uz).fill(bas / OKUMA_BLOGU_BOYU + 1);
    },
    boyut: async () => boyut,
    sil: async () => undefined,
    kopyala: async () => undefined,
  };
  return { depo, okumalar, olaylar };
}

describe('the too-large sentence', () => {
  it('names the size in GiB with a decimal comma', () => {
    expect(cokBuyukPdfMetni("İşin PDF'i", 2_147_483_648)).toBe(
      "İşin PDF'i 2,00 GB: bu sürüm 2 GB'tan büyük PDF açamaz (en çok 1,9 GB). PDF'i bölerek (ör. Acrobat → Sayfaları düzenle → Böl) ekle.",
    );
    expect(cokBuyukPdfMetni('X', 2_040_109_466)).toMatch(/^X 1,90 GB: /);
  });
});

describe('reading a whole stored PDF', () => {
  it('reads blocks of 64 MiB into one array', async () => {
    const boyut = 2 * OKUMA_BLOGU_BOYU + 5;
    const { depo, okumalar } = sahteDepo('disk', boyut);
    const b = await depodanTamOku(depo, 'is');
    expect(okumalar).toEqual([
      [0, OKUMA_BLOGU_BOYU],
      [OKUMA_BLOGU_BOYU, OKUMA_BLOGU_BOYU],
      [2 * OKUMA_BLOGU_BOYU, 5],
    ]);
    expect(b.length).toBe(boyut);
    expect([b[0], b[OKUMA_BLOGU_BOYU], b[boyut - 1]]).toEqual([1, 2, 3]);
  });

  it('fails on a missing PDF, a short block or a size above 1.9 GiB', async () => {
    await expect(depodanTamOku(sahteDepo('disk', null).depo, 'is')).rejects.toThrow("İşin PDF'i diskte bulunamadı.");
    const kisa = sahteDepo('disk', 100, (_b, uz) => new Uint8Array(uz - 1));
    await expect(depodanTamOku(kisa.depo, 'is')).rejects.toThrow("İşin PDF'i diskte eksik; PDF'i yeniden ekle.");
    const buyuk = sahteDepo('disk', 2_040_109_466);
    await expect(depodanTamOku(buyuk.depo, 'is')).rejects.toThrow(/^İşin PDF'i 1,90 GB: bu sürüm/);
    expect(buyuk.okumalar).toEqual([]);
    expect(await depodanTamOku(sahteDepo('disk', 0).depo, 'is')).toEqual(new Uint8Array(0));
  });
});

describe('opening a stored PDF', () => {
  afterEach(() => {
    delete (globalThis as { __iskeletEsigi?: unknown }).__iskeletEsigi;
  });
  const iskelet = new TextEncoder().encode('%VQISKELET 1');

  it('opens whole at the threshold and as a skeleton above it', async () => {
    (globalThis as { __iskeletEsigi?: unknown }).__iskeletEsigi = 1000;
    const iste = vi.fn(async () => iskelet);
    expect((await isPdfiniOku(sahteDepo('disk', 1000).depo, iste, 'is')).length).toBe(1000);
    expect(iste).not.toHaveBeenCalled();
    const s = await isPdfiniOku(sahteDepo('disk', 1001).depo, iste, 'is');
    expect(s).toBe(iskelet);
    expect(iste).toHaveBeenCalledWith('is', 0);
    expect(iskeletBilgisi(s)).toEqual({ kimlik: 'is', boyut: 1001 });
  });

  it('the default threshold is 32 MiB', async () => {
    const iste = vi.fn(async () => iskelet);
    await isPdfiniOku(sahteDepo('disk', 33_554_432).depo, iste, 'is');
    expect(iste).not.toHaveBeenCalled();
    expect(await isPdfiniOku(sahteDepo('disk', 33_554_433).depo, iste, 'is')).toBe(iskelet);
  });

  it('the browser store never gives skeletons', async () => {
    (globalThis as { __iskeletEsigi?: unknown }).__iskeletEsigi = 10;
    const iste = vi.fn(async () => iskelet);
    expect((await isPdfiniOku(sahteDepo('tarayici', 11).depo, iste, 'is')).length).toBe(11);
    expect(iste).not.toHaveBeenCalled();
  });

  it('reads the whole PDF when the host cannot build a skeleton, and only then', async () => {
    (globalThis as { __iskeletEsigi?: unknown }).__iskeletEsigi = 10;
    const bilinmeyen = async () => Promise.reject(new Error('Command kaynak_iskeleti not found'));
    expect((await isPdfiniOku(sahteDepo('disk', 20).depo, bilinmeyen, 'is')).length).toBe(20);
    const sifreli = async () => Promise.reject(new Error('PDF korumalı (şifreli).'));
    await expect(isPdfiniOku(sahteDepo('disk', 20).depo, sifreli, 'is')).rejects.toThrow('PDF korumalı (şifreli).');
    // Too large to read whole: the host's failure is what the user sees.
    await expect(isPdfiniOku(sahteDepo('disk', 2_040_109_466).depo, bilinmeyen, 'is')).rejects.toThrow(
      'Command kaynak_iskeleti not found',
    );
    await expect(isPdfiniOku(sahteDepo('tarayici', 2_040_109_466).depo, bilinmeyen, 'is')).rejects.toThrow(/1,90 GB/);
    await expect(isPdfiniOku(sahteDepo('disk', null).depo, bilinmeyen, 'is')).rejects.toThrow(
      "Bu işin PDF'i diskte bulunamadı. İşi silip PDF'i yeniden ekle.",
    );
  });
});

describe('writing into the store', () => {
  it('writes bytes in pieces of 8 MiB and cancels on failure', async () => {
    const { depo, olaylar } = sahteDepo('disk', null);
    await baytlariDepoyaYaz(depo, 'is', new Uint8Array(2 * PARCA_BOYU + 1));
    expect(olaylar).toEqual([`ekle ${PARCA_BOYU}`, `ekle ${PARCA_BOYU}`, 'ekle 1', 'bitir']);
    const bozuk: KaynakDeposu = {
      ...depo,
      yazici: () => ({
        ekle: async () => Promise.reject(new Error('disk dolu')),
        bitir: async () => 0,
        iptal: async () => Promise.reject(new Error('iptal de olmadı')),
      }),
    };
    await expect(baytlariDepoyaYaz(bozuk, 'is', new Uint8Array(5))).rejects.toThrow('disk dolu');
  });

  it('reads the next pieces of a file (three ahead) while the current one is sent, in order', async () => {
    const olaylar: string[] = [];
    const { depo } = sahteDepo('disk', null);
    const yavas: KaynakDeposu = {
      ...depo,
      yazici: () => ({
        ekle: async (p) => void olaylar.push(`ekle ${p.length}`),
        bitir: async () => (olaylar.push('bitir'), 3 * PARCA_BOYU),
        iptal: async () => void olaylar.push('iptal'),
      }),
    };
    const dosya = {
      size: 4 * PARCA_BOYU + 7,
      slice: (s: number, e: number) => ({
        arrayBuffer: async () => (olaylar.push(`oku ${s}`), new ArrayBuffer(e - s)),
      }),
    };
    const ilerleme: [number, number][] = [];
    await dosyayiParcalayarakYaz(yavas, 'is', dosya, { ilerleme: (a, b) => ilerleme.push([a, b]) });
    expect(olaylar).toEqual([
      'oku 0',
      `oku ${PARCA_BOYU}`,
      `oku ${2 * PARCA_BOYU}`,
      `oku ${3 * PARCA_BOYU}`,
      `ekle ${PARCA_BOYU}`,
      `oku ${4 * PARCA_BOYU}`,
      `ekle ${PARCA_BOYU}`,
      `ekle ${PARCA_BOYU}`,
      `ekle ${PARCA_BOYU}`,
      'ekle 7',
      'bitir',
    ]);
    expect(ilerleme).toEqual([
      [PARCA_BOYU, dosya.size],
      [2 * PARCA_BOYU, dosya.size],
      [3 * PARCA_BOYU, dosya.size],
      [4 * PARCA_BOYU, dosya.size],
      [dosya.size, dosya.size],
    ]);
  });

  it('a failed file read cancels the writer', async () => {
    const { depo, olaylar } = sahteDepo('disk', null);
    const dosya = {
      size: 2 * PARCA_BOYU,
      slice: (s: number) => ({
        arrayBuffer: async () => (s > 0 ? Promise.reject(new Error('Dosya okunamadı.')) : new ArrayBuffer(PARCA_BOYU)),
      }),
    };
    await expect(dosyayiParcalayarakYaz(depo, 'is', dosya)).rejects.toThrow('Dosya okunamadı.');
    expect(olaylar).toEqual([`ekle ${PARCA_BOYU}`, 'iptal']);
  });
});
