import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { TabakaGozu, TabakaYuzu } from '../imposition/tabaka';
import { DONME_GUVENLIK_MS, DonmeKatmani, donmeBitisi, donmeParcalari } from './DonmeKatmani';

const goz = (cell: number, x: number, y: number, w: number, h: number, page: number | null = cell + 1): TabakaGozu => ({
  page,
  orderIndex: cell,
  cell,
  x,
  y,
  w,
  h,
  rotation: 0,
  creep: 0,
});
const yuz = (cells: TabakaGozu[]): TabakaYuzu => ({ sheet: 0, back: false, width: 200, height: 100, cells });

describe('donmeParcalari', () => {
  it('moves every placed cell that exists after the turn, in percent of the face and of the old cell', () => {
    const once = yuz([goz(0, 0, 0, 100, 50), goz(1, 100, 0, 100, 50), goz(2, 0, 50, 100, 50, null)]);
    const sonra = yuz([goz(0, 100, 50, 100, 50), goz(2, 0, 0, 100, 50)]);
    expect(donmeParcalari({ from: once, to: sonra, width: 200, height: 100 })).toEqual([
      { hucre: 0, sol: 0, ust: 0, en: 50, boy: 50, dx: 100, dy: 100 },
    ]);
  });

  it('has nothing to move when no cell of the face before exists after it', () => {
    expect(donmeParcalari({ from: yuz([goz(3, 0, 0, 10, 10)]), to: yuz([goz(0, 0, 0, 10, 10)]), width: 200, height: 100 })).toEqual([]);
  });
});

describe('donmeBitisi', () => {
  const sahteSaat = () => {
    const bekleyen: { f: () => void; ms: number }[] = [];
    return {
      bekleyen,
      zamanla: (f: () => void, ms: number) => bekleyen.push({ f, ms }),
      temizle: (t: unknown) => void bekleyen.splice((t as number) - 1, 1, { f: () => undefined, ms: -1 }),
    };
  };

  it('calls onDone at once without pieces', () => {
    let kac = 0;
    const s = sahteSaat();
    donmeBitisi(0, () => kac++, s.zamanla, s.temizle);
    expect(kac).toBe(1);
    expect(s.bekleyen).toEqual([]);
  });

  it('calls onDone once, on the animation end or after the safety time', () => {
    let kac = 0;
    const s = sahteSaat();
    const b = donmeBitisi(2, () => kac++, s.zamanla, s.temizle);
    expect(kac).toBe(0);
    b.bitti();
    b.bitti();
    expect(kac).toBe(1);

    let sonra = 0;
    const s2 = sahteSaat();
    donmeBitisi(1, () => sonra++, s2.zamanla, s2.temizle);
    expect(s2.bekleyen[0].ms).toBe(DONME_GUVENLIK_MS);
    s2.bekleyen[0].f();
    expect(sonra).toBe(1);
  });
});

describe('DonmeKatmani', () => {
  it('draws each piece with the old picture cropped to its cell and its way to the new cell', () => {
    const frame = { from: yuz([goz(0, 100, 0, 100, 50)]), to: yuz([goz(0, 0, 50, 100, 50)]), width: 200, height: 100, image: 'data:image/png;base64,AA', angle: 90, id: 1 };
    const html = renderToStaticMarkup(<DonmeKatmani frame={frame} onDone={() => undefined} />);
    expect(html).toContain('<div class="turn-overlay" aria-hidden="true">');
    expect(html).toContain('class="turn-cell" style="left:50%;top:0%;width:50%;height:50%;--turn-x:-100%;--turn-y:100%;--turn-angle:90deg"');
    expect(html).toContain('style="width:200%;height:200%;left:-100%;top:0%"');
  });
});
