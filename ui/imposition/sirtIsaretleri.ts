// Spine and hinge marks ("Sırt / kırım işaretleri", "Katlama pilyajı krosları"). A book cover is
// laid out as one page: back cover, spine and front cover across its trim width. The marks are
// short lines above and below each placed cover at the spine's two fold lines and its middle,
// and optionally at two hinge lines outside the spine. Nothing is added to the layout: every
// measure is taken from the cover's net trim edge. The editor also gets full-height guides.

import type { DuzenAyarlari } from './duzenAyarlari';
import type { SirtAyarlari, SirtRengi } from './isaretAyarlari';
import { tekrarlananCizgileriAt, type IsaretCizgisi, type IsaretGozu, type IsaretYuzu, type Murekkep, type SirtIsaretTuru } from './isaretTurleri';
import { sonluMu } from './metinKurallari';

export type { SirtAyarlari, SirtRengi } from './isaretAyarlari';

/** The values a job starts with when its spine settings are first edited. */
export function varsayilanSirtAyari(): SirtAyarlari {
  return {
    enabled: false,
    anchor: 'center',
    centered: true,
    width: 12,
    backWidth: 150,
    frontWidth: 150,
    shift: 0,
    hinge: false,
    hingeDistance: 6,
    hingeColor: 'cyan',
    spineColor: 'red',
    center: true,
    edges: 'both',
    length: 3,
    offset: 3,
    thickness: 0.2,
  };
}

export const SPINE_PREVIEW_COLORS: Readonly<Record<SirtRengi, string>> = {
  red: '#e3262d',
  cyan: '#1f78d1',
  magenta: '#d6007e',
  black: '#1b2430',
};

export const SIRT_MUREKKEPLERI: Readonly<Record<SirtRengi, Murekkep>> = {
  red: [0, 1, 1, 0],
  cyan: [1, 0, 0, 0],
  magenta: [0, 1, 0, 0],
  black: [0, 0, 0, 1],
};

export const SIRT_OLCULERI_GECERSIZ = 'Sırt ölçüleri geçersiz.';
export const SIRT_KAPAGA_SIGMIYOR =
  'Sırt kapağın dışına taşıyor. Arka kapak + sırt + ön kapak, net kapak enine sığmalı; konumu veya kaydırmayı düzelt.';
export const PILYAJ_MESAFESI_GECERSIZ = 'Pilyaj mesafesi 0\u2019dan büyük olmalı.';
export const PILYAJ_KAPAGA_SIGMIYOR = 'Pilyaj kapağın dışına taşıyor. Pilyaj mesafesini küçült.';
export const SIRT_TABAKA_DISINDA = 'Sırt işaretleri tabaka dışında. Kenarlarda daha fazla boşluk bırak.';
export const SIRT_KOMSUYA_GELIYOR = 'Sırt işaretleri komşu tasarıma geliyor. Bıçak boşluğunu artır.';

/** One line position across the cover, mm from its left trim edge. */
export interface SirtKonumu {
  x: number;
  kind: SirtIsaretTuru;
}

/** What the spine marks read of the layout record. */
export type SirtIsaretiAyari = Pick<DuzenAyarlari, 'spine' | 'mode' | 'w' | 'h' | 'artH' | 'bleed' | 'mirror'>;

function sirtOf(config: Pick<DuzenAyarlari, 'spine'>): SirtAyarlari {
  return config.spine ?? {};
}

/** What the spine position is measured from. */
export function spineAnchor(config: Pick<DuzenAyarlari, 'spine'>): 'center' | 'left' | 'right' {
  const s = sirtOf(config);
  if (s.anchor) return s.anchor;
  return s.centered === false ? 'left' : 'center';
}

/** x of the spine's left edge, mm from the cover's left trim edge, with the shift added. */
export function spinePosition(config: Pick<DuzenAyarlari, 'spine' | 'w'>): number {
  const s = sirtOf(config);
  const genislik = s.width as number;
  let x: number;
  switch (spineAnchor(config)) {
    case 'left':
      x = s.backWidth as number;
      break;
    case 'right':
      x = config.w - (s.frontWidth ?? (s.backWidth as number)) - genislik;
      break;
    default:
      x = (config.w - genislik) / 2;
  }
  return x + (s.shift ?? 0);
}

