// What the print-export browser test puts into the page: the page's own export run with its real
// services, the store client to keep a job as a skeleton, and the layout helpers, bundled by the
// test into one script that sets `window.__baski`.

export { baskiPdfiDisaAktar } from '../../ui/editor/baskiDisaAktarimi';
export { baskiDisaAktarimHizmetleri, disaAktarimOlcumleriniBaslat } from '../../ui/editor/disaAktarimHizmetleri';
export { IlerlemeDeposu } from '../../ui/editor/disaAktarmaIlerlemesi';
export { iscilerleDisaAktar } from '../../ui/export/disaAktarimHavuzu';
export { renkProfiliEkle } from '../../ui/export/renkProfilleri';
export { defaultLayoutConfig } from '../../ui/imposition/duzenAyarlari';
export { loadPageGeometries } from '../../ui/imposition/sayfaOlcumu';
export { buildSheetFaces } from '../../ui/imposition/tabaka';
export { baytlariDepoyaYaz, iskeletBilgisi, iskeletMi, isPdfiniOku, kaynakDeposu } from '../../ui/sources/sayfaDeposu';
