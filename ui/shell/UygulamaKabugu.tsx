// The frame every screen lives in: the brand bar, the tab bar with the jobs home and one tab per
// open job, the hidden file input and the drop target, the banner and the shell's dialogs. The state
// and every operation are the shell manager's; this component only draws them.

import { FileText, LayoutDashboard, Plus, Upload, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, useSyncExternalStore, type DragEvent, type ReactNode } from 'react';

import type { IsKaydi } from '../editor/isKaydi';
import { BosEtiketIsi } from '../sources/BosEtiketIsi';
import { kaynakBellekte } from '../sources/kaynakBilgisi';
import { KapanisOnayi, PdfEklemeSecimi } from './Diyaloglar';
import type { EklemeDosyasi } from './dosyaEkleme';
import { IslerEkrani } from '../home/IslerEkrani';
import { KabukEkleri } from './KabukEkleri';
import type { KabukYoneticisi } from './kabukYoneticisi';
import { useBarkodlaIsAcma, useIcerdenSurukleme, useKabukKisayollari } from './kabukDinleyicileri';
import { EV, KISAYOLLAR, kisayolluBaslik } from './klavye';
import { hakkindaPenceresiniAc, kabukKorumalariniKur } from './korumalar';
import { MarkaIsareti } from './UrunIsareti';

export const DOSYA_TURLERI = '.pdf,application/pdf,.png,.jpg,.jpeg,.tif,.tiff,image/png,image/jpeg,image/tiff';

/** The properties the shell hands the editor of each open job. */
export interface DuzenleyiciOzellikleri {
  job: IsKaydi;
  /** Whether its tab is the one shown. */
  active: boolean;
  /** Stores a changed record (the shell's `isiGuncelle`). */
  update: (job: IsKaydi) => Promise<void>;
  /** The tab's busy reporter: true when an operation starts, false when it ends. */
  onBusy: (mesgul: boolean) => void;
  /** The newest record of a job as the shell holds it. */
  sonHali: (id: string) => IsKaydi | undefined;
}

/** What an open job shows until the job editor takes its place. */
export function IsGorunumu({ job }: DuzenleyiciOzellikleri) {
  const s = job.source;
  return (
    <section className="is-gorunumu" aria-label={job.name}>
      <h1>{job.name}</h1>
      <dl>
        <dt>İş no</dt>
        <dd>{job.no ?? '—'}</dd>
        <dt>Sayfa</dt>
        <dd>{s.pageCount}</dd>
        <dt>İlk sayfa</dt>
        <dd>
          {s.firstPageMm.width.toFixed(1).replace('.', ',')} × {s.firstPageMm.height.toFixed(1).replace('.', ',')} mm
        </dd>
      </dl>
    </section>
  );
}

