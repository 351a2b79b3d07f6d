// A TIFF's directory structure checked before the TIFF decoder reads it. The decoder follows the
// directory chain without end and loops over each entry's 32-bit value count without comparing it
// with the file, so a directory that points to itself, or an entry that claims billions of values,
// would run the page out of memory. This walk visits every directory the decoder would visit
// (the chain, sub-directories, the EXIF directory, DNG private data and maker notes) once, with a
// cap on their number, and checks that every entry's values lie inside the file.

export const TIFF_OKUNAMADI = 'TIFF okunamadı (dosya bozuk olabilir).';

/** Directories of one file the decoder is allowed to read. */
export const EN_COK_DIZIN = 1024;
const EN_DERIN = 4;

/** Bytes of one value of each TIFF type the decoder reads. */
const TUR_BOYU: Record<number, number> = { 1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8 };
/** Types the decoder always reads at the value offset, however few values there are. */
const HEP_DISARIDA = new Set([5, 10, 11, 12]);

class Bozuk extends Error {}

function dogrula(kosul: boolean): asserts kosul {
  if (!kosul) throw new Bozuk();
}

function yapiyiYuru(b: Uint8Array, derinlik: number, sayac: { dizin: number }): void {
  dogrula(derinlik <= EN_DERIN && b.length > 8);
  const le = b[0] === 0x49 && b[1] === 0x49;
  dogrula(le || (b[0] === 0x4d && b[1] === 0x4d));
  const u16 = (o: number) => {
    dogrula(o >= 0 && o + 2 <= b.length);
    return le ? b[o] | (b[o + 1] << 8) : (b[o] << 8) | b[o + 1];
  };
  const u32 = (o: number) => {
    dogrula(o >= 0 && o + 4 <= b.length);
    return (le ? b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24) : (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
  };
  const gorulen = new Set<number>();

  const dizinOku = (konum: number): number => {
    dogrula(!gorulen.has(konum));
    gorulen.add(konum);
    sayac.dizin += 1;
    dogrula(sayac.dizin <= EN_COK_DIZIN);
    const adet = u16(konum);
    dogrula(konum + 2 + adet * 12 + 4 <= b.length);
    for (let i = 0; i < adet; i++) {
      const g = konum + 2 + i * 12;
      const etiket = u16(g);
      const tur = u16(g + 2);
      const sayi = u32(g + 4);
      const yer = u32(g + 8);
      const boy = TUR_BOYU[tur];
      if (boy === undefined) continue;
      const toplam = sayi * boy;
      // ASCII with no value at all makes the decoder build an array of length −1.
      dogrula(!(tur === 2 && sayi === 0));
      if (HEP_DISARIDA.has(tur) || toplam > 4) dogrula(yer + toplam <= b.length);
      if (etiket === 330 || etiket === 34665) {
        const altlar: number[] = [];
        for (let j = 0; j < sayi; j++) altlar.push(tur === 3 ? u16((sayi * 2 <= 4 ? g + 8 : yer) + 2 * j) : u32((toplam <= 4 ? g + 8 : yer) + 4 * j));
        for (const alt of altlar) dizinOku(alt);
      } else if (etiket === 50740) {
        // The decoder reads the inner offset from the value's bytes; only byte values make sense.
        dogrula(tur === 1 || tur === 7);
        const ic = u32(toplam <= 4 ? g + 8 : yer);
        if (u16(ic) < 300) dizinOku(ic);
      } else if (etiket === 37500) {
        const bas = toplam <= 4 ? g + 8 : yer;
        const nikon = (tur === 1 || tur === 7) && sayi >= 5 && String.fromCharCode(...b.subarray(bas, bas + 5)) === 'Nikon';
        if (nikon) yapiyiYuru(b.slice(bas + 10, bas + sayi), derinlik + 1, sayac);
        else if (yer + 2 <= b.length && u16(yer) < 300) dizinOku(yer);
      }
    }
    return konum + 2 + adet * 12;
  };

  let konum = u32(4);
  for (;;) {
    const son = dizinOku(konum);
    konum = u32(son);
    if (konum === 0) break;
  }
}

/** Throws the unreadable-TIFF sentence unless the decoder can walk the file's directories safely. */
export function tiffYapisiniDenetle(b: Uint8Array): void {
  try {
    yapiyiYuru(b, 0, { dizin: 0 });
  } catch {
    throw new Error(TIFF_OKUNAMADI);
  }
}
