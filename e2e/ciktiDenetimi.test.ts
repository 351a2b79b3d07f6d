// The output checker against small PDFs made here, one per fault it must catch: a sound file passes
// and says what it saw; each broken one fails with the problem named.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import fontkit from '@pdf-lib/fontkit';
import { PDFDocument, PDFName, PDFRef, StandardFonts, rgb } from 'pdf-lib';
import { describe, expect, test } from 'vitest';

import { pdfDenetle } from './destek/ciktiDenetimi';
import { KOK } from './destek/sinama';

const DEJAVU = readFileSync(join(KOK, 'ui/public/vdp/DejaVuSans.ttf'));

interface Kurulum {
  /** Subset name; pdf-lib's own "Name-1234" when absent. */
  ad?: string;
  renk?: [number, number, number];
  /** Draw the text invisible (render mode 3): extractable, never drawn. */
  gorunmez?: boolean;
  /** Point the font's FontFile2 at a form XObject, as a reused object number did. */
  yanlisProgram?: boolean;
  standart?: boolean;
}

async function belge(k: Kurulum = {}): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  d.registerFontkit(fontkit);
  const yazi = k.standart ? await d.embedFont(StandardFonts.Helvetica) : await d.embedFont(DEJAVU, { subset: true, customName: k.ad });
  const sayfa = d.addPage([300, 200]);
  const renk = k.renk ?? [0, 0, 0];
  if (k.gorunmez) {
    sayfa.pushOperators();
    const ad = sayfa.node.newFontDictionary('F', yazi.ref);
    const icerik = `BT 3 Tr /${ad.asString().slice(1)} 14 Tf 20 100 Td ${yazi.encodeText('Ayşe Yılmaz').toString()} Tj ET`;
    sayfa.node.set(PDFName.of('Contents'), d.context.register(d.context.flateStream(icerik)));
  } else sayfa.drawText(k.standart ? 'Ayse Yilmaz' : 'Ayşe Yılmaz', { x: 20, y: 100, size: 14, font: yazi, color: rgb(...renk) });
  const form = d.context.register(d.context.flateStream('0 0 m 10 10 l S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 10, 10] }));
  sayfa.node.setXObject(PDFName.of('X0'), form);
  await d.flush();
  if (k.yanlisProgram) {
    for (const [, n] of d.context.enumerateIndirectObjects()) {
      const tanim = n as unknown as { get?: (a: PDFName) => unknown; set?: (a: PDFName, v: PDFRef) => void };
      if (tanim.get?.(PDFName.of('FontFile2')) instanceof PDFRef) tanim.set?.(PDFName.of('FontFile2'), form);
    }
  }
  return d.save({ useObjectStreams: false });
}

describe('pdfDenetle', { timeout: 60_000 }, () => {
  test('a sound PDF passes and reports its pages, fonts and font programs', async () => {
    const r = await pdfDenetle(await belge({ ad: 'ABCDEF+DejaVuSans' }), { metinler: ['Ayşe Yılmaz'], tumMetin: true });
    expect(r.sayfaSayisi).toBe(1);
    expect(r.yazilar).toEqual([expect.objectContaining({ ad: 'ABCDEF+DejaVuSans', tur: 'CID TrueType', gomulu: true, altKume: true })]);
    expect(r.yaziProgramlari).toEqual([expect.stringMatching(/^\d+ 0 R: FontFile2 truetype$/)]);
  });

  test.each<[string, Kurulum, string[], RegExp[]]>([
    ['a font program that is not a font', { ad: 'ABCDEF+DejaVuSans', yanlisProgram: true }, ['Ayşe Yılmaz'], [/FontFile2 \d+ 0 R truetype yazı tipi olarak açılmıyor/, /pdftoppm.*Embedded font file may be invalid/, /"Ayşe Yılmaz": "Ayşe" çizilmemiş/]],
    ['a subset without its tag', {}, [], [/alt küme DejaVuSans-\d+ \(CID TrueType.*alt küme etiketi taşımıyor/]],
    ['a font left out', { standart: true }, [], [/Helvetica \(Type 1.*gömülü değil/]],
    ['a text that is only extractable', { ad: 'ABCDEF+DejaVuSans', gorunmez: true }, ['Ayşe Yılmaz'], [/"Ayşe" çizilmemiş/, /"Yılmaz" çizilmemiş/]],
    ['a text in white', { ad: 'ABCDEF+DejaVuSans', renk: [1, 1, 1] }, ['Ayşe'], [/"Ayşe" çizilmemiş .*mürekkepli piksel pdftoppm 0, Ghostscript 0/]],
    ['a text that is not there', { ad: 'ABCDEF+DejaVuSans' }, ['Mehmet'], [/"Mehmet": "Mehmet" sözcüğü PDF'in metninde yok/]],
    ['a text that is only extractable, every word asked for', { ad: 'ABCDEF+DejaVuSans', gorunmez: true }, [], [/^- "Ayşe" çizilmemiş/m, /^- "Yılmaz" çizilmemiş/m]],
  ])('%s fails with the problem named', async (_ad, kurulum, metinler, beklenen) => {
    const hata = await pdfDenetle(await belge(kurulum), metinler.length ? { metinler } : { tumMetin: true }).then(
      () => undefined,
      (e: unknown) => (e instanceof Error ? e.message : String(e)),
    );
    expect(hata).toMatch(/denetimden geçmedi:\n- /);
    for (const b of beklenen) expect(hata).toMatch(b);
  });

  test('a font named as left out passes only while it is left out', async () => {
    await pdfDenetle(await belge({ standart: true }), { gomulmemis: ['Helvetica'] });
    await expect(pdfDenetle(await belge({ ad: 'ABCDEF+DejaVuSans' }), { gomulmemis: ['Helvetica'] })).rejects.toThrow(
      /gömülmemiş beklenen Helvetica listede yok/,
    );
  });

  test('a file qpdf reads only with warnings fails', async () => {
    const iyi = Buffer.from(await belge({ ad: 'ABCDEF+DejaVuSans' }));
    // A cross-reference offset that points one byte off: readers recover, qpdf warns.
    const metin = iyi.toString('latin1');
    const xref = metin.lastIndexOf('\nxref\n');
    const ilkGirdi = metin.indexOf('\n', metin.indexOf('\n', xref + 6) + 1) + 1;
    const bozuk = Buffer.from(metin.slice(0, ilkGirdi + 9) + String((Number(metin.slice(ilkGirdi + 9, ilkGirdi + 10)) + 1) % 10) + metin.slice(ilkGirdi + 10), 'latin1');
    await expect(pdfDenetle(new Uint8Array(bozuk))).rejects.toThrow(/qpdf --check \(çıkış 3\):[\s\S]*WARNING/);
  });
});
