import { PDFDict, PDFDocument, PDFName, PDFRef } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';
import { YAZI_GOSTER, yaziIslemleriniTara } from '../preflight/icerikKomutlari';
import { akisEkle, baytlar, formEkle, gsEkle, sayfaEkle } from '../preflight/sinama/pdfKurucu';
import { yaziIslemleriniTamOkuyucuylaTara } from '../preflight/sinama/tamYaziIslemleri';
import { aglTablosu } from './aglTablosu';
import { YaziTipiEnvanteri } from './yaziTipiEnvanteri';
import {
  dizgeBaytlari,
  ENGEL,
  glifAdiMetni,
  kodAdlariniOku,
  kodlamaAciklamasi,
  tekBaytKodlariniTopla,
  toUnicodeHaritasi,
  yaziTipiModeli,
} from './yaziTipiModeli';

const cmap = (govde: string) => baytlar(`/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n${govde}\nendcmap`);

describe('glyph names', () => {
  it.each([
    ['a.sc', 'a'],
    ['uni00E7', 'ç'],
    ['u1F600', '😀'],
    ['uniD800', undefined],
    ['uni00410042', 'AB'],
    ['u110000', undefined],
    ['uni00e7', undefined],
    ['fi', 'fi'],
    ['f_f_i', 'ffi'],
    ['Scedilla', 'Ş'],
    ['.notdef', undefined],
    ['gizli', undefined],
  ])('%s', (ad, metin) => {
    expect(glifAdiMetni(ad)).toBe(metin);
  });
  it('holds the blocks of the list and the extra names', () => {
    const t = aglTablosu();
    expect(t.get('afii10017')).toBe(0x410);
    expect(t.get('uniondisplay')).toBe(0x22c3);
    expect([...t.values()].every((k) => k <= 0x4ff || (k >= 0x2000 && k <= 0x25ff) || (k >= 0xfb00 && k <= 0xfb06) || k === 0x2a04 || k === 0x2a06)).toBe(true);
  });
});

describe('ToUnicode', () => {
  it('reads bfchar with strings and names, and the three bfrange forms', () => {
    const h = toUnicodeHaritasi(
      cmap(`2 beginbfchar\n<01> <0041>\n<02> /ccedilla\n<03> <>\nendbfchar
3 beginbfrange\n<10> <12> <00FF>\n<20> <22> [<0061> <0062>]\n<0030> <0020> <0041>\nendbfrange`),
    );
    expect(Object.fromEntries(h)).toEqual({ 1: 'A', 2: 'ç', 16: 'ÿ', 17: 'Ā', 18: 'ā', 32: 'a', 33: 'b' });
  });
  it('reads a full 0000-FFFF range and ignores one of 65,537 codes', () => {
    expect(toUnicodeHaritasi(cmap('1 beginbfrange\n<0000> <FFFF> <0041>\nendbfrange')).size).toBe(65536);
    expect(toUnicodeHaritasi(cmap('1 beginbfrange\n<000000> <010000> <0041>\nendbfrange')).size).toBe(0);
  });
  it('stops at 70,000 entries', () => {
    const g = Array.from({ length: 3 }, (_, i) => `<${(i * 0x8000).toString(16).padStart(6, '0')}> <${(i * 0x8000 + 0x7fff).toString(16).padStart(6, '0')}> <0041>`);
    expect(toUnicodeHaritasi(cmap(`3 beginbfrange\n${g.join('\n')}\nendbfrange`)).size).toBe(70000);
  });
});

