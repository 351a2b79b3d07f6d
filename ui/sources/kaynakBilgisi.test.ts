import { degrees, PDFDocument, PDFName, PDFString } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';
import { iskeletBilgisiKaydet } from './iskeletBilgisi';
import {
  bellekYetmediPdfMetni,
  dosyadanKaynakOlustur,
  eklenenPdfiYukle,
  isKaynaginiBosalt,
  kaynakBellekte,
  kaynakBilgisiOlustur,
  kaynakBoyutu,
  kaynakMetasi,
  type KaynakBilgisi,
} from './kaynakBilgisi';

const MM = 72 / 25.4;

describe('measuring a document', () => {
  it('takes the reference page past blank pages, the thumbnail from page 1, the bleed from pages with content', async () => {
    const belge = await PDFDocument.create();
    belge.addPage([300, 300]);
    belge.addPage([300, 300]);
    for (const tasma of [3, 2]) {
      const s = belge.addPage([100 * MM + 2 * tasma * MM, 60 * MM + 2 * tasma * MM]);
      s.setTrimBox(tasma * MM, tasma * MM, 100 * MM, 60 * MM);
      s.setBleedBox(0, 0, s.getWidth(), s.getHeight());
      s.drawText('x');
    }
    const kutular: number[][] = [];
    const k = await kaynakBilgisiOlustur(belge, 'a.pdf', 1000, { kucukResim: async (kutu) => (kutular.push(kutu), 'data:image/png;base64,') });
    expect(k.pageCount).toBe(4);
    expect(k.firstPageMm.width).toBeCloseTo(100, 6);
    expect(k.firstPageMm.height).toBeCloseTo(60, 6);
    expect(k.detectedBleed).toBe(2);
    expect(kutular).toEqual([[0, 0, 300, 300]]);
    expect(k.thumbnails).toHaveLength(1);
    expect(k.boxesMm?.trim).toEqual({ width: 100, height: 60 });
  });

  it('turns the sizes of a page rotated by 270 degrees', async () => {
    const belge = await PDFDocument.create();
    const s = belge.addPage([595.28, 841.89]);
    s.setRotation(degrees(270));
    s.drawText('x');
    const k = await kaynakBilgisiOlustur(belge, 'a.pdf', 10);
    expect(k.firstPageMm.width).toBeCloseTo(297, 0);
    expect(k.firstPageMm.height).toBeCloseTo(210, 0);
    // Without TrimBox and BleedBox both fall back to the CropBox, here the MediaBox.
    expect(k.boxesMm?.trim).toEqual(k.boxesMm?.media);
    expect(k.boxesMm?.bleed).toEqual(k.boxesMm?.crop);
  });

  it('makes no thumbnail for a document that needs a preview proxy', async () => {
    const belge = await PDFDocument.create();
    belge.addPage();
    const k = await kaynakBilgisiOlustur(belge, 'b.pdf', 5e8, {
      kucukResim: async () => {
        throw new Error('must not render');
      },
      onizlemeVekiliGerekir: (boyut) => boyut > 1e8,
    });
    expect(k.thumbnails).toEqual([]);
  });
});

