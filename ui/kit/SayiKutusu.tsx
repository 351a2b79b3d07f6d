// The number box of every settings panel (a decimal comma, commits on typing or after a delay,
// arrow-key steps, clamped on leaving), the measure box over it in the user's unit, and the paper
// glyph.

import { useEffect, useRef, useState, type InputHTMLAttributes } from 'react';

import { useBirim } from '../editor/useBirim';
import { arrowKeyStep, mmToUnit, unitRange, unitStep, unitToMm } from '../imposition/birimler';
import { adimlaSayi, aralikliSayi, degisenSayi, sayiMetni, sayiMetniniCoz } from './sayilar';
import { yazmaIleCalistir } from './yazmaOturumu';

/** Commit delay of the editor's sheet and page size boxes, ms. */
export const KUTU_GECIKMESI_MS = 600;

type GirdiOzellikleri = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'min' | 'max' | 'step'>;

export interface SayiKutusuOzellikleri extends GirdiOzellikleri {
  value: number;
  onChange: (n: number) => void;
  min: number;
  max: number;
  step: number;
  bekle?: number;
  /** A custom stepper: answers the new value (and commits it itself). */
  adimla?: (yon: 1 | -1, shift: boolean, metin: string) => number;
}

export function SayiKutusu({ value, onChange, min, max, step, bekle, adimla, ...geri }: SayiKutusuOzellikleri) {
  const [metin, setMetin] = useState<string | null>(null);
  const kutu = useRef<HTMLInputElement>(null);
  const bekleyen = useRef<{ zaman: ReturnType<typeof setTimeout>; deger: number } | null>(null);
  const fareYut = useRef(false);
  const guncel = useRef({ value, onChange });
  guncel.current = { value, onChange };

  const iptal = () => {
    if (bekleyen.current) clearTimeout(bekleyen.current.zaman);
    const vardi = bekleyen.current !== null;
    bekleyen.current = null;
    return vardi;
  };
  const isle = (n: number) => yazmaIleCalistir(kutu.current, () => guncel.current.onChange(n));

  // A box that goes away with a commit pending commits it at once.
  useEffect(
    () => () => {
      const b = bekleyen.current;
      if (b) {
        clearTimeout(b.zaman);
        bekleyen.current = null;
        isle(b.deger);
      }
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  const birak = () => {
    const vardi = iptal();
    if (metin !== null) {
      const n = degisenSayi(metin, value, min, max, vardi);
      if (n !== null) isle(n);
    }
    setMetin(null);
  };

  return (
    <input
      {...geri}
      ref={kutu}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      spellCheck={false}
      value={metin ?? sayiMetni(value)}
      onFocus={(e) => {
        setMetin(sayiMetni(value));
        e.currentTarget.select();
        fareYut.current = true;
        geri.onFocus?.(e);
      }}
      onMouseUp={(e) => {
        if (fareYut.current) {
          fareYut.current = false;
          e.preventDefault();
        }
        geri.onMouseUp?.(e);
      }}
      onChange={(e) => {
        const t = e.target.value;
        setMetin(t);
        const n = aralikliSayi(t, min, max);
        if (bekle) {
          iptal();
          if (n !== null && n !== value) {
            bekleyen.current = {
              deger: n,
              zaman: setTimeout(() => {
                bekleyen.current = null;
                isle(n);
              }, bekle),
            };
          }
        } else if (n !== null && n !== value) onChange(n);
      }}
      onBlur={(e) => {
        birak();
        geri.onBlur?.(e);
      }}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === 'Escape') {
          e.currentTarget.blur();
        } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
          e.preventDefault();
          iptal();
          const yon = e.key === 'ArrowUp' ? 1 : -1;
          const t = metin ?? sayiMetni(value);
          if (adimla) setMetin(sayiMetni(adimla(yon, e.shiftKey, t)));
          else {
            const n = adimlaSayi(t, value, step, yon, e.shiftKey, min, max);
            setMetin(sayiMetni(n));
            if (n !== value) onChange(n);
          }
        }
        geri.onKeyDown?.(e);
      }}
    />
  );
}

export interface OlcuKutusuOzellikleri extends Omit<SayiKutusuOzellikleri, 'adimla'> {}

/** A length in millimetres shown and typed in the user's display unit. */
export function OlcuKutusu({ value, onChange, min, max, step, ...geri }: OlcuKutusuOzellikleri) {
  const birim = useBirim();
  const aralik = unitRange(min, max, birim);
  return (
    <SayiKutusu
      {...geri}
      value={mmToUnit(value, birim)}
      min={aralik.min}
      max={aralik.max}
      step={unitStep(step, birim)}
      onChange={(n) => onChange(unitToMm(n, birim))}
      adimla={
        birim === 'mm'
          ? undefined
          : (yon, shift, metin) => {
              const mm = arrowKeyStep(value, sayiMetniniCoz(metin), step, yon, shift, min, max, birim);
              if (mm !== value) onChange(mm);
              return mmToUnit(mm, birim);
            }
      }
    />
  );
}

/** A 22 × 22 paper glyph: square, portrait or landscape. */
export function KagitSimgesi({ width, height }: { width: number; height: number }) {
  const [w, h] = width === height ? [14, 14] : width < height ? [12, 18] : [18, 12];
  return (
    <svg className="paper-glyph" width={22} height={22} viewBox="0 0 24 24" aria-hidden="true">
      <rect x={(24 - w) / 2} y={(24 - h) / 2} width={w} height={h} rx={1} fill="none" stroke="currentColor" strokeWidth={1.6} />
    </svg>
  );
}
