// The page's only user of the PDF renderer: one shared renderer worker started from a blob (never
// fetched from the asset server), a few shared open documents, and page thumbnails. A skeleton
// source is never handed to the renderer: its pages come from the host one by one.

import {
  GlobalWorkerOptions,
  PDFWorker,
  getDocument,
  type PDFDocumentLoadingTask,
  type PDFDocumentProxy,
  type PDFPageProxy,
} from 'pdfjs-dist';
import PDF_ISCISI_KAYNAGI from 'pdfjs-dist/build/pdf.worker.min.mjs?raw';
import { PDFDocument } from 'pdf-lib';

import { YAZI_TIPI_KLASORU } from '../fonts-vdp/standartYaziTipleri';
import { iskeletKomutu } from '../shell/kopru/komutlar';
import { iskeletBilgisi } from '../sources/iskeletBilgisi';
import { LruOnbellek } from '../sources/lruOnbellek';
import { IskeletBelgesi, SAYFA_PDF_EN_COK, type YuklemeGorevi } from './iskeletBelgesi';
import { OrtakBelgeler, PROXY_DETAIL, WASM_KLASORU, kucukResimOlcegi, tuvalBoyutu } from './onizlemeKurallari';

export { kaplamaSeviyesi, PREVIEW_MAX_PIXELS, PROXY_DETAIL, WASM_KLASORU } from './onizlemeKurallari';

const EKLEME_EN_COK = 512;
export const ONIZLEME_ALANI_YOK = 'PDF önizleme alanı oluşturulamadı.';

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
    await sayfa.render({ canvas: tuval, canvasContext: ctx, viewport: gorunum, background: 'rgba(0,0,0,0)' }).promise;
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
