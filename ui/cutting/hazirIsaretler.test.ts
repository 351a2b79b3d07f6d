import { PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import {
  basilacakHazirIsaretler,
  hazirIsaretDurumu,
  hazirIsaretIletisi,
  hazirIsaretleriTara,
  hazirIsaretUyarisi,
  isaretRengi,
  makineTahmini,
  takimTanimi,
  yaziBaytlari,
  type HazirIsaretTaramasi,
} from './hazirIsaretler';
import { code39Cubuklari, isaretCizimi } from './makineIsareti';

const MM = 72 / 25.4;
const f = (n: number) => (Math.round(n * 1000) / 1000).toString();

interface Sayfa {
  w: number;
  h: number;
  icerik: string;
  kaynak?: (b: PDFDocument) => Record<string, unknown>;
}

async function pdf(sayfalar: Sayfa[]): Promise<PDFDocument> {
  const b = await PDFDocument.create();
  for (const s of sayfalar) {
    const p = b.addPage([s.w * MM, s.h * MM]);
    p.node.set(PDFName.of('Contents'), b.context.register(b.context.stream(s.icerik)));
    if (s.kaynak) p.node.set(PDFName.of('Resources'), b.context.obj(s.kaynak(b) as never));
  }
  return PDFDocument.load(await b.save());
}

/** A filled square of `a` mm with its top-left at (x, y) mm from the page's top-left. */
const kare = (H: number, x: number, y: number, a = 3, renk = '0 0 0 1 k') => `q ${renk} ${f(x * MM)} ${f((H - y - a) * MM)} ${f(a * MM)} ${f(a * MM)} re f Q\n`;
/** Cyan artwork between the marks. */
const is = (H: number, x: number, y: number, w: number, h: number) => `q 1 0 0 0 k ${f(x * MM)} ${f((H - y - h) * MM)} ${f(w * MM)} ${f(h * MM)} re f Q\n`;

/** A 150 × 150 mm page with four 3 mm squares 10 mm from the edges around the work. */
function dortKare(ek = '', renk?: string): Sayfa {
  const H = 150;
  return { w: 150, h: H, icerik: kare(H, 10, 10, 3, renk) + kare(H, 137, 10, 3, renk) + kare(H, 10, 137, 3, renk) + kare(H, 137, 137, 3, renk) + is(H, 25, 25, 100, 100) + ek };
}

/** L corners of `a` mm at the four corners, drawn as stroked lines; `ters` swaps the corner names. */
function dortKose(a: number, ters = false): Sayfa {
  const H = 150;
  const k = 10;
  const yerler: [number, number, 'su' | 'gu' | 'sa' | 'ga'][] = [
    [k, k, 'su'],
    [150 - k - a, k, 'gu'],
    [k, H - k - a, 'sa'],
    [150 - k - a, H - k - a, 'ga'],
  ];
  const ad = { su: 'ga', gu: 'sa', sa: 'gu', ga: 'su' } as const;
  let icerik = '';
  for (const [x, y, kose] of yerler) {
    icerik += `q 1 0 0 1 ${f(x * MM)} ${f((H - y - a) * MM)} cm ${isaretCizimi('kose', a, 1, ters ? ad[kose] : kose)} Q\n`;
  }
  return { w: 150, h: H, icerik: icerik + is(H, 40, 40, 70, 70) };
}

const tara = async (s: Sayfa[], butce?: number) => hazirIsaretleriTara(await pdf(s), { butce });

describe('ink classes', () => {
  it.each([
    [{ tur: 'cmyk' }, [0, 0, 0, 1], 'koyu', '%100 siyah (K)'],
    [{ tur: 'cmyk' }, [0.3, 0.3, 0.3, 0.9], 'koyu', 'zengin siyah (CMYK)'],
    [{ tur: 'cmyk' }, [0.9, 0.9, 0.9, 0], 'koyu', 'CMY siyahı'],
    [{ tur: 'cmyk' }, [0, 0, 0, 0.01], 'beyaz', 'beyaz'],
    [{ tur: 'gri' }, [0.1], 'koyu', 'siyah (gri)'],
    [{ tur: 'rgb' }, [0.5, 0, 0], 'diger', 'RGB'],
    [{ tur: 'lab' }, [20, 0, 0], 'koyu', 'siyah (Lab)'],
    [{ tur: 'ayrim', adlar: ['All'] }, [1], 'koyu', 'kayıt rengi (All)'],
    [{ tur: 'ayrim', adlar: ['Regmark'] }, [1], 'koyu', 'spot “Regmark”'],
    [{ tur: 'ayrim', adlar: ['PANTONE 185 C'] }, [1], 'diger', 'spot'],
  ] as const)('%o %o', (uzay, d, sinif, ad) => {
    expect(isaretRengi(uzay as never, d)).toEqual({ sinif, ad });
  });

  it('cut-line spots carry no ink', () => {
    expect(isaretRengi({ tur: 'ayrim', adlar: ['CutContour'] }, [1])).toBeNull();
  });

  it('counts string bytes of text operations', () => {
    const v = new TextEncoder().encode('(a\\(b\\101) Tj [<41424>-200(cd)] TJ');
    expect(yaziBaytlari(v, 0, 14)).toBe(4);
    expect(yaziBaytlari(v, 15, v.length)).toBe(5);
  });
});

describe('printed mark sets', () => {
  it('four 3 mm squares framing the work: a Summa-like set', async () => {
    const r = await tara([dortKare()]);
    expect(r).toMatchObject({ taranan: 1, okunamayan: 0, buyuk: 0 });
    expect(r.takimlar).toHaveLength(1);
    const t = r.takimlar[0];
    expect(t).toMatchObject({ sayfa: 1, sekil: 'kare', olcu: 3, kose: 4, ara: 0, renk: '%100 siyah (K)' });
    expect(makineTahmini(t)).toBe('Summa OPOS');
    expect(takimTanimi(t)).toBe('4 köşe · 3 mm dolu kare · %100 siyah (K)');
  });

  it('squares in a cut-line spot or on a hidden layer are no marks', async () => {
    const spot = { ...dortKare('', '/Kes cs 1 scn'), kaynak: (b: PDFDocument) => ({ ColorSpace: { Kes: b.context.obj(['Separation', 'CutContour', 'DeviceCMYK', b.context.obj({ FunctionType: 2, Domain: [0, 1], C0: [0, 0, 0, 0], C1: [0, 1, 0, 0], N: 1 })]) } }) };
    expect((await tara([spot])).takimlar).toEqual([]);
    const H = 150;
    const gizli: Sayfa = {
      w: 150,
      h: H,
      icerik: '/OC /K0 BDC\n' + kare(H, 10, 10) + kare(H, 137, 10) + kare(H, 10, 137) + kare(H, 137, 137) + 'EMC\n' + is(H, 25, 25, 100, 100),
      kaynak: (b) => {
        const g = b.context.register(b.context.obj({ Type: 'OCG', Name: 'Marks' }));
        b.catalog.set(PDFName.of('OCProperties'), b.context.obj({ OCGs: [g], D: { OFF: [g] } }));
        return { Properties: { K0: g } };
      },
    };
    expect((await tara([gizli])).takimlar).toEqual([]);
  });

  it('text inside a clear zone takes that mark out; three corners still frame the work', async () => {
    const H = 150;
    const r = await tara([dortKare(`BT /F1 6 Tf 1 0 0 1 ${f(8 * MM)} ${f((H - 15) * MM)} Tm (x) Tj ET\n`)]);
    expect(r.takimlar).toHaveLength(1);
    expect(r.takimlar[0].kose).toBe(3);
  });

  it('two squares are no set, nor are 401 alike squares', async () => {
    const H = 150;
    expect((await tara([{ w: 150, h: H, icerik: kare(H, 10, 10) + kare(H, 137, 137) + is(H, 25, 25, 100, 100) }])).takimlar).toEqual([]);
    let cok = '';
    for (let i = 0; i < 401; i++) cok += kare(1200, 10 + (i % 40) * 29, 10 + Math.floor(i / 40) * 29);
    expect((await tara([{ w: 1200, h: 1200, icerik: cok + is(1200, 12, 12, 1000, 200) }])).takimlar).toEqual([]);
  });

  it('25 mm stroked corners: Saga; corners facing the wrong way: nothing', async () => {
    const r = await tara([dortKose(25)]);
    expect(r.takimlar).toHaveLength(1);
    expect(r.takimlar[0]).toMatchObject({ sekil: 'kose', kose: 4, olcu: 25, kalinlik: 1 });
    expect(makineTahmini(r.takimlar[0])).toBe('Saga ARMS');
    expect((await tara([dortKose(25, true)])).takimlar).toEqual([]);
    expect(makineTahmini((await tara([dortKose(10)])).takimlar[0])).toBe('Graphtec / Mimaki');
  });

  it('a Duplo corner beside its Code 39 barcode forms a one-corner set', async () => {
    const H = 450;
    const W = 320;
    let icerik = `q 1 0 0 1 ${f(305 * MM)} ${f((H - 15) * MM)} cm ${isaretCizimi('kose', 10, 1, 'gu')} Q\n`;
    const { cubuklar, genislik } = code39Cubuklari('007');
    const x0 = W - 25 - genislik * 0.3;
    icerik += '0 0 0 1 k\n';
    for (const [p, q] of cubuklar) icerik += `${f((x0 + p * 0.3) * MM)} ${f((H - 11) * MM)} ${f(q * 0.3 * MM)} ${f(6 * MM)} re f\n`;
    const r = await tara([{ w: W, h: H, icerik: icerik + is(H, 30, 30, 260, 390) }]);
    expect(r.takimlar).toHaveLength(1);
    expect(r.takimlar[0]).toMatchObject({ kose: 1, ara: 0, barkod: { metin: '007' } });
    expect(makineTahmini(r.takimlar[0])).toBe('Duplo');
    expect(takimTanimi(r.takimlar[0])).toContain(' · Code 39 barkod 007');
  });

  it('over the operation budget: the page counts as too big', async () => {
    // 3,000 calls of a form of 1,000 operations: 3,000,000 operations, tokenized once.
    const b = await PDFDocument.create();
    const p = b.addPage([400, 400]);
    const form = b.context.register(b.context.stream('0 0 m\n'.repeat(1000), { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 400, 400] }));
    p.node.set(PDFName.of('Resources'), b.context.obj({ XObject: { F: form } }));
    p.node.set(PDFName.of('Contents'), b.context.register(b.context.stream('/F Do\n'.repeat(3000))));
    const r = await hazirIsaretleriTara(await PDFDocument.load(await b.save()));
    expect(r).toEqual({ takimlar: [], taranan: 1, okunamayan: 0, buyuk: 1 });
  });

  it('a page of 100,000 small black squares ends as too big', async () => {
    const parca: string[] = [];
    for (let i = 0; i < 100_000; i++) parca.push(`${(i % 316) * 10} ${Math.floor(i / 316) * 10} 8.5 8.5 re f`);
    // The scan stops at its work budget instead of testing every pair of squares.
    const r = await tara([{ w: 1200, h: 1200, icerik: '0 0 0 1 k\n' + parca.join('\n') }]);
    expect(r.buyuk).toBe(1);
  });

  it('unreadable content counts apart', async () => {
    const b = await PDFDocument.create();
    const p = b.addPage([400, 400]);
    p.node.set(PDFName.of('Contents'), b.context.register(b.context.stream('xyz', { Filter: 'FlateDecode' })));
    expect(await hazirIsaretleriTara(await PDFDocument.load(await b.save()))).toEqual({ takimlar: [], taranan: 1, okunamayan: 1, buyuk: 0 });
  });

  it('stops when asked', async () => {
    const c = new AbortController();
    c.abort();
    await expect(hazirIsaretleriTara(await pdf([dortKare()]), { signal: c.signal })).rejects.toThrow('Tarama durduruldu.');
  });
});

