import { describe, expect, it } from 'vitest';
import { formatWithUnit } from './birimler';
import type { EyeMark } from './duzenAyarlari';
import {
  enYakinSerbestKonum,
  eyeMarkEngelleri,
  GIRIS_KENARI_ADLARI,
  girisKenari,
  girisYonuGuncelle,
  girisYonuIlkAyari,
  girisYonuMakineKenari,
  girisYonuNormallestir,
  yonOkuAyari,
  yonOkuCizimi,
  yonOkuDurumu,
  yonOkuEngelleri,
  yonOkuIcerigi,
  yonOkuIsareti,
  yonOkuKonumuBul,
  yonOkuMu,
  yonOkuSvgYollari,
  yonOkuYerlestir,
} from './girisOku';
import { ayar, goz, izgaraYuzu } from './isaretDeneme';

const mm = (v: number) => formatWithUnit(v, 'mm');
const on = (boyut = 10, yazi = false, kenar: 'ust' | 'alt' = 'ust') => ({ acik: true, kenar, boyut, yazi });

describe('settings', () => {
  it.each([
    [undefined, { acik: false, kenar: 'ust', boyut: 10, yazi: false }],
    ['abc', { acik: false, kenar: 'ust', boyut: 10, yazi: false }],
    [{ ok: true, kenar: 'alt', boyut: 4.74, yazi: true }, { acik: true, kenar: 'alt', boyut: 5, yazi: true }],
    [{ ok: 'evet', boyut: 20.3 }, { acik: false, kenar: 'ust', boyut: 20, yazi: false }],
    [{ boyut: 7.25, yazi: 1 }, { acik: false, kenar: 'ust', boyut: 7.5, yazi: false }],
    [{ boyut: Number.NaN, kenar: 'ust' }, { acik: false, kenar: 'ust', boyut: 10, yazi: false }],
  ])('reads %j', (kayit, beklenen) => {
    expect(yonOkuAyari(kayit)).toEqual(beklenen);
  });

  it('normalises the stored form and drops everything else', () => {
    expect(girisYonuNormallestir([1])).toBeUndefined();
    expect(girisYonuNormallestir(null)).toBeUndefined();
    expect(girisYonuNormallestir({ kenar: 'ust', ok: false, boyut: 12.3, yazi: 'evet', fazla: 1 })).toEqual({ ok: false, boyut: 12.5 });
    expect(girisYonuNormallestir({ kenar: 'alt', yazi: true, boyut: Infinity })).toEqual({ kenar: 'alt', yazi: true });
    expect(girisKenari({ kenar: 'alt' })).toBe('alt');
    expect(girisKenari(undefined)).toBe('ust');
    expect(GIRIS_KENARI_ADLARI).toEqual({ ust: 'Üst', alt: 'Alt' });
  });

  it('patches the stored form: undefined removes a member, only "alt" is kept as an edge', () => {
    expect(girisYonuGuncelle({ ok: true, kenar: 'alt' }, { kenar: undefined, boyut: 8 })).toEqual({ ok: true, boyut: 8 });
    expect(girisYonuGuncelle(undefined, { kenar: 'ust', ok: true })).toEqual({ ok: true });
    expect(girisYonuGuncelle({ ok: true }, { kenar: 'alt' })).toEqual({ ok: true, kenar: 'alt' });
  });

  it('switches the arrow on with the first machine preset, and follows the machine’s edge', () => {
    expect(girisYonuIlkAyari(undefined, 'alt')).toEqual({ ok: true, kenar: 'alt' });
    expect(girisYonuIlkAyari(undefined, 'ust')).toEqual({ ok: true });
    expect(girisYonuIlkAyari({ ok: false }, 'alt')).toBeUndefined();
    expect(girisYonuMakineKenari(undefined, 'alt')).toEqual({ ok: true, kenar: 'alt' });
    expect(girisYonuMakineKenari({ ok: false, kenar: 'alt', boyut: 8 }, 'ust')).toEqual({ ok: false, boyut: 8 });
  });
});

describe('yonOkuCizimi', () => {
  it('draws size 10 without lettering as a 7 × 10 mm arrow pointing up', () => {
    const d = yonOkuCizimi(10, false);
    expect(d).toMatchObject({ w: 7, h: 10, okOrtasi: 3.5, kalinlik: 0.5, yazi: [] });
    expect(d.ok).toEqual([[3.5, 0], [7, 4.5], [5, 4.5], [5, 10], [2, 10], [2, 4.5], [0, 4.5]]);
  });

  it('adds "GİRİŞ" after the arrow: 24.24 mm wide, the first G stroke at (12.15, 3.8)', () => {
    const d = yonOkuCizimi(10, true);
    expect(d.w).toBe(24.24);
    expect(d.kalinlik).toBe(0.5);
    expect(d.yazi[0][0]).toEqual([12.15, 3.8]);
    // G, İ (stem and dot), R (three strokes), İ, Ş (letter and cedilla)
    expect(d.yazi).toHaveLength(1 + 2 + 3 + 2 + 2);
  });

  it('turns the drawing by 180° for the bottom edge', () => {
    const ust = yonOkuCizimi(10, true);
    const alt = yonOkuCizimi(10, true, 'alt');
    expect(alt.okOrtasi).toBe(20.74);
    expect(alt.ok[0]).toEqual([20.74, 10]);
    expect(alt.yazi[0][0]).toEqual([24.24 - 12.15, 10 - 3.8].map((v) => Math.round(v * 10000) / 10000));
    expect([alt.w, alt.h]).toEqual([ust.w, ust.h]);
  });

  it('holds the size to 5..20 mm and the stroke to at least 0.3 mm', () => {
    expect(yonOkuCizimi(2, false)).toMatchObject({ h: 5, w: 3.5, kalinlik: 0.3 });
    expect(yonOkuCizimi(40, false)).toMatchObject({ h: 20, w: 14, kalinlik: 1 });
  });
});

