// The places where the output assembly hands work to other areas of the program: variable data,
// die lines, cut lines in customer files, eye marks, the job barcode, font embedding, the
// blend-space fix and the size optimiser. Each area registers its functions here when it is
// built; until then a hook is absent and the assembly does without it. A missing hook never lets
// a file claim what it did not do (unembedded fonts are still reported, for example).

import type { PDFDocument, PDFFont, PDFOperator, PDFPage } from 'pdf-lib';
import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import type { TabakaGozu, TabakaYuzu } from '../imposition/tabaka';
import type { DejavuCifti } from './dejavu';
import type { ResimIsleriniCalistir } from '../preflight/resimKucultme';
import type { BoyutRaporu } from '../preflight/boyutRaporu';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import type { SorunToplayici } from './sorunlar';


export type { BoyutRaporu } from '../preflight/boyutRaporu';

export interface DisaAktarimSecenekleri {
  an?: number;
  kesimDosyasi?: boolean;
  pdfx?: { baslik: string };
  ciktiAmaci?: { ad: string; bytes: Uint8Array };
  icerik?: Uint8Array;
  icerikKesimli?: boolean;
  yerlesimler?: SayfaYerlesimi[];
  yaziTipiAdaylari?: { aday: { dosya: string; [alan: string]: unknown }; bayt?: Uint8Array }[];
  yaziTipiGom?: boolean;
  karisimCmyk?: boolean;
  kucult?: boolean;
  saydamUyum?: boolean;
  rapor?: (r: BoyutRaporu) => void;
}

/** One placed source page of an output face. */
export interface SayfaYerlesimi {
  sayfa: number;
  /** The placement matrix [a b c d e f] from the source page's space to the face, points. */
  m: number[];
  /** The clip rectangle [x0, y0, x1, y1], points. */
  kirp: [number, number, number, number];
  /** Face height, mm. */
  yukseklik: number;
}

/** The call's shared state that hooks may read. */
export interface CiktiBaglami {
  belge: PDFDocument;
  c: DuzenAyarlari;
  yuzler: TabakaYuzu[];
  sorun: SorunToplayici;
  kitaplik: VarlikKitapligi | undefined;
  secenek: DisaAktarimSecenekleri;
  an: Date;
  kesimDosyasi: boolean;
  pdfx4: boolean;
  ilerleme: (biten: number, toplam: number, asama?: string) => void;
  /** The display unit lengths in messages are written in (the preference when absent). */
  birim?: Birim;
  /** Embeds the DejaVu pair once; the word names the need for the failure sentence. */
  dejavu: (ihtiyac: 'Künye' | 'İş barkodu' | 'Değişken veri') => Promise<DejavuCifti | undefined>;
}

/** Variable data in the output (its preparation, the drawing per cell and the closing notes). */
export interface DegiskenVeriKancasi {
  hazirla(b: CiktiBaglami): Promise<unknown>;
  ciz(b: CiktiBaglami, durum: unknown, sayfa: PDFPage, yuz: TabakaYuzu, goz: TabakaGozu, fonts: DejavuCifti): Promise<void> | void;
  bitir(b: CiktiBaglami, durum: unknown): void;
}

export interface IsBarkoduKancasi {
  /** Box of the barcode on the face (mm, top-left), and the position warning, if any. */
  kutu(c: DuzenAyarlari, yuz: TabakaYuzu): { x: number; y: number; w: number; h: number };
  konumUyarisi?(c: DuzenAyarlari, yuz: TabakaYuzu): string | null | undefined;
  metin(isNo: string, tabaka: number): string;
  ciz(b: CiktiBaglami, sayfa: PDFPage, yuz: TabakaYuzu, metin: string, kutu: { x: number; y: number; w: number; h: number }, yazi?: PDFFont): Promise<void> | void;
}

export interface YaziTipiSonucu {
  /** Fonts still not embedded after every pass. */
  eksik: string[];
}

export interface CiktiKancalari {
  degiskenVeri?: DegiskenVeriKancasi;
  /** Die lines of a label job on one face (drawn per spot colour); also says whether they are on. */
  kesimCizgileri?: {
    acikMi(c: DuzenAyarlari, kesimDosyasi: boolean, onizleme: boolean): boolean;
    ovalMi?(c: DuzenAyarlari): boolean;
    /** The oval clip path of w × h points centred on the origin (path operators, no painting). */
    ovalYol?(c: DuzenAyarlari, w: number, h: number): PDFOperator[];
    ciz(b: CiktiBaglami, sayfa: PDFPage, yuz: TabakaYuzu): void;
  };
  /** A copy of the content without the selected cut lines, for automatic-bleed patches. */
  kesimCizgisizBelge?(bytes: Uint8Array, c: DuzenAyarlari): Promise<{ doc: PDFDocument; okunamayan: number } | null>;
  /** Eye-mark sheet filters and layers. */
  eyeMark?: {
    tabakaListesiniCoz(sheets: unknown): Set<number> | null;
    katman(m: EyeMark): 'under' | 'over';
  };
  isBarkodu?: IsBarkoduKancasi;
  /** Font substitution and embedding; the notes of each pass go through the collector. */
  yaziTipleri?(b: CiktiBaglami): Promise<YaziTipiSonucu>;
  karisimiCmykSabitle?(belge: PDFDocument): void;
  /** Limits of the barcode and image-resampling pools inside an export worker. */
  barkodIsciSayisiniAyarla?(n: number): void;
  resimIsciSayisiniAyarla?(n: number): void;
  /** The page image codec's batch runner the optimiser downsamples with. */
  resimIsleriniCalistir?: ResimIsleriniCalistir;
}

const kancalar: CiktiKancalari = {};

/** Registers (or, with undefined, removes) hooks; returns the previous set for tests to restore. */
export function ciktiKancalariniAyarla(yeni: Partial<CiktiKancalari>): CiktiKancalari {
  const onceki = { ...kancalar };
  for (const [k, v] of Object.entries(yeni)) {
    if (v === undefined) delete (kancalar as Record<string, unknown>)[k];
    else (kancalar as Record<string, unknown>)[k] = v;
  }
  return onceki;
}

export function ciktiKancalari(): Readonly<CiktiKancalari> {
  return kancalar;
}
