// A minimal CFF writer for the tests: every offset in the Top DICT is written in five bytes, so
// the layout can be computed before the offsets are known.

export interface CffTanimi {
  surum?: number;
  basBoyu?: number;
  ofsetBoyu?: number;
  adlar?: string[];
  ustSayisi?: number;
  dizeler?: string[];
  genel?: Uint8Array[];
  cizimler: Uint8Array[];
  /** A predefined charset number, or the bytes of a custom charset. */
  charset?: number | Uint8Array;
  yerel?: Uint8Array[];
  cizimTuru?: number;
  /** Raw Top DICT bytes added before the writer's own entries. */
  ekUst?: number[];
  /** Raw Top DICT bytes added after the writer's own entries. */
  ustSonu?: number[];
  cid?: { ros?: number[]; fdSelect?: Uint8Array; fdYerel?: (Uint8Array[] | null)[]; fdArrayYok?: boolean };
}

const ISLECLER: Record<string, number> = {
  hstem: 1, vstem: 3, vmoveto: 4, rlineto: 5, callsubr: 10, return: 11, endchar: 14,
  hstemhm: 18, hintmask: 19, cntrmask: 20, rmoveto: 21, callgsubr: 29,
};

/** A charstring: numbers as operands, names as operators, "12 x" as an escaped operator. */
export function ciz(...parcalar: (number | string)[]): Uint8Array {
  const b: number[] = [];
  for (const p of parcalar) {
    if (typeof p === 'number') {
      if (Number.isInteger(p) && p >= -107 && p <= 107) b.push(p + 139);
      else if (Number.isInteger(p)) b.push(28, (p >> 8) & 0xff, p & 0xff);
      else {
        const v = Math.round(p * 65536);
        b.push(255, (v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff);
      }
    } else if (p.startsWith('12 ')) b.push(12, Number(p.slice(3)));
    else if (p in ISLECLER) b.push(ISLECLER[p]);
    else b.push(Number(p));
  }
  return Uint8Array.from(b);
}

export function dizin(parcalar: Uint8Array[], boy = 4): number[] {
  if (parcalar.length === 0) return [0, 0];
  const b = [(parcalar.length >> 8) & 0xff, parcalar.length & 0xff, boy];
  let k = 1;
  const yaz = (v: number) => {
    for (let i = boy - 1; i >= 0; i--) b.push(Math.floor(v / 256 ** i) & 0xff);
  };
  yaz(k);
  for (const p of parcalar) yaz((k += p.length));
  for (const p of parcalar) b.push(...p);
  return b;
}

const int5 = (v: number) => [29, (v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];
const op = (n: number) => (n >= 1200 ? [12, n - 1200] : [n]);
const metin = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

function ozelSozluk(yerel: Uint8Array[] | null | undefined): { sozluk: number[]; altlar: number[] } {
  if (!yerel) return { sozluk: [], altlar: [] };
  // Subrs is relative to the Private DICT, which is exactly this 6-byte DICT.
  return { sozluk: [...int5(6), ...op(19)], altlar: dizin(yerel) };
}

export function cffYaz(t: CffTanimi): Uint8Array {
  const adlar = dizin((t.adlar ?? ['Deneme']).map(metin));
  const dizeler = dizin((t.dizeler ?? []).map(metin));
  const genel = dizin(t.genel ?? []);
  const cizimler = dizin(t.cizimler);
  const charset = typeof t.charset === 'object' ? Array.from(t.charset) : [];
  const ozel = ozelSozluk(t.yerel);
  const fdOzeller = (t.cid?.fdYerel ?? [null]).map(ozelSozluk);
  const fdSecim = Array.from(t.cid?.fdSelect ?? [3, 0, 1, 0, 0, 0, (t.cizimler.length >> 8) & 0xff, t.cizimler.length & 0xff]);

  const ustYaz = (k: Record<string, number>): number[] => {
    const b = [...(t.ekUst ?? [])];
    if (t.cid) {
      const ros = t.cid.ros ?? [391 + (t.dizeler ?? []).indexOf('Adobe'), 391 + (t.dizeler ?? []).indexOf('Identity'), 0];
      for (const v of ros) b.push(...int5(v));
      b.push(...op(1230));
    }
    if (t.cizimTuru !== undefined) b.push(...int5(t.cizimTuru), ...op(1206));
    b.push(...int5(k.cizimler), ...op(17));
    if (typeof t.charset === 'number') b.push(...int5(t.charset), ...op(15));
    else if (t.charset) b.push(...int5(k.charset), ...op(15));
    if (t.cid) {
      if (!t.cid.fdArrayYok) b.push(...int5(k.fdDizisi), ...op(1236), ...int5(k.fdSecim), ...op(1237));
    } else if (t.yerel) b.push(...int5(ozel.sozluk.length), ...int5(k.ozel), ...op(18));
    b.push(...(t.ustSonu ?? []));
    return b;
  };
  const ustBoyu = ustYaz({ cizimler: 0, charset: 0, ozel: 0, fdDizisi: 0, fdSecim: 0 }).length;
  const ustDizinBoyu = dizin([new Uint8Array(ustBoyu)]).length;
  const basBoyu = t.basBoyu ?? 4;
  let k = Math.max(basBoyu, 4) + adlar.length + ustDizinBoyu + dizeler.length + genel.length;
  const konum: Record<string, number> = {};
  konum.cizimler = k;
  k += cizimler.length;
  konum.charset = k;
  k += charset.length;
  konum.ozel = k;
  k += ozel.sozluk.length + ozel.altlar.length;
  // Each font DICT's Private DICT and subroutines, then the FDArray, then FDSelect.
  const fdOzelKonumlari: number[] = [];
  for (const o of fdOzeller) {
    fdOzelKonumlari.push(k);
    k += o.sozluk.length + o.altlar.length;
  }
  const fdSozlukleri = fdOzeller.map((o, i) =>
    Uint8Array.from(o.sozluk.length ? [...int5(o.sozluk.length), ...int5(fdOzelKonumlari[i]), ...op(18)] : []),
  );
  konum.fdDizisi = k;
  const fdDizisi = dizin(fdSozlukleri);
  k += fdDizisi.length;
  konum.fdSecim = k;

  const ust = Uint8Array.from(ustYaz(konum));
  const b: number[] = [t.surum ?? 1, 0, basBoyu, t.ofsetBoyu ?? 4];
  while (b.length < basBoyu) b.push(0);
  b.push(...adlar);
  // Another Top DICT count only serves to be refused: the offsets after it no longer matter.
  b.push(...dizin(Array.from({ length: t.ustSayisi ?? 1 }, () => ust)));
  b.push(...dizeler, ...genel, ...cizimler, ...charset, ...ozel.sozluk, ...ozel.altlar);
  for (const o of fdOzeller) b.push(...o.sozluk, ...o.altlar);
  if (t.cid) b.push(...fdDizisi, ...fdSecim);
  return Uint8Array.from(b);
}

/** A CID-keyed Adobe-Identity font whose glyph i has CID i. */
export function cidYaz(cizimler: Uint8Array[], ek: Partial<CffTanimi> = {}): Uint8Array {
  const n = cizimler.length;
  return cffYaz({
    dizeler: ['Adobe', 'Identity'],
    cizimler,
    charset: n > 1 ? Uint8Array.of(2, 0, 1, ((n - 2) >> 8) & 0xff, (n - 2) & 0xff) : Uint8Array.of(0),
    cid: {},
    ...ek,
  });
}
