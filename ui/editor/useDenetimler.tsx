// The checks of the open job as the editor holds them: the background scan chain, the rows of
// the "PDF denetimi" panel with their fixes and jumps, the overprint frames on the sheet, the
// scale proposal's result and the "Renkler" measurement.

import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { Tercihler } from '../imposition/tercihler';
import type { TabakaYuzu } from '../imposition/tabaka';
import {
  denetimSatirlariOlustur,
  denetimVurgulari,
  olculemeyenNotlari,
  type DenetimKimligi,
  type DenetimSatiri,
  type DuzeltmeTuru,
} from '../preflight/denetimListesi';
import { overprintCerceveleriniHesapla, overprintRaporunuSuz, overprintRozeti, type OverprintRaporu } from '../preflight/overprint';
import type { PanelDurumu } from '../preflight/PdfDenetimiPaneli';
import { resimRaporunuSirayaUyarla } from '../preflight/resimTaramasi';
import type { SayfaYerlesimi } from '../export/kancalar';
import {
  kaynakDenetimTaramasi,
  kaynakKarisimVeYaziTaramasi,
  kaynakOverprintTaramasi,
  kaynakSaydamlikTaramasi,
  kaynakYaziTipiTaramasi,
} from '../sources/kaynakTaramalari';
import type { KarisimRaporu } from '../preflight/karisimAlani';
import type { SaydamlikRaporu } from '../preflight/saydamlikTaramasi';
import { secilenYaziTipleri, type SecilenYaziTipi } from '../preflight/secilenYaziTipleri';
import { eyeMarkSaydamMi, varlikSaydamMi } from '../preflight/varlikSaydamligi';
import type { Varlik } from '../sources/varlikKitapligi';
import { uzunIsIsaretle } from '../shell/hataRaporu';
import { stickerIsiMi } from './denetciKurallari';
import {
  bulguHedefi,
  bulguyuGosterAdimi,
  denetimGirdisiOlustur,
  denetimOlcegi,
  denetimRozeti,
  denetimSirasi,
  olcekSonucuGecerli,
  olcekYamasi,
  panelDurumu,
  resimOzeti,
  sayfaAdi,
  type BulguGosterimi,
  type OlcekSonucu,
  type ResimOzeti,
} from './denetimGirdisi';
import { DenetimZinciri, type ZincirAnligi, type ZincirTaramalari } from './denetimZinciri';
import { olayDongusuneBirak } from './disaAktarmaIlerlemesi';
import { RenkOlcumu, type RenkDurumu } from './renkOlcumu';
import {
  ayniSaydamVarliklar,
  saydamVarlikGirdisi,
  saydamVarliklariniBul,
  type SaydamVarlikHizmetleri,
  type SaydamVarliklar,
} from './saydamVarliklar';

type DenetimTercihleri = Pick<Tercihler, 'saydamUyum' | 'karisimCmyk' | 'yaziTipiGom' | 'pdfx4'>;

export interface DenetimBaglantilari {
  /** The job's id: chosen font files and their last message belong to it. */
  isId: string;
  bytes: Uint8Array;
  sayfaSayisi: number;
  c: DuzenAyarlari;
  yuzler: readonly Pick<TabakaYuzu, 'cells'>[];
  aktif: boolean;
  tercihler: DenetimTercihleri;
  tercihDegistir(yama: Partial<Tercihler>): void;
  /** The editor's change function: each call one undo step. */
  ayariDegistir(yama: Partial<DuzenAyarlari>): void;
  /** Shows a page: the list entry to select and the face to show. */
  goster(h: { secili?: number; yuz?: number }): void;
  /** A sticker job's placements per image page once a nesting exists; the checks skip unplaced images. */
  stickerYerlesen?: Readonly<Record<number, number>> | null;
  /** The job's assets and their revision (a new revision tests them again). */
  varliklar?: { liste(): Iterable<Varlik>; rev: number };
}

