// The job-ticket preparation of the jobs home over the page's own services: the job store, the
// page measuring, the variable-data image store, the skeleton registry and the output assembly. The assembly is loaded on first
// use, so the jobs home does not carry it until a ticket is asked for.

import type { IsKaydi } from '../editor/isKaydi';
import { sayfaGorselDeposu } from '../fonts-vdp/gorselDeposu';
import { loadPageGeometries } from '../imposition/sayfaOlcumu';
import { tercihleriOku } from '../imposition/tercihler';
import { isDeposu } from '../shell/hizmetler';
import { iskeletBilgisi } from '../sources/iskeletBilgisi';
import { isEmriHazirla, type IsEmriHazirligi } from './isEmriHazirligi';

export function sayfaIcinIsEmriHazirla(job: IsKaydi): Promise<IsEmriHazirligi> {
  return isEmriHazirla(job, tercihleriOku().kesimMakineleri, {
    isiPdfiyleYukle: (j) => isDeposu().isiPdfiyleYukle(j, false, true, true),
    sayfaGeometrileri: loadPageGeometries,
    gorselleriOku: (id) => sayfaGorselDeposu().isGorselleriniOku(id),
    iskeletKaynagi: (b) => iskeletBilgisi(b)?.kimlik,
    tabakaPdfi: async (b, c, yuz, kitaplik) => (await import('../export/tabakaPdfi')).tabakaPdfiOlustur(b, c, yuz, undefined, kitaplik),
  });
}
