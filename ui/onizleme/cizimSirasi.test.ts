import { describe, expect, it } from 'vitest';

import { CizimSirasi } from './cizimSirasi';

function elleSira(sinir: number) {
  const isler: (() => void)[] = [];
  const sira = new CizimSirasi(sinir, (f) => isler.push(f));
  const calistir = async () => {
    while (isler.length) isler.shift()?.();
    await Promise.resolve();
  };
  return { sira, calistir };
}

describe('render queue', () => {
  it('grants the lowest priority first, ties by arrival, and reads priorities afresh', async () => {
    const { sira, calistir } = elleSira(1);
    const tutan = sira.al(() => -1);
    await calistir();
    const verilen: string[] = [];
    const istek = (ad: string, p: () => number) => {
      const b = sira.al(p);
      void b.hazir.then((v) => v && verilen.push(ad));
      return b;
    };
    const biletler = [istek('5', () => 5), istek('0a', () => 0), istek('1000003', () => 1_000_003), istek('0b', () => 0)];
    for (let i = 0; i <= biletler.length; i++) {
      (i === 0 ? tutan : biletler.find((b) => b.durum === 'calisiyor'))?.birak();
      await calistir();
      await Promise.resolve();
    }
    expect(verilen).toEqual(['0a', '0b', '5', '1000003']);

    let uzak = 1_000_000;
    const ilk = sira.al(() => -1);
    await calistir();
    const a = istek('a', () => 7);
    const b = istek('b', () => uzak);
    uzak = 2;
    ilk.birak();
    await calistir();
    await Promise.resolve();
    expect(verilen.slice(-1)).toEqual(['b']);
    a.vazgec();
    expect(await a.hazir).toBe(false);
  });

  it('keeps three running; withdrawing a running ticket keeps its slot until it is released', async () => {
    const { sira, calistir } = elleSira(3);
    const b = [0, 1, 2, 3].map((i) => sira.al(() => i));
    await calistir();
    expect(sira.calisanSayisi).toBe(3);
    expect(b[3].durum).toBe('bekliyor');
    b[0].vazgec();
    await calistir();
    expect(b[0].durum).toBe('calisiyor');
    expect(b[3].durum).toBe('bekliyor');
    b[0].birak();
    b[0].birak();
    await calistir();
    expect(b[3].durum).toBe('calisiyor');
    expect(sira.calisanSayisi).toBe(3);
    const bekleyen = sira.al(() => 0);
    bekleyen.birak();
    expect(await bekleyen.hazir).toBe(false);
  });
});
