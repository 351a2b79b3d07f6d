// The pages panel: the job's list of pages with thumbnails and quantities, where entries are
// chosen, marked, dragged into a new order and deleted, each change one undo step. Only the rows
// near the viewport are mounted, so a list of 100,000 entries stays usable.

import { useEffect, useRef, useState } from 'react';

import { IKI_SUTUN_EN_AZ, sayfaSutunuOku, sayfaSutunuYaz, sutunDegistir, type PanelGenislikleri } from '../imposition/calismaAlani';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { fixedFacePages, pageQuantity } from '../imposition/miktar';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { enUstModal } from '../shell/korumalar';
import { SayiKutusu } from '../kit/SayiKutusu';
import { adetDegistir, sayfalariSil, sayfayiTasi } from './sayfaIslemleri';
import { PageThumb } from './TabakaGorunumleri';
import { yaziAlaniMi } from './duzenKisayollari';

const SATIR_YUKSEKLIGI = 176;
const PAY_SATIR = 4;

export interface SayfalarPaneliOzellikleri {
  bytes: Uint8Array;
  config: DuzenAyarlari;
  yuzler: readonly TabakaYuzu[];
  secili: number;
  active: boolean;
  genislikler: PanelGenislikleri;
  genislikleriYaz: (g: PanelGenislikleri) => void;
  onSec: (i: number) => void;
  onYuz: (face: number) => void;
  onDegistir: (yama: Partial<DuzenAyarlari>) => boolean;
  onBildir: (metin: string) => void;
}

