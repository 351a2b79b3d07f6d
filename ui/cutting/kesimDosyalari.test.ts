import DxfParser from 'dxf-parser';
import { beforeAll, describe, expect, it } from 'vitest';

import { type KesimCizgisi, type KesimCizimiVerisi, type Nokta, kesimCizimi, kesimSirasi } from './kesimCizimi';
import {
  dxfSayisi,
  dxfYaz,
  hpglYaz,
  kesimDosyalariniYaz,
  kesimKayitIletisi,
  kesimPdfCiktisi,
  tabakaAraliklari,
} from './kesimDosyalari';
import { type EzdxfOkumasi, ezdxfIleOku, hp2xxIleCiz } from './sinama/araclar';


const dikdortgen = (x: number, y: number, w: number, h: number): Nokta[] => [
  { x, y },
  { x: x + w, y },
  { x: x + w, y: y + h },
  { x, y: y + h },
];

const cizgi = (tur: KesimCizgisi['tur'], noktalar: Nokta[], kapali = noktalar.length >= 3): KesimCizgisi => ({
  tur,
  noktalar,
  kapali,
});

// The drawing as the writers should put it: the writers' own order, heights flipped.
function beklenenCizgiler(c: KesimCizimiVerisi) {
  const baslangic = c.giren === 'alt' ? { x: c.genislik, y: 0 } : { x: 0, y: c.yukseklik };
  const cizgiler = c.cizgiler.map((k) => ({ ...k, noktalar: k.noktalar.filter(sonlu) }));
  return kesimSirasi(cizgiler, baslangic).map((k) => ({
    kapali: k.kapali,
    // + 0: ezdxf reads the written 0.0 of a rounded -0 as 0
    noktalar: k.noktalar.map((n) => [Math.round(n.x * 1e4) / 1e4 + 0, Math.round((c.yukseklik - n.y) * 1e4) / 1e4 + 0]),
  }));
}

const karisik: KesimCizimiVerisi = {
  genislik: 210,
  yukseklik: 297,
  cizgiler: [
    cizgi('ThruCut', dikdortgen(5, 5, 200, 287)),
    cizgi('KissCut', dikdortgen(20, 30, 50.123456, 40)),
    cizgi('KissCut', dikdortgen(120, 200, 50, 40)),
    cizgi('Perf', [
      { x: 10, y: 150 },
      { x: 200, y: 150 },
    ]),
    cizgi('Crease', [
      { x: 105, y: 10 },
      { x: 105, y: 280 },
    ]),
  ],
  isaretler: [dikdortgen(2, 2, 5, 5), dikdortgen(203, 290, 5, 5)],
};

describe('the cut drawing', () => {
  it('keeps lists of 2 points or more, closes those of 3 or more and drops non-finite points', () => {
    const c = kesimCizimi(100, 50, [
      [{ x: 1, y: 1 }],
      [
        { x: 1, y: 1 },
        { x: 2, y: 2 },
      ],
      [{ x: 1, y: 1 }, { x: NaN, y: 3 }, { x: 5, y: Infinity }, { x: 4, y: 4 }],
      dikdortgen(0, 0, 10, 10),
    ]);
    expect(c.cizgiler.map((k) => [k.noktalar.length, k.kapali])).toEqual([
      [2, false],
      [2, false],
      [4, true],
    ]);
    expect(c.cizgiler[1].noktalar).toEqual([
      { x: 1, y: 1 },
      { x: 4, y: 4 },
    ]);
  });
});

describe('DXF numbers', () => {
  it.each([
    [210, '210.0'],
    [12.34567, '12.3457'],
    [-0.00001, '0.0'],
    [-0, '0.0'],
    [0, '0.0'],
    [0.5, '0.5'],
    [-3, '-3.0'],
    [1e-7, '0.0'],
    [0.00005, '0.0001'],
    [NaN, '0.0'],
    [Infinity, '0.0'],
    [1e21, '1000000000000000000000.0'],
  ])('%s is written %s', (v, metin) => expect(dxfSayisi(v)).toBe(metin));

  it('writes huge numbers in plain digits', () => expect(dxfSayisi(-2.5e22)).toMatch(/^-\d{23}\.0$/));
});

