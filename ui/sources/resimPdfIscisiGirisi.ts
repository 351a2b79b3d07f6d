// The image-to-PDF worker's message handler: each request names a file; the worker reads it,
// prepares its one-page PDF (or answers that a TIFF is converted on the main thread) and posts the
// result with the PDF's buffer transferred. It keeps no state between requests.

import { resimPdfiHazirla, type ResimPdfSonucu } from './resimPdf';

/** A file as the message channel copies it. */
export interface OkunabilirDosya {
  readonly name: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface ResimPdfIstekIletisi {
  no: number;
  ad: string;
  dosya: OkunabilirDosya;
}

export type ResimPdfSonucIletisi = { no: number; tur: 'bitti'; sonuc: ResimPdfSonucu } | { no: number; tur: 'hata'; ileti: string };

export type Gonderici = (ileti: ResimPdfSonucIletisi, aktar: Transferable[]) => void;

export async function resimPdfIscisiGirisi(istek: ResimPdfIstekIletisi, gonder: Gonderici): Promise<void> {
  try {
    const bytes = new Uint8Array(await istek.dosya.arrayBuffer());
    const sonuc = await resimPdfiHazirla(istek.ad, bytes);
    gonder({ no: istek.no, tur: 'bitti', sonuc }, sonuc.tur === 'pdf' ? [sonuc.pdf.buffer as ArrayBuffer] : []);
  } catch (hata) {
    gonder({ no: istek.no, tur: 'hata', ileti: hata instanceof Error ? hata.message : String(hata) }, []);
  }
}
