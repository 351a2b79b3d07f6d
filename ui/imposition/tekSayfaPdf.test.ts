import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { tekSayfaPdfUri } from './tekSayfaPdf';

const ONEK = 'data:application/pdf;base64,';
const cozulmus = (uri: string) => atob(uri.slice(ONEK.length));

function qpdfVarMi(): boolean {
  try {
    execFileSync('qpdf', ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

describe('tekSayfaPdfUri', () => {
  const uri = tekSayfaPdfUri(9.92126, 14.173228, '0 0 0 1 k\n0 0 m\n5 5 l\nh\nf');

  it('writes a PDF 1.4 of one page whose cross-reference offsets point at the objects', () => {
    expect(uri.startsWith(ONEK)).toBe(true);
    const pdf = cozulmus(uri);
    expect(pdf.startsWith('%PDF-1.4\n')).toBe(true);
    expect(pdf.endsWith('%%EOF\n')).toBe(true);
    expect(pdf).toContain('/MediaBox [0 0 9.9213 14.1732]');
    const xref = Number(/startxref\n(\d+)\n/.exec(pdf)![1]);
    expect(pdf.slice(xref, xref + 5)).toBe('xref\n');
    const girdiler = pdf.slice(xref).split('\n').slice(3, 7);
    girdiler.forEach((g, i) => {
      expect(g).toMatch(/^\d{10} 00000 n $/);
      expect(pdf.slice(Number(g.slice(0, 10))).startsWith(i + 1 + ' 0 obj')).toBe(true);
    });
    expect(/\/Length (\d+)/.exec(pdf)![1]).toBe(String('0 0 0 1 k\n0 0 m\n5 5 l\nh\nf'.length));
  });

  it('is read by pdf-lib with the right page size', async () => {
    const doc = await PDFDocument.load(Uint8Array.from(cozulmus(uri), (c) => c.charCodeAt(0)), { throwOnInvalidObject: true });
    expect(doc.getPageCount()).toBe(1);
    const { width, height } = doc.getPage(0).getSize();
    expect([width, height]).toEqual([9.9213, 14.1732]);
  });

  it.runIf(qpdfVarMi())('passes qpdf --check', () => {
    const klasor = mkdtempSync(join(tmpdir(), 'tek-sayfa-'));
    try {
      const dosya = join(klasor, 'ok.pdf');
      writeFileSync(dosya, Buffer.from(cozulmus(uri), 'latin1'));
      const cikti = execFileSync('qpdf', ['--check', dosya], { encoding: 'utf8' });
      expect(cikti).toContain('No syntax or stream encoding errors found');
    } finally {
      rmSync(klasor, { recursive: true, force: true });
    }
  });

  it('never fails: odd sizes become 0, characters a content stream may not hold become "?"', () => {
    const pdf = cozulmus(tekSayfaPdfUri(Number.NaN, Infinity, 'GİRİŞ'));
    expect(pdf).toContain('/MediaBox [0 0 0 0]');
    expect(pdf).toContain('stream\nG?R??\nendstream');
    expect(tekSayfaPdfUri(1, 1, '')).toBe(tekSayfaPdfUri(1, 1, ''));
  });
});
