// The several-up pattern drop-down (`PatternMenu`, "Montaj türü") and its glyph (`PatternIcon`).

import { ChevronDown } from 'lucide-react';
import { useEffect, useId, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';

import { PATTERN_LABELS, type MontajTuru } from '../imposition/duzenAyarlari';
import { CUT_PATTERNS, desenListesiAsagi, PATTERN_ICON_SHADES } from '../imposition/kagitEbatlari';

export function PatternIcon({ pattern, size = 16 }: { pattern: MontajTuru; size?: number }) {
  const tonlar = PATTERN_ICON_SHADES[pattern] ?? PATTERN_ICON_SHADES.unique;
  const kesik = CUT_PATTERNS.has(pattern);
  const [x0, y0, kare] = kesik ? [0.75, 3.25, 5.4] : [1, 1, 6.4];
  const blok = kare * 2 + 1.2;
  return (
    <svg width={size} height={size} viewBox="0 0 16 16" aria-hidden="true" className="pattern-icon">
      {kesik &&
        [
          [2.5, 0.18],
          [1.25, 0.3],
        ].map(([k, o]) => (
          <rect key={k} x={x0 + k} y={y0 - k} width={blok} height={blok} rx={1.4} fill="none" stroke="currentColor" strokeWidth={1} opacity={o} />
        ))}
      {tonlar.map((o, i) => (
        <rect
          key={i}
          x={x0 + (i % 2) * (kare + 1.2)}
          y={y0 + Math.floor(i / 2) * (kare + 1.2)}
          width={kare}
          height={kare}
          rx={1}
          fill="currentColor"
          opacity={o}
        />
      ))}
    </svg>
  );
}

export function PatternMenu({ value, onChange }: { value: MontajTuru; onChange: (p: MontajTuru) => void }) {
  const kimlik = useId();
  const tetik = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLUListElement>(null);
  const [acik, setAcik] = useState(false);
  const [imlec, setImlec] = useState(0);
  const [yer, setYer] = useState<CSSProperties>({});
  const secenekler = Object.keys(PATTERN_LABELS) as MontajTuru[];
  const baslangic = Math.max(0, secenekler.indexOf(value));

  const ac = () => {
    setImlec(baslangic);
    setAcik(true);
  };
  const kapat = (odakla = false) => {
    setAcik(false);
    if (odakla) tetik.current?.focus();
  };
  const sec = (p: MontajTuru) => {
    onChange(p);
    kapat(true);
  };

  useLayoutEffect(() => {
    if (!acik || !tetik.current) return;
    const r = tetik.current.getBoundingClientRect();
    const asagi = desenListesiAsagi(r, window.innerHeight);
    setYer({
      position: 'fixed',
      right: window.innerWidth - r.right,
      minWidth: r.width,
      ...(asagi ? { top: r.bottom + 4 } : { bottom: window.innerHeight - r.top + 4 }),
    });
  }, [acik]);

  useEffect(() => {
    if (!acik) return;
    const disari = (e: Event) => {
      const t = e.target as Node;
      if (!menu.current?.contains(t) && !tetik.current?.contains(t)) kapat();
    };
    const kapa = () => kapat();
    window.addEventListener('pointerdown', disari, true);
    window.addEventListener('scroll', kapa, true);
    window.addEventListener('resize', kapa);
    return () => {
      window.removeEventListener('pointerdown', disari, true);
      window.removeEventListener('scroll', kapa, true);
      window.removeEventListener('resize', kapa);
    };
  }, [acik]);

  return (
    <div className="pattern-menu">
      <span id={`${kimlik}-baslik`}>Montaj türü</span>
      <button
        ref={tetik}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={acik}
        aria-labelledby={`${kimlik}-baslik`}
        onClick={() => (acik ? kapat() : ac())}
        onKeyDown={(e) => {
          if (!acik) {
            if (e.key === 'ArrowDown' || e.key === 'Enter' || e.key === ' ') {
              e.preventDefault();
              ac();
            }
            return;
          }
          const n = secenekler.length;
          if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            kapat(true);
          } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
            e.preventDefault();
            setImlec((i) => (i + (e.key === 'ArrowDown' ? 1 : -1) + n) % n);
          } else if (e.key === 'Home' || e.key === 'End') {
            e.preventDefault();
            setImlec(e.key === 'Home' ? 0 : n - 1);
          } else if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            sec(secenekler[imlec]);
          }
        }}
      >
        <PatternIcon pattern={value} /> {PATTERN_LABELS[value] ?? ''} <ChevronDown size={14} />
      </button>
      {acik && (
        <ul ref={menu} role="listbox" aria-labelledby={`${kimlik}-baslik`} className="pattern-menu-liste" style={yer}>
          {secenekler.map((p, i) => (
            <li
              key={p}
              role="option"
              aria-selected={p === value}
              className={`${p === value ? 'secili' : ''}${i === imlec ? ' imlec' : ''}`}
              onPointerEnter={() => setImlec(i)}
              onClick={() => sec(p)}
            >
              <PatternIcon pattern={p} /> {PATTERN_LABELS[p]}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
