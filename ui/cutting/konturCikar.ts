// The contour tracer: from an RGBA raster and its printed size to the knife outline in millimetres.
// The image is turned into a content field (by its background decision), resampled onto a
// millimetre raster, cleaned of specks and holes, offset by an exact distance, bridged and closed,
// and its zero level is traced, smoothed and simplified. Pure computation, no state between calls.

import { douglasPeucker, isaretliAlan, kendiniKesiyorMu, konturlariIzle, taubinYumusat, blokParcalari } from './konturCizgisi';
import {
  konturSecenekleriniNormallestir,
  type Cokgen,
  type KaynakKarari,
  type Kontur,
  type KonturResmi,
  type KonturSecenekleri,
} from './konturSecenekleri';
import {
  kalinCizgiCiz,
  kopruleriBul,
  kosulariBul,
  kosulariEtiketle,
  RasterTamponu,
  SONSUZ,
  uzaklikDonusumu,
  izTaslakBaytlari,
  izTaslaklariniBirak,
  yakinHucreleriIsaretle,
} from './uzaklik';
import { karanlikEsigiUygula, saydamKenarMi, zeminBul } from './zeminBul';

/** Largest image the tracer takes: its per-pixel fields cost about 20 bytes a pixel. */
export const KONTUR_EN_COK_PIKSEL = 16_000_000;
const EN_COK_KENAR_HUCRE = 4000;
const EN_COK_HUCRE = 4_000_000;
const HEDEF_HUCRE = 300;

export interface BaskiOlcusu {
  genislikMm: number;
  yukseklikMm: number;
}

/** Refuses an image whose size or bytes cannot be what it claims, before anything is allocated. */
export function resmiDenetle(resim: KonturResmi): void {
  const w = resim?.genislik;
  const h = resim?.yukseklik;
  if (!Number.isInteger(w) || !Number.isInteger(h) || w <= 0 || h <= 0) throw new Error('Resim pikselleri eksik.');
  if (w > KONTUR_EN_COK_PIKSEL || h > KONTUR_EN_COK_PIKSEL || w * h > KONTUR_EN_COK_PIKSEL)
    throw new Error('Resim bıçak izi için çok büyük: en çok 16 milyon piksel işlenebilir.');
  if (!resim.rgba || resim.rgba.length < w * h * 4) throw new Error('Resim pikselleri eksik.');
}

export function konturKaynaginiSec(resim: KonturResmi, secenekler?: Partial<KonturSecenekleri> | null): KaynakKarari {
  resmiDenetle(resim);
  const s = konturSecenekleriniNormallestir(secenekler);
  if (s.kaynak === 'saydam') return { kaynak: 'saydam', zemin: null };
  if (s.kaynak === 'beyaz') return { kaynak: 'beyaz', zemin: null };
  if (s.kaynak === 'yok') return { kaynak: 'dikdortgen', zemin: null };
  if (s.kaynak === 'otomatik' && saydamKenarMi(resim, s.saydamlikEsigi)) return { kaynak: 'saydam', zemin: null };
  const z = zeminBul(resim, {
    beyazEsigi: s.beyazEsigi,
    renk: s.zeminRengi,
    nokta: s.zeminNoktasi,
    tolerans: s.zeminToleransi,
    otomatik: s.kaynak === 'otomatik',
  });
  return { kaynak: z.tur, zemin: z };
}

/**
 * The content field of white paper or transparency, kept from one trace to the next off the page's
 * thread like the tracer's other scratch, and lent to the decision it was made for (`karar.fark`).
 * Only one decision holds it at a time: making the field of another decision takes it back (the
 * decision's `fark` is emptied), and a decision that lost it makes it again, from the image and
 * options it was made of, when it is traced next: the same field as if it had been kept.
 */
let icerikTamponu: Float32Array | null = null;
/**
 * The view of `icerikTamponu` lent out last, and the decision it was lent to. Held weakly: what a
 * view was made of (the image) lives only as long as some decision holds the view.
 */
let icerikGorunumu: WeakRef<Float32Array> | null = null;
let icerikSahibi: WeakRef<KaynakKarari> | null = null;
/** What each lent view was made of; and the view each decision lost, to make it again. */
const icerikKaynaklari = new WeakMap<Float32Array, { resim: KonturResmi; s: KonturSecenekleri }>();
const geriAlinan = new WeakMap<KaynakKarari, Float32Array>();

/** The exact offset's store of zero-level segments, kept from one trace to the next off the page's thread. */
let blokDeposu: Float64Array | null = null;

/** Lets every trace scratch of this thread go; the next trace allocates afresh. */
export function izTamponlariniBirak(): void {
  blokDeposu = null;
  // The decision keeps the view lent to it: that memory is its own now, no longer shared.
  const gorunum = icerikGorunumu?.deref();
  if (gorunum) icerikKaynaklari.delete(gorunum);
  icerikTamponu = null;
  icerikGorunumu = null;
  icerikSahibi = null;
  izTaslaklariniBirak();
}

/** Bytes of trace scratch this thread holds between traces. */
export function izTamponuBaytlari(): number {
  return (icerikTamponu?.buffer.byteLength ?? 0) + (blokDeposu?.buffer.byteLength ?? 0) + izTaslakBaytlari();
}

/**
 * The content field of the image under the decision (positive = content); null means "all of it".
 * Fields made here are written into `cikti` when it has the image's size.
 */
export function icerikAlani(resim: KonturResmi, karar: KaynakKarari, s: KonturSecenekleri, cikti?: Float32Array): Float32Array | null {
  const { rgba, genislik: w, yukseklik: h } = resim;
  if (karar.kaynak === 'dikdortgen') return null;
  if (karar.kaynak === 'zemin') return karar.zemin?.fark ?? null;
  const n = w * h;
  const a = cikti && cikti.length === n ? cikti : new Float32Array(n);
  if (karar.kaynak === 'saydam') {
    for (let i = 0; i < n; i++) a[i] = rgba[i * 4 + 3] - s.saydamlikEsigi + 0.5;
    return a;
  }
  return karanlikEsigiUygula(rgba, w, h, 255 - s.beyazEsigi, a);
}

