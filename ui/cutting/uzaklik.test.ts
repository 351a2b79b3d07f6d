import { describe, expect, it } from 'vitest';

import { OncekiTampon, oncekiKopruleriBul, oncekiUzaklikDonusumu } from './sinama/oncekiUzaklik';
import { kopruleriBul, kosulariBul, RasterTamponu, uzaklikDonusumu } from './uzaklik';

/** A small seeded generator, so that every run draws the same masks. */
function rastgele(tohum: number) {
  let s = tohum >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/**
 * Masks rich in ties: a few seeds on a coarse lattice (many cells lie equally far from two or
 * more), mirror-symmetric seeds, blobs, stripes, and random cells.
 */
function maske(rnd: () => number, w: number, h: number, tur: number): Uint8Array {
  const m = new Uint8Array(w * h);
  if (tur === 0) {
    const a = 1 + Math.floor(rnd() * 6);
    for (let y = 0; y < h; y += a) for (let x = (y / a) % 2 ? a >> 1 : 0; x < w; x += a) if (rnd() < 0.5) m[y * w + x] = 1;
  } else if (tur === 1) {
    for (let n = 0; n < 1 + rnd() * 4; n++) {
      const x = Math.floor(rnd() * w);
      const y = Math.floor(rnd() * h);
      m[y * w + x] = 1;
      m[y * w + (w - 1 - x)] = 1;
      m[(h - 1 - y) * w + x] = 1;
    }
  } else if (tur === 2) {
    for (let n = 0; n < 1 + rnd() * 5; n++) {
      const cx = rnd() * w;
      const cy = rnd() * h;
      const r = 1 + rnd() * Math.min(w, h) * 0.3;
      for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) if ((x - cx) ** 2 + (y - cy) ** 2 <= r * r) m[y * w + x] = 1;
    }
  } else if (tur === 3) {
    const a = 2 + Math.floor(rnd() * 5);
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) if ((x + (rnd() < 0.1 ? 1 : 0)) % a === 0) m[y * w + x] = 1;
  } else {
    const p = rnd() < 0.5 ? rnd() * 0.05 : rnd();
    for (let k = 0; k < w * h; k++) m[k] = rnd() < p ? 1 : 0;
  }
  return m;
}

