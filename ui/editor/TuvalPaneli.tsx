// The middle of the editor: the canvas toolbar, the paper of the current face drawn from its
// rendered preview with the trim guides, crop marks, cell buttons, empty-bleed bands and the
// measuring layer over it, the faces before and after it streaming above and below, the grid of
// all faces, and the pager. Zoom keeps the point under the pointer in place; a drag pans.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import { formatInUnit, UNIT_LABELS, type Birim } from '../imposition/birimler';
import { onizlemeAyrintisi, PAPER_STAGE_SCALE, sahnePikseli, yakinlikSinirla, ZOOM_MAX, ZOOM_MIN } from '../imposition/calismaAlani';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { cropMarks } from '../imposition/kesimIsaretleri';
import { buildSheetFaces } from '../imposition/miktar';
import { hasMixedPageSizes } from '../imposition/sayfaGeometrisi';
import { cellLabel, faceCaption, tekerlekYakinligi } from '../imposition/tabakaGorunumu';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import type { SayfaYerlesimi } from '../export/kancalar';
import { ekranaSigdirmaYuzdesi } from './editorYardimcilari';
import { OlcuKatmani, type OlcuNoktasi } from './OlcuKatmani';
import { SheetGrid, StreamSheet, TrimGuides } from './TabakaGorunumleri';
import { useYuzOnizlemesi } from './useYuzOnizlemesi';
import { DonmeKatmani, type DonmeCercevesi } from './DonmeKatmani';
import { bosTasmaKenarlari, KENAR_ADLARI, olcuHedefleri, olcuSec, type BosTasma, type OlcuDurumu } from './yardimcilar';

const AKIS_YARICAPI = 60;
const PAN_ESIGI = 4;
const BOS_TASMA_PX = 1600;

export interface YuzListesi {
  yuzler: TabakaYuzu[];
  hata: string;
  /** The configuration the faces were built from (the "unique" stand-in after a layout error). */
  ayar: DuzenAyarlari;
}

/** The faces of the configuration; after a layout error the "unique" stand-in, or one empty sheet for mixed sizes. */
export function tuvalYuzleri(c: DuzenAyarlari): YuzListesi {
  try {
    return { yuzler: buildSheetFaces(c), hata: '', ayar: c };
  } catch (e) {
    const hata = e instanceof Error ? e.message : String(e);
    if (!hasMixedPageSizes(c)) {
      const yedek = { ...c, pattern: 'unique' } as DuzenAyarlari;
      try {
        return { yuzler: buildSheetFaces(yedek), hata, ayar: yedek };
      } catch {
        // the empty sheet below
      }
    }
    return { yuzler: [{ sheet: 0, back: false, width: c.sw, height: c.sh, cells: [] }], hata, ayar: c };
  }
}

/** The preview's configuration: the slug is drawn by the canvas, so dragging it never renders again. */
function kunyesiz(c: DuzenAyarlari): DuzenAyarlari {
  return c.slug?.enabled ? { ...c, slug: { ...c.slug, enabled: false } } : c;
}

function useKunyesizAyar(c: DuzenAyarlari): DuzenAyarlari {
  const onceki = useRef<{ anahtar: string; ayar: DuzenAyarlari } | null>(null);
  return useMemo(() => {
    const ayar = kunyesiz(c);
    const { slug: _s, ...geri } = ayar;
    const anahtar = JSON.stringify(geri);
    if (onceki.current?.anahtar === anahtar) return onceki.current.ayar;
    onceki.current = { anahtar, ayar };
    return ayar;
  }, [c]);
}