/**
 * The line positions across the cover, left to right: hinge, spine, centre, spine, hinge (hinges
 * and centre as switched on). Empty when the spine is off or the layout mode is "none"; fails when
 * the measures are invalid or the spine or a hinge line does not fit inside the cover.
 */
export function spineLinePositions(config: Pick<DuzenAyarlari, 'spine' | 'mode' | 'w'>): SirtKonumu[] {
  const s = sirtOf(config);
  if (s.enabled !== true || config.mode === 'none') return [];
  const x = spinePosition(config);
  const d = s.hingeDistance ?? 6;
  const { width, length, offset, thickness } = s;
  if (!sonluMu(width) || !sonluMu(x) || !sonluMu(length) || !sonluMu(offset) || !sonluMu(thickness)) {
    throw new Error(SIRT_OLCULERI_GECERSIZ);
  }
  if (width <= 0 || length <= 0 || offset < 0 || thickness <= 0) throw new Error(SIRT_OLCULERI_GECERSIZ);
  if (x <= 0 || x + width >= config.w) throw new Error(SIRT_KAPAGA_SIGMIYOR);

  const sonuc: SirtKonumu[] = [{ x, kind: 'spine' }];
  if (s.center !== false) sonuc.push({ x: x + width / 2, kind: 'center' });
  sonuc.push({ x: x + width, kind: 'spine' });
  if (s.hinge === true) {
    if (!sonluMu(d) || d <= 0) throw new Error(PILYAJ_MESAFESI_GECERSIZ);
    if (x - d <= 0 || x + width + d >= config.w) throw new Error(PILYAJ_KAPAGA_SIGMIYOR);
    sonuc.unshift({ x: x - d, kind: 'hinge' });
    sonuc.push({ x: x + width + d, kind: 'hinge' });
  }
  return sonuc;
}

// Exact sine and cosine for quarter turns, so that a turned cover's marks stay on whole values.
function donus(derece: number): { cos: number; sin: number } {
  const r = ((derece % 360) + 360) % 360;
  if (r === 0) return { cos: 1, sin: 0 };
  if (r === 90) return { cos: 0, sin: 1 };
  if (r === 180) return { cos: -1, sin: 0 };
  if (r === 270) return { cos: 0, sin: -1 };
  const a = (derece * Math.PI) / 180;
  return { cos: Math.cos(a), sin: Math.sin(a) };
}

/**
 * Maps a point given from the centre of the cell's page, in the page's own unturned frame (x to
 * the right, y downward, mm), to the sheet: turned clockwise by the cell's rotation, mirrored as
 * the layout mirrors its content, and moved to the cell's centre.
 */
export function cellPointMapper(
  cell: Pick<IsaretGozu, 'x' | 'y' | 'w' | 'h' | 'rotation'>,
  config: Pick<DuzenAyarlari, 'mirror'>,
): (px: number, py: number) => { x: number; y: number } {
  const { cos, sin } = donus(cell.rotation ?? 0);
  const ux = config.mirror === 'horizontal' ? -1 : 1;
  const vy = config.mirror === 'vertical' ? -1 : 1;
  const cx = cell.x + cell.w / 2;
  const cy = cell.y + cell.h / 2;
  return (px, py) => ({
    x: cx + ux * (cos * px - sin * py),
    y: cy + vy * (sin * px + cos * py),
  });
}

function cizgi(
  a: { x: number; y: number },
  b: { x: number; y: number },
  kind: SirtIsaretTuru,
): IsaretCizgisi {
  return { x1: a.x, y1: a.y, x2: b.x, y2: b.y, kind };
}