describe('yonOkuIcerigi and the eye mark', () => {
  it('writes the exact content stream of size 5 without lettering', () => {
    expect(yonOkuIcerigi(yonOkuCizimi(5, false)).split('\n')).toEqual([
      '0 0 0 1 k',
      '4.9606 14.1732 m',
      '9.9213 7.7953 l',
      '7.0866 7.7953 l',
      '7.0866 0 l',
      '2.8346 0 l',
      '2.8346 7.7953 l',
      '0 7.7953 l',
      'h',
      'f',
    ]);
  });

  it('strokes the letters with round caps and joins', () => {
    const satirlar = yonOkuIcerigi(yonOkuCizimi(10, true)).split('\n');
    expect(satirlar.slice(10, 12)).toEqual(['0 0 0 1 K', '1.4173 w 1 J 1 j']);
    expect(satirlar.filter((s) => s === 'S')).toHaveLength(10);
    expect(satirlar[12]).toBe('34.4409 17.5748 m');
  });

  it('makes a front-only, print-only eye mark whose PDF is a 9.9213 × 14.1732 pt page', async () => {
    const m = yonOkuIsareti(yonOkuCizimi(5, false), 10.004, 20.006);
    expect(m).toMatchObject({
      id: 'yon-oku', name: 'Yön oku', x: 10, y: 20.01, width: 3.5, height: 5,
      faces: 'front', layer: 'over', bosluk: 1, yalnizBaski: true,
    });
    expect(yonOkuMu(m)).toBe(true);
    expect(yonOkuMu({ id: 'baska' })).toBe(false);
    const pdf = atob(m.pdf!.slice('data:application/pdf;base64,'.length));
    expect(pdf).toContain('/MediaBox [0 0 9.9213 14.1732]');
    expect(pdf).toContain('stream\n0 0 0 1 k\n4.9606 14.1732 m\n');
  });

  it('gives the editor SVG texts in the drawing’s own millimetres', () => {
    const s = yonOkuSvgYollari(yonOkuCizimi(10, true));
    expect(s.ok).toBe('3.5,0 7,4.5 5,4.5 5,10 2,10 2,4.5 0,4.5');
    expect(s.yazi[1]).toBe('M13.93 7 L13.93 3');
    expect(s.kalinlik).toBe(0.5);
  });
});

