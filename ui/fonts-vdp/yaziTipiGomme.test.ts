import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import fontkit from '@pdf-lib/fontkit';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef, PDFStream, type PDFObject } from 'pdf-lib';
import { afterEach, describe, expect, it } from 'vitest';
import {
  bilesikGlif,
  glifliYaziTipi,
  kareGlif,
  bicim4,
  cmapTablosu,
  hheaTablosu,
  hmtxTablosu,
  koleksiyonYaz,
  maxpTablosu,
  nameTablosu,
  os2Tablosu,
  postTablosu,
  sfntYaz,
  temelTablolar,
} from './sinama/sfntYazici';
import { SorunToplayici } from '../export/sorunlar';
import type { CiktiBaglami } from '../export/kancalar';
import { ciktiYaziTipleri } from './yaziTipiKancasi';
import { yaziOrtaminiAyarla } from './vdpYaziTipleri';
import {
  adayAnahtarlari,
  adayYaziTipiKaynagi,
  bilgisayardanGomulduIletisi,
  bulunanYaziTipleriOzeti,
  dosyaAdiAnahtari,
  gommeIletileriniBirlestir,
  gommeIzniEngeli,
  gomulmemisYaziTipleriniTara,
  kitaplikYaziTipiKaynagi,
  sayfalariEnvantereAl,
  secilenYaziTipiKaynagi,
  yaziTipiAdayDosyalari,
  yaziTipiAdaylari,
  yaziTipiAnahtari,
  yaziTipiGommeAciklamasi,
  yaziTipiKaynaklariniBirlestir,
  yaziTipiTaramasiniDaralt,
  yaziTipleriniGom,
  type YaziAdayi,
  type YaziTaramasi,
} from './yaziTipiGomme';

afterEach(() => yaziOrtaminiAyarla());

// ---- small fonts and PDFs ----------------------------------------------------------------------

interface YaziTanimi {
  ps: string;
  genislikler?: number[]; // .notdef, A, B, C in units of 1000 per em
  fsType?: number;
  simge?: boolean;
}

/** A tiny TrueType font with the glyphs A, B and C (codes 65 to 67). */
function yazi(t: YaziTanimi): Uint8Array {
  const g = t.genislikler ?? [500, 600, 700, 800];
  const [aile, stil = 'Regular'] = t.ps.split('-');
  const altTablo = bicim4([[65, 1], [66, 2], [67, 3]]);
  const tablolar = temelTablolar(4).map(([etiket, tablo]): [string, Uint8Array] => {
    if (etiket === 'cmap') return [etiket, cmapTablosu([[3, t.simge ? 0 : 1, altTablo]])];
    if (etiket === 'hmtx') return [etiket, hmtxTablosu(g)];
    if (etiket === 'hhea') return [etiket, hheaTablosu(800, -200, 4)];
    if (etiket === 'maxp') return [etiket, maxpTablosu(4)];
    if (etiket === 'name') return [etiket, nameTablosu([[3, 1, 1033, 1, aile], [3, 1, 1033, 2, stil], [3, 1, 1033, 6, t.ps]])];
    if (etiket === 'OS/2') return [etiket, os2Tablosu(96, t.fsType ?? 0, 700, 0, 4, 700)];
    if (etiket === 'post') return [etiket, postTablosu(0x00020000, 0, 0, [0, 36, 37, 38])];
    return [etiket, tablo];
  });
  return sfntYaz(0x00010000, tablolar);
}

function aday(dosya: string, ps: string, ek: Partial<YaziAdayi> = {}): YaziAdayi {
  const [aile, stil = 'Regular'] = ps.split('-');
  return { dosya, psAdi: ps, aile, stil, tipoAile: '', tipoStil: '', fsType: 0, cizgi: 'glyf', koleksiyon: false, ...ek };
}

interface PdfYazisi {
  ad: string;
  tur?: string;
  genislikler?: number[] | null; // for codes 65 to 67
  kodlama?: string | null;
  sayfalar: number[];
  metin?: string;
}

