// Font files the operator picks for a job whose PDF uses a font it does not embed (the customer's
// own .ttf or .otf): each file is tested against the PDF's font name and its embedding licence and,
// when it passes, kept for that job while the page lives. Nothing is stored: a reload forgets them.
// The font scan and the export then use them as candidates; whether a file's glyphs and widths
// match is decided there, per font.

import { altKumeOnekisiz } from '../fonts-vdp/yaziTipiModeli';
import { adayAnahtarlari, gommeIzniEngeli, SECILEN_YAZI_TIPI_ONEKI, yaziTipiAnahtari, type YaziAdayi } from '../fonts-vdp/yaziTipiGomme';
import { BOZUK_YAZI_TIPI, harfCizimiEngeli, yaziTipiDosyasiniOku } from '../fonts-vdp/sfntOzeti';

/** The largest font file read: the host's limit for installed fonts. */
export const EN_BUYUK_YAZI_TIPI_DOSYASI = 40 * 1_048_576;

export interface SecilenYaziTipi {
  aday: YaziAdayi;
  bayt: Uint8Array;
}

export type SecilenYaziSonucu = { tamam: true; yazi: SecilenYaziTipi } | { tamam: false; sebep: string };

const isler = new Map<string, SecilenYaziTipi[]>();
let sayac = 0;

/** The files registered for a job (empty when none). */
export function secilenYaziTipleri(isKimligi: string): SecilenYaziTipi[] {
  return [...(isler.get(isKimligi) ?? [])];
}

/** The file part of a chosen file's id: letters, digits, ".", "_", blank and "-" kept, 80 at most. */
export function secilenDosyaAdi(ad: string): string {
  const temiz = [...ad.replace(/[^\p{L}\p{N}._ -]/gu, '_')].slice(0, 80).join('');
  return temiz || 'yazi-tipi';
}

function ayniBaytlar(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

const sonNoktasiz = (s: string) => s.replace(/[.\s]+$/, '');

/** Tests a picked file against the PDF's font `yaziAdi` and registers it for the job. */
export function secilenYaziTipiniEkle(isKimligi: string, dosyaAdi: string, bayt: Uint8Array, yaziAdi: string): SecilenYaziSonucu {
  // A picked file of any size would be read whole; the host refuses installed fonts above this too.
  if (bayt.length > EN_BUYUK_YAZI_TIPI_DOSYASI) return { tamam: false, sebep: sonNoktasiz(BOZUK_YAZI_TIPI) };
  let ozet;
  try {
    ozet = yaziTipiDosyasiniOku(bayt);
  } catch (e) {
    return { tamam: false, sebep: sonNoktasiz(e instanceof Error ? e.message : String(e)) };
  }
  const adlar = { psAdi: ozet.psAdi, aile: ozet.aile, stil: ozet.stil, tipoAile: ozet.tipoAile, tipoStil: ozet.tipoStil };
  const pdfAdi = altKumeOnekisiz(yaziAdi);
  if (!adayAnahtarlari(adlar).has(yaziTipiAnahtari(pdfAdi))) {
    return { tamam: false, sebep: `adı tutmuyor (PDF'te "${pdfAdi}", dosyada "${ozet.psAdi || ozet.aile || '?'}")` };
  }
  const engel = gommeIzniEngeli(ozet.fsType);
  if (engel) return { tamam: false, sebep: engel };
  const cizim = harfCizimiEngeli(bayt);
  if (cizim) return { tamam: false, sebep: cizim };

  const liste = isler.get(isKimligi) ?? [];
  const var_ = liste.find((y) => ayniBaytlar(y.bayt, bayt));
  if (var_) return { tamam: true, yazi: var_ };
  sayac++;
  const yazi: SecilenYaziTipi = {
    aday: {
      dosya: `${SECILEN_YAZI_TIPI_ONEKI}${String(sayac).padStart(6, '0')}:${secilenDosyaAdi(dosyaAdi)}`,
      ...adlar,
      fsType: ozet.fsType,
      cizgi: ozet.tur === 'cff' ? 'cff' : 'glyf',
      koleksiyon: false,
    },
    bayt,
  };
  isler.set(isKimligi, [...liste, yazi]);
  return { tamam: true, yazi };
}
