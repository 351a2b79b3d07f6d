import { describe, expect, it } from 'vitest';
import { defaultLayoutConfig, type DuzenAyarlari } from './duzenAyarlari';
import { goz } from './isaretDeneme';
import type { IsaretYuzu } from './isaretTurleri';
import { overflowFixes, sheetOverflow, sheetOverflowMessage, tasmaDurumuYuzlerden } from './tasmaKontrolu';

function duzen(sayfa: number, w: number, h: number, alanlar: Partial<DuzenAyarlari>): DuzenAyarlari {
  return { ...defaultLayoutConfig(sayfa, w, h), sourceSize: false, ...alanlar };
}

// 3 × 1 cells of 100 × 100 mm with 10 mm gaps on a 300 × 200 mm sheet with a 5 mm margin
const ucluSira = () => duzen(3, 100, 100, { mode: 'multi', cols: 3, rows: 1, gx: 10, sw: 300, sh: 200, margin: 5 });

describe('sheetOverflow', () => {
  it('is null in mode "none", for a layout that cannot be built, and when everything fits', () => {
    expect(sheetOverflow(duzen(1, 500, 500, { sw: 100, sh: 100 }))).toBeNull();
    expect(sheetOverflow({ ...ucluSira(), cols: 0 })).toBeNull();
    expect(overflowFixes({ ...ucluSira(), cols: 0 })).toEqual([]);
    expect(sheetOverflow({ ...ucluSira(), cols: 2 })).toBeNull();
    expect(overflowFixes({ ...ucluSira(), cols: 2 })).toEqual([]);
  });

  it('finds a block 30 mm wider than the free area, and offers only fewer cells', () => {
    const c = ucluSira();
    const t = sheetOverflow(c)!;
    expect(t).toEqual({ kind: 'artwork', shortX: 30, shortY: 0 });
    expect(sheetOverflowMessage(c, t, 'mm')).toBe('Yerleşim 300.0 × 200.0 mm tabakaya sığmıyor: enine 30 mm eksik.');
    expect(overflowFixes(c, 'mm')).toEqual([
      {
        label: '2 × 1 = 2 adet diz',
        detail: 'şu an 3 × 1 = 3 adet · adet azalır',
        patch: { rows: 1, cols: 2, rotation: 0 },
        reducesCount: true,
      },
    ]);
  });

  it('names a position shift that pushes a fitting layout out, and resets it first', () => {
    const c = duzen(1, 100, 100, { mode: 'single', sw: 200, sh: 200, offsetX: 60 });
    const t = sheetOverflow(c)!;
    expect(t).toEqual({ kind: 'offset', shortX: 0, shortY: 0 });
    expect(sheetOverflowMessage(c, t, 'mm')).toBe('Konum kaydırması işi tabaka dışına itiyor.');
    expect(overflowFixes(c, 'mm')[0]).toEqual({
      label: 'Konum kaydırmasını sıfırla',
      detail: 'X 60 mm, Y 0 mm → 0',
      patch: { offsetX: 0, offsetY: 0 },
      reducesCount: false,
    });
  });

  it('names a back shift when the fronts fit and a back face crosses the margin', () => {
    const c = duzen(2, 100, 100, { mode: 'single', sw: 200, sh: 200, duplex: true, backOffsetY: -70 });
    const t = sheetOverflow(c)!;
    expect(t).toEqual({ kind: 'back', shortX: 0, shortY: 20 });
    expect(sheetOverflowMessage(c, t, 'mm')).toBe(
      'Ön yüz sığıyor, arka yüz taşıyor: arka yüz kaydırması işi boyuna 20 mm tabaka dışına itiyor.',
    );
    expect(overflowFixes(c, 'mm')).toEqual([
      { label: 'Arka yüz kaydırmasını sıfırla', detail: 'X 0 mm, Y -70 mm → 0', patch: { backOffsetX: 0, backOffsetY: 0 }, reducesCount: false },
    ]);
  });

  it('finds marks that leave the sheet around a fitting page, and shortens them', () => {
    const c = duzen(1, 96, 96, { mode: 'single', sw: 100, sh: 100, marks: true, markLength: 3, markOffset: 1 });
    const t = sheetOverflow(c)!;
    expect(t).toEqual({ kind: 'marks', shortX: 4, shortY: 4 });
    expect(sheetOverflowMessage(c, t, 'mm')).toBe(
      'İş sığıyor; kesim işaretleri 100.0 × 100.0 mm tabakaya tam sığmıyor: enine 4 mm ve boyuna 4 mm taşıyor, taşan kısım kenardan kırpılır.',
    );
    expect(overflowFixes(c, 'mm')).toEqual([
      { label: 'İşaret boyu 1 mm', detail: 'şu an 3 mm', patch: { markLength: 1 }, reducesCount: false },
    ]);
  });

  it('offers a smaller gap only when it stays at least twice the bleed, unless the bleed is automatic', () => {
    const c = duzen(3, 95, 95, { mode: 'multi', cols: 3, rows: 1, gx: 10, sw: 300, sh: 150, bleed: 4 });
    expect(sheetOverflow(c)).toEqual({ kind: 'artwork', shortX: 5, shortY: 0 });
    expect(overflowFixes(c, 'mm').map((f) => f.label)).toEqual(['2 × 1 = 2 adet diz']);
    const oto = overflowFixes({ ...c, autoBleed: true }, 'mm');
    expect(oto.map((f) => [f.label, f.detail, f.patch])).toEqual([
      ['Yatay bıçak boşluğu 7,5 mm', 'şu an 10 mm', { gx: 7.5 }],
      ['2 × 1 = 2 adet diz', 'şu an 3 × 1 = 3 adet · adet azalır', { rows: 1, cols: 2, rotation: 0 }],
    ]);
  });

  it('tries gaps, margin, turning the work and the sheet in order, each only when it fits', () => {
    // 2 × 2 cells of 100 × 60 with 10 mm gaps, on 200 × 260 with a 10 mm margin: 30 mm short across
    const c = duzen(4, 100, 60, { mode: 'multi', cols: 2, rows: 2, gx: 10, gy: 10, sw: 200, sh: 260, margin: 10 });
    expect(sheetOverflow(c)).toEqual({ kind: 'artwork', shortX: 30, shortY: 0 });
    expect(overflowFixes(c, 'mm').map((f) => [f.label, f.detail])).toEqual([
      ['İşi 90° çevir', '0° → 90°'],
      ['Tabakayı çevir', '200.0 × 260.0 mm → 260.0 × 200.0 mm'],
    ]);
    // 5 mm short: the gap and the margin can give it
    const az = { ...c, sw: 225 };
    expect(overflowFixes(az, 'mm').map((f) => [f.label, f.patch])).toEqual([
      ['Yatay bıçak boşluğu 5 mm', { gx: 5 }],
      ['Tabaka kenar boşluğu 7,5 mm', { margin: 7.5 }],
      ['İşi 90° çevir', { rotation: 90 }],
      ['Tabakayı çevir', { sw: 260, sh: 225 }],
    ]);
  });

  it('writes the amounts in the display unit', () => {
    const c = ucluSira();
    expect(sheetOverflowMessage(c, sheetOverflow(c)!, 'cm')).toBe('Yerleşim 30 × 20 cm tabakaya sığmıyor: enine 3 cm eksik.');
    expect(overflowFixes({ ...c, cols: 2, offsetY: 62.5 }, 'cm')[0].detail).toBe('X 0 cm, Y 6,25 cm → 0');
  });

  it('never offers fixes for pages of different sizes', () => {
    const c = duzen(2, 100, 100, {
      mode: 'multi',
      cols: 2,
      rows: 1,
      sw: 300,
      sh: 200,
      offsetX: 150,
      pageGeometries: [
        { width: 100, height: 100, bleed: 0 },
        { width: 60, height: 80, bleed: 0 },
      ],
    });
    expect(sheetOverflow(c)).not.toBeNull();
    expect(overflowFixes(c)).toEqual([]);
  });
});

