import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import {
  COK_FAZLA_BIRLESTIRME,
  DURUM_ESIGI,
  kaynakKaydiOlustur,
  type EklemeIlerlemesi,
  type KayitBaglantilari,
  type KayitDosyasi,
} from './kaynakKaydi';
import { SahteKaynakDeposu } from './sinama/sahteDepo';

async function pdf(sayfa: number, w = 255.12, h = 141.73): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([w, h]).drawText(`sayfa ${i + 1}`);
  return belge.save();
}

function dosya(name: string, bytes: Uint8Array, size = bytes.length): KayitDosyasi {
  return {
    name,
    size,
    slice: (a, b) => ({ arrayBuffer: async () => bytes.slice(a, b).buffer as ArrayBuffer }),
  };
}

function kur() {
  const depo = new SahteKaynakDeposu('disk');
  const isaretli: Uint8Array[] = [];
  const iskeletIstekleri: [string, number][] = [];
  const dolgular: { kaynaklar: string[]; kimlik: string }[] = [];
  let no = 0;
  const b: KayitBaglantilari<SahteKaynakDeposu> = {
    kaynakDeposu: async () => depo,
    dosyayiDepoyaYaz: async (d, kimlik, f, ilerleme) => {
      const bytes = new Uint8Array(await f.slice(0, f.size).arrayBuffer());
      for (let i = 0; i < f.size; i += 8 * 1_048_576) ilerleme?.(Math.min(f.size, i + 8 * 1_048_576), f.size);
      return d.yaz(kimlik, bytes).then(() => f.size);
    },
    isPdfiniOku: (kimlik) => depo.oku(kimlik),
    kaynakIskeleti: async (kimlik, kaynakNo) => {
      iskeletIstekleri.push([kimlik, kaynakNo]);
      return depo.oku(kimlik);
    },
    iskeletliDepoya: async (bytes, kaynaklar, kimlik) => {
      dolgular.push({ kaynaklar, kimlik });
      await depo.yaz(kimlik, bytes);
      return bytes.length;
    },
    depodaOlarakIsaretle: (bytes) => isaretli.push(bytes),
    yeniKimlik: () => `id-${++no}`,
  };
  return { depo, k: kaynakKaydiOlustur(b), isaretli, iskeletIstekleri, dolgular };
}

describe('registering an added file', () => {
  it('stores, measures and answers the stored form of the record', async () => {
    const { k, depo } = kur();
    const bytes = await pdf(3);
    const asamalar: string[] = [];
    const durumlar: string[] = [];
    const { id, source } = await k.dosyayiKaynakOlarakKaydet(dosya('kart.pdf', bytes), (d) => durumlar.push(d), (a) => asamalar.push(a));
    expect(id).toBe('id-1');
    expect(depo.dosyalar.get('id-1')).toEqual(bytes);
    expect(source).toMatchObject({ name: 'kart.pdf', pageCount: 3, boyut: bytes.length, diskte: true, thumbnails: [] });
    expect(source.bytes.length).toBe(0);
    expect(source.firstPageMm.width).toBeCloseTo(90, 1);
    expect(asamalar).toEqual(['kaydediliyor', 'kaydediliyor', 'okunuyor']);
    expect(durumlar).toEqual(['kart.pdf okunuyor…']);
  });

  it('reports megabytes only for files above 64 MiB', async () => {
    const bytes = await pdf(1);
    for (const [boyut, satir] of [
      [DURUM_ESIGI, false],
      [DURUM_ESIGI + 1, true],
    ] as const) {
      const { k } = kur();
      const durumlar: string[] = [];
      const f = { ...dosya('buyuk.pdf', bytes), size: boyut, slice: () => ({ arrayBuffer: async () => bytes.buffer as ArrayBuffer }) };
      await k.dosyayiKaynakOlarakKaydet(f, (d) => durumlar.push(d));
      expect(durumlar.some((d) => d.includes(' MB…'))).toBe(satir);
    }
  });

  it('deletes the stored PDF when the file cannot be read as a PDF', async () => {
    const { k, depo } = kur();
    await expect(k.dosyayiKaynakOlarakKaydet(dosya('bozuk.pdf', new TextEncoder().encode('bu bir pdf değil')))).rejects.toThrow(
      'bozuk.pdf okunamadı: dosya bozuk ya da yarım inmiş olabilir.',
    );
    expect(depo.dosyalar.size).toBe(0);
  });
});

