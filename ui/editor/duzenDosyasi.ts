// Layout files: a job's whole effective layout in a JSON file, to restore it on the same PDF later
// or to lay it over another PDF as a template. A file is outside input: everything in it is checked
// before it reaches the change function, which validates the result once more.

import { normalizeBackFlip, normalizePattern, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { Birim } from '../imposition/birimler';
import { validateLayoutConfig } from '../imposition/dogrulama';
import { buildSheetFaces } from '../imposition/miktar';
import { TabakaHatasi } from '../imposition/tabakaTurleri';
import type { SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import { sablonuUygula, sayfaGeometrileriUyuyor, type Sablon } from './sablonlar';

export const DUZEN_DOSYASI_UYGULAMASI = 'VelmarQuin';
export const ESKI_UYGULAMA_ADI = 'Vesmarin';
export const DUZEN_DOSYASI_SURUMU = 2;
export const DUZEN_DOSYASI_EKI = '_duzen.json';

export const DUZEN_KAYDEDILDI = 'Düzen dosyası kaydedildi.';
export const DUZEN_KAYDEDILEMEDI = 'Düzen dosyası kaydedilemedi; başka bir klasör seçip yeniden dene.';
export const DUZEN_OKUNAMADI = 'Düzen dosyası okunamadı: dosya bozuk ya da VelmarQuin düzen dosyası değil.';
export const GECERLI_DUZEN_DOSYASI_SEC = 'Geçerli bir VelmarQuin düzen dosyası seç.';
export const AYNI_PDF_BILDIRIMI =
  'Düzen dosyası bu PDF’in: düzen, Excel verisi, adetler, sayfa sırası ve sabit yüz geri yüklendi (değişken veri görselleri dosyaya girmez).';
export const BASKA_PDF_BILDIRIMI =
  'Düzen dosyası başka bir PDF’in: yalnız düzen uygulandı; bu işin sayfa sırası, adetleri ve verisi korundu.';

/** The file's text: the effective layout, two-space indented. */
export function duzenDosyasiMetni(etkin: DuzenAyarlari): string {
  return JSON.stringify({ app: DUZEN_DOSYASI_UYGULAMASI, version: DUZEN_DOSYASI_SURUMU, config: etkin }, null, 2);
}

export function duzenDosyasiAdi(isAdi: string): string {
  return isAdi + DUZEN_DOSYASI_EKI;
}

function nesneMi(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** A page list of the file as far as it can be compared; anything else means "another PDF". */
function geometrilerOkunur(v: unknown): v is SayfaGeometrisi[] {
  return Array.isArray(v) && v.every((g) => nesneMi(g) && Number.isFinite(g.width) && Number.isFinite(g.height));
}

/** A refusal the builder worded for the user, not a script error. */
function cumleMi(hata: unknown): hata is Error {
  if (hata instanceof TabakaHatasi) return hata.message !== '';
  return (
    hata instanceof Error &&
    hata.message !== '' &&
    !(hata instanceof TypeError || hata instanceof RangeError || hata instanceof ReferenceError || hata instanceof SyntaxError)
  );
}

export type DuzenDosyasiSonucu = { hata: string } | { ayar: DuzenAyarlari; ayniPdf: boolean; bildirim: string };

/**
 * Reads a layout file's text against the job: the new whole layout, or the sentence that refuses
 * the file. `olculen` are the editor's measured geometries, else the source's stored ones.
 */
export function duzenDosyasiniCoz(
  metin: string,
  etkin: DuzenAyarlari,
  olculen: readonly SayfaGeometrisi[] | undefined,
  birim: Birim,
): DuzenDosyasiSonucu {
  let veri: unknown;
  try {
    veri = JSON.parse(metin);
  } catch {
    return { hata: DUZEN_OKUNAMADI };
  }
  if (!nesneMi(veri) || (veri.app !== DUZEN_DOSYASI_UYGULAMASI && veri.app !== ESKI_UYGULAMA_ADI) || veri.version !== DUZEN_DOSYASI_SURUMU) {
    return { hata: GECERLI_DUZEN_DOSYASI_SEC };
  }
  if (!nesneMi(veri.config)) return { hata: GECERLI_DUZEN_DOSYASI_SEC };
  const dosya = veri.config;
  const ustler = dosya.pageOverrides;
  const ustlerOkunur = ustler === undefined || ustler === null || nesneMi(ustler);
  const ayni =
    ustlerOkunur &&
    geometrilerOkunur(dosya.pageGeometries) &&
    sayfaGeometrileriUyuyor(dosya.pageGeometries, olculen, ustler as DuzenAyarlari['pageOverrides']);
  const { pageGeometries: _g, ...ayarlar } = dosya;
  let ayar: DuzenAyarlari;
  if (ayni) {
    ayar = { ...etkin, ...ayarlar, pageGeometries: etkin.pageGeometries, pattern: normalizePattern(ayarlar.pattern) } as DuzenAyarlari;
    if (!ayar.pageGeometries) delete ayar.pageGeometries;
    if (ayarlar.backFlip !== undefined) ayar.backFlip = normalizeBackFlip(ayarlar.backFlip);
  } else {
    const yama = sablonuUygula(ayarlar as Sablon, etkin);
    ayar = { ...etkin } as DuzenAyarlari;
    for (const [k, v] of Object.entries(yama)) (ayar as unknown as Record<string, unknown>)[k] = v;
    ayar.pattern = normalizePattern(ayarlar.pattern);
  }
  // The builder is only asked about a layout that validates: its own refusals are sentences, a
  // value of the wrong kind would otherwise reach it as a script error.
  const hatalar = validateLayoutConfig(ayar, birim);
  if (hatalar.length > 0) return { hata: hatalar[0] };
  try {
    buildSheetFaces(ayar);
  } catch (hata) {
    return { hata: cumleMi(hata) ? hata.message : GECERLI_DUZEN_DOSYASI_SEC };
  }
  return { ayar, ayniPdf: !!ayni, bildirim: ayni ? AYNI_PDF_BILDIRIMI : BASKA_PDF_BILDIRIMI };
}
