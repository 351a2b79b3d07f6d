// The label checks the preview feeds: mark sets already printed in the customer's PDF, judged
// against the program's own eye marks on the face shown, eye marks that collide with the labels
// of the first face, and the job barcode over a registration mark, each with its one-click fixes.
// The canvas shows their panels under the paper; the export dialog and the export notes repeat
// their warnings.

import { useEffect, useMemo, useState } from 'react';

import { eyeMarkBuYuzdeMi } from '../cutting/eyeMarkKurallari';
import { cakismaIletisi, cakismaUyarisi, eyeMarkCakismalari, eyeMarkCozumleri, type CakismaCozumu, type IsaretCakismasiKaydi } from '../cutting/eyeMarkCakismalari';
import {
  basilacakHazirIsaretler,
  hazirIsaretDurumu,
  hazirIsaretIletisi,
  hazirIsaretUyarisi,
  type HazirIsaretDurumu,
  type HazirIsaretTaramasi,
  type SayfaYerlesimiGirdisi,
} from '../cutting/hazirIsaretler';
import { kaynakEyeMarkTaramasi } from '../cutting/kaynakKesimTaramasi';
import { isBarkoduCakismaIletisi, IsBarkoduCakismasi } from '../cutting/IsBarkoduCakismasi';
import { isBarkoduIsaretCakismalari, isBarkoduKutusu, isBarkoduYeniYeri, type BarkodIsaretCakismasi } from '../cutting/isBarkodu';
import { HazirEyeMark, IsaretCakismasi } from '../cutting/MakineIsaretiPaneli';
import { makineIsaretiAdlari, makineIsaretiMi, makineIsaretiniNormallestir, mmMetni } from '../cutting/makineIsareti';
import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import { yonOkuMu } from '../imposition/girisOku';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';

/** The placements of the face the preview shows, with that face. */
export interface OnizlemeYerlesimi {
  yuz: Pick<TabakaYuzu, 'sheet' | 'back'>;
  yerlesimler: readonly SayfaYerlesimiGirdisi[];
}

/** The job barcode over registration marks: the marks, and the nearest clear place (profile offsets). */
export interface BarkodDenetimi {
  cakismalar: BarkodIsaretCakismasi[];
  yeniYer: { x: number; y: number } | null;
}

export interface EtiketDenetimi {
  hazir: HazirIsaretDurumu;
  cakismalar: IsaretCakismasiKaydi[];
  cozumler: CakismaCozumu[];
  barkod: BarkodDenetimi | null;
}

const YOK: EtiketDenetimi = { hazir: { tur: 'yok' }, cakismalar: [], cozumler: [], barkod: null };

export function etiketIsiMi(c: DuzenAyarlari): boolean {
  return c.etiketIsi === true && c.isTipi !== 'sticker';
}

function isaretler(c: DuzenAyarlari): EyeMark[] {
  return Array.isArray(c.eyeMarks) ? c.eyeMarks.filter((m) => !!m) : [];
}

/** The program's own eye marks that print on the face (the feed arrow is no registration mark). */
export function programIsaretSayisi(c: DuzenAyarlari, yuz: Pick<TabakaYuzu, 'sheet' | 'back'>): number {
  return isaretler(c).filter((m) => m.yalnizBaski !== true && !yonOkuMu(m) && eyeMarkBuYuzdeMi(m, yuz.sheet + 1, yuz.back)).length;
}

/**
 * The job barcode against the registration marks of the first front face, in label jobs with a
 * layout and in sticker jobs (whose stickers make way for the barcode, so only the marks and the
 * sheet bound its new place); nothing without a barcode or without a conflict.
 */
