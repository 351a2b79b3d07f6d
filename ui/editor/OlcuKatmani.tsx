// The measuring layer over the sheet preview: a pointer position becomes millimetres of the face,
// snapped to the face's lines unless Alt is held; two picks show the distance and its two legs.

import { turkceSayi, mmToUnit, UNIT_LABELS, type Birim } from '../imposition/birimler';
import { eksenKilidi, noktayiYapistir, olcuFarki, yapismaToleransi, type Nokta, type OlcuHedefleri } from './yardimcilar';

export interface OlcuNoktasi extends Nokta {
  snappedX?: boolean;
  snappedY?: boolean;
  /** Shift was held: the live second point keeps to the first one's line. */
  shift?: boolean;
}

export function olcuMetni(mm: number, birim: Birim): string {
  return turkceSayi(mmToUnit(mm, birim), 2);
}

export function OlcuKatmani({
  width,
  height,
  pikselMm,
  hedefler,
  noktalar,
  hover,
  birim,
  onHover,
  onSec,
}: {
  width: number;
  height: number;
  pikselMm: number;
  hedefler: OlcuHedefleri;
  noktalar: readonly Nokta[];
  hover: OlcuNoktasi | null;
  birim: Birim;
  onHover: (n: OlcuNoktasi | null, shift: boolean) => void;
  onSec: (n: Nokta, shift: boolean) => void;
}) {
  const px = 1 / pikselMm;
  const nokta = (e: React.PointerEvent<SVGSVGElement>): OlcuNoktasi => {
    const k = e.currentTarget.getBoundingClientRect();
    const ham = { x: ((e.clientX - k.left) / k.width) * width, y: ((e.clientY - k.top) / k.height) * height };
    if (e.altKey) return ham;
    return noktayiYapistir(ham, hedefler, yapismaToleransi(pikselMm));
  };
  const ilk = noktalar[0];
  const ikinci = noktalar[1] ?? (ilk && hover ? eksenKilidi(ilk, hover, hover.shift === true) : undefined);
  const fark = ilk && ikinci ? olcuFarki(ilk, ikinci) : null;
  const etiket = UNIT_LABELS[birim];
  return (
    <svg
      className="measure-layer"
      viewBox={`0 0 ${width} ${height}`}
      preserveAspectRatio="none"
      role="img"
      aria-label="Ölçü alma katmanı"
      onPointerMove={(e) => onHover(nokta(e), e.shiftKey)}
      onPointerLeave={() => onHover(null, false)}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        e.stopPropagation();
        onSec(nokta(e), e.shiftKey);
      }}
    >
      {hover?.snappedX && <line className="snap-guide" x1={hover.x} y1={0} x2={hover.x} y2={height} vectorEffect="non-scaling-stroke" />}
      {hover?.snappedY && <line className="snap-guide" x1={0} y1={hover.y} x2={width} y2={hover.y} vectorEffect="non-scaling-stroke" />}
      {ilk && ikinci && <line className="measure-line" x1={ilk.x} y1={ilk.y} x2={ikinci.x} y2={ikinci.y} vectorEffect="non-scaling-stroke" />}
      {[ilk, ikinci].map((n, i) => n && <circle key={i} className="measure-point" cx={n.x} cy={n.y} r={3.5 * px} vectorEffect="non-scaling-stroke" />)}
      {ilk && ikinci && fark && (
        <g className="measure-label" transform={`translate(${(ilk.x + ikinci.x) / 2} ${(ilk.y + ikinci.y) / 2 - 6 * px})`}>
          <rect x={-60 * px} y={-26 * px} width={120 * px} height={30 * px} rx={4 * px} />
          <text textAnchor="middle" y={-12 * px} fontSize={12 * px}>
            {`${olcuMetni(fark.distance, birim)} ${etiket}`}
          </text>
          <text className="sub" textAnchor="middle" y={0} fontSize={12 * 0.85 * px}>
            {`Δx ${olcuMetni(Math.abs(fark.dx), birim)} · Δy ${olcuMetni(Math.abs(fark.dy), birim)}`}
          </text>
        </g>
      )}
    </svg>
  );
}
