// The cut drawing both cut-file writers take, and the cutting order: five cut kinds with fixed
// layers, colours and pens, polylines in millimetres from the sheet's top-left corner (y grows
// downwards), and the machine origin the knife starts from.

export type KesimTuru = 'Crease' | 'Perf' | 'KissCut' | 'CutContour' | 'ThruCut';

export interface KesimKatmani {
  readonly katman: string;
  readonly renk: number;
  readonly kalem: number;
  readonly sira: number;
}

export const kesimKatmanlari: Readonly<Record<KesimTuru, KesimKatmani>> = {
  Crease: { katman: 'CREASE', renk: 5, kalem: 3, sira: 0 },
  Perf: { katman: 'PERF', renk: 3, kalem: 4, sira: 1 },
  KissCut: { katman: 'KISSCUT', renk: 4, kalem: 2, sira: 2 },
  CutContour: { katman: 'CUTCONTOUR', renk: 6, kalem: 1, sira: 3 },
  ThruCut: { katman: 'THRUCUT', renk: 1, kalem: 5, sira: 4 },
};

/** The kinds in cutting order. */
export const KESIM_SIRASI: readonly KesimTuru[] = ['Crease', 'Perf', 'KissCut', 'CutContour', 'ThruCut'];

export const ISARET_KATMANI = 'REGMARK';
export const ISARET_RENGI = 7;
export const HPGL_BIRIM_MM = 40;

export interface Nokta {
  readonly x: number;
  readonly y: number;
}

export interface KesimCizgisi {
  readonly tur: KesimTuru;
  readonly noktalar: readonly Nokta[];
  readonly kapali: boolean;
}

export type GirenKenar = 'ust' | 'alt';

export interface KesimCizimiVerisi {
  readonly genislik: number;
  readonly yukseklik: number;
  readonly cizgiler: readonly KesimCizgisi[];
  readonly isaretler?: readonly (readonly Nokta[])[];
  readonly giren?: 'alt';
}

/** A point with a coordinate that is not a finite number would send the knife anywhere: it is dropped. */
export function sonluNoktalar(noktalar: readonly Nokta[]): readonly Nokta[] {
  return noktalar.every(sonluMu) ? noktalar : noktalar.filter(sonluMu);
}

function sonluMu(n: Nokta): boolean {
  return Number.isFinite(n.x) && Number.isFinite(n.y);
}

/**
 * A drawing from bare point lists (non-finite points dropped first): lists of at least 2 points
 * are kept, those of at least 3 are closed.
 */
export function kesimCizimi(
  genislik: number,
  yukseklik: number,
  cizgiler: readonly (readonly Nokta[])[],
  tur: KesimTuru = 'CutContour',
  isaretler?: readonly (readonly Nokta[])[],
  giren: GirenKenar = 'ust',
): KesimCizimiVerisi {
  const kalan: KesimCizgisi[] = [];
  for (const c of cizgiler) {
    const noktalar = sonluNoktalar(c);
    if (noktalar.length >= 2) kalan.push({ tur, noktalar, kapali: noktalar.length >= 3 });
  }
  return {
    genislik,
    yukseklik,
    cizgiler: kalan,
    ...(isaretler ? { isaretler: isaretler.map(sonluNoktalar) } : {}),
    ...(giren === 'alt' ? { giren: 'alt' as const } : {}),
  };
}

/** Where the knife starts: the top-right corner when the sheet enters bottom first, else the bottom-left. */
export function makineBaslangici(cizim: KesimCizimiVerisi): Nokta {
  return cizim.giren === 'alt' ? { x: cizim.genislik, y: 0 } : { x: 0, y: cizim.yukseklik };
}

interface Aday {
  readonly cizgi: KesimCizgisi;
  readonly minX: number;
  readonly minY: number;
  readonly maxX: number;
  readonly maxY: number;
}

function kutuUzakligi(a: Aday, p: Nokta): number {
  const dx = p.x < a.minX ? a.minX - p.x : p.x > a.maxX ? p.x - a.maxX : 0;
  const dy = p.y < a.minY ? a.minY - p.y : p.y > a.maxY ? p.y - a.maxY : 0;
  return dx * dx + dy * dy;
}

function uzaklik(a: Nokta, b: Nokta): number {
  const dx = a.x - b.x;
  const dy = a.y - b.y;
  return dx * dx + dy * dy;
}

/**
 * The polylines in cutting order: kind by kind, each time the nearest polyline to the current
 * point (a closed one rotated to start at its nearest vertex, an open one reversed when its end
 * is nearer). Ties keep the earlier polyline, the earlier vertex and the forward direction.
 */
export function kesimSirasi(cizgiler: readonly KesimCizgisi[], baslangic: Nokta): KesimCizgisi[] {
  const sonuc: KesimCizgisi[] = [];
  let simdiki = baslangic;
  for (const tur of KESIM_SIRASI) {
    const adaylar: (Aday | null)[] = [];
    for (const c of cizgiler) {
      if (c.tur !== tur || c.noktalar.length === 0) continue;
      let minX = Infinity;
      let minY = Infinity;
      let maxX = -Infinity;
      let maxY = -Infinity;
      for (const n of c.noktalar) {
        if (n.x < minX) minX = n.x;
        if (n.y < minY) minY = n.y;
        if (n.x > maxX) maxX = n.x;
        if (n.y > maxY) maxY = n.y;
      }
      adaylar.push({ cizgi: c, minX, minY, maxX, maxY });
    }
    let kalan = adaylar.length;
    while (kalan > 0) {
      let enIyi = Infinity;
      let secilen = -1;
      let kose = 0;
      let ters = false;
      for (let i = 0; i < adaylar.length; i++) {
        const a = adaylar[i];
        if (!a || !(kutuUzakligi(a, simdiki) < enIyi)) {
          if (a && secilen < 0) {
            // The first candidate is always taken, whatever its distance (NaN included).
            secilen = i;
            kose = 0;
            ters = false;
          }
          continue;
        }
        const n = a.cizgi.noktalar;
        if (a.cizgi.kapali) {
          for (let k = 0; k < n.length; k++) {
            const d = uzaklik(simdiki, n[k]);
            if (d < enIyi) {
              enIyi = d;
              secilen = i;
              kose = k;
              ters = false;
            }
          }
        } else {
          const ileri = uzaklik(simdiki, n[0]);
          if (ileri < enIyi) {
            enIyi = ileri;
            secilen = i;
            ters = false;
          }
          const geri = uzaklik(simdiki, n[n.length - 1]);
          if (geri < enIyi) {
            enIyi = geri;
            secilen = i;
            ters = true;
          }
        }
      }
      const c = (adaylar[secilen] as Aday).cizgi;
      adaylar[secilen] = null;
      kalan--;
      let noktalar: readonly Nokta[];
      if (c.kapali) noktalar = kose === 0 ? c.noktalar : [...c.noktalar.slice(kose), ...c.noktalar.slice(0, kose)];
      else noktalar = ters ? [...c.noktalar].reverse() : c.noktalar;
      sonuc.push(noktalar === c.noktalar ? c : { ...c, noktalar });
      simdiki = c.kapali ? noktalar[0] : noktalar[noktalar.length - 1];
    }
  }
  return sonuc;
}
