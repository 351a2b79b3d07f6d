// The zip of a workbook, read by the program itself before the spreadsheet reader sees it. A
// customer's .xlsx may declare sizes that are not true, carry a second end record that another
// reader would take, or inflate to gigabytes; so nothing the file declares about sizes is
// believed. Every member is inflated in bounded pieces and measured while it inflates; only when
// the whole stays within the bound is it inflated once more into a fresh zip of stored members,
// with true sizes and one end record, and that zip is all the reader is given.

import pako from 'pako';

export class ArsivSiniriAsildi extends Error {}
export class ArsivBozuk extends Error {}

const IMZA_YEREL = 0x04034b50;
const IMZA_MERKEZ = 0x02014b50;
const IMZA_SON = 0x06054b50;
const YEREL_BOY = 30;
const MERKEZ_BOY = 46;
const SON_BOY = 22;
const EN_UZUN_YORUM = 0xffff;
const GIRDI_PARCASI = 1 << 18;
const CIKTI_PARCASI = 1 << 18;

const u16 = (b: Uint8Array, i: number) => b[i] | (b[i + 1] << 8);
const u32 = (b: Uint8Array, i: number) => (u16(b, i) | (u16(b, i + 2) << 16)) >>> 0;

/** Whether the spreadsheet reader would take the bytes for a zip (it looks at the first four only). */
export function zipGibiMi(b: Uint8Array): boolean {
  return b.length >= 4 && b[0] === 0x50 && b[1] === 0x4b && b[2] < 9 && b[3] < 9;
}

interface Uye {
  /** The name's bytes as the central directory holds them. */
  ad: Uint8Array;
  yontem: number;
  /** Where the member's data starts in the file. */
  veri: number;
  /** Stored members: the length of the data. */
  saklanan: number;
  /** The inflated length, measured. */
  boyut: number;
}

/**
 * The end record: the last end signature within reach of the end must begin a whole record. A cut
 * record there (which a reader looking only for the signature would take) makes the file
 * ambiguous, and it is refused rather than guessed.
 */
function sonKaydiBul(b: Uint8Array): number {
  const alt = Math.max(0, b.length - SON_BOY - EN_UZUN_YORUM);
  for (let i = b.length - 4; i >= alt; i--) {
    if (u32(b, i) !== IMZA_SON) continue;
    if (i + SON_BOY > b.length) throw new ArsivBozuk();
    return i;
  }
  throw new ArsivBozuk();
}

/**
 * Inflates one deflate stream from `bas` on, handing each piece to `parca`. The input runs to the
 * stream's own end, however many bytes the file said it had; a stream that never ends before the
 * file does, or that is damaged, is refused.
 */
function sis(b: Uint8Array, bas: number, parca: (p: Uint8Array) => void): void {
  const inf = new pako.Inflate({ raw: true, chunkSize: CIKTI_PARCASI });
  // The stream's end, or a failure, is announced once with zlib's status (0 for a sound end).
  let durum: number | null = null;
  inf.onData = (p: pako.Data) => parca(p as Uint8Array);
  inf.onEnd = (s: number) => {
    durum = s;
  };
  for (let i = bas; durum === null; i += GIRDI_PARCASI) {
    if (i >= b.length) throw new ArsivBozuk();
    inf.push(b.subarray(i, Math.min(b.length, i + GIRDI_PARCASI)), false);
  }
  if (durum !== 0) throw new ArsivBozuk();
}

