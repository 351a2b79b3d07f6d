// What a finished sticker layout becomes: the print sheets (each image embedded once per document
// and placed per position clipped to its bleed outline, with the automatic bleed copies when asked),
// the knife paths of a sheet grouped by spot, the DXF/PLT cut files of the sheets, and the one-up
// layout through which the output assembly adds the job's marks, slug and output profile.

import { PDFDocument, PDFName, type PDFEmbeddedPage, type PDFPage } from 'pdf-lib';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { matrisCarp, resimTasmaMatrisleri, type Matris } from '../imposition/otoTasma';
import { bicakSpotu, TAM_KESIM_SPOTU, YARIM_KESIM_SPOTU } from './bicakIzi';
import { icerikSayisi, kesimYollariniCiz, sikistirilmisAkis } from './bicakCizimi';
import { kutusu, stickerYerlesimMatrisi, type DizimSonucu, type DizimYerlesimi } from './dizimGeometri';
import type { KesimCizgisi, Nokta } from './kesimCizimi';
import { kesimDosyalariniYaz, type KesimCiktisi, type SayfaKesimi } from './kesimDosyalari';
import { kesimKatmaniTuru } from './kesimDosyasiUretimi';
import type { Cokgen } from './konturSecenekleri';
import type { BicakIzi, Olcu } from './stickerIzi';

const K = 72 / 25.4;

/** Traces by page number (a map or a record keyed by the number). */
export type StickerIzleri = ReadonlyMap<number, BicakIzi> | Readonly<Record<number, BicakIzi>>;

function izBul(izler: StickerIzleri, y: Pick<DizimYerlesimi, 'id'>): { sayfa: number; iz: BicakIzi } | null {
  const sayfa = Number(y.id.replace(/^s/, ''));
  if (!Number.isInteger(sayfa)) return null;
  const iz = izler instanceof Map ? izler.get(sayfa) : (izler as Record<number, BicakIzi>)[sayfa];
  if (!iz || iz.bos || !iz.sekil.yollar.some((c: readonly unknown[]) => c.length >= 3)) return null;
  return { sayfa, iz };
}

function eslestir(m: readonly number[], cokgenler: readonly Cokgen[]): Cokgen[] {
  const [a, b, c, d, e, f] = m;
  return cokgenler.map((p) => p.map((q) => ({ x: a * q.x + c * q.y + e, y: b * q.x + d * q.y + f })));
}

export interface SpotYollari {
  spot: string;
  yollar: Cokgen[];
}

/** The knife paths of one sheet (0-based index) by spot: the inner group, then the through-cut group. */
export function tabakaKesimYollari(izler: StickerIzleri, sonuc: DizimSonucu, tabaka: number, bicak: unknown = 'kesim'): SpotYollari[] {
  const ic: Cokgen[] = [];
  const tam: Cokgen[] = [];
  for (const y of sonuc.yerlesimler) {
    if (y.tabaka !== tabaka) continue;
    const b = izBul(izler, y);
    if (!b) continue;
    const A = stickerYerlesimMatrisi(y, b.iz.sekil);
    if (b.iz.yarimKesim) {
      ic.push(...eslestir(A, b.iz.yarimKesim), ...eslestir(A, b.iz.delikler));
      tam.push(...eslestir(A, b.iz.sekil.yollar));
    } else ic.push(...eslestir(A, b.iz.sekil.yollar), ...eslestir(A, b.iz.delikler));
  }
  const gruplar: SpotYollari[] = [];
  if (ic.length) gruplar.push({ spot: tam.length ? YARIM_KESIM_SPOTU : bicakSpotu(bicak), yollar: ic });
  if (tam.length) gruplar.push({ spot: TAM_KESIM_SPOTU, yollar: tam });
  return gruplar;
}

/** Registration marks of a sheet: point lists (as `kesimDosyasiIsaretleri` gives them, or as points). */
export type TabakaIsaretleri = readonly (readonly (readonly [number, number] | Nokta)[])[];

