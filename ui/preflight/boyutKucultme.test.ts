import { PDFDict, PDFDocument, PDFName, PDFRawStream, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { flateSikistir } from '../sources/sikistirma';
import { boyutRaporlariniTopla, boyutRaporuMetni, bosBoyutRaporu, type BoyutRaporu } from './boyutRaporu';
import { dosyaBoyutunuKucult } from './boyutKucultme';
import { resimleriKucult, type ResimIsi, type ResimIsleriniCalistir } from './resimKucultme';
import { resimKullanimlariniOlc } from './resimKullanimi';
import { akisEkle, baytlar, formEkle, maskeEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';

/** Stands in for the page image codec: flat samples of the new size, deflated. */
function sahteKodlayici(isler: ResimIsi[][] = []): ResimIsleriniCalistir {
  return async (is) => {
    isler.push(is);
    return is.map((i) => ({ veri: flateSikistir(new Uint8Array(i.yeniEn * i.yeniBoy * i.bilesen).fill(90)), tur: 'flate' as const, ongorucu: false }));
  };
}

const sozluk = (doc: PDFDocument, r: PDFRef) => (doc.context.lookup(r) as PDFRawStream).dict;
const sayi = (d: PDFDict, a: string) => (d.lookup(PDFName.of(a)) as { asNumber(): number } | undefined)?.asNumber();
/** An image of `g` pixels drawn `pt` points wide. */
const ciz = (ad: string, pt: number) => `q ${pt} 0 0 ${pt} 0 0 cm /${ad} Do Q `;
/** Noisy samples: they barely deflate, and deflating them is quick. */
const desen = (n: number, tohum = 1) => {
  let x = tohum;
  return Uint8Array.from({ length: n }, () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) >>> 24);
};

describe('dosyaBoyutunuKucult', () => {
  it('downsamples above 450 ppi to 350, by the lowest placement, and leaves exactly 450 alone', async () => {
    const doc = await PDFDocument.create();
    // Stored without Flate: nothing to deflate while building or recompressing them.
    const a = resimEkle(doc, { g: 451, y: 451, gri: desen(451 * 451), ham: true });
    const b = resimEkle(doc, { g: 450, y: 450, gri: desen(450 * 450, 2), ham: true });
    const c = resimEkle(doc, { g: 600, y: 600, gri: desen(600 * 600, 3), ham: true });
    // c is drawn at 600 ppi and at 300 ppi: its ppi is 300.
    sayfaEkle(doc, ciz('A', 72) + ciz('B', 72) + ciz('C', 72) + ciz('C', 144), { XObject: { A: a, B: b, C: c } }, [300, 300]);
    const isler: ResimIsi[][] = [];
    const r = await dosyaBoyutunuKucult(doc, { kucult: true, resimIsleriniCalistir: sahteKodlayici(isler) });
    expect(isler.flat().map((i) => [i.en, i.yeniEn, i.yeniBoy, i.tur])).toEqual([[451, 350, 350, 'ham']]);
    expect(sayi(sozluk(doc, a), 'Width')).toBe(350);
    expect(sayi(sozluk(doc, b), 'Width')).toBe(450);
    expect(sayi(sozluk(doc, c), 'Width')).toBe(600);
    expect(r).toMatchObject({ kucultulen: 1, atlanan: {} });
  });

  it('merges identical images and fonts, drops unreachable objects and unused form resources', async () => {
    const doc = await PDFDocument.create();
    const veri = desen(64 * 64);
    const [a, b, c] = [0, 1, 2].map(() => resimEkle(doc, { g: 64, y: 64, gri: veri }));
    const yazi = new Uint8Array(3000).map((_, i) => i % 7);
    const f1 = akisEkle(doc, yazi);
    const f2 = akisEkle(doc, yazi);
    const font = (ff: PDFRef) => doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'TrueType', BaseFont: 'X', FontDescriptor: { FontFile2: ff } }));
    const kullanilmayan = resimEkle(doc, { g: 8, y: 8 });
    const form = formEkle(doc, '/Fa Do', { kaynaklar: { XObject: { Fa: a, Fz: kullanilmayan } } });
    sayfaEkle(doc, ciz('A', 10) + ciz('B', 10) + ciz('C', 10) + '/Fm Do BT /F1 9 Tf /F2 9 Tf ET', {
      XObject: { A: a, B: b, C: c, Fm: form, Hic: kullanilmayan },
      Font: { F1: font(f1), F2: font(f2) },
    });
    doc.context.register(doc.context.obj({ Yetim: true }));
    const r = await dosyaBoyutunuKucult(doc, {});
    expect(r).toMatchObject({ ayniResim: 3, ayniGrup: 1, ayniAkis: 1, kullanilmayanKaynak: 1 });
    expect(r.erisilemeyen).toBeGreaterThanOrEqual(1);
    // The page's own resources are never pruned: /Hic stays there.
    const kaynaklar = doc.getPages()[0].node.Resources() as PDFDict;
    expect((kaynaklar.lookup(PDFName.of('XObject')) as PDFDict).has(PDFName.of('Hic'))).toBe(true);
    expect(doc.context.lookup(b)).toBeUndefined();
  });

  it('recompresses Flate streams from 64 bytes on and keeps a result only when shorter', async () => {
    const doc = await PDFDocument.create();
    // zlib data in one stored block: the data as they are, 11 bytes longer.
    const zayif = (v: Uint8Array) => {
      const n = v.length;
      let a = 1;
      let b = 0;
      for (const x of v) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
      }
      return Uint8Array.from([0x78, 0x01, 1, n & 0xff, n >> 8, ~n & 0xff, (~n >> 8) & 0xff, ...v, b >> 8, b & 0xff, a >> 8, a & 0xff]);
    };
    const kisa = doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as PDFDict, zayif(new Uint8Array(52))));
    const uzun = doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as PDFDict, zayif(new Uint8Array(500))));
    expect((doc.context.lookup(kisa) as PDFRawStream).contents.length).toBe(63);
    sayfaEkle(doc, '', { XObject: {} }).node.set(PDFName.of('Ek'), doc.context.obj([kisa, uzun]));
    const r = await dosyaBoyutunuKucult(doc, {});
    expect((doc.context.lookup(kisa) as PDFRawStream).contents.length).toBe(63);
    expect((doc.context.lookup(uzun) as PDFRawStream).contents.length).toBeLessThan(50);
    expect(r.yenidenSikistirilan).toBeGreaterThanOrEqual(1);
  });

  it('does not downsample images whose soft mask is shared', async () => {
    const doc = await PDFDocument.create();
    const m = maskeEkle(doc, 500, 500, 7);
    const a = resimEkle(doc, { g: 500, y: 500, smask: m, gri: desen(250_000), ham: true });
    const b = resimEkle(doc, { g: 500, y: 500, smask: m, gri: desen(250_000, 2), ham: true });
    sayfaEkle(doc, ciz('A', 72) + ciz('B', 72), { XObject: { A: a, B: b } });
    const r = await dosyaBoyutunuKucult(doc, { kucult: true, resimIsleriniCalistir: sahteKodlayici() });
    expect(r.atlanan).toEqual({ 'maske paylaşılıyor': 2 });
    expect(r.kucultulen).toBe(0);
  });

  it('writes host requests into a skeleton output and rewrites none of its images itself', async () => {
    const doc = await PDFDocument.create();
    const yerTutucu = (no: number, ek: Record<string, unknown>) =>
      akisEkle(doc, baytlar(`%VQISKELET 0 ${no}\n`), { ham: true, sozluk: { Filter: 'FlateDecode', VQIskelet: [0, no, 9_000_000], ...ek } });
    const m = yerTutucu(8, { Subtype: 'Image', Width: 3000, Height: 3000, BitsPerComponent: 8, ColorSpace: 'DeviceGray' });
    const r = yerTutucu(7, { Subtype: 'Image', Width: 3000, Height: 3000, BitsPerComponent: 8, ColorSpace: 'DeviceRGB', SMask: m });
    sayfaEkle(doc, ciz('R', 288), { XObject: { R: r } });
    const isler: ResimIsi[][] = [];
    const rapor = await dosyaBoyutunuKucult(doc, { kucult: true, saydamUyum: true, resimIsleriniCalistir: sahteKodlayici(isler) });
    expect(isler).toEqual([]);
    // 3000 px over 4 inches: 750 ppi → 1,400 px.
    expect(sozluk(doc, r).lookup(PDFName.of('VQKucult'))?.toString()).toBe('[ 1400 1400 3 ]');
    expect(sozluk(doc, m).lookup(PDFName.of('VQKucult'))?.toString()).toBe('[ 1400 1400 1 ]');
    expect(rapor).toMatchObject({ kucultulen: 0, saydam: { uyarlanan: 1, atlanan: 0 } });
    // The recompression request goes to streams the other passes did not mark.
    const maskeRef = sozluk(doc, r).get(PDFName.of('Mask')) as PDFRef;
    expect(sozluk(doc, maskeRef).lookup(PDFName.of('VQAcikMaske'))?.toString()).toBe('[ 0 8 1 ]');
    const font = yerTutucu(9, {});
    doc.getPages()[0].node.set(PDFName.of('Ek'), font);
    await dosyaBoyutunuKucult(doc, {});
    expect(sozluk(doc, font).lookup(PDFName.of('VQSikistir'))?.toString()).toBe('0');
    expect(sozluk(doc, r).lookup(PDFName.of('VQSikistir'))?.toString()).toBe('3');
  });

  it('puts the resources of a page whose forms double 22 levels deep in doubt instead of walking 4 million draws', async () => {
    const doc = await PDFDocument.create();
    const resim = resimEkle(doc, { g: 500, y: 500, gri: desen(250_000), ham: true });
    let alt = formEkle(doc, ciz('R', 72), { kaynaklar: { XObject: { R: resim } } });
    for (let i = 0; i < 22; i++) alt = formEkle(doc, '/A Do /A Do', { kaynaklar: { XObject: { A: alt } } });
    const sayfa = sayfaEkle(doc, '/F Do', { XObject: { F: alt } });
    // A small budget keeps the test quick; the walk it stops is the same.
    const k = resimKullanimlariniOlc(doc, undefined, 20_000);
    expect(k.kirli.has(sayfa.node.Resources() as PDFDict)).toBe(true);
    const rapor = bosBoyutRaporu();
    const isler: ResimIsi[][] = [];
    await resimleriKucult(doc, rapor, k, sahteKodlayici(isler));
    expect(rapor.atlanan).toEqual({ 'kullanımı okunamadı': 1 });
    expect(isler).toEqual([]);
  }, 30_000);
});