/** A PDF whose pages show each font's text; fonts are not embedded. */
async function pdf(yazilar: PdfYazisi[], sayfaSayisi = Math.max(...yazilar.flatMap((y) => y.sayfalar))): Promise<PDFDocument> {
  const belge = await PDFDocument.create();
  const c = belge.context;
  const refler = yazilar.map((y) => {
    const d: Record<string, PDFObject | string | number | (string | number)[]> = { Type: 'Font', Subtype: y.tur ?? 'Type1', BaseFont: y.ad };
    if (y.genislikler !== null) {
      d.FirstChar = 65;
      d.LastChar = 67;
      d.Widths = y.genislikler ?? [600, 700, 800];
    }
    if (y.kodlama !== null) d.Encoding = y.kodlama ?? 'WinAnsiEncoding';
    if (y.tur === 'Type0') {
      d.Encoding = 'Identity-H';
      delete d.Widths;
    }
    const sozluk = c.obj(d as never) as unknown as PDFDict;
    sozluk.set(PDFName.of('FontDescriptor'), c.register(c.obj({ Type: 'FontDescriptor', FontName: y.ad, Flags: 32 })));
    return c.register(sozluk);
  });
  for (let s = 1; s <= sayfaSayisi; s++) {
    const sayfa = belge.addPage([200, 200]);
    const kaynak: Record<string, PDFRef> = {};
    let icerik = 'BT\n';
    yazilar.forEach((y, i) => {
      if (!y.sayfalar.includes(s)) return;
      kaynak[`F${i}`] = refler[i];
      icerik += `/F${i} 12 Tf 10 ${20 + 15 * i} Td (${y.metin ?? 'ABC'}) Tj\n`;
    });
    icerik += 'ET';
    sayfa.node.set(PDFName.of('Resources'), c.obj({ Font: c.obj(kaynak) }));
    sayfa.node.set(PDFName.of('Contents'), c.register(c.flateStream(icerik)));
  }
  return belge;
}

const kaynakOlustur = (dosyalar: [YaziAdayi, Uint8Array][]) =>
  adayYaziTipiKaynagi(
    dosyalar.map(([a]) => a),
    async (id) => dosyalar.find(([a]) => a.dosya === id)![1],
  );

function tanimi(belge: PDFDocument, ad: string): PDFDict | undefined {
  for (const [, o] of belge.context.enumerateIndirectObjects()) {
    if (o instanceof PDFDict && o.get(PDFName.of('BaseFont'))?.toString() === `/${ad}`) {
      const t = belge.context.lookup(o.get(PDFName.of('FontDescriptor')));
      return t instanceof PDFDict ? t : undefined;
    }
  }
  return undefined;
}

// ---- keys and licence ----------------------------------------------------------------------------

describe('name keys', () => {
  it.each([
    ['Arial-BoldMT', 'arialbold'],
    ['Arial,Bold', 'arialbold'],
    ['TimesNewRomanPSMT', 'timesnewroman'],
    ['Helvetica-Oblique', 'helveticaitalic'],
    ['ABCDEF+Frutiger-Bold', 'frutigerbold'],
    ['Open Sans-Regular', 'opensans'],
  ])('%s → %s', (ad, anahtar) => expect(yaziTipiAnahtari(ad)).toBe(anahtar));

  it('gives a candidate its PostScript, family and typographic keys', () => {
    const a = aday('k:x.ttf', 'Frutiger-Bold', { aile: 'Frutiger Bold', stil: 'Regular', tipoAile: 'Frutiger', tipoStil: 'Bold' });
    expect([...adayAnahtarlari(a)]).toEqual(['frutigerbold']);
    expect(dosyaAdiAnahtari('vdp/k/Exo2-Bold.TTF')).toBe('exo2bold');
  });

  it.each([
    [null, null],
    [0x0000, null],
    [0x0002, 'yazı tipinin lisansı gömmeye izin vermiyor (kısıtlı lisans)'],
    [0x0006, null],
    [0x0008, null],
    [0x0100, null],
    [0x0200, 'yazı tipinin lisansı yalnız bit eşlem gömmeye izin veriyor'],
  ])('licence of fsType %s', (fs, engel) => expect(gommeIzniEngeli(fs)).toBe(engel));
});