const CRC_TABLOSU = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(b: Uint8Array): number {
  let c = 0xffffffff;
  for (let i = 0; i < b.length; i++) c = CRC_TABLOSU[(c ^ b[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/**
 * The workbook's zip as a zip of stored members of at most `sinir` bytes in all (headers
 * included). Throws `ArsivSiniriAsildi` as soon as the inflated members pass the bound, and
 * `ArsivBozuk` for a zip that cannot be read without guessing.
 */
export function zipiSinirliAc(b: Uint8Array, sinir: number): Uint8Array {
  const son = sonKaydiBul(b);
  const adet = u16(b, son + 10);
  const merkezBoyu = u32(b, son + 12);
  const merkez = u32(b, son + 16);
  if (merkez > son || merkezBoyu > son - merkez) throw new ArsivBozuk();

  const uyeler: Uye[] = [];
  let toplam = SON_BOY;
  const say = (n: number) => {
    toplam += n;
    if (toplam > sinir) throw new ArsivSiniriAsildi();
  };
  // The directory is walked to its own end; its count must agree unless it says "more than fits".
  for (let p = merkez; p < merkez + merkezBoyu; ) {
    if (p + MERKEZ_BOY > son || u32(b, p) !== IMZA_MERKEZ) throw new ArsivBozuk();
    const bayraklar = u16(b, p + 8);
    const yontem = u16(b, p + 10);
    const sikisik = u32(b, p + 20);
    const adBoyu = u16(b, p + 28);
    const sonraki = p + MERKEZ_BOY + adBoyu + u16(b, p + 30) + u16(b, p + 32);
    const yerel = u32(b, p + 42);
    if (sonraki > son || yerel + YEREL_BOY > merkez || u32(b, yerel) !== IMZA_YEREL) throw new ArsivBozuk();
    // Encrypted members (and the strong-encryption flag) cannot be read.
    if (bayraklar & 0x41) throw new ArsivBozuk();
    const ad = b.slice(p + MERKEZ_BOY, p + MERKEZ_BOY + adBoyu);
    const veri = yerel + YEREL_BOY + u16(b, yerel + 26) + u16(b, yerel + 28);
    if (veri > merkez) throw new ArsivBozuk();
    say(YEREL_BOY + MERKEZ_BOY + 2 * adBoyu);
    const uye: Uye = { ad, yontem, veri, saklanan: 0, boyut: 0 };
    if (yontem === 0) {
      if (sikisik > merkez - veri) throw new ArsivBozuk();
      uye.saklanan = uye.boyut = sikisik;
      say(sikisik);
    } else if (yontem === 8) {
      sis(b, veri, (parca) => {
        uye.boyut += parca.length;
        say(parca.length);
      });
    } else {
      throw new ArsivBozuk();
    }
    uyeler.push(uye);
    p = sonraki;
  }
  if (adet !== 0xffff && adet !== uyeler.length) throw new ArsivBozuk();

  const cikti = new Uint8Array(toplam);
  const dv = new DataView(cikti.buffer);
  const konumlar: number[] = [];
  const crclar: number[] = [];
  let o = 0;
  for (const u of uyeler) {
    konumlar.push(o);
    const govde = o + YEREL_BOY + u.ad.length;
    if (u.yontem === 0) {
      cikti.set(b.subarray(u.veri, u.veri + u.saklanan), govde);
    } else {
      let yer = govde;
      sis(b, u.veri, (parca) => {
        // The same stream inflates to the same bytes; a different length would be a fault here.
        if (yer + parca.length > govde + u.boyut) throw new ArsivBozuk();
        cikti.set(parca, yer);
        yer += parca.length;
      });
      if (yer !== govde + u.boyut) throw new ArsivBozuk();
    }
    const crc = crc32(cikti.subarray(govde, govde + u.boyut));
    crclar.push(crc);
    dv.setUint32(o, IMZA_YEREL, true);
    dv.setUint16(o + 4, 20, true);
    dv.setUint32(o + 14, crc, true);
    dv.setUint32(o + 18, u.boyut, true);
    dv.setUint32(o + 22, u.boyut, true);
    dv.setUint16(o + 26, u.ad.length, true);
    cikti.set(u.ad, o + YEREL_BOY);
    o = govde + u.boyut;
  }
  const merkezBasi = o;
  uyeler.forEach((u, i) => {
    dv.setUint32(o, IMZA_MERKEZ, true);
    dv.setUint16(o + 4, 20, true);
    dv.setUint16(o + 6, 20, true);
    dv.setUint32(o + 16, crclar[i], true);
    dv.setUint32(o + 20, u.boyut, true);
    dv.setUint32(o + 24, u.boyut, true);
    dv.setUint16(o + 28, u.ad.length, true);
    dv.setUint32(o + 42, konumlar[i], true);
    cikti.set(u.ad, o + MERKEZ_BOY);
    o += MERKEZ_BOY + u.ad.length;
  });
  dv.setUint32(o, IMZA_SON, true);
  const n = Math.min(uyeler.length, 0xffff);
  dv.setUint16(o + 8, n, true);
  dv.setUint16(o + 10, n, true);
  dv.setUint32(o + 12, o - merkezBasi, true);
  dv.setUint32(o + 16, merkezBasi, true);
  return cikti;
}