/**
 * The content field of a trace: the one the decision keeps when it has the image's size, else made
 * now and kept in the decision. Off the page's thread a white-paper or transparency field is made
 * in the thread's scratch and lent to the decision (see `icerikTamponu`).
 */
function izIcerigi(resim: KonturResmi, karar: KaynakKarari, s: KonturSecenekleri): Float32Array | null {
  const elde = karar.fark ?? geriAlinan.get(karar);
  if (elde && karar.farkGenislik === resim.genislik && karar.farkYukseklik === resim.yukseklik) {
    const kaynak = elde === icerikGorunumu?.deref() ? undefined : icerikKaynaklari.get(elde);
    // The decision's own field, or the view lent to it (or to the decision it was copied from).
    if (!kaynak) return elde;
    // A view taken back since: the same field again, from what it was made of.
    return icerikOdunc(kaynak.resim, karar, kaynak.s);
  }
  const odunc = typeof document === 'undefined' && (karar.kaynak === 'beyaz' || karar.kaynak === 'saydam');
  if (odunc) return icerikOdunc(resim, karar, s);
  const icerik = icerikAlani(resim, karar, s);
  if (icerik) {
    karar.fark = icerik;
    karar.farkGenislik = resim.genislik;
    karar.farkYukseklik = resim.yukseklik;
  }
  return icerik;
}

function icerikOdunc(resim: KonturResmi, karar: KaynakKarari, s: KonturSecenekleri): Float32Array {
  const onceki = icerikSahibi?.deref();
  const oncekiGorunum = icerikGorunumu?.deref();
  if (onceki && onceki !== karar && oncekiGorunum && onceki.fark === oncekiGorunum) {
    geriAlinan.set(onceki, oncekiGorunum);
    onceki.fark = undefined;
  }
  const n = resim.genislik * resim.yukseklik;
  if (!icerikTamponu || icerikTamponu.length < n) icerikTamponu = new Float32Array(n);
  const gorunum = icerikTamponu.subarray(0, n);
  icerikAlani(resim, karar, s, gorunum);
  icerikGorunumu = new WeakRef(gorunum);
  icerikSahibi = new WeakRef(karar);
  icerikKaynaklari.set(gorunum, { resim, s });
  geriAlinan.delete(karar);
  karar.fark = gorunum;
  karar.farkGenislik = resim.genislik;
  karar.farkYukseklik = resim.yukseklik;
  return gorunum;
}

export interface RasterOlcegi {
  /** Cells per millimetre. */
  p: number;
  /** Margin in cells on each side. */
  v: number;
  gw: number;
  gh: number;
  /** Padding in millimetres. */
  m: number;
  /** Bridge half-width in millimetres. */
  b: number;
}

export function rasterOlcegi(olcu: BaskiOlcusu, s: KonturSecenekleri): RasterOlcegi {
  const b = Math.max(1, Math.min(Math.max(s.kenarPayi, 0), 3));
  const m = Math.max(0, s.kenarPayi) + Math.max(s.yumusatma, s.parca === 'tek' ? b : 0) + 0.5;
  const W = olcu.genislikMm + 2 * m;
  const H = olcu.yukseklikMm + 2 * m;
  const o = Math.max(s.pikselMm, Math.min(40, HEDEF_HUCRE / Math.max(W, H)));
  const p = Math.min(o, EN_COK_KENAR_HUCRE / Math.max(W, H), Math.sqrt(EN_COK_HUCRE / (W * H)));
  const v = Math.ceil(m * p) + 2;
  return { p, v, m, b, gw: Math.ceil(olcu.genislikMm * p) + 2 * v, gh: Math.ceil(olcu.yukseklikMm * p) + 2 * v };
}

