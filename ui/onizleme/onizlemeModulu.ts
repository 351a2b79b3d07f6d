// The page's only user of the PDF renderer: one shared renderer worker started from a blob (never
// fetched from the asset server), a few shared open documents, and page thumbnails. A skeleton
// source is never handed to the renderer: its pages come from the host one by one.

import {
  GlobalWorkerOptions,
  OPS,
  PDFWorker,
  getDocument,
  type PDFDocumentLoadingTask,
  type PDFDocumentProxy,
  type PDFPageProxy,
} from 'pdfjs-dist';
import PDF_ISCISI_KAYNAGI from 'pdfjs-dist/build/pdf.worker.min.mjs?raw';
import { PDFDocument, PDFName } from 'pdf-lib';

import { YAZI_TIPI_KLASORU } from '../fonts-vdp/standartYaziTipleri';
import { iskeletKomutu } from '../shell/kopru/komutlar';
import { iskeletBilgisi } from '../sources/iskeletBilgisi';
import { LruOnbellek } from '../sources/lruOnbellek';
import { IskeletBelgesi, SAYFA_PDF_EN_COK, type YuklemeGorevi } from './iskeletBelgesi';
import { ORNEK_SAYFA_PT, ornekIzgarasi, ornekSayfasiIcerigi, orneklerdenCevirici, type RasterCevirici } from './murekkepCevirici';
import {
  MUREKKEP_OLCUM_PX,
  OrtakBelgeler,
  PROXY_DETAIL,
  PT_MM,
  SIFIR_KAPLAMA,
  WASM_KLASORU,
  agirlikliKaplama,
  kaplamaCiftleri,
  karelerisizCiz,
  kucukResimOlcegi,
  murekkepKaplamasi,
  murekkepKutusu,
  murekkepOlcusu,
  tuvalBoyutu,
  yuzOlcegi,
  type MurekkepKaplamasi,
} from './onizlemeKurallari';

export { kaplamaSeviyesi, PREVIEW_MAX_PIXELS, PROXY_DETAIL, WASM_KLASORU } from './onizlemeKurallari';
export type { MurekkepKaplamasi } from './onizlemeKurallari';

const EKLEME_EN_COK = 512;
export const ONIZLEME_ALANI_YOK = 'PDF önizleme alanı oluşturulamadı.';
export const CIZIM_IPTAL = 'Önizleme çizimi iptal edildi.';
export const GORUNTU_OLUSTURULAMADI = 'Önizleme görüntüsü oluşturulamadı.';
export const OLCUM_ALANI_YOK = 'Ölçüm alanı oluşturulamadı.';

let isciAdresi: string | null = null;
function iscininAdresi(): string {
  if (!isciAdresi) {
    isciAdresi = URL.createObjectURL(new Blob([PDF_ISCISI_KAYNAGI], { type: 'text/javascript' }));
    GlobalWorkerOptions.workerSrc = isciAdresi;
  }
  return isciAdresi;
}

let ortakIsci: PDFWorker | null = null;
/** The single shared renderer worker, created again after it has been destroyed. */
export function ortakPdfIscisi(): PDFWorker {
  iscininAdresi();
  if (!ortakIsci || ortakIsci.destroyed) ortakIsci = new PDFWorker({ name: 'velmarquin-onizleme' } as never);
  return ortakIsci;
}

/** The absolute address of the page's font folder (the renderer's standard fonts are there). */
export function yaziTipiKlasoruAdresi(): string {
  return new URL(YAZI_TIPI_KLASORU, document.baseURI).href;
}

/** Options every document opened for rendering gets. */
export function pdfjsBelgeSecenekleri(): { standardFontDataUrl: string; wasmUrl?: string } {
  const secenek: { standardFontDataUrl: string; wasmUrl?: string } = { standardFontDataUrl: yaziTipiKlasoruAdresi() };
  if (typeof document !== 'undefined') secenek.wasmUrl = new URL(WASM_KLASORU, document.baseURI).href;
  return secenek;
}

