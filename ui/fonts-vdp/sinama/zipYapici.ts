// Zips written by hand for the tests: members whose declared sizes lie, deflate streams that
// inflate to gigabytes from a few megabytes, a second end record after the first. Made in memory
// by the tests that use them; none is kept as a file.

import pako from 'pako';

export interface ZipUyesi {
  ad: string;
  /** The member's data as it stands in the file (deflated when `yontem` is 8). */
  veri: Uint8Array;
  yontem: 0 | 8;
  /** The sizes the headers declare (default: the true compressed length, and `acik` or the data's length). */
  beyanSikisik?: number;
  beyanAcik?: number;
}

const MIB = 1 << 20;

/**
 * A raw deflate stream of `mib` MiB of the byte `deger`: one MiB deflated once without ending the
 * stream, repeated, then an empty final block. About a kilobyte per MiB.
 */
export function tekduzeAkis(mib: number, deger = 0x20): Uint8Array {
  const parcalar: Uint8Array[] = [];
  const d = new pako.Deflate({ raw: true, level: 9 });
  d.onData = (p: pako.Data) => parcalar.push(p as Uint8Array);
  d.push(new Uint8Array(MIB).fill(deger), 2 /* Z_SYNC_FLUSH: byte-aligned, stream left open */);
  const birim = birlestir(parcalar);
  const akis = new Uint8Array(birim.length * mib + 2);
  for (let i = 0; i < mib; i++) akis.set(birim, i * birim.length);
  // A final fixed-Huffman block holding only its end code.
  akis.set([0x03, 0x00], birim.length * mib);
  return akis;
}

export function birlestir(parcalar: readonly Uint8Array[]): Uint8Array {
  const sonuc = new Uint8Array(parcalar.reduce((n, p) => n + p.length, 0));
  let o = 0;
  for (const p of parcalar) {
    sonuc.set(p, o);
    o += p.length;
  }
  return sonuc;
}

/**
 * A zip of the members as given, its local headers starting at `taban` (for a zip appended to
 * other bytes), with `yorum` as the end record's comment. `kesik` drops the end record's last byte.
 */
export function zipYaz(uyeler: readonly ZipUyesi[], secenek: { taban?: number; yorum?: Uint8Array; yorumBoyu?: number; kesik?: boolean } = {}): Uint8Array {
  const taban = secenek.taban ?? 0;
  const enc = new TextEncoder();
  const yereller: Uint8Array[] = [];
  const merkezler: Uint8Array[] = [];
  let o = 0;
  for (const u of uyeler) {
    const ad = enc.encode(u.ad);
    const sikisik = u.beyanSikisik ?? u.veri.length;
    const acik = u.beyanAcik ?? (u.yontem === 0 ? u.veri.length : 0);
    const y = new Uint8Array(30 + ad.length);
    const yv = new DataView(y.buffer);
    yv.setUint32(0, 0x04034b50, true);
    yv.setUint16(4, 20, true);
    yv.setUint16(8, u.yontem, true);
    yv.setUint32(18, sikisik, true);
    yv.setUint32(22, acik, true);
    yv.setUint16(26, ad.length, true);
    y.set(ad, 30);
    const m = new Uint8Array(46 + ad.length);
    const mv = new DataView(m.buffer);
    mv.setUint32(0, 0x02014b50, true);
    mv.setUint16(4, 20, true);
    mv.setUint16(6, 20, true);
    mv.setUint16(10, u.yontem, true);
    mv.setUint32(20, sikisik, true);
    mv.setUint32(24, acik, true);
    mv.setUint16(28, ad.length, true);
    mv.setUint32(42, taban + o, true);
    m.set(ad, 46);
    yereller.push(y, u.veri);
    merkezler.push(m);
    o += y.length + u.veri.length;
  }
  const merkez = birlestir(merkezler);
  const yorum = secenek.yorum ?? new Uint8Array(0);
  const son = new Uint8Array(22 + yorum.length);
  const sv = new DataView(son.buffer);
  sv.setUint32(0, 0x06054b50, true);
  sv.setUint16(8, uyeler.length, true);
  sv.setUint16(10, uyeler.length, true);
  sv.setUint32(12, merkez.length, true);
  sv.setUint32(16, taban + o, true);
  sv.setUint16(20, secenek.yorumBoyu ?? yorum.length, true);
  son.set(yorum, 22);
  const hepsi = birlestir([...yereller, merkez, son]);
  return secenek.kesik ? hepsi.subarray(0, hepsi.length - 1 - yorum.length) : hepsi;
}

/** The members of a zip as the central directory lists them, inflated (for building variants). */
export function zipUyeleri(zip: Uint8Array): { ad: string; acik: Uint8Array }[] {
  const dv = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  let son = zip.length - 22;
  while (son >= 0 && dv.getUint32(son, true) !== 0x06054b50) son--;
  const adet = dv.getUint16(son + 10, true);
  let p = dv.getUint32(son + 16, true);
  const sonuc: { ad: string; acik: Uint8Array }[] = [];
  for (let k = 0; k < adet; k++) {
    const yontem = dv.getUint16(p + 10, true);
    const sikisik = dv.getUint32(p + 20, true);
    const adBoyu = dv.getUint16(p + 28, true);
    const ad = new TextDecoder().decode(zip.subarray(p + 46, p + 46 + adBoyu));
    const yerel = dv.getUint32(p + 42, true);
    const veri = yerel + 30 + dv.getUint16(yerel + 26, true) + dv.getUint16(yerel + 28, true);
    const ham = zip.subarray(veri, veri + sikisik);
    sonuc.push({ ad, acik: yontem === 8 ? pako.inflateRaw(ham) : ham.slice() });
    p += 46 + adBoyu + dv.getUint16(p + 30, true) + dv.getUint16(p + 32, true);
  }
  return sonuc;
}

const SAYFA = 'xl/worksheets/sheet1.xml';

/**
 * A workbook (given as an .xlsx) whose first sheet is replaced by a stream that inflates to `mib`
 * MiB, every header claiming the original sheet's small sizes.
 */
export function yalanBoyutluBomba(xlsx: Uint8Array, mib: number): Uint8Array {
  const uyeler = zipUyeleri(xlsx).map(({ ad, acik }): ZipUyesi => {
    if (ad !== SAYFA) return { ad, veri: pako.deflateRaw(acik), yontem: 8, beyanAcik: acik.length };
    const gercek = pako.deflateRaw(acik);
    return { ad, veri: tekduzeAkis(mib), yontem: 8, beyanSikisik: gercek.length, beyanAcik: acik.length };
  });
  return zipYaz(uyeler);
}

/**
 * A sound workbook followed by a second zip (its first sheet inflating to `mib` MiB) whose end
 * record is cut by a byte: a reader that looks for the last end signature takes the second zip,
 * one that wants a whole record within 64 KiB of the end finds none.
 */
export function ikiSonKayitliBomba(xlsx: Uint8Array, mib: number): Uint8Array {
  const uyeler = zipUyeleri(xlsx);
  const saglam = zipYaz(uyeler.map(({ ad, acik }): ZipUyesi => ({ ad, veri: pako.deflateRaw(acik), yontem: 8, beyanAcik: acik.length })));
  const bomba = zipYaz(
    uyeler.map(({ ad, acik }): ZipUyesi =>
      ad === SAYFA ? { ad, veri: tekduzeAkis(mib), yontem: 8, beyanAcik: mib * MIB } : { ad, veri: pako.deflateRaw(acik), yontem: 8, beyanAcik: acik.length },
    ),
    { taban: saglam.length, kesik: true },
  );
  return birlestir([saglam, bomba]);
}