export interface Denetimler {
  anlik: ZincirAnligi;
  panel: PanelDurumu;
  satirlar: DenetimSatiri[];
  taranan: ReadonlySet<DenetimKimligi>;
  olculemeyen: string[];
  rozet: { sayi: number; hata: boolean };
  panelAcik: boolean;
  paneliAc(acik: boolean): void;
  gosterilen: BulguGosterimi | null;
  bulguyuGoster(satir: DenetimSatiri, konum?: number): void;
  duzeltme(tur: DuzeltmeTuru, acik: boolean): void;
  olcekOnerisiniUygula(yuzde: number): void;
  olcekSonucu: OlcekSonucu | null;
  olcekSonucunuUnut(): void;
  olcekiGeriAl(): void;
  /** The overprint report over the job's pages (source page numbers), when done. */
  overprint: OverprintRaporu | null;
  overprintDurumu: PanelDurumu | { durum: 'hata' } | undefined;
  overprintRozeti: { metin: string; uyari: boolean } | null;
  cerceveler: boolean;
  cerceveleriDegistir(acik?: boolean): void;
  sayfaAdi(sayfa: number): string;
  sayfayaGit(sayfa: number): void;
  /** The export dialog's image lines (not for sticker jobs). */
  resim: ResimOzeti | null;
  /** What the canvas draws through the current placements: overprint frames and the shown row's boxes. */
  katman(yerlesimler: readonly SayfaYerlesimi[]): { cerceveler: ReturnType<typeof overprintCerceveleriniHesapla>; vurgular: ReturnType<typeof denetimVurgulari> };
  renk: RenkDurumu;
  renkleriOlc(): void;
  /** The transparency and blend reports over the job's pages, and the transparency scan's progress while it runs. */
  saydamlik: SaydamlikRaporu | undefined;
  karisim: KarisimRaporu | undefined;
  saydamlikIlerlemesi: { biten: number; toplam: number } | null;
  /** The transparent variable-data images and eye-mark files, or null when none. */
  saydamVarliklar: SaydamVarliklar | null;
  /** The page order the checks read (a sticker job's unplaced images blank). */
  sira: readonly (number | null)[];
}

/** The job's chosen font files, the previous array kept while its files are the same (the chain keys on it). */
function seciliListe(isId: string, onceki: SecilenYaziTipi[] | null): SecilenYaziTipi[] | null {
  const l = secilenYaziTipleri(isId);
  if (l.length === 0) return null;
  return onceki && onceki.length === l.length && onceki.every((y, i) => y === l[i]) ? onceki : l;
}

export const kaynakTaramalari: ZincirTaramalari<SecilenYaziTipi[]> = {
  overprint: kaynakOverprintTaramasi,
  saydamlik: kaynakSaydamlikTaramasi,
  karisimVeYazi: kaynakKarisimVeYaziTaramasi,
  yaziDosyasi: (bytes, dosyalar, s) => kaynakYaziTipiTaramasi(bytes, dosyalar, s),
  denetim: kaynakDenetimTaramasi,
};

async function renkHizmetleri() {
  const [{ inkCoverageOf }, { pdfSpotRenkleri }] = await Promise.all([import('../onizleme/onizlemeModulu'), import('../cutting/kesimAdaylari')]);
  return { inkCoverageOf, pdfSpotRenkleri };
}

/**
 * One turn of the event loop between slices of a scan. A browser test may hold the scans at their
 * next turn with a promise in `__denetimKapisi`, to act while a long scan is surely still running.
 */
async function taramaBirak(): Promise<void> {
  await olayDongusuneBirak();
  const kapi = (globalThis as { __denetimKapisi?: Promise<void> }).__denetimKapisi;
  if (kapi) await kapi;
}

const saydamVarlikHizmetleri: SaydamVarlikHizmetleri = { varlikSaydamMi, eyeMarkSaydamMi, birak: olayDongusuneBirak };

