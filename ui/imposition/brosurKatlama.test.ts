import { describe, expect, it } from 'vitest';
import {
  BROSUR_KATLAMALARI,
  brosurAcikMi,
  KATLAMA_PANELLERI_SIGMIYOR,
  katlamaCizgileri,
  katlamaIsaretleri,
  katlamaKonumlari,
  katlamaPanelleri,
  katlamaTersMi,
  VARSAYILAN_BROSUR,
  type BrosurKatlamasi,
} from './brosurKatlama';
import { ayar, goz, yuvarla } from './isaretDeneme';
import type { IsaretYuzu } from './isaretTurleri';

const b = (tur: BrosurKatlamasi['tur'], kisa?: number, ek: Partial<BrosurKatlamasi> = {}): BrosurKatlamasi => ({
  tur,
  yon: 'dikey',
  kisa,
  ...ek,
});

describe('katlamaPanelleri and katlamaKonumlari', () => {
  it.each([
    ['ikili', 210, undefined, [105, 105], [105], [105]],
    ['sargi', 297, 2, [97.667, 99.667, 99.667], [97.667, 197.334], [99.666, 199.333]],
    ['sargi', 210, 2, [68.667, 70.667, 70.667], [68.667, 139.334], [70.666, 141.333]],
    ['kapi', 210, 2, [51.5, 107, 51.5], [51.5, 158.5], [51.5, 158.5]],
    ['pencere', 297, 2, [73.25, 75.25, 75.25, 73.25], [73.25, 148.5, 223.75], [73.25, 148.5, 223.75]],
    ['akordeon4', 210, undefined, [52.5, 52.5, 52.5, 52.5], [52.5, 105, 157.5], [52.5, 105, 157.5]],
    ['z', 210, 5, [70, 70, 70], [70, 140], [70, 140]],
  ] as const)('%s across %i mm with a short panel of %s', (tur, D, kisa, paneller, dis, ic) => {
    expect(katlamaPanelleri(b(tur, kisa), D)).toEqual(paneller);
    expect(katlamaKonumlari(b(tur, kisa), D, false)).toEqual(dis);
    expect(katlamaKonumlari(b(tur, kisa), D, true)).toEqual(ic);
  });

  it('treats a missing or negative short panel as none, and an unknown kind as the closed gate', () => {
    expect(katlamaPanelleri(b('sargi', -4), 300)).toEqual([100, 100, 100]);
    expect(katlamaPanelleri({ tur: 'bilinmeyen' as 'z', kisa: 2 }, 297)).toEqual([73.25, 75.25, 75.25, 73.25]);
  });

  it('refuses panels of 1 mm or less with the sentence the ticket and the output show', () => {
    expect(() => katlamaPanelleri(b('kapi', 148), 297)).toThrow(KATLAMA_PANELLERI_SIGMIYOR);
    expect(KATLAMA_PANELLERI_SIGMIYOR).toBe('Katlama panelleri sığmıyor: kısa panel payını küçült.');
    expect(() => katlamaPanelleri(b('ikili'), 2)).toThrow(KATLAMA_PANELLERI_SIGMIYOR);
    expect(() => katlamaPanelleri(b('ikili'), Number.NaN)).toThrow(KATLAMA_PANELLERI_SIGMIYOR);
  });

  it('reads odd list (or order) indices as the inner side, swapped by "ters"', () => {
    expect(katlamaTersMi({ orderIndex: 1 }, {})).toBe(true);
    expect(katlamaTersMi({ orderIndex: 1, listIndex: 2 }, {})).toBe(false);
    expect(katlamaTersMi({ orderIndex: 0 }, { ters: true })).toBe(true);
    expect(katlamaTersMi({ orderIndex: 3 }, { ters: true })).toBe(false);
  });

  it('lists six kinds with names and whether they have a short panel', () => {
    expect(Object.keys(BROSUR_KATLAMALARI)).toEqual(['ikili', 'sargi', 'z', 'kapi', 'akordeon4', 'pencere']);
    expect(BROSUR_KATLAMALARI.pencere).toEqual({
      ad: 'Kapalı kapı (8 sayfa)',
      aciklama: 'Kanat · orta · orta · kanat; kanatlar kısa.',
      kisaVar: true,
    });
    expect(VARSAYILAN_BROSUR).toEqual({ tur: 'sargi', yon: 'dikey', kisa: 2 });
  });
});

