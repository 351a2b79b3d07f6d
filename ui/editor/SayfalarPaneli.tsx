// The pages panel: the job's list of pages with thumbnails and quantities, where entries are
// chosen, marked, dragged into a new order, duplicated, blanked and deleted, each change one undo
// step. In two-sided card work a row is one card (front and back) and every operation takes the
// whole card. Only the rows near the viewport are mounted, so a list of 100,000 entries stays usable.

import { useEffect, useRef, useState, type ReactNode } from 'react';

import { IKI_SUTUN_EN_AZ, sayfaSutunuOku, sayfaSutunuYaz, sutunDegistir, type PanelGenislikleri } from '../imposition/calismaAlani';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { fixedFacePages, isPairedDuplex, pageQuantity } from '../imposition/miktar';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { BaglamMenusu, type MenuOgesi } from '../kit/BaglamMenusu';
import { enUstModal } from '../shell/korumalar';
import { SayiKutusu } from '../kit/SayiKutusu';
import {
  adediListeyeAc,
  adetDegistir,
  adetKadarCogalt,
  bosSayfaEkle,
  calisilanGirdiler,
  hepsineAdetGosterilsinMi,
  hepsineAdetUygula,
  kartGirdileri,
  kartlariTasi,
  sayfalariSil,
  sayfayiCogalt,
  sayfayiTasi,
  type SayfaIslemi,
} from './sayfaIslemleri';
import { AdetOzeti, HepsineAdetKutusu, SilmeOnayi, VeriNotlari } from './SayfaListesiParcalari';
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
  /** A long operation runs: the add button waits. */
  mesgul: boolean;
  genislikler: PanelGenislikleri;
  genislikleriYaz: (g: PanelGenislikleri) => void;
  onSec: (i: number) => void;
  onYuz: (face: number) => void;
  onDegistir: (yama: Partial<DuzenAyarlari>) => boolean;
  onBildir: (metin: string) => void;
  /** "PDF sayfaları ekle" (or the image files of a sticker job). */
  onDosyalar: (dosyalar: File[]) => void;
  /** A single entry was duplicated: the inspector sizes the selected page on its own. */
  onTekSayfaKopyasi?: () => void;
  /**
   * A sticker job's quantity box of an image page: stickers are counted per image by the layout,
   * so the page's order quantity does not apply and is not shown.
   */
  stickerAdedi?: (sayfa: number) => ReactNode;
}

