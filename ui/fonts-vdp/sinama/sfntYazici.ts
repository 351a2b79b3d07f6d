// Small sfnt fonts built in the tests: enough tables for the reader, each one described by its
// fields so that a test can damage exactly one.

export class BaytYazici {
  private b: number[] = [];
  u8(...v: number[]): this {
    for (const x of v) this.b.push(x & 0xff);
    return this;
  }
  u16(...v: number[]): this {
    for (const x of v) this.b.push((x >> 8) & 0xff, x & 0xff);
    return this;
  }
  u32(...v: number[]): this {
    for (const x of v) this.b.push((x >>> 24) & 0xff, (x >>> 16) & 0xff, (x >>> 8) & 0xff, x & 0xff);
    return this;
  }
  metin(s: string): this {
    for (let i = 0; i < s.length; i++) this.b.push(s.charCodeAt(i) & 0xff);
    return this;
  }
  baytlar(v: ArrayLike<number>): this {
    for (let i = 0; i < v.length; i++) this.b.push(v[i]);
    return this;
  }
  get boy(): number {
    return this.b.length;
  }
  bitir(): Uint8Array {
    return Uint8Array.from(this.b);
  }
}

/** An sfnt with the tables in the given order (no checksums: the reader does not check them). */
export function sfntYaz(surum: number | string, tablolar: [string, Uint8Array][]): Uint8Array {
  const y = new BaytYazici();
  if (typeof surum === 'string') y.metin(surum);
  else y.u32(surum);
  y.u16(tablolar.length, 0, 0, 0);
  let konum = 12 + 16 * tablolar.length;
  for (const [etiket, t] of tablolar) {
    y.metin(etiket).u32(0, konum, t.length);
    konum += (t.length + 3) & ~3;
  }
  for (const [, t] of tablolar) {
    y.baytlar(t);
    while (y.boy % 4) y.u8(0);
  }
  return y.bitir();
}

export function headTablosu(birim = 1000, macStyle = 0, kutu = [-50, -200, 900, 800]): Uint8Array {
  return new BaytYazici()
    .u32(0x00010000, 0x00010000, 0, 0x5f0f3cf5)
    .u16(0, birim)
    .u32(0, 0, 0, 0)
    .u16(...kutu.map((v) => v & 0xffff), macStyle, 8, 2, 0, 0)
    .bitir();
}

export function maxpTablosu(glifler: number): Uint8Array {
  return new BaytYazici().u32(0x00005000).u16(glifler).bitir();
}

export function hheaTablosu(ust: number, alt: number, olcuSayisi: number): Uint8Array {
  const y = new BaytYazici().u32(0x00010000).u16(ust & 0xffff, alt & 0xffff);
  while (y.boy < 34) y.u8(0);
  return y.u16(olcuSayisi).bitir();
}

export function hmtxTablosu(genislikler: number[]): Uint8Array {
  const y = new BaytYazici();
  for (const g of genislikler) y.u16(g, 0);
  return y.bitir();
}

/** A format 4 subtable mapping each code of `harita` to its glyph (one segment per code). */
export function bicim4(harita: [number, number][]): Uint8Array {
  const kodlar = [...harita].sort((a, b) => a[0] - b[0]);
  const seg = kodlar.length + 1;
  const y = new BaytYazici().u16(4, 16 + 8 * seg, 0, 2 * seg, 0, 0, 0);
  for (const [k] of kodlar) y.u16(k);
  y.u16(0xffff, 0);
  for (const [k] of kodlar) y.u16(k);
  y.u16(0xffff);
  for (const [k, g] of kodlar) y.u16((g - k) & 0xffff);
  y.u16(1);
  for (let i = 0; i < seg; i++) y.u16(0);
  return y.bitir();
}

export function bicim12(gruplar: [number, number, number][]): Uint8Array {
  const y = new BaytYazici().u16(12, 0).u32(16 + 12 * gruplar.length, 0, gruplar.length);
  for (const g of gruplar) y.u32(...g);
  return y.bitir();
}

