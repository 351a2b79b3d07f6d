// What the font-embedding browser test puts into the page: the scan, the host candidates and the
// output assembly, bundled by the test into one script that sets `window.__yaziGomme`.

export {
  adayYaziTipiBaytlari,
  adayYaziTipiKaynagi,
  bulunanYaziTipleriOzeti,
  gomulmemisYaziTipleriniTara,
  kitaplikYaziTipiKaynagi,
  yaziTipiAdayDosyalari,
  yaziTipiAdaylari,
  yaziTipiGommeAciklamasi,
  yaziTipiKaynaklariniBirlestir,
} from '../../ui/fonts-vdp/yaziTipiGomme';
export { tabakaPdfiOlustur } from '../../ui/export/tabakaPdfi';
export { defaultLayoutConfig } from '../../ui/imposition/duzenAyarlari';
export { PDFDocument, PDFName } from 'pdf-lib';