// The renderer moves the bytes it is given into its worker: `kopyala` keeps the caller's array.
function rendereAc(bayt: Uint8Array, kopyala: boolean): PDFDocumentLoadingTask {
  return getDocument({ data: kopyala ? bayt.slice() : bayt, worker: ortakPdfIscisi(), ...pdfjsBelgeSecenekleri() });
}

type OnizlemeBelgesi = PDFDocumentProxy | IskeletBelgesi<PDFPageProxy>;

async function iskeletBelgesiKur(bayt: Uint8Array, enCok: number): Promise<IskeletBelgesi<PDFPageProxy>> {
  const bilgi = iskeletBilgisi(bayt)!;
  const pdf = await PDFDocument.load(bayt, { updateMetadata: false, ignoreEncryption: true });
  return new IskeletBelgesi<PDFPageProxy>(bilgi, pdf.getPageCount(), {
    sayfaPdf: (kimlik, sayfa, en) => iskeletKomutu<Uint8Array>('sayfa_pdf', { kimlik, sayfa, enCok: en }),
    ac: (b) => rendereAc(b, false) as unknown as YuklemeGorevi<PDFPageProxy>,
  }, enCok);
}

/** Opens bytes for one operation; the caller always calls `kapat`. */
export async function onizlemeBelgesiAc(
  bayt: Uint8Array,
  enCok = SAYFA_PDF_EN_COK,
): Promise<{ doc: OnizlemeBelgesi; kapat: () => void }> {
  if (iskeletBilgisi(bayt)) {
    const doc = await iskeletBelgesiKur(bayt, enCok);
    return { doc, kapat: () => doc.destroy() };
  }
  const task = rendereAc(bayt, true);
  try {
    const doc = await task.promise;
    return { doc, kapat: () => void task.destroy() };
  } catch (e) {
    void task.destroy();
    throw e;
  }
}

interface OrtakBelge {
  doc: OnizlemeBelgesi;
  kapat: () => void;
}

const ortakBelgeOnbellegi = new OrtakBelgeler<OrtakBelge>(
  4,
  async (bayt) => {
    if (iskeletBilgisi(bayt)) {
      const doc = await iskeletBelgesiKur(bayt, PROXY_DETAIL);
      return { doc, kapat: () => doc.destroy() };
    }
    const task = rendereAc(bayt, true);
    try {
      return { doc: await task.promise, kapat: () => void task.destroy() };
    } catch (e) {
      void task.destroy();
      throw e;
    }
  },
  (b) => b.kapat(),
);

/** The shared open document of these bytes; never destroyed by the caller. */
export async function sharedDocument(bayt: Uint8Array): Promise<OnizlemeBelgesi> {
  return (await ortakBelgeOnbellegi.al(bayt)).doc;
}

export function ortakBelgeyiKapat(bayt: Uint8Array): void {
  ortakBelgeOnbellegi.kapatVeAt(bayt);
}

const kucukResimOnbellegi = new LruOnbellek<Uint8Array, Map<number, string>>(8);
const kucukResimSirasi = new WeakMap<Uint8Array, Promise<unknown>>();

export function cachedThumbnail(bayt: Uint8Array, sayfa: number): string | undefined {
  return kucukResimOnbellegi.get(bayt)?.get(sayfa);
}

export function cacheThumbnail(bayt: Uint8Array, sayfa: number, url: string): void {
  let harita = kucukResimOnbellegi.get(bayt);
  if (!harita) {
    harita = new Map();
    kucukResimOnbellegi.set(bayt, harita);
  }
  harita.set(sayfa, url);
}

type Kutu = readonly [number, number, number, number];

/** The renderer's viewport of a page; over `kutu` (points) instead of the crop box when given. */
export function medyaGorunumu(sayfa: PDFPageProxy, kutu: Kutu | undefined, olcek: number, donus = sayfa.rotate) {
  const kendi = sayfa.getViewport({ scale: olcek, rotation: donus });
  if (!kutu || !(kutu[2] > kutu[0] && kutu[3] > kutu[1])) return kendi;
  // The renderer does not export its viewport class; an instance leads to it.
  const Gorunum = kendi.constructor as new (p: {
    viewBox: number[];
    userUnit: number;
    scale: number;
    rotation: number;
  }) => typeof kendi;
  return new Gorunum({ viewBox: [...kutu], userUnit: kendi.userUnit, scale: olcek, rotation: donus });
}

