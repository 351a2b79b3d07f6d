import { describe, expect, it } from 'vitest';

import { isEmriSatirlari } from '../export/isEmri';
import { defaultLayoutConfig, type DuzenAyarlari, type MontajTuru } from '../imposition/duzenAyarlari';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import type { SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import type { IsKaydi } from '../editor/isKaydi';
import {
  PDF_DEPODAN_OKUNAMADI,
  guvenliYuzler,
  isEmriBilgileri,
  isEmriDosyaAdi,
  isEmriGirdisi,
  isEmriHazirla,
  montajDurumu,
  type IsEmriHazirlikBaglantilari,
} from './isEmriHazirligi';

const geo = (width: number, height: number): SayfaGeometrisi => ({ width, height, bleed: 0 });

function is(config: Partial<DuzenAyarlari> = {}, ek: Partial<IsKaydi> = {}): IsKaydi {
  return {
    id: 'is-1',
    name: 'Kartvizit.pdf',
    created: 1,
    no: '2026-0007',
    config: { ...defaultLayoutConfig(2, 90, 50), mode: 'multi', cols: 2, rows: 2, sw: 320, sh: 450, ...config },
    source: { name: 'Kartvizit.pdf', bytes: new Uint8Array(0), pageCount: 2, firstPageMm: { width: 90, height: 50 }, thumbnails: [], detectedBleed: 0 },
    ...ek,
  };
}

describe('guvenliYuzler', () => {
  it('gives the builder’s faces when it succeeds', () => {
    expect(guvenliYuzler(is().config)).toHaveLength(1);
  });
  it('falls back to the "unique" pattern when the layout is refused', () => {
    const c = { ...is().config, pattern: 'bozuk' as MontajTuru };
    const yuzler = guvenliYuzler(c);
    expect(yuzler).toHaveLength(1);
    expect(yuzler[0].cells.map((g) => g.page)).toEqual([1, 2, null, null]);
  });
  it('gives one empty face of the sheet size for refused mixed sizes', () => {
    const c = { ...is({ mode: 'booklet', pattern: 'bozuk' as MontajTuru }).config, pageGeometries: [geo(90, 50), geo(100, 70)] };
    expect(guvenliYuzler(c)).toEqual([{ sheet: 0, back: false, width: 320, height: 450, cells: [] }]);
  });
  it('gives no faces when even the fallback fails', () => {
    expect(guvenliYuzler({ ...is().config, quantities: { '0': 0, '1': 0 } })).toEqual([]);
  });
});

describe('isEmriGirdisi', () => {
  it('carries the geometries with the per-page overrides, the job barcode and the trim of the first placed page', () => {
    const job = is({ order: [null, 2, 1], pageOverrides: { '2': { width: 85, height: 55 } }, kesim: { makine: 'km-1' } });
    const makine: KesimMakinesi = { id: 'km-1', ad: 'Summa', tur: 'summa', bicim: 'pdf', barkod: true, barkodX: 10, barkodY: 5 };
    const g = isEmriGirdisi(job, [geo(90, 50), geo(92, 52)], [makine]);
    expect(g.c.pageGeometries).toEqual([geo(90, 50), { width: 85, height: 55, bleed: 0 }]);
    expect(g.c.isBarkodu).toEqual({ isNo: '2026-0007', x: 10, y: 5 });
    expect(g.kaynak).toEqual({ sayfa: 2, kesimW: 85, kesimH: 55 });
    expect(job.config.pageGeometries).toBeUndefined();
  });
  it('takes the source’s first-page size without geometries and drops a stale barcode', () => {
    const g = isEmriGirdisi(is({ isBarkodu: { isNo: 'x', x: 0, y: 0 }, kesim: { makine: 'km-1' } }), undefined, []);
    expect(g.kaynak).toEqual({ sayfa: 2, kesimW: 90, kesimH: 50 });
    expect(g.c.isBarkodu).toBeUndefined();
    expect(g.c.pageGeometries).toBeUndefined();
  });
});

describe('isEmriHazirla', () => {
  const baglantilar = (ek: Partial<IsEmriHazirlikBaglantilari> = {}): IsEmriHazirlikBaglantilari => ({
    isiPdfiyleYukle: async (j) => ({ ...j, source: { ...j.source, bytes: new Uint8Array([1, 2, 3]) } }),
    sayfaGeometrileri: async () => [geo(90, 50), geo(90, 50)],
    iskeletKaynagi: () => undefined,
    tabakaPdfi: async () => new Uint8Array([9]),
    ...ek,
  });

  it('prepares without montage and says why when the PDF cannot be read', async () => {
    const h = await isEmriHazirla(is(), [], baglantilar({ isiPdfiyleYukle: () => Promise.reject(new Error('yok')) }));
    expect(h.montaj).toBeNull();
    expect(h.sebep).toBe(PDF_DEPODAN_OKUNAMADI);
    expect(h.faces).toHaveLength(1);
  });

  it('measures the PDF again, names a skeleton’s source and gives no picture for a failed assembly', async () => {
    const istenen: number[] = [];
    const h = await isEmriHazirla(
      is(),
      [],
      baglantilar({
        iskeletKaynagi: () => 'is-1',
        gorselleriOku: () => Promise.reject(new Error('okunamadı')),
        tabakaPdfi: async (_b, c, yuz) => {
          istenen.push(yuz);
          expect(c.pageGeometries).toHaveLength(2);
          throw new Error('bozuk');
        },
      }),
    );
    expect(h.kaynaklar).toEqual(['is-1']);
    expect(h.c.pageGeometries).toEqual([geo(90, 50), geo(90, 50)]);
    expect(await h.montaj!()).toBeNull();
    expect(istenen).toEqual([0]);
  });

  it('assembles the montage with the job’s stored variable-data images', async () => {
    const logo = { key: 'logo.png', name: 'Logo.png', kind: 'png' as const, bytes: new Uint8Array([0x89, 0x50]) };
    const okunan: string[] = [];
    let bulunan: unknown;
    const h = await isEmriHazirla(
      is(),
      [],
      baglantilar({
        gorselleriOku: async (id) => {
          okunan.push(id);
          return [logo];
        },
        tabakaPdfi: async (_b, _c, _yuz, kitaplik) => {
          bulunan = kitaplik.find('LOGO');
          return new Uint8Array([7]);
        },
      }),
    );
    expect(await h.montaj!()).toEqual(new Uint8Array([7]));
    expect(okunan).toEqual(['is-1']);
    expect(bulunan).toEqual(logo);
  });

  it('keeps the stored geometries when they are of the current version', async () => {
    const job = is({}, { source: { ...is().source, pageGeometries: [geo(1, 2), geo(3, 4)], geometriSurumu: 3 } });
    const h = await isEmriHazirla(job, [], baglantilar({ sayfaGeometrileri: () => Promise.reject(new Error('çağrılmamalı')) }));
    expect(h.c.pageGeometries).toEqual([geo(1, 2), geo(3, 4)]);
    expect(await h.montaj!()).toEqual(new Uint8Array([9]));
  });
});

describe('the ticket’s texts', () => {
  it.each([
    ['Kartvizit.PDF', 'Kartvizit_is-emri.pdf'],
    ['Kartvizit.pdf', 'Kartvizit_is-emri.pdf'],
    ['Afiş', 'Afiş_is-emri.pdf'],
    ['a.pdf.pdf', 'a.pdf_is-emri.pdf'],
  ])('%s → %s', (ad, beklenen) => expect(isEmriDosyaAdi(ad)).toBe(beklenen));

  it('shows the montage row and the sheet size and count', () => {
    const job = is({}, { info: { customer: 'Ayşe', teslim: '20.12.2026' } });
    const g = isEmriGirdisi(job, [geo(90, 50), geo(90, 50)], []);
    const b = isEmriBilgileri(job, g, 'Baskı A.Ş.', new Date(0));
    expect(b).toMatchObject({ isAdi: 'Kartvizit.pdf', isNo: '2026-0007', musteri: 'Ayşe', referans: '', teslim: '20.12.2026', firma: 'Baskı A.Ş.' });
    expect(montajDurumu(isEmriSatirlari(b))).toBe('Sayfada çok · Benzersiz · 320 × 450 mm · 1 tabaka');
  });
});
