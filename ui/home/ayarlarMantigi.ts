// The pure rules of the settings page: which old jobs the clean-up offers, its confirmation text,
// the sheet choice of the layout defaults, the unit sample and the company footer.

import type { IsKaydi } from '../editor/isKaydi';
import { UNIT_LABELS, formatInUnit, type Birim } from '../imposition/birimler';
import { samePaperSize, type KagitEbadi } from '../imposition/kagitEbatlari';

const GUN_MS = 86_400_000;

/** The ages the clean-up offers, in days; 90 is preselected. */
export const TEMIZLIK_GUNLERI = [30, 60, 90, 180, 365] as const;

type TemizlenecekIs = Pick<IsKaydi, 'id' | 'pinned' | 'updated' | 'created'>;

/**
 * The jobs the clean-up deletes: not pinned, not open in a tab (here or in another window), and
 * last changed (the later of `updated` and `created`) more than `gun` days before `simdi`.
 */
export function eskiIsleriBul<T extends TemizlenecekIs>(isler: readonly T[], gun: number, acik: Iterable<string>, simdi: number): T[] {
  const acikKume = new Set(acik);
  const sinir = simdi - gun * GUN_MS;
  return isler.filter((j) => {
    if (j.pinned === true || acikKume.has(j.id)) return false;
    const son = Math.max(typeof j.updated === 'number' ? j.updated : j.created, j.created);
    return son < sinir;
  });
}

/** The confirmation's second sentence: the first ten names, then how many more. */
export function temizlikOnayMetni(adlar: readonly string[], gun: number): string {
  const ilk = adlar.slice(0, 10).join(', ');
  const fazla = adlar.length > 10 ? ` ve ${adlar.length - 10} iş daha` : '';
  return (
    `Son düzenlemesi ${gun} günden eski, sabitlenmemiş işler: ${ilk}${fazla}. ` +
    "Bu işlem geri alınamaz; işlerin PDF'i ve ayarları bu bilgisayardan silinir. Emin değilsen önce yedek al."
  );
}

/** "Örnek: SRA3 tabaka 32 × 45 cm." */
export function birimOrnegi(birim: Birim): string {
  return `Örnek: SRA3 tabaka ${formatInUnit(320, birim)} × ${formatInUnit(450, birim)} ${UNIT_LABELS[birim]}.`;
}

/**
 * The entry of the sheet choice for a several-up sheet of w × h: the first paper of the list with
 * that size in the same orientation, or -1 ("Özel ölçü").
 */
export function cokTabakaSecimi(liste: readonly KagitEbadi[], w: number, h: number): number {
  return liste.findIndex((k) => samePaperSize(k, w, h) && Math.abs(k.width - w) < 0.01);
}

export type FirmaAltBilgisi = { tur: 'ekle' } | { tur: 'metin'; metin: string };

/** The company section's footer: offer to put the name into the slug, or say where it stands. */
export function firmaAltBilgisi(firma: string, kunyeKalibi: string): FirmaAltBilgisi {
  if (kunyeKalibi.includes('{Firma}')) {
    return { tur: 'metin', metin: 'Firma adı künye kalıbında. Künyeyi Ayarlar’dan ya da işin içinden açabilirsin.' };
  }
  if (firma.trim()) return { tur: 'ekle' };
  return { tur: 'metin', metin: 'Künyede kullanmak için Ayarlar → Künye kalıbına {Firma} {Telefon} {Web} yaz.' };
}
