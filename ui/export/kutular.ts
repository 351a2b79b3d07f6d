// Page boxes as four numbers [x0, y0, x1, y1] in points, the box a layout's `crop` names, and the
// step from face millimetres (top-left, y down) to PDF points (bottom-left, y up).

import type { PDFPage } from 'pdf-lib';
import { MM_BASINA_NOKTA as K } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { Dikdortgen } from '../imposition/isaretler';
import { etkinKutu, type Kutu as SayfaKutusu } from '../imposition/sayfaOlcumu';
import { mod360 } from '../imposition/tabakaTurleri';

export type Dortlu = [number, number, number, number];

export function kutuDortlu(k: SayfaKutusu): Dortlu {
  return [k.x, k.y, k.x + k.width, k.y + k.height];
}

export function kesis(a: Dortlu, b: Dortlu): Dortlu | undefined {
  const k: Dortlu = [Math.max(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.min(a[3], b[3])];
  return k[2] - k[0] > 0 && k[3] - k[1] > 0 ? k : undefined;
}

export function donusAcisi(sayfa: PDFPage): number {
  return mod360(sayfa.getRotation().angle);
}

export function ceyrekMi(aci: number): boolean {
  return Math.abs(mod360(aci)) % 180 === 90;
}

/** The box a configuration's `crop` names, inset for "custom". */
export function secilenKutu(sayfa: PDFPage, crop: string, c: Pick<DuzenAyarlari, 'cropLeft' | 'cropRight' | 'cropTop' | 'cropBottom'>): Dortlu {
  switch (crop) {
    case 'media':
      return kutuDortlu(etkinKutu(sayfa, 'MediaBox'));
    case 'bleed':
      return kutuDortlu(etkinKutu(sayfa, 'BleedBox'));
    case 'art':
      return kutuDortlu(etkinKutu(sayfa, 'ArtBox'));
    case 'crop':
      return kutuDortlu(etkinKutu(sayfa, 'CropBox'));
    case 'custom':
      return icindenKes(kutuDortlu(etkinKutu(sayfa, 'MediaBox')), c.cropLeft, c.cropBottom, c.cropRight, c.cropTop);
    default:
      return kutuDortlu(etkinKutu(sayfa, 'TrimBox'));
  }
}

export function icindenKes(m: Dortlu, l: number, b: number, r: number, t: number): Dortlu {
  const s = (v: number) => (Number.isFinite(v) ? v : 0) * K;
  return [m[0] + s(l), m[1] + s(b), m[2] - s(r), m[3] - s(t)];
}

/** Face millimetres (top-left, y down) to PDF points (bottom-left, y up). */
export function pdfDikdortgen(r: Dikdortgen, H: number): Dortlu {
  return [r.x * K, (H - r.y - r.h) * K, (r.x + r.w) * K, (H - r.y) * K];
}
