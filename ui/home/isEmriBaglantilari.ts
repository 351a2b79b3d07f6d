// The job-ticket preparation of the jobs home over the page's own services: the job store, the
// page measuring, the skeleton registry and the output assembly. Each is loaded on first use, so
// the jobs home does not carry the PDF assembly until a ticket is asked for.

import type { IsKaydi } from '../editor/isKaydi';
import { tercihleriOku } from '../imposition/tercihler';
import { isEmriHazirla, type IsEmriHazirligi } from './isEmriHazirligi';

export async function sayfaIcinIsEmriHazirla(job: IsKaydi): Promise<IsEmriHazirligi> {
  const [{ isDeposu }, { loadPageGeometries }, { iskeletBilgisi }, { tabakaPdfiOlustur }] = await Promise.all([
    import('../shell/hizmetler'),
    import('../imposition/sayfaOlcumu'),
    import('../sources/iskeletBilgisi'),
    import('../export/tabakaPdfi'),
  ]);
  return isEmriHazirla(job, tercihleriOku().kesimMakineleri, {
    isiPdfiyleYukle: (j) => isDeposu().isiPdfiyleYukle(j, false, true, true),
    sayfaGeometrileri: loadPageGeometries,
    iskeletKaynagi: (b) => iskeletBilgisi(b)?.kimlik,
    tabakaPdfi: (b, c, yuz, kitaplik) => tabakaPdfiOlustur(b, c, yuz, undefined, kitaplik),
  });
}
