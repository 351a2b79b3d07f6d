// The context menu of the jobs home and the editor: a menu at the pointer kept 8 px inside the
// window, one submenu at a time, full keyboard handling, and the focus handed back on closing.

import { Check, ChevronRight, type LucideIcon } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export const MENU_KENAR_PAYI = 8;

export interface MenuAyraci {
  tur: 'ayrac';
}

export interface AltMenu {
  tur: 'alt';
  ad: string;
  simge?: LucideIcon;
  ogeler: readonly MenuOgesi[];
}

export interface MenuEylemi {
  tur?: undefined;
  ad: string;
  simge?: LucideIcon;
  kisayol?: string;
  /** When set the item is disabled and shows this text as its tooltip. */
  kapali?: string;
  tehlike?: boolean;
  radyo?: boolean;
  isaretli?: boolean;
  yap: () => void;
}

export type MenuOgesi = MenuAyraci | AltMenu | MenuEylemi;

export interface BaglamMenusuOzellikleri {
  x: number;
  y: number;
  etiket: string;
  baslik?: ReactNode;
  ogeler: readonly MenuOgesi[];
  onKapat: () => void;
}

/** Where a box of w × h opened at (x, y) goes so that it stays `pay` inside a window of W × H. */
export function menuKonumu(x: number, y: number, w: number, h: number, W: number, H: number, pay = MENU_KENAR_PAYI) {
  return {
    left: Math.max(pay, Math.min(x, W - w - pay)),
    top: Math.max(pay, Math.min(y, H - h - pay)),
  };
}

function odaklanabilir(kap: HTMLElement | null): HTMLButtonElement[] {
  return kap ? [...kap.querySelectorAll<HTMLButtonElement>(':scope > .bm-oge')] : [];
}

function OgeIcerigi({ oge }: { oge: MenuEylemi | AltMenu }) {
  const Simge = oge.simge;
  const radyo = oge.tur !== 'alt' && oge.radyo;
  return (
    <>
      <span className="bm-simge" aria-hidden="true">
        {radyo ? oge.isaretli ? <Check size={15} className="bm-isaret" /> : null : Simge ? <Simge size={15} /> : null}
      </span>
      <span className="bm-ad">{oge.ad}</span>
      {oge.tur !== 'alt' && oge.kisayol ? (
        <kbd className="bm-kisayol" aria-hidden="true">
          {oge.kisayol}
        </kbd>
      ) : null}
      {oge.tur === 'alt' ? <ChevronRight size={14} className="bm-ok" aria-hidden="true" /> : null}
    </>
  );
}

