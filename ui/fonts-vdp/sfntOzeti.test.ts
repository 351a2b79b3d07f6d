import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { macGlifAdlari } from './macGlifAdlari';
import { ciz, cffYaz } from './sinama/cffYazici';
import {
  BOZUK_YAZI_TIPI,
  BILESIK_EN_DERIN,
  bilesenYokMetni,
  bilesikCokParcaMetni,
  bilesikDerinMetni,
  bilesikDonguMetni,
  cizimYarimMetni,
  CIZIM_YERLERI_BOZUK,
  CIZIM_YERLERI_YOK,
  harfCizimiEngeli,
  harfCizimleriniDenetle,
  KOLEKSIYON_OKUNMUYOR,
  koleksiyondanYuzAl,
  koleksiyonYuzu,
  yaziTipiDosyasiniOku,
} from './sfntOzeti';
import {
  bicim12,
  bicim4,
  bilesikGlif,
  glifliYaziTipi,
  kareGlif,
  cmapTablosu,
  headTablosu,
  koleksiyonYaz,
  BaytYazici,
  nameTablosu,
  os2Tablosu,
  postTablosu,
  sfntYaz,
  temelTablolar,
} from './sinama/sfntYazici';

function degistir(tablolar: [string, Uint8Array][], etiket: string, yeni?: Uint8Array): [string, Uint8Array][] {
  const sonuc = tablolar.filter(([e]) => e !== etiket);
  if (yeni) sonuc.push([etiket, yeni]);
  return sonuc;
}

const tt = (tablolar = temelTablolar()) => sfntYaz(0x00010000, tablolar);

