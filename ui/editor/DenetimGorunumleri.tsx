// The editor's views of its checks: the "PDF denetimi" and "Renkler" buttons of the top bar, the
// layer of frames over the sheet preview, and the check rows of the export dialog.

import { Palette, ShieldCheck } from 'lucide-react';

import type { SayfaYerlesimi } from '../export/kancalar';
import { karisimAlaniMetni, karisimSorunuVar, type KarisimRaporu } from '../preflight/karisimAlani';
import { OverprintBolumu, OverprintCerceveKatmani } from '../preflight/OverprintPanelleri';
import { AyarBolumu } from './AyarDenetimleri';
import { beyazOverprintMetni, type OverprintRaporu } from '../preflight/overprint';
import { olcekDugmesiMetni, olcekOnerisiMetni } from '../preflight/resimTaramasi';
import { olcekSonucuPencereMetni, type OlcekSonucu, type ResimOzeti } from './denetimGirdisi';
import type { Denetimler } from './useDenetimler';

const tr = (n: number) => n.toLocaleString('tr-TR');

export function DenetimDugmeleri({ d, renkAcik, onRenkler }: { d: Denetimler; renkAcik: boolean; onRenkler: () => void }) {
  const { sayi, hata } = d.rozet;
  return (
    <>
      <button type="button" aria-pressed={renkAcik} title="Mürekkep doluluğu ve spot renkler" onClick={onRenkler}>
        <Palette size={15} aria-hidden="true" /> Renkler
      </button>
      <button
        type="button"
        className="denetim-dugme"
        aria-pressed={d.panelAcik}
        aria-label={sayi > 0 ? `PDF denetimi: ${sayi} ${hata ? 'sorun' : 'uyarı'}` : 'PDF denetimi'}
        title="PDF’in baskı öncesi denetimi"
        onClick={() => d.paneliAc(!d.panelAcik)}
      >
        <ShieldCheck size={15} aria-hidden="true" /> PDF denetimi
        {sayi > 0 && (
          <span className={`denetim-rozet${hata ? ' hata' : ''}`} aria-hidden="true">
            {tr(sayi)}
          </span>
        )}
      </button>
    </>
  );
}

/** The overprint frames and the shown finding's boxes over the preview image. */
export function DenetimKatmani({ d, yerlesimler, genislik, yukseklik }: { d: Denetimler; yerlesimler: readonly SayfaYerlesimi[]; genislik: number; yukseklik: number }) {
  const { cerceveler, vurgular } = d.katman(yerlesimler);
  return (
    <>
      <OverprintCerceveKatmani cerceveler={cerceveler} genislik={genislik} yukseklik={yukseklik} />
      {vurgular.length > 0 && (
        <svg className="denetim-cerceveler" role="img" aria-label="Denetim bulgusu" viewBox={`0 0 ${genislik} ${yukseklik}`} preserveAspectRatio="none">
          {vurgular.map((v, i) => (
            <rect key={i} className="denetim-cerceve" x={v.x} y={v.y} width={Math.max(0.3, v.w)} height={Math.max(0.3, v.h)} vectorEffect="non-scaling-stroke" />
          ))}
        </svg>
      )}
    </>
  );
}

export type DenetimTercihi = 'karisimCmyk';

export interface DenetimPencereSatirlari {
  sticker?: boolean;
  overprint: OverprintRaporu | null;
  beyazKapali: boolean;
  onBeyazKapat(): void;
  resim: ResimOzeti | null;
  olcekSonucu: OlcekSonucu | null;
  onOlcek(yuzde: number): void;
  onOlcekGeriAl(): void;
  mesgul?: boolean;
  saydamlikIlerlemesi?: { biten: number; toplam: number } | null;
  karisim?: KarisimRaporu;
  tercihler?: Partial<Record<DenetimTercihi, boolean>>;
  onTercih?(alan: DenetimTercihi, deger: boolean): void;
}

function Secenek({ acik, onDegis, baslik, ek }: { acik: boolean; onDegis: (v: boolean) => void; baslik: string; ek: string }) {
  return (
    <label className="disa-kutu">
      <input type="checkbox" checked={acik} onChange={(e) => onDegis(e.currentTarget.checked)} />
      <span>
        <strong>{baslik}</strong>
        {ek}
      </span>
    </label>
  );
}

