// Barcode drawings as rectangles in module units, from bwip-js's raw encoder, and how they map
// into a box. The job ticket draws its Code 128 and QR codes with these; the variable-data barcode
// machinery (its caches, workers, symbology table and error wording) belongs to its own module and
// replaces this one's callers when it arrives.

export interface BarkodDikdortgeni {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface BarkodCizimi {
  ikiBoyutlu: boolean;
  /** Quiet zone in modules (2-D symbols), else 0. */
  sessiz: number;
  width: number;
  height: number;
  rects: BarkodDikdortgeni[];
}

export class BarkodHatasi extends Error {
  constructor(ileti: string) {
    super(ileti);
    this.name = 'BarkodHatasi';
  }
}

type HamSonuc = { sbs?: number[]; bhs?: number[]; bbs?: number[]; pixs?: number[]; pixx?: number; pixy?: number };
export type HamCizici = (a: { bcid: string; text: string }) => HamSonuc[];

const SESSIZ: Readonly<Record<string, number>> = { qrcode: 4, microqrcode: 2, datamatrix: 1, azteccode: 0, pdf417: 2 };
const ETIKET: Readonly<Record<string, string>> = { code128: 'Code 128', qrcode: 'QR kod' };

let yuklenen: Promise<HamCizici> | undefined;

/** bwip-js's raw entry point, loaded on first use. */
export function barkodKutuphanesi(): Promise<HamCizici> {
  yuklenen ??= import('bwip-js/browser').then((m) => {
    const k = (m as unknown as { default?: { raw?: HamCizici }; raw?: HamCizici }).default?.raw;
    if (!k) throw new Error('barkod kitaplığı yüklenemedi');
    return k;
  });
  return yuklenen;
}

export function barkodUret(sembol: string, metin: string, ham: HamCizici): BarkodCizimi {
  const t = metin.trim();
  if (!t) throw new BarkodHatasi('Barkod içeriği boş.');
  let sonuc: HamSonuc[];
  try {
    sonuc = ham({ bcid: sembol, text: t });
  } catch (e) {
    const m = (e instanceof Error ? e.message : String(e)).replace(/^bwipp\.\w+#?\d*:\s*/, '');
    throw new BarkodHatasi(`${ETIKET[sembol] ?? sembol} üretilemedi: ${m}`);
  }
  const r = sonuc?.[0];
  if (!r) throw new BarkodHatasi(`${ETIKET[sembol] ?? sembol} üretilemedi: boş çıktı`);
  if (r.pixs) {
    const q = SESSIZ[sembol] ?? 2;
    const W = r.pixx ?? 0;
    const H = r.pixy ?? 0;
    if (!(W > 0 && H > 0) || r.pixs.length < W * H) throw new BarkodHatasi('Barkod çizimi okunamadı.');
    const rects: BarkodDikdortgeni[] = [];
    for (let y = 0; y < H; y++) {
      let x = 0;
      while (x < W) {
        if (r.pixs[y * W + x] !== 1) {
          x++;
          continue;
        }
        const bas = x;
        while (x < W && r.pixs[y * W + x] === 1) x++;
        rects.push({ x: q + bas, y: q + y, w: x - bas, h: 1 });
      }
    }
    if (rects.length === 0) throw new BarkodHatasi('Barkod çizimi boş.');
    return { ikiBoyutlu: true, sessiz: q, width: W + 2 * q, height: H + 2 * q, rects };
  }
  if (!r.sbs || r.sbs.length === 0) throw new BarkodHatasi('Barkod çizimi okunamadı.');
  const ham2: BarkodDikdortgeni[] = [];
  let x = 10;
  let yukseklik = 0;
  for (let i = 0; i < r.sbs.length; i++) {
    const w = r.sbs[i];
    if (i % 2 === 0) {
      const k = i / 2;
      const h = r.bhs?.[k] ?? 1;
      const alt = r.bbs?.[k] ?? 0;
      if (w > 0 && h > 0) ham2.push({ x, y: alt, w, h });
      yukseklik = Math.max(yukseklik, alt + h);
    }
    x += w;
  }
  return {
    ikiBoyutlu: false,
    sessiz: 0,
    width: x + 10,
    height: yukseklik,
    rects: ham2.map((d) => ({ ...d, y: yukseklik - d.y - d.h })),
  };
}

export interface BarkodYerlesimi {
  unitX: number;
  unitY: number;
  offX: number;
  offY: number;
  originX: number;
  originY: number;
  width: number;
  height: number;
}

/** Modules into a W × H box: linear bars fill it, 2-D symbols keep square modules, centred. */
export function barkodYerlesimi(c: BarkodCizimi, W: number, H: number): BarkodYerlesimi {
  if (!c.ikiBoyutlu) {
    const bas = Math.min(...c.rects.map((r) => r.x));
    const son = Math.max(...c.rects.map((r) => r.x + r.w));
    const yayilim = son - bas;
    return { unitX: W / yayilim, unitY: H / c.height, offX: 0, offY: 0, originX: bas, originY: 0, width: W, height: H };
  }
  const q = c.sessiz;
  const yayilim = c.width - 2 * q;
  const satir = c.height - 2 * q;
  const modul = Math.min(W / yayilim, H / satir);
  return {
    unitX: modul,
    unitY: modul,
    offX: (W - yayilim * modul) / 2,
    offY: (H - satir * modul) / 2,
    originX: q,
    originY: q,
    width: W,
    height: H,
  };
}
