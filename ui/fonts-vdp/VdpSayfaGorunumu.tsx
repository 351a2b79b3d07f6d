// The page view of the "Veri" tab: one card of the shown record (or, in a job of several pages, of
// the shown page, the editor's own page index) rendered by the real output code, with the fields as
// boxes to drag, resize and snap, arrow keys for fine moves, and zoom with the buttons, the slider or
// Ctrl and the wheel (which keeps the point under the pointer in place).

import { Magnet, Minus, Plus } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';

import { useYuzOnizlemesi } from '../editor/useYuzOnizlemesi';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { isPairedDuplex, vdpCardConfig } from '../imposition/miktar';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import { kayitDegerleri, tumSutunlar } from './ozelAlanlar';
import { alanTuruAdlari, kareSembolMu, type VeriAlani } from './vdpAlan';
import type { DegiskenVeriAyarlari } from './vdpAyari';
import {
  HIZALAMA_ANAHTARI,
  kartDetayi,
  kutuyuSurukle,
  okTusuylaTasi,
  sayfaOlcegi,
  tekerlekYakinlastirmasi,
  yakinlastirmaSiniri,
  type Kutu,
  type SurukleSonucu,
} from './vdpDuzenleyiciKurallari';
import { alanDegeri } from './vdpKalip';
import { useVdpSecimi, vdpSecimDeposu } from './vdpSecimi';
import { barkodTuru } from './barkodTurleri';
import { vdpKayitSayisi } from './veriTablosu';

export interface VdpSayfaGorunumuOzellikleri {
  bytes: Uint8Array;
  /** The job's effective configuration. */
  config: DuzenAyarlari;
  vdp: DegiskenVeriAyarlari;
  kesim: { w: number; h: number };
  sahip: object;
  kitaplik: VarlikKitapligi;
  kitaplikRev: number;
  degistir: (vdp: DegiskenVeriAyarlari) => void;
  /** The editor's page index (the chosen entry of the page order), shown in a job of several pages. */
  sayfa?: number;
  sayfaDegistir?: (sayfa: number) => void;
}

/** How long the old picture of a moved field stands in for the new one at most, ms. */
export const ESKI_RESIM_SURESI_MS = 4000;

export type KartGezinmesi = { tur: 'kayit'; config: DuzenAyarlari } | { tur: 'sayfa'; sayfaSayisi: number };

/**
 * What the view steps through. A job of several pages steps through its pages (record k prints on
 * page k). A front-and-back card steps through the records and shows each record's front: the one-
 * card view has no back, so its second face would print the next record instead. A one-page job
 * steps through the records.
 */
export function kartGezinmesi(config: DuzenAyarlari): KartGezinmesi {
  const sira = config.order;
  if (sira.length === 2 && isPairedDuplex(config)) return { tur: 'kayit', config: { ...config, order: [sira[0]] } };
  if (sira.length > 1) return { tur: 'sayfa', sayfaSayisi: sira.length };
  return { tur: 'kayit', config };
}

function hizalamaOku(): boolean {
  try {
    return localStorage.getItem(HIZALAMA_ANAHTARI) !== 'kapali';
  } catch {
    return true;
  }
}

/** A moved field's picture from before the move, shown until the card is drawn again. */
interface EskiResim {
  id: string;
  eski: Kutu;
  yeni: Kutu;
  resim: string;
  kart: { w: number; h: number };
}

interface Surukleme {
  id: string;
  kip: 'tasi' | 'boyut';
  x0: number;
  y0: number;
  bas: Kutu;
  sonuc: SurukleSonucu | null;
}

const yaziAlaniMi = (t: EventTarget | null) => t instanceof Element && !!t.closest('input, textarea, select, [contenteditable="true"]');

