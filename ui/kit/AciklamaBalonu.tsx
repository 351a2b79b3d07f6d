// The "i" button with an explanation balloon beside settings and panel headers: hover opens it, a
// click pins it, and it follows its button on scroll or closes once the button leaves the view.

import { Info } from 'lucide-react';
import { useEffect, useId, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export const BALON_KENAR_PAYI = 8;
export const BALON_ARALIGI = 6;

interface Kutu {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * Where a balloon of w × h goes for a button at `dugme` in a window of W × H: centred under the
 * button, kept 8 px inside the window sideways; above the button when it would pass the bottom;
 * never above 8 px.
 */
export function balonKonumu(dugme: Kutu, w: number, h: number, W: number, H: number) {
  const orta = dugme.left + dugme.width / 2;
  const left = Math.max(BALON_KENAR_PAYI, Math.min(orta - w / 2, W - w - BALON_KENAR_PAYI));
  let top = dugme.top + dugme.height + BALON_ARALIGI;
  if (top + h > H - BALON_KENAR_PAYI) top = dugme.top - BALON_ARALIGI - h;
  return { left, top: Math.max(BALON_KENAR_PAYI, top) };
}

/** A button out of view (no width, bottom above the window or top below it) closes its balloon. */
export function gorunurDegil(dugme: Kutu, H: number): boolean {
  return dugme.width === 0 || dugme.top + dugme.height < 0 || dugme.top > H;
}

type Durum = 'kapali' | 'uzerinde' | 'sabit';

export interface AciklamaBalonuOzellikleri {
  children: ReactNode;
  /** The button's accessible name. */
  etiket?: string;
}

export function AciklamaBalonu({ children, etiket = 'Açıklama' }: AciklamaBalonuOzellikleri) {
  const [durum, setDurum] = useState<Durum>('kapali');
  const [konum, setKonum] = useState<{ left: number; top: number } | null>(null);
  const dugmeRef = useRef<HTMLButtonElement>(null);
  const balonRef = useRef<HTMLDivElement>(null);
  const kimlik = useId();
  const acik = durum !== 'kapali';

  const yerlestir = () => {
    const d = dugmeRef.current?.getBoundingClientRect();
    const b = balonRef.current?.getBoundingClientRect();
    if (!d || !b) return;
    if (gorunurDegil(d, window.innerHeight)) {
      setDurum('kapali');
      return;
    }
    setKonum(balonKonumu(d, b.width, b.height, window.innerWidth, window.innerHeight));
  };

  useLayoutEffect(() => {
    if (!acik) {
      setKonum(null);
      return;
    }
    yerlestir();
  }, [acik]);

  useEffect(() => {
    if (!acik) return;
    const kapat = () => setDurum('kapali');
    const bas = (e: PointerEvent) => {
      const hedef = e.target as Node | null;
      if (hedef && (dugmeRef.current?.contains(hedef) || balonRef.current?.contains(hedef))) return;
      kapat();
    };
    const tus = (e: KeyboardEvent) => {
      if (e.key === 'Escape') kapat();
    };
    const kaydir = () => yerlestir();
    document.addEventListener('pointerdown', bas, true);
    document.addEventListener('keydown', tus);
    window.addEventListener('resize', kapat);
    window.addEventListener('scroll', kaydir, true);
    return () => {
      document.removeEventListener('pointerdown', bas, true);
      document.removeEventListener('keydown', tus);
      window.removeEventListener('resize', kapat);
      window.removeEventListener('scroll', kaydir, true);
    };
  }, [acik]);

  return (
    <>
      <button
        ref={dugmeRef}
        type="button"
        className={acik ? 'bilgi-dugme acik' : 'bilgi-dugme'}
        aria-label={etiket}
        aria-expanded={acik}
        aria-describedby={acik ? kimlik : undefined}
        onClick={(e) => {
          e.stopPropagation();
          e.preventDefault();
          setDurum((d) => (d === 'sabit' ? 'kapali' : 'sabit'));
        }}
        onPointerEnter={() => setDurum((d) => (d === 'kapali' ? 'uzerinde' : d))}
        onPointerLeave={() => setDurum((d) => (d === 'uzerinde' ? 'kapali' : d))}
      >
        <Info size={14} aria-hidden="true" />
      </button>
      {acik &&
        createPortal(
          <div
            ref={balonRef}
            id={kimlik}
            role="tooltip"
            className="bilgi-balon"
            style={konum ? { left: konum.left, top: konum.top } : { left: 0, top: 0, visibility: 'hidden' }}
          >
            {children}
          </div>,
          document.body,
        )}
    </>
  );
}
