// Outside tools the cut-file tests check outputs with: qpdf for the structure of a PDF and
// Ghostscript's separation device for what each printing plate (process and spot) carries.
// Tests skip their tool checks when a tool is missing.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import UTIF from 'utif';

interface UtifSayfasi {
  width: number;
  height: number;
  data: Uint8Array;
}
interface Utif {
  decode(b: Uint8Array): UtifSayfasi[];
  decodeImage(b: Uint8Array, s: UtifSayfasi): void;
}

export function aracVarMi(komut: string, arguman = '--version'): boolean {
  try {
    execFileSync(komut, [arguman], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

/** qpdf's verdict on the file: its exit status (0 clean, 3 warnings) and what it printed. */
export function qpdfDenetimi(pdf: Uint8Array): { durum: number | null; metin: string } {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-qpdf-'));
  try {
    const yol = join(klasor, 'a.pdf');
    writeFileSync(yol, pdf);
    const r = spawnSync('qpdf', ['--check', yol], { encoding: 'utf8' });
    return { durum: r.status, metin: r.stdout + r.stderr };
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

/**
 * The plates of the PDF's first page at 36 dpi as Ghostscript separates them: for each plate
 * (Cyan, Magenta, Yellow, Black and every spot colour) the number of pixels with any ink.
 */
export function plakalar(pdf: Uint8Array, cozunurluk = 36): Map<string, number> {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-plaka-'));
  try {
    const yol = join(klasor, 'a.pdf');
    writeFileSync(yol, pdf);
    execFileSync('gs', [
      '-q',
      '-dSAFER',
      '-dNOPAUSE',
      '-dBATCH',
      '-dFirstPage=1',
      '-dLastPage=1',
      '-sDEVICE=tiffsep',
      '-dOverprint=/simulate',
      `-r${cozunurluk}`,
      '-sCompression=none',
      '-o',
      join(klasor, 'p.tif'),
      yol,
    ]);
    const sonuc = new Map<string, number>();
    const u = UTIF as unknown as Utif;
    for (const ad of readdirSync(klasor)) {
      const m = /^p\((.*)\)\.tif$/.exec(ad);
      if (!m) continue;
      const b = readFileSync(join(klasor, ad));
      const [s] = u.decode(b);
      u.decodeImage(b, s);
      let murekkep = 0;
      for (const v of s.data) if (v < 250) murekkep++;
      sonuc.set(m[1], murekkep);
    }
    return sonuc;
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}
