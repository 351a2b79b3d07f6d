// The editor of one open job tab: the top bar with undo and redo, the template controls and the
// layout file; the job-type and label-layout cards while the job has no layout; the layout-mode
// cards and the settings summary; the notice line. Every change goes through the editor's change
// function (DuzenYoneticisi); the canvas and the inspector screens build on the same core.

import { BookOpen, CreditCard, FileText, Redo2, Save, Sticker, Tag, Undo2, LayoutGrid } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type CSSProperties, type ReactNode } from 'react';

import { yerlesenAdetleri } from '../cutting/stickerAyarlari';
import { SECILI_SABLON_SECENEGI, seciliSablonMetni, TEMIZ_AYAR_SECENEGI, type PanelGenislikleri } from '../imposition/calismaAlani';
import { formatInUnit, formatWithUnit } from '../imposition/birimler';
import { yonOkuDurumu } from '../imposition/girisOku';
import type { DuzenAyarlari, DuzenTuru, IsTipi } from '../imposition/duzenAyarlari';
import { loadPageGeometries } from '../imposition/sayfaOlcumu';
import { birimTercihi, PREFERENCES_CHANGED_EVENT, tercihleriOku } from '../imposition/tercihler';
import { yazmaOturumu } from '../kit/yazmaOturumu';
import { enUstModal } from '../shell/korumalar';
import { gecmisDeposu } from '../shell/hizmetler';
import { KISAYOLLAR, kisayolluBaslik } from '../shell/klavye';
import type { DuzenleyiciOzellikleri } from '../shell/UygulamaKabugu';
import { PanelTutamagi, SeciliSablonAdi } from './CalismaAlaniParcalari';
import { Denetci } from './Denetci';
import { sekmeler } from './denetciKurallari';
import { VdpSayfaGorunumu } from '../fonts-vdp/VdpSayfaGorunumu';
import { vdpAyariniNormallestir } from '../fonts-vdp/vdpAyari';
import { DUZEN_KAYDEDILDI, DUZEN_KAYDEDILEMEDI, duzenDosyasiAdi, duzenDosyasiMetni, duzenDosyasiniCoz } from './duzenDosyasi';
import { ilkSayfaOlcusu } from './duzenCekirdegi';
import { duzenKisayolu, yaziAlaniMi } from './duzenKisayollari';
import { DuzenYoneticisi } from './duzenYoneticisi';
import {
  ARKA_YUZ_YOK,
  duzenTuruYamasi,
  etiketDizimiSorulurMu,
  etiketDizimiYamasi,
  IS_TURU_KARTLARI,
  isTuruKartDurumu,
  isTuruSorulurMu,
  isTuruYamasi,
  sablonDurumu,
  sablonOlarakKaydet,
  TEMIZ_AYAR_BILDIRIMI,
  temizAyarAdimi,
  temizAyarOlcusu,
  type TurBaglami,
} from './isTurleri';
import { komsuHizmetler } from './komsuHizmetler';
import { sablonKaydet } from './sablonDeposu';
import { sablonuUygula } from './sablonlar';
import { SayfalarPaneli } from './SayfalarPaneli';
import { TuvalPaneli, tuvalYuzleri } from './TuvalPaneli';
import { useBirim } from './useBirim';
import { usePanelGenislikleri } from './usePanelGenislikleri';
import { useSablonlar } from './useSablonlar';
import './komsuKayitlari';
import { kunyeYaziTipiniYukle, metinGenisligi, pencereyleKaydet } from './yardimcilar';
import { buildSheetFaces } from '../imposition/tabaka';
import { kaynakBellekte, kaynakBoyutu } from '../sources/kaynakBilgisi';
import { iskeletMi } from '../sources/iskeletBilgisi';
import { IsEmriPenceresi } from '../home/IsEmriPenceresi';
import { isEmriGirdisi, type IsEmriHazirligi } from '../home/isEmriHazirligi';
import { isBilgisiBirlestir } from '../home/islerMantigi';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import type { SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import { iskeletBilgisi } from '../sources/sayfaDeposu';
import type { IsKaydi } from './isKaydi';
import { kayitIslevleriOlustur } from './ciktiKaydi';
import { baskiDisaAktarimHizmetleri, disaAktarimOlcumleriniBaslat, kesimAkisHizmetleri, sayfaKayitHizmetleri } from './disaAktarimHizmetleri';
import { DisaAktarDugmesi } from './DisaAktarmaGorunumleri';
import { useDisaAktarim } from './useDisaAktarim';
import { useTercihler } from './useTercihler';
import { useStickerCalismaAlani } from './useStickerCalismaAlani';
import { useDenetimler } from './useDenetimler';
import { DenetimDugmeleri, DenetimKatmani, DenetimOverprintBolumu, DenetimPencereSatirlari } from './DenetimGorunumleri';
import { RenklerPaneli } from './RenklerPaneli';
import { PdfDenetimiPaneli } from '../preflight/PdfDenetimiPaneli';
import { OverprintBilgisi, OverprintUyarisi } from '../preflight/OverprintPanelleri';
import { olcekSonucuPanelMetni } from './denetimGirdisi';
import { KesimPaneliBagli } from './DenetciKesim';
import { stickerMakineGonderimi } from './kesimAkislari';
import { barkodYeriniDegistir, EtiketDenetimPanelleri, etiketSatirlari, hazirIsaretMetni, etiketUyarilari, useEtiketDenetimi, type OnizlemeYerlesimi } from './etiketDenetimleri';
import { dosyaEkle, PDF_EKLENEMEDI, pdfSayfalariEkle, RESIM_EKLENEMEDI, type YeniKaynak } from './kaynakIslemleri';
import { kaynakIslemHizmetleri } from './kaynakIslemSayfasi';
import { karisimSorunuVar } from '../preflight/karisimAlani';

const IS_TURU_SIMGELERI: Readonly<Record<string, ReactNode>> = {
  kartvizit: <CreditCard size={22} aria-hidden="true" />,
  etiket: <Tag size={22} aria-hidden="true" />,
  kitapcik: <BookOpen size={22} aria-hidden="true" />,
  montajsiz: <FileText size={22} aria-hidden="true" />,
};

/** The stored side-panel widths as the frame's style variables; a missing one keeps the stylesheet's default. */
function panelDegiskenleri(g: PanelGenislikleri): CSSProperties {
  const stil: Record<string, string> = {};
  if (g.sol !== undefined) stil['--sol-panel'] = `${g.sol}px`;
  if (g.sag !== undefined) stil['--sag-panel'] = `${g.sag}px`;
  return stil as CSSProperties;
}

/** The job ticket of the open job: its PDF is in memory, so the montage is the first face of the effective layout. */
function isEmriHazirligi(
  job: IsKaydi,
  geometriler: readonly SayfaGeometrisi[] | undefined,
  makineler: readonly KesimMakinesi[],
  etkin: DuzenAyarlari,
  kitaplik: VarlikKitapligi,
): IsEmriHazirligi {
  const girdi = isEmriGirdisi(job, geometriler, makineler);
  const kimlik = iskeletBilgisi(job.source.bytes)?.kimlik;
  const montaj =
    girdi.faces.length === 0 ? null : () => tabakaPdfiOlustur(job.source.bytes, etkin, 0, null, kitaplik).catch(() => null);
  return { ...girdi, montaj, ...(kimlik ? { kaynaklar: [kimlik] } : {}) };
}

function hataMetni(hata: unknown): string {
  if (hata instanceof Error) return hata.message;
  return typeof hata === 'string' ? hata : '';
}

function yoneticiOlustur(p: DuzenleyiciOzellikleri): DuzenYoneticisi {
  return new DuzenYoneticisi(p.job, {
    update: p.update,
    gecmisDeposu: gecmisDeposu(),
    simdi: () => performance.now(),
    yazmaOturumu: () => yazmaOturumu(),
    birim: () => birimTercihi(),
    tercihler: () => tercihleriOku(),
    hizmetler: () => komsuHizmetler(),
    metinGenisligi,
    geometrileriOlc: (bytes) => loadPageGeometries(bytes),
    kaynakTutulurMu: (s) => kaynakBellekte(s) && !iskeletBilgisi(s.bytes) && !iskeletMi(s.bytes),
  });
}

export function DuzenEkrani(p: DuzenleyiciOzellikleri) {
  const [y] = useState(() => yoneticiOlustur(p));
  const g = useSyncExternalStore(y.abone, y.anlik);
  const birim = useBirim();
  const sablonlar = useSablonlar();
  const [, setYaziTipi] = useState(false);
  const [diyalog, setDiyalog] = useState(false);
  const [isEmri, setIsEmri] = useState<IsEmriHazirligi | null>(null);
  const dosyaGirdisi = useRef<HTMLInputElement>(null);
  const { job, active, onBusy } = p;
  const paneller = usePanelGenislikleri();
  const [sayfalarAcik, setSayfalarAcik] = useState(true);
  const [odak, setOdak] = useState(false);
  const sayfalarGorunur = sayfalarAcik && !odak;

  useEffect(() => {
    void y.baslat();
    // The slug width is measured in the slug font once it is there: one more render then.
    void kunyeYaziTipiniYukle().then((yuklendi) => yuklendi && setYaziTipi(true));
    return () => y.kapat();
  }, [y]);

  useEffect(() => {
    if (job !== y.is) y.isGuncelle(job);
  }, [job, y]);

  // A cutting machine changed in the settings (or by a fix here): its barcode and marks follow.
  useEffect(() => {
    const degisti = () => y.tercihlerDegisti();
    window.addEventListener(PREFERENCES_CHANGED_EVENT, degisti);
    return () => window.removeEventListener(PREFERENCES_CHANGED_EVENT, degisti);
  }, [y]);

  const etkin = y.etkin;
  // The "Veri" tab shows the card of a record instead of the sheet.
  const veriGorunumu = !odak && g.category === 'data' && sekmeler(etkin).some((s) => s.kategori === 'data');
  const vdpAyari = useMemo(() => vdpAyariniNormallestir(etkin.vdp), [etkin.vdp]);
  const yuzler = useMemo(() => tuvalYuzleri(etkin).yuzler, [etkin]);
  const ilkSayfa = ilkSayfaOlcusu(etkin, job.source.firstPageMm);
  const turBaglami = (): TurBaglami => ({ etkin: y.etkin, ilkSayfa: ilkSayfaOlcusu(y.etkin, y.is.source.firstPageMm), tercihler: tercihleriOku(), hizmetler: komsuHizmetler() });

  const mesgulIle = useCallback(
    async (is: () => Promise<void>) => {
      onBusy(true);
      try {
        await is();
      } finally {
        onBusy(false);
      }
    },
    [onBusy],
  );

  /**
   * Runs an operation that gives the job a new source, with the editor busy; the new source and its
   * layout step land on the record and configuration current when it ends.
   */
  const kaynakIslemi = useCallback(
    (is: (guncel: IsKaydi) => Promise<YeniKaynak | null>, varsayilan: string) =>
      mesgulIle(async () => {
        y.mesgulYaz('Dosya işleniyor');
        try {
          const r = await is(p.sonHali(y.is.id) ?? y.is);
          if (!r) return;
          y.kaynagiDegistir(p.sonHali(y.is.id) ?? y.is, r.source, r.yama);
          if (r.bildirim) y.bildir(r.bildirim);
        } catch (hata) {
          y.bildir(hataMetni(hata) || varsayilan);
        } finally {
          y.mesgulYaz('');
        }
      }),
    [mesgulIle, p, y],
  );
  const hizmet = (j: IsKaydi) => kaynakIslemHizmetleri({ id: j.id, ad: j.name }, j.source.bytes);
  const pdfEkle = (dosya: File) => void kaynakIslemi((j) => pdfSayfalariEkle(j, dosya, hizmet(j)), PDF_EKLENEMEDI);
  const dosyalariEkle = (dosyalar: File[]) =>
    void kaynakIslemi(async (j) => {
      const r = await dosyaEkle(j, dosyalar, hizmet(j));
      if (r.hatalar.length) y.bildir(r.hatalar.join(' · '));
      return r.sonuc;
    }, RESIM_EKLENEMEDI);

  const duzenDosyasiKaydet = useCallback(async () => {
    try {
      const r = await pencereyleKaydet(duzenDosyasiMetni(y.etkin), duzenDosyasiAdi(y.is.name), 'application/json');
      if (r.saved) y.bildir(DUZEN_KAYDEDILDI);
    } catch (hata) {
      y.bildir(hataMetni(hata) || DUZEN_KAYDEDILEMEDI);
    }
  }, [y]);

  const duzenDosyasiAc = async (dosya: File | undefined) => {
    if (!dosya) return;
    let metin: string;
    try {
      metin = await dosya.text();
    } catch {
      y.bildir('Düzen dosyası okunamadı: dosya bozuk ya da VelmarQuin düzen dosyası değil.');
      return;
    }
    const r = duzenDosyasiniCoz(metin, y.etkin, y.olculenGeometriler ?? y.is.source.pageGeometries, birimTercihi());
    if ('hata' in r) {
      y.bildir(r.hata);
      return;
    }
    if (y.ayariDegistir(r.ayar)) y.bildir(r.bildirim);
  };

  useEffect(() => {
    if (!active) return;
    const dinle = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented && !enUstModal()) setOdak(false);
      const k = duzenKisayolu(e, yaziAlaniMi(e.target), !!enUstModal());
      if (!k) return;
      e.preventDefault();
      if (k === 'geriAl') y.geriAl();
      else if (k === 'yinele') y.yinele();
      else void duzenDosyasiKaydet();
    };
    window.addEventListener('keydown', dinle);
    return () => window.removeEventListener('keydown', dinle);
  }, [active, y, duzenDosyasiKaydet]);

  const isTipiSec = (tur: IsTipi) => y.ayariDegistir(isTuruYamasi(tur, turBaglami()));
  const duzenTuruSec = (mode: DuzenTuru) => {
    y.gorunumuDegistir({ face: 0 });
    y.ayariDegistir(duzenTuruYamasi(mode, {}, turBaglami()));
  };
  const etiketDizimiSec = (secim: 'izgara' | 'sticker') =>
    void mesgulIle(async () => {
      const adaylar = secim === 'izgara' ? await komsuHizmetler().kesimAdaylari(y.is.source.bytes).catch(() => []) : [];
      y.gorunumuDegistir({ face: 0 });
      y.ayariDegistir(etiketDizimiYamasi(secim, turBaglami(), adaylar));
    });

  const temizAyaraDon = () => {
    const b = turBaglami();
    const olcu = temizAyarOlcusu(b.etkin, y.is.source, b.ilkSayfa);
    const r = temizAyarAdimi(b.etkin, olcu, y.is.source.detectedBleed, y.vdpTabani, komsuHizmetler());
    y.adimEkle(r.ayar, r.vdpTabani);
    y.gorunumuDegistir({ selected: 0, face: 0 });
    y.bildir(TEMIZ_AYAR_BILDIRIMI);
  };

  const sablonSec = (deger: string) => {
    if (deger === TEMIZ_AYAR_SECENEGI) temizAyaraDon();
    else if (Object.prototype.hasOwnProperty.call(sablonlar, deger)) {
      y.ayariDegistir({ ...sablonuUygula(sablonlar[deger], y.etkin), sablonAdi: deger } as Partial<DuzenAyarlari>);
    }
  };

  // The export: the faces of the effective layout, or the builder's sentence when it cannot build them.
  const yerlesim = useMemo(() => {
    try {
      return { yuzler: buildSheetFaces(etkin), hata: null };
    } catch (hata) {
      return { yuzler: null, hata: hataMetni(hata) || 'Yerleşim kurulamadı.' };
    }
  }, [etkin]);
  const { t: tercihler, degistir: tercihDegistir } = useTercihler();
  const stk = useStickerCalismaAlani({
    c: etkin,
    isId: job.id,
    kaynak: job.source.bytes,
    sayfaSayisi: job.source.pageCount,
    etkin: active,
    birim,
    zoom: g.zoom,
    metinGenisligi,
    degistir: (yama) => void y.ayariDegistir(yama),
  });
  const stickerIsi = etkin.isTipi === 'sticker';
  const stickerSonucu = stickerIsi ? stk.durum.gosterim?.sonuc : undefined;
  const stickerYerlesen = useMemo(() => (stickerSonucu ? yerlesenAdetleri(stickerSonucu) : null), [stickerSonucu]);
  const denetim = useDenetimler({
    isId: job.id,
    bytes: job.source.bytes,
    sayfaSayisi: job.source.pageCount,
    c: etkin,
    yuzler,
    aktif: active,
    tercihler,
    tercihDegistir,
    ayariDegistir: (yama) => void y.ayariDegistir(yama),
    goster: (h) => y.gorunumuDegistir({ ...(h.secili !== undefined ? { selected: h.secili } : {}), ...(h.yuz !== undefined ? { face: h.yuz } : {}) }),
    varliklar: { liste: () => y.varliklar.kitaplik.byKey.values(), rev: y.varliklar.rev },
    stickerYerlesen,
  });
  const [renkAcik, setRenkAcik] = useState(false);
  const [onizleme, setOnizleme] = useState<OnizlemeYerlesimi | null>(null);
  const etiketDenetimi = useEtiketDenetimi(job.source.bytes, etkin, yerlesim.hata ? null : yerlesim.yuzler, onizleme);
  // The machine whose profile places the job barcode, for the barcode's one-click move.
  const barkodMakinesiId = (etkin.kesim as { makine?: unknown } | undefined)?.makine;
  const barkodMakinesi = etkin.isBarkodu ? (tercihler.kesimMakineleri ?? []).find((m) => m.id === barkodMakinesiId) : undefined;
  // The feed arrow that has no place goes into the export notes.
  const yonOkuYeri = y.yonOku;
  const yonOkuNotu = useMemo(
    () => (yonOkuYeri?.durum === 'yok' ? yonOkuDurumu(yonOkuYeri, (mm) => formatWithUnit(mm, birim)) : null),
    [yonOkuYeri, birim],
  );
  const disa = useDisaAktarim({
    is: { id: job.id, ad: job.name },
    kaynak: job.source.bytes,
    kaynakBoyutu: kaynakBoyutu(job.source),
    sayfaSayisi: job.source.pageCount,
    c: etkin,
    yuzler: stickerIsi ? stk.yuzler : yerlesim.yuzler,
    duzenHatasi: stickerIsi ? null : yerlesim.hata,
    ...(stickerIsi ? { sticker: () => ({ ...stk.disaAktarim(), makineyeGonder: stickerMakineGonderimi(y.etkin, kesimAkisHizmetleri) }) } : {}),
    kitaplik: y.varliklar.kitaplik,
    tercihler,
    tercihDegistir: (alan, deger) => tercihDegistir({ [alan]: deger }),
    ayariDegistir: (yama) => void y.ayariDegistir(yama),
    bildir: y.bildir,
    mesgulBildir: onBusy,
    onIsEmri: () => setIsEmri(isEmriHazirligi(y.is, y.olculenGeometriler, tercihleriOku().kesimMakineleri ?? [], y.etkin, y.varliklar.kitaplik)),
    hizmetler: () => baskiDisaAktarimHizmetleri({ id: y.is.id, ad: y.is.name }, y.is.source.bytes),
    olcumleriBaslat: disaAktarimOlcumleriniBaslat,
    kisayol: active,
    karisimSorunu: !!denetim.karisim && karisimSorunuVar(denetim.karisim),
    saydamVarliklar: denetim.saydamVarliklar,
    yonOku: yonOkuNotu,
    denetimSirasi: denetim.sira,
    denetim: (
      <DenetimPencereSatirlari
        sticker={stickerIsi}
        saydamlikIlerlemesi={denetim.saydamlikIlerlemesi}
        karisim={denetim.karisim}
        tercihler={tercihler}
        onTercih={(alan, deger) => tercihDegistir({ [alan]: deger })}
        overprint={denetim.overprint}
        beyazKapali={!!etkin.beyazOverprintKapat}
        onBeyazKapat={() => denetim.duzeltme('beyazOverprint', true)}
        resim={denetim.resim}
        olcekSonucu={denetim.olcekSonucu}
        onOlcek={denetim.olcekOnerisiniUygula}
        onOlcekGeriAl={denetim.olcekiGeriAl}
      />
    ),
    onKapandi: denetim.olcekSonucunuUnut,
    etiketUyarilari: etiketUyarilari(etiketDenetimi),
    etiketSatirlari: etiketSatirlari(etiketDenetimi),
    ...(etkin.etiketIsi === true
      ? {
          kesimPaneli: (dosyaAdi: string) => (
            <KesimPaneliBagli c={etkin} yuzler={yerlesim.yuzler} bytes={job.source.bytes} dosyaAdi={dosyaAdi} degistir={(yama) => void y.ayariDegistir(yama)} pencere />
          ),
        }
      : {}),
  });

  const durum = sablonDurumu(etkin, sablonlar);
  const { history, cursor } = g.gecmis;

  return (
    <div
      className={`duzen-ekrani${sayfalarAcik ? '' : ' pages-collapsed'}${odak ? ' focus-mode' : ''}`}
      style={panelDegiskenleri(paneller.genislikler)}
    >
      <header className="editor-topbar">
        <div className="editor-baslik">
          <span className="eyebrow">DÜZEN</span>
          <span className="editor-is-adi" title={job.name}>
            {job.name}
          </span>
        </div>
        <span className="autosave">Otomatik kayıt</span>
        <div className="editor-araclar">
          <button type="button" aria-keyshortcuts="Control+Z" title="Geri al (Ctrl+Z)" disabled={cursor <= 0} onClick={y.geriAl}>
            <Undo2 size={15} aria-hidden="true" /> Geri al
          </button>
          <button
            type="button"
            aria-keyshortcuts="Control+Y Control+Shift+Z"
            title="Yinele (Ctrl+Y)"
            disabled={cursor >= history.length - 1}
            onClick={y.yinele}
          >
            <Redo2 size={15} aria-hidden="true" /> Yinele
          </button>
          <label
            className={`toolbar-template${durum ? ' secili' : ''}${durum && durum.durum !== 'ayni' ? ' degisti' : ''}`}
            title={
              durum
                ? `Seçili şablon: ${seciliSablonMetni(durum)}. Listeden yeniden seçersen şablondaki ayarlara döner.`
                : 'Bu işe bir şablon uygula'
            }
          >
            <span>Şablon</span>
            <select value={durum ? SECILI_SABLON_SECENEGI : ''} onChange={(e) => sablonSec(e.currentTarget.value)}>
              <option value="" disabled={!!durum}>
                Şablon seç
              </option>
              <option value={TEMIZ_AYAR_SECENEGI}>Temiz ayar</option>
              {Object.keys(sablonlar).map((ad) => (
                <option key={ad} value={ad}>
                  {ad}
                </option>
              ))}
              {durum && (
                <option value={SECILI_SABLON_SECENEGI} hidden>
                  {seciliSablonMetni(durum)}
                </option>
              )}
            </select>
          </label>
          {durum && (
            <span className="toolbar-template-ad">
              <SeciliSablonAdi s={durum} />
            </span>
          )}
          <button type="button" title="Bu işin düzenini şablon olarak kaydet" onClick={() => setDiyalog(true)}>
            Şablon kaydet
          </button>
          <button
            type="button"
            aria-label="Düzeni kaydet"
            title={kisayolluBaslik('Düzeni dosyaya kaydet; aynı PDF’e "Düzen dosyası aç" ile geri gelir', KISAYOLLAR.duzeniKaydet)}
            onClick={() => void duzenDosyasiKaydet()}
          >
            <Save size={15} aria-hidden="true" /> Düzeni kaydet
          </button>
          <DenetimDugmeleri
            d={denetim}
            renkAcik={renkAcik}
            onRenkler={() => {
              if (!renkAcik) denetim.renkleriOlc();
              setRenkAcik(!renkAcik);
            }}
          />
          <DisaAktarDugmesi mesgul={disa.mesgul} asama={disa.asama} depo={disa.ilerleme} onClick={disa.ac} />
        </div>
      </header>

      {renkAcik && <RenklerPaneli durum={denetim.renk} onKapat={() => setRenkAcik(false)} />}
      {denetim.panelAcik && (
        <PdfDenetimiPaneli
          durum={denetim.panel}
          satirlar={denetim.satirlar}
          taranan={denetim.taranan}
          olculemeyen={denetim.olculemeyen}
          secili={denetim.gosterilen?.anahtar ?? null}
          onGoster={denetim.bulguyuGoster}
          onDuzeltme={denetim.duzeltme}
          onEylem={(_tur, deger) => denetim.olcekOnerisiniUygula(deger)}
          onKapat={() => denetim.paneliAc(false)}
          mesgul={disa.mesgul}
          bilgi={denetim.olcekSonucu ? { metin: olcekSonucuPanelMetni(denetim.olcekSonucu) } : null}
        />
      )}

      <div className="editor-calisma">
        {sayfalarGorunur && (
          <aside className="sources" aria-label="Sayfalar">
            <SayfalarPaneli
              bytes={job.source.bytes}
              config={etkin}
              yuzler={yuzler}
              secili={g.selected}
              active={active}
              mesgul={g.mesgul !== ''}
              onDosyalar={(d) => (y.etkin.isTipi === 'sticker' ? dosyalariEkle(d) : d[0] && pdfEkle(d[0]))}
              onTekSayfaKopyasi={() => y.gorunumuDegistir({ olcuKapsami: 'page' })}
              genislikler={paneller.genislikler}
              genislikleriYaz={paneller.yaz}
              onSec={(selected) => y.gorunumuDegistir({ selected })}
              onYuz={(face) => y.gorunumuDegistir({ face })}
              onDegistir={y.ayariDegistir}
              onBildir={y.bildir}
              {...(stk.adetKutusu ? { stickerAdedi: stk.adetKutusu } : {})}
            />
          </aside>
        )}
        {sayfalarGorunur && <PanelTutamagi yan="sol" onCanli={(px) => paneller.canli('sol', px)} onBitti={(px) => paneller.bitti('sol', px)} />}
        <main className="canvas-panel">
          {veriGorunumu ? (
            <VdpSayfaGorunumu
              bytes={job.source.bytes}
              config={etkin}
              vdp={vdpAyari}
              kesim={{ w: etkin.w, h: etkin.h }}
              sahip={y}
              kitaplik={y.varliklar.kitaplik}
              kitaplikRev={g.varlikRev}
              degistir={(v) => y.veriyiDegistir(v as typeof etkin.vdp)}
              sayfa={g.selected}
              sayfaDegistir={(selected) => y.gorunumuDegistir({ selected })}
            />
          ) : (
          <TuvalPaneli
            isId={job.id}
            bytes={job.source.bytes}
            config={etkin}
            kitaplik={y.varliklar.kitaplik}
            active={active}
            birim={birim}
            face={g.face}
            zoom={g.zoom}
            sayfalarAcik={sayfalarAcik}
            odak={odak}
            onSayfalar={() => {
              setSayfalarAcik(!sayfalarGorunur);
              setOdak(false);
            }}
            onOdak={() => setOdak(!odak)}
            onYuz={(face) => y.gorunumuDegistir({ face })}
            onZoom={(zoom) => y.gorunumuDegistir({ zoom })}
            kagitUstu={
              <OverprintUyarisi
                rapor={denetim.overprint}
                kapali={!!etkin.beyazOverprintKapat}
                goster={denetim.cerceveler}
                onGoster={() => denetim.cerceveleriDegistir()}
                onKapat={() => denetim.duzeltme('beyazOverprint', true)}
              />
            }
            kagitAlti={<OverprintBilgisi rapor={denetim.overprint} kapali={!!etkin.beyazOverprintKapat} goster={denetim.cerceveler} onGoster={() => denetim.cerceveleriDegistir()} />}
            katman={(yerlesimler, w, h) => <DenetimKatmani d={denetim} yerlesimler={yerlesimler} genislik={w} yukseklik={h} />}
            onOnizleme={setOnizleme}
            alt={
              <EtiketDenetimPanelleri
                d={etiketDenetimi}
                c={etkin}
                taban={y.taban}
                yuz={yerlesim.yuzler?.[0]}
                degistir={(yama) => void y.ayariDegistir(yama)}
                {...(barkodMakinesi
                  ? {
                      barkodMakinesi: barkodMakinesi.ad,
                      onBarkodYeri: (yer: { x: number; y: number }) =>
                        tercihDegistir({ kesimMakineleri: barkodYeriniDegistir(tercihleriOku().kesimMakineleri ?? [], barkodMakinesi.id, yer) }),
                    }
                  : {})}
              />
            }
            stickerOzeti={stk.altCubuk}
            donme={g.donme}
            onDonmeBitti={() => y.donmeIste(null)}
            onGoz={(face, cell) => {
              // The chosen cell's entry becomes the selected one of the pages panel; rotation turns to that cell.
              const c = yuzler[face]?.cells.find((h) => h.cell === cell);
              y.gorunumuDegistir({ goz: { face, cell }, dondurmeKapsami: 'cell', category: 'layout', ...(c && c.page !== null ? { selected: c.listIndex ?? c.orderIndex } : {}) });
            }}
            ust={
              <div className="tuval-ust editor-govde">
              {isTuruSorulurMu(etkin) && (
                <section className="is-turu-kartlari" aria-label="Bu iş ne?">
                  <h2>Bu iş ne?</h2>
                  <p>Türünü seç, düzen ona göre kurulur. Her ayarı sağ panelden değiştirebilirsin.</p>
                  <div className="is-turu-liste">
                    {IS_TURU_KARTLARI.map((k) => {
                      const d = isTuruKartDurumu(k, etkin);
                      return (
                        <button key={k.tur} type="button" className="is-turu-karti" title={d.ipucu} disabled={d.kapali} onClick={() => isTipiSec(k.tur)}>
                          {IS_TURU_SIMGELERI[k.tur]}
                          <strong>{k.baslik}</strong>
                          <span className={d.ipucu === ARKA_YUZ_YOK ? 'is-turu-uyari' : undefined}>{d.ipucu}</span>
                        </button>
                      );
                    })}
                  </div>
                </section>
              )}
              {etiketDizimiSorulurMu(etkin) && (
                <section className="is-turu-kartlari" aria-label="Etiket dizimi">
                  <h2>Etiket dizimi</h2>
                  <p>Dizim türünü seç; her ayarı sağdaki Etiket sekmesinden değiştirebilirsin.</p>
                  <div className="is-turu-liste">
                    <button type="button" className="is-turu-karti" title="Aynı ebatlı etiketler, tabakaya en çok sığan ızgara" onClick={() => etiketDizimiSec('izgara')}>
                      <LayoutGrid size={22} aria-hidden="true" />
                      <strong>Izgara dizim</strong>
                      <span>Aynı ebatlı etiketler, tabakaya en çok sığan</span>
                    </button>
                    <button type="button" className="is-turu-karti" title="Resimden bıçak izi, 2 mm aralıkla sıkı dizim" onClick={() => etiketDizimiSec('sticker')}>
                      <Sticker size={22} aria-hidden="true" />
                      <strong>Sticker dizimi</strong>
                      <span>Resimden bıçak izi, sıkı dizim</span>
                    </button>
                  </div>
                </section>
              )}
              <p className="editor-adim" aria-live="polite">
                Adım {cursor + 1} / {history.length} · ilk sayfa {formatInUnit(ilkSayfa.width, birim)} × {formatInUnit(ilkSayfa.height, birim)}
              </p>
              {/* A sticker job's sheets come after the step line, as an ordinary job's paper does:
                  below them the line would stand under the footer. */}
              {stk.onizleme}
              </div>
            }
          />
          )}
        </main>
        {!odak && <PanelTutamagi yan="sag" onCanli={(px) => paneller.canli('sag', px)} onBitti={(px) => paneller.bitti('sag', px)} />}
        {!odak && (
          <aside className="inspector" aria-label="Ayarlar">
            {/* The inspector: its sections mount here, nowhere else in the frame. */}
            <Denetci
              y={y}
              g={g}
              birim={birim}
              stickerPaneli={stk.panel}
              duzenTuruSec={duzenTuruSec}
              etiketDizimiSec={etiketDizimiSec}
              sablon={durum}
              mesgulIle={mesgulIle}
              bilgiGuncelle={(info) => void p.update({ ...y.is, config: y.taban, info })}
              overprintBolumu={<DenetimOverprintBolumu d={denetim} kapali={!!etkin.beyazOverprintKapat} sayfaSayisi={job.source.pageCount} />}
              opRozeti={denetim.overprintRozeti}
              hazirIsaretMetni={hazirIsaretMetni(etiketDenetimi)}
              dosyaEkle={dosyalariEkle}
              kaynakIslemi={kaynakIslemi}
            />
          </aside>
        )}
      </div>

      <input
        ref={dosyaGirdisi}
        type="file"
        accept=".json"
        hidden
        data-duzen-dosyasi
        onChange={(e) => {
          const dosya = e.currentTarget.files?.[0];
          e.currentTarget.value = '';
          void duzenDosyasiAc(dosya);
        }}
      />
      {diyalog && (
        <SablonKaydetPenceresi
          sablonAdlari={Object.keys(sablonlar)}
          durum={durum && durum.durum !== 'yok' ? durum : null}
          birimMetni={(mm) => formatInUnit(mm, birim)}
          onKapat={() => setDiyalog(false)}
          onDuzenDosyasi={() => {
            setDiyalog(false);
            dosyaGirdisi.current?.click();
          }}
          onKaydet={async (ad) => {
            const r = await sablonOlarakKaydet(ad, y.etkin, sablonlar, sablonKaydet);
            if (r.tur === 'bos') return false;
            if (r.tur === 'hata') {
              y.bildir(r.bildirim);
              return false;
            }
            if (r.yama) y.ayariDegistir(r.yama);
            y.bildir(r.bildirim);
            return true;
          }}
        />
      )}
      {disa.ogeler}
      {isEmri && (
        <IsEmriPenceresi
          job={job}
          hazirlik={isEmri}
          bugun={new Date()}
          onBilgiDegis={(degisiklik) => {
            const guncel = p.sonHali(job.id) ?? job;
            void p.update({ ...guncel, info: isBilgisiBirlestir(guncel.info, degisiklik) });
          }}
          onKapat={() => setIsEmri(null)}
          onPdfKaydet={(bytes, ad) => kayitIslevleriOlustur(sayfaKayitHizmetleri, { id: job.id, ad: job.name }, job.source.bytes).baskiPdfiniKaydet(bytes, ad)}
          onKaydedildi={y.bildir}
        />
      )}
      {g.bildirim && (
        <div className="toast" role="status">
          {g.bildirim}
        </div>
      )}
    </div>
  );
}

