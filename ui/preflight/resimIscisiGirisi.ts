// The image worker's message handler: each job runs through the page image codec and its result
// goes back under the job's number, the new data's buffer transferred. It keeps no state between
// jobs but the JPEG decoder module.

import { resimIsiniCalistir } from './resimKodlayici';
import type { ResimIsIletisi, ResimSonucIletisi } from './resimIsleri';
import type { ResimIsiSonucu } from './resimKucultme';

export type ResimGonderici = (ileti: ResimSonucIletisi, aktar: Transferable[]) => void;

export async function resimIscisiGirisi(ileti: ResimIsIletisi, gonder: ResimGonderici): Promise<void> {
  let s: ResimIsiSonucu;
  try {
    s = await resimIsiniCalistir(ileti.is);
  } catch (e) {
    s = { hata: e instanceof Error ? e.message : String(e) };
  }
  gonder({ no: ileti.no, s }, 'veri' in s ? [s.veri.buffer as ArrayBuffer] : []);
}
