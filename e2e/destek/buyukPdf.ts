// Large many-page PDFs for the benches and browser tests: every page RGB images of pseudo-random
// (incompressible, the same in every run) pixels, stored with /FlateDecode in stored deflate
// blocks, so the file's size is the pixels' size and every image is a stream the skeleton keeps on
// the host (when at least 64 KiB). Classic cross-reference table.
//
// `pdfParcalari` uses nothing from outside itself, so a page can run it too (its source text is
// handed to the page): the desktop bench makes the same file in the web view and on disk.

import { closeSync, openSync, writeSync } from 'node:fs';

/**
 * The bytes of a PDF of `sayfa` pages on A5, each with `adet` images of `en` × `boy` RGB pixels
 * (one above the other), as a list of pieces.
 */
export function pdfParcalari(sayfa: number, en: number, boy: number, adet: number): Uint8Array[] {
  const parcalar: Uint8Array[] = [];
  const kodla = new TextEncoder();
  let konum = 0;
  const konumlar: number[] = [];
  const yaz = (b: Uint8Array | string) => {
    const t = typeof b === 'string' ? kodla.encode(b) : b;
    parcalar.push(t);
    konum += t.length;
  };
  let x = 0x9e3779b9;
  // Pseudo-random bytes (xorshift32) wrapped in a zlib stream of stored blocks.
  const akis = (n: number): Uint8Array => {
    const bloklar = Math.ceil(n / 65535);
    const cikti = new Uint8Array(2 + bloklar * 5 + n + 4);
    cikti[0] = 0x78;
    cikti[1] = 0x01;
    let a = 1;
    let b = 0;
    let o = 2;
    for (let k = 0; k < bloklar; k++) {
      const l = Math.min(65535, n - k * 65535);
      cikti[o] = k === bloklar - 1 ? 1 : 0;
      cikti[o + 1] = l & 0xff;
      cikti[o + 2] = l >>> 8;
      cikti[o + 3] = ~l & 0xff;
      cikti[o + 4] = (~l >>> 8) & 0xff;
      o += 5;
      for (let i = 0; i < l; i += 4) {
        x ^= x << 13;
        x ^= x >>> 17;
        x ^= x << 5;
        for (let j = 0; j < 4 && i + j < l; j++) {
          const v = (x >>> (8 * j)) & 0xff;
          cikti[o++] = v;
          a = (a + v) % 65521;
          b = (b + a) % 65521;
        }
      }
    }
    cikti[o] = b >>> 8;
    cikti[o + 1] = b & 0xff;
    cikti[o + 2] = a >>> 8;
    cikti[o + 3] = a & 0xff;
    return cikti;
  };
  const nesne = (no: number, govde: string, veri?: Uint8Array) => {
    konumlar[no] = konum;
    yaz(`${no} 0 obj\n${govde}`);
    if (veri) {
      yaz('\nstream\n');
      yaz(veri);
      yaz('\nendstream');
    }
    yaz('\nendobj\n');
  };
  yaz(new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x2d, 0x31, 0x2e, 0x37, 0x0a, 0x25, 0xe2, 0xe3, 0xcf, 0xd3, 0x0a]));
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
    const icerik = kodla.encode(Array.from({ length: adet }, (_, r) => `q 379.53 0 0 ${h.toFixed(2)} 20 ${(30 + r * h).toFixed(2)} cm /R${r} Do Q`).join('\n'));
    nesne(s + 1, `<< /Length ${icerik.length} >>`, icerik);
    for (let r = 0; r < adet; r++) {
      const veri = akis(en * boy * 3);
      nesne(s + 2 + r, `<< /Type /XObject /Subtype /Image /Width ${en} /Height ${boy} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length ${veri.length} >>`, veri);
    }
  }
  const n = 3 + adim * sayfa;
  const xref = konum;
  let tablo = `xref\n0 ${n}\n0000000000 65535 f \n`;
  for (let i = 1; i < n; i++) tablo += `${String(konumlar[i]).padStart(10, '0')} 00000 n \n`;
  yaz(tablo);
  yaz(`trailer\n<< /Size ${n} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  return parcalar;
}

/** Writes the PDF of `pdfParcalari` to `yol`; answers its size. */
export function resimliPdfYaz(yol: string, sayfa: number, en: number, boy: number, adet = 1): number {
  const fd = openSync(yol, 'w');
  let n = 0;
  try {
    for (const p of pdfParcalari(sayfa, en, boy, adet)) {
      writeSync(fd, p);
      n += p.length;
    }
  } finally {
    closeSync(fd);
  }
  return n;
}
