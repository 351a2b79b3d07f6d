// The die lines as the output assembly draws them on each sheet face of a label job: over the
// face's trim boxes, one stroke per spot colour, in the cut file, the previews, and the print
// file while cut lines stay in the print.

import { closePath, lineTo, moveTo, type PDFOperator } from 'pdf-lib';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { trimBoxes } from '../imposition/kesimIsaretleri';
import type { CiktiKancalari } from '../export/kancalar';
import { elipsYolu, otomatikKesimCizgileri } from './bicakIzi';
import { kesimYollariniCiz } from './bicakCizimi';
import { baskidaKesimKipi } from './kesimSecimi';

const MM = 72 / 25.4;

export const bicakKancasi: NonNullable<CiktiKancalari['kesimCizgileri']> = {
  acikMi(c: DuzenAyarlari, kesimDosyasi: boolean, onizleme: boolean): boolean {
    return kesimDosyasi || onizleme || baskidaKesimKipi(c.kesim) === 'kalsin';
  },
  ovalMi(c: DuzenAyarlari): boolean {
    return c.kesim?.otomatik?.sekil === 'oval';
  },
  ovalYol(_c: DuzenAyarlari, w: number, h: number): PDFOperator[] {
    const yol = elipsYolu({ x: -w / MM / 2, y: -h / MM / 2, w: w / MM, h: h / MM });
    const pt = (v: number) => Math.round(v * MM * 10000) / 10000 + 0;
    return [...yol.map((p, i) => (i === 0 ? moveTo : lineTo)(pt(p.x), pt(-p.y))), closePath()];
  },
  ciz(b, sayfa, yuz): void {
    const otomatik = b.c.kesim?.otomatik;
    if (!otomatik) return;
    for (const c of otomatikKesimCizgileri(trimBoxes(yuz, b.c), otomatik)) {
      kesimYollariniCiz(sayfa, c.yollar, yuz.height, { spot: c.spot, acik: c.acik });
    }
  },
};