describe('on the sheet', () => {
  let tarama: HazirIsaretTaramasi;
  const yer = (e: number, f2: number, kirp: [number, number, number, number]) => ({ sayfa: 1, m: [1, 0, 0, 1, e, f2], kirp, yukseklik: 450 });
  const tum = (e: number, f2: number): [number, number, number, number] => [e, f2, e + 150 * MM, f2 + 150 * MM];
  const trim = (e: number, f2: number): [number, number, number, number] => [e + 25 * MM, f2 + 25 * MM, e + 125 * MM, f2 + 125 * MM];

  it('one cell printing its marks, with and without the program\'s marks', async () => {
    tarama = await tara([dortKare()]);
    const b = basilacakHazirIsaretler(tarama, [yer(0, 0, tum(0, 0))]);
    expect(b).toMatchObject({ kesilen: 0, takimSayisi: 1 });
    expect(b.isaretler).toHaveLength(4);
    expect(b.isaretler[0].x).toBeCloseTo(10, 3);
    expect(b.isaretler[0].y).toBeCloseTo(450 - 150 + 10, 3);
    expect(hazirIsaretIletisi(hazirIsaretDurumu(tarama, b, 0))!.baslik).toBe("PDF'teki hazır eye mark basılıyor.");
    const cift = hazirIsaretDurumu(tarama, b, 4);
    expect(cift.tur).toBe('cift');
    expect(hazirIsaretIletisi(cift)).toEqual({
      baslik: 'Tabakada iki takım eye mark olacak.',
      satirlar: [
        "PDF'te hazır işaret var: 4 köşe · 3 mm dolu kare · %100 siyah (K) (Summa OPOS işaretine benziyor).",
        'Programın 4 işareti de basılırsa kesim makinesi yanlış işareti okuyabilir.',
      ],
      uyari: true,
    });
    expect(hazirIsaretUyarisi(cift)).toMatch(/^Tabakada iki takım eye mark olacak\. PDF'te hazır/);
    const ikisi = hazirIsaretDurumu(tarama, b, 4, true);
    expect(ikisi.tur).toBe('tek');
    expect(hazirIsaretIletisi(ikisi)!.satirlar[1]).toBe('Programın 4 işareti de basılıyor (ikisi de kalsın dedin).');
    expect(hazirIsaretUyarisi(ikisi)).toBeUndefined();
  });

  it('four cells each print a set: cok', () => {
    const b = basilacakHazirIsaretler(tarama, [0, 1, 2, 3].map((i) => yer(i * 160 * MM, 0, tum(i * 160 * MM, 0))));
    const d = hazirIsaretDurumu(tarama, b, 0);
    expect(d).toMatchObject({ tur: 'cok', goz: 4, takimSayisi: 4 });
    expect(hazirIsaretIletisi(d)!.baslik).toBe('Tabakaya 4 takım hazır eye mark basılacak.');
  });

  it('marks cut away by the trim: kesimde, no warning', () => {
    const b = basilacakHazirIsaretler(tarama, [yer(0, 0, trim(0, 0))]);
    expect(b).toMatchObject({ kesilen: 4, takimSayisi: 0, isaretler: [] });
    const d = hazirIsaretDurumu(tarama, b, 4);
    expect(d.tur).toBe('kesimde');
    expect(hazirIsaretIletisi(d)).toMatchObject({ baslik: "PDF'teki hazır eye mark basılmıyor.", uyari: false });
    expect(hazirIsaretDurumu({ takimlar: [], taranan: 1, okunamayan: 0, buyuk: 0 }, b, 4)).toEqual({ tur: 'yok' });
  });
});
