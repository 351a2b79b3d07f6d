// Page geometry as the layout engine sees it: one small record per source page in millimetres,
// the per-page and per-copy overrides laid over it, the mixed-size test, and the re-keying of the
// order-indexed maps when the order is rearranged. Measuring a PDF is in sayfaOlcumu.ts; nothing
// here opens a document. The layout record carries these records, so this module reads the record
// only through the few fields named below, not through its type.

export { MM_BASINA_NOKTA } from './birimler';

/** Version of the measuring rules; a stored list of another version is measured again. */
export const GEOMETRI_SURUMU = 3;

/** Page sizes closer than this (mm) count as equal. */
export const MIXED_SIZE_TOLERANCE = 0.5;

/** Content fit of a page or copy: as it is, scaled to fit inside, or scaled to cover ("doldur"). */
export type SayfaSigdirma = boolean | 'doldur';

/** Margins in mm on the left, top, right and bottom side of the displayed page. */
export interface KenarPaylari {
  l: number;
  t: number;
  r: number;
  b: number;
}

/** The geometry of one source page, mm, as the page is displayed. */
export interface SayfaGeometrisi {
  /** Trim width and height, exchanged for a page turned a quarter. */
  width: number;
  height: number;
  /** Bleed the file itself carries, ≥ 0. */
  bleed: number;
  /** Present (true) only on a blank page. */
  bos?: true;
  /** Present only when the MediaBox reaches at least 0.01 mm beyond the trim on some side. */
  medya?: KenarPaylari;
  /** Content fit, from an override. */
  fit?: SayfaSigdirma;
  /** A copy's own crop, margins cut off the MediaBox; only from a per-copy override. */
  crop?: KenarPaylari;
}

/** Size, bleed and fit of one source page, keyed by the page number as text. */
export interface SayfaEbadiAyari {
  width?: number | null;
  height?: number | null;
  bleed?: number | null;
  fit?: SayfaSigdirma;
}

/** Size, bleed, fit and crop of one slot of the order, keyed by the order index as text. */
export interface KopyaEbadiAyari extends SayfaEbadiAyari {
  crop?: KenarPaylari | null;
}

/** What the geometry of a slot reads of the layout record (`DuzenAyarlari`). */
interface GeometriBilgisi {
  order: (number | null)[];
  pageGeometries?: SayfaGeometrisi[];
  copyOverrides?: Record<string, KopyaEbadiAyari>;
  ownSizes?: boolean;
}

function verildi<T>(v: T | null | undefined): v is T {
  return v !== undefined && v !== null;
}

/**
 * Lays the per-page overrides over the measured list: an overridden page takes the given width,
 * height and bleed, the override's fit, keeps its blank flag and loses its media margins.
 */
export function applyPageOverrides(
  geometries: readonly SayfaGeometrisi[],
  pageOverrides?: Readonly<Record<string, SayfaEbadiAyari>> | null,
): SayfaGeometrisi[] {
  if (!pageOverrides) return geometries as SayfaGeometrisi[];
  return geometries.map((g, i) => {
    const o = pageOverrides[String(i + 1)];
    if (!o) return g;
    const sonuc: SayfaGeometrisi = {
      width: verildi(o.width) ? o.width : g.width,
      height: verildi(o.height) ? o.height : g.height,
      bleed: verildi(o.bleed) ? o.bleed : g.bleed,
    };
    if (o.fit !== undefined) sonuc.fit = o.fit;
    if (g.bos) sonuc.bos = true;
    return sonuc;
  });
}

function sayfaNumarasi(order: GeometriBilgisi['order'], i: number): number | null {
  const p = Array.isArray(order) ? order[i] : undefined;
  return typeof p === 'number' && Number.isInteger(p) && p >= 1 ? p : null;
}

/**
 * The geometry of order slot `i` with the slot's copy override laid over it; nothing for a
 * blank slot or a page without a geometry. Every size question about a slot goes through here.
 */