describe('placement', () => {
  const tabaka = { w: 320, h: 450 };

  it('centres a size-10 arrow at the top of a 320 × 450 sheet', () => {
    const y = yonOkuKonumuBul(on(), tabaka, []);
    expect(y).toMatchObject({ kutu: { x: 156.5, y: 5, w: 7, h: 10 }, durum: 'orta', kayma: 0, gerekenSerit: 14 });
    expect(y.isaret).toMatchObject({ x: 156.5, y: 5 });
    expect(yonOkuDurumu(y, mm)).toEqual({
      baslik: 'Yön oku',
      detay: 'üst kenarın ortasında (10 mm); yalnız baskıda, kesim dosyasında yok.',
      metin: 'Yön oku üst kenarın ortasında (10 mm); yalnız baskıda, kesim dosyasında yok.',
      uyari: false,
    });
  });

  it('moves left of an obstacle when both sides are equally far', () => {
    const y = yonOkuKonumuBul(on(), tabaka, [{ x: 150, y: 0, w: 20, h: 12 }]);
    expect(y).toMatchObject({ kutu: { x: 142, y: 5 }, durum: 'kaydi', kayma: -14.5 });
    expect(yonOkuDurumu(y, mm).detay).toBe(
      'üst kenarın ortasına sığmadı (etiket, işaret ya da künye var): 14,5 mm sola kaydırıldı. Yalnız baskıda, kesim dosyasında yok.',
    );
  });

  it('places at the bottom edge from the bottom', () => {
    const y = yonOkuKonumuBul(on(10, false, 'alt'), tabaka, []);
    expect(y.kutu).toEqual({ x: 156.5, y: 435, w: 7, h: 10 });
  });

  it.each([
    ['a band across the width from 12 to 20', tabaka, [{ x: 0, y: 12, w: 320, h: 8 }], 8],
    ['a sheet 12 mm wide', { w: 12, h: 450 }, [], 8.5],
    ['a sheet 12 mm tall', { w: 320, h: 12 }, [], 9],
  ])('finds no room with %s, and names the size that fits', (_ad, t, engel, sigar) => {
    const y = yonOkuKonumuBul(on(), t, engel);
    expect(y).toMatchObject({ durum: 'yok', kutu: null, isaret: null, kayma: 0, sigarBoyut: sigar });
  });

  it('words a missing room with and without a smaller size', () => {
    const y = yonOkuKonumuBul(on(), tabaka, [{ x: 0, y: 12, w: 320, h: 8 }]);
    expect(yonOkuDurumu(y, mm)).toEqual({
      baslik: 'Yön oku BASILMAYACAK',
      detay: 'üst kenarda 14 mm boş şerit yok (etiket, işaret ya da künye var). Oku 8 mm ya da daha küçük yaparsan sığar; ya da kenar payını büyüt.',
      metin: 'Yön oku BASILMAYACAK: üst kenarda 14 mm boş şerit yok (etiket, işaret ya da künye var). Oku 8 mm ya da daha küçük yaparsan sığar; ya da kenar payını büyüt.',
      uyari: true,
    });
    const hic = yonOkuKonumuBul(on(10, false, 'alt'), tabaka, [{ x: 0, y: 400, w: 320, h: 50 }]);
    expect(hic.sigarBoyut).toBeUndefined();
    expect(yonOkuDurumu(hic, mm).detay).toBe(
      'alt kenarda 14 mm boş şerit yok (etiket, işaret ya da künye var). Kenar payını büyüt ya da tabakada o kenarı boş bırak.',
    );
  });

  it('prefers a smaller edge distance only for a strictly smaller shift', () => {
    // an obstacle from 15 mm down enters the band at 5 mm (4..16) but only touches the one at 4 mm
    // (3..15); 3 mm is as good as 4 mm and so does not replace it
    const y = yonOkuKonumuBul(on(), tabaka, [{ x: 150, y: 15, w: 20, h: 5 }]);
    expect(y).toMatchObject({ kutu: { x: 156.5, y: 4 }, durum: 'orta' });
  });

  it('chooses the allowed candidate nearest the target, left on a tie, touching ends allowed', () => {
    expect(enYakinSerbestKonum(156.5, 3, 310, [[142, 171]])).toBe(142);
    expect(enYakinSerbestKonum(160, 3, 310, [[142, 171]])).toBe(171);
    expect(enYakinSerbestKonum(500, 3, 310, [])).toBe(310);
    expect(enYakinSerbestKonum(50, 3, 310, [[0, 400]])).toBeUndefined();
  });
});

describe('obstacles', () => {
  it('takes the cells, trims, crop marks and strip of each distinct front once', () => {
    const on1 = izgaraYuzu(320, 450, 10, 10, 2, 1, 50, 50);
    const cfg = ayar({ marks: true, w: 50, h: 50, strip: true, sw: 320, sh: 450 });
    const engeller = yonOkuEngelleri([on1, { ...on1, back: true, cells: [goz(0, 0, 320, 450)] }, on1], cfg);
    // two cells (their trims are the same rectangles), 10 crop-mark boxes, one strip
    expect(engeller).toHaveLength(2 + 10 + 1);
    expect(engeller).toContainEqual({ x: 310, y: 167.5, w: 5, h: 115 });
  });

  it('skips a strip that does not fit and marks that leave the sheet still count', () => {
    const yakin = { width: 60, height: 60, cells: [goz(2, 2, 50, 50)] };
    const e = yonOkuEngelleri([yakin], ayar({ marks: true, w: 50, h: 50, strip: true }));
    expect(e.length).toBeGreaterThan(1);
    expect(e.some((r) => r.w === 115 || r.h === 115)).toBe(false);
  });

  it('grows eye marks by their clear area and skips the arrow and back-only marks', () => {
    const m = (ek: Partial<EyeMark>): EyeMark => ({ x: 10, y: 20, width: 5, height: 5, ...ek });
    expect(eyeMarkEngelleri([m({ bosluk: 2 }), m({ id: 'yon-oku' }), m({ faces: 'back' }), m({ bosluk: -3 })])).toEqual([
      { x: 8, y: 18, w: 9, h: 9 },
      { x: 10, y: 20, w: 5, h: 5 },
    ]);
    expect(eyeMarkEngelleri(undefined)).toEqual([]);
  });

  it('places on the layout’s sheet among faces, eye marks and extra obstacles', () => {
    const cfg = ayar({ sw: 320, sh: 450, eyeMarks: [{ x: 150, y: 0, width: 20, height: 12 }] });
    expect(yonOkuYerlestir(on(), cfg).kutu).toMatchObject({ x: 142 });
    expect(yonOkuYerlestir(on(), { ...cfg, eyeMarks: [] }, null, [{ x: 150, y: 0, w: 20, h: 12 }]).kutu).toMatchObject({ x: 142 });
    const face = { width: 320, height: 450, cells: [goz(100, 3, 120, 100)] };
    expect(yonOkuYerlestir(on(), { ...cfg, eyeMarks: [] }, [face]).kutu).toMatchObject({ x: 92 });
  });
});
