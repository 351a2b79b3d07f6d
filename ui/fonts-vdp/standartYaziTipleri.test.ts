import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream, PDFRef, type PDFObject } from 'pdf-lib';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { akisEkle, baytlar, formEkle, gsEkle, sayfaEkle } from '../preflight/sinama/pdfKurucu';
import { akisiCoz } from '../skeleton/pdfNesneleri';
import {
  etkinKodlama,
  farklarDizisi,
  standardKodlamasi,
  standartYaziTipiEslesmesi,
  standartYaziTipleriniGom,
  winAnsiKodlamasi,
  yaziTipiDosyasiniGetir,
  YEDEK_DOSYALAR,
  yedekDosyasiniGetir,
  yedekliAdMi,
} from './standartYaziTipleri';
import { macRomanKodlamasi } from './kodlamalar';
import { cffStandartDizeleri } from './cffStandartDizeleri';
import { basitCffYaziTipi } from './cff';
import { yaziTipiDosyasiniOku } from './sfntOzeti';

const KLASOR = 'node_modules/pdfjs-dist/standard_fonts';
const okunan: string[] = [];
const yukleyici = async (ad: string) => {
  okunan.push(ad);
  return new Uint8Array(readFileSync(join(KLASOR, ad)));
};

function yazi(belge: PDFDocument, baseFont: string, ek: Record<string, unknown> = {}): PDFRef {
  return belge.context.register(belge.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: baseFont, ...ek }));
}
const sozluk = (belge: PDFDocument, r: PDFRef) => belge.context.lookup(r, PDFDict);
const ad = (d: PDFDict, a: string) => d.lookup(PDFName.of(a));

describe('standard-font names', () => {
  it.each([
    ['ArialMT', 'LiberationSans-Regular.ttf', 'Helvetica'],
    ['Arial,Bold', 'LiberationSans-Bold.ttf', 'Helvetica-Bold'],
    ['Arial-BoldItalicMT', 'LiberationSans-BoldItalic.ttf', 'Helvetica-BoldOblique'],
    ['ABCDEF+Arial-BoldMT', 'LiberationSans-Bold.ttf', 'Helvetica-Bold'],
    ['TimesNewRomanPS-BoldMT', 'FoxitSerifBold.pfb', 'Times-Bold'],
    ['Helvetica-Oblique', 'LiberationSans-Italic.ttf', 'Helvetica-Oblique'],
    ['Times-Roman', 'FoxitSerif.pfb', 'Times-Roman'],
    ['Courier', 'FoxitFixed.pfb', 'Courier'],
    ['Courier New,Italic', 'FoxitFixedItalic.pfb', 'Courier-Oblique'],
    ['ZapfDingbats', 'FoxitDingbats.pfb', 'ZapfDingbats'],
  ])('%s', (n, dosya, afm) => {
    expect(standartYaziTipiEslesmesi(n)).toMatchObject({ dosya, afm });
  });
  it.each(['Arial-Black', 'Arial,Narrow', 'Symbol,Bold', 'Verdana', 'ABCDE+Arial'])('%s has no match', (n) => {
    expect(standartYaziTipiEslesmesi(n)).toBeNull();
  });
  it('tells the Windows look-alikes', () => {
    expect(['ArialMT', 'TimesNewRoman,Bold', 'CourierNewPSMT', 'Helvetica', 'Arial-Black'].map(yedekliAdMi)).toEqual([
      true,
      true,
      true,
      false,
      false,
    ]);
    expect(YEDEK_DOSYALAR).toHaveLength(14);
  });
});

describe('substitute files', () => {
  it.each(YEDEK_DOSYALAR)('%s is served by the build and passes the strict readers', (dosya) => {
    expect(readFileSync('vite.config.ts', 'utf8')).toContain(`'${dosya}'`);
    const veri = new Uint8Array(readFileSync(join(KLASOR, dosya)));
    if (dosya.endsWith('.ttf')) {
      const o = yaziTipiDosyasiniOku(veri);
      expect(o.fsType).toBe(0);
      expect(o.unicode(0x15e)).toBeGreaterThan(0);
    } else {
      expect([...veri.subarray(0, 4)]).toEqual([1, 0, 4, 2]);
      const f = basitCffYaziTipi(veri);
      expect('hata' in f ? f.hata : '').toBe('');
    }
  });
});

