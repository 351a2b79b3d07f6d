// The page's baseline JPEG writer: fixed Annex K tables scaled by quality, no chroma subsampling,
// one interleaved scan, no restart markers, no JFIF segment. It writes the same bytes as the host's
// writer for the same samples, so its arithmetic follows the host's precision step by step: the
// block and the divisors are single precision (Float32Array, Math.fround), each transform pass and
// the colour conversion compute in double, and the quantisation product of two single-precision
// values is exact in double on both sides.

export const JPEG_YAZICI_HATASI = 'JPEG yazıcı: veri eksik.';

// Annex K.1 and K.2, natural order.
const PARLAKLIK = [
  16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18,
  22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103,
  99,
];
const RENKLILIK = [
  17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99,
  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
];

/** Natural index of each zig-zag position. */
export const ZIGZAG = [
  0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56,
  57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
];

// Annex K.3 to K.6: code-length counts and values.
const DC_PARLAKLIK_SAYILARI = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0];
const DC_RENKLILIK_SAYILARI = [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0];
const DC_DEGERLERI = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];
const AC_PARLAKLIK_SAYILARI = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d];
const AC_PARLAKLIK_DEGERLERI = [
  0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91,
  0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a,
  0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53,
  0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79,
  0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
  0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9,
  0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2,
  0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
];
const AC_RENKLILIK_SAYILARI = [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77];
const AC_RENKLILIK_DEGERLERI = [
  0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14,
  0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17,
  0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a,
  0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78,
  0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
  0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7,
  0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2,
  0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
];

// The scale factors of the floating-point AAN transform.
const AAN = [1, 1.387039845, 1.306562965, 1.175875602, 1, 0.785694958, 0.5411961, 0.275899379];

export interface HuffmanKodlari {
  kod: Uint16Array;
  uzunluk: Uint8Array;
}

/** Canonical codes from the code-length counts, indexed by symbol. */
export function huffmanTablosu(sayilar: readonly number[], degerler: readonly number[]): HuffmanKodlari {
  const kod = new Uint16Array(256);
  const uzunluk = new Uint8Array(256);
  let k = 0;
  let c = 0;
  for (let boy = 1; boy <= 16; boy++) {
    for (let i = 0; i < sayilar[boy - 1]; i++, k++) {
      kod[degerler[k]] = c++;
      uzunluk[degerler[k]] = boy;
    }
    c = (c << 1) & 0xffff;
  }
  return { kod, uzunluk };
}

/**
 * The quantisation table at a quality, natural order: q rounded half up and clamped to 1..100;
 * scale 5000 / q in whole numbers below 50, else 200 − 2q; entries floor((t × scale + 50) / 100)
 * in 1..255.
 */
export function nicemlemeTablosu(temel: readonly number[], kalite: number): Uint16Array {
  let q = Math.floor(kalite + 0.5);
  if (!(q >= 1)) q = 1;
  if (q > 100) q = 100;
  const olcek = q < 50 ? Math.trunc(5000 / q) : 200 - 2 * q;
  const t = new Uint16Array(64);
  for (let i = 0; i < 64; i++) t[i] = Math.min(255, Math.max(1, Math.floor((temel[i] * olcek + 50) / 100)));
  return t;
}

/** The 64 reciprocal divisors of a scaled table: 1 / (t × a[r] × a[c] × 8) in single precision. */
export function dctBolenleri(tablo: ArrayLike<number>): Float32Array {
  const b = new Float32Array(64);
  for (let r = 0; r < 8; r++) for (let c = 0; c < 8; c++) b[8 * r + c] = 1 / (tablo[8 * r + c] * AAN[r] * AAN[c] * 8);
  return b;
}

// One pass of the AAN transform over 8 values `adim` apart: computed in double, stored back in
// single precision by the Float32Array.
function aanGecisi(v: Float32Array, o: number, adim: number): void {
  const d0 = v[o],
    d1 = v[o + adim],
    d2 = v[o + 2 * adim],
    d3 = v[o + 3 * adim],
    d4 = v[o + 4 * adim],
    d5 = v[o + 5 * adim],
    d6 = v[o + 6 * adim],
    d7 = v[o + 7 * adim];
  const tmp0 = d0 + d7,
    tmp7 = d0 - d7,
    tmp1 = d1 + d6,
    tmp6 = d1 - d6;
  const tmp2 = d2 + d5,
    tmp5 = d2 - d5,
    tmp3 = d3 + d4,
    tmp4 = d3 - d4;
  let tmp10 = tmp0 + tmp3;
  const tmp13 = tmp0 - tmp3;
  let tmp11 = tmp1 + tmp2;
  let tmp12 = tmp1 - tmp2;
  v[o] = tmp10 + tmp11;
  v[o + 4 * adim] = tmp10 - tmp11;
  const z1 = (tmp12 + tmp13) * 0.707106781;
  v[o + 2 * adim] = tmp13 + z1;
  v[o + 6 * adim] = tmp13 - z1;
  tmp10 = tmp4 + tmp5;
  tmp11 = tmp5 + tmp6;
  tmp12 = tmp6 + tmp7;
  const z5 = (tmp10 - tmp12) * 0.382683433;
  const z2 = 0.5411961 * tmp10 + z5;
  const z4 = 1.306562965 * tmp12 + z5;
  const z3 = tmp11 * 0.707106781;
  const z11 = tmp7 + z3,
    z13 = tmp7 - z3;
  v[o + 5 * adim] = z13 + z2;
  v[o + 3 * adim] = z13 - z2;
  v[o + adim] = z11 + z4;
  v[o + 7 * adim] = z11 - z4;
}