describe('loading added PDFs', () => {
  it('names the file in its failure: broken, or protected', async () => {
    await expect(eklenenPdfiYukle(new TextEncoder().encode('merhaba'), 'musteri.pdf')).rejects.toThrow(
      /^musteri\.pdf okunamadı: dosya bozuk ya da yarım inmiş olabilir\./,
    );
    const belge = await PDFDocument.create();
    belge.addPage();
    belge.context.trailerInfo.Encrypt = belge.context.register(belge.context.obj({ Filter: 'Standard' }));
    await expect(eklenenPdfiYukle(await belge.save(), 'kilitli.pdf')).rejects.toThrow(/^kilitli\.pdf korumalı \(şifreli\)\. /);
  });

  // Running out of memory is no broken file: the user is not sent to download it again.
  it.each<[string, unknown, RegExp]>([
    ['an allocation that fails', new RangeError('Array buffer allocation failed'), /^buyuk\.pdf belleğe sığmadı: bilgisayarın belleği yetmedi\. /],
    ['an engine out of memory', new Error('Out of memory'), /^buyuk\.pdf belleğe sığmadı: /],
    ['a bad length read from the file', new RangeError('Invalid typed array length: -1'), /^buyuk\.pdf okunamadı: dosya bozuk/],
    ['a stack overflow on deep nesting', new RangeError('Maximum call stack size exceeded'), /^buyuk\.pdf okunamadı: dosya bozuk/],
  ])('%s while loading', async (_ad, hata, beklenen) => {
    const yukle = vi.spyOn(PDFDocument, 'load').mockRejectedValueOnce(hata);
    try {
      await expect(eklenenPdfiYukle(new Uint8Array(8), 'buyuk.pdf')).rejects.toThrow(beklenen);
    } finally {
      yukle.mockRestore();
    }
  });

  it('says the memory ran short, whole, with the next step', () => {
    expect(bellekYetmediPdfMetni('buyuk.pdf')).toBe(
      'buyuk.pdf belleğe sığmadı: bilgisayarın belleği yetmedi. Açık başka programları ve kullanmadığın iş sekmelerini kapatıp yeniden ekle.',
    );
  });

  it('refuses a document without pages', async () => {
    const bos = await (await PDFDocument.create()).save({ addDefaultPage: false });
    await expect(eklenenPdfiYukle(bos)).rejects.toThrow(/^Bu PDF okunamadı: /);
  });

  it('refuses a document it loads but cannot measure with the unreadable sentence, not a library error', async () => {
    const bozuklar: [string, (b: PDFDocument) => void][] = [
      ['no MediaBox', (b) => b.getPage(0).node.delete(PDFName.of('MediaBox'))],
      ['MediaBox of two numbers', (b) => b.getPage(0).node.set(PDFName.of('MediaBox'), b.context.obj([0, 10]))],
      ['TrimBox of text', (b) => b.getPage(0).node.set(PDFName.of('TrimBox'), b.context.obj([PDFString.of('a'), 0, 9, 9]))],
      ['Rotate of text', (b) => b.getPage(0).node.set(PDFName.of('Rotate'), PDFString.of('x'))],
    ];
    for (const [ad, boz] of bozuklar) {
      const belge = await PDFDocument.create();
      belge.addPage([200, 100]);
      boz(belge);
      const yuklu = await eklenenPdfiYukle(await belge.save(), 'bozuk.pdf');
      const kucukResim = async () => 'data:image/png;base64,';
      await expect(kaynakBilgisiOlustur(yuklu, 'bozuk.pdf', 100, { kucukResim }), ad).rejects.toThrow(
        /^bozuk\.pdf okunamadı: dosya bozuk ya da yarım inmiş olabilir\./,
      );
    }
    // A failing thumbnail leaves the record without one; the file is still measured and added.
    const iyi = await PDFDocument.create();
    iyi.addPage([200, 100]);
    const bellek = new RangeError('Array buffer allocation failed');
    const k = await kaynakBilgisiOlustur(iyi, 'iyi.pdf', 100, { kucukResim: () => Promise.reject(bellek) });
    expect(k.thumbnails).toEqual([]);
    expect(k.pageCount).toBe(1);
  });

  it('refuses a file above 1.9 GiB before reading it', async () => {
    const dosya = { name: 'dev.pdf', size: 2 ** 31, arrayBuffer: () => Promise.reject(new Error('read')) };
    await expect(dosyadanKaynakOlustur(dosya)).rejects.toThrow(/^dev\.pdf 2,00 GB: bu sürüm 2 GB'tan büyük PDF açamaz/);
  });

  it('builds the record of a picked file with its bytes', async () => {
    const belge = await PDFDocument.create();
    belge.addPage([200, 100]);
    const bytes = await belge.save();
    const k = await dosyadanKaynakOlustur({ name: 'kart.pdf', size: bytes.length, arrayBuffer: async () => bytes.slice().buffer });
    expect([k.name, k.pageCount, k.bytes.length]).toEqual(['kart.pdf', 1, bytes.length]);
  });
});

describe('source records', () => {
  const kayit = (ek: Partial<KaynakBilgisi>): KaynakBilgisi => ({
    name: 'a.pdf',
    bytes: new Uint8Array(0),
    pageCount: 1,
    firstPageMm: { width: 1, height: 1 },
    thumbnails: [],
    detectedBleed: 0,
    ...ek,
  });

  it('tells the size: a skeleton by its stored size, else bytes, else boyut', () => {
    expect(kaynakBoyutu(kayit({ boyut: 0 }))).toBe(0);
    expect(kaynakBoyutu(kayit({ bytes: new Uint8Array(5), boyut: 9 }))).toBe(5);
    const iskelet = iskeletBilgisiKaydet(new Uint8Array(3), { kimlik: 'is', boyut: 40_000_000 });
    expect(kaynakBoyutu(kayit({ bytes: iskelet }))).toBe(40_000_000);
  });

  it('drops the bytes of a job and keeps the rest with the size', () => {
    const job = { id: 'x', source: kayit({ bytes: new Uint8Array(7), diskte: true }) };
    const bos = isKaynaginiBosalt(job);
    expect(kaynakBellekte(bos.source)).toBe(false);
    expect(bos.source).toMatchObject({ boyut: 7, diskte: true });
    expect(isKaynaginiBosalt(bos)).toBe(bos);
    expect('bytes' in kaynakMetasi(job.source)).toBe(false);
  });
});
