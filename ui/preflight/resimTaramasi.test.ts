import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDict, PDFDocument, PDFHexString, PDFName, PDFRawStream, PDFString, type PDFRef } from 'pdf-lib';
import { afterAll, describe, expect, it } from 'vitest';

import {
  cozunurlukSiniriMetni,
  dusukCozunurlukMetni,
  gomulmemisResimMetni,
  gomulmemisResimUyarisi,
  montajOlcegiMetni,
  olcekDugmesiMetni,
  olcekOnerisi,
  olcekOnerisiMetni,
  resimBicimiMetni,
  resimleriTara,
  resimRaporunuSirayaUyarla,
} from './resimTaramasi';
import { formEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';

const inc = (w: number, h: number, x = 0, y = 0) => `q ${w * 72} 0 0 ${h * 72} ${x} ${y} cm /Im Do Q`;

async function tekResim(icerik: string, r: { g: number; y: number; sozluk?: Record<string, unknown> } = { g: 300, y: 300 }) {
  const doc = await PDFDocument.create();
  const im = resimEkle(doc, r);
  sayfaEkle(doc, icerik, { XObject: { Im: im } }, [600, 600]);
  return { doc, im };
}

describe('resimleriTara', () => {
  it.each([
    ['300 px at 2 × 1 in', inc(2, 1), {}, 150, null],
    ['300 px at 2.5 in', inc(2.5, 1), {}, 120, 'uyari'],
    ['300 px at 4 in', inc(4, 1), {}, 75, 'belirgin'],
    ['1-bit at 200 ppi', inc(1.5, 1.5), { BitsPerComponent: 1 }, 200, 'uyari'],
    ['1-bit at 140 ppi', inc(300 / 140, 300 / 140), { BitsPerComponent: 1 }, 140, 'belirgin'],
  ] as const)('%s', async (_, icerik, sozluk, ppi, sinif) => {
    const { doc } = await tekResim(icerik, { g: 300, y: 300, sozluk });
    const r = await resimleriTara(doc);
    expect(r.olculen[0].kullanimlar[0].ppi).toBeCloseTo(ppi, 6);
    expect(r.dusuk[0]?.sinif ?? null).toBe(sinif);
  });

  it('never reports a 2 × 500 rule', async () => {
    const { doc } = await tekResim(inc(5, 5), { g: 2, y: 500 });
    expect((await resimleriTara(doc)).dusuk).toEqual([]);
  });

  it('reports an image once with its lowest placement and both pages', async () => {
    const doc = await PDFDocument.create();
    const im = resimEkle(doc, { g: 300, y: 300 });
    sayfaEkle(doc, inc(1.5, 1.5), { XObject: { Im: im } }, [600, 600]);
    sayfaEkle(doc, '', {}, [600, 600]);
    sayfaEkle(doc, inc(300 / 90, 300 / 90), { XObject: { Im: im } }, [600, 600]);
    const r = await resimleriTara(doc);
    expect(r.dusuk).toHaveLength(1);
    expect(r.dusuk[0].ppi).toBeCloseTo(90);
    expect(r.dusuk[0].kullanimlar.map((k) => k.sayfa)).toEqual([1, 3]);
    expect(dusukCozunurlukMetni(r)).toBe('1 resim düşük çözünürlüklü (en düşük 90 ppi; sayfa 1, 3) — baskıda pikselli görünebilir');
  });

  it('multiplies nested form matrices', async () => {
    const doc = await PDFDocument.create();
    const im = resimEkle(doc, { g: 300, y: 300 });
    const ic = formEkle(doc, '72 0 0 72 0 0 cm /Im Do', { kaynaklar: { XObject: { Im: im } }, matris: [2, 0, 0, 2, 0, 0] });
    const dis = formEkle(doc, '/A Do', { kaynaklar: { XObject: { A: ic } }, matris: [1.5, 0, 0, 1.5, 0, 0] });
    sayfaEkle(doc, '/B Do', { XObject: { B: dis } }, [600, 600]);
    const r = await resimleriTara(doc);
    expect(r.olculen[0].kullanimlar[0].ppi).toBeCloseTo(100);
  });

  it('counts a page whose second content stream does not decode as unreadable, with nothing of its images', async () => {
    const { doc, im } = await tekResim(inc(4, 4));
    void im;
    const bozuk = doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as PDFDict, Uint8Array.of(9, 9, 9)));
    const p = doc.getPages()[0].node;
    p.set(PDFName.of('Contents'), doc.context.obj([p.get(PDFName.of('Contents'))!, bozuk]));
    const r = await resimleriTara(doc);
    expect([r.okunamayan, r.olculen.length]).toEqual([1, 0]);
  });

  it('reports JPEG 2000 through the soft mask, and unembedded files by their names', async () => {
    const doc = await PDFDocument.create();
    const maske = doc.context.register(PDFRawStream.of(doc.context.obj({ Type: 'XObject', Subtype: 'Image', Width: 2, Height: 2, Filter: 'JPXDecode' }) as PDFDict, Uint8Array.of(0)));
    const im = resimEkle(doc, { g: 300, y: 300, sozluk: { SMask: maske } });
    const uzun = 'x'.repeat(70) + '.tif';
    const harici = resimEkle(doc, { g: 10, y: 10, sozluk: { F: doc.context.obj({ Type: 'Filespec', F: PDFString.of('eski.tif'), UF: PDFHexString.fromText('C:\\isler\\yeni.tif') }) } });
    const harici2 = resimEkle(doc, { g: 10, y: 10, sozluk: { F: PDFString.of(uzun) } });
    sayfaEkle(doc, `${inc(1, 1)} q 10 0 0 10 0 0 cm /H Do /H2 Do Q`, { XObject: { Im: im, H: harici, H2: harici2 } }, [600, 600]);
    const r = await resimleriTara(doc);
    expect(resimBicimiMetni(r)).toMatch(/^1 resim JPEG 2000 sıkıştırmalı \(sayfa 1\) — eski RIP’te/);
    expect(r.gomulmemis.map((g) => g.dosya)).toEqual(['yeni.tif', 'x'.repeat(57) + '…']);
    expect(gomulmemisResimMetni(r)).toBe('2 resim PDF’e gömülü değil (sayfa 1): resmin verisi PDF’in dışındaki bir dosyada — baskıda boş ya da bulanık çıkabilir');
    expect(gomulmemisResimUyarisi(r)).toContain('2 resmin verisi PDF’te yok (sayfa 1: yeni.tif, xxx');
  });

  it('words an OPI placeholder with its file, its ppi and the PDF/X-4 note', async () => {
    const doc = await PDFDocument.create();
    const opi = resimEkle(doc, { g: 72, y: 72, sozluk: { OPI: doc.context.obj({ '2.0': { Type: 'OPI', Version: 2, F: PDFString.of('asil/kapak.tif') } }) } });
    sayfaEkle(doc, inc(1, 1), { XObject: { Im: opi } }, [600, 600]);
    const r = await resimleriTara(doc);
    expect(r.gomulmemis).toMatchObject([{ neden: 'opi', dosya: 'kapak.tif' }]);
    expect(gomulmemisResimMetni(r)).toContain('PDF’teki düşük çözünürlüklü yer tutucu; asıl resim OPI sunucusunda');
    expect(gomulmemisResimUyarisi(r, { pdfx: true })).toBe(
      'Yer tutucu resim (sayfa 1, 72 ppi): asıl resim (kapak.tif) OPI bağlantısıyla PDF’in dışında. Baskıda bu düşük çözünürlüklü yer tutucu basılır. PDF/X-4 açık: OPI bağlantısı çıktıdan silinir (PDF/X’te OPI olmaz); yer tutucu yine aynen basılır. Bağlantı kalsın istersen PDF/X-4’ü kapat. Müşteriden resimleri gömülü PDF istenmeli.',
    );
  });

  it('aborts with the scan text', async () => {
    const { doc } = await tekResim(inc(1, 1));
    const ac = new AbortController();
    ac.abort();
    await expect(resimleriTara(doc, { signal: ac.signal })).rejects.toThrow('Tarama durduruldu.');
  });

  it('finishes the 22-level form DAG within its budget', async () => {
    const doc = await PDFDocument.create();
    const im = resimEkle(doc, { g: 10, y: 10 });
    let ic: PDFRef = formEkle(doc, '/Im Do', { kaynaklar: { XObject: { Im: im } } });
    for (let i = 0; i < 22; i++) ic = formEkle(doc, '/A Do /A Do', { kaynaklar: { XObject: { A: ic } } });
    sayfaEkle(doc, '/A Do', { XObject: { A: ic } });
    sayfaEkle(doc, '72 0 0 72 0 0 cm /Im Do', { XObject: { Im: im } });
    const r = await resimleriTara(doc, { isButcesi: 5000 });
    expect(r.okunamayan).toBe(1);
    expect(r.olculen[0].kullanimlar.map((k) => k.sayfa)).toEqual([2]);
  });
});