export function VdpSayfaGorunumu({ bytes, config, vdp, kesim, sahip, kitaplik, kitaplikRev, degistir, sayfa = 0, sayfaDegistir }: VdpSayfaGorunumuOzellikleri) {
  const secimDeposu = vdpSecimDeposu(sahip);
  const secim = useVdpSecimi(secimDeposu);
  const [zoom, setZoom] = useState(100);
  const [yapistir, setYapistir] = useState(hizalamaOku);
  const [surukleme, setSurukleme] = useState<Surukleme | null>(null);
  const [eskiResim, setEskiResim] = useState<EskiResim | null>(null);
  const [gorunum, setGorunum] = useState({ w: 800, h: 600 });
  const kaydirici = useRef<HTMLDivElement>(null);
  const katman = useRef<SVGSVGElement>(null);
  const sabitNokta = useRef<{ mmX: number; mmY: number; px: number; py: number } | null>(null);

  const gezinme = useMemo(() => kartGezinmesi(config), [config]);
  const sayfali = gezinme.tur === 'sayfa';
  const toplam = gezinme.tur === 'sayfa' ? gezinme.sayfaSayisi : Math.max(1, vdpKayitSayisi(vdp.data, vdp.copies));
  const kayit = Math.max(0, Math.min(sayfali ? sayfa : secim.kayit, toplam - 1));
  const goster = (i: number) => {
    secimDeposu.yaz({ kayit: i });
    if (sayfali) sayfaDegistir?.(i);
  };

  // In a job of several pages the record asked for by the panel or the data dialog is a page, and
  // the page chosen in the editor is the record the panel shows.
  const oncekiKayit = useRef(secim.kayit);
  useEffect(() => {
    if (oncekiKayit.current === secim.kayit) return;
    oncekiKayit.current = secim.kayit;
    if (sayfali && secim.kayit < toplam && secim.kayit !== kayit) sayfaDegistir?.(secim.kayit);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [secim.kayit]);
  useEffect(() => {
    if (sayfali && secimDeposu.durum.kayit !== kayit) {
      oncekiKayit.current = kayit;
      secimDeposu.yaz({ kayit });
    }
  }, [sayfali, kayit, secimDeposu]);

  const dpr = typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1;
  const kartAyari = useMemo(
    () => vdpCardConfig(gezinme.tur === 'kayit' ? gezinme.config : config, vdp, kitaplikRev, config.slug, sayfali ? kayit : 0),
    [gezinme, config, vdp, kitaplikRev, sayfali, kayit],
  );
  const onizleme = useYuzOnizlemesi(bytes, kartAyari, kayit, true, kartDetayi(kesim, sayfaOlcegi(gorunum, kesim, zoom), dpr), kitaplik);
  // The card takes the size of the face rendered (a page of its own size in a job of mixed sizes).
  const anlik = onizleme.snapshot;
  const kart = anlik && anlik.width > 0 && anlik.height > 0 ? { w: anlik.width, h: anlik.height } : kesim;
  const olcek = sayfaOlcegi(gorunum, kart, zoom);
  const resim = anlik?.image;
  const sutunlar = useMemo(() => tumSutunlar(vdp), [vdp]);
  const kayitSatiri = useMemo(() => kayitDegerleri(vdp, kayit), [vdp, kayit]);

  useEffect(() => {
    const el = kaydirici.current;
    if (!el) return;
    const olc = () => setGorunum({ w: el.clientWidth || 800, h: el.clientHeight || 600 });
    olc();
    if (typeof ResizeObserver !== 'function') return;
    const g = new ResizeObserver(olc);
    g.observe(el);
    return () => g.disconnect();
  }, []);

  // Ctrl or Cmd with the wheel zooms about the pointer (a non-passive listener, to keep the page still).
  useEffect(() => {
    const el = kaydirici.current;
    if (!el) return;
    const teker = (e: WheelEvent) => {
      if (!(e.ctrlKey || e.metaKey)) return;
      e.preventDefault();
      const kutuR = katman.current?.getBoundingClientRect();
      if (kutuR && kutuR.width > 0) {
        sabitNokta.current = {
          mmX: ((e.clientX - kutuR.left) / kutuR.width) * kart.w,
          mmY: ((e.clientY - kutuR.top) / kutuR.height) * kart.h,
          px: e.clientX,
          py: e.clientY,
        };
      }
      setZoom((z) => tekerlekYakinlastirmasi(z, e.deltaY));
    };
    el.addEventListener('wheel', teker, { passive: false });
    return () => el.removeEventListener('wheel', teker);
  }, [kart.w, kart.h]);

  useLayoutEffect(() => {
    const n = sabitNokta.current;
    const el = kaydirici.current;
    const kutuR = katman.current?.getBoundingClientRect();
    if (!n || !el || !kutuR) return;
    sabitNokta.current = null;
    el.scrollLeft += kutuR.left + (n.mmX / kart.w) * kutuR.width - n.px;
    el.scrollTop += kutuR.top + (n.mmY / kart.h) * kutuR.height - n.py;
  }, [zoom, kart.w, kart.h]);

  // Button and slider zoom keep the view's centre.
  const merkezdenYakinlastir = (z: number) => {
    const el = kaydirici.current;
    const kutuR = katman.current?.getBoundingClientRect();
    if (el && kutuR && kutuR.width > 0) {
      const r = el.getBoundingClientRect();
      const px = r.left + r.width / 2;
      const py = r.top + r.height / 2;
      sabitNokta.current = { mmX: ((px - kutuR.left) / kutuR.width) * kart.w, mmY: ((py - kutuR.top) / kutuR.height) * kart.h, px, py };
    }
    setZoom(yakinlastirmaSiniri(Math.round(z)));
  };

  const alaniYaz = (id: string, kutu: Kutu) =>
    degistir({ ...vdp, fields: vdp.fields.map((f) => (f.id === id ? { ...f, x: kutu.x, y: kutu.y, w: kutu.w, h: kutu.h } : f)) });

  const bas = (e: ReactPointerEvent, alan: VeriAlani, kip: 'tasi' | 'boyut') => {
    if (e.button !== 0) return;
    e.stopPropagation();
    e.preventDefault();
    (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
    secimDeposu.yaz({ alan: alan.id });
    kaydirici.current?.focus({ preventScroll: true });
    setSurukleme({ id: alan.id, kip, x0: e.clientX, y0: e.clientY, bas: { x: alan.x, y: alan.y, w: alan.w, h: alan.h }, sonuc: null });
  };

  const oynat = (e: ReactPointerEvent) => {
    if (!surukleme || !katman.current) return;
    const genislik = katman.current.getBoundingClientRect().width;
    if (!(genislik > 0)) return;
    const mmPiksel = kart.w / genislik;
    const alan = vdp.fields.find((f) => f.id === surukleme.id);
    const digerleri = vdp.fields.filter((f) => f.id !== surukleme.id);
    const sonuc = kutuyuSurukle(
      surukleme.bas,
      (e.clientX - surukleme.x0) * mmPiksel,
      (e.clientY - surukleme.y0) * mmPiksel,
      surukleme.kip,
      kart,
      digerleri,
      mmPiksel,
      yapistir && !e.altKey,
      !!alan && alan.kind === 'code' && kareSembolMu(alan.symbology),
    );
    setSurukleme({ ...surukleme, sonuc });
  };

  const birak = () => {
    const s = surukleme;
    setSurukleme(null);
    if (!s?.sonuc) return;
    const k = s.sonuc.kutu;
    if (k.x === s.bas.x && k.y === s.bas.y && k.w === s.bas.w && k.h === s.bas.h) return;
    // Until the card is drawn again the field's old picture stands in the new box.
    if (resim) setEskiResim({ id: s.id, eski: s.bas, yeni: k, resim, kart });
    alaniYaz(s.id, k);
  };

  // The old picture goes as soon as a new image arrives, or after a few seconds at the latest.
  useEffect(() => {
    if (!eskiResim) return;
    if (resim !== eskiResim.resim) {
      setEskiResim(null);
      return;
    }
    const t = setTimeout(() => setEskiResim(null), ESKI_RESIM_SURESI_MS);
    return () => clearTimeout(t);
  }, [eskiResim, resim]);

  const tus = (e: React.KeyboardEvent) => {
    if (yaziAlaniMi(e.target)) return;
    const alan = vdp.fields.find((f) => f.id === secim.alan);
    if (!alan) return;
    const yeni = okTusuylaTasi(alan, e.key, e.shiftKey);
    if (!yeni) return;
    e.preventDefault();
    alaniYaz(alan.id, yeni);
  };

  const kartW = kart.w * olcek;
  const kartH = kart.h * olcek;
  const ozet = sutunlar
    .slice(0, 3)
    .map((c) => `${c}: ${kayitSatiri[c] || '—'}`)
    .join(' · ');
  const kilavuz = surukleme?.sonuc?.kilavuz;

  return (
    <div className="vdp-sayfa-gorunumu">
      <div className="vdp-sayfa-araclari" role="toolbar" aria-label="Sayfa görünümü">
        <button type="button" aria-label={sayfali ? 'Önceki sayfa' : 'Önceki kayıt'} disabled={kayit <= 0} onClick={() => goster(kayit - 1)}>
          ‹
        </button>
        <label>
          {sayfali ? 'Sayfa' : 'Kayıt'}{' '}
          <input
            type="number"
            aria-label={sayfali ? 'Gösterilen sayfa' : 'Gösterilen kayıt'}
            min={1}
            max={toplam}
            value={kayit + 1}
            onChange={(e) => {
              const n = Math.round(Number(e.currentTarget.value));
              if (Number.isFinite(n)) goster(Math.min(toplam, Math.max(1, n)) - 1);
            }}
          />{' '}
          / {toplam}
        </label>
        <button type="button" aria-label={sayfali ? 'Sonraki sayfa' : 'Sonraki kayıt'} disabled={kayit >= toplam - 1} onClick={() => goster(kayit + 1)}>
          ›
        </button>
        <span className="vdp-ayrac" />
        <button type="button" aria-label="Uzaklaştır" onClick={() => merkezdenYakinlastir(zoom / 1.25)}>
          <Minus size={14} aria-hidden="true" />
        </button>
        <input type="range" aria-label="Yakınlaştırma" min={50} max={800} value={zoom} onChange={(e) => merkezdenYakinlastir(Number(e.currentTarget.value))} />
        <button type="button" aria-label="Yakınlaştır" onClick={() => merkezdenYakinlastir(zoom * 1.25)}>
          <Plus size={14} aria-hidden="true" />
        </button>
        <span className="vdp-yakinlik" data-vdp-yakinlik={zoom}>
          %{zoom}
        </span>
        <button
          type="button"
          onClick={() => {
            setZoom(100);
            kaydirici.current?.scrollTo?.(0, 0);
          }}
        >
          Sığdır
        </button>
        <button
          type="button"
          aria-pressed={yapistir}
          title="Hizalama yardımı: sürüklerken alan kesimin kenarına, ortasına ve öbür alanlara yapışır. Kapalıyken ya da Alt tuşu basılıyken serbest sürüklenir."
          onClick={() => {
            const yeni = !yapistir;
            setYapistir(yeni);
            try {
              localStorage.setItem(HIZALAMA_ANAHTARI, yeni ? 'acik' : 'kapali');
            } catch {
              // the switch still works for this session
            }
          }}
        >
          <Magnet size={14} aria-hidden="true" /> Hizalama
        </button>
      </div>
      {ozet && <p className="hint vdp-kayit-ozeti">{ozet}</p>}
      <div
        className="vdp-sayfa-kaydirici"
        ref={kaydirici}
        tabIndex={0}
        aria-label="Kart önizlemesi"
        onKeyDown={tus}
        onPointerDown={(e) => {
          if (e.target === e.currentTarget || (e.target as Element).classList?.contains('vdp-kart-zemini')) secimDeposu.yaz({ alan: null });
        }}
      >
        <div className="vdp-sayfa-icerik" style={{ width: Math.max(kartW + 56, gorunum.w), height: Math.max(kartH + 56, gorunum.h) }}>
          <div className="vdp-kart" style={{ width: kartW, height: kartH }}>
            {resim ? <img src={resim} alt="" draggable={false} className="vdp-kart-resmi" /> : <div className="vdp-kart-zemini" />}
            <svg
              ref={katman}
              className="vdp-alan-katmani"
              viewBox={`0 0 ${kart.w} ${kart.h}`}
              width={kartW}
              height={kartH}
              onPointerMove={oynat}
              onPointerUp={birak}
              onPointerCancel={() => setSurukleme(null)}
              onPointerDown={(e) => {
                if (e.target === e.currentTarget) secimDeposu.yaz({ alan: null });
              }}
            >
              <rect x={0} y={0} width={kart.w} height={kart.h} fill="none" stroke="#b34e37" strokeDasharray="5 4" vectorEffect="non-scaling-stroke">
                <title>Kesim sınırı</title>
              </rect>
              {eskiResim && eskiResim.kart.w === kart.w && eskiResim.kart.h === kart.h && (
                <g className="vdp-eski-resim" pointerEvents="none" data-vdp-eski-resim={eskiResim.id}>
                  <rect x={eskiResim.eski.x} y={eskiResim.eski.y} width={eskiResim.eski.w} height={eskiResim.eski.h} fill="#fff" fillOpacity={0.7} />
                  <svg
                    x={eskiResim.yeni.x}
                    y={eskiResim.yeni.y}
                    width={eskiResim.yeni.w}
                    height={eskiResim.yeni.h}
                    viewBox={`${eskiResim.eski.x} ${eskiResim.eski.y} ${eskiResim.eski.w} ${eskiResim.eski.h}`}
                    preserveAspectRatio="none"
                  >
                    <rect x={eskiResim.eski.x} y={eskiResim.eski.y} width={eskiResim.eski.w} height={eskiResim.eski.h} fill="#fff" />
                    <image href={eskiResim.resim} x={0} y={0} width={kart.w} height={kart.h} preserveAspectRatio="none" />
                  </svg>
                </g>
              )}
              {vdp.fields.map((f) => {
                const k = surukleme?.id === f.id && surukleme.sonuc ? surukleme.sonuc.kutu : f;
                const etiket = f.kind === 'code' ? barkodTuru(f.symbology).etiket : alanTuruAdlari[f.kind];
                const deger = alanDegeri(f, kayitSatiri, sutunlar);
                const secili = f.id === secim.alan;
                const yazi = deger ? '' : etiket;
                return (
                  <g key={f.id} className={'vdp-kutu' + (secili ? ' secili' : '')} data-vdp-alan={f.id}>
                    <rect
                      x={k.x}
                      y={k.y}
                      width={k.w}
                      height={k.h}
                      fill="rgba(43, 108, 176, 0.06)"
                      stroke={secili ? '#2b6cb0' : '#7a95b0'}
                      strokeWidth={secili ? 2 : 1}
                      vectorEffect="non-scaling-stroke"
                      onPointerDown={(e) => bas(e, f, 'tasi')}
                    >
                      <title>{`${etiket}: ${f.template || '(boş)'}`}</title>
                    </rect>
                    {yazi && (
                      <text x={k.x + k.w / 2} y={k.y + k.h / 2} fontSize={Math.min(4, k.h * 0.5)} textAnchor="middle" dominantBaseline="middle" pointerEvents="none" fill="#4a5a6a">
                        {yazi}
                      </text>
                    )}
                    {secili && (
                      <rect
                        className="vdp-tutamak"
                        x={k.x + k.w - 1.5}
                        y={k.y + k.h - 1.5}
                        width={3}
                        height={3}
                        fill="#2b6cb0"
                        aria-label="Boyutlandır"
                        onPointerDown={(e) => bas(e, f, 'boyut')}
                      />
                    )}
                  </g>
                );
              })}
              {kilavuz?.x !== undefined && <line x1={kilavuz.x} x2={kilavuz.x} y1={0} y2={kart.h} stroke="#d53f8c" strokeWidth={1} vectorEffect="non-scaling-stroke" />}
              {kilavuz?.y !== undefined && <line y1={kilavuz.y} y2={kilavuz.y} x1={0} x2={kart.w} stroke="#d53f8c" strokeWidth={1} vectorEffect="non-scaling-stroke" />}
            </svg>
          </div>
        </div>
      </div>
      <div className="vdp-onizleme-durumu" aria-live="polite">
        {!resim && !onizleme.error && <p className="hint">Önizleme hazırlanıyor…</p>}
        {resim && onizleme.pending && <p className="hint">Güncelleniyor…</p>}
        {onizleme.error && <p className="vdp-hata">{onizleme.error}</p>}
        {onizleme.snapshot?.warnings.map((w) => (
          <p key={w} className="hint vdp-uyari">
            {w}
          </p>
        ))}
      </div>
      {vdp.fields.length === 0 && (
        <p className="hint">Sağ panelden Metin, Barkod ya da Görsel alanı ekle; burada sayfa üstünde sürükleyerek yerleştir. Alan bir kez yerleşir, tüm gözlere ve kayıtlara uygulanır.</p>
      )}
    </div>
  );
}
