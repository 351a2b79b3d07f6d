import { describe, expect, it } from 'vitest';

import { menuKonumu } from '../kit/BaglamMenusu';
import { girdidenTeslimMetni, tarihGirdisiDegeri } from './IsDiyaloglari';
import { eklemeMiktari, eklemeYuzdesi } from './IslerEkrani';

const MB = 1024 * 1024;

describe('jobs home helpers', () => {
  it('adding progress: percent clamped, amounts in MB with one decimal below 10 MiB', () => {
    expect(eklemeYuzdesi({ bitenBayt: 1, toplamBayt: 3 })).toBe(33);
    expect(eklemeYuzdesi({ bitenBayt: 5, toplamBayt: 0 })).toBe(0);
    expect(eklemeYuzdesi({ bitenBayt: 9, toplamBayt: 3 })).toBe(100);
    expect(eklemeMiktari({ bitenBayt: 1.5 * MB, toplamBayt: 8 * MB })).toBe('1,5 / 8,0 MB');
    expect(eklemeMiktari({ bitenBayt: 900 * MB, toplamBayt: 120 * MB })).toBe('120 / 120 MB');
  });

  it('delivery texts to and from the date input', () => {
    const bugun = new Date(2026, 2, 5);
    expect(tarihGirdisiDegeri('5/3/26', bugun)).toBe('2026-03-05');
    expect(tarihGirdisiDegeri('yarın öğlen', bugun)).toBe('');
    expect(girdidenTeslimMetni('2026-03-05')).toBe('05.03.2026');
    expect(girdidenTeslimMetni('')).toBe('');
  });

  it('a menu opened in the bottom-right corner moves up and left to stay 8 px inside', () => {
    expect(menuKonumu(1430, 890, 264, 300, 1440, 900)).toEqual({ left: 1168, top: 592 });
    expect(menuKonumu(100, 100, 264, 300, 1440, 900)).toEqual({ left: 100, top: 100 });
    expect(menuKonumu(100, 100, 264, 2000, 1440, 900)).toEqual({ left: 100, top: 8 });
  });
});