describe('adapting to the job and the texts', () => {
  it('a montage scale of 1.5 turns 200 ppi into 133 and suggests 133 %', async () => {
    const { doc } = await tekResim(inc(1.5, 1.5));
    const r = resimRaporunuSirayaUyarla(await resimleriTara(doc), [1], 1.5);
    expect(Math.round(r.dusuk[0].ppi)).toBe(133);
    const o = olcekOnerisi(r)!;
    expect(o).toMatchObject({ yuzde: 133, simdiki: 150, hepsi: true, esikler: [150] });
    expect(olcekDugmesiMetni(o)).toBe('Ölçeği %133 yap');
    expect(olcekOnerisiMetni(o)).toBe('Resimler 150 ppi’nin altına düşmesin diye ölçek yüzdesi en çok %133 olabilir');
    expect(montajOlcegiMetni(r)).toBe('Montaj ölçeği %150: en düşük resim kaynakta 200 ppi, bu ölçekte 133 ppi');
  });

  it('gives no suggestion for an image already low in the source, and drops pages outside the order', async () => {
    const { doc } = await tekResim(inc(2.5, 2.5));
    const tam = await resimleriTara(doc);
    expect(olcekOnerisi(resimRaporunuSirayaUyarla(tam, [1], 1.5))).toBeNull();
    expect(resimRaporunuSirayaUyarla(tam, [2, null]).resimSayisi).toBe(0);
  });

  it('words mixed 1-bit and colour images', async () => {
    const doc = await PDFDocument.create();
    const a = resimEkle(doc, { g: 300, y: 300 });
    const b = resimEkle(doc, { g: 300, y: 300, sozluk: { BitsPerComponent: 1 } });
    sayfaEkle(doc, `q 216 0 0 216 0 0 cm /A Do Q q 144 0 0 144 0 0 cm /B Do Q`, { XObject: { A: a, B: b } }, [600, 600]);
    const r = await resimleriTara(doc);
    expect(dusukCozunurlukMetni(r)).toBe('2 resim düşük çözünürlüklü (en düşük 100 ppi; sayfa 1; 1 tanesi siyah-beyaz 1 bit) — baskıda pikselli görünebilir');
    expect(cozunurlukSiniriMetni(r)).toBe('Sınır: renkli / gri resimde 150 ppi, 1 bit resimde 300 ppi');
  });
});

