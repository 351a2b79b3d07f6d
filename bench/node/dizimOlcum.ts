// Cases of the nesting and tracing benchmark. Run through bench/node/dizim.mjs, which bundles this file
// and starts one node process per measurement; see bench/README.md.

import { writeFileSync } from 'node:fs';

import { PDFDocument, rgb } from 'pdf-lib';

import { dizimiDenetle } from '../../ui/cutting/dizimDenetimi';
import { sekilAlani, type DizimGirdisi, type DizimOgesi, type DizimSekli, type DizimSonucu } from '../../ui/cutting/dizimGeometri';
import { sekleGoreDiz } from '../../ui/cutting/izgara';
import { konturCikar, konturKaynaginiSec } from '../../ui/cutting/konturCikar';
import type { Nokta } from '../../ui/cutting/konturSecenekleri';
import { sikiDiz } from '../../ui/cutting/sikiDizim';

import { ppmOku } from './ppmOku';

const TABAKA = { w: 320, h: 450 };
const ARALIK = 2;
const KENAR = 5;

function tohumlu(t: number) {
  return () => {
    t |= 0;
    t = (t + 0x6d2b79f5) | 0;
    let r = Math.imul(t ^ (t >>> 15), 1 | t);
    r = (r + Math.imul(r ^ (r >>> 7), 61 | r)) ^ r;
    return ((r ^ (r >>> 14)) >>> 0) / 4294967296;
  };
}

const sekil = (yol: Nokta[]): DizimSekli => {
  const xs = yol.map((p) => p.x);
  const ys = yol.map((p) => p.y);
  return { yollar: [yol], kutu: { x: Math.min(...xs), y: Math.min(...ys), w: Math.max(...xs) - Math.min(...xs), h: Math.max(...ys) - Math.min(...ys) } };
};

function daire(r: number, n = 64): Nokta[] {
  return Array.from({ length: n }, (_, i) => ({ x: r + r * Math.cos((2 * Math.PI * i) / n), y: r + r * Math.sin((2 * Math.PI * i) / n) }));
}

/** A smooth random blob as an image, traced by the program's own tracer (1 mm knife offset). */
function izlenmisBlob(rnd: () => number, mm: number): Nokta[] {
  const px = 200;
  const katsayi = Array.from({ length: 5 }, () => [rnd() * 0.25, rnd() * Math.PI * 2]);
  const rgba = new Uint8ClampedArray(px * px * 4);
  for (let y = 0; y < px; y++)
    for (let x = 0; x < px; x++) {
      const dx = (x + 0.5) / px - 0.5;
      const dy = (y + 0.5) / px - 0.5;
      const a = Math.atan2(dy, dx);
      let r = 0.3;
      katsayi.forEach(([k, f], i) => (r += (k * Math.sin((i + 2) * a + f)) / 2));
      if (Math.hypot(dx, dy) < Math.min(0.48, r)) rgba.set([30, 80, 160, 255], (y * px + x) * 4);
    }
  const k = konturCikar({ rgba, genislik: px, yukseklik: px }, { genislikMm: mm, yukseklikMm: mm }, { kenarPayi: 1 });
  return k.yollar[0];
}

export function parcaTakimi(ad: string): { ogeler: DizimOgesi[]; tabakayiDoldur: boolean } {
  const rnd = tohumlu(20261217);
  if (ad === 'daireler') return { ogeler: [{ id: 'd', sekil: sekil(daire(15)) }], tabakayiDoldur: true };
  if (ad === 'dikdortgenler')
    return {
      ogeler: Array.from({ length: 12 }, (_, i) => {
        const w = 10 + Math.round(rnd() * 50);
        const h = 10 + Math.round(rnd() * 50);
        return { id: 'r' + i, adet: 20, sekil: sekil([{ x: 0, y: 0 }, { x: w, y: 0 }, { x: w, y: h }, { x: 0, y: h }]) };
      }),
      tabakayiDoldur: false,
    };
  if (ad === 'L')
    return {
      ogeler: Array.from({ length: 10 }, (_, i) => {
        const w = 20 + Math.round(rnd() * 40);
        const h = 20 + Math.round(rnd() * 40);
        const t = 6 + Math.round(rnd() * 10);
        return {
          id: 'L' + i,
          adet: 20,
          sekil: sekil([{ x: 0, y: 0 }, { x: t, y: 0 }, { x: t, y: h - t }, { x: w, y: h - t }, { x: w, y: h }, { x: 0, y: h }]),
        };
      }),
      tabakayiDoldur: false,
    };
  if (ad === 'bloblar')
    return {
      ogeler: Array.from({ length: 8 }, (_, i) => ({ id: 'b' + i, adet: 20, sekil: sekil(izlenmisBlob(rnd, 25 + rnd() * 30)) })),
      tabakayiDoldur: false,
    };
  throw new Error('bilinmeyen takım ' + ad);
}

