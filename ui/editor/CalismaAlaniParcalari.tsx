// Pieces of the layout workspace: the draggable separator of a side panel and the name and badge
// of the template a job was built from.

import { LayoutTemplate } from 'lucide-react';
import { useRef } from 'react';

import {
  okTusuGenisligi,
  panelGenisligiSinirla,
  seciliSablonEki,
  seciliSablonMetni,
  sablonRozetiIpucu,
  suruklenenGenislik,
  type PanelYani,
  type SeciliSablon,
} from '../imposition/calismaAlani';

const ETIKET: Record<PanelYani, string> = { sol: 'Sayfa listesinin genişliği', sag: 'Ayar panelinin genişliği' };

/** The separator beside the page list ("sol") or the inspector ("sag"); its panel is a sibling. */
export function PanelTutamagi({
  yan,
  onCanli,
  onBitti,
}: {
  yan: PanelYani;
  onCanli: (px: number) => void;
  onBitti: (px: number | undefined) => void;
}) {
  const oge = useRef<HTMLDivElement>(null);
  const panel = () => oge.current?.parentElement?.querySelector<HTMLElement>(yan === 'sol' ? '.sources' : '.inspector') ?? null;
  return (
    <div
      ref={oge}
      className={`panel-tutamak ${yan}`}
      role="separator"
      aria-orientation="vertical"
      aria-label={ETIKET[yan]}
      title={`${ETIKET[yan]}: sürükleyerek değiştir, çift tıklayınca eski haline döner`}
      tabIndex={0}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        const baslangic = panel()?.getBoundingClientRect().width ?? 0;
        const x0 = e.clientX;
        let son = baslangic;
        document.body.classList.add('panel-suruklen');
        const hareket = (m: PointerEvent) => {
          son = suruklenenGenislik(yan, baslangic, m.clientX - x0, window.innerWidth);
          onCanli(son);
        };
        const birak = () => {
          window.removeEventListener('pointermove', hareket);
          window.removeEventListener('pointerup', birak);
          document.body.classList.remove('panel-suruklen');
          if (Math.abs(son - baslangic) >= 1) onBitti(son);
        };
        window.addEventListener('pointermove', hareket);
        window.addEventListener('pointerup', birak);
      }}
      onDoubleClick={() => onBitti(undefined)}
      onKeyDown={(e) => {
        if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
        e.preventDefault();
        const simdiki = panel()?.getBoundingClientRect().width ?? panelGenisligiSinirla(yan, 0, window.innerWidth);
        onBitti(okTusuGenisligi(yan, simdiki, e.key, window.innerWidth));
      }}
    />
  );
}

export function SeciliSablonAdi({ s }: { s: SeciliSablon }) {
  const ek = seciliSablonEki(s);
  return (
    <>
      <span className="secili-sablon-ad">{s.ad}</span>
      {ek && <span className="secili-sablon-ek">{ek}</span>}
    </>
  );
}

/** The badge of the applied template; a click moves the focus to the toolbar's template select. */
export function SablonRozeti({ s }: { s: SeciliSablon }) {
  return (
    <button
      type="button"
      className={`sablon-rozeti${s.durum === 'ayni' ? '' : ' degisti'}`}
      aria-label={`Seçili şablon: ${seciliSablonMetni(s)}`}
      title={sablonRozetiIpucu(s)}
      onClick={() => document.querySelector<HTMLSelectElement>('.toolbar-template select')?.focus()}
    >
      <LayoutTemplate size={13} /> <SeciliSablonAdi s={s} />
    </button>
  );
}
