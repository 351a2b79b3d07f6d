// The cut-line panel: where the cut lines come from (a spot colour or layer of the customer's
// file, or a die line the program draws around every label), whether a separate cut file is saved
// and in which format, whether the cut lines stay in the print PDF, and which cutting machine
// receives the files. It only hands the new cut settings back; the editor applies each change as
// one undo step. The compact form sits in the export dialog.

import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import { AcmaKapama, OlcuAlani, SecimKutusu } from '../editor/AyarDenetimleri';
import {
  bicakTuruAciklamalari,
  bicakTuruAdlari,
  bicakTuruKimlikleri,
  gecerliBicakTuruMu,
  KESIM_SEKILLERI,
  KOSE_YARICAPI_SINIRI,
  TAM_PAY_ARALIGI,
  tamPayiSinirla,
  VARSAYILAN_TAM_PAY,
  type BicakTuru,
} from './bicakIzi';
import { kesimBicimiAdlari, type KesimBicimi } from './kesimDosyalari';
import { baskidaKesimKipi, kesimCizgisiTuruAdlari, kesimSecimDurumu, type KesimAdayi } from './kesimSecimi';
import './kesimPanelleri.css';

/** The automatic die line of a label job. */
export interface OtomatikBicak {
  sekil?: 'oval';
  kose?: number;
  bicak?: BicakTuru;
  tamPay?: number;
}

/** The job's cut settings (`kesim` of the configuration). */
export interface KesimAyarlari {
  otomatik?: OtomatikBicak;
  secim?: 'yok' | { tur: 'spot' | 'katman'; ad: string };
  ayriDosya?: boolean;
  bicim?: KesimBicimi;
  baskida?: 'cikar' | 'kalsin';
  makine?: string;
}

/** The format notes shown under the panel while a separate cut file is on. */
export const kesimDosyasiAciklamalari: Readonly<Record<KesimBicimi, string>> = {
  pdf: 'Kesim PDF’i aynı tabaka ölçüsünde: yalnız kesim çizgileri (her gözde, dönüşler dahil) ve eye mark’lar.',
  dxf: 'DXF (R12, mm, köken tabakanın sol altı): her kesim türü ayrı katmanda (CUTCONTOUR, KISSCUT…), eye mark’lar REGMARK katmanında.',
  plt: 'PLT (HPGL, 40 birim/mm, köken sol alt): kalem 1 kesim, 2 yarım kesim, 3 bigleme; tam kesim en sonda; eye mark yazılmaz.',
};

const BICIM_ADLARI: Readonly<Record<KesimBicimi, string>> = {
  pdf: 'PDF (CutContour)',
  dxf: 'DXF (Saga, Summa, CAD)',
  plt: 'PLT / HPGL (Vulcan, SignCut)',
};
const KISA_BICIM_ADLARI: Readonly<Record<KesimBicimi, string>> = { pdf: 'PDF', dxf: 'DXF', plt: 'PLT (HPGL)' };

export const CIKAR_IPUCU = 'Baskı PDF’inde kesim çizgisi olmaz (önizlemede görünmeye devam eder).';
export const KALSIN_IPUCU =
  'Kesim çizgisi baskı PDF’inde kalır: kesim yazılımı onu spot adından / katmandan tanır; RIP basmayacak şekilde ayarlı olmalı.';
export const MAKINE_EKLE_IPUCU = 'Kesime gönder: Ayarlar → Kesim makineleri’nden makine ekle.';
export const MAKINE_BURADA_YOK = 'Seçili kesim makinesi bu bilgisayarda yok; kesim dosyası gönderilmez.';
export const ARANACAK_YOK = "PDF'te spot renk ya da katman yok; kesim çizgisi aranacak bir şey bulunmadı.";

/** The candidates the selection rule picks: none for "yok", the chosen one, or every recognised one. */
export function secilenKesimAdaylari(adaylar: readonly KesimAdayi[], ayar: KesimAyarlari | undefined): KesimAdayi[] {
  const d = kesimSecimDurumu(adaylar, ayar as Record<string, unknown> | undefined);
  if (d === 'yok') return [];
  if (d === 'oto') return adaylar.filter((a) => a.taninan !== null);
  return [d];
}

