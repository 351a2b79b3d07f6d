// What the layout workspace remembers between starts besides the preferences: the widths of the
// two side panels, the page list's column count and the update notice the user closed; the limits
// of the paper stage's zoom; the media size that sizes a new job; the texts of the applied
// template. Every reader falls back to its default on missing or foreign content; every writer
// ignores a refused write.

import { pencereOlayi, tarayiciDeposu, type AnahtarDeposu, type OlayYayici } from './depolama';

export const PANEL_GENISLIK_ANAHTARI = 'velmarquin-panel-genislik';
export const PANEL_GENISLIK_OLAYI = PANEL_GENISLIK_ANAHTARI;
export const SAYFA_SUTUN_ANAHTARI = 'velmarquin-sayfa-sutun';
export const UPDATE_DISMISSED_KEY = 'velmarquin-update-dismissed';

/** Screen px per mm of the paper stage at zoom 90 %. */
export const PAPER_STAGE_SCALE = 520 / 330;
export const ZOOM_MIN = 20;
export const ZOOM_MAX = 350;
export const IKI_SUTUN_EN_AZ = 250;
export const TEMIZ_AYAR_SECENEGI = ' temiz-ayar';
export const SECILI_SABLON_SECENEGI = ' secili-sablon';
export const PANEL_OK_ADIMI = 20;

export type PanelYani = 'sol' | 'sag';

export interface PanelGenislikleri {
  sol?: number;
  sag?: number;
}

export interface SayfaSutunAyari {
  sutun: 1 | 2;
  oncekiSol?: number | null;
}

const artiSayi = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;

export function panelGenislikleriniOku(depo: AnahtarDeposu = tarayiciDeposu): PanelGenislikleri {
  try {
    const ham: unknown = JSON.parse(depo.getItem(PANEL_GENISLIK_ANAHTARI) ?? '{}');
    if (typeof ham !== 'object' || ham === null) return {};
    const k = ham as Record<string, unknown>;
    const sonuc: PanelGenislikleri = {};
    if (artiSayi(k.sol)) sonuc.sol = k.sol;
    if (artiSayi(k.sag)) sonuc.sag = k.sag;
    return sonuc;
  } catch {
    return {};
  }
}

export function panelGenislikleriniYaz(
  g: PanelGenislikleri,
  depo: AnahtarDeposu = tarayiciDeposu,
  yay: OlayYayici = pencereOlayi,
): void {
  try {
    if (g.sol === undefined && g.sag === undefined) depo.removeItem(PANEL_GENISLIK_ANAHTARI);
    else depo.setItem(PANEL_GENISLIK_ANAHTARI, JSON.stringify(g));
  } catch {
    // the workspace keeps the widths in memory
  }
  yay(PANEL_GENISLIK_OLAYI);
}

/** The page list 100..360 px; the inspector 250 px up to the larger of 250 and min(640, 45 % of the window). */
export function panelGenisligiSinirla(yan: PanelYani, px: number, pencereGenisligi: number): number {
  const yuvarlak = Math.round(px);
  if (yan === 'sol') return Math.min(360, Math.max(100, yuvarlak));
  const ust = Math.max(250, Math.min(640, pencereGenisligi * 0.45));
  return Math.min(Math.floor(ust), Math.max(250, yuvarlak));
}

/** A drag of the separator by `dx` px to the right from `baslangic`. */
export function suruklenenGenislik(yan: PanelYani, baslangic: number, dx: number, pencereGenisligi: number): number {
  return panelGenisligiSinirla(yan, yan === 'sol' ? baslangic + dx : baslangic - dx, pencereGenisligi);
}

/** ArrowRight widens the page list and narrows the inspector, ArrowLeft the reverse. */
export function okTusuGenisligi(yan: PanelYani, simdiki: number, tus: 'ArrowLeft' | 'ArrowRight', pencereGenisligi: number): number {
  const saga = tus === 'ArrowRight' ? 1 : -1;
  return panelGenisligiSinirla(yan, simdiki + (yan === 'sol' ? saga : -saga) * PANEL_OK_ADIMI, pencereGenisligi);
}

export function sayfaSutunuOku(depo: AnahtarDeposu = tarayiciDeposu): SayfaSutunAyari {
  try {
    const ham = JSON.parse(depo.getItem(SAYFA_SUTUN_ANAHTARI) ?? 'null') as Record<string, unknown> | null;
    if (ham && typeof ham === 'object' && ham.sutun === 2) return { sutun: 2, oncekiSol: artiSayi(ham.oncekiSol) ? ham.oncekiSol : null };
  } catch {
    // one column
  }
  return { sutun: 1 };
}

