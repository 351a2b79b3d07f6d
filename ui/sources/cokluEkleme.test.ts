import { PDFArray, PDFDict, PDFDocument, PDFName, PDFString, type PDFRef } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import {
  bosEtiketKaynagi,
  dosyalariTekPdfeCevir,
  eklemeDurumMetni,
  resimleriPdfDosyasinaCevir,
  resimOlcusunuUygula,
  type EklemeGirdisi,
} from './cokluEkleme';
import type { ResimIscisi } from './resimPdfHavuzu';
import { resimPdfIscisiGirisi, type ResimPdfIstekIletisi, type ResimPdfSonucIletisi } from './resimPdfIscisiGirisi';
import { jfifBolumu, jpegBolumleriyle, ornekResim } from './sinama/resimYapici';

function dosya(name: string, bytes: Uint8Array, type = ''): EklemeGirdisi {
  return { name, type, arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer };
}

/** A JPEG whose page is `dpi`-dependent: 300 px wide at `dpi`. */
const jpeg = (dpi: number) => jpegBolumleriyle(ornekResim('yon-1.jpg'), [jfifBolumu(1, dpi, dpi)]);
const genislikPt = (dpi: number) => Math.round((300 / dpi) * 72 * 100) / 100;

async function genislikler(pdf: Uint8Array): Promise<number[]> {
  return (await PDFDocument.load(pdf)).getPages().map((p) => Math.round(p.getWidth() * 100) / 100);
}

async function pdf(sayfa: number, genislik = 100): Promise<Uint8Array> {
  const b = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) b.addPage([genislik, 100]);
  return b.save();
}

/**
 * Fake workers running the real handler in this thread: each answers after `gecikme(no)` ms.
 * `olaylar` records hand-overs; a worker may be told to fail on its n-th request.
 */
function sahteIsciler(olaylar: string[], gecikme: (no: number) => number, coker?: { isci: number; istek: number }) {
  let sira = 0;
  const isciler: ResimIscisi[] = [];
  const isciYap = vi.fn((): ResimIscisi => {
    const kimlik = sira++;
    let alinan = 0;
    const w: ResimIscisi = {
      onmessage: null,
      onerror: null,
      postMessage(istek: ResimPdfIstekIletisi) {
        olaylar.push(`ver ${istek.ad}`);
        alinan++;
        if (coker && coker.isci === kimlik && alinan === coker.istek) {
          setTimeout(() => w.onerror?.({ preventDefault: () => undefined }), 1);
          return;
        }
        setTimeout(() => {
          void resimPdfIscisiGirisi(istek, (ileti: ResimPdfSonucIletisi) => setTimeout(() => w.onmessage?.({ data: ileti }), 0));
        }, gecikme(istek.no));
      },
      terminate: vi.fn(),
    };
    isciler.push(w);
    return w;
  });
  return { isciYap, isciler };
}

