import { describe, expect, it, vi } from 'vitest';

import { IskeletBelgesi, type IskeletBelgesiBaglami, type YuklemeGorevi } from './iskeletBelgesi';

const MIB = 1024 * 1024;

interface SahteSayfa {
  cleanup(): boolean;
  sayfa: number;
}

function kur(numPages: number, boyut = 1000) {
  const yokEdilen: number[] = [];
  const sayfaPdf = vi.fn(async (_k: string, sayfa: number, _e: number) => {
    const b = new Uint8Array(1);
    Object.defineProperty(b, 'byteLength', { value: boyut });
    (b as Uint8Array & { sayfa?: number }).sayfa = sayfa;
    return b;
  });
  const ac = (bayt: Uint8Array): YuklemeGorevi<SahteSayfa> => {
    const sayfa = (bayt as Uint8Array & { sayfa: number }).sayfa;
    return {
      promise: Promise.resolve({ numPages: 1, getPage: async () => ({ sayfa, cleanup: () => true }) }),
      destroy: () => {
        yokEdilen.push(sayfa);
      },
    };
  };
  const baglam: IskeletBelgesiBaglami<SahteSayfa> = { sayfaPdf, ac };
  const belge = new IskeletBelgesi<SahteSayfa>({ kimlik: 'k1', boyut: 1 } as never, numPages, baglam, 2200);
  return { belge, sayfaPdf, yokEdilen };
}

describe('IskeletBelgesi', () => {
  it.each([0, 1.5, 11, -1, Number.NaN])('page %d is refused without a host call', async (n) => {
    const { belge, sayfaPdf } = kur(10);
    await expect(belge.getPage(n)).rejects.toThrow('Invalid page request.');
    expect(sayfaPdf).not.toHaveBeenCalled();
  });

  it('two requests for page 5 share one host fetch', async () => {
    const { belge, sayfaPdf } = kur(10);
    const [a, b] = await Promise.all([belge.getPage(5), belge.getPage(5)]);
    expect(sayfaPdf).toHaveBeenCalledTimes(1);
    expect(sayfaPdf).toHaveBeenCalledWith('k1', 5, 2200);
    expect(a.sayfa).toBe(5);
    expect(b.sayfa).toBe(5);
    expect(belge.belgeler.get(5)?.ref).toBe(2);
  });

  it('drops the least recently used unused page past the 64 MiB budget', async () => {
    const { belge, yokEdilen } = kur(10, 30 * MIB);
    (await belge.getPage(1)).cleanup();
    (await belge.getPage(2)).cleanup();
    const uc = await belge.getPage(3);
    expect(yokEdilen).toEqual([1]);
    expect([...belge.belgeler.keys()]).toEqual([2, 3]);
    uc.cleanup();
    uc.cleanup();
    expect(belge.belgeler.get(3)?.ref).toBe(0);
  });

  it('keeps pages in use above the budget and lets the excess go when they are cleaned up', async () => {
    const { belge, yokEdilen } = kur(10, 30 * MIB);
    const bir = await belge.getPage(1);
    const iki = await belge.getPage(2);
    const uc = await belge.getPage(3);
    expect(yokEdilen).toEqual([]);
    expect(belge.belgeler.size).toBe(3);
    bir.cleanup();
    expect(yokEdilen).toEqual([1]);
    iki.cleanup();
    uc.cleanup();
    expect(yokEdilen).toEqual([1]);
    expect([...belge.belgeler.keys()]).toEqual([2, 3]);
  });

  it('a load in flight when the document is destroyed ends with "Önizleme kapandı."', async () => {
    const { belge } = kur(10);
    const istek = belge.getPage(4);
    belge.destroy();
    await expect(istek).rejects.toThrow('Önizleme kapandı.');
    expect(belge.belgeler.size).toBe(0);
  });
});