export function cmapTablosu(altTablolar: [number, number, Uint8Array][]): Uint8Array {
  const y = new BaytYazici().u16(0, altTablolar.length);
  let konum = 4 + 8 * altTablolar.length;
  for (const [p, e, t] of altTablolar) {
    y.u16(p, e).u32(konum);
    konum += t.length;
  }
  for (const [, , t] of altTablolar) y.baytlar(t);
  return y.bitir();
}

export function postTablosu(surum: number, italik = 0, sabit = 0, adlar?: (number | string)[]): Uint8Array {
  const y = new BaytYazici().u32(surum).u16(italik & 0xffff, 0).u16(0xff9c, 50).u32(sabit, 0, 0, 0, 0);
  if (adlar) {
    y.u16(adlar.length);
    const ozel: string[] = [];
    for (const a of adlar) {
      if (typeof a === 'number') y.u16(a);
      else y.u16(258 + ozel.push(a) - 1);
    }
    for (const a of ozel) y.u8(a.length).metin(a);
  }
  return y.bitir();
}

/** A name table of Windows Unicode records (platform, encoding, language, id, text). */
export function nameTablosu(kayitlar: [number, number, number, number, string, number?][]): Uint8Array {
  const y = new BaytYazici().u16(0, kayitlar.length, 6 + 12 * kayitlar.length);
  const depo = new BaytYazici();
  for (const [p, e, l, id, s, konum] of kayitlar) {
    const bas = depo.boy;
    if (p === 1) depo.metin(s);
    else for (let i = 0; i < s.length; i++) depo.u16(s.charCodeAt(i));
    y.u16(p, e, l, id, depo.boy - bas, konum ?? bas);
  }
  return y.baytlar(depo.bitir()).bitir();
}

export function os2Tablosu(boy: number, fsType: number, agirlik = 700, fsSelection = 0, surum = 4, capHeight = 0): Uint8Array {
  const t = new Uint8Array(boy);
  const g = new DataView(t.buffer);
  const yaz = (k: number, v: number) => {
    if (k + 2 <= boy) g.setUint16(k, v & 0xffff);
  };
  yaz(0, surum);
  yaz(4, agirlik);
  yaz(8, fsType);
  yaz(62, fsSelection);
  yaz(88, capHeight);
  return t;
}

/**
 * The tables of a small valid TrueType font of `glifler` glyphs: the last glyph is a glyph header
 * without contours (and two bytes of padding), the others are empty.
 */
export function temelTablolar(glifler = 4): [string, Uint8Array][] {
  return [
    ['cmap', cmapTablosu([[3, 1, bicim4([[65, 1], [66, 2]])]])],
    ['glyf', new Uint8Array(12)],
    ['loca', new BaytYazici().u16(...new Array(glifler).fill(0), 6).bitir()],
    ['head', headTablosu()],
    ['hhea', hheaTablosu(800, -200, 2)],
    ['hmtx', hmtxTablosu([500, 600])],
    ['maxp', maxpTablosu(glifler)],
    ['name', nameTablosu([[3, 1, 1033, 1, 'Deneme'], [3, 1, 1033, 2, 'Bold'], [3, 1, 1033, 6, 'Deneme-Bold']])],
    ['OS/2', os2Tablosu(96, 8, 700, 0, 4, 700)],
    ['post', postTablosu(0x00020000, -12, 1, [0, 36, 'ozel', 37])],
  ];
}

/** A collection of the given fonts' faces (each font's tables copied under its own directory). */
export function koleksiyonYaz(yuzler: Uint8Array[]): Uint8Array {
  const y = new BaytYazici().metin('ttcf').u32(0x00010000, yuzler.length);
  let konum = 12 + 4 * yuzler.length;
  const konumlar: number[] = [];
  for (const f of yuzler) {
    konumlar.push(konum);
    konum += f.length;
  }
  y.u32(...konumlar);
  // Each face's table offsets are shifted by where the face now starts.
  yuzler.forEach((f, i) => {
    const kopya = f.slice();
    const g = new DataView(kopya.buffer);
    const n = g.getUint16(4);
    for (let t = 0; t < n; t++) g.setUint32(12 + 16 * t + 8, g.getUint32(12 + 16 * t + 8) + konumlar[i]);
    y.baytlar(kopya);
  });
  return y.bitir();
}