/** Resamples the content onto the raster: box filter when the image is denser, else bilinear. */
export function milimetreIzgarasi(
  icerik: Float32Array | null,
  resim: KonturResmi,
  olcu: BaskiOlcusu,
  r: RasterOlcegi,
  cikti?: Float32Array,
): Float32Array {
  const { genislik: w, yukseklik: h } = resim;
  const { p, v, gw, gh } = r;
  const Wc = olcu.genislikMm * p;
  const Hc = olcu.yukseklikMm * p;
  const pxX = w / Wc;
  const pxY = h / Hc;
  const alanKipi = Math.min(pxX, pxY) >= 1.5;
  const carpan = alanKipi ? 1 : 255;
  // Every cell is written below, so a reused field shows nothing of its earlier use.
  const alan = cikti && cikti.length === gw * gh ? cikti : new Float32Array(gw * gh);
  // Columns and rows of cells whose centre lies over the image.
  const i0 = Math.max(0, Math.ceil(v - 0.5));
  const i1 = Math.min(gw - 1, Math.floor(Wc + v - 0.5));
  const j0 = Math.max(0, Math.ceil(v - 0.5));
  const j1 = Math.min(gh - 1, Math.floor(Hc + v - 0.5));
  // Per column: inside the image's width, the distance to its nearer side, or the overshoot.
  const icX = new Uint8Array(gw);
  const yakinX = new Float64Array(gw);
  const tasmaX = new Float64Array(gw);
  for (let i = 0; i < gw; i++) {
    const cx = i + 0.5 - v;
    icX[i] = cx >= 0 && cx <= Wc ? 1 : 0;
    yakinX[i] = Math.min(cx, Wc - cx);
    tasmaX[i] = Math.max(0, -cx, cx - Wc);
  }
  // Bilinear sampling writes the cells over the image with their final value in one go (the
  // smaller of the distance and the content, exact zeros moved off zero): only the margin here.
  const araDoldur = !alanKipi && i1 >= i0 && j1 >= j0;
  for (let j = 0; j < gh; j++) {
    const cy = j + 0.5 - v;
    const icY = cy >= 0 && cy <= Hc;
    const yakinY = Math.min(cy, Hc - cy);
    const tasmaY = Math.max(0, -cy, cy - Hc);
    const o = j * gw;
    // Rows over the image are the rows j0..j1, its columns i0..i1.
    const atla0 = araDoldur && j >= j0 && j <= j1 ? i0 : gw;
    const atla1 = araDoldur && j >= j0 && j <= j1 ? i1 : -1;
    for (let i = 0; i < gw; i++) {
      if (i === atla0) {
        i = atla1;
        continue;
      }
      let d: number;
      if (icY && icX[i]) d = Math.min(yakinX[i], yakinY);
      // The distance to the rectangle: one overshoot alone is exact, both need the hypotenuse.
      else if (tasmaY === 0) d = -tasmaX[i];
      else if (tasmaX[i] === 0) d = -tasmaY;
      else d = -Math.hypot(tasmaX[i], tasmaY);
      const f = Math.fround(d * carpan);
      // Exact zeros leave zero here when nothing is written over the cell later.
      alan[o + i] = araDoldur && f === 0 ? -0.000001 : f;
    }
  }
  if (i1 >= i0 && j1 >= j0) {
    const sutun = i1 - i0 + 1;
    if (alanKipi) {
      // Rows first: per pixel row, the content-weighted overlap of each cell column.
      const satirlar = new Float32Array(h * sutun);
      const onek = new Float64Array(w + 1);
      const F = (t: number, y: number) => {
        const k = Math.floor(t);
        if (k >= w) return onek[w];
        const dolu = icerik === null || icerik[y * w + k] > 0 ? 1 : 0;
        return onek[k] + (t - k) * dolu;
      };
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) onek[x + 1] = onek[x] + (icerik === null || icerik[y * w + x] > 0 ? 1 : 0);
        for (let i = i0; i <= i1; i++) {
          const a = Math.max(0, (i - v) * pxX);
          const b = Math.min(w, (i + 1 - v) * pxX);
          satirlar[y * sutun + (i - i0)] = b > a ? F(b, y) - F(a, y) : 0;
        }
      }
      const kolon = new Float64Array(h + 1);
      const hucreAlani = pxX * pxY;
      for (let i = i0; i <= i1; i++) {
        for (let y = 0; y < h; y++) kolon[y + 1] = kolon[y] + satirlar[y * sutun + (i - i0)];
        const G = (t: number) => {
          const k = Math.floor(t);
          if (k >= h) return kolon[h];
          return kolon[k] + (t - k) * (kolon[k + 1] - kolon[k]);
        };
        for (let j = j0; j <= j1; j++) {
          const a = Math.max(0, (j - v) * pxY);
          const b = Math.min(h, (j + 1 - v) * pxY);
          const deger = (b > a ? G(b) - G(a) : 0) / hucreAlani - 0.5;
          const k = j * gw + i;
          if (deger < alan[k]) alan[k] = deger;
        }
      }
    } else {
      // The pixel columns and weights of every cell column, computed once.
      const sx0 = new Int32Array(sutun);
      const sx1 = new Int32Array(sutun);
      const stx = new Float64Array(sutun);
      for (let i = i0; i <= i1; i++) {
        const px = Math.min(w - 1, Math.max(0, ((i + 0.5 - v) / Wc) * w - 0.5));
        const x0 = Math.floor(px);
        sx0[i - i0] = x0;
        sx1[i - i0] = Math.min(w - 1, x0 + 1);
        stx[i - i0] = px - x0;
      }
      for (let j = j0; j <= j1; j++) {
        const py = Math.min(h - 1, Math.max(0, ((j + 0.5 - v) / Hc) * h - 0.5));
        const y0 = Math.floor(py);
        const y1 = Math.min(h - 1, y0 + 1);
        const ty = py - y0;
        const o0 = y0 * w;
        const o1 = y1 * w;
        const cy = j + 0.5 - v;
        const yakinY = Math.min(cy, Hc - cy);
        const o = j * gw;
        for (let i = i0; i <= i1; i++) {
          let deger: number;
          if (icerik === null) deger = 1;
          else {
            const x0 = sx0[i - i0];
            const x1 = sx1[i - i0];
            const tx = stx[i - i0];
            const ust = icerik[o0 + x0] * (1 - tx) + icerik[o0 + x1] * tx;
            const alt = icerik[o1 + x0] * (1 - tx) + icerik[o1 + x1] * tx;
            deger = ust * (1 - ty) + alt * ty;
          }
          // The distance to the image's edge as the field holds it (single precision), unless the
          // content is lower; then the exact zeros.
          const sinir = Math.fround(Math.min(yakinX[i], yakinY) * carpan);
          const f = deger < sinir ? Math.fround(deger) : sinir;
          alan[o + i] = f === 0 ? -0.000001 : f;
        }
      }
    }
  }
  if (!araDoldur) for (let k = 0; k < alan.length; k++) if (alan[k] === 0) alan[k] = -0.000001;
  return alan;
}

/**
 * How far beyond the target offset the distances are solved exactly: cells farther out only count
 * by their side (a refined distance moves a cell by less than 4.1 cells, so a cell beyond this
 * never borders the traced zero level).
 */
const BANT_PAYI = 6;

/**
 * Signed distance in cells (negative inside) to the shape: the distance transform in a band around
 * the target offset, and near the target the exact distance to the traced zero level of the field
 * around the nearest cell of the other kind. Cells beyond the band read ±1e9. The result comes
 * less the target (its zero level is the offset outline), and `bos` marks the cells not below zero.
 */