describe('encodings', () => {
  it('agree with fontTools and with CFF standard strings', () => {
    const py = JSON.parse(
      execFileSync('/usr/bin/python3', [
        '-c',
        'import json;from fontTools.encodings.StandardEncoding import StandardEncoding as s;print(json.dumps(s))',
      ]).toString(),
    ) as string[];
    expect(standardKodlamasi.map((a) => a || '.notdef')).toEqual(py);
    const ust = standardKodlamasi.slice(161).filter((a) => a);
    expect(ust).toEqual(cffStandartDizeleri.slice(96, 150));
    expect([127, 129, 141, 143, 144, 157, 160, 173, 128, 31].map((k) => winAnsiKodlamasi[k])).toEqual([
      'bullet', 'bullet', 'bullet', 'bullet', 'bullet', 'bullet', 'space', 'hyphen', 'Euro', '',
    ]);
    expect([202, 219, 240, 39, 96].map((k) => macRomanKodlamasi[k])).toEqual(['space', 'currency', 'apple', 'quotesingle', 'grave']);
  });

  it('applies /Differences and lists them back', () => {
    const belge = PDFDocument.create();
    return belge.then((b) => {
      const f = sozluk(b, yazi(b, 'Helvetica', { Encoding: { BaseEncoding: 'WinAnsiEncoding', Differences: [65, 'B', 'C', 300, 'x', 90, 'Z'] } }));
      const k = etkinKodlama(f, 'sans')!;
      expect([k[65], k[66], k[90], k[91]]).toEqual(['B', 'C', 'Z', 'bracketleft']);
      expect(farklarDizisi(k, winAnsiKodlamasi)).toEqual([65, 'B', 'C']);
      expect(etkinKodlama(sozluk(b, yazi(b, 'Helvetica', { Encoding: 'Identity-H' })), 'sans')).toBeNull();
      expect(etkinKodlama(sozluk(b, yazi(b, 'Symbol')), 'sembol')![0x61]).toBe('alpha');
    });
  });
});

describe('fetching font files', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });
  it('refuses bad names and unknown substitutes, and never guesses an address', async () => {
    await expect(yaziTipiDosyasiniGetir('../gizli')).rejects.toThrow('../gizli geçersiz');
    await expect(yaziTipiDosyasiniGetir('a b.ttf')).rejects.toThrow('a b.ttf geçersiz');
    await expect(yedekDosyasiniGetir('vdp/DejaVuSans.ttf')).rejects.toThrow('vdp/DejaVuSans.ttf yok');
    const getir = vi.fn();
    vi.stubGlobal('fetch', getir);
    await expect(yedekDosyasiniGetir('FoxitSerif.pfb')).rejects.toThrow('FoxitSerif.pfb okunamadı (sayfa adresi yok)');
    expect(getir).not.toHaveBeenCalled();
  });
  it('fetches from the folder beside the page address', async () => {
    const getir = vi.fn(async () => new Response('yok', { status: 404 }));
    vi.stubGlobal('fetch', getir);
    vi.stubGlobal('__sayfaAdresi', 'http://127.0.0.1:9/uygulama/index.html');
    await expect(yedekDosyasiniGetir('FoxitSerif.pfb')).rejects.toThrow('FoxitSerif.pfb okunamadı (404)');
    expect(String((getir.mock.calls[0] as unknown[])[0])).toBe('http://127.0.0.1:9/uygulama/yazi-tipleri/FoxitSerif.pfb');
  });
});

