// Reading ink back from a rendered pixel. The renderer turns DeviceCMYK into screen colours through
// its own device model (K 100 becomes a dark blue-grey, not black), so the plain rule
// k = 1 − max(r, g, b) reads a K-only black as K 79 with cyan and magenta that the job never asks
// for. Here the renderer's model is sampled once on a swatch page of known inks, and every pixel is
// mapped back through the inverse of those samples: a colour the renderer drew from a CMYK value
// with its grey component in K reads as that value again. Any other colour (RGB pictures, greys
// from RGB) reads as the nearest ink the same model would draw.

/** Steps per axis of the sampled model (17 × 17 × 17 swatches). */
export const ORNEK_ADIM = 17;
const N = ORNEK_ADIM;
const SON = N - 1;

/** C, M, Y, K in 0..1 from one rendered pixel (r, g, b in 0..1). */
export type CmykCevirici = (r: number, g: number, b: number) => [number, number, number, number];

/**
 * The ink a point u of the unit cube stands for: the grey part of (u0, u1, u2) goes to K, the
 * rest to the coloured inks (at most two of C, M, Y are above 0). The plain rule's inverse image.
 */
export function griBilesenliMurekkep(u0: number, u1: number, u2: number): [number, number, number, number] {
  const k = Math.min(u0, u1, u2);
  if (k >= 1) return [0, 0, 0, 1];
  const d = 1 - k;
  return [(u0 - k) / d, (u1 - k) / d, (u2 - k) / d, k];
}

/** The swatches in sampling order (u2 fastest), as C, M, Y, K values rounded to 0.0001. */
export function ornekMurekkepleri(): [number, number, number, number][] {
  const sonuc: [number, number, number, number][] = [];
  const r4 = (v: number) => Math.round(v * 10_000) / 10_000;
  for (let i = 0; i < N; i++)
    for (let j = 0; j < N; j++)
      for (let l = 0; l < N; l++) {
        const [c, m, y, k] = griBilesenliMurekkep(i / SON, j / SON, l / SON);
        sonuc.push([r4(c), r4(m), r4(y), r4(k)]);
      }
  return sonuc;
}

/** Content of the swatch page: one 1 × 1 pt fill per swatch, in sampling order. */
export function ornekSayfasiIcerigi(): string {
  const satir = 80;
  return ornekMurekkepleri()
    .map(([c, m, y, k], i) => `${c} ${m} ${y} ${k} k ${i % satir} ${Math.floor(i / satir)} 1 1 re f`)
    .join('\n');
}

/** Points of the swatch page's square side (it holds 80 swatches per row). */
export const ORNEK_SAYFA_PT = 80;

/** The renderer's screen colour "#rrggbb" (or [r, g, b] in 0..255) as r, g, b in 0..1; null when unreadable. */
export function ekranRengi(deger: unknown): [number, number, number] | null {
  if (typeof deger === 'string') {
    const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(deger);
    return m ? [parseInt(m[1], 16) / 255, parseInt(m[2], 16) / 255, parseInt(m[3], 16) / 255] : null;
  }
  if (Array.isArray(deger) && deger.length === 3 && deger.every((v) => typeof v === 'number' && Number.isFinite(v)))
    return [deger[0] / 255, deger[1] / 255, deger[2] / 255];
  return null;
}

/** The model's screen colours, r, g, b per swatch; null unless there is exactly one per swatch. */
export function ornekIzgarasi(renkler: readonly unknown[]): Float64Array | null {
  if (renkler.length !== N * N * N) return null;
  const izgara = new Float64Array(N * N * N * 3);
  for (let i = 0; i < renkler.length; i++) {
    const rgb = ekranRengi(renkler[i]);
    if (!rgb) return null;
    izgara.set(rgb, i * 3);
  }
  return izgara;
}

const sinirla = (v: number) => (v < 0 ? 0 : v > 1 ? 1 : v);

/** Largest number of colours solved exactly and remembered; past it the memory starts again. */
const HAFIZA_EN_COK = 1 << 16;
/** Colours of one raster solved exactly, the most frequent first; the rest come from the table. */
const TAM_COZULEN_EN_COK = 1024;
/** Levels per channel of the inverse table the remaining colours are interpolated in. */
const TABLO_ADIM = 33;

/** Reads the ink of the pixels of one RGBA raster: prepared once per raster, then asked per pixel. */
export type RasterCevirici = (veri: Uint8ClampedArray | Uint8Array) => CmykCevirici;

