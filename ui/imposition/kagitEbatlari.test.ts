import { describe, expect, it, vi } from 'vitest';
import { BellekDeposu } from './depolama';
import {
  KAGIT_ADI_KAYITLI,
  KAGIT_KAYITLI,
  kagitAdi,
  kagitListesiYeri,
  kagitSecenekleri,
  kagitSeciciTusu,
  paperLabel,
  PAPER_SIZES_KEY,
  samePaperSize,
  savedPaperSizes,
  savePaperSizes,
  STANDARD_PAPERS,
  validatePaperSize,
  KagitDizini,
  type SeciciDurumu,
} from './kagitEbatlari';

describe('the built-in papers', () => {
  it('lists 38 papers from A0 to SRA4 yatay', () => {
    expect(STANDARD_PAPERS).toHaveLength(38);
    expect(STANDARD_PAPERS.slice(0, 2)).toEqual([
      { name: 'A0', width: 841, height: 1189 },
      { name: 'A0 yatay', width: 1189, height: 841 },
    ]);
    expect(STANDARD_PAPERS.at(-1)).toEqual({ name: 'SRA4 yatay', width: 320, height: 225 });
  });

  it('labels in the display unit', () => {
    const a4 = STANDARD_PAPERS.find((p) => p.name === 'A4')!;
    expect(paperLabel(a4, 'mm')).toBe('A4 (210 × 297 mm)');
    expect(paperLabel(a4, 'cm')).toBe('A4 (21 × 29,7 cm)');
    expect(paperLabel({ name: 'Özel', width: 320.004, height: 450 }, 'mm')).toBe('Özel (320.004 × 450 mm)');
  });

  it('names a sheet by the first paper of its size, either way round', () => {
    expect(kagitAdi(450, 320, [])).toBe('SRA3');
    expect(kagitAdi(100, 100, [{ name: 'Kare', width: 100, height: 100 }])).toBe('Kare');
    expect(samePaperSize({ name: 'x', width: 320, height: 450 }, 450.009, 320)).toBe(true);
    expect(samePaperSize({ name: 'x', width: 320, height: 450 }, 450.02, 320)).toBe(false);
  });
});

describe('saved papers', () => {
  it('keeps the valid entries of a damaged list', () => {
    const depo = new BellekDeposu({
      [PAPER_SIZES_KEY]: JSON.stringify(['A4', null, { name: 'x', width: '210', height: 297 }, { name: 'İyi', width: 100, height: 70 }]),
    });
    expect(savedPaperSizes(depo)).toEqual([{ name: 'İyi', width: 100, height: 70 }]);
    expect(savedPaperSizes(new BellekDeposu({ [PAPER_SIZES_KEY]: '{bozuk' }))).toEqual([]);
    expect(savedPaperSizes(new BellekDeposu({ [PAPER_SIZES_KEY]: '{"a":1}' }))).toEqual([]);
  });

  it('announces a successful write only', () => {
    const depo = new BellekDeposu();
    const yay = vi.fn();
    expect(savePaperSizes([{ name: 'a', width: 1, height: 2 }], depo, yay)).toBe(true);
    expect(yay).toHaveBeenCalledWith('velmarquin-paper-sizes');
    depo.yazmaHatasi = new Error('QuotaExceededError');
    expect(savePaperSizes([], depo, yay)).toBe(false);
    expect(yay).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ name: 'a3 özel', width: 297, height: 420 }, 'mm', KAGIT_KAYITLI],
    [{ name: 'a4', width: 300, height: 400 }, 'mm', KAGIT_ADI_KAYITLI],
    [{ name: '   ', width: 300, height: 400 }, 'mm', 'Bir ad ve 0–2000 mm arasında en/boy gir.'],
    [{ name: 'x', width: 0, height: 400 }, 'cm', 'Bir ad ve 0–200 cm arasında en/boy gir.'],
    [{ name: 'x', width: 2000.5, height: 400 }, 'in', 'Bir ad ve 0–78,74 inç arasında en/boy gir.'],
    [{ name: 'Yeni', width: 333, height: 480 }, 'mm', ''],
  ] as const)('validates %j in %s', (aday, birim, mesaj) => {
    expect(validatePaperSize(aday, STANDARD_PAPERS, birim)).toBe(mesaj);
  });
});

