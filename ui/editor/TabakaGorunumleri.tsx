// The sheet views around the paper: the guides drawn over a rendered face, a face's preview image,
// the faces streaming above and below the paper, the grid of all faces and the page thumbnails.
// A face far from the viewport renders nothing and holds no image; visible faces render first.

import { useEffect, useRef, useState, type ReactNode } from 'react';

import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  CARD_PREVIEW_DETAIL,
  cellLabel,
  CONTENT_GUIDE,
  faceCaption,
  HIDDEN_PRIORITY_OFFSET,
  kesimKilavuzlari,
  streamPreviewDetail,
  TRIM_GUIDE,
} from '../imposition/tabakaGorunumu';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { previewBytes, sayfaHazir } from '../onizleme/onizlemeKopyasi';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import { bicakTuruAdlari, type BicakTuru } from '../cutting/bicakIzi';
import { useYuzOnizlemesi } from './useYuzOnizlemesi';

type OnizlemeModulu = typeof import('../onizleme/onizlemeModulu');
// The renderer loads with the first thumbnail; until then no thumbnail can be cached either.
let onizlemeModulu: OnizlemeModulu | null = null;
async function modul(): Promise<OnizlemeModulu> {
  onizlemeModulu ??= await import('../onizleme/onizlemeModulu');
  return onizlemeModulu;
}
const cachedThumbnail = (bytes: Uint8Array, page: number) => onizlemeModulu?.cachedThumbnail(bytes, page);

const bicakAdi = (tur: string) => bicakTuruAdlari[tur as BicakTuru];

export function TrimGuides({ face, config, birim }: { face: TabakaYuzu; config: DuzenAyarlari; birim: Birim }) {
  return (
    <>
      {kesimKilavuzlari(face, config, birim, bicakAdi).map((k, i) =>
        k.bicak ? (
          <rect key={i} className={k.sinif} x={k.x} y={k.y} width={k.w} height={k.h} rx={k.bicak.rx} ry={k.bicak.ry} fill="none" stroke={k.bicak.renk} strokeWidth={1.5} vectorEffect="non-scaling-stroke">
            <title>{k.baslik}</title>
          </rect>
        ) : (
          <rect
            key={i}
            className={k.sinif}
            x={k.x}
            y={k.y}
            width={k.w}
            height={k.h}
            fill="none"
            stroke={k.sinif === 'inset-boundary' ? CONTENT_GUIDE.stroke : TRIM_GUIDE.stroke}
            strokeWidth={1}
            strokeDasharray={k.sinif === 'inset-boundary' ? CONTENT_GUIDE.dash : TRIM_GUIDE.dash}
            vectorEffect="non-scaling-stroke"
          >
            <title>{k.baslik}</title>
          </rect>
        ),
      )}
    </>
  );
}

/** Near: within `pay` px above or below the viewport; visible: in the viewport itself. */
export function useNearViewport<T extends Element>(pay: number): { box: React.RefObject<T | null>; near: boolean; gorunur: boolean } {
  const box = useRef<T>(null);
  const [near, setNear] = useState(false);
  const [gorunur, setGorunur] = useState(false);
  useEffect(() => {
    const o = box.current;
    if (!o || typeof IntersectionObserver === 'undefined') {
      setNear(true);
      setGorunur(true);
      return;
    }
    const yakin = new IntersectionObserver((g) => setNear(g.some((x) => x.isIntersecting)), { rootMargin: `${pay}px 0px ${pay}px 0px` });
    const goz = new IntersectionObserver((g) => setGorunur(g.some((x) => x.isIntersecting)));
    yakin.observe(o);
    goz.observe(o);
    return () => {
      yakin.disconnect();
      goz.disconnect();
    };
  }, [pay]);
  return { box, near, gorunur };
}

export function FacePreview({
  bytes,
  config,
  index,
  library,
  detail = CARD_PREVIEW_DETAIL,
  oncelik,
  yerTutucu,
}: {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  index: number;
  library: VarlikKitapligi | null;
  detail?: number;
  oncelik: () => number;
  yerTutucu?: string;
}) {
  const on = useYuzOnizlemesi(bytes, config, index, true, detail, library, oncelik);
  const ad = `${config.mode === 'none' ? 'Sayfa' : 'Tabaka'} ${index + 1} önizlemesi`;
  if (on.error) return <div className="sheet-card-note bad">{on.error}</div>;
  if (on.snapshot)
    return (
      <>
        <img className="face-preview-img" src={on.snapshot.image} alt={ad} title={ad} draggable={false} />
        {on.pending && <span className="sheet-card-busy" />}
      </>
    );
  if (yerTutucu) return <img className="face-preview-img" src={yerTutucu} alt={ad} title={ad} draggable={false} />;
  return <div className="sheet-card-note">Çiziliyor…</div>;
}

function PageNumberLayer({ face, config, small }: { face: TabakaYuzu; config: DuzenAyarlari; small?: boolean }) {
  return (
    <div className="page-number-layer" aria-hidden="true">
      {face.cells
        .filter((c) => c.page !== null)
        .map((c) => {
          const e = cellLabel(c, config);
          const sol = ((e.kose ? c.x : c.x + c.w / 2) / face.width) * 100;
          const ust = ((e.kose ? c.y : c.y + c.h / 2) / face.height) * 100;
          return (
            <span key={c.cell} className={`placed-page-number${e.kose ? ' kose' : ''}${small ? ' small' : ''}`} style={{ left: `${sol}%`, top: `${ust}%` }}>
              {e.metin}
            </span>
          );
        })}
    </div>
  );
}

