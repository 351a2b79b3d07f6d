import { describe, expect, it, vi } from 'vitest';
import { LruOnbellek, tumOnbelleklerdenAt } from './lruOnbellek';

describe('least-recently-used map', () => {
  it('evicts the least recently used and calls back once for it', () => {
    const atilan = vi.fn();
    const c = new LruOnbellek<string, number>(3, atilan);
    c.set('a', 1);
    c.set('b', 2);
    c.set('c', 3);
    expect(c.get('a')).toBe(1);
    c.set('d', 4);
    expect([...c.kayitlar.keys()]).toEqual(['c', 'a', 'd']);
    expect(atilan).toHaveBeenCalledTimes(1);
    expect(atilan).toHaveBeenCalledWith(2, 'b');
    c.set('a', 5);
    expect(atilan).toHaveBeenCalledTimes(1);
    expect(c.has('b')).toBe(false);
  });

  it('evicts on request with the callback, deletes without it, survives a failing callback', () => {
    const c = new LruOnbellek<string, number>(2, () => {
      throw new Error('temizlik bozuk');
    });
    c.set('a', 1);
    expect(c.at('a')).toBe(true);
    expect(c.at('a')).toBe(false);
    c.set('b', 2);
    expect(c.delete('b')).toBe(true);
    expect(c.size).toBe(0);
  });

  it('evicts a key from every live cache at once', () => {
    const bytes = new Uint8Array(4);
    const a = new LruOnbellek<Uint8Array, string>(3);
    const b = new LruOnbellek<Uint8Array, string>(3);
    a.set(bytes, 'onizleme');
    b.set(bytes, 'belge');
    b.set(new Uint8Array(1), 'baska');
    expect(tumOnbelleklerdenAt(bytes)).toBe(2);
    expect([a.size, b.size]).toEqual([0, 1]);
  });
});