// Deflating a substitute at level 9 takes a second or more on a loaded machine; each file is
// compressed once per loader and then reused, so only the first test that needs it pays.
describe('substitution run', { timeout: 60_000 }, () => {
  it('leaves a document without candidates, and an unused Helvetica, untouched', async () => {
    const b = await PDFDocument.create();
    const h = yazi(b, 'Helvetica');
    sayfaEkle(b, '0 0 m 10 10 l S', { Font: { F1: h } });
    const once = await b.save({ useObjectStreams: false });
    expect(await standartYaziTipleriniGom(b, yukleyici)).toEqual({ gomulen: new Map(), kalan: [] });
    expect(await b.save({ useObjectStreams: false })).toEqual(once);
    const bos = await PDFDocument.create();
    sayfaEkle(bos, '0 0 m');
    expect(await standartYaziTipleriniGom(bos, yukleyici)).toEqual({ gomulen: new Map(), kalan: [] });
  });

  type Kurulum = (b: PDFDocument, f: PDFRef) => void;
  it.each<[string, Kurulum]>([
    ['a form', (b, f) => sayfaEkle(b, '/X0 Do', { XObject: { X0: formEkle(b, 'BT /F1 9 Tf (a) Tj ET', { kaynaklar: { Font: { F1: f } } }) } })],
    [
      'a nested form with inherited resources',
      (b, f) => {
        const ic = formEkle(b, 'BT /F1 9 Tf (a) Tj ET');
        sayfaEkle(b, '/X0 Do', { XObject: { X0: formEkle(b, '/X1 Do', { kaynaklar: { Font: { F1: f }, XObject: { X1: ic } } }) } });
      },
    ],
    [
      'a tiling pattern',
      (b, f) => {
        const p = akisEkle(b, baytlar('BT /F1 9 Tf (a) Tj ET'), {
          sozluk: { PatternType: 1, PaintType: 1, TilingType: 1, BBox: [0, 0, 10, 10], XStep: 10, YStep: 10, Resources: { Font: { F1: f } } },
        });
        sayfaEkle(b, '/Pattern cs /P0 scn 0 0 10 10 re f', { Pattern: { P0: p } });
      },
    ],
    [
      'a soft mask group',
      (b, f) => {
        const g = formEkle(b, 'BT /F1 9 Tf (a) Tj ET', { kaynaklar: { Font: { F1: f } }, sozluk: { Group: { S: 'Transparency' } } });
        sayfaEkle(b, '/G0 gs 0 0 10 10 re f', { ExtGState: { G0: gsEkle(b, { SMask: { S: 'Luminosity', G: g } }) } });
      },
    ],
    ['a graphics state /Font', (b, f) => sayfaEkle(b, 'BT /G0 gs (a) Tj ET', { ExtGState: { G0: gsEkle(b, { Font: [f, 9] }) } })],
  ])('finds a font used only in %s', async (_, kur) => {
    const b = await PDFDocument.create();
    const f = yazi(b, 'Helvetica');
    kur(b, f);
    const s = await standartYaziTipleriniGom(b, yukleyici);
    expect(s.gomulen).toEqual(new Map([['Helvetica', 'LiberationSans-Regular']]));
    expect(ad(sozluk(b, f), 'FontDescriptor')).toBeInstanceOf(PDFDict);
  });

  it('gives Arial,BoldItalic the Liberation file, Helvetica widths and a WinAnsi-based encoding', async () => {
    const b = await PDFDocument.create();
    const f = yazi(b, 'Arial,BoldItalic', { Subtype: 'TrueType' });
    sayfaEkle(b, 'BT /F1 9 Tf (ab) Tj ET', { Font: { F1: f } });
    await standartYaziTipleriniGom(b, yukleyici);
    const d = sozluk(b, f);
    expect(ad(d, 'Subtype')).toBe(PDFName.of('TrueType'));
    const tanim = ad(d, 'FontDescriptor') as PDFDict;
    const dosya = tanim.lookup(PDFName.of('FontFile2')) as PDFRawStream;
    expect(akisiCoz(dosya)).toEqual(new Uint8Array(readFileSync(join(KLASOR, 'LiberationSans-BoldItalic.ttf'))));
    expect((dosya.dict.lookup(PDFName.of('Length1')) as PDFNumber).asNumber()).toBe(akisiCoz(dosya)!.length);
    expect((tanim.lookup(PDFName.of('Flags')) as PDFNumber).asNumber()).toBe(32 + 64);
    const ilk = (ad(d, 'FirstChar') as PDFNumber).asNumber();
    const w = ad(d, 'Widths') as PDFArray;
    // StandardEncoding (the encoding the font had): "a" is 556 wide in Helvetica-BoldOblique.
    expect(ilk).toBe(32);
    expect((w.lookup(0x61 - ilk) as PDFNumber).asNumber()).toBe(556);
    const k = ad(d, 'Encoding') as PDFDict;
    expect(k.lookup(PDFName.of('BaseEncoding'))).toBe(PDFName.of('WinAnsiEncoding'));
    // quoteright at 39 and quoteleft at 96 are where StandardEncoding differs in ASCII.
    expect((k.lookup(PDFName.of('Differences')) as PDFArray).asArray().slice(0, 4).map(String)).toEqual(['39', '/quoteright', '96', '/quoteleft']);
  });

  it('gives Times-Roman a Type1C program, keeping WinAnsi or listing StandardEncoding', async () => {
    const b = await PDFDocument.create();
    const win = yazi(b, 'Times-Roman', { Encoding: 'WinAnsiEncoding' });
    const std = yazi(b, 'Times-Roman');
    sayfaEkle(b, 'BT /F1 9 Tf (a) Tj /F2 9 Tf (b) Tj ET', { Font: { F1: win, F2: std } });
    const s = await standartYaziTipleriniGom(b, yukleyici);
    expect(s.gomulen).toEqual(new Map([['Times-Roman', 'FoxitSerif']]));
    const dw = sozluk(b, win);
    expect(ad(dw, 'Encoding')).toBe(PDFName.of('WinAnsiEncoding'));
    const akis = (ad(dw, 'FontDescriptor') as PDFDict).lookup(PDFName.of('FontFile3')) as PDFRawStream;
    expect(akis.dict.lookup(PDFName.of('Subtype'))).toBe(PDFName.of('Type1C'));
    const farklar = ((ad(sozluk(b, std), 'Encoding') as PDFDict).lookup(PDFName.of('Differences')) as PDFArray).asArray();
    expect(farklar.filter((o) => o instanceof PDFName)).toHaveLength(standardKodlamasi.filter((a) => a).length);
    expect(String(farklar[0])).toBe('32');
  });

  it('reports what it cannot substitute and shares one file between Helvetica and Arial', async () => {
    const b = await PDFDocument.create();
    const c = b.context;
    const fontlar: Record<string, PDFObject> = {
      F1: yazi(b, 'Symbol,Bold'),
      F2: yazi(b, 'Arial-Black'),
      F3: yazi(b, 'Helvetica', { Encoding: 'Identity-H' }),
      F4: c.register(c.obj({ Type: 'Font', Subtype: 'Type0', BaseFont: 'ArialMT', Encoding: 'Identity-H', DescendantFonts: [c.obj({ Type: 'Font', Subtype: 'CIDFontType2', BaseFont: 'ArialMT' })] })),
      F5: yazi(b, 'Helvetica'),
      F6: yazi(b, 'ArialMT', { Subtype: 'TrueType' }),
    };
    sayfaEkle(b, 'BT ' + Object.keys(fontlar).map((k) => `/${k} 9 Tf (a) Tj`).join(' ') + ' ET', { Font: fontlar });
    okunan.length = 0;
    const s = await standartYaziTipleriniGom(b, yukleyici);
    expect(s.kalan).toEqual(['Arial-Black', 'ArialMT', 'Helvetica', 'Symbol,Bold']);
    expect(s.gomulen).toEqual(new Map([['Helvetica', 'LiberationSans-Regular'], ['ArialMT', 'LiberationSans-Regular']]));
    const dosya = (r: PDFObject) => (ad(sozluk(b, r as PDFRef), 'FontDescriptor') as PDFDict).get(PDFName.of('FontFile2'));
    expect(dosya(fontlar.F5)).toBe(dosya(fontlar.F6));
    expect(okunan.filter((a) => a === 'LiberationSans-Regular.ttf').length).toBeLessThanOrEqual(1);
  });

  it('counts every font of a stream it cannot decode as used', async () => {
    const b = await PDFDocument.create();
    const f1 = yazi(b, 'Helvetica');
    const f2 = yazi(b, 'Courier');
    const sayfa = b.addPage();
    sayfa.node.set(PDFName.of('Contents'), akisEkle(b, baytlar('bozuk'), { ham: true, sozluk: { Filter: 'FlateDecode' } }));
    sayfa.node.set(PDFName.of('Resources'), b.context.obj({ Font: { F1: f1, F2: f2 } }));
    const s = await standartYaziTipleriniGom(b, yukleyici);
    expect([...s.gomulen.keys()].sort()).toEqual(['Courier', 'Helvetica']);
  });

  it('leaves a font whose substitute cannot be loaded and tries again next time', async () => {
    const b = await PDFDocument.create();
    const f = yazi(b, 'Courier');
    sayfaEkle(b, 'BT /F1 9 Tf (a) Tj ET', { Font: { F1: f } });
    let kez = 0;
    const bozukYukleyici = async (a: string) => {
      if (kez++ === 0) throw new Error('yok');
      return yukleyici(a);
    };
    expect((await standartYaziTipleriniGom(b, bozukYukleyici)).kalan).toEqual(['Courier']);
    expect(ad(sozluk(b, f), 'FontDescriptor')).toBeUndefined();
    expect((await standartYaziTipleriniGom(b, bozukYukleyici)).gomulen.get('Courier')).toBe('FoxitFixed');
  });
});

