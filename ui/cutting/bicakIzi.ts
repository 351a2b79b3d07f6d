// Automatic die lines of label jobs: the knife path the program draws around every placed label
// itself (rectangle with an optional corner radius, or oval), with the blade kinds and their spot
// colours. Lengths are millimetres from the sheet's top-left corner, y downwards.

export type BicakTuru = 'kesim' | 'yarim' | 'tam' | 'yarimTam';

/** The blade kinds in the order of the blade menu. */
export const bicakTuruKimlikleri: readonly BicakTuru[] = ['kesim', 'yarim', 'tam', 'yarimTam'];

export const bicakTuruAdlari: Readonly<Record<BicakTuru, string>> = {
  kesim: 'Kesim (CutContour)',
  yarim: 'Yarım kesim',
  tam: 'Tam kesim',
  yarimTam: 'Yarım + tam kesim',
};

export const bicakTuruAciklamalari: Readonly<Record<BicakTuru, string>> = {
  kesim: 'Makinenin kontur bıçağı (CutContour spot rengi).',
  yarim: 'Etiket kesilir, astar kalır (KissCut spot rengi).',
  tam: 'Astarla birlikte kesilip ayrılır (ThruCut spot rengi).',
  yarimTam:
    'Etiket yarım kesilir (KissCut); dışında, arka kâğıt payı kadar uzakta tam kesilip ayrılır (ThruCut).',
};

export const KONTUR_SPOTU = 'CutContour';
export const YARIM_KESIM_SPOTU = 'KissCut';
export const TAM_KESIM_SPOTU = 'ThruCut';

/** The backing margin of the through cut around a kiss cut, mm. */
export const VARSAYILAN_TAM_PAY = 2;
export const TAM_PAY_ARALIGI = { min: 0.5, max: 10 } as const;

export function gecerliBicakTuruMu(deger: unknown): deger is BicakTuru {
  return deger === 'kesim' || deger === 'yarim' || deger === 'tam' || deger === 'yarimTam';
}

/** The spot colour of the blade's (first) cut; an unknown or missing blade is the contour knife. */
export function bicakSpotu(bicak: unknown): string {
  if (bicak === 'yarim' || bicak === 'yarimTam') return YARIM_KESIM_SPOTU;
  if (bicak === 'tam') return TAM_KESIM_SPOTU;
  return KONTUR_SPOTU;
}

/** Every spot colour the blade cuts with, in cutting order. */
export function bicakSpotlari(bicak: unknown): string[] {
  return bicak === 'yarimTam' ? [YARIM_KESIM_SPOTU, TAM_KESIM_SPOTU] : [bicakSpotu(bicak)];
}

/** The backing margin in its range; anything but a finite number is the default. */
export function tamPayiSinirla(deger: unknown): number {
  if (typeof deger !== 'number' || !Number.isFinite(deger)) return VARSAYILAN_TAM_PAY;
  return Math.min(TAM_PAY_ARALIGI.max, Math.max(TAM_PAY_ARALIGI.min, deger));
}