describe('string operands', () => {
  it('reads literal and hex strings with escapes', () => {
    const v = baytlar('[(a\\(b\\)) -20 <41 42 4>] TJ (\\101\\0612\\\n\\q) Tj % (yorum)\n<<>>');
    expect(dizgeBaytlari(v, 0, v.length).map((b) => [...b])).toEqual([
      [0x61, 0x28, 0x62, 0x29],
      [0x41, 0x42, 0x40],
      [0x41, 0x31, 0x32, 0x71],
    ]);
  });

  it('records a one-byte font\'s codes as the strings give them, first seen first, whatever the escapes or the damage', () => {
    // What the string reading gives, codes in the order they first appear.
    const beklenen = (v: Uint8Array, bas: number, son: number, once: number[]) => {
      const l = [...once];
      for (const d of dizgeBaytlari(v, bas, son)) for (const k of d) if (!l.includes(k)) l.push(k);
      return l;
    };
    const topla = (v: Uint8Array, bas: number, son: number, once: number[]) => {
      const gorulen = new Uint8Array(256);
      const kodlar = new Set<number>();
      for (const k of once) {
        gorulen[k] = 1;
        kodlar.add(k);
      }
      tekBaytKodlariniTopla(v, bas, son, gorulen, kodlar);
      // A flag for exactly the recorded codes.
      expect(gorulen.reduce((t, g) => t + g, 0)).toBe(kodlar.size);
      for (const k of kodlar) expect(gorulen[k]).toBe(1);
      return [...kodlar];
    };
    const tablo = [
      '[(a\\(b\\)) -20 <41 42 4>] TJ (\\101\\0612\\\n\\q) Tj % (yorum)\n<<>>',
      '(\\n\\r\\t\\b\\f\\\\\\)\\(\\777\\8\\\r\nx\\\rz) Tj',
      '((nested (twice)) then) Tj',
      '<4a4B 4c z 4> <> <<>> < 41 > Tj',
      '(unclosed \\',
      '(unclosed',
      '<41',
      '[(a) 1 (b) -2 (a)] TJ',
    ];
    for (const t of tablo) {
      const v = baytlar(t);
      expect(topla(v, 0, v.length, []), JSON.stringify(t)).toEqual(beklenen(v, 0, v.length, []));
      expect(topla(v, 0, v.length, [0x61, 0x41]), JSON.stringify(t)).toEqual(beklenen(v, 0, v.length, [0x61, 0x41]));
    }
    // Jumbled pieces of strings, read from anywhere to anywhere.
    const parcalar = ['(', ')', '\\', '\\(', '\\)', '\\1', '\\12', '\\123', '\\9', '\\n', '\n', '\r', '<', '>', '<<', 'a', 'Z', '4', 'f', ' ', '%', '[', ']', '\xff', '\x00'];
    let x = 7;
    const rastgele = (n: number) => Math.floor(((x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32) * n);
    for (let t = 0; t < 2000; t++) {
      let s = '';
      for (let i = rastgele(30); i > 0; i--) s += parcalar[rastgele(parcalar.length)];
      const v = baytlar(s);
      const bas = rastgele(v.length + 1);
      const son = bas + rastgele(v.length + 3 - bas);
      expect(topla(v, bas, son, [0x28]), JSON.stringify([s, bas, son])).toEqual(beklenen(v, bas, son, [0x28]));
    }
  });

  it('records while scanning the same codes as reading each text operation\'s strings afterwards', () => {
    // Afterwards: the scan without a table, each text operation's range read as the inventory did.
    const sonra = (v: Uint8Array, once: number[]) => {
      const gorulen = new Uint8Array(256);
      const kodlar = new Set<number>(once);
      for (const k of once) gorulen[k] = 1;
      yaziIslemleriniTara(v, (k) => {
        if (k.tur === YAZI_GOSTER) tekBaytKodlariniTopla(v, k.bas, k.son, gorulen, kodlar);
      });
      return { kodlar: [...kodlar], gorulen: [...gorulen] };
    };
    // While scanning: the table given to the scan, every text operation said to be read.
    const tararken = (v: Uint8Array, once: number[]) => {
      const gorulen = new Uint8Array(256);
      const kodlar = new Set<number>(once);
      for (const k of once) gorulen[k] = 1;
      yaziIslemleriniTara(
        v,
        (k) => {
          if (k.tur === YAZI_GOSTER) expect(k.kodlarOkundu).toBe(true);
        },
        gorulen,
        kodlar,
      );
      return { kodlar: [...kodlar], gorulen: [...gorulen] };
    };
    const tablo = [
      'BT /F1 9 Tf (ab) Tj [(c) -20 <64 65 6>] TJ (g) \' 1 2 (h) " ET',
      '/P <</ActualText (i)>> BDC (j) Tj EMC',
      '(k) (l) Tf (m) Tj (n)',
      '[(o) TJ (p) Tj',
      '(q\\) Tj) Tj (r(s)t) Tj (\\101\\0612\\\n\\q) Tj',
      `BI /W 2 /H 1 /L 2 ID (u) EI (v) Tj`,
      '%(w) Tj\n(x) Tj <7 Tj',
      '(unclosed',
    ];
    for (const t of tablo) {
      const v = baytlar(t);
      expect(tararken(v, []), JSON.stringify(t)).toEqual(sonra(v, []));
      expect(tararken(v, [0x61, 0x78]), JSON.stringify(t)).toEqual(sonra(v, [0x61, 0x78]));
    }
    // Jumbled operations, strings and pieces of them.
    const parcalar = ['(a)', '(b', ')', '\\', '\\(', '\\101', '<41 42>', '<4', '>', '<<', '>>', '[', ']', '(c(d)e)', '%c\n', '/N', '1', 'Tj', 'TJ', "'", '"', 'Tf', 'BDC', 'q', 'Q', 'BI', 'ID', 'EI', '\n', '\xff'];
    let x = 5;
    const rastgele = (n: number) => Math.floor(((x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32) * n);
    for (let t = 0; t < 3000; t++) {
      let s = '';
      for (let i = rastgele(30); i > 0; i--) s += parcalar[rastgele(parcalar.length)] + (rastgele(3) > 0 ? ' ' : '');
      const v = baytlar(s);
      expect(tararken(v, [0x62]), JSON.stringify(s)).toEqual(sonra(v, [0x62]));
    }
  });
});

async function belge() {
  return PDFDocument.create();
}
function yazi(b: PDFDocument, ek: Record<string, unknown>): PDFDict {
  return b.context.obj({ Type: 'Font', Subtype: 'Type1', ...ek }) as PDFDict;
}

describe('font model', () => {
  it('measures a non-embedded Helvetica from its metrics and an unknown font at 500', async () => {
    const b = await belge();
    const h = yaziTipiModeli(yazi(b, { BaseFont: 'Helvetica' }));
    expect(h).toMatchObject({ tur: 'Type1', gomulu: false, temel: true, engel: null, ust: 780, alt: -220 });
    expect([0x41, 0x61, 0x27, 0x20].map(h.genislik)).toEqual([667, 556, 222, 278]);
    expect(h.coz(0x27)).toBe('’');
    expect(h.temeldeVar(0x41)).toBe(true);
    expect(h.temeldeVar(0x80)).toBe(false);
    const u = yaziTipiModeli(yazi(b, { BaseFont: 'GizliYazi' }));
    expect([0x41, 0x61].map(u.genislik)).toEqual([500, 500]);
    expect(u.engel).toBe(ENGEL.gomulmemis);
  });

  it('reads descriptor facts, widths, MissingWidth and caches per dictionary', async () => {
    const b = await belge();
    const c = b.context;
    const d = yazi(b, {
      BaseFont: 'ABCDEF+Ozel',
      FirstChar: 65,
      Widths: [600, 'x'],
      FontDescriptor: { Ascent: 2500, Descent: 0, MissingWidth: 250, Flags: 32, FontFile3: c.register(c.stream('x')) },
    });
    const m = yaziTipiModeli(d);
    expect(m).toMatchObject({ ust: 780, alt: -220, gomulu: true, altKume: true, temel: false });
    expect([65, 66, 67, 10].map(m.genislik)).toEqual([600, 0, 250, 250]);
    expect(yaziTipiModeli(d)).toBe(m);
  });

  it('gives Type3 its engel and width scale', async () => {
    const b = await belge();
    const m = yaziTipiModeli(yazi(b, { Subtype: 'Type3', FontMatrix: [0.01, 0, 0, 0.01, 0, 0], FirstChar: 0, Widths: [50] }));
    expect(m.engel).toBe(ENGEL.type3);
    expect(m.genislik(0)).toBe(500);
    expect(m.gomulu).toBe(true);
  });

  const tip0 = (b: PDFDocument, ek: Record<string, unknown>, toUnicode?: string) =>
    b.context.obj({
      Type: 'Font',
      Subtype: 'Type0',
      BaseFont: 'X',
      DescendantFonts: [{ Type: 'Font', Subtype: 'CIDFontType2', DW: 900, W: [1, [500, 600], 10, 12, 300] }],
      ...(toUnicode ? { ToUnicode: akisEkle(b, cmap(toUnicode)) } : {}),
      ...ek,
    }) as PDFDict;
  it.each([
    [{ Encoding: 'Identity-V' }, 'x', ENGEL.dikey],
    [{ Encoding: 'UniJIS-UCS2-H' }, 'x', ENGEL.cmap],
    [{ Encoding: 'Identity-H' }, undefined, ENGEL.toUnicode],
    [{ Encoding: 'Identity-H' }, '1 beginbfchar\n<0001> <0041>\nendbfchar', null],
  ])('Type0 %o', async (ek, tu, engel) => {
    const b = await belge();
    const m = yaziTipiModeli(tip0(b, ek, tu));
    expect(m.engel).toBe(engel);
    expect([1, 2, 3, 11, 13].map(m.genislik)).toEqual([500, 600, 900, 300, 900]);
    expect(m.ikiBayt).toBe(true);
  });

  it('treats a ToUnicode stream past 4 MiB as missing', async () => {
    const b = await belge();
    const buyuk = new Uint8Array(4 * 1024 * 1024 + 10).fill(0x20);
    const d = tip0(b, { Encoding: 'Identity-H' });
    d.set(PDFName.of('ToUnicode'), akisEkle(b, buyuk));
    expect(yaziTipiModeli(d).engel).toBe(ENGEL.toUnicode);
  });

  it('reads encodings by name and by differences', async () => {
    const b = await belge();
    const d = yazi(b, { BaseFont: 'Helvetica', Encoding: { BaseEncoding: 'WinAnsiEncoding', Differences: [65, 'Scedilla', 'x', 0.5, 'y'] } });
    const adlar = kodAdlariniOku(d);
    expect([adlar[65], adlar[66], adlar[67], adlar[0x80]]).toEqual(['Scedilla', 'x', 'C', 'Euro']);
    expect(yaziTipiModeli(d).coz(65)).toBe('Ş');
    expect(kodlamaAciklamasi(d)).toBe('WinAnsiEncoding + farklar');
    expect(kodlamaAciklamasi(yazi(b, {}))).toBe('yerleşik');
    expect(kodlamaAciklamasi(yazi(b, { Subtype: 'Type3' }))).toBe('farklar');
    expect(kodAdlariniOku(yazi(b, { Encoding: 'Gizli' })).every((a) => a === null)).toBe(true);
  });
});

// The inventory reads content with the lean scan; the same cases run with the full tokenizer's
// records, so the two are seen to give the same inventory.
describe.each([
  ['the lean scan', yaziIslemleriniTara],
  ['the full tokenizer', yaziIslemleriniTamOkuyucuylaTara],
])('font inventory with %s', (_ad, tarayici) => {
  // Counted, so a test can tell how many streams the inventory read.
  const tara = vi.fn(tarayici);
  async function envanter(kur: (b: PDFDocument) => void) {
    tara.mockClear();
    const b = await belge();
    kur(b);
    const e = new YaziTipiEnvanteri(b.context, tara);
    b.getPages().forEach((s, i) => e.sayfa(s.node, i + 1));
    return { b, e };
  }
  const fontRef = (b: PDFDocument, ad: string, ek: Record<string, unknown> = {}) =>
    b.context.register(b.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: ad, ...ek }));

  it('records pages, codes and use, including a font selected without text', async () => {
    let f1!: PDFRef, f2!: PDFRef, f3!: PDFRef;
    const { b, e } = await envanter((b) => {
      f1 = fontRef(b, 'Helvetica');
      f2 = fontRef(b, 'ABCDEF+Times-Roman', { FontDescriptor: { FontFile: b.context.register(b.context.stream('x')) } });
      f3 = fontRef(b, 'Courier');
      sayfaEkle(b, 'BT /F1 9 Tf (AB) Tj q /F2 9 Tf Q (C) Tj ET', { Font: { F1: f1, F2: f2, F3: f3 } });
      sayfaEkle(b, 'BT /F1 9 Tf [(D) 20 (E)] TJ ET', { Font: { F1: f1 } });
    });
    const bilgi = (r: PDFRef) => e.bilgi(e.kayitlar.get(b.context.lookup(r, PDFDict))!);
    expect(bilgi(f1)).toMatchObject({ ad: 'Helvetica', durum: 'gomuluDegil', sayfalar: [1, 2], kodlar: [65, 66, 67, 68, 69], kullaniliyor: true });
    expect(bilgi(f1).genislikler[0]).toEqual([65, null]);
    expect(bilgi(f2)).toMatchObject({ ad: 'Times-Roman', durum: 'altKume', sayfalar: [1], kodlar: [], kullaniliyor: true });
    expect(bilgi(f3)).toMatchObject({ sayfalar: [], kullaniliyor: false });
  });

  it('reads two-byte codes of Identity-H and gs fonts, and forms, patterns and soft masks', async () => {
    let t0!: PDFRef, gsf!: PDFRef, pf!: PDFRef, mf!: PDFRef;
    const { b, e } = await envanter((b) => {
      t0 = b.context.register(b.context.obj({ Type: 'Font', Subtype: 'Type0', BaseFont: 'X', Encoding: 'Identity-H', DescendantFonts: [] }));
      gsf = fontRef(b, 'Courier');
      pf = fontRef(b, 'Symbol');
      mf = fontRef(b, 'Times-Bold');
      const desen = akisEkle(b, baytlar('BT /P 9 Tf (p) Tj ET'), {
        sozluk: { PatternType: 1, PaintType: 1, TilingType: 1, BBox: [0, 0, 1, 1], XStep: 1, YStep: 1, Resources: { Font: { P: pf } } },
      });
      const grup = formEkle(b, 'BT /M 9 Tf (m) Tj ET', { kaynaklar: { Font: { M: mf } } });
      sayfaEkle(b, 'BT /T 9 Tf <00410102> Tj /G1 gs (g) Tj /G2 gs ET /Pattern cs /D scn', {
        Font: { T: t0 },
        ExtGState: { G1: gsEkle(b, { Font: [gsf, 9] }), G2: gsEkle(b, { SMask: { S: 'Luminosity', G: grup } }) },
        Pattern: { D: desen },
      });
    });
    const k = (r: PDFRef) => e.kayitlar.get(b.context.lookup(r, PDFDict))!;
    expect([...k(t0).kodlar]).toEqual([0x41, 0x102]);
    expect(e.bilgi(k(t0)).destek).toMatch(/^Bileşik \(CID\)/);
    expect([...k(gsf).kodlar]).toEqual([0x67]);
    expect([...k(pf).kodlar, ...k(pf).sayfalar]).toEqual([0x70, 1]);
    expect([...k(mf).kodlar]).toEqual([0x6d]);
  });

  it('reads a form drawn twice once, a self-drawing form once, and follows 25 levels of nesting', async () => {
    let f!: PDFRef, self!: PDFRef;
    const fontlar: PDFRef[] = [];
    const { b, e } = await envanter((b) => {
      f = fontRef(b, 'Helvetica');
      const form = formEkle(b, '(x) Tj', {});
      self = formEkle(b, '/S Do', {});
      // The self-drawing form names itself in its own resources.
      const selfAkis = b.context.lookup(self) as unknown as { dict: PDFDict };
      selfAkis.dict.set(PDFName.of('Resources'), b.context.obj({ XObject: { S: self } }));
      // A chain of 30 forms, each selecting its own font and drawing the next.
      let sonraki: PDFRef | undefined;
      for (let i = 29; i >= 0; i--) {
        const fi = fontRef(b, `Zincir${i}`);
        fontlar[i] = fi;
        sonraki = formEkle(b, `BT /F 9 Tf (z) Tj ET${sonraki ? ' /N Do' : ''}`, {
          kaynaklar: { Font: { F: fi }, ...(sonraki ? { XObject: { N: sonraki } } : {}) },
        });
      }
      sayfaEkle(b, 'BT /F1 9 Tf /X Do /X Do ET /S Do /Z Do', { Font: { F1: f }, XObject: { X: form, S: self, Z: sonraki! } });
    });
    expect([...e.kayitlar.get(b.context.lookup(f, PDFDict))!.kodlar]).toEqual([0x78]);
    // The page, the form drawn twice once, the self-drawing form once, 25 levels of the chain.
    expect(tara).toHaveBeenCalledTimes(1 + 1 + 1 + 25);
    const okunan = fontlar.map((r) => e.kayitlar.get(b.context.lookup(r, PDFDict))?.kullaniliyor ?? false);
    expect(okunan.indexOf(false)).toBe(25);
    expect(okunan.slice(25).every((x) => !x)).toBe(true);
    expect(e.okunamayan).toBe(0);
  });

  it('puts a font on every page and form that selects it again, and reads no codes of a Type0 font under another CMap', async () => {
    let f!: PDFRef, g!: PDFRef, t0!: PDFRef;
    const { b, e } = await envanter((b) => {
      f = fontRef(b, 'Helvetica');
      g = fontRef(b, 'Courier');
      t0 = b.context.register(b.context.obj({ Type: 'Font', Subtype: 'Type0', BaseFont: 'Y', Encoding: 'UniJIS-UCS2-H', DescendantFonts: [] }));
      // The form selects F itself, and G only inside it; the page selects F before and after it.
      const form = formEkle(b, 'BT /F 9 Tf (f) Tj /G 9 Tf (g) Tj ET', { kaynaklar: { Font: { F: f, G: g } } });
      const kaynak = { Font: { F: f, T: t0 }, XObject: { X: form } };
      sayfaEkle(b, 'BT /F 9 Tf (a) Tj ET /X Do BT /F 9 Tf (b) Tj /T 9 Tf <0041> Tj ET', kaynak);
      sayfaEkle(b, 'BT /F 9 Tf (c) Tj /F 9 Tf (d) Tj ET', { Font: { F: f } });
      sayfaEkle(b, '/X Do', { XObject: { X: form } });
    });
    const k = (r: PDFRef) => e.kayitlar.get(b.context.lookup(r, PDFDict))!;
    expect([...k(f).sayfalar].sort()).toEqual([1, 2, 3]);
    expect([...k(f).kodlar].sort((x, y) => x - y)).toEqual([0x61, 0x62, 0x63, 0x64, 0x66]);
    expect([...k(g).sayfalar].sort()).toEqual([1, 3]);
    expect([...k(g).kodlar]).toEqual([0x67]);
    expect(k(t0)).toMatchObject({ kullaniliyor: true, sayfalar: new Set([1]), kodlar: new Set() });
  });

  it('counts an undecodable page and marks its fonts used', async () => {
    let f!: PDFRef;
    const { b, e } = await envanter((b) => {
      f = fontRef(b, 'Helvetica');
      const s = b.addPage();
      s.node.set(PDFName.of('Contents'), akisEkle(b, baytlar('bozuk'), { ham: true, sozluk: { Filter: 'FlateDecode' } }));
      s.node.set(PDFName.of('Resources'), b.context.obj({ Font: { F1: f } }));
    });
    expect(e.okunamayan).toBe(1);
    expect(e.bilgi(e.kayitlar.get(b.context.lookup(f, PDFDict))!)).toMatchObject({ kullaniliyor: true, sayfalar: [1] });
  });
});
