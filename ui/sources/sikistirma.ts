// One zlib setting for the whole page, the undoing of the two PDF predictor families for 8-bit
// data, the PNG-predictor encoder and two byte readers. The zlib work is pako's.

import pako from 'pako';
import { inflate, inflateInit2 } from 'pako/lib/zlib/inflate.js';
import ZStream from 'pako/lib/zlib/zstream.js';

/**
 * The cap on the inflated size of one content stream or form of a customer file. Any reader of
 * customer data that knows no tighter size passes this one, so that a few kilobytes of Flate that
 * would inflate to gigabytes never take the page or an export worker down.
 */
export const ICERIK_AKISI_SINIRI = 256 * 1024 * 1024;

/** Thrown inside pako's output callback to stop inflating; never leaves `flateAc`. */
const SINIR_ASILDI = Symbol('sinir-asildi');

/**
 * A reader's own output room for `flateAc`, for bytes read once and dropped (a page's content
 * scanned and let go): a small input inflates into it and the answer is a view of it, not a copy,
 * valid only until the room is used again. A reader that holds one answer while it inflates
 * another (content that draws a form) gives each its own room. Empty at first; the room grows as
 * needed and is kept up to `ODA_EN_BUYUK` bytes.
 */
export interface AcmaOdasi {
  tampon: Uint8Array;
}

/** What an output room keeps between uses: a larger answer gets a buffer of its own. */
const ODA_EN_BUYUK = 1024 * 1024;

/**
 * The inflated bytes of zlib data, or nothing when they do not inflate or when the output would
 * pass `sinir` bytes. The data are inflated piece by piece and the count is checked after every
 * piece, so a hostile stream costs at most the cap (and one piece) in memory and time. Data that
 * end early give what inflated so far, as pako's whole-input inflate does. With `oda` the answer
 * of a small input may be a view of that room (see `AcmaOdasi`); the bytes and refusals are the same.
 */
export function flateAc(veri: Uint8Array, sinir: number = ICERIK_AKISI_SINIRI, oda?: AcmaOdasi): Uint8Array | undefined {
  if (veri.length <= KUCUK_GIRDI) return kucukFlateAc(veri, sinir, oda);
  const cikan: Uint8Array[] = [];
  let toplam = 0;
  // Small streams get small pieces; large ones are not cut into tens of thousands of them.
  const parca = Math.max(16 * 1024, Math.min(1024 * 1024, veri.length * 4, Math.floor(sinir) + 1));
  const acici = new pako.Inflate({ chunkSize: parca });
  acici.onData = (p: Uint8Array) => {
    toplam += p.length;
    if (toplam > sinir) throw SINIR_ASILDI;
    // Each piece is a view of a buffer that pako does not write again.
    cikan.push(p);
  };
  try {
    acici.push(veri, true);
  } catch {
    return undefined;
  }
  if (acici.err) return undefined;
  if (cikan.length === 1 && cikan[0].byteLength === cikan[0].buffer.byteLength) return cikan[0];
  const sonuc = new Uint8Array(toplam);
  let konum = 0;
  for (const p of cikan) {
    sonuc.set(p, konum);
    konum += p.length;
  }
  return sonuc;
}

// zlib's return codes and the flush mode used below.
const Z_OK = 0;
const Z_STREAM_END = 1;
const Z_BUF_ERROR = -5;
const Z_FINISH = 4;

/**
 * Inputs up to this size (content streams, forms, fonts of most files) inflate into one buffer in
 * one call: the piecewise wrapper allocated an output piece and a 32 KiB window per stream and
 * copied every output into that window, which cost more than inflating. The output of so small an
 * input is bounded anyway (deflate gives at most about 1,032 bytes a byte: 66 MiB here).
 */
const KUCUK_GIRDI = 64 * 1024;

/**
 * The output room the small inflates share, kept between calls up to this size (a page or worker
 * holds at most this much for it): a fresh 64 KiB buffer per stream, zero-filled and then cut to
 * size by a copy, made every content stream cost two buffers.
 */
const KAZI_EN_BUYUK = 4 * 1024 * 1024;
let kazi: Uint8Array = new Uint8Array(0);

