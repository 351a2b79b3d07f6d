// The "PDF dışa aktar" dialog: what a print export will produce (sheets, files and their names),
// the warnings that matter before printing, the output profile, the export options and the choices
// of this run (split, proof). Its button hands the choices to the print export run.
//
// Rows fed by areas that are not in the program yet (label checks, cut lines, check scans)
// have no props here and stay hidden; each shows only under its own condition.

import { useId, type ReactNode } from 'react';

import type { RgbTaramasi } from '../export/rgbTarama';
import { MAX_QUANTITY, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { ciktiProfiliAdi } from '../imposition/isaretler';
import { vdpPrintCounts, vdpRowsAndCards } from '../imposition/miktar';
import type { TabakaYuzu } from '../imposition/tabaka';
import type { TasmaDurumu } from '../imposition/tasmaKontrolu';
import { SayiKutusu } from '../kit/SayiKutusu';
import {
  DUZ_PDF_IPUCU,
  RGB_SATIRI_ACIKLAMASI,
  birincilDugmeMetni,
  bolumDosyaAdi,
  boyutIpucu,
  disaAktarimBolumleri,
  isTabanAdi,
  pdfxIpucu,
  profilSecenekleri,
  provaDosyaAdi,
  provaSayisiniSinirla,
  rgbOzeti,
  tabakaSayisi,
  tasmaDuzeltmeYeri,
} from './disaAktarimPlani';
import { sayiTr } from './disaAktarmaIlerlemesi';
import { DisaAktarimSaydamlikSatiri, type DisaAktarimSaydamlikSatiriOzellikleri } from './DisaAktarimSaydamlikSatiri';
import { DisaAktarimYaziSatiri, type DisaAktarimYaziSatiriOzellikleri } from './DisaAktarimYaziSatiri';

export const IS_EMRI_IPUCU = 'Tek sayfa A4: işin bütün bilgisi ve 1. tabakanın montajı';
/** How the hint names the program's own profile before (or without) its load. */
export const PROGRAMIN_PROFILI = 'programın profili';

export interface DisaAktarimPenceresiOzellikleri {
  isAdi: string;
  /** The effective configuration, with the page geometries. */
  c: DuzenAyarlari;
  yuzler: readonly TabakaYuzu[];
  her: number;
  prova: number;
  onHer(n: number): void;
  onProva(n: number): void;
  pdfx4: boolean;
  boyutKucult: boolean;
  onTercih(alan: 'pdfx4' | 'boyutKucult', deger: boolean): void;
  /** The overflow of the layout (`sheetOverflow`), or null. */
  tasma: TasmaDurumu | null;
  /** CMYK output profiles of this computer. */
  profiller: readonly { id: string; ad: string }[];
  onProfil(id: string | undefined): void;
  rgb: RgbTaramasi | null;
  /** The built-in profile's own name, once loaded. */
  yerlesikAd?: string | null;
  /** The size sentence of this editor's last export. */
  sonKayit?: string | null;
  /** The feed arrow's missing place (label jobs), as its title and detail. */
  yonOku?: { baslik: string; detay: string } | null;
  /** The digital-press row (images with a transparent background), when the transparency scan is wired in. */
  saydamlik?: DisaAktarimSaydamlikSatiriOzellikleri | null;
  /** The font row (fonts the source does not embed), when the font scan is wired in. */
  yazi?: DisaAktarimYaziSatiriOzellikleri | null;
  /** The rows fed by the editor's PDF check (between the RGB row and the PDF/X-4 option). */
  denetim?: React.ReactNode;
  /** The label checks: the mark conflict's title and last line; the printed marks' (and whether doubled). */
  etiketSatirlari?: { cakisma?: string; barkod?: string; hazir?: { metin: string; cift: boolean } };
  /** The cut-line panel in its compact form (label and sticker jobs), given the cut file's base name. */
  kesimPaneli?: (dosyaAdi: string) => ReactNode;
  onVazgec(): void;
  onIsEmri(): void;
  onAktar(her: number, prova: number): void;
}

function Satir({ children, uyari }: { children: React.ReactNode; uyari?: 'hata' | 'uyari' }) {
  return <p className={uyari ? `disa-uyari ${uyari}` : 'disa-satir'}>{children}</p>;
}

export function DisaAktarimPenceresi(p: DisaAktarimPenceresiOzellikleri) {
  const kimlik = useId();
  const taban = isTabanAdi(p.isAdi);
  const tabaka = tabakaSayisi(p.yuzler);
  const yuzSayisi = p.yuzler.length;
  const prova = p.prova > 0 ? Math.min(p.prova, tabaka) : 0;
  const bolumler = disaAktarimBolumleri(p.c, p.yuzler, p.her);
  const formaBolmesi = bolumler?.slug === 'forma';
  const tasar = p.tasma !== null && p.tasma.kind !== 'marks';
  const vdpTekrar = vdpRowsAndCards(p.c);
  const vdpEksik = vdpPrintCounts(p.c);
  const rgb = rgbOzeti(p.rgb);
  const seciliProfil = p.c.ciktiProfili;
  const profilAdi = seciliProfil ? ciktiProfiliAdi(seciliProfil) : p.yerlesikAd || PROGRAMIN_PROFILI;
  const dugme = birincilDugmeMetni(prova, tabaka, prova ? null : (bolumler?.groups.length ?? null));

  return (
    <div
      className="modal-shade"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) p.onVazgec();
      }}
    >
      <section className="import-dialog disa-pencere" role="dialog" aria-modal="true" aria-label="PDF dışa aktar">
        <h2>PDF dışa aktar</h2>
        <p className="disa-satir">
          Bu işte <strong>{sayiTr(tabaka)} tabaka</strong> var
          {yuzSayisi !== tabaka ? ` (${sayiTr(yuzSayisi)} yüz: her tabakanın önü ve arkası)` : ''}.
        </p>

        {tasar && (
          <Satir uyari="hata">
            <strong>Yerleşim tabakaya sığmıyor</strong>, PDF üretilemez: vazgeç deyip sağ paneldeki {tasmaDuzeltmeYeri(p.tasma!.kind)}{' '}
            düzelt.
          </Satir>
        )}
        {vdpTekrar && vdpTekrar.satir > 1 && vdpTekrar.kart > vdpTekrar.satir && (
          <Satir uyari="uyari">
            <strong>
              {sayiTr(vdpTekrar.kart)} kart basılacak ama {sayiTr(vdpTekrar.satir)} kayıt var:
            </strong>{' '}
            kayıtlar baştan tekrar eder, aynı isim / numara birden çok kartta çıkar; bilerek değilse adedi kayıt sayısına indir.
          </Satir>
        )}
        {vdpEksik && vdpEksik.printed < vdpEksik.records && (
          <Satir uyari="uyari">
            <strong>
              {sayiTr(vdpEksik.records)} kayıttan yalnız {sayiTr(vdpEksik.printed)} tanesi basılacak:
            </strong>{' '}
            kalan {sayiTr(vdpEksik.records - vdpEksik.printed)} kayıt PDF’e girmez; hepsini basmak için vazgeçip sayfa listesindeki{' '}
            <strong>Adet kadar çoğalt</strong> düğmesine bas.
          </Satir>
        )}
        {p.etiketSatirlari?.cakisma && (
          <Satir uyari="uyari">
            {p.etiketSatirlari.cakisma} Vazgeçip önizlemenin altındaki <strong>Tek tıkla düzelt</strong> ile kenar payını büyüt.
          </Satir>
        )}
        {p.etiketSatirlari?.barkod && (
          <Satir uyari="uyari">
            {p.etiketSatirlari.barkod} Vazgeçip önizlemenin altındaki <strong>Tek tıkla düzelt</strong> ile barkodu kaydır.
          </Satir>
        )}
        {p.yonOku && (
          <Satir uyari="uyari">
            {p.yonOku.baslik}. {p.yonOku.detay}
          </Satir>
        )}
        {p.etiketSatirlari?.hazir && (
          <Satir uyari="uyari">
            {p.etiketSatirlari.hazir.metin}
            {p.etiketSatirlari.hazir.cift && (
              <>
                {' '}
                Vazgeçip önizlemenin altından <strong>Programın işaretlerini kaldır</strong> ya da <strong>İkisi de kalsın</strong> seç.
              </>
            )}
          </Satir>
        )}

        {p.kesimPaneli && <div className="disa-kesim">{p.kesimPaneli(prova > 0 ? `${taban}_prova` : `${taban}_duzen`)}</div>}

        {(p.profiller.length > 0 || !!seciliProfil) && (
          <label className="control disa-profil" htmlFor={`${kimlik}-profil`}>
            Renk profili (çıktı amacı)
            <select id={`${kimlik}-profil`} value={seciliProfil ?? ''} onChange={(e) => p.onProfil(e.target.value || undefined)}>
              {profilSecenekleri(p.profiller, seciliProfil).map((s) => (
                <option key={s.deger} value={s.deger}>
                  {s.ad}
                </option>
              ))}
            </select>
          </label>
        )}
        {rgb && (
          <Satir uyari="uyari">
            <strong>Bu PDF’te RGB içerik var</strong> ({rgb}): {RGB_SATIRI_ACIKLAMASI}
          </Satir>
        )}
        {p.denetim}

        {p.saydamlik && <DisaAktarimSaydamlikSatiri {...p.saydamlik} />}
        {p.yazi && <DisaAktarimYaziSatiri {...p.yazi} />}

        <label className="disa-kutu">
          <input type="checkbox" checked={p.pdfx4} onChange={(e) => p.onTercih('pdfx4', e.target.checked)} />
          <span>
            <strong>PDF/X-4:2008</strong> (baskı için önerilen)
          </span>
        </label>
        <p className="hint">{p.pdfx4 ? pdfxIpucu(profilAdi) : DUZ_PDF_IPUCU}</p>

        <label className="disa-kutu disa-boyut">
          <input type="checkbox" checked={p.boyutKucult} onChange={(e) => p.onTercih('boyutKucult', e.target.checked)} />
          <span>
            <strong>Dosya boyutunu küçült</strong> (baskı kalitesi korunur)
          </span>
        </label>
        <p className="hint">
          {boyutIpucu(p.boyutKucult)}
          {p.sonKayit ? <span className="disa-boyut-son"> Son kayıt: {p.sonKayit}</span> : null}
        </p>

        <div className="disa-prova">
          <label className="disa-kutu">
            <input type="checkbox" checked={p.prova > 0} onChange={(e) => p.onProva(e.target.checked ? 1 : 0)} />
            <span>
              <strong>Prova:</strong> yalnız ilk tabakaları kaydet
            </span>
          </label>
          {p.prova > 0 && (
            <label className="control">
              Kaç tabaka
              <span className="sayi-birim">
                <SayiKutusu
                  value={prova}
                  min={1}
                  max={Math.max(1, tabaka)}
                  step={1}
                  aria-label="Kaç tabaka"
                  onChange={(n) => p.onProva(provaSayisiniSinirla(n, tabaka))}
                />{' '}
                tabaka
              </span>
            </label>
          )}
        </div>

        <div className="disa-plan">
          {prova > 0 ? (
            <p className="hint">
              <strong>Prova:</strong> ilk {sayiTr(prova)} tabaka (önü ve arkası) tek dosya olarak kaydedilir: {provaDosyaAdi(taban)}; bölme ayarı kullanılmaz.
            </p>
          ) : formaBolmesi ? (
            <p className="hint">
              <strong>Forma forma</strong> bölme açık: {sayiTr(bolumler!.groups.length)} forma, {sayiTr(bolumler!.groups.length)} ayrı dosya. Tabakaya göre
              bölmek için Düzen sekmesinden formayı kapat.
            </p>
          ) : (
            <>
              <label className="control">
                Kaç tabakada bir bölünsün
                <span className="sayi-birim">
                  <SayiKutusu
                    value={p.her}
                    min={0}
                    max={MAX_QUANTITY}
                    step={1}
                    aria-label="Kaç tabakada bir bölünsün"
                    onChange={(n) => p.onHer(Math.max(0, Math.round(n)))}
                  />{' '}
                  tabaka
                </span>
              </label>
              <p className="hint">
                {bolumler ? (
                  <>
                    <strong>{sayiTr(bolumler.groups.length)} ayrı dosya</strong> olacak ({bolumDosyaAdi(taban, 'bolum', 1)}…). Masaüstünde bir kez klasör
                    sorulur, hepsi oraya yazılır.
                  </>
                ) : (
                  <>
                    <strong>Tek dosya</strong> olacak; bölmek için kaç tabakada bir bölüneceğini yaz (0 = bölme).
                  </>
                )}
              </p>
            </>
          )}
        </div>

        <div className="onay-dugmeler">
          <button type="button" className="is-emri-dugme" title={IS_EMRI_IPUCU} onClick={p.onIsEmri}>
            İş emri…
          </button>
          <button type="button" data-kapat onClick={p.onVazgec}>
            Vazgeç
          </button>
          <button type="button" className="primary disa-dugme" autoFocus disabled={tasar} onClick={() => p.onAktar(p.her, prova)}>
            {dugme}
          </button>
        </div>
      </section>
    </div>
  );
}
