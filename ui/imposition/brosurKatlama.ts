// Brochure folds: a leaflet printed flat is folded after cutting. For single and several-up
// layouts the job names one of six fold kinds; this module computes the panel widths, the fold
// positions on each page (mirrored on the inner side), the dashed fold marks printed outside the
// trim, and the full-length fold lines the editor shows over the pages.

import { roundTo } from './birimler';
import type { DuzenAyarlari } from './duzenAyarlari';
import type { BrosurKatlamasi, BrosurTuru } from './isaretAyarlari';
import { BolgeDizini, type Bolge, type IsaretCizgisi, type IsaretGozu, type IsaretYuzu } from './isaretTurleri';
import { cellPointMapper } from './sirtIsaretleri';

export type { BrosurKatlamasi, BrosurTuru } from './isaretAyarlari';

export interface BrosurTuruBilgisi {
  ad: string;
  aciklama: string;
  kisaVar: boolean;
}

export const BROSUR_KATLAMALARI: Readonly<Record<BrosurTuru, BrosurTuruBilgisi>> = {
  ikili: { ad: 'İkili (4 sayfa)', aciklama: 'Ortadan bir katlama.', kisaVar: false },
  sargi: { ad: 'Üçlü sargı (6 sayfa)', aciklama: 'Mektup katlama: bir panel içe katlanır, o panel kısa.', kisaVar: true },
  z: { ad: 'Z katlama (6 sayfa)', aciklama: 'Akordeon: üç eşit panel, zikzak.', kisaVar: false },
  kapi: { ad: 'Kapı (6 sayfa)', aciklama: 'İki kanat ortada buluşur; kanatlar kısa.', kisaVar: true },
  akordeon4: { ad: 'Dörtlü akordeon (8 sayfa)', aciklama: 'Dört eşit panel, zikzak.', kisaVar: false },
  pencere: { ad: 'Kapalı kapı (8 sayfa)', aciklama: 'Kanat · orta · orta · kanat; kanatlar kısa.', kisaVar: true },
};

/** What the editor stores when "Katlama işaretlerini ekle" is switched on. */
export const VARSAYILAN_BROSUR: Readonly<BrosurKatlamasi> = Object.freeze({ tur: 'sargi', yon: 'dikey', kisa: 2 });

export const KATLAMA_PANELLERI_SIGMIYOR = 'Katlama panelleri sığmıyor: kısa panel payını küçült.';

/** What the folds read of the layout record. */
export type KatlamaAyari = Pick<DuzenAyarlari, 'brosur' | 'mode' | 'w' | 'h' | 'markOffset' | 'markLength' | 'bleed' | 'mirror'>;

/** Folds are on: `brosur` is set and the layout is single or several-up. */
export function brosurAcikMi(config: Pick<DuzenAyarlari, 'brosur' | 'mode'>): boolean {
  const b = config.brosur as unknown;
  return typeof b === 'object' && b !== null && !Array.isArray(b) && (config.mode === 'single' || config.mode === 'multi');
}

/** Panel widths across D, from the page's left (or top) trim edge; fails when a panel is 1 mm or less. */
export function katlamaPanelleri(brosur: Pick<BrosurKatlamasi, 'tur' | 'kisa'>, D: number): number[] {
  const k = typeof brosur.kisa === 'number' && brosur.kisa > 0 ? brosur.kisa : 0;
  let paneller: number[];
  switch (brosur.tur) {
    case 'ikili':
      paneller = [D / 2, D / 2];
      break;
    case 'z':
      paneller = [D / 3, D / 3, D / 3];
      break;
    case 'akordeon4':
      paneller = [D / 4, D / 4, D / 4, D / 4];
      break;
    case 'sargi': {
      const i = (D + k) / 3;
      paneller = [i - k, i, i];
      break;
    }
    case 'kapi': {
      const i = D / 2 + k;
      paneller = [(D - i) / 2, i, (D - i) / 2];
      break;
    }
    default: {
      const i = (D + 2 * k) / 4;
      paneller = [i - k, i, i, i - k];
    }
  }
  // Written so that a width that is not a number fails too.
  if (paneller.some((p) => !(p > 1))) throw new Error(KATLAMA_PANELLERI_SIGMIYOR);
  return paneller.map((p) => roundTo(p, 3));
}

