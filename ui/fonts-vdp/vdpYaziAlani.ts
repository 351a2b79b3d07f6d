// The font library's part in the variable-data output: a field's font source and its key, the
// file read and embedded as a subset, the installed list loaded when a field needs it, and the
// missing-glyph test.

import type { VdpYaziTipiAlani } from '../export/degiskenVeri';
import { yaziTipiniAltKumeGom } from './cff';
import { alanYaziTipi, cizimleriOkunurBaytlar, eksikHarfler, sistemYaziTipleri, yaziTipiBaytlari, yaziTipiKaynakAnahtari } from './vdpYaziTipleri';

export const vdpYaziTipiAlani: VdpYaziTipiAlani = {
  alanYaziTipi(alan) {
    const y = alanYaziTipi(alan);
    return {
      anahtar: yaziTipiKaynakAnahtari(y.kaynak),
      ad: y.ad,
      dejavu: y.kaynak.tur === 'dejavu' ? (y.kaynak.kalin ? 'bold' : 'regular') : null,
      sahteKalin: y.sahteKalin,
      sahteItalik: y.sahteItalik,
      sistem: y.kaynak.tur === 'sistem',
    };
  },
  async gom(alan, belge, kitaplik) {
    return yaziTipiniAltKumeGom(belge, cizimleriOkunurBaytlar(await yaziTipiBaytlari(alanYaziTipi(alan).kaynak, kitaplik)));
  },
  sistemYaziTipleriniYukle: () => sistemYaziTipleri(),
  eksikHarfler,
};
