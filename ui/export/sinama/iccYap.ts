// Small ICC files for tests: a header with the given class and colour space and, optionally, one
// "desc" tag of the old text type or of the multi-localised type, with lengths that may lie.

export interface IccTarifi {
  sinif?: string;
  uzay?: string;
  /** The text of a "desc"-type description. */
  desc?: string;
  /** The text of an "mluc"-type description (UTF-16BE). */
  mluc?: string;
  /** Overrides the record length written into the mluc record. */
  mlucUzunlugu?: number;
  /** Overrides the declared profile size. */
  beyanBoyu?: number;
  /** Overrides the desc length L. */
  descUzunlugu?: number;
}

function yaz32(b: Uint8Array, o: number, v: number): void {
  new DataView(b.buffer, b.byteOffset).setUint32(o, v >>> 0);
}

function yaz4(b: Uint8Array, o: number, s: string): void {
  for (let i = 0; i < 4; i++) b[o + i] = s.charCodeAt(i);
}

export function iccYap(t: IccTarifi = {}): Uint8Array {
  let veri: Uint8Array = new Uint8Array(0);
  if (t.desc !== undefined) {
    const metin = new TextEncoder().encode(t.desc);
    veri = new Uint8Array(12 + metin.length + 1);
    yaz4(veri, 0, 'desc');
    yaz32(veri, 8, t.descUzunlugu ?? metin.length + 1);
    veri.set(metin, 12);
  } else if (t.mluc !== undefined) {
    const birimler: number[] = [];
    for (let i = 0; i < t.mluc.length; i++) {
      const c = t.mluc.charCodeAt(i);
      birimler.push(c >> 8, c & 0xff);
    }
    veri = new Uint8Array(28 + birimler.length);
    yaz4(veri, 0, 'mluc');
    yaz32(veri, 8, 1);
    yaz32(veri, 12, 12);
    yaz4(veri, 16, 'enUS');
    yaz32(veri, 20, t.mlucUzunlugu ?? birimler.length);
    yaz32(veri, 24, 28);
    veri.set(birimler, 28);
  }
  const etiket = veri.length > 0 ? 1 : 0;
  const bas = 132 + 12 * etiket;
  const b = new Uint8Array(bas + veri.length);
  yaz32(b, 0, t.beyanBoyu ?? b.length);
  b[8] = 2;
  b[9] = 0x10;
  yaz4(b, 12, t.sinif ?? 'prtr');
  yaz4(b, 16, t.uzay ?? 'CMYK');
  yaz4(b, 20, 'Lab ');
  yaz4(b, 36, 'acsp');
  yaz32(b, 128, etiket);
  if (etiket) {
    yaz4(b, 132, 'desc');
    yaz32(b, 136, bas);
    yaz32(b, 140, veri.length);
    b.set(veri, bas);
  }
  return b;
}