export function useDenetimler(
  b: DenetimBaglantilari,
  taramalar: ZincirTaramalari<SecilenYaziTipi[]> = kaynakTaramalari,
  varlikHizmetleri: SaydamVarlikHizmetleri = saydamVarlikHizmetleri,
): Denetimler {
  const [zincir] = useState(() => new DenetimZinciri(taramalar, { simdi: () => performance.now(), birak: taramaBirak, uzunIs: uzunIsIsaretle }));
  const [renkOlcumu] = useState(
    () =>
      new RenkOlcumu({
        kaplama: async (bytes, ciftler, ilerleme) => (await renkHizmetleri()).inkCoverageOf(bytes, ciftler, ilerleme),
        spotlar: async (bytes) => (await renkHizmetleri()).pdfSpotRenkleri(bytes),
      }),
  );
  const sticker = stickerIsiMi(b.c);
  const { bytes, sayfaSayisi, aktif, isId } = b;
  // The export dialog adds chosen font files; every render reads the job's list again.
  const secilenRef = useRef<SecilenYaziTipi[] | null>(null);
  const secilen = seciliListe(isId, secilenRef.current);
  secilenRef.current = secilen;

  useEffect(() => () => zincir.kapat(), [zincir]);
  useEffect(() => {
    zincir.guncelle({ bytes, sayfaSayisi, aktif, sticker, secilenDosyalar: secilen });
  }, [zincir, bytes, sayfaSayisi, aktif, sticker, secilen]);
  useEffect(() => {
    renkOlcumu.guncelle(bytes, b.c);
  }, [renkOlcumu, bytes, b.c]);

  // Asset and eye-mark transparency, while the tab is active; a change of inputs stops it between items.
  const [saydamVarliklar, setSaydamVarliklar] = useState<SaydamVarliklar | null>(null);
  const varlikRev = b.varliklar?.rev;
  const { vdp, eyeMarks, mode, isTipi } = b.c;
  const varlikListesi = useRef(b.varliklar);
  varlikListesi.current = b.varliklar;
  const varlikGirdisi = useMemo(
    () => saydamVarlikGirdisi({ vdp, eyeMarks, mode, isTipi }, varlikListesi.current?.liste() ?? []),
    [vdp, eyeMarks, mode, isTipi, varlikRev], // eslint-disable-line react-hooks/exhaustive-deps
  );
  useEffect(() => {
    if (!aktif) return;
    let gecerli = true;
    void saydamVarliklariniBul(varlikGirdisi, varlikHizmetleri, () => gecerli).then((r) => {
      if (r === 'iptal' || !gecerli) return;
      setSaydamVarliklar((onceki) => (ayniSaydamVarliklar(onceki, r) ? onceki : r));
    });
    return () => {
      gecerli = false;
    };
  }, [aktif, varlikGirdisi, varlikHizmetleri]);

  const anlik = useSyncExternalStore(zincir.abone, zincir.anlik);
  const renk = useSyncExternalStore(renkOlcumu.abone, renkOlcumu.anlik);

  const order = b.c.order;
  const stickerYerlesen = sticker ? b.stickerYerlesen : null;
  const sira = useMemo(() => denetimSirasi(order, stickerYerlesen), [order, stickerYerlesen]);
  const { saydamUyum, karisimCmyk, yaziTipiGom, pdfx4 } = b.tercihler;
  const { girdi, taranan } = useMemo(
    () => denetimGirdisiOlustur(anlik, { bytes, c: b.c, sira, tercihler: { saydamUyum, karisimCmyk, yaziTipiGom }, secilenDosyalar: secilen }),
    [anlik, bytes, b.c, sira, saydamUyum, karisimCmyk, yaziTipiGom, secilen],
  );
  const satirlar = useMemo(() => (sticker ? [] : denetimSatirlariOlustur(girdi)), [girdi, sticker]);
  const olculemeyen = useMemo(() => olculemeyenNotlari(girdi), [girdi]);
  const panel = panelDurumu(anlik, bytes, sticker);

  const [panelAcik, setPanelAcik] = useState(false);
  const [gosterilen, setGosterilen] = useState<BulguGosterimi | null>(null);
  const [cerceveler, setCerceveler] = useState(false);
  const [olcekSonucu, setOlcekSonucu] = useState<OlcekSonucu | null>(null);

  // A new source forgets the shown finding.
  const oncekiBytes = useRef(bytes);
  useEffect(() => {
    if (oncekiBytes.current === bytes) return;
    oncekiBytes.current = bytes;
    setGosterilen(null);
    setCerceveler(false);
  }, [bytes]);

  const guncel = useRef(b);
  guncel.current = b;
  const siraRef = useRef(sira);
  siraRef.current = sira;
  const gosterilenRef = useRef(gosterilen);
  gosterilenRef.current = gosterilen;

  const paneliAc = useCallback((acik: boolean) => {
    setPanelAcik(acik);
    setGosterilen(null);
  }, []);

  const bulguyuGoster = useCallback((satir: DenetimSatiri, konum?: number) => {
    const s = guncel.current;
    const r = bulguyuGosterAdimi(gosterilenRef.current, satir, konum, siraRef.current);
    setGosterilen(r.gosterilen);
    if (r.gosterilen?.overprintCercevesi) setCerceveler(true);
    if (r.gosterilen) {
      const h = bulguHedefi(r.konum, siraRef.current, s.c.order, s.yuzler);
      if (h.secili !== undefined || h.yuz !== undefined) s.goster(h);
    }
  }, []);

  const duzeltme = useCallback((tur: DuzeltmeTuru, acik: boolean) => {
    const s = guncel.current;
    if (tur === 'beyazOverprint') s.ayariDegistir({ beyazOverprintKapat: acik ? true : undefined });
    else s.tercihDegistir({ [tur]: acik });
  }, []);

  const op = anlik.overprint && anlik.overprint.bytes === bytes ? anlik.overprint : undefined;
  const overprint = useMemo(() => (op?.durum === 'hazir' && op.rapor ? overprintRaporunuSuz(op.rapor, sira) : null), [op, sira]);
  const overprintDurumu: Denetimler['overprintDurumu'] = op
    ? op.durum === 'taraniyor'
      ? { durum: 'taraniyor', biten: op.biten, toplam: op.toplam }
      : op.durum === 'hata'
        ? { durum: 'hata' }
        : { durum: 'hazir' }
    : undefined;
  const kapali = !!b.c.beyazOverprintKapat;

  // The image result at the printed size, for the dialog and the scale proposal's count.
  const d = anlik.denetim && anlik.denetim.bytes === bytes && anlik.denetim.durum === 'hazir' ? anlik.denetim.rapor : undefined;
  const resim = useMemo(() => (!sticker && girdi.resim ? resimOzeti(girdi.resim, pdfx4) : null), [girdi.resim, sticker, pdfx4]);

  const olcekOnerisiniUygula = useCallback(
    (yuzde: number) => {
      const s = guncel.current;
      const yama = olcekYamasi(s.c, yuzde);
      if (!yama) return;
      const eski = s.c.scalePercent;
      // The images the new percent lifts above the limit: low now, not low at the new scale.
      let resimSayisi = 0;
      if (d?.resim) {
        const simdi = resimRaporunuSirayaUyarla(d.resim, s.c.order, denetimOlcegi(s.c)).dusuk;
        const sonra = new Set(resimRaporunuSirayaUyarla(d.resim, s.c.order, yuzde / 100).dusuk.map((x) => x.ref));
        resimSayisi = simdi.filter((x) => !sonra.has(x.ref)).length;
      }
      s.ayariDegistir(yama);
      setOlcekSonucu({ eski, yeni: yuzde, resim: resimSayisi });
    },
    [d],
  );
  const gecerliSonuc = olcekSonucuGecerli(olcekSonucu, b.c) ? olcekSonucu : null;

  const katman = useCallback(
    (yerlesimler: readonly SayfaYerlesimi[]) => ({
      cerceveler: cerceveler && overprint ? overprintCerceveleriniHesapla(overprint, yerlesimler, { beyaz: !kapali, renkli: true }) : [],
      vurgular: panelAcik && gosterilen ? denetimVurgulari(gosterilen.kutular, yerlesimler) : [],
    }),
    [cerceveler, overprint, kapali, panelAcik, gosterilen],
  );

  const sy = anlik.saydamlik && anlik.saydamlik.bytes === bytes ? anlik.saydamlik : undefined;

  return {
    saydamVarliklar,
    sira,
    saydamlik: girdi.saydamlik,
    karisim: girdi.karisim,
    saydamlikIlerlemesi: sy?.durum === 'taraniyor' ? { biten: sy.biten, toplam: sy.toplam } : null,
    anlik,
    panel,
    satirlar,
    taranan,
    olculemeyen,
    rozet: denetimRozeti(satirlar),
    panelAcik,
    paneliAc,
    gosterilen,
    bulguyuGoster,
    duzeltme,
    olcekOnerisiniUygula,
    olcekSonucu: gecerliSonuc,
    olcekSonucunuUnut: () => setOlcekSonucu(null),
    olcekiGeriAl: () => {
      const s = guncel.current;
      if (gecerliSonuc) s.ayariDegistir({ scalePercent: gecerliSonuc.eski });
      setOlcekSonucu(null);
    },
    overprint,
    overprintDurumu,
    overprintRozeti: overprint ? overprintRozeti(overprint, kapali) : null,
    cerceveler,
    cerceveleriDegistir: (acik?: boolean) => setCerceveler((o) => acik ?? !o),
    sayfaAdi: (sayfa: number) => sayfaAdi(sira, sayfa),
    sayfayaGit: (sayfa: number) => {
      const s = guncel.current;
      const i = s.c.order.indexOf(sayfa);
      const h = i >= 0 ? bulguHedefi(i + 1, s.c.order, s.c.order, s.yuzler) : {};
      if (h.secili !== undefined || h.yuz !== undefined) s.goster(h);
    },
    resim,
    katman,
    renk,
    renkleriOlc: () => void renkOlcumu.olc(guncel.current.bytes, guncel.current.c),
  };
}