export function SayfalarPaneli(p: SayfalarPaneliOzellikleri) {
  const c = p.config;
  const n = c.order.length;
  const kart = isPairedDuplex(c);
  const sticker = c.isTipi === 'sticker';
  const [isaretli, setIsaretli] = useState<number[]>([]);
  const [sutun, setSutun] = useState(() => sayfaSutunuOku());
  const [birak, setBirak] = useState<{ i: number; yan: 'alt' | 'ust' } | null>(null);
  const [onay, setOnay] = useState<number[] | null>(null);
  const [menu, setMenu] = useState<{ x: number; y: number } | null>(null);
  const [kutuSurumu, setKutuSurumu] = useState(0);
  const liste = useRef<HTMLDivElement>(null);
  const dosyaGirdisi = useRef<HTMLInputElement>(null);
  const [pencere, setPencere] = useState({ ust: 0, yukseklik: 800 });
  const surukle = useRef<number | null>(null);
  const ikiSutun = sutun.sutun === 2 && !kart;
  const satirBasina = kart || ikiSutun ? 2 : 1;
  const sabit = new Set(fixedFacePages(c));
  const secili = Math.max(0, Math.min(p.secili, n - 1));
  const calisilan = calisilanGirdiler(c, isaretli, secili);
  const silinebilir = calisilan.length > 0 && calisilan.length < n;

  useEffect(() => {
    const l = liste.current;
    if (!l) return;
    const olc = () => setPencere({ ust: l.scrollTop, yukseklik: l.clientHeight });
    olc();
    const g = new ResizeObserver(olc);
    g.observe(l);
    return () => g.disconnect();
  }, []);

  // A cell chosen on the canvas selects its entry: the entry comes into view.
  useEffect(() => {
    const l = liste.current;
    if (!l) return;
    const ust = Math.floor(secili / satirBasina) * SATIR_YUKSEKLIGI;
    if (ust < l.scrollTop || ust + SATIR_YUKSEKLIGI > l.scrollTop + l.clientHeight) l.scrollTop = Math.max(0, ust - (l.clientHeight - SATIR_YUKSEKLIGI) / 2);
  }, [secili, satirBasina]);

  const yuzeGit = (i: number) => {
    const f = p.yuzler.findIndex((y) => y.cells.some((h) => h.page !== null && (h.listIndex ?? h.orderIndex) === i));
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
      if ((e.target as HTMLElement | null)?.isContentEditable) return;
      e.preventDefault();
      silmeyiSor(calisilan);
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  });

  /** Applies an operation's patch; the marks go and the quantity boxes remount. */
  const uygula = (r: SayfaIslemi | null, isaretKalsin = false) => {
    if (!r || !p.onDegistir(r.yama)) return false;
    if (!isaretKalsin) setIsaretli([]);
    p.onSec(r.secili);
    setKutuSurumu((s) => s + 1);
    return true;
  };

  const sil = (girdiler: number[]) => {
    setOnay(null);
    uygula(sayfalariSil(c, girdiler));
  };

  const tasi = (a: number, b: number) => {
    if (kart) uygula(kartlariTasi(c, Math.floor(a / 2), Math.floor(b / 2), secili));
    else uygula(sayfayiTasi(c, a, b));
  };

  const cogalt = (i: number) => {
    const r = sayfayiCogalt(c, i);
    if (r && uygula(r)) {
      if (r.tekSayfa) p.onTekSayfaKopyasi?.();
      p.onBildir(r.bildirim);
    }
  };

  const bosEkle = (i: number, ust: boolean) => {
    const r = bosSayfaEkle(c, i, ust, secili);
    if (r) uygula(r, !ust);
  };

  const adet = (i: number, v: number) => {
    const r = adetDegistir(c, i, v);
    if (!r) return;
    if ('hata' in r) {
      p.onBildir(r.hata);
      setKutuSurumu((s) => s + 1);
      return;
    }
    p.onDegistir(r.yama);
  };

  const hepsine = (v: number) => {
    const r = hepsineAdetUygula(c, v);
    if (!r) return;
    if ('hata' in r) p.onBildir(r.hata);
    else p.onDegistir(r.yama);
    setKutuSurumu((s) => s + 1);
  };

  const sutunuDegistir = () => {
    const gorunen = liste.current?.parentElement?.getBoundingClientRect().width ?? IKI_SUTUN_EN_AZ;
    const r = sutunDegistir(sutun, p.genislikler, gorunen);
    sayfaSutunuYaz(r.ayar);
    setSutun(r.ayar);
    if (r.genislikler !== p.genislikler) p.genislikleriYaz(r.genislikler);
  };

  const menuAc = (i: number, e: React.MouseEvent) => {
    e.preventDefault();
    const uzerinde = isaretli.length ? isaretli.includes(i) : i === secili;
    if (!uzerinde) {
      setIsaretli([]);
      p.onSec(i);
    }
    setMenu({ x: e.clientX, y: e.clientY });
  };

  const menuOgeleri = (): MenuOgesi[] => {
    const tek = isaretli.length <= 1;
    const hedef = isaretli.length === 1 ? isaretli[0] : secili;
    const girdiler = calisilanGirdiler(c, isaretli, secili);
    const ogeler: MenuOgesi[] = [];
    if (tek && c.order[hedef] !== null) ogeler.push({ ad: kart ? 'Kartı çoğalt (ön + arka)' : 'Sayfayı çoğalt', yap: () => cogalt(hedef) });
    if (tek) {
      ogeler.push({ ad: kart ? 'Üstüne boş kart ekle' : 'Üstüne boş sayfa ekle', yap: () => bosEkle(hedef, true) });
      ogeler.push({ ad: kart ? 'Altına boş kart ekle' : 'Altına boş sayfa ekle', yap: () => bosEkle(hedef, false) });
    }
    const kartSayisi = new Set(girdiler.map((i) => Math.floor(i / 2))).size;
    ogeler.push({
      ad: kart ? (kartSayisi > 1 ? `${kartSayisi} kartı sil (ön + arka)` : 'Kartı sil (ön + arka)') : girdiler.length > 1 ? `${girdiler.length} sayfayı sil` : 'Sayfayı sil',
      tehlike: true,
      ...(girdiler.length >= n ? { kapali: 'En az bir sayfa kalmalı' } : {}),
      yap: () => silmeyiSor(girdiler),
    });
    return ogeler;
  };

  // --- drag and drop -------------------------------------------------------------------------

  const suruklemeUzerinde = (j: number, e: React.DragEvent<HTMLElement>) => {
    const a = surukle.current;
    if (a === null) return;
    e.preventDefault();
    const k = e.currentTarget.getBoundingClientRect();
    const yan = e.clientY > k.top + k.height / 2 ? 'alt' : 'ust';
    if (kart) {
      // The mark stands on the target card's front, never on the dragged card.
      if (Math.floor(j / 2) === Math.floor(a / 2)) setBirak(null);
      else setBirak({ i: j - (j % 2), yan });
    } else setBirak({ i: j, yan });
  };

  const birakildi = (e: React.DragEvent<HTMLElement>) => {
    e.preventDefault();
    const a = surukle.current;
    const b = birak;
    surukle.current = null;
    setBirak(null);
    if (a === null || !b) return;
    if (kart) {
      const kaynak = Math.floor(a / 2);
      let hedef = Math.floor(b.i / 2) + (b.yan === 'alt' ? 1 : 0);
      if (kaynak < hedef) hedef -= 1;
      uygula(kartlariTasi(c, kaynak, hedef, secili));
      return;
    }
    let hedef = b.yan === 'alt' ? b.i + 1 : b.i;
    if (a < hedef) hedef -= 1;
    tasi(a, hedef);
  };

  // --- rows ----------------------------------------------------------------------------------

  const girdiDugmesi = (i: number) => {
    const sayfa = c.order[i];
    const no = i + 1;
    return (
      <button
        type="button"
        className="page-entry-btn"
        draggable
        aria-pressed={i === secili}
        onClick={(e) => tikla(i, e)}
        onContextMenu={(e) => menuAc(i, e)}
        onDragStart={(e) => {
          surukle.current = i;
          e.dataTransfer.effectAllowed = 'move';
          e.dataTransfer.setData('application/x-velmarquin-sayfa', String(i));
        }}
        onDragOver={(e) => suruklemeUzerinde(i, e)}
        onDragLeave={() => setBirak((b) => (b?.i === i ? null : b))}
        onDrop={birakildi}
        onDragEnd={() => {
          surukle.current = null;
          setBirak(null);
        }}
      >
        {sayfa === null ? <span className="bos-sayfa">Boş sayfa</span> : <PageThumb bytes={p.bytes} page={sayfa} alt={`Sayfa ${no}`} />}
        <span className="page-no">
          {no}
          {kart && <span className="kart-yuzu">{i % 2 === 0 ? ' ön' : ' arka'}</span>}
        </span>
      </button>
    );
  };

  const girdiSinifi = (i: number) =>
    `page-entry${i === secili ? ' selected' : ''}${isaretli.includes(i) ? ' isaretli' : ''}${birak?.i === i ? ` birak-${birak.yan}` : ''}`;

  const adetKutusu = (i: number, etiket: string, ipucu: string) => {
    const q = pageQuantity(c, i);
    return (
      <label className="page-adet">
        <SayiKutusu
          key={kutuSurumu}
          value={q}
          min={0}
          max={100000}
          step={1}
          aria-label={etiket}
          title={q === 0 ? 'Bu baskıda atlanıyor (adet 0)' : ipucu}
          onChange={(v) => adet(i, v)}
        />
        <span>adet</span>
      </label>
    );
  };

  const tekGirdi = (i: number) => {
    const sayfa = c.order[i];
    const no = i + 1;
    const q = pageQuantity(c, i);
    return (
      <div key={i} className={girdiSinifi(i) + (q === 0 ? ' atla' : '')}>
        {girdiDugmesi(i)}
        {sayfa !== null && sabit.has(sayfa) ? (
          <span
            className="sabit-sayfa"
            title={c.fixedFront === sayfa ? 'Her kartın önüne basılır; adet arka yüzlerden gelir' : 'Her kartın arkasına basılır; adet ön yüzlerden gelir'}
          >
            {c.fixedFront === sayfa ? 'sabit ön' : 'sabit arka'}
          </span>
        ) : sticker ? (
          sayfa !== null && p.stickerAdedi?.(sayfa)
        ) : (
          sayfa !== null && adetKutusu(i, `Sayfa ${no} adedi`, `Sayfa ${no} kaç adet basılacak`)
        )}
      </div>
    );
  };

  const kartSatiri = (k: number) => {
    const [on, arka] = kartGirdileri(n, 2 * k);
    return (
      <div key={k} className={`page-kart cift${pageQuantity(c, on) === 0 ? ' atla' : ''}`}>
        <div className="kart-yuzleri">
          <div className={girdiSinifi(on)}>{girdiDugmesi(on)}</div>
          {arka !== undefined ? (
            <div className={girdiSinifi(arka)}>{girdiDugmesi(arka)}</div>
          ) : (
            <div className="page-entry arka-bos" title="Bu kartın arkası boş basılır">
              <span className="bos-sayfa">Arka boş</span>
            </div>
          )}
        </div>
        {adetKutusu(on, `Kart ${k + 1} adedi`, `Kart ${k + 1} (ön + arka) kaç adet basılacak`)}
      </div>
    );
  };

  const satirSayisi = Math.ceil(n / satirBasina);
  const ilkSatir = Math.max(0, Math.floor(pencere.ust / SATIR_YUKSEKLIGI) - PAY_SATIR);
  const sonSatir = Math.min(satirSayisi, Math.ceil((pencere.ust + pencere.yukseklik) / SATIR_YUKSEKLIGI) + PAY_SATIR);
  const satirlar: number[] = [];
  for (let r = ilkSatir; r < sonSatir; r++) satirlar.push(r);
  const seciliBos = c.order[secili] === null;
  const seciliKart = Math.floor(secili / 2);
  const kartSayisi = Math.ceil(n / 2);

  return (
    <div className="pages-panel">
      <div className="pages-baslik">
        <h2 className="panel-baslik">
          {sticker ? 'Resimler' : 'Sayfalar'} <span className="sayac">{n}</span>
        </h2>
        <button type="button" title={ikiSutun ? 'Sayfaları tek sütun göster' : 'Sayfaları iki sütun göster'} onClick={sutunuDegistir}>
          {sutun.sutun === 2 ? 'Tek sütun göster' : 'İki sütun göster'}
        </button>
      </div>
      <div className="pages-eylemler">
        <button type="button" disabled={p.mesgul} onClick={() => dosyaGirdisi.current?.click()}>
          {sticker ? 'Resim ekle (PNG / JPEG)' : 'PDF sayfaları ekle'}
        </button>
        <button type="button" disabled={seciliBos} onClick={() => cogalt(secili)}>
          Seçili sayfayı çoğalt
        </button>
        <button type="button" onClick={() => bosEkle(secili, false)}>
          {kart ? 'Boş kart ekle (ön + arka)' : 'Boş sayfa ekle'}
        </button>
        <button
          type="button"
          title={kart ? 'Seçili kartı (ön + arka) sil' : calisilan.length > 1 ? `Seçili ${calisilan.length} sayfayı sil` : 'Seçili sayfayı sil (Shift ile aralık seç)'}
          disabled={!silinebilir}
          onClick={() => silmeyiSor(calisilan)}
        >
          Sil
        </button>
      </div>
      {hepsineAdetGosterilsinMi(c) && !sticker && <HepsineAdetKutusu key={kutuSurumu} c={c} onUygula={hepsine} />}
      <div
        ref={liste}
        className={`page-list${ikiSutun ? ' iki-sutun' : ''}${kart ? ' kartli' : ''}`}
        onScroll={(e) => setPencere({ ust: e.currentTarget.scrollTop, yukseklik: e.currentTarget.clientHeight })}
      >
        <div style={{ height: satirSayisi * SATIR_YUKSEKLIGI, position: 'relative' }}>
          {satirlar.map((r) => (
            <div key={r} className="page-row" style={{ top: r * SATIR_YUKSEKLIGI, height: SATIR_YUKSEKLIGI }}>
              {kart ? kartSatiri(r) : Array.from({ length: satirBasina }, (_, k) => r * satirBasina + k).filter((i) => i < n).map(tekGirdi)}
            </div>
          ))}
        </div>
      </div>
      <footer className="pages-alt">
        <button
          type="button"
          title={kart ? 'Kartı (ön + arka) yukarı taşı' : 'Sayfayı yukarı taşı'}
          disabled={kart ? seciliKart <= 0 : secili <= 0}
          onClick={() => (kart ? uygula(kartlariTasi(c, seciliKart, seciliKart - 1, secili)) : tasi(secili, secili - 1))}
        >
          ↑
        </button>
        <button
          type="button"
          title={kart ? 'Kartı (ön + arka) aşağı taşı' : 'Sayfayı aşağı taşı'}
          disabled={kart ? seciliKart >= kartSayisi - 1 : secili >= n - 1}
          onClick={() => (kart ? uygula(kartlariTasi(c, seciliKart, seciliKart + 1, secili)) : tasi(secili, secili + 1))}
        >
          ↓
        </button>
        <AdetOzeti
          c={c}
          yuzler={p.yuzler}
          onListeyeAc={() => {
            const r = adediListeyeAc(c);
            if (r && p.onDegistir(r.yama)) {
              setIsaretli([]);
              setKutuSurumu((s) => s + 1);
              p.onBildir(r.bildirim);
            }
          }}
        />
        <VeriNotlari
          c={c}
          secili={secili}
          onCogalt={(adetSayisi) => {
            const r = adetKadarCogalt(c, secili, adetSayisi);
            if (r && p.onDegistir(r.yama)) {
              setKutuSurumu((s) => s + 1);
              p.onBildir(r.bildirim);
            }
          }}
        />
        <p className="ipucu">Sayfaları sürükleyerek sırala.</p>
      </footer>
      <input
        ref={dosyaGirdisi}
        type="file"
        hidden
        data-sayfa-ekle
        multiple={sticker}
        accept={sticker ? '.pdf,.png,.jpg,.jpeg,.tif,.tiff,application/pdf,image/png,image/jpeg,image/tiff' : '.pdf,application/pdf'}
        onChange={(e) => {
          const dosyalar = [...(e.currentTarget.files ?? [])];
          e.currentTarget.value = '';
          if (dosyalar.length) p.onDosyalar(dosyalar);
        }}
      />
      {menu && <BaglamMenusu x={menu.x} y={menu.y} etiket="Sayfa işlemleri" ogeler={menuOgeleri()} onKapat={() => setMenu(null)} />}
      {onay && <SilmeOnayi c={c} girdiler={onay} onVazgec={() => setOnay(null)} onSil={() => sil(onay)} />}
    </div>
  );
}