function girdi(ad: string, izgara = false): DizimGirdisi {
  const t = parcaTakimi(ad);
  return {
    ogeler: t.ogeler,
    tabaka: { ...TABAKA, kenarBosluklari: { ust: KENAR, alt: KENAR, sol: KENAR, sag: KENAR } },
    aralik: ARALIK,
    tabakayiDoldur: t.tabakayiDoldur,
    donmeKipi: 'serbest',
    aciAdimi: 15,
    ...(izgara ? { dizimSekli: 'izgara' } : {}),
  };
}

/** Shape area placed on the first sheet over the sheet's area. */
function kullanim(g: DizimGirdisi, s: DizimSonucu): { kullanim: number; ilkTabaka: number } {
  const alan = new Map(g.ogeler.map((o) => [o.id, sekilAlani(o.sekil.yollar)]));
  let t = 0;
  let n = 0;
  for (const y of s.yerlesimler)
    if (y.tabaka === 0) {
      t += alan.get(y.id)! * y.olcek * y.olcek;
      n++;
    }
  return { kullanim: t / (TABAKA.w * TABAKA.h), ilkTabaka: n };
}

/** The floor: bottom-left fill of bounding boxes (each copy at the lowest, then leftmost place). */
function tabanDizim(g: DizimGirdisi): { kullanim: number; ilkTabaka: number } {
  const kutular: { w: number; h: number; alan: number }[] = [];
  for (const o of g.ogeler) {
    const n = typeof o.adet === 'number' ? o.adet : 400;
    for (let i = 0; i < n; i++) kutular.push({ w: o.sekil.kutu.w, h: o.sekil.kutu.h, alan: sekilAlani(o.sekil.yollar) });
  }
  kutular.sort((a, b) => b.h * b.w - a.h * a.w);
  const konan: { x: number; y: number; w: number; h: number }[] = [];
  const x0 = KENAR;
  const y0 = KENAR;
  const x1 = TABAKA.w - KENAR;
  const y1 = TABAKA.h - KENAR;
  let toplam = 0;
  for (const k of kutular) {
    const adaylar = [{ x: x0, y: y0 }, ...konan.flatMap((p) => [{ x: p.x + p.w + ARALIK, y: p.y }, { x: p.x, y: p.y + p.h + ARALIK }, { x: x0, y: p.y + p.h + ARALIK }])];
    adaylar.sort((a, b) => a.y - b.y || a.x - b.x);
    for (const a of adaylar) {
      if (a.x + k.w > x1 || a.y + k.h > y1) continue;
      if (konan.some((p) => a.x < p.x + p.w + ARALIK && p.x < a.x + k.w + ARALIK && a.y < p.y + p.h + ARALIK && p.y < a.y + k.h + ARALIK)) continue;
      konan.push({ x: a.x, y: a.y, w: k.w, h: k.h });
      toplam += k.alan;
      break;
    }
  }
  return { kullanim: toplam / (TABAKA.w * TABAKA.h), ilkTabaka: konan.length };
}