/** The forward DCT of one 8 × 8 block in place: rows first, then columns. */
export function ileriDct(blok: Float32Array): void {
  for (let r = 0; r < 8; r++) aanGecisi(blok, 8 * r, 1);
  for (let c = 0; c < 8; c++) aanGecisi(blok, c, 8);
}

/** The number of bits of |v|. */
export function bitSayisi(v: number): number {
  return v === 0 ? 0 : 32 - Math.clz32(v < 0 ? -v : v);
}

/** The entropy coder's output: bits packed most significant first, 0x00 stuffed after every 0xFF. */
export class BitYazici {
  tampon: Uint8Array;
  n = 0;
  bitler = 0;
  sayi = 0;

  constructor(boyut: number) {
    this.tampon = new Uint8Array(Math.max(1024, boyut));
  }

  bayt(b: number): void {
    if (this.tampon.length - this.n < 2) {
      const yeni = new Uint8Array(this.tampon.length * 2);
      yeni.set(this.tampon.subarray(0, this.n));
      this.tampon = yeni;
    }
    this.tampon[this.n++] = b;
  }

  /** Marker and header bytes, never stuffed. */
  ham(...baytlar: number[]): void {
    for (const b of baytlar) this.bayt(b);
  }

  /** Up to 16 bits of `kod`, most significant first. */
  yaz(kod: number, uzunluk: number): void {
    this.bitler = (this.bitler << uzunluk) | (kod & ((1 << uzunluk) - 1));
    this.sayi += uzunluk;
    while (this.sayi >= 8) {
      this.sayi -= 8;
      const b = (this.bitler >>> this.sayi) & 0xff;
      this.bayt(b);
      if (b === 0xff) this.bayt(0);
    }
    this.bitler &= (1 << this.sayi) - 1;
  }

  /** Fills the last partial byte with 1 bits. */
  bitir(): void {
    if (this.sayi > 0) this.yaz((1 << (8 - this.sayi)) - 1, 8 - this.sayi);
  }

  sonuc(): Uint8Array {
    return this.tampon.slice(0, this.n);
  }
}

function ikiBayt(b: BitYazici, v: number): void {
  b.ham((v >> 8) & 0xff, v & 0xff);
}

// Halves away from zero, as the host's std::round.
function yuvarla(x: number): number {
  return x < 0 ? -Math.round(-x) : Math.round(x);
}

function blokKodla(
  b: BitYazici,
  blok: Float32Array,
  bolen: Float32Array,
  dc: HuffmanKodlari,
  ac: HuffmanKodlari,
  onceki: Int32Array,
  k: number,
  q: Int32Array,
): void {
  ileriDct(blok);
  for (let z = 0; z < 64; z++) {
    const n = ZIGZAG[z];
    // float × float is exact in double; 8-bit samples cannot reach past the clamp, which keeps
    // every symbol inside the tables.
    const x = yuvarla(blok[n] * bolen[n]);
    q[z] = Math.min(1023, Math.max(z === 0 ? -1024 : -1023, x));
  }
  const fark = q[0] - onceki[k];
  onceki[k] = q[0];
  const s = bitSayisi(fark);
  b.yaz(dc.kod[s], dc.uzunluk[s]);
  if (s) b.yaz((fark < 0 ? fark - 1 : fark) & ((1 << s) - 1), s);
  let son = 63;
  while (son > 0 && q[son] === 0) son--;
  let sifir = 0;
  for (let i = 1; i <= son; i++) {
    const v = q[i];
    if (v === 0) {
      sifir++;
      continue;
    }
    for (; sifir >= 16; sifir -= 16) b.yaz(ac.kod[0xf0], ac.uzunluk[0xf0]);
    const a = bitSayisi(v);
    const sembol = (sifir << 4) | a;
    b.yaz(ac.kod[sembol], ac.uzunluk[sembol]);
    b.yaz((v < 0 ? v - 1 : v) & ((1 << a) - 1), a);
    sifir = 0;
  }
  if (son < 63) b.yaz(ac.kod[0], ac.uzunluk[0]);
}

let tablolar: { dc0: HuffmanKodlari; ac0: HuffmanKodlari; dc1: HuffmanKodlari; ac1: HuffmanKodlari } | undefined;

/**
 * Baseline JPEG bytes of 8-bit samples (`bilesen` bytes per pixel: 1 grey, 3 RGB written as
 * YCbCr, 4 written as it is), byte for byte what the host's writer produces. Throws
 * "JPEG yazıcı: veri eksik." for too few samples, another component count or a side outside
 * 1..65535.
 */