describe('HPGL', () => {
  it('writes a closed rectangle from its nearest corner round and back to it', () => {
    const c = kesimCizimi(100, 100, [dikdortgen(10, 10, 20, 30)]);
    // Nearest to the bottom-left origin (0, 100) is the corner (10, 40).
    expect(hpglYaz(c)).toBe('IN;\nPA;\nSP1;\nPU400,2400;\nPD400,3600,1200,3600,1200,2400,400,2400;\nPU;\nSP0;\n');
  });

  it('splits an open polyline of 250 points into PD runs of 100, 100 and 49', () => {
    const noktalar = Array.from({ length: 250 }, (_, i) => ({ x: i, y: i % 2 }));
    const c: KesimCizimiVerisi = { genislik: 300, yukseklik: 10, cizgiler: [cizgi('CutContour', noktalar, false)] };
    const satirlar = hpglYaz(c).trimEnd().split('\n');
    expect(satirlar.filter((s) => s.startsWith('PU')).length).toBe(2); // the polyline's and the final PU;
    expect(satirlar.filter((s) => s.startsWith('PD')).map((s) => s.split(',').length / 2)).toEqual([100, 100, 49]);
    expect(satirlar[3]).toBe('PU0,400;');
  });

  it('merges equal points and skips a polyline left with one point', () => {
    const c: KesimCizimiVerisi = {
      genislik: 10,
      yukseklik: 10,
      cizgiler: [
        cizgi('CutContour', [
          { x: 1, y: 1 },
          { x: 1.001, y: 1.001 },
        ]),
        cizgi('CutContour', [
          { x: 2, y: 2 },
          { x: 2, y: 2 },
          { x: 3, y: 2 },
        ], false),
      ],
    };
    expect(hpglYaz(c)).toBe('IN;\nPA;\nSP1;\nPU80,320;\nPD120,320;\nPU;\nSP0;\n');
  });
});

describe('cutting order', () => {
  const turlu: KesimCizimiVerisi = {
    genislik: 100,
    yukseklik: 100,
    cizgiler: [cizgi('ThruCut', dikdortgen(0, 0, 100, 100)), cizgi('KissCut', dikdortgen(10, 10, 10, 10))],
  };

  it('cuts a kiss cut before a through cut: pen 2 before pen 5, KISSCUT before THRUCUT', () => {
    const plt = hpglYaz(turlu);
    expect(plt.indexOf('SP2;')).toBeLessThan(plt.indexOf('SP5;'));
    const dxf = dxfYaz(turlu).split('\r\n');
    const katmanlar = dxf.filter((_, i) => dxf[i - 1] === '  8' && dxf[i - 3] === '  0' && dxf[i - 2] === 'POLYLINE');
    expect(katmanlar).toEqual(['KISSCUT', 'THRUCUT']);
  });

  it.each([
    ['ust', { x: 0, y: 100 }, dikdortgen(5, 80, 10, 10)],
    ['alt', { x: 100, y: 0 }, dikdortgen(85, 5, 10, 10)],
  ] as const)('with the entering edge %s the first cut is the one nearest %j', (giren, _koşe, yakin) => {
    const c = kesimCizimi(100, 100, [dikdortgen(45, 45, 10, 10), yakin, dikdortgen(85, 85, 10, 10), dikdortgen(5, 5, 10, 10)], 'CutContour', undefined, giren);
    const ilk = kesimSirasi(c.cizgiler, giren === 'alt' ? { x: 100, y: 0 } : { x: 0, y: 100 })[0];
    expect(new Set(ilk.noktalar.map((n) => `${n.x},${n.y}`))).toEqual(new Set(yakin.map((n) => `${n.x},${n.y}`)));
  });

  it('reverses an open polyline whose end is nearer and starts the next search where it ended', () => {
    const a = cizgi('CutContour', [{ x: 50, y: 0 }, { x: 1, y: 99 }], false);
    const b = cizgi('CutContour', [{ x: 60, y: 0 }, { x: 90, y: 0 }], false);
    const sira = kesimSirasi([b, a], { x: 0, y: 100 });
    expect(sira.map((k) => k.noktalar)).toEqual([
      [{ x: 1, y: 99 }, { x: 50, y: 0 }],
      [{ x: 60, y: 0 }, { x: 90, y: 0 }],
    ]);
  });
});

const bozukNoktali: KesimCizimiVerisi = {
  genislik: 100,
  yukseklik: 100,
  cizgiler: [
    cizgi('CutContour', [{ x: 10, y: 10 }, { x: NaN, y: 5 }, { x: 20, y: -Infinity }, { x: 30, y: 10 }, { x: -0.00001, y: 1e-9 }]),
  ],
  isaretler: [[{ x: 1, y: 1 }, { x: Infinity, y: 1 }, { x: 2, y: 2 }]],
};
const sonlu = (n: Nokta) => Number.isFinite(n.x) && Number.isFinite(n.y);

describe('bad points never reach a file', () => {
  it('drops non-finite points and writes no exponent and no -0', () => {
    const dxf = dxfYaz(bozukNoktali);
    const plt = hpglYaz(bozukNoktali);
    for (const metin of [dxf, plt]) {
      expect(metin).not.toMatch(/NaN|Infinity|\de[+-]?\d|(^|[^\d])-0(?![.\d])|-0\.0\r/);
    }
    expect(plt).toContain('PD1200,3600,0,4000,400,3600;');
  });
});

