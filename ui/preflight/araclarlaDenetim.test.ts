// Optimised outputs checked by tools that share no code with ours: qpdf for the structure,
// poppler for renders and image lists, and Ghostscript with transparency switched off for what an
// old RIP prints.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { afterAll, describe, expect, it } from 'vitest';

import { flateSikistir } from '../sources/sikistirma';
import { dosyaBoyutunuKucult } from './boyutKucultme';
import { boyutMetni, boyutRaporuMetni } from './boyutRaporu';
import { formEkle, gsEkle, maskeEkle, resimEkle, sayfaEkle } from './sinama/pdfKurucu';

function varMi(komut: string, arguman: string): boolean {
  try {
    execFileSync(komut, [arguman], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const araclarVar = varMi('qpdf', '--version') && varMi('pdftoppm', '-v') && varMi('pdfimages', '-v') && varMi('gs', '--version');

const klasor = mkdtempSync(join(tmpdir(), 'vq-boyut-'));
afterAll(() => rmSync(klasor, { recursive: true, force: true }));

function yaz(ad: string, v: Uint8Array): string {
  const yol = join(klasor, ad);
  writeFileSync(yol, v);
  return yol;
}

/** A binary PGM as width, height and samples ("#" comment lines in the header skipped). */
function pgm(yol: string): { g: number; y: number; v: Uint8Array } {
  const b = readFileSync(yol);
  const sayilar: number[] = [];
  let i = 2;
  while (sayilar.length < 3 && i < b.length) {
    if (b[i] === 35) while (i < b.length && b[i] !== 10) i++;
    else if (b[i] >= 48 && b[i] <= 57) {
      let n = 0;
      while (b[i] >= 48 && b[i] <= 57) n = n * 10 + b[i++] - 48;
      sayilar.push(n);
      continue;
    }
    i++;
  }
  if (b[0] !== 80 || b[1] !== 53 || sayilar.length < 3) throw new Error('PGM okunamadı: ' + yol);
  return { g: sayilar[0], y: sayilar[1], v: new Uint8Array(b.subarray(i + 1)) };
}

function popplerGri(pdf: string, ad: string) {
  execFileSync('pdftoppm', ['-r', '36', '-gray', '-singlefile', pdf, join(klasor, ad)]);
  return pgm(join(klasor, ad + '.pgm'));
}

function gsSaydamliksiz(pdf: string, ad: string) {
  const cikti = join(klasor, ad + '.pgm');
  execFileSync('gs', ['-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-dNOTRANSPARENCY', '-sDEVICE=pgmraw', '-r36', '-o', cikti, pdf]);
  return pgm(cikti);
}

/** One page: a grey photo whose soft mask hides its left half, drawn twice, and a faded form. */
async function ornek(): Promise<PDFDocument> {
  const doc = await PDFDocument.create();
  const alfa = Uint8Array.from({ length: 400 }, (_, i) => (i % 20 < 10 ? 0 : 255));
  const foto = resimEkle(doc, { g: 20, y: 20, gri: new Uint8Array(400).fill(50), smask: maskeEkle(doc, 20, 20, alfa) });
  const kopya = resimEkle(doc, { g: 30, y: 30, gri: new Uint8Array(900).fill(120) });
  const ayniKopya = resimEkle(doc, { g: 30, y: 30, gri: new Uint8Array(900).fill(120) });
  const yari = gsEkle(doc, { ca: 0.5 });
  const form = formEkle(doc, '0 0 0 1 k 0 0 20 20 re f', {
    bbox: [0, 0, 20, 20],
    kaynaklar: { ExtGState: { Kullanilmayan: yari } },
  });
  sayfaEkle(
    doc,
    'q 200 0 0 200 0 0 cm /Foto Do Q q 40 0 0 40 10 250 cm /K1 Do Q q 40 0 0 40 60 250 cm /K2 Do Q q /Yari gs 1 0 0 1 150 250 cm /Fm Do Q',
    { XObject: { Foto: foto, K1: kopya, K2: ayniKopya, Fm: form }, ExtGState: { Yari: yari } },
    [200, 300],
  );
  return doc;
}

describe.skipIf(!araclarVar)('optimised outputs under independent tools', () => {
  it('passes qpdf, renders as before, merges the copies and prints no box without transparency', async () => {
    const once = yaz('once.pdf', await (await ornek()).save());
    const doc = await ornek();
    const rapor = await dosyaBoyutunuKucult(doc, { saydamUyum: true, kucult: true });
    expect(rapor).toMatchObject({ ayniResim: 2, ayniGrup: 1, kullanilmayanKaynak: 1, saydam: { uyarlanan: 1, atlanan: 0 } });
    const baytlar = await doc.save();
    const sonra = yaz('sonra.pdf', baytlar);
    // The sentence names the size of the file that was written.
    expect(boyutRaporuMetni(rapor, baytlar.length)).toContain(boyutMetni(statSync(sonra).size) + ' (');
    expect(execFileSync('qpdf', ['--check', sonra], { encoding: 'utf8' })).toContain('No syntax or stream encoding errors found');

    // pdfimages: the photo with its soft mask; both copies are one object. (Poppler lists the soft
    // mask and not the 1-bit mask beside it: qpdf's object dump shows that one.)
    const liste = execFileSync('pdfimages', ['-list', sonra], { encoding: 'utf8' })
      .split('\n')
      .slice(2)
      .filter(Boolean)
      .map((s) => s.trim().split(/\s+/));
    const turler = liste.map((s) => `${s[2]} ${s[3]}x${s[4]} ${s[7]}`);
    expect(turler).toContain('smask 20x20 8');
    const nesneler = (JSON.parse(execFileSync('qpdf', ['--json', '--json-key=qpdf', sonra], { encoding: 'utf8' })) as {
      qpdf: [unknown, Record<string, { stream?: { dict: Record<string, unknown> } }>];
    }).qpdf[1];
    const foto = Object.values(nesneler).find((n) => n.stream?.dict['/SMask'] !== undefined)?.stream?.dict;
    const maske = nesneler['obj:' + String(foto?.['/Mask'])]?.stream?.dict;
    expect(maske).toMatchObject({ '/ImageMask': true, '/Width': 160, '/Height': 160, '/BitsPerComponent': 1 });
    const kopyalar = liste.filter((s) => s[3] === '30');
    expect(kopyalar).toHaveLength(2);
    expect(kopyalar[0][10]).toBe(kopyalar[1][10]);

    // A transparency-aware renderer sees the same page.
    const a = popplerGri(once, 'once');
    const b = popplerGri(sonra, 'sonra');
    expect([b.g, b.y]).toEqual([a.g, a.y]);
    let fark = 0;
    for (let i = 0; i < a.v.length; i++) fark = Math.max(fark, Math.abs(a.v[i] - b.v[i]));
    expect(fark).toBeLessThanOrEqual(8);

    // Without transparency the hidden half of the photo is a box before and paper after.
    const piksel = (r: { g: number; v: Uint8Array }, x: number, y: number) => r.v[y * r.g + x];
    const gsOnce = gsSaydamliksiz(once, 'gs-once');
    const gsSonra = gsSaydamliksiz(sonra, 'gs-sonra');
    const yY = Math.round(gsOnce.y - 50);
    expect(piksel(gsOnce, 25, yY)).toBeLessThan(100);
    expect(piksel(gsSonra, 25, yY)).toBeGreaterThan(240);
    expect(piksel(gsSonra, 75, yY)).toBeLessThan(100);
  }, 60_000);

  it('keeps a downsampled output valid for qpdf', async () => {
    const doc = await PDFDocument.create();
    const desen = Uint8Array.from({ length: 600 * 600 }, (_, i) => (i * 31) % 256);
    const r = resimEkle(doc, { g: 600, y: 600, gri: desen });
    sayfaEkle(doc, 'q 72 0 0 72 0 0 cm /R Do Q', { XObject: { R: r } });
    const rapor = await dosyaBoyutunuKucult(doc, {
      kucult: true,
      resimIsleriniCalistir: async (isler) =>
        isler.map((is) => ({ veri: flateSikistir(new Uint8Array(is.yeniEn * is.yeniBoy).fill(128)), tur: 'flate' as const, ongorucu: false })),
    });
    expect(rapor.kucultulen).toBe(1);
    const yol = yaz('kucuk.pdf', await doc.save());
    expect(execFileSync('qpdf', ['--check', yol], { encoding: 'utf8' })).toContain('No syntax or stream encoding errors found');
    expect(execFileSync('pdfimages', ['-list', yol], { encoding: 'utf8' })).toMatch(/image\s+350\s+350\s+gray\s+1\s+8/);
  }, 60_000);
});
