import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { akisiCoz } from '../skeleton/pdfNesneleri';
import {
  altKumeCffDogrula,
  basitCffYaziTipi,
  cffCizimleriniDogrula,
  cffCoz,
  cffGlifAdlari,
  cffStandartDizeleri,
  olmayanHarfMetni,
  SEAC_ALT_KUME,
  yaziTipiniAltKumeGom,
} from './cff';
import { ciz, cffYaz, cidYaz, type CffTanimi } from './sinama/cffYazici';
import { glifliYaziTipi, kareGlif } from './sinama/sfntYazici';

const SON = ciz('endchar');
const bozuk = (neden: string) => `CFF yazı tipi verisi bozuk (${neden}).`;
const dogrula = (t: CffTanimi) => cffCizimleriniDogrula(cffCoz(cffYaz(t)));
const mesaj = (f: () => unknown): string | null => {
  try {
    f();
  } catch (e) {
    return (e as Error).message;
  }
  return null;
};

describe('CFF structure', () => {
  it('reads a simple font and a CID font', () => {
    const f = cffCoz(cffYaz({ cizimler: [SON, SON], adlar: ['Ad'] }));
    expect(f).toMatchObject({ surum: 1, basBoyu: 4, ad: 'Ad', cid: false, ros: null, glifSayisi: 2, charset: [0, 1] });
    const c = cffCoz(cidYaz([SON, SON, SON]));
    expect(c).toMatchObject({ cid: true, ros: ['Adobe', 'Identity', 0], glifSayisi: 3, charset: [0, 1, 2], fdSayisi: 1 });
  });

  const satir = (neden: string, veri: () => Uint8Array) => ({ neden, veri });
  const ikiFd = (fdSelect: number[], n = 2) =>
    cidYaz(Array(n).fill(SON), { cid: { fdSelect: Uint8Array.from(fdSelect) } });
  it.each([
    satir('sınır dışı okuma', () => cffYaz({ cizimler: [SON] }).subarray(0, 20)),
    satir('sürüm 2; yalnız CFF 1 okunur', () => cffYaz({ surum: 2, cizimler: [SON] })),
    satir('başlık boyu 3', () => cffYaz({ basBoyu: 3, cizimler: [SON] })),
    satir('ad yok', () => cffYaz({ adlar: [], cizimler: [SON] })),
    satir('2 yazı tipi; bir bekleniyor', () => cffYaz({ ustSayisi: 2, cizimler: [SON] })),
    satir('dizin konum boyu 5', () => {
      const b = cffYaz({ cizimler: [SON] });
      b[4 + 2] = 5;
      return b;
    }),
    satir('dizin ilk konumu 2', () => {
      const b = cffYaz({ cizimler: [SON] });
      b[4 + 6] = 2;
      return b;
    }),
    satir('dizin konumları sırasız', () => {
      const b = cffYaz({ adlar: ['AB'], cizimler: [SON] });
      b[4 + 10] = 0;
      return b;
    }),
    satir('sözlük yarım', () => cffYaz({ ustSonu: [28, 1], cizimler: [SON] })),
    satir('sözlükte geçersiz bayt 31', () => cffYaz({ ekUst: [31], cizimler: [SON] })),
    satir('ROS', () => cidYaz([SON], { cid: { ros: [391, 392] } })),
    satir('harf çizimi yok', () => cffYaz({ cizimler: [] })),
    satir('charset harf sayısını aşıyor', () => cffYaz({ cizimler: [SON, SON], charset: Uint8Array.of(1, 0, 5, 3) })),
    satir('charset biçimi 3', () => cffYaz({ cizimler: [SON, SON], charset: Uint8Array.of(3) })),
    satir('CID yazı tipinde öntanımlı charset', () => cidYaz([SON], { charset: 0 })),
    satir('CID: FDArray / FDSelect yok', () => cidYaz([SON], { cid: { fdArrayYok: true } })),
    satir('FDArray boş', () => cidYaz([SON], { cid: { fdYerel: [] } })),
    satir('FDSelect aralıksız', () => ikiFd([3, 0, 0, 0, 2])),
    satir('FDSelect sonu 3/2 harf', () => ikiFd([3, 0, 1, 0, 0, 0, 0, 3])),
    satir('FDSelect 0. harften başlamıyor', () => ikiFd([3, 0, 1, 0, 1, 0, 0, 2])),
    satir('FDSelect sırasız', () => ikiFd([3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2])),
    satir('FDSelect biçimi 1', () => ikiFd([1])),
    satir('FDSelect 1/1', () => ikiFd([0, 0, 1])),
  ])('refuses: $neden', ({ neden, veri }) => {
    expect(mesaj(() => cffCoz(veri()))).toBe(bozuk(neden));
  });

  it('refuses a font without CharStrings', () => {
    // Cut the CharStrings operator out of the Top DICT by giving it an operand of a DICT-only op.
    const b = cffYaz({ cizimler: [SON] });
    const i = b.indexOf(17, 4 + 8);
    b[i] = 16;
    expect(() => cffCoz(b)).toThrow(bozuk('harf çizimleri yok'));
  });
});