async function kucukResimCiz(doc: OnizlemeBelgesi, sayfaNo: number, kutu?: Kutu): Promise<string> {
  const sayfa = await doc.getPage(sayfaNo);
  const tuval = document.createElement('canvas');
  try {
    const bir = medyaGorunumu(sayfa, kutu, 1);
    const gorunum = medyaGorunumu(sayfa, kutu, kucukResimOlcegi(bir.width, bir.height));
    const { width, height } = tuvalBoyutu(gorunum.width, gorunum.height);
    tuval.width = width;
    tuval.height = height;
    const ctx = tuval.getContext('2d');
    if (!ctx) throw new Error(ONIZLEME_ALANI_YOK);
    // No background fill: where the page draws nothing the thumbnail stays transparent.
    const gorev = sayfa.render({ canvas: tuval, canvasContext: ctx, viewport: gorunum, background: 'rgba(0,0,0,0)' });
    karelerisizCiz(gorev);
    await gorev.promise;
    return tuval.toDataURL('image/png');
  } finally {
    tuval.width = 0;
    tuval.height = 0;
    sayfa.cleanup();
  }
}

/** PNG data URL of a page (1-based), longer side 220 px, cached; one render per document at a time. */
export function pageThumbnail(bayt: Uint8Array, sayfa: number, kutu?: Kutu): Promise<string> {
  const hazir = cachedThumbnail(bayt, sayfa);
  if (hazir) return Promise.resolve(hazir);
  const onceki = kucukResimSirasi.get(bayt) ?? Promise.resolve();
  const is = onceki
    .catch(() => undefined)
    .then(async () => {
      const sonra = cachedThumbnail(bayt, sayfa);
      if (sonra) return sonra;
      const url = await kucukResimCiz(await sharedDocument(bayt), sayfa, kutu);
      cacheThumbnail(bayt, sayfa, url);
      return url;
    });
  kucukResimSirasi.set(bayt, is.catch(() => undefined));
  return is;
}

/** Page 1 of a document being added, not cached. */
export async function eklemeKucukResmi(bayt: Uint8Array, kutu?: Kutu): Promise<string> {
  const { doc, kapat } = await onizlemeBelgesiAc(bayt, EKLEME_EN_COK);
  try {
    return await kucukResimCiz(doc, 1, kutu);
  } finally {
    kapat();
  }
}

// --- face renders ---------------------------------------------------------------------------------

export interface YuzGoruntusu {
  /** PNG data URL, or an object URL of the image blob when asked for one. */
  image: string;
  /** Page size in mm. */
  width: number;
  height: number;
  pixels: number;
}

function iptalEdildiMi(sinyal?: AbortSignal): void {
  if (sinyal?.aborted) throw new DOMException(CIZIM_IPTAL, 'AbortError');
}

function tuvalBlobu(tuval: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((coz) => tuval.toBlob(coz, 'image/webp', 1));
}

/**
 * One page of an output PDF as an image, at most `detay` px on its longer side and never above the
 * pixel cap. A blob is asked for as WebP; WebKitGTK answers with PNG, and any image blob will do:
 * only a missing one is a failure.
 */