export function SayfalarPaneli(p: SayfalarPaneliOzellikleri) {
  const n = p.config.order.length;
  const [isaretli, setIsaretli] = useState<number[]>([]);
  const [sutun, setSutun] = useState(() => sayfaSutunuOku());
  const [birak, setBirak] = useState<{ i: number; yan: 'alt' | 'ust' } | null>(null);
  const [onay, setOnay] = useState<number[] | null>(null);
  const [kutuSurumu, setKutuSurumu] = useState(0);
  const liste = useRef<HTMLDivElement>(null);
  const [pencere, setPencere] = useState({ ust: 0, yukseklik: 800 });
  const surukle = useRef<number | null>(null);
  const ikiSutun = sutun.sutun === 2;
  const satirBasina = ikiSutun ? 2 : 1;
  const sabit = new Set(fixedFacePages(p.config));
  const secili = Math.max(0, Math.min(p.secili, n - 1));
  const calisilan = isaretli.length ? isaretli : [secili];

  useEffect(() => {
    const l = liste.current;
    if (!l) return;
    const olc = () => setPencere({ ust: l.scrollTop, yukseklik: l.clientHeight });
    olc();
    const g = new ResizeObserver(olc);
    g.observe(l);
    return () => g.disconnect();
  }, []);

  const yuzeGit = (i: number) => {
    const f = p.yuzler.findIndex((y) => y.cells.some((c) => c.page !== null && (c.listIndex ?? c.orderIndex) === i));
    if (f >= 0) p.onYuz(f);
  };

  const tikla = (i: number, e: React.MouseEvent) => {
    if (e.shiftKey) {
      const [a, b] = secili <= i ? [secili, i] : [i, secili];
      setIsaretli(Array.from({ length: b - a + 1 }, (_, k) => a + k));
      return;
    }
    if (e.ctrlKey || e.metaKey) {
      const baz = isaretli.length ? isaretli : [secili];
      setIsaretli(baz.includes(i) ? baz.filter((x) => x !== i) : [...baz, i].sort((x, y) => x - y));
      p.onSec(i);
      return;
    }
    setIsaretli([]);
    p.onSec(i);
    yuzeGit(i);
  };

  const silmeyiSor = (girdiler: number[]) => {
    if (girdiler.length === 0 || girdiler.length >= n) return;
    setOnay(girdiler);
  };

  useEffect(() => {
    if (!p.active) return;
    const tus = (e: KeyboardEvent) => {
      if ((e.key !== 'Delete' && e.key !== 'Backspace') || yaziAlaniMi(e.target) || enUstModal() || onay) return;
      e.preventDefault();
      silmeyiSor(calisilan);
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  });

  const sil = (girdiler: number[]) => {
    const r = sayfalariSil(p.config, girdiler);
    setOnay(null);
    if (!r) return;
    if (p.onDegistir(r.yama)) {
      setIsaretli([]);
      p.onSec(r.secili);
      setKutuSurumu((s) => s + 1);
    }
  };

  const tasi = (a: number, b: number) => {
    const r = sayfayiTasi(p.config, a, b);
    if (r && p.onDegistir(r.yama)) {
      setIsaretli([]);
      p.onSec(r.secili);
      setKutuSurumu((s) => s + 1);
    }
  };

  const adet = (i: number, v: number) => {
    const r = adetDegistir(p.config, i, v);
    if (!r) return;
    if ('hata' in r) {
      p.onBildir(r.hata);
      setKutuSurumu((s) => s + 1);
      return;
    }
    p.onDegistir(r.yama);
  };

  const sutunuDegistir = () => {
    const gorunen = liste.current?.parentElement?.getBoundingClientRect().width ?? IKI_SUTUN_EN_AZ;
    const r = sutunDegistir(sutun, p.genislikler, gorunen);
    sayfaSutunuYaz(r.ayar);
    setSutun(r.ayar);
    if (r.genislikler !== p.genislikler) p.genislikleriYaz(r.genislikler);
  };

  const satirSayisi = Math.ceil(n / satirBasina);
  const ilkSatir = Math.max(0, Math.floor(pencere.ust / SATIR_YUKSEKLIGI) - PAY_SATIR);
  const sonSatir = Math.min(satirSayisi, Math.ceil((pencere.ust + pencere.yukseklik) / SATIR_YUKSEKLIGI) + PAY_SATIR);
  const satirlar: number[][] = [];
  for (let r = ilkSatir; r < sonSatir; r++) satirlar.push(Array.from({ length: satirBasina }, (_, k) => r * satirBasina + k).filter((i) => i < n));
  const adetVar = Object.keys(p.config.quantities ?? {}).length > 0;

  const girdi = (i: number) => {
    const sayfa = p.config.order[i];
    const q = pageQuantity(p.config, i);
    const no = i + 1;
    return (
      <div
        key={i}
        className={`page-entry${i === secili ? ' selected' : ''}${isaretli.includes(i) ? ' isaretli' : ''}${q === 0 ? ' atla' : ''}${birak?.i === i ? ` birak-${birak.yan}` : ''}`}
      >
        <button
          type="button"
          className="page-entry-btn"
          draggable
          aria-pressed={i === secili}
          onClick={(e) => tikla(i, e)}
          onDragStart={(e) => {
            surukle.current = i;
            e.dataTransfer.effectAllowed = 'move';
            e.dataTransfer.setData('application/x-velmarquin-sayfa', String(i));
          }}
          onDragOver={(e) => {
            if (surukle.current === null) return;
            e.preventDefault();
            const k = e.currentTarget.getBoundingClientRect();
            setBirak({ i, yan: e.clientY > k.top + k.height / 2 ? 'alt' : 'ust' });
          }}
          onDragLeave={() => setBirak((b) => (b?.i === i ? null : b))}
          onDrop={(e) => {
            e.preventDefault();
            const a = surukle.current;
            const b = birak;
            surukle.current = null;
            setBirak(null);
            if (a === null || !b) return;
            let hedef = b.yan === 'alt' ? b.i + 1 : b.i;
            if (a < hedef) hedef -= 1;
            tasi(a, hedef);
          }}
          onDragEnd={() => {
            surukle.current = null;
            setBirak(null);
          }}
        >
          {sayfa === null ? <span className="bos-sayfa">Boş sayfa</span> : <PageThumb bytes={p.bytes} page={sayfa} alt={`Sayfa ${no}`} />}
          <span className="page-no">{no}</span>
        </button>
        {sayfa !== null && sabit.has(sayfa) ? (
          <span className="sabit-sayfa">{p.config.fixedFront === sayfa ? 'sabit ön' : 'sabit arka'}</span>
        ) : (
          sayfa !== null && (
            <label className="page-adet">
              <SayiKutusu
                key={kutuSurumu}
                value={q}
                min={0}
                max={100000}
                step={1}
                aria-label={`Sayfa ${no} adedi`}
                title={q === 0 ? 'Bu baskıda atlanıyor (adet 0)' : `Sayfa ${no} kaç adet basılacak`}
                onChange={(v) => adet(i, v)}
              />
              <span>adet</span>
            </label>
          )
        )}
      </div>
    );
  };

  return (
    <div className="pages-panel">
      <div className="pages-baslik">
        <h2 className="panel-baslik">
          Sayfalar <span className="sayac">{n}</span>
        </h2>
        <button type="button" title={ikiSutun ? 'Sayfaları tek sütun göster' : 'Sayfaları iki sütun göster'} onClick={sutunuDegistir}>
          {ikiSutun ? 'Tek sütun göster' : 'İki sütun göster'}
        </button>
      </div>
      <div className="pages-eylemler">
        <button
          type="button"
          title={calisilan.length > 1 ? `Seçili ${calisilan.length} sayfayı sil` : 'Seçili sayfayı sil (Shift ile aralık seç)'}
          disabled={calisilan.length >= n}
          onClick={() => silmeyiSor(calisilan)}
        >
          Sil
        </button>
      </div>
      <div
        ref={liste}
        className={`page-list${ikiSutun ? ' iki-sutun' : ''}`}
        onScroll={(e) => setPencere({ ust: e.currentTarget.scrollTop, yukseklik: e.currentTarget.clientHeight })}
      >
        <div style={{ height: satirSayisi * SATIR_YUKSEKLIGI, position: 'relative' }}>
          {satirlar.map((s, j) => (
            <div key={ilkSatir + j} className="page-row" style={{ top: (ilkSatir + j) * SATIR_YUKSEKLIGI, height: SATIR_YUKSEKLIGI }}>
              {s.map(girdi)}
            </div>
          ))}
        </div>
      </div>
      <footer className="pages-alt">
        <button type="button" title="Sayfayı yukarı taşı" disabled={secili <= 0} onClick={() => tasi(secili, secili - 1)}>
          ↑
        </button>
        <button type="button" title="Sayfayı aşağı taşı" disabled={secili >= n - 1} onClick={() => tasi(secili, secili + 1)}>
          ↓
        </button>
        {adetVar && <span className="adet-ozeti">{`Toplam ${p.config.order.reduce<number>((t, _, i) => t + pageQuantity(p.config, i), 0)} adet`}</span>}
        <p className="ipucu">Sayfaları sürükleyerek sırala.</p>
      </footer>
      {onay && (
        <div
          className="modal-shade"
          onPointerDown={(e) => {
            if (e.target === e.currentTarget) setOnay(null);
          }}
        >
          <section className="import-dialog" role="dialog" aria-modal="true" aria-label="Silmeyi onayla">
            <h2>{onay.length > 1 ? `${onay.length} sayfa silinsin mi?` : 'Bu sayfa silinsin mi?'}</h2>
            <p>{`İşte ${n} sayfa var; ${onay.length} tanesi çıkarılacak. Geri almak için Ctrl+Z.`}</p>
            <div className="onay-dugmeler">
              <button type="button" onClick={() => setOnay(null)}>
                Vazgeç
              </button>
              <button
                type="button"
                className="primary"
                autoFocus
                onKeyDown={(e) => {
                  if (e.key === 'Escape') setOnay(null);
                }}
                onClick={() => sil(onay)}
              >
                Sil
              </button>
            </div>
          </section>
        </div>
      )}
    </div>
  );
}
