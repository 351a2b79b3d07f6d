// The one walk over page content that every scanner of what a page draws drives: the graphics and
// text state with its save/restore stack, the matrices, the path under construction, marked
// content, form XObjects entered with a bound on depth and a guard against cycles, the page's
// work budget, and the page loop that gives way to the page every few milliseconds. A scanner
// keeps its own state beside the walker's (colours, overprint, layers, what it found) and hears
// of each operation that concerns it through callbacks; a scanner that rewrites content hears of
// every operation the walker did not hand to a callback that wrote it.
//
// Budget: every operation costs one unit, and a page's budget is its own operations plus a fixed
// allowance (a scanner may add each form's operations once per page, so that reading a form is
// never cut short, only drawing it again and again). Past the budget the walk throws
// `IsButcesiAsildi`, and the scanner counts the page as unreadable or too big.

import { PDFArray, PDFDict, PDFName, PDFNumber, PDFRef, PDFStream, type PDFContext, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import { dizgeBaytlari } from '../fonts-vdp/yaziTipiModeli';
import { icerikAkislariniBirlestir } from '../preflight/baytSiniflari';
import { adOgesiMi, icerikKomutlari, type IcerikKomutu, type IcerikOgesi } from '../preflight/icerikKomutlari';
import { BIRIM_MATRIS, donusumuBirlestir, noktaDonustur, type Kutu, type Matris } from '../preflight/matris';
import { akisiCoz, iskeletAkisiMi } from '../skeleton/pdfNesneleri';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';

/** How deep forms drawing forms are followed unless a scanner says otherwise. */
export const FORM_DERINLIGI = 12;
/** Decoded bytes of the forms whose operations a walker keeps between uses. */
const FORM_ONBELLEK_BAYTI = 8 * 1024 * 1024;

// ---- Resolution that never throws ----

export type Cozucu = (o: PDFObject | undefined) => PDFObject | undefined;

export function cozucu(context: PDFContext): Cozucu {
  return (o) => {
    try {
      return o instanceof PDFRef ? context.lookup(o) : o;
    } catch {
      return undefined;
    }
  };
}

/** The entry `ad` of the resource group `tur` (ExtGState, XObject, ...), unresolved. */
export function kaynakGirdisi(kaynaklar: PDFDict | undefined, tur: string, ad: string, ara: Cozucu): PDFObject | undefined {
  const grup = ara(kaynaklar?.get(PDFName.of(tur)));
  return grup instanceof PDFDict ? grup.get(PDFName.of(ad)) : undefined;
}

const sayiOf = (o: PDFObject | undefined): number | undefined => (o instanceof PDFNumber ? o.asNumber() : undefined);

/** Exactly `n` finite numbers of an array, or nothing. */
function sayilar(o: PDFObject | undefined, n: number, ara: Cozucu): number[] | undefined {
  const d = ara(o);
  if (!(d instanceof PDFArray) || d.size() !== n) return undefined;
  const s: number[] = [];
  for (let i = 0; i < n; i++) {
    const v = sayiOf(ara(d.get(i)));
    if (v === undefined || !Number.isFinite(v)) return undefined;
    s.push(v);
  }
  return s;
}

// ---- The budget ----

/** Thrown by a walk past its budget. */
export class IsButcesiAsildi extends Error {
  constructor() {
    super('bütçe aşıldı');
  }
}

/** Units of work left; recognition steps after a walk may spend from the same budget. */
export class IsButcesi {
  constructor(public kalan: number) {}
  harca(n = 1): void {
    this.kalan -= n;
    if (this.kalan < 0) throw new IsButcesiAsildi();
  }
}

// ---- Content of pages and forms ----

export interface IcerikSecenekleri {
  /** The cap on one page's or form's decoded content, bytes. */
  sinir?: number;
  /** A stream that cannot be decoded counts as empty instead of making the page unreadable. */
  bosGec?: boolean;
  /** A skeleton placeholder (its data lives in the host's store) is no content: unreadable. */
  iskeletAtla?: boolean;
}

/**
 * The content streams of /Contents (one stream or an array, arrays nested up to two levels), or
 * nothing when /Contents holds anything else.
 */
export function icerikAkislari(contents: PDFObject | undefined, ara: Cozucu): PDFStream[] | undefined {
  const akislar: PDFStream[] = [];
  const topla = (o: PDFObject | undefined, derinlik: number): boolean => {
    const c = ara(o);
    if (c instanceof PDFStream) {
      akislar.push(c);
      return true;
    }
    if (c instanceof PDFArray && derinlik < 2) {
      for (let i = 0; i < c.size(); i++) if (!topla(c.get(i), derinlik + 1)) return false;
      return true;
    }
    return false;
  };
  if (contents === undefined) return [];
  return topla(contents, 0) ? akislar : undefined;
}

function akisVerisi(akis: PDFStream, sinir: number, iskeletAtla: boolean): Uint8Array | undefined {
  if (iskeletAtla && iskeletAkisiMi(akis)) return undefined;
  return akisiCoz(akis, sinir);
}

/**
 * A page's content decoded and joined (a line break after each stream), or nothing when a
 * stream cannot be read or all of them together pass the cap.
 */
export function sayfaIceriginiCoz(leaf: PDFPageLeaf, ara: Cozucu, s: IcerikSecenekleri = {}): Uint8Array | undefined {
  const { sinir = ICERIK_AKISI_SINIRI, bosGec = false, iskeletAtla = false } = s;
  const akislar = icerikAkislari(leaf.get(PDFName.of('Contents')), ara);
  if (!akislar) return bosGec ? new Uint8Array(0) : undefined;
  const parcalar: Uint8Array[] = [];
  let kalan = sinir;
  for (const a of akislar) {
    const v = kalan >= 0 ? akisVerisi(a, kalan, iskeletAtla) : undefined;
    if (!v) {
      if (bosGec) continue;
      return undefined;
    }
    kalan -= v.length;
    parcalar.push(v);
  }
  return icerikAkislariniBirlestir(parcalar);
}

/** The page's resources, inherited from the page tree when it has none of its own. */
export function sayfaKaynaklari(leaf: PDFPageLeaf): PDFDict | undefined {
  try {
    const r = leaf.Resources();
    return r instanceof PDFDict ? r : undefined;
  } catch {
    return undefined;
  }
}

/** The page's media box normalised, numbers that are not numbers as 0, Letter when it has none. */
export function medyaKutusu(leaf: PDFPageLeaf, ara: Cozucu): Kutu {
  const m = ara(leaf.MediaBox());
  if (m instanceof PDFArray && m.size() >= 4) {
    const e = [0, 1, 2, 3].map((i) => {
      const v = ara(m.get(i));
      return v instanceof PDFNumber ? v.asNumber() : 0;
    });
    return [Math.min(e[0], e[2]), Math.min(e[1], e[3]), Math.max(e[0], e[2]), Math.max(e[1], e[3])];
  }
  return [0, 0, 612, 792];
}

export interface Icerik {
  veri: Uint8Array;
  komutlar: IcerikKomutu[];
}

export function icerikOku(veri: Uint8Array): Icerik {
  return { veri, komutlar: icerikKomutlari(veri) };
}

// ---- Text measuring ----

/** Widths of a font as the text measuring needs them. */
export interface GlifGenislikleri {
  readonly ikiBayt: boolean;
  genislik(kod: number): number;
}

/** The strings and adjustments a text-showing operation shows, in order. */
export function metinOgeleri(veri: Uint8Array, k: IcerikKomutu): (Uint8Array | number)[] {
  const dizgeler = dizgeBaytlari(veri, k.bas, k.son);
  const ogeler: (Uint8Array | number)[] = [];
  if (k.op === 'TJ' && Array.isArray(k.args[0])) {
    let i = 0;
    for (const o of k.args[0] as IcerikOgesi[]) {
      if (typeof o === 'number') ogeler.push(o);
      else if (typeof o === 'object' && o !== null && 'yazi' in o && i < dizgeler.length) ogeler.push(dizgeler[i++]);
    }
  } else if (dizgeler.length > 0) ogeler.push(dizgeler[dizgeler.length - 1]);
  return ogeler;
}

export interface MetinOlcusu {
  /** The advance in text space. */
  ilerleme: number;
  /** The advance up to the last whole glyph (a trailing half code shows nothing). */
  gorunen: number;
  /** Whether the last thing shown was a glyph (not an adjustment). */
  sonGlif: boolean;
}

/** The advance of shown strings with the state's size, spacing and scaling; 500 for unknown widths. */
export function metniOlc(ogeler: readonly (Uint8Array | number)[], d: TemelDurum, model: GlifGenislikleri | undefined | null): MetinOlcusu {
  const iki = model?.ikiBayt ?? false;
  const adim = iki ? 2 : 1;
  let ilerleme = 0;
  let gorunen = 0;
  let sonGlif = false;
  for (const o of ogeler) {
    if (typeof o === 'number') {
      const v = (o / 1000) * d.tfs * d.th;
      ilerleme -= v;
      gorunen -= v;
      sonGlif = false;
      continue;
    }
    for (let i = 0; i < o.length; i += adim) {
      const tam = i + adim <= o.length;
      const kod = iki ? (tam ? (o[i] << 8) | o[i + 1] : -1) : o[i];
      const w = model && tam ? model.genislik(kod) : 500;
      const v = ((w / 1000) * d.tfs + d.tc + (!iki && kod === 32 ? d.tw : 0)) * d.th;
      ilerleme += v;
      if (!tam) continue;
      gorunen += v;
      sonGlif = true;
    }
  }
  return { ilerleme, gorunen, sonGlif };
}

// ---- Paths as segments ----

export type YolParcasi =
  | { tur: 'M' | 'L'; x: number; y: number }
  | { tur: 'C'; x1: number; y1: number; x2: number; y2: number; x: number; y: number }
  | { tur: 'Z' };

const sayi = (o: IcerikOgesi | undefined): number => (typeof o === 'number' && Number.isFinite(o) ? o : 0);

/**
 * The segments of held path operations through a matrix: curves with one control point given
 * get the other, a rectangle becomes its four sides closed, operations short of operands are
 * skipped.
 */
export function yolParcalari(komutlar: readonly IcerikKomutu[], m: Matris): YolParcasi[] {
  const p: YolParcasi[] = [];
  let cx = 0;
  let cy = 0;
  let bx = 0;
  let by = 0;
  for (const k of komutlar) {
    const a = k.args;
    switch (k.op) {
      case 'm':
      case 'l':
        if (a.length < 2) break;
        cx = sayi(a[0]);
        cy = sayi(a[1]);
        if (k.op === 'm') {
          bx = cx;
          by = cy;
        }
        {
          const [x, y] = noktaDonustur(m, cx, cy);
          p.push({ tur: k.op === 'm' ? 'M' : 'L', x, y });
        }
        break;
      case 'c':
      case 'v':
      case 'y': {
        if (a.length < (k.op === 'c' ? 6 : 4)) break;
        let q: number[];
        if (k.op === 'c') q = a.slice(0, 6).map(sayi);
        else if (k.op === 'v') q = [cx, cy, ...a.slice(0, 4).map(sayi)];
        else q = [...a.slice(0, 4).map(sayi), sayi(a[2]), sayi(a[3])];
        const [x1, y1] = noktaDonustur(m, q[0], q[1]);
        const [x2, y2] = noktaDonustur(m, q[2], q[3]);
        const [x, y] = noktaDonustur(m, q[4], q[5]);
        cx = q[4];
        cy = q[5];
        p.push({ tur: 'C', x1, y1, x2, y2, x, y });
        break;
      }
      case 'h':
        p.push({ tur: 'Z' });
        cx = bx;
        cy = by;
        break;
      case 're': {
        if (a.length < 4) break;
        const [x0, y0, w, h] = a.slice(0, 4).map(sayi);
        const koseler: [number, number][] = [
          [x0, y0],
          [x0 + w, y0],
          [x0 + w, y0 + h],
          [x0, y0 + h],
        ];
        koseler.forEach(([px, py], i) => {
          const [x, y] = noktaDonustur(m, px, py);
          p.push({ tur: i === 0 ? 'M' : 'L', x, y });
        });
        p.push({ tur: 'Z' });
        cx = bx = x0;
        cy = by = y0;
        break;
      }
      default:
        break;
    }
  }
  return p;
}

// ---- The walk ----

/**
 * The graphics state every walk keeps; a scanner's own state extends it and is saved with it. A
 * walk that keeps text state (the default) needs the whole `TemelDurum`.
 */
export interface GrafikDurumu {
  ctm: Matris;
  lw: number;
  /** The text rendering mode, kept even by walks that keep no other text state. */
  tr: number;
}

/** The graphics state with the text state. */
export interface TemelDurum extends GrafikDurumu {
  font: string | null;
  tfs: number;
  tc: number;
  tw: number;
  th: number;
  tl: number;
  ts: number;
}

export function temelDurum(ctm: Matris = BIRIM_MATRIS): TemelDurum {
  return { ctm, lw: 1, font: null, tfs: 0, tc: 0, tw: 0, th: 1, tl: 0, ts: 0, tr: 0 };
}

/** The graphics state alone, for walks that keep no text state. */
export function grafikDurumu(ctm: Matris = BIRIM_MATRIS): GrafikDurumu {
  return { ctm, lw: 1, tr: 0 };
}

/** One walk of one content stream: what the callbacks read and change. */
export interface Cerceve<D extends GrafikDurumu, E> {
  /** The current state; replaced on q and Q. */
  d: D;
  readonly veri: Uint8Array;
  readonly kaynaklar: PDFDict | undefined;
  readonly derinlik: number;
  /** The scanner's own things for this walk (findings, writer, inherited layer, ...). */
  readonly ek: E;
  tm: Matris;
  tlm: Matris;
  /** The path under construction: its operations (clips included) until it is painted. The list
   * is reused for the next path: copy what must outlive the callback. */
  readonly yol: IcerikKomutu[];
  /** The bounding box of the path's points (control points included) in page space; none when
   * the walker was asked to keep none. */
  yolKutusu: Kutu | null;
  /** A clip (W or W*) is pending on the path. */
  kirpma: boolean;
  /** Values of the open marked-content sequences, innermost last. */
  readonly isaretler: unknown[];
  /** Set by a callback that wrote the operation (or something instead of it) itself. */
  yazildi: boolean;
}

export interface XObjeBilgisi {
  ad: string | undefined;
  /** The entry in the resources, a reference or the object itself. */
  giris: PDFObject | undefined;
  akis: PDFStream | undefined;
  altTur: PDFObject | undefined;
}

/** What a scanner hears; each receives the walk and the operation. */
export interface YuruyusOlaylari<D extends GrafikDurumu, E> {
  /** G g RG rg K k CS cs SC SCN sc scn. */
  renk?(c: Cerceve<D, E>, k: IcerikKomutu): void;
  /** gs with its resolved graphics-state dictionary. */
  gs?(c: Cerceve<D, E>, k: IcerikKomutu, gs: PDFDict): void;
  /** A painting operation (or n) with the held path in `c.yol`; the path is cleared after. */
  boya?(c: Cerceve<D, E>, k: IcerikKomutu): void;
  /** A text-showing operation; answers the advance that moves the text matrix. */
  metin?(c: Cerceve<D, E>, k: IcerikKomutu): number | undefined;
  /** Do, with the object named. Forms are entered with `yuruyucu.formaGir`. */
  xobje?(c: Cerceve<D, E>, k: IcerikKomutu, x: XObjeBilgisi): void;
  satirIciResim?(c: Cerceve<D, E>, k: IcerikKomutu): void;
  golge?(c: Cerceve<D, E>, k: IcerikKomutu): void;
  /** BDC or BMC: answers the value kept on the marked-content stack until its EMC. */
  isaretliIcerik?(c: Cerceve<D, E>, k: IcerikKomutu): unknown;
  /** A held path left unpainted: another operation came (`sonunda` false) or the stream ended. */
  yolBirakildi?(c: Cerceve<D, E>, sonunda: boolean): void;
  /** Every operation no callback wrote, path operations excepted (a rewriter copies them). */
  aynen?(c: Cerceve<D, E>, k: IcerikKomutu): void;
  /** Copies the state for q; a spread when not given. */
  kopyala?(d: D): D;
}

export interface YuruyucuSecenekleri {
  /** The cap on one form's decoded content, bytes. */
  sinir?: number;
  /** Forms are entered while the walk is shallower than this. */
  formDerinligi?: number;
  /** Each form's operations are added to the page's budget once per page. */
  formPayi?: boolean;
  /** Any operation other than path building and painting ends a held path (rewriters). */
  yolAraKomuttaBiter?: boolean;
  /** A form that is a skeleton placeholder is unreadable. */
  iskeletAtla?: boolean;
  /** Each stream's operations (and one for the stream) are charged when its walk starts. */
  butceOnden?: boolean;
  /** The walk keeps no bounding box of the path (a scanner that measures its own). */
  kutusuz?: boolean;
  /** The walk keeps no text state but the rendering mode, nor text matrices (a scanner that
   * measures no text; its state need only be a `GrafikDurumu`). Without it the state must be a
   * whole `TemelDurum`. */
  metinsiz?: boolean;
}

// The kinds of operation the walk tells apart (path building and painting first).
const BILINMEYEN = 0;
const DIKDORTGEN = 1;
const YOL = 2;
const KAPAT = 3;
const KIRP = 4;
const BOYA = 5;
const KAYDET = 6;
const GERI_YUKLE = 7;
const MATRIS = 8;
const CIZGI_KALINLIGI = 9;
const DURUM = 10;
const METIN_MODU = 11;
const METIN_DURUMU = 12;
const METIN_GOSTER = 13;
const CIZ = 14;
const SATIR_ICI_RESIM = 15;
const GOLGE = 16;
const ISARET_AC = 17;
const ISARET_KAPAT = 18;
const RENK = 19;
const OP_TURU: ReadonlyMap<string, number> = new Map([
  ['re', DIKDORTGEN],
  ...['m', 'l', 'c', 'v', 'y'].map((o) => [o, YOL] as const),
  ['h', KAPAT],
  ['W', KIRP],
  ['W*', KIRP],
  ...['S', 's', 'f', 'F', 'f*', 'B', 'B*', 'b', 'b*', 'n'].map((o) => [o, BOYA] as const),
  ['q', KAYDET],
  ['Q', GERI_YUKLE],
  ['cm', MATRIS],
  ['w', CIZGI_KALINLIGI],
  ['gs', DURUM],
  ['Tr', METIN_MODU],
  ...['Tf', 'Tc', 'Tw', 'Tz', 'TL', 'Ts', 'BT', 'Td', 'TD', 'Tm', 'T*'].map((o) => [o, METIN_DURUMU] as const),
  ...['Tj', 'TJ', "'", '"'].map((o) => [o, METIN_GOSTER] as const),
  ['Do', CIZ],
  ['BI', SATIR_ICI_RESIM],
  ['sh', GOLGE],
  ['BDC', ISARET_AC],
  ['BMC', ISARET_AC],
  ['EMC', ISARET_KAPAT],
  ...['G', 'g', 'RG', 'rg', 'K', 'k', 'CS', 'cs', 'SC', 'SCN', 'sc', 'scn'].map((o) => [o, RENK] as const),
]);

export const CIZEN_OPLAR: ReadonlySet<string> = new Set(['S', 's', 'B', 'B*', 'b', 'b*']);
export const DOLDURAN_OPLAR: ReadonlySet<string> = new Set(['f', 'F', 'f*', 'B', 'B*', 'b', 'b*']);

/** The walker of one document: its form cache, its budget, the forms open on the way down. */
export class IcerikYuruyucusu<D extends GrafikDurumu, E> {
  readonly ara: Cozucu;
  butce = new IsButcesi(0);
  private readonly sinir: number;
  private readonly formDerinligi: number;
  private readonly formPayi: boolean;
  private readonly yolAraKomuttaBiter: boolean;
  private readonly iskeletAtla: boolean;
  private readonly butceOnden: boolean;
  private readonly kutusuz: boolean;
  private readonly metinsiz: boolean;
  private readonly formlar = new Map<PDFStream, { icerik: Icerik | null; boy: number }>();
  private formBaytlari = 0;
  private sayfaFormlari = new Set<PDFStream>();
  private readonly okunamayanFormlar = new Set<PDFStream>();
  private readonly acik = new Set<PDFStream>();

  constructor(
    context: PDFContext,
    public olaylar: YuruyusOlaylari<D, E>,
    s: YuruyucuSecenekleri = {},
  ) {
    this.ara = cozucu(context);
    this.sinir = s.sinir ?? ICERIK_AKISI_SINIRI;
    this.formDerinligi = s.formDerinligi ?? FORM_DERINLIGI;
    this.formPayi = s.formPayi ?? false;
    this.yolAraKomuttaBiter = s.yolAraKomuttaBiter ?? false;
    this.iskeletAtla = s.iskeletAtla ?? false;
    this.butceOnden = s.butceOnden ?? false;
    this.kutusuz = s.kutusuz ?? false;
    this.metinsiz = s.metinsiz ?? false;
  }

  /** Starts a page (or a widget appearance) with a budget of `birim` units. */
  sayfaBasla(birim: number): void {
    this.butce = new IsButcesi(birim);
    this.sayfaFormlari = new Set();
  }

  /** Starts a page whose budget another counter keeps (recognition steps spend from it too). */
  butceyiPaylas(butce: IsButcesi): void {
    this.butce = butce;
    this.sayfaFormlari = new Set();
  }

  /** A form's operations, read once and kept within the cache's size; null when unreadable. */
  formIcerigi(form: PDFStream): Icerik | null {
    let kayit = this.formlar.get(form);
    if (kayit === undefined) {
      const veri = akisVerisi(form, this.sinir, this.iskeletAtla);
      kayit = { icerik: veri ? icerikOku(veri) : null, boy: veri?.length ?? 0 };
      if (kayit.boy <= FORM_ONBELLEK_BAYTI) {
        this.formlar.set(form, kayit);
        this.formBaytlari += kayit.boy;
        // The oldest forms go first when the cache passes its size.
        for (const [eski, k] of this.formlar) {
          if (this.formBaytlari <= FORM_ONBELLEK_BAYTI) break;
          this.formlar.delete(eski);
          this.formBaytlari -= k.boy;
        }
      }
    }
    if (kayit.icerik && this.formPayi && !this.sayfaFormlari.has(form)) {
      this.sayfaFormlari.add(form);
      this.butce.kalan += kayit.icerik.komutlar.length;
    }
    return kayit.icerik;
  }

  /** True the first time an unreadable form is reported, so each counts once. */
  ilkKezOkunamayan(form: PDFStream): boolean {
    if (this.okunamayanFormlar.has(form)) return false;
    this.okunamayanFormlar.add(form);
    return true;
  }

  /** The form's /Matrix when it is six finite numbers, otherwise the identity. */
  formMatrisi(form: PDFStream): Matris {
    const m = sayilar(form.dict.get(PDFName.of('Matrix')), 6, this.ara);
    return m ? [m[0], m[1], m[2], m[3], m[4], m[5]] : BIRIM_MATRIS;
  }

  /** The form's /BBox normalised, or nothing. */
  formKutusu(form: PDFStream): Kutu | undefined {
    const s = sayilar(form.dict.get(PDFName.of('BBox')), 4, this.ara);
    return s ? [Math.min(s[0], s[2]), Math.min(s[1], s[3]), Math.max(s[0], s[2]), Math.max(s[1], s[3])] : undefined;
  }

  /** The form's own resources, or nothing (it then reads its names in its caller's). */
  formKaynaklari(form: PDFStream): PDFDict | undefined {
    const r = this.ara(form.dict.get(PDFName.of('Resources')));
    return r instanceof PDFDict ? r : undefined;
  }

  /** Whether a form may be entered from this walk: not already open, not too deep. */
  girilebilir(form: PDFStream, derinlik: number): boolean {
    return !this.acik.has(form) && derinlik < this.formDerinligi;
  }

  /** Runs `is` with the form open, so that it cannot be entered again on the way down. */
  acikken<T>(form: PDFStream, is: () => T): T {
    this.acik.add(form);
    try {
      return is();
    } finally {
      this.acik.delete(form);
    }
  }

  /**
   * Walks a form drawn from `c` with the state given (for an inline descent the caller's state
   * with the form's matrix applied) and the walk's own things `ek`.
   */
  formaGir(form: PDFStream, icerik: Icerik, kaynaklar: PDFDict | undefined, baslangic: D, derinlik: number, ek: E): void {
    this.acikken(form, () => this.yuru(icerik, kaynaklar, baslangic, derinlik, ek));
  }

  /** Walks one content stream from the state given. */
  yuru(icerik: Icerik, kaynaklar: PDFDict | undefined, baslangic: D, derinlik: number, ek: E): void {
    const o = this.olaylar;
    const kopyala = o.kopyala ?? ((d: D) => ({ ...d }));
    const ara = this.ara;
    const butce = this.butce;
    const onden = this.butceOnden;
    const kutulu = !this.kutusuz;
    const metinli = !this.metinsiz;
    const araKomuttaBiter = this.yolAraKomuttaBiter;
    const { boya, yolBirakildi, aynen, renk, metin, xobje, satirIciResim, golge, isaretliIcerik } = o;
    if (onden) butce.harca(icerik.komutlar.length + 1);
    const c: Cerceve<D, E> = {
      d: kopyala(baslangic),
      veri: icerik.veri,
      kaynaklar,
      derinlik,
      ek,
      tm: BIRIM_MATRIS,
      tlm: BIRIM_MATRIS,
      yol: [],
      yolKutusu: null,
      kirpma: false,
      isaretler: [],
      yazildi: false,
    };
    const yigin: D[] = [];
    const nokta = (x: number, y: number) => {
      const [px, py] = noktaDonustur(c.d.ctm, x, y);
      const k = c.yolKutusu;
      if (!k) c.yolKutusu = [px, py, px, py];
      else {
        k[0] = Math.min(k[0], px);
        k[1] = Math.min(k[1], py);
        k[2] = Math.max(k[2], px);
        k[3] = Math.max(k[3], py);
      }
    };
    // The held operations' list is reused from path to path: a callback reads it, never keeps it.
    const yoluBitir = () => {
      c.yol.length = 0;
      c.yolKutusu = null;
      c.kirpma = false;
    };
    const sonrakiSatir = () => {
      c.tlm = donusumuBirlestir([1, 0, 0, 1, 0, -(c.d as unknown as TemelDurum).tl], c.tlm);
      c.tm = c.tlm;
    };
    // The text state and the text matrices, for the scanners that measure text.
    const metinDurumu = (op: string, a: IcerikOgesi[]) => {
      // Kept only by walks whose state is a whole TemelDurum.
      const d = c.d as unknown as TemelDurum;
      switch (op) {
        case 'Tf':
          d.font = adOgesiMi(a[a.length - 2]) ? (a[a.length - 2] as { ad: string }).ad : null;
          d.tfs = sayi(a[a.length - 1]);
          break;
        case 'Tc':
          d.tc = sayi(a[0]);
          break;
        case 'Tw':
          d.tw = sayi(a[0]);
          break;
        case 'Tz':
          d.th = sayi(a[0]) / 100;
          break;
        case 'TL':
          d.tl = sayi(a[0]);
          break;
        case 'Ts':
          d.ts = sayi(a[0]);
          break;
        case 'BT':
          c.tm = c.tlm = BIRIM_MATRIS;
          break;
        case 'Td':
        case 'TD':
          if (op === 'TD') d.tl = -sayi(a[1]);
          c.tlm = donusumuBirlestir([1, 0, 0, 1, sayi(a[0]), sayi(a[1])], c.tlm);
          c.tm = c.tlm;
          break;
        case 'Tm':
          if (a.length >= 6) c.tm = c.tlm = [sayi(a[0]), sayi(a[1]), sayi(a[2]), sayi(a[3]), sayi(a[4]), sayi(a[5])];
          break;
        case 'T*':
          sonrakiSatir();
          break;
      }
    };
    for (const k of icerik.komutlar) {
      if (!onden) butce.harca();
      const op = k.op;
      const a = k.args;
      // One look-up gives the operation's kind; the kinds are small numbers the switches jump on.
      const tur = OP_TURU.get(op) ?? BILINMEYEN;
      if (tur <= BOYA) {
        // Path building and painting: most of a page's operations are these.
        switch (tur) {
          case DIKDORTGEN: {
            c.yol.push(k);
            if (!kutulu) continue;
            const x = sayi(a[0]);
            const y = sayi(a[1]);
            const w = sayi(a[2]);
            const h = sayi(a[3]);
            nokta(x, y);
            nokta(x + w, y);
            nokta(x, y + h);
            nokta(x + w, y + h);
            continue;
          }
          case YOL:
            if (kutulu) for (let i = 0; i + 1 < a.length; i += 2) nokta(sayi(a[i]), sayi(a[i + 1]));
            c.yol.push(k);
            continue;
          case KAPAT:
            c.yol.push(k);
            continue;
          case KIRP:
            c.yol.push(k);
            c.kirpma = true;
            continue;
          case BOYA:
            if (boya) {
              c.yazildi = false;
              boya(c, k);
            }
            yoluBitir();
            continue;
        }
      }
      if (araKomuttaBiter && c.yol.length > 0) {
        yolBirakildi?.(c, false);
        yoluBitir();
      }
      if (aynen) c.yazildi = false;
      switch (tur) {
        case KAYDET:
          yigin.push(c.d);
          c.d = kopyala(c.d);
          break;
        case GERI_YUKLE:
          c.d = yigin.pop() ?? c.d;
          break;
        case MATRIS:
          if (a.length >= 6) {
            const n = a.length - 6;
            c.d.ctm = donusumuBirlestir([sayi(a[n]), sayi(a[n + 1]), sayi(a[n + 2]), sayi(a[n + 3]), sayi(a[n + 4]), sayi(a[n + 5])], c.d.ctm);
          }
          break;
        case CIZGI_KALINLIGI:
          c.d.lw = sayi(a[0]);
          break;
        case DURUM: {
          const n = a[a.length - 1];
          if (!adOgesiMi(n) || !o.gs) break;
          const gs = ara(kaynakGirdisi(kaynaklar, 'ExtGState', n.ad, ara));
          if (gs instanceof PDFDict) o.gs(c, k, gs);
          break;
        }
        case METIN_MODU:
          c.d.tr = sayi(a[0]);
          break;
        case METIN_DURUMU:
          if (metinli) metinDurumu(op, a);
          break;
        case METIN_GOSTER: {
          if (metinli && op !== 'Tj' && op !== 'TJ') {
            if (op === '"') {
              const d = c.d as unknown as TemelDurum;
              d.tw = sayi(a[0]);
              d.tc = sayi(a[1]);
            }
            sonrakiSatir();
          }
          const ilerleme = metin?.(c, k);
          if (ilerleme !== undefined && metinli) c.tm = donusumuBirlestir([1, 0, 0, 1, ilerleme, 0], c.tm);
          break;
        }
        case CIZ: {
          if (!xobje) break;
          const n = a[a.length - 1];
          const adi = adOgesiMi(n) ? n.ad : undefined;
          const giris = adi === undefined ? undefined : kaynakGirdisi(kaynaklar, 'XObject', adi, ara);
          const x = ara(giris);
          const akis = x instanceof PDFStream ? x : undefined;
          xobje(c, k, { ad: adi, giris, akis, altTur: akis ? ara(akis.dict.get(PDFName.of('Subtype'))) : undefined });
          break;
        }
        case SATIR_ICI_RESIM:
          satirIciResim?.(c, k);
          break;
        case GOLGE:
          golge?.(c, k);
          break;
        case ISARET_AC:
          c.isaretler.push(isaretliIcerik ? isaretliIcerik(c, k) : null);
          break;
        case ISARET_KAPAT:
          c.isaretler.pop();
          break;
        case RENK:
          renk?.(c, k);
          break;
        default:
          break;
      }
      if (aynen && !c.yazildi) aynen(c, k);
    }
    if (c.yol.length > 0) yolBirakildi?.(c, true);
  }
}

// ---- The page loop ----

export interface SayfaDongusuSecenekleri {
  /** Milliseconds of work before giving way to the page. */
  dilim?: number;
  signal?: AbortSignal;
  ilerleme?: (yapilan: number, toplam: number) => void;
  birak?: () => Promise<void>;
}

/** The abort error every long scan rejects with. */
export function taramaDurdurulduHatasi(): DOMException {
  return new DOMException('Tarama durduruldu.', 'AbortError');
}

/**
 * Calls `sayfa` for every page number from 1 with the abort check before it and progress after
 * it, giving way through `birak` once `dilim` ms (12 by default) have passed.
 */
export async function sayfalariGez(sayfaSayisi: number, secenekler: SayfaDongusuSecenekleri, sayfa: (no: number) => void): Promise<void> {
  const { dilim = 12, signal, ilerleme, birak } = secenekler;
  let son = performance.now();
  for (let i = 1; i <= sayfaSayisi; i++) {
    if (signal?.aborted) throw taramaDurdurulduHatasi();
    sayfa(i);
    ilerleme?.(i, sayfaSayisi);
    if (birak && performance.now() - son >= dilim) {
      await birak();
      son = performance.now();
    }
  }
}
