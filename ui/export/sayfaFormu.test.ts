import { PDFArray, PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { icerikBaytlari, kaynakBelge, sayfaFormu } from './sayfaFormu';

async function ikiAkisli(): Promise<PDFDocument> {
  const d = await PDFDocument.create();
  const s = d.addPage([100, 100]);
  const ctx = d.context;
  s.node.set(PDFName.of('Contents'), ctx.obj([ctx.register(ctx.flateStream('0 0 0 1 k')), ctx.register(ctx.flateStream('0 0 10 10 re f'))]));
  return PDFDocument.load(await d.save());
}

describe('page forms', () => {
  it('joins the content streams, and refuses content past the cap with a sentence', async () => {
    const d = await ikiAkisli();
    expect(Buffer.from(icerikBaytlari(d, d.getPage(0), 1)).toString()).toBe('0 0 0 1 k\n0 0 10 10 re f\n');
    expect(() => icerikBaytlari(d, d.getPage(0), 3, 12)).toThrow('Sayfa 3 içeriği okunamadı (bozuk ya da çok büyük bir içerik akışı).');
  });

  it('takes a single Flate stream as stored, and copies resources once per page', async () => {
    const k = await PDFDocument.create();
    k.addPage([50, 50]).drawRectangle({ x: 1, y: 1, width: 5, height: 5 });
    const kaynak = await PDFDocument.load(await k.save());
    const hedef = await PDFDocument.create();
    const kb = kaynakBelge(kaynak, hedef);
    const a = sayfaFormu(hedef, kb, 1, [0, 0, 50, 50]);
    const b = sayfaFormu(hedef, kb, 1, [5, 5, 40, 40]);
    const fa = hedef.context.lookup(a) as PDFRawStream;
    const fb = hedef.context.lookup(b) as PDFRawStream;
    const c = kaynak.context.lookup(kaynak.getPage(0).node.get(PDFName.of('Contents')));
    const ham = (c instanceof PDFArray ? kaynak.context.lookup(c.get(0)) : c) as PDFRawStream;
    expect(c instanceof PDFArray ? c.size() : 1).toBe(1);
    expect(Buffer.from(fa.contents).equals(Buffer.from(ham.contents))).toBe(true);
    expect(fa.dict.get(PDFName.of('Resources'))).toBe(fb.dict.get(PDFName.of('Resources')));
  });
});