function noktaya(p: readonly [number, number] | Nokta): Nokta {
  return Array.isArray(p) ? { x: p[0], y: p[1] } : (p as Nokta);
}

/**
 * DXF or PLT cut files of the chosen sheets (0-based indices): sheets without a cut line are left
 * out; sheets with the same knife lines and marks share one file, which lists their 1-based numbers.
 */
export function stickerKesimDosyalari(
  izler: StickerIzleri,
  sonuc: DizimSonucu,
  tabaka: Olcu,
  tabakalar: readonly number[],
  bicim: 'dxf' | 'plt',
  isaretler: (tabaka: number) => TabakaIsaretleri = () => [],
  bicak: unknown = 'kesim',
  giren: 'ust' | 'alt' = 'ust',
): KesimCiktisi[] {
  const sayfalar: SayfaKesimi[] = [];
  const sayfaIsaretleri: Nokta[][][] = [];
  for (const t of tabakalar) {
    const cizgiler: KesimCizgisi[] = [];
    for (const g of tabakaKesimYollari(izler, sonuc, t, bicak)) {
      const tur = kesimKatmaniTuru(g.spot);
      for (const p of g.yollar) if (p.length >= 2) cizgiler.push({ tur, noktalar: p, kapali: p.length >= 3 });
    }
    sayfalar.push({ genislik: tabaka.w, yukseklik: tabaka.h, cizgiler });
    sayfaIsaretleri.push(isaretler(t).map((m) => m.map(noktaya)));
  }
  return kesimDosyalariniYaz(bicim, sayfalar, sayfaIsaretleri, giren).map((d) => ({
    ...d,
    tabakalar: d.tabakalar.map((konum) => tabakalar[konum - 1] + 1),
  }));
}

/** Pixels per inch of `px` pixels over `mm` millimetres; 0 for no length. */
export function dpiHesapla(px: number, mm: number): number {
  return mm > 0 ? (px / mm) * 25.4 : 0;
}

/**
 * The matrix that puts the embedded page (points, y up) onto the placement of matrix A (mm, y down
 * from the sheet's top) on a sheet of height H mm, as a PDF "cm" operand.
 */
export function resimMatrisi(A: readonly number[], resimMm: Olcu, gomulu: Olcu, H: number): Matris {
  const [a, b, c, d, e, f] = A;
  const sx = resimMm.w / gomulu.w;
  const sy = resimMm.h / gomulu.h;
  const h = resimMm.h;
  return [K * a * sx, -K * b * sx, -K * c * sy, K * d * sy, K * (c * h + e), K * (H - d * h - f)];
}

export interface StickerBaskiSecenekleri {
  resim: boolean;
  cizgi: boolean;
  /** 0-based sheet indices; all sheets of the result when absent. */
  tabakalar?: readonly number[];
  bicak?: unknown;
  otoTasma?: 'aynala' | 'uzat';
}

const s = icerikSayisi;

function yolMetni(cokgenler: readonly Cokgen[], H: number): string[] {
  const satirlar: string[] = [];
  for (const p of cokgenler) {
    if (p.length < 3) continue;
    p.forEach((q, i) => satirlar.push(`${s(q.x * K)} ${s((H - q.y) * K)} ${i === 0 ? 'm' : 'l'}`));
    satirlar.push('h');
  }
  return satirlar;
}