export function pageGeometryAt(config: GeometriBilgisi, i: number): SayfaGeometrisi | undefined {
  const sayfa = sayfaNumarasi(config.order, i);
  if (sayfa === null) return undefined;
  const g = config.pageGeometries?.[sayfa - 1];
  if (!g) return undefined;
  const o = config.copyOverrides?.[String(i)];
  if (!o) return g;
  const sonuc: SayfaGeometrisi = {
    width: verildi(o.width) ? o.width : g.width,
    height: verildi(o.height) ? o.height : g.height,
    bleed: verildi(o.bleed) ? o.bleed : g.bleed,
  };
  const fit = verildi(o.fit) ? o.fit : g.fit;
  if (fit !== undefined) sonuc.fit = fit;
  const crop = verildi(o.crop) ? o.crop : g.crop;
  if (crop !== undefined) sonuc.crop = crop;
  if (g.bos) sonuc.bos = true;
  return sonuc;
}

/**
 * Whether the job's pages count as of different sizes. With `ownSizes` off nothing is mixed; a
 * copy with its own crop or a size of its own always is; otherwise every slot's size is compared
 * with the first non-blank slot's (all slots when every one is blank).
 */
export function hasMixedPageSizes(config: GeometriBilgisi): boolean {
  if (config.ownSizes === false) return false;
  const order = Array.isArray(config.order) ? config.order : [];
  const kopyalar = config.copyOverrides;
  if (kopyalar) {
    for (let i = 0; i < order.length; i++) {
      const o = kopyalar[String(i)];
      const sayfa = sayfaNumarasi(order, i);
      const g = sayfa === null ? undefined : config.pageGeometries?.[sayfa - 1];
      if (!o || !g) continue;
      if (verildi(o.crop)) return true;
      if (verildi(o.width) && Math.abs(o.width - g.width) > MIXED_SIZE_TOLERANCE) return true;
      if (verildi(o.height) && Math.abs(o.height - g.height) > MIXED_SIZE_TOLERANCE) return true;
    }
  }
  const olculer: SayfaGeometrisi[] = [];
  for (let i = 0; i < order.length; i++) {
    const g = pageGeometryAt(config, i);
    if (g) olculer.push(g);
  }
  const dolu = olculer.filter((g) => !g.bos);
  const bakilan = dolu.length > 0 ? dolu : olculer;
  if (bakilan.length === 0) return false;
  const ilk = bakilan[0];
  return bakilan.some(
    (g) =>
      Math.abs(g.width - ilk.width) > MIXED_SIZE_TOLERANCE ||
      Math.abs(g.height - ilk.height) > MIXED_SIZE_TOLERANCE,
  );
}

/** The mixed-size test with `ownSizes` taken as on: whether the switch "Her sayfa kendi ebadında" is offered. */
export function hasMixedSourceSizes(config: GeometriBilgisi): boolean {
  return hasMixedPageSizes({ ...config, ownSizes: true });
}

/**
 * Re-keys a map of order-indexed values after the order was rearranged: `indexList[j]` is the
 * old index now standing at position j, or -1 for an inserted slot (which gets nothing).
 */
export function remapIndexedValues<V>(
  values: Readonly<Record<string, V>> | null | undefined,
  indexList: readonly number[],
): Record<string, V> {
  const sonuc: Record<string, V> = {};
  if (!values) return sonuc;
  indexList.forEach((a, j) => {
    if (a >= 0 && Object.prototype.hasOwnProperty.call(values, String(a))) {
      sonuc[String(j)] = values[String(a)];
    }
  });
  return sonuc;
}

const SAYFA_ANAHTARI = /^page:\d+$/;

/**
 * Moves the "page:" rotations with their slots; "slot:" and "cell:" keys and anything else stay
 * where they are.
 */
export function remapPageRotations<V>(
  rotations: Readonly<Record<string, V>> | null | undefined,
  indexList: readonly number[],
): Record<string, V> {
  const sonuc: Record<string, V> = {};
  if (!rotations) return sonuc;
  for (const [k, v] of Object.entries(rotations)) if (!SAYFA_ANAHTARI.test(k)) sonuc[k] = v;
  indexList.forEach((a, j) => {
    const eski = 'page:' + a;
    if (a >= 0 && Object.prototype.hasOwnProperty.call(rotations, eski)) sonuc['page:' + j] = rotations[eski];
  });
  return sonuc;
}
