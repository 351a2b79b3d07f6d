// The operations a font inventory reads, taken from the full tokenizer's operation records: the
// reference the lean scan `yaziIslemleriniTara` is held against.

import {
  adOgesiMi,
  DESEN_SEC,
  DURUM_SEC,
  GERI_YUKLE,
  icerikKomutlari,
  KAYDET,
  NESNE_CIZ,
  YAZI_GOSTER,
  YAZI_SEC,
  type YaziIslemi,
} from '../icerikKomutlari';

const TURLER = new Map<string, number>([
  ['Tj', YAZI_GOSTER],
  ['TJ', YAZI_GOSTER],
  ["'", YAZI_GOSTER],
  ['"', YAZI_GOSTER],
  ['q', KAYDET],
  ['Q', GERI_YUKLE],
  ['Tf', YAZI_SEC],
  ['gs', DURUM_SEC],
  ['Do', NESNE_CIZ],
  ['scn', DESEN_SEC],
  ['SCN', DESEN_SEC],
]);

export function yaziIslemleriniTamOkuyucuylaTara(veri: Uint8Array, geri: (islem: YaziIslemi) => void): void {
  for (const k of icerikKomutlari(veri)) {
    const tur = TURLER.get(k.op);
    if (tur === undefined) continue;
    const ilk = k.args[0];
    const son = k.args[k.args.length - 1];
    geri({
      tur,
      bas: k.bas,
      son: k.son,
      ilkAd: tur === YAZI_SEC && adOgesiMi(ilk) ? ilk.ad : undefined,
      sonAd: tur >= DURUM_SEC && adOgesiMi(son) ? son.ad : undefined,
      kodTablosu: null,
      kodlar: null,
      kodlarOkundu: false,
    });
  }
}
