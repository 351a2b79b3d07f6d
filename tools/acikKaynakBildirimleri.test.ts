import { describe, expect, it } from 'vitest';
import { fileURLToPath } from 'node:url';

import { acikKaynakVerisi, copyrightLisansi } from './acikKaynakBildirimleri';

const KOK = fileURLToPath(new URL('..', import.meta.url));

describe('acikKaynakVerisi', () => {
  const veri = JSON.parse(acikKaynakVerisi(KOK)) as {
    sayfa: { ad: string; surum: string; lisans: string }[];
    metinler: Record<string, string>;
  };

  it.each([
    ['OpenJPEG JPEG 2000 çözücüsü (wasm)', 'BSD-2-Clause', /2-clauses/],
    ['PDFium JBIG2/CCITT çözücüsü (wasm)', 'BSD-3-Clause AND Apache-2.0', /Apache License/],
    ['qcms renk yönetimi (wasm)', 'MIT', /Marti Maria/],
    ['FOGRA39L (Argyll colprof) renk profili', 'Zlib', /FOGRA39L\.ti3/],
    ['DejaVu Sans (yazı tipi)', 'Bitstream-Vera', /DejaVu/],
    ['Değişken veri yazı tipleri (DejaVu ve Google Fonts aileleri)', 'OFL-1.1 AND Bitstream-Vera', /^(?=[\s\S]*SIL OPEN FONT LICENSE Version 1\.1)(?=[\s\S]*Exo 2 Project Authors)/],
  ])('names the shipped %s with its licence text', (ad, lisans, metin) => {
    expect(veri.sayfa).toContainEqual({ ad, surum: '', lisans });
    expect(veri.metinler[ad]).toMatch(metin);
  });

  it('joins every licence file of an entry, the third party first', () => {
    const jbig2 = veri.metinler['PDFium JBIG2/CCITT çözücüsü (wasm)'];
    expect(jbig2.indexOf('PDFium Authors')).toBeLessThan(jbig2.indexOf('Mozilla Foundation'));
  });
});

describe('copyrightLisansi', () => {
  it.each([
    ['Files: *\nLicense: LGPL-2+\n\nFiles: x\nLicense: MIT\n', 'LGPL-2+'],
    ['Files: a\nLicense: MIT\n', 'MIT'],
    ['no fields', 'Debian telif dosyasına bakınız'],
  ])('%j → %s', (metin, beklenen) => expect(copyrightLisansi(metin)).toBe(beklenen));
});
