// Cases of the sheet-builder benchmark. Run through bench/node/tabaka.mjs, which bundles this file and
// starts one node process per case; see bench/README.md.

import { buildSheetFaces } from '../../ui/imposition/tabaka';
import { defaultLayoutConfig, type DuzenAyarlari } from '../../ui/imposition/duzenAyarlari';
import type { TabakaYuzu } from '../../ui/imposition/tabakaTurleri';

function vdp(copies: number): DuzenAyarlari['vdp'] {
  return { enabled: true, data: { columns: [], rows: [], numbering: null }, fields: [], copies, order: 'sheet' };
}

/** One card design on a 2 × 5 grid, every cell its own variable-data record. */
function kartlar(kayit: number, duplex: boolean): DuzenAyarlari {
  return {
    ...defaultLayoutConfig(duplex ? 2 : 1, 90, 50),
    mode: 'multi',
    pattern: 'unique',
    cols: 2,
    rows: 5,
    sw: 200,
    sh: 280,
    gx: 3,
    gy: 3,
    marks: true,
    bleed: 2,
    duplex,
    vdp: vdp(kayit),
  };
}

/** A saddle-stitched booklet printed once per record. */
function kitapcik(sayfa: number, kayit: number): DuzenAyarlari {
  return {
    ...defaultLayoutConfig(sayfa, 148, 210),
    mode: 'booklet',
    sw: 320,
    sh: 450,
    creep: 0.1,
    marks: true,
    bleed: 3,
    vdp: vdp(kayit),
  };
}

export const DURUMLAR: Record<string, { aciklama: string; config: () => DuzenAyarlari }> = {
  'kart-100000': { aciklama: '2 × 5 cards, 100,000 records, one side', config: () => kartlar(100000, false) },
  'kart-100000-cift': { aciklama: '2 × 5 cards, 100,000 records, both sides', config: () => kartlar(100000, true) },
  'kitapcik-64x10000': { aciklama: '64-page booklet × 10,000 records', config: () => kitapcik(64, 10000) },
};

function ozet(yuzler: TabakaYuzu[]): { yuz: number; goz: number } {
  let goz = 0;
  for (const y of yuzler) goz += y.cells.length;
  return { yuz: yuzler.length, goz };
}

const gc = (globalThis as { gc?: () => void }).gc;

function calistir(ad: string, kip: string): void {
  const durum = DURUMLAR[ad];
  if (!durum) throw new Error('Bilinmeyen durum: ' + ad);
  const config = durum.config();
  if (kip === 'sure') {
    // Warm up, then time single builds; the median is the figure.
    for (let i = 0; i < 3; i++) buildSheetFaces(config, { birim: 'mm' });
    const sureler: number[] = [];
    let boyut = { yuz: 0, goz: 0 };
    for (let i = 0; i < 9; i++) {
      gc?.();
      const bas = performance.now();
      const yuzler = buildSheetFaces(config, { birim: 'mm' });
      sureler.push(performance.now() - bas);
      boyut = ozet(yuzler);
    }
    sureler.sort((a, b) => a - b);
    console.log(JSON.stringify({ ad, sureler, ...boyut }));
    return;
  }
  // Memory: one build between markers; the runner reads the GC trace in between.
  buildSheetFaces(config, { birim: 'mm' });
  gc?.();
  gc?.();
  const once = process.memoryUsage().heapUsed;
  console.log('<<BASLA>> ' + once);
  const yuzler = buildSheetFaces(config, { birim: 'mm' });
  const sonra = process.memoryUsage().heapUsed;
  console.log('<<BITTI>> ' + sonra);
  gc?.();
  const kalan = process.memoryUsage().heapUsed;
  console.log(JSON.stringify({ ad, once, sonra, kalan, ...ozet(yuzler) }));
}

calistir(process.argv[2] ?? 'kart-100000', process.argv[3] ?? 'sure');