describe('DXF and PLT read by outside tools', () => {
  const cizimler: [string, KesimCizimiVerisi][] = [
    ['five kinds with marks', karisik],
    ['entering bottom first', { ...karisik, giren: 'alt', isaretler: undefined }],
    ['one rectangle', kesimCizimi(90, 50, [dikdortgen(5, 5, 80, 40)])],
    [
      'many small labels',
      kesimCizimi(
        320,
        450,
        Array.from({ length: 48 }, (_, i) => dikdortgen(10 + (i % 6) * 50, 10 + Math.floor(i / 6) * 54, 45.5, 50.25)),
      ),
    ],
    ['non-finite points dropped', bozukNoktali],
  ];

  let okumalar: EzdxfOkumasi[] = [];
  beforeAll(() => {
    okumalar = ezdxfIleOku(cizimler.map(([, c]) => dxfYaz(c)));
  });

  it.each(cizimler.map((d, i) => [...d, i] as const))('ezdxf reads %s clean, as R12, with the same layers and vertices', (_ad, c, i) => {
    const okunan = okumalar[i];
    expect(okunan.surum).toBe('AC1009');
    expect(okunan.hatalar).toBe(0);
    const turler = ['Crease', 'Perf', 'KissCut', 'CutContour', 'ThruCut'].filter((t) => c.cizgiler.some((k) => k.tur === t));
    const adlar: Record<string, [string, number]> = {
      Crease: ['CREASE', 5],
      Perf: ['PERF', 3],
      KissCut: ['KISSCUT', 4],
      CutContour: ['CUTCONTOUR', 6],
      ThruCut: ['THRUCUT', 1],
    };
    const beklenenKatmanlar: [string, number][] = [['0', 7]];
    if (c.isaretler?.length) beklenenKatmanlar.push(['REGMARK', 7]);
    beklenenKatmanlar.push(...turler.map((t) => adlar[t]));
    expect(okunan.katmanlar).toEqual(beklenenKatmanlar);
    const isaretler = (c.isaretler ?? []).map((i) => ({
      kapali: i.filter(sonlu).length >= 3,
      noktalar: i.filter(sonlu).map((n) => [n.x, c.yukseklik - n.y]),
    }));
    expect(okunan.cizgiler.map((k) => ({ kapali: k.kapali, noktalar: k.noktalar }))).toEqual([
      ...isaretler,
      ...beklenenCizgiler(c),
    ]);
  });

  it.each(cizimler.map((d, i) => [...d, i] as const))('dxf-parser reads %s as ezdxf does', (_ad, c, i) => {
    const okunan = new DxfParser().parseSync(dxfYaz(c));
    expect(okunan?.header.$ACADVER).toBe('AC1009');
    const katmanlar = Object.values(okunan?.tables.layer.layers ?? {}).map((k) => [k.name, k.colorIndex]);
    expect(katmanlar).toEqual(okumalar[i].katmanlar);
    const cizgiler = (okunan?.entities ?? []).map((e) => {
      const p = e as unknown as { layer: string; shape?: boolean; vertices: { x: number; y: number }[] };
      return { katman: p.layer, kapali: p.shape === true, noktalar: p.vertices.map((v) => [v.x, v.y]) };
    });
    expect(cizgiler).toEqual(okumalar[i].cizgiler);
  });

  it.each(cizimler)('hp2xx renders %s with no ignored command and the expected range', (_ad, c) => {
    const plt = hpglYaz(c);
    const r = hp2xxIleCiz(plt);
    expect(r.durum).toBe(0);
    expect(r.yok).toBe(0);
    expect(r.beklenmedik).toBe(0);
    expect(r.siyah).toBeGreaterThan(0);
    const xler: number[] = [];
    const yler: number[] = [];
    for (const k of c.cizgiler) {
      for (const n of k.noktalar.filter(sonlu)) {
        xler.push(Math.round(n.x * 40));
        yler.push(Math.round((c.yukseklik - n.y) * 40));
      }
    }
    expect(r.aralik).toBe(`(${Math.min(...xler)}, ${Math.min(...yler)}) ... (${Math.max(...xler)}, ${Math.max(...yler)})`);
  });
});