describe('copies and skeletons stored over a job', () => {
  it('copies a stored PDF under a new id', async () => {
    const { k, depo } = kur();
    await depo.yaz('asil', await pdf(2));
    const { id, source } = await k.kaynagiKopyala('asil', 'Kopya');
    expect(depo.dosyalar.has(id)).toBe(true);
    expect(source.pageCount).toBe(2);
  });

  it('keeps the bytes read back and marks them stored', async () => {
    const { k, isaretli, dolgular } = kur();
    const source = await k.iskeletiDepoyaKaydet('is-9', 'is.pdf', await pdf(1), ['is-9']);
    expect(dolgular).toEqual([{ kaynaklar: ['is-9'], kimlik: 'is-9' }]);
    expect(source.bytes.length).toBeGreaterThan(0);
    expect(isaretli).toEqual([source.bytes]);
  });
});

describe('merging on the host', () => {
  it('uploads files, reports progress, fills one skeleton from all of them and removes the parts', async () => {
    const { k, depo, iskeletIstekleri } = kur();
    const dosyalar = [dosya('a.pdf', await pdf(1)), dosya('b.pdf', await pdf(2)), dosya('c.pdf', await pdf(3))];
    const toplam = dosyalar.reduce((t, d) => t + d.size, 0);
    const kayitlar: EklemeIlerlemesi[] = [];
    const { id, source } = await k.kaynaklariBirlestir({ dosyalar }, 'Birleşik.pdf', undefined, (i) => kayitlar.push(i));
    expect(source.pageCount).toBe(6);
    const yazma = kayitlar.filter((r) => r.asama === 'kaydediliyor');
    expect(yazma[0].bitenBayt).toBe(0);
    expect(yazma.at(-1)!.bitenBayt).toBe(toplam);
    expect(kayitlar.at(-1)).toEqual({ ad: 'Birleşik.pdf', sira: 3, adet: 3, bitenBayt: toplam, toplamBayt: toplam, asama: 'birlestiriliyor' });
    expect(iskeletIstekleri.map((r) => r[1])).toEqual([0, 1, 2]);
    expect([...depo.dosyalar.keys()]).toEqual([id]);
  });

  it('merges stored jobs without uploading and leaves their PDFs in place', async () => {
    const { k, depo, iskeletIstekleri } = kur();
    await depo.yaz('is-a', await pdf(1));
    await depo.yaz('is-b', await pdf(1));
    const yazmadan = depo.cagrilar.length;
    await k.kaynaklariBirlestir({ kimlikler: ['is-a', 'is-b'], adlar: ['A', 'B'] }, 'AB.pdf');
    expect(iskeletIstekleri).toEqual([
      ['is-a', 0],
      ['is-b', 1],
    ]);
    expect(depo.cagrilar.slice(yazmadan).filter((c) => c.startsWith('yaz'))).toHaveLength(1); // the result only
    expect(depo.dosyalar.has('is-a') && depo.dosyalar.has('is-b')).toBe(true);
  });

  it('refuses more sources than a skeleton session accepts before uploading anything', async () => {
    const { k, depo } = kur();
    const bytes = await pdf(1);
    const dosyalar = Array.from({ length: 65 }, (_, i) => dosya(`${i}.pdf`, bytes));
    await expect(k.kaynaklariBirlestir({ dosyalar }, 'cok.pdf')).rejects.toThrow(COK_FAZLA_BIRLESTIRME);
    expect(depo.cagrilar).toEqual([]);
  });

  it('deletes the result and the parts when a part cannot be read', async () => {
    const { k, depo } = kur();
    const dosyalar = [dosya('a.pdf', await pdf(1)), dosya('bozuk.pdf', new TextEncoder().encode('%PDF- bozuk'))];
    await expect(k.kaynaklariBirlestir({ dosyalar }, 'x.pdf')).rejects.toThrow('bozuk.pdf okunamadı');
    expect(depo.dosyalar.size).toBe(0);
  });
});
