// Affine matrices in PDF's convention: [a b c d e f] maps (x, y) to (a·x + c·y + e, b·x + d·y + f).

export type Matris = readonly [number, number, number, number, number, number];
export type Kutu = [number, number, number, number];

export const BIRIM_MATRIS: Matris = Object.freeze([1, 0, 0, 1, 0, 0]) as unknown as Matris;

/** m × n: the matrix that applies m first, then n. */
export function donusumuBirlestir(m: Matris, n: Matris): Matris {
  return [
    m[0] * n[0] + m[1] * n[2],
    m[0] * n[1] + m[1] * n[3],
    m[2] * n[0] + m[3] * n[2],
    m[2] * n[1] + m[3] * n[3],
    m[4] * n[0] + m[5] * n[2] + n[4],
    m[4] * n[1] + m[5] * n[3] + n[5],
  ];
}

export function noktaDonustur(m: Matris, x: number, y: number): [number, number] {
  return [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
}

/** The bounding box [x0, y0, x1, y1] of the four transformed corners of the box. */
export function kutuDonustur(kutu: readonly number[], m: Matris): Kutu {
  const koseler = [
    noktaDonustur(m, kutu[0], kutu[1]),
    noktaDonustur(m, kutu[2], kutu[1]),
    noktaDonustur(m, kutu[0], kutu[3]),
    noktaDonustur(m, kutu[2], kutu[3]),
  ];
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const [x, y] of koseler) {
    x0 = Math.min(x0, x);
    y0 = Math.min(y0, y);
    x1 = Math.max(x1, x);
    y1 = Math.max(y1, y);
  }
  return [x0, y0, x1, y1];
}