describe('size report', () => {
  it('words the sizes, the parts and the host mask count', () => {
    const r = { ...bosBoyutRaporu(), kazanc: 2_500_000 };
    expect(boyutRaporuMetni(r, 1_500_000)).toBe('Dosya: 3,8 MB → 1,4 MB.');
    expect(boyutRaporuMetni(bosBoyutRaporu(), 500)).toBe('Dosya: 1 KB.');
    const parca: BoyutRaporu = {
      ...bosBoyutRaporu(),
      kazanc: 20_000_000,
      kucultulen: 2,
      ayniResim: 3,
      kullanilmayanKaynak: 1,
      atlanan: { 'JPEG 2000': 1 },
      saydam: { uyarlanan: 2, atlanan: 0 },
    };
    const ev: BoyutRaporu = { ...bosBoyutRaporu(), kucultulen: 1000, atlanan: { 'JPEG 2000': 1, '16 bit': 2 }, saydam: { uyarlanan: 1, atlanan: 1, hata: 'x', masaustuAtlanan: 2 } };
    const toplam = [parca, ev, parca].reduce(boyutRaporlariniTopla);
    expect(toplam).toMatchObject({ kucultulen: 1004, ayniResim: 6, saydam: { uyarlanan: 5, atlanan: 1, hata: 'x', masaustuAtlanan: 2 } });
    expect(boyutRaporuMetni(toplam, 30_000_000, 3)).toBe(
      "Dosyalar (3 parça toplam): 67 MB → 29 MB (1.004 resim 350 ppi'ye indirildi, 6 aynı resim birleştirildi, 2 kullanılmayan kaynak atıldı, 5 resim küçültülmedi: JPEG 2000 3, 16 bit 2). 2 saydam resmin maskesi okunamadı (çok büyük ya da desteklenmeyen sıkıştırma); bu resimlere dijital baskı uyumu uygulanamadı. Saydamlığı tanımayan RIP'te arkaları kutu çıkabilir: baskıdan önce RIP'in önizlemesinde ya da bir provada kontrol et.",
    );
  });
});