// ---- the scan -----------------------------------------------------------------------------------------

describe('gomulmemisYaziTipleriniTara', () => {
  it('finds Frutiger-Bold on this computer when every width matches, and refuses a file one width off by 2', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const iyi = kaynakOlustur([[aday('k:Frutiger-Bold.ttf', 'Frutiger-Bold'), yazi({ ps: 'Frutiger-Bold' })]]);
    expect(await gomulmemisYaziTipleriniTara(belge, iyi)).toEqual({
      bulunan: [{ ad: 'Frutiger-Bold', dosya: 'k:Frutiger-Bold.ttf', sayfalar: [1], bilgisayar: true }],
      bulunamayan: [],
      okunamayan: 0,
      yedekli: [],
    });
    const kotu = kaynakOlustur([[aday('k:Frutiger-Bold.ttf', 'Frutiger-Bold'), yazi({ ps: 'Frutiger-Bold', genislikler: [500, 600, 702, 800] })]]);
    const t = await gomulmemisYaziTipleriniTara(belge, kotu);
    expect(t.bulunamayan).toEqual([{ ad: 'Frutiger-Bold', sebep: 'genişlikler tutmuyor — başka sürüm', secilebilir: true, sayfalar: [1] }]);
    const g = await yaziTipleriniGom(belge, kotu);
    expect(g.reddedilen[0].sebep).toBe("'B' harfinin genişliği PDF'te 700, bulunan yazı tipinde 702 — başka sürüm ya da başka yazı tipi");
    expect(g.kalan).toEqual(['Frutiger-Bold']);
  });

  it.each([
    ['a code whose name is .notdef', { kodlama: null, metin: 'A\\001' }, {}, '1 numaralı harf kodunun karşılığı PDF\'te tanımsız'],
    ['a (3,0) symbol cmap', {}, { simge: true }, 'simge yazı tipi ((3,0) harf tablosu) bu sürümde gömülmüyor'],
    ['fsType 0x0002', {}, { fsType: 0x0002 }, 'yazı tipinin lisansı gömmeye izin vermiyor (kısıtlı lisans)'],
    ['fsType 0x0200', {}, { fsType: 0x0200 }, 'yazı tipinin lisansı yalnız bit eşlem gömmeye izin veriyor'],
    ['another name', {}, { ps: 'Univers-Bold' }, 'adı tutmuyor (PDF\'te "Frutiger-Bold", dosyada "Univers-Bold")'],
    ['no widths', { genislikler: null }, {}, "PDF'te harf genişlikleri (/Widths) yok; doğrulanamıyor"],
  ])('refuses %s', async (_ad, pdfEk, yaziEk, sebep) => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1], ...pdfEk }]);
    // The candidate record carries the file's names; its fsType is left to the file's own.
    const k = kaynakOlustur([[aday('k:Frutiger-Bold.ttf', 'Frutiger-Bold', { fsType: null }), yazi({ ps: 'Frutiger-Bold', ...yaziEk })]]);
    const g = await yaziTipleriniGom(belge, k);
    expect(g.reddedilen.map((r) => r.sebep)).toEqual([sebep]);
    expect(g.gomulen.size).toBe(0);
  });

  it.each([
    ['composite glyphs that hold themselves', [new Uint8Array(0), kareGlif(), bilesikGlif([2]), kareGlif()], undefined, 'Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk'],
    ['glyph locations all past the glyph table', [new Uint8Array(0), kareGlif(), kareGlif(), kareGlif()], [0, 800, 800, 800, 800], 'Yazı tipinin harf çizimi yer tablosu (loca) bozuk; dosya eksik ya da bozuk'],
  ])('refuses an installed file whose widths all match but whose outlines cannot be read: %s', async (_ad, glifler, loca, sebep) => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1, 2], genislikler: [600, 600, 600] }]);
    const saglam = kaynakOlustur([[aday('k:Frutiger-Bold.ttf', 'Frutiger-Bold'), glifliYaziTipi('Frutiger-Bold', [new Uint8Array(0), kareGlif(), kareGlif(), kareGlif()])]]);
    expect((await gomulmemisYaziTipleriniTara(belge, saglam)).bulunan.map((b) => b.ad)).toEqual(['Frutiger-Bold']);

    const kirik = kaynakOlustur([[aday('k:Frutiger-Bold.ttf', 'Frutiger-Bold'), glifliYaziTipi('Frutiger-Bold', glifler, loca)]]);
    const t = await gomulmemisYaziTipleriniTara(belge, kirik);
    expect(t.bulunan).toEqual([]);
    expect(t.bulunamayan).toEqual([{ ad: 'Frutiger-Bold', sebep, secilebilir: true, sayfalar: [1, 2] }]);
    const g = await yaziTipleriniGom(belge, kirik);
    expect(g.reddedilen).toEqual([{ ad: 'Frutiger-Bold', dosya: 'k:Frutiger-Bold.ttf', sebep, bilgisayar: true }]);
    expect([g.gomulen.size, g.kalan]).toEqual([0, ['Frutiger-Bold']]);
  });

  it('takes fsType 0x0006 and refuses 0x0002 already from the host record, as a licence matter', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const izinli = kaynakOlustur([[aday('k:F.ttf', 'Frutiger-Bold', { fsType: 6 }), yazi({ ps: 'Frutiger-Bold', fsType: 6 })]]);
    expect((await gomulmemisYaziTipleriniTara(belge, izinli)).bulunan).toHaveLength(1);
    const kisitli = kaynakOlustur([[aday('k:F.ttf', 'Frutiger-Bold', { fsType: 2 }), yazi({ ps: 'Frutiger-Bold' })]]);
    expect((await gomulmemisYaziTipleriniTara(belge, kisitli)).bulunamayan[0].sebep).toBe('lisansı gömmeye izin vermiyor');
  });

  it('reports Type0 as not choosable, Arial-BoldMT as covered by a substitute and Helvetica nowhere', async () => {
    const belge = await pdf([
      { ad: 'Gizli-Cid', tur: 'Type0', sayfalar: [1] },
      { ad: 'Arial-BoldMT', tur: 'TrueType', sayfalar: [2] },
      { ad: 'Helvetica', sayfalar: [1] },
      { ad: 'Frutiger-Bold', sayfalar: [2] },
    ]);
    const t = await gomulmemisYaziTipleriniTara(belge, kaynakOlustur([]));
    expect(t.yedekli).toEqual([{ ad: 'Arial-BoldMT', sayfalar: [2] }]);
    expect(t.bulunamayan).toEqual([
      { ad: 'Frutiger-Bold', sebep: 'bu bilgisayarda yok', secilebilir: true, sayfalar: [2] },
      { ad: 'Gizli-Cid', sebep: 'bileşik (CID) yazı tipi, bu sürümde gömülmüyor', secilebilir: false, sayfalar: [1] },
    ]);
    const kitaplikta = await gomulmemisYaziTipleriniTara(belge, kitaplikYaziTipiKaynagi(async () => new Uint8Array(0)));
    expect(kitaplikta.bulunamayan[0].sebep).toBe('kitaplıkta yok');
  });

  it('stops with the abort sentence', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const d = new AbortController();
    d.abort();
    await expect(gomulmemisYaziTipleriniTara(belge, kaynakOlustur([]), { signal: d.signal })).rejects.toThrow('Tarama durduruldu.');
  });

  it('reads the pages once when a second scan is given the first one\'s inventory, and only for the same document', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1, 2] }]);
    const envanter = await sayfalariEnvantereAl(belge);
    const kaynak = kaynakOlustur([[aday('k:Frutiger-Bold.ttf', 'Frutiger-Bold'), yazi({ ps: 'Frutiger-Bold' })]]);
    const ilk = await gomulmemisYaziTipleriniTara(belge, kaynak);
    expect(ilk.bulunan).toEqual([{ ad: 'Frutiger-Bold', dosya: 'k:Frutiger-Bold.ttf', sayfalar: [1, 2], bilgisayar: true }]);
    expect(await gomulmemisYaziTipleriniTara(belge, kaynak, { envanter })).toEqual(ilk);
    // The second page now shows nothing: a scan that read the pages again would leave it out.
    const ikinci = belge.getPage(1).node;
    ikinci.set(PDFName.of('Contents'), belge.context.register(belge.context.flateStream('')));
    const sayfaBildirimi: number[] = [];
    const yeniden = await gomulmemisYaziTipleriniTara(belge, kaynak, { envanter, ilerleme: (n) => sayfaBildirimi.push(n) });
    expect(yeniden).toEqual(ilk);
    expect(sayfaBildirimi).toEqual([]);
    expect((await gomulmemisYaziTipleriniTara(belge, kaynak)).bulunan[0].sayfalar).toEqual([1]);
    // Another document's inventory is not taken for this one.
    const baska = await pdf([{ ad: 'Univers-Bold', sayfalar: [1] }]);
    const t = await gomulmemisYaziTipleriniTara(baska, kaynakOlustur([]), { envanter });
    expect(t.bulunamayan.map((y) => y.ad)).toEqual(['Univers-Bold']);
    expect(t.bulunan).toEqual([]);
  });

  it('narrows a scan to the page order [3, 1]', () => {
    const t: YaziTaramasi = {
      bulunan: [{ ad: 'A', dosya: 'k:a.ttf', sayfalar: [1, 3], bilgisayar: true }],
      bulunamayan: [{ ad: 'B', sebep: 'bu bilgisayarda yok', secilebilir: true, sayfalar: [2] }],
      okunamayan: 1,
      yedekli: [{ ad: 'Arial', sayfalar: [3] }],
    };
    expect(yaziTipiTaramasiniDaralt(t, [3, 1])).toEqual({
      bulunan: [{ ad: 'A', dosya: 'k:a.ttf', sayfalar: [1, 2], bilgisayar: true }],
      bulunamayan: [],
      okunamayan: 1,
      yedekli: [{ ad: 'Arial', sayfalar: [1] }],
    });
  });
});

