// sRGB bytes to CIE L*a*b* (D65) and back, by lookup tables: the tracer converts millions of pixels,
// so the linearisation and the cube root are table reads, not powers.

export type Lab = [number, number, number];
export type Rgb = [number, number, number];

const DOGRUSAL = new Float64Array(256);
for (let c = 0; c < 256; c++) {
  const s = c / 255;
  DOGRUSAL[c] = s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
}

const F_ADIM = 8192;
const F_TABLO = new Float64Array(F_ADIM + 1);
for (let i = 0; i <= F_ADIM; i++) {
  const t = i / F_ADIM;
  F_TABLO[i] = t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116;
}

function f(t: number): number {
  if (t <= 0) return 16 / 116;
  if (t >= 1) return t > 1 ? Math.cbrt(t) : F_TABLO[F_ADIM];
  return F_TABLO[Math.min(F_ADIM, Math.round(t * F_ADIM))];
}

function kanal(c: number): number {
  const i = Math.round(c);
  return i <= 0 ? 0 : i >= 255 ? 255 : i;
}

/** Lab of one colour, written into `cikti` (a reused array) or a new one. */
export function rgbdenLab(r: number, g: number, b: number, cikti: Lab = [0, 0, 0]): Lab {
  const R = DOGRUSAL[kanal(r)];
  const G = DOGRUSAL[kanal(g)];
  const B = DOGRUSAL[kanal(b)];
  const X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
  const Y = 0.2126729 * R + 0.7151522 * G + 0.072175 * B;
  const Z = (0.0193339 * R + 0.119192 * G + 0.9503041 * B) / 1.08883;
  const fx = f(X);
  const fy = f(Y);
  const fz = f(Z);
  cikti[0] = 116 * fy - 16;
  cikti[1] = 500 * (fx - fy);
  cikti[2] = 200 * (fy - fz);
  return cikti;
}

function tersF(t: number): number {
  return t > 0.206893 ? t * t * t : (t - 16 / 116) / 7.787;
}

function gamma(c: number): number {
  const s = c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055;
  return Math.max(0, Math.min(255, Math.round(s * 255)));
}

/** The sRGB bytes of a Lab colour, clamped and rounded. */
export function labdenRgb(lab: readonly number[]): Rgb {
  const fy = (lab[0] + 16) / 116;
  const fx = fy + lab[1] / 500;
  const fz = fy - lab[2] / 200;
  const X = tersF(fx) * 0.95047;
  const Y = tersF(fy);
  const Z = tersF(fz) * 1.08883;
  const R = 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z;
  const G = -0.969266 * X + 1.8760108 * Y + 0.041556 * Z;
  const B = 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z;
  return [gamma(R), gamma(G), gamma(B)];
}

/** ΔE 1976. */
export function labUzakligi(a: ArrayLike<number>, b: ArrayLike<number>): number {
  const d0 = a[0] - b[0];
  const d1 = a[1] - b[1];
  const d2 = a[2] - b[2];
  return Math.sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}