function SablonKaydetPenceresi({
  sablonAdlari,
  durum,
  birimMetni,
  onKapat,
  onDuzenDosyasi,
  onKaydet,
}: {
  sablonAdlari: readonly string[];
  durum: { ad: string; durum: string } | null;
  birimMetni: (mm: number) => string;
  onKapat: () => void;
  onDuzenDosyasi: () => void;
  onKaydet: (ad: string) => Promise<boolean>;
}) {
  const [ad, setAd] = useState('');
  const temiz = ad.trim();
  const var_ = sablonAdlari.includes(temiz);
  const kaydet = async (hangi: string) => {
    if (await onKaydet(hangi)) {
      setAd('');
      onKapat();
    }
  };
  return (
    <div
      className="modal-shade"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onKapat();
      }}
    >
      <section className="import-dialog sablon-kaydet" role="dialog" aria-modal="true" aria-label="Şablon olarak kaydet">
        <h2>Şablon olarak kaydet</h2>
        <p>Bu işin düzen ayarları kaydedilir; başka işte "Şablon seç"ten uygulanır.</p>
        {durum && (
          <>
            <p>
              {`Bu işte ${durum.ad} şablonu kullanılıyor${durum.durum === 'degisti' ? ' ve ayarlar değiştirildi' : ''}. Şablonu bu işin ayarlarıyla güncelleyebilirsin; şablonu daha önce kullanan işler değişmez.`}
            </p>
            <button type="button" onClick={() => void kaydet(durum.ad)}>
              {`"${durum.ad}" şablonunu güncelle`}
            </button>
            <p className="muted">Ya da yeni bir şablon olarak kaydet:</p>
          </>
        )}
        <label className="control">
          <span>Şablon adı</span>
          <input
            autoFocus
            value={ad}
            placeholder={`Örn. ${birimMetni(90)} × ${birimMetni(50)} kartvizit`}
            onChange={(e) => setAd(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && temiz) {
                e.preventDefault();
                void kaydet(temiz);
              } else if (e.key === 'Escape') {
                e.stopPropagation();
                onKapat();
              }
            }}
          />
        </label>
        {var_ && <p className="uyari">Bu adla bir şablon zaten var. Kaydedersen o şablonun üstüne yazılır.</p>}
        <div className="onay-dugmeler">
          <button type="button" onClick={onDuzenDosyasi}>
            Düzen dosyası aç
          </button>
          <button type="button" onClick={onKapat}>
            Vazgeç
          </button>
          <button type="button" className="primary" disabled={!temiz} onClick={() => void kaydet(temiz)}>
            {var_ ? 'Üstüne yaz' : 'Kaydet'}
          </button>
        </div>
      </section>
    </div>
  );
}

