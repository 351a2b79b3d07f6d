import { PDFDict, PDFDocument, PDFName, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { karisimAlaniMetni, karisimAlaniTara, karisimiCmykSabitle, karisimRaporunuSirayaUyarla, karisimSorunuVar } from './karisimAlani';
import { formEkle, gsEkle, sayfaEkle } from './sinama/pdfKurucu';

async function belge(sayfalar: { icerik: string; grup?: string; form?: string }[]): Promise<PDFDocument> {
  const doc = await PDFDocument.create();
  const yari = gsEkle(doc, { ca: 0.5 });
  for (const s of sayfalar) {
    const xo: Record<string, PDFRef> = {};
    if (s.form) xo.Fm = formEkle(doc, s.form, { sozluk: { Group: doc.context.obj({ S: 'Transparency', CS: 'DeviceRGB' }) } });
    const p = sayfaEkle(doc, s.icerik, { ExtGState: { Y: yari }, XObject: xo });
    if (s.grup) p.node.set(PDFName.of('Group'), doc.context.obj({ Type: 'Group', S: 'Transparency', CS: s.grup }));
  }
  return doc;
}

describe('karisimAlaniTara', () => {
  it.each([
    ['RGB group painting only RGB', { icerik: '/Y gs 1 0 0 rg 0 0 9 9 re f', grup: 'DeviceRGB' }, 'rgb', [], []],
    ['RGB group painting CMYK', { icerik: '/Y gs 1 0 0 0 k 0 0 9 9 re f', grup: 'DeviceRGB' }, 'rgb', [1], []],
    ['no group painting CMYK', { icerik: '/Y gs 1 0 0 0 k 0 0 9 9 re f' }, 'yok', [], [1]],
    ['CMYK group', { icerik: '/Y gs 1 0 0 0 k 0 0 9 9 re f', grup: 'DeviceCMYK' }, 'cmyk', [], []],
    ['CMYK in an RGB form group', { icerik: '/Y gs /Fm Do', grup: 'DeviceCMYK', form: '0 0 0 1 k 0 0 5 5 re f' }, 'cmyk', [1], []],
  ] as const)('%s', async (_, sayfa, grup, rgb, tanimsiz) => {
    const r = await karisimAlaniTara(await belge([sayfa]));
    expect(r.sayfalar[0].sayfaGrubu).toBe(grup);
    expect(r.rgbKarisim).toEqual(rgb);
    expect(r.tanimsiz).toEqual(tanimsiz);
    expect(karisimSorunuVar(r)).toBe(rgb.length + tanimsiz.length > 0);
  });

  it('passes over pages without transparency', async () => {
    const r = await karisimAlaniTara(await belge([{ icerik: '1 0 0 0 k 0 0 9 9 re f' }]));
    expect(r.sayfalar).toEqual([]);
  });
});

describe('karisimiCmykSabitle', () => {
  it('sets the RGB page group and the RGB form groups to DeviceCMYK, and adds a group where none is', async () => {
    const doc = await belge([
      { icerik: '/Y gs 1 0 0 rg 0 0 9 9 re f', grup: 'DeviceRGB' },
      { icerik: '/Y gs /Fm Do', form: '0 0 0 1 k 0 0 5 5 re f' },
      { icerik: '1 0 0 0 k 0 0 9 9 re f' },
      { icerik: '/Y gs 0 g 0 0 9 9 re f', grup: 'DeviceGray' },
    ]);
    expect(karisimiCmykSabitle(doc)).toEqual({ sayfa: 2, grup: 1 });
    const g = (i: number) => doc.getPages()[i].node.lookupMaybe(PDFName.of('Group'), PDFDict)?.get(PDFName.of('CS'))?.toString();
    expect([g(0), g(1), g(2), g(3)]).toEqual(['/DeviceCMYK', '/DeviceCMYK', undefined, '/DeviceGray']);
  });
});

describe('blend-space texts', () => {
  it('lists six pages and an ellipsis, and adapts to the page order', () => {
    const r = { sayfalar: [], rgbKarisim: [1, 2, 3, 4, 5, 6, 7, 8, 9], tanimsiz: [10] };
    expect(karisimAlaniMetni(r)).toBe(
      '9 sayfada saydamlık RGB’de karışıyor (sayfa 1, 2, 3, 4, 5, 6…). 1 sayfada saydamlığın karışım alanı belirtilmemiş, RIP seçiyor (sayfa 10).',
    );
    expect(karisimRaporunuSirayaUyarla(r, [10, 2, null, 2]).rgbKarisim).toEqual([2]);
    expect(karisimRaporunuSirayaUyarla(r, [10, 2]).tanimsiz).toEqual([1]);
  });
});
