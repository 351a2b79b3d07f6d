import { describe, expect, it } from 'vitest';
import {
  code39Coz,
  code39CubuklardanOku,
  code39Cubuklari,
  CODE39_DESENLERI,
  DUPLO_BARKOD_KIMLIGI,
  duploBarkodIsareti,
  isaretCizimi,
  isaretKonumlari,
  ISARETLER_SIGMIYOR,
  makineIsaretiMi,
  makineIsaretiniNormallestir,
  makineIsaretiOnAyari,
  makineIsaretiOzeti,
  makineIsaretleri,
  mmMetni,
  programNumarasi,
  type MakineIsareti,
} from './makineIsareti';
import { eyeMarkBuYuzdeMi } from './eyeMarkKurallari';

const SRA3 = { w: 320, h: 450 };
const pdfMetni = (uri: string) => atob(uri.slice(uri.indexOf(',') + 1));

function ogeler(metin: string): string[] {
  const s = ('*' + metin + '*').split('');
  const o: string[] = [];
  s.forEach((ch, i) => {
    if (i > 0) o.push('n');
    o.push(...CODE39_DESENLERI[ch].split(''));
  });
  return o;
}

describe('Code 39', () => {
  it('three digits take 79 narrow units and 5 bars per character', () => {
    const r = code39Cubuklari('007');
    expect(r.genislik).toBe(79);
    expect(r.cubuklar).toHaveLength(25);
    expect(r.cubuklar[0]).toEqual([0, 1]);
    // The first character's last bar ends at 15, the gap puts the next character at 16.
    expect(r.cubuklar[5][0]).toBe(16);
    expect(code39Cubuklari('').genislik).toBe(31);
  });

  it('refuses anything but digits', () => {
    expect(() => code39Cubuklari('7A')).toThrow('Code 39 barkodu yalnız rakam alır.');
  });

  it.each([
    ['a valid symbol', ogeler('007'), '007'],
    ['a missing gap element', ogeler('007').slice(0, -1), null],
    ['a wide gap between characters', ogeler('12').map((e, i) => (i === 9 ? 'w' : e)), null],
    ['only start and stop', ogeler(''), null],
    ['an unknown pattern', ['w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w'], null],
  ])('code39Coz: %s', (_, o, beklenen) => {
    expect(code39Coz(o)).toBe(beklenen);
  });

  it('reads the bar list in either order and upside down', () => {
    const { cubuklar, genislik } = code39Cubuklari('042');
    const mm = cubuklar.map(([p, q]) => [100 + p * 0.3, q * 0.3] as [number, number]);
    expect(code39CubuklardanOku(mm)).toBe('042');
    expect(code39CubuklardanOku([...mm].reverse())).toBe('042');
    const ters = cubuklar.map(([p, q]) => [(genislik - p - q) * 0.3, q * 0.3] as [number, number]);
    expect(code39CubuklardanOku(ters)).toBe('042');
    expect(code39CubuklardanOku(mm.slice(0, 9))).toBeNull();
    expect(code39CubuklardanOku(mm.map(([x]) => [x, 0] as [number, number]))).toBeNull();
  });
});

describe('program numbers', () => {
  it.each([
    [7, 3, '007'],
    [7, 2, '07'],
    [80, 2, '80'],
    [81, 2, null],
    [250, 3, '250'],
    [251, 3, null],
    [0, 3, null],
    [2.5, 3, null],
    ['7', 3, null],
    [7, undefined, '007'],
  ])('%s with %s digits gives %s', (no, hane, beklenen) => {
    expect(programNumarasi(no, hane)).toBe(beklenen);
  });

  it('a number out of range generates no barcode mark', () => {
    for (const [no, hane] of [
      [81, 2],
      [251, 3],
    ] as const) {
      const ayar = { ...makineIsaretiOnAyari('duplo'), barkodNo: no, barkodHane: hane } as MakineIsareti;
      expect(duploBarkodIsareti(ayar, SRA3)).toBeNull();
      const n = makineIsaretiniNormallestir({ tur: 'duplo', barkodNo: no, barkodHane: hane })!;
      expect(n.barkodNo).toBeUndefined();
      expect(makineIsaretleri(n, SRA3).map((m) => m.id)).toEqual(['makine-1']);
    }
  });
});

describe('normalising', () => {
  it.each([
    ['no object', 7, undefined],
    ['an unknown type falls back to the general preset', { tur: 'xyz' }, { ...makineIsaretiOnAyari('diger') }],
    [
      'numbers are clamped and wrong values take the preset',
      { tur: 'summa', olcu: 99, kalinlik: 0, kenar: -5, ara: Infinity, bosluk: 'x', sekil: 'yildiz' },
      { tur: 'summa', sekil: 'kare', olcu: 50, kalinlik: 0.1, kenar: 0, ara: 200, bosluk: 9 },
    ],
    [
      'duplo keeps its place, digits and a valid program number',
      { tur: 'duplo', barkodNo: 7 },
      { ...makineIsaretiOnAyari('duplo'), barkodNo: 7 },
    ],
    ['a bad digit count takes the preset', { tur: 'duplo', barkodHane: 4, barkodNo: 200 }, { ...makineIsaretiOnAyari('duplo'), barkodNo: 200 }],
  ])('%s', (_, girdi, beklenen) => {
    expect(makineIsaretiniNormallestir(girdi)).toEqual(beklenen);
  });
});

