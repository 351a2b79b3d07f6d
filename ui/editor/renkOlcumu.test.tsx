import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { RENKLER_OLCULEMEDI, RenkOlcumu, sayfaSayimlari, type RenkDurumu, type RenkOlcumuHizmetleri } from './renkOlcumu';
import { RenklerPaneli } from './RenklerPaneli';

const A = new Uint8Array([1]);
const c = (y: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({ ...defaultLayoutConfig(3, 90, 50), ...y });
const K100 = { c: 0, m: 0, y: 0, k: 100, total: 100, pixels: 10 };

function kur(h: Partial<RenkOlcumuHizmetleri> = {}) {
  const cagrilar: (readonly (readonly [number, number])[])[] = [];
  const o = new RenkOlcumu({
    kaplama: async (_b, ciftler, ilerleme) => {
      cagrilar.push(ciftler);
      ilerleme(1, ciftler.length);
      return K100;
    },
    spotlar: async () => ['PANTONE 185 C'],
    ...h,
  });
  return { o, cagrilar };
}

describe('RenkOlcumu', () => {
  it('weights pages by how often they print, blanks left out', () => {
    expect(sayfaSayimlari(c({ order: [1, null, 3, 1] }))).toEqual([
      [1, 2],
      [3, 1],
    ]);
  });

  it('measures once, and a quantity, list or source change sends it back to unmeasured', async () => {
    const { o, cagrilar } = kur();
    const cc = c();
    await o.olc(A, cc);
    expect(o.anlik()).toEqual({ durum: 'hazir', kaplama: K100, spotlar: ['PANTONE 185 C'] });
    await o.olc(A, cc);
    expect(cagrilar).toHaveLength(1);
    for (const degisen of [{ ...cc, quantities: { '0': 5 } }, { ...cc, order: [2, 1, 3] }]) {
      o.guncelle(A, degisen);
      expect(o.anlik()).toEqual({ durum: 'yok' });
      await o.olc(A, degisen);
    }
    expect(cagrilar).toHaveLength(3);
    o.guncelle(new Uint8Array([2]), cc);
    expect(o.anlik().durum).toBe('yok');
  });

  it('drops a late result after a change, and words a failure', async () => {
    let bitir: (k: typeof K100) => void = () => undefined;
    const { o } = kur({ kaplama: () => new Promise((r) => (bitir = r)) });
    const cc = c();
    const is = o.olc(A, cc);
    expect(o.anlik()).toEqual({ durum: 'hesaplaniyor', biten: 0, toplam: 0 });
    o.guncelle(A, { ...cc, quantities: { '1': 2 } });
    bitir(K100);
    await is;
    expect(o.anlik()).toEqual({ durum: 'yok' });

    const bozuk = kur({ kaplama: () => Promise.reject(new Error('')) }).o;
    await bozuk.olc(A, cc);
    expect(bozuk.anlik()).toEqual({ durum: 'hata', metin: RENKLER_OLCULEMEDI });
  });
});

describe('RenklerPaneli', () => {
  const html = (d: RenkDurumu) => renderToStaticMarkup(<RenklerPaneli durum={d} onKapat={() => undefined} />);

  it('shows progress, then four bars, the total with its level, and the spot inks', () => {
    expect(html({ durum: 'hesaplaniyor', biten: 2, toplam: 9 })).toContain('Ölçülüyor… 2 / 9 sayfa');
    const h = html({ durum: 'hazir', kaplama: K100, spotlar: ['PANTONE 185 C'] });
    expect(h).toMatch(/data-murekkep="K">.*width:100%;background:#242831.*%100</);
    expect(h).toMatch(/data-murekkep="C">.*width:0%.*%0</);
    expect(h).toContain('Toplam %100 · Hafif iş');
    expect(h).toContain('<li>PANTONE 185 C</li>');
    expect(h).toContain('Bu iş dört renge ek olarak 1 ayrı mürekkep istiyor; her biri ayrı kalıp demek.');
    expect(html({ durum: 'hazir', kaplama: { ...K100, c: 250 }, spotlar: [] })).toContain('Spot renk bulunamadı; iş yalnız CMYK.');
    expect(html({ durum: 'hata', metin: RENKLER_OLCULEMEDI })).toContain('role="alert">Renkler ölçülemedi.');
  });
});