export interface TuvalOzellikleri {
  isId: string;
  bytes: Uint8Array;
  config: DuzenAyarlari;
  kitaplik: VarlikKitapligi | null;
  active: boolean;
  birim: Birim;
  face: number;
  zoom: number;
  sayfalarAcik: boolean;
  odak: boolean;
  onSayfalar: () => void;
  onOdak: () => void;
  onYuz: (i: number) => void;
  onZoom: (z: number) => void;
  onGoz: (face: number, cell: number) => void;
  /** Shown at the top of the canvas (the job-type and label-layout cards). */
  ust?: ReactNode;
  /** Shown above and under the paper (the overprint banner and note). */
  kagitUstu?: ReactNode;
  kagitAlti?: ReactNode;
  /** Drawn over the preview image through its placements (check frames); only while an image without error is shown. */
  katman?: (yerlesimler: readonly SayfaYerlesimi[], genislik: number, yukseklik: number) => ReactNode;
  /** Shown under the paper, before the layout error (the label checks' panels). */
  alt?: ReactNode;
  /** The placements of the face whose preview is shown, or null without one. */
  onOnizleme?: (o: { yuz: TabakaYuzu; yerlesimler: readonly SayfaYerlesimi[] } | null) => void;
  /**
   * A sticker job's bottom-bar text (its layout summary, progress or error). The sheets it shows
   * are not the faces of the layout, so there is no face pager then.
   */
  stickerOzeti?: string;
  /** "İşi çevir" asked for the turn animation from this layout. */
  donme?: { no: number; onceki: DuzenAyarlari } | null;
  onDonmeBitti?: () => void;
}

const GECIS_EN = 1400;

/** A shown picture as a JPEG of at most 1,400 px wide, or none when it cannot be drawn. */
function resimYakala(img: HTMLImageElement | null | undefined): string | undefined {
  if (!img || !img.complete || !img.naturalWidth) return undefined;
  try {
    const o = Math.min(1, GECIS_EN / img.naturalWidth);
    const k = document.createElement('canvas');
    k.width = Math.max(1, Math.round(img.naturalWidth * o));
    k.height = Math.max(1, Math.round(img.naturalHeight * o));
    const ctx = k.getContext('2d');
    if (!ctx) return undefined;
    ctx.drawImage(img, 0, 0, k.width, k.height);
    const url = k.toDataURL('image/jpeg', 0.9);
    k.width = 0;
    k.height = 0;
    return url;
  } catch {
    return undefined;
  }
}

/** The pictures that stand in while a face that was just opened renders. */
interface Gecis {
  hedef: number;
  hedefResim?: string;
  eski: number;
  eskiResim?: string;
  ayar: DuzenAyarlari;
}

