import { PDFArray, PDFDocument, PDFRawStream, decodePDFRawStream } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { duzen } from '../imposition/tabakaSinama';
import { sinamaKaynagi } from '../export/sinama/kaynakPdf';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import { kesimIcinBosKopya } from './bicakCizimi';
import { bicakKancasi } from './bicakKancasi';
import { aracVarMi, plakalar, qpdfDenetimi } from './sinama/araclar';

const AN = Date.UTC(2026, 0, 2, 3, 4, 5);
const araclarVar = aracVarMi('qpdf') && aracVarMi('gs');

function etiketler(kesim: DuzenAyarlari['kesim']): DuzenAyarlari {
  return {
    ...duzen(6, 50, 30, { mode: 'multi', cols: 3, rows: 2, sw: 200, sh: 120, gx: 0, gy: 0, bleed: 0, crop: 'trim', margin: 10, sourceSize: false }),
    etiketIsi: true,
    kesim,
  } as DuzenAyarlari;
}

/** The page content streams of the first page, decoded, as text. */
async function sayfaMetni(pdf: Uint8Array): Promise<string> {
  const d = await PDFDocument.load(pdf);
  const c = d.getPage(0).node.Contents();
  const akislar = c instanceof PDFArray ? c.asArray().map((r) => d.context.lookup(r)) : [c];
  return akislar
    .filter((a): a is PDFRawStream => a instanceof PDFRawStream)
    .map((a) => Buffer.from(decodePDFRawStream(a).decode()).toString('latin1'))
    .join('\n');
}

describe('die lines in the output assembly', () => {
  it('draws them in the cut file and in a print that keeps its cut lines, not in one that takes them out', async () => {
    const k = await sinamaKaynagi(Array.from({ length: 6 }, () => ({ w: 50, h: 30, tasma: 0 })));
    const kesim = await sayfaMetni(await tabakaPdfiOlustur(k, etiketler({ otomatik: { kose: 0 } }), 0, null, null, [], null, { an: AN, kesimDosyasi: true }));
    // 3 × 2 touching labels: 3 horizontal and 4 vertical segments, open.
    const parca = kesim.slice(kesim.indexOf('/OC /VQKesimOC0 BDC'));
    expect(parca.match(/ m\n/g)).toHaveLength(7);
    expect(parca).not.toMatch(/\nh\n/);
    const kalsin = await sayfaMetni(await tabakaPdfiOlustur(k, etiketler({ otomatik: { kose: 2 } }), 0, null, null, [], null, { an: AN }));
    expect(kalsin.match(/\nh\n/g)).toHaveLength(6);
    const cikar = await sayfaMetni(
      await tabakaPdfiOlustur(k, etiketler({ otomatik: { kose: 2 }, ayriDosya: true }), 0, null, null, [], null, { an: AN }),
    );
    expect(cikar).not.toContain('VQKesim');
    const onizleme = await sayfaMetni(
      await tabakaPdfiOlustur(k, etiketler({ otomatik: { kose: 2 }, ayriDosya: true }), 0, [], null, [], null, { an: AN }),
    );
    expect(onizleme).toContain('/VQKesimCS0 CS 1 SCN');
  });

  it.skipIf(!araclarVar)('gives a cut PDF that holds only the die lines, on their spot plates', async () => {
    const k = await sinamaKaynagi(Array.from({ length: 6 }, () => ({ w: 50, h: 30, tasma: 0 })));
    const c = etiketler({ otomatik: { kose: 3, bicak: 'yarimTam', tamPay: 1 } });
    const pdf = await tabakaPdfiOlustur(k, c, 0, null, null, [], null, { an: AN, kesimDosyasi: true, icerik: await kesimIcinBosKopya(k) });
    const denetim = qpdfDenetimi(pdf);
    expect(denetim.durum, denetim.metin).toBe(0);
    const p = plakalar(pdf);
    expect(p.get('KissCut')).toBeGreaterThan(0);
    expect(p.get('ThruCut')).toBeGreaterThan(0);
    for (const plaka of ['Cyan', 'Magenta', 'Yellow', 'Black']) expect(p.get(plaka), plaka).toBe(0);
    // The print of the same job carries the labels' ink and, with the cut lines taken out, no die line.
    const baski = await tabakaPdfiOlustur(k, { ...c, kesim: { ...c.kesim, ayriDosya: true } } as DuzenAyarlari, 0, null, null, [], null, { an: AN });
    expect(qpdfDenetimi(baski).durum).toBe(0);
    const b = plakalar(baski);
    expect([...b.keys()].filter((ad) => ad === 'KissCut' || ad === 'ThruCut')).toEqual([]);
    expect((b.get('Cyan') ?? 0) + (b.get('Magenta') ?? 0) + (b.get('Yellow') ?? 0) + (b.get('Black') ?? 0)).toBeGreaterThan(0);
  });

  it('says when die lines are drawn and gives the oval clip centred on the origin', () => {
    const c = (kesim: DuzenAyarlari['kesim']) => etiketler(kesim);
    expect(bicakKancasi.acikMi(c({ otomatik: {} }), false, false)).toBe(true);
    expect(bicakKancasi.acikMi(c({ otomatik: {}, ayriDosya: true }), false, false)).toBe(false);
    expect(bicakKancasi.acikMi(c({ otomatik: {}, ayriDosya: true }), true, false)).toBe(true);
    expect(bicakKancasi.acikMi(c({ otomatik: {}, ayriDosya: true }), false, true)).toBe(true);
    expect(bicakKancasi.ovalMi!(c({ otomatik: { sekil: 'oval' } }))).toBe(true);
    expect(bicakKancasi.ovalMi!(c({ otomatik: {} }))).toBe(false);
    const yol = bicakKancasi.ovalYol!(c({ otomatik: { sekil: 'oval' } }), 100, 60).map((o) => o.toString().trim());
    // 10 mm … 35 mm semi-axes: the count of the larger one, then the close.
    expect(yol[0]).toBe('-50 0 m');
    expect(yol.at(-1)).toBe('h');
    expect(yol.filter((o) => o.endsWith(' l'))).toHaveLength(yol.length - 2);
    expect((yol.length - 1) % 4).toBe(0);
  });
});