describe('sfnt summary', { timeout: 60_000 }, () => {
  it('reads names, metrics, flags, cmaps and post names of a small font', () => {
    const o = yaziTipiDosyasiniOku(tt());
    expect(o).toMatchObject({
      tur: 'truetype',
      birim: 1000,
      glifSayisi: 4,
      psAdi: 'Deneme-Bold',
      aile: 'Deneme',
      stil: 'Bold',
      tipoAile: '',
      fsType: 8,
      agirlik: 700,
      buyukHarf: 700,
      kutu: [-50, -200, 900, 800],
      italikAci: -12,
      esitAralik: true,
      yukselis: 800,
      inis: -200,
      italik: true,
      cmapler: { unicode: true, simge: false, mac: false },
      postAdlari: true,
    });
    expect([0, 1, 2, 3, 4, -1].map(o.genislik)).toEqual([500, 600, 600, 600, 0, 0]);
    expect([65, 66, 67].map(o.unicode)).toEqual([1, 2, 0]);
    expect(['.notdef', 'A', 'ozel', 'B', 'C'].map(o.adla)).toEqual([0, 1, 2, 3, -1]);
  });

  it('matches fontTools on a real font', () => {
    const yol = 'node_modules/pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf';
    const o = yaziTipiDosyasiniOku(new Uint8Array(readFileSync(yol)));
    const beklenen = JSON.parse(
      execFileSync('/usr/bin/python3', [
        '-c',
        `import json,sys
from fontTools.ttLib import TTFont
f=TTFont(sys.argv[1])
c=f.getBestCmap();g=f.getGlyphID
print(json.dumps({"n":f["maxp"].numGlyphs,"ps":f["name"].getDebugName(6),"fs":f["OS/2"].fsType,
"a":g(c[0x41]),"s":g(c[0x15F]),"w":f["hmtx"][c[0x41]][0],"e":f["hhea"].ascent,"post":g("Scedilla")}))`,
        yol,
      ]).toString(),
    );
    expect(o.glifSayisi).toBe(beklenen.n);
    expect(o.psAdi).toBe(beklenen.ps);
    expect(o.fsType).toBe(beklenen.fs);
    expect(o.unicode(0x41)).toBe(beklenen.a);
    expect(o.unicode(0x15f)).toBe(beklenen.s);
    expect(o.genislik(o.unicode(0x41))).toBe(beklenen.w);
    expect(o.yukselis).toBe(beklenen.e);
    expect(o.adla('Scedilla')).toBe(beklenen.post);
  });

  const taban = temelTablolar();
  const ret = (ad: string, veri: Uint8Array, metin: string) => ({ ad, veri, metin });
  it.each([
    ret('WOFF', sfntYaz('wOFF', taban), BOZUK_YAZI_TIPI),
    ret('a collection', koleksiyonYaz([tt()]), KOLEKSIYON_OKUNMUYOR),
    ret('11 bytes', tt().subarray(0, 11), BOZUK_YAZI_TIPI),
    ret('no glyf', tt(degistir(taban, 'glyf')), BOZUK_YAZI_TIPI),
    ret('no hhea', tt(degistir(taban, 'hhea')), `${BOZUK_YAZI_TIPI} (hhea tablosu yok)`),
    ret('OTTO without CFF', sfntYaz('OTTO', taban), BOZUK_YAZI_TIPI),
    ret('unitsPerEm 8', tt(degistir(taban, 'head', headTablosu(8))), BOZUK_YAZI_TIPI),
    ret('unitsPerEm 16385', tt(degistir(taban, 'head', headTablosu(16385))), BOZUK_YAZI_TIPI),
    ret('a table past the end', tt().subarray(0, tt().length - 8), BOZUK_YAZI_TIPI),
  ])('refuses $ad', ({ veri, metin }) => {
    expect(() => yaziTipiDosyasiniOku(veri)).toThrow(new Error(metin));
  });

  it.each([16, 16384])('accepts unitsPerEm %i', (birim) => {
    expect(yaziTipiDosyasiniOku(tt(degistir(taban, 'head', headTablosu(birim)))).birim).toBe(birim);
  });

  it('prefers (3,10) over (3,1) and takes the last (3,0) and (1,0)', () => {
    const cmap = cmapTablosu([
      [3, 10, bicim12([[0x41, 0x42, 3]])],
      [3, 1, bicim4([[0x41, 1]])],
      [0, 3, bicim4([[0x41, 2]])],
      [3, 0, bicim4([[0xf041, 1]])],
      [3, 0, bicim4([[0xf041, 2]])],
      [1, 0, bicim4([[0x41, 1]])],
      [1, 0, bicim4([[0x41, 3]])],
    ]);
    const o = yaziTipiDosyasiniOku(tt(degistir(taban, 'cmap', cmap)));
    expect(o.unicode(0x41)).toBe(3);
    // Glyph 4 is past the glyph count.
    expect(o.unicode(0x42)).toBe(0);
    expect(o.simge(0xf041)).toBe(2);
    expect(o.mac(0x41)).toBe(3);
    expect(o.cmapler).toEqual({ unicode: true, simge: true, mac: true });
  });

  it('reads post 3.0 without names but with its angle and pitch', () => {
    const o = yaziTipiDosyasiniOku(tt(degistir(taban, 'post', postTablosu(0x00030000, 0, 1))));
    expect(o.postAdlari).toBe(false);
    expect(o.adla('A')).toBe(-1);
    expect(o.esitAralik).toBe(true);
    expect(o.italikAci).toBe(0);
    const italik = yaziTipiDosyasiniOku(tt(degistir(taban, 'post', postTablosu(0x00030000, -9, 0))));
    expect(italik.italikAci).toBe(-9);
  });

  it('lets a string outside the file neither read nor take the name id', () => {
    const name = nameTablosu([
      [1, 0, 0, 1, 'MacAdi'],
      [3, 1, 1033, 1, 'XXXX', 60000],
      [3, 1, 1031, 1, 'Almanca'],
    ]);
    const o = yaziTipiDosyasiniOku(tt(degistir(taban, 'name', name)));
    expect(o.aile).toBe('Almanca');
  });

  it('reads fsType of a 68-byte OS/2 table but keeps the other fields at their defaults', () => {
    const o = yaziTipiDosyasiniOku(tt(degistir(taban, 'OS/2', os2Tablosu(68, 2, 700, 1))));
    expect(o.fsType).toBe(2);
    expect(o.agirlik).toBe(400);
    expect(o.buyukHarf).toBeNull();
    const yok = yaziTipiDosyasiniOku(tt(degistir(taban, 'OS/2')));
    expect(yok.fsType).toBeNull();
  });

  it('holds the 258 Macintosh glyph names of fontTools', () => {
    const py = execFileSync('/usr/bin/python3', [
      '-c',
      'import json;from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder as s;print(json.dumps(s))',
    ]).toString();
    expect(macGlifAdlari).toEqual(JSON.parse(py));
  });
});