describe('substituted output in outside tools', { timeout: 60_000 }, () => {
  it('is embedded for pdffonts, reads the same in pdftotext and renders close to the original', async () => {
    const b = await PDFDocument.create();
    const fontlar = {
      F1: yazi(b, 'Helvetica', { Encoding: 'WinAnsiEncoding' }),
      F2: yazi(b, 'Times-Roman'),
      F3: yazi(b, 'Courier-Bold', { Encoding: 'WinAnsiEncoding' }),
      F4: yazi(b, 'Arial,Italic', { Subtype: 'TrueType', Encoding: 'WinAnsiEncoding' }),
    };
    sayfaEkle(
      b,
      'BT /F1 18 Tf 10 160 Td (Baski Hazirligi 123) Tj /F2 18 Tf 0 -30 Td (Times Roman metin) Tj ' +
        '/F3 14 Tf 0 -30 Td (Courier kalin) Tj /F4 18 Tf 0 -30 Td (Arial egik) Tj ET',
      { Font: fontlar },
      [300, 200],
    );
    const klasor = mkdtempSync(join(tmpdir(), 'yedek-'));
    const once = join(klasor, 'once.pdf');
    const sonra = join(klasor, 'sonra.pdf');
    writeFileSync(once, await b.save());
    await standartYaziTipleriniGom(b, yukleyici);
    writeFileSync(sonra, await b.save());

    const satirlar = execFileSync('pdffonts', [sonra]).toString().trim().split('\n').slice(2);
    expect(satirlar).toHaveLength(4);
    for (const s of satirlar) expect(s).toMatch(/\s(TrueType|Type 1C)\s+\S+\s+yes\s/);
    expect(satirlar.join('\n')).toMatch(/Times-Roman\s+Type 1C/);
    expect(satirlar.join('\n')).toMatch(/Helvetica\s+TrueType/);
    const metin = (y: string) => execFileSync('pdftotext', [y, '-']).toString();
    expect(metin(sonra)).toBe(metin(once));

    const gri = (y: string) => {
      execFileSync('pdftoppm', ['-r', '40', '-gray', y, join(klasor, y.endsWith('once.pdf') ? 'o' : 's')]);
      const pgm = readFileSync(join(klasor, (y.endsWith('once.pdf') ? 'o' : 's') + '-1.pgm'));
      return pgm.subarray(pgm.length - 167 * 111);
    };
    const a = gri(once);
    const s = gri(sonra);
    let fark = 0;
    let murekkep = 0;
    for (let i = 0; i < a.length; i++) {
      fark += Math.abs(a[i] - s[i]);
      murekkep += 255 - a[i];
    }
    // Same metrics, other outlines: the text sits in the same place and the strokes differ a
    // little, far less than the text's own ink (a missing or misplaced line differs by all of it).
    expect(murekkep).toBeGreaterThan(0);
    expect(fark).toBeLessThan(0.5 * murekkep);
  });
});