/**
 * The inverse of the sampled model: for a colour, the point of the cube whose screen colour is
 * nearest (damped Gauss-Newton on the trilinear model, kept inside the cube), turned into ink.
 */
export function orneklerdenCozucu(izgara: Float64Array): (r: number, g: number, b: number) => [number, number, number, number] {
  const deger = new Float64Array(3);
  const jak = new Float64Array(9);
  const A = new Float64Array(9);
  const M = new Float64Array(9);
  const grad = new Float64Array(3);
  const u = new Float64Array(3);
  const yeni = new Float64Array(3);
  const t = new Float64Array(3);
  // Screen colour and, when asked, its derivatives at v (trilinear inside the cell holding v).
  const hesapla = (v0: number, v1: number, v2: number, turev: boolean) => {
    const i = Math.min(SON - 1, Math.floor(v0 * SON));
    const j = Math.min(SON - 1, Math.floor(v1 * SON));
    const l = Math.min(SON - 1, Math.floor(v2 * SON));
    const a = v0 * SON - i;
    const b = v1 * SON - j;
    const c = v2 * SON - l;
    deger.fill(0);
    if (turev) jak.fill(0);
    for (let di = 0; di < 2; di++)
      for (let dj = 0; dj < 2; dj++)
        for (let dl = 0; dl < 2; dl++) {
          const wa = di ? a : 1 - a;
          const wb = dj ? b : 1 - b;
          const wc = dl ? c : 1 - c;
          const o = (((i + di) * N + (j + dj)) * N + (l + dl)) * 3;
          const w = wa * wb * wc;
          for (let k = 0; k < 3; k++) deger[k] += w * izgara[o + k];
          if (turev) {
            const sa = (di ? SON : -SON) * wb * wc;
            const sb = (dj ? SON : -SON) * wa * wc;
            const sc = (dl ? SON : -SON) * wa * wb;
            for (let k = 0; k < 3; k++) {
              const v = izgara[o + k];
              jak[k * 3] += sa * v;
              jak[k * 3 + 1] += sb * v;
              jak[k * 3 + 2] += sc * v;
            }
          }
        }
  };
  const hata = (v0: number, v1: number, v2: number) => {
    hesapla(v0, v1, v2, false);
    return (deger[0] - t[0]) ** 2 + (deger[1] - t[1]) ** 2 + (deger[2] - t[2]) ** 2;
  };
  const det3 = (m: Float64Array) =>
    m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
  // Solves from start (s0, s1, s2); leaves the point in u and returns its squared error.
  const coz = (s0: number, s1: number, s2: number): number => {
    u[0] = sinirla(s0);
    u[1] = sinirla(s1);
    u[2] = sinirla(s2);
    let e = hata(u[0], u[1], u[2]);
    let lambda = 1e-3;
    for (let tur = 0; tur < 30 && e > 1e-12; tur++) {
      hesapla(u[0], u[1], u[2], true);
      const r0 = deger[0] - t[0];
      const r1 = deger[1] - t[1];
      const r2 = deger[2] - t[2];
      // (JᵀJ + λ·diag(JᵀJ)) δ = −Jᵀr, by Cramer's rule.
      for (let p = 0; p < 3; p++) {
        for (let q = 0; q < 3; q++) A[p * 3 + q] = jak[p] * jak[q] + jak[3 + p] * jak[3 + q] + jak[6 + p] * jak[6 + q];
        grad[p] = -(jak[p] * r0 + jak[3 + p] * r1 + jak[6 + p] * r2);
      }
      let ilerledi = false;
      for (let deneme = 0; deneme < 6 && !ilerledi; deneme++) {
        M.set(A);
        for (let p = 0; p < 3; p++) M[p * 4] += lambda * A[p * 4] + 1e-12;
        const det = det3(M);
        if (!(Math.abs(det) > 1e-300)) {
          lambda *= 10;
          continue;
        }
        for (let s = 0; s < 3; s++) {
          const eski = [M[s], M[3 + s], M[6 + s]];
          M[s] = grad[0];
          M[3 + s] = grad[1];
          M[6 + s] = grad[2];
          yeni[s] = sinirla(u[s] + det3(M) / det);
          M[s] = eski[0];
          M[3 + s] = eski[1];
          M[6 + s] = eski[2];
        }
        const ye = hata(yeni[0], yeni[1], yeni[2]);
        if (ye < e) {
          const kazanc = e - ye;
          u.set(yeni);
          e = ye;
          lambda = Math.max(lambda * 0.3, 1e-7);
          ilerledi = true;
          // Stalled against a face of the cube: nothing more to win.
          if (kazanc < 1e-10) return e;
        } else lambda *= 10;
      }
      if (!ilerledi) break;
    }
    return e;
  };
  const enIyi = new Float64Array(3);
  return (r, g, b) => {
    t[0] = r;
    t[1] = g;
    t[2] = b;
    let e = coz(1 - r, 1 - g, 1 - b);
    // Half a level of 8 bits per channel is what the screen colour itself carries.
    if (e > 3 * (0.5 / 255) ** 2) {
      enIyi.set(u);
      // The nearest of every fourth swatch as a second start, for colours the first does not reach.
      let en = Infinity;
      let s0 = 0;
      let s1 = 0;
      let s2 = 0;
      for (let i = 0; i < N; i += 4)
        for (let j = 0; j < N; j += 4)
          for (let l = 0; l < N; l += 4) {
            const o = ((i * N + j) * N + l) * 3;
            const d = (izgara[o] - r) ** 2 + (izgara[o + 1] - g) ** 2 + (izgara[o + 2] - b) ** 2;
            if (d < en) [en, s0, s1, s2] = [d, i / SON, j / SON, l / SON];
          }
      const e2 = coz(s0, s1, s2);
      if (e2 >= e) u.set(enIyi);
      else e = e2;
    }
    return griBilesenliMurekkep(u[0], u[1], u[2]);
  };
}