describe('mark places per preset', () => {
  const duplo = { ...makineIsaretiOnAyari('duplo'), barkodNo: 7 };

  it('Duplo on SRA3 with the top edge entering: L at the top right, bars end 25 mm from the right', () => {
    const isaretler = makineIsaretleri(duplo, SRA3, 'ust');
    expect(isaretleri(isaretler)).toEqual([
      ['makine-1', 305, 5, 10, 10, 'front'],
      [DUPLO_BARKOD_KIMLIGI, expect.any(Number), 5, expect.any(Number), 6, 'front'],
    ]);
    expect(isaretKonumlari(duplo, SRA3, 'ust')).toEqual([{ x: 305, y: 5, kose: 'gu' }]);
    const b = isaretler[1];
    // Box: quiet zone of 3 mm on each side of 79 units of 0.3 mm.
    expect(b.width).toBeCloseTo(29.7, 6);
    expect(b.x + b.width - 3).toBeCloseTo(320 - 25, 6);
    expect(b.name).toBe('Duplo barkod 007');
    const icerik = pdfMetni(b.pdf!);
    // The first bar starts after the quiet zone: 10 modules of 0.3 mm.
    expect(icerik).toContain('8.5039 0 0.8504 17.0079 re');
  });

  it('Duplo with the bottom edge entering: L at the bottom left, barcode turned at the bottom', () => {
    expect(isaretKonumlari(duplo, SRA3, 'alt')).toEqual([{ x: 5, y: 435, kose: 'sa' }]);
    const ust = duploBarkodIsareti(duplo, SRA3, 'ust')!;
    const alt = duploBarkodIsareti(duplo, SRA3, 'alt')!;
    expect(alt.y).toBe(450 - 5 - 6);
    expect(alt.x).toBeCloseTo(320 - ust.x - ust.width, 6);
    // Turned: the start bar lands at the far end, (10 + 79 - 1) modules of 0.3 mm from the box's left.
    const ilk = (u: string) => /k\n([\d.]+) 0 ([\d.]+)/.exec(pdfMetni(u))!;
    expect(Number(ilk(alt.pdf!)[1])).toBeCloseTo((88 * 0.3 * 72) / 25.4, 3);
    expect(pdfMetni(alt.pdf!)).not.toBe(pdfMetni(ust.pdf!));
  });

  it('Summa on a portrait sheet: four corners and two intermediate pairs', () => {
    const k = isaretKonumlari(makineIsaretiOnAyari('summa'), SRA3);
    expect(k.slice(0, 4)).toEqual([
      { x: 10, y: 10 },
      { x: 307, y: 10 },
      { x: 10, y: 437 },
      { x: 307, y: 437 },
    ]);
    expect(k).toHaveLength(8);
    expect(k[4].y).toBeCloseTo(10 + 427 / 3, 9);
    expect(k[6].y).toBeCloseTo(10 + (2 * 427) / 3, 9);
    expect(k.slice(4).map((p) => p.x)).toEqual([10, 307, 10, 307]);
  });

  it('landscape sheets carry the intermediate marks along the top and bottom', () => {
    const k = isaretKonumlari(makineIsaretiOnAyari('summa'), { w: 450, h: 320 });
    expect(k.slice(4).map((p) => p.y)).toEqual([10, 307, 10, 307]);
  });

  it('a tiny spacing never lets marks overlap', () => {
    const ayar = makineIsaretiniNormallestir({ tur: 'summa', ara: 0.01 })!;
    const k = isaretKonumlari(ayar, SRA3);
    // 427 mm between the corner marks, 3 mm marks: at most 142 intervals.
    expect(k.length).toBe(4 + 2 * 141);
    const sol = k.filter((p) => p.x === 10).map((p) => p.y).sort((a, b) => a - b);
    for (let i = 1; i < sol.length; i++) expect(sol[i] - sol[i - 1]).toBeGreaterThanOrEqual(3 - 1e-9);
    // Spacings that keep marks apart are unchanged.
    expect(isaretKonumlari({ ...ayar, ara: 100 }, SRA3)).toHaveLength(4 + 2 * 4);
  });

  it('marks that do not fit: none, and the summary says so', () => {
    const ayar = makineIsaretiniNormallestir({ tur: 'graphtec', kenar: 100, olcu: 50 })!;
    expect(isaretKonumlari(ayar, { w: 300, h: 300 })).toEqual([]);
    expect(makineIsaretleri(ayar, { w: 300, h: 300 })).toEqual([]);
    expect(makineIsaretiOzeti(ayar, { w: 300, h: 300 })).toBe(ISARETLER_SIGMIYOR);
    const duploSigmaz = { ...duplo, kenar: 100, olcu: 50 };
    expect(makineIsaretleri(duploSigmaz, { w: 120, h: 120 })).toEqual([]);
  });

  it('generated marks: ids, names, one PDF per corner, front only for Duplo', () => {
    const m = makineIsaretleri(makineIsaretiOnAyari('saga'), SRA3);
    expect(m.map((x) => x.id)).toEqual(['makine-1', 'makine-2', 'makine-3', 'makine-4']);
    expect(m[0].name).toBe('Saga ARMS 1');
    expect(new Set(m.map((x) => x.pdf)).size).toBe(4);
    expect(m.every((x) => x.faces === 'all' && x.layer === 'over' && x.bosluk === 5)).toBe(true);
    const kareler = makineIsaretleri(makineIsaretiOnAyari('summa'), SRA3);
    expect(new Set(kareler.map((x) => x.pdf)).size).toBe(1);
    expect(makineIsaretiMi(m[0])).toBe(true);
    expect(makineIsaretiMi({ id: 'abc' })).toBe(false);
    expect(makineIsaretiMi(duploBarkodIsareti(duplo, SRA3))).toBe(true);
  });
});