export function jpegYaz(ornekler: Uint8Array, en: number, boy: number, bilesen: number, kalite = 95, adobe = true): Uint8Array {
  const kenar = (v: number) => Number.isInteger(v) && v >= 1 && v <= 65535;
  if ((bilesen !== 1 && bilesen !== 3 && bilesen !== 4) || !kenar(en) || !kenar(boy)) throw new Error(JPEG_YAZICI_HATASI);
  if (en * boy * bilesen > ornekler.length) throw new Error(JPEG_YAZICI_HATASI);
  const renkli = bilesen === 3;
  const t0 = nicemlemeTablosu(PARLAKLIK, kalite);
  const t1 = nicemlemeTablosu(RENKLILIK, kalite);
  const bolen = [dctBolenleri(t0), dctBolenleri(t1)];
  tablolar ??= {
    dc0: huffmanTablosu(DC_PARLAKLIK_SAYILARI, DC_DEGERLERI),
    ac0: huffmanTablosu(AC_PARLAKLIK_SAYILARI, AC_PARLAKLIK_DEGERLERI),
    dc1: huffmanTablosu(DC_RENKLILIK_SAYILARI, DC_DEGERLERI),
    ac1: huffmanTablosu(AC_RENKLILIK_SAYILARI, AC_RENKLILIK_DEGERLERI),
  };
  const { dc0, ac0, dc1, ac1 } = tablolar;

  const b = new BitYazici(Math.ceil(en * boy * bilesen * 0.25) + 2048);
  b.ham(0xff, 0xd8);
  if (bilesen !== 1 && adobe) b.ham(0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0, 0, 0, 0, renkli ? 1 : 0);
  b.ham(0xff, 0xdb);
  ikiBayt(b, renkli ? 132 : 67);
  for (let i = 0; i < (renkli ? 2 : 1); i++) {
    b.ham(i);
    const t = i ? t1 : t0;
    for (let z = 0; z < 64; z++) b.ham(t[ZIGZAG[z]]);
  }
  b.ham(0xff, 0xc0);
  ikiBayt(b, 8 + 3 * bilesen);
  b.ham(8);
  ikiBayt(b, boy);
  ikiBayt(b, en);
  b.ham(bilesen);
  for (let i = 0; i < bilesen; i++) b.ham(i + 1, 0x11, renkli && i > 0 ? 1 : 0);
  b.ham(0xff, 0xc4);
  const dht: [number, readonly number[], readonly number[]][] = [
    [0x00, DC_PARLAKLIK_SAYILARI, DC_DEGERLERI],
    [0x10, AC_PARLAKLIK_SAYILARI, AC_PARLAKLIK_DEGERLERI],
  ];
  if (renkli) dht.push([0x01, DC_RENKLILIK_SAYILARI, DC_DEGERLERI], [0x11, AC_RENKLILIK_SAYILARI, AC_RENKLILIK_DEGERLERI]);
  ikiBayt(b, 2 + dht.reduce((t, [, , d]) => t + 17 + d.length, 0));
  for (const [sinif, sayilar, degerler] of dht) {
    b.ham(sinif, ...sayilar);
    b.ham(...degerler);
  }
  b.ham(0xff, 0xda);
  ikiBayt(b, 6 + 2 * bilesen);
  b.ham(bilesen);
  for (let i = 0; i < bilesen; i++) b.ham(i + 1, renkli && i > 0 ? 0x11 : 0x00);
  b.ham(0x00, 0x3f, 0x00);

  const onceki = new Int32Array(4);
  const q = new Int32Array(64);
  const bloklar = [new Float32Array(64), new Float32Array(64), new Float32Array(64), new Float32Array(64)];
  const satir = en * bilesen;
  const blokSatiri = Math.ceil(boy / 8);
  const blokSutunu = Math.ceil(en / 8);
  for (let by = 0; by < blokSatiri; by++) {
    for (let bx = 0; bx < blokSutunu; bx++) {
      for (let y = 0; y < 8; y++) {
        const sy = Math.min(by * 8 + y, boy - 1);
        for (let x = 0; x < 8; x++) {
          const sx = Math.min(bx * 8 + x, en - 1);
          const p = sy * satir + sx * bilesen;
          const n = 8 * y + x;
          if (renkli) {
            const R = ornekler[p],
              G = ornekler[p + 1],
              B = ornekler[p + 2];
            bloklar[0][n] = 0.299 * R + 0.587 * G + 0.114 * B - 128;
            bloklar[1][n] = -0.168736 * R - 0.331264 * G + 0.5 * B;
            bloklar[2][n] = 0.5 * R - 0.418688 * G - 0.081312 * B;
          } else {
            for (let k = 0; k < bilesen; k++) bloklar[k][n] = ornekler[p + k] - 128;
          }
        }
      }
      for (let k = 0; k < bilesen; k++) {
        const kroma = renkli && k > 0;
        blokKodla(b, bloklar[k], bolen[kroma ? 1 : 0], kroma ? dc1 : dc0, kroma ? ac1 : ac0, onceki, k, q);
      }
    }
  }
  b.bitir();
  b.ham(0xff, 0xd9);
  return b.sonuc();
}
