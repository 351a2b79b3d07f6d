// Printer's spreads. A booklet puts two pages side by side on each face, sheets nested into one
// another (saddle stitch) or gathered in signatures, with creep moving the pages of inner sheets
// towards the spine. A cross fold puts four pages on each face in the order of an 8-page sheet
// folded twice at right angles, its top row upside down. Both always make a front and a back.

import { yuzYerlestir, type YerlesimBaglami } from './yuzYerlesimi';
import type { TabakaYuzu } from './tabakaTurleri';

export function kitapcikYuzleri(b: YerlesimBaglami): TabakaYuzu[] {
  const { config, n } = b;
  const S = config.signature !== 0 ? config.signature : Math.ceil(n / 4) * 4;
  const sagCilt = config.binding === 'right';
  const yuzler: TabakaYuzu[] = [];
  let tabaka = 0;
  let forma = 0;
  const on = new Int32Array(2);
  const arka = new Int32Array(2);
  for (let I = 0; I < n; I += S) {
    const D = Math.ceil(Math.min(S, n - I) / 4) * 4;
    const sinir = Math.min(I + S, n);
    const bosMu = (i: number) => (i >= sinir ? -1 : i);
    for (let k = 0; k < D / 4; k++) {
      // k = 0 is the outermost sheet of the signature.
      const onSol = bosMu(I + D - 1 - 2 * k);
      const onSag = bosMu(I + 2 * k);
      const arkaSol = bosMu(I + 2 * k + 1);
      const arkaSag = bosMu(I + D - 2 - 2 * k);
      on[0] = sagCilt ? onSag : onSol;
      on[1] = sagCilt ? onSol : onSag;
      arka[0] = sagCilt ? arkaSag : arkaSol;
      arka[1] = sagCilt ? arkaSol : arkaSag;
      const kayma = k * config.creep;
      const onYuz = yuzYerlestir(b, on, tabaka, false, kayma);
      const arkaYuz = yuzYerlestir(b, arka, tabaka, true, kayma);
      onYuz.signature = forma;
      arkaYuz.signature = forma;
      yuzler.push(onYuz, arkaYuz);
      tabaka++;
    }
    forma++;
  }
  return yuzler;
}

// Positions of the group of eight (0-based) in the cells of a cross-fold face, bound on the left.
const CAPRAZ_ON = [4, 3, 7, 0] as const;
const CAPRAZ_ARKA = [2, 5, 1, 6] as const;

export function caprazKatlamaYuzleri(b: YerlesimBaglami): TabakaYuzu[] {
  const { config, n } = b;
  const sagCilt = config.binding === 'right';
  const yuzler: TabakaYuzu[] = [];
  const liste = new Int32Array(4);
  const doldur = (s: number, sira: readonly number[]) => {
    for (let c = 0; c < 4; c++) {
      // Right binding swaps the two cells of each row.
      const kaynak = sagCilt ? c ^ 1 : c;
      // A position beyond the order is a blank page that keeps its index (at or beyond n), so
      // every cell of a cross fold tells which of the eight positions of its sheet it is.
      liste[c] = 8 * s + sira[kaynak];
    }
    return liste;
  };
  const tabakalar = Math.ceil(n / 8);
  for (let s = 0; s < tabakalar; s++) {
    const onYuz = yuzYerlestir(b, doldur(s, CAPRAZ_ON), s, false, 0);
    const arkaYuz = yuzYerlestir(b, doldur(s, CAPRAZ_ARKA), s, true, 0);
    for (const yuz of [onYuz, arkaYuz]) {
      yuz.signature = s;
      // The top row is printed upside down so that it reads right after the second fold.
      yuz.cells[0].rotation += 180;
      yuz.cells[1].rotation += 180;
      yuzler.push(yuz);
    }
  }
  return yuzler;
}
