import { PDFArray, PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream, PDFRef, PDFString } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { sifirBombasi } from '../sources/sinama/flateBombasi';
import { flateSikistir } from '../sources/sikistirma';
import {
  akisBoyutTahmini,
  akisiCoz,
  baytlarAyni,
  cozmeParametreleri,
  erisilebilirNesneler,
  filtreAdlari,
  fnv1a32,
  hamAkisIcerigi,
  iskeletAkisiMi,
  iskeletVeriBoyu,
  kanonikMetin,
  referanslariDegistir,
  referanslariGez,
  sozlukSayisi,
} from './pdfNesneleri';

async function belge() {
  const doc = await PDFDocument.create();
  return { doc, ctx: doc.context };
}

function sozluk(ctx: PDFDocument['context'], girdiler: Record<string, unknown>): PDFDict {
  return ctx.obj(girdiler as never) as unknown as PDFDict;
}

describe('filters and decode parameters', () => {
  it('reads /Filter names and /DecodeParms', async () => {
    const { ctx } = await belge();
    expect(filtreAdlari(sozluk(ctx, {}))).toEqual([]);
    expect(filtreAdlari(sozluk(ctx, { Filter: 'DCTDecode' }))).toEqual(['DCTDecode']);
    expect(filtreAdlari(sozluk(ctx, { Filter: ['FlateDecode', 5] }))).toBeUndefined();
    expect(cozmeParametreleri(sozluk(ctx, { DecodeParms: [null, { Predictor: 12 }] }))).toBeUndefined();
    const p = cozmeParametreleri(sozluk(ctx, { DecodeParms: [{ Predictor: 12 }] }));
    expect(sozlukSayisi(p, 'Predictor', 1)).toBe(12);
    expect(sozlukSayisi(undefined, 'Predictor', 1)).toBe(1);
  });
});

describe('skeleton placeholders', () => {
  it('recognises and sizes placeholders without their data', async () => {
    const { ctx } = await belge();
    const isaret = new TextEncoder().encode('%VQISKELET 0 7\n');
    const buyuk = PDFRawStream.of(sozluk(ctx, { VQIskelet: [0, 7, 5_000_000], Length: 15 }), isaret);
    expect(iskeletAkisiMi(buyuk)).toBe(true);
    expect(iskeletVeriBoyu(buyuk)).toBe(5_000_000);
    expect(akisBoyutTahmini(buyuk)).toBe(5_000_000 + buyuk.dict.sizeInBytes() + 40);
    const iki = PDFRawStream.of(sozluk(ctx, { VQIskelet: [0, 7] }), isaret);
    expect(iskeletAkisiMi(iki)).toBe(true);
    expect(iskeletVeriBoyu(iki)).toBeUndefined();
    expect(akisBoyutTahmini(iki)).toBe(15 + iki.dict.sizeInBytes() + 40);
    // Its decoded data is the marker line itself (no filter), never image data.
    expect(akisiCoz(iki)).toEqual(isaret);
    expect(akisiCoz(PDFRawStream.of(sozluk(ctx, { Filter: 'FlateDecode', VQIskelet: [0, 7] }), isaret))).toBeUndefined();
  });
});

describe('akisiCoz', () => {
  it('decodes Flate with a predictor and other chains through pdf-lib', async () => {
    const { ctx } = await belge();
    const satirlar = new Uint8Array([2, 1, 2, 3, 2, 1, 1, 1]);
    const s = PDFRawStream.of(
      sozluk(ctx, { Filter: 'FlateDecode', DecodeParms: { Predictor: 12, Columns: 3 } }),
      flateSikistir(satirlar),
    );
    expect(Array.from(akisiCoz(s) ?? [])).toEqual([1, 2, 3, 2, 3, 4]);
    const hex = PDFRawStream.of(sozluk(ctx, { Filter: 'ASCIIHexDecode' }), new TextEncoder().encode('414243>'));
    expect(new TextDecoder().decode(akisiCoz(hex))).toBe('ABC');
    const hexOngorulu = PDFRawStream.of(
      sozluk(ctx, { Filter: 'ASCIIHexDecode', DecodeParms: { Predictor: 2 } }),
      new TextEncoder().encode('41>'),
    );
    expect(akisiCoz(hexOngorulu)).toBeUndefined();
    expect(akisiCoz(PDFRawStream.of(sozluk(ctx, { Filter: 'FlateDecode' }), new Uint8Array([9, 9])))).toBeUndefined();
    const bellekte = ctx.flateStream('merhaba');
    expect(new TextDecoder().decode(akisiCoz(bellekte))).toBe('merhaba');
  });
});