/** The candidate's kind, its class when it is not a plain cut, and "baskıda gizli" for a hidden layer. */
export function adayAciklamasi(a: KesimAdayi): string {
  return [
    a.tur === 'spot' ? 'spot renk' : 'katman',
    ...(a.taninan && a.taninan !== 'kesim' ? [kesimCizgisiTuruAdlari[a.taninan]] : []),
    ...(a.gizli ? ['baskıda gizli'] : []),
  ].join(', ');
}

/** The status after "Kesim çizgisi:". */
export function kesimDurumMetni(adaylar: readonly KesimAdayi[] | null, ayar: KesimAyarlari | undefined): string {
  if (adaylar === null) return 'aranıyor…';
  if (ayar?.secim === 'yok') return 'yok (elle seçildi)';
  const secilen = secilenKesimAdaylari(adaylar, ayar);
  if (secilen.length === 0) return 'bulunamadı';
  const sayfalar = new Set(secilen.flatMap((a) => a.sayfalar));
  return secilen.map((a) => `${a.ad} (${adayAciklamasi(a)})`).join(' + ') + ' · ' + sayfalar.size.toLocaleString('tr-TR') + ' sayfada';
}

/** The automatic die line with a new blade: the through-cut margin stays only with "yarimTam". */
export function bicakTuruDegistir(otomatik: OtomatikBicak, tur: BicakTuru): OtomatikBicak {
  const { bicak: _b, tamPay, ...kalan } = otomatik;
  if (tur === 'kesim') return kalan;
  if (tur === 'yarimTam') return { ...kalan, bicak: tur, tamPay: tamPay ?? VARSAYILAN_TAM_PAY };
  return { ...kalan, bicak: tur };
}

/** The settings with the edit laid over: undefined fields removed, an empty object none at all. */
export function kesimAyariYamasi(ayar: KesimAyarlari | undefined, yama: Partial<Record<keyof KesimAyarlari, unknown>>): KesimAyarlari | undefined {
  const yeni: Record<string, unknown> = { ...(ayar ?? {}), ...yama };
  for (const k of Object.keys(yeni)) if (yeni[k] === undefined) delete yeni[k];
  return Object.keys(yeni).length > 0 ? (yeni as KesimAyarlari) : undefined;
}

function ondalik(n: number): string {
  return String(Math.round(n * 100) / 100).replace('.', ',');
}

/** The status of an automatic die line. */
export function otomatikDurumMetni(o: OtomatikBicak): string {
  const kose = typeof o.kose === 'number' && o.kose > 0 ? o.kose : 0;
  const sekil = o.sekil === 'oval' ? ', oval' : kose > 0 ? `, köşe ${ondalik(kose)} mm` : '';
  const bicak = gecerliBicakTuruMu(o.bicak) ? ', ' + bicakTuruAdlari[o.bicak].toLocaleLowerCase('tr') : '';
  return `otomatik bıçak izi (her etiketin kesim ebadında${sekil}${bicak})`;
}

/** The machine's status line, and whether it is a warning. */
export function makineDurumu(
  id: string,
  makineler: readonly KesimMakinesi[],
  klasorler: Readonly<Record<string, string>> | null,
): { metin: string; uyari: boolean } {
  const m = makineler.find((p) => p.id === id);
  if (!m) return { metin: MAKINE_BURADA_YOK, uyari: true };
  const klasor = klasorler ? klasorler[m.id] : undefined;
  const yer = klasorler === null ? 'tarayıcı önizlemesinde indirilir' : (klasor ?? 'klasör seçilmedi (Ayarlar → Kesim makineleri)');
  const barkod = m.barkod && m.tur !== 'duplo' ? ' · tabakaya iş barkodu basılır' : '';
  return { metin: `${kesimBicimiAdlari[m.bicim]} → ${yer}${barkod}`, uyari: klasorler !== null && !klasor };
}

function adimaUyar(v: number, min: number, max: number, adim: number): boolean {
  return Number.isFinite(v) && v >= min && v <= max && Math.abs(v / adim - Math.round(v / adim)) < 1e-9;
}