function kesinUzaklik(
  alan: Float32Array,
  sekil: Uint8Array,
  gw: number,
  gh: number,
  hedef: number,
  tampon: RasterTamponu,
  bos: Uint8Array,
): Float32Array {
  // With the target well outside the shape, no cell of the shape lies near the zero level of
  // d − target, so only the sign of the inside matters (and the same the other way round).
  const dis = hedef <= 4 ? uzaklikDonusumu(sekil, gw, gh, 0, Math.max(0, -hedef) + BANT_PAYI, tampon, 0) : null;
  const ic = hedef >= -4 ? uzaklikDonusumu(sekil, gw, gh, 1, Math.max(0, hedef) + BANT_PAYI, tampon, 1) : null;
  // Every cell is written below (the tampon's field may hold an earlier trace's).
  const s = tampon.kare(3);
  // The zero-level segments of each 2 × 2 block, found once: neighbouring cells look at mostly
  // the same blocks. blokYeri holds 0 for a block not yet looked at, else 1 + (start << 2 | count)
  // into depo (the transforms are done, so their scratch rows serve for it).
  const blokYeri = tampon.satir();
  blokYeri.fill(0);
  let depo = blokDeposu ?? new Float64Array(4096);
  let depoBoyu = 0;
  // At most two segments in each of the 16 blocks.
  const adayX = new Float64Array(32);
  const adayY = new Float64Array(32);
  const adayKare = new Float64Array(32);
  // The segments of the 4 × 4 blocks around the nearest cell looked at last.
  const parcalar = new Float64Array(128);
  let parcaSayisi = 0;
  let sonEn = -1;
  const blokKaydi = (bk: number, bx: number, by: number): number => {
    let yer = blokYeri[bk];
    if (yer === 0) {
      if (depoBoyu + 8 > depo.length) {
        const y = new Float64Array(depo.length * 2);
        y.set(depo.subarray(0, depoBoyu));
        depo = y;
      }
      const adet = blokParcalari(alan, gw, bx, by, depo, depoBoyu);
      yer = 1 + ((depoBoyu << 2) | (adet >> 2));
      depoBoyu += adet;
      blokYeri[bk] = yer;
    }
    return yer - 1;
  };
  // The distance of cell k, whose nearest cell of the other kind is `en` at the squared distance
  // `kare`, as a single-precision cell holds it (before the target is taken off).
  const hucreDegeri = (x: number, y: number, en: number, kare: number, icerde: boolean): number => {
    const deger = Math.sqrt(kare) - 0.5;
    const d = icerde ? -deger : deger;
    if (!(Math.abs(d - hedef) <= 3)) return Math.fround(d);
    const px = x + 0.5;
    const py = y + 0.5;
    // Distance from the cell centre to the segments of the 4 × 4 blocks around the nearest cell:
    // the least hypotenuse. Squares pick the candidates first; only segments within a relative
    // 1e-9 of the least square can hold the least hypotenuse, and only theirs are taken.
    // Cells in a row mostly share their nearest cell: its blocks' segments are gathered once.
    if (en !== sonEn) {
      sonEn = en;
      const nx = en % gw;
      const ny = (en - nx) / gw;
      parcaSayisi = 0;
      for (let by = Math.max(0, ny - 2); by <= Math.min(gh - 2, ny + 1); by++)
        for (let bx = Math.max(0, nx - 2); bx <= Math.min(gw - 2, nx + 1); bx++) {
          const yer = blokKaydi(by * gw + bx, bx, by);
          const adet = yer & 3;
          const bas = yer >> 2;
          for (let t = bas; t < bas + 4 * adet; t++) parcalar[parcaSayisi++] = depo[t];
        }
    }
    let enAzKare = Infinity;
    let adaySayisi = 0;
    for (let t = 0; t < parcaSayisi; t += 4) {
      const ax = parcalar[t];
      const ay = parcalar[t + 1];
      const dx = parcalar[t + 2] - ax;
      const dy = parcalar[t + 3] - ay;
      const l2 = dx * dx + dy * dy;
      let q = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
      q = q < 0 ? 0 : q > 1 ? 1 : q;
      const ex = px - ax - q * dx;
      const ey = py - ay - q * dy;
      const kare = ex * ex + ey * ey;
      adayX[adaySayisi] = ex;
      adayY[adaySayisi] = ey;
      adayKare[adaySayisi++] = kare;
      if (kare < enAzKare) enAzKare = kare;
    }
    if (!adaySayisi) return Math.fround(d);
    // The least hypotenuse lies within a few units in the last place of the root of the least
    // square; where every value that close rounds to the same single-precision number, that is
    // the cell's value without taking a hypotenuse (almost every cell). Else the hypotenuses.
    const kok = Math.sqrt(enAzKare);
    if (kok > 1e-30) {
      const alt = Math.fround(kok * (1 - 1e-12));
      if (alt === Math.fround(kok * (1 + 1e-12))) return icerde ? -alt : alt;
    }
    const sinir = enAzKare * (1 + 1e-9) + 1e-300;
    let enYakin = Infinity;
    for (let t = 0; t < adaySayisi; t++) {
      if (adayKare[t] > sinir) continue;
      const uz = Math.hypot(adayX[t], adayY[t]);
      if (uz < enYakin) enYakin = uz;
    }
    return Math.fround(icerde ? -enYakin : enYakin);
  };
  // The values of the cells that keep only their side (no transform for their kind, or none
  // within the band), as the field holds them, and whether they are not below zero.
  const sifirsiz = (f: number) => (f === 0 ? SIFIR_DISI : f);
  const yanIc = sifirsiz(Math.fround(-0.5 - hedef));
  const yanDis = sifirsiz(Math.fround(0.5 - hedef));
  const uzakIc = sifirsiz(Math.fround(-1e9 - hedef));
  const uzakDis = sifirsiz(Math.fround(1e9 - hedef));
  const bosYanIc = yanIc < 0 ? 0 : 1;
  const bosYanDis = yanDis < 0 ? 0 : 1;
  const bosUzakIc = uzakIc < 0 ? 0 : 1;
  const bosUzakDis = uzakDis < 0 ? 0 : 1;
  const disEn = dis ? dis.en : null;
  const disKare = dis ? dis.kare : null;
  const icEn = ic ? ic.en : null;
  const icKare = ic ? ic.kare : null;
  // Four cells at a time (within a row) where a word of the shape mask holds one kind only and
  // none of the four has a nearest cell of the other kind within the band.
  const sabitIc = disEn === null ? yanIc : uzakIc;
  const bosSabitIc4 = (disEn === null ? bosYanIc : bosUzakIc) * 0x01010101;
  const sabitDis = icEn === null ? yanDis : uzakDis;
  const bosSabitDis4 = (icEn === null ? bosYanDis : bosUzakDis) * 0x01010101;
  const dortlu = sekil.byteOffset % 4 === 0 && bos.byteOffset % 4 === 0;
  const S4 = dortlu ? new Uint32Array(sekil.buffer, sekil.byteOffset, (gw * gh) >> 2) : null;
  const B4 = dortlu ? new Uint32Array(bos.buffer, bos.byteOffset, (gw * gh) >> 2) : null;
  for (let y = 0, k = 0; y < gh; y++)
    for (let x = 0; x < gw; x++, k++) {
      if (S4 !== null && (k & 3) === 0 && x + 4 <= gw) {
        const kelime = S4[k >> 2];
        if (kelime === 0x01010101) {
          if (disEn === null || (disEn[k] & disEn[k + 1] & disEn[k + 2] & disEn[k + 3]) < 0) {
            s[k] = sabitIc;
            s[k + 1] = sabitIc;
            s[k + 2] = sabitIc;
            s[k + 3] = sabitIc;
            B4![k >> 2] = bosSabitIc4;
            x += 3;
            k += 3;
            continue;
          }
        } else if (kelime === 0) {
          if (icEn === null || (icEn[k] & icEn[k + 1] & icEn[k + 2] & icEn[k + 3]) < 0) {
            s[k] = sabitDis;
            s[k + 1] = sabitDis;
            s[k + 2] = sabitDis;
            s[k + 3] = sabitDis;
            B4![k >> 2] = bosSabitDis4;
            x += 3;
            k += 3;
            continue;
          }
        }
      }
      let f: number;
      if (sekil[k] !== 0) {
        if (disEn === null) {
          s[k] = yanIc;
          bos[k] = bosYanIc;
          continue;
        }
        const en = disEn[k];
        if (en < 0) {
          s[k] = uzakIc;
          bos[k] = bosUzakIc;
          continue;
        }
        f = hucreDegeri(x, y, en, disKare![k], true);
      } else {
        if (icEn === null) {
          s[k] = yanDis;
          bos[k] = bosYanDis;
          continue;
        }
        const en = icEn[k];
        if (en < 0) {
          s[k] = uzakDis;
          bos[k] = bosUzakDis;
          continue;
        }
        f = hucreDegeri(x, y, en, icKare![k], false);
      }
      // Less the target, as the field holds it.
      const deger = Math.fround(f - hedef);
      s[k] = deger === 0 ? SIFIR_DISI : deger;
      bos[k] = deger < 0 ? 0 : 1;
    }
  // The segment store grows to the length of the zero level near the target: kept off the page's
  // thread, like the other scratch, instead of grown afresh by doubling on every trace.
  if (typeof document === 'undefined') blokDeposu = depo;
  return s;
}

