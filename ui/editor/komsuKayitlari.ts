// The one place where the rooms the editor leans on plug their own functions in
// (`komsuHizmetleriniKur`). The editor's screen imports this module; a room not listed here still
// answers with its stand-in.

import { sayfaGorselDeposu, vdpGorselleriniOku } from '../fonts-vdp/gorselDeposu';
import { yaziTipiBiciminiDenetle, yuklenenYaziTipiniDenetle } from '../fonts-vdp/vdpYaziTipleri';
import { komsuHizmetleriniKur } from './komsuHizmetler';

komsuHizmetleriniKur({
  yaziTipiBiciminiDenetle,
  yuklenenYaziTipiniDenetle,
  isGorselleriniOku: (isId) => sayfaGorselDeposu().isGorselleriniOku(isId),
  isGorselleriniYaz: (isId, varliklar) => sayfaGorselDeposu().isGorselleriniYaz(isId, varliklar),
  isGorselleriniSil: (isId) => sayfaGorselDeposu().isGorselleriniSil(isId),
  vdpGorselleriniOku: (dosyalar, ilerleme) => vdpGorselleriniOku(dosyalar, ilerleme),
});
