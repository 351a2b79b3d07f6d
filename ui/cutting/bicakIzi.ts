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

/** The largest corner radius of a die line, mm. */
export const KOSE_YARICAPI_SINIRI = 50;
/** The largest gap between an ellipse and its chords, mm. */
export const KIRIS_TOLERANSI = 0.005;
export const ELIPS_PARCA_SINIRI = 2048;
const ELIPS_PARCA_ALT_SINIRI = 48;
/** Steps of a quarter circle on a rounded corner. */
export const KOSE_ADIMI = 12;
/** Line width of a die line, points. */
export const BICAK_CIZGI_KALINLIGI = 0.25;
/** Edges closer than this are one edge, mm. */
const KENAR_IZGARASI = 0.001;

export interface BicakNoktasi {
  x: number;
  y: number;
}

export interface BicakKutusu {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** The automatic die line of a label job as this code reads it. */
export interface OtomatikBicakAyari {
  readonly sekil?: unknown;
  readonly kose?: unknown;
  readonly bicak?: unknown;
  readonly tamPay?: unknown;
}

export const KESIM_SEKILLERI: readonly { readonly id: 'dikdortgen' | 'oval'; readonly ad: string }[] = [
  { id: 'dikdortgen', ad: 'Dikdörtgen' },
  { id: 'oval', ad: 'Oval / daire' },
];

function sonluSayi(v: unknown): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

function ovalMi(o: OtomatikBicakAyari): boolean {
  return o.sekil === 'oval';
}

/** Segments of an ellipse whose larger semi-axis, or larger reach, is `buyuk`: a multiple of 4. */
function parcaSayisi(aci: number): number {
  const n = Math.ceil((2 * Math.PI) / aci / 4) * 4;
  if (!Number.isFinite(n)) return ELIPS_PARCA_SINIRI;
  return Math.min(ELIPS_PARCA_SINIRI, Math.max(ELIPS_PARCA_ALT_SINIRI, n));
}

/** cos and sin of step l of n from the left end, exact at the four quarter points. */
function elipsAcisi(l: number, n: number): [number, number] {
  if (l % (n / 4) === 0) {
    const ceyrek = l / (n / 4);
    return ([[-1, 0], [0, -1], [1, 0], [0, 1]] as [number, number][])[ceyrek];
  }
  const t = Math.PI + (2 * Math.PI * l) / n;
  return [Math.cos(t), Math.sin(t)];
}

/** The closed polyline of the ellipse inscribed in the rectangle, from the left end of its axis. */
export function elipsYolu(r: BicakKutusu): BicakNoktasi[] {
  const a = r.w / 2;
  const b = r.h / 2;
  const cx = r.x + a;
  const cy = r.y + b;
  const n = parcaSayisi(Math.sqrt((8 * KIRIS_TOLERANSI) / Math.max(a, b, 1e-6)));
  const sonuc: BicakNoktasi[] = [];
  for (let l = 0; l < n; l++) {
    const [c, s] = elipsAcisi(l, n);
    sonuc.push({ x: cx + a * c, y: cy + b * s });
  }
  return sonuc;
}

/** The ellipse's parallel curve at `e` mm outside it (the ellipse itself for e not above 0). */
export function ovalKesimYolu(r: BicakKutusu, e: number): BicakNoktasi[] {
  if (!(e > 0)) return elipsYolu(r);
  const t = r.w / 2;
  const u = r.h / 2;
  const cx = r.x + t;
  const cy = r.y + u;
  const buyuk = Math.max(t, u, 1e-6);
  const kucuk = Math.max(Math.min(t, u), 1e-6);
  const n = parcaSayisi(Math.sqrt((8 * KIRIS_TOLERANSI) / (buyuk + (e * buyuk * buyuk) / (kucuk * kucuk))));
  const sonuc: BicakNoktasi[] = [];
  for (let l = 0; l < n; l++) {
    const [c, s] = elipsAcisi(l, n);
    const q = Math.hypot(u * c, t * s);
    // A flat ellipse has no normal at its ends: there the outward direction is the axis itself.
    const nx = q > 0 ? (u * c) / q : c;
    const ny = q > 0 ? (t * s) / q : s;
    sonuc.push({ x: cx + t * c + e * nx, y: cy + u * s + e * ny });
  }
  return sonuc;
}

/** The rectangle, closed, with corners rounded by the radius (kept within the half sides and the limit). */
export function yuvarlakDikdortgenYolu(r: BicakKutusu, yaricap = 0, sinir = KOSE_YARICAPI_SINIRI): BicakNoktasi[] {
  const k = Math.max(0, Math.min(sonluSayi(yaricap), r.w / 2, r.h / 2, sinir));
  if (!(k >= 0.001)) {
    return [
      { x: r.x, y: r.y },
      { x: r.x + r.w, y: r.y },
      { x: r.x + r.w, y: r.y + r.h },
      { x: r.x, y: r.y + r.h },
    ];
  }
  const merkezler: [number, number, number][] = [
    [r.x + k, r.y + k, 2],
    [r.x + r.w - k, r.y + k, 3],
    [r.x + r.w - k, r.y + r.h - k, 0],
    [r.x + k, r.y + r.h - k, 1],
  ];
  const sonuc: BicakNoktasi[] = [];
  for (const [mx, my, ceyrek] of merkezler) {
    for (let i = 0; i <= KOSE_ADIMI; i++) {
      let c: number;
      let s: number;
      if (i === 0 || i === KOSE_ADIMI) {
        const q = (ceyrek + i / KOSE_ADIMI) % 4;
        [c, s] = ([[1, 0], [0, 1], [-1, 0], [0, -1]] as [number, number][])[q];
      } else {
        const aci = ((ceyrek + i / KOSE_ADIMI) * Math.PI) / 2;
        c = Math.cos(aci);
        s = Math.sin(aci);
      }
      sonuc.push({ x: mx + k * c, y: my + k * s });
    }
  }
  return sonuc;
}

/** The die line of one label: its ellipse, or its rectangle with the corner radius. */
export function hucreKesimYolu(r: BicakKutusu, otomatik: OtomatikBicakAyari): BicakNoktasi[] {
  return ovalMi(otomatik) ? elipsYolu(r) : yuvarlakDikdortgenYolu(r, sonluSayi(otomatik.kose));
}

/** The same shape grown by `pay` mm on every side (a rounded corner grows with it). */
export function otomatikKesimYolu(r: BicakKutusu, otomatik: OtomatikBicakAyari, pay: number): BicakNoktasi[] {
  if (ovalMi(otomatik)) return ovalKesimYolu(r, pay);
  const k = Math.max(0, Math.min(sonluSayi(otomatik.kose), r.w / 2, r.h / 2, KOSE_YARICAPI_SINIRI));
  const buyuk = { x: r.x - pay, y: r.y - pay, w: r.w + 2 * pay, h: r.h + 2 * pay };
  return yuvarlakDikdortgenYolu(buyuk, k > 0.001 ? k + pay : 0, Infinity);
}

function izgarada(v: number): number {
  return Math.round(v / KENAR_IZGARASI);
}

/**
 * The edges of the rectangles merged where they lie on one line, as open two-point segments
 * (horizontal lines first, each set of lines in ascending order); nothing when no two
 * rectangles share a stretch of edge longer than the grid.
 */
export function ortakKenarlariBirlestir(kutular: readonly BicakKutusu[]): BicakNoktasi[][] | null {
  const yatay = new Map<number, [number, number][]>();
  const dikey = new Map<number, [number, number][]>();
  let ortak = false;
  const ekle = (cizgiler: Map<number, [number, number][]>, anahtar: number, bas: number, son: number) => {
    let liste = cizgiler.get(anahtar);
    if (!liste) {
      liste = [];
      cizgiler.set(anahtar, liste);
    }
    if (!ortak) {
      for (const [b, s] of liste) {
        if (Math.min(s, son) - Math.max(b, bas) > KENAR_IZGARASI) {
          ortak = true;
          break;
        }
      }
    }
    liste.push([bas, son]);
  };
  for (const k of kutular) {
    ekle(yatay, izgarada(k.y), k.x, k.x + k.w);
    ekle(yatay, izgarada(k.y + k.h), k.x, k.x + k.w);
    ekle(dikey, izgarada(k.x), k.y, k.y + k.h);
    ekle(dikey, izgarada(k.x + k.w), k.y, k.y + k.h);
  }
  if (!ortak) return null;
  const sonuc: BicakNoktasi[][] = [];
  const birlestir = (cizgiler: Map<number, [number, number][]>, yatayMi: boolean) => {
    for (const anahtar of [...cizgiler.keys()].sort((a, b) => a - b)) {
      const konum = anahtar * KENAR_IZGARASI;
      const araliklar = cizgiler.get(anahtar)!.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
      let [bas, son] = araliklar[0];
      const yaz = () => sonuc.push(yatayMi ? [{ x: bas, y: konum }, { x: son, y: konum }] : [{ x: konum, y: bas }, { x: konum, y: son }]);
      for (let i = 1; i < araliklar.length; i++) {
        const [b, s] = araliklar[i];
        if (b <= son + KENAR_IZGARASI) son = Math.max(son, s);
        else {
          yaz();
          [bas, son] = [b, s];
        }
      }
      yaz();
    }
  };
  birlestir(yatay, true);
  birlestir(dikey, false);
  return sonuc;
}

export interface BicakCizgileri {
  spot: string;
  yollar: BicakNoktasi[][];
  /** The paths are open segments, not closed outlines. */
  acik: boolean;
}

/**
 * The die lines of the labels per spot colour: square labels that touch are cut along each
 * shared edge once; rounded and oval labels always as closed outlines; a kiss cut with a
 * through cut gets the through cut around each label at the backing margin.
 */
export function otomatikKesimCizgileri(kutular: readonly BicakKutusu[], otomatik: OtomatikBicakAyari): BicakCizgileri[] {
  const spot = bicakSpotu(otomatik.bicak);
  const sonuc: BicakCizgileri[] = [];
  const birlesik = !ovalMi(otomatik) && sonluSayi(otomatik.kose) < 0.001 ? ortakKenarlariBirlestir(kutular) : null;
  if (birlesik) sonuc.push({ spot, yollar: birlesik, acik: true });
  else sonuc.push({ spot, yollar: kutular.map((k) => hucreKesimYolu(k, otomatik)), acik: false });
  if (otomatik.bicak === 'yarimTam') {
    const pay = tamPayiSinirla(otomatik.tamPay);
    sonuc.push({ spot: TAM_KESIM_SPOTU, yollar: kutular.map((k) => otomatikKesimYolu(k, otomatik, pay)), acik: false });
  }
  return sonuc;
}

/** A number rounded to two decimals with a decimal comma ("3", "2,5"). */
function ikiHane(n: number): string {
  const r = Math.round(n * 100) / 100;
  return (r === 0 ? 0 : r).toString().replace('.', ',');
}

/**
 * The warning when kiss-cut labels stand so close that their through cuts would cross: only for
 * the kiss cut with a through cut and at least two labels; null otherwise.
 */
export function tamKesimAralikUyarisi(
  otomatik: OtomatikBicakAyari | null | undefined,
  kutular: readonly BicakKutusu[],
): string | null {
  if (!otomatik || otomatik.bicak !== 'yarimTam' || kutular.length < 2) return null;
  let enAz = Infinity;
  for (let i = 0; i < kutular.length; i++) {
    const a = kutular[i];
    for (let j = i + 1; j < kutular.length; j++) {
      const b = kutular[j];
      const dx = Math.max(0, b.x - (a.x + a.w), a.x - (b.x + b.w));
      const dy = Math.max(0, b.y - (a.y + a.h), a.y - (b.y + b.h));
      const d = Math.hypot(dx, dy);
      if (d < enAz) enAz = d;
    }
  }
  const gereken = 2 * tamPayiSinirla(otomatik.tamPay);
  if (!(enAz + 1e-6 < gereken)) return null;
  return (
    `Etiketler arası ${ikiHane(enAz)} mm: tam kesim çizgileri birbirine biner. ` +
    `Aralık en az ${ikiHane(gereken)} mm (2 × arka kâğıt payı) olmalı ya da payı küçült.`
  );
}