export function isBarkoduDenetimi(c: DuzenAyarlari, yuzler: readonly TabakaYuzu[] | null): BarkodDenetimi | null {
  if (!c.isBarkodu) return null;
  const sticker = c.isTipi === 'sticker';
  if (!sticker && (c.etiketIsi !== true || c.mode === 'none')) return null;
  const yuz = sticker ? undefined : yuzler?.find((f) => !f.back);
  if (!sticker && !yuz) return null;
  const tabaka = yuz ? { w: yuz.width, h: yuz.height } : { w: c.sw, h: c.sh };
  const tabakaNo = yuz ? yuz.sheet + 1 : 1;
  const cakismalar = isBarkoduIsaretCakismalari(isBarkoduKutusu(c.isBarkodu, tabaka), isaretler(c), tabakaNo);
  if (cakismalar.length === 0) return null;
  return { cakismalar, yeniYer: isBarkoduYeniYeri(c.isBarkodu, tabaka, yuz ? yuz.cells : [], c.bleed || 0, isaretler(c), tabakaNo) };
}

/** The machines of the settings with the job barcode of one of them moved to a new place. */
export function barkodYeriniDegistir(makineler: readonly KesimMakinesi[], id: string, yer: { x: number; y: number }): KesimMakinesi[] {
  return makineler.map((m) => (m.id === id ? { ...m, barkodX: yer.x, barkodY: yer.y } : m));
}

/**
 * Both checks of a label job: the printed-mark status (needs the scan and the preview's
 * placements, and a layout) and the conflicts of the first face in mode "multi" (ignored while
 * the printed marks are doubled); the fixes only when conflicts exist.
 */
export function etiketDenetimi(
  c: DuzenAyarlari,
  yuzler: readonly TabakaYuzu[] | null,
  tarama: HazirIsaretTaramasi | null,
  onizleme: OnizlemeYerlesimi | null,
): EtiketDenetimi {
  const barkod = isBarkoduDenetimi(c, yuzler);
  if (!etiketIsiMi(c)) return barkod ? { ...YOK, barkod } : YOK;
  let hazir: HazirIsaretDurumu = { tur: 'yok' };
  if (tarama && onizleme && c.mode !== 'none') {
    const basilan = basilacakHazirIsaretler(tarama, onizleme.yerlesimler);
    hazir = hazirIsaretDurumu(tarama, basilan, programIsaretSayisi(c, onizleme.yuz), c.hazirIsaretIkisi === true);
  }
  if (c.mode !== 'multi' || !yuzler || yuzler.length === 0 || hazir.tur === 'cift') return { hazir, cakismalar: [], cozumler: [], barkod };
  const cakismalar = eyeMarkCakismalari(yuzler[0], c);
  return { hazir, cakismalar, cozumler: cakismalar.length > 0 ? eyeMarkCozumleri(c) : [], barkod };
}

/** The warnings the export notes start with. */
export function etiketUyarilari(d: EtiketDenetimi, yaz: (mm: number) => string = mmMetni): string[] {
  const sonuc: string[] = [];
  const hazir = hazirIsaretUyarisi(d.hazir, yaz);
  if (hazir) sonuc.push(hazir);
  if (d.cakismalar.length > 0 && d.hazir.tur !== 'cift') sonuc.push(cakismaUyarisi(d.cakismalar, yaz));
  return sonuc;
}

export interface EtiketSatirlari {
  cakisma?: string;
  barkod?: string;
  hazir?: { metin: string; cift: boolean };
}

/** The dialog's rows: the conflict's, the job barcode's and the printed marks' title and last line. */
export function etiketSatirlari(d: EtiketDenetimi, yaz: (mm: number) => string = mmMetni): EtiketSatirlari {
  const sonuc: EtiketSatirlari = {};
  if (d.cakismalar.length > 0 && d.hazir.tur !== 'cift') {
    const i = cakismaIletisi(d.cakismalar, yaz);
    sonuc.cakisma = `${i.baslik} ${i.satirlar[i.satirlar.length - 1]}`;
  }
  if (d.barkod) {
    const i = isBarkoduCakismaIletisi(d.barkod.cakismalar, yaz);
    sonuc.barkod = `${i.baslik} ${i.satirlar[i.satirlar.length - 1]}`;
  }
  const h = hazirIsaretIletisi(d.hazir, yaz);
  if (h?.uyari) sonuc.hazir = { metin: `${h.baslik} ${h.satirlar[h.satirlar.length - 1]}`, cift: d.hazir.tur === 'cift' };
  return sonuc;
}

