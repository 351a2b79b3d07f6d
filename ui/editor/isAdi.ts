// Job names as they are given: a file's name, a typed name, a copy's name, a name from a backup.
// Invisible characters that turn the writing direction (a right-to-left override can make
// "fatura‮fdp.exe" read "fatura exe.pdf") are taken out, and a name with nothing visible left
// is refused where the user typed it and replaced where a name was only carried along.

/** The explicit direction marks, embeddings, overrides and isolates of Unicode's bidi controls. */
const YON_DENETIMI = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
/** Nothing visible: blanks of any kind and the zero-width characters. */
const GORUNMEZ = /^[\s\u200b-\u200d\u2060\ufeff]*$/u;
const PDF_SONU = /\.pdf$/i;

export const ADSIZ_IS = 'Adsız iş';
export const IS_ADI_BOS = 'İş adı boş olamaz; görünen en az bir harf yaz. Ad değişmedi.';
export const IS_ADI_YON_TEMIZLENDI = 'İş adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.';

export interface TemizIsAdi {
  /** The name to use: the controls taken out and the ends trimmed, or the stand-in for a blank name. */
  ad: string;
  /** Direction controls were taken out. */
  yonTemizlendi: boolean;
  /** Nothing visible was left (before a final ".pdf"): `ad` is the stand-in. */
  bos: boolean;
}

/**
 * The name without direction controls and surrounding blanks. A name with nothing visible before
 * a final ".pdf" becomes "Adsız iş" (with ".pdf" when the name had it).
 */
export function isAdiniTemizle(ham: string): TemizIsAdi {
  const metin = typeof ham === 'string' ? ham : '';
  const yonTemizlendi = metin.search(YON_DENETIMI) >= 0;
  const temiz = yonTemizlendi ? metin.replace(YON_DENETIMI, '').trim() : metin.trim();
  const pdf = PDF_SONU.exec(temiz);
  const govde = pdf ? temiz.slice(0, -4) : temiz;
  if (GORUNMEZ.test(govde)) return { ad: ADSIZ_IS + (pdf ? '.pdf' : ''), yonTemizlendi, bos: true };
  return { ad: temiz, yonTemizlendi, bos: false };
}

/** The banner line about a name that came in changed, or null when it came in as it was. */
export function isAdiNotu(t: TemizIsAdi): string | null {
  if (t.bos) return `Adı boş (görünen harfi olmayan) bir iş "${t.ad}" adını aldı.`;
  if (t.yonTemizlendi) return `${t.ad}: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.`;
  return null;
}

/**
 * A name carried along from a file, a stored job or a backup: kept exactly as it was unless it
 * held direction controls or nothing visible; then the clean name and the line saying so.
 */
export function tasinanIsAdi(ham: string): { ad: string; not: string | null } {
  const t = isAdiniTemizle(ham);
  if (!t.yonTemizlendi && !t.bos) return { ad: ham, not: null };
  return { ad: t.ad, not: isAdiNotu(t) };
}