/**
 * A raster reader through the sampled model. The most frequent colours of a raster (every colour
 * of flat artwork) are solved exactly and remembered across rasters; the long tail of a picture's
 * colours is interpolated in an inverse table whose points are solved when first needed, so a
 * photograph costs at most the table once.
 */
export function orneklerdenCevirici(izgara: Float64Array): RasterCevirici {
  const coz = orneklerdenCozucu(izgara);
  const hafiza = new Map<number, [number, number, number, number]>();
  const S = TABLO_ADIM - 1;
  const tablo = new Float32Array(TABLO_ADIM ** 3 * 4);
  const hazir = new Uint8Array(TABLO_ADIM ** 3);
  const nokta = (i: number, j: number, l: number): number => {
    const n = (i * TABLO_ADIM + j) * TABLO_ADIM + l;
    if (!hazir[n]) {
      tablo.set(coz(i / S, j / S, l / S), n * 4);
      hazir[n] = 1;
    }
    return n * 4;
  };
  const sonuc: [number, number, number, number] = [0, 0, 0, 0];
  const tablodan = (r: number, g: number, b: number): [number, number, number, number] => {
    const i = Math.min(S - 1, Math.floor(r * S));
    const j = Math.min(S - 1, Math.floor(g * S));
    const l = Math.min(S - 1, Math.floor(b * S));
    const a = r * S - i;
    const bb = g * S - j;
    const c = b * S - l;
    sonuc.fill(0);
    for (let di = 0; di < 2; di++)
      for (let dj = 0; dj < 2; dj++)
        for (let dl = 0; dl < 2; dl++) {
          const w = (di ? a : 1 - a) * (dj ? bb : 1 - bb) * (dl ? c : 1 - c);
          if (w === 0) continue;
          const o = nokta(i + di, j + dj, l + dl);
          for (let k = 0; k < 4; k++) sonuc[k] += w * tablo[o + k];
        }
    return [sonuc[0], sonuc[1], sonuc[2], sonuc[3]];
  };
  const anahtarOf = (r: number, g: number, b: number) =>
    (Math.round(sinirla(r) * 255) << 16) | (Math.round(sinirla(g) * 255) << 8) | Math.round(sinirla(b) * 255);
  return (veri) => {
    const sayac = new Map<number, number>();
    for (let i = 0; i + 3 < veri.length; i += 4) {
      if (veri[i + 3] < 10) continue;
      const a = (veri[i] << 16) | (veri[i + 1] << 8) | veri[i + 2];
      sayac.set(a, (sayac.get(a) ?? 0) + 1);
    }
    const sik = [...sayac.entries()].sort((x, y) => y[1] - x[1]).slice(0, TAM_COZULEN_EN_COK);
    if (hafiza.size + sik.length > HAFIZA_EN_COK) hafiza.clear();
    for (const [a] of sik) {
      if (hafiza.has(a)) continue;
      hafiza.set(a, coz(((a >> 16) & 255) / 255, ((a >> 8) & 255) / 255, (a & 255) / 255));
    }
    return (r, g, b) => hafiza.get(anahtarOf(r, g, b)) ?? tablodan(sinirla(r), sinirla(g), sinirla(b));
  };
}