function isaretleri(m: ReturnType<typeof makineIsaretleri>) {
  return m.map((x) => [x.id, x.x, x.y, x.width, x.height, x.faces]);
}

describe('mark drawings', () => {
  it.each([
    ['kare', 'su', '0 0 0 1 k\n0 0 8.5039 8.5039 re f'],
    ['kose', 'su', '0 0 0 1 K\n1.4173 w 0 J 0 j\n8.5039 7.7953 m\n0.7087 7.7953 l\n0.7087 0 l\nS'],
    ['kose', 'ga', '0 0 0 1 K\n1.4173 w 0 J 0 j\n0 0.7087 m\n7.7953 0.7087 l\n7.7953 8.5039 l\nS'],
  ] as const)('%s %s', (sekil, kose, beklenen) => {
    expect(isaretCizimi(sekil, 3, 0.5, kose)).toBe(beklenen);
  });

  it('a circle is four arcs about its centre', () => {
    const c = isaretCizimi('daire', 5, 0.5).split('\n');
    expect(c[0]).toBe('0 0 0 1 k');
    expect(c[1]).toBe('14.1732 7.0866 m');
    expect(c.filter((s) => s.endsWith(' c'))).toHaveLength(4);
    expect(c[5].endsWith('14.1732 7.0866 c')).toBe(true);
    expect(c[6]).toBe('f');
  });

  it('the stroke is never wider than half the arm', () => {
    expect(isaretCizimi('kose', 2, 3)).toContain('2.8346 w');
  });
});

describe('summary', () => {
  it.each([
    ['duplo', 'ust', { barkodNo: 7 }, 'Sağ üst köşede 1 işaret · 10 mm köşe (L), çizgi 1 mm · %100 siyah (K) · Code 39 barkod 007'],
    ['duplo', 'alt', {}, 'Sol alt köşede 1 işaret · 10 mm köşe (L), çizgi 1 mm · %100 siyah (K)'],
    ['summa', 'ust', {}, '4 köşe + 4 ara işaret · 3 mm dolu kare · %100 siyah (K)'],
    ['zund', 'ust', { olcu: 5.255 }, '4 köşe · Ø 5,26 mm dolu daire · %100 siyah (K)'],
  ] as const)('%s %s', (tur, giren, ek, beklenen) => {
    const ayar = makineIsaretiniNormallestir({ tur, ...ek })!;
    expect(makineIsaretiOzeti(ayar, SRA3, mmMetni, giren)).toBe(beklenen);
  });

  it('takes the caller\'s formatter', () => {
    expect(makineIsaretiOzeti(makineIsaretiOnAyari('diger'), SRA3, (v) => `${v}!`)).toBe('4 köşe · 5! dolu kare · %100 siyah (K)');
  });
});

describe('marks per face', () => {
  it.each([
    [{ faces: 'front' }, 1, true, false],
    [{ faces: 'back' }, 1, false, false],
    [{ faces: 'back' }, 1, true, true],
    [{ faces: 'all' }, 2, true, true],
    [{ faces: 'all', sheets: '1-3, 5;7' }, 4, false, false],
    [{ faces: 'all', sheets: '1-3, 5;7' }, 5, false, true],
    [{ faces: 'all', sheets: '3-1' }, 9, false, true],
  ] as const)('%o on sheet %s (back %s): %s', (m, sheet, arka, beklenen) => {
    expect(eyeMarkBuYuzdeMi(m, sheet, arka)).toBe(beklenen);
  });
});
