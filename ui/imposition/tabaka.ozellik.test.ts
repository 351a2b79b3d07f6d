// Properties of the sheet builder over many random valid records from a seeded generator: every
// cell lies inside its face (or the builder refuses with a sentence), cells of a face do not
// overlap unless the layout asks for it, faces come in sheet order with the front first, and the
// layouts that print each slot once do print each slot exactly once.

import { describe, expect, it } from 'vitest';
import { layoutBlock } from './blok';
import type { DuzenAyarlari, KonumAdi, MontajTuru } from './duzenAyarlari';
import { buildSheetFaces, expandedOrder } from './miktar';
import { hasMixedPageSizes } from './sayfaGeometrisi';
import { duzen } from './tabakaSinama';
import { TabakaHatasi, type TabakaYuzu } from './tabakaTurleri';

/** mulberry32: small, fast and the same on every machine. */
function uretec(tohum: number) {
  let a = tohum >>> 0;
  const sayi = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    sayi,
    tam: (min: number, max: number) => min + Math.floor(sayi() * (max - min + 1)),
    sec: <T>(liste: readonly T[]): T => liste[Math.floor(sayi() * liste.length)],
    olasilik: (p: number) => sayi() < p,
    mm: (min: number, max: number) => Math.round((min + sayi() * (max - min)) * 10) / 10,
  };
}

const KONUMLAR: KonumAdi[] = [
  'top-left',
  'top',
  'top-right',
  'left',
  'center',
  'right',
  'bottom-left',
  'bottom',
  'bottom-right',
];
const DESENLER: MontajTuru[] = ['unique', 'repeat', 'columns', 'rows', 'mixed', 'cut', 'cut-column', 'cut-row'];

interface Ornek {
  config: DuzenAyarlari;
  /** The layout prints every slot of the order exactly once. */
  birerKez: boolean;
  /** Cells may overlap: booklet creep, or oval labels staggered into each other's hollows. */
  ortusebilir: boolean;
}