describe('collection faces', { timeout: 60_000 }, () => {
  it.each([
    ['Cambria.TTC#1', { dosya: 'Cambria.TTC', yuz: 1 }],
    ['a/b.ttc#012', { dosya: 'a/b.ttc', yuz: 12 }],
    ['b.ttc#1234', null],
    ['b.ttf#1', null],
    ['b.ttc#', null],
  ])('%s', (kimlik, beklenen) => {
    expect(koleksiyonYuzu(kimlik)).toEqual(beklenen);
  });

  const ikinci = tt(degistir(temelTablolar(), 'name', nameTablosu([[3, 1, 1033, 6, 'Ikinci']])));
  const ttc = koleksiyonYaz([tt(), ikinci]);

  it('writes a face as a font fontTools reads, tables sorted and checksums right', () => {
    const yuz = koleksiyondanYuzAl(ttc, 1);
    const o = yaziTipiDosyasiniOku(yuz);
    expect(o.psAdi).toBe('Ikinci');
    const g = new DataView(yuz.buffer);
    const etiketler = Array.from({ length: g.getUint16(4) }, (_, i) =>
      String.fromCharCode(...yuz.subarray(12 + 16 * i, 16 + 16 * i)),
    );
    expect(etiketler).toEqual(['OS/2', 'cmap', 'glyf', 'head', 'hhea', 'hmtx', 'loca', 'maxp', 'name', 'post']);
    expect([g.getUint16(6), g.getUint16(8), g.getUint16(10)]).toEqual([128, 3, 32]);
    let toplam = 0;
    for (let i = 0; i < yuz.length; i += 4) toplam = (toplam + g.getUint32(i)) >>> 0;
    expect(toplam).toBe(0xb1b0afba);

    const klasor = mkdtempSync(join(tmpdir(), 'yuz-'));
    writeFileSync(join(klasor, 'yuz.ttf'), yuz);
    const cikti = execFileSync('/usr/bin/python3', [
      '-c',
      `import sys
from fontTools.ttLib import TTFont
f=TTFont(sys.argv[1],checkChecksums=2)
print(f["name"].getDebugName(6), f["head"].checkSumAdjustment)`,
      join(klasor, 'yuz.ttf'),
    ]).toString();
    expect(cikti.trim()).toBe(`Ikinci ${g.getUint32(new DataView(yuz.buffer).getUint32(12 + 16 * 3 + 8) + 8)}`);
  });

  it('names the face count when the face is missing', () => {
    expect(() => koleksiyondanYuzAl(ttc, 3)).toThrow(new Error('Koleksiyonda 3. yazı tipi yok (2 yazı tipi var).'));
    expect(() => koleksiyondanYuzAl(ttc, -1)).toThrow('Koleksiyonda -1. yazı tipi yok');
  });

  it('refuses a repeated tag and a directory past the end', () => {
    const tekrar = koleksiyonYaz([tt([...temelTablolar(), ['glyf', new Uint8Array(4)]])]);
    expect(() => koleksiyondanYuzAl(tekrar, 0)).toThrow('Yazı tipi koleksiyonu (.ttc) bozuk ya da tanınmıyor.');
    const kisa = ttc.slice(0, 40);
    expect(() => koleksiyondanYuzAl(kisa, 1)).toThrow('Yazı tipi koleksiyonu (.ttc) bozuk ya da tanınmıyor.');
  });
});

