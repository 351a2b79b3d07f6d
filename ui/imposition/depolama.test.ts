import { afterEach, describe, expect, it } from 'vitest';
import { BellekDeposu, migrateStorageKey, pencereOlayi, tarayiciDeposu } from './depolama';

describe('migrateStorageKey', () => {
  it('copies the old value when the new key is absent, then removes the old key', () => {
    const depo = new BellekDeposu({ 'eski-anahtar': '[1]' });
    migrateStorageKey('yeni-anahtar', 'eski-anahtar', depo);
    expect(Object.fromEntries(depo.kayitlar)).toEqual({ 'yeni-anahtar': '[1]' });
  });

  it('keeps an existing new value and still removes the old key', () => {
    const depo = new BellekDeposu({ 'eski-anahtar': '[1]', 'yeni-anahtar': '[2]' });
    migrateStorageKey('yeni-anahtar', 'eski-anahtar', depo);
    expect(Object.fromEntries(depo.kayitlar)).toEqual({ 'yeni-anahtar': '[2]' });
  });

  it('ignores failures and leaves the old value', () => {
    const depo = new BellekDeposu({ 'eski-anahtar': '[1]' });
    depo.yazmaHatasi = new Error('dolu');
    expect(() => migrateStorageKey('yeni-anahtar', 'eski-anahtar', depo)).not.toThrow();
    expect(depo.kayitlar.get('eski-anahtar')).toBe('[1]');
  });
});

describe('browser storage and events', () => {
  const kuresel = globalThis as Record<string, unknown>;
  afterEach(() => {
    delete kuresel.localStorage;
    delete kuresel.window;
  });

  it('fails like a refused storage where there is none, and uses it where there is one', () => {
    expect(() => tarayiciDeposu.getItem('x')).toThrow();
    kuresel.localStorage = new BellekDeposu({ x: '1' });
    expect(tarayiciDeposu.getItem('x')).toBe('1');
  });

  it('dispatches window events only when there is a window', () => {
    expect(() => pencereOlayi('velmarquin-deneme')).not.toThrow();
    const gelen: string[] = [];
    kuresel.window = { dispatchEvent: (olay: Event) => gelen.push(olay.type) > 0 };
    pencereOlayi('velmarquin-deneme');
    expect(gelen).toEqual(['velmarquin-deneme']);
  });
});
