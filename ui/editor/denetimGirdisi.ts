// What the editor makes of its background scans: the check input and the set of checks that ran,
// the panel's state and badge, the image summary of the export dialog, the scale proposal and its
// result line, and where a finding is on the job (list entry, sheet face, source pages).

import { yaziTipiTaramasiniDaralt, type YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { tasmaOtomatikMi } from '../imposition/otoTasma';
import type { TabakaYuzu } from '../imposition/tabaka';
import {
  denetimSatiriAnahtari,
  kutuRaporunuSirayaUyarla,
  rgbRaporunuSirayaUyarla,
  type DenetimGirdisi,
  type DenetimKimligi,
  type DenetimSatiri,
  type OlcekKipi,
  type PanelDurumu,
} from '../preflight/denetimListesi';
import { kilCizgiRaporunuSirayaUyarla, zenginSiyahRaporunuSirayaUyarla } from '../preflight/icerikYorumlayicisi';
import { karisimRaporunuSirayaUyarla } from '../preflight/karisimAlani';
import { overprintRaporunuSirayaUyarla } from '../preflight/overprint';
import {
  cozunurlukSiniriMetni,
  dusukCozunurlukMetni,
  gomulmemisResimUyarisi,
  montajOlcegiMetni,
  olcekOnerisi,
  resimBicimiMetni,
  resimRaporunuSirayaUyarla,
  type OlcekOnerisi,
  type ResimRaporu,
} from '../preflight/resimTaramasi';
import { saydamlikRaporunuSirayaUyarla } from '../preflight/saydamlikMetinleri';
import type { Kutu } from '../preflight/matris';
import type { TaramaDurumu, ZincirAnligi } from './denetimZinciri';

export const STICKER_DENETIM_YOK = 'Sticker işinde PDF denetimi yok: resimlerin saydamlığı Dışa aktar penceresinde denetlenir.';

/** The check's switches that live in the preferences. */
export interface DenetimTercihleri {
  saydamUyum?: boolean;
  karisimCmyk?: boolean;
  yaziTipiGom?: boolean;
}

export interface DenetimBaglami<D = unknown> {
  bytes: Uint8Array;
  c: DuzenAyarlari;
  /** The check page order: source page per list position (null for a blank). */
  sira: readonly (number | null)[];
  tercihler: DenetimTercihleri;
  secilenDosyalar?: D | null;
}

/** The result of a scan when it is done and belongs to these bytes. */
function hazir<T>(s: TaramaDurumu<T> | undefined, bytes: Uint8Array): T | undefined {
  return s && s.bytes === bytes && s.durum === 'hazir' ? s.rapor : undefined;
}

/** Images and hairlines are judged at the size they print: the manual percent, else unscaled. */
export function denetimOlcegi(c: Pick<DuzenAyarlari, 'scale' | 'scalePercent'>): number {
  return c.scale === 'manual' && c.scalePercent > 0 ? c.scalePercent / 100 : 1;
}

/** The bleed the job needs of the PDF itself: only with a layout and without automatic bleed. */
export function gerekliTasma(c: Pick<DuzenAyarlari, 'mode' | 'bleed' | 'autoBleed' | 'otoTasma'>): number {
  return c.mode !== 'none' && !tasmaOtomatikMi(c) ? c.bleed : 0;
}

/** Narrows a font scan to the job's pages, renumbered by their first list position. */
function yaziyiDaralt(r: YaziTaramasi, sira: readonly (number | null)[]): YaziTaramasi {
  // Blank slots keep their position; no page is numbered null, so they never match.
  return yaziTipiTaramasiniDaralt(r, sira as readonly number[]);
}

/** The font scan the check uses: the user-file one when it knows the current chosen files. */
export function gecerliYaziTaramasi<D>(a: ZincirAnligi<D>, bytes: Uint8Array, secilen: D | null | undefined): YaziTaramasi | null | undefined {
  const dosya = a.yaziDosyasi;
  if (secilen != null && dosya && dosya.dosyalar === secilen) {
    const r = hazir(dosya, bytes);
    if (r) return r;
  }
  return hazir(a.karisimVeYazi, bytes)?.yazi;
}

export interface DenetimGirdisiSonucu {
  girdi: DenetimGirdisi;
  /** The checks whose input exists: those without a row are listed as clean. */
  taranan: Set<DenetimKimligi>;
}

/**
 * The page order the checks read: the job's list, except that a sticker job with a nesting keeps
 * only the entries whose image got at least one placement (the others count as blank).
 */
export function denetimSirasi(order: readonly (number | null)[], yerlesen: Readonly<Record<number, number>> | null | undefined): readonly (number | null)[] {
  if (!yerlesen) return order;
  return order.map((s) => (s !== null && (yerlesen[s] ?? 0) > 0 ? s : null));
}

export function denetimGirdisiOlustur<D>(a: ZincirAnligi<D>, b: DenetimBaglami<D>): DenetimGirdisiSonucu {
  const { bytes, c, sira } = b;
  const olcek = denetimOlcegi(c);
  const girdi: DenetimGirdisi = {
    gerekliTasma: gerekliTasma(c),
    olcekKipi: c.scale as OlcekKipi,
    acik: {
      beyazOverprint: !!c.beyazOverprintKapat,
      saydamUyum: !!b.tercihler.saydamUyum,
      karisimCmyk: !!b.tercihler.karisimCmyk,
      yaziTipiGom: !!b.tercihler.yaziTipiGom,
    },
  };
  const taranan = new Set<DenetimKimligi>();
  const yazi = gecerliYaziTaramasi(a, bytes, b.secilenDosyalar);
  if (yazi !== undefined) {
    girdi.yazi = yazi ? yaziyiDaralt(yazi, sira) : null;
    if (yazi) taranan.add('yazi');
  }
  const saydam = hazir(a.saydamlik, bytes);
  if (saydam) {
    girdi.saydamlik = saydamlikRaporunuSirayaUyarla(saydam, sira);
    taranan.add('saydam').add('efekt');
  }
  const karisim = hazir(a.karisimVeYazi, bytes)?.karisim;
  if (karisim) {
    girdi.karisim = karisimRaporunuSirayaUyarla(karisim, sira);
    taranan.add('karisim');
  }
  const op = hazir(a.overprint, bytes);
  if (op) {
    girdi.overprint = overprintRaporunuSirayaUyarla(op, sira);
    taranan.add('overprint');
  }
  const d = hazir(a.denetim, bytes);
  if (d) {
    if (d.rgb) {
      girdi.rgb = rgbRaporunuSirayaUyarla(d.rgb, sira);
      taranan.add('rgb');
    }
    if (d.resim) {
      girdi.resim = resimRaporunuSirayaUyarla(d.resim, sira, olcek);
      taranan.add('resim').add('resimBicim').add('gomulmemisResim');
    }
    if (d.kutu) {
      girdi.kutu = kutuRaporunuSirayaUyarla(d.kutu, sira);
      taranan.add('kutu');
    }
    if (d.zenginSiyah) {
      girdi.zenginSiyah = zenginSiyahRaporunuSirayaUyarla(d.zenginSiyah, sira);
      taranan.add('zenginSiyah');
    }
    if (d.kilCizgi) {
      girdi.kilCizgi = kilCizgiRaporunuSirayaUyarla(d.kilCizgi, sira, olcek);
      taranan.add('kilCizgi');
    }
  }
  return { girdi, taranan };
}

/** The panel's state: "yok" for sticker jobs, "hazir" once nothing it waits for runs. */
export function panelDurumu(a: ZincirAnligi, bytes: Uint8Array, sticker: boolean): PanelDurumu {
  if (sticker) return { durum: 'yok', neden: STICKER_DENETIM_YOK };
  const ait = <T>(s: TaramaDurumu<T> | undefined) => (s && s.bytes === bytes ? s : undefined);
  const d = ait(a.denetim);
  const op = ait(a.overprint);
  const sy = ait(a.saydamlik);
  if (d && d.durum !== 'taraniyor' && op?.durum !== 'taraniyor' && sy?.durum !== 'taraniyor') return { durum: 'hazir' };
  return { durum: 'taraniyor', biten: d?.biten ?? 0, toplam: d?.toplam ?? 0 };
}

/** The "PDF denetimi" button's badge: rows that need attention, an error mark when any is an error. */
export function denetimRozeti(satirlar: readonly DenetimSatiri[]): { sayi: number; hata: boolean } {
  const l = satirlar.filter((s) => s.durum === 'hata' || s.durum === 'uyari');
  return { sayi: l.length, hata: l.some((s) => s.durum === 'hata') };
}

export interface ResimOzeti {
  /** The unembedded-image warning (alert), empty when none. */
  gomulmemis: string;
  /** The low-resolution text, empty when none. */
  dusuk: string;
  oneri: OlcekOnerisi | null;
  bicim: string;
}

/** The image lines of the export dialog from the (adapted) image result. */
export function resimOzeti(r: ResimRaporu, pdfx: boolean): ResimOzeti {
  // An image that is not in the PDF is reported as missing, not as low-resolution.
  const disarida = new Set(r.gomulmemis.filter((g) => g.neden !== 'alternates').map((g) => g.ref));
  const d: ResimRaporu = { ...r, dusuk: r.dusuk.filter((x) => !disarida.has(x.ref)) };
  const dusuk = [dusukCozunurlukMetni(d), cozunurlukSiniriMetni(d), montajOlcegiMetni(d)].filter(Boolean).join('. ');
  return {
    gomulmemis: gomulmemisResimUyarisi(d, { pdfx }),
    dusuk,
    oneri: dusuk ? olcekOnerisi(d) : null,
    bicim: resimBicimiMetni(d),
  };
}

export interface OlcekSonucu {
  eski: number;
  yeni: number;
  /** Images the proposal lifts above the warning limit. */
  resim: number;
}

/** The change `olcekOnerisiniUygula` makes, or null when the proposal does not apply. */
export function olcekYamasi(c: Pick<DuzenAyarlari, 'scale' | 'scalePercent'>, yuzde: number): Partial<DuzenAyarlari> | null {
  if (c.scale !== 'manual' || !(yuzde > 0) || !(c.scalePercent > 0)) return null;
  return { scalePercent: yuzde };
}

/** The result holds while the scale is manual with exactly the new percent. */
export function olcekSonucuGecerli(s: OlcekSonucu | null, c: Pick<DuzenAyarlari, 'scale' | 'scalePercent'>): s is OlcekSonucu {
  return !!s && c.scale === 'manual' && c.scalePercent === s.yeni;
}

const yuzdeMetni = (v: number) => v.toLocaleString('tr-TR', { maximumFractionDigits: 2 });

export function olcekSonucuPanelMetni(s: OlcekSonucu): string {
  return (
    `Ölçek %${yuzdeMetni(s.eski)} → %${yuzdeMetni(s.yeni)} yapıldı` +
    (s.resim > 0 ? `; ölçek yüzünden düşen ${s.resim.toLocaleString('tr-TR')} resim artık uyarı sınırının altında değil` : '') +
    '. Geri almak için Ctrl+Z.'
  );
}

export function olcekSonucuPencereMetni(s: OlcekSonucu): string {
  return `Montaj ölçeği %${yuzdeMetni(s.eski)} → %${yuzdeMetni(s.yeni)} yapıldı.`;
}

/** The page-name function of the inspector's overprint section: "Sayfa 3", "Sayfa 3 (+2)". */
export function sayfaAdi(sira: readonly (number | null)[], sayfa: number): string {
  const konumlar: number[] = [];
  sira.forEach((s, i) => {
    if (s === sayfa) konumlar.push(i + 1);
  });
  if (konumlar.length === 0) return `Sayfa ${sayfa}`;
  return `Sayfa ${konumlar[0]}` + (konumlar.length > 1 ? ` (+${konumlar.length - 1})` : '');
}

export interface BulguGosterimi {
  anahtar: string;
  /** The row's boxes on source pages. */
  kutular: { sayfa: number; kutu: Kutu }[];
  overprintCercevesi: boolean;
}

export interface BulguHedefi {
  /** The list entry to select, the face to show; absent when the position has no page. */
  secili?: number;
  yuz?: number;
}

/** Maps a row's boxes from list positions to source pages; boxes on blank positions are dropped. */
export function bulguKutulari(satir: DenetimSatiri, sira: readonly (number | null)[]): { sayfa: number; kutu: Kutu }[] {
  return (satir.kutular ?? []).flatMap((k) => {
    const s = sira[k.sayfa - 1];
    return typeof s === 'number' ? [{ sayfa: s, kutu: k.kutu }] : [];
  });
}

/** Where a list position's page is: its first list entry and the first face placing it. */
export function bulguHedefi(konum: number | undefined, sira: readonly (number | null)[], order: readonly (number | null)[], yuzler: readonly Pick<TabakaYuzu, 'cells'>[]): BulguHedefi {
  if (konum === undefined) return {};
  const sayfa = sira[konum - 1];
  if (typeof sayfa !== 'number') return {};
  const h: BulguHedefi = {};
  const i = order.indexOf(sayfa);
  if (i >= 0) h.secili = i;
  const y = yuzler.findIndex((f) => f.cells.some((c) => c.page === sayfa));
  if (y >= 0) h.yuz = y;
  return h;
}

/**
 * The shown finding after a click: without a position on the row already shown the highlight is
 * cleared; otherwise the row is shown, at the given position or its first page.
 */
export function bulguyuGosterAdimi(
  onceki: BulguGosterimi | null,
  satir: DenetimSatiri,
  konum: number | undefined,
  sira: readonly (number | null)[],
): { gosterilen: BulguGosterimi | null; konum: number | undefined } {
  const anahtar = denetimSatiriAnahtari(satir);
  if (konum === undefined && onceki?.anahtar === anahtar) return { gosterilen: null, konum: undefined };
  return {
    gosterilen: { anahtar, kutular: bulguKutulari(satir, sira), overprintCercevesi: !!satir.overprintCercevesi },
    konum: konum ?? satir.sayfalar[0],
  };
}

