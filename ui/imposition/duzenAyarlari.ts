// A job's layout record (`DuzenAyarlari`): the layout of its pages on press sheets and the job
// settings that travel with it. Layouts are never stored; the sheet faces are derived from this
// record whenever they are needed. All lengths are millimetres on the sheet from its top-left
// corner; angles are degrees, clockwise, in steps of 90.
//
// This module holds the record's type, its defaults, the label tables, the normalisers of the
// enumerations, the rule that drops per-cell rotations when the grid changes, and the completion
// of a stored record when it is read back.

import {
  defaultKunyeAyari,
  kunyeAyariniDuzelt,
  type BrosurKatlamasi,
  type GirisYonu,
  type Kunye,
  type SirtAyarlari,
} from './isaretAyarlari';
import { nesneMi, sonluMu } from './metinKurallari';
import type {
  KopyaEbadiAyari,
  SayfaEbadiAyari,
  SayfaGeometrisi,
} from './sayfaGeometrisi';

// ---------------------------------------------------------------------------------------------
// Enumerations

export type DuzenTuru = 'none' | 'single' | 'multi' | 'booklet' | 'crossfold';

export type MontajTuru =
  | 'unique'
  | 'repeat'
  | 'columns'
  | 'rows'
  | 'mixed'
  | 'cut'
  | 'cut-column'
  | 'cut-row';

/** The edge the sheet is turned on for the back. */
export type CevirmeKenari = 'horizontal' | 'vertical' | 'inplace' | 'none';

export type KaynakKutusu = 'trim' | 'crop' | 'media' | 'bleed' | 'art' | 'custom';

export type OlceklendirmeKipi = 'off' | 'fit' | 'fill' | 'stretch' | 'manual';

export type KonumAdi =
  | 'top-left'
  | 'top'
  | 'top-right'
  | 'left'
  | 'center'
  | 'right'
  | 'bottom-left'
  | 'bottom'
  | 'bottom-right';

export type AynalamaKipi = 'none' | 'horizontal' | 'vertical';

export type CiltKenari = 'left' | 'right';

export type FormaBoyutu = 0 | 4 | 8 | 16 | 32;

export type OtoTasmaKipi = 'aynala' | 'uzat' | 'kapali';

export type SaskinTuru = 'satir' | 'sutun';

export type IsTipi = 'kartvizit' | 'etiket' | 'kitapcik' | 'montajsiz' | 'sticker';

export type SeritKenari = 'top' | 'bottom' | 'left' | 'right';

export const DUZEN_TURLERI: readonly DuzenTuru[] = ['none', 'single', 'multi', 'booklet', 'crossfold'];

export const MONTAJ_TURLERI: readonly MontajTuru[] = [
  'unique',
  'repeat',
  'columns',
  'rows',
  'mixed',
  'cut',
  'cut-column',
  'cut-row',
];

export const CEVIRME_KENARLARI: readonly CevirmeKenari[] = ['horizontal', 'vertical', 'inplace', 'none'];

export const KAYNAK_KUTULARI: readonly KaynakKutusu[] = ['trim', 'crop', 'media', 'bleed', 'art', 'custom'];

export const OLCEKLENDIRME_KIPLERI: readonly OlceklendirmeKipi[] = ['off', 'fit', 'fill', 'stretch', 'manual'];

