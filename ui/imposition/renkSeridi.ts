// The CMYK measuring strip ("CMYK ölçüm şeridi"): 23 square patches of 5 mm along one edge of the
// sheet (tone steps of each ink, overprints, grey balance, register and a slur target). A face and
// the layout record become filled rectangles with their inks; the editor also gets a screen
// colour and a label per patch. The output assembly fills the rectangles after the crop marks.

import type { DuzenAyarlari, SeritKenari } from './duzenAyarlari';
import { rectsOverlap, type Dikdortgen, type IsaretYuzu, type Murekkep, type MurekkepDikdortgeni } from './isaretTurleri';
import { cropMarks, type KesimIsaretiAyari } from './kesimIsaretleri';

export const STRIP_PATCH_SIZE = 5;
export const STRIP_LENGTH = 23 * STRIP_PATCH_SIZE;

export const SERIT_SIGMIYOR =
  'CMYK ölçüm şeridi tabakaya sığmıyor. Şeridin konumunu veya tabaka ölçüsünü değiştir.';
export const SERIT_ISE_GELIYOR = 'CMYK ölçüm şeridi işin üzerine geliyor. Şeridi boş bir kenara taşı.';
export const SERIT_ISARETLE_CAKISIYOR = 'CMYK ölçüm şeridi kesim işaretleriyle çakışıyor. Şeridi kaydır.';

/** A solid patch or the slur target. */
export type SeritYamasi = { kind: 'duz'; ink: Murekkep } | { kind: 'kayma' };

function tonlar(): SeritYamasi[] {
  const sonuc: SeritYamasi[] = [];
  for (let kanal = 0; kanal < 4; kanal++) {
    for (const deger of [1, 0.75, 0.5, 0.25]) {
      const ink: [number, number, number, number] = [0, 0, 0, 0];
      ink[kanal] = deger;
      sonuc.push({ kind: 'duz', ink });
    }
  }
  return sonuc;
}

/** The 23 patches in strip order (left to right, or top to bottom on a vertical strip). */
export const COLOR_STRIP_PATCHES: readonly SeritYamasi[] = Object.freeze([
  ...tonlar(),
  { kind: 'duz', ink: [1, 1, 0, 0] },
  { kind: 'duz', ink: [1, 0, 1, 0] },
  { kind: 'duz', ink: [0, 1, 1, 0] },
  { kind: 'duz', ink: [1, 1, 1, 0] },
  { kind: 'duz', ink: [0.5, 0.4, 0.4, 0] },
  { kind: 'duz', ink: [1, 1, 1, 1] },
  { kind: 'kayma' },
]);

/** What the strip reads of the layout record. */
export type SeritAyari = Pick<
  DuzenAyarlari,
  'strip' | 'stripLength' | 'stripEdge' | 'stripAlign' | 'stripMargin' | 'stripX' | 'stripY'
> &
  KesimIsaretiAyari;

/**
 * The sheet edge the strip lies on. "top"/"left" name the near edge of the chosen kind, and
 * "bottom"/"right" the far one; a square sheet counts as landscape.
 */
export function resolveStripEdge(
  face: Pick<IsaretYuzu, 'width' | 'height'>,
  config: Pick<DuzenAyarlari, 'stripLength' | 'stripEdge'>,
): SeritKenari {
  const yatayTabaka = face.width >= face.height;
  const uzunda = config.stripLength !== 'short';
  const uzak = config.stripEdge === 'bottom' || config.stripEdge === 'right';
  if (uzunda === yatayTabaka) return uzak ? 'bottom' : 'top';
  return uzak ? 'right' : 'left';
}

/** Offset of the strip's start along its edge; the margin plays no part when centred. */
export function alignOnEdge(total: number, size: number, margin: number, align: string | undefined): number {
  if (align === 'start') return margin;
  if (align === 'end') return total - margin - size;
  return (total - size) / 2;
}

const K100: Murekkep = [0, 0, 0, 1];