export async function renderPdfFaceWithSize(
  bayt: Uint8Array,
  sayfaNo: number,
  detay = 1400,
  blobOlarak = false,
  sinyal?: AbortSignal,
): Promise<YuzGoruntusu> {
  iptalEdildiMi(sinyal);
  const { doc, kapat } = await onizlemeBelgesiAc(bayt);
  const tuval = document.createElement('canvas');
  try {
    iptalEdildiMi(sinyal);
    const sayfa = await doc.getPage(sayfaNo);
    try {
      iptalEdildiMi(sinyal);
      const bir = sayfa.getViewport({ scale: 1, rotation: sayfa.rotate });
      const gorunum = sayfa.getViewport({ scale: yuzOlcegi(bir.width, bir.height, detay), rotation: sayfa.rotate });
      const { width, height } = tuvalBoyutu(gorunum.width, gorunum.height);
      tuval.width = width;
      tuval.height = height;
      const ctx = tuval.getContext('2d');
      if (!ctx) throw new Error(ONIZLEME_ALANI_YOK);
      const cizim = sayfa.render({ canvas: tuval, canvasContext: ctx, viewport: gorunum });
      const iptal = () => cizim.cancel();
      sinyal?.addEventListener('abort', iptal);
      try {
        await cizim.promise;
      } catch (e) {
        iptalEdildiMi(sinyal);
        throw e;
      } finally {
        sinyal?.removeEventListener('abort', iptal);
      }
      iptalEdildiMi(sinyal);
      let image: string;
      if (blobOlarak) {
        const blob = await tuvalBlobu(tuval);
        if (!blob || blob.size === 0 || !blob.type.startsWith('image/')) throw new Error(GORUNTU_OLUSTURULAMADI);
        image = URL.createObjectURL(blob);
      } else {
        image = tuval.toDataURL('image/png');
      }
      return { image, width: bir.width * PT_MM, height: bir.height * PT_MM, pixels: width * height };
    } finally {
      sayfa.cleanup();
    }
  } finally {
    tuval.width = 0;
    tuval.height = 0;
    kapat();
  }
}

// --- ink measures --------------------------------------------------------------------------------

/**
 * Renders the given pages on white, one canvas for all, and hands each raster to `olc`. A page the
 * caller wants skipped (`atla`) is not rendered. The document and canvas are released in every case.
 */
async function sayfalariOlc(
  bayt: Uint8Array,
  sayfalar: readonly number[],
  olcek: (w: number, h: number) => number,
  olc: (sayfa: number, veri: Uint8ClampedArray, tuvalW: number, tuvalH: number, sayfaMm: { w: number; h: number }) => void,
  atla?: (sayfa: number, sayfaSayisi: number) => boolean,
): Promise<void> {
  const { doc, kapat } = await onizlemeBelgesiAc(bayt);
  const tuval = document.createElement('canvas');
  try {
    const ctx = tuval.getContext('2d', { willReadFrequently: true });
    if (!ctx) throw new Error(OLCUM_ALANI_YOK);
    for (const n of sayfalar) {
      if (atla?.(n, doc.numPages)) continue;
      const sayfa = await doc.getPage(n);
      try {
        const bir = sayfa.getViewport({ scale: 1, rotation: sayfa.rotate });
        const gorunum = sayfa.getViewport({ scale: olcek(bir.width, bir.height), rotation: sayfa.rotate });
        const { width, height } = tuvalBoyutu(gorunum.width, gorunum.height);
        tuval.width = width;
        tuval.height = height;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, width, height);
        await sayfa.render({ canvas: tuval, canvasContext: ctx, viewport: gorunum }).promise;
        olc(n, ctx.getImageData(0, 0, width, height).data, width, height, { w: bir.width * PT_MM, h: bir.height * PT_MM });
      } finally {
        sayfa.cleanup();
      }
    }
  } finally {
    tuval.width = 0;
    tuval.height = 0;
    kapat();
  }
}