describe('charstring walk', { timeout: 60_000 }, () => {
  const sayilar = (n: number) => Array.from({ length: n }, (_, i) => i);
  const satir = (neden: string, t: CffTanimi) => ({ neden, t });
  it.each([
    satir('harf çizimi türü 1; yalnız Type 2', { cizimler: [SON], cizimTuru: 1 }),
    satir('0. harf yarım', { cizimler: [Uint8Array.of(28, 1)] }),
    satir('0. harf yarım', { cizimler: [Uint8Array.of(12)] }),
    satir('0. harfte yığın taştı', { cizimler: [ciz(...sayilar(49), 'endchar')] }),
    satir('0. harfte ipucu maskesi yarım', { cizimler: [ciz(...sayilar(18), 'hintmask')] }),
    satir('0. harfte alt yordam çağrısı doğrulanamadı', { cizimler: [ciz(0, 'callsubr', 'endchar')] }),
    satir('0. harfte alt yordam çağrısı doğrulanamadı', { cizimler: [ciz('callgsubr')], genel: [SON] }),
    satir('0. harfte alt yordam çağrısı doğrulanamadı', { cizimler: [ciz(0.5, 'callgsubr')], genel: [SON] }),
    satir('0. harfte alt yordam çağrısı doğrulanamadı', { cizimler: [ciz(1, '12 23', 'callgsubr')], genel: [SON] }),
    satir('0. harfte alt yordam 108 yok', { cizimler: [ciz(1, 'callgsubr')], genel: [SON] }),
    satir('0. harfte alt yordam dışında return', { cizimler: [ciz('return')] }),
    satir('0. harfte boş yığın', { cizimler: [ciz(1, '12 10', 'endchar')] }),
    satir('0. harfte tanınmayan işleç 12 40', { cizimler: [ciz('12 40', 'endchar')] }),
    satir('1. harfte tanınmayan işleç 2', { cizimler: [SON, ciz('2', 'endchar')] }),
    satir('0. harf endchar ile bitmiyor', { cizimler: [ciz(1, 2, 'rlineto')] }),
    satir('0. harf endchar ile bitmiyor', { cizimler: [ciz(-107, 'callgsubr')], genel: [ciz('return')] }),
  ])('refuses: $neden', ({ neden, t }) => {
    expect(mesaj(() => dogrula(t))).toBe(bozuk(neden));
  });

  it('accepts hints, masks, arithmetic, flex and a glyph ended inside a subroutine', () => {
    const cizim = ciz(10, 20, 'hstemhm', 30, 40, 50, 60, 'hintmask', '255', 1, 2, 'rmoveto', 3, 4, '12 10', 5, 'rlineto');
    // One mask byte follows hintmask: three hints.
    const tam = Uint8Array.from([...cizim.subarray(0, 9), 0xe0, ...cizim.subarray(10), ...ciz(-107, 'callgsubr', 'rlineto')]);
    expect(dogrula({ cizimler: [tam], genel: [ciz(0, 0, 'rlineto', 'endchar')] }).seac).toEqual([]);
  });

  // A charstring calling subroutine index `sira` of an INDEX of `sayi` subroutines through operand `n`.
  const yerel = (sayi: number, n: number) =>
    dogrula({ cizimler: [ciz(n, 'callsubr', 'endchar')], yerel: Array.from({ length: sayi }, () => ciz('return')) });
  it.each([
    [1239, 1238 - 107, null],
    [1240, 1238 - 107, '0. harfte alt yordam 2262 yok'],
    [1240, 1239 - 1131, null],
    [33899, 0, null],
    [33900, -32768, null],
    [33900, 1132, '0. harfte alt yordam 33900 yok'],
  ])('subroutine bias with %i subroutines, operand %i', (sayi, n, hata) => {
    if (hata) expect(() => yerel(sayi, n)).toThrow(bozuk(hata));
    else expect(yerel(sayi, n).seac).toEqual([]);
  });

  it('refuses a self-calling subroutine at depth 11', () => {
    expect(() => dogrula({ cizimler: [ciz(-107, 'callsubr', 'endchar')], yerel: [ciz(-107, 'callsubr', 'return')] })).toThrow(
      bozuk('0. harfte alt yordamlar çok derin'),
    );
  });

  it('refuses a chain of subroutines that each call the next thousands of times', () => {
    // Ten deep, 3,000 calls each: 3000^10 operations if walked; the work budget stops it.
    const altlar = Array.from({ length: 10 }, (_, i) => {
      if (i === 9) return ciz('return');
      const cagri = ciz(i + 1 - 107, 'callsubr');
      const govde = new Uint8Array(cagri.length * 3000 + 1);
      for (let j = 0; j < 3000; j++) govde.set(cagri, j * cagri.length);
      govde[govde.length - 1] = 11;
      return govde;
    });
    expect(() => dogrula({ cizimler: [ciz(-107, 'callsubr', 'endchar')], yerel: altlar })).toThrow(
      bozuk('0. harfte çizim çok uzun'),
    );
  });
});