describe('akisiCoz bounds', () => {
  it('answers nothing when any step of the chain passes the cap', async () => {
    const { ctx } = await belge();
    // 1,048,771 zero bytes behind a few hundred bytes of doubly deflated data.
    const ic = sifirBombasi(1 + 258 * 4065);
    const cift = PDFRawStream.of(sozluk(ctx, { Filter: ['FlateDecode', 'FlateDecode'] }), flateSikistir(ic));
    expect(akisiCoz(cift, 1_048_771)?.length).toBe(1_048_771);
    expect(akisiCoz(cift, 1_048_770)).toBeUndefined();
    // pdf-lib's own decoders are read piece by piece against the same cap.
    const hexFlate = PDFRawStream.of(
      sozluk(ctx, { Filter: ['ASCIIHexDecode', 'FlateDecode'] }),
      new TextEncoder().encode(Buffer.from(flateSikistir(new Uint8Array(5000))).toString('hex') + '>'),
    );
    expect(akisiCoz(hexFlate)?.length).toBe(5000);
    expect(akisiCoz(hexFlate, 4999)).toBeUndefined();
    const tekrar = new Uint8Array(400).fill(0).map((_, i) => (i % 2 === 0 ? 129 : 7));
    const rl = PDFRawStream.of(sozluk(ctx, { Filter: 'RunLengthDecode' }), tekrar);
    expect(akisiCoz(rl)?.length).toBe(200 * 128);
    expect(akisiCoz(rl, 200 * 128 - 1)).toBeUndefined();
    const ham = PDFRawStream.of(sozluk(ctx, {}), new Uint8Array(10));
    expect(akisiCoz(ham, 9)).toBeUndefined();
  });
});

describe('graph walks', () => {
  it('walks without following references and finds what the trailer reaches', async () => {
    const { ctx } = await belge();
    const yaprak = ctx.register(sozluk(ctx, { A: 1 }));
    const ara = ctx.register(sozluk(ctx, { Alt: yaprak, Dizi: [yaprak, { Ic: yaprak }] }));
    const eksik = PDFRef.of(999);
    const info = ctx.register(sozluk(ctx, { Eksik: eksik }));
    ctx.trailerInfo.Root = ara;
    ctx.trailerInfo.Info = info;
    const gorulen: PDFRef[] = [];
    referanslariGez(ctx.lookup(ara) as PDFDict, (r) => gorulen.push(r));
    expect(gorulen).toHaveLength(3);
    const erisilen = erisilebilirNesneler(ctx);
    expect(erisilen.has(yaprak) && erisilen.has(ara) && erisilen.has(info)).toBe(true);
    expect(erisilen.has(eksik)).toBe(true);
  });

  it('redirects references one step, everywhere', async () => {
    const { ctx } = await belge();
    const a = ctx.register(sozluk(ctx, { Ad: 'A' }));
    const b = ctx.register(sozluk(ctx, { Ad: 'B' }));
    const c = ctx.register(sozluk(ctx, { Ad: 'C' }));
    const tutan = ctx.register(sozluk(ctx, { X: a, Y: [a, { Z: b }] }));
    const akis = ctx.register(PDFRawStream.of(sozluk(ctx, { SMask: a }), new Uint8Array()));
    ctx.trailerInfo.Root = a;
    referanslariDegistir(
      ctx,
      new Map([
        [a, b],
        [b, c],
      ]),
    );
    const t = ctx.lookup(tutan) as PDFDict;
    expect(t.get(PDFName.of('X'))).toBe(b);
    const dizi = t.get(PDFName.of('Y')) as PDFArray;
    expect(dizi.get(0)).toBe(b);
    expect((dizi.get(1) as PDFDict).get(PDFName.of('Z'))).toBe(c);
    expect((ctx.lookup(akis) as PDFRawStream).dict.get(PDFName.of('SMask'))).toBe(b);
    expect(ctx.trailerInfo.Root).toBe(b);
    referanslariDegistir(ctx, new Map());
    expect(ctx.trailerInfo.Root).toBe(b);
  });
});

describe('comparison', () => {
  it('gives equal canonical texts regardless of key order and /Length, and ends cycles', async () => {
    const { ctx } = await belge();
    const x = sozluk(ctx, { B: 2, A: [1, PDFString.of('t')], Length: 5 });
    const y = sozluk(ctx, { A: [1, PDFString.of('t')], B: 2, Length: 99 });
    expect(kanonikMetin(x, ctx)).toBe(kanonikMetin(y, ctx));
    expect(kanonikMetin(x, ctx)).toBe('<</A [1 (t)] /B 2>>');
    const kendi = ctx.nextRef();
    ctx.assign(kendi, sozluk(ctx, { Ben: kendi }));
    expect(kanonikMetin(kendi, ctx)).toBe(`<</Ben @${kendi.objectNumber}.0>>`);
    expect(kanonikMetin(PDFNumber.of(2.5), ctx)).toBe('2.5');
  });

  it('hashes with FNV-1a and compares bytes', () => {
    expect(fnv1a32(new Uint8Array())).toBe(2166136261);
    expect(fnv1a32(new TextEncoder().encode('a'))).toBe(0xe40c292c);
    expect(baytlarAyni(new Uint8Array([1, 2]), new Uint8Array([1, 2]))).toBe(true);
    expect(baytlarAyni(new Uint8Array([1, 2]), new Uint8Array([1]))).toBe(false);
  });
});

describe('hamAkisIcerigi', () => {
  it("answers a read stream's own bytes without copying them, and a built stream's encoded bytes", async () => {
    const d = await PDFDocument.create();
    const okunan = PDFRawStream.of(d.context.obj({}) as PDFDict, new Uint8Array([1, 2, 3]));
    expect(hamAkisIcerigi(okunan)).toBe(okunan.contents);
    const kurulan = d.context.flateStream('q Q');
    expect(hamAkisIcerigi(kurulan)).toEqual(kurulan.getContents());
  });
});