describe('reachable glyph outlines', () => {
  // The small font has four glyphs and twelve bytes of glyf; loca holds five locations.
  const taban = temelTablolar();
  const kisaLoca = (...yerler: number[]) => new BaytYazici().u16(...yerler.map((y) => y / 2)).bitir();
  const uzunLoca = (...yerler: number[]) => new BaytYazici().u32(...yerler).bitir();
  const locaBicimi = (bicim: number) => {
    const h = headTablosu();
    h[51] = bicim;
    return h;
  };
  const ttLoca = (loca?: Uint8Array, head = headTablosu()) => tt(degistir(degistir(taban, 'head', head), 'loca', loca));
  const cizimsiz = degistir(taban, 'glyf');
  const otf = (cizimler: Uint8Array[]) => sfntYaz('OTTO', degistir(cizimsiz, 'CFF ', cffYaz({ cizimler })));
  const SON = ciz('endchar');
  const olmali = (ad: string, veri: Uint8Array, metin: string | null) => ({ ad, veri, metin });

  it.each([
    olmali('short locations', ttLoca(kisaLoca(0, 0, 0, 0, 12)), null),
    olmali('long locations', ttLoca(uzunLoca(0, 0, 0, 0, 10), locaBicimi(1)), null),
    olmali('locations past the glyph count', ttLoca(kisaLoca(0, 0, 0, 0, 12, 12, 12)), null),
    olmali('no loca', ttLoca(), CIZIM_YERLERI_YOK),
    olmali('one location too few', ttLoca(kisaLoca(0, 0, 0, 12)), CIZIM_YERLERI_BOZUK),
    olmali('long format, short table', ttLoca(kisaLoca(0, 0, 0, 0, 12), locaBicimi(1)), CIZIM_YERLERI_BOZUK),
    olmali('location format 2', ttLoca(kisaLoca(0, 0, 0, 0, 12), locaBicimi(2)), CIZIM_YERLERI_BOZUK),
    olmali('a falling location', ttLoca(kisaLoca(0, 2, 0, 2, 12)), CIZIM_YERLERI_BOZUK),
    olmali('a location past glyf', ttLoca(kisaLoca(0, 0, 0, 0, 14)), CIZIM_YERLERI_BOZUK),
    olmali('a glyph shorter than its header', ttLoca(kisaLoca(0, 0, 0, 8, 12)), cizimYarimMetni(2)),
    olmali('CFF with a charstring per glyph', otf([SON, SON, SON, SON]), null),
    olmali('CFF without charstrings', otf([]), 'CFF yazı tipi verisi bozuk (harf çizimi yok).'),
    olmali('CFF with fewer charstrings than glyphs', otf([SON, SON]), 'CFF yazı tipi verisi bozuk (2 harf çizimi var, 4 bekleniyordu).'),
  ])('$ad', ({ veri, metin }) => {
    const ozet = yaziTipiDosyasiniOku(veri);
    if (metin === null) expect(() => harfCizimleriniDenetle(veri, ozet)).not.toThrow();
    else expect(() => harfCizimleriniDenetle(veri, ozet)).toThrow(expect.objectContaining({ message: metin }));
  });

  it('walks the charstrings of a CFF program', () => {
    const veri = otf([SON, SON, ciz(0, 'callsubr'), SON]);
    expect(() => harfCizimleriniDenetle(veri, yaziTipiDosyasiniOku(veri))).toThrow(/CFF yazı tipi verisi bozuk/);
  });
});