describe('files into one PDF', () => {
  it('two PNGs: no workers; both converted here', async () => {
    const olaylar: string[] = [];
    const { isciYap } = sahteIsciler(olaylar, () => 0);
    const png = ornekResim('etiket.png');
    const r = await dosyalariTekPdfeCevir([dosya('a.png', png), dosya('b.png', png)], undefined, undefined, undefined, { isciYap, islemci: 8, bellekGb: 8 });
    expect(isciYap).not.toHaveBeenCalled();
    expect(r.eklenen).toEqual(['a.png', 'b.png']);
    expect(Object.keys(r.kaynaklar)).toEqual(['1', '2']);
    const belge = await PDFDocument.load(r.pdf, { updateMetadata: false });
    expect([belge.getPageCount(), belge.getProducer(), belge.getCreator()]).toEqual([2, 'VelmarQuin', 'VelmarQuin']);
  });

  it.each([
    ['workers that answer in reverse order', undefined],
    ['a worker that crashes mid-batch', { isci: 1, istek: 2 }],
  ])('ten JPEGs on four workers, %s: files 1-8 go ahead of the first append, 9 with the second, 10 with the third; pages in file order', async (_, coker) => {
    const olaylar: string[] = [];
    const { isciYap, isciler } = sahteIsciler(olaylar, (no) => (11 - no) * 3, coker);
    const dpiler = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100];
    const dosyalar = dpiler.map((d, i) => dosya(`r${i + 1}.jpg`, jpeg(d), 'image/jpeg'));
    const r = await dosyalariTekPdfeCevir(dosyalar, undefined, (n, t, a) => void olaylar.push(a ? `${a}` : `ekle ${n}/${t}`), undefined, {
      isciYap,
      islemci: 5,
      bellekGb: 8,
    });
    expect(isciYap).toHaveBeenCalledTimes(4);
    const verilen = (n: number) => olaylar.indexOf(`ver r${n}.jpg`);
    const eklenen = (n: number) => olaylar.indexOf(`ekle ${n}/10`);
    if (!coker) {
      for (let n = 1; n <= 8; n++) expect(verilen(n)).toBeLessThan(eklenen(1));
      expect([verilen(9) > eklenen(1), verilen(9) < eklenen(2), verilen(10) > eklenen(2), verilen(10) < eklenen(3)]).toEqual([true, true, true, true]);
      expect(olaylar.filter((o) => o.startsWith('ver')).length).toBe(10);
    } else {
      // After the crash the pool is closed: its pending files and the rest are converted here.
      expect(isciler.every((w) => (w.terminate as ReturnType<typeof vi.fn>).mock.calls.length === 1)).toBe(true);
    }
    expect(r.hatalar).toEqual([]);
    expect(r.eklenen).toEqual(dosyalar.map((d) => d.name));
    expect(await genislikler(r.pdf)).toEqual(dpiler.map(genislikPt));
    expect(Object.values(r.kaynaklar).map((k) => k.ad)).toEqual(dosyalar.map((d) => d.name));
    expect(olaylar.at(-1)).toBe('yaz');
  });

  it('a TIFF handed to a worker comes back and is converted here: one page per image, named with the page number', async () => {
    const olaylar: string[] = [];
    const { isciYap } = sahteIsciler(olaylar, () => 0);
    const r = await dosyalariTekPdfeCevir(
      [dosya('a.jpg', jpeg(30)), dosya('iki-resim.tif', ornekResim('iki-resim.tif')), dosya('b.jpg', jpeg(60))],
      undefined,
      undefined,
      undefined,
      { isciYap, islemci: 4, bellekGb: 4 },
    );
    expect(olaylar).toContain('ver iki-resim.tif');
    expect(r.kaynaklar).toEqual({
      '1': { ad: 'a.jpg', px: [300, 200] },
      '2': { ad: 'iki-resim.tif (1)', px: [300, 200] },
      '3': { ad: 'iki-resim.tif (2)', px: [200, 200] },
      '4': { ad: 'b.jpg', px: [300, 200] },
    });
  });

  it('appends after an existing PDF, numbering image pages after its pages', async () => {
    const r = await dosyalariTekPdfeCevir([dosya('ek.pdf', await pdf(2, 50)), dosya('r.jpg', jpeg(72))], await pdf(1, 70));
    expect(await genislikler(r.pdf)).toEqual([70, 50, 50, 300]);
    expect(Object.keys(r.kaynaklar)).toEqual(['4']);
    expect(r.kaynaklar['4']).toEqual({ ad: 'r.jpg', px: [300, 200] });
  });

  it('keeps both hidden layers hidden: the existing PDF’s and the added one’s', async () => {
    const katmanli = async (ad: string, genislik: number) => {
      const b = await PDFDocument.create();
      const sayfa = b.addPage([genislik, 100]);
      const ctx = b.context;
      const grup = ctx.register(ctx.obj({ Type: 'OCG', Name: PDFString.of(ad) }));
      const acik = ctx.register(ctx.obj({ Type: 'OCG', Name: PDFString.of(`${ad} acik`) }));
      sayfa.node.set(PDFName.of('Resources'), ctx.obj({ Properties: { G: grup, A: acik } }));
      b.catalog.set(PDFName.of('OCProperties'), ctx.obj({ OCGs: [grup, acik], D: { OFF: [grup], ON: [acik] } }));
      return b.save();
    };
    const r = await dosyalariTekPdfeCevir([dosya('ek.pdf', await katmanli('eklenen', 60))], await katmanli('mevcut', 80));
    const belge = await PDFDocument.load(r.pdf);
    const d = belge.catalog.lookup(PDFName.of('OCProperties'), PDFDict).lookup(PDFName.of('D'), PDFDict);
    const adlar = (liste: PDFArray) => liste.asArray().map((ref) => (belge.context.lookup(ref as PDFRef, PDFDict).lookup(PDFName.of('Name'), PDFString)).decodeText()).sort();
    expect(adlar(d.lookup(PDFName.of('OFF'), PDFArray))).toEqual(['eklenen', 'mevcut']);
    expect(adlar(d.lookup(PDFName.of('ON'), PDFArray))).toEqual(['eklenen acik', 'mevcut acik']);
  });

  it('only unreadable files leave the existing bytes unchanged, with a text for each', async () => {
    const mevcut = await pdf(1);
    const r = await dosyalariTekPdfeCevir(
      [dosya('bozuk.pdf', new TextEncoder().encode('%PDF-1.4 bozuk')), dosya('bozuk.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0])), dosya('notlar.txt', new Uint8Array(3))],
      mevcut,
    );
    expect(r.pdf).toBe(mevcut);
    expect(r.eklenen).toEqual([]);
    expect(r.hatalar).toEqual([
      'bozuk.pdf: bozuk.pdf okunamadı: dosya bozuk ya da yarım inmiş olabilir. Dosyayı yeniden indirip ya da yeniden kaydedip ekle.',
      'bozuk.png: Resim dosyası bozuk ya da eksik.',
      'notlar.txt: PDF, PNG, JPEG ya da TIFF seç.',
    ]);
  });
});

describe('images to PDF files and the empty label job', () => {
  it('turns images into PDF files named after them and passes other files through', async () => {
    const pdfDosyasi = dosya('belge.pdf', await pdf(1), 'application/pdf');
    const r = await resimleriPdfDosyasinaCevir([dosya('Foto.JPEG', jpeg(30)), pdfDosyasi, dosya('bozuk.tif', new Uint8Array([0x49, 0x49, 0x2a, 0, 9, 0, 0, 0, 0]))]);
    expect(r.dosyalar.map((d) => [d.name, d.type])).toEqual([
      ['Foto.pdf', 'application/pdf'],
      ['belge.pdf', 'application/pdf'],
    ]);
    expect(r.dosyalar[1]).toBe(pdfDosyasi);
    expect(r.hatalar).toEqual(['bozuk.tif: TIFF okunamadı (dosya bozuk olabilir).']);
    expect(await genislikler(new Uint8Array(await r.dosyalar[0].arrayBuffer()))).toEqual([720]);
  });

  it('gives an empty label job an empty PDF made by the program', async () => {
    const k = await bosEtiketKaynagi();
    const belge = await PDFDocument.load(k.bytes, { updateMetadata: false });
    expect([k.name, k.pageCount, belge.getPageCount(), belge.getProducer(), k.detectedBleed, 'boxesMm' in k]).toEqual([
      'Yeni etiket işi',
      0,
      0,
      'VelmarQuin',
      0,
      false,
    ]);
  });

  it.each([
    [0, 1, undefined, 'Dosya okunuyor…'],
    [0, 5, undefined, 'Dosyalar okunuyor (0 / 5)…'],
    [1200, 1500, undefined, 'Dosyalar okunuyor (1.200 / 1.500)…'],
    [5, 5, 'yaz', 'PDF hazırlanıyor…'],
    [5, 5, 'ac', 'İş açılıyor…'],
  ] as const)('progress %i / %i %s: %s', (n, t, a, metin) => expect(eklemeDurumMetni(n, t, a)).toBe(metin));
});

describe('resizing image pages', () => {
  it.each([
    [5000, 'passes'],
    [5000.1, 'Resim ölçüsü geçersiz.'],
    [0, 'Resim ölçüsü geçersiz.'],
  ])('w = %s: %s', async (w, beklenen) => {
    const soz = resimOlcusunuUygula(await pdf(1), [1], { w, h: 100 });
    if (beklenen === 'passes') await expect(soz).resolves.toBeInstanceOf(Uint8Array);
    else await expect(soz).rejects.toThrow(beklenen);
  });

  it('pages [3, 1, 3, 7, 1.5] resize pages 1 and 3 once each, centred and scaled to fit', async () => {
    const sonuc = await resimOlcusunuUygula(await pdf(3, 200), [3, 1, 3, 7, 1.5], { w: 100, h: 100 });
    const belge = await PDFDocument.load(sonuc);
    const k = 72 / 25.4;
    expect(belge.getPages().map((p) => [Math.round(p.getWidth() / k), Math.round(p.getHeight() / k)])).toEqual([
      [100, 100],
      [71, 35],
      [100, 100],
    ]);
  });
});
