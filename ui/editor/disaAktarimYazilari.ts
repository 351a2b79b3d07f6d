// The fonts of a print export: what the export dialog shows of the source's missing fonts (found in
// the program's library, on this computer or in a file the user chose for the job), and the font
// files a run hands to the output assembly, which embeds a font only when its glyphs and widths match.

import { yaziTipiAdayDosyalari, yaziTipiTaramasiniDaralt, type BulunanYazi, type YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';
import { secilenYaziTipleri, type SecilenYaziTipi } from '../preflight/secilenYaziTipleri';
import { kaynakYaziTipiTaramasi } from '../sources/kaynakTaramalari';

export interface DisaAktarimYaziHizmetleri {
  secilenYaziTipleri(isKimligi: string): SecilenYaziTipi[];
  kaynakYaziTipiTaramasi(bytes: Uint8Array, ek: readonly SecilenYaziTipi[]): Promise<YaziTaramasi | null>;
  yaziTipiAdayDosyalari(bulunan: readonly BulunanYazi[], notlar: string[]): Promise<SecilenYaziTipi[]>;
}

export const sayfaYaziHizmetleri: DisaAktarimYaziHizmetleri = {
  secilenYaziTipleri,
  kaynakYaziTipiTaramasi: (bytes, ek) => kaynakYaziTipiTaramasi(bytes, ek),
  yaziTipiAdayDosyalari,
};

/** The job's page list as the narrowing takes it: a blank slot keeps its place but names no page. */
const sayfaSirasi = (sira: readonly (number | null | undefined)[]) => sira.map((s) => s ?? 0);

/** The source's font scan with the job's chosen files, narrowed to the job's pages; null on failure. */
export async function disaAktarimYaziTaramasi(
  isKimligi: string,
  kaynak: Uint8Array,
  sira: readonly (number | null | undefined)[],
  h: DisaAktarimYaziHizmetleri = sayfaYaziHizmetleri,
): Promise<YaziTaramasi | null> {
  try {
    const t = await h.kaynakYaziTipiTaramasi(kaynak, h.secilenYaziTipleri(isKimligi));
    return t ? yaziTipiTaramasiniDaralt(t, sayfaSirasi(sira)) : null;
  } catch {
    return null;
  }
}

/**
 * The font files of one export run: this computer's files of the fonts the scan found there (a file
 * that cannot be read becomes a note), then the chosen files the scan matched to a font. Nothing
 * when there is none.
 */
export async function yaziTipiAdaylariniTopla(
  isKimligi: string,
  kaynak: Uint8Array,
  sira: readonly (number | null | undefined)[],
  notlar: string[],
  h: DisaAktarimYaziHizmetleri = sayfaYaziHizmetleri,
): Promise<SecilenYaziTipi[] | undefined> {
  const secilen = h.secilenYaziTipleri(isKimligi);
  const tarama = await disaAktarimYaziTaramasi(isKimligi, kaynak, sira, h);
  if (!tarama) return undefined;
  const bilgisayar = await h.yaziTipiAdayDosyalari(tarama.bulunan, notlar);
  const kullanilan = new Set(tarama.bulunan.flatMap((b) => (b.secilen ? [b.dosya] : [])));
  const liste = [...bilgisayar, ...secilen.filter((s) => kullanilan.has(s.aday.dosya))];
  return liste.length > 0 ? liste : undefined;
}