export const KONUM_ADLARI: readonly KonumAdi[] = [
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

export const FORMA_BOYUTLARI: readonly FormaBoyutu[] = [0, 4, 8, 16, 32];

export const OTO_TASMA_DEGERLERI: readonly OtoTasmaKipi[] = ['aynala', 'uzat', 'kapali'];

export const SASKIN_TURLERI: readonly SaskinTuru[] = ['satir', 'sutun'];

export const SERIT_KENARLARI: readonly SeritKenari[] = ['top', 'bottom', 'left', 'right'];

/** Labels of the layout kinds, in menu order. */
export const MODE_LABELS: Readonly<Record<DuzenTuru, string>> = {
  none: 'Sayfa düzenlemesi yok',
  single: 'Sayfada tek',
  multi: 'Sayfada çok',
  booklet: 'Kitapçık',
  crossfold: 'Fransız katlaması',
};

/** Labels of the several-up patterns, in the order of the pattern menu. */
export const PATTERN_LABELS: Readonly<Record<MontajTuru, string>> = {
  unique: 'Benzersiz',
  repeat: 'Tekrar',
  columns: 'Sütuna göre tekrarla',
  rows: 'Satıra göre tekrarla',
  mixed: 'Karma tekrar',
  cut: 'Kes ve yığ',
  'cut-column': 'Sütuna göre kes ve yığ',
  'cut-row': 'Satıra göre kes ve yığ',
};

/** The largest quantity of one slot, the longest expanded order, the largest run length. */
export const MAX_QUANTITY = 100000;

// ---------------------------------------------------------------------------------------------
// Records carried for other parts of the program. Only what this engine reads is typed tightly;
// the owners of the other records narrow them in their own modules.

/** The automatic die line of a label job (`kesim.otomatik`). */
export interface OtomatikBicakIzi {
  /** Corner radius, mm, 0..50. */
  kose?: number;
  sekil?: 'dikdortgen' | 'oval';
  bicak?: 'yarim' | 'tam' | 'yarimTam';
  /** Backing margin of the full cut, mm, 0.5..10. */
  tamPay?: number;
  [alan: string]: unknown;
}

export interface KesimAyarlari {
  otomatik?: OtomatikBicakIzi;
  /** Id of the cutting-machine profile. */
  makine?: string;
  [alan: string]: unknown;
}

/** A registration mark for cutting machines, placed on the sheet in mm. */
export interface EyeMark {
  id?: string;
  name?: string;
  png?: string;
  pdf?: string;
  x: number;
  y: number;
  width: number;
  height: number;
  faces?: 'all' | 'front' | 'back';
  layer?: string;
  bosluk?: number;
  yalnizBaski?: boolean;
  [alan: string]: unknown;
}

/** The job barcode of the cutting machines, computed before use and stored with the record. */
export interface IsBarkodu {
  isNo: string;
  x: number;
  y: number;
}

/** The running number of variable data, which can stand in for or add to the table. */
export interface Numaralama {
  column: string;
  start: number;
  step: number;
  /** Total digits with leading zeros, 0..15 (0: none). */
  pad: number;
  prefix: string;
  suffix: string;
  /** How many consecutive records share one number. */
  perCopies: number;
}

/** One record: column name to text. */
export type Kayit = Record<string, string>;

/** The data table of a variable-data job. */
export interface VeriTablosu {
  /** Column names in file order, unique by exact text. */
  columns: string[];
  rows: Kayit[];
  numbering: Numaralama | null;
}

export interface DegiskenVeriAyarlari {
  enabled: boolean;
  data: VeriTablosu;
  /** Read as fields only through the variable-data area's normaliser (`vdpAyariniNormallestir`). */
  fields: unknown[];
  /** Number of records to print. */
  copies: number;
  order: string;
  imagesRev?: unknown;
  [alan: string]: unknown;
}

export type { BrosurKatlamasi, GirisYonu, SirtAyarlari } from './isaretAyarlari';

// ---------------------------------------------------------------------------------------------
// The record

export interface DuzenAyarlari {
  // Layout kind
  mode: DuzenTuru;
  pattern: MontajTuru;
  /** Grid of the `multi` mode, 1..100 each. */
  cols: number;
  rows: number;
  saskin?: SaskinTuru;

  // Sizes, mm
  sw: number;
  sh: number;
  w: number;
  h: number;
  /** Size of the placed artwork (the cell size); 0 means `w` / `h`. */
  artW: number;
  artH: number;
  trimSlots?: boolean;
  /** The sheet size still follows the source pages. */
  sourceSize: boolean;
  /** Absent means true. */
  ownSizes?: boolean;
  mixedFlow?: 'rows' | 'columns';
  mixedLimit?: boolean;
  mixedAlign?: 'center' | 'start';
  kalipYeri?: boolean;
  kalipGozu?: { w: number; h: number };

  // Placement on the sheet, mm
  margin: number;
  gx: number;
  gy: number;
  position: KonumAdi;
  offsetX: number;
  offsetY: number;

  // Rotation
  rotation: number;
  /** Rotation overrides under "cell:<sheet>:<0|1>:<cell>", "slot:<slot>" and "page:<order index>". */
  rotations: Record<string, number>;
  alternateRows: boolean;
  alternateColumns: boolean;

  // Both sides
  duplex: boolean;
  backFlip: CevirmeKenari;
  mirrorBackPosition: boolean;
  backOffsetX: number;
  backOffsetY: number;
  /** A page number printed on every front (back); 0 or absent = off. */
  fixedFront?: number;
  fixedBack?: number;

  // Order and quantities
  /** Page numbers (1-based) consumed by the layout; null is a blank slot. */
  order: (number | null)[];
  /** Order index (as text) → requested copies, 0..100000; absent = 1. */
  quantities: Record<string, number>;
  copyOverrides?: Record<string, KopyaEbadiAyari>;
  pageOverrides?: Record<string, SayfaEbadiAyari>;
  pageGeometries?: SayfaGeometrisi[];
  frontPage: number;

  // Booklets and output splitting
  binding: CiltKenari;
  signature: number;
  creep: number;
  splitSignatures?: boolean;
  splitEvery?: number;

  // Content inside a cell
  crop: KaynakKutusu;
  cropLeft: number;
  cropRight: number;
  cropTop: number;
  cropBottom: number;
  scale: OlceklendirmeKipi;
  scalePercent: number;
  contentRotation: number;
  contentPosition: KonumAdi;
  contentInset: number;
  contentX: number;
  contentY: number;
  mirror: AynalamaKipi;
  autoRotate: boolean;

  // Bleed
  bleed: number;
  autoBleed?: boolean;
  otoTasma?: OtoTasmaKipi;

  // Marks
  marks: boolean;
  markLength: number;
  markOffset: number;
  innerMarks: boolean;
  strip: boolean;
  stripEdge: SeritKenari;
  stripMargin: number;
  stripX: number;
  stripY: number;
  stripLength?: 'long' | 'short';
  stripAlign?: 'start' | 'center' | 'end';
  spine?: SirtAyarlari;
  girisYonu?: GirisYonu;
  brosur?: BrosurKatlamasi;
  slug: Kunye;
  pageNumbers: boolean;

  // Job settings kept for other parts of the program
  copies: number;
  vdp: DegiskenVeriAyarlari;
  isTipi?: IsTipi;
  etiketIsi?: boolean;
  kesim?: KesimAyarlari;
  eyeMarks?: EyeMark[];
  makineIsareti?: unknown;
  hazirIsaretIkisi?: unknown;
  isBarkodu?: IsBarkodu;
  sticker?: unknown;
  stickerOgeler?: unknown;
  stickerKaynaklar?: unknown;
  /**
   * Which of the job's source PDFs this step was made with: a new one for every change of the
   * source in the editor, so that undo and redo can bring the matching PDF back. Absent: the one
   * the job had before any such change.
   */
  kaynakSurumu?: string;
  ciktiProfili?: string;
  beyazOverprintKapat?: boolean;
  sablonAdi?: string;
  paper: string;
  weight: number;
  color: string;
  customFront: string;
  customBack: string;
}

/** The empty variable-data table. */
export function emptyVdpData(): VeriTablosu {
  return { columns: [], rows: [], numbering: null };
}

const metinMi = (v: unknown): v is string => typeof v === 'string';

function numaralamaGecerliMi(n: unknown): n is Numaralama {
  if (!nesneMi(n)) return false;
  const tam = (v: unknown) => Number.isInteger(v);
  return metinMi(n.column) && n.column !== '' && sonluMu(n.start) && sonluMu(n.step) && tam(n.pad) &&
    (n.pad as number) >= 0 && (n.pad as number) <= 15 && metinMi(n.prefix) && metinMi(n.suffix) &&
    tam(n.perCopies) && (n.perCopies as number) >= 1;
}

/**
 * A stored data table made sound: names are unique texts, rows hold texts only, a numbering
 * that is not whole is dropped. A sound table comes back as the same object (a read of a job
 * with 100,000 rows copies nothing).
 */
export function veriTablosunuDuzelt(v: unknown): VeriTablosu {
  if (!nesneMi(v)) return emptyVdpData();
  const ham = Array.isArray(v.columns) ? v.columns : [];
  const columns = [...new Set(ham.filter(metinMi))];
  const satirlar = Array.isArray(v.rows) ? v.rows : [];
  const satirSaglam = (r: unknown) => nesneMi(r) && Object.values(r).every(metinMi);
  const numbering = numaralamaGecerliMi(v.numbering) ? v.numbering : null;
  if (columns.length === ham.length && Array.isArray(v.rows) && satirlar.every(satirSaglam) && numbering === v.numbering) {
    return v as unknown as VeriTablosu;
  }
  const rows = satirlar.filter(nesneMi).map((r) => {
    const kayit: Kayit = {};
    for (const [ad, deger] of Object.entries(r)) {
      if (metinMi(deger)) kayit[ad] = deger;
      else if (typeof deger === 'number' || typeof deger === 'boolean') kayit[ad] = String(deger);
    }
    return kayit;
  });
  return { columns, rows, numbering };
}

function varsayilanVdp(): DegiskenVeriAyarlari {
  return { enabled: false, data: emptyVdpData(), fields: [], copies: 1, order: 'sheet' };
}

function sira(sayfaSayisi: number): number[] {
  const n = Number.isInteger(sayfaSayisi) && sayfaSayisi > 0 ? sayfaSayisi : 0;
  return Array.from({ length: n }, (_, i) => i + 1);
}

/**
 * A complete record with every default, for a source of `pageCount` pages whose first page
 * measures `widthMm` × `heightMm` (MediaBox, else the measured size). Both sizes are rounded to
 * 0.001 mm first. A page count of 0 gives an empty order (a new label job starts so).
 */
export function defaultLayoutConfig(pageCount: number, widthMm: number, heightMm: number): DuzenAyarlari {
  const w = Math.round(widthMm * 1000) / 1000;
  const h = Math.round(heightMm * 1000) / 1000;
  return {
    mode: 'none',
    pattern: 'unique',
    cols: 1,
    rows: 1,
    sw: w,
    sh: h,
    w,
    h,
    artW: 0,
    artH: 0,
    sourceSize: true,
    margin: 0,
    gx: 0,
    gy: 0,
    position: 'center',
    offsetX: 0,
    offsetY: 0,
    rotation: 0,
    rotations: {},
    alternateRows: false,
    alternateColumns: false,
    duplex: false,
    backFlip: 'horizontal',
    mirrorBackPosition: true,
    backOffsetX: 0,
    backOffsetY: 0,
    order: sira(pageCount),
    quantities: {},
    frontPage: 1,
    binding: 'left',
    signature: 0,
    creep: 0,
    crop: 'media',
    cropLeft: 0,
    cropRight: 0,
    cropTop: 0,
    cropBottom: 0,
    scale: 'off',
    scalePercent: 100,
    contentRotation: 0,
    contentPosition: 'center',
    contentInset: 0,
    contentX: 0,
    contentY: 0,
    mirror: 'none',
    autoRotate: false,
    bleed: 0,
    marks: false,
    markLength: 3,
    markOffset: 1,
    innerMarks: true,
    strip: false,
    stripEdge: 'bottom',
    stripMargin: 5,
    stripX: 0,
    stripY: 0,
    slug: defaultKunyeAyari(),
    pageNumbers: false,
    copies: 1,
    vdp: varsayilanVdp(),
    paper: 'Standart',
    weight: 300,
    color: 'color',
    customFront: '1,2',
    customBack: '4,3',
  };
}

// ---------------------------------------------------------------------------------------------
// Normalisers

export function normalizePattern(value: unknown): MontajTuru {
  const metin = value === undefined || value === null ? '' : String(value);
  return (MONTAJ_TURLERI as readonly string[]).includes(metin) ? (metin as MontajTuru) : 'unique';
}

export function normalizeBackFlip(value: unknown): CevirmeKenari {
  return value === 'vertical' || value === 'inplace' || value === 'none' ? value : 'horizontal';
}

type CevirmeBilgisi = Pick<DuzenAyarlari, 'mode' | 'backFlip'>;

/** The edge every mirroring of a back face uses: booklets and cross folds read "inplace" as "horizontal". */
export function effectiveBackFlip(config: CevirmeBilgisi): CevirmeKenari {
  if (config.backFlip === 'inplace' && (config.mode === 'booklet' || config.mode === 'crossfold')) {
    return 'horizontal';
  }
  return config.backFlip;
}

/** The back is printed where the front lies, without turning the sheet. */
export function backFlipInPlace(config: Pick<DuzenAyarlari, 'duplex' | 'backFlip'>): boolean {
  return config.duplex === true && (config.backFlip === 'inplace' || config.backFlip === 'none');
}

/**
 * Normalises a record as it is read from the job store, a backup or a layout file of the same
 * PDF: `pattern` always, `backFlip` only when the record has the field. Answers a new object.
 */
export function kayitliDuzeniNormallestir<T extends object>(config: T): T {
  const kayit = { ...config } as T & { pattern?: unknown; backFlip?: unknown };
  kayit.pattern = normalizePattern(kayit.pattern);
  if (Object.prototype.hasOwnProperty.call(config, 'backFlip')) {
    kayit.backFlip = normalizeBackFlip(kayit.backFlip);
  }
  return kayit;
}

// ---------------------------------------------------------------------------------------------
// Per-cell rotations

/** Fields whose change rebuilds the grid, so per-cell and per-slot rotations lose their meaning. */
export const CELL_ROTATION_RESET_KEYS = [
  'rows',
  'cols',
  'mode',
  'pattern',
  'duplex',
  'alternateRows',
  'alternateColumns',
  'binding',
  'signature',
  'rotation',
] as const satisfies readonly (keyof DuzenAyarlari)[];

export const HUCRE_DONUSLERI_SIFIRLANDI =
  'Montaj değişti; tek tek hücrelere verdiğin dönüşler sıfırlandı.';

export function resetsCellRotations(
  patch: Partial<DuzenAyarlari>,
  config: Partial<DuzenAyarlari>,
): boolean {
  return CELL_ROTATION_RESET_KEYS.some(
    (k) => Object.prototype.hasOwnProperty.call(patch, k) && patch[k] !== config[k],
  );
}

function hucreAnahtariMi(k: string): boolean {
  return k.startsWith('cell:') || k.startsWith('slot:');
}

export function hasCellRotations(rotations: Readonly<Record<string, unknown>> | null | undefined): boolean {
  return rotations != null && Object.keys(rotations).some(hucreAnahtariMi);
}

/** A copy without the "cell:" and "slot:" keys; "page:" keys stay. */
export function withoutCellRotations<V>(rotations: Readonly<Record<string, V>> | null | undefined): Record<string, V> {
  const kalan: Record<string, V> = {};
  if (rotations == null) return kalan;
  for (const [k, v] of Object.entries(rotations)) if (!hucreAnahtariMi(k)) kalan[k] = v;
  return kalan;
}

/**
 * The rotation rule of an edit: when the patch does not set `rotations` itself but changes the
 * grid, the new record loses its "cell:" and "slot:" keys and the user is told so.
 */
export function hucreDonusKurali(
  patch: Partial<DuzenAyarlari>,
  onceki: DuzenAyarlari,
  yeni: DuzenAyarlari,
): { ayar: DuzenAyarlari; bildirim?: string } {
  if (
    !Object.prototype.hasOwnProperty.call(patch, 'rotations') &&
    resetsCellRotations(patch, onceki) &&
    hasCellRotations(yeni.rotations)
  ) {
    return {
      ayar: { ...yeni, rotations: withoutCellRotations(yeni.rotations) },
      bildirim: HUCRE_DONUSLERI_SIFIRLANDI,
    };
  }
  return { ayar: yeni };
}

// ---------------------------------------------------------------------------------------------
// Completion of a stored record

function aralikta(v: unknown, min: number, max: number): v is number {
  return sonluMu(v) && v >= min && v <= max;
}

function tamSayiAralikta(v: unknown, min: number, max: number): v is number {
  return Number.isInteger(v) && (v as number) >= min && (v as number) <= max;
}

const PNG_ONEKI = 'data:image/png;base64,';
const PDF_ONEKI = 'data:application/pdf;base64,';

/** Whether an eye mark carries a picture and a usable rectangle. */
export function eyeMarkGecerliMi(m: unknown): boolean {
  if (!nesneMi(m)) return false;
  const resim =
    (typeof m.png === 'string' && m.png.startsWith(PNG_ONEKI)) ||
    (typeof m.pdf === 'string' && m.pdf.startsWith(PDF_ONEKI));
  return (
    resim &&
    sonluMu(m.x) &&
    sonluMu(m.y) &&
    sonluMu(m.width) &&
    sonluMu(m.height) &&
    m.x >= 0 &&
    m.y >= 0 &&
    m.width > 0 &&
    m.height > 0
  );
}

// Lengths that must lie in 0..2000 mm, with their defaults.
const BOSLUK_OLCULERI = {
  gx: 0,
  gy: 0,
  bleed: 0,
  margin: 0,
  markLength: 3,
  markOffset: 1,
  cropLeft: 0,
  cropRight: 0,
  cropTop: 0,
  cropBottom: 0,
  creep: 0,
} as const;

function kesimiTamamla(kesim: unknown): KesimAyarlari | undefined {
  if (!nesneMi(kesim)) return undefined;
  if (kesim.otomatik === undefined) return kesim as KesimAyarlari;
  if (!nesneMi(kesim.otomatik)) {
    const { otomatik: _atilan, ...kalan } = kesim;
    return kalan as KesimAyarlari;
  }
  const o: Record<string, unknown> = { ...kesim.otomatik };
  if (o.kose !== undefined && !aralikta(o.kose, 0, 50)) delete o.kose;
  if (o.sekil !== undefined && o.sekil !== 'dikdortgen' && o.sekil !== 'oval') delete o.sekil;
  if (o.bicak !== undefined && o.bicak !== 'yarim' && o.bicak !== 'tam' && o.bicak !== 'yarimTam') delete o.bicak;
  if (o.tamPay !== undefined && !aralikta(o.tamPay, 0.5, 10)) delete o.tamPay;
  return { ...kesim, otomatik: o as OtomatikBicakIzi } as KesimAyarlari;
}

/**
 * Completes a stored record when it is read back: its fields are laid over the defaults of the
 * source (page count and first-page size), so each missing field takes its default and each stored
 * field wins; `pattern` and `backFlip` are normalised; and every field whose stored value lies
 * outside its allowed set or range takes that field's default (an optional field is dropped), so
 * an old or damaged job is never stuck behind a validation message it cannot fix. Eye marks that
 * are unusable are dropped one by one. An empty page order is kept: the editor can add pages.
 */
export function duzenAyarlariniTamamla(
  stored: unknown,
  pageCount: number,
  widthMm: number,
  heightMm: number,
): DuzenAyarlari {
  const v = defaultLayoutConfig(pageCount, widthMm, heightMm);
  if (!nesneMi(stored)) return v;
  const k = { ...v, ...stored } as DuzenAyarlari & Record<string, unknown>;
  const sil = (alan: keyof DuzenAyarlari) => {
    delete (k as Record<string, unknown>)[alan];
  };

  k.pattern = normalizePattern(stored.pattern);
  k.backFlip = normalizeBackFlip(k.backFlip);
  if (!(DUZEN_TURLERI as readonly unknown[]).includes(k.mode)) k.mode = v.mode;

  for (const alan of ['sw', 'sh', 'w', 'h'] as const) {
    if (!sonluMu(k[alan]) || k[alan] <= 0 || k[alan] > 2000) k[alan] = v[alan];
  }
  for (const alan of ['cols', 'rows'] as const) {
    if (!tamSayiAralikta(k[alan], 1, 100)) k[alan] = 1;
  }
  for (const [alan, varsayilan] of Object.entries(BOSLUK_OLCULERI) as [keyof typeof BOSLUK_OLCULERI, number][]) {
    if (!aralikta(k[alan], 0, 2000)) k[alan] = varsayilan;
  }
  if (!sonluMu(k.artW) || k.artW < 0) k.artW = 0;
  if (!sonluMu(k.artH) || k.artH < 0) k.artH = 0;
  if (!(FORMA_BOYUTLARI as readonly unknown[]).includes(k.signature)) k.signature = 0;
  if (!(KAYNAK_KUTULARI as readonly unknown[]).includes(k.crop)) k.crop = v.crop;
  if (!sonluMu(k.scalePercent) || k.scalePercent <= 0) k.scalePercent = v.scalePercent;

  if (!sonluMu(k.contentInset) || k.contentInset < 0) k.contentInset = 0;
  const hucreKisa = Math.min(k.artW || k.w, k.artH || k.h);
  if (2 * k.contentInset >= hucreKisa) k.contentInset = 0;

  for (const alan of ['fixedFront', 'fixedBack'] as const) {
    if (k[alan] !== undefined && !(Number.isInteger(k[alan]) && (k[alan] as number) >= 0)) sil(alan);
  }
  if (k.splitEvery !== undefined && k.splitEvery !== 0 && !(Number.isInteger(k.splitEvery) && k.splitEvery >= 1)) {
    sil('splitEvery');
  }
  if (k.otoTasma !== undefined && !(OTO_TASMA_DEGERLERI as readonly unknown[]).includes(k.otoTasma)) sil('otoTasma');
  if (k.etiketIsi !== undefined && typeof k.etiketIsi !== 'boolean') sil('etiketIsi');
  if (k.saskin !== undefined && !(SASKIN_TURLERI as readonly unknown[]).includes(k.saskin)) sil('saskin');

  // The colour strip's settings are judged only while it is on, but a wrong value is wrong either way.
  if (!(SERIT_KENARLARI as readonly unknown[]).includes(k.stripEdge)) k.stripEdge = v.stripEdge;
  if (k.stripLength !== undefined && k.stripLength !== 'long' && k.stripLength !== 'short') sil('stripLength');
  if (k.stripAlign !== undefined && k.stripAlign !== 'start' && k.stripAlign !== 'center' && k.stripAlign !== 'end') {
    sil('stripAlign');
  }
  if (!sonluMu(k.stripMargin) || k.stripMargin < 0) k.stripMargin = v.stripMargin;
  if (!sonluMu(k.stripX)) k.stripX = v.stripX;
  if (!sonluMu(k.stripY)) k.stripY = v.stripY;

  if (k.eyeMarks !== undefined) {
    if (Array.isArray(k.eyeMarks)) k.eyeMarks = k.eyeMarks.filter(eyeMarkGecerliMi);
    else sil('eyeMarks');
  }
  if (k.kesim !== undefined) {
    const kesim = kesimiTamamla(k.kesim);
    if (kesim === undefined) sil('kesim');
    else k.kesim = kesim;
  }

  if (!Array.isArray(k.order)) k.order = v.order;
  if (!nesneMi(k.rotations)) k.rotations = {};
  if (!nesneMi(k.quantities)) k.quantities = {};
  if (!tamSayiAralikta(k.copies, 1, MAX_QUANTITY)) k.copies = v.copies;
  if (!nesneMi(k.vdp)) k.vdp = v.vdp;
  else {
    const data = veriTablosunuDuzelt(k.vdp.data);
    if (data !== k.vdp.data) k.vdp = { ...k.vdp, data };
  }
  k.slug = kunyeAyariniDuzelt(k.slug);
  return k;
}
