// The "Veri" tab of the inspector: loading the data (file or pasted cells), the copies, the job's
// images, the fields and the settings of the selected one, and the records. Every edit goes back
// as a new variable-data value; the editor records it as one undo step.

import { Trash2 } from 'lucide-react';
import { Fragment, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import { AcmaKapama, AyarBolumu } from '../editor/AyarDenetimleri';
import { useBirim } from '../editor/useBirim';
import { UNIT_LABELS } from '../imposition/birimler';
import { OlcuKutusu } from '../kit/SayiKutusu';
import { GORSEL_SIGDIRMA_KIPLERI, type VarlikKitapligi } from '../sources/varlikKitapligi';
import { barkodHataIletisi, barkodlariHazirla } from './barkodHazirligi';
import { barkodGruplari, barkodTurleri, barkodTuru } from './barkodTurleri';
import { CmykRenkSecici } from './CmykRenkSecici';
import { OzelAlanAyarlari } from './OzelAlanAyarlari';
import { kalipOzelTurleri, kayitDegerleri, ozelAlanEkle, ozelAlanTurleri, tumSutunlar, type OzelTur } from './ozelAlanlar';
import { alaniBosYereKoy, alanKesimDisindaMi, alanRengi, alanTuruAdlari, kareSembolMu, yeniAlan, yeniAlanKalibi, yeniAlanSutunu, yeniKodAlaniSutunu, type AlanTuru, type VeriAlani } from './vdpAlan';
import type { DegiskenVeriAyarlari } from './vdpAyari';
import { adetBaglantisi, EN_COK_ADET, kareKutuKenari, KAYIT_DENETIM_SINIRI, gorselEslesmeNotu, kayitDenetimiMetni, seritteGorunenSutunSayisi, sigmaParcalari, yaziSigmaDenetimi, type KayitliSatir } from './vdpDuzenleyiciKurallari';
import { alanDegeri, bilinmeyenDolarAdlari, harfDonusumleri, kalibaSutunEkle, kalipSutunlari, sutunAnahtari, sutunBasvurusu, type HarfDonusumu } from './vdpKalip';
import { vdpSecimDeposu, useVdpSecimi } from './vdpSecimi';
import { VdpYaziTipiSecici } from './VdpYaziTipiSecici';
import { alanYaziTipi, yaziOlcer } from './vdpYaziTipleri';
import { VeriIceAktarmaPenceresi } from './VeriIceAktarmaPenceresi';
import { VeriTablosuPenceresi } from './VeriTablosuPenceresi';
import { GOSTERILEN_SUTUN, gosterilenSutunNotu, hucreyiYaz, satirEkle, satirSil, sutunEkle, sutunSil, tabloyuIceAktar, vdpKayitSayisi, yapistirilanVeriDosyasi, type VeriTablosu } from './veriTablosu';

const PANEL_SATIRI = 50;
/** The largest position or size a field box takes, mm. */
const EN_BUYUK_KONUM = 2000;
const PUNTO_ONERILERI = [6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 60, 72];

export interface VdpPaneliOzellikleri {
  vdp: DegiskenVeriAyarlari;
  /** The card's trim, mm. */
  kesim: { w: number; h: number };
  /** Whose selection this is (the editor's manager). */
  sahip: object;
  kitaplik: VarlikKitapligi;
  kitaplikRev: number;
  degistir: (vdp: DegiskenVeriAyarlari) => void;
  gorselEkle: (dosyalar: File[], ilerleme: (bitti: number, toplam: number) => void) => Promise<string[]>;
  gorselleriKaldir: () => Promise<void>;
  yaziTipiEkle: (dosya: File) => Promise<{ font: string } | { hata: string }>;
  ciftYuz: boolean;
  katlama: boolean;
  sayfaSayisi: number;
}

/** Whether a paste lands outside anything that takes text itself. */
function yapistirmaAlaniDisinda(hedef: EventTarget | null): boolean {
  const el = hedef instanceof Element ? hedef : null;
  if (!el) return true;
  return !el.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="dialog"], dialog');
}

export function alanEtiketi(a: Pick<VeriAlani, 'kind' | 'symbology'>): string {
  return a.kind === 'code' ? barkodTuru(a.symbology).etiket : alanTuruAdlari[a.kind];
}