function rastgeleDuzen(r: ReturnType<typeof uretec>): Ornek {
  const mode = r.sec(['none', 'single', 'multi', 'multi', 'multi', 'booklet', 'crossfold'] as const);
  const n = r.tam(1, 18);
  const w = r.mm(20, 140);
  const h = r.mm(20, 140);
  const c = duzen(n, w, h, {
    mode,
    pattern: r.sec(DESENLER),
    cols: r.tam(1, 5),
    rows: r.tam(1, 5),
    gx: r.olasilik(0.3) ? 0 : r.mm(0, 5),
    gy: r.olasilik(0.3) ? 0 : r.mm(0, 5),
    margin: r.olasilik(0.5) ? 0 : r.mm(0, 10),
    marks: r.olasilik(0.5),
    bleed: r.olasilik(0.5) ? 0 : r.mm(0, 3),
    position: r.sec(KONUMLAR),
    rotation: r.sec([0, 90, 180, 270]),
    alternateRows: r.olasilik(0.2),
    alternateColumns: r.olasilik(0.2),
    duplex: r.olasilik(0.4),
    backFlip: r.sec(['horizontal', 'vertical', 'inplace', 'none'] as const),
    mirrorBackPosition: r.olasilik(0.8),
    binding: r.sec(['left', 'right'] as const),
    signature: r.sec([0, 0, 4, 8, 16, 32]),
    creep: r.olasilik(0.7) ? 0 : r.mm(0, 0.4),
    sourceSize: r.olasilik(0.5),
  });
  if (r.olasilik(0.2)) c.order = c.order.map((p) => (r.olasilik(0.15) ? null : p));
  if (r.olasilik(0.1)) c.order = [...c.order, ...c.order.slice(0, r.tam(1, n))];
  if (c.duplex && r.olasilik(0.2)) c.fixedFront = r.tam(0, n + 1);
  if (c.duplex && r.olasilik(0.2)) c.fixedBack = r.tam(0, n + 1);
  if (r.olasilik(0.15)) c.rotations = { 'page:0': 90, 'slot:1': 180, 'cell:0:1:0': 270 };
  if (r.olasilik(0.15)) {
    c.quantities = {};
    for (let i = 0; i < c.order.length; i++) if (r.olasilik(0.5)) c.quantities[String(i)] = r.tam(0, 4);
  }
  if (r.olasilik(0.15)) c.vdp = { ...c.vdp, enabled: true, copies: r.tam(0, 25) };
  let oval = false;
  if (c.mode === 'multi' && r.olasilik(0.2)) {
    c.saskin = r.sec(['satir', 'sutun'] as const);
    oval = r.olasilik(0.5);
    if (oval) c.kesim = { otomatik: { sekil: 'oval' } };
  }

  // Pages of their own sizes: a flow in the several-up mode, own-size faces in mode none.
  const karisik = (c.mode === 'multi' || c.mode === 'none') && r.olasilik(0.3);
  if (karisik) {
    c.pageGeometries = Array.from({ length: n }, () => ({
      width: r.olasilik(0.5) ? w : r.mm(20, 140),
      height: r.olasilik(0.5) ? h : r.mm(20, 140),
      bleed: r.olasilik(0.5) ? 0 : r.mm(0, 3),
    }));
    c.mixedFlow = r.sec(['rows', 'columns'] as const);
    c.mixedAlign = r.sec(['center', 'start'] as const);
    c.mixedLimit = r.olasilik(0.4);
    c.kalipYeri = r.olasilik(0.8);
    c.otoTasma = r.sec(['aynala', 'kapali'] as const);
  }
  // Quantities may leave out every page of another size: judge the order that gets laid out.
  const calisan = { ...c, order: expandedOrder(c) };
  if (c.mode === 'multi' && hasMixedPageSizes(calisan)) {
    // The flow refuses what does not fit with a sentence.
    c.sw = r.mm(100, 700);
    c.sh = r.mm(100, 700);
  } else {
    // A sheet that holds the block inside its margins, with some room to spare.
    const blok = layoutBlock(calisan);
    c.sw = Math.round((blok.width + 2 * c.margin + r.mm(0, 40)) * 10) / 10 + 0.1;
    c.sh = Math.round((blok.height + 2 * c.margin + r.mm(0, 40)) * 10) / 10 + 0.1;
  }

  const birerKez =
    Object.keys(c.quantities).length === 0 &&
    !c.vdp.enabled &&
    c.fixedFront === undefined &&
    c.fixedBack === undefined &&
    (c.mode !== 'multi' || ['unique', 'mixed', 'cut', 'cut-column', 'cut-row'].includes(c.pattern));
  return { config: c, birerKez, ortusebilir: (c.mode === 'booklet' && c.creep > 0) || oval };
}

const PAY = 1e-6;

function icindeMi(yuz: TabakaYuzu): string | null {
  for (const g of yuz.cells) {
    if (!(g.x >= -PAY && g.y >= -PAY && g.x + g.w <= yuz.width + PAY && g.y + g.h <= yuz.height + PAY)) {
      return `cell ${g.cell} at ${g.x}, ${g.y} (${g.w} × ${g.h}) leaves the face ${yuz.width} × ${yuz.height}`;
    }
  }
  return null;
}

function ortusmeVarMi(yuz: TabakaYuzu): string | null {
  // Sweep from left to right: only cells that begin before one ends can overlap it.
  const h = [...yuz.cells].sort((a, b) => a.x - b.x);
  for (let i = 0; i < h.length; i++) {
    for (let j = i + 1; j < h.length && h[j].x < h[i].x + h[i].w - 1e-6; j++) {
      const en = Math.min(h[i].x + h[i].w, h[j].x + h[j].w) - Math.max(h[i].x, h[j].x);
      const boy = Math.min(h[i].y + h[i].h, h[j].y + h[j].h) - Math.max(h[i].y, h[j].y);
      if (en > 1e-6 && boy > 1e-6) return `cells ${h[i].cell} and ${h[j].cell} overlap by ${en} × ${boy}`;
    }
  }
  return null;
}