describe('distance transform', () => {
  it('gives the distances and nearest seeds of the former transform, ties and bands included', () => {
    const rnd = rastgele(35);
    let esit = 0;
    for (let n = 0; n < 400; n++) {
      const w = 1 + Math.floor(rnd() * (n % 4 === 0 ? 4 : 60));
      const h = 1 + Math.floor(rnd() * (n % 4 === 1 ? 4 : 60));
      const m = maske(rnd, w, h, n % 5);
      const tohum = rnd() < 0.5 ? 0 : 1;
      // Whole, whole-number bands (ties on the band's edge) and fractional ones.
      const secim = rnd();
      const bant = secim < 0.3 ? Infinity : secim < 0.6 ? Math.floor(rnd() * 8) : rnd() * 12;
      const yaz = (1 + Math.floor(rnd() * 3)) as 1 | 2 | 3;
      const kosu = rnd() < 0.5 ? kosulariBul(m, w, h, 1) : undefined;
      const yuva = rnd() < 0.5 ? 0 : 1;
      const onceki = oncekiUzaklikDonusumu(m, w, h, tohum, bant, new OncekiTampon(w, h), yuva, kosu, yaz);
      // Scratch holding leftovers: the array not asked for stays as it was.
      const tampon = new RasterTamponu(w, h);
      const sonuc = tampon.sonuc(yuva);
      sonuc.kare.fill(7);
      sonuc.en.fill(-7);
      tampon.satir().fill(3);
      const yeni = uzaklikDonusumu(m, w, h, tohum, bant, tampon, yuva, kosu, yaz);
      // Distances alone: the seeds' cells keep what they held.
      let fark = 0;
      for (let k = 0; k < w * h; k++) {
        const tohumMu = (m[k] !== 0) === (tohum === 1);
        // Both in a band: the distance beyond the band is not written.
        const yazilmaz = (yaz === 1 && tohumMu) || (yaz === 3 && bant !== Infinity && onceki.en[k] < 0);
        if (yazilmaz || !(yaz & 1) ? yeni.kare[k] !== 7 : !Object.is(yeni.kare[k], onceki.kare[k])) fark++;
        if (yaz & 2 ? yeni.en[k] !== onceki.en[k] : yeni.en[k] !== -7) fark++;
      }
      expect(fark, `mask ${n}: ${w} × ${h}, tohum ${tohum}, bant ${bant}, yaz ${yaz}`).toBe(0);
      // Count the cells with more than one nearest seed, so the ties are known to be exercised.
      if (yaz & 2 && bant === Infinity)
        for (let k = 0; k < w * h; k++) {
          const e = onceki.en[k];
          if (e < 0 || e === k) continue;
          const x = k % w;
          const y = (k - x) / w;
          const d = onceki.kare[k];
          let adet = 0;
          for (let t = 0; t < w * h && adet < 2; t++) {
            const tx = t % w;
            const ty = (t - tx) / w;
            if ((m[t] !== 0) === (tohum === 1) && (tx - x) ** 2 + (ty - y) ** 2 === d) adet++;
          }
          if (adet > 1) esit++;
        }
    }
    expect(esit).toBeGreaterThan(500);
  });

  it('passes over the tiles far from every seed in a band as the former transform found them', () => {
    // Rasters of many tiles with a few small shapes (or a few holes in one shape) and narrow or
    // wide bands: far tiles, near tiles and tiles at the band's reach, whole-number bands too.
    const rnd = rastgele(37);
    for (let n = 0; n < 40; n++) {
      const w = 40 + Math.floor(rnd() * 260);
      const h = 40 + Math.floor(rnd() * 260);
      const m = maske(rnd, w, h, n % 2 ? 1 : 2);
      const tohum = n % 4 < 2 ? 1 : 0;
      const bant = n % 3 === 0 ? Math.floor(rnd() * 70) : rnd() * 70;
      const yaz = (1 + (n % 3)) as 1 | 2 | 3;
      const onceki = oncekiUzaklikDonusumu(m, w, h, tohum, bant, new OncekiTampon(w, h), 0, undefined, yaz);
      const yeni = uzaklikDonusumu(m, w, h, tohum, bant, new RasterTamponu(w, h), 0, undefined, yaz);
      let fark = 0;
      for (let k = 0; k < w * h; k++) {
        const tohumMu = (m[k] !== 0) === (tohum === 1);
        const yazilmaz = (yaz === 1 && tohumMu) || (yaz === 3 && onceki.en[k] < 0);
        if (yaz & 1 && !yazilmaz && !Object.is(yeni.kare[k], onceki.kare[k])) fark++;
        if (yaz & 2 && yeni.en[k] !== onceki.en[k]) fark++;
      }
      expect(fark, `mask ${n}: ${w} × ${h}, tohum ${tohum}, bant ${bant}`).toBe(0);
    }
  });

  it('solves rasters of more rows than 16 bits number as the former transform did', () => {
    const rnd = rastgele(40);
    for (const [w, h] of [
      [1, 33_000],
      [3, 32_768],
      [2, 32_767],
    ]) {
      const m = maske(rnd, w, h, 4);
      for (const bant of [Infinity, 40]) {
        const onceki = oncekiUzaklikDonusumu(m, w, h, 1, bant, new OncekiTampon(w, h));
        const yeni = uzaklikDonusumu(m, w, h, 1, bant, new RasterTamponu(w, h));
        let fark = 0;
        for (let k = 0; k < w * h; k++) if (yeni.en[k] !== onceki.en[k] || (yeni.en[k] >= 0 && yeni.kare[k] !== onceki.kare[k])) fark++;
        expect(fark, `${w} × ${h}, bant ${bant}`).toBe(0);
      }
    }
  });

  it('answers the nearest seeds as stretches of cells that share one', () => {
    const rnd = rastgele(38);
    for (let n = 0; n < 150; n++) {
      const w = 1 + Math.floor(rnd() * 80);
      const h = 1 + Math.floor(rnd() * 80);
      const m = maske(rnd, w, h, n % 5);
      const tohum = n % 3 === 0 ? 0 : 1;
      const bant = n % 2 ? Infinity : rnd() * 20;
      const onceki = oncekiUzaklikDonusumu(m, w, h, tohum, bant, new OncekiTampon(w, h));
      const tampon = new RasterTamponu(w, h);
      uzaklikDonusumu(m, w, h, tohum, bant, tampon, 0, undefined, 4);
      const p = tampon.enYakinParcalari();
      let fark = 0;
      for (let y = 0; y < h; y++) {
        expect(p.bas[p.satirBasi[y]]).toBe(0);
        for (let i = p.satirBasi[y]; i < p.satirBasi[y + 1]; i++) {
          const son = i + 1 < p.satirBasi[y + 1] ? p.bas[i + 1] : w;
          expect(son).toBeGreaterThan(p.bas[i]);
          for (let x = p.bas[i]; x < son; x++) {
            const k = y * w + x;
            const beklenen = p.en[i] === -2 ? k : p.en[i];
            if (p.en[i] === -2 && (m[k] !== 0) !== (tohum === 1)) fark++;
            if (beklenen !== onceki.en[k]) fark++;
          }
        }
      }
      expect(fark, `mask ${n}: ${w} × ${h}, tohum ${tohum}, bant ${bant}`).toBe(0);
    }
  });

  it('finds the bridges the former search found, of equally short links the same', () => {
    // Parts on a lattice (many links of one length, between the same parts and between different
    // ones), mirrored dots, blobs, stripes and random cells.
    const rnd = rastgele(39);
    let kopruSayisi = 0;
    for (let n = 0; n < 250; n++) {
      const w = 2 + Math.floor(rnd() * 70);
      const h = 2 + Math.floor(rnd() * 70);
      const m = maske(rnd, w, h, n % 5);
      const beklenen = oncekiKopruleriBul(m, w, h);
      expect(kopruleriBul(m, w, h), `mask ${n}: ${w} × ${h}`).toEqual(beklenen);
      kopruSayisi += beklenen.length;
    }
    expect(kopruSayisi).toBeGreaterThan(1000);
  });

  it('answers one scratch used for transform after transform as fresh scratch does', () => {
    const rnd = rastgele(36);
    const w = 47;
    const h = 33;
    const tampon = new RasterTamponu(w, h);
    for (let n = 0; n < 40; n++) {
      const m = maske(rnd, w, h, n % 5);
      const tohum = n % 3 === 0 ? 0 : 1;
      const bant = n % 2 ? Infinity : 1 + rnd() * 10;
      const yuva = n % 4 < 2 ? 0 : 1;
      const onceki = oncekiUzaklikDonusumu(m, w, h, tohum, bant, new OncekiTampon(w, h), yuva);
      const yeni = uzaklikDonusumu(m, w, h, tohum, bant, tampon, yuva);
      expect(Array.from(yeni.en)).toEqual(Array.from(onceki.en));
      for (let k = 0; k < w * h; k++) if (yeni.en[k] >= 0 || bant === Infinity) expect(yeni.kare[k]).toBe(onceki.kare[k]);
    }
  });
});
