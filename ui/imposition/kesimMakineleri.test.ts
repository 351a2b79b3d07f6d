import { describe, expect, it } from 'vitest';
import { kesimMakineleriniNormallestir, kesimMakinesiTurleri, makineTuruKisaAdi } from './kesimMakineleri';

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
