// What the export-worker browser test puts into the page: the page's own pool and assembly and a
// source maker, bundled by the test into one script that sets `window.__disaAktarim`.

export { DisaAktarimIscisiHatasi, iscilerleDisaAktar } from '../../ui/export/disaAktarimHavuzu';
export { tabakaPdfiOlustur } from '../../ui/export/tabakaPdfi';
export { sinamaKaynagi } from '../../ui/export/sinama/kaynakPdf';
export { defaultLayoutConfig } from '../../ui/imposition/duzenAyarlari';