/** Square and hexagonal lattice counts of 30 mm circles, gap 2, on the usable area. */
function kafes(): { kare: number; petek: number } {
  const d = 30 + ARALIK;
  const uw = TABAKA.w - 2 * KENAR + ARALIK;
  const uh = TABAKA.h - 2 * KENAR + ARALIK;
  const kare = Math.floor(uw / d) * Math.floor(uh / d);
  const satirAdim = (d * Math.sqrt(3)) / 2;
  const satir = Math.floor((uh - d) / satirAdim) + 1;
  let petek = 0;
  for (let r = 0; r < satir; r++) petek += Math.floor((uw - (r % 2 ? d / 2 : 0)) / d);
  return { kare, petek };
}

async function sayfaPdf(dosya: string): Promise<void> {
  const pdf = await PDFDocument.create();
  const sayfa = pdf.addPage([595.28, 841.89]);
  const rnd = tohumlu(7);
  for (let i = 0; i < 24; i++) {
    const cx = 60 + rnd() * 475;
    const cy = 60 + rnd() * 720;
    const r = 20 + rnd() * 40;
    const n = 40;
    let yol = '';
    for (let k = 0; k <= n; k++) {
      const a = (2 * Math.PI * k) / n;
      const rr = r * (1 + 0.25 * Math.sin(3 * a + i));
      yol += `${k ? 'L' : 'M'}${(rr * Math.cos(a)).toFixed(2)} ${(rr * Math.sin(a)).toFixed(2)}`;
    }
    sayfa.drawSvgPath(yol + 'Z', { x: cx, y: cy, color: rgb(rnd(), rnd() * 0.6, rnd()) });
  }
  writeFileSync(dosya, await pdf.save());
}

const [komut, a1, a2] = process.argv.slice(2);
if (komut === 'parcalar') {
  const g = girdi(a1);
  writeFileSync(
    a2,
    JSON.stringify({
      tabaka: TABAKA,
      kenar: KENAR,
      aralik: ARALIK,
      doldur: g.tabakayiDoldur === true,
      ogeler: g.ogeler.map((o) => ({ id: o.id, adet: o.adet ?? 400, yol: o.sekil.yollar[0] })),
    }),
  );
} else if (komut === 'dizim') {
  const g = girdi(a1, a2 === 'izgara');
  const t = performance.now();
  const c0 = process.cpuUsage();
  const s = a2 === 'izgara' ? sekleGoreDiz(g) : sikiDiz(g);
  const sure = performance.now() - t;
  // Processor time too: on a loaded machine the wall time mostly measures the wait for a core.
  const c1 = process.cpuUsage(c0);
  const cpu = (c1.user + c1.system) / 1000;
  const ihlal = dizimiDenetle(s, g).ihlaller.length;
  console.log(JSON.stringify({ sure, cpu, ...kullanim(g, s), doluluk: s.tabakalar[0]?.doluluk ?? 0, tabaka: s.tabakalar.length, ihlal }));
} else if (komut === 'taban') {
  const t = performance.now();
  const r = tabanDizim(girdi(a1));
  console.log(JSON.stringify({ sure: performance.now() - t, ...r }));
} else if (komut === 'kafes') {
  console.log(JSON.stringify(kafes()));
} else if (komut === 'pdf') {
  await sayfaPdf(a1);
} else if (komut === 'iz') {
  // Eight traces in one process: the tracer's loops reach their final speed only after several
  // traces (the engine recompiles them as it learns), and a sticker worker traces many images, so
  // the figure is the median of the last five; the first trace is reported on its own.
  const r = ppmOku(a1);
  const sureler: number[] = [];
  const islemci: number[] = [];
  const ms = () => {
    const u = process.cpuUsage();
    return (u.user + u.system) / 1000;
  };
  let yol = 0;
  for (let i = 0; i < 8; i++) {
    const t = performance.now();
    const c = ms();
    const k = konturCikar(r, { genislikMm: 210, yukseklikMm: 297 }, {}, konturKaynaginiSec(r));
    islemci.push(ms() - c);
    sureler.push(performance.now() - t);
    yol = k.yollar.length;
  }
  const ortanca = (a: number[]) => [...a].sort((x, y) => x - y)[a.length >> 1];
  console.log(
    JSON.stringify({ sure: ortanca(sureler.slice(3)), islemci: ortanca(islemci.slice(3)), ilk: sureler[0], genislik: r.genislik, yukseklik: r.yukseklik, yol }),
  );
}
