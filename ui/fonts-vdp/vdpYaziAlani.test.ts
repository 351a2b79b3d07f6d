import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { yeniAlan } from './vdpAlan';
import { bilesikGlif, glifliYaziTipi, kareGlif } from './sinama/sfntYazici';
import { vdpYaziTipiAlani } from './vdpYaziAlani';
import { yaziOrtaminiAyarla } from './vdpYaziTipleri';
import { VarlikKitapligi } from '../sources/varlikKitapligi';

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

  it.each([
    ['an installed file', { font: 'sistem:Kirik' }, 'sistem'],
    ['an uploaded file read back from storage', { font: 'yuklu:kirik.ttf' }, 'yuklu'],
    ['a library file', { font: 'dejavu-mono' }, 'dosya'],
  ] as const)('refuses %s whose composite glyphs hold themselves, with the reason', async (_ad, ek, tur) => {
    const kirik = glifliYaziTipi('Kirik-Regular', [new Uint8Array(0), kareGlif(), bilesikGlif([2])]);
    yaziOrtaminiAyarla({
      masaustu: () => true,
      komut: async <T,>(ad: string) =>
        (ad === 'sistem_yazi_tipleri' ? { yazilar: [{ dosya: 'w:kirik.ttf', aile: 'Kirik', kalin: false, italik: false, agirlik: 400 }], eksikHarf: 0, izinsiz: 0, okunamayan: 0 } : kirik) as T,
      dosya: async () => kirik,
    });
    if (tur === 'sistem') await vdpYaziTipiAlani.sistemYaziTipleriniYukle?.();
    const kitaplik = new VarlikKitapligi();
    kitaplik.add({ key: 'kirik.ttf', name: 'Kirik Regular', kind: 'font', bytes: kirik });
    const alan = { ...yeniAlan('text', olcu), ...ek };
    await expect(vdpYaziTipiAlani.gom(alan, await PDFDocument.create(), kitaplik)).rejects.toThrow(
      'Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk',
    );
  });
});