// ---- embedding ----------------------------------------------------------------------------------------

describe('yaziTipleriniGom', () => {
  it('embeds an accepted file whole and rewrites the dictionary with its widths untouched', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const dosya = yazi({ ps: 'Frutiger-Bold' });
    const g = await yaziTipleriniGom(belge, kaynakOlustur([[aday('k:F.ttf', 'Frutiger-Bold'), dosya]]));
    expect(Object.fromEntries(g.gomulen)).toEqual({ 'Frutiger-Bold': 'k:F.ttf' });
    expect(g.bilgisayardan).toEqual(['Frutiger-Bold']);
    const t = tanimi(belge, 'Frutiger-Bold')!;
    const akis = belge.context.lookup(t.get(PDFName.of('FontFile2'))) as PDFStream;
    expect(akis.dict.get(PDFName.of('Length1'))?.toString()).toBe(String(dosya.length));
    expect(t.get(PDFName.of('Flags'))?.toString()).toBe('32');
    expect(t.get(PDFName.of('StemV'))?.toString()).toBe('125');
    const sozluk = [...belge.context.enumerateIndirectObjects()].map(([, o]) => o).find((o) => o instanceof PDFDict && o.get(PDFName.of('BaseFont'))?.toString() === '/Frutiger-Bold') as PDFDict;
    expect((sozluk.get(PDFName.of('Widths')) as PDFArray).asArray().map(String)).toEqual(['600', '700', '800']);
    expect(sozluk.get(PDFName.of('Subtype'))?.toString()).toBe('/TrueType');
  });

  it('embeds a face chosen from a collection as a standalone TrueType font', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const ttc = koleksiyonYaz([yazi({ ps: 'Univers-Bold' }), yazi({ ps: 'Frutiger-Bold' })]);
    const a = aday('k:aile.ttc#1', 'Frutiger-Bold', { koleksiyon: true });
    const g = await yaziTipleriniGom(belge, adayYaziTipiKaynagi([a], async () => ttc));
    expect(g.gomulen.get('Frutiger-Bold')).toBe('k:aile.ttc#1');
    const akis = belge.context.lookup(tanimi(belge, 'Frutiger-Bold')!.get(PDFName.of('FontFile2'))) as PDFStream;
    const ham = Number(akis.dict.get(PDFName.of('Length1'))!.toString());
    expect(ham).toBeLessThan(ttc.length);
  });

  it('with the standard-name selection touches only Arial, Times New Roman and Courier New', async () => {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const k = kaynakOlustur([[aday('k:F.ttf', 'Frutiger-Bold'), yazi({ ps: 'Frutiger-Bold' })]]);
    const { standartAdliYaziTipleri } = await import('./yaziTipiGomme');
    expect((await yaziTipleriniGom(belge, k, standartAdliYaziTipleri)).gomulen.size).toBe(0);
  });

  it('merges sources: the first owner of an id loads it, chosen files are marked', async () => {
    const secilen = secilenYaziTipiKaynagi([{ aday: aday('secilen:1', 'Frutiger-Bold'), bayt: yazi({ ps: 'Frutiger-Bold' }) }]);
    const k = yaziTipiKaynaklariniBirlestir(kitaplikYaziTipiKaynagi(async () => new Uint8Array(0)), secilen);
    expect(k.bilgisayarArandi).toBe(false);
    expect(k.koken!('secilen:1')).toBe('secilen');
    expect(k.koken!('vdp/k/Exo2-Bold.ttf')).toBe('kitaplik');
    await expect(k.yukle('yok')).rejects.toThrow('yazı tipi bulunamadı');
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const t = await gomulmemisYaziTipleriniTara(belge, k);
    expect(t.bulunan).toEqual([{ ad: 'Frutiger-Bold', dosya: 'secilen:1', sayfalar: [1], bilgisayar: false, secilen: true }]);
    expect(yaziTipiGommeAciklamasi(t)).toBe('Yazı tipi seçtiğin dosyadan gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.');
  });
});

