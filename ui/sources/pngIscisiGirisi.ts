// The PNG worker's message handler: each request carries the bytes of one PNG; the worker checks
// and decodes it and posts the compressed colour and alpha back, their buffers transferred. It
// keeps nothing between requests.

import { cozulmusPngTamponlari, pngyiCoz, type CozulmusPng } from './pngCozumu';

export interface PngIstekIletisi {
  no: number;
  bayt: Uint8Array;
}

export type PngSonucIletisi = { no: number; tur: 'bitti'; sonuc: CozulmusPng } | { no: number; tur: 'hata'; ileti: string };

export async function pngIscisiGirisi(istek: PngIstekIletisi, gonder: (ileti: PngSonucIletisi, aktar: ArrayBuffer[]) => void): Promise<void> {
  try {
    const sonuc = await pngyiCoz(istek.bayt);
    gonder({ no: istek.no, tur: 'bitti', sonuc }, cozulmusPngTamponlari(sonuc));
  } catch (hata) {
    gonder({ no: istek.no, tur: 'hata', ileti: hata instanceof Error ? hata.message : String(hata) }, []);
  }
}
