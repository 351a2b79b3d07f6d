import { describe, expect, it } from 'vitest';
import {
  isBarkoduAyari,
  kesimMakineleriniNormallestir,
  kesimMakinesiTurleri,
  makineGirenKenari,
  makineTuruKisaAdi,
  makineTurunuDegistir,
  yeniKesimMakinesi,
} from './kesimMakineleri';

const profil = (id: string, ek: Record<string, unknown> = {}) => ({ id, ad: 'M ' + id, tur: 'summa', bicim: 'pdf', ...ek });

describe('cutting-machine profiles', () => {
  it('knows the eight types and their short names', () => {
    expect(kesimMakinesiTurleri.map((t) => t.id)).toEqual(['summa', 'vulcan', 'saga', 'zund', 'graphtec', 'mimaki', 'duplo', 'diger']);
    expect(kesimMakinesiTurleri.map((t) => makineTuruKisaAdi(t.id))).toEqual([
      'Summa', 'Vulcan', 'Saga', 'Zünd', 'Graphtec', 'Mimaki', 'Duplo DC', 'Diğer',
    ]);
  });

  it.each([undefined, null, {}, 'x'])('gives an empty list for %j', (v) => {
    expect(kesimMakineleriniNormallestir(v)).toEqual([]);
  });

  it('keeps at most 20 profiles and skips bad or repeated ids', () => {
    const liste = Array.from({ length: 25 }, (_, i) => profil('km-' + i));
    expect(kesimMakineleriniNormallestir(liste).map((p) => p.id)).toEqual(liste.slice(0, 20).map((p) => p.id));
    expect(
      kesimMakineleriniNormallestir([profil('a'), profil('a', { ad: 'ikinci' }), profil('Km'), profil('1km'), null, 'x', profil('b'.repeat(41))]),
    ).toEqual([{ id: 'a', ad: 'M a', tur: 'summa', bicim: 'pdf', barkod: false, barkodX: 10, barkodY: 5 }]);
  });

  it('brings every field into its set', () => {
    const [p] = kesimMakineleriniNormallestir([
      { id: 'km-x', ad: '\u202e\u0007', tur: 'plotter', bicim: 'svg', barkod: 'true', barkodX: '12,345', barkodY: -5, girenKenar: 'ust' },
    ]);
    expect(p).toEqual({ id: 'km-x', ad: 'Diğer', tur: 'diger', bicim: 'pdf', barkod: false, barkodX: 12.35, barkodY: 0 });
    const [q] = kesimMakineleriniNormallestir([{ id: 'v', tur: 'vulcan', barkod: true, barkodX: 'x', girenKenar: 'alt', ad: 'a'.repeat(70) }]);
    expect(q).toEqual({ id: 'v', ad: 'a'.repeat(60), tur: 'vulcan', bicim: 'plt', barkod: true, barkodX: 10, barkodY: 5, girenKenar: 'alt' });
    expect(kesimMakineleriniNormallestir([{ id: 's', tur: 'saga', bicim: 'pdf' }])[0].bicim).toBe('pdf');
  });
});

describe('adding and changing cutting-machine profiles', () => {
  const sabit = (...degerler: number[]) => {
    let i = 0;
    return () => degerler[Math.min(i++, degerler.length - 1)];
  };

  it('gives a new profile a fresh id, the first free name and the type format', () => {
    const ilk = yeniKesimMakinesi('summa', [], sabit(0));
    expect(ilk).toEqual({ id: 'km-000000', ad: 'Summa', tur: 'summa', bicim: 'pdf', barkod: false, barkodX: 10, barkodY: 5 });
    const ikinci = yeniKesimMakinesi('summa', [ilk], sabit(0, 0.5));
    expect(ikinci.id).toBe('km-' + Math.floor(0.5 * 36 ** 6).toString(36).padStart(6, '0'));
    expect(ikinci.ad).toBe('Summa 2');
    // A source that only repeats a taken id still ends with a free one.
    expect(yeniKesimMakinesi('saga', [ilk], sabit(0)).id).toBe('km-000001');
    expect(yeniKesimMakinesi('saga', [ilk], sabit(0)).bicim).toBe('dxf');
    expect(yeniKesimMakinesi('vulcan', [], sabit(0.9999999999)).id).toMatch(/^km-[0-9a-z]{6}$/);
  });

  it('renames only a generated name when the type changes', () => {
    const summa = yeniKesimMakinesi('summa', [], sabit(0.1));
    const summa2 = { ...yeniKesimMakinesi('summa', [summa], sabit(0.2)), bicim: 'dxf' as const };
    expect(summa2.ad).toBe('Summa 2');
    expect(makineTurunuDegistir(summa2, 'mimaki', [summa, summa2])).toEqual({ ...summa2, tur: 'mimaki', bicim: 'pdf', ad: 'Mimaki' });
    const mimaki = { ...summa, id: 'km-m', ad: 'Mimaki', tur: 'mimaki' as const };
    expect(makineTurunuDegistir(summa2, 'mimaki', [summa, summa2, mimaki]).ad).toBe('Mimaki 2');
    const kendi = { ...summa, ad: 'Atölye plotteri' };
    expect(makineTurunuDegistir(kendi, 'vulcan', [kendi])).toEqual({ ...kendi, tur: 'vulcan', bicim: 'plt' });
    expect(makineTurunuDegistir(summa, 'summa', [summa]).ad).toBe('Summa');
    expect(makineTurunuDegistir({ ...summa, ad: 'Summa 2x' }, 'zund', []).ad).toBe('Summa 2x');
  });

  it('knows the entering edge and when a job barcode is printed', () => {
    expect(makineGirenKenari({ girenKenar: 'alt' })).toBe('alt');
    expect(makineGirenKenari({})).toBe('ust');
    expect(makineGirenKenari(undefined)).toBe('ust');
    const p = (id: string, ek: Record<string, unknown>) => ({ ...yeniKesimMakinesi('summa', [], sabit(0)), id, ...ek });
    const profiller = [p('km-a', { barkod: true, barkodX: 12.5, barkodY: 3 }), p('km-d', { barkod: true, tur: 'duplo' }), p('km-k', {})];
    expect(isBarkoduAyari('km-a', profiller, '2026-0042')).toEqual({ isNo: '2026-0042', x: 12.5, y: 3 });
    expect(isBarkoduAyari('km-d', profiller, '2026-0042')).toBeUndefined();
    expect(isBarkoduAyari('km-k', profiller, '2026-0042')).toBeUndefined();
    expect(isBarkoduAyari('km-a', profiller, '26-42')).toBeUndefined();
    expect(isBarkoduAyari('km-x', profiller, '2026-0042')).toBeUndefined();
    expect(isBarkoduAyari(undefined, profiller, '2026-0042')).toBeUndefined();
  });
});
