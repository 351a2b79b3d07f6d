// The output intent of a print export: the job's chosen CMYK profile, else the program's own when
// PDF/X-4 is on, else none; with the notes that tell the user what the file carries instead.

import type { CiktiProfili } from '../export/pdfx';
import type { RgbTaramasi } from '../export/rgbTarama';

/** What the step reads; the RGB measurement and the built-in profile load are the ones the dialog started. */
export interface CiktiAmaciGirdisi {
  pdfx4: boolean;
  /** The job's `ciktiProfili` (name and size joined by "|"), or none. */
  ciktiProfili?: string;
  renkProfiliniAl(id: string): Promise<CiktiProfili | null>;
  yerlesikRenkProfili(): Promise<CiktiProfili | null>;
  /** The RGB measurement taken when the dialog opened (null when it failed). */
  rgb?: Promise<RgbTaramasi | null> | RgbTaramasi | null;
}

export interface CiktiAmaciSonucu {
  ciktiAmaci?: CiktiProfili;
  pdfx?: { baslik: string };
}

export const YERLESIK_PROFIL_OKUNAMADI = 'PDF/X-4 işaretleri yazılamadı: programın renk profili okunamadı. PDF yine kaydedildi.';
export const PROFIL_YOK_DUZ =
  'Seçili renk profili bu bilgisayarda yok (Ayarlar → Renk profilleri); PDF çıktı amacı olmadan kaydedildi.';

export function profilYokPdfxNotu(yerlesikAd: string): string {
  return `Seçili renk profili bu bilgisayarda yok (Ayarlar → Renk profilleri); PDF/X-4 programın profiliyle (${yerlesikAd}) kaydedildi.`;
}

export function rgbPdfxNotu(sayi: number): string {
  return `Kaynak PDF'te RGB renkli öğe var (${sayi.toLocaleString('tr-TR')}): dosya PDF/X-4 olarak işaretlendi ama tam uyumlu sayılmaz. RIP RGB'yi kendi ayarıyla CMYK'ya çevirir; ofset için kaynağı CMYK hazırlamak daha güvenli.`;
}

async function sessiz<T>(is: () => Promise<T | null> | T | null | undefined): Promise<T | null> {
  try {
    return (await is()) ?? null;
  } catch {
    return null;
  }
}

/** The output intent and PDF/X marking of a print export titled `baslik`; adds its notes to `notlar`. */
export async function ciktiAmaciSecenekleri(notlar: string[], baslik: string, g: CiktiAmaciGirdisi): Promise<CiktiAmaciSonucu> {
  let profil: CiktiProfili | null = null;
  if (g.ciktiProfili) {
    profil = await sessiz(() => g.renkProfiliniAl(g.ciktiProfili!));
    if (!profil) {
      const yerlesik = g.pdfx4 ? await sessiz(() => g.yerlesikRenkProfili()) : null;
      // Without the program's profile the file gets no intent at all: say so, not that it used one.
      notlar.push(yerlesik ? profilYokPdfxNotu(yerlesik.ad) : PROFIL_YOK_DUZ);
    }
  }
  if (!profil && g.pdfx4) profil = await sessiz(() => g.yerlesikRenkProfili());
  if (g.pdfx4 && !profil) notlar.push(YERLESIK_PROFIL_OKUNAMADI);
  if (g.pdfx4 && profil) {
    // The measurement may still run when the button is pressed: wait for it rather than lose the note.
    const rgb = await sessiz(() => g.rgb);
    if (rgb && rgb.cihaz > 0) notlar.push(rgbPdfxNotu(rgb.cihaz));
  }
  const sonuc: CiktiAmaciSonucu = {};
  if (profil) sonuc.ciktiAmaci = profil;
  if (profil && g.pdfx4) sonuc.pdfx = { baslik };
  return sonuc;
}
