// The CMYK colour of a field: a swatch in its screen colour, and a popover with the palette and
// four percentage boxes that apply while typing.

import { useEffect, useRef, useState } from 'react';

import { alanRenkPaleti, cmyk, ekranRengi, renklerAyniMi, type CmykRengi } from './vdpAlan';

export interface CmykRenkSeciciOzellikleri {
  value: CmykRengi;
  onChange: (renk: CmykRengi) => void;
  label?: string;
}

const KANALLAR = ['c', 'm', 'y', 'k'] as const;

export function renkMetni(r: CmykRengi): string {
  return `C ${r.c} M ${r.m} Y ${r.y} K ${r.k}`;
}

function YuzdeKutusu({ ad, deger, degistir }: { ad: string; deger: number; degistir: (v: number) => void }) {
  const [metin, setMetin] = useState<string | null>(null);
  return (
    <label className="vdp-kanal">
      <span>{ad.toUpperCase()}</span>
      <input
        aria-label={ad.toUpperCase()}
        inputMode="numeric"
        maxLength={3}
        value={metin ?? String(deger)}
        onChange={(e) => {
          const t = e.currentTarget.value.replace(/\D/g, '').slice(0, 3);
          setMetin(t);
          if (t !== '') degistir(Math.min(100, Math.max(0, Number(t))));
        }}
        onBlur={() => setMetin(null)}
      />
    </label>
  );
}

export function CmykRenkSecici({ value, onChange, label = 'Renk' }: CmykRenkSeciciOzellikleri) {
  const [acik, setAcik] = useState(false);
  const kok = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!acik) return;
    const bas = (e: PointerEvent) => {
      if (kok.current && !kok.current.contains(e.target as Node)) setAcik(false);
    };
    const tus = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setAcik(false);
    };
    document.addEventListener('pointerdown', bas);
    document.addEventListener('keydown', tus);
    return () => {
      document.removeEventListener('pointerdown', bas);
      document.removeEventListener('keydown', tus);
    };
  }, [acik]);
  return (
    <div className="vdp-renk" ref={kok}>
      <button type="button" className="vdp-renk-dugmesi" aria-expanded={acik} onClick={() => setAcik(!acik)}>
        <span className="vdp-renk-ornegi" style={{ background: ekranRengi(value) }} aria-hidden="true" />
        {`${label}: ${renkMetni(value)}`}
      </button>
      {acik && (
        <div className="vdp-acilir" role="dialog" aria-label={label}>
          <div className="vdp-palet">
            {alanRenkPaleti.map((p) => (
              <button
                key={p.ad}
                type="button"
                title={p.ad}
                aria-label={p.ad}
                aria-pressed={renklerAyniMi(p.renk, value)}
                style={{ background: ekranRengi(p.renk) }}
                onClick={() => onChange(p.renk)}
              />
            ))}
          </div>
          <div className="vdp-kanallar">
            {KANALLAR.map((k) => (
              <YuzdeKutusu key={k} ad={k} deger={value[k]} degistir={(v) => onChange(cmyk(k === 'c' ? v : value.c, k === 'm' ? v : value.m, k === 'y' ? v : value.y, k === 'k' ? v : value.k))} />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
