// Which keys the browser must not act on, the shell's shortcut texts, the window title and tab
// cycling: pure rules over plain key records, so they run in node.

/** The fields of a key event the rules read. */
export interface TusBilgisi {
  key: string;
  code?: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
  shiftKey?: boolean;
}

const HER_ZAMAN = new Set([
  'F3',
  'F5',
  'F7',
  'BrowserRefresh',
  'BrowserBack',
  'BrowserForward',
  'BrowserHome',
  'BrowserSearch',
  'BrowserFavorites',
]);
const ALT_ILE = new Set(['ArrowLeft', 'ArrowRight', 'Home']);
const CTRL_HARFLERI = new Set('rpfgujhdntlkoesw'.split(''));
const CTRL_TUSLARI = new Set(['Tab', 'PageUp', 'PageDown', '+', '=', '-', '_', '0']);
const CTRL_KODLARI = new Set(['NumpadAdd', 'NumpadSubtract', 'Numpad0', 'Equal', 'Minus', 'Digit0']);
const CTRL_SHIFT_HARFLERI = new Set(['b', 'o']);

function tekKarakterKucuk(key: string): string {
  return key.length === 1 ? key.toLowerCase() : key;
}

/** Reload, history, zoom, print, find and the like: the page prevents their default. */
export function tarayiciTusuMu(e: TusBilgisi): boolean {
  if (HER_ZAMAN.has(e.key)) return true;
  if (e.altKey && !e.ctrlKey && !e.metaKey && ALT_ILE.has(e.key)) return true;
  if (e.ctrlKey || e.metaKey) {
    const k = tekKarakterKucuk(e.key);
    if (CTRL_HARFLERI.has(k) || CTRL_TUSLARI.has(e.key) || (e.code !== undefined && CTRL_KODLARI.has(e.code))) return true;
    if (e.shiftKey && (e.key === 'Delete' || CTRL_SHIFT_HARFLERI.has(k))) return true;
  }
  return false;
}

export function yardimTusuMu(e: TusBilgisi): boolean {
  return e.key === 'F1' && !e.ctrlKey && !e.metaKey && !e.altKey;
}

export const KISAYOLLAR = {
  isEkle: 'Ctrl+O',
  disaAktar: 'Ctrl+E',
  duzeniKaydet: 'Ctrl+S',
  sekmeKapat: 'Ctrl+W',
  sonrakiSekme: 'Ctrl+Tab',
} as const;

export function kisayolluBaslik(metin: string, kisayol?: string): string {
  return kisayol ? `${metin} (${kisayol})` : metin;
}

export const PROGRAM_ADI = 'VelmarQuin';

export function pencereBasligi(ad?: string | null): string {
  const temiz = (ad ?? '').trim();
  return temiz ? `${temiz} — ${PROGRAM_ADI}` : PROGRAM_ADI;
}

export const EV = 'home';
export type EtkinSekme = typeof EV | string;

/** The entry of "home" followed by the open tabs that lies `adim` places after `simdiki`, wrapping. */
export function sekmeKaydir(acikSekmeler: readonly string[], simdiki: EtkinSekme, adim: 1 | -1): EtkinSekme {
  const liste = [EV, ...acikSekmeler];
  const yer = Math.max(0, liste.indexOf(simdiki));
  return liste[(yer + adim + liste.length) % liste.length];
}

/** The elements that take part in the focus trap. */
export const ODAKLANABILIR_SECICI =
  'button:not([disabled]), [href], input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export type KisayolEylemi = { tur: 'kisayolListesi' } | { tur: 'dosyaSec' } | { tur: 'sekmeKapat' } | { tur: 'sekme'; adim: 1 | -1 } | null;

/**
 * The shell's global shortcut a key press asks for, given whether a dialog is open. F1 is always
 * the shell's (its answer is the shortcut list only without a dialog).
 */
export function kisayolEylemi(e: TusBilgisi, dialogAcik: boolean): KisayolEylemi | 'yut' {
  if (yardimTusuMu(e)) return dialogAcik ? 'yut' : { tur: 'kisayolListesi' };
  if (!(e.ctrlKey || e.metaKey) || e.altKey || dialogAcik) return null;
  const k = tekKarakterKucuk(e.key);
  if (k === 'o' && !e.shiftKey) return { tur: 'dosyaSec' };
  if (k === 'w' && !e.shiftKey) return { tur: 'sekmeKapat' };
  if ((e.key === 'Tab' && !e.shiftKey) || e.key === 'PageDown') return { tur: 'sekme', adim: 1 };
  if (e.key === 'PageUp' || (e.key === 'Tab' && e.shiftKey)) return { tur: 'sekme', adim: -1 };
  return null;
}
