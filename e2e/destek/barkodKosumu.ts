// What the barcode-worker browser test puts into the page: the page's own barcode preparation and
// encoder, bundled by the test into one script that sets `window.__barkod`.

export {
  barkodIsciOrtaminiAyarla,
  barkodlariHazirla,
  barkodOnbellegi,
  barkodHataIletisi,
  hazirBarkod,
} from '../../ui/fonts-vdp/barkodHazirligi';
export { barkodKutuphanesi, barkodUret } from '../../ui/fonts-vdp/barkod';
