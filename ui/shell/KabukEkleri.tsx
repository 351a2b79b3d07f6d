// What the shell adds to its brand bar and above its screens: the feedback button and the update
// notice on the right of the brand bar, and the feedback form, the shortcut list and the
// problem-report consent prompt when their window events ask for them. It also registers the
// problem-report context and the freeze watch when the shell is first drawn (before the shell
// reads the host's crash records, so that they are recorded as events), tells the watch when the
// start-up work is over (the job list is drawn), and runs the update check once per start.

import { BookMarked, MessageSquare } from 'lucide-react';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { createPortal } from 'react-dom';

import { SablonlarVeKagitlarPenceresi } from '../home/Kutuphaneler';
import { kapatilanSurum, kapatilanSurumuYaz } from '../imposition/calismaAlani';
import { PREFERENCES_CHANGED_EVENT, tercihleriOku, tercihleriYaz } from '../imposition/tercihler';
import { kaynakBoyutu } from '../sources/kaynakBilgisi';
import { masaustuMu } from './calismaKipi';
import { GERI_BILDIRIM_OLAYI } from './geriBildirim';
import { acilisBitti, donmaIzleyicisiniKur, HATA_IZNI_OLAYI, hataIzniUygula, hataRaporunuKur } from './hataRaporu';
import type { KabukYoneticisi } from './kabukYoneticisi';
import { GeriBildirimPenceresi, GuncellemeDuyurusu, HakkindaPenceresi, HataIzniSorusu, KisayollarPenceresi } from './KabukPencereleri';
import { EV } from './klavye';
import { komutCagir } from './kopru/komutCagir';
import { HAKKINDA_OLAYI, KISAYOLLAR_OLAYI } from './korumalar';
import { indirmeSayfasi, PROGRAM_SURUMU } from './servisAdresleri';
import { yeniSurumVarMi } from './surumKontrolu';

const MB = 1_048_576;
let surumSoruldu = false;

/** The problem-report context of the shell: the job count, their size and the open job. */
export function raporBaglami(y: KabukYoneticisi) {
  const d = y.durum;
  const isMb = d.isler.reduce((t, j) => t + kaynakBoyutu(j.source), 0) / MB;
  const etkin = d.sekmeler.etkin;
  const acik = etkin !== EV ? y.isinSonHali(etkin) : undefined;
  return {
    isSayisi: d.isler.length,
    isMb,
    ...(acik ? { acikIs: { sayfa: acik.source.pageCount, mb: Math.round(kaynakBoyutu(acik.source) / MB) } } : {}),
  };
}

export function KabukEkleri({ yonetici }: { yonetici: KabukYoneticisi }) {
  const d = useSyncExternalStore(yonetici.abone, yonetici.anlik);
  const [geriBildirim, setGeriBildirim] = useState(false);
  const [kisayollar, setKisayollar] = useState(false);
  const [izinSorusu, setIzinSorusu] = useState(false);
  const [hakkinda, setHakkinda] = useState(false);
  const [kutuphaneler, setKutuphaneler] = useState(false);
  const [yeniSurum, setYeniSurum] = useState<string | null>(null);

  useEffect(() => {
    hataRaporunuKur({ izin: () => tercihleriOku().hataRaporu, baglam: () => raporBaglami(yonetici) });
    donmaIzleyicisiniKur();
    const izinAc = () => setIzinSorusu(true);
    const kisayolAc = () => setKisayollar(true);
    const geriBildirimAc = () => setGeriBildirim(true);
    const hakkindaAc = () => setHakkinda(true);
    const tercih = () => {
      if (!tercihleriOku().surumDuyurusu) setYeniSurum(null);
    };
    window.addEventListener(HATA_IZNI_OLAYI, izinAc);
    window.addEventListener(KISAYOLLAR_OLAYI, kisayolAc);
    window.addEventListener(GERI_BILDIRIM_OLAYI, geriBildirimAc);
    window.addEventListener(HAKKINDA_OLAYI, hakkindaAc);
    window.addEventListener(PREFERENCES_CHANGED_EVENT, tercih);
    let gosteriliyor = true;
    if (!surumSoruldu && masaustuMu() && tercihleriOku().surumDuyurusu) {
      surumSoruldu = true;
      void yeniSurumVarMi(PROGRAM_SURUMU).then((v) => {
        if (gosteriliyor && v && kapatilanSurum() !== v && tercihleriOku().surumDuyurusu) setYeniSurum(v);
      });
    }
    return () => {
      gosteriliyor = false;
      window.removeEventListener(HATA_IZNI_OLAYI, izinAc);
      window.removeEventListener(KISAYOLLAR_OLAYI, kisayolAc);
      window.removeEventListener(GERI_BILDIRIM_OLAYI, geriBildirimAc);
      window.removeEventListener(HAKKINDA_OLAYI, hakkindaAc);
      window.removeEventListener(PREFERENCES_CHANGED_EVENT, tercih);
    };
  }, [yonetici]);

  // The job list is loaded and drawn: the page's start-up work is over, and the freeze watch
  // counts gaps once the page keeps time after it.
  useEffect(() => {
    if (d.hazir) acilisBitti();
  }, [d.hazir]);

  const izinCevabi = (cevap?: boolean) => {
    setIzinSorusu(false);
    if (cevap === undefined) return;
    tercihleriYaz({ ...tercihleriOku(), hataRaporu: cevap ? 'evet' : 'hayir' });
    hataIzniUygula(cevap);
  };

  const indirmeSayfasiniAc = () => {
    const adres = indirmeSayfasi();
    if (!adres) return;
    komutCagir('plugin:opener|open_url', { url: adres }).catch((e: unknown) =>
      yonetici.uyariGoster(e instanceof Error ? e.message : String(e)),
    );
  };

  return (
    <div className="brand-right">
      <button
        type="button"
        className="library-button"
        title="Çalışmayan bir şey mi var, eksik bulduğun bir özellik mi? Doğrudan bize yaz."
        onClick={() => setGeriBildirim(true)}
      >
        <MessageSquare size={15} /> Geri bildirim
      </button>
      {d.sekmeler.etkin !== EV && (
        <button type="button" className="library-button" title="Kayıtlı şablonları ve kâğıt ebatlarını düzenle ya da sil" onClick={() => setKutuphaneler(true)}>
          <BookMarked size={15} /> Şablonlar
        </button>
      )}
      {yeniSurum && (
        <GuncellemeDuyurusu
          surum={yeniSurum}
          onAc={indirmeSayfasiniAc}
          onKapat={() => {
            kapatilanSurumuYaz(yeniSurum);
            setYeniSurum(null);
          }}
        />
      )}
      {createPortal(
        <>
          {geriBildirim && (
            <GeriBildirimPenceresi
              screen={d.isler.length > 0 ? 'montaj' : 'ana ekran'}
              varsayilanEposta={tercihleriOku().profil.eposta || ''}
              onClose={() => setGeriBildirim(false)}
            />
          )}
          {kisayollar && <KisayollarPenceresi onClose={() => setKisayollar(false)} />}
          {hakkinda && <HakkindaPenceresi onClose={() => setHakkinda(false)} />}
          {kutuphaneler && <SablonlarVeKagitlarPenceresi onClose={() => setKutuphaneler(false)} />}
          {izinSorusu && <HataIzniSorusu onCevap={izinCevabi} />}
        </>,
        document.body,
      )}
    </div>
  );
}