/**
 * Fills (sets to −0.5) the holes of the shape d < 0 that hold no cell of a kept hole. `bos` is set
 * to the cells with d ≥ 0 unless it already holds them (`bosHazir`), and is kept up to date.
 */
function yeniDelikleriDoldur(d: Float32Array, gw: number, gh: number, tutulan: Uint8Array | null, bos: Uint8Array, bosHazir = false): void {
  const N = gw * gh;
  if (!bosHazir) for (let k = 0; k < N; k++) bos[k] = d[k] < 0 ? 0 : 1;
  const kosu = kosulariBul(bos, gw, gh, 1);
  const b = kosulariEtiketle(kosu, gw, gh, 4);
  // Every part but the outside touches no edge: with no kept hole there is nothing to look up.
  let delikVar = false;
  for (let e = 1; e <= b.sayi && !delikVar; e++) if (!b.kenarda[e]) delikVar = true;
  if (!delikVar) return;
  const tut = new Uint8Array(b.sayi + 1);
  for (let y = 0; y < gh; y++)
    for (let t = kosu.satirBasi[y]; t < kosu.satirBasi[y + 1]; t++) {
      const e = b.etiket[t];
      if (b.kenarda[e] || tut[e] || !tutulan) continue;
      for (let k = y * gw + kosu.bas[t]; k < y * gw + kosu.son[t]; k++)
        if (tutulan[k]) {
          tut[e] = 1;
          break;
        }
    }
  for (let y = 0; y < gh; y++)
    for (let t = kosu.satirBasi[y]; t < kosu.satirBasi[y + 1]; t++) {
      const e = b.etiket[t];
      if (b.kenarda[e] || tut[e]) continue;
      for (let k = y * gw + kosu.bas[t]; k < y * gw + kosu.son[t]; k++)
        if (d[k] >= 0) {
          d[k] = -0.5;
          bos[k] = 0;
        }
    }
}

