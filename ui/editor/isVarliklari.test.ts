import { describe, expect, it, vi } from 'vitest';
import type { Varlik } from '../sources/varlikKitapligi';
import { ayniAdliGorselMetni, IsVarliklari } from './isVarliklari';
import { YAZI_TIPI_DENETLENEMEDI, YEDEK_HIZMETLER, type KomsuHizmetler } from './komsuHizmetler';

const v = (name: string, bayt: number, kind: Varlik['kind'] = 'png'): Varlik => ({ key: name.toLowerCase(), name, kind, bytes: new Uint8Array([bayt]) });

function kur(ek: Partial<KomsuHizmetler> = {}) {
  const h = { ...YEDEK_HIZMETLER, ...ek };
  const revler: number[] = [];
  const bildirimler: string[] = [];
  const k = new IsVarliklari('is-1', () => h, (r) => revler.push(r), (m) => bildirimler.push(m));
  return { k, revler, bildirimler };
}

describe('the job’s asset library', () => {
  it.each<[string[], string | undefined]>([
    [[], undefined],
    [['a.png'], 'a.png: kitaplıkta aynı adlı başka bir görsel vardı, yenisi onun yerine geçti.'],
    [['a', 'b', 'c', 'd', 'e'], 'a, b, c ve 2 görsel daha: kitaplıkta aynı adlı başka bir görsel vardı, yenisi onun yerine geçti.'],
  ])('replaced names %o', (adlar, metin) => expect(ayniAdliGorselMetni(adlar)).toBe(metin));

  it('stored assets are read when the job opens and raise the revision', async () => {
    const { k, revler } = kur({ isGorselleriniOku: async () => [v('A.png', 1)] });
    await k.yukle();
    expect(k.kitaplik.find('a.png')?.name).toBe('A.png');
    expect(revler).toEqual([1]);
  });

  it('adding: same name with other bytes is named, refusals are kept, a storage failure is told', async () => {
    const { k } = kur({
      isGorselleriniOku: async () => [v('A.png', 1), v('B.png', 2)],
      vdpGorselleriniOku: async () => ({ assets: [v('A.png', 9), v('B.png', 2)], errors: ['c.gif: okunamadı.'], reddedilen: [{ ad: 'c.gif', sebep: 'bozuk' }] }),
      isGorselleriniYaz: async () => {
        throw new DOMException('dolu', 'QuotaExceededError');
      },
    });
    await k.yukle();
    const hatalar = await k.gorselleriEkle([]);
    expect(hatalar[0]).toBe('c.gif: okunamadı.');
    expect(hatalar[1]).toBe('A.png: kitaplıkta aynı adlı başka bir görsel vardı, yenisi onun yerine geçti.');
    expect(hatalar[2]).toMatch(/^Görseller bu oturumda kullanılıyor ama kaydedilemedi: programın depolama alanı dolu/);
    expect(k.kitaplik.find('a.png')?.bytes[0]).toBe(9);
    expect(k.kitaplik.reddedilmeSebebi('c.gif')).toBe('bozuk');
  });

  it('clearing images keeps the fonts and stores them again', async () => {
    const yaz = vi.fn(async () => undefined);
    const sil = vi.fn(async () => undefined);
    const { k } = kur({ isGorselleriniOku: async () => [v('A.png', 1), v('Yazi.ttf', 3, 'font')], isGorselleriniYaz: yaz, isGorselleriniSil: sil });
    await k.yukle();
    await k.gorselleriTemizle();
    expect(k.kitaplik.size).toBe(0);
    expect(k.kitaplik.yaziTipleri().map((f) => f.name)).toEqual(['Yazi.ttf']);
    expect(sil).toHaveBeenCalledWith('is-1');
    expect(yaz).toHaveBeenLastCalledWith('is-1', [expect.objectContaining({ name: 'Yazi.ttf' })]);
  });

  it('a font enters only after its checks', async () => {
    expect(await kur().k.yaziTipiEkle('Benim.ttf', new Uint8Array([1]))).toEqual({ hata: YAZI_TIPI_DENETLENEMEDI });
    const { k, revler } = kur({ yaziTipiBiciminiDenetle: () => ({ ok: true }), yuklenenYaziTipiniDenetle: () => ({ ad: 'Benim Sans' }) });
    expect(await k.yaziTipiEkle('Benim.ttf', new Uint8Array([1]))).toEqual({ font: 'yuklu:benim.ttf' });
    expect(k.kitaplik.yaziTipi('benim.ttf')?.name).toBe('Benim Sans');
    expect(revler).toEqual([1]);
  });
});
