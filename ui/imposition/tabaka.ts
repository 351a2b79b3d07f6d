// The sheet builder's public face: the types of faces and cells and every operation other parts of
// the program build on. Callers import from here rather than from the modules behind it.

export type {
  SaskinDizilim,
  TabakaGozu,
  TabakaSecenekleri,
  TabakaYuzu,
  YerlesimBlogu,
} from './tabakaTurleri';
export { TabakaHatasi } from './tabakaTurleri';
export { alternateRotation, layoutBlock, positionOffset } from './blok';
export { imposeSheetFaces, sourceSizedFaces } from './tabakaDizici';
export {
  ADETLER_SIFIR_MESAJI,
  buildSheetFaces,
  copiesPerDesign,
  expandedOrder,
  expandVdpOrder,
  fixedFacePages,
  isPairedDuplex,
  movePagePair,
  pageQuantity,
  quantityOrderIndices,
  quantityTotals,
  vdpCardConfig,
  vdpCardTotals,
  vdpKayitSayisi,
  vdpPrintCounts,
  vdpRepeatsWholeJob,
  vdpRowsAndCards,
} from './miktar';
export type { VdpSirasi } from './miktar';
export {
  bestGridRotation,
  layoutFitsSheet,
  multiLayoutForSheet,
  orientationSuggestion,
  SAYFA_SIGMIYOR_MESAJI,
  sheetCapacity,
  signatureGroups,
  splitSheetGroups,
} from './sigdirma';
export type { Kapasite, YonOnerisi } from './sigdirma';
export {
  activeStagger,
  ovalStaggerPitch,
  SASKIN_ADLARI,
  staggerLayout,
  staggerPitch,
} from './saskin';
export {
  CIFT_YUZ_EBAT_MESAJI,
  copiesPerSheet,
  dieSlotSize,
  flowMixedSizes,
  KARISIK_EBAT_DUZEN_MESAJI,
  mixedSizeModeError,
  mostCommonPageSize,
  repeatCount,
  sayfaSigmiyorMesaji,
  TABAKADA_YER_YOK_MESAJI,
} from './karisikEbat';
export type { Ebat } from './karisikEbat';
export * from './otoTasma';
