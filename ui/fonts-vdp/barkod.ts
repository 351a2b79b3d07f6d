// One barcode as rectangles in module units, from bwip-js's raw encoder: 2-D symbols as merged
// runs of dark modules per row with their quiet zone around them, linear ones as bars between
// 10-module quiet zones. Errors of the encoder become one Turkish sentence per symbology and
// cause, so the same message is shown wherever a bad value turns up.

import { ECI_ALAN_TURLERI, barkodTuru, sessizBolge } from './barkodTurleri';

export interface BarkodDikdortgeni {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A generated barcode in module units; y is measured from the top. */
export interface BarkodCizimi {
  /** Total width including the quiet zone. */
  width: number;
  /** Total height (2-D: including the quiet zone). */
  height: number;
  twoD: boolean;
  /** Quiet zone in modules on each side. */
  quiet: number;
  rects: BarkodDikdortgeni[];
}

/** The form threads exchange and caches keep: the rectangles as x, y, w, h in one float array. */
export interface PaketliBarkod {
  width: number;
  height: number;
  twoD: boolean;
  quiet: number;
  rects: Float32Array;
}

export class BarkodHatasi extends Error {
  constructor(ileti: string) {
    super(ileti);
    this.name = 'BarkodHatasi';
  }
}

export const BARKOD_BOS = 'Barkod içeriği boş.';
export const BARKOD_OKUNAMADI = 'Barkod çizimi okunamadı.';
export const BARKOD_CIZIMI_BOS = 'Barkod çizimi boş.';

/** What the raw encoder gives per symbol: bar widths (linear) or a pixel matrix (2-D). */
export interface HamSonuc {
  sbs?: ArrayLike<number>;
  bhs?: ArrayLike<number>;
  bbs?: ArrayLike<number>;
  pixs?: ArrayLike<number>;
  pixx?: number;
  pixy?: number;
}
export type HamCizici = (secenek: { bcid: string; text: string; parsefnc?: boolean }) => HamSonuc[] | undefined | null;

let yuklenen: Promise<HamCizici> | undefined;

/** bwip-js's raw entry point, loaded on first use in this thread. */
export function barkodKutuphanesi(): Promise<HamCizici> {
  yuklenen ??= import('bwip-js/browser').then((m) => {
    const k = (m as unknown as { default?: { raw?: HamCizici }; raw?: HamCizici }).default?.raw ?? (m as { raw?: HamCizici }).raw;
    if (typeof k !== 'function') throw new Error('barkod kitaplığı yüklenemedi');
    return k;
  });
  yuklenen.catch(() => (yuklenen = undefined));
  return yuklenen;
}

export const barkodAnahtari = (sembol: string, metin: string) => sembol + '|' + metin.trim();

const ONEK = /^bwipp\.\w+#?\d*:\s*/i;

/** The user's sentence for an encoder message: the first rule that matches decides. */
export function barkodHatasiniCevir(sembol: string, ileti: string): string {
  const tur = barkodTuru(sembol);
  const L = tur.etiket;
  const H = tur.ipucu;
  const m = ileti.toLowerCase();
  const var_ = (...p: string[]) => p.some((s) => m.includes(s));
  if (var_('check digit')) return `${L}: kontrol hanesi tutmuyor. ${H}`;
  if (var_('numeric', 'digits')) return `${L}: yalnız rakam kabul eder. ${H}`;
  if (var_('too much data', 'data too long', 'does not fit') || (tur.ikiBoyutlu && var_('length', 'too long'))) {
    return `${L}: veri sığmıyor, daha kısa bir içerik ver.`;
  }
  if (var_('length', 'too long', 'too short')) return `${L}: hane sayısı uygun değil. ${H}`;
  if (var_('application identifier', 'parse') || /\bai\b/.test(m)) {
    return `${L}: GS1 verisi okunamadı, parantezli AI kodlarıyla yaz. ${H}`;
  }
  if (var_('character', 'invalid', 'bad ')) return `${L}: bu karakterleri kabul etmiyor. ${H}`;
  return `${L} üretilemedi: ${ileti.replace(ONEK, '')} ${H}`;
}

/** The encoder's first symbol as rectangles. */
export function barkodDikdortgenleri(sembol: string, r: HamSonuc): BarkodCizimi {
  if (barkodTuru(sembol).ikiBoyutlu) {
    const W = r.pixx ?? 0;
    const H = r.pixy ?? 0;
    const p = r.pixs;
    if (!p || !(Number.isInteger(W) && W > 0 && Number.isInteger(H) && H > 0)) throw new BarkodHatasi(BARKOD_OKUNAMADI);
    // Stacked symbols (PDF417, DataBar stacked, Code 16K, Code 49) come with each row once and a
    // height that counts the row repeats: every stored row then stands for H / rows module rows.
    const satirSayisi = p.length >= W * H ? H : p.length > 0 && p.length % W === 0 && p.length / W <= H ? p.length / W : 0;
    if (satirSayisi === 0) throw new BarkodHatasi(BARKOD_OKUNAMADI);
    const satirBoyu = H / satirSayisi;
    const q = sessizBolge(sembol);
    const rects: BarkodDikdortgeni[] = [];
    for (let y = 0; y < satirSayisi; y++) {
      const satir = y * W;
      let x = 0;
      while (x < W) {
        if (p[satir + x] !== 1) {
          x++;
          continue;
        }
        const bas = x;
        while (x < W && p[satir + x] === 1) x++;
        rects.push({ x: q + bas, y: q + y * satirBoyu, w: x - bas, h: satirBoyu });
      }
    }
    if (rects.length === 0) throw new BarkodHatasi(BARKOD_CIZIMI_BOS);
    return { width: W + 2 * q, height: H + 2 * q, twoD: true, quiet: q, rects };
  }
  const s = r.sbs;
  if (!s || s.length === 0) throw new BarkodHatasi(BARKOD_OKUNAMADI);
  const ham: BarkodDikdortgeni[] = [];
  let x = 10;
  let yukseklik = 0;
  for (let i = 0; i < s.length; i++) {
    const w = Number(s[i]) || 0;
    if (i % 2 === 0) {
      const k = i / 2;
      const h = r.bhs && k < r.bhs.length ? Number(r.bhs[k]) : 1;
      const alt = r.bbs && k < r.bbs.length ? Number(r.bbs[k]) : 0;
      if (w > 0 && h > 0) {
        ham.push({ x, y: alt, w, h });
        yukseklik = Math.max(yukseklik, alt + h);
      }
    }
    x += w;
  }
  // Bars of no width or height draw nothing: a symbol without any is as empty as a blank matrix.
  if (ham.length === 0) throw new BarkodHatasi(BARKOD_CIZIMI_BOS);
  for (const d of ham) d.y = yukseklik - d.y - d.h;
  return { width: x + 10, height: yukseklik, twoD: false, quiet: 10, rects: ham };
}

/**
 * What the encoder gets for a text. The encoder writes text as UTF-8; in the symbologies that can
 * say so, text that is not plain ASCII starts with the UTF-8 designator (ECI 000026), so that a
 * scanner shows "Oğuz Erdoğan" rather than guessing another character set. Carets are then doubled:
 * with function characters parsed a single one would start an escape. Plain ASCII goes as it is, so
 * those symbols stay what they were.
 */
function hamGirdi(sembol: string, metin: string): { bcid: string; text: string; parsefnc?: boolean } {
  // eslint-disable-next-line no-control-regex
  if (!ECI_ALAN_TURLERI.has(sembol) || /^[\x00-\x7f]*$/.test(metin)) return { bcid: sembol, text: metin };
  return { bcid: sembol, text: UTF8_ECI + metin.replaceAll('^', '^^'), parsefnc: true };
}

const UTF8_ECI = '^ECI000026';

/** One barcode of the trimmed text; a refusal of the encoder becomes the user's sentence. */
export function barkodUret(sembol: string, metin: string, ham: HamCizici): BarkodCizimi {
  const t = metin.trim();
  if (!t) throw new BarkodHatasi(BARKOD_BOS);
  let sonuc: HamSonuc[] | undefined | null;
  try {
    sonuc = ham(hamGirdi(sembol, t));
  } catch (e) {
    throw new BarkodHatasi(barkodHatasiniCevir(sembol, e instanceof Error ? e.message : String(e)));
  }
  const ilk = Array.isArray(sonuc) ? sonuc[0] : undefined;
  if (!ilk) throw new BarkodHatasi(barkodHatasiniCevir(sembol, 'boş çıktı'));
  return barkodDikdortgenleri(sembol, ilk);
}

export function barkodPaketle(c: BarkodCizimi): PaketliBarkod {
  // Written element by element: a workers' batch packs thousands of rectangles, and a small
  // array per rectangle only fed the garbage collector.
  const rects = new Float32Array(c.rects.length * 4);
  let j = 0;
  for (const d of c.rects) {
    rects[j] = d.x;
    rects[j + 1] = d.y;
    rects[j + 2] = d.w;
    rects[j + 3] = d.h;
    j += 4;
  }
  return { width: c.width, height: c.height, twoD: c.twoD, quiet: c.quiet, rects };
}

export function barkodPaketiniAc(p: PaketliBarkod): BarkodCizimi {
  const rects: BarkodDikdortgeni[] = [];
  for (let i = 0; i + 3 < p.rects.length; i += 4) rects.push({ x: p.rects[i], y: p.rects[i + 1], w: p.rects[i + 2], h: p.rects[i + 3] });
  return { width: p.width, height: p.height, twoD: p.twoD, quiet: p.quiet, rects };
}

export interface BarkodYerlesimi {
  /** Millimetres (or the box's unit) per module across and down. */
  unitX: number;
  unitY: number;
  offX: number;
  offY: number;
  originX: number;
  originY: number;
  width: number;
  height: number;
}

/** Modules into a W × H box: linear bars fill it (quiet zones outside), 2-D symbols keep square modules, centred. */
export function barkodYerlesimi(c: Pick<BarkodCizimi, 'twoD' | 'quiet' | 'width' | 'height' | 'rects'>, W: number, H: number): BarkodYerlesimi {
  if (!c.twoD) {
    let bas = Infinity;
    let son = -Infinity;
    for (const r of c.rects) {
      bas = Math.min(bas, r.x);
      son = Math.max(son, r.x + r.w);
    }
    const yayilim = son - bas;
    return { unitX: W / yayilim, unitY: H / c.height, offX: 0, offY: 0, originX: bas, originY: 0, width: W, height: H };
  }
  const q = c.quiet;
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