// ---- the output assembly's font step ----------------------------------------------------------------

describe('ciktiYaziTipleri', () => {
  async function calistir(bayt: Uint8Array, yaziTipiGom = true) {
    const belge = await pdf([{ ad: 'Frutiger-Bold', sayfalar: [1] }]);
    const notlar: string[] = [];
    const secenek = { yaziTipiGom, yaziTipiAdaylari: [{ aday: aday('secilen:1', 'Frutiger-Bold'), bayt }] };
    const b = { belge, secenek, sorun: new SorunToplayici(undefined, notlar) } as unknown as CiktiBaglami;
    return { sonuc: await ciktiYaziTipleri(b), notlar };
  }

  it('embeds from a chosen file and says so', async () => {
    const { sonuc, notlar } = await calistir(yazi({ ps: 'Frutiger-Bold' }));
    expect(sonuc.eksik).toEqual([]);
    expect(notlar).toEqual(['Seçtiğin yazı tipi dosyasından gömüldü: Frutiger-Bold.']);
  });

  it('names why a chosen file was not embedded, and leaves the font missing', async () => {
    const { sonuc, notlar } = await calistir(yazi({ ps: 'Frutiger-Bold', genislikler: [500, 600, 702, 800] }));
    expect(sonuc.eksik).toEqual(['Frutiger-Bold']);
    expect(notlar).toEqual([
      `"Frutiger-Bold" için seçtiğin yazı tipi dosyası gömülmedi: 'B' harfinin genişliği PDF'te 700, bulunan yazı tipinde 702 — başka sürüm ya da başka yazı tipi.`,
    ]);
  });

  it('embeds nothing when embedding is off', async () => {
    const { sonuc, notlar } = await calistir(yazi({ ps: 'Frutiger-Bold' }), false);
    expect(sonuc.eksik).toEqual(['Frutiger-Bold']);
    expect(notlar).toEqual([]);
  });
});