describe('simple and subset CFF fonts', () => {
  const seacli = [SON, ciz(0, 0, 65, 66, 'endchar')];

  it('allows seac for name-keyed use and refuses it in a subset', () => {
    const basit = basitCffYaziTipi(cffYaz({ cizimler: seacli }));
    expect('hata' in basit).toBe(false);
    expect(() => altKumeCffDogrula(cidYaz(seacli), 2)).toThrow(new Error(SEAC_ALT_KUME));
  });

  it('names glyphs by charset and refuses the Expert charset', () => {
    const iso = cffCoz(cffYaz({ cizimler: Array(230).fill(SON) }));
    const adlar = cffGlifAdlari(iso)!;
    expect([adlar[1], adlar[228], adlar[229]]).toEqual(['space', 'zcaron', '']);
    expect(basitCffYaziTipi(cffYaz({ cizimler: [SON], charset: 1 }))).toEqual({
      hata: 'yazı tipinin harf adları okunamadı (Expert charset) — bu sürümde gömülmüyor',
    });
    const ozel = basitCffYaziTipi(
      cffYaz({ cizimler: [SON, SON, SON], dizeler: ['ozel'], charset: Uint8Array.of(0, 0, 34, 1, 135) }),
    );
    expect('adla' in ozel && ['A', 'ozel', 'B', '.notdef'].map(ozel.adla)).toEqual([1, 2, -1, 0]);
    expect(basitCffYaziTipi(cidYaz([SON]))).toEqual({
      hata: 'CID anahtarlı OpenType (CFF) yazı tipi basit (Type1) yazı tipinin yerine bu sürümde gömülmüyor',
    });
    expect(basitCffYaziTipi(cffYaz({ adlar: [], cizimler: [SON] }))).toEqual({ hata: 'CFF yazı tipi verisi bozuk (ad yok)' });
  });

  it('repairs a subset header offSize of 0 and checks count and CIDs', () => {
    const b = cidYaz([SON, SON], { ofsetBoyu: 0 });
    const onarilan = altKumeCffDogrula(b, 2);
    expect(onarilan[3]).toBe(1);
    expect(b[3]).toBe(0);
    expect(() => altKumeCffDogrula(b, 3)).toThrow(bozuk('alt kümede 2 harf; 3 bekleniyordu'));
    const kayik = cidYaz([SON, SON], { charset: Uint8Array.of(0, 0, 5) });
    expect(() => altKumeCffDogrula(kayik)).toThrow(bozuk("alt kümede 1. harfin CID'i 5"));
    expect(() => altKumeCffDogrula(cffYaz({ cizimler: [SON] }))).toThrow(bozuk('alt küme Adobe-Identity CID yazı tipi değil'));
    expect(() => altKumeCffDogrula(new Uint8Array(3))).toThrow(bozuk('boş'));
  });

  it('holds the standard strings of fontTools', () => {
    const py = execFileSync('/usr/bin/python3', [
      '-c',
      'import json;from fontTools.cffLib import cffStandardStrings as s;print(json.dumps(s))',
    ]).toString();
    expect(cffStandartDizeleri).toEqual(JSON.parse(py));
  });
});

