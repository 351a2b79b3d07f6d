// The inspector: the right-hand settings panel of the job editor (its content; the frame gives it
// its aside). Title, category tabs, summary chips that jump to their setting, the quick layout
// buttons, and the scrolling list of sections.
// Sections of the categories not shown stay mounted (hidden), so their open or closed state
// survives a tab switch. Every control edits through the editor's change function.

import { SlidersHorizontal } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari, DuzenTuru } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { hasMixedPageSizes, pageGeometryAt } from '../imposition/sayfaGeometrisi';
import { orientationSuggestion } from '../imposition/sigdirma';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import type { SeciliSablon } from '../imposition/calismaAlani';
import { SablonRozeti } from './CalismaAlaniParcalari';
import { AyarOzeti } from './Denetimler';
import { DizimBolumu, DosyalarBolumu, DuzenBolumu, OtoTasmaBolumu } from './DenetciDuzen';
import { IsaretBolumleri } from './DenetciIsaretler';
import { KesimBolumu } from './DenetciKesim';
import { TabakaBolumleri, TekSutunBolumleri } from './DenetciTabaka';
import { etiketIsiMi } from './duzenCekirdegi';
import { hizliDugmeler, sekmeler, stickerIsiMi, uzunluk, type DondurmeKapsami, type Kategori } from './denetciKurallari';
import type { DuzenGorunumu, DuzenYoneticisi } from './duzenYoneticisi';
import type { DenetciBaglami } from './denetciBaglami';
import type { IsBilgileri } from './isKaydi';
import { donmeCipi, type YazilanSayi } from './yardimcilar';
import { VdpPaneli } from '../fonts-vdp/VdpPaneli';
import { vdpAyariniNormallestir } from '../fonts-vdp/vdpAyari';

export type { DenetciBaglami } from './denetciBaglami';

export interface DenetciOzellikleri {
  y: DuzenYoneticisi;
  g: DuzenGorunumu;
  birim: Birim;
  duzenTuruSec: (mode: DuzenTuru) => void;
  etiketDizimiSec: (secim: 'izgara' | 'sticker') => void;
  /** The applied template, when there is one. */
  sablon?: SeciliSablon | null;
  mesgulIle: (is: () => Promise<void>) => Promise<void>;
  bilgiGuncelle: (info: IsBilgileri) => void;
  /** A sticker job's settings panel (the editor keeps its pipeline). */
  stickerPaneli?: ReactNode;
  /** From the editor's checks: the overprint section and the summary's overprint chip. */
  overprintBolumu?: ReactNode;
  opRozeti?: { metin: string; uyari: boolean } | null;
  hazirIsaretMetni?: string;
  dosyaEkle?: (dosyalar: File[]) => void;
  kaynakIslemi?: DenetciBaglami['kaynakIslemi'];
}

function yuzleriKur(c: DuzenAyarlari): { yuzler: TabakaYuzu[] | null; hata: string } {
  if (c.mode === 'none' && c.isTipi === 'sticker') return { yuzler: null, hata: '' };
  try {
    return { yuzler: buildSheetFaces(c), hata: '' };
  } catch (e) {
    return { yuzler: null, hata: e instanceof Error ? e.message : String(e) };
  }
}

/**
 * Finds the control of a setting inside the section list: the first label, ".control" or ".toggle"
 * whose text starts with the label or that holds an input or select named by it, not inside a hidden
 * element; opens the sections around it, brings it to the middle and focuses its field.
 */
export function ayariBul(liste: HTMLElement, etiket: string): HTMLElement | null {
  const adaylar = liste.querySelectorAll<HTMLElement>('label, .control, .toggle');
  for (const el of adaylar) {
    if (el.closest('[hidden]')) continue;
    const metin = (el.textContent ?? '').trim();
    const alan = [...el.querySelectorAll<HTMLInputElement | HTMLSelectElement>('input, select')].some((i) => i.getAttribute('aria-label') === etiket);
    if (metin.startsWith(etiket) || alan) return el;
  }
  return null;
}

function ayaraOdaklan(el: HTMLElement): void {
  for (let d = el.closest('details'); d; d = d.parentElement?.closest('details') ?? null) d.open = true;
  el.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
  const alan = el.querySelector<HTMLElement>('input, select') ?? el.querySelector<HTMLElement>('button') ?? el;
  alan.focus({ preventScroll: true });
}

