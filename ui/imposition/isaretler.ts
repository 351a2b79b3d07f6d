// The printer's marks as other parts of the program use them: the output assembly draws them on
// every face of a print PDF (never in cut files), the editor shows them and its guides. Every mark
// is geometry in millimetres from the sheet's top-left corner, y downward; nothing here draws.
// Callers import from here rather than from the modules behind it.

export type {
  Dikdortgen,
  IsaretCizgisi,
  IsaretGozu,
  IsaretYuzu,
  Murekkep,
  MurekkepDikdortgeni,
  SirtIsaretTuru,
  TabakaOlcusu,
} from './isaretTurleri';
export { benzersizKonumlar, boundingRect, rectOutsideSheet, rectsOverlap } from './isaretTurleri';

export { cropMarks, KESIM_ISARETLERI_DISARIDA, trimBoxes } from './kesimIsaretleri';

export type { SeritYamasi } from './renkSeridi';
export {
  alignOnEdge,
  COLOR_STRIP_PATCHES,
  colorStripPatches,
  inkPatchLabel,
  inkPreviewColor,
  resolveStripEdge,
  SERIT_ISARETLE_CAKISIYOR,
  SERIT_ISE_GELIYOR,
  SERIT_SIGMIYOR,
  slurPatchBars,
  STRIP_LENGTH,
  STRIP_PATCH_SIZE,
} from './renkSeridi';

export type { SirtAyarlari, SirtKonumu, SirtRengi } from './sirtIsaretleri';
export {
  cellPointMapper,
  SIRT_MUREKKEPLERI,
  SPINE_PREVIEW_COLORS,
  spineAnchor,
  spineGuides,
  spineLinePositions,
  spineMarkColor,
  spineMarkInk,
  spineMarks,
  spinePosition,
  varsayilanSirtAyari,
} from './sirtIsaretleri';

export type {
  GirisKenari,
  GirisYonu,
  YonOkuAyari,
  YonOkuCizimi,
  YonOkuDurumu,
  YonOkuYerlesimi,
} from './girisOku';
export {
  enYakinSerbestKonum,
  eyeMarkEngelleri,
  GIRIS_KENARI_ADLARI,
  girisKenari,
  girisYonuGuncelle,
  girisYonuIlkAyari,
  girisYonuMakineKenari,
  girisYonuNormallestir,
  YON_OKU_HARFLERI,
  YON_OKU_OLCULERI,
  yonOkuAyari,
  yonOkuCizimi,
  yonOkuDurumu,
  yonOkuEngelleri,
  yonOkuIcerigi,
  yonOkuIsareti,
  yonOkuKenardaDene,
  yonOkuKonumuBul,
  yonOkuMu,
  yonOkuSvgYollari,
  yonOkuYerlestir,
} from './girisOku';
export { tekSayfaPdfUri } from './tekSayfaPdf';

export type { BrosurKatlamasi, BrosurTuru, BrosurTuruBilgisi } from './brosurKatlama';
export {
  BROSUR_KATLAMALARI,
  brosurAcikMi,
  KATLAMA_PANELLERI_SIGMIYOR,
  katlamaCizgileri,
  katlamaCizgisiUret,
  katlamaIsaretleri,
  katlamaKonumlari,
  katlamaPanelleri,
  katlamaTersMi,
  VARSAYILAN_BROSUR,
} from './brosurKatlama';

export type { Kunye, KunyeAlani, KunyeBaglami, KunyeBilgileri, KunyeKosesi, YuzSecimi } from './kunye';
export {
  ciktiProfiliAdi,
  defaultKunyeAyari,
  KUNYE_ALANLARI,
  kunyeAnahtariKatla,
  kunyeAyariniDuzelt,
  kunyeKenarKonumu,
  kunyeKenarTuru,
  kunyeKoseKonumu,
  kunyeKutusu,
  kunyeMetni,
  kunyeYaziNoktasi,
  kunyeYuzdeMi,
  VARSAYILAN_KUNYE_KALIBI,
} from './kunye';

export type { DuzeltmeOnerisi, TasmaDurumu, TasmaTuru } from './tasmaKontrolu';
export { overflowFixes, sheetOverflow, sheetOverflowMessage, tasmaDurumuYuzlerden } from './tasmaKontrolu';