// ---- host candidates ------------------------------------------------------------------------------------

describe('host candidates', () => {
  it('keeps valid records, asks again after a failure, and reads a collection face from its file', async () => {
    let kez = 0;
    const ttc = koleksiyonYaz([yazi({ ps: 'Univers-Bold' }), yazi({ ps: 'Frutiger-Bold' })]);
    const istenen: unknown[] = [];
    yaziOrtaminiAyarla({
      masaustu: () => true,
      komut: (async (ad: string, arg?: Record<string, unknown>) => {
        if (ad === 'yazi_tipi_adaylari') {
          if (kez++ === 0) throw new Error('Yazı tipleri okunamadı.');
          return { adaylar: [aday('k:aile.ttc#1', 'Frutiger-Bold', { koleksiyon: true }), { dosya: '', cizgi: 'x' }], okunamayan: 0 };
        }
        istenen.push(arg);
        if (arg?.dosya === 'k:bozuk.ttf') throw new Error('Yazı tipi okunamadı.');
        return ttc;
      }) as never,
    });
    expect(await yaziTipiAdaylari()).toBeNull();
    expect(await yaziTipiAdaylari()).toHaveLength(1);
    const notlar: string[] = [];
    const dosyalar = await yaziTipiAdayDosyalari(
      [
        { ad: 'Frutiger-Bold', dosya: 'k:aile.ttc#1', sayfalar: [1], bilgisayar: true },
        { ad: 'Kitaplik', dosya: 'vdp/k/Exo2-Regular.ttf', sayfalar: [1], bilgisayar: false },
      ],
      notlar,
    );
    expect(istenen).toEqual([{ dosya: 'k:aile.ttc' }]);
    expect(dosyalar).toHaveLength(1);
    expect(String.fromCharCode(...dosyalar[0].bayt.subarray(0, 4))).toBe('\0\x01\0\0');
    expect(notlar).toEqual([]);
  });

  it('notes an installed file that cannot be read and leaves it out', async () => {
    yaziOrtaminiAyarla({
      masaustu: () => true,
      komut: (async (ad: string) => {
        if (ad === 'yazi_tipi_adaylari') return { adaylar: [aday('k:bozuk.ttf', 'Frutiger-Bold')], okunamayan: 0 };
        throw 'Yazı tipi okunamadı.';
      }) as never,
    });
    const notlar: string[] = [];
    const bulunan = [
      { ad: 'Frutiger-Bold', dosya: 'k:bozuk.ttf', sayfalar: [1], bilgisayar: true },
      { ad: 'Frutiger-Roman', dosya: 'k:bozuk.ttf', sayfalar: [2], bilgisayar: true },
    ];
    expect(await yaziTipiAdayDosyalari(bulunan, notlar)).toEqual([]);
    expect(notlar).toEqual(['Bu bilgisayardaki yazı tipi dosyası okunamadı (Frutiger-Bold, Frutiger-Roman): Yazı tipi okunamadı. Yazı tipi gömülmedi.']);
  });

  it('is null outside the host', async () => {
    expect(await yaziTipiAdaylari()).toBeNull();
    expect(await yaziTipiAdayDosyalari([{ ad: 'A', dosya: 'k:a.ttf', sayfalar: [1], bilgisayar: true }], [])).toEqual([]);
  });
});

