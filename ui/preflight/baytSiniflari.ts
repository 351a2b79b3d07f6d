// The byte classes of PDF content, shared by the content tokenizer and the resource scanner, and
// the two small text functions every content reader needs.

/** 0 regular, 1 whitespace, 2 delimiter. */
export const BAYT_SINIFI: Uint8Array = (() => {
  const t = new Uint8Array(256);
  for (const b of [0, 9, 10, 12, 13, 32]) t[b] = 1;
  for (const b of [40, 41, 60, 62, 91, 93, 123, 125, 47, 37]) t[b] = 2;
  return t;
})();

export const DUZENLI = 0;
export const BOSLUK = 1;
export const AYIRAC = 2;

export function boslukMu(b: number): boolean {
  return BAYT_SINIFI[b] === BOSLUK;
}

export function duzenliMi(b: number): boolean {
  return BAYT_SINIFI[b] === DUZENLI;
}

/** The bytes from `bas` to `son` read one character per byte (Latin-1). */
export function latin1(veri: Uint8Array, bas: number, son: number): string {
  let s = '';
  for (let i = bas; i < son; i++) s += String.fromCharCode(veri[i]);
  return s;
}

/**
 * The end of a literal string whose "(" is at `bas`: the position just past the ")" that closes
 * it, or the end of the data when it stays open (`acik` tells which).
 */
export function yaziSonu(veri: Uint8Array, bas: number): { son: number; acik: boolean } {
  let derinlik = 0;
  for (let i = bas; i < veri.length; i++) {
    const b = veri[i];
    if (b === 92) i++;
    else if (b === 40) derinlik++;
    else if (b === 41 && --derinlik === 0) return { son: i + 1, acik: false };
  }
  return { son: veri.length, acik: true };
}

/** Past the whitespace and "%" comments from `i`. */
export function boslukAtla(veri: Uint8Array, i: number): number {
  const n = veri.length;
  while (i < n) {
    const b = veri[i];
    if (BAYT_SINIFI[b] === BOSLUK) i++;
    else if (b === 37) {
      while (i < n && veri[i] !== 10 && veri[i] !== 13) i++;
    } else break;
  }
  return i;
}

/** The end of the run of regular bytes from `i`. */
export function duzenliSonu(veri: Uint8Array, i: number): number {
  while (i < veri.length && BAYT_SINIFI[veri[i]] === DUZENLI) i++;
  return i;
}

let utf8: TextDecoder | undefined;
let turkce: TextDecoder | undefined;

/**
 * The display text of a PDF name: one leading "/" dropped, "#" escapes decoded; names holding
 * bytes above 0x7F are read as UTF-8, else as windows-1254, else left as the escaped bytes.
 */
export function pdfAdiniCoz(ad: string): string {
  let s = ad.startsWith('/') ? ad.slice(1) : ad;
  s = s.replace(/#([0-9A-Fa-f]{2})/g, (_, h: string) => String.fromCharCode(parseInt(h, 16)));
  let ustBayt = false;
  for (let i = 0; i < s.length; i++) {
    const k = s.charCodeAt(i);
    if (k > 0xff) return s;
    if (k >= 0x80) ustBayt = true;
  }
  if (!ustBayt) return s;
  const baytlar = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) baytlar[i] = s.charCodeAt(i);
  try {
    utf8 ??= new TextDecoder('utf-8', { fatal: true });
    return utf8.decode(baytlar);
  } catch {
    /* not UTF-8: try the Turkish code page */
  }
  try {
    turkce ??= new TextDecoder('windows-1254', { fatal: true });
    return turkce.decode(baytlar);
  } catch {
    return s;
  }
}

/** The decoded content streams of a page joined, each followed by one line feed. */
export function icerikAkislariniBirlestir(parcalar: readonly Uint8Array[]): Uint8Array {
  let n = 0;
  for (const p of parcalar) n += p.length + 1;
  const sonuc = new Uint8Array(n);
  let konum = 0;
  for (const p of parcalar) {
    sonuc.set(p, konum);
    konum += p.length;
    sonuc[konum++] = 10;
  }
  return sonuc;
}

/** Skips a dictionary that starts at `bas` ("<<"), nested dictionaries and strings inside it
 * included: the index after its closing ">>", or the data's end when it never closes. */
export function sozlukSonu(veri: Uint8Array, bas: number): number {
  const n = veri.length;
  let derinlik = 0;
  let i = bas;
  while (i < n) {
    if (veri[i] === 60 && veri[i + 1] === 60) {
      derinlik++;
      i += 2;
    } else if (veri[i] === 62 && veri[i + 1] === 62) {
      i += 2;
      if (--derinlik === 0) break;
    } else if (veri[i] === 40) i = yaziSonu(veri, i).son;
    else i++;
  }
  return i;
}