export function BaglamMenusu({ x, y, etiket, baslik, ogeler, onKapat }: BaglamMenusuOzellikleri) {
  const katman = useRef<HTMLDivElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const altMenu = useRef<HTMLDivElement>(null);
  const oncekiOdak = useRef<Element | null>(typeof document !== 'undefined' ? document.activeElement : null);
  const [konum, setKonum] = useState({ left: x, top: y });
  const [acikAlt, setAcikAlt] = useState<{ indeks: number; odakla: boolean } | null>(null);
  const [altKonum, setAltKonum] = useState({ left: -10000, top: -10000 });
  const kapatRef = useRef(onKapat);
  kapatRef.current = onKapat;

  useLayoutEffect(() => {
    const m = menu.current;
    if (!m) return;
    const r = m.getBoundingClientRect();
    setKonum(menuKonumu(x, y, r.width, r.height, window.innerWidth, window.innerHeight));
  }, [x, y, ogeler]);

  // Taking the focus on opening; giving it back on closing when it is now nowhere or in the menu.
  useEffect(() => {
    menu.current?.focus({ preventScroll: true });
    const once = oncekiOdak.current;
    const kat = katman.current;
    return () => {
      const simdi = document.activeElement;
      if (once instanceof HTMLElement && once.isConnected && (!simdi || simdi === document.body || kat?.contains(simdi))) {
        once.focus({ preventScroll: true });
      }
    };
  }, []);

  useEffect(() => {
    const disarida = (e: Event) => {
      if (!katman.current?.contains(e.target as Node)) kapatRef.current();
    };
    const kapat = () => kapatRef.current();
    document.addEventListener('pointerdown', disarida, true);
    document.addEventListener('wheel', disarida, { capture: true, passive: true });
    window.addEventListener('blur', kapat);
    window.addEventListener('resize', kapat);
    return () => {
      document.removeEventListener('pointerdown', disarida, true);
      document.removeEventListener('wheel', disarida, true);
      window.removeEventListener('blur', kapat);
      window.removeEventListener('resize', kapat);
    };
  }, []);

  // The submenu beside its item: right with a 2 px gap, or left when it would pass the window.
  useLayoutEffect(() => {
    if (!acikAlt) return;
    const oge = odaklanabilir(menu.current)[ogeSirasi(acikAlt.indeks)];
    const alt = altMenu.current;
    if (!oge || !alt) return;
    const o = oge.getBoundingClientRect();
    const a = alt.getBoundingClientRect();
    const W = window.innerWidth;
    const H = window.innerHeight;
    let left = o.right + 2;
    if (left + a.width > W - MENU_KENAR_PAYI) left = o.left - 2 - a.width;
    const top = Math.max(MENU_KENAR_PAYI, Math.min(o.top - 7, H - a.height - MENU_KENAR_PAYI));
    setAltKonum({ left: Math.max(MENU_KENAR_PAYI, left), top });
    if (acikAlt.odakla) odaklanabilir(alt)[0]?.focus({ preventScroll: true });
  }, [acikAlt]);

  // Index among the buttons of the main menu for an index into `ogeler` (separators are no buttons).
  function ogeSirasi(indeks: number): number {
    return ogeler.slice(0, indeks).filter((o) => o.tur !== 'ayrac').length;
  }

  function calistir(oge: MenuOgesi, indeks: number | null) {
    if (oge.tur === 'ayrac') return;
    if (oge.tur === 'alt') {
      if (indeks !== null) setAcikAlt({ indeks, odakla: true });
      return;
    }
    if (oge.kapali) return;
    onKapat();
    oge.yap();
  }

  function tus(e: KeyboardEvent<HTMLDivElement>) {
    const altta = !!altMenu.current?.contains(document.activeElement);
    const liste = odaklanabilir(altta ? altMenu.current : menu.current);
    const i = liste.indexOf(document.activeElement as HTMLButtonElement);
    const git = (j: number) => liste[(j + liste.length) % liste.length]?.focus({ preventScroll: true });
    e.stopPropagation();
    switch (e.key) {
      case 'ArrowDown':
        e.preventDefault();
        git(i < 0 ? 0 : i + 1);
        return;
      case 'ArrowUp':
        e.preventDefault();
        git(i < 0 ? -1 : i - 1);
        return;
      case 'Home':
        e.preventDefault();
        git(0);
        return;
      case 'End':
        e.preventDefault();
        git(-1);
        return;
      case 'ArrowRight': {
        e.preventDefault();
        if (altta || i < 0) return;
        const indeks = Number(liste[i].dataset.indeks);
        if (ogeler[indeks]?.tur === 'alt') setAcikAlt({ indeks, odakla: true });
        return;
      }
      case 'ArrowLeft':
        e.preventDefault();
        if (altta && acikAlt) {
          const indeks = acikAlt.indeks;
          setAcikAlt(null);
          odaklanabilir(menu.current)[ogeSirasi(indeks)]?.focus({ preventScroll: true });
        }
        return;
      case 'Escape':
        e.preventDefault();
        if (altta && acikAlt) {
          const indeks = acikAlt.indeks;
          setAcikAlt(null);
          odaklanabilir(menu.current)[ogeSirasi(indeks)]?.focus({ preventScroll: true });
        } else onKapat();
        return;
      case 'Tab':
        e.preventDefault();
        onKapat();
        return;
      case 'Enter':
      case ' ':
        e.preventDefault();
        if (i >= 0) liste[i].click();
        return;
      default:
        return;
    }
  }

  const dugme = (oge: MenuEylemi | AltMenu, indeks: number, altMi: boolean) => {
    const eylem = oge.tur === 'alt' ? null : oge;
    const rol = eylem?.radyo ? 'menuitemradio' : 'menuitem';
    return (
      <button
        key={indeks}
        type="button"
        tabIndex={-1}
        data-indeks={indeks}
        className={`bm-oge${eylem?.tehlike ? ' tehlike' : ''}${!altMi && acikAlt?.indeks === indeks ? ' acik' : ''}`}
        role={rol}
        aria-checked={eylem?.radyo ? !!eylem.isaretli : undefined}
        aria-disabled={eylem?.kapali ? true : undefined}
        aria-haspopup={oge.tur === 'alt' ? 'menu' : undefined}
        aria-expanded={oge.tur === 'alt' ? acikAlt?.indeks === indeks : undefined}
        aria-keyshortcuts={eylem?.kisayol}
        title={eylem?.kapali || undefined}
        onPointerEnter={(e) => {
          e.currentTarget.focus({ preventScroll: true });
          if (altMi) return;
          if (oge.tur === 'alt') setAcikAlt({ indeks, odakla: false });
          else setAcikAlt(null);
        }}
        onClick={() => (altMi ? calistir(oge, null) : calistir(oge, indeks))}
      >
        <OgeIcerigi oge={oge} />
      </button>
    );
  };

  const acik = acikAlt ? ogeler[acikAlt.indeks] : null;
  const govde: ReactNode = (
    <div
      className="bm-katman"
      ref={katman}
      onKeyDown={tus}
      onContextMenu={(e) => e.preventDefault()}
    >
      <div
        ref={menu}
        className="baglam-menu"
        role="menu"
        aria-label={etiket}
        tabIndex={-1}
        style={{ left: konum.left, top: konum.top }}
      >
        {baslik ? <div className="bm-baslik">{baslik}</div> : null}
        {ogeler.map((oge, i) => (oge.tur === 'ayrac' ? <div key={i} className="bm-ayrac" role="separator" /> : dugme(oge, i, false)))}
      </div>
      {acik && acik.tur === 'alt' ? (
        <div
          ref={altMenu}
          className="baglam-menu bm-alt"
          role="menu"
          aria-label={acik.ad}
          style={{ left: altKonum.left, top: altKonum.top }}
        >
          {acik.ogeler.map((oge, i) => (oge.tur === 'ayrac' ? <div key={i} className="bm-ayrac" role="separator" /> : dugme(oge, i, true)))}
        </div>
      ) : null}
    </div>
  );
  return createPortal(govde, document.body);
}