/** Full-height guide lines over every placed cover, for the screen only; none when the settings fail. */
export function spineGuides(face: IsaretYuzu, config: SirtIsaretiAyari): IsaretCizgisi[] {
  let konumlar: SirtKonumu[];
  try {
    konumlar = spineLinePositions(config);
  } catch {
    return [];
  }
  const sonuc: IsaretCizgisi[] = [];
  for (const c of face.cells) {
    if (c.page === null) continue;
    const M = cellPointMapper(c, config);
    for (const p of konumlar) {
      const px = p.x - config.w / 2;
      sonuc.push(cizgi(M(px, -config.h / 2), M(px, config.h / 2), p.kind));
    }
  }
  return sonuc;
}

/**
 * The spine and hinge marks of one face: for each placed cover, each line position, above and
 * below the trim (as `edges` says); the centre mark gets a cross bar at its outer end. Fails with
 * the errors of `spineLinePositions` and, unless `allowOutside`, when a mark leaves the sheet or
 * enters a placed cell.
 */
export function spineMarks(face: IsaretYuzu, config: SirtIsaretiAyari, allowOutside = false): IsaretCizgisi[] {
  const s = sirtOf(config);
  if (s.enabled !== true || config.mode === 'none') return [];
  const P = spineLinePositions(config);
  const L = s.length as number;
  const width = s.width as number;
  const yarimH = config.h / 2;
  const artFazlasi = config.artH > 0 && config.artH > config.h ? (config.artH - config.h) / 2 : 0;
  const o = Math.max(s.offset as number, config.bleed, artFazlasi);
  const kenarlar = s.edges === 'top' ? [-1] : s.edges === 'bottom' ? [1] : [-1, 1];
  const t = Math.min(3, 0.8 * width) / 2;

  const cizgiler: IsaretCizgisi[] = [];
  for (const c of face.cells) {
    if (c.page === null) continue;
    const M = cellPointMapper(c, config);
    for (const p of P) {
      const px = p.x - config.w / 2;
      for (const f of kenarlar) {
        const ic = f * (yarimH + o);
        const dis = f * (yarimH + o + L);
        cizgiler.push(cizgi(M(px, ic), M(px, dis), p.kind));
        if (p.kind === 'center') cizgiler.push(cizgi(M(px - t, dis), M(px + t, dis), 'center'));
      }
    }
  }

  if (!allowOutside) {
    for (const l of cizgiler) {
      if (Math.min(l.x1, l.x2) < 0 || Math.min(l.y1, l.y2) < 0 || Math.max(l.x1, l.x2) > face.width || Math.max(l.y1, l.y2) > face.height) {
        throw new Error(SIRT_TABAKA_DISINDA);
      }
    }
    const hucreler = face.cells.filter((c) => c.page !== null);
    for (const l of cizgiler) {
      const minX = Math.min(l.x1, l.x2);
      const maxX = Math.max(l.x1, l.x2);
      const minY = Math.min(l.y1, l.y2);
      const maxY = Math.max(l.y1, l.y2);
      for (const c of hucreler) {
        if (maxX > c.x + 0.01 && minX < c.x + c.w - 0.01 && maxY > c.y + 0.01 && minY < c.y + c.h - 0.01) {
          throw new Error(SIRT_KOMSUYA_GELIYOR);
        }
      }
    }
  }
  return tekrarlananCizgileriAt(cizgiler);
}

/** The colour name of a mark kind: the hinge colour for hinges, the spine colour for the rest. */
export function spineMarkColor(kind: string | undefined, config: Pick<DuzenAyarlari, 'spine'>): SirtRengi {
  const s = sirtOf(config);
  if (kind === 'hinge') return s.hingeColor || 'cyan';
  return s.spineColor || 'red';
}

/** The print ink of a mark kind; undefined for a colour name outside the table (hand-written settings). */
export function spineMarkInk(kind: string | undefined, config: Pick<DuzenAyarlari, 'spine'>): Murekkep | undefined {
  const ad = spineMarkColor(kind, config);
  return Object.prototype.hasOwnProperty.call(SIRT_MUREKKEPLERI, ad) ? SIRT_MUREKKEPLERI[ad] : undefined;
}