export function VdpPaneli(p: VdpPaneliOzellikleri) {
  const { vdp, kesim, kitaplik, degistir } = p;
  const secimDeposu = vdpSecimDeposu(p.sahip);
  const secim = useVdpSecimi(secimDeposu);
  const [aktarilan, setAktarilan] = useState<File | null>(null);
  const [yapistirmaKutusu, setYapistirmaKutusu] = useState(false);
  const [gorselIlerleme, setGorselIlerleme] = useState<{ bitti: number; toplam: number } | null>(null);
  const [gorselHatalari, setGorselHatalari] = useState<string[]>([]);
  const dosyaGirdisi = useRef<HTMLInputElement>(null);
  const gorselGirdisi = useRef<HTMLInputElement>(null);
  const klasorGirdisi = useRef<HTMLInputElement>(null);
  const kok = useRef<HTMLDivElement>(null);

  const data = vdp.data;
  const satir = data.rows.length;
  const sutunlar = useMemo(() => tumSutunlar(vdp), [vdp]);
  const basilan = Math.max(1, vdpKayitSayisi(data, vdp.copies));
  const secili = vdp.fields.find((f) => f.id === secim.alan) ?? null;
  const kayit = Math.min(secim.kayit, basilan - 1);

  const tabloyuDegistir = (t: VeriTablosu) => degistir({ ...vdp, data: t });
  const alaniDegistir = (id: string, yama: Partial<VeriAlani>) => degistir({ ...vdp, fields: vdp.fields.map((f) => (f.id === id ? { ...f, ...yama } : f)) });

  // Pasted cells anywhere outside an input while the panel is visible open the import dialog.
  useEffect(() => {
    const yapistir = (e: ClipboardEvent) => {
      if (!kok.current || kok.current.closest('[hidden]') || !kok.current.offsetParent) return;
      if (!yapistirmaAlaniDisinda(e.target) || document.querySelector('[aria-modal="true"]')) return;
      const metin = e.clipboardData?.getData('text/plain') ?? '';
      if (!/[\t\r\n]/.test(metin.trim())) return;
      const dosya = yapistirilanVeriDosyasi(metin);
      if (!dosya) return;
      e.preventDefault();
      setAktarilan(dosya);
    };
    document.addEventListener('paste', yapistir);
    return () => document.removeEventListener('paste', yapistir);
  }, []);

  const panodanYapistir = async () => {
    let metin = '';
    try {
      metin = await navigator.clipboard.readText();
    } catch {
      metin = '';
    }
    const dosya = yapistirilanVeriDosyasi(metin);
    if (dosya) setAktarilan(dosya);
    else setYapistirmaKutusu(true);
  };

  const alanEkle = (kind: AlanTuru) => {
    let template = '';
    let symbology = 'code128';
    if (kind === 'code') {
      const k = yeniKodAlaniSutunu(sutunlar);
      if (k) {
        template = yeniAlanKalibi(k.sutun);
        symbology = k.symbology;
      }
    } else template = yeniAlanKalibi(yeniAlanSutunu(kind, sutunlar));
    const alan = alaniBosYereKoy(yeniAlan(kind, kesim, template, symbology), kesim, vdp.fields);
    degistir({ ...vdp, enabled: true, fields: [...vdp.fields, alan] });
    secimDeposu.yaz({ alan: alan.id });
  };

  const gorselleriOku = async (dosyalar: File[]) => {
    if (!dosyalar.length) return;
    setGorselIlerleme({ bitti: 0, toplam: dosyalar.length });
    try {
      setGorselHatalari(await p.gorselEkle(dosyalar, (bitti, toplam) => setGorselIlerleme({ bitti, toplam })));
    } finally {
      setGorselIlerleme(null);
    }
  };

  const gorselAlaniVar = vdp.fields.some((f) => f.kind === 'image');
  const kayitSatiri = kayitDegerleri(vdp, kayit);

  return (
    <div className="vdp-paneli" ref={kok}>
      <AyarBolumu
        title="Veri kaynağı"
        explanation="Tek tasarım, her kayıtta değişen içerik: isim, numara, barkod, QR, görsel. Dosya yükleyince kendiliğinden açılır; kapatmak istersen “Değişken veri bas” düğmesini kullan."
      >
        <AcmaKapama label="Değişken veri bas" value={vdp.enabled} change={(enabled) => degistir({ ...vdp, enabled })} />
        <div className="vdp-dugmeler">
          <button type="button" onClick={() => dosyaGirdisi.current?.click()}>
            Excel veya CSV yükle
          </button>
          <button type="button" title="Excel'de hücreleri seçip Ctrl+C yap, sonra buraya bas (ya da bu sekmedeyken doğrudan Ctrl+V)" onClick={() => void panodanYapistir()}>
            Excel'den yapıştır
          </button>
        </div>
        <input
          ref={dosyaGirdisi}
          type="file"
          hidden
          data-vdp-veri-dosyasi
          accept=".csv,.txt,.tsv,.xlsx,.xls"
          onChange={(e) => {
            const f = e.currentTarget.files?.[0];
            e.currentTarget.value = '';
            if (f) setAktarilan(f);
          }}
        />
        {yapistirmaKutusu && (
          <div className="vdp-yapistirma">
            <p className="hint">
              Program panoyu kendisi okuyamadı. Buraya tıkla ve <strong>Ctrl+V</strong> yap; Excel'de kopyaladığın hücreler gelir.
            </p>
            <textarea
              aria-label="Excel'den yapıştırılacak veri"
              placeholder="Ctrl+V"
              autoFocus
              onPaste={(e) => {
                const dosya = yapistirilanVeriDosyasi(e.clipboardData.getData('text/plain'));
                e.preventDefault();
                if (dosya) {
                  setYapistirmaKutusu(false);
                  setAktarilan(dosya);
                }
              }}
            />
            <button type="button" onClick={() => setYapistirmaKutusu(false)}>
              Vazgeç
            </button>
          </div>
        )}
        {satir > 0 && (
          <p className="hint vdp-veri-ozeti">
            {`${satir} kayıt · ${data.columns.length} sütun · `}
            <button type="button" className="link" onClick={() => tabloyuDegistir({ columns: [], rows: [], numbering: data.numbering })}>
              listeyi temizle
            </button>
          </p>
        )}
      </AyarBolumu>

      <AyarBolumu
        title="Adet"
        explanation={
          p.katlama
            ? 'Her kitapçık bir kayıt: adet kadar kitapçık basılır, bir kitapçığın bütün sayfaları aynı kaydı (aynı numarayı) taşır. Numaralı kitapçık ve makbuz koçanı böyle dizilir.'
            : 'Kayıt k → iş sayfası k; kaydı olmayan sayfalar boş basılır. Benzersiz: her kart başka kayıt. Tekrar: tabakadaki kartlar aynı kayıt. Kes ve istifle: kesilen desteler sırayla üst üste gelir.'
        }
      >
        <label className="control">
          <span>Kaç kopya basılacak</span>
          <input
            type="number"
            aria-label="Kaç kopya basılacak"
            min={1}
            max={EN_COK_ADET}
            step={1}
            value={vdp.copies}
            onChange={(e) => {
              const n = Math.round(Number(e.currentTarget.value));
              if (Number.isFinite(n) && n >= 1) degistir({ ...vdp, copies: Math.min(EN_COK_ADET, n) });
            }}
          />
        </label>
        {satir > 0 && (
          <p className="hint">
            Bu işte <strong>{satir} kayıt</strong> var. Adet kendiliğinden değişmez; her kaydı bir kez basmak istiyorsan adedi kayıt sayısına çek.
            {vdp.copies !== satir && (
              <>
                {' '}
                <button type="button" className="link" onClick={() => degistir({ ...vdp, copies: adetBaglantisi(satir) })}>
                  {`Adedi ${adetBaglantisi(satir)} yap`}
                </button>
              </>
            )}
          </p>
        )}
      </AyarBolumu>

      <AyarBolumu
        title="Görseller"
        open={kitaplik.size > 0 || gorselAlaniVar}
        explanation="Görsel alanının değeri (ör. ali.jpg ya da yalnız ali) yüklenen dosyanın adıyla eşleşir; büyük-küçük harf ve uzantı fark etmez. PNG, JPEG, WebP, GIF, BMP ve PDF (vektör logo) kabul edilir."
      >
        <div className="vdp-dugmeler">
          <button type="button" disabled={!!gorselIlerleme} onClick={() => gorselGirdisi.current?.click()}>
            Dosya ekle
          </button>
          <button type="button" disabled={!!gorselIlerleme} onClick={() => klasorGirdisi.current?.click()}>
            Klasör ekle
          </button>
        </div>
        <input
          ref={gorselGirdisi}
          type="file"
          hidden
          multiple
          data-vdp-gorsel-dosyasi
          accept="image/*,.pdf,application/pdf"
          onChange={(e) => {
            const l = [...(e.currentTarget.files ?? [])];
            e.currentTarget.value = '';
            void gorselleriOku(l);
          }}
        />
        <input
          ref={(el) => {
            klasorGirdisi.current = el;
            el?.setAttribute('webkitdirectory', '');
          }}
          type="file"
          hidden
          multiple
          data-vdp-gorsel-klasoru
          accept="image/*,.pdf,application/pdf"
          onChange={(e) => {
            const l = [...(e.currentTarget.files ?? [])];
            e.currentTarget.value = '';
            void gorselleriOku(l);
          }}
        />
        {gorselIlerleme && <p className="hint" role="status">{`Görseller okunuyor… ${gorselIlerleme.bitti} / ${gorselIlerleme.toplam}`}</p>}
        {kitaplik.size > 0 && (
          <p className="hint">
            <strong>{kitaplik.size}</strong>
            {' görsel yüklü · '}
            <button type="button" className="link" onClick={() => void p.gorselleriKaldir()}>
              hepsini kaldır
            </button>
          </p>
        )}
        {gorselHatalari.length > 0 && (
          <ul className="vdp-hatalar" role="alert">
            {gorselHatalari.slice(0, 3).map((h) => (
              <li key={h}>{h}</li>
            ))}
            {gorselHatalari.length > 3 && <li>{`…ve ${gorselHatalari.length - 3} dosya daha okunamadı.`}</li>}
          </ul>
        )}
      </AyarBolumu>

      <AyarBolumu title="Alanlar">
        <div className="vdp-dugmeler">
          <button type="button" onClick={() => alanEkle('text')}>
            Metin
          </button>
          <button type="button" onClick={() => alanEkle('code')}>
            Barkod / QR
          </button>
          <button type="button" onClick={() => alanEkle('image')}>
            Görsel
          </button>
        </div>
        {vdp.fields.length === 0 ? (
          <p className="hint">
            Alan ekleyip önizlemede sürükleyerek yerleştir. Numara, tarih, saat, sayfa no: alanın içeriğinde <strong>Özel alan ekle</strong>.
          </p>
        ) : (
          <ul className="vdp-alan-listesi">
            {vdp.fields.map((f) => (
              <li key={f.id} className={f.id === secim.alan ? 'secili' : undefined}>
                <button type="button" className="vdp-alan-secimi" aria-pressed={f.id === secim.alan} onClick={() => secimDeposu.yaz({ alan: f.id === secim.alan ? null : f.id })}>
                  <strong>{alanEtiketi(f)}</strong> <span>{f.template || '(boş)'}</span>
                  {alanKesimDisindaMi(f, kesim) && <em className="vdp-uyari"> kesim dışında</em>}
                </button>
                <button
                  type="button"
                  className="icon"
                  aria-label="Alanı sil"
                  title="Alanı sil"
                  onClick={() => {
                    degistir({ ...vdp, fields: vdp.fields.filter((x) => x.id !== f.id) });
                    if (f.id === secim.alan) secimDeposu.yaz({ alan: null });
                  }}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        )}
      </AyarBolumu>

      {secili && (
        <AyarBolumu title={`${alanEtiketi(secili)} ayarları`}>
          <AlanAyarlari
            key={secili.id}
            alan={secili}
            vdp={vdp}
            sutunlar={sutunlar}
            kesim={kesim}
            basilan={basilan}
            kitaplik={kitaplik}
            kitaplikRev={p.kitaplikRev}
            degistir={(yama) => alaniDegistir(secili.id, yama)}
            vdpDegistir={degistir}
            yaziTipiEkle={p.yaziTipiEkle}
            kayitGoster={(k) => secimDeposu.yaz({ kayit: k })}
            sayfaSayisi={p.sayfaSayisi}
            katlama={p.katlama}
            ciftYuz={p.ciftYuz}
            kayit={kayit}
          />
        </AyarBolumu>
      )}

      {(satir > 0 || data.numbering) && (
        <AyarBolumu title="Kayıtlar" open={satir > 0}>
          <div className="vdp-kayit-gezinme" role="group" aria-label="Kayıt">
            <button type="button" aria-label="Önceki kayıt" disabled={kayit <= 0} onClick={() => secimDeposu.yaz({ kayit: kayit - 1 })}>
              ‹
            </button>
            <span>{`${kayit + 1} / ${basilan}`}</span>
            <button type="button" aria-label="Sonraki kayıt" disabled={kayit >= basilan - 1} onClick={() => secimDeposu.yaz({ kayit: kayit + 1 })}>
              ›
            </button>
          </div>
          <dl className="vdp-kayit">
            {sutunlar.map((c) => (
              <div key={c}>
                <dt>{c}</dt>
                <dd>{kayitSatiri[c] || '—'}</dd>
              </div>
            ))}
          </dl>
          <p className="hint vdp-basilacak">{'Basılacak: ' + vdp.fields.map((f) => alanDegeri(f, kayitSatiri, sutunlar) || '(boş)').join(' · ')}</p>
          <button type="button" onClick={() => secimDeposu.yaz({ tabloAcik: true })}>
            {'Tabloyu büyük pencerede aç' + (satir > PANEL_SATIRI ? ` (${satir} kayıt)` : '')}
          </button>
          <PanelTablosu data={data} degistir={tabloyuDegistir} />
        </AyarBolumu>
      )}

      {aktarilan && (
        <VeriIceAktarmaPenceresi
          file={aktarilan}
          onCancel={() => setAktarilan(null)}
          onImport={(t) => {
            setAktarilan(null);
            degistir(tabloyuIceAktar(vdp, t));
          }}
        />
      )}
      {secim.tabloAcik && (
        <VeriTablosuPenceresi
          data={data}
          basilan={Math.min(basilan, satir)}
          onChange={tabloyuDegistir}
          onClose={() => secimDeposu.yaz({ tabloAcik: false })}
          onKayitGoster={(k) => secimDeposu.yaz({ kayit: k })}
        />
      )}
    </div>
  );
}

function PanelTablosu({ data, degistir }: { data: VeriTablosu; degistir: (t: VeriTablosu) => void }) {
  const sutunlar = data.columns.length > GOSTERILEN_SUTUN ? data.columns.slice(0, GOSTERILEN_SUTUN) : data.columns;
  return (
    <div className="vdp-panel-tablosu">
      <table>
        <thead>
          <tr>
            {sutunlar.map((c) => (
              <th key={c}>
                {c}
                <button type="button" className="icon" aria-label={`${c} sütununu sil`} onClick={() => degistir(sutunSil(data, c))}>
                  ×
                </button>
              </th>
            ))}
            <th />
          </tr>
        </thead>
        <tbody>
          {data.rows.slice(0, PANEL_SATIRI).map((r, i) => (
            <tr key={i}>
              {sutunlar.map((c) => (
                <td key={c}>
                  <input aria-label={`${i + 1}. kayıt ${c}`} value={r[c] ?? ''} onChange={(e) => degistir(hucreyiYaz(data, i, c, e.currentTarget.value))} />
                </td>
              ))}
              <td>
                <button type="button" className="icon" aria-label="Satırı sil" onClick={() => degistir(satirSil(data, i))}>
                  ×
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {data.rows.length > PANEL_SATIRI && <p className="hint">İlk 50 satır gösteriliyor; tamamı basılır.</p>}
      {sutunlar.length < data.columns.length && <p className="hint">{gosterilenSutunNotu(data.columns.length, 'basılır')}</p>}
      <div className="vdp-dugmeler">
        <button type="button" onClick={() => degistir(satirEkle(data.columns.length ? data : sutunEkle(data, 'Ad')))}>
          Satır ekle
        </button>
        <button
          type="button"
          onClick={() => {
            const ad = window.prompt('Sütun adı')?.trim();
            if (ad && !data.columns.includes(ad)) degistir(sutunEkle(data, ad));
          }}
        >
          Sütun ekle
        </button>
      </div>
    </div>
  );
}

/** The select of the columns that do not fit the strip's two rows. */
function KalanSutunlar({ kalan, onSutun }: { kalan: readonly string[]; onSutun?: (ad: string) => void }) {
  return (
    <select
      className="vdp-sutun-kalan"
      aria-label="Öbür sütunlar"
      value=""
      onChange={(e) => {
        const ad = e.currentTarget.value;
        if (ad) onSutun?.(ad);
      }}
    >
      <option value="">{`+${kalan.length} sütun`}</option>
      {kalan.map((s) => (
        <option key={s} value={s} title={`${s} sütununu ekle`}>
          {sutunBasvurusu(s)}
        </option>
      ))}
    </select>
  );
}

/**
 * One chip per column in at most two rows of the strip's width; the columns that do not fit are in
 * a select at the end of the second row. The chips are measured in a hidden copy of the strip,
 * again whenever the strip's width changes.
 */
export function SutunSeridi({ sutunlar, onSutun }: { sutunlar: readonly string[]; onSutun: (ad: string) => void }) {
  const serit = useRef<HTMLDivElement>(null);
  const olcu = useRef<HTMLDivElement>(null);
  const [gorunen, setGorunen] = useState(sutunlar.length);

  useLayoutEffect(() => {
    const el = serit.current;
    const o = olcu.current;
    if (!el || !o) return;
    const hesapla = () => {
      const satir = el.clientWidth;
      if (!(satir > 0)) return;
      const cipler = [...o.querySelectorAll<HTMLElement>('.vdp-sutun')].map((c) => c.getBoundingClientRect().width);
      const secici = o.querySelector('select')?.getBoundingClientRect().width ?? 0;
      setGorunen(seritteGorunenSutunSayisi(cipler, secici, satir));
    };
    hesapla();
    if (typeof ResizeObserver !== 'function') return;
    const g = new ResizeObserver(hesapla);
    g.observe(el);
    return () => g.disconnect();
  }, [sutunlar]);

  if (!sutunlar.length) return <p className="hint">Excel / CSV yükleyince sütunlar burada çıkar</p>;
  const cip = (s: string, olcum: boolean) => (
    <button
      key={s}
      type="button"
      className="vdp-sutun"
      title={`${s} sütununu ekle`}
      tabIndex={olcum ? -1 : undefined}
      onPointerDown={(e) => e.preventDefault()}
      onClick={() => onSutun(s)}
    >
      {sutunBasvurusu(s)}
    </button>
  );
  const n = Math.min(gorunen, sutunlar.length);
  return (
    <div className="vdp-sutun-seridi-kutusu">
      <div className="vdp-sutun-seridi" ref={serit}>
        {sutunlar.slice(0, n).map((s) => cip(s, false))}
        {n < sutunlar.length && <KalanSutunlar kalan={sutunlar.slice(n)} onSutun={onSutun} />}
      </div>
      <div className="vdp-sutun-olcumu" ref={olcu} aria-hidden="true" inert>
        {sutunlar.map((s) => cip(s, true))}
        <KalanSutunlar kalan={sutunlar} />
      </div>
    </div>
  );
}

function OzelAlanSecici({ onOzel }: { onOzel: (tur: OzelTur) => void }) {
  return (
    <select
      aria-label="Özel alan ekle"
      value=""
      onChange={(e) => {
        const t = e.currentTarget.value as OzelTur;
        if (t) onOzel(t);
      }}
    >
      <option value="">+ Özel alan ekle</option>
      {ozelAlanTurleri.map((o) => (
        <option key={o.tur} value={o.tur} title={o.ipucu}>
          {`${o.etiket} — ${o.ipucu}`}
        </option>
      ))}
    </select>
  );
}

interface AlanAyarlariOzellikleri {
  alan: VeriAlani;
  vdp: DegiskenVeriAyarlari;
  sutunlar: string[];
  kesim: { w: number; h: number };
  basilan: number;
  kitaplik: VarlikKitapligi;
  kitaplikRev: number;
  degistir: (yama: Partial<VeriAlani>) => void;
  vdpDegistir: (vdp: DegiskenVeriAyarlari) => void;
  yaziTipiEkle: (dosya: File) => Promise<{ font: string } | { hata: string }>;
  kayitGoster: (kayit: number) => void;
  sayfaSayisi: number;
  katlama: boolean;
  ciftYuz: boolean;
  /** The record shown in "Kayıtlar" (from 0). */
  kayit: number;
}

function Satir({ label, children, cift }: { label: string; children: ReactNode; cift?: boolean }) {
  return (
    <label className={cift ? 'control pair' : 'control'}>
      <span>{label}</span>
      {children}
    </label>
  );
}

function AlanAyarlari({ alan, vdp, sutunlar, kesim, basilan, kitaplik, kitaplikRev, degistir, vdpDegistir, yaziTipiEkle, kayitGoster, sayfaSayisi, katlama, ciftYuz, kayit }: AlanAyarlariOzellikleri) {
  const kalipKutusu = useRef<HTMLTextAreaElement & HTMLInputElement>(null);
  const birim = useBirim();
  const gorsel = alan.kind === 'image';
  const kare = alan.kind === 'code' && kareSembolMu(alan.symbology);
  const satirlar = Math.min(6, Math.max(2, alan.template.split('\n').length));
  const yer = sutunlar[0] ? sutunBasvurusu(sutunlar[0]) : gorsel ? 'foto.jpg' : 'Sabit metin';
  const bilinmeyen = bilinmeyenDolarAdlari(alan.template, sutunlar);

  // The texts the field prints for the checked records.
  const metinler = useMemo(() => {
    const n = Math.min(basilan, KAYIT_DENETIM_SINIRI);
    const l: string[] = [];
    for (let i = 0; i < n; i++) l.push(alanDegeri(alan, kayitDegerleri(vdp, i, { an: 0 }), sutunlar));
    return l;
  }, [alan, vdp, sutunlar, basilan]);

  // The record check: fields that take a data column, the number or the record position.
  const kayitDenetimi = useMemo(() => {
    if (alan.kind === 'image' || !vdp.data.rows.length) return null;
    const degisen = new Set([...vdp.data.columns, vdp.data.numbering?.column, vdp.ozel?.sira?.ad].filter((c): c is string => !!c).map(sutunAnahtari));
    if (!kalipSutunlari(alan.template, sutunlar).some((c) => degisen.has(sutunAnahtari(c)))) return null;
    return kayitDenetimiMetni(alan.kind, metinler.slice(0, Math.min(vdp.data.rows.length, KAYIT_DENETIM_SINIRI)));
  }, [alan, vdp, sutunlar, metinler]);

  const sutunEkleKalibe = (ad: string, yeniVdp?: DegiskenVeriAyarlari) => {
    const el = kalipKutusu.current;
    const tumu = yeniVdp ? tumSutunlar(yeniVdp) : sutunlar;
    const r = kalibaSutunEkle(alan.template, el?.selectionStart ?? alan.template.length, el?.selectionEnd ?? alan.template.length, ad, tumu);
    const kalip = r.kalip;
    const hedef = yeniVdp ?? vdp;
    vdpDegistir({ ...hedef, fields: hedef.fields.map((f) => (f.id === alan.id ? { ...f, template: kalip } : f)) });
    requestAnimationFrame(() => {
      if (el) {
        el.focus();
        el.setSelectionRange(r.imlec, r.imlec);
      }
    });
  };

  return (
    <div className="vdp-alan-ayarlari">
      {alan.kind === 'code' && (
        <Satir label="Tür">
          <select
            aria-label="Tür"
            value={alan.symbology}
            onChange={(e) => {
              const symbology = e.currentTarget.value;
              const yama: Partial<VeriAlani> = { symbology };
              if (kareSembolMu(symbology)) {
                const k = kareKutuKenari(alan, kesim);
                yama.w = k;
                yama.h = k;
                yama.showValue = false;
              }
              degistir(yama);
            }}
          >
            {barkodGruplari.map((g) => (
              <optgroup key={g.id} label={g.etiket}>
                {barkodTurleri
                  .filter((t) => t.grup === g.id)
                  .map((t) => (
                    <option key={t.id} value={t.id}>
                      {t.etiket}
                    </option>
                  ))}
              </optgroup>
            ))}
          </select>
        </Satir>
      )}
      <div className="control stack">
        <span>{gorsel ? 'Dosya' : 'İçerik'}</span>
        <OzelAlanSecici
          onOzel={(tur) => {
            const r = ozelAlanEkle(vdp, tur);
            sutunEkleKalibe(r.ad, r.vdp);
          }}
        />
        <SutunSeridi sutunlar={sutunlar} onSutun={(s) => sutunEkleKalibe(s)} />
        {gorsel ? (
          <input ref={kalipKutusu} aria-label="Dosya" spellCheck={false} placeholder={yer} value={alan.template} onChange={(e) => degistir({ template: e.currentTarget.value })} />
        ) : (
          <textarea ref={kalipKutusu} aria-label="İçerik" spellCheck={false} rows={satirlar} placeholder={yer} value={alan.template} onChange={(e) => degistir({ template: e.currentTarget.value })} />
        )}
        {bilinmeyen.length > 0 && (
          <p className="hint vdp-uyari">{`${bilinmeyen.slice(0, 3).join(', ')} veride bir sütun değil; olduğu gibi basılır. Sütun eklemek için yukarıdaki düğmeleri kullan.`}</p>
        )}
        {kalipOzelTurleri(alan.template, vdp).length > 0 && (
          <OzelAlanAyarlari
            turler={kalipOzelTurleri(alan.template, vdp)}
            vdp={vdp}
            degistir={vdpDegistir}
            kayitSayisi={basilan}
            sayfaSayisi={sayfaSayisi}
            katlama={katlama}
          />
        )}
      </div>
      {gorsel && (
        <>
          <p className="hint vdp-gorsel-notu">
            {'Sütunda dosya adı olsun ({Foto}); uzantı ve büyük/küçük harf fark etmez. '}
            {gorselEslesmeNotu(metinler, kitaplik.size === 0, (d) => !!kitaplik.find(d))}
          </p>
          <Satir label="Yerleşim">
            <select aria-label="Yerleşim" value={alan.fit} onChange={(e) => degistir({ fit: e.currentTarget.value as VeriAlani['fit'] })}>
              {GORSEL_SIGDIRMA_KIPLERI.map((k) => (
                <option key={k.id} value={k.id} title={k.hint}>
                  {k.label}
                </option>
              ))}
            </select>
          </Satir>
        </>
      )}
      <Satir label="Konum" cift>
        <OlcuKutusu aria-label="X" min={-500} max={EN_BUYUK_KONUM} step={0.1} value={alan.x} onChange={(x) => degistir({ x })} />
        <OlcuKutusu aria-label="Y" min={-500} max={EN_BUYUK_KONUM} step={0.1} value={alan.y} onChange={(y) => degistir({ y })} />
        <span className="birim">{UNIT_LABELS[birim]}</span>
      </Satir>
      <Satir label="Ölçü" cift>
        <OlcuKutusu aria-label="Genişlik" min={1} max={EN_BUYUK_KONUM} step={0.1} value={alan.w} onChange={(w) => degistir(kare ? { w, h: w } : { w })} />
        <span>×</span>
        <OlcuKutusu aria-label="Yükseklik" min={1} max={EN_BUYUK_KONUM} step={0.1} value={alan.h} onChange={(h) => degistir(kare ? { w: h, h } : { h })} />
        <span className="birim">{UNIT_LABELS[birim]}</span>
      </Satir>
      <Satir label="Yön">
        <select aria-label="Yön" value={alan.rotation} onChange={(e) => degistir({ rotation: Number(e.currentTarget.value) as VeriAlani['rotation'] })}>
          {[0, 90, 180, 270].map((d) => (
            <option key={d} value={d}>{`${d}°`}</option>
          ))}
        </select>
      </Satir>
      {ciftYuz && (
        <Satir label="Basılacak yüz">
          <select aria-label="Basılacak yüz" value={alan.yuz ?? 'ikisi'} onChange={(e) => degistir({ yuz: e.currentTarget.value as NonNullable<VeriAlani['yuz']> })}>
            <option value="ikisi">İki yüz (ön ve arka)</option>
            <option value="on">Yalnız ön yüz</option>
            <option value="arka">Yalnız arka yüz</option>
          </select>
        </Satir>
      )}
      {alanKesimDisindaMi(alan, kesim) && <p className="hint vdp-uyari">Alan kesim ölçüsünün dışında; kesimde kesilir.</p>}
      {alan.kind === 'text' && (
        <>
          <VdpYaziTipiSecici
            field={alan}
            library={kitaplik}
            libraryRev={kitaplikRev}
            metinler={metinler}
            onFont={(font) => degistir({ font })}
            onAddFont={yaziTipiEkle}
          />
          <div className="segmented" role="group" aria-label="Biçim">
            <button type="button" aria-pressed={alan.bold} onClick={() => degistir({ bold: !alan.bold })}>
              <b>K</b>
            </button>
            <button type="button" aria-pressed={!!alan.italic} onClick={() => degistir({ italic: !alan.italic })}>
              <i>İ</i>
            </button>
            <button type="button" aria-pressed={!!alan.underline} onClick={() => degistir({ underline: !alan.underline })}>
              <u>A</u>
            </button>
          </div>
          <CmykRenkSecici label="Metin rengi" value={alanRengi(alan)} onChange={(color) => degistir({ color })} />
          <Satir label="Punto">
            <input
              type="number"
              aria-label="Punto"
              list="vdp-punto-onerileri"
              min={3}
              max={200}
              step={0.5}
              value={alan.size}
              onChange={(e) => {
                const n = Number(e.currentTarget.value);
                if (Number.isFinite(n) && n >= 3 && n <= 200) degistir({ size: n });
              }}
            />
            <datalist id="vdp-punto-onerileri">
              {PUNTO_ONERILERI.map((n) => (
                <option key={n} value={n} />
              ))}
            </datalist>
          </Satir>
          <label className="toggle" title="Yazı kutuya sığmazsa otomatik küçült">
            <input type="checkbox" checked={alan.autoShrink} onChange={(e) => degistir({ autoShrink: e.currentTarget.checked })} /> Sığdır
          </label>
          <Satir label="Harf">
            <select aria-label="Harf" value={alan.harf ?? ''} onChange={(e) => degistir({ harf: e.currentTarget.value as HarfDonusumu })}>
              {harfDonusumleri.map((h) => (
                <option key={h.id} value={h.id}>
                  {h.etiket}
                </option>
              ))}
            </select>
          </Satir>
          <div className="segmented" role="group" aria-label="Hiza">
            {(
              [
                ['left', 'Sol'],
                ['center', 'Orta'],
                ['right', 'Sağ'],
              ] as const
            ).map(([h, ad]) => (
              <button key={h} type="button" aria-pressed={alan.align === h} onClick={() => degistir({ align: h })}>
                {ad}
              </button>
            ))}
          </div>
          <label className="toggle">
            <input type="checkbox" checked={!!alan.cokSatir} onChange={(e) => degistir({ cokSatir: e.currentTarget.checked })} /> Uzun metni satırlara böl
          </label>
          {alan.cokSatir && (
            <Satir label="Satır aralığı">
              <input
                type="number"
                aria-label="Satır aralığı"
                min={0.8}
                max={3}
                step={0.1}
                value={alan.satirAraligi ?? 1.2}
                onChange={(e) => {
                  const n = Number(e.currentTarget.value);
                  if (Number.isFinite(n)) degistir({ satirAraligi: Math.round(Math.min(3, Math.max(0.8, n)) * 100) / 100 });
                }}
              />
              <span className="birim">× punto</span>
            </Satir>
          )}
          <SigmaDenetimi alan={alan} metinler={metinler} basilan={basilan} kitaplik={kitaplik} kitaplikRev={kitaplikRev} kayitGoster={kayitGoster} />
        </>
      )}
      {kayitDenetimi && <p className="hint vdp-uyari">{kayitDenetimi.trim()}</p>}
      {alan.kind === 'code' && (
        <>
          <CmykRenkSecici label="Kod rengi" value={alanRengi(alan)} onChange={(color) => degistir({ color })} />
          <Satir label="Sessiz">
            <OlcuKutusu aria-label="Sessiz" min={0} max={30} step={0.5} value={alan.quiet} onChange={(quiet) => degistir({ quiet: Math.min(30, Math.max(0, quiet)) })} />
            <span className="birim">{UNIT_LABELS[birim]}</span>
          </Satir>
          <label className="toggle">
            <input type="checkbox" checked={alan.background} onChange={(e) => degistir({ background: e.currentTarget.checked })} /> Zemin
          </label>
          <label className="toggle">
            <input type="checkbox" checked={alan.showValue} onChange={(e) => degistir({ showValue: e.currentTarget.checked })} /> Alt yazı
          </label>
          <BarkodDegerDenetimi symbology={alan.symbology} deger={alanDegeri(alan, kayitDegerleri(vdp, kayit), sutunlar).trim()} ornekYaz={(template) => degistir({ template })} />
        </>
      )}
    </div>
  );
}

/**
 * Whether the shown record's value makes a barcode of the field's type: the error with a link that
 * puts the type's sample into the template, else the type's hint.
 */
function BarkodDegerDenetimi({ symbology, deger, ornekYaz }: { symbology: string; deger: string; ornekYaz: (ornek: string) => void }) {
  const [hata, setHata] = useState<{ anahtar: string; metin: string | null } | null>(null);
  const anahtar = `${symbology}\u0000${deger}`;
  useEffect(() => {
    if (!deger) return;
    let gec = false;
    void barkodlariHazirla([{ symbology, text: deger }])
      .then(() => {
        if (!gec) setHata({ anahtar, metin: barkodHataIletisi(symbology, deger) });
      })
      .catch(() => undefined);
    return () => {
      gec = true;
    };
  }, [anahtar, symbology, deger]);
  const tur = barkodTuru(symbology);
  const metin = deger && hata?.anahtar === anahtar ? hata.metin : null;
  if (metin) {
    return (
      <p className="hint vdp-uyari vdp-barkod-denetimi">
        {metin}{' '}
        <button type="button" className="link" onClick={() => ornekYaz(tur.ornek)}>
          örnek veriyi yaz
        </button>
      </p>
    );
  }
  return <p className="hint vdp-barkod-denetimi">{`${tur.ipucu} Kutu yalnız kodu sarar; koyu zeminde beyaz zemin aç.`}</p>;
}

/** A fit-check line whose record numbers open that record in the page view when it is printed. */
function KayitliSatirGorunumu({ satir, basilan, kayitGoster }: { satir: KayitliSatir; basilan: number; kayitGoster: (k: number) => void }) {
  const ilk = satir.kayitlar.slice(0, 6);
  return (
    <>
      {satir.bas}
      {ilk.map((k, i) => (
        <Fragment key={k}>
          {i > 0 && ', '}
          {k < basilan ? (
            <button type="button" className="link" title="Sayfa görünümünde bu kaydı göster" onClick={() => kayitGoster(k)}>
              {k + 1}
            </button>
          ) : (
            k + 1
          )}
        </Fragment>
      ))}
      {satir.kayitlar.length > ilk.length && ', …'}
      {satir.son}
    </>
  );
}

function SigmaDenetimi({
  alan,
  metinler,
  basilan,
  kitaplik,
  kitaplikRev,
  kayitGoster,
}: {
  alan: VeriAlani;
  metinler: readonly string[];
  basilan: number;
  kitaplik: VarlikKitapligi;
  kitaplikRev: number;
  kayitGoster: (k: number) => void;
}) {
  const [sonuc, setSonuc] = useState<ReturnType<typeof sigmaParcalari> | null>(null);
  const yazi = alanYaziTipi(alan);
  useEffect(() => {
    let gec = false;
    void yaziOlcer(yazi.kaynak, kitaplik)
      .then((olcer) => {
        if (!gec) setSonuc(sigmaParcalari(yaziSigmaDenetimi(metinler, alan, olcer)));
      })
      .catch(() => undefined);
    return () => {
      gec = true;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [metinler, alan.size, alan.w, alan.h, alan.rotation, alan.autoShrink, alan.cokSatir, alan.font, alan.bold, alan.italic, kitaplikRev]);
  if (!sonuc) return null;
  return (
    <div className="vdp-sigma">
      {sonuc.enUzun && <p className="hint">{sonuc.enUzun}</p>}
      {sonuc.tasan && (
        <p className="hint vdp-uyari">
          <KayitliSatirGorunumu satir={sonuc.tasan} basilan={basilan} kayitGoster={kayitGoster} />
        </p>
      )}
      {sonuc.kuculen && (
        <p className={sonuc.uyari ? 'hint vdp-uyari' : 'hint'}>
          <KayitliSatirGorunumu satir={sonuc.kuculen} basilan={basilan} kayitGoster={kayitGoster} />
        </p>
      )}
    </div>
  );
}
