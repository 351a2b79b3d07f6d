import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { yeniAlan } from './vdpAlan';
import { vdpYaziTipiAlani } from './vdpYaziAlani';
import { yaziOrtaminiAyarla } from './vdpYaziTipleri';

const DEJAVU = new Uint8Array(readFileSync(join(import.meta.dirname, '../public/vdp/DejaVuSans.ttf')));
const olcu = { w: 85, h: 55 };

afterEach(() => yaziOrtaminiAyarla());

describe('the font library in the variable-data output', () => {
  it('keys a field by its source and leaves DejaVu to the embedded pair', () => {
    const inter = { ...yeniAlan('text', olcu), font: 'inter', bold: true, italic: true };
    expect(vdpYaziTipiAlani.alanYaziTipi(inter)).toEqual({
      anahtar: 'd:vdp/Inter-Bold.ttf',
      ad: 'Inter',
      dejavu: null,
      sahteKalin: false,
      sahteItalik: true,
      sistem: false,
    });
    expect(vdpYaziTipiAlani.alanYaziTipi({ ...yeniAlan('text', olcu), font: 'dejavu-sans', bold: true })).toMatchObject({ dejavu: 'bold', anahtar: 'dejavu:1' });
    expect(vdpYaziTipiAlani.alanYaziTipi({ ...yeniAlan('text', olcu), font: 'sistem:Ubuntu' })).toMatchObject({ sistem: true, anahtar: 's:?Ubuntu' });
  });

  it('reads a library file once and embeds it as a subset', async () => {
    const dosya = vi.fn(async () => DEJAVU);
    yaziOrtaminiAyarla({ dosya });
    const alan = { ...yeniAlan('text', olcu), font: 'dejavu-mono' };
    const belge = await PDFDocument.create();
    const font = await vdpYaziTipiAlani.gom(alan, belge, undefined);
    expect(font.widthOfTextAtSize('Aa', 10)).toBeGreaterThan(0);
    await vdpYaziTipiAlani.gom(alan, await PDFDocument.create(), undefined);
    expect(dosya).toHaveBeenCalledTimes(1);
    expect(dosya).toHaveBeenCalledWith('vdp/DejaVuSansMono-Regular.ttf');
  });
});