export function TuvalPaneli(p: TuvalOzellikleri) {
  const { yuzler, hata: duzenHatasi, ayar: yuzAyari } = useMemo(() => tuvalYuzleri(p.config), [p.config]);
  const yuzNo = Math.max(0, Math.min(p.face, yuzler.length - 1));
  const yuz = yuzler[yuzNo];
  const mod = p.config.mode;
  const sticker = p.config.isTipi === 'sticker';
  const [tumu, setTumu] = useState(false);
  const [olcu, setOlcu] = useState<OlcuDurumu>({ acik: false, noktalar: [], yuz: 0 });
  const [hover, setHover] = useState<OlcuNoktasi | null>(null);
  const [secili, setSecili] = useState<number | null>(null);
  const tuval = useRef<HTMLDivElement>(null);
  const kagit = useRef<HTMLDivElement>(null);
  const elle = useRef(false);
  const zoomRef = useRef(p.zoom);
  zoomRef.current = p.zoom;
  const bekleyenKaydirma = useRef<{ x: number; y: number } | null>(null);

  const onizlemeAyari = useKunyesizAyar(yuzAyari);
  const oran = typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1;
  const detay = onizlemeAyrintisi(yuz.width, yuz.height, p.zoom, oran);
  const etkin = p.active && !sticker && !tumu && !duzenHatasi;
  const on = useYuzOnizlemesi(p.bytes, onizlemeAyari, yuzNo, etkin, detay, p.kitaplik);
  const resim = on.snapshot && on.snapshot.index === yuzNo && !on.error ? on.snapshot : null;
  // Cells and marks follow the picture under them: the image's own face while one is shown.
  const cizilenYuz = resim?.face ?? yuz;
  const cizilenAyar = resim?.config ?? onizlemeAyari;
  const akis = !sticker && yuzler.length > 1 && !tumu;
  const onOnizleme = p.onOnizleme;
  useEffect(() => {
    onOnizleme?.(resim ? { yuz: resim.face ?? yuz, yerlesimler: resim.yerlesimler } : null);
  }, [resim, onOnizleme]); // eslint-disable-line react-hooks/exhaustive-deps

  // --- zoom --------------------------------------------------------------------------------------

  const yakinlastir = useCallback(
    (z: number, x?: number, y?: number) => {
      elle.current = true;
      const yeni = yakinlikSinirla(z);
      const t = tuval.current;
      const k = kagit.current;
      if (!t || !k || yeni === zoomRef.current) {
        p.onZoom(yeni);
        return;
      }
      const tk = t.getBoundingClientRect();
      const kk = k.getBoundingClientRect();
      const px = x ?? tk.left + tk.width / 2;
      const py = y ?? tk.top + tk.height / 2;
      const oranX = (px - kk.left) / kk.width;
      const oranY = (py - kk.top) / kk.height;
      bekleyenKaydirma.current = { x: oranX, y: oranY, px, py } as { x: number; y: number };
      (bekleyenKaydirma.current as unknown as { px: number; py: number }).px = px;
      (bekleyenKaydirma.current as unknown as { px: number; py: number }).py = py;
      zoomRef.current = yeni;
      p.onZoom(yeni);
    },
    [p],
  );

  useLayoutEffect(() => {
    const b = bekleyenKaydirma.current as (null | { x: number; y: number; px: number; py: number });
    const t = tuval.current;
    const k = kagit.current;
    if (!b || !t || !k) return;
    bekleyenKaydirma.current = null;
    const kk = k.getBoundingClientRect();
    t.scrollLeft += kk.left + b.x * kk.width - b.px;
    t.scrollTop += kk.top + b.y * kk.height - b.py;
  }, [p.zoom]);

  const ekranaSigdir = useCallback(
    (sifirla = true) => {
      const t = tuval.current;
      if (!t || t.clientWidth < 50 || t.clientHeight < 50) return false;
      if (sifirla) elle.current = false;
      const ust = t.querySelector<HTMLElement>('.is-turu-kartlari');
      const z = ekranaSigdirmaYuzdesi(
        { en: t.clientWidth, boy: t.clientHeight },
        ust ? ust.offsetHeight + 16 : 0,
        { en: yuz.width, boy: yuz.height },
        PAPER_STAGE_SCALE,
        ZOOM_MIN,
        sifirla ? ZOOM_MAX : 200,
      );
      zoomRef.current = z;
      p.onZoom(z);
      t.scrollTo(0, 0);
      return true;
    },
    [p, yuz.width, yuz.height],
  );

  // The first fit, and a fit after each change of job type or mode, unless the user zoomed.
  const sigdirilan = useRef<string | null>(null);
  const sigdirmaAnahtari = `${p.config.isTipi ?? ''}/${mod}`;
  useEffect(() => {
    if (!p.active || elle.current || sigdirilan.current === sigdirmaAnahtari) return;
    if (ekranaSigdir(false)) sigdirilan.current = sigdirmaAnahtari;
  });

  // Ctrl+wheel zooms at the pointer; the engine's own zoom never happens.
  useEffect(() => {
    const t = tuval.current;
    if (!t || !p.active) return;
    const teker = (e: WheelEvent) => {
      if (!(e.ctrlKey || e.metaKey)) return;
      e.preventDefault();
      yakinlastir(tekerlekYakinligi(zoomRef.current, e.deltaY, e.deltaMode), e.clientX, e.clientY);
    };
    t.addEventListener('wheel', teker, { passive: false });
    return () => t.removeEventListener('wheel', teker);
  }, [p.active, yakinlastir]);

  // Zoom keys and Escape for the measuring tool.
  useEffect(() => {
    if (!p.active) return;
    const tus = (e: KeyboardEvent) => {
      const hedef = e.target as HTMLElement | null;
      const yazi = !!hedef && (hedef.tagName === 'INPUT' || hedef.tagName === 'TEXTAREA' || hedef.tagName === 'SELECT');
      if (e.key === 'Escape' && olcu.acik && !yazi) {
        if (olcu.noktalar.length) setOlcu({ ...olcu, noktalar: [] });
        else setOlcu({ acik: false, noktalar: [], yuz: 0 });
        setHover(null);
        return;
      }
      if (!(e.ctrlKey || e.metaKey) || e.altKey || yazi || document.querySelector('[aria-modal="true"]')) return;
      if (e.key === '+' || e.key === '=' || e.code === 'NumpadAdd') yakinlastir(zoomRef.current * 1.2);
      else if (e.key === '-' || e.key === '_' || e.code === 'NumpadSubtract') yakinlastir(zoomRef.current / 1.2);
      else if (e.key === '0' || e.code === 'Numpad0') ekranaSigdir(true);
      else return;
      e.preventDefault();
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  }, [p.active, yakinlastir, ekranaSigdir, olcu]);

  // --- panning -----------------------------------------------------------------------------------

  const yutulacakTik = useRef(false);
  const panBasla = (e: React.PointerEvent<HTMLDivElement>) => {
    const t = tuval.current;
    if (!t || (e.button !== 0 && e.button !== 1)) return;
    if (t.scrollWidth <= t.clientWidth && t.scrollHeight <= t.clientHeight) return;
    const h = e.target as HTMLElement;
    if (e.button === 0) {
      if (olcu.acik && h.closest('.measure-layer')) return;
      if (h.closest('input, select, textarea, a, .slug-box')) return;
      const dugme = h.closest('button');
      if (dugme && !dugme.classList.contains('cell-hit')) return;
    } else e.preventDefault();
    const x0 = e.clientX;
    const y0 = e.clientY;
    const sl = t.scrollLeft;
    const st = t.scrollTop;
    let kaydi = false;
    const hareket = (m: PointerEvent) => {
      const dx = m.clientX - x0;
      const dy = m.clientY - y0;
      if (!kaydi && Math.hypot(dx, dy) < PAN_ESIGI) return;
      kaydi = true;
      t.classList.add('panning');
      t.scrollLeft = sl - dx;
      t.scrollTop = st - dy;
    };
    const bitir = () => {
      window.removeEventListener('pointermove', hareket);
      window.removeEventListener('pointerup', bitir);
      window.removeEventListener('pointercancel', bitir);
      t.classList.remove('panning');
      if (kaydi) yutulacakTik.current = true;
      // A click that never comes must not swallow a later one.
      setTimeout(() => (yutulacakTik.current = false), 0);
    };
    window.addEventListener('pointermove', hareket);
    window.addEventListener('pointerup', bitir);
    window.addEventListener('pointercancel', bitir);
  };

  // --- faces -------------------------------------------------------------------------------------

  const [gecis, setGecis] = useState<Gecis | null>(null);
  const gecisYakala = (i: number) => {
    if (i === yuzNo) return;
    const eskiResim = resimYakala(kagit.current?.querySelector<HTMLImageElement>('img.paper-img'));
    const hedefResim = resimYakala(tuval.current?.querySelector<HTMLImageElement>(`.stream-sheet[data-face="${i}"] img`));
    setGecis(eskiResim || hedefResim ? { hedef: i, hedefResim, eski: yuzNo, eskiResim, ayar: onizlemeAyari } : null);
  };

  const yuzeGit = useCallback(
    (i: number) => {
      const hedef = Math.max(0, Math.min(i, yuzler.length - 1));
      setSecili(null);
      gecisYakala(hedef);
      p.onYuz(hedef);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [p, yuzler.length, yuzNo, onizlemeAyari],
  );

  // A transition picture lives only while the face it stands for is pending under the same layout.
  useEffect(() => {
    if (gecis && (gecis.hedef !== yuzNo || gecis.ayar !== onizlemeAyari || (!on.pending && resim))) setGecis(null);
  }, [gecis, yuzNo, onizlemeAyari, on.pending, resim]);

  // However a face is reached (pager, select, grid, page list), the paper's top stands 24 px below
  // the canvas top; after a click on a stream sheet it stands where that sheet stood.
  const gosterilenYuz = useRef(yuzNo);
  const hedefUst = useRef<number | null>(null);
  useLayoutEffect(() => {
    if (gosterilenYuz.current === yuzNo) return;
    gosterilenYuz.current = yuzNo;
    const t = tuval.current;
    const k = kagit.current;
    const ust = hedefUst.current ?? 24;
    hedefUst.current = null;
    if (!t || !k) return;
    t.scrollTop += k.getBoundingClientRect().top - t.getBoundingClientRect().top - ust;
  }, [yuzNo, tumu]);

  // --- the turn of "İşi çevir" --------------------------------------------------------------------

  const [donmeKaresi, setDonmeKaresi] = useState<DonmeCercevesi | null>(null);
  const islenenDonme = useRef(0);
  useEffect(() => {
    const d = p.donme;
    if (!d || d.no === islenenDonme.current) return;
    islenenDonme.current = d.no;
    const azHareket = typeof window !== 'undefined' && !!window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;
    const eski = resim?.face;
    const yeni = tuvalYuzleri(p.config).yuzler[yuzNo];
    if (!resim || !eski || !yeni || azHareket || !eski.cells.some((g) => g.page !== null)) {
      p.onDonmeBitti?.();
      return;
    }
    const fark = ((((p.config.rotation - resim.config.rotation) % 360) + 360) % 360) || 360;
    setDonmeKaresi({ from: eski, to: yeni, width: eski.width, height: eski.height, image: resim.image, angle: fark, id: d.no });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [p.donme]);
  const donuyor = donmeKaresi !== null;

  const gozSec = (cell: number) => {
    setSecili(cell);
    p.onGoz(yuzNo, cell);
  };

  // --- empty bleed -------------------------------------------------------------------------------

  const [bantlar, setBantlar] = useState<BosTasma[]>([]);
  useEffect(() => {
    setBantlar([]);
    if (!resim) return;
    let iptal = false;
    const r = new Image();
    r.src = resim.image;
    void r
      .decode()
      .then(() => {
        if (iptal) return;
        const o = Math.min(1, BOS_TASMA_PX / Math.max(r.naturalWidth, r.naturalHeight));
        const c = document.createElement('canvas');
        c.width = Math.max(1, Math.round(r.naturalWidth * o));
        c.height = Math.max(1, Math.round(r.naturalHeight * o));
        const ctx = c.getContext('2d', { willReadFrequently: true });
        if (!ctx) return;
        ctx.drawImage(r, 0, 0, c.width, c.height);
        const veri = ctx.getImageData(0, 0, c.width, c.height);
        c.width = 0;
        c.height = 0;
        if (resim.face) setBantlar(bosTasmaKenarlari({ data: veri.data, width: veri.width, height: veri.height }, resim.face, resim.config));
      })
      .catch(() => undefined);
    return () => {
      iptal = true;
    };
  }, [resim]);

  // --- drawing -----------------------------------------------------------------------------------

  const genislik = sahnePikseli(cizilenYuz.width, p.zoom);
  const yukseklik = sahnePikseli(cizilenYuz.height, p.zoom);
  const pikselMm = genislik / cizilenYuz.width;
  const olcuHedef = useMemo(() => (olcu.acik ? olcuHedefleri(cizilenYuz, cizilenAyar) : { x: [], y: [] }), [olcu.acik, cizilenYuz, cizilenAyar]);
  const kirpmaCizgileri = useMemo(() => {
    try {
      return cropMarks(cizilenYuz, cizilenAyar, true);
    } catch {
      return [];
    }
  }, [cizilenYuz, cizilenAyar]);
  const baslik = faceCaption(mod, yuz, yuzNo);
  const alt = mod === 'none' ? `Sayfa ${yuzNo + 1} önizlemesi` : `Tabaka ${yuz.sheet + 1} ${yuz.back ? 'arka' : 'ön'} önizlemesi`;
  const ek = on.pending ? ' · Güncelleniyor…' : on.sharpening ? ' · Netleştiriliyor…' : '';
  const birimAdi = UNIT_LABELS[p.birim];
  const onceki = akis ? yuzler.slice(Math.max(0, yuzNo - AKIS_YARICAPI), yuzNo) : [];
  const sonraki = akis ? yuzler.slice(yuzNo + 1, yuzNo + 1 + AKIS_YARICAPI) : [];
  const ustteKalan = akis ? Math.max(0, yuzNo - AKIS_YARICAPI) : 0;
  const alttaKalan = akis ? Math.max(0, yuzler.length - 1 - yuzNo - AKIS_YARICAPI) : 0;
  const kalanMetni = (n: number, yer: string) => (
    <p className="stream-more">
      {`${yer} ${n} tabaka daha var. Gitmek için soldaki sayfa listesini, yüz seçiciyi ya da `}
      <strong>Tüm tabakalar</strong>
      {"'ı kullan."}
    </p>
  );
  const akisSayfasi = (f: TabakaYuzu, i: number) => (
    <StreamSheet
      key={i}
      bytes={p.bytes}
      config={onizlemeAyari}
      face={f}
      index={i}
      widthPx={genislik}
      library={p.kitaplik}
      birim={p.birim}
      yerTutucu={gecis && gecis.eski === i ? gecis.eskiResim : undefined}
      onCell={
        olcu.acik
          ? undefined
          : (cell, el) => {
              const t = tuval.current;
              const kagitYeri = el.querySelector('.stream-paper') ?? el;
              if (t) hedefUst.current = kagitYeri.getBoundingClientRect().top - t.getBoundingClientRect().top;
              gecisYakala(i);
              p.onYuz(i);
              setSecili(cell);
              p.onGoz(i, cell);
            }
      }
    />
  );

  return (
    <section className={`canvas-panel-ic${tumu ? ' grid-mode' : ''}`} aria-label="Tabaka önizlemesi">
      <div className="canvas-toolbar">
        <button type="button" aria-pressed={p.sayfalarAcik && !p.odak} title="Sayfalar panelini aç veya kapat" onClick={p.onSayfalar}>
          Sayfalar
        </button>
        <button type="button" aria-pressed={p.odak} aria-label="Odak görünümü" title="Odak görünümü: yan panelleri gizle" onClick={p.onOdak}>
          {p.odak ? 'Geri dön' : 'Odak'}
        </button>
        {!sticker && (
          <button
            type="button"
            aria-pressed={olcu.acik}
            aria-label="Ölçü al"
            title="Ölçü al (iki noktaya tıkla · Shift: yatay/dikey · Alt: yapışma kapalı · Esc: temizle)"
            onClick={() => {
              setOlcu({ acik: !olcu.acik, noktalar: [], yuz: yuzNo });
              setHover(null);
            }}
          >
            Ölç
          </button>
        )}
        {olcu.acik && (
          <span className="measure-readout">
            {hover ? `X ${formatInUnit(hover.x, p.birim)} · Y ${formatInUnit(hover.y, p.birim)} ${birimAdi}` : 'İki noktaya tıkla'}
          </span>
        )}
        {!sticker && yuzler.length > 1 && (
          <button type="button" aria-pressed={tumu} title="Bütün tabakaları tek ekranda göster" onClick={() => setTumu(!tumu)}>
            Tüm tabakalar
          </button>
        )}
        <span className="zoom-grubu">
          <button type="button" aria-keyshortcuts="Control+0" title="Ekrana sığdır (Ctrl+0)" onClick={() => ekranaSigdir(true)}>
            Ekrana sığdır
          </button>
          <input
            type="range"
            aria-label="Yakınlaştırma"
            title="Yakınlaştırma (Ctrl+artı / Ctrl+eksi, Ctrl+tekerlek)"
            min={ZOOM_MIN}
            max={ZOOM_MAX}
            value={p.zoom}
            onChange={(e) => yakinlastir(Number(e.currentTarget.value))}
          />
          <output className="zoom-degeri">{`${p.zoom}%`}</output>
        </span>
      </div>

      {tumu && (
        <SheetGrid
          bytes={p.bytes}
          config={onizlemeAyari}
          faces={yuzler}
          current={yuzNo}
          library={p.kitaplik}
          onSelect={(i) => {
            setTumu(false);
            yuzeGit(i);
          }}
        />
      )}

      {!tumu && (
        <div
          ref={tuval}
          className={`canvas-scroll${akis ? ' streaming' : ''}`}
          onPointerDown={panBasla}
          onClickCapture={(e) => {
            if (yutulacakTik.current) {
              yutulacakTik.current = false;
              e.stopPropagation();
              e.preventDefault();
            }
          }}
          onDragStart={(e) => e.preventDefault()}
        >
          {p.ust}
          {ustteKalan > 0 && kalanMetni(ustteKalan, 'Üstte')}
          {onceki.map((f, j) => akisSayfasi(f, yuzNo - onceki.length + j))}
          {!sticker && (
            <div className="paper-stage" data-face={yuzNo}>
              {p.kagitUstu}
              <div className="dimension" aria-hidden="true">{`${formatInUnit(cizilenYuz.width, p.birim)} ${birimAdi}`}</div>
              <div className="paper-row">
                <div
                  ref={kagit}
                  className={`paper${on.pending ? ' rendering' : ''}${donuyor ? ' turning' : ''}`}
                  style={{ width: genislik, height: yukseklik }}
                >
                  {donmeKaresi ? (
                    <DonmeKatmani
                      frame={donmeKaresi}
                      onDone={() => {
                        setDonmeKaresi(null);
                        p.onDonmeBitti?.();
                      }}
                    />
                  ) : gecis && gecis.hedef === yuzNo && gecis.hedefResim && on.pending ? (
                    <img className="paper-img gecis" src={gecis.hedefResim} alt={alt} draggable={false} />
                  ) : (
                    resim && <img className="paper-img" src={resim.image} alt={alt} draggable={false} />
                  )}
                  {resim && !donuyor && p.katman?.(resim.yerlesimler, cizilenYuz.width, cizilenYuz.height)}
                  {resim && !donuyor && mod !== 'none' && (
                    <svg className="kesim-katmani" viewBox={`0 0 ${cizilenYuz.width} ${cizilenYuz.height}`} preserveAspectRatio="none" role="img" aria-label="Kesim işaretleri önizlemesi">
                      <TrimGuides face={cizilenYuz} config={cizilenAyar} birim={p.birim} />
                      {kirpmaCizgileri.map((l, i) => (
                        <line key={i} x1={l.x1} y1={l.y1} x2={l.x2} y2={l.y2} stroke="#1b2430" strokeWidth={1} vectorEffect="non-scaling-stroke" />
                      ))}
                      <defs>
                        <pattern id={`empty-bleed-${p.isId}`} width={1.6} height={1.6} patternUnits="userSpaceOnUse" patternTransform="rotate(45)">
                          <line x1={0} y1={0} x2={0} y2={1.6} stroke="#e3262d" strokeWidth={0.4} />
                        </pattern>
                      </defs>
                      {bantlar.map((b, i) => (
                        <rect key={i} className="empty-bleed" x={b.x} y={b.y} width={b.w} height={b.h} fill={`url(#empty-bleed-${p.isId})`} stroke="#e3262d" strokeWidth={1} vectorEffect="non-scaling-stroke">
                          <title>{`Taşma boş · Sayfa ${b.page} ${KENAR_ADLARI[b.side]} kenar`}</title>
                        </rect>
                      ))}
                    </svg>
                  )}
                  {resim &&
                    !donuyor &&
                    mod !== 'none' &&
                    !olcu.acik &&
                    cizilenYuz.cells.map((c) => {
                      const et = c.page === null ? null : cellLabel(c, cizilenAyar);
                      const kucuk = (c.w / cizilenYuz.width) * genislik < 44 || (c.h / cizilenYuz.height) * yukseklik < 28;
                      return (
                        <button
                          key={c.cell}
                          type="button"
                          className={`cell-hit${secili === c.cell ? ' chosen' : ''}${c.page === null ? ' bos' : ''}`}
                          disabled={on.pending}
                          aria-label={`Hücre ${c.cell + 1}`}
                          title={c.page === null ? `Hücre ${c.cell + 1} · Boş` : `Hücre ${c.cell + 1} · Sayfa ${et?.metin}${et?.kayit ? ` · Kayıt ${et.kayit}` : ''}`}
                          style={{
                            left: `${(c.x / cizilenYuz.width) * 100}%`,
                            top: `${(c.y / cizilenYuz.height) * 100}%`,
                            width: `${(c.w / cizilenYuz.width) * 100}%`,
                            height: `${(c.h / cizilenYuz.height) * 100}%`,
                          }}
                          onClick={() => gozSec(c.cell)}
                        >
                          {et && <span className={`placed-page-number${et.kose ? ' kose' : ''}${kucuk ? ' small' : ''}`}>{et.metin}</span>}
                        </button>
                      );
                    })}
                  {olcu.acik && (
                    <OlcuKatmani
                      width={cizilenYuz.width}
                      height={cizilenYuz.height}
                      pikselMm={pikselMm}
                      hedefler={olcuHedef}
                      noktalar={olcu.yuz === yuzNo ? olcu.noktalar : []}
                      hover={hover}
                      birim={p.birim}
                      onHover={(n, shift) => setHover(n ? { ...n, shift } : null)}
                      onSec={(n, shift) => setOlcu(olcuSec(olcu, n, yuzNo, shift))}
                    />
                  )}
                  {on.error && (
                    <div className="paper-note bad" role="alert">
                      <strong>Yerleşimi kontrol et</strong> {on.error}
                    </div>
                  )}
                  {!resim && !on.error && on.pending && <div className="paper-note">Önizleme hazırlanıyor…</div>}
                </div>
                <div className="dimension yan" aria-hidden="true">{`${formatInUnit(cizilenYuz.height, p.birim)} ${birimAdi}`}</div>
              </div>
              <p className="paper-caption">{baslik + ek}</p>
              {p.kagitAlti}
            </div>
          )}
          {sonraki.map((f, j) => akisSayfasi(f, yuzNo + 1 + j))}
          {alttaKalan > 0 && kalanMetni(alttaKalan, 'Altta')}
          {p.alt}
          {duzenHatasi && (
            <div className="duzen-hatasi" role="alert">
              {duzenHatasi}{' '}
              {hasMixedPageSizes(p.config)
                ? 'Yanlış montaj basılmaması için önizleme ve PDF çıkışı durduruldu; düzeni veya tabaka ölçüsünü düzelt.'
                : 'Ekranda geçici olarak “Benzersiz · Satır yönünde” yerleşim gösteriliyor; hücre listesini düzeltince kendi düzenine döner.'}
            </div>
          )}
          {bantlar.length > 0 && (
            <div className="bleed-empty">
              <p>Taşma boş görünüyor — kesimde beyaz çizgi kalabilir.</p>
              {[...new Set(bantlar.map((b) => b.page))].map((s) => (
                <p key={s}>{`Sayfa ${s}: ${[...new Set(bantlar.filter((b) => b.page === s).map((b) => KENAR_ADLARI[b.side]))].join(', ')} kenar`}</p>
              ))}
            </div>
          )}
          {(resim?.warnings ?? []).map((u, i) => (
            <p key={i} className="preview-warning">
              {u}
            </p>
          ))}
        </div>
      )}

      {sticker && p.stickerOzeti !== undefined ? (
        <footer className="canvas-bottom">
          <span className="canvas-ozet" role="status" aria-label="Sticker özeti">
            {p.stickerOzeti}
          </span>
        </footer>
      ) : (
      <footer className="canvas-bottom">
        <span className="canvas-ozet">{altCubukMetni(p.config, yuz, p.birim)}</span>
        <span className="pager">
          <button type="button" aria-label="Önceki yüz" disabled={yuzNo <= 0} onClick={() => yuzeGit(yuzNo - 1)}>
            ‹
          </button>
          <select aria-label="Gösterilen yüz" value={yuzNo} onChange={(e) => yuzeGit(Number(e.currentTarget.value))}>
            {yuzler.map((f, i) => (
              <option key={i} value={i}>
                {faceCaption(mod, f, i, true)}
              </option>
            ))}
          </select>
          <span>{`/ ${yuzler.length}`}</span>
          <button type="button" aria-label="Sonraki yüz" disabled={yuzNo >= yuzler.length - 1} onClick={() => yuzeGit(yuzNo + 1)}>
            ›
          </button>
        </span>
      </footer>
      )}
    </section>
  );
}

function altCubukMetni(c: DuzenAyarlari, yuz: TabakaYuzu, birim: Birim): string {
  if (c.mode === 'none') return 'Düzen türünü sağ panelden seçebilirsin.';
  if (hasMixedPageSizes(c)) return `${yuz.cells.filter((g) => g.page !== null).length} sayfa · her sayfa kendi kesim ebadında`;
  const b = UNIT_LABELS[birim];
  const g = yuz.cells;
  const en = g.length ? Math.max(...g.map((h) => h.x + h.w)) - Math.min(...g.map((h) => h.x)) : 0;
  const boy = g.length ? Math.max(...g.map((h) => h.y + h.h)) - Math.min(...g.map((h) => h.y)) : 0;
  return `${c.cols} sütun × ${c.rows} satır · ${formatInUnit(en, birim)} × ${formatInUnit(boy, birim)} ${b}`;
}