export function Denetci({ y, g, birim, duzenTuruSec, etiketDizimiSec, sablon, mesgulIle: disMesgul, bilgiGuncelle, stickerPaneli, overprintBolumu, opRozeti, hazirIsaretMetni, dosyaEkle, kaynakIslemi }: DenetciOzellikleri) {
  const mesgul = g.mesgul !== '';
  const mesgulIle = (is: () => Promise<void>) =>
    disMesgul(async () => {
      y.mesgulYaz('Ölçülüyor');
      try {
        await is();
      } finally {
        y.mesgulYaz('');
      }
    });
  const c = y.etkin;
  const liste = useRef<HTMLDivElement>(null);
  const kapsam = g.dondurmeKapsami;
  const setKapsam = (dondurmeKapsami: DondurmeKapsami) => y.gorunumuDegistir({ dondurmeKapsami });
  const [yazilan, setYazilan] = useState<YazilanSayi | null>(null);
  const { yuzler, hata: yuzHatasi } = useMemo(() => yuzleriKur(c), [c]);
  const karisik = hasMixedPageSizes(c);
  const etiket = etiketIsiMi(c);
  const sticker = stickerIsiMi(c);
  const sekme = sekmeler(c);
  const kategori: Kategori = sticker ? (g.category === 'marks' ? 'marks' : 'layout') : g.category;

  const ayaraGit = (k: Kategori, e: string) => {
    y.gorunumuDegistir({ category: k });
    setTimeout(() => {
      const el = liste.current && ayariBul(liste.current, e);
      if (el) ayaraOdaklan(el);
    }, 0);
  };

  const b: DenetciBaglami = {
    y,
    g,
    c,
    birim,
    degistir: y.ayariDegistir,
    yuzler,
    yuzHatasi,
    karisik,
    mesgul,
    mesgulIle,
    ayaraGit,
    bilgiGuncelle,
    overprintBolumu,
    dosyaEkle,
    kaynakIslemi,
    ...(hazirIsaretMetni ? { hazirIsaretMetni } : {}),
  };
  // A cell chosen on the canvas opens the rotation section, with the sections around it, in view.
  useEffect(() => {
    if (!g.goz) return;
    const d = liste.current?.querySelector<HTMLDetailsElement>('#dondurme-ayarlari');
    if (!d) return;
    for (let e: HTMLDetailsElement | null = d; e; e = e.parentElement?.closest('details') ?? null) e.open = true;
    d.scrollIntoView?.({ block: 'nearest', behavior: 'smooth' });
  }, [g.goz]);


  const cip = c.mode !== 'none' ? donmeCipi(c) : undefined;
  const S = g.selected;
  const seciliGeo = karisik && !sticker ? pageGeometryAt(c, S) : undefined;
  const u = birim === 'mm' ? 'mm' : birim === 'cm' ? 'cm' : 'inç';

  const tekSutun = c.mode === 'none' && !sticker;
  const bolum = (k: Kategori, icerik: ReactNode) =>
    tekSutun ? icerik : (
      <div className="inspector-kategori" data-kategori={k} hidden={k !== kategori}>
        {icerik}
      </div>
    );

  return (
    <div className="denetci">
      <div className="panel-title">
        <h2 className={sablon ? 'gorunmez' : undefined}>{etiket ? 'Etiket ayarları' : 'Düzen ayarları'}</h2>
        {cip && (
          <button
            type="button"
            className="cip-yon"
            title="İş tabakada döndürülmüş — yönünü seçmek için tıkla"
            onClick={() => ayaraGit('layout', c.mode === 'multi' && !karisik ? 'İşin yönü' : 'Neyi döndüreyim')}
          >
            {cip} çevrilmiş
          </button>
        )}
        {sablon ? <SablonRozeti s={sablon} /> : <SlidersHorizontal size={16} aria-hidden="true" />}
      </div>
      {seciliGeo && (
        <p className="hint secili-sayfa-durumu">
          {`Seçili sayfa ${S + 1}: ${uzunluk(seciliGeo.width, birim)} × ${uzunluk(seciliGeo.height, birim)} ${u} · Taşma: ${uzunluk(seciliGeo.bleed, birim)} ${u}`}
        </p>
      )}
      {sekme.length > 0 && (
        <nav className="inspector-tabs" role="tablist" aria-label="Ayar kategorileri">
          {sekme.map((s) => (
            <button
              key={s.kategori}
              type="button"
              role="tab"
              aria-selected={s.kategori === kategori}
              className={s.kategori === kategori ? 'secili' : undefined}
              onClick={() => y.gorunumuDegistir({ category: s.kategori })}
            >
              {s.ad}
            </button>
          ))}
        </nav>
      )}
      {!sticker && <AyarOzeti config={c} birim={birim} git={(k, e) => ayaraGit(k === 'marks' ? 'marks' : 'layout', e)} {...(opRozeti ? { opRozeti } : {})} />}
      {c.mode === 'multi' && <HizliDugmeler b={b} yazilan={yazilan} />}
      <div className="inspector-scroll" ref={liste}>
        {bolum(
          'layout',
          tekSutun ? (
            <>
              {etiket && <DosyalarBolumu b={b} />}
              {etiket && <DizimBolumu c={c} sec={etiketDizimiSec} mesgul={mesgul} b={b} />}
              <DuzenBolumu b={b} duzenTuruSec={duzenTuruSec} kapsam={kapsam} setKapsam={setKapsam} yazildi={setYazilan} />
              <TekSutunBolumleri b={b} />
              <IsaretBolumleri b={b} tekSutun />
              {etiket && <KesimBolumu b={b} />}
            </>
          ) : (
            <>
              {etiket && <DosyalarBolumu b={b} />}
              {etiket && <DizimBolumu c={c} sec={etiketDizimiSec} mesgul={mesgul} b={b} />}
              {sticker && stickerPaneli}
              {!sticker && <DuzenBolumu b={b} duzenTuruSec={duzenTuruSec} kapsam={kapsam} setKapsam={setKapsam} yazildi={setYazilan} />}
              {!sticker && <TabakaBolumleri b={b} />}
              {etiket && <KesimBolumu b={b} />}
              <OtoTasmaBolumu b={b} />
            </>
          ),
        )}
        {!tekSutun && bolum('marks', <IsaretBolumleri b={b} />)}
        {!tekSutun && !sticker && bolum('data', <VeriBolumu y={y} c={c} varlikRev={g.varlikRev} />)}
      </div>
    </div>
  );
}