function bosKontur(olcu: BaskiOlcusu, karar: KaynakKarari, p: number): Kontur {
  return {
    yollar: [],
    delikler: [],
    kutu: { x: 0, y: 0, w: olcu.genislikMm, h: olcu.yukseklikMm },
    kaynak: karar.kaynak,
    ...(karar.zemin ? { zemin: zeminOzeti(karar) } : {}),
    bos: true,
    pikselMm: p,
  };
}

function zeminOzeti(karar: KaynakKarari) {
  const z = karar.zemin!;
  return { renk: z.renk, tolerans: z.tolerans, guven: z.guven, neden: z.neden, uyari: z.uyari, bilgi: z.bilgi };
}

export function konturCikar(
  resim: KonturResmi,
  olcu: BaskiOlcusu,
  secenekler?: Partial<KonturSecenekleri> | null,
  verilenKarar?: KaynakKarari | null,
): Kontur {
  const s = konturSecenekleriniNormallestir(secenekler);
  resmiDenetle(resim);
  const wMm = olcu?.genislikMm;
  const hMm = olcu?.yukseklikMm;
  if (!(typeof wMm === 'number' && wMm > 0 && Number.isFinite(wMm)) || !(typeof hMm === 'number' && hMm > 0 && Number.isFinite(hMm)))
    throw new Error('Resim ölçüsü geçersiz.');
  const karar = verilenKarar ?? konturKaynaginiSec(resim, s);
  const icerik = izIcerigi(resim, karar, s);

  const r = rasterOlcegi(olcu, s);
  // Scratch from the thread's pool where traces follow one another (a sticker worker); the page's
  // own thread traces only when no worker could, and keeps no tens of megabytes after it.
  const tampon = new RasterTamponu(r.gw, r.gh, typeof document === 'undefined');
  const alan = milimetreIzgarasi(icerik, resim, olcu, r, tampon.kare(2));
  const iz = izAlaniVeYanlari(alan, r, s, tampon);
  if (!iz) return bosKontur(olcu, karar, r.p);
  return alandanKontur(iz.d, r, olcu, karar, s, tampon, iz.bos);
}

/**
 * From the resampled field to the field whose zero level is traced: specks removed, holes filled
 * or kept, the exact offset, bridges and closing, the border closed. Null when the raster holds no
 * shape. `alan` is changed in place. The distance transforms work in bands around the shape and
 * the parts are found on runs of cells; far from the zero level the field only keeps its sign.
 */
export function izAlani(
  alan: Float32Array,
  r: RasterOlcegi,
  s: KonturSecenekleri,
  tampon: RasterTamponu = new RasterTamponu(r.gw, r.gh),
): Float32Array | null {
  return izAlaniVeYanlari(alan, r, s, tampon)?.d ?? null;
}

/**
 * `izAlani`, and with it the mask of the field's cells not below zero (`bos`, 1 there, 0 below
 * zero; one of the tampon's masks), which the raster steps know anyway: the zero-level walk then
 * passes over the blocks of one kind without reading them.
 */
