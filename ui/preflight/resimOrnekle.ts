// Separable Catmull-Rom resampling (Keys cubic, a = −0.5), widened by the scale when shrinking:
// the host's filter with the host's precision (weights and rows in single precision, each
// horizontal sum in double, the vertical sum in single precision), so both sides agree within one
// step per sample. Only the source rows that the coming target rows need are kept horizontally
// resampled, so a tall image costs a few rows of floats, not a whole resampled copy.

export interface OrneklemAgirliklari {
  /** First source index (unclamped) of each target index. */
  bas: Int32Array;
  /** Taps of each target index. */
  sayi: Int32Array;
  /** Weights, `enCok` per target index, single precision, normalised to sum 1. */
  w: Float32Array;
  enCok: number;
}

function catmullRom(x: number): number {
  x = Math.abs(x);
  if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
  return 0;
}

/** The filter taps of one axis from `kaynak` to `hedef` samples. */
export function orneklemAgirliklari(kaynak: number, hedef: number): OrneklemAgirliklari {
  const s = hedef / kaynak;
  const e = Math.min(1, s);
  const r = 2 / e;
  // ceil(2r) + 2, written as the host computes it so that both round alike.
  const enCok = Math.ceil(4 / e) + 2;
  const bas = new Int32Array(hedef);
  const sayi = new Int32Array(hedef);
  const w = new Float32Array(hedef * enCok);
  const gecici = new Float64Array(enCok);
  for (let c = 0; c < hedef; c++) {
    const f = (c + 0.5) / s - 0.5;
    const j0 = Math.floor(f - r) + 1;
    const j1 = Math.floor(f + r);
    const adet = Math.min(Math.max(j1 - j0 + 1, 0), enCok);
    let toplam = 0;
    for (let k = 0; k < adet; k++) {
      gecici[k] = catmullRom((j0 + k - f) * e);
      toplam += gecici[k];
    }
    bas[c] = j0;
    sayi[c] = adet;
    for (let k = 0; k < adet; k++) w[c * enCok + k] = toplam !== 0 ? gecici[k] / toplam : gecici[k];
  }
  return { bas, sayi, w, enCok };
}

// The nearest integer, halves up, clamped to a byte.
function bayta(x: number): number {
  const f = Math.floor(x);
  const v = x - f >= 0.5 ? f + 1 : f;
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

/** `ornekler` (`bilesen` bytes per pixel, rows top to bottom) resampled to `yeniEn` × `yeniBoy`. */
export function resmiYenidenOrnekle(
  ornekler: Uint8Array,
  en: number,
  boy: number,
  bilesen: number,
  yeniEn: number,
  yeniBoy: number,
): Uint8Array {
  const c = bilesen;
  const cikti = new Uint8Array(yeniEn * yeniBoy * c);
  if (en === 0 || boy === 0 || c < 1 || c > 4 || cikti.length === 0) return cikti;
  const yatay = orneklemAgirliklari(en, yeniEn);
  const dikey = orneklemAgirliklari(boy, yeniBoy);
  const yeniSatir = yeniEn * c;
  const kisit = (j: number, n: number) => (j < 0 ? 0 : j >= n ? n - 1 : j);

  // Each horizontal tap's sample offset in a source row, clamped to the row once.
  const konum = new Int32Array(yeniEn * yatay.enCok);
  for (let x = 0; x < yeniEn; x++)
    for (let i = 0; i < yatay.sayi[x]; i++) konum[x * yatay.enCok + i] = kisit(yatay.bas[x] + i, en) * c;

  // Horizontally resampled source rows by source row; dropped rows are reused.
  const satirlar = new Map<number, Float32Array>();
  const bos: Float32Array[] = [];
  const t = new Float64Array(4);
  const yataySatir = (y: number): Float32Array => {
    const var_ = satirlar.get(y);
    if (var_) return var_;
    const s = bos.pop() ?? new Float32Array(yeniSatir);
    const kaynak = y * en * c;
    for (let x = 0; x < yeniEn; x++) {
      t[0] = t[1] = t[2] = t[3] = 0;
      const o = x * yatay.enCok;
      for (let i = 0; i < yatay.sayi[x]; i++) {
        const w = yatay.w[o + i];
        const p = kaynak + konum[o + i];
        for (let k = 0; k < c; k++) t[k] += w * ornekler[p + k];
      }
      for (let k = 0; k < c; k++) s[x * c + k] = t[k];
    }
    satirlar.set(y, s);
    return s;
  };

  const toplam = new Float32Array(yeniSatir);
  for (let y = 0; y < yeniBoy; y++) {
    const j0 = dikey.bas[y];
    const n = dikey.sayi[y];
    const alt = kisit(j0, boy);
    for (const [k, s] of satirlar)
      if (k < alt) {
        satirlar.delete(k);
        bos.push(s);
      }
    toplam.fill(0);
    const o = y * dikey.enCok;
    for (let i = 0; i < n; i++) {
      const w = dikey.w[o + i];
      const s = yataySatir(kisit(j0 + i, boy));
      // Single precision as the host: the product rounded, then the sum rounded by the array.
      for (let k = 0; k < yeniSatir; k++) toplam[k] += Math.fround(w * s[k]);
    }
    const hedef = y * yeniSatir;
    for (let k = 0; k < yeniSatir; k++) cikti[hedef + k] = bayta(toplam[k]);
  }
  return cikti;
}