describe('tasmaDurumuYuzlerden', () => {
  const c = duzen(1, 50, 50, { mode: 'multi', sw: 120, sh: 120, marks: true });

  it('measures each distinct face geometry once and keeps the largest amounts', () => {
    const yakin: IsaretYuzu = { width: 120, height: 120, cells: [goz(1, 60, 50, 50)] };
    const orta: IsaretYuzu = { width: 120, height: 120, cells: [goz(35, 35, 50, 50)] };
    const cok = Array.from({ length: 5000 }, (_, i) => (i % 2 ? orta : { ...yakin, cells: yakin.cells.map((g) => ({ ...g, page: (i % 7) + 1 })) }));
    // the near face: marks 4 mm beyond the cell, starting at 1 → 3 mm over the left edge; 50 + 8 - 120 < 3
    expect(tasmaDurumuYuzlerden(c, cok)).toEqual({ kind: 'marks', shortX: 3, shortY: 0 });
    expect(tasmaDurumuYuzlerden(c, [orta, orta])).toBeNull();
  });

  it('skips faces without a placed cell and counts blank cells in the block', () => {
    const bos: IsaretYuzu = { width: 120, height: 120, cells: [goz(-50, 0, 50, 50, { page: null })] };
    expect(tasmaDurumuYuzlerden(c, [bos])).toBeNull();
    const genis: IsaretYuzu = { width: 120, height: 120, cells: [goz(-60, 35, 50, 50, { page: null }), goz(35, 35, 50, 50)] };
    expect(tasmaDurumuYuzlerden({ ...c, marks: false }, [genis])).toBeNull();
  });
});