export function izAlaniVeYanlari(
  alan: Float32Array,
  r: RasterOlcegi,
  s: KonturSecenekleri,
  tampon: RasterTamponu = new RasterTamponu(r.gw, r.gh),
): { d: Float32Array; bos: Uint8Array } | null {
  const { p, gw, gh } = r;
  const N = gw * gh;

  // Specks: keep the largest part and every part of at least the smallest area.
  const sekil = tampon.bayt(0);
  for (let k = 0; k < N; k++) sekil[k] = alan[k] > 0 ? 1 : 0;
  const sekilKosu = kosulariBul(sekil, gw, gh, 1);
  const parcalar = kosulariEtiketle(sekilKosu, gw, gh, 8);
  if (parcalar.sayi === 0) return null;
  let enBuyuk = 1;
  for (let e = 2; e <= parcalar.sayi; e++) if (parcalar.alan[e] > parcalar.alan[enBuyuk]) enBuyuk = e;
  const enAzParca = s.enKucukParcaMm2 * p * p;
  for (let y = 0; y < gh; y++)
    for (let t = sekilKosu.satirBasi[y]; t < sekilKosu.satirBasi[y + 1]; t++) {
      const e = parcalar.etiket[t];
      if (e === enBuyuk || parcalar.alan[e] >= enAzParca) continue;
      for (let k = y * gw + sekilKosu.bas[t]; k < y * gw + sekilKosu.son[t]; k++) {
        alan[k] = -alan[k];
        sekil[k] = 0;
      }
    }

  // Holes: filled, or kept when asked and large enough.
  const bosKosu = kosulariBul(sekil, gw, gh, 0);
  const arka = kosulariEtiketle(bosKosu, gw, gh, 4);
  let tutulanDelik: Uint8Array | null = null;
  const enAzDelik = s.enKucukDelikMm2 * p * p;
  for (let y = 0; y < gh; y++)
    for (let t = bosKosu.satirBasi[y]; t < bosKosu.satirBasi[y + 1]; t++) {
      const e = arka.etiket[t];
      if (arka.kenarda[e]) continue;
      const doldur = s.icBosluklariDoldur || arka.alan[e] < enAzDelik;
      if (!doldur) tutulanDelik ??= new Uint8Array(N);
      for (let k = y * gw + bosKosu.bas[t]; k < y * gw + bosKosu.son[t]; k++) {
        if (doldur) {
          alan[k] = -alan[k];
          sekil[k] = 1;
        } else tutulanDelik![k] = 1;
      }
    }

  // Exact offset.
  const hedef = s.kenarPayi * p;
  const bos = tampon.bayt(1);
  const d = kesinUzaklik(alan, sekil, gw, gh, hedef, tampon, bos);
  yeniDelikleriDoldur(d, gw, gh, tutulanDelik, bos, true);

  // Bridges between parts, then closing of small gaps.
  const ofset = sekil; // the shape mask is not read again: its bytes hold the offset shape
  tersCevir(bos, ofset, N);
  const kopruler = s.parca === 'tek' ? kopruleriBul(ofset, gw, gh, tampon) : [];
  const g = Math.max(s.yumusatma, kopruler.length ? r.b : 0) * p;
  // The cells of the final field not below zero: those of the offset field, or of the closed one.
  let yanlar = bos;
  if (g >= 0.5 || kopruler.length) {
    const M = ofset;
    for (const [x1, y1, x2, y2] of kopruler) kalinCizgiCiz(M, gw, gh, x1, y1, x2, y2, r.b * p);
    // Only whether a cell lies within g of the shape matters for the dilation, and only cells within
    // g of the shape read their distance to the outside of the dilation (a transform in a band).
    const kapali = tampon.kare(1);
    // The dilation: cells whose distance less half a cell, as a single-precision field holds it,
    // is at most g. That holds up to a whole squared distance K, found by trying.
    let K = Math.floor((g + 0.5) * (g + 0.5)) + 2;
    while (K >= 0 && !(Math.fround(Math.sqrt(K) - 0.5) <= g)) K--;
    const disari = tampon.bayt(2);
    yakinHucreleriIsaretle(kosulariBul(M, gw, gh, 1), gw, gh, K, disari);
    // Outside the dilation: g less the distance to it less half a cell, as a single-precision
    // field holds that distance.
    const { kare } = uzaklikDonusumu(disari, gw, gh, 1, g + 3, tampon, 0, undefined, 1);
    // The root only where it is read: the cells between the shape and the dilation's edge. The
    // cells of the closed field not below zero are marked on the way (over the dilation's mask,
    // each cell read before it is written), and exact zeros leave zero as the traced field's do.
    const bosKapali = disari;
    const disDeger = Math.fround(g + 0.5);
    const bosDis = disDeger < 0 ? 0 : 1;
    const hucre = (k: number): void => {
      if (M[k]) {
        kapali[k] = -0.5;
        bosKapali[k] = 0;
      } else if (disari[k]) {
        kapali[k] = disDeger;
        bosKapali[k] = bosDis;
      } else {
        const uz = kare[k] >= SONSUZ ? SONSUZ : Math.sqrt(kare[k]) - 0.5;
        const f = Math.fround(g - Math.fround(uz));
        kapali[k] = f === 0 ? SIFIR_DISI : f;
        bosKapali[k] = f < 0 ? 0 : 1;
      }
    };
    // Four cells at a time where a word of the masks holds cells of the shape only, or cells
    // outside the dilation only.
    let k0 = 0;
    if (M.byteOffset % 4 === 0 && disari.byteOffset % 4 === 0) {
      const dort = N >> 2;
      const M4 = new Uint32Array(M.buffer, M.byteOffset, dort);
      const D4 = new Uint32Array(disari.buffer, disari.byteOffset, dort);
      const bosDis4 = bosDis * 0x01010101;
      for (let t = 0; t < dort; t++) {
        const k = t << 2;
        const m = M4[t];
        if (m === 0x01010101) {
          kapali[k] = -0.5;
          kapali[k + 1] = -0.5;
          kapali[k + 2] = -0.5;
          kapali[k + 3] = -0.5;
          D4[t] = 0;
        } else if (m === 0 && D4[t] === 0x01010101) {
          kapali[k] = disDeger;
          kapali[k + 1] = disDeger;
          kapali[k + 2] = disDeger;
          kapali[k + 3] = disDeger;
          D4[t] = bosDis4;
        } else {
          hucre(k);
          hucre(k + 1);
          hucre(k + 2);
          hucre(k + 3);
        }
      }
      k0 = dort << 2;
    }
    for (let k = k0; k < N; k++) hucre(k);
    yeniDelikleriDoldur(kapali, gw, gh, tutulanDelik, bosKapali, true);
    // Cells within 2 of a changed cell take the closed field, every other cell has the side of
    // the closed field already: the final field's sides are the closed field's.
    yanlar = bosKapali;
    // The cells whose side changed: the two masks of cells not below zero differ there.
    const degisti = bos;
    farkIsaretle(degisti, bosKapali, N);
    // The changed cells are listed too while they are few (the transform's scratch row is free).
    const liste = tampon.satir();
    const listeSiniri = Math.floor(N / 25);
    let sayi = 0;
    const dortlu = degisti.byteOffset % 4 === 0 ? new Uint32Array(degisti.buffer, degisti.byteOffset, N >> 2) : null;
    for (let k = 0; k < N; k++) {
      // Four unchanged cells at a time, where the mask is read by words.
      if (dortlu !== null && (k & 3) === 0 && k + 4 <= N && dortlu[k >> 2] === 0) {
        k += 3;
        continue;
      }
      if (degisti[k]) {
        if (sayi < listeSiniri) liste[sayi] = k;
        sayi++;
      }
    }
    if (sayi > 0 && sayi <= listeSiniri) {
      // Within 2 cells of a changed cell (a 5 × 5 square), cell by cell from the list. The next
      // cell of a row's run of changed cells adds only its square's last column.
      let onceki = -2;
      let oncekiSatir = -1;
      for (let t = 0; t < sayi; t++) {
        const k = liste[t];
        const x = k % gw;
        const y = (k - x) / gw;
        const x0 = k === onceki + 1 && y === oncekiSatir ? Math.min(gw - 1, x + 2) : Math.max(0, x - 2);
        const x1 = Math.min(gw - 1, x + 2);
        for (let yy = Math.max(0, y - 2); yy <= Math.min(gh - 1, y + 2); yy++)
          for (let xx = x0; xx <= x1; xx++) d[yy * gw + xx] = kapali[yy * gw + xx];
        onceki = k;
        oncekiSatir = y;
      }
    } else if (sayi > 0) {
      // Within 2 cells of a changed cell (a 5 × 5 square): rows, then columns.
      const satir = M;
      satir.fill(0);
      for (let y = 0; y < gh; y++)
        for (let x = 0; x < gw; x++) {
          const k = y * gw + x;
          if (!degisti[k]) continue;
          for (let dx = Math.max(0, x - 2); dx <= Math.min(gw - 1, x + 2); dx++) satir[y * gw + dx] = 1;
        }
      for (let y = 0; y < gh; y++)
        for (let x = 0; x < gw; x++) {
          if (!satir[y * gw + x]) continue;
          for (let dy = Math.max(0, y - 2); dy <= Math.min(gh - 1, y + 2); dy++) d[dy * gw + x] = kapali[dy * gw + x];
        }
    }
  }

  // The border rows and columns are outside (at least 1).
  for (let x = 0; x < gw; x++) {
    d[x] = Math.max(d[x], 1);
    d[(gh - 1) * gw + x] = Math.max(d[(gh - 1) * gw + x], 1);
  }
  for (let y = 0; y < gh; y++) {
    d[y * gw] = Math.max(d[y * gw], 1);
    d[y * gw + gw - 1] = Math.max(d[y * gw + gw - 1], 1);
  }
  yanlar.fill(1, 0, gw);
  yanlar.fill(1, (gh - 1) * gw, N);
  for (let y = 0; y < gh; y++) {
    yanlar[y * gw] = 1;
    yanlar[y * gw + gw - 1] = 1;
  }
  return { d, bos: yanlar };
}