/** The 15 bars of the slur target whose top-left corner is (x, y): 5 upright, 10 lying, in K 100. */
export function slurPatchBars(x: number, y: number): MurekkepDikdortgeni[] {
  const sonuc: MurekkepDikdortgeni[] = [];
  for (let i = 0; i * 0.5 + 0.25 <= 2.5 + 1e-9; i++) {
    sonuc.push({ x: x + i * 0.5, y, w: 0.25, h: 5, ink: K100 });
  }
  for (let i = 0; i * 0.5 + 0.25 <= 5 + 1e-9; i++) {
    sonuc.push({ x: x + 2.5, y: y + i * 0.5, w: 2.5, h: 0.25, ink: K100 });
  }
  return sonuc;
}

/**
 * The strip's rectangles on one face, in patch order (22 solid patches and the 15 slur bars);
 * empty with the strip off. Fails when the strip leaves the sheet, lies on a placed cell grown by
 * the bleed, or meets a crop mark, in that order.
 */
export function colorStripPatches(face: IsaretYuzu, config: SeritAyari): MurekkepDikdortgeni[] {
  if (!config.strip) return [];
  const kenar = resolveStripEdge(face, config);
  const dikey = kenar === 'left' || kenar === 'right';
  const sw = dikey ? STRIP_PATCH_SIZE : STRIP_LENGTH;
  const sh = dikey ? STRIP_LENGTH : STRIP_PATCH_SIZE;
  const pay = config.stripMargin;

  const x =
    (kenar === 'left' ? pay : kenar === 'right' ? face.width - pay - sw : alignOnEdge(face.width, sw, pay, config.stripAlign)) +
    config.stripX;
  const y =
    (kenar === 'top' ? pay : kenar === 'bottom' ? face.height - pay - sh : alignOnEdge(face.height, sh, pay, config.stripAlign)) +
    config.stripY;

  const serit: Dikdortgen = { x, y, w: sw, h: sh };
  if (!(x >= 0 && y >= 0 && x + sw <= face.width && y + sh <= face.height)) throw new Error(SERIT_SIGMIYOR);

  const b = config.bleed;
  for (const c of face.cells) {
    if (c.page === null) continue;
    if (rectsOverlap(serit, { x: c.x - b, y: c.y - b, w: c.w + 2 * b, h: c.h + 2 * b })) {
      throw new Error(SERIT_ISE_GELIYOR);
    }
  }

  for (const l of cropMarks(face, config, true)) {
    const kx = Math.min(l.x1, l.x2) - 0.1;
    const ky = Math.min(l.y1, l.y2) - 0.1;
    const kutu = { x: kx, y: ky, w: Math.max(l.x1, l.x2) + 0.1 - kx, h: Math.max(l.y1, l.y2) + 0.1 - ky };
    if (rectsOverlap(serit, kutu)) throw new Error(SERIT_ISARETLE_CAKISIYOR);
  }

  const sonuc: MurekkepDikdortgeni[] = [];
  COLOR_STRIP_PATCHES.forEach((yama, i) => {
    const px = dikey ? x : x + STRIP_PATCH_SIZE * i;
    const py = dikey ? y + STRIP_PATCH_SIZE * i : y;
    if (yama.kind === 'kayma') sonuc.push(...slurPatchBars(px, py));
    else sonuc.push({ x: px, y: py, w: STRIP_PATCH_SIZE, h: STRIP_PATCH_SIZE, ink: yama.ink });
  });
  return sonuc;
}

/** The screen colour of an ink for the editor's strip sample, as "rgb(r, g, b)". */
export function inkPreviewColor(ink: Murekkep): string {
  const [c, m, y, k] = ink;
  const kanal = (v: number) => Math.round(255 * (1 - v) * (1 - k));
  return 'rgb(' + kanal(c) + ', ' + kanal(m) + ', ' + kanal(y) + ')';
}

/** The description of a patch, its tooltip in the editor. */
export function inkPatchLabel(ink: Murekkep): string {
  const [c, m, y, k] = ink;
  if (!(c > 0 || m > 0 || y > 0 || k > 0)) return 'kâğıt';
  if (c === 1 && m === 1 && y === 1 && k === 1) return 'Register · dört kanal üst üste';
  if (c === 0.5 && m === 0.4 && y === 0.4 && k === 0) return 'Gri denge · nötr çıkmalı';
  const harfler = ['C', 'M', 'Y', 'K'];
  return ink
    .map((v, i) => (v > 0 ? harfler[i] + ' %' + Math.round(v * 100) : ''))
    .filter((s) => s !== '')
    .join(' + ');
}
