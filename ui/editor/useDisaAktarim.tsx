// The export as one editor holds it: the dialog's state, the measurements it starts when it opens,
// the busy state, phase text and progress store of a run (one of each per editor, so a second run
// never starts while one is busy), and the notes and failure dialogs that end a run.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { TabakaYuzu } from '../imposition/tabaka';
import { sheetOverflow } from '../imposition/tasmaKontrolu';
import type { Tercihler } from '../imposition/tercihler';
import type { RgbTaramasi } from '../export/rgbTarama';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import { enUstModal } from '../shell/korumalar';
import { baskiPdfiDisaAktar, type BaskiDisaAktarimDuzenleyicisi, type BaskiDisaAktarimHizmetleri } from './baskiDisaAktarimi';
import { DisaAktarimPenceresi } from './DisaAktarimPenceresi';
import type { DisaAktarimOlcumleri, OlculenIs } from './disaAktarimHizmetleri';
import { disaAktarimYaziTaramasi } from './disaAktarimYazilari';
import { secilenYaziTipiniEkle } from '../preflight/secilenYaziTipleri';
import type { YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';
import type { SaydamlikRaporu } from '../preflight/saydamlikTaramasi';
import { baslangicBolmesi } from './disaAktarimPlani';
import { IlerlemeDeposu } from './disaAktarmaIlerlemesi';
import { DisaAktarmaHatasiPenceresi, KayitNotlariPenceresi } from './DisaAktarmaGorunumleri';
import type { SaydamVarliklar } from './saydamVarliklar';
import type { StickerDisaAktarimGirdisi } from './stickerDisaAktarimi';

type DisaTercihleri = Pick<Tercihler, 'pdfx4' | 'boyutKucult' | 'saydamUyum' | 'karisimCmyk' | 'yaziTipiGom' | 'birim'>;
type DisaTercihi = 'pdfx4' | 'boyutKucult' | 'yaziTipiGom' | 'saydamUyum';

// The last message about a chosen font file, per job, for as long as the page lives (as the files).
const yaziNotlari = new Map<string, string>();

/** What the editor hands its export. */
export interface DisaAktarimBaglami {
  is: { id: string; ad: string };
  kaynak: Uint8Array;
  kaynakBoyutu: number;
  sayfaSayisi: number;
  /** The effective configuration with the page geometries. */
  c: DuzenAyarlari;
  /** The faces, or null with the layout's error text. */
  yuzler: readonly TabakaYuzu[] | null;
  duzenHatasi: string | null;
  kitaplik?: VarlikKitapligi;
  tercihler: DisaTercihleri;
  tercihDegistir(alan: DisaTercihi, deger: boolean): void;
  /** The editor's change function (each call one undo step). */
  ayariDegistir(yama: Partial<DuzenAyarlari>): void;
  bildir(metin: string): void;
  /** The editor's busy report (the shell's close guard follows it). */
  mesgulBildir(mesgul: boolean): void;
  onIsEmri(): void;
  /** The services, made once per run; the measurements when the dialog opens. */
  hizmetler(): BaskiDisaAktarimHizmetleri;
  olcumleriBaslat(kaynak: Uint8Array, pdfx4: boolean, is?: OlculenIs): DisaAktarimOlcumleri;
  /** The feed arrow without a place (label jobs), as the preview states it. */
  yonOku?: { baslik: string; detay: string; metin: string } | null;
  /** Label warnings the preview already knows (eye-mark conflicts, ready-made marks), to seed the notes. */
  etiketUyarilari?: readonly string[];
  /** The dialog's rows of the label checks: the mark conflict and the printed marks. */
  etiketSatirlari?: { cakisma?: string; barkod?: string; hazir?: { metin: string; cift: boolean } };
  /** The cut-line panel for the dialog (label and sticker jobs). */
  kesimPaneli?: (dosyaAdi: string) => ReactNode;
  /** Whether Ctrl+E opens the dialog (the editor's tab is the one shown). */
  kisayol?: boolean;
  /** The page order the checks read, when it is not the job's list (a sticker job's nesting). */
  denetimSirasi?: readonly (number | null)[];
  /** The transparent variable-data images and eye-mark files the editor's asset test found. */
  saydamVarliklar?: SaydamVarliklar | null;
  /** A sticker job's layout as the run reads it at its start. */
  sticker?: () => StickerDisaAktarimGirdisi;
  /** The dialog's rows fed by the editor's checks. */
  denetim?: ReactNode;
  /** Whether the blend scan found a blending problem (the blend fix applies only then). */
  karisimSorunu?: boolean;
  /** Called when the dialog closes (cancelled or exporting). */
  onKapandi?(): void;
}

/**
 * A run's notices, passed on as they come; the last one is kept so that it can be shown again, with
 * its full time, when the notes dialog that opened over it closes: the result sentence (size, cut
 * files, the cutter) would otherwise run out while the user reads the notes.
 */
export function bildirimTutucu(bildir: (metin: string) => void): { bildir(metin: string): void; yinele(): void } {
  let son: string | null = null;
  return {
    bildir(metin) {
      son = metin;
      bildir(metin);
    },
    yinele() {
      if (son !== null) bildir(son);
      son = null;
    },
  };
}

/** Ctrl+E (or Cmd+E) without Alt and Shift. */
export function disaAktarKisayoluMu(e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>): boolean {
  return (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLocaleLowerCase('tr') === 'e';
}

export interface DisaAktarimDurumu {
  /** Opens the dialog (the toolbar button, Ctrl+E, the last step); nothing while a run is busy. */
  ac(): void;
  mesgul: boolean;
  asama: string | null;
  ilerleme: IlerlemeDeposu;
  /** The dialog, the notes dialog and the failure dialog, as they are open. */
  ogeler: ReactNode;
}

interface Pencere {
  her: number;
  prova: number;
  olcumler: DisaAktarimOlcumleri;
}

export function useDisaAktarim(b: DisaAktarimBaglami): DisaAktarimDurumu {
  const [pencere, setPencere] = useState<Pencere | null>(null);
  const [profiller, setProfiller] = useState<{ id: string; ad: string }[]>([]);
  const [rgb, setRgb] = useState<RgbTaramasi | null>(null);
  const [yerlesikAd, setYerlesikAd] = useState<string | null>(null);
  const [yazi, setYazi] = useState<YaziTaramasi | null>(null);
  const [saydamlik, setSaydamlik] = useState<SaydamlikRaporu | null>(null);
  const [yaziBekliyor, setYaziBekliyor] = useState(false);
  const [yaziNotu, setYaziNotu] = useState<string | null>(null);
  const [mesgul, setMesgul] = useState(false);
  const [asama, setAsama] = useState<string | null>(null);
  const [notlar, setNotlar] = useState<string[] | null>(null);
  const [hata, setHata] = useState<{ metin: string; kaydetme: boolean } | null>(null);
  const [sonKayit, setSonKayit] = useState<string | null>(null);
  const ilerleme = useRef(new IlerlemeDeposu()).current;
  // The run reads the newest context at its start; a run in flight is the only guard that counts.
  const guncel = useRef(b);
  guncel.current = b;
  const calisiyor = useRef(false);
  // The notices of the last run, shown again when its notes dialog closes.
  const sonBildirim = useRef<ReturnType<typeof bildirimTutucu> | null>(null);
  const acik = pencere !== null;
  useEffect(() => {
    if (!acik) guncel.current.onKapandi?.();
  }, [acik]);

  // A measurement that ends after the dialog closed writes nothing.
  useEffect(() => {
    if (!pencere) return;
    let gecerli = true;
    void pencere.olcumler.profiller.then((l) => gecerli && setProfiller(l.map((p) => ({ id: p.id, ad: p.ad }))));
    void pencere.olcumler.rgb.then((r) => gecerli && setRgb(r));
    void pencere.olcumler.yerlesik?.then((p) => gecerli && setYerlesikAd(p?.ad ?? null));
    void pencere.olcumler.yazi?.then((t) => gecerli && setYazi(t));
    void pencere.olcumler.saydamlik?.then((r) => gecerli && setSaydamlik(r));
    return () => {
      gecerli = false;
    };
  }, [pencere?.olcumler]); // eslint-disable-line react-hooks/exhaustive-deps

  const ac = useCallback(() => {
    const s = guncel.current;
    if (calisiyor.current) return;
    if (s.duzenHatasi || !s.yuzler) {
      s.bildir(s.duzenHatasi ?? 'Yerleşim kurulamadı.');
      return;
    }
    setProfiller([]);
    setRgb(null);
    setYazi(null);
    setSaydamlik(null);
    setYaziBekliyor(false);
    setYaziNotu(yaziNotlari.get(s.is.id) ?? null);
    setPencere({
      her: baslangicBolmesi(s.c.splitEvery),
      prova: 0,
      olcumler: s.olcumleriBaslat(s.kaynak, s.tercihler.pdfx4, { id: s.is.id, sira: s.denetimSirasi ?? s.c.order }),
    });
  }, []);

  // A font file picked for a font the source does not embed: tested, registered for the job, and
  // the font scan repeated with it while the dialog shows "denetleniyor".
  const yaziTipiDosyasiSec = useCallback(async (yaziAdi: string, dosya: File) => {
    const s = guncel.current;
    setYaziBekliyor(true);
    try {
      let not: string;
      try {
        const r = secilenYaziTipiniEkle(s.is.id, dosya.name, new Uint8Array(await dosya.arrayBuffer()), yaziAdi);
        not = r.tamam
          ? `«${dosya.name}» ${yaziAdi} için eklendi (bu işte, bu oturumda). Harfleri ve genişlikleri tutarsa kayıtta gömülür.`
          : `«${dosya.name}» ${yaziAdi} için kullanılmadı: ${r.sebep}.`;
        if (r.tamam) {
          const t = await disaAktarimYaziTaramasi(s.is.id, s.kaynak, s.c.order);
          if (t) setYazi(t);
        }
      } catch (e) {
        not = `«${dosya.name}» ${yaziAdi} için kullanılmadı: ${e instanceof Error ? e.message.replace(/[.\s]+$/, '') : 'dosya okunamadı'}.`;
      }
      yaziNotlari.set(s.is.id, not);
      if (guncel.current.is.id === s.is.id) setYaziNotu(not);
    } finally {
      setYaziBekliyor(false);
    }
  }, []);

  // Ctrl+E: ignored while any dialog is open, and (by `ac`) while a run is busy. Bound while the
  // screen is committed, not after its first paint: on a busy machine a key pressed as soon as the
  // export button showed was otherwise lost.
  useLayoutEffect(() => {
    if (!b.kisayol) return;
    const tus = (e: KeyboardEvent) => {
      if (!disaAktarKisayoluMu(e)) return;
      e.preventDefault();
      if (enUstModal()) return;
      ac();
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  }, [b.kisayol, ac]);

  const aktar = useCallback(
    (her: number, prova: number) => {
      const s = guncel.current;
      const olcumler = pencere?.olcumler;
      setPencere(null);
      if (calisiyor.current || !s.yuzler) return;
      if (prova <= 0 && her !== (s.c.splitEvery ?? 0)) s.ayariDegistir({ splitEvery: her });
      calisiyor.current = true;
      const bildirimler = bildirimTutucu(s.bildir);
      sonBildirim.current = bildirimler;
      const d: BaskiDisaAktarimDuzenleyicisi = {
        mesgul: (m) => {
          setMesgul(m);
          s.mesgulBildir(m);
        },
        asama: setAsama,
        ilerleme,
        bildir: bildirimler.bildir,
        notlariGoster: setNotlar,
        hatayiGoster: (metin, kaydetme) => setHata({ metin, kaydetme: kaydetme === true }),
        sonKayit: setSonKayit,
      };
      void baskiPdfiDisaAktar(
        {
          is: s.is,
          kaynak: s.kaynak,
          kaynakBoyutu: s.kaynakBoyutu,
          sayfaSayisi: s.sayfaSayisi,
          c: s.c,
          yuzler: s.yuzler,
          ...(s.kitaplik ? { kitaplik: s.kitaplik } : {}),
          tercihler: s.tercihler,
          her,
          prova,
          ...(olcumler ? { rgb: olcumler.rgb } : {}),
          ...(s.karisimSorunu !== undefined ? { karisimSorunu: s.karisimSorunu } : {}),
          baslangicNotlari: [...(s.etiketUyarilari ?? []), ...(s.yonOku ? [s.yonOku.metin] : [])],
          ...(s.sticker ? { sticker: s.sticker() } : {}),
        },
        d,
        s.hizmetler(),
      ).finally(() => {
        calisiyor.current = false;
      });
    },
    [pencere, ilerleme],
  );

  let ogeler: ReactNode = null;
  if (pencere && b.yuzler) {
    ogeler = (
      <DisaAktarimPenceresi
        isAdi={b.is.ad}
        c={b.c}
        yuzler={b.yuzler}
        her={pencere.her}
        prova={pencere.prova}
        onHer={(her) => setPencere((p) => (p ? { ...p, her } : p))}
        onProva={(prova) => setPencere((p) => (p ? { ...p, prova } : p))}
        pdfx4={b.tercihler.pdfx4}
        boyutKucult={b.tercihler.boyutKucult}
        onTercih={b.tercihDegistir}
        tasma={sheetOverflow(b.c)}
        profiller={profiller}
        onProfil={(id) => b.ayariDegistir({ ciktiProfili: id })}
        rgb={rgb}
        yerlesikAd={yerlesikAd}
        sonKayit={sonKayit}
        yonOku={b.yonOku ?? null}
        saydamlik={{
          rapor: saydamlik,
          acik: b.tercihler.saydamUyum,
          onAcik: (deger) => b.tercihDegistir('saydamUyum', deger),
          varliklar: b.saydamVarliklar ?? null,
          sticker: b.c.isTipi === 'sticker',
        }}
        yazi={{
          tarama: yazi,
          acik: b.tercihler.yaziTipiGom,
          onAcik: (deger) => b.tercihDegistir('yaziTipiGom', deger),
          not: yaziNotu,
          bekliyor: yaziBekliyor,
          onSec: (ad, dosya) => void yaziTipiDosyasiSec(ad, dosya),
        }}
        denetim={b.denetim}
        {...(b.etiketSatirlari ? { etiketSatirlari: b.etiketSatirlari } : {})}
        {...(b.kesimPaneli ? { kesimPaneli: b.kesimPaneli } : {})}
        onVazgec={() => setPencere(null)}
        onIsEmri={() => {
          setPencere(null);
          b.onIsEmri();
        }}
        onAktar={aktar}
      />
    );
  } else if (notlar) {
    ogeler = (
      <KayitNotlariPenceresi
        notlar={notlar}
        onKapat={() => {
          setNotlar(null);
          sonBildirim.current?.yinele();
        }}
      />
    );
  } else if (hata) {
    ogeler = <DisaAktarmaHatasiPenceresi metin={hata.metin} kaydetme={hata.kaydetme} onKapat={() => setHata(null)} />;
  }
  return { ac, mesgul, asama, ilerleme, ogeler };
}
