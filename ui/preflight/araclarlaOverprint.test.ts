// The white-overprint fix judged by tools that share no code with ours: Ghostscript simulates
// overprint on CMYK plates (a white that overprints leaves the cyan under it; one that knocks out
// clears it), qpdf checks the structure, pdftotext reads what each page says.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { afterAll, describe, expect, it } from 'vitest';

import { beyazOverprintiKapat } from './overprint';
import { formEkle, gsEkle, sayfaEkle } from './sinama/pdfKurucu';

function varMi(komut: string, arguman: string): boolean {
  try {
    execFileSync(komut, [arguman], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const araclarVar = varMi('gs', '--version') && varMi('qpdf', '--version') && varMi('pdftotext', '-v');

const klasor = mkdtempSync(join(tmpdir(), 'vq-op-'));
afterAll(() => rmSync(klasor, { recursive: true, force: true }));

/** CMYK plate values at 18 dpi: a function of (x, y) in points from the bottom-left. */
function levhalar(pdf: Uint8Array, ad: string): (x: number, y: number) => number[] {
  const yol = join(klasor, ad + '.pdf');
  writeFileSync(yol, pdf);
  const cikti = join(klasor, ad + '.pam');
  execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-sDEVICE=pamcmyk32', '-dOverprint=/simulate', '-r18', '-o', cikti, yol]);
  const b = readFileSync(cikti);
  const baslik = b.subarray(0, 200).toString('latin1');
  const w = Number(/WIDTH (\d+)/.exec(baslik)![1]);
  const h = Number(/HEIGHT (\d+)/.exec(baslik)![1]);
  const bas = b.indexOf('ENDHDR\n') + 7;
  return (x, y) => {
    const px = Math.floor((x * 18) / 72);
    const py = h - 1 - Math.floor((y * 18) / 72);
    const o = bas + (py * w + px) * 4;
    return [...b.subarray(o, o + 4)];
  };
}

describe.skipIf(!araclarVar)('white overprint fix under tools', () => {
  it('a shared form: the white use knocks out, the magenta use still overprints the cyan', async () => {
    const doc = await PDFDocument.create();
    const form = formEkle(doc, '0 0 20 20 re f', { kaynaklar: {}, bbox: [0, 0, 20, 20] });
    sayfaEkle(
      doc,
      '1 0 0 0 k 0 0 100 50 re f /GS gs 0 0 0 0 k q 1 0 0 1 10 10 cm /Fm Do Q 0 1 0 0 k q 1 0 0 1 60 10 cm /Fm Do Q',
      { ExtGState: { GS: gsEkle(doc, { OP: true, op: true, OPM: 1 }) }, XObject: { Fm: form } },
      [100, 50],
    );
    const girdi = await doc.save();
    const once = levhalar(girdi, 'once');
    expect(once(20, 20)).toEqual([255, 0, 0, 0]);
    const s = await beyazOverprintiKapat(girdi);
    expect(s.duzeltilen).toBe(1);
    writeFileSync(join(klasor, 'sonra.pdf'), s.bytes);
    expect(() => execFileSync('qpdf', ['--check', join(klasor, 'sonra.pdf')], { stdio: 'pipe' })).not.toThrow();
    const sonra = levhalar(s.bytes, 'sonra');
    expect(sonra(20, 20)).toEqual([0, 0, 0, 0]);
    expect(sonra(70, 20)).toEqual([255, 255, 0, 0]);
    expect(sonra(50, 40)).toEqual([255, 0, 0, 0]);
  });

  it('a form without resources drawn from two pages with different /F1 keeps each page’s text', async () => {
    const doc = await PDFDocument.create();
    const form = formEkle(doc, 'BT /F1 12 Tf 1 g 10 20 Td (Merhaba) Tj ET', { bbox: [0, 0, 200, 50] });
    const yazi = (taban: string, kod: string) =>
      doc.context.register(
        doc.context.obj({
          Type: 'Font',
          Subtype: 'Type1',
          BaseFont: taban,
          Encoding: doc.context.obj({ Type: 'Encoding', Differences: [77, kod] }),
        }),
      );
    const gs = gsEkle(doc, { OP: true, op: true, OPM: 1 });
    sayfaEkle(doc, '/GS gs /Fm Do', { ExtGState: { GS: gs }, XObject: { Fm: form }, Font: { F1: yazi('Helvetica', 'M') } }, [200, 50]);
    sayfaEkle(doc, '/GS gs /Fm Do', { ExtGState: { GS: gs }, XObject: { Fm: form }, Font: { F1: yazi('Courier', 'K') } }, [200, 50]);
    const girdi = await doc.save();
    const metin = (pdf: Uint8Array, ad: string) => {
      const yol = join(klasor, ad + '.pdf');
      writeFileSync(yol, pdf);
      return execFileSync('pdftotext', ['-layout', yol, '-'], { encoding: 'utf8' });
    };
    const once = metin(girdi, 'yazi-once');
    expect(once).toContain('Kerhaba');
    const s = await beyazOverprintiKapat(girdi);
    expect(s.duzeltilen).toBe(2);
    expect(metin(s.bytes, 'yazi-sonra')).toBe(once);
  });
});