export function StreamSheet({
  bytes,
  config,
  face,
  index,
  widthPx,
  library,
  birim,
  onCell,
  yerTutucu,
  children,
}: {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  face: TabakaYuzu;
  index: number;
  widthPx: number;
  library: VarlikKitapligi | null;
  birim: Birim;
  onCell?: (cell: number, el: HTMLElement) => void;
  yerTutucu?: string;
  children?: ReactNode;
}) {
  const { box, near, gorunur } = useNearViewport<HTMLDivElement>(900);
  const gorunurRef = useRef(gorunur);
  gorunurRef.current = gorunur;
  const [oncelik] = useState(() => () => (gorunurRef.current ? index : HIDDEN_PRIORITY_OFFSET + index));
  const baslik = faceCaption(config.mode, face, index);
  const oran = typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1;
  return (
    <div ref={box} className="stream-sheet" data-face={index}>
      <div className="dimension" aria-hidden="true">
        {'\u00a0'}
      </div>
      <div className="stream-paper" style={{ width: widthPx, aspectRatio: `${face.width} / ${face.height}` }}>
        {near ? (
          <FacePreview bytes={bytes} config={config} index={index} library={library} detail={streamPreviewDetail(widthPx, face, oran)} oncelik={oncelik} yerTutucu={yerTutucu} />
        ) : (
          yerTutucu && <img className="face-preview-img" src={yerTutucu} alt={`${baslik} önizlemesi`} draggable={false} />
        )}
        {near && config.mode !== 'none' && (
          <>
            <svg className="stream-guides" viewBox={`0 0 ${face.width} ${face.height}`} preserveAspectRatio="none" aria-hidden="true">
              <TrimGuides face={face} config={config} birim={birim} />
            </svg>
            <PageNumberLayer face={face} config={config} />
            {onCell &&
              face.cells
                .filter((c) => c.page !== null)
                .map((c) => (
                  <button
                    key={c.cell}
                    type="button"
                    className="cell-hit stream-hit"
                    title={`Hücre ${c.cell + 1} · Sayfa ${(c.listIndex ?? c.orderIndex) + 1}`}
                    aria-label={`${baslik} · Hücre ${c.cell + 1}`}
                    style={{
                      left: `${(c.x / face.width) * 100}%`,
                      top: `${(c.y / face.height) * 100}%`,
                      width: `${(c.w / face.width) * 100}%`,
                      height: `${(c.h / face.height) * 100}%`,
                    }}
                    onClick={(e) => onCell(c.cell, e.currentTarget.closest('.stream-sheet') as HTMLElement)}
                  />
                ))}
          </>
        )}
        {children}
      </div>
      <div className="stream-caption">{baslik}</div>
    </div>
  );
}

function SheetCard({
  bytes,
  config,
  face,
  index,
  selected,
  onSelect,
  library,
}: {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  face: TabakaYuzu;
  index: number;
  selected: boolean;
  onSelect: (i: number) => void;
  library: VarlikKitapligi | null;
}) {
  const { box, near, gorunur } = useNearViewport<HTMLButtonElement>(700);
  const gorunurRef = useRef(gorunur);
  gorunurRef.current = gorunur;
  const [oncelik] = useState(() => () => (gorunurRef.current ? index : HIDDEN_PRIORITY_OFFSET + index));
  const kisa = faceCaption(config.mode, face, index, true);
  return (
    <button
      ref={box}
      type="button"
      role="listitem"
      className={`sheet-card${selected ? ' selected' : ''}`}
      title={`${config.mode === 'none' ? '' : 'Tabaka '}${kisa} — açmak için tıkla`}
      onClick={() => onSelect(index)}
    >
      <div className="sheet-card-paper" style={{ aspectRatio: `${face.width} / ${face.height}` }}>
        {near && <FacePreview bytes={bytes} config={config} index={index} library={library} oncelik={oncelik} />}
        {near && config.mode !== 'none' && <PageNumberLayer face={face} config={config} small />}
      </div>
      <span>{kisa}</span>
    </button>
  );
}

export function SheetGrid({
  bytes,
  config,
  faces,
  current,
  onSelect,
  library,
}: {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  faces: TabakaYuzu[];
  current: number;
  onSelect: (i: number) => void;
  library: VarlikKitapligi | null;
}) {
  return (
    <div className="sheet-grid" role="list" aria-label="Tüm tabakalar">
      {faces.map((f, i) => (
        <SheetCard key={i} bytes={bytes} config={config} face={f} index={i} selected={i === current} onSelect={onSelect} library={library} />
      ))}
    </div>
  );
}

/** A source page's thumbnail, drawn once it comes near the viewport. */
export function PageThumb({ bytes, page, alt }: { bytes: Uint8Array; page: number; alt: string }) {
  const [url, setUrl] = useState(() => cachedThumbnail(bytes, page));
  const { box, near } = useNearViewport<HTMLSpanElement>(400);
  useEffect(() => {
    setUrl(cachedThumbnail(bytes, page));
  }, [bytes, page]);
  useEffect(() => {
    if (url || !near) return;
    let gecerli = true;
    void (async () => {
      try {
        await modul();
        await Promise.race([previewBytes(bytes), sayfaHazir(bytes, page)]);
        const hazir = cachedThumbnail(bytes, page);
        if (hazir) {
          if (gecerli) setUrl(hazir);
          return;
        }
        const kaynak = await previewBytes(bytes);
        const sonra = cachedThumbnail(bytes, page);
        const u = sonra ?? (await (await modul()).pageThumbnail(kaynak, page));
        if (gecerli) setUrl(u);
      } catch {
        // no thumbnail, nothing to report
      }
    })();
    return () => {
      gecerli = false;
    };
  }, [url, near, bytes, page]);
  return (
    <span ref={box} className="page-thumb">
      {url && <img className="page-thumb-img" src={url} alt={alt} draggable={false} />}
    </span>
  );
}
