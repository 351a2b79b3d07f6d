// What the sheet views draw over a rendered face, in the face's millimetres: captions, the labels of
// placed pages, the trim or knife guides and the content-inset guides, the detail a stream sheet
// asks for, and the zoom a wheel step gives.

import { formatInUnit, roundTo, UNIT_LABELS, type Birim } from './birimler';
import type { DuzenAyarlari } from './duzenAyarlari';
import { ZOOM_MAX, ZOOM_MIN } from './calismaAlani';
import type { TabakaGozu, TabakaYuzu } from './tabakaTurleri';

export const HIDDEN_PRIORITY_OFFSET = 1_000_000;
export const CARD_PREVIEW_DETAIL = 760;
export const KNIFE_COLOURS = { kesim: '#e6007e', tam: '#0093d0' } as const;
export const TRIM_GUIDE = { stroke: '#b34e37', width: 1, dash: '5 4' } as const;
export const CONTENT_GUIDE = { stroke: '#1f7ae0', width: 1, dash: '2 3' } as const;

export function faceCaption(mode: string, face: Pick<TabakaYuzu, 'sheet' | 'back'>, index: number, short = false): string {
  if (mode === 'none') return `Sayfa ${index + 1}`;
  if (short) return `${face.sheet + 1} · ${face.back ? 'Arka' : 'Ön'}`;
  return `Tabaka ${face.sheet + 1} · ${face.back ? 'Arka yüz' : 'Ön yüz'}`;
}

export interface HucreEtiketi {
  metin: string;
  kose: boolean;
  kayit?: number;
}

type EtiketGozu = Pick<TabakaGozu, 'orderIndex'> & { listIndex?: number; copy?: number | null };

export function cellLabel(cell: EtiketGozu, config: Pick<DuzenAyarlari, 'order'> & { vdp?: { enabled?: unknown } | null }): HucreEtiketi {
  const konum = String((cell.listIndex ?? cell.orderIndex) + 1);
  if (config.vdp?.enabled !== true) return { metin: konum, kose: false };
  if (cell.copy === undefined || cell.copy === null) return { metin: konum, kose: true };
  const r = cell.copy + 1;
  return { metin: config.order.length > 1 ? `${konum} · #${r}` : `#${r}`, kayit: r, kose: true };
}

/** The detail a stream sheet of `genislikPx` asks for: steps of 400 px, 480..2800. */
export function streamPreviewDetail(genislikPx: number, face: Pick<TabakaYuzu, 'width' | 'height'>, oran = 1): number {
  const r = Number.isFinite(oran) && oran > 0 ? oran : 1;
  const px = genislikPx * (Math.max(face.width, face.height) / face.width) * r;
  return Math.min(2800, Math.max(480, Math.ceil(px / 400) * 400));
}

/** The content inset actually drawn in a cell: never past the cell's middle; none when ≤ 0. */
export function icerikPayi(inset: number, cell: Pick<TabakaGozu, 'w' | 'h'>): number {
  return Math.min(inset, Math.min(cell.w, cell.h) / 2 - 0.01);
}

export interface KilavuzKutusu {
  x: number;
  y: number;
  w: number;
  h: number;
  sinif: string;
  baslik: string;
  /** Knife colour, corner radius and oval for knife guides. */
  bicak?: { renk: string; rx: number; ry: number };
}

function kesimOlcuMetni(w: number, h: number, birim: Birim): string {
  const metin = (mm: number) => (birim === 'mm' ? roundTo(mm, 3).toString() : formatInUnit(mm, birim));
  return `${metin(w)} × ${metin(h)} ${UNIT_LABELS[birim]}`;
}

/** The trim (or knife) boxes and content-inset boxes of a face. */
export function kesimKilavuzlari(
  face: Pick<TabakaYuzu, 'cells'>,
  c: DuzenAyarlari,
  birim: Birim,
  /** The blade's label (the cutting room's names); none leaves it out of the title. */
  bicakAdi: (tur: string) => string | undefined = () => undefined,
): KilavuzKutusu[] {
  const ceyrek = ((c.rotation % 360) + 360) % 180 === 90;
  const tw = ceyrek ? c.h : c.w;
  const th = ceyrek ? c.w : c.h;
  const bicak = c.etiketIsi === true && c.mode !== 'none' ? c.kesim?.otomatik : undefined;
  const sonuc: KilavuzKutusu[] = [];
  for (const g of face.cells) {
    if (g.page === null) continue;
    const kendi = g.bleed !== undefined;
    const k = kendi ? { x: g.x, y: g.y, w: g.w, h: g.h } : { x: g.x + (g.w - tw) / 2, y: g.y + (g.h - th) / 2, w: tw, h: th };
    const olcu = kendi ? kesimOlcuMetni(g.w, g.h, birim) : kesimOlcuMetni(c.w, c.h, birim);
    if (!bicak) {
      sonuc.push({ ...k, sinif: 'trim-boundary', baslik: `Kesim sınırı · ${olcu}` });
    } else {
      const oval = bicak.sekil === 'oval';
      const r = Math.min(bicak.kose ?? 0, k.w / 2, k.h / 2);
      const tur = bicak.bicak;
      const adi = tur ? bicakAdi(tur) : undefined;
      const ad = adi ? ` (${adi.toLocaleLowerCase('tr')})` : '';
      sonuc.push({
        ...k,
        sinif: 'trim-boundary bicak-izi',
        baslik: `Bıçak izi${ad} · ${olcu}`,
        bicak: { renk: tur === 'tam' ? KNIFE_COLOURS.tam : KNIFE_COLOURS.kesim, rx: oval ? k.w / 2 : r, ry: oval ? k.h / 2 : r },
      });
    }
    const d = icerikPayi(c.contentInset ?? 0, g);
    if ((c.contentInset ?? 0) > 0 && d > 0) {
      const bir = (mm: number) => formatInUnit(mm, birim);
      const etiket = UNIT_LABELS[birim];
      sonuc.push({
        x: g.x + d,
        y: g.y + d,
        w: g.w - 2 * d,
        h: g.h - 2 * d,
        sinif: 'inset-boundary',
        baslik: `İçerik alanı · her kenardan ${bir(d)} ${etiket} boşluk · ${bir(g.w - 2 * d)} × ${bir(g.h - 2 * d)} ${etiket}`,
      });
    }
  }
  return sonuc;
}

/** The zoom after one Ctrl+wheel event; a step too small to change it still moves it by 1. */
export function tekerlekYakinligi(zoom: number, deltaY: number, deltaMode: number): number {
  const delta = deltaY * (deltaMode === 1 ? 16 : deltaMode === 2 ? 200 : 1);
  let yeni = Math.round(zoom * Math.exp(-0.002 * delta));
  if (yeni === zoom && delta !== 0) yeni = zoom + (delta < 0 ? 1 : -1);
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, yeni));
}