export function UygulamaKabugu({
  yonetici,
  Duzenleyici = IsGorunumu,
}: {
  yonetici: KabukYoneticisi;
  /** The editor of an open job whose PDF is in memory. */
  Duzenleyici?: (p: DuzenleyiciOzellikleri) => ReactNode;
}) {
  const d = useSyncExternalStore(yonetici.abone, yonetici.anlik);
  const dosyaGirdisi = useRef<HTMLInputElement>(null);
  const [birakma, setBirakma] = useState(false);
  const girisSayaci = useRef(0);
  const icerdenSurukleme = useIcerdenSurukleme();
  const etkin = d.sekmeler.etkin;

  const dosyaSec = useCallback(() => dosyaGirdisi.current?.click(), []);

  useEffect(() => {
    void yonetici.baslat();
    const birak = kabukKorumalariniKur();
    return () => {
      birak();
      yonetici.kapat();
    };
  }, [yonetici]);

  useKabukKisayollari(yonetici, d.hazir && d.mesgul === '', etkin, dosyaSec);
  useBarkodlaIsAcma(yonetici);

  const disaridanDosyaMi = (e: DragEvent) => !icerdenSurukleme.current && [...e.dataTransfer.types].includes('Files');

  return (
    <div
      className="workspace app-shell"
      onDragOver={(e) => {
        if (disaridanDosyaMi(e)) e.preventDefault();
      }}
      onDragEnter={(e) => {
        if (!disaridanDosyaMi(e)) return;
        girisSayaci.current += 1;
        setBirakma(true);
      }}
      onDragLeave={(e) => {
        if (!disaridanDosyaMi(e)) return;
        girisSayaci.current -= 1;
        if (girisSayaci.current <= 0) setBirakma(false);
      }}
      onDrop={(e) => {
        if (icerdenSurukleme.current || e.dataTransfer.files.length === 0) return;
        e.preventDefault();
        girisSayaci.current = 0;
        setBirakma(false);
        void yonetici.dosyalariEkle([...e.dataTransfer.files] as EklemeDosyasi[]);
      }}
    >
      <header className="brandbar brand-bar">
        <div className="brand">
          <span className="brandmark">
            <MarkaIsareti />
          </span>
          <span className="brand-name">
            Velmar<span className="brand-name-quin">Quin</span>
          </span>
        </div>
        <KabukEkleri yonetici={yonetici} />
      </header>
      <nav className="tabbar" aria-label="İş sekmeleri">
        <button
          type="button"
          className={etkin === EV ? 'tab active' : 'tab'}
          aria-current={etkin === EV ? 'page' : undefined}
          title={kisayolluBaslik('İşler', `${KISAYOLLAR.sonrakiSekme} ile sekmeler arasında geç`)}
          onClick={() => yonetici.sekmeyeGec(EV)}
        >
          <LayoutDashboard size={15} /> İşler
        </button>
        {d.sekmeler.acik.map((id) => {
          const job = yonetici.isinSonHali(id);
          const ad = job?.name ?? id;
          const aktif = etkin === id;
          return (
            <div
              key={id}
              className={aktif ? 'tab active job-tab' : 'tab job-tab'}
              data-is={id}
              onMouseDown={(e) => {
                if (e.button === 1) e.preventDefault();
              }}
              onAuxClick={(e) => {
                if (e.button === 1) yonetici.sekmeyiKapat(id);
              }}
            >
              <button type="button" title={ad} aria-current={aktif ? 'page' : undefined} onClick={() => yonetici.sekmeyeGec(id)}>
                <FileText size={14} /> {ad}
              </button>
              <button
                type="button"
                className="tab-close"
                aria-label={`${ad} sekmesini kapat`}
                title={kisayolluBaslik('Sekmeyi kapat', KISAYOLLAR.sekmeKapat)}
                onClick={() => yonetici.sekmeyiKapat(id)}
              >
                <X size={13} />
              </button>
            </div>
          );
        })}
        <button
          type="button"
          className="tab-add"
          aria-label="İş ekle"
          title={kisayolluBaslik('İş ekle', KISAYOLLAR.isEkle)}
          onClick={() => {
            if (d.hazir && d.mesgul === '') dosyaSec();
          }}
        >
          <Plus size={15} />
        </button>
      </nav>
      <input
        ref={dosyaGirdisi}
        type="file"
        multiple
        accept={DOSYA_TURLERI}
        hidden
        onChange={(e) => {
          const dosyalar = [...(e.currentTarget.files ?? [])] as EklemeDosyasi[];
          e.currentTarget.value = '';
          if (dosyalar.length > 0) void yonetici.dosyalariEkle(dosyalar);
        }}
      />
      {etkin === EV && (
        <IslerEkrani
          jobs={d.isler}
          ready={d.hazir}
          busy={d.mesgul}
          ekleme={d.ekleme}
          search={d.arama}
          onSearch={(metin) => yonetici.aramaYaz(metin)}
          selected={d.secili}
          onSelect={(ids) => yonetici.seciliYaz(ids)}
          onOpen={yonetici.isiAc}
          onAdd={dosyaSec}
          onDeleteIds={yonetici.isleriSil}
          onMerge={(isler) => void yonetici.secilenleriBirlestir(isler)}
          onYeniEtiketIsi={() => void yonetici.yeniEtiketIsi()}
          onUpdate={(isler) => void yonetici.isleriGuncelle(isler)}
          onDuplicate={yonetici.isleriCogalt}
          onSaveOriginal={yonetici.orijinalleriKaydet}
          onPdfKaydet={yonetici.pdfKaydet}
          openTabs={d.sekmeler.acik}
          ayarlar={{
            yedekAl: yonetici.ayarlariYedekle,
            yedektenGeriYukle: yonetici.yedektenGeriYukle,
            sil: yonetici.isleriSil,
            digerPencerelerdeAcik: yonetici.digerPencerelerdeAcik,
            digerPencerelerdeAcikIzle: yonetici.digerPencerelerdeAcikIzle,
            hakkindaAc: hakkindaPenceresiniAc,
          }}
        />
      )}
      {d.sekmeler.acik.map((id) => {
        const job = yonetici.isinSonHali(id);
        if (!job) return null;
        return (
          <div key={id} className="editor-host" hidden={etkin !== id}>
            {job.source.pageCount === 0 ? (
              <BosEtiketIsi ad={job.name} onResimler={(dosyalar, ilerleme) => yonetici.etiketIsineDosyaEkle(job, dosyalar, ilerleme)} />
            ) : kaynakBellekte(job.source) ? (
              <Duzenleyici
                job={job}
                active={etkin === id}
                update={yonetici.isiGuncelle}
                onBusy={yonetici.sekmeMesgulBildirici(id)}
                sonHali={yonetici.isinSonHali}
              />
            ) : (
              <p className="editor-aciliyor" role="status">
                {job.name} açılıyor…
              </p>
            )}
          </div>
        );
      })}
      {d.birlestirmeDosyalari && (
        <PdfEklemeSecimi
          files={d.birlestirmeDosyalari}
          onCancel={() => yonetici.birlestirmeSecimi(null)}
          onChoose={(dosyalar, birlestir, ad) => yonetici.birlestirmeSecimi(dosyalar, birlestir, ad)}
        />
      )}
      {d.uyari && (
        <div className="global-error error-banner" role="alert">
          <span>{d.uyari}</span>
          <button type="button" className="icon-button" aria-label="Uyarıyı kapat" onClick={() => yonetici.uyariGoster('')}>
            <X size={14} />
          </button>
        </div>
      )}
      {d.mesgul && etkin !== EV && <div className="toast">{d.mesgul}</div>}
      {birakma && (
        <div className="drop-overlay">
          <Upload size={40} />
          <h2>İşleri eklemek için bırak</h2>
          <p>Bıraktıktan sonra ayrı iş veya birleştirme seçebilirsin. PDF, PNG, JPEG ve TIFF eklenir.</p>
        </div>
      )}
      {d.kapanisSorusu && (
        <KapanisOnayi neden={d.kapanisSorusu.neden} onKapat={() => yonetici.kapanisCevapla(true)} onKal={() => yonetici.kapanisCevapla(false)} />
      )}
    </div>
  );
}
