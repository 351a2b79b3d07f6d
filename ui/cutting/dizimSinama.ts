// Shapes for the nesting tests.

import type { DizimSekli } from './dizimGeometri';

export function kare(w: number, h = w): DizimSekli {
  return {
    yollar: [
      [
        { x: 0, y: 0 },
        { x: w, y: 0 },
        { x: w, y: h },
        { x: 0, y: h },
      ],
    ],
    kutu: { x: 0, y: 0, w, h },
  };
}

export function daire(r: number, n = 48): DizimSekli {
  const y = Array.from({ length: n }, (_, i) => ({ x: r + r * Math.cos((2 * Math.PI * i) / n), y: r + r * Math.sin((2 * Math.PI * i) / n) }));
  return { yollar: [y], kutu: { x: 0, y: 0, w: 2 * r, h: 2 * r } };
}
