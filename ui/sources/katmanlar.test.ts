import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { gizliKatmanlariIsaretle, GIZLI_KATMAN_ANAHTARI, katmanOzellikleriniKur } from './katmanlar';

function katmanliBelge(d: Record<string, unknown>, baskiKapali = false) {
  return PDFDocument.create().then((belge) => {
    belge.addPage([100, 100]);
    const ctx = belge.context;
    const grup = (ad: string, ek: Record<string, unknown> = {}) => ctx.register(ctx.obj({ Type: 'OCG', Name: ad, ...ek }));
    const a = grup('A');
    const b = grup('B');
    const c = grup('C', baskiKapali ? { Usage: { Print: { PrintState: 'OFF' } } } : {});
    const refs = { A: a, B: b, C: c } as Record<string, PDFRef>;
    const cevir = (v: unknown) => (Array.isArray(v) ? ctx.obj(v.map((x) => refs[x as string])) : PDFName.of(v as string));
    const dsoz = ctx.obj({});
    for (const [k, v] of Object.entries(d)) dsoz.set(PDFName.of(k), cevir(v));
    belge.catalog.set(PDFName.of('OCProperties'), ctx.obj({ OCGs: ctx.obj([a, b, c]), D: dsoz }));
    return { belge, refs };
  });
}

const isaretli = (belge: PDFDocument, ref: PDFRef) =>
  (belge.context.lookup(ref) as PDFDict).get(GIZLI_KATMAN_ANAHTARI) !== undefined;

describe('hidden layers', () => {
  it('marks groups off by the base state and rebuilds the properties from the marks', async () => {
    const { belge, refs } = await katmanliBelge({ BaseState: 'OFF', ON: ['A'] });
    gizliKatmanlariIsaretle(belge);
    expect([isaretli(belge, refs.A), isaretli(belge, refs.B), isaretli(belge, refs.C)]).toEqual([false, true, true]);
    katmanOzellikleriniKur(belge);
    const oc = belge.catalog.lookup(PDFName.of('OCProperties'), PDFDict);
    const d = oc.lookup(PDFName.of('D'), PDFDict);
    expect((d.lookup(PDFName.of('OFF'), PDFArray).asArray() as PDFRef[]).map(String)).toEqual([refs.B, refs.C].map(String));
    expect((d.lookup(PDFName.of('ON'), PDFArray).asArray() as PDFRef[]).map(String)).toEqual([refs.A].map(String));
  });

  it('marks groups not printed only for the print view', async () => {
    const { belge, refs } = await katmanliBelge({ OFF: ['A'] }, true);
    gizliKatmanlariIsaretle(belge);
    expect([isaretli(belge, refs.A), isaretli(belge, refs.C)]).toEqual([true, false]);
    gizliKatmanlariIsaretle(belge, true);
    expect(isaretli(belge, refs.C)).toBe(true);
  });

  it('leaves a document without groups untouched', async () => {
    const belge = await PDFDocument.create();
    belge.addPage();
    gizliKatmanlariIsaretle(belge);
    katmanOzellikleriniKur(belge);
    expect(belge.catalog.get(PDFName.of('OCProperties'))).toBeUndefined();
  });
});
