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

/** The nearest point of a polyline to `p`: squared distance, vertex, reversed. Ties: the earlier vertex, forward. */
function enYakinNokta(c: KesimCizgisi, p: Nokta, ustSinir: number): { d: number; kose: number; ters: boolean } | null {
  const n = c.noktalar;
  let d = ustSinir;
  let sonuc: { d: number; kose: number; ters: boolean } | null = null;
  if (c.kapali) {
    for (let k = 0; k < n.length; k++) {
      const e = uzaklik(p, n[k]);
      if (e < d) {
        d = e;
        sonuc = { d, kose: k, ters: false };
      }
    }
  } else {
    const ileri = uzaklik(p, n[0]);
    if (ileri < d) {
      d = ileri;
      sonuc = { d, kose: 0, ters: false };
    }
    const geri = uzaklik(p, n[n.length - 1]);
    if (geri < d) sonuc = { d: geri, kose: 0, ters: true };
  }
  return sonuc;
}

function yerlestir(c: KesimCizgisi, kose: number, ters: boolean): { cizgi: KesimCizgisi; son: Nokta } {
  let noktalar: readonly Nokta[];
  if (c.kapali) noktalar = kose === 0 ? c.noktalar : [...c.noktalar.slice(kose), ...c.noktalar.slice(0, kose)];
  else noktalar = ters ? [...c.noktalar].reverse() : c.noktalar;
  return { cizgi: noktalar === c.noktalar ? c : { ...c, noktalar }, son: c.kapali ? noktalar[0] : noktalar[noktalar.length - 1] };
}

/** Below this many polylines of a kind the plain search is as quick as the grid. */
const IZGARA_ESIGI = 64;

/**
 * The same order as the plain search, found through a grid of cells over the polylines' boxes:
 * each search looks at the cells ring by ring around the current point and stops when the next
 * ring is farther than the best so far (ties are still looked at, so the earlier polyline wins).
 */
function izgaraSirasi(adaylar: Aday[], baslangic: Nokta, sonuc: KesimCizgisi[]): Nokta {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const a of adaylar) {
    x0 = Math.min(x0, a.minX);
    y0 = Math.min(y0, a.minY);
    x1 = Math.max(x1, a.maxX);
    y1 = Math.max(y1, a.maxY);
  }
  const n = adaylar.length;
  const gen = Math.max(x1 - x0, 1e-9);
  const yuk = Math.max(y1 - y0, 1e-9);
  const boyut = Math.max(Math.sqrt((gen * yuk) / n), gen / 2048, yuk / 2048);
  const sutun = Math.min(2048, Math.max(1, Math.ceil(gen / boyut)));
  const satir = Math.min(2048, Math.max(1, Math.ceil(yuk / boyut)));
  const hucreler: number[][] = Array.from({ length: sutun * satir }, () => []);
  const hx = (x: number) => Math.min(sutun - 1, Math.max(0, Math.floor((x - x0) / boyut)));
  const hy = (y: number) => Math.min(satir - 1, Math.max(0, Math.floor((y - y0) / boyut)));
  adaylar.forEach((a, i) => {
    for (let y = hy(a.minY); y <= hy(a.maxY); y++) for (let x = hx(a.minX); x <= hx(a.maxX); x++) hucreler[y * sutun + x].push(i);
  });
  const yapildi = new Uint8Array(n);
  const bakildi = new Int32Array(n).fill(-1);
  let simdiki = baslangic;
  for (let adim = 0; adim < n; adim++) {
    const cx = hx(simdiki.x);
    const cy = hy(simdiki.y);
    let enIyi = Infinity;
    let secilen = -1;
    let kose = 0;
    let ters = false;
    const enBuyukHalka = Math.max(cx, sutun - 1 - cx, cy, satir - 1 - cy);
    for (let r = 0; r <= enBuyukHalka; r++) {
      let halkaEnAz = Infinity;
      for (let y = cy - r; y <= cy + r; y++) {
        if (y < 0 || y >= satir) continue;
        const kenar = y === cy - r || y === cy + r;
        for (let x = cx - r; x <= cx + r; x += kenar ? 1 : 2 * r) {
          if (x >= 0 && x < sutun) {
            const hx0 = x0 + x * boyut;
            const hy0 = y0 + y * boyut;
            const dx = simdiki.x < hx0 ? hx0 - simdiki.x : simdiki.x > hx0 + boyut ? simdiki.x - hx0 - boyut : 0;
            const dy = simdiki.y < hy0 ? hy0 - simdiki.y : simdiki.y > hy0 + boyut ? simdiki.y - hy0 - boyut : 0;
            const dh = dx * dx + dy * dy;
            if (dh < halkaEnAz) halkaEnAz = dh;
            if (dh <= enIyi) {
              for (const i of hucreler[y * sutun + x]) {
                if (yapildi[i] || bakildi[i] === adim) continue;
                bakildi[i] = adim;
                const a = adaylar[i];
                const kd = kutuUzakligi(a, simdiki);
                if (kd > enIyi || (kd === enIyi && i > secilen)) continue;
                const y_ = enYakinNokta(a.cizgi, simdiki, Infinity);
                if (!y_) continue;
                if (y_.d < enIyi || (y_.d === enIyi && i < secilen)) {
                  enIyi = y_.d;
                  secilen = i;
                  kose = y_.kose;
                  ters = y_.ters;
                }
              }
            }
          }
          if (r === 0) break;
        }
      }
      if (halkaEnAz > enIyi) break;
    }
    const { cizgi, son } = yerlestir(adaylar[secilen].cizgi, kose, ters);
    yapildi[secilen] = 1;
    sonuc.push(cizgi);
    simdiki = son;
  }
  return simdiki;
}

