// Large many-page PDFs for the benches: every page one RGB image of random (incompressible)
// pixels, stored with /FlateDecode at level 0, so the file's size is the pixels' size and every
// image is a stream the skeleton keeps on the host. Classic cross-reference table.

import { randomBytes } from 'node:crypto';
import { closeSync, openSync, writeSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

/** Writes a PDF of `sayfa` pages, each an image of `en` × `boy` RGB pixels on an A5 page. */
export function resimliPdfYaz(yol: string, sayfa: number, en: number, boy: number): number {
  const fd = openSync(yol, 'w');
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
    // 1 catalog, 2 pages; page i: 3 + 3i page, 4 + 3i content, 5 + 3i image
    nesne(1, '<< /Type /Catalog /Pages 2 0 R >>');
    const kids = Array.from({ length: sayfa }, (_, i) => `${3 + 3 * i} 0 R`).join(' ');
    nesne(2, `<< /Type /Pages /Count ${sayfa} /Kids [${kids}] >>`);
    for (let i = 0; i < sayfa; i++) {
      const s = 3 + 3 * i;
      nesne(s, `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 419.53 595.28] /Resources << /XObject << /R ${s + 2} 0 R >> >> /Contents ${s + 1} 0 R >>`);
      const icerik = Buffer.from('q 379.53 0 0 535.28 20 30 cm /R Do Q');
      nesne(s + 1, `<< /Length ${icerik.length} >>`, icerik);
      const veri = deflateSync(randomBytes(en * boy * 3), { level: 0 });
      nesne(s + 2, `<< /Type /XObject /Subtype /Image /Width ${en} /Height ${boy} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length ${veri.length} >>`, veri);
    }
    const n = 3 + 3 * sayfa;
    const xref = konum;
    yaz(`xref\n0 ${n}\n0000000000 65535 f \n`);
    for (let i = 1; i < n; i++) yaz(`${String(konumlar[i]).padStart(10, '0')} 00000 n \n`);
    yaz(`trailer\n<< /Size ${n} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  } finally {
    closeSync(fd);
  }
  return konum;
}