// ---- texts ------------------------------------------------------------------------------------------------

describe('texts', () => {
  const t = (bulunan: YaziTaramasi['bulunan']): YaziTaramasi => ({ bulunan, bulunamayan: [], okunamayan: 0, yedekli: [] });
  const b = (ad: string, bilgisayar = false, secilen = false) => ({ ad, dosya: 'x', sayfalar: [1], bilgisayar, ...(secilen ? { secilen: true as const } : {}) });

  it('summarises what was found by source', () => {
    const tarama = t([b('A'), b('B'), b('C'), b('D'), b('E'), b('F', true), b('G', false, true)]);
    expect(bulunanYaziTipleriOzeti(tarama)).toBe('5 yazı tipi bulundu: A, B, C ve 2 tane daha; bilgisayarda bulundu: F; seçilen dosyadan: G');
    expect(yaziTipiGommeAciklamasi(tarama)).toBe(
      'Yazı tipleri programın kitaplığından, bu bilgisayarda kurulu dosyalarından ve seçtiğin dosyadan gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.',
    );
    expect(yaziTipiGommeAciklamasi(t([b('F', true)]))).toBe(
      'Yazı tipi bu bilgisayarda kurulu dosyasından gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.',
    );
  });

  it('names five fonts embedded from this computer and counts the rest', () => {
    const n = bilgisayardanGomulduIletisi(['A', 'B', 'C', 'D', 'E', 'F', 'G']);
    expect(n).toBe('Bu bilgisayarda kurulu yazı tipinden gömüldü: A, B, C, D, E ve 2 tane daha.');
    expect(gommeIletileriniBirlestir([n, 'başka', n, 'Seçtiğin yazı tipi dosyasından gömüldü: X.'])).toBe(`${n} Seçtiğin yazı tipi dosyasından gömüldü: X.`);
  });
});