/**
 * A tiny TrueType font named `ps` ("Family-Style") with the glyphs A, B and C (codes 65 to 67),
 * widths in units of 1000 per em for .notdef, A, B and C.
 */
export function abcYaziTipi(ps: string, genislikler = [500, 600, 700, 800], fsType = 0): Uint8Array {
  const [aile, stil = 'Regular'] = ps.split('-');
  return sfntYaz(
    0x00010000,
    temelTablolar(4).map(([etiket, tablo]): [string, Uint8Array] => {
      if (etiket === 'cmap') return [etiket, cmapTablosu([[3, 1, bicim4([[65, 1], [66, 2], [67, 3]])]])];
      if (etiket === 'hmtx') return [etiket, hmtxTablosu(genislikler)];
      if (etiket === 'hhea') return [etiket, hheaTablosu(800, -200, 4)];
      if (etiket === 'name') return [etiket, nameTablosu([[3, 1, 1033, 1, aile], [3, 1, 1033, 2, stil], [3, 1, 1033, 6, ps]])];
      if (etiket === 'OS/2') return [etiket, os2Tablosu(96, fsType, 700, 0, 4, 700)];
      if (etiket === 'post') return [etiket, postTablosu(0x00020000, 0, 0, [0, 36, 37, 38])];
      return [etiket, tablo];
    }),
  );
}

/** A simple glyph: one square contour of four on-curve points, `k` units a side. */
export function kareGlif(k = 500): Uint8Array {
  return new BaytYazici()
    .u16(1, 0, 0, k, k) // one contour, its box
    .u16(3, 0) // the last point's index, no instructions
    .u8(1, 1, 1, 1) // four on-curve points with 16-bit coordinates
    .u16(0, k, 0, -k & 0xffff) // x deltas
    .u16(0, 0, k, 0) // y deltas
    .bitir();
}

/** A composite glyph of the given parts, each placed with byte offsets (0, 0) and nothing else. */
export function bilesikGlif(parcalar: number[]): Uint8Array {
  const y = new BaytYazici().u16(0xffff, 0, 0, 500, 500);
  parcalar.forEach((p, i) => y.u16(i < parcalar.length - 1 ? 0x0020 | 0x0002 : 0x0002, p).u8(0, 0));
  return y.bitir();
}

/**
 * A TrueType font named `ps` whose glyphs are the records given (glyph 0 first), with their
 * locations in a long loca, the characters A, B, C… mapped to glyphs 1, 2, 3… and every glyph 600
 * units wide: something a font parser draws and subsets.
 */
export function glifliYaziTipi(ps: string, glifler: Uint8Array[], loca?: number[], kodlar?: [number, number][]): Uint8Array {
  const glyf = new BaytYazici();
  const yerler: number[] = [];
  for (const g of glifler) {
    yerler.push(glyf.boy);
    glyf.baytlar(g);
    while (glyf.boy % 4) glyf.u8(0);
  }
  yerler.push(glyf.boy);
  const head = headTablosu(1000, 0, [0, 0, 600, 600]);
  head[51] = 1;
  const n = glifler.length;
  const [aile, stil = 'Regular'] = ps.split('-');
  const harita: [number, number][] = kodlar ?? Array.from({ length: n - 1 }, (_, i) => [65 + i, i + 1]);
  return sfntYaz(0x00010000, [
    ['cmap', cmapTablosu([[3, 1, bicim4(harita)]])],
    ['glyf', glyf.bitir()],
    ['head', head],
    ['hhea', hheaTablosu(800, -200, n)],
    ['hmtx', hmtxTablosu(new Array(n).fill(600))],
    ['loca', new BaytYazici().u32(...(loca ?? yerler)).bitir()],
    ['maxp', new BaytYazici().u32(0x00010000).u16(n, 4, 1, 8, 2, 2, 0, 0, 0, 0, 0, 0, 2, 2).bitir()],
    ['name', nameTablosu([[3, 1, 1033, 1, aile], [3, 1, 1033, 2, stil], [3, 1, 1033, 4, `${aile} ${stil}`], [3, 1, 1033, 6, ps]])],
    ['OS/2', os2Tablosu(96, 0, 400, 0, 4, 600)],
    ['post', postTablosu(0x00030000)],
  ]);
}