export interface MurekkepKutusuMm {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The printed area of each page in mm from the displayed page's top-left corner (null: blank). */
export async function pageInkBoxesMm(bayt: Uint8Array, sayfalar: readonly number[]): Promise<Map<number, MurekkepKutusuMm | null>> {
  const sonuc = new Map<number, MurekkepKutusuMm | null>();
  const tekil = [...new Set(sayfalar)];
  if (tekil.length === 0) return sonuc;
  const onPikselMm = 10 / PT_MM; // 10 px per mm, in px per point
  await sayfalariOlc(
    bayt,
    tekil,
    (w, h) => Math.min(4000 / w, 4000 / h, onPikselMm),
    (n, veri, tw, th, mm) => {
      const k = murekkepKutusu(veri, tw, th);
      const fx = mm.w / tw;
      const fy = mm.h / th;
      sonuc.set(n, k && { x: k.x * fx, y: k.y * fy, width: k.width * fx, height: k.height * fy });
    },
  );
  return sonuc;
}

/** The size of each page's printed area in mm, measured on small rasters (null: blank or no such page). */
export async function pageInkSizesMm(
  bayt: Uint8Array,
  sayfalar: readonly number[],
  ilerleme?: (biten: number, toplam: number) => void,
): Promise<Map<number, { width: number; height: number } | null>> {
  const sonuc = new Map<number, { width: number; height: number } | null>();
  const tekil = [...new Set(sayfalar)].sort((a, b) => a - b);
  if (tekil.length === 0) return sonuc;
  let biten = 0;
  await sayfalariOlc(
    bayt,
    tekil,
    (w, h) => Math.min(MUREKKEP_OLCUM_PX / w, MUREKKEP_OLCUM_PX / h),
    (n, veri, tw, th, mm) => {
      sonuc.set(n, murekkepOlcusu(murekkepKutusu(veri, tw, th), tw, th, mm.w, mm.h));
      ilerleme?.(++biten, tekil.length);
    },
    (n, sayi) => {
      if (Number.isInteger(n) && n >= 1 && n <= sayi) return false;
      sonuc.set(n, null);
      return true;
    },
  );
  return sonuc;
}

/** The weighted ink coverage of pages, as the device conversion of their rendered colours. */
let cizicininOkuyucusu: Promise<RasterCevirici | undefined> | null = null;
/**
 * How ink is read back from this renderer's pixels: its DeviceCMYK model sampled once per session
 * from the screen colours it gives a swatch page of known inks. Undefined (the plain rule) when the
 * swatches cannot be read.
 */
export function cizicininMurekkepOkuyucusu(): Promise<RasterCevirici | undefined> {
  cizicininOkuyucusu ??= (async () => {
    try {
      const d = await PDFDocument.create();
      const p = d.addPage([ORNEK_SAYFA_PT, ORNEK_SAYFA_PT]);
      p.node.set(PDFName.of('Contents'), d.context.register(d.context.stream(ornekSayfasiIcerigi())));
      const { doc, kapat } = await onizlemeBelgesiAc(await d.save());
      try {
        const liste = await (await doc.getPage(1)).getOperatorList();
        const renkler = liste.fnArray.flatMap((fn, i) => (fn === OPS.setFillRGBColor ? [liste.argsArray[i]?.[0]] : []));
        const izgara = ornekIzgarasi(renkler);
        return izgara ? orneklerdenCevirici(izgara) : undefined;
      } finally {
        kapat();
      }
    } catch {
      return undefined;
    }
  })();
  return cizicininOkuyucusu;
}

export async function inkCoverageOf(
  bayt: Uint8Array,
  ciftler: readonly (readonly [number, number])[],
  ilerleme?: (biten: number, toplam: number) => void,
): Promise<MurekkepKaplamasi> {
  const gecerli = kaplamaCiftleri(ciftler);
  if (gecerli.length === 0) return { ...SIFIR_KAPLAMA };
  const olcumler: { kaplama: MurekkepKaplamasi; agirlik: number }[] = [];
  let biten = 0;
  const sayfalar = gecerli.map(([s]) => s);
  const agirliklar = gecerli.map(([, a]) => a);
  let sira = 0;
  const okuyucu = await cizicininMurekkepOkuyucusu();
  await sayfalariOlc(
    bayt,
    sayfalar,
    (w, h) => Math.min(MUREKKEP_OLCUM_PX / w, MUREKKEP_OLCUM_PX / h),
    (_n, veri) => {
      olcumler.push({ kaplama: murekkepKaplamasi(veri, okuyucu), agirlik: agirliklar[sira - 1] });
      ilerleme?.(++biten, gecerli.length);
    },
    (n, sayi) => {
      sira++;
      return n > sayi;
    },
  );
  return olcumler.length === 0 ? { ...SIFIR_KAPLAMA } : agirlikliKaplama(olcumler);
}
