import { PDFDocument, PDFName, PDFRawStream, type PDFDict, type PDFPage } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { LruOnbellek } from './lruOnbellek';
import { hazirlayiciOlustur, kaynagiHazirla, kaynakNotlari, yazdirilanAlanlariDuzlestir, yerindeYukle } from './kaynakHazirligi';

function icerik(belge: PDFDocument, sayfa: PDFPage): string {
  const c = sayfa.node.Contents();
  const akislar = c && 'asArray' in c ? c.asArray() : [c];
  return akislar
    .map((a) => {
      const s = belge.context.lookup(a as never);
      return s instanceof PDFRawStream ? new TextDecoder().decode(s.contents) : String((s as { getContentsString?: () => string })?.getContentsString?.() ?? '');
    })
    .join('\n');
}

async function widgetliBelge(ek: Record<string, unknown>, ap?: (belge: PDFDocument) => unknown) {
  const belge = await PDFDocument.create();
  const sayfa = belge.addPage([300, 300]);
  const ctx = belge.context;
  const akis = ctx.register(ctx.stream('0 0 m 50 25 l S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 50, 25] }));
  const widget = ctx.obj({ Type: 'Annot', Subtype: 'Widget', Rect: [100, 100, 200, 150], AP: (ap ? ap(belge) : { N: akis }) as never, ...ek } as never);
  sayfa.node.set(PDFName.of('Annots'), ctx.obj([ctx.register(widget as unknown as PDFDict)]));
  return { belge, sayfa };
}

describe('flattening printable widgets', () => {
  it('draws a printable widget scaled from its box to its rectangle', async () => {
    const { belge, sayfa } = await widgetliBelge({ F: 4 });
    yazdirilanAlanlariDuzlestir(belge, sayfa);
    expect(icerik(belge, sayfa)).toMatch(/q\s+2 0 0 2 100 100 cm\s+\/FlatWidget-\d{1,10} Do\s+Q/);
  });

  it.each([6, 0])('leaves a widget with /F %i alone', async (f) => {
    const { belge, sayfa } = await widgetliBelge({ F: f });
    yazdirilanAlanlariDuzlestir(belge, sayfa);
    expect(icerik(belge, sayfa)).not.toMatch(/FlatWidget/);
  });

  it('draws the state a check box is in', async () => {
    const { belge, sayfa } = await widgetliBelge({ F: 4, AS: 'Yes' }, (b) => {
      const yes = b.context.register(b.context.stream('1 0 0 RG', { BBox: [0, 0, 10, 10] }));
      const off = b.context.register(b.context.stream('', { BBox: [0, 0, 10, 10] }));
      return { N: { Yes: yes, Off: off } };
    });
    yazdirilanAlanlariDuzlestir(belge, sayfa);
    expect(icerik(belge, sayfa)).toMatch(/10 0 0 5 100 100 cm/);
  });
});

describe('preparing a source', () => {
  it('counts printable comments but not links, popups or widgets', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([300, 300]);
    const ctx = belge.context;
    const ek = (o: Record<string, unknown>) => ctx.register(ctx.obj({ Type: 'Annot', Rect: [0, 0, 10, 10], ...o }));
    sayfa.node.set(
      PDFName.of('Annots'),
      ctx.obj([ek({ Subtype: 'Text', F: 4 }), ek({ Subtype: 'Text', F: 4 }), ek({ Subtype: 'Link', F: 4 }), ek({ Subtype: 'Text', F: 6 })]),
    );
    await kaynagiHazirla(belge);
    expect(kaynakNotlari.get(belge)).toEqual({ notlar: [2], gorunumsuzAlanlar: 0 });
  });

  it('builds a Helvetica appearance for a Latin value and counts one it cannot build', async () => {
    const belge = await PDFDocument.create();
    const sayfa = belge.addPage([300, 300]);
    const form = belge.getForm();
    for (const [ad, deger, y] of [['ad', 'Ada Lovelace', 10], ['sehir', 'Iğdır', 40]] as const) {
      const alan = form.createTextField(ad);
      alan.addToPage(sayfa, { x: 10, y, width: 100, height: 20 });
      try {
        alan.setText(deger);
      } catch {
        // pdf-lib refuses to draw it, the value is set all the same
      }
    }
    const yuklu = await PDFDocument.load(await belge.save({ updateFieldAppearances: false }));
    // Without appearance streams, as many forms arrive.
    for (const alan of yuklu.getForm().getFields()) for (const w of alan.acroField.getWidgets()) w.dict.delete(PDFName.of('AP'));
    const istenen: string[] = [];
    await kaynagiHazirla(yuklu, async () => {
      istenen.push('dejavu');
      throw new Error('no font library in this test');
    });
    expect(kaynakNotlari.get(yuklu)?.gorunumsuzAlanlar).toBe(1);
    expect(istenen).toEqual(['dejavu']);
    expect(yuklu.getForm().getTextField('ad').acroField.getWidgets()[0].getAppearances()?.normal).toBeDefined();
  });

  it('prepares each source once while it is among the last three, and retries after a failure', async () => {
    const h = hazirlayiciOlustur(new LruOnbellek(3));
    const kaynaklar = await Promise.all(
      [1, 2, 3, 4].map(async (n) => {
        const b = await PDFDocument.create();
        for (let i = 0; i < n; i++) b.addPage([100 + n, 100]);
        return b.save();
      }),
    );
    const ilk = await h.hazirlanmisBelge(kaynaklar[0]);
    expect(await h.hazirlanmisBelge(kaynaklar[0])).toBe(ilk);
    await h.hazirlanmisBelge(kaynaklar[1]);
    await h.hazirlanmisBelge(kaynaklar[2]);
    expect(await h.hazirlanmisBelge(kaynaklar[0])).toBe(ilk); // three sources: still there
    await h.hazirlanmisBelge(kaynaklar[3]);
    await h.hazirlanmisBelge(kaynaklar[1]);
    await h.hazirlanmisBelge(kaynaklar[2]);
    expect(await h.hazirlanmisBelge(kaynaklar[0])).not.toBe(ilk); // others came in between: prepared anew
    expect(await h.sayfaMedyaKutulari(kaynaklar[1])).toEqual([
      [0, 0, 102, 100],
      [0, 0, 102, 100],
    ]);
    const bozuk = new TextEncoder().encode('bozuk');
    await expect(h.hazirlanmisBelge(bozuk)).rejects.toThrow();
    await expect(h.hazirlanmisBelge(bozuk)).rejects.toThrow();
  });

  it('keeps a scan result per byte array; a failed scan is tried again', async () => {
    const h = hazirlayiciOlustur(new LruOnbellek(3));
    const b = await (await PDFDocument.create()).save();
    let sayac = 0;
    const tara = async () => ++sayac;
    expect(await h.taramaOnbellegi('x', b, tara)).toBe(1);
    expect(await h.taramaOnbellegi('x', b, tara)).toBe(1);
    expect(await h.taramaOnbellegi('x', b.slice(), tara)).toBe(2);
    let kez = 0;
    const bozuk = async () => {
      if (++kez === 1) throw new Error('iptal');
      return 'tamam';
    };
    await expect(h.taramaOnbellegi('y', b, bozuk)).rejects.toThrow('iptal');
    expect(await h.taramaOnbellegi('y', b, bozuk)).toBe('tamam');
  });
});

describe('reading a source in place', () => {
  async function kaynak(): Promise<Uint8Array> {
    const belge = await PDFDocument.create();
    for (let i = 0; i < 3; i++) {
      const sayfa = belge.addPage([200, 100]);
      sayfa.drawRectangle({ x: 10 * i, y: 10, width: 50, height: 20 });
    }
    const resim = belge.context.register(
      belge.context.stream(new Uint8Array(64).fill(200), { Type: 'XObject', Subtype: 'Image', Width: 4, Height: 4, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8 }),
    );
    belge.getPage(0).node.setXObject(PDFName.of('R'), resim);
    return belge.save({ useObjectStreams: false });
  }

  function akislar(belge: PDFDocument): PDFRawStream[] {
    return belge.context.enumerateIndirectObjects().flatMap(([, o]) => (o instanceof PDFRawStream ? [o] : []));
  }

  it('keeps the streams as views into the bytes and reads the same document as the copying reader', async () => {
    const bytes = await kaynak();
    const yerinde = await yerindeYukle(bytes);
    const kopya = await PDFDocument.load(bytes);
    const a = akislar(yerinde);
    expect(a.length).toBeGreaterThan(3);
    expect(a.every((s) => s.contents.buffer === bytes.buffer)).toBe(true);
    expect(akislar(kopya).every((s) => s.contents.buffer !== bytes.buffer)).toBe(true);
    expect(a.map((s) => [...s.contents])).toEqual(akislar(kopya).map((s) => [...s.contents]));
    const an = new Date(Date.UTC(2026, 0, 1));
    for (const b of [yerinde, kopya]) {
      b.setModificationDate(an);
      b.setCreationDate(an);
    }
    expect(Buffer.from(await yerinde.save()).equals(Buffer.from(await kopya.save()))).toBe(true);
  });

  it('reads in place only the bytes marked for it, and prepares them like any source', async () => {
    const h = hazirlayiciOlustur(new LruOnbellek(3));
    const isaretli = await kaynak();
    const baska = await kaynak();
    h.yerindeOkunabilir(isaretli);
    const [a, b] = await Promise.all([h.hazirlanmisBelge(isaretli), h.hazirlanmisBelge(baska)]);
    expect(akislar(a).every((s) => s.contents.buffer === isaretli.buffer)).toBe(true);
    expect(akislar(b).some((s) => s.contents.buffer === baska.buffer)).toBe(false);
    expect(kaynakNotlari.get(a)).toEqual(kaynakNotlari.get(b));
    expect(a.getPageCount()).toBe(3);
  });
});