/**
 * The value an exact zero of the traced field takes (as a single-precision cell holds it): the
 * zero level must not pass through a cell centre. Set where the values are made.
 */
const SIFIR_DISI = Math.fround(0.000001);

/** a[k] = a[k] ^ b[k] for the first n cells of two masks, four cells to a word where both allow. */
function farkIsaretle(a: Uint8Array, b: Uint8Array, n: number): void {
  let k = 0;
  if (a.byteOffset % 4 === 0 && b.byteOffset % 4 === 0) {
    const dort = n >> 2;
    const a4 = new Uint32Array(a.buffer, a.byteOffset, dort);
    const b4 = new Uint32Array(b.buffer, b.byteOffset, dort);
    for (let i = 0; i < dort; i++) a4[i] ^= b4[i];
    k = dort << 2;
  }
  for (; k < n; k++) a[k] ^= b[k];
}

/**
 * hedef[k] = kaynak[k] ^ 1 for the first n cells of a mask of zeros and ones, four cells to a
 * word where both arrays start on a word boundary.
 */
function tersCevir(kaynak: Uint8Array, hedef: Uint8Array, n: number): void {
  let k = 0;
  if (kaynak.byteOffset % 4 === 0 && hedef.byteOffset % 4 === 0) {
    const dort = n >> 2;
    const a = new Uint32Array(kaynak.buffer, kaynak.byteOffset, dort);
    const b = new Uint32Array(hedef.buffer, hedef.byteOffset, dort);
    for (let i = 0; i < dort; i++) b[i] = a[i] ^ 0x01010101;
    k = dort << 2;
  }
  for (; k < n; k++) hedef[k] = kaynak[k] ^ 1;
}

/**
 * Traces, smooths and simplifies the zero level of the field into the contour in millimetres.
 * `bos`, when given, marks exactly the field's cells not below zero.
 */
export function alandanKontur(
  d: Float32Array,
  r: RasterOlcegi,
  olcu: BaskiOlcusu,
  karar: KaynakKarari,
  s: KonturSecenekleri,
  tampon?: RasterTamponu,
  bos?: Uint8Array,
): Kontur {
  const { p, v, gw, gh } = r;
  // Trace, smooth, simplify.
  const t = Math.min(s.sadelestirme, Math.max(0.005, 0.002 * Math.max(olcu.genislikMm, olcu.yukseklikMm))) * p;
  const enAzAlan = Math.min(s.enKucukParcaMm2, 0.05);
  const yollar: Cokgen[] = [];
  const delikler: Cokgen[] = [];
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  const negatif = bos ? kosulariBul(bos, gw, gh, 0) : undefined;
  for (const dongu of konturlariIzle(d, gw, gh, tampon?.tamsayi(), negatif)) {
    const yumusak = taubinYumusat(dongu);
    let sade = douglasPeucker(yumusak, t);
    if (kendiniKesiyorMu(sade)) {
      sade = douglasPeucker(yumusak, t / 4);
      if (kendiniKesiyorMu(sade)) sade = yumusak;
    }
    // The tracer walks with the inside on the left on screen: outer loops already turn
    // counter-clockwise (negative area with y downwards), which is the order the callers expect.
    const n = sade.length / 2;
    if (n < 3) continue;
    const mm = new Float64Array(sade.length);
    for (let i = 0; i < sade.length; i++) mm[i] = (sade[i] - v) / p;
    const a = isaretliAlan(mm);
    if (Math.abs(a) < enAzAlan) continue;
    const cokgen: Cokgen = [];
    for (let i = 0; i < n; i++) cokgen.push({ x: mm[2 * i], y: mm[2 * i + 1] });
    if (a < 0) {
      yollar.push(cokgen);
      for (const q of cokgen) {
        x0 = Math.min(x0, q.x);
        y0 = Math.min(y0, q.y);
        x1 = Math.max(x1, q.x);
        y1 = Math.max(y1, q.y);
      }
    } else delikler.push(cokgen);
  }
  if (!yollar.length) return bosKontur(olcu, karar, p);
  return {
    yollar,
    delikler,
    kutu: { x: x0, y: y0, w: x1 - x0, h: y1 - y0 },
    kaynak: karar.kaynak,
    ...(karar.zemin ? { zemin: zeminOzeti(karar) } : {}),
    bos: false,
    pikselMm: p,
  };
}