describe('the paper index', () => {
  // Around the edges of the index's 0.02 mm cells, and turned: the index answers as a comparison
  // with every saved paper would.
  it.each<[number, number, number, number]>([
    [10.019, 300, 10.021, 300],
    [10.0299, 300, 10.0201, 300],
    [100, 100.004, 100.004, 100],
    [99.995, 100.005, 100.003, 99.998],
    [10.01, 300, 10.0, 300],
    [10.04, 300, 10.0, 300],
    [300, 10.0, 10.009, 299.991],
  ])('%d × %d saved, %d × %d asked', (w, h, w2, h2) => {
    const kayitli = { name: 'k', width: w, height: h };
    expect(new KagitDizini([kayitli]).ayniOlcuVar(w2, h2)).toBe(samePaperSize(kayitli, w2, h2));
  });
});

describe('the sheet-size drop-down', () => {
  it('finds the current paper exactly, orientation counting; otherwise "Özel"', () => {
    expect(kagitSecenekleri(320, 450, []).gosterilen.name).toBe('SRA3');
    expect(kagitSecenekleri(450, 320, []).gosterilen.name).toBe('SRA3 yatay');
    const ozel = kagitSecenekleri(320.004, 450, []);
    expect([ozel.mevcut, ozel.gosterilen.name]).toEqual([-1, 'Özel']);
    expect(kagitSecenekleri(1, 1, []).gruplar.map((g) => g.label)).toEqual(['A serisi', 'B serisi', 'SRA (baskı fazlalıklı)']);
    expect(kagitSecenekleri(1, 1, [{ name: 'k', width: 1, height: 1 }]).gruplar[0].label).toBe('Kaydettiklerin');
  });

  it('opens below when there is room, else above, inside the window', () => {
    const t = { top: 700, bottom: 730, left: 1300, right: 1400, width: 100 };
    expect(kagitListesiYeri(t, 1440, 900)).toEqual({ asagi: false, dikey: 204, left: 1162, width: 270, maxHeight: 380 });
    expect(kagitListesiYeri({ ...t, top: 100, bottom: 130 }, 1440, 900)).toMatchObject({ asagi: true, dikey: 134, maxHeight: 380 });
  });

  const adlar = STANDARD_PAPERS.map((p) => p.name);
  const adet = adlar.length + 1;
  const basla: SeciciDurumu = { acik: true, imlec: 0, arama: '', sonTus: -1e9 };

  it('wraps from the add option to A0 and types ahead within 700 ms', () => {
    expect(kagitSeciciTusu({ ...basla, imlec: adet - 1 }, { key: 'ArrowDown' }, adet, adlar, 0, 0).durum.imlec).toBe(0);
    let d = basla;
    for (const [tus, t] of [['s', 0], ['r', 100], ['a', 200], ['3', 300]] as const) d = kagitSeciciTusu(d, { key: tus }, adet, adlar, 0, t).durum;
    expect(adlar[d.imlec]).toBe('SRA3');
    let yavas = basla;
    for (const [tus, t] of [['s', 0], ['r', 100], ['a', 200], ['3', 900]] as const) yavas = kagitSeciciTusu(yavas, { key: tus }, adet, adlar, 0, t).durum;
    expect(adlar[yavas.imlec]).toBe('SRA0');
  });

  it('opens a closed list on arrows and chooses with Enter; Escape closes an open one only', () => {
    const kapali = { ...basla, acik: false };
    expect(kagitSeciciTusu(kapali, { key: 'ArrowDown' }, adet, adlar, 5, 0)).toMatchObject({ durum: { acik: true, imlec: 5 } });
    expect(kagitSeciciTusu({ ...basla, imlec: 7 }, { key: 'Enter' }, adet, adlar, 0, 0)).toMatchObject({ sec: 7, durum: { acik: false } });
    expect(kagitSeciciTusu(kapali, { key: 'Escape' }, adet, adlar, 0, 0).isle).toBe(false);
    expect(kagitSeciciTusu(basla, { key: 'End' }, adet, adlar, 0, 0).durum.imlec).toBe(adet - 1);
    expect(kagitSeciciTusu(basla, { key: 'a', ctrlKey: true }, adet, adlar, 0, 0).isle).toBe(false);
  });
});
