// Seeded random damage of valid files, for the tables that drive the page's header readers with
// what a careless or hostile file could hold: the same seed gives the same files on every run, so a
// failure can be replayed by its seed and index.

/** A small deterministic generator (mulberry32). */
export function tohumlu(tohum: number): () => number {
  let a = tohum >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Values that readers trip over: the edges of one, two and four bytes. */
const SINIRLAR = [0, 1, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff];

/**
 * One damaged copy of `kaynak`: one to four changes among flipped bits, bytes set to edge values,
 * 16- and 32-bit fields set to edge values (lengths, offsets, counts), a cut, a removed or a repeated
 * range, and inserted noise. Changes favour the first kilobytes, where the headers are.
 */
export function boz(kaynak: Uint8Array, rastgele: () => number): Uint8Array {
  let b = kaynak.slice();
  const sayi = 1 + Math.floor(rastgele() * 4);
  const yer = () => {
    const bas = rastgele() < 0.7 ? Math.min(b.length, 2048) : b.length;
    return Math.floor(rastgele() * Math.max(1, bas));
  };
  for (let k = 0; k < sayi && b.length > 0; k++) {
    const tur = Math.floor(rastgele() * 8);
    const o = yer();
    if (tur === 0) b[o] ^= 1 << Math.floor(rastgele() * 8);
    else if (tur === 1) b[o] = SINIRLAR[Math.floor(rastgele() * 5)];
    else if (tur === 2 || tur === 3) {
      const v = SINIRLAR[Math.floor(rastgele() * SINIRLAR.length)];
      const n = tur === 2 ? 2 : 4;
      for (let i = 0; i < n && o + i < b.length; i++) b[o + i] = (v >>> (8 * (n - 1 - i))) & 0xff;
    } else if (tur === 4) b = b.slice(0, o);
    else if (tur === 5) {
      const son = Math.min(b.length, o + 1 + Math.floor(rastgele() * 64));
      b = new Uint8Array([...b.subarray(0, o), ...b.subarray(son)]);
    } else if (tur === 6) {
      const son = Math.min(b.length, o + 1 + Math.floor(rastgele() * 64));
      b = new Uint8Array([...b.subarray(0, son), ...b.subarray(o, son), ...b.subarray(son)]);
    } else {
      const gurultu = Array.from({ length: 1 + Math.floor(rastgele() * 16) }, () => Math.floor(rastgele() * 256));
      b = new Uint8Array([...b.subarray(0, o), ...gurultu, ...b.subarray(o)]);
    }
  }
  return b;
}

/**
 * Runs `is` on each damaged copy and collects what escaped as anything but one of the sentences
 * allowed: the copy's index with the error. A copy that passes is fine too.
 */
export async function bozulmusKopyalarla(
  kaynak: Uint8Array,
  tohum: number,
  adet: number,
  is: (b: Uint8Array) => unknown,
  izinli: readonly (string | RegExp)[],
): Promise<{ sira: number; hata: string }[]> {
  const rastgele = tohumlu(tohum);
  const kacan: { sira: number; hata: string }[] = [];
  for (let i = 0; i < adet; i++) {
    const b = boz(kaynak, rastgele);
    try {
      await is(b);
    } catch (e) {
      const metin = e instanceof Error ? e.message : `(Error olmayan) ${String(e)}`;
      const tanindi = e instanceof Error && izinli.some((x) => (typeof x === 'string' ? metin === x : x.test(metin)));
      if (!tanindi) kacan.push({ sira: i, hata: `${e instanceof Error ? e.constructor.name : typeof e}: ${metin}` });
    }
  }
  return kacan;
}
