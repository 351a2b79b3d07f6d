// The sticker job's workspace inside the editor: the pipeline kept running while the tab is
// active, the settings panel for the inspector, the nested-sheet preview for the canvas, and what
// the export reads. Every control change is one step of the editor's change function.

import { useMemo, useState, type ReactNode } from 'react';

import { stickerOgeleriniOku, stickerOzeti, yerlesenAdetleri, type StickerAyarlari, type StickerOgesi } from '../cutting/stickerAyarlari';
import { stickerAdediniAyarla, zeminSecimleriniKaldir } from '../cutting/stickerAyarlari';
import { stickerGirdiImzasi, type StickerDurumu } from '../cutting/stickerHatti';
import { stickerTabakaDuzeni } from '../cutting/stickerCiktilari';
import { StickerOnizlemesi } from '../cutting/StickerOnizlemesi';
import { resimAdi, StickerAdedi, StickerPaneli } from '../cutting/StickerPaneli';
import { useStickerDizimi } from '../cutting/useStickerDizimi';
import { mmToUnit, turkceSayi, UNIT_LABELS, type Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { otoTasmaDegisikligi } from '../imposition/otoTasma';
import { buildSheetFaces } from '../imposition/tabaka';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { SheetFormats } from './KagitSecici';
import type { StickerDisaAktarimGirdisi } from './stickerDisaAktarimi';
import { stickerGirdisiKur, stickerYasakAlanlari } from './stickerGirdisi';

export interface StickerCalismaAlaniGirdisi {
  c: DuzenAyarlari;
  isId: string;
  kaynak: Uint8Array;
  sayfaSayisi: number;
  etkin: boolean;
  birim: Birim;
  zoom: number;
  metinGenisligi: (metin: string, punto: number) => number;
  degistir: (yama: Partial<DuzenAyarlari>) => void;
}

export interface StickerCalismaAlani {
  durum: StickerDurumu;
  panel: ReactNode;
  onizleme: ReactNode;
  /** The export's view of the sticker job, read at the start of a run. */
  disaAktarim(): StickerDisaAktarimGirdisi;
  /** Faces of the one-up sheet layout the export dialog counts. */
  yuzler: TabakaYuzu[];
  /** The quantity box of an image page for the pages panel (none outside sticker jobs). */
  adetKutusu?: (sayfa: number) => ReactNode;
  /** The canvas bottom bar's text (none outside sticker jobs). */
  altCubuk?: string;
}

/**
 * The canvas bottom bar of a sticker job: the finished layout's summary with the sheet size (whole
 * numbers in the display unit), else the pipeline's error, else its progress.
 */
export function stickerAltCubukMetni(durum: Pick<StickerDurumu, 'asama' | 'yazi' | 'hata' | 'gosterim'>, tabaka: { w: number; h: number }, birim: Birim): string {
  const gs = durum.gosterim;
  if (durum.asama === 'hata') return durum.hata || 'Sticker dizimi yapılamadı.';
  if (gs && durum.asama === 'hazir') {
    const tam = (mm: number) => turkceSayi(Math.round(mmToUnit(mm, birim)), 0);
    return `${stickerOzeti(gs.sonuc, gs.enKisaAralik)} · tabaka ${tam(tabaka.w)} × ${tam(tabaka.h)} ${UNIT_LABELS[birim]}`;
  }
  return durum.yazi || 'Hazırlanıyor…';
}

/** The item patch merged under the page: keys set to nothing go, an item left empty goes. */
export function stickerOgesiniBirlestir(ogeler: Readonly<Record<string, StickerOgesi>>, sayfa: number, yama: Partial<StickerOgesi> | null): Record<string, StickerOgesi> {
  const s: Record<string, StickerOgesi> = { ...ogeler };
  const o: Record<string, unknown> = yama === null ? {} : { ...(ogeler[String(sayfa)] ?? {}), ...yama };
  for (const k of Object.keys(o)) if (o[k] === undefined || o[k] === null) delete o[k];
  if (Object.keys(o).length) s[String(sayfa)] = o as StickerOgesi;
  else delete s[String(sayfa)];
  return s;
}

/** The image's background choice made the settings of all images, every image's own choice removed. */
export function zeminiHepsineYamasi(ayar: StickerAyarlari, ogeler: Readonly<Record<string, StickerOgesi>>, sayfalar: readonly number[], sayfa: number): { sticker: StickerAyarlari; stickerOgeler: Record<string, StickerOgesi> } {
  const z = ogeler[String(sayfa)]?.zemin;
  const yeni: StickerAyarlari = { ...ayar };
  if (z?.yok) yeni.kaynak = 'yok';
  else if (z?.renk) {
    yeni.kaynak = 'zemin';
    yeni.zeminRengi = z.renk;
  }
  if (typeof z?.tolerans === 'number') yeni.zeminToleransi = z.tolerans;
  return { sticker: yeni, stickerOgeler: zeminSecimleriniKaldir(sayfalar, { ...ogeler }) };
}

export function useStickerCalismaAlani(e: StickerCalismaAlaniGirdisi): StickerCalismaAlani {
  const [zaman] = useState(() => Date.now());
  const [secili, setSecili] = useState<number | null>(null);
  const { c } = e;
  const sticker = c.isTipi === 'sticker';
  const yasakAlanlar = useMemo(() => (sticker ? stickerYasakAlanlari(c, e.metinGenisligi, zaman) : []), [sticker, c, e.metinGenisligi, zaman]);
  const girdi = useMemo(
    () => stickerGirdisiKur({ c, isId: e.isId, kaynak: e.kaynak, sayfaSayisi: e.sayfaSayisi, etkin: e.etkin, yasakAlanlar }),
    [c, e.isId, e.kaynak, e.sayfaSayisi, e.etkin, yasakAlanlar],
  );
  const durum = useStickerDizimi(girdi);
  const { ayar, ogeler, sayfalar, kaynaklar } = girdi;
  const ayarla = (yama: Partial<StickerAyarlari>) => e.degistir({ sticker: { ...ayar, ...yama } });
  const ogeYaz = (yeni: Record<string, StickerOgesi>) => e.degistir({ stickerOgeler: yeni });
  const gs = durum.gosterim;
  const tabakaSayisi = Math.max(1, gs?.sonuc.tabakalar.length ?? 1);
  const yuzler = useMemo(() => {
    if (!sticker) return [];
    try {
      return buildSheetFaces(stickerTabakaDuzeni(c, tabakaSayisi));
    } catch {
      return [];
    }
  }, [sticker, c, tabakaSayisi]);

  if (!sticker) return { durum, panel: null, onizleme: null, disaAktarim: () => ({ durum, ayar, imza: '', yasakAlanlar: [] }), yuzler };

  const calisiyor = durum.asama === 'resim' || durum.asama === 'iz' || durum.asama === 'dizim' || durum.asama === 'bekliyor';
  const panel = (
    <StickerPaneli
      ayar={ayar}
      durum={durum}
      birim={e.birim}
      tabakaSecici={<SheetFormats width={c.sw} height={c.sh} onChange={(sw, sh) => e.degistir({ sw, sh })} />}
      sayfalar={sayfalar}
      kaynaklar={kaynaklar}
      ogeler={ogeler}
      secili={secili}
      onAyar={ayarla}
      onOge={(s, yama) => ogeYaz(stickerOgesiniBirlestir(stickerOgeleriniOku(c.stickerOgeler), s, yama))}
      onAdetHepsi={(n) => ogeYaz(stickerAdediniAyarla(sayfalar, ogeler, n))}
      onAdetleriTemizle={() => ogeYaz(stickerAdediniAyarla(sayfalar, ogeler, null))}
      onZeminHepsine={(s) => e.degistir(zeminiHepsineYamasi(ayar, ogeler, sayfalar, s))}
      onSec={setSecili}
      otoTasma={c.otoTasma}
      onOtoTasma={(k) => e.degistir(otoTasmaDegisikligi(c, k))}
    />
  );
  const onizleme = (
    <StickerOnizlemesi
      gosterim={gs}
      tabaka={{ w: c.sw, h: c.sh }}
      kenarBoslugu={ayar.kenarBoslugu}
      yasakAlanlar={yasakAlanlar}
      genislikPx={Math.max(120, (c.sw * 520) / 330 * (e.zoom / 90))}
      secili={secili}
      onSec={setSecili}
      isId={e.isId}
      adlar={(s) => resimAdi(s, kaynaklar)}
      calisiyor={calisiyor}
      yazi={durum.yazi}
      hata={durum.hata}
      otoTasma={c.otoTasma}
      beyazKenar={ayar.beyazKenar}
      bicak={ayar.kesimBicagi}
      birim={e.birim}
    />
  );
  const yerlesen = gs ? yerlesenAdetleri(gs.sonuc) : null;
  const adetKutusu = (sayfa: number): ReactNode => {
    const sira = sayfalar.indexOf(sayfa);
    if (sira < 0) return null;
    return (
      <StickerAdedi
        sayfa={sayfa}
        sira={sira + 1}
        adet={ogeler[String(sayfa)]?.adet ?? null}
        {...(yerlesen ? { yerlesen: yerlesen[sayfa] ?? 0 } : {})}
        onChange={(n) => ogeYaz(stickerOgesiniBirlestir(stickerOgeleriniOku(c.stickerOgeler), sayfa, { adet: n ?? undefined }))}
      />
    );
  };
  return {
    durum,
    panel,
    onizleme,
    yuzler,
    adetKutusu,
    altCubuk: stickerAltCubukMetni(durum, { w: c.sw, h: c.sh }, e.birim),
    disaAktarim: () => ({ durum, ayar, imza: stickerGirdiImzasi(girdi), yasakAlanlar }),
  };
}