describe('subset embedding', { timeout: 60_000 }, () => {
  const descendant = (belge: PDFDocument, ref: PDFRef) => {
    const tip0 = belge.context.lookup(ref, PDFDict);
    return tip0.lookup(PDFName.of('DescendantFonts'), PDFArray).lookup(0, PDFDict);
  };

  it('embeds a CFF OpenType subset that passes the check, without /CIDToGIDMap', async () => {
    const belge = await PDFDocument.create();
    const veri = new Uint8Array(readFileSync('/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf'));
    const yazi = await yaziTipiniAltKumeGom(belge, veri);
    belge.addPage([300, 100]).drawText('Merhaba çağ', { font: yazi, size: 20, x: 10, y: 40 });
    const pdf = await belge.save();

    const ac = await PDFDocument.load(pdf);
    const ref = ac.getPages()[0].node.Resources()!.lookup(PDFName.of('Font'), PDFDict).values()[0] as PDFRef;
    const alt = descendant(ac, ref);
    expect(alt.has(PDFName.of('CIDToGIDMap'))).toBe(false);
    expect(alt.lookup(PDFName.of('Subtype'))).toBe(PDFName.of('CIDFontType0'));
    const akis = alt.lookup(PDFName.of('FontDescriptor'), PDFDict).lookup(PDFName.of('FontFile3')) as PDFRawStream;
    const cff = akisiCoz(akis)!;
    expect(() => altKumeCffDogrula(cff)).not.toThrow();

    const klasor = mkdtempSync(join(tmpdir(), 'altkume-'));
    writeFileSync(join(klasor, 'a.pdf'), pdf);
    const fontlar = execFileSync('pdffonts', [join(klasor, 'a.pdf')]).toString();
    expect(fontlar).toMatch(/^[A-Z]{6}\+NimbusSans-Regular\s+CID Type 0C\s+Identity-H\s+yes yes yes/m);
    expect(execFileSync('pdftotext', [join(klasor, 'a.pdf'), '-']).toString().trim()).toBe('Merhaba çağ');
  });

  it('embeds a TrueType font without the CFF check', async () => {
    const belge = await PDFDocument.create();
    const veri = new Uint8Array(readFileSync('node_modules/pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf'));
    const yazi = await yaziTipiniAltKumeGom(belge, veri);
    belge.addPage().drawText('abc', { font: yazi });
    await belge.save();
    expect(descendant(belge, yazi.ref).has(PDFName.of('CIDToGIDMap'))).toBe(true);
  });

  /** pdffonts' lines of the fonts in the PDF: name, type, encoding, emb, sub, uni. */
  const pdffonts = (pdf: Uint8Array) => {
    const klasor = mkdtempSync(join(tmpdir(), 'altkume-'));
    writeFileSync(join(klasor, 'a.pdf'), pdf);
    return execFileSync('pdffonts', [join(klasor, 'a.pdf')]).toString().split('\n').slice(2).filter(Boolean);
  };
  const dosyalar: [string, string, string][] = [
    ['an OpenType (CFF) font', '/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf', 'NimbusSans-Regular'],
    ['a TrueType font', 'node_modules/pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf', 'LiberationSans'],
  ];
  it.each(dosyalar)('tags the subset of %s by what it holds, the same in every run', async (_ad, dosya, psAdi) => {
    const veri = new Uint8Array(readFileSync(dosya));
    const yap = async (...metinler: string[]) => {
      const belge = await PDFDocument.create();
      const sayfa = belge.addPage([300, 100]);
      for (const [i, m] of metinler.entries()) sayfa.drawText(m, { font: await yaziTipiniAltKumeGom(belge, veri), size: 12, x: 10, y: 10 + 20 * i });
      return pdffonts(await belge.save());
    };
    const ilk = await yap('Merhaba çağ');
    expect(ilk).toEqual([expect.stringMatching(new RegExp(`^[A-Z]{6}\\+${psAdi}\\s.*\\byes yes yes\\b`))]);
    expect(await yap('Merhaba çağ')).toEqual(ilk);
    const baska = await yap('Başka yazı');
    expect(baska[0].slice(0, 7)).not.toBe(ilk[0].slice(0, 7));
    // Two subsets of one font in one document are two fonts with two tags.
    const iki = await yap('Merhaba çağ', 'Başka yazı');
    expect(iki.map((s) => s.slice(0, 7)).sort()).toEqual([ilk[0].slice(0, 7), baska[0].slice(0, 7)].sort());
  });

  it('refuses a subset of a glyph the font does not have instead of writing it', async () => {
    // "A" points to glyph 40 of a three-glyph font: the subset writer reads whatever lies where the
    // glyph would be, and past the end of the file it fails in a task of its own, leaving the save
    // waiting for ever (a damaged copy in bozukYaziTipleri did so).
    const veri = glifliYaziTipi('Kirik-Regular', [new Uint8Array(0), kareGlif(), kareGlif()], undefined, [[65, 40], [66, 2]]);
    const belge = await PDFDocument.create();
    const yazi = await yaziTipiniAltKumeGom(belge, veri);
    belge.addPage().drawText('AB', { font: yazi });
    await expect(belge.save()).rejects.toThrow(olmayanHarfMetni(40, 3));
    expect(olmayanHarfMetni(40, 3)).toBe('yazı tipinin harf tablosu (cmap) olmayan bir harfi (40) gösteriyor, yazı tipinde 3 harf var; dosya bozuk');
    const saglam = await PDFDocument.create();
    const iyi = await yaziTipiniAltKumeGom(saglam, glifliYaziTipi('Saglam-Regular', [new Uint8Array(0), kareGlif(), kareGlif()]));
    saglam.addPage().drawText('AB', { font: iyi });
    expect((await saglam.save()).length).toBeGreaterThan(0);
  });
});