/**
 * The polylines in cutting order: kind by kind, each time the nearest polyline to the current
 * point (a closed one rotated to start at its nearest vertex, an open one reversed when its end
 * is nearer). Ties keep the earlier polyline, the earlier vertex and the forward direction.
 * Many polylines of a kind are searched through a grid; `izgarasiz` forces the plain search
 * (the grid's reference).
 */
export function kesimSirasi(cizgiler: readonly KesimCizgisi[], baslangic: Nokta, izgarasiz = false): KesimCizgisi[] {
  const sonuc: KesimCizgisi[] = [];
  let simdiki = baslangic;
  for (const tur of KESIM_SIRASI) {
    const adaylar: Aday[] = [];
    let sonlu = Number.isFinite(simdiki.x) && Number.isFinite(simdiki.y);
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
        if (!Number.isFinite(n.x) || !Number.isFinite(n.y)) sonlu = false;
      }
      adaylar.push({ cizgi: c, minX, minY, maxX, maxY });
    }
    if (sonlu && !izgarasiz && adaylar.length >= IZGARA_ESIGI) {
      simdiki = izgaraSirasi(adaylar, simdiki, sonuc);
      continue;
    }
    simdiki = duzSira(adaylar, simdiki, sonuc);
  }
  return sonuc;
}

/** The plain search over every polyline left, pruned by the distance to its box. */
function duzSira(adaylarGirdi: Aday[], baslangic: Nokta, sonuc: KesimCizgisi[]): Nokta {
  const adaylar: (Aday | null)[] = adaylarGirdi;
  let simdiki = baslangic;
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
      const y = enYakinNokta(a.cizgi, simdiki, enIyi);
      if (y) {
        enIyi = y.d;
        secilen = i;
        kose = y.kose;
        ters = y.ters;
      }
    }
    const c = (adaylar[secilen] as Aday).cizgi;
    adaylar[secilen] = null;
    kalan--;
    const { cizgi, son } = yerlestir(c, kose, ters);
    sonuc.push(cizgi);
    simdiki = son;
  }
  return simdiki;
}
