// The job barcode as the output assembly calls it, once per front face.

import type { IsBarkoduKancasi } from '../export/kancalar';
import type { IsBarkodu } from '../imposition/duzenAyarlari';
import { isBarkoduKonumUyarisi, isBarkoduKutusu, isBarkoduMetni, isBarkodunuCiz, isBarkoduUret } from './isBarkodu';

export const isBarkoduKancasi: IsBarkoduKancasi = {
  kutu: (c, yuz) => isBarkoduKutusu(c.isBarkodu as IsBarkodu, { w: yuz.width, h: yuz.height }),
  // The marks the face prints (none without a layout) are judged with the sheet edge and the work.
  konumUyarisi: (c, yuz) =>
    isBarkoduKonumUyarisi(
      isBarkoduKutusu(c.isBarkodu as IsBarkodu, { w: yuz.width, h: yuz.height }),
      yuz,
      yuz.cells,
      c.bleed || 0,
      c.mode !== 'none' && Array.isArray(c.eyeMarks) ? c.eyeMarks : [],
      yuz.sheet + 1,
    ),
  metin: isBarkoduMetni,
  async ciz(_b, sayfa, yuz, metin, kutu, yazi) {
    isBarkodunuCiz(sayfa, await isBarkoduUret(metin), kutu, yuz.height, yazi, metin);
  },
};