/** The sticker sheets as a PDF: one page per sheet, the images clipped to their bleed outlines. */
export async function stickerBaskiPdfi(
  kaynak: Uint8Array | null,
  izler: StickerIzleri,
  sonuc: DizimSonucu,
  tabaka: Olcu,
  secenek: StickerBaskiSecenekleri,
): Promise<Uint8Array> {
  const pdf = await PDFDocument.create({ updateMetadata: false });
  pdf.setProducer('VelmarQuin');
  pdf.setCreator('VelmarQuin');
  const src = secenek.resim && kaynak ? await PDFDocument.load(kaynak, { updateMetadata: false, ignoreEncryption: true }) : null;
  const tabakalar = secenek.tabakalar ?? sonuc.tabakalar.map((_, i) => i);
  const gomulu = new Map<number, PDFEmbeddedPage>();
  const gom = async (sayfa: number): Promise<PDFEmbeddedPage | null> => {
    if (!src) return null;
    const var_ = gomulu.get(sayfa);
    if (var_) return var_;
    const p = src.getPage(sayfa - 1);
    const k = p.getCropBox();
    const e = await pdf.embedPage(p, { left: k.x, bottom: k.y, right: k.x + k.width, top: k.y + k.height });
    gomulu.set(sayfa, e);
    return e;
  };
  const H = tabaka.h;
  for (const t of tabakalar) {
    const sayfa: PDFPage = pdf.addPage([tabaka.w * K, tabaka.h * K]);
    const adlar = new Map<number, PDFName>();
    const satirlar: string[] = [];
    for (const y of sonuc.yerlesimler) {
      if (y.tabaka !== t) continue;
      const b = izBul(izler, y);
      if (!b) continue;
      const e = src ? await gom(b.sayfa) : null;
      if (!e) continue;
      let ad = adlar.get(b.sayfa);
      if (!ad) {
        ad = sayfa.node.newXObject('Stk', e.ref);
        adlar.set(b.sayfa, ad);
      }
      const A = stickerYerlesimMatrisi(y, b.iz.sekil);
      const yol = yolMetni(eslestir(A, b.iz.tasmaYollari), H);
      if (!yol.length) continue;
      const boy = { w: e.width, h: e.height };
      const ciz = (M: readonly number[]) => `${resimMatrisi(M, b.iz.resimMm, boy, H).map(s).join(' ')} cm /${ad!.asString().slice(1)} Do`;
      satirlar.push('q', ...yol, 'W n');
      const kutu = kutusu(b.iz.tasmaYollari);
      const kopyalar = secenek.otoTasma && kutu ? resimTasmaMatrisleri(b.iz.resimMm, kutu, secenek.otoTasma) : [];
      if (kopyalar.length) {
        satirlar.push('q', ciz(A), 'Q');
        for (const R of kopyalar) satirlar.push('q', ciz(matrisCarp(A as Matris, R)), 'Q');
      } else satirlar.push(ciz(A));
      satirlar.push('Q');
    }
    const veri = new TextEncoder().encode(satirlar.join('\n') + '\n');
    sayfa.node.set(PDFName.of('Contents'), pdf.context.register(sikistirilmisAkis(pdf.context, veri)));
    if (secenek.cizgi) {
      for (const g of tabakaKesimYollari(izler, sonuc, t, secenek.bicak ?? 'kesim')) kesimYollariniCiz(sayfa, g.yollar, H, { spot: g.spot });
    }
  }
  return pdf.save();
}

/** The one-up layout of the sticker sheets: each page of the sticker print PDF becomes one sheet with the job's marks. */
export function stickerTabakaDuzeni(c: DuzenAyarlari, tabakaSayisi: number): DuzenAyarlari {
  const d = defaultLayoutConfig(tabakaSayisi, c.sw, c.sh);
  const duzen: DuzenAyarlari = {
    ...d,
    mode: 'multi',
    pattern: 'unique',
    rows: 1,
    cols: 1,
    w: d.sw,
    h: d.sh,
    artW: d.sw,
    artH: d.sh,
    gx: 0,
    gy: 0,
    margin: 0,
    bleed: 0,
    marks: false,
    innerMarks: false,
    crop: 'media',
    scale: 'off',
    sourceSize: false,
    rotation: 0,
    copies: 1,
    pageNumbers: c.pageNumbers,
    slug: c.slug,
  };
  if (c.eyeMarks !== undefined) duzen.eyeMarks = c.eyeMarks;
  if (c.kesim !== undefined) duzen.kesim = c.kesim;
  if (c.ciktiProfili !== undefined) duzen.ciktiProfili = c.ciktiProfili;
  return duzen;
}