describe('fold marks and lines', () => {
  const yaprak = (ek: Partial<Parameters<typeof ayar>[0]> = {}) =>
    ayar({ mode: 'single', w: 210, h: 297, markOffset: 1, markLength: 3, brosur: b('ikili'), ...ek });
  const tek = (ek: Parameters<typeof goz>[4] = {}): IsaretYuzu => ({ width: 250, height: 337, cells: [goz(20, 20, 210, 297, ek)] });

  it('marks each fold beyond both ends, starting outside the trim', () => {
    expect(katlamaIsaretleri(tek(), yaprak())).toEqual([
      { x1: 125, y1: 16, x2: 125, y2: 19 },
      { x1: 125, y1: 318, x2: 125, y2: 321 },
    ]);
  });

  it('starts at the bleed when it is larger and never draws a mark shorter than 1 mm', () => {
    expect(katlamaIsaretleri(tek(), yaprak({ bleed: 3, markLength: 0 }))[0]).toEqual({ x1: 125, y1: 16, x2: 125, y2: 17 });
  });

  it('mirrors the folds of an inner page and follows a quarter turn of the cell', () => {
    const sargi = yaprak({ brosur: b('sargi', 2) });
    expect(yuvarla(katlamaIsaretleri(tek({ orderIndex: 1 }), sargi)).map((l) => l.x1)).toEqual([
      20 + 70.666, 20 + 70.666, 20 + 141.333, 20 + 141.333,
    ].map((v) => Math.round(v * 10000) / 10000));
    // turned a quarter: the vertical folds of the page become horizontal lines on the sheet
    const donuk: IsaretYuzu = { width: 337, height: 250, cells: [goz(20, 20, 297, 210, { rotation: 90 })] };
    const c = yuvarla(katlamaIsaretleri(donuk, yaprak()));
    expect(c.every((l) => l.y1 === l.y2 && l.y1 === 125)).toBe(true);
  });

  it('leaves out marks that would fall on a neighbouring page laid without a gap', () => {
    const iki: IsaretYuzu = { width: 250, height: 634, cells: [goz(20, 20, 210, 297), goz(20, 317, 210, 297, { orderIndex: 1 })] };
    const c = katlamaIsaretleri(iki, yaprak());
    expect(c).toEqual([
      { x1: 125, y1: 16, x2: 125, y2: 19 },
      { x1: 125, y1: 615, x2: 125, y2: 618 },
    ]);
  });

  it('answers marks beyond the sheet edge as they are: the sheet edge is no test of theirs', () => {
    // Both marks lie wholly off a sheet only 2 mm taller than the page; the overflow check, not
    // the folds, reports marks off the sheet.
    const dar: IsaretYuzu = { width: 210, height: 299, cells: [goz(0, 1, 210, 297)] };
    expect(katlamaIsaretleri(dar, yaprak())).toEqual([
      { x1: 105, y1: -3, x2: 105, y2: 0 },
      { x1: 105, y1: 299, x2: 105, y2: 302 },
    ]);
    // A sheet of the page's own size: every mark is off it, and still none is dropped or refused.
    const tam: IsaretYuzu = { width: 210, height: 297, cells: [goz(0, 0, 210, 297)] };
    expect(katlamaIsaretleri(tam, yaprak({ brosur: b('z') }))).toHaveLength(4);
  });

  it('passes the panel error on from the marks, but the lines only go blank', () => {
    const bozuk = yaprak({ brosur: b('kapi', 148, { yon: 'yatay' }) });
    expect(() => katlamaIsaretleri(tek(), bozuk)).toThrow(KATLAMA_PANELLERI_SIGMIYOR);
    expect(katlamaCizgileri(tek(), bozuk)).toEqual([]);
  });

  it('draws full-length fold lines over every placed page, horizontal for "yatay"', () => {
    expect(katlamaCizgileri(tek(), yaprak())).toEqual([{ x1: 125, y1: 20, x2: 125, y2: 317 }]);
    const yatay = katlamaCizgileri(tek(), yaprak({ brosur: b('ikili', undefined, { yon: 'yatay' }) }));
    expect(yatay).toEqual([{ x1: 20, y1: 168.5, x2: 230, y2: 168.5 }]);
  });

  it.each(['booklet', 'crossfold', 'none'] as const)('has no folds in mode %s', (mode) => {
    expect(brosurAcikMi({ mode, brosur: b('ikili') })).toBe(false);
    expect(katlamaIsaretleri(tek(), yaprak({ mode }))).toEqual([]);
    expect(katlamaCizgileri(tek(), yaprak({ mode }))).toEqual([]);
  });

  it('has no folds without a brochure record', () => {
    expect(brosurAcikMi({ mode: 'multi', brosur: undefined })).toBe(false);
    expect(brosurAcikMi({ mode: 'multi', brosur: 'sargi' as unknown as BrosurKatlamasi })).toBe(false);
    expect(brosurAcikMi({ mode: 'multi', brosur: b('z') })).toBe(true);
  });
});