function VeriBolumu({ y, c, varlikRev }: { y: DuzenYoneticisi; c: DuzenAyarlari; varlikRev: number }) {
  const vdp = useMemo(() => vdpAyariniNormallestir(c.vdp), [c.vdp]);
  return (
    <VdpPaneli
      vdp={vdp}
      kesim={{ w: c.w, h: c.h }}
      sahip={y}
      kitaplik={y.varliklar.kitaplik}
      kitaplikRev={varlikRev}
      degistir={(v) => y.veriyiDegistir(v as DuzenAyarlari['vdp'])}
      gorselEkle={(dosyalar, ilerleme) => y.varliklar.gorselleriEkle(dosyalar, ilerleme)}
      gorselleriKaldir={() => y.varliklar.gorselleriTemizle()}
      yaziTipiEkle={async (dosya) => y.varliklar.yaziTipiEkle(dosya.name, new Uint8Array(await dosya.arrayBuffer()))}
      ciftYuz={!!c.duplex}
      katlama={c.mode === 'booklet' || c.mode === 'crossfold'}
      sayfaSayisi={c.order.length}
    />
  );
}

function HizliDugmeler({ b, yazilan }: { b: DenetciBaglami; yazilan: YazilanSayi | null }) {
  const { c, karisik } = b;
  if (karisik) {
    const yuz = b.yuzler?.[b.g.face] ?? b.yuzler?.[0];
    const yer = yuz ? yuz.cells.filter((x) => x.page !== null).length : 0;
    return (
      <div className="inspector-quick hizli-satir">
        <button type="button" className={'optimize' + (b.yuzHatasi ? ' optimize-warn' : '')} disabled={!!b.yuzHatasi} onClick={() => b.degistir({ mode: 'multi' })}>
          {b.yuzHatasi ? 'Montajla · Yerleşim yapılamıyor' : `Montajlı: ${yer} adet · Sayfaya göre ebat`}
        </button>
        {b.yuzHatasi && (
          <p className="hint" role="status">
            {b.yuzHatasi}
          </p>
        )}
      </div>
    );
  }
  const { ikili, dugmeler } = hizliDugmeler(c, orientationSuggestion(c), yazilan);
  return (
    <div className={'inspector-quick hizli-satir' + (ikili ? ' ikili' : '')}>
      {dugmeler.map((d) => (
        <button
          key={d.tur}
          type="button"
          className={d.sinif}
          title={d.ipucu}
          disabled={!d.yama}
          onClick={() => d.yama && b.degistir(d.yama)}
        >
          {ikili && d.ust ? (
            <>
              <small>{d.ust}</small>
              <strong>{d.alt}</strong>
            </>
          ) : (
            d.metin
          )}
        </button>
      ))}
    </div>
  );
}