export interface KesimPaneliOzellikleri {
  /** Cut-line candidates of the file, or null while they are being searched. */
  adaylar: readonly KesimAdayi[] | null;
  ayar: KesimAyarlari | undefined;
  onChange: (ayar: KesimAyarlari | undefined) => void;
  /** The compact form inside the export dialog. */
  pencere?: boolean;
  /** The base of the file-name hint. */
  dosyaAdi: string;
  makineler?: readonly KesimMakinesi[];
  /** The hot-folder map, or null outside the desktop host. */
  klasorler: Readonly<Record<string, string>> | null;
  otomatikOlabilir: boolean;
  tamPayUyarisi?: string | null;
  ortakNotu?: { metin: string; uyari: boolean } | null;
}

export function KesimPaneli({ adaylar, ayar, onChange, pencere, dosyaAdi, makineler = [], klasorler, otomatikOlabilir, tamPayUyarisi, ortakNotu }: KesimPaneliOzellikleri) {
  const otomatik = otomatikOlabilir && ayar?.otomatik ? ayar.otomatik : undefined;
  const secilen = adaylar ? secilenKesimAdaylari(adaylar, ayar) : [];
  const cizgiVar = !!otomatik || (adaylar !== null && secilen.length > 0);
  if (pencere && !cizgiVar) return null;
  const yaz = (yama: Partial<Record<keyof KesimAyarlari, unknown>>) => onChange(kesimAyariYamasi(ayar, yama));
  const otoYaz = (o: OtomatikBicak) => yaz({ otomatik: o });
  const bicim: KesimBicimi = ayar?.bicim ?? 'pdf';
  const kip = baskidaKesimKipi(ayar as Record<string, unknown> | undefined);
  const secimGoster =
    !pencere && !otomatik && adaylar !== null && adaylar.length > 0 && (adaylar.some((a) => a.taninan === null) || ayar?.secim !== undefined);
  const secimDegeri = ayar?.secim === 'yok' ? 'yok' : ayar?.secim ? `${ayar.secim.tur}|${ayar.secim.ad}` : '';
  const taninanlar = (adaylar ?? []).filter((a) => a.taninan !== null).map((a) => a.ad);
  const makine = ayar?.makine;
  const durum = makine ? makineDurumu(makine, makineler, klasorler) : null;
  const bicak: BicakTuru = otomatik && gecerliBicakTuruMu(otomatik.bicak) ? otomatik.bicak : 'kesim';

  return (
    <div className={pencere ? 'kesim-paneli kesim-paneli-pencere' : 'kesim-paneli'}>
      <p className="kesim-durumu">
        <span>Kesim çizgisi:</span> {otomatik ? otomatikDurumMetni(otomatik) : kesimDurumMetni(adaylar, ayar)}
      </p>
      {!pencere && otomatikOlabilir && (
        <>
          <AcmaKapama
            label="Otomatik bıçak izi"
            value={!!otomatik}
            change={(on) => yaz({ otomatik: on ? { kose: typeof ayar?.otomatik?.kose === 'number' ? ayar.otomatik.kose : 0 } : undefined })}
          />
          {otomatik && (
            <>
              <SecimKutusu
                label="Bıçak şekli"
                value={otomatik.sekil === 'oval' ? 'oval' : 'dikdortgen'}
                options={Object.fromEntries(KESIM_SEKILLERI.map((s) => [s.id, s.ad]))}
                change={(v) => {
                  const { sekil: _s, ...kalan } = otomatik;
                  otoYaz(v === 'oval' ? { ...kalan, sekil: 'oval' } : kalan);
                }}
              />
              {otomatik.sekil !== 'oval' && (
                <OlcuAlani
                  label="Köşe yuvarlaklığı"
                  value={typeof otomatik.kose === 'number' ? otomatik.kose : 0}
                  min={0}
                  max={KOSE_YARICAPI_SINIRI}
                  step={0.5}
                  change={(kose) => adimaUyar(kose, 0, KOSE_YARICAPI_SINIRI, 0.5) && otoYaz({ ...otomatik, kose })}
                />
              )}
              <SecimKutusu
                label="Bıçak"
                value={bicak}
                options={Object.fromEntries(bicakTuruKimlikleri.map((t) => [t, bicakTuruAdlari[t]]))}
                change={(v) => gecerliBicakTuruMu(v) && otoYaz(bicakTuruDegistir(otomatik, v))}
              />
              {bicak === 'yarimTam' && (
                <OlcuAlani
                  label="Arka kâğıt payı"
                  value={tamPayiSinirla(otomatik.tamPay)}
                  min={TAM_PAY_ARALIGI.min}
                  max={TAM_PAY_ARALIGI.max}
                  step={0.5}
                  change={(tamPay) => adimaUyar(tamPay, TAM_PAY_ARALIGI.min, TAM_PAY_ARALIGI.max, 0.5) && otoYaz({ ...otomatik, tamPay })}
                />
              )}
              <p className="hint">{bicakTuruAciklamalari[bicak]}</p>
              {ortakNotu && <p className={ortakNotu.uyari ? 'hint warn' : 'hint'}>{ortakNotu.metin}</p>}
              {tamPayUyarisi && <p className="hint warn">{tamPayUyarisi}</p>}
            </>
          )}
        </>
      )}
      {secimGoster && (
        <label className="control stack">
          <span>Kesim çizgisi bu</span>
          <select
            aria-label="Kesim çizgisi bu"
            value={secimDegeri}
            onChange={(e) => {
              const v = e.currentTarget.value;
              if (v === '') yaz({ secim: undefined });
              else if (v === 'yok') yaz({ secim: 'yok' });
              else {
                const i = v.indexOf('|');
                yaz({ secim: { tur: v.slice(0, i) as 'spot' | 'katman', ad: v.slice(i + 1) } });
              }
            }}
          >
            <option value="">{taninanlar.length ? `Otomatik (${taninanlar.join(', ')})` : 'Otomatik (tanınan yok)'}</option>
            {adaylar!.map((a) => (
              <option key={`${a.tur}|${a.ad}`} value={`${a.tur}|${a.ad}`}>
                {`${a.ad} (${a.tur === 'spot' ? 'spot renk' : 'katman'})`}
              </option>
            ))}
            <option value="yok">Kesim çizgisi yok</option>
          </select>
        </label>
      )}
      {!pencere && !cizgiVar && !otomatikOlabilir && adaylar !== null && adaylar.length === 0 && <p className="hint">{ARANACAK_YOK}</p>}
      {cizgiVar && (
        <>
          <AcmaKapama label="Ayrı kesim dosyası da kaydet" value={ayar?.ayriDosya === true} change={(on) => yaz({ ayriDosya: on ? true : undefined })} />
          <p className="hint kesim-dosya-adi">{`(${dosyaAdi}_kesim.${bicim})`}</p>
          {ayar?.ayriDosya === true && (
            <SecimKutusu
              label="Kesim dosyası biçimi"
              value={bicim}
              options={pencere ? KISA_BICIM_ADLARI : BICIM_ADLARI}
              change={(v) => yaz({ bicim: v === 'dxf' || v === 'plt' ? v : undefined })}
            />
          )}
          <SecimKutusu
            label="Baskı PDF'inde kesim çizgisi"
            value={kip}
            options={{ cikar: 'Baskıdan çıkar', kalsin: 'Baskıda kalsın' }}
            change={(v) => yaz({ baskida: v === 'cikar' || v === 'kalsin' ? v : undefined })}
          />
          {makineler.length > 0 ? (
            <>
              <SecimKutusu
                label="Kesime gönder"
                value={makine ?? ''}
                options={{
                  '': 'Yok',
                  ...Object.fromEntries(makineler.map((m) => [m.id, m.ad])),
                  ...(makine && !makineler.some((m) => m.id === makine) ? { [makine]: 'Bu bilgisayarda yok' } : {}),
                }}
                change={(v) => yaz({ makine: v || undefined })}
              />
              {durum && <p className={durum.uyari ? 'hint warn' : 'hint'}>{durum.metin}</p>}
            </>
          ) : (
            <p className="hint">{MAKINE_EKLE_IPUCU}</p>
          )}
          {!pencere && (
            <p className="hint">
              {(ayar?.ayriDosya === true ? kesimDosyasiAciklamalari[bicim] + ' ' : '') + (kip === 'cikar' ? CIKAR_IPUCU : KALSIN_IPUCU)}
            </p>
          )}
        </>
      )}
    </div>
  );
}
