// Which slot goes into which cell in the modes "none", "single" and "multi": the eight patterns of
// a several-up grid, both sides read as front/back pairs, and fixed faces that put one page on
// every front (or back) while the other side takes the pages in order.

import { yuzYerlestir, aynaHucre, type YerlesimBaglami } from './yuzYerlesimi';
import type { TabakaYuzu } from './tabakaTurleri';

/**
 * Pattern "mixed": the order simply fills the cells sheet after sheet. Only fronts are made;
 * `duplex` does not apply to it.
 */
export function karmaYuzler(b: YerlesimBaglami): TabakaYuzu[] {
  const hucre = b.blok.cols * b.blok.rows;
  const tabakalar = Math.ceil(b.n / hucre);
  const yuzler: TabakaYuzu[] = [];
  const dizin = new Int32Array(hucre);
  for (let s = 0; s < tabakalar; s++) {
    for (let c = 0; c < hucre; c++) {
      const i = s * hucre + c;
      dizin[c] = i < b.n ? i : -1;
    }
    yuzler.push(yuzYerlestir(b, dizin, s, false, 0));
  }
  return yuzler;
}

/** The first slot holding a fixed page of a duplex layout, or -1. */
function sabitYuz(b: YerlesimBaglami, sayfa: number | undefined): number {
  if (!b.config.duplex || !Number.isInteger(sayfa) || (sayfa as number) < 1) return -1;
  return b.config.order.indexOf(sayfa as number);
}

/** Modes "none" and "single", and "multi" with every pattern except "mixed". */
export function izgaraYuzleri(b: YerlesimBaglami): TabakaYuzu[] {
  const { config, blok, n, flip } = b;
  const { cols, rows } = blok;
  const hucre = cols * rows;
  const taraf = config.duplex ? 2 : 1;
  const p = config.mode === 'multi' ? config.pattern : 'unique';
  // Designs per face.
  const R = p === 'repeat' ? 1 : p === 'rows' ? rows : p === 'columns' ? cols : hucre;

  const F = sabitYuz(b, config.fixedFront);
  const B = sabitYuz(b, config.fixedBack);
  const sayfaF = F >= 0 ? config.order[F] : undefined;
  const sayfaB = B >= 0 ? config.order[B] : undefined;

  // Every occurrence of a fixed page leaves the flow; blank slots stay in it.
  const akisListe: number[] = [];
  for (let i = 0; i < n; i++) {
    const sayfa = config.order[i];
    if ((F >= 0 && sayfa === sayfaF) || (B >= 0 && sayfa === sayfaB)) continue;
    akisListe.push(i);
  }
  const akis = Int32Array.from(akisListe);
  const akisBoyu = akis.length;

  const E = taraf - (F >= 0 ? 1 : 0) - (B >= 0 ? 1 : 0);
  const Q = E === 0 ? 1 : Math.max(F >= 0 || B >= 0 ? 1 : 0, Math.ceil(akisBoyu / (R * E)));

  const akanTaraf = (s: number, j: number): Int32Array => {
    const sub = E === 2 ? j : 0;
    const liste = new Int32Array(hucre);
    for (let c = 0; c < hucre; c++) {
      let satir = Math.floor(c / cols);
      let sutun = c % cols;
      if (j === 1) {
        if (flip === 'horizontal') sutun = cols - 1 - sutun;
        else if (flip === 'vertical') satir = rows - 1 - satir;
      }
      const slot = satir * cols + sutun;
      let v: number;
      switch (p) {
        case 'cut':
          v = slot * Q + s;
          break;
        case 'cut-column':
          v = sutun * (Q * rows) + s * rows + satir;
          break;
        case 'cut-row':
          v = satir * (Q * cols) + s * cols + sutun;
          break;
        case 'repeat':
          v = s * R;
          break;
        case 'rows':
          v = s * R + satir;
          break;
        case 'columns':
          v = s * R + sutun;
          break;
        default:
          v = s * R + slot;
      }
      const k = v * E + sub;
      liste[c] = k < akisBoyu ? akis[k] : -1;
    }
    return liste;
  };

  // A fixed side fills every cell with its page, except behind a blank of the other side.
  const sabitTaraf = (sabit: number, diger: Int32Array | null): Int32Array => {
    const liste = new Int32Array(hucre).fill(sabit);
    if (diger) {
      for (let c = 0; c < hucre; c++) {
        if (diger[aynaHucre(flip, c, cols, rows)] === -1) liste[c] = -1;
      }
    }
    return liste;
  };

  const yuzler: TabakaYuzu[] = [];
  for (let s = 0; s < Q; s++) {
    const on = F >= 0 ? null : akanTaraf(s, 0);
    const arka = taraf === 2 ? (B >= 0 ? null : akanTaraf(s, 1)) : null;
    const onListe = on ?? sabitTaraf(F, arka);
    yuzler.push(yuzYerlestir(b, onListe, s, false, 0));
    if (taraf === 2) {
      const arkaListe = arka ?? sabitTaraf(B, on);
      yuzler.push(yuzYerlestir(b, arkaListe, s, true, 0));
    }
  }
  return yuzler;
}
