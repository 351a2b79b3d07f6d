// The turn animation of the preview: pieces of the old face's picture, one per placed cell that
// still exists after the change, move and turn to where their cell went. The overlay always
// reports its end: at once when there is nothing to move, and after a safety time when the web
// engine never signals the end of the animation (a hidden window, a removed element).

import { useEffect, useMemo, useRef, type CSSProperties } from 'react';

import type { TabakaYuzu } from '../imposition/tabaka';

export interface DonmeCercevesi {
  from: TabakaYuzu;
  to: TabakaYuzu;
  /** Face size, mm. */
  width: number;
  height: number;
  /** The preview picture of the face before. */
  image: string;
  /** Degrees. */
  angle: number;
  id: string | number;
}

export interface DonmeParcasi {
  hucre: number;
  /** The old cell's rectangle in percent of the face. */
  sol: number;
  ust: number;
  en: number;
  boy: number;
  /** From the old cell's centre to the new one's, in percent of the old cell's width and height. */
  dx: number;
  dy: number;
}

/** The animation lasts 0.15 s; past this the end is reported anyway. */
export const DONME_GUVENLIK_MS = 1000;

/** The pieces of a turn: every placed cell of the face before whose cell number the face after has. */
export function donmeParcalari(c: Pick<DonmeCercevesi, 'from' | 'to' | 'width' | 'height'>): DonmeParcasi[] {
  if (!(c.width > 0) || !(c.height > 0)) return [];
  const sonra = new Map(c.to.cells.map((g) => [g.cell, g]));
  const parcalar: DonmeParcasi[] = [];
  for (const g of c.from.cells) {
    const yeni = sonra.get(g.cell);
    if (g.page === null || !yeni || !(g.w > 0) || !(g.h > 0)) continue;
    parcalar.push({
      hucre: g.cell,
      sol: (g.x / c.width) * 100,
      ust: (g.y / c.height) * 100,
      en: (g.w / c.width) * 100,
      boy: (g.h / c.height) * 100,
      dx: ((yeni.x + yeni.w / 2 - (g.x + g.w / 2)) / g.w) * 100,
      dy: ((yeni.y + yeni.h / 2 - (g.y + g.h / 2)) / g.h) * 100,
    });
  }
  return parcalar;
}

/**
 * Reports the end of a turn exactly once: at once without pieces, on `bitti` when the animation
 * ends, else after the safety time. `iptal` stops the timer (the overlay went away).
 */
export function donmeBitisi(
  parcaSayisi: number,
  onDone: () => void,
  zamanla: (f: () => void, ms: number) => unknown = setTimeout,
  temizle: (t: unknown) => void = (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
): { bitti(): void; iptal(): void } {
  let bildirildi = false;
  let zaman: unknown;
  const bitti = () => {
    if (bildirildi) return;
    bildirildi = true;
    if (zaman !== undefined) temizle(zaman);
    onDone();
  };
  if (parcaSayisi === 0) bitti();
  else zaman = zamanla(bitti, DONME_GUVENLIK_MS);
  return {
    bitti,
    iptal: () => {
      if (zaman !== undefined) temizle(zaman);
    },
  };
}

export function DonmeKatmani({ frame, onDone }: { frame: DonmeCercevesi; onDone: () => void }) {
  const parcalar = useMemo(() => donmeParcalari(frame), [frame]);
  const sonGorev = useRef(onDone);
  sonGorev.current = onDone;
  const bitis = useRef<{ bitti(): void; iptal(): void } | null>(null);

  useEffect(() => {
    const b = donmeBitisi(parcalar.length, () => sonGorev.current());
    bitis.current = b;
    return () => b.iptal();
  }, [parcalar, frame.id]);

  return (
    <div className="turn-overlay" aria-hidden="true">
      {parcalar.map((p) => (
        <div
          key={p.hucre}
          className="turn-cell"
          style={
            {
              left: `${p.sol}%`,
              top: `${p.ust}%`,
              width: `${p.en}%`,
              height: `${p.boy}%`,
              '--turn-x': `${p.dx}%`,
              '--turn-y': `${p.dy}%`,
              '--turn-angle': `${frame.angle}deg`,
            } as CSSProperties
          }
          onAnimationEnd={() => bitis.current?.bitti()}
        >
          <img
            src={frame.image}
            alt=""
            draggable={false}
            style={{
              width: `${(100 * 100) / p.en}%`,
              height: `${(100 * 100) / p.boy}%`,
              left: `${(-p.sol * 100) / p.en}%`,
              top: `${(-p.ust * 100) / p.boy}%`,
            }}
          />
        </div>
      ))}
    </div>
  );
}
