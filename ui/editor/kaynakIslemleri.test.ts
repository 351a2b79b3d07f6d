import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import type { KaynakBilgisi } from '../sources/kaynakBilgisi';
import { eklenenPdfiYukle } from '../sources/kaynakBilgisi';
import { gizliKatmanlariIsaretle, katmanOzellikleriniKur } from '../sources/katmanlar';
import { pdfSayfalariEkle, resimOlcusunuDegistir, type KaynakIslemHizmetleri, type SecilenDosya } from './kaynakIslemleri';

async function pdf(sayfa: number): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) d.addPage([200, 100]);
  return d.save();
}

const dosya = (ad: string, bytes: Uint8Array): SecilenDosya => ({
  name: ad,
  size: bytes.length,
  arrayBuffer: async () => bytes.slice().buffer,
  slice: (a: number, b: number) => ({ arrayBuffer: async () => bytes.slice(a, b).buffer }),
});

function hizmetler(tur: 'disk' | 'tarayici', esik: number) {
  const kayit: { silinen: string[]; depoya: { kimlik: string; kaynaklar: string[]; sayfa: number }[]; kaynakYapilan: number[]; yazilan: string[] } = {
    silinen: [],
    depoya: [],
    kaynakYapilan: [],
    yazilan: [],
  };
  const depolanan = new Map<string, Uint8Array>();
  const kaynak = async (bytes: Uint8Array): Promise<KaynakBilgisi> => {
    const n = (await PDFDocument.load(bytes)).getPageCount();
    return { name: 'is.pdf', bytes, pageCount: n, firstPageMm: { width: 70, height: 35 }, thumbnails: [], detectedBleed: 0 };
  };
  const h: KaynakIslemHizmetleri = {
    kaynakDeposu: async () => ({ tur, sil: async (id) => void kayit.silinen.push(id) }),
    dosyayiDepoyaYaz: async (_d, id, f) => {
      kayit.yazilan.push(id);
      depolanan.set(id, new Uint8Array(await f.arrayBuffer()));
      return f.size;
    },
    kaynakIskeleti: async (id) => depolanan.get(id)!,
    iskeletEsigi: () => esik,
    iskeletBilgisi: () => undefined,
    iskeletiDepoyaKaydet: async (kimlik, _ad, p, kaynaklar) => {
      const k = await kaynak(p);
      kayit.depoya.push({ kimlik, kaynaklar, sayfa: k.pageCount });
      return k;
    },
    ciktiyiKaynakYap: async (p) => {
      const k = await kaynak(p);
      kayit.kaynakYapilan.push(k.pageCount);
      return k;
    },
    eklenenPdfiYukle,
    gizliKatmanlariIsaretle: (b) => gizliKatmanlariIsaretle(b),
    katmanOzellikleriniKur,
    dosyalariTekPdfeCevir: async () => ({ pdf: new Uint8Array(0), kaynaklar: {}, eklenen: [], hatalar: [] }),
    resimOlcusunuUygula: async (p) => p,
    yeniKimlik: () => 'gecici-1',
  };
  return { h, kayit };
}

describe('appending a PDF', () => {
  it('takes the store and skeleton path above the threshold and deletes the temporary entry', async () => {
    const { h, kayit } = hizmetler('disk', 10);
    const is = { id: 'is-1', name: 'is.pdf', source: { bytes: await pdf(3), pageCount: 3 } };
    const r = await pdfSayfalariEkle(is, dosya('ek.pdf', await pdf(2)), h);
    expect(kayit.yazilan).toEqual(['gecici-1']);
    expect(kayit.depoya).toEqual([{ kimlik: 'is-1', kaynaklar: ['gecici-1', 'gecici-1'], sayfa: 5 }]);
    expect(kayit.silinen).toEqual(['gecici-1']);
    expect(r.bildirim).toBe('PDF sayfaları eklendi.');
    // A card list of odd length gets one blank before the new pages.
    expect(r.yama({ ...defaultLayoutConfig(3, 90, 50), mode: 'multi', duplex: true })?.order).toEqual([1, 2, 3, null, 4, 5]);
  });

  it('loads small files and browser stores whole; a broken file keeps the job and says why', async () => {
    const { h, kayit } = hizmetler('tarayici', 10);
    const is = { id: 'is-1', name: 'is.pdf', source: { bytes: await pdf(1), pageCount: 1 } };
    await pdfSayfalariEkle(is, dosya('ek.pdf', await pdf(2)), h);
    expect(kayit.kaynakYapilan).toEqual([3]);
    expect(kayit.yazilan).toEqual([]);
    await expect(pdfSayfalariEkle(is, dosya('bozuk.pdf', new TextEncoder().encode('%PDF-1.7 bozuk')), h)).rejects.toThrow(/bozuk\.pdf/);

    const disk = hizmetler('disk', 10);
    await expect(pdfSayfalariEkle(is, dosya('bozuk.pdf', new TextEncoder().encode('%PDF-1.7 bozuk bozuk')), disk.h)).rejects.toThrow();
    expect(disk.kayit.silinen).toEqual(['gecici-1']);
  });
});

describe('the print size of image pages', () => {
  it('sets the trim only when every laid-out page is one of the images', async () => {
    const { h } = hizmetler('tarayici', 10);
    const is = { id: 'is-1', name: 'is.pdf', source: { bytes: await pdf(2), pageCount: 2 } };
    const c = { ...defaultLayoutConfig(2, 90, 50), mode: 'multi' as const };
    const hepsi = await resimOlcusunuDegistir(is, { w: 85, h: 55 }, [1, 2], c, 'mm', h);
    expect(hepsi.yama(c)).toEqual({ w: 85, h: 55, artW: 85, artH: 55 });
    expect(hepsi.bildirim).toBe('2 resim 85 mm × 55 mm ölçüsüne getirildi.');
    const biri = await resimOlcusunuDegistir(is, { w: 85, h: 55 }, [1], c, 'mm', h);
    expect(biri.yama(c)).toBeNull();
    expect(biri.bildirim).toBe('Resim 85 mm × 55 mm ölçüsüne getirildi. İşte resim olmayan sayfa da var: kesim ebadını Düzen’den ayarla.');
  });
});
