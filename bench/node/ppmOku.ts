// Reads a binary PPM (P6) as pdftoppm writes it into an opaque RGBA image, for the tracing benches.

import { readFileSync } from 'node:fs';

export function ppmOku(dosya: string) {
  const b = readFileSync(dosya);
  let i = 0;
  const sozcuk = () => {
    while (b[i] === 0x20 || b[i] === 0x0a || b[i] === 0x0d || b[i] === 0x09) i++;
    const s = i;
    while (!(b[i] === 0x20 || b[i] === 0x0a || b[i] === 0x0d || b[i] === 0x09)) i++;
    return b.subarray(s, i).toString('latin1');
  };
  if (sozcuk() !== 'P6') throw new Error('P6 bekleniyordu');
  const w = Number(sozcuk());
  const h = Number(sozcuk());
  sozcuk();
  i++;
  const rgba = new Uint8ClampedArray(w * h * 4);
  for (let p = 0; p < w * h; p++) {
    rgba[p * 4] = b[i + p * 3];
    rgba[p * 4 + 1] = b[i + p * 3 + 1];
    rgba[p * 4 + 2] = b[i + p * 3 + 2];
    rgba[p * 4 + 3] = 255;
  }
  return { rgba, genislik: w, yukseklik: h };
}
