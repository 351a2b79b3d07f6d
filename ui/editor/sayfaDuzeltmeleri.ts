// Two inspector operations that start from what the sheet shows: turning pages by a chosen scope
// (the whole job, the selected entry, or the row, column or cell picked on the preview), and taking
// a page's trim and crop from its printed area. Both answer one patch for the change function, or
// the sentence to show instead; measuring the pages is the caller's.

import { formatInUnit, UNIT_LABELS, type Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { layoutBlock } from '../imposition/blok';
import { alternateRotation } from '../imposition/tabaka';
import { hasMixedPageSizes, MIXED_SIZE_TOLERANCE, type KopyaEbadiAyari, type SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import type { DondurmeKapsami } from './denetciKurallari';

type Yama = Partial<DuzenAyarlari>;

export const GOZ_SEC = 'Önizlemede bir kopyaya tıkla.';

const derece = (v: number) => ((Math.round(v) % 360) + 360) % 360;

/** A cell picked on the preview: its face and its cell number. */
export interface SecilenGoz {
  face: number;
  cell: number;
}

/** `dondur`: turns by 90 or 180 degrees in the chosen scope; a scope of cells needs a picked cell. */
export function dondurYamasi(
  c: DuzenAyarlari,
  aci: number,
  kapsam: DondurmeKapsami,
  secili: number,
  goz: SecilenGoz | null,
  yuzler: readonly TabakaYuzu[] | null,
): { yama: Yama } | { hata: string } {
  if (kapsam === 'all') return { yama: { contentRotation: derece((c.contentRotation ?? 0) + aci) } };
  const rotations: Record<string, number> = { ...(c.rotations ?? {}) };
  if (kapsam === 'page') {
    const k = `page:${secili}`;
    rotations[k] = derece((typeof rotations[k] === 'number' ? rotations[k] : c.rotation) + aci);
    return { yama: { rotations } };
  }
  const yuz = goz ? yuzler?.[goz.face] : undefined;
  const hedef = yuz?.cells.find((h) => h.cell === goz!.cell);
  if (!yuz || !hedef) return { hata: GOZ_SEC };
  const sutunlar = Math.max(1, layoutBlock(c).cols);
  const satir = (h: TabakaYuzu['cells'][number]) => h.layoutRow ?? Math.floor(h.cell / sutunlar);
  const sutun = (h: TabakaYuzu['cells'][number]) => h.layoutCol ?? h.cell % sutunlar;
  const etkilenen = yuz.cells.filter((h) =>
    kapsam === 'row' ? satir(h) === satir(hedef) : kapsam === 'col' ? sutun(h) === sutun(hedef) : h.cell === hedef.cell,
  );
  const karisik = hasMixedPageSizes(c);
  for (const h of etkilenen) {
    let degisen: number;
    if (h.layoutRow === undefined) degisen = alternateRotation(c, h.cell, sutunlar);
    else degisen = (c.alternateRows && h.layoutRow % 2 === 1 ? 180 : 0) + (c.alternateColumns && (h.layoutCol ?? 0) % 2 === 1 ? 180 : 0);
    const yeni = derece(h.rotation - degisen + aci);
    if (karisik) {
      if (h.page === null) continue;
      rotations[`page:${h.listIndex ?? h.orderIndex}`] = yeni;
    } else if (kapsam === 'sheet') {
      rotations[`cell:${yuz.sheet}:${yuz.back ? 1 : 0}:${h.cell}`] = yeni;
    } else {
      rotations[`slot:${h.cell}`] = yeni;
      for (const k of Object.keys(rotations)) if (k.startsWith('cell:') && k.endsWith(`:${h.cell}`)) delete rotations[k];
    }
  }
  return { yama: { rotations } };
}

// ---------------------------------------------------------------------------------------------
// Printed area

/** A box in millimetres, PDF coordinates (x, y the lower-left corner). */
export interface PdfKutusuMm {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** What is known of one page for the measurement. */
export interface BasiliSayfa {
  media: PdfKutusuMm;
  crop: PdfKutusuMm;
  /** The page's /Rotate in degrees. */
  rotate: number;
  /** The printed area from the displayed page's top-left corner, mm; null for a page without ink. */
  ink: { x: number; y: number; width: number; height: number } | null;
}

export interface BasiliOlcu {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

const ondalik = (v: number) => Math.max(0, Math.round(v * 10) / 10);

/** The crop margins from the MediaBox edges and the size of a page's printed area. */
export function basiliOlcu(s: Pick<BasiliSayfa, 'media' | 'crop'> & { ink: NonNullable<BasiliSayfa['ink']> }): BasiliOlcu {
  const left = s.crop.x - s.media.x + s.ink.x;
  const top = s.media.y + s.media.height - (s.crop.y + s.crop.height) + s.ink.y;
  const { width, height } = s.ink;
  return {
    left: ondalik(left),
    top: ondalik(top),
    width: ondalik(width),
    height: ondalik(height),
    right: ondalik(s.media.width - left - width),
    bottom: ondalik(s.media.height - top - height),
  };
}

export const BASILI_ALAN_OLCULEMEDI = 'Basılı alan ölçülemedi.';

/**
 * `basiliAlanaGoreAl` for one entry or "hepsi", given the measurements of the pages: one common crop
 * when every page has one size, else each entry its own override.
 */
export function basiliAlanYamasi(
  c: DuzenAyarlari,
  hedef: number | 'hepsi',
  sayfalar: ReadonlyMap<number, BasiliSayfa>,
  geometriler: readonly SayfaGeometrisi[] | undefined,
  birim: Birim,
): { yama: Yama; bildirim: string } | { hata: string } | null {
  const girdiler = (hedef === 'hepsi' ? c.order.map((_, i) => i) : [hedef]).filter((i) => typeof c.order[i] === 'number');
  if (girdiler.length === 0) return null;
  const tekil = [...new Set(girdiler.map((i) => c.order[i] as number))];
  const olculen = new Map<number, BasiliOlcu>();
  const notlar: string[] = [];
  for (const p of tekil) {
    const s = sayfalar.get(p);
    if (!s || !s.ink) notlar.push(`sayfa ${p}: basılı alan yok`);
    else if (derece(s.rotate) !== 0) notlar.push(`sayfa ${p}: PDF'te döndürülmüş`);
    else olculen.set(p, basiliOlcu({ media: s.media, crop: s.crop, ink: s.ink }));
  }
  if (olculen.size === 0) return { hata: `Basılı alan ölçülemedi: ${notlar.join(', ')}.` };
  const u = UNIT_LABELS[birim];
  const f = (mm: number) => formatInUnit(mm, birim);
  const geo = (p: number) => geometriler?.[p - 1];
  const ilkGeo = geo(tekil[0]);
  const tekOlcu =
    hedef === 'hepsi' &&
    !!ilkGeo &&
    tekil.every((p) => {
      const g = geo(p);
      return !!g && Math.abs(g.width - ilkGeo.width) <= MIXED_SIZE_TOLERANCE && Math.abs(g.height - ilkGeo.height) <= MIXED_SIZE_TOLERANCE;
    });

  if (tekOlcu && ilkGeo) {
    const o = [...olculen.values()];
    const kenar = (k: 'left' | 'top' | 'right' | 'bottom') => Math.min(...o.map((x) => x[k]));
    const [l, t, r, b] = [kenar('left'), kenar('top'), kenar('right'), kenar('bottom')];
    const w = ondalik(ilkGeo.width - l - r);
    const h = ondalik(ilkGeo.height - t - b);
    const copyOverrides: Record<string, KopyaEbadiAyari> = {};
    for (const [k, v] of Object.entries(c.copyOverrides ?? {})) {
      const { crop: _c, width: _w, height: _h, ...kalan } = v;
      if (Object.keys(kalan).length > 0) copyOverrides[k] = kalan;
    }
    const bas = tekil.length === 1 ? 'Basılı alan' : `${tekil.length} sayfanın basılı alanı ölçüldü; hepsini kapsayan`;
    return {
      yama: { crop: 'custom', cropLeft: l, cropTop: t, cropRight: r, cropBottom: b, w, h, artW: w, artH: h, trimSlots: false, copyOverrides },
      bildirim: `${bas} ${f(w)} × ${f(h)} ${u} ortak kesim oldu; kroslar işin kenarında, sütun/satır düzeni korunur.`,
    };
  }

  const copyOverrides: Record<string, KopyaEbadiAyari> = { ...(c.copyOverrides ?? {}) };
  if (hedef !== 'hepsi' && !hasMixedPageSizes(c)) {
    // Only the measured entry changes: the others keep today's job size through their own overrides.
    const donuk: KopyaEbadiAyari = { width: c.w, height: c.h, bleed: c.bleed };
    if (c.crop === 'custom') donuk.crop = { l: c.cropLeft, t: c.cropTop, r: c.cropRight, b: c.cropBottom };
    c.order.forEach((s, i) => {
      if (i !== hedef && s !== null && !copyOverrides[String(i)]) copyOverrides[String(i)] = { ...donuk };
    });
  }
  const liste: string[] = [];
  for (const i of girdiler) {
    const o = olculen.get(c.order[i] as number);
    if (!o) continue;
    copyOverrides[String(i)] = {
      ...copyOverrides[String(i)],
      width: o.width,
      height: o.height,
      bleed: 0,
      crop: { l: o.left, t: o.top, r: o.right, b: o.bottom },
      fit: false,
    };
    liste.push(`${c.order[i]}. sayfa ${f(o.width)}×${f(o.height)}`);
  }
  const atlanan = notlar.length ? ` Atlanan: ${notlar.join(', ')}.` : '';
  return {
    yama: { copyOverrides, ownSizes: true },
    bildirim: `Basılı alanlar ayrı ayrı ölçüldü (${liste.join(', ')}); her sayfanın kesimi ve krosları kendi kenarında.${atlanan}`,
  };
}

const PT_MM = 25.4 / 72;

/** The boxes and turn of the pages (pdf-lib, also over a skeleton) joined with their printed areas. */
export async function basiliSayfalariOku(
  bytes: Uint8Array,
  sayfalar: readonly number[],
  murekkep: (sayfalar: readonly number[]) => Promise<ReadonlyMap<number, BasiliSayfa['ink']>>,
): Promise<Map<number, BasiliSayfa>> {
  const { PDFDocument } = await import('pdf-lib');
  const belge = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
  const gecerli = [...new Set(sayfalar)].filter((s) => s >= 1 && s <= belge.getPageCount());
  const kutular = await murekkep(gecerli);
  const mm = (k: { x: number; y: number; width: number; height: number }): PdfKutusuMm => ({
    x: k.x * PT_MM,
    y: k.y * PT_MM,
    width: k.width * PT_MM,
    height: k.height * PT_MM,
  });
  const sonuc = new Map<number, BasiliSayfa>();
  for (const s of gecerli) {
    const sayfa = belge.getPage(s - 1);
    sonuc.set(s, { media: mm(sayfa.getMediaBox()), crop: mm(sayfa.getCropBox()), rotate: sayfa.getRotation().angle, ink: kutular.get(s) ?? null });
  }
  return sonuc;
}