// ---- against outside tools ------------------------------------------------------------------------

describe('with poppler', () => {
  const DEJAVU = new Uint8Array(readFileSync(join(import.meta.dirname, '../public/vdp/DejaVuSans.ttf')));

  it('pdffonts sees the font embedded, and pdftoppm draws the text as with the installed font', async () => {
    // A PDF using DejaVu Sans without embedding it, widths as the file has them.
    const f = fontkit.create(DEJAVU);
    const metin = 'Merhaba Dunya, 2026!';
    const genislikler: number[] = [];
    for (let k = 32; k <= 126; k++) genislikler.push(Math.round((f.glyphForCodePoint(k).advanceWidth * 1000) / f.unitsPerEm));
    const belge = await PDFDocument.create();
    const c = belge.context;
    const yazi = c.register(
      c.obj({
        Type: 'Font',
        Subtype: 'TrueType',
        BaseFont: 'DejaVuSans',
        FirstChar: 32,
        LastChar: 126,
        Widths: genislikler,
        Encoding: 'WinAnsiEncoding',
        FontDescriptor: c.register(c.obj({ Type: 'FontDescriptor', FontName: 'DejaVuSans', Flags: 32, FontBBox: [-1021, -463, 1793, 1232], ItalicAngle: 0, Ascent: 928, Descent: -236, CapHeight: 729, StemV: 80 })),
      }),
    );
    const sayfa = belge.addPage([300, 60]);
    sayfa.node.set(PDFName.of('Resources'), c.obj({ Font: { F1: yazi } }));
    sayfa.node.set(PDFName.of('Contents'), c.register(c.flateStream(`BT /F1 24 Tf 10 20 Td (${metin}) Tj ET`)));
    const once = await belge.save();

    const gom = await PDFDocument.load(once);
    const k = adayYaziTipiKaynagi([aday('s:truetype/dejavu/DejaVuSans.ttf', 'DejaVuSans', { aile: 'DejaVu Sans', stil: 'Book' })], async () => DEJAVU);
    const g = await yaziTipleriniGom(gom, k);
    expect(g.kalan).toEqual([]);
    const sonra = await gom.save();

    const klasor = mkdtempSync(join(tmpdir(), 'vq-gomme-'));
    try {
      writeFileSync(join(klasor, 'once.pdf'), once);
      writeFileSync(join(klasor, 'sonra.pdf'), sonra);
      const yazilar = execFileSync('pdffonts', [join(klasor, 'sonra.pdf')], { encoding: 'utf8' });
      const satir = yazilar.split('\n').find((s) => s.startsWith('DejaVuSans'))!;
      expect(satir.split(/\s+/).slice(-5, -4)).toEqual(['yes']);
      const ciz = (ad: string) => {
        execFileSync('pdftoppm', ['-r', '100', '-gray', join(klasor, `${ad}.pdf`), join(klasor, ad)]);
        return readFileSync(join(klasor, `${ad}-1.pgm`));
      };
      const a = ciz('once');
      const b = ciz('sonra');
      expect(b.length).toBe(a.length);
      let fark = 0;
      for (let i = 0; i < a.length; i++) if (Math.abs(a[i] - b[i]) > 8) fark++;
      expect(fark).toBe(0);
      // And the text is really drawn (not a blank page on both sides).
      expect([...a.subarray(a.length - 30000)].some((v) => v < 128)).toBe(true);
    } finally {
      rmSync(klasor, { recursive: true, force: true });
    }
  });
});