export function sayfaSutunuYaz(ayar: SayfaSutunAyari, depo: AnahtarDeposu = tarayiciDeposu): void {
  try {
    if (ayar.sutun === 1) depo.removeItem(SAYFA_SUTUN_ANAHTARI);
    else depo.setItem(SAYFA_SUTUN_ANAHTARI, JSON.stringify(ayar));
  } catch {
    // ignored
  }
}

/**
 * The page list's column switch: the stored widths and the column setting after it. Two columns
 * widen a narrower list to 250 px; one column again restores the earlier width only while the list
 * is still exactly 250 px wide.
 */
export function sutunDegistir(
  simdiki: SayfaSutunAyari,
  genislikler: PanelGenislikleri,
  gorunenSol: number,
): { ayar: SayfaSutunAyari; genislikler: PanelGenislikleri } {
  if (simdiki.sutun === 1) {
    const ayar: SayfaSutunAyari = { sutun: 2, oncekiSol: genislikler.sol ?? null };
    const yeni = gorunenSol < IKI_SUTUN_EN_AZ ? { ...genislikler, sol: IKI_SUTUN_EN_AZ } : genislikler;
    return { ayar, genislikler: yeni };
  }
  let yeni = genislikler;
  if (genislikler.sol === IKI_SUTUN_EN_AZ) {
    const { sol: _, ...geri } = genislikler;
    yeni = simdiki.oncekiSol ? { ...geri, sol: simdiki.oncekiSol } : geri;
  }
  return { ayar: { sutun: 1 }, genislikler: yeni };
}

export function kapatilanSurum(depo: AnahtarDeposu = tarayiciDeposu): string | null {
  try {
    return depo.getItem(UPDATE_DISMISSED_KEY);
  } catch {
    return null;
  }
}

export function kapatilanSurumuYaz(surum: string, depo: AnahtarDeposu = tarayiciDeposu): void {
  try {
    depo.setItem(UPDATE_DISMISSED_KEY, surum);
  } catch {
    // the notice comes again at the next start
  }
}

/** A zoom value as the stage takes it: a whole percent within the limits. */
export function yakinlikSinirla(yuzde: number): number {
  if (!Number.isFinite(yuzde)) return 90;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, Math.round(yuzde)));
}

/** The stage's px for a length in mm at a zoom. */
export function sahnePikseli(mm: number, yuzde: number): number {
  return (mm * PAPER_STAGE_SCALE * yuzde) / 90;
}

/** The preview detail the stage asks for: at least 1400 px, else the longer side rounded up to 700s. */
export function onizlemeAyrintisi(sw: number, sh: number, yuzde: number, pikselOrani: number): number {
  const uzun = Math.max(sahnePikseli(sw, yuzde), sahnePikseli(sh, yuzde)) * pikselOrani;
  return Math.max(1400, Math.ceil(uzun / 700) * 700);
}

/** The media box of the source's first page, else its measured size: new jobs are sized by it. */
export function sourceMediaSize(source: {
  boxesMm?: { media?: { width: number; height: number } };
  firstPageMm: { width: number; height: number };
}): { width: number; height: number } {
  const m = source.boxesMm?.media;
  return m ? { width: m.width, height: m.height } : { width: source.firstPageMm.width, height: source.firstPageMm.height };
}

export type SablonDurumu = 'ayni' | 'degisti' | 'yok';

export interface SeciliSablon {
  ad: string;
  durum: SablonDurumu;
}

export function seciliSablonEki(s: SeciliSablon): string {
  return s.durum === 'degisti' ? ' · değiştirildi' : s.durum === 'yok' ? ' · listede yok' : '';
}

export function seciliSablonMetni(s: SeciliSablon): string {
  return s.ad + seciliSablonEki(s);
}

export function sablonRozetiIpucu(s: SeciliSablon): string {
  if (s.durum === 'degisti') {
    return `Bu işe uygulanan şablon: ${s.ad}. Ayarlar şablondan sonra değiştirildi; şablonu yeniden seçersen şablondaki ayarlara döner.`;
  }
  if (s.durum === 'yok') return `Bu işe uygulanan şablon (${s.ad}) artık şablon listesinde yok (silinmiş ya da adı değişmiş).`;
  return `Bu işe uygulanan şablon: ${s.ad}; ayarlar şablondakiyle aynı.`;
}
