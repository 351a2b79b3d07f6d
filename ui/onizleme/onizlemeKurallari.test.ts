import { describe, expect, it, vi } from 'vitest';

import { tumOnbelleklerdenAt } from '../sources/lruOnbellek';
import { OrtakBelgeler, kaplamaSeviyesi, kucukResimOlcegi, tuvalBoyutu } from './onizlemeKurallari';

describe('preview rules', () => {
  it.each([
    [0, 'hafif'],
    [119.9, 'hafif'],
    [120, 'orta'],
    [259.9, 'orta'],
    [260, 'agir'],
  ])('coverage %d is %s', (toplam, seviye) => {
    expect(kaplamaSeviyesi(toplam).seviye).toBe(seviye);
  });

  it('thumbnail sizes', () => {
    const boyut = (w: number, h: number) => {
      const s = kucukResimOlcegi(w, h);
      return tuvalBoyutu(w * s, h * s);
    };
    expect(boyut(100, 50)).toEqual({ width: 220, height: 110 });
    expect(boyut(1000, 2000)).toEqual({ width: 110, height: 220 });
    expect(boyut(10000, 1)).toEqual({ width: 220, height: 1 });
  });
});

describe('OrtakBelgeler', () => {
  it('keeps four documents, destroys the least recently used, and drops a failed open', async () => {
    const kapanan: string[] = [];
    let basarisiz = true;
    const ac = vi.fn(async (b: Uint8Array) => {
      if (b[0] === 9 && basarisiz) throw new Error('Worker was destroyed');
      return `belge${b[0]}`;
    });
    const ob = new OrtakBelgeler<string>(4, ac, (b) => kapanan.push(b));
    const baytlar = [1, 2, 3, 4, 5].map((n) => new Uint8Array([n]));
    for (const b of baytlar.slice(0, 4)) await ob.al(b);
    await ob.al(baytlar[0]);
    await ob.al(baytlar[4]);
    expect(kapanan).toEqual(['belge2']);
    expect(ac).toHaveBeenCalledTimes(5);

    const bozuk = new Uint8Array([9]);
    await expect(ob.al(bozuk)).rejects.toThrow('Worker was destroyed');
    basarisiz = false;
    await expect(ob.al(bozuk)).resolves.toBe('belge9');

    // A job's tab closing drops its bytes from every cache.
    expect(tumOnbelleklerdenAt(bozuk)).toBeGreaterThan(0);
    expect(kapanan).toContain('belge9');
  });
});
