// pako's zlib port under its public wrapper: the page calls its inflate directly where the
// wrapper's piecewise output costs more than the inflating itself (small content streams).
declare module 'pako/lib/zlib/zstream.js' {
  class ZStream {
    input: Uint8Array | null;
    next_in: number;
    avail_in: number;
    total_in: number;
    output: Uint8Array | null;
    next_out: number;
    avail_out: number;
    total_out: number;
    msg: string;
    adler: number;
    /** The inflate state: the fields `flateAc` sets back to reuse it (as pako's reset does). */
    state: InflateDurumu;
  }
  interface InflateDurumu {
    mode: number;
    last: number | boolean;
    wrap: number;
    havedict: number | boolean;
    dmax: number;
    total: number;
    head: null;
    wbits: number;
    wsize: number;
    whave: number;
    wnext: number;
    window: Uint8Array | null;
    hold: number;
    bits: number;
    lencode: Int32Array | null;
    distcode: Int32Array | null;
    lendyn: Int32Array | null;
    distdyn: Int32Array | null;
    sane: number;
    back: number;
  }
  export default ZStream;
}

declare module 'pako/lib/zlib/inflate.js' {
  import type ZStream from 'pako/lib/zlib/zstream.js';
  export function inflateInit2(strm: ZStream, windowBits: number): number;
  export function inflate(strm: ZStream, flush: number): number;
  export function inflateEnd(strm: ZStream): number;
}
