// The page behaves like a desktop program: browser keys do nothing, pictures and links cannot be
// dragged out, every dialog (an element with aria-modal="true") traps the focus and closes with
// Esc, the focus moves into a dialog when it opens and back where it was when the last one closes.
// Installed once at start-up; the shell adds its own guards while it lives.

import { ODAKLANABILIR_SECICI, tarayiciTusuMu, yardimTusuMu } from './klavye';

export function gorunurMu(e: Element): boolean {
  const h = e as HTMLElement;
  return h.offsetWidth > 0 || h.offsetHeight > 0 || e.getClientRects().length > 0;
}

function gizliIcindeMi(e: Element): boolean {
  return e.closest('[hidden], [inert]') !== null;
}

/** The visible dialogs not inside a hidden or inert element, in document order. */
export function gorunurModallar(kok: ParentNode = document): HTMLElement[] {
  return [...kok.querySelectorAll<HTMLElement>('[aria-modal="true"]')].filter((e) => gorunurMu(e) && !gizliIcindeMi(e));
}

/** The dialog on top, or nothing. Screens ignore their own shortcuts while there is one. */
export function enUstModal(kok: ParentNode = document): HTMLElement | undefined {
  const liste = gorunurModallar(kok);
  return liste[liste.length - 1];
}

export function odaklanabilirler(kap: ParentNode): HTMLElement[] {
  return [...kap.querySelectorAll<HTMLElement>(ODAKLANABILIR_SECICI)].filter((e) => gorunurMu(e) && !gizliIcindeMi(e));
}

/** The dialog's close control: its first enabled [data-kapat], else a visible "Vazgeç" button. */
export function kapatmaDugmesi(dialog: Element): HTMLElement | undefined {
  const isaretli = [...dialog.querySelectorAll<HTMLElement>('[data-kapat]')].find((e) => !(e as HTMLButtonElement).disabled);
  if (isaretli) return isaretli;
  return [...dialog.querySelectorAll<HTMLButtonElement>('button')].find(
    (b) => !b.disabled && gorunurMu(b) && (b.textContent ?? '').trim() === 'Vazgeç',
  );
}

export const KISAYOLLAR_OLAYI = 'velmarquin-kisayollar';
export const HAKKINDA_OLAYI = 'velmarquin-hakkinda';

/** Opens the about dialog (the shell's additions draw it). */
export function hakkindaPenceresiniAc(): void {
  window.dispatchEvent(new Event(HAKKINDA_OLAYI));
}

export function kisayolListesiniAc(): void {
  window.dispatchEvent(new Event(KISAYOLLAR_OLAYI));
}

function metinAlaniMi(e: Element | null): boolean {
  if (!e) return false;
  if (e instanceof HTMLInputElement) return e.type !== 'checkbox' && e.type !== 'radio';
  return e instanceof HTMLTextAreaElement || e instanceof HTMLSelectElement;
}

let kuruldu = false;

export function genelKorumalariKur(masaustu: boolean): void {
  if (kuruldu) return;
  kuruldu = true;
  let hatirlanan: HTMLElement | null = null;
  let sonSayi = 0;
  let planli = false;

  window.addEventListener(
    'keydown',
    (e) => {
      if (tarayiciTusuMu(e) || yardimTusuMu(e)) e.preventDefault();
    },
    true,
  );
  if (!masaustu) {
    window.addEventListener(
      'wheel',
      (e) => {
        if (e.ctrlKey || e.metaKey) e.preventDefault();
      },
      { passive: false },
    );
  }
  document.addEventListener(
    'dragstart',
    (e) => {
      const t = e.target;
      if (t instanceof HTMLImageElement) e.preventDefault();
      else if (t instanceof HTMLAnchorElement && t.getAttribute('draggable') !== 'true') e.preventDefault();
    },
    true,
  );
  document.addEventListener(
    'focusin',
    (e) => {
      const t = e.target;
      if (!(t instanceof HTMLElement) || t === document.body) return;
      if (!t.closest('[aria-modal="true"]')) hatirlanan = t;
      if (t instanceof HTMLInputElement && !t.hasAttribute('autocomplete') && t.type !== 'password') {
        t.setAttribute('autocomplete', 'off');
      }
    },
    true,
  );
  // The focus trap.
  document.addEventListener(
    'keydown',
    (e) => {
      if (e.key !== 'Tab' || e.ctrlKey || e.metaKey || e.altKey) return;
      const dialog = enUstModal();
      if (!dialog) return;
      const liste = odaklanabilirler(dialog);
      if (liste.length === 0) return;
      const odak = document.activeElement as HTMLElement | null;
      const yer = odak ? liste.indexOf(odak) : -1;
      if (yer === -1) {
        if (!odak || odak === document.body || !dialog.contains(odak)) {
          e.preventDefault();
          (e.shiftKey ? liste[liste.length - 1] : liste[0]).focus();
        }
        return;
      }
      if (e.shiftKey && yer === 0) {
        e.preventDefault();
        liste[liste.length - 1].focus();
      } else if (!e.shiftKey && yer === liste.length - 1) {
        e.preventDefault();
        liste[0].focus();
      }
    },
    true,
  );
  // Esc clicks the top dialog's close control.
  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    const dialog = enUstModal();
    const dugme = dialog && kapatmaDugmesi(dialog);
    if (!dugme) return;
    e.preventDefault();
    e.stopPropagation();
    dugme.click();
  });
  // Dialog focus: into a dialog that opens, back where it was when the last one closes.
  const denetle = () => {
    planli = false;
    const modallar = gorunurModallar();
    const sayi = modallar.length;
    const ust = modallar[sayi - 1];
    const odak = document.activeElement;
    if (sayi > sonSayi && ust && !(odak && ust.contains(odak))) {
      const liste = odaklanabilirler(ust);
      const hedef = liste.find((x) => metinAlaniMi(x)) ?? liste[0];
      if (hedef) hedef.focus();
      else {
        ust.tabIndex = -1;
        ust.focus();
      }
    } else if (sayi === 0 && sonSayi > 0 && (!odak || odak === document.body) && hatirlanan?.isConnected) {
      hatirlanan.focus();
    }
    sonSayi = sayi;
  };
  new MutationObserver(() => {
    if (planli) return;
    planli = true;
    requestAnimationFrame(denetle);
  }).observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['hidden'] });
  document.documentElement.setAttribute('spellcheck', 'false');
}

/** The shell's own guards while it lives: no select-all and no context menu outside text fields. */
export function kabukKorumalariniKur(): () => void {
  const yaziMi = (t: EventTarget | null) =>
    t instanceof HTMLInputElement ||
    t instanceof HTMLTextAreaElement ||
    (t instanceof HTMLElement && (t.isContentEditable || t.closest('[contenteditable="true"]') !== null));
  const tus = (e: KeyboardEvent) => {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'a' && !yaziMi(e.target)) e.preventDefault();
  };
  const menu = (e: MouseEvent) => {
    const t = e.target;
    if (t instanceof Element && t.closest('.page-list')) return;
    if (yaziMi(t)) return;
    e.preventDefault();
  };
  window.addEventListener('keydown', tus);
  document.addEventListener('contextmenu', menu);
  return () => {
    window.removeEventListener('keydown', tus);
    document.removeEventListener('contextmenu', menu);
  };
}
