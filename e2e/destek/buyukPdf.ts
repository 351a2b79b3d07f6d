// Large many-page PDFs for the benches and browser tests: every page RGB images of pseudo-random (incompressible,
// the same in every run) pixels, stored with /FlateDecode at level 0, so the file's size is the pixels' size and every
// image is a stream the skeleton keeps on the host. Classic cross-reference table.

import { closeSync, openSync, writeSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

/** `n` bytes of a fixed pseudo-random sequence (xorshift32): the same file in every run. */
function tohumluBaytlar(n: number, tohum: { s: number }): Buffer {
  const b = Buffer.alloc(n + 3);
  const u = new Uint32Array(b.buffer, b.byteOffset, Math.floor((n + 3) / 4));
  let x = tohum.s;
  for (let i = 0; i < u.length; i++) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    u[i] = x >>> 0;
  }
  tohum.s = x;
  return b.subarray(0, n);
}

/**
 * Writes a PDF of `sayfa` pages on A5, each with `adet` images of `en` × `boy` RGB pixels (one
 * above the other); answers its size.
 */
export function resimliPdfYaz(yol: string, sayfa: number, en: number, boy: number, adet = 1): number {
  const fd = openSync(yol, 'w');
  const tohum = { s: 0x9e3779b9 };
  let konum = 0;
  const konumlar: number[] = [];
  const yaz = (b: Buffer | string) => {
    const t = typeof b === 'string' ? Buffer.from(b, 'latin1') : b;
    writeSync(fd, t);
    konum += t.length;
  };
  const nesne = (no: number, govde: Buffer | string, akis?: Buffer) => {
    konumlar[no] = konum;
    yaz(`${no} 0 obj\n`);
    yaz(govde);
    if (akis) {
      yaz('\nstream\n');
      yaz(akis);
      yaz('\nendstream');
    }
    yaz('\nendobj\n');
  };
  try {
    yaz('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n');
    // 1 catalog, 2 pages; page i: s = 3 + (2 + adet) i the page, s + 1 its content, s + 2 … its images
    const adim = 2 + adet;
    nesne(1, '<< /Type /Catalog /Pages 2 0 R >>');
    const kids = Array.from({ length: sayfa }, (_, i) => `${3 + adim * i} 0 R`).join(' ');
    nesne(2, `<< /Type /Pages /Count ${sayfa} /Kids [${kids}] >>`);
    for (let i = 0; i < sayfa; i++) {
      const s = 3 + adim * i;
      const adlar = Array.from({ length: adet }, (_, r) => `/R${r} ${s + 2 + r} 0 R`).join(' ');
      nesne(s, `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 419.53 595.28] /Resources << /XObject << ${adlar} >> >> /Contents ${s + 1} 0 R >>`);
      const h = 535.28 / adet;
      const icerik = Buffer.from(Array.from({ length: adet }, (_, r) => `q 379.53 0 0 ${h.toFixed(2)} 20 ${(30 + r * h).toFixed(2)} cm /R${r} Do Q`).join('\n'));
      nesne(s + 1, `<< /Length ${icerik.length} >>`, icerik);
      for (let r = 0; r < adet; r++) {
        const veri = deflateSync(tohumluBaytlar(en * boy * 3, tohum), { level: 0 });
        nesne(s + 2 + r, `<< /Type /XObject /Subtype /Image /Width ${en} /Height ${boy} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length ${veri.length} >>`, veri);
      }
    }
    const n = 3 + adim * sayfa;
    const xref = konum;
    yaz(`xref\n0 ${n}\n0000000000 65535 f \n`);
    for (let i = 1; i < n; i++) yaz(`${String(konumlar[i]).padStart(10, '0')} 00000 n \n`);
    yaz(`trailer\n<< /Size ${n} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  } finally {
    closeSync(fd);
  }
  return konum;
}
