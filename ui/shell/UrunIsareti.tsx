// The product mark: two panels between corner marks. `UrunLogosu` on its dark rounded square,
// `MarkaIsareti` without background for dark bars and badges. Decorative for assistive technology.

const KOSE_IZLERI = 'M4 17V4h13M47 4h13v13M4 47v13h13M60 47v13H47';

function Paneller({ cizgi }: { cizgi: number }) {
  return (
    <>
      <path d={KOSE_IZLERI} fill="none" stroke="#fff" strokeWidth={cizgi} />
      <rect x="14" y="15" width="17" height="34" rx="1.5" fill="#fff" />
      <rect x="33.5" y="15" width="17" height="34" rx="1.5" fill="#10A9A6" />
    </>
  );
}

export function UrunLogosu() {
  return (
    <svg width={34} height={34} viewBox="0 0 64 64" aria-hidden="true" className="urun-logosu">
      <rect width="64" height="64" rx="14" fill="#15324A" />
      <g transform="translate(8 8) scale(.75)">
        <Paneller cizgi={5} />
      </g>
    </svg>
  );
}

export function MarkaIsareti({ boy = 21 }: { boy?: number }) {
  return (
    <svg width={boy} height={boy} viewBox="0 0 64 64" aria-hidden="true" className="marka-isareti">
      <Paneller cizgi={4.5} />
    </svg>
  );
}