/** The blend row and the transparency scan's progress (also for sticker jobs); the transparency and font rows are the dialog's own. */
function KarisimSatirlari(p: DenetimPencereSatirlari) {
  const t = p.tercihler ?? {};
  const ilerleme = p.saydamlikIlerlemesi;
  return (
    <>
      {p.karisim && karisimSorunuVar(p.karisim) && (
        <>
          <Secenek acik={!!t.karisimCmyk} onDegis={(v) => p.onTercih?.('karisimCmyk', v)} baslik="Saydamlık karışımını CMYK’ya sabitle" ek=" — gölge çevresinde ton farklı kutu çıkmasın" />
          <p className="hint">
            {karisimAlaniMetni(p.karisim)}{' '}
            {t.karisimCmyk
              ? 'Açıkken saydamlık CMYK’da karışır; RGB’de karışan bir gölgenin tonu biraz değişebilir.'
              : 'Saydamlığı düzleştiren RIP’te (eski PostScript yolu) gölgenin çevresi zeminden bir ton farklı kutu gibi basılabilir. Böyle bir sorun gördüysen aç.'}
          </p>
        </>
      )}
      {ilerleme && ilerleme.toplam >= 30 && (
        <p className="hint" role="status">
          Saydam resimler denetleniyor… ({tr(ilerleme.biten)} / {tr(ilerleme.toplam)} {p.sticker ? 'resim' : 'sayfa'})
        </p>
      )}
    </>
  );
}

/** The export dialog's check rows: white overprint, unembedded and low-resolution images, the scale proposal, image format, blend space. */
export function DenetimPencereSatirlari(p: DenetimPencereSatirlari) {
  if (p.sticker)
    return (
      <div className="disa-denetim">
        <KarisimSatirlari {...p} />
      </div>
    );
  const r = p.resim;
  const beyaz = p.overprint && p.overprint.beyaz > 0 ? p.overprint.beyaz : 0;
  return (
    <div className="disa-denetim">
      {beyaz > 0 &&
        (p.beyazKapali ? (
          <p className="disa-satir" role="note">
            Beyaz overprint kapalı: {tr(beyaz)} beyaz nesne bu PDF’te üst üste basılmayacak (kaynak PDF değişmez).
          </p>
        ) : (
          <div className="disa-uyari hata" role="alert">
            <span>{beyazOverprintMetni(p.overprint!)}</span>{' '}
            <button type="button" onClick={p.onBeyazKapat}>
              Beyaz overprint&apos;i kapat
            </button>
          </div>
        ))}
      {r?.gomulmemis && (
        <p className="disa-uyari hata" role="alert">
          {r.gomulmemis}
        </p>
      )}
      {r?.dusuk && <p className="disa-uyari uyari">{r.dusuk}.</p>}
      {((r?.dusuk && r.oneri) || p.olcekSonucu) && (
        <div className="disa-olcek" role="group" aria-label="Ölçek önerisi">
          {p.olcekSonucu ? (
            <p className="disa-satir">
              {olcekSonucuPencereMetni(p.olcekSonucu)}{' '}
              <button type="button" className="link-button" onClick={p.onOlcekGeriAl}>
                Geri al
              </button>
            </p>
          ) : (
            r?.oneri && (
              <p className="disa-satir">
                {olcekOnerisiMetni(r.oneri)}.{' '}
                <button
                  type="button"
                  title="Montaj ölçeğini değiştirir; PDF’in kendisine dokunmaz. Geri alınabilir."
                  disabled={p.mesgul}
                  onClick={() => p.onOlcek(r.oneri!.yuzde)}
                >
                  {olcekDugmesiMetni(r.oneri)}
                </button>
              </p>
            )
          )}
        </div>
      )}
      {r?.bicim && <p className="disa-uyari uyari">{r.bicim}.</p>}
      <KarisimSatirlari {...p} />
    </div>
  );
}

/**
 * The inspector's overprint section: while the report counts overprinting objects or the fix is on,
 * or, before a report, while the scan runs over a source of 30 pages or more.
 */
export function DenetimOverprintBolumu({ d, kapali, sayfaSayisi }: { d: Denetimler; kapali: boolean; sayfaSayisi: number }) {
  const r = d.overprint;
  const goster = r ? r.beyaz + r.renkli + r.siyah > 0 || kapali : kapali || (d.overprintDurumu?.durum === 'taraniyor' && sayfaSayisi >= 30);
  if (!goster) return null;
  return (
    <AyarBolumu title="Üst üste baskı (overprint)" id="overprint-ayarlari" open={!!r && r.beyaz > 0}>
      <OverprintBolumu
        rapor={r}
        kapali={kapali}
        goster={d.cerceveler}
        onGoster={() => d.cerceveleriDegistir()}
        onKapali={(acik) => d.duzeltme('beyazOverprint', acik)}
        durum={d.overprintDurumu}
        sayfaAdi={d.sayfaAdi}
        onSayfa={d.sayfayaGit}
      />
    </AyarBolumu>
  );
}