/** Fold positions from the page's left (or top) trim edge; mirrored for the inner side. */
export function katlamaKonumlari(brosur: Pick<BrosurKatlamasi, 'tur' | 'kisa'>, D: number, ters: boolean): number[] {
  const paneller = katlamaPanelleri(brosur, D);
  const konumlar: number[] = [];
  let toplam = 0;
  for (let i = 0; i < paneller.length - 1; i++) {
    toplam += paneller[i];
    konumlar.push(roundTo(toplam, 3));
  }
  if (!ters) return konumlar;
  return konumlar.map((p) => roundTo(D - p, 3)).sort((a, b) => a - b);
}

/** The cell's page is an inner side: its list index (else order index) is odd, exclusive-or `ters`. */
export function katlamaTersMi(cell: Pick<IsaretGozu, 'listIndex' | 'orderIndex'>, brosur: Pick<BrosurKatlamasi, 'ters'>): boolean {
  const i = cell.listIndex ?? cell.orderIndex ?? 0;
  const tek = Math.abs(i) % 2 === 1;
  return tek !== (brosur.ters === true);
}

/**
 * Fold-line pieces over every placed cell. `parcalar(D, L)` gives the [from, to] pieces of each
 * fold, measured along the fold from the page centre; positions are taken in the page's own frame
 * and follow the cell's turn and the layout mirror.
 */
export function katlamaCizgisiUret(
  face: IsaretYuzu,
  config: KatlamaAyari,
  parcalar: (D: number, L: number) => readonly (readonly [number, number])[],
): IsaretCizgisi[] {
  const B = config.brosur as BrosurKatlamasi;
  const dikey = B.yon === 'dikey';
  const D = dikey ? config.w : config.h;
  const L = dikey ? config.h : config.w;
  // The positions of the outer and the inner side, worked out once for the whole face.
  const konumlar = new Map<boolean, number[]>();
  const konumlariAl = (ters: boolean) => {
    let k = konumlar.get(ters);
    if (!k) konumlar.set(ters, (k = katlamaKonumlari(B, D, ters)));
    return k;
  };
  const sonuc: IsaretCizgisi[] = [];
  for (const c of face.cells) {
    if (c.page === null) continue;
    const M = cellPointMapper(c, config);
    for (const k of konumlariAl(katlamaTersMi(c, B))) {
      for (const [f, g] of parcalar(D, L)) {
        const a = dikey ? M(k - config.w / 2, f) : M(f, k - config.h / 2);
        const b = dikey ? M(k - config.w / 2, g) : M(g, k - config.h / 2);
        sonuc.push({ x1: a.x, y1: a.y, x2: b.x, y2: b.y });
      }
    }
  }
  return sonuc;
}

/**
 * The fold marks of one face: one short line beyond each end of every fold, starting outside the
 * trim like the crop marks (never shorter than 1 mm). Marks that would fall on a neighbouring
 * design are left out. Fails only when the panels do not fit. Marks are not tested against the
 * sheet edge: a mark beyond it is cut off by the page edge, and reporting marks off the sheet is
 * the overflow check's work.
 */
export function katlamaIsaretleri(face: IsaretYuzu, config: KatlamaAyari): IsaretCizgisi[] {
  if (!brosurAcikMi(config)) return [];
  const t = Math.max(config.markOffset, config.bleed);
  const a = Math.max(1, config.markLength);
  const cizgiler = katlamaCizgisiUret(face, config, (_D, L) => [
    [-L / 2 - t - a, -L / 2 - t],
    [L / 2 + t, L / 2 + t + a],
  ]);
  const b = config.bleed;
  const bolgeler: Bolge[] = face.cells
    .filter((c) => c.page !== null)
    .map((c) => ({ sol: c.x - b, ust: c.y - b, sag: c.x + c.w + b, alt: c.y + c.h + b }));
  const dizin = new BolgeDizini(bolgeler);
  return cizgiler.filter((l) => {
    const minX = Math.min(l.x1, l.x2);
    const maxX = Math.max(l.x1, l.x2);
    const minY = Math.min(l.y1, l.y2);
    const maxY = Math.max(l.y1, l.y2);
    return !dizin.adaylar(minX, minY, maxX, maxY, (i) => {
      const r = bolgeler[i];
      return maxX > r.sol + 0.01 && minX < r.sag - 0.01 && maxY > r.ust + 0.01 && minY < r.alt - 0.01;
    });
  });
}

/** The fold lines across every placed page, for the screen; empty when off or when the panels do not fit. */
export function katlamaCizgileri(face: IsaretYuzu, config: KatlamaAyari): IsaretCizgisi[] {
  if (!brosurAcikMi(config)) return [];
  try {
    return katlamaCizgisiUret(face, config, (_D, L) => [[-L / 2, L / 2]]);
  } catch {
    return [];
  }
}