function siraBozuk(yuzler: readonly TabakaYuzu[]): string | null {
  for (let k = 1; k < yuzler.length; k++) {
    const a = yuzler[k - 1];
    const b = yuzler[k];
    if (b.sheet < a.sheet) return `sheet ${b.sheet} after sheet ${a.sheet}`;
    if (b.sheet === a.sheet && !(a.back === false && b.back === true)) {
      return `sheet ${a.sheet}: ${a.back ? 'back' : 'front'} then ${b.back ? 'back' : 'front'}`;
    }
  }
  return null;
}

describe('sheet builder properties', () => {
  // A longer search: TABAKA_OZELLIK_ADET=50000 TABAKA_OZELLIK_TOHUM=7 npx vitest run <this file>
  const adet = Number(process.env.TABAKA_OZELLIK_ADET) || 1500;
  const tohum = Number(process.env.TABAKA_OZELLIK_TOHUM) || 20260517;

  it(`holds for ${adet} random valid records`, () => {
    const r = uretec(tohum);
    let kurulan = 0;
    let reddedilen = 0;
    const turler = new Map<string, number>();
    for (let k = 0; k < adet; k++) {
      const { config, birerKez, ortusebilir } = rastgeleDuzen(r);
      const ne = () => JSON.stringify({ k, ...config, slug: undefined, vdp: config.vdp.enabled ? config.vdp : undefined });
      let yuzler: TabakaYuzu[];
      try {
        yuzler = buildSheetFaces(config);
      } catch (e) {
        // A refusal is one sentence of the builder's, never a crash.
        expect(e, ne()).toBeInstanceOf(TabakaHatasi);
        expect((e as Error).message, ne()).toMatch(/^\S.*\.$/);
        reddedilen++;
        continue;
      }
      kurulan++;
      const tur = config.mode + (hasMixedPageSizes(config) ? '+karisik' : '') + (config.saskin ? '+saskin' : '');
      turler.set(tur, (turler.get(tur) ?? 0) + 1);
      expect(yuzler.length, ne()).toBeGreaterThan(0);
      expect(siraBozuk(yuzler), ne()).toBeNull();
      for (const yuz of yuzler) {
        // Plain checks first: an assertion per face would cost more than the build.
        const disari = icindeMi(yuz);
        if (disari) expect.fail(`${disari}: ${ne()}`);
        const ortusme = ortusebilir ? null : ortusmeVarMi(yuz);
        if (ortusme) expect.fail(`${ortusme}: ${ne()}`);
        if (!yuz.cells.every((g, i) => g.cell === i)) expect.fail(`cells out of index order: ${ne()}`);
      }
      if (birerKez) {
        // A cross fold's position beyond the order keeps its index and shows no page.
        const n = yuzler.flatMap((y) => y.cells).find((g) => g.orderIndex >= config.order.length && g.page !== null);
        if (n) expect.fail(`cell ${n.cell} beyond the order shows page ${n.page}: ${ne()}`);
        const basilan = yuzler
          .flatMap((y) => y.cells.map((g) => g.orderIndex))
          .filter((i) => i >= 0 && i < config.order.length)
          .sort((a, b) => a - b);
        expect(basilan, ne()).toEqual(config.order.map((_, i) => i));
      }
    }
    // The generator must mostly make layouts that can be built, or the properties say little.
    expect(kurulan).toBeGreaterThan(adet * 0.8);
    expect(reddedilen).toBeGreaterThan(0);
    // Every kind of layout is among them.
    for (const tur of ['none', 'single', 'multi', 'booklet', 'crossfold', 'multi+karisik', 'none+karisik', 'multi+saskin']) {
      expect(turler.get(tur) ?? 0, tur).toBeGreaterThan(adet / 100);
    }
  });
});