describe('cut files of a job', () => {
  const etiketler = [cizgi('CutContour', dikdortgen(10, 10, 40, 30)), cizgi('CutContour', dikdortgen(60, 10, 40, 30))];
  const sayfa = (cizgiler: readonly KesimCizgisi[]) => ({ genislik: 110, yukseklik: 50, cizgiler });

  it('gives 10 sheets of one imposition one file named kesim', () => {
    const sonuc = kesimDosyalariniYaz('dxf', Array.from({ length: 10 }, () => sayfa(etiketler)));
    expect(sonuc.map((d) => [d.ek, d.uzanti, d.tabakalar, d.cizgi])).toEqual([
      ['kesim', 'dxf', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], 2],
    ]);
    expect(new TextDecoder().decode(sonuc[0].bytes)).toBe(dxfYaz({ genislik: 110, yukseklik: 50, cizgiler: etiketler }));
  });

  it('compares equal lines by their text when the lists differ, and marks apart', () => {
    const kopya = etiketler.map((k) => ({ ...k, noktalar: [...k.noktalar] }));
    const isaret1 = [dikdortgen(1, 1, 3, 3)];
    const isaret2 = [dikdortgen(1, 45, 3, 3)];
    const sonuc = kesimDosyalariniYaz('plt', [sayfa(etiketler), sayfa(kopya), sayfa(kopya)], [isaret1, isaret2, isaret1]);
    expect(sonuc.map((d) => [d.ek, d.tabakalar])).toEqual([
      ['kesim-1', [1, 3]],
      ['kesim-2', [2]],
    ]);
  });

  it('leaves sheets without cut lines out, and gives no file when none has any', () => {
    const sonuc = kesimDosyalariniYaz('plt', [sayfa([]), sayfa(etiketler), sayfa([])]);
    expect(sonuc.map((d) => [d.ek, d.tabakalar])).toEqual([['kesim', [2]]]);
    expect(kesimDosyalariniYaz('dxf', [sayfa([]), sayfa([])])).toEqual([]);
  });

  it('sends the cut PDF as it is', () => {
    const pdf = new TextEncoder().encode('%PDF-1.7\n');
    expect(kesimPdfCiktisi(pdf)).toEqual({ ek: 'kesim', uzanti: 'pdf', bytes: pdf, tabakalar: [], cizgi: 0 });
  });

  it.each([
    [[], ''],
    [[3], '3'],
    [[1, 2, 3, 5, 7, 8], '1–3, 5, 7–8'],
    [[4, 2, 2, 3], '2–4'],
  ])('sheets %j are %s', (n, metin) => expect(tabakaAraliklari(n)).toBe(metin));

  it('words the note after saving', () => {
    expect(kesimKayitIletisi('dxf', [])).toBe('');
    expect(kesimKayitIletisi('pdf', [{ ad: 'Is_kesim.pdf', tabakalar: [] }])).toBe("Kesim PDF'i de kaydedildi: Is_kesim.pdf");
    expect(kesimKayitIletisi('plt', [{ ad: 'Is_kesim.plt', tabakalar: [1] }])).toBe(
      'Kesim dosyası (PLT) de kaydedildi: Is_kesim.plt',
    );
    expect(
      kesimKayitIletisi('dxf', [
        { ad: 'Is_kesim-1.dxf', tabakalar: [1, 2, 3] },
        { ad: 'Is_kesim-2.dxf', tabakalar: [4] },
      ]),
    ).toBe('Tabakaların kesim düzeni farklı, 2 kesim dosyası (DXF) kaydedildi: Is_kesim-1.dxf (tabaka 1–3), Is_kesim-2.dxf (tabaka 4)');
  });
});

describe('cutting order of many polylines', () => {
  it('finds through the grid exactly the order of the plain search, ties included', () => {
    let tohum = 7;
    const r = () => ((tohum = (Math.imul(tohum, 1103515245) + 12345) >>> 0) / 2 ** 32);
    for (const [adet, izgaraAdimi] of [
      [300, 1],
      [500, 10],
      [200, 0.001],
    ] as const) {
      const cizgiler: KesimCizgisi[] = [];
      for (let i = 0; i < adet; i++) {
        // Coordinates on a coarse lattice, so many distances tie.
        const x = Math.round((r() * 400) / izgaraAdimi) * izgaraAdimi;
        const y = Math.round((r() * 300) / izgaraAdimi) * izgaraAdimi;
        const tur = (['KissCut', 'CutContour', 'ThruCut'] as const)[i % 3];
        if (i % 4 === 0) cizgiler.push(cizgi(tur, [{ x, y }, { x: x + 10, y: y + 5 }], false));
        else cizgiler.push(cizgi(tur, dikdortgen(x, y, 1 + (i % 7), 1 + (i % 5))));
      }
      for (const bas of [{ x: 0, y: 300 }, { x: 400, y: 0 }, { x: -1000, y: 5000 }, { x: 200, y: 150 }]) {
        expect(kesimSirasi(cizgiler, bas)).toEqual(kesimSirasi(cizgiler, bas, true));
      }
    }
  });
});