/** The printed-mark status as one text (the machine-mark panel's note), when there is one. */
export function hazirIsaretMetni(d: EtiketDenetimi, yaz: (mm: number) => string = mmMetni): string | undefined {
  const i = hazirIsaretIletisi(d.hazir, yaz);
  return i ? [i.baslik, ...i.satirlar].join(' ') : undefined;
}

/** The printed-mark scan of a label job's source, once per source. */
export function useHazirIsaretTaramasi(bytes: Uint8Array, etkin: boolean): HazirIsaretTaramasi | null {
  const [tarama, setTarama] = useState<{ bytes: Uint8Array; t: HazirIsaretTaramasi } | null>(null);
  useEffect(() => {
    if (!etkin || tarama?.bytes === bytes) return;
    let gecerli = true;
    void kaynakEyeMarkTaramasi(bytes).then(
      (t) => gecerli && setTarama({ bytes, t }),
      () => undefined,
    );
    return () => {
      gecerli = false;
    };
  }, [bytes, etkin, tarama?.bytes]);
  return tarama?.bytes === bytes ? tarama.t : null;
}

export function useEtiketDenetimi(bytes: Uint8Array, c: DuzenAyarlari, yuzler: readonly TabakaYuzu[] | null, onizleme: OnizlemeYerlesimi | null): EtiketDenetimi {
  const tarama = useHazirIsaretTaramasi(bytes, etiketIsiMi(c));
  return useMemo(() => etiketDenetimi(c, yuzler, tarama, onizleme), [c, yuzler, tarama, onizleme]);
}

/** The panels under the paper: the printed marks, then the conflicts with their fixes, then the job barcode. */
export function EtiketDenetimPanelleri({
  d,
  c,
  taban,
  yuz,
  degistir,
  barkodMakinesi,
  onBarkodYeri,
  yaz = mmMetni,
}: {
  d: EtiketDenetimi;
  c: DuzenAyarlari;
  /** The base configuration (its eye marks are the ones added by hand). */
  taban: DuzenAyarlari;
  yuz: TabakaYuzu | undefined;
  degistir: (yama: Partial<DuzenAyarlari>) => void;
  /** The name of the machine whose profile places the job barcode. */
  barkodMakinesi?: string;
  /** Moves the job barcode in that machine's profile. */
  onBarkodYeri?: (yer: { x: number; y: number }) => void;
  yaz?: (mm: number) => string;
}) {
  const ayar = makineIsaretiniNormallestir(taban.makineIsareti);
  const uretilen = isaretler(c).filter((m) => makineIsaretiMi(m)).length;
  const makine = ayar ? { ad: makineIsaretiAdlari[ayar.tur] ?? 'Genel', sayi: uretilen } : undefined;
  const etiket = yuz ? yuz.cells.filter((g) => g.page !== null).length : 0;
  return (
    <>
      <HazirEyeMark
        durum={d.hazir}
        yaz={yaz}
        {...(makine ? { makine } : {})}
        elle={isaretler(taban).filter((m) => !makineIsaretiMi(m) && !yonOkuMu(m)).length}
        onKaldir={() => degistir({ makineIsareti: undefined, eyeMarks: [] })}
        onIkisi={() => degistir({ hazirIsaretIkisi: true })}
      />
      {d.hazir.tur !== 'cift' && (
        <IsaretCakismasi cakismalar={d.cakismalar} cozumler={d.cozumler} etiket={etiket} kenar={c.margin} yaz={yaz} onCoz={(patch) => degistir(patch)} />
      )}
      {d.barkod && onBarkodYeri && (
        <IsBarkoduCakismasi cakismalar={d.barkod.cakismalar} yeniYer={d.barkod.yeniYer} makine={barkodMakinesi ?? 'Kesim'} yaz={yaz} onTasi={onBarkodYeri} />
      )}
    </>
  );
}