/**
 * One inflate state for every small inflate, set back to its start before each use instead of made
 * anew: pako's init and reset make the state's two code tables fresh each time (besides the state
 * itself and its two work areas), four more buffers per stream. Inflating is synchronous and does
 * not call out, so one state cannot be in two uses at once.
 */
let ortakAkis: ZStream | null = null;
let uzunlukTablosu: Int32Array | null = null;
let mesafeTablosu: Int32Array | null = null;

/** pako's state mode waiting for the zlib header (`HEAD` in its inflate). */
const BASLIK_BEKLENIYOR = 1;

/** The shared state, ready for a new zlib stream with a 32 KiB window. */
function hazirAkis(): ZStream | undefined {
  if (!ortakAkis) {
    const akis = new ZStream();
    if (inflateInit2(akis, 15) !== Z_OK) return undefined;
    ortakAkis = akis;
    uzunlukTablosu = akis.state.lendyn;
    mesafeTablosu = akis.state.distdyn;
    return akis;
  }
  // What pako's inflateReset2(15) sets, keeping the code tables: they are rebuilt for every block
  // before they are read, as zlib's own fixed area is. The window goes: pako sizes it only when it
  // makes it, and is needed only by a stream whose output outgrows its first buffer.
  const akis = ortakAkis;
  const d = akis.state;
  d.wrap = 1;
  d.wbits = 15;
  d.window = null;
  d.wsize = 0;
  d.whave = 0;
  d.wnext = 0;
  akis.total_in = akis.total_out = d.total = 0;
  akis.msg = '';
  akis.adler = 1;
  d.mode = BASLIK_BEKLENIYOR;
  d.last = 0;
  d.havedict = 0;
  d.dmax = 32768;
  d.head = null;
  d.hold = 0;
  d.bits = 0;
  d.lencode = d.lendyn = uzunlukTablosu;
  d.distcode = d.distdyn = mesafeTablosu;
  d.sane = 1;
  d.back = -1;
  return akis;
}

/**
 * The Adler-32 sum of `veri[0 .. n)` as a zlib stream's trailer holds it, read as a signed 32-bit
 * number (as the engine keeps small integers). Eight bytes a step, folded every 3,800 bytes, the
 * most after which the running sums still fit 31 bits.
 */
