// Typing sessions: which text box the user is typing in right now, so that the editor's undo
// history can fold a run of keystrokes in one box into one step. A page-wide record of the last
// input event, a counter that rises at every focus change, and an explicit context a delayed
// commit sets while it runs.

export const YAZI_KUTUSU_TURLERI: readonly string[] = ['text', 'number', 'search', 'tel', 'url', 'email', ''];
/** How old the last input may be to still count as typing, ms. */
export const YAZMA_TAZELIGI_MS = 300;

export interface YazmaBaglami {
  kutu: Element;
  oturum: number;
  geriAlma: boolean;
}

interface SonGirdi {
  hedef: Element;
  tur: string;
  zaman: number;
  oturum: number;
}

let oturum = 0;
let sonGirdi: SonGirdi | null = null;
let acikBaglam: YazmaBaglami | null = null;
let kuruldu = false;

function kur(): void {
  if (kuruldu || typeof document === 'undefined') return;
  kuruldu = true;
  const artir = () => void oturum++;
  document.addEventListener('focusin', artir, true);
  document.addEventListener('focusout', artir, true);
  document.addEventListener(
    'input',
    (e) => {
      if (!(e.target instanceof Element)) return;
      sonGirdi = { hedef: e.target, tur: (e as InputEvent).inputType ?? '', zaman: performance.now(), oturum };
    },
    true,
  );
}
kur();

function yaziKutusuMu(el: Element): boolean {
  if (el instanceof HTMLTextAreaElement) return true;
  if (!(el instanceof HTMLInputElement)) return false;
  return YAZI_KUTUSU_TURLERI.includes(el.getAttribute('type')?.toLowerCase() ?? '');
}

function sonGirdiBaglami(): YazmaBaglami | null {
  if (!sonGirdi) return null;
  return { kutu: sonGirdi.hedef, oturum: sonGirdi.oturum, geriAlma: sonGirdi.tur === 'historyUndo' || sonGirdi.tur === 'historyRedo' };
}

/** The current typing context, or null when the change does not come from typing. */
export function yazmaOturumu(): YazmaBaglami | null {
  if (acikBaglam) return acikBaglam;
  if (!sonGirdi) return null;
  if (performance.now() - sonGirdi.zaman > YAZMA_TAZELIGI_MS) return null;
  if (!yaziKutusuMu(sonGirdi.hedef) || document.activeElement !== sonGirdi.hedef) return null;
  return sonGirdiBaglami();
}

/** Runs a delayed commit of a box as typing in that box. */
export function yazmaIleCalistir<T>(kutu: Element | null, is: () => T): T {
  const onceki = acikBaglam;
  acikBaglam = kutu && sonGirdi?.hedef === kutu ? sonGirdiBaglami() : null;
  try {
    return is();
  } finally {
    acikBaglam = onceki;
  }
}