describe('composite glyphs', () => {
  const BOS = new Uint8Array(0);
  const yazi = (glifler: Uint8Array[], loca?: number[]) => glifliYaziTipi('Deneme-Regular', glifler, loca);
  /** A chain: glyph i + 1 holds glyph i, from a square at glyph 1 up `kat` composite levels. */
  const zincir = (kat: number) => yazi([BOS, kareGlif(), ...Array.from({ length: kat }, (_, i) => bilesikGlif([i + 1]))]);
  const olmali = (ad: string, veri: Uint8Array, metin: string | null) => ({ ad, veri, metin });

  it.each([
    olmali('a composite of two squares, another of it and a square', yazi([BOS, kareGlif(), kareGlif(200), bilesikGlif([1, 2]), bilesikGlif([3, 1])]), null),
    olmali(`a chain ${BILESIK_EN_DERIN} composites deep`, zincir(BILESIK_EN_DERIN), null),
    olmali(`a chain ${BILESIK_EN_DERIN + 1} composites deep`, zincir(BILESIK_EN_DERIN + 1), bilesikDerinMetni(BILESIK_EN_DERIN + 2)),
    olmali('a glyph that holds itself', yazi([BOS, kareGlif(), bilesikGlif([2]), kareGlif()]), bilesikDonguMetni(2)),
    olmali('two glyphs that hold each other', yazi([BOS, kareGlif(), bilesikGlif([1, 3]), bilesikGlif([2])]), bilesikDonguMetni(2)),
    olmali('a part past the glyph count', yazi([BOS, kareGlif(), bilesikGlif([9])]), bilesenYokMetni(2, 9)),
    olmali('a composite cut inside its parts', yazi([BOS, kareGlif(), bilesikGlif([1, 1]).subarray(0, 14)]), cizimYarimMetni(2)),
    olmali('a composite of its header alone', yazi([BOS, kareGlif(), bilesikGlif([1]).subarray(0, 6)]), cizimYarimMetni(2)),
    olmali('a simple glyph whose points run past its bytes', yazi([BOS, kareGlif(), kareGlif().subarray(0, 20)]), cizimYarimMetni(2)),
    olmali('a simple glyph claiming 500 contours in 8 bytes', yazi([BOS, kareGlif(), new Uint8Array([1, 0xf4, 0, 2, 0, 4, 0, 0])]), cizimYarimMetni(2)),
    olmali('a simple glyph whose flags repeat past its bytes', yazi([BOS, kareGlif(), (() => {
      const k = kareGlif();
      k[16] = 0x09; // the first flag repeats…
      return k.subarray(0, 17); // …but its count is cut off
    })()]), cizimYarimMetni(2)),
    olmali('a composite whose instructions run past its bytes', yazi([BOS, kareGlif(), (() => {
      const c = bilesikGlif([1]);
      c[10] |= 0x01; // WE_HAVE_INSTRUCTIONS, with no room for them
      return c;
    })()]), cizimYarimMetni(2)),
    olmali('every glyph past the end of glyf', yazi([BOS, kareGlif(), kareGlif()], [0, 4000, 4000, 4000]), CIZIM_YERLERI_BOZUK),
    olmali(
      'a glyph that unfolds into 120 × 120 squares',
      yazi([BOS, kareGlif(), bilesikGlif(new Array(120).fill(1)), bilesikGlif(new Array(120).fill(2))]),
      bilesikCokParcaMetni(3),
    ),
  ])('$ad', ({ veri, metin }) => {
    const ozet = yaziTipiDosyasiniOku(veri);
    if (metin === null) expect(() => harfCizimleriniDenetle(veri, ozet)).not.toThrow();
    else expect(() => harfCizimleriniDenetle(veri, ozet)).toThrow(expect.objectContaining({ message: metin }));
  });

  it('the sentences', () => {
    expect(bilesikDonguMetni(2)).toBe('Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk.');
    expect(bilesikDerinMetni(5)).toBe('Yazı tipinin 5. harfi iç içe çok fazla bileşik harften oluşuyor (en çok 16 kat); dosya bozuk.');
    expect(bilesikCokParcaMetni(3)).toBe('Yazı tipinin 3. harfi çok fazla parçadan oluşuyor (en çok 10.000); dosya bozuk.');
    expect(bilesenYokMetni(2, 9)).toBe('Yazı tipinin 2. harfi olmayan bir harfi (9) içeriyor; dosya bozuk.');
  });

  it('a chain of 60,000 composites is refused without the walk itself running out of stack', () => {
    const n = 60_000;
    const veri = yazi([BOS, kareGlif(), ...Array.from({ length: n }, (_, i) => bilesikGlif([i + 1]))]);
    expect(() => harfCizimleriniDenetle(veri, yaziTipiDosyasiniOku(veri))).toThrow(/iç içe çok fazla bileşik harften/);
  });

  it('the reason of a whole file, without its full stop, remembered for the same bytes', () => {
    const dongu = yazi([BOS, kareGlif(), bilesikGlif([2])]);
    expect(harfCizimiEngeli(dongu)).toBe('Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk');
    expect(harfCizimiEngeli(yazi([BOS, kareGlif()]))).toBeNull();
    expect(harfCizimiEngeli(new Uint8Array([1, 2, 3]))).toBe('Yazı tipi dosyası bozuk ya da tanınmıyor');
  });
});