function adler32(veri: Uint8Array, n: number): number {
  let a = 1;
  let b = 0;
  let i = 0;
  while (i < n) {
    const blok = Math.min(n, i + 3800);
    const sekizli = i + ((blok - i) & ~7);
    while (i < sekizli) {
      a += veri[i];
      b += a;
      a += veri[i + 1];
      b += a;
      a += veri[i + 2];
      b += a;
      a += veri[i + 3];
      b += a;
      a += veri[i + 4];
      b += a;
      a += veri[i + 5];
      b += a;
      a += veri[i + 6];
      b += a;
      a += veri[i + 7];
      b += a;
      i += 8;
    }
    while (i < blok) {
      a += veri[i++];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

/**
 * Whether a small input may be inflated raw after its two header bytes, with its trailer checked
 * here: a zlib header that pako would take (a multiple of 31, method 8, a window of at most 32
 * KiB) and that names no preset dictionary. Any other input goes through pako's own zlib wrapper,
 * whose answers are the measure. pako's check of the trailer runs over the output in its own
 * byte-by-byte loop, a sixth of the whole inflate of content streams.
 */
function hamAcilir(veri: Uint8Array): boolean {
  if (veri.length < 2) return false;
  const cmf = veri[0];
  const flg = veri[1];
  return (cmf * 256 + flg) % 31 === 0 && (cmf & 0x0f) === 8 && cmf >> 4 <= 7 && (flg & 0x20) === 0;
}

/** `flateAc` of a small input: the same bytes, the same refusals. */
function kucukFlateAc(veri: Uint8Array, sinir: number, oda?: AcmaOdasi): Uint8Array | undefined {
  // The output goes into the caller's room when there is one, else into the shared room, which
  // no answer ever shows.
  const ilkOda = oda ? oda.tampon : kazi;
  const saklanir = oda ? ODA_EN_BUYUK : KAZI_EN_BUYUK;
  const sakla = (b: Uint8Array) => {
    if (oda) oda.tampon = b;
    else kazi = b;
  };
  const tavan = Math.floor(sinir) + 1;
  let boy = Math.min(tavan, Math.max(64 * 1024, veri.length * 8, ilkOda.length));
  let cikti = boy <= ilkOda.length ? ilkOda : new Uint8Array(boy);
  if (cikti !== ilkOda && boy <= saklanir) sakla(cikti);
  const akis = hazirAkis();
  if (!akis) return undefined;
  const ham = hamAcilir(veri);
  if (ham) {
    // The header is read here: the data inflate raw, with the distance bound the header's window
    // gives, as pako sets it from the header.
    akis.state.wrap = 0;
    akis.state.dmax = 1 << ((veri[0] >> 4) + 8);
  }
  akis.input = veri;
  akis.next_in = ham ? 2 : 0;
  akis.avail_in = ham ? veri.length - 2 : veri.length;
  akis.output = cikti;
  akis.next_out = 0;
  akis.avail_out = boy;
  let sonaErdi = false;
  try {
    for (;;) {
      const durum = inflate(akis, Z_FINISH);
      if (durum === Z_STREAM_END) {
        sonaErdi = true;
        break;
      }
      if (durum !== Z_BUF_ERROR) return undefined;
      if (akis.avail_out > 0) {
        // The input ended before the data did: what inflated so far, unless nothing could be
        // read at all (an empty input), as with the piecewise inflate. A raw input has read its
        // two header bytes.
        if (!ham && akis.total_in === 0 && akis.total_out === 0) return undefined;
        break;
      }
      // Output full: past the cap, or room to grow.
      if (boy >= tavan) return undefined;
      boy = Math.min(tavan, boy * 2);
      const buyuk = new Uint8Array(boy);
      buyuk.set(cikti.subarray(0, akis.next_out));
      cikti = buyuk;
      if (boy <= saklanir) sakla(cikti);
      akis.output = cikti;
      akis.avail_out = boy - akis.next_out;
    }
  } catch (e) {
    // A state left mid-stream by a throw is made anew next time; the throw passes on as before.
    ortakAkis = null;
    throw e;
  } finally {
    // The shared state keeps no hold on the caller's bytes or on the output.
    akis.input = null;
    akis.output = null;
  }
  const n = akis.next_out;
  if (n > sinir) return undefined;
  if (ham && sonaErdi) {
    // The trailer begins at the first byte the inflate has not used (whole bytes it has read ahead
    // are still in its bit store). A trailer cut short is not checked, as pako leaves it; a whole
    // one must be the sum of the output.
    const t = akis.next_in - (akis.state.bits >>> 3);
    if (t + 4 <= veri.length && ((veri[t] << 24) | (veri[t + 1] << 16) | (veri[t + 2] << 8) | veri[t + 3]) !== adler32(cikti, n))
      return undefined;
  }
  // A caller's room answers with a view of it; the shared room (or a buffer it may become) with
  // a copy of the caller's own.
  return oda ? cikti.subarray(0, n) : cikti.slice(0, n);
}

/** zlib-deflated bytes at compression level 9, memory level 9. */
export function flateSikistir(veri: Uint8Array): Uint8Array {
  return pako.deflate(veri, { level: 9, memLevel: 9 });
}

export interface OngorucuParametreleri {
  predictor?: number;
  colors?: number;
  columns?: number;
  bpc?: number;
}

/** The prediction of a PNG filter from the left, upper and upper-left bytes. */
export function pngFiltreTahmini(filtre: number, a: number, b: number, c: number): number {
  switch (filtre) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return Math.floor((a + b) / 2);
    case 4: {
      const p = a + b - c;
      const pa = Math.abs(p - a);
      const pb = Math.abs(p - b);
      const pc = Math.abs(p - c);
      if (pa <= pb && pa <= pc) return a;
      return pb <= pc ? b : c;
    }
    default:
      return 0;
  }
}

/**
 * Undoes a stream's predictor (/Predictor, /Colors, /Columns, /BitsPerComponent): TIFF 2 and the
 * PNG predictors (each row's own filter byte decides) for 8-bit data; nothing when the data cannot
 * be undone. With `satirSayisi` exactly that many rows are decoded (nothing when fewer exist).
 */
export function ongorucuyuGeriAl(
  veri: Uint8Array,
  p: OngorucuParametreleri,
  satirSayisi?: number,
): Uint8Array | undefined {
  const ongorucu = p.predictor ?? 1;
  if (!(ongorucu > 1)) return veri;
  if ((p.bpc ?? 8) !== 8) return undefined;
  const n = p.colors ?? 1;
  const R = (p.columns ?? 1) * n;
  // A fractional /Colors or /Columns describes no row layout: decoding by it would give garbage.
  if (!Number.isInteger(n) || !Number.isInteger(R) || n < 1 || R < 1) return undefined;
  if (ongorucu === 2) {
    if (veri.length % R !== 0) return undefined;
    const cikti = veri.slice();
    for (let bas = 0; bas < cikti.length; bas += R)
      for (let i = n; i < R; i++) cikti[bas + i] = (cikti[bas + i] + cikti[bas + i - n]) & 0xff;
    return cikti;
  }
  if (ongorucu < 10) return undefined;
  const var_ = Math.floor(veri.length / (R + 1));
  if (satirSayisi !== undefined && var_ < satirSayisi) return undefined;
  const satirlar = satirSayisi ?? var_;
  const cikti = new Uint8Array(satirlar * R);
  for (let y = 0; y < satirlar; y++) {
    const filtre = veri[y * (R + 1)];
    if (filtre > 4) return undefined;
    const kaynak = y * (R + 1) + 1;
    const hedef = y * R;
    for (let x = 0; x < R; x++) {
      const a = x >= n ? cikti[hedef + x - n] : 0;
      const b = y > 0 ? cikti[hedef - R + x] : 0;
      const c = x >= n && y > 0 ? cikti[hedef - R + x - n] : 0;
      cikti[hedef + x] = (veri[kaynak + x] + pngFiltreTahmini(filtre, a, b, c)) & 0xff;
    }
  }
  return cikti;
}

/**
 * PNG-predicted data for /Predictor 15: each row gets the filter 0..4 whose residuals, read as
 * signed bytes, have the smallest sum of magnitudes (ties to the lower number).
 */
export function pngOngorucuUygula(veri: Uint8Array, satirUzunlugu: number, pikselBayti: number): Uint8Array {
  const R = satirUzunlugu;
  const satirlar = R > 0 ? Math.floor(veri.length / R) : 0;
  const cikti = new Uint8Array(satirlar * (R + 1));
  const artik = new Uint8Array(R);
  for (let y = 0; y < satirlar; y++) {
    const bas = y * R;
    let enIyi = 0;
    let enIyiMaliyet = Infinity;
    for (let f = 0; f <= 4; f++) {
      let maliyet = 0;
      for (let x = 0; x < R && maliyet < enIyiMaliyet; x++) {
        const a = x >= pikselBayti ? veri[bas + x - pikselBayti] : 0;
        const b = y > 0 ? veri[bas - R + x] : 0;
        const c = x >= pikselBayti && y > 0 ? veri[bas - R + x - pikselBayti] : 0;
        const r = (veri[bas + x] - pngFiltreTahmini(f, a, b, c)) & 0xff;
        maliyet += r < 128 ? r : 256 - r;
      }
      if (maliyet < enIyiMaliyet) {
        enIyiMaliyet = maliyet;
        enIyi = f;
      }
    }
    const hedef = y * (R + 1);
    cikti[hedef] = enIyi;
    for (let x = 0; x < R; x++) {
      const a = x >= pikselBayti ? veri[bas + x - pikselBayti] : 0;
      const b = y > 0 ? veri[bas - R + x] : 0;
      const c = x >= pikselBayti && y > 0 ? veri[bas - R + x - pikselBayti] : 0;
      artik[x] = (veri[bas + x] - pngFiltreTahmini(enIyi, a, b, c)) & 0xff;
    }
    cikti.set(artik, hedef + 1);
  }
  return cikti;
}

/** The four bytes at the offset as a four-character text. */
export function dortHarfOku(baytlar: Uint8Array, konum: number): string {
  return String.fromCharCode(baytlar[konum], baytlar[konum + 1], baytlar[konum + 2], baytlar[konum + 3]);
}

/** The unsigned 32-bit big-endian number at the offset. */
export function u32beOku(baytlar: Uint8Array, konum: number): number {
  return ((baytlar[konum] << 24) | (baytlar[konum + 1] << 16) | (baytlar[konum + 2] << 8) | baytlar[konum + 3]) >>> 0;
}