function varMi(komut: string): boolean {
  try {
    execFileSync(komut, ['-v'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const klasor = mkdtempSync(join(tmpdir(), 'vq-resim-'));
afterAll(() => rmSync(klasor, { recursive: true, force: true }));

describe.skipIf(!varMi('pdfimages'))('against pdfimages -list', () => {
  it('agrees within 1 ppi on every placement', async () => {
    const doc = await PDFDocument.create();
    const a = resimEkle(doc, { g: 300, y: 200 });
    const b = resimEkle(doc, { g: 120, y: 120 });
    sayfaEkle(doc, 'q 180 0 0 100 10 10 cm /A Do Q q 100 0 0 100 200 200 cm /B Do Q', { XObject: { A: a, B: b } }, [600, 600]);
    const f = formEkle(doc, '50 0 0 40 0 0 cm /B Do', { kaynaklar: { XObject: { B: b } }, matris: [2, 0, 0, 2, 0, 0] });
    sayfaEkle(doc, '/F Do', { XObject: { F: f } }, [600, 600]);
    const yol = join(klasor, 'r.pdf');
    writeFileSync(yol, await doc.save());
    const satirlar = execFileSync('pdfimages', ['-list', yol], { encoding: 'utf8' }).trim().split('\n').slice(2);
    const araclar = satirlar.map((s) => {
      const p = s.trim().split(/\s+/);
      return { sayfa: Number(p[0]), ppi: Math.min(Number(p[12]), Number(p[13])) };
    });
    const r = await resimleriTara(doc);
    const bizim = r.olculen.flatMap((o) => o.kullanimlar.map((k) => ({ sayfa: k.sayfa, ppi: k.ppi })));
    expect(bizim.length).toBe(araclar.length);
    for (const k of bizim) expect(araclar.some((a) => a.sayfa === k.sayfa && Math.abs(a.ppi - k.ppi) <= 1)).toBe(true);
  });
});
