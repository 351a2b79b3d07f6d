// The light copies of heavy sources, for looking only: each page drawn once as a JPEG of at most
// 2200 px, its boxes kept, and its thumbnail cached under the source on the way. Exports and
// prints never see a copy.

import { PDFDocument } from 'pdf-lib';

import { iskeletBilgisi } from '../sources/iskeletBilgisi';
import {
  copyBoxes,
  KOPYA_ALANI_YOK,
  KOPYA_URETILEMEDI,
  KopyaDeposu,
  kopyaOlcegi,
  kopyaTuvali,
  needsPreviewProxy,
  ONIZLEME_KOPYASI_KALITESI,
} from './onizlemeKopyasiKurallari';
import { kucukResimOlcegi } from './onizlemeKurallari';

/** The size that decides: a skeleton's stored size, else the byte length. */
export function onizlemeBoyutu(bayt: Uint8Array): number {
  return iskeletBilgisi(bayt)?.boyut ?? bayt.length;
}

function jpegBlobu(tuval: HTMLCanvasElement): Promise<Blob> {
  return new Promise((coz, reddet) =>
    tuval.toBlob((b) => (b && b.size > 0 ? coz(b) : reddet(new Error(KOPYA_URETILEMEDI))), 'image/jpeg', ONIZLEME_KOPYASI_KALITESI),
  );
}

/** A 220 px PNG thumbnail from a drawn canvas. */
function kanvastanKucukResim(tuval: HTMLCanvasElement): string {
  const o = kucukResimOlcegi(tuval.width, tuval.height);
  const k = document.createElement('canvas');
  k.width = Math.max(1, Math.round(tuval.width * o));
  k.height = Math.max(1, Math.round(tuval.height * o));
  const ctx = k.getContext('2d');
  if (!ctx) return '';
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(tuval, 0, 0, k.width, k.height);
  const url = k.toDataURL('image/png');
  k.width = 0;
  k.height = 0;
  return url;
}

export async function onizlemeKopyasiOlustur(bayt: Uint8Array, sayfaBitti: (sayfa: number) => void = () => {}): Promise<Uint8Array> {
  // The renderer loads with the first preview, not with the page.
  const { cacheThumbnail, medyaGorunumu, ortakBelgeyiKapat, sharedDocument } = await import('./onizlemeModulu');
  const [doc, lib] = await Promise.all([sharedDocument(bayt), PDFDocument.load(bayt, { ignoreEncryption: true, updateMetadata: false })]);
  if (!needsPreviewProxy(onizlemeBoyutu(bayt), doc.numPages)) return bayt;
  const yeni = await PDFDocument.create();
  const tuval = document.createElement('canvas');
  try {
    const libSayfalari = lib.getPages();
    for (let s = 1; s <= doc.numPages; s++) {
      const kaynak = libSayfalari[s - 1];
      const m = kaynak.getMediaBox();
      const sayfa = await doc.getPage(s);
      try {
        const kutu = [m.x, m.y, m.x + m.width, m.y + m.height] as const;
        const bir = medyaGorunumu(sayfa, kutu, 1, 0);
        const gorunum = medyaGorunumu(sayfa, kutu, kopyaOlcegi(bir.width, bir.height), 0);
        const { width, height } = kopyaTuvali(gorunum.width, gorunum.height);
        tuval.width = width;
        tuval.height = height;
        const ctx = tuval.getContext('2d');
        if (!ctx) throw new Error(KOPYA_ALANI_YOK);
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, width, height);
        await sayfa.render({ canvas: tuval, canvasContext: ctx, viewport: gorunum }).promise;
        const jpeg = await yeni.embedJpg(new Uint8Array(await (await jpegBlobu(tuval)).arrayBuffer()));
        const kucuk = kanvastanKucukResim(tuval);
        if (kucuk) cacheThumbnail(bayt, s, kucuk);
        sayfaBitti(s);
        const hedef = yeni.addPage([m.width, m.height]);
        hedef.drawImage(jpeg, { x: 0, y: 0, width: m.width, height: m.height });
        copyBoxes(kaynak, hedef);
      } finally {
        sayfa.cleanup();
      }
    }
  } finally {
    tuval.width = 0;
    tuval.height = 0;
  }
  const sonuc = await yeni.save();
  ortakBelgeyiKapat(bayt);
  return sonuc;
}

const onizlemeKopyalari = new KopyaDeposu({ boyut: onizlemeBoyutu, olustur: onizlemeKopyasiOlustur });

/** The bytes to preview: the source itself, or its light copy built once for all callers. */
export function previewBytes(bayt: Uint8Array): Promise<Uint8Array> {
  return onizlemeKopyalari.previewBytes(bayt);
}

/** Resolves when that page of the copy is drawn (its thumbnail is cached then), or when there is nothing to wait for. */
export function sayfaHazir(bayt: Uint8Array, sayfa: number): Promise<void> {
  return onizlemeKopyalari.sayfaHazir(bayt, sayfa);
}
